// Journey: the login fetches a server preferences file ("prefs.xml") that is not readable XML.
// The file is named once, in the sentence the program uses for unreadable downloaded files;
// the installation's copy takes its place, and the program goes on logged in with its
// workspace manager: a workspace opens and shows the server's structure, no critical-error box
// comes.

#include "JourneySupport.h"

#include "FrmMain.h"

#include <QDir>

namespace journeys {

namespace {

class UnreadableServerPrefsJourney : public Journey {
protected:
    UnreadableServerPrefsJourney() {
        // The server's download files: the sample's, and a prefs.xml that is noise.
        EXPECT_TRUE(m_served.isValid());
        zyltest::writeFile(m_served.filePath(QStringLiteral("prefs.xml")), "noise \x01\x02 <SERVER_PREFERENCES");
        addToData("<DOWNLOADS DIR=\"" + m_served.path().toUtf8() + "\"/>");
    }
    QTemporaryDir m_served;
};

}  // namespace

TEST_F(UnreadableServerPrefsJourney, LoginFetchesUnreadablePreferences) {
    step("the installation the per-user tree was made from");
    QTemporaryDir install;
    zyltest::EnvironmentScope installation;
    const QString machine = makeInstallation(install, installation);
    ASSERT_FALSE(machine.isEmpty());
    const QString download = appDataPath() + "/KvoPLM/config/download/";
    const QByteArray shipped = zyltest::readFile(machine + "/config/download/prefs.xml");
    ASSERT_TRUE(shipped.contains("<SERVER_PREFERENCES"));

    step("the login fetches the server's prefs.xml and names it once");
    expectBox(QStringLiteral("The downloaded file in ") + download + " cannot be read: prefs.xml");
    ASSERT_TRUE(startAsAnna()) << "the main window shows after the login";
    EXPECT_EQ(statusPanel(QStringLiteral("keyUser")), "anna");
    EXPECT_EQ(zyltest::readFile(download + "prefs.xml"), shipped) << "the installation's copy in its place";

    step("logged in with the workspace manager: a structure opens with the server's lines");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid()) << "a workspace window opened";
    EXPECT_GT(findRow(workspace.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")), -1);
    const QList<QMap<QString, QString>> lines =
        serverLook().query(QStringLiteral("ITEM"), {QStringLiteral("ITEM.ITEM_KEY")}, {{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1000")}});
    EXPECT_FALSE(lines.isEmpty()) << "the server holds the item the window shows";
    savePictures(QStringLiteral("-workspace"));

    step("one box, no critical error");
    const QStringList shown = boxes();
    EXPECT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(criticalReports().isEmpty()) << criticalReports().join('\n').toStdString();
}

}  // namespace journeys
