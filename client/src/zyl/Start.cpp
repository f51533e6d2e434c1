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
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
std::shared_ptr<Application> g_application;

// The start-up's milestones at debug level, off unless asked for
// (QT_LOGGING_RULES="zyl.startup.debug=true"): the first painting of each window, which is
// then shown and takes input. The start-up benchmark (bench/bench_startup.cpp) waits for them.
Q_LOGGING_CATEGORY(lcStartup, "zyl.startup", QtWarningMsg)

class FirstPaintLog : public QObject {
public:
    explicit FirstPaintLog(QObject* parent) : QObject(parent) { m_clock.start(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && !m_painted.contains(widget)) {
                m_painted.insert(widget);
                qCDebug(lcStartup).noquote() << "shown" << widget->metaObject()->className() << widget->objectName()
                                             << m_clock.elapsed() << "ms after the application object";
            }
        }
        return false;
    }

private:
    QElapsedTimer m_clock;
    QSet<const QWidget*> m_painted;
};

// Whether a window can be opened at all: Qt's platform plugin for X11 or Wayland needs the
// display's address, and without one Qt ends the process with an abort and advice to reinstall.
// A platform named explicitly (QT_QPA_PLATFORM, -platform) is left to Qt.
bool displayNamed(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0) return true;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name)) return true;
    return false;
}

const char kNoDisplay[] =
    "zyl: no display to open a window on. zyl is a desktop program: start it in a desktop session, or set\n"
    "DISPLAY (X11) or WAYLAND_DISPLAY; without a screen, QT_QPA_PLATFORM=offscreen runs it with windows\n"
    "that nobody sees.\n";

// While the application object is made: a display named but not reachable ends the program
// with the same explanation (and Qt's own reason), not with an abort.
QtMessageHandler g_previousHandler = nullptr;
void platformStartHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (g_previousHandler) g_previousHandler(type, context, message);
        return;
    }
    std::fputs(kNoDisplay, stderr);
    std::fprintf(stderr, "zyl: %s\n", qUtf8Printable(message.section(QLatin1Char('\n'), 0, 0)));
    std::fflush(stderr);
    std::_Exit(1);
}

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
    if (!displayNamed(argc, argv)) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    g_previousHandler = qInstallMessageHandler(platformStartHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    if (lcStartup().isDebugEnabled()) app.installEventFilter(new FirstPaintLog(&app));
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
