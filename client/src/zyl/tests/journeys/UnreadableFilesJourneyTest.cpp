// Journey: the program started on per-user files it cannot read. The client configuration is
// a hostile file (a million nested elements) and the downloaded files the start reads, and one
// it reads later, are noise. Each is named once, in one sentence; the installation's copies
// take their place (the installation names the journey's server, as an installation names its
// own); the login dialog shows that server, the login works and fetches the server's files
// again; the main window is titled from the resources; no critical-error box comes.

#include "JourneySupport.h"

#include "FrmMain.h"
#include "modEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

namespace journeys {

TEST_F(Journey, StartOnUnreadableFiles) {
    step("the installation, and the per-user files spoiled");
    const QString shipped = QStringLiteral(ZYL_BUILD_DIR) + "/share/KvoPLM/config/download/";
    QTemporaryDir install;
    ASSERT_TRUE(install.isValid());
    const QString machine = install.path() + "/" + QDir(appDataPath()).dirName() + "/KvoPLM";
    zyltest::copyTree(appDataPath() + "/KvoPLM", machine);  // as SetUp made it: the journey's server
    zyltest::EnvironmentScope installation;
    installation.set("ALLUSERSPROFILE", install.path());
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

}  // namespace journeys
