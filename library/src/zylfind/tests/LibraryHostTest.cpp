// The shared host itself, as the find library's tests run in it: the login through the
// connection stand-in and what it answers, the files it lays down, the communication
// defaults, and the structure in its grid and tree.

#include "FindTestSupport.h"

#include "FakeConnection.h"

#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"

#include "Dispatch.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace findtest;

namespace {

// Gives "(none)" for a missing node, so a comparison with "" passes only when the element is there
// and empty.
QString nodeText(const zyl::XmlDocument& document, const QString& xpath) {
    const zyl::XmlNode node = document.selectSingleNode(xpath);
    return node.isNull() ? QStringLiteral("(none)") : node.text();
}

TEST(LibraryHostTest, TheConnectionStandInAnswersTheDetailsOfTheLoginByEitherSpelling) {
    // The two spellings differ only in the case of one letter, and each must create a working
    // connection.
    for (const char* progId : {"zylconn2.IConnect", "zylconn2.Iconnect"}) {
        std::shared_ptr<QObject> connection = zyl::CreateObject(QString::fromLatin1(progId));
        const QVariant details = zyl::GetProperty(connection.get(), QStringLiteral("connectiondetails"));
        ASSERT_TRUE(zyl::IsArray(details)) << progId;
        const zyl::VbArray array = zyl::toArray(details);
        // An upper bound of 1 means two entries in the first dimension: index 0 holds the names,
        // index 1 the values. The second dimension runs over the details.
        ASSERT_EQ(array.ubound(1), 1);
        QStringList names, values;
        for (int i = 0; i <= array.ubound(2); ++i) {
            names << zyl::vbText(array.at(0, i));
            values << zyl::vbText(array.at(1, i));
        }
        // The lists are compared in order, so a detail that moves to another position fails here
        // as well as one that is missing.
        EXPECT_EQ(names, (QStringList{"USER_NAME", "USER_TYPE", "PROJECT_ID", "PROJECT_NAME", "CONNECTION_NAME", "SITE",
                                      "ZYL_SERVER_VERSION", "DB_VERSION"}));
        // Only the first four values are fixed by this test; the other four are checked by name
        // alone.
        EXPECT_EQ(values.mid(0, 4), (QStringList{"anna", "MANAGER", "P100", "Pump line"}));
        const QString info = zyl::vbText(zyl::GetProperty(connection.get(), QStringLiteral("ConnectInfo")));
        EXPECT_TRUE(info.contains("<SESSION_ID>" + zyltest::FakeConnection::sessionId() + "</SESSION_ID>"));
        // Without this check an empty session would satisfy the line above, since an empty
        // SESSION_ID element would match.
        EXPECT_FALSE(zyltest::FakeConnection::sessionId().isEmpty());
    }
}

// The record is checked three ways: the mode of the file, its raw bytes, and its content as XML.
TEST(LibraryHostTest, TheConnectionRecordIsTheUsersOnlyAndHoldsTheSessionWithoutThePassword) {
    const QString path = host().currentConnectionPath();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits. 0600 is read
    // and write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const QByteArray bytes = zyltest::readFile(path);
    // The raw bytes are searched, so the password is noticed anywhere in the file, not just in its
    // own element.
    EXPECT_FALSE(bytes.contains("anna-pw"));
    zyl::XmlDocument record;
    ASSERT_TRUE(record.loadXML(QString::fromUtf8(bytes)));
    // The element has to stay in the record with no text; leaving it out would give "(none)" and
    // fail.
    EXPECT_EQ(nodeText(record, "/Connection/ConnectInfo/PASSWORD"), "");
    EXPECT_EQ(nodeText(record, "/Connection/ConnectInfo/USER_NAME"), "anna");
    EXPECT_EQ(nodeText(record, "Connection/ConnectInfo/PROJECT_ID"), "P100");
    EXPECT_EQ(nodeText(record, "/Connection/ConnectInfo/SESSION_ID"), zyltest::FakeConnection::sessionId());
    // Eight is the number of names that the connection details hold in the test above.
    EXPECT_EQ(record.selectNodes(QStringLiteral("//Connection/ConnectData/*")).length(), 8);
    EXPECT_EQ(nodeText(record, "//Connection/ConnectData/PROJECT_NAME"), "Pump line");
    EXPECT_EQ(nodeText(record, "/Connection/Programs/Program/APP_ID"), "BP");
    // The host runs inside the test program, so the process recorded is this one.
    EXPECT_EQ(nodeText(record, "/Connection/Programs/Program/PROCESS_ID"), QString::number(QCoreApplication::applicationPid()));
}

TEST(LibraryHostTest, TheClientConfigurationNamesTheServerAndANeverInitialisedWrapperReachesIt) {
    zyl::XmlDocument config;
    ASSERT_TRUE(config.load(host().clientConfigPath()));
    EXPECT_EQ(nodeText(config, "//ClientConfig/ServerName"), host().serverHost());
    EXPECT_EQ(nodeText(config, "//ClientConfig/PortNumber"), QString::number(host().serverPort()));
    EXPECT_EQ(nodeText(config, "//ClientConfig/ServletRelPath"), "/pdm/servlet");
    EXPECT_EQ(nodeText(config, "//ClientConfig/CommClassID"), "zylcomm2.Icomm");
    // Each of these elements must be present though it has no text.
    for (const char* empty : {"CLIENT_VERSION", "CLIENT_IP", "APP_ID", "OBJ_DEF_VERSION", "UDTP_DEF_VERSION",
                              "DEPENDENCIES_VERSION", "CLASSIFICATION_DEF_VERSION", "PREFERENCES_VERSION",
                              "CONVERSION_TABLES_VERSION"})
        EXPECT_EQ(nodeText(config, QStringLiteral("//ClientConfig/") + QLatin1String(empty)), "") << empty;

    // No server address is given to this wrapper here, so an "OK" below means it found the server
    // by itself.
    clsCommWrapper2 comm;  // never initialised
    clsRequestWrapper request;
    QString code;
    QVariant messages;
    const QString reply = comm.SendRequest(request.buildrequest(QStringLiteral("GetTaskCount")), code, messages);
    EXPECT_EQ(code, "OK") << reply.toStdString() << comm.LastCommError().description().toStdString();
}

TEST(LibraryHostTest, TheGridAndTheTreeShowTheStructureOfTheItem) {
    ASSERT_TRUE(host().loadStructure()) << host().errorString().toStdString();
    zyl::FlexGrid& grid = *host().grid();
    QStringList keys;
    // The first four columns are the ones shown, in this order; the loop below expects every later
    // column to be hidden.
    for (int c = 0; c < 4; ++c) keys << grid.ColKey(c);
    EXPECT_EQ(keys, (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "CHILD_LINKS.FIND_NO"}));
    for (int c = 4; c < grid.Cols(); ++c) EXPECT_TRUE(grid.ColHidden(c)) << grid.ColKey(c).toStdString();
    QStringList rows;
    // Row 0 holds the headings, so the data starts at 1. Each row becomes outline level, item key
    // and find number.
    for (int r = 1; r < grid.Rows(); ++r)
        rows << QStringLiteral("%1:%2:%3").arg(grid.RowOutlineLevel(r)).arg(grid.TextMatrix(r, 0), grid.TextMatrix(r, 3));
    // "2:P-1112:20" is P-1112 two levels below the root with find number 20. The root has no find
    // number, so its text ends in a colon.
    EXPECT_EQ(rows, (QStringList{"0:P-1100:", "1:P-1110:10", "2:P-1111:10", "2:P-1112:20", "1:P-1120:20"}));
    QTreeWidget& tree = *host().tree();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "P-1100 A Motor unit");
    // The same shape as the outline levels above: P-1110 and P-1120 below the root, then P-1111
    // and P-1112 below the first of them.
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->childCount(), 2);
}

}  // namespace
