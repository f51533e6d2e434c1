// Journey: the program started on per-user files it cannot read. The client configuration is
// a hostile file (a million nested elements) and the downloaded files the start reads, and one
// it reads later, are noise. Each is named once, in one sentence; the installation's copies
// take their place (the installation names the journey's server, as an installation names its
// own); the login dialog shows that server, the login works and fetches the server's files
// again; the main window is titled from the resources; no critical-error box comes.

#include "JourneySupport.h"

#include "FrmMain.h"
#include "StatusBarPanel.h"
#include "modEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace journeys {

TEST_F(Journey, StartOnUnreadableFiles) {
    step("the installation, and the per-user files spoiled");
    const QString shipped = QStringLiteral(ZYL_BUILD_DIR) + "/share/KvoPLM/config/download/";
    QTemporaryDir install;
    zyltest::EnvironmentScope installation;
    ASSERT_FALSE(makeInstallation(install, installation).isEmpty());
    const QString config = appDataPath() + "/KvoPLM/config/";
    const QByteArray hostile =
        "<ClientConfig>" + QByteArray("<a>").repeated(1000000) + QByteArray("</a>").repeated(1000000) + "</ClientConfig>";
    zyltest::writeFile(config + "ClientConfig.xml", hostile);
    for (const char* name : {"pdmauth.xml", "zylres.xml", "objdef.xml"})
        zyltest::writeFile(config + "download/" + name, "noise \x01\x02 where a file was");

    step("the start names each file once, and the login goes to the installation's server");
    expectBox(QStringLiteral("The client configuration ") + config + "ClientConfig.xml cannot be read");
    expectBox(QStringLiteral("The downloaded files in ") + config + "download/ cannot be read: pdmauth.xml");
    QString shownServer;
    ASSERT_TRUE(startProgram([&](QDialog* dialog) {
        shownServer = shownTexts(dialog).join(QStringLiteral(" / "));
        typeLogin(dialog, QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
    })) << "the main window shows after the login";
    EXPECT_TRUE(shownServer.contains(QStringLiteral("127.0.0.1:%1").arg(server().port()))) << shownServer.toStdString();
    EXPECT_EQ(statusPanel(QStringLiteral("keyUser")), "anna");
    savePictures(QStringLiteral("-logged-in"));

    step("what the user sees and what the per-user tree holds");
    EXPECT_EQ(mainWindow()->windowTitle(), "ZYL PLM Client") << "the title from the resources";
    const QStringList shown = boxes();
    EXPECT_EQ(shown.size(), 2) << shown.join('\n').toStdString();
    EXPECT_TRUE(criticalReports().isEmpty()) << criticalReports().join('\n').toStdString();
    EXPECT_TRUE(zyltest::readFile(config + "ClientConfig.xml").contains("<PortNumber>" + QByteArray::number(server().port())))
        << "the installation's settings";
    EXPECT_EQ(zyltest::readFile(config + "ClientConfig.xml.unreadable"), hostile);
    for (const char* name : {"pdmauth.xml", "zylres.xml", "objdef.xml"})
        EXPECT_EQ(zyltest::readFile(config + "download/" + name), zyltest::readFile(shipped + name))
            << name << ": the server's file, fetched at the login";
}

// Journey: pictures of the download folder that cannot be read, noise where the status bar's
// pictures were: the server's, of which the installation has a copy, and the task count's, of
// which it has none. The login names both once, in one box: the installation's copy takes the
// first one's place, the second is removed. The status bar is filled (its task panel without a
// picture) and no critical-error box comes, at this login or the next.
TEST_F(Journey, UnreadablePicturesAreNamedOnceAndTheStatusBarFillsWithoutABox) {
    step("the installation, and two pictures of the per-user tree spoiled");
    QTemporaryDir install;
    zyltest::EnvironmentScope installation;
    const QString machine = makeInstallation(install, installation);
    ASSERT_FALSE(machine.isEmpty());
    const QString download = appDataPath() + "/KvoPLM/config/download/";
    const QByteArray shippedConnect = zyltest::readFile(download + "pictures/connect.png");
    zyltest::writeFile(download + "pictures/connect.png", "noise \x01\x02 where a picture was");
    zyltest::writeFile(download + "pictures/task_status.png", QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(300, '\x07'));
    ASSERT_TRUE(QFile::remove(machine + "/config/download/pictures/task_status.png"));

    step("the login names both in one box and fills the status bar");
    expectBox(QStringLiteral("The picture in ") + download +
              " cannot be read: pictures/connect.png (it holds no picture in PNG format); the installation's copy is used in "
              "its place. The picture in " + download +
              " cannot be read: pictures/task_status.png (it holds no picture in PNG format); it was removed, and the program "
              "shows no picture in its place.");
    ASSERT_TRUE(startAsAnna()) << "the main window shows after the login";
    EXPECT_EQ(statusPanel(QStringLiteral("keyUser")), "anna");
    auto* server = mainWindow()->findChild<StatusBarPanel*>(QStringLiteral("keyServerName"));
    auto* tasks = mainWindow()->findChild<StatusBarPanel*>(QStringLiteral("keyTask"));
    ASSERT_TRUE(server && tasks);
    EXPECT_TRUE(server->hasPicture()) << "the installation's picture";
    EXPECT_FALSE(tasks->hasPicture()) << "none in place of the one removed";
    EXPECT_EQ(zyltest::readFile(download + "pictures/connect.png"), shippedConnect);
    EXPECT_FALSE(QFileInfo::exists(download + "pictures/task_status.png"));

    step("File > Disconnect, File > Connect...: the next login names nothing again");
    activateMainWindow();
    click(mainTool({QStringLiteral("File"), QStringLiteral("Disconnect")}), QStringLiteral("File > Disconnect"));
    onDialog(QStringLiteral("frmLogin"), [](QDialog* dialog) {
        typeLogin(dialog, QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P100"));
    });
    click(mainTool({QStringLiteral("File"), QStringLiteral("Connect...")}), QStringLiteral("File > Connect..."));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyUser")) == QLatin1String("anna"); }, 10000));
    for (const QString& box : boxes()) EXPECT_FALSE(box.contains(QStringLiteral("critical error"))) << box.toStdString();
    EXPECT_EQ(boxes().filter(QStringLiteral("cannot be read")).size(), 1) << boxes().join('\n').toStdString();
}

}  // namespace journeys
