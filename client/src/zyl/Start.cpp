#include "Start.h"

#include "Application.h"
#include "FrmMain.h"
#include "MainFrame.h"

#include "ModGeneral.h"
#include "modEnvironment.h"
#include "modLog.h"

#include "Automation.h"
#include "remote/RemoteBus.h"
#include "remote/SingleInstance.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {
std::shared_ptr<Application> g_application;

void trace(const QString& action, const QString& procedure) {
    modLog::WriteTrace(action, QStringLiteral("zyl"), QStringLiteral("start"), procedure);
}

void activateMainWindow() {
    trace(QStringLiteral("Activated by a second start"), QStringLiteral("ActivatePrevInstance"));
    MainFrame* frame = Application::processMainFrame();
    if (frame && frame->mainWindow()) Start::ActivateWindow(frame->mainWindow());
}
}  // namespace

namespace Start {

Application* application() { return g_application.get(); }

void StartApplication() {
    if (g_application) return;
    g_application = std::make_shared<Application>();
}

void ActivateWindow(QWidget* window) {
    if (!window) return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

int Main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zyl"));
    ModGeneral::SetAppTitle(QStringLiteral("zyl"));
    trace(QStringLiteral("Start Application"), QStringLiteral("Main"));
    // The program reads one argument: "--automation", given by the bus's service file when
    // another program asks for "zyl.Application" (in place of COM's start mode).
    const bool automation = app.arguments().contains(QStringLiteral("--automation"));

    zyl::RemoteBus& bus = zyl::RemoteBus::instance();
    zyl::SingleInstance instance(BusName);
    switch (instance.claim()) {
    case zyl::SingleInstance::Outcome::AlreadyRunning:
        return 0;
    case zyl::SingleInstance::Outcome::NoBus:
        trace(QStringLiteral("No session bus: the program runs alone"), QStringLiteral("Main"));
        break;
    case zyl::SingleInstance::Outcome::Owner:
        bus.serveClass(Application::progId(), [] { return std::make_shared<Application>(); });
        break;
    }
    QObject::connect(&instance, &zyl::SingleInstance::activated, &app, [] { activateMainWindow(); });
    MainFrame::registerTaskListProgram(modEnvironment::GetFolderPath(QStringLiteral("RELEASE_DIR")));

    app.setQuitLockEnabled(true);
    if (automation) {
        // Nobody may come: end when no program holds an object after a minute.
        QTimer::singleShot(60000, &app, [&bus, &app] {
            if (bus.heldObjectCount() == 0 && QApplication::topLevelWidgets().isEmpty()) app.quit();
        });
    } else {
        StartApplication();
        MainFrame* frame = Application::processMainFrame();
        if (!frame || !frame->mainWindow() || !frame->mainWindow()->isVisible()) {
            // The start-up stopped (its box was shown): nothing to run unless a program holds
            // one of our objects.
            if (bus.heldObjectCount() == 0) {
                g_application.reset();
                return 1;
            }
        }
    }
    const int code = app.exec();
    g_application.reset();
    return code;
}

}  // namespace Start
