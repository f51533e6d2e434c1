// The project line of the grid reports and the library's reader of the client configuration
// and the connection record: the project from the record, the configuration's box when it is
// missing, the port, and the password, which without a cipher component is never read.
#include "PrintTestSupport.h"

#include "clsConnection.h"
#include "clsCryptWrapper.h"
#include "modGeneral.h"

#include "clsReportWrapper.h"

#include "Automation.h"
#include "Variant.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace printtest;

namespace {

// A cipher component for the test only: "deciphers" by turning the text round, when the key
// is the one the settings folder names.
class ReversingCipher : public QObject, public IEncrypt {
    Q_OBJECT
    Q_INTERFACES(IEncrypt)
public:
    QString DecryptString(const QString& text, const QString& key) override {
        // A wrong key gives readable text instead of an empty string, so a bad key that reached
        // the cipher could not pass for the empty result the password test expects when a key is
        // refused.
        if (key != QLatin1String("ab_cd_ef_gh_ij_kl")) return QStringLiteral("wrong key");
        QString out(text);
        // Works on the copy, as the parameter is const: "terces&" becomes "&secret".
        std::reverse(out.begin(), out.end());
        return out;
    }
    // Turning text round twice restores it, so one routine serves both directions, with the same
    // key check.
    QString EncryptString(const QString& text, const QString& key) override { return DecryptString(text, key); }
};

class ConnectionTest : public PrintTest {};

struct ProjectCase {
    const char* name;
    QList<std::pair<QString, QString>> pairs;
    QString line;
};

// Each case rewrites the connection record and asks for the line again. A blank name counts as no
// project, and of two PROJECT_NAME pairs the first wins.
TEST_F(ConnectionTest, TheProjectLineIsTwoBlanksTheCaptionAColonAndTheFirstProject) {
    const QList<ProjectCase> cases = {
        {"a project", {{"USER_NAME", "anna"}, {"PROJECT_NAME", "Bridge"}}, "  Project: Bridge"},
        {"blanks only", {{"PROJECT_NAME", "   "}}, "  Project: All projects"},
        {"two pairs", {{"PROJECT_NAME", "First"}, {"PROJECT_NAME", "Second"}}, "  Project: First"},
        {"no such pair", {{"USER_NAME", "anna"}}, "  Project: All projects"},
        {"no pairs at all", {}, "  Project: All projects"},
    };
    for (const ProjectCase& c : cases) {
        setConnectData(c.pairs);
        EXPECT_EQ(zylprint::modGeneral::GetProjectHeaderText(), c.line) << c.name;
    }
    // Unlike the last case, where the record has no pairs, here the file itself is gone; the
    // fallback line must be the same and no box may appear.
    m_files.remove(host().currentConnectionPath());
    EXPECT_EQ(zylprint::modGeneral::GetProjectHeaderText(), "  Project: All projects");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ConnectionTest, WithoutTheClientConfigurationEachGridReportSaysSoOnceAndStillOpens) {
    const QString config = host().clientConfigPath();
    m_files.remove(config);
    setConnectData({{"PROJECT_NAME", "Bridge"}});
    clsReportWrapper printer;
    ASSERT_TRUE(printer.printGridContents(host().grid(), "One", "", "Items", "", "", false, 0, false));
    ASSERT_TRUE(printer.printGridStructure(host().grid(), "Two", "", "Items", "", "", false, 0, false));
    const QString box = QStringLiteral("ZYL - Error|Unable to load file: %1|%2").arg(config).arg(zyl::vb::Critical);
    // Two equal entries, one for each report: a second box within a report, or a warning given
    // only the first time, would change the list.
    EXPECT_EQ(boxes(), (QStringList{box, box}));
    ASSERT_EQ(previews().size(), 2);
    for (zyl::ReportPreview* preview : previews())
        EXPECT_TRUE(pageTexts(preview).first().contains("Items  Project: Bridge")) << preview->windowTitle().toStdString();
}

struct PortCase {
    const char* text;
    const char* port;
};

TEST_F(ConnectionTest, TheConfigurationReaderGivesItsTextsAndAPortNumberOnlyWhenNumeric) {
    const QString config = host().clientConfigPath();
    // The port is taken whole or not at all: "80a" gives "0", not "80", and an empty element gives
    // "0" too.
    for (const PortCase& c : {PortCase{"80a", "0"}, PortCase{"", "0"}, PortCase{"8080", "8080"}}) {
        m_files.write(config, QStringLiteral("<ClientConfig><ServerName>pdm.example.org</ServerName><PortNumber>%1</PortNumber>"
                                             "<ServletRelPath>/pdm/servlet</ServletRelPath><APP_ID>BP</APP_ID></ClientConfig>")
                                  .arg(QLatin1String(c.text))
                                  .toUtf8());
        // Created anew in each pass, after the file is written, so that no port from the pass
        // before can linger.
        zylprint::clsConnection connection;
        EXPECT_EQ(connection.PortNumber(), QLatin1String(c.port)) << c.text;
        EXPECT_EQ(connection.ServerName(), "pdm.example.org");
        // The setter must not override the configuration: the getter still gives the file's name
        // afterwards.
        connection.setServerName(QStringLiteral("ignored"));
        EXPECT_EQ(connection.ServerName(), "pdm.example.org");
        const zyl::VbArray pairs = zyl::toArray(connection.ReadClientConfig());
        // The first index picks name (0) or value (1), the second the pair. This one must be an
        // ASSERT because the reads below go up to pair 11.
        ASSERT_EQ(pairs.ubound(2), 11);
        EXPECT_EQ(zyl::vbText(pairs.at(0, 4)), "PortNumber");
        EXPECT_EQ(zyl::vbText(pairs.at(1, 4)), QLatin1String(c.port));
        // The written file has no such element, yet its name still takes its place in the array.
        EXPECT_EQ(zyl::vbText(pairs.at(0, 11)), "PREFERENCES_VERSION");
        EXPECT_EQ(zyl::vbText(pairs.at(1, 6)), "BP");
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ConnectionTest, ThePasswordIsReadOnlyWithACipherComponentAndAKeyOfTheRightForm) {
    const QString record = host().currentConnectionPath();
    m_files.keep(record);
    QByteArray bytes = zyltest::readFile(record);
    // The escaped ampersand shows the order of the steps: "terces&amp;" is read as "terces&",
    // reversed to "&secret" and escaped again as "&amp;secret". Reversing the raw text would give
    // ";pma&secret".
    bytes.replace("<PASSWORD></PASSWORD>", "<PASSWORD>terces&amp;</PASSWORD>");
    zyltest::writeFile(record, bytes);
    // Starts before the first connection, so the check at the end also covers the attempts that
    // give nothing.
    zyltest::LogCapture log;
    {
        zylprint::clsConnection connection;
        EXPECT_EQ(connection.GetConnectInfoXml(), "");  // no cipher component in the system
    }
    const QString keyFile = folder("SETTINGS_DIR") + QStringLiteral("zylcrypt.xml");
    // The registration outlives this statement and must be undone below. The checks in between are
    // EXPECTs, since a failing ASSERT would return early and leave the cipher registered for later
    // tests.
    zyl::registerComponent(QStringLiteral("zylcrypt.IclsEncrypt"), [] { return std::make_shared<ReversingCipher>(); });
    // Each key breaks the form in one way: empty, capitals, five pairs instead of six, hyphens
    // instead of underscores.
    for (const char* key : {"", "AB_cd_ef_gh_ij_kl", "ab_cd_ef_gh_ij", "ab-cd-ef-gh-ij-kl"}) {
        m_files.write(keyFile, QStringLiteral("<ZYLCRYPT KEY=\"%1\"/>").arg(QLatin1String(key)).toUtf8());
        zylprint::clsConnection connection;
        EXPECT_EQ(connection.GetConnectInfoXml(), "") << key;
        EXPECT_FALSE(zylprint::clsCryptWrapper::isKeyForm(QLatin1String(key))) << key;
    }
    m_files.write(keyFile, "<ZYLCRYPT KEY=\"ab_cd_ef_gh_ij_kl\"/>");
    QString info;
    {
        zylprint::clsConnection connection;
        info = connection.GetConnectInfoXml();
    }
    zyl::unregisterComponent(QStringLiteral("zylcrypt.IclsEncrypt"));
    EXPECT_TRUE(info.startsWith("<ConnectInfo>")) << info.toStdString();
    EXPECT_TRUE(info.contains("<PASSWORD>&amp;secret</PASSWORD>")) << info.toStdString();
    EXPECT_EQ(zyltest::readFile(record), bytes);  // the record is not changed
    // Looks for the password both as deciphered and as stored, since neither may reach the log.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("secret") || line.contains("terces")) << line.toStdString();
}

}  // namespace

#include "ConnectionTest.moc"
