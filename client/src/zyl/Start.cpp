#include "Start.h"

#include "Application.h"
#include "FrmMain.h"
#include "MainFrame.h"
#include "ModUserFiles.h"

#include "Dialogs.h"
#include "ModGeneral.h"
#include "modEnvironment.h"
#include "modLog.h"

#include "Automation.h"
#include "IRes.h"
#include "Logging.h"
#include "PictureReadAhead.h"
#include "ProcessMemory.h"
#include "TypedProxies.h"
#include "remote/RemoteBus.h"
#include "remote/SingleInstance.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {
std::shared_ptr<Application> g_application;

QElapsedTimer g_startClock;

// The first painting of each window, which is then shown and takes input.
class FirstPaintLog : public QObject {
public:
    explicit FirstPaintLog(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && !m_painted.contains(widget)) {
                m_painted.insert(widget);
                qCDebug(lcStartup).noquote() << "shown" << widget->metaObject()->className() << widget->objectName()
                                             << g_startClock.elapsed() << "ms";
            }
        }
        return false;
    }

private:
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

const char kDisplayNeeded[] =
    "zyl is a desktop program: start it in a desktop session, or set DISPLAY (X11) or WAYLAND_DISPLAY;\n"
    "without a screen, QT_QPA_PLATFORM=offscreen runs it with windows that nobody sees.\n";

// While the application object is made: a display named but not reachable ends the program
// with the same explanation, not with Qt's abort (whose advice is to reinstall the program).
QtMessageHandler g_previousHandler = nullptr;
void platformStartHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (g_previousHandler) g_previousHandler(type, context, message);
        return;
    }
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    std::fprintf(stderr, "zyl: no window can be opened on the display \"%s\" (platform \"%s\").\n", qUtf8Printable(display),
                 qUtf8Printable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default"))));
    std::fputs(kDisplayNeeded, stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// Qt's image plug-ins loaded (each mapped, relocated and made): a reader of a named format with
// the format detection on asks every installed plug-in whether it reads the device before Qt's
// own reader is tried, which is what an icon's first file does on the main thread. Qt's plug-in
// loader is guarded by its own lock and keeps what it loaded for the process; the bytes here
// are no picture, so nothing is read.
void loadImagePlugins() {
    QBuffer nothing;
    nothing.setData(QByteArrayLiteral("-"));
    if (!nothing.open(QIODevice::ReadOnly)) return;
    QImageReader reader(&nothing, QByteArrayLiteral("png"));
    reader.canRead();
}

void trace(const QString& action, const QString& procedure) {
    modLog::WriteTrace(action, QStringLiteral("zyl"), QStringLiteral("start"), procedure);
}

}  // namespace

Q_LOGGING_CATEGORY(lcStartup, "zyl.startup", QtWarningMsg)

namespace Start {

void milestone(const char* what) {
    if (!lcStartup().isDebugEnabled()) return;
    if (!g_startClock.isValid()) g_startClock.start();
    qCDebug(lcStartup).noquote() << what << g_startClock.elapsed() << "ms";
}

Application* application() { return g_application.get(); }

void limitPaintingThreads() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

// The files the start-up reads before the login dialog that need nothing of it, read on another
// thread while the main thread does its steps: the resource file parsed (the resource
// component keeps one parsed table per file and process, which the main thread's own load then
// finds) and the pictures of the downloads folder (the tool bars' and the status bar's) read into
// images, which the resource component takes instead of reading the file. Whatever is not ready
// when the main thread needs it, the main thread reads itself, as before. Each file passes the
// main thread's checks before it is parsed here (the resource file those of the downloaded
// files, ModUserFiles; a picture the picture readers' own bounds): what the main thread refuses
// costs this thread nothing either.
void readFilesAhead(const QString& downloads) {
    const QString resources = downloads + QStringLiteral("zylres.xml");
    if (const QString refused = ModUserFiles::DownloadParseRefusal(resources); !refused.isEmpty()) {
        // The main thread's check names the file to the user and takes the installation's copy.
        zyl::logSkippedStep(zyl::lcCore(), "Start:readFilesAhead", QStringLiteral("the resource file read ahead: ") + refused);
    } else {
        try {
            // The libraries load one at a time in the process: the authorization's first, which
            // the main thread asks for before the resources (this thread loading the resource
            // component's first kept the main thread waiting for both).
            zyl::preloadComponents({QStringLiteral("zylauth.Authorization"), QStringLiteral("zylres.IRes")});
            zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"))->LoadResFile(resources);
        } catch (...) {
            // The main thread's own load reads the file again and reports it to the user.
            zyl::logSkippedStep(zyl::lcCore(), "Start:readFilesAhead", QStringLiteral("the resource file read ahead"));
        }
    }
    zyl::readPicturesAhead(ModUserFiles::DownloadPictures(downloads));
    Start::milestone("files read ahead");
}

ReadAhead::ReadAhead(bool files) {
    // The font database (fontconfig's configuration and the list of installed fonts) is read
    // on another core while the main thread reads the start-up's files and loads the first components;
    // the splash's first text then finds it read. Qt guards the database with a lock, so
    // whichever thread comes first reads it and the other waits. (Fontconfig's configuration
    // read from the program's first moment, before the application object, was slower: the two
    // threads then fault pages and map files at once.)
    m_fonts = std::jthread([] {
        QFontDatabase::families();
        milestone("font database read");
    });
    // Likewise the libraries of the components the start-up makes before the login dialog, in
    // the order it makes them (each is mapped and relocated there; making it here then finds it
    // loaded), then Qt's image plug-ins, which the command bars' menu bar loads for its standard
    // extension icon (2.3 M instructions of the main thread's start-up otherwise).
    m_components = std::jthread([] {
        zyl::preloadComponents({QStringLiteral("zylauth.Authorization"), QStringLiteral("zylres.IRes"),
                                QStringLiteral("zylpref.iclsPreferences"), QStringLiteral("zylsplash.ISplash"),
                                QStringLiteral("zylcbars.ICommandBars"), QStringLiteral("zylconn2.IConnect")});
        loadImagePlugins();
        milestone("components loaded ahead");
    });
    if (files)
        m_files = std::jthread([downloads = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"))] {
            readFilesAhead(downloads);
        });
}

void StartApplication() {
    if (g_application) return;
    g_application = std::make_shared<Application>();
}

bool ActivateMainWindow() {
    trace(QStringLiteral("Activated by a second start"), QStringLiteral("ActivatePrevInstance"));
    MainFrame* frame = Application::processMainFrame();
    QWidget* window = frame ? frame->mainWindow() : nullptr;
    if (!window) return false;
    ActivateWindow(window);
    return window->isVisible();
}

void ActivateWindow(QWidget* window) {
    if (!window) return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {
// The bus name's claim, made once by the program's own start (Main asks for it): pending from
// Main until the first window, and whether another copy of ours took the start over.
bool g_claimPending = false;
bool g_otherCopyRuns = false;
std::unique_ptr<zyl::SingleInstance> g_instance;
}  // namespace

bool claimBusName() {
    if (!g_claimPending) return !g_otherCopyRuns;
    g_claimPending = false;
    zyl::RemoteBus& bus = zyl::RemoteBus::instance();
    g_instance = std::make_unique<zyl::SingleInstance>(BusName);
    g_instance->setBringForward([] { return ActivateMainWindow(); });
    switch (g_instance->claim()) {
    case zyl::SingleInstance::Outcome::AlreadyRunning:
        g_otherCopyRuns = true;
        return false;
    case zyl::SingleInstance::Outcome::NoBus:
        trace(QStringLiteral("No session bus: the program runs alone"), QStringLiteral("Main"));
        break;
    case zyl::SingleInstance::Outcome::OwnerUnreachable: {
        // Another program holds the name and brought no window of ours forward: it does not
        // answer (a copy that hangs), answers as no copy of ours (a program that answers every
        // call), or has no main window (a copy started for another program). This copy starts
        // normally, without the name, as a copy that finds no window of the running one does.
        const QString owner = bus.ownerDescription(BusName);
        trace(QStringLiteral("The program that holds the bus name brought no window forward: the program runs without it"),
              QStringLiteral("Main"));
        std::fprintf(stderr, "zyl: another program holds the bus name %s%s and brought no window of zyl forward; this copy runs on its own.\n",
                     qUtf8Printable(BusName), owner.isEmpty() ? "" : qUtf8Printable(QStringLiteral(" (%1)").arg(owner)));
        break;
    }
    case zyl::SingleInstance::Outcome::Owner:
        bus.serveClass(Application::progId(), [] { return std::make_shared<Application>(); });
        break;
    }
    MainFrame::registerTaskListProgram(modEnvironment::GetFolderPath(QStringLiteral("RELEASE_DIR")));
    milestone("bus name claimed");
    return true;
}

int Main(int argc, char** argv) {
    // Before anything is allocated: the heap that the windows' images will use is backed by
    // huge pages (the main window's first painting wrote about 720 fresh 4 KB pages, one page
    // fault each; on a virtual machine that was half of the time from the main window to the
    // login dialog).
    zyl::reserveHeapInHugePages(std::size_t(32) << 20);
    g_startClock.start();
    zyl::logToFileNamedByEnvironment();
    zyl::registerTypedProxies();
    if (!displayNamed(argc, argv)) {
        std::fputs("zyl: no display to open a window on.\n", stderr);
        std::fputs(kDisplayNeeded, stderr);
        return 1;
    }
    g_previousHandler = qInstallMessageHandler(platformStartHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    limitPaintingThreads();
    if (lcStartup().isDebugEnabled()) app.installEventFilter(new FirstPaintLog(&app));
    // The program reads one argument: "--automation", given by the bus's service file when
    // another program asks for "zyl.Application" (in place of COM's start mode).
    const bool automation = app.arguments().contains(QStringLiteral("--automation"));
    const ReadAhead readAhead(!automation);
    milestone("application object");
    QApplication::setApplicationName(QStringLiteral("zyl"));
    // The deliverable's title in its error reports; the program's name, until the resources
    // give it, the English text of "LBL_APP_NAME" (a box's title named the executable, "zyl").
    ModGeneral::SetAppTitle(QStringLiteral("Client Application"));
    zyl::setProgramName(QStringLiteral("ZYL Client"));
    trace(QStringLiteral("Start Application"), QStringLiteral("Main"));

    // The name goes with the program's end, before the application object.
    const auto releaseName = qScopeGuard([] { g_instance.reset(); });
    g_claimPending = true;
    if (automation) {
        if (!claimBusName()) return 0;
    } else {
        // The bus is connected on another thread while the start-up reads its files; the name
        // is claimed before the first window, the splash (MainFrame::ShowMainFrame).
        zyl::RemoteBus::connectAhead();
    }

    app.setQuitLockEnabled(true);
    if (automation) {
        // Nobody may come: end when no program holds an object after a minute.
        QTimer::singleShot(60000, &app, [&bus = zyl::RemoteBus::instance(), &app] {
            if (bus.heldObjectCount() == 0 && QApplication::topLevelWidgets().isEmpty()) app.quit();
        });
    } else {
        StartApplication();
        if (g_otherCopyRuns) {
            // The running copy came forward; this one made no window.
            g_application.reset();
            return 0;
        }
        MainFrame* frame = Application::processMainFrame();
        if (!frame || !frame->mainWindow() || !frame->mainWindow()->isVisible()) {
            // The start-up stopped (its box was shown): nothing to run unless a program holds
            // one of our objects.
            if (zyl::RemoteBus::instance().heldObjectCount() == 0) {
                g_application.reset();
                return 1;
            }
        }
    }
    const int code = app.exec();
    EndApplication();
    return code;
}

namespace {
std::jthread& workspaceComponentsThread() {
    static std::jthread thread;
    return thread;
}
}  // namespace

void loadWorkspaceComponentsAhead() {
    std::jthread& thread = workspaceComponentsThread();
    if (thread.joinable()) return;
    // In the order the first workspace window makes them. The workspace's library brings Qt's
    // PDF viewer with it (its document preview), the largest part of the loading.
    thread = std::jthread([] {
        zyl::preloadComponents({QStringLiteral("zylsp.ctlWorkspace"), QStringLiteral("zylgenproperty.ctlgenproperty"),
                                QStringLiteral("zylStore.IStore"), QStringLiteral("zylAttrsControl.ctlAttributes"),
                                QStringLiteral("zylsimplelinks.ctlSimpleLinks"), QStringLiteral("zylgrid.IclsGrid")});
        milestone("workspace components loaded ahead");
    });
}

void EndApplication() {
    std::jthread& thread = workspaceComponentsThread();
    if (thread.joinable()) thread.join();
    g_application.reset();
}

}  // namespace Start
