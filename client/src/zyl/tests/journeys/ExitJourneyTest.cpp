// Journey: File > Exit ends the program whatever the state of its connection: connected, with
// an unsaved workspace and a print preview open; with the server stopped; with the server
// stopped and started again. The save question is answered, the preview closes with the
// program, and the program's own event loop (as zyl runs it) ends by itself within a second of
// the main window's closing, with no window of the program left.

#include "JourneySupport.h"

#include "Start.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace journeys {

namespace {

// The program's windows that are still shown.
QStringList exitShownWindows() {
    QStringList shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) shown << QStringLiteral("%1 \"%2\"").arg(window->objectName(), window->windowTitle());
    return shown;
}

// `exit` (the click of File > Exit) inside the program's event loop, as the running program
// meets it, then the program's own end after its loop (Start::EndApplication). The milliseconds
// from the closing of its last window to the end of both; -1 when the loop did not end by
// itself within 10 s (it is ended then).
qint64 exitEndsTheProgramAfter(const std::function<void()>& exit) {
    QElapsedTimer sinceLastWindow;
    bool stopped = false;
    const QMetaObject::Connection closed =
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, qApp, [&sinceLastWindow] { sinceLastWindow.start(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&stopped] {
        stopped = true;
        QCoreApplication::exit(3);
    });
    watchdog.start(10000);
    QTimer::singleShot(0, qApp, exit);
    QApplication::exec();
    watchdog.stop();
    QObject::disconnect(closed);
    if (stopped || !sinceLastWindow.isValid()) return -1;
    Start::EndApplication();
    return sinceLastWindow.elapsed();
}

}  // namespace

TEST_F(Journey, ExitEndsTheProgramInEveryConnectionState) {
    const QString part = role();
    ASSERT_TRUE(startAsAnna());
    step("an item structure on P-1000, not saved");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(workspace.isValid());
    // The program's session on the server, from its connection record.
    const QString session = QRegularExpression(QStringLiteral("<SESSION_ID>([^<]+)</SESSION_ID>"))
                                .match(QString::fromUtf8(zyltest::readFile(appDataPath() + "/KvoPLM/connections/CurrentConnection.xml")))
                                .captured(1);
    ASSERT_FALSE(session.isEmpty());

    if (part.isEmpty()) {
        step("the tool Print: the preview stays open");
        click(workspaceTool(workspace, {QStringLiteral("Print")}), QStringLiteral("Print"));
        ASSERT_TRUE(waitFor([] { return shownWindow(QStringLiteral("zylReportPreview")) != nullptr; }, 5000));
        savePictures(QStringLiteral("-preview"));
    } else if (part == QLatin1String("server stopped")) {
        step("the server stops");
        stopServer();
        savePictures(QStringLiteral("-server-stopped"));
    } else {
        step("the server stops; Refresh says so; the server runs again");
        stopServer();
        expectBox(QStringLiteral("There is no connection to the server."), zyl::vb::No);
        click(workspaceTool(workspace, {QStringLiteral("Refresh")}), QStringLiteral("Refresh"));
        ASSERT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyServerName")).contains(QStringLiteral("Not connected")); }, 5000));
        ASSERT_TRUE(restartServer());
        savePictures(QStringLiteral("-server-back"));
    }

    step("File > Exit, the save question answered No: the program ends");
    QStringList asked;
    onDialog(QStringLiteral("frmMsgResponse"), [&](QDialog* dialog) {
        asked << shownTexts(dialog).join(QStringLiteral(" / "));
        pressButton(dialog, QStringLiteral("No"));
    });
    QAction* exitTool = mainTool({QStringLiteral("File"), QStringLiteral("Exit")});
    ASSERT_TRUE(exitTool);
    const qint64 endedAfter = exitEndsTheProgramAfter([&] { click(exitTool, QStringLiteral("File > Exit")); });
    std::printf("%s: the program ended %lld ms after its last window closed\n",
                part.isEmpty() ? "connected" : qUtf8Printable(part), static_cast<long long>(endedAfter));
    ASSERT_GE(endedAfter, 0) << "the program's loop did not end by itself; shown: "
                             << exitShownWindows().join(QStringLiteral(", ")).toStdString();
    EXPECT_LT(endedAfter, 1000);
    EXPECT_EQ(asked.size(), 1) << asked.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(exitShownWindows().isEmpty()) << exitShownWindows().join(QStringLiteral(", ")).toStdString();
    if (part != QLatin1String("server stopped")) {
        step("the session has ended on the server");
        const QByteArray refused = server().call(pdmtest::request(pdmtest::sessionInfo(session), QStringLiteral("GetTaskCount")));
        EXPECT_FALSE(refused.contains("<ResultCode>OK</ResultCode>")) << refused.toStdString();
    }
    if (!part.isEmpty()) return;

    step("the server stopped, then File > Exit (another program)");
    playRoleWithItsOwnServer(QStringLiteral("server stopped"));
    step("the server stopped and started again, then File > Exit (another program)");
    playRoleWithItsOwnServer(QStringLiteral("server stopped and started again"));
}

}  // namespace journeys
