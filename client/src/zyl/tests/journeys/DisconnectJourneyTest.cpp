// Journey: anna ends her session at noon and ben takes the desk. File > Disconnect asks to save
// her new workspace: Cancel keeps everything as it was; No closes it, empties the status bar, offers Connect again and
// ends her session on the server; File > Connect... then shows the login dialog, and ben's
// session fills the status bar and the commands again.

#include "JourneySupport.h"

#include "modEnvironment.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QRegularExpression>

namespace journeys {

namespace {

// The session the program shares through its connection record; empty when there is none.
QString recordedSession() {
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("CONNECTIONS_DIR")) + QStringLiteral("CurrentConnection.xml");
    if (!QFile::exists(path)) return QString();
    const QString text = QString::fromUtf8(zyltest::readFile(path));
    return QRegularExpression(QStringLiteral("<SESSION_ID>([^<]+)</SESSION_ID>")).match(text).captured(1);
}

// Whether the server answers a request of that session.
bool serverKnows(const pdmtest::TestServer& server, const QString& session) {
    return server.call(pdmtest::request(pdmtest::sessionInfo(session), QStringLiteral("GetTaskCount")))
        .contains("<ResultCode>OK</ResultCode>");
}

}  // namespace

TEST_F(Journey, DisconnectEndsTheSessionAndConnectTakesAnotherUser) {
    ASSERT_TRUE(startAsAnna());
    const QString annasSession = recordedSession();
    ASSERT_FALSE(annasSession.isEmpty());
    ASSERT_TRUE(serverKnows(server(), annasSession));
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    QAction* connect = mainTool({QStringLiteral("File"), QStringLiteral("Connect...")});
    QAction* disconnect = mainTool({QStringLiteral("File"), QStringLiteral("Disconnect")});
    ASSERT_TRUE(connect && disconnect);

    step("File > Disconnect, Cancel to the save question: nothing ends");
    QString asked;
    onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) {
        asked = shownTexts(dialog).join(QStringLiteral(" / "));
        pressButton(dialog, QStringLiteral("Cancel"));
    });
    activateMainWindow();
    click(disconnect, QStringLiteral("File > Disconnect"));
    EXPECT_TRUE(asked.contains(QStringLiteral("Item structure 1"))) << asked.toStdString();
    EXPECT_EQ(workspaces().size(), 1) << "the workspace stays open";
    EXPECT_TRUE(serverKnows(server(), annasSession));
    EXPECT_EQ(statusPanel(QStringLiteral("keyUser")), "anna");
    EXPECT_TRUE(disconnect->isEnabled());
    EXPECT_FALSE(connect->isEnabled());

    step("File > Disconnect, No to the save question: the workspace closes, the session ends");
    onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) { pressButton(dialog, QStringLiteral("No")); });
    activateMainWindow();
    click(disconnect, QStringLiteral("File > Disconnect"));
    EXPECT_TRUE(waitFor([&] { return workspaces().isEmpty(); }, 5000)) << "the workspace closed";
    EXPECT_FALSE(serverKnows(server(), annasSession)) << "the server ended anna's session";
    EXPECT_TRUE(recordedSession().isEmpty()) << "no connection left in the record";
    for (const QString& panel : {QStringLiteral("keyUser"), QStringLiteral("keyProject"), QStringLiteral("keyServerName")})
        EXPECT_TRUE(statusPanel(panel).isEmpty() || statusPanel(panel) == QLatin1String("(hidden)"))
            << panel.toStdString() << ": " << statusPanel(panel).toStdString();
    EXPECT_TRUE(connect->isEnabled()) << "Connect is offered again";
    EXPECT_FALSE(disconnect->isEnabled());
    EXPECT_FALSE(mainTool({QStringLiteral("Task List")})->isEnabled()) << "nothing that needs the server";
    savePictures(QStringLiteral("-1-disconnected"));

    step("File > Connect...: the login dialog; ben connects");
    onDialog(QStringLiteral("frmLogin"), [](QDialog* dialog) {
        typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100"));
    });
    click(connect, QStringLiteral("File > Connect..."));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyUser")) == QLatin1String("ben"); }, 10000))
        << "the status bar: " << statusPanel(QStringLiteral("keyUser")).toStdString();
    EXPECT_EQ(statusPanel(QStringLiteral("keyProject")), "P100, Pump line");
    const QString bensSession = recordedSession();
    EXPECT_FALSE(bensSession.isEmpty());
    EXPECT_NE(bensSession, annasSession);
    EXPECT_TRUE(serverKnows(server(), bensSession));
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_TRUE(disconnect->isEnabled());
    EXPECT_TRUE(mainTool({QStringLiteral("Task List")})->isEnabled());
    savePictures(QStringLiteral("-2-ben"));
}

}  // namespace journeys
