// The serving program of the remote tests. It serves the class "zyltest.Served" on the bus it
// finds in DBUS_SESSION_BUS_ADDRESS (the test's private bus).
//   --name NAME        owns NAME as a single instance; a second copy activates the first and
//                      ends with exit code 3
//   --window           shows a window (closing it ends the program unless a client holds an object)
//   --no-name          takes no name at all (a program that never becomes reachable)
//   --client SERVICE   a client instead: creates "zyltest.Served" from SERVICE, prints "held" and
//                      holds it until it is killed
//   --give-up-name     gives up its name when the last client lets go, before it ends
//   --max-seconds N    ends after N seconds whatever happens (default 60)
#include "TestServed.h"

#include "Automation.h"
#include "remote/SingleInstance.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace zyltestserver {
HeldOpenDialogs& heldOpenDialogs() {
    static HeldOpenDialogs dialogs;
    return dialogs;
}
QWidget*& mainWindow() {
    static QWidget* window = nullptr;
    return window;
}
int& activations() {
    static int count = 0;
    return count;
}
}  // namespace zyltestserver

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char* name) {
        const int i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    bool ok = false;
    int maxSeconds = option("--max-seconds").toInt(&ok);
    if (!ok || maxSeconds <= 0) maxSeconds = 60;
    QTimer::singleShot(maxSeconds * 1000, &app, &QCoreApplication::quit);

    using namespace zyltestserver;
    heldOpenDialogs().install();

    zyl::RemoteBus& bus = zyl::RemoteBus::instance();
    if (!bus.isConnected()) {
        zyl::SingleInstance alone(option("--name"));
        if (alone.claim() == zyl::SingleInstance::Outcome::NoBus) std::printf("alone\n");
        std::fflush(stdout);
        return 2;
    }

    const QString client = option("--client");
    if (!client.isEmpty()) {
        zyl::registerRemoteComponent(QStringLiteral("zyltest.Served"), zyl::RemoteComponent{client, {}, {}, 5000});
        std::shared_ptr<QObject> held = zyl::CreateObject(QStringLiteral("zyltest.Served"));
        std::printf("held\n");
        std::fflush(stdout);
        app.exec();  // until the test kills it: it never gives the object back
        _exit(0);
    }

    bus.serveClass(QStringLiteral("zyltest.Served"), [] { return std::make_shared<TestServed>(); });

    std::unique_ptr<zyl::SingleInstance> instance;
    if (args.contains(QLatin1String("--no-name"))) {
        // Reachable by nobody: never takes a name.
    } else {
        instance = std::make_unique<zyl::SingleInstance>(option("--name"));
        QObject::connect(instance.get(), &zyl::SingleInstance::activated, [] { ++activations(); });
        if (instance->claim() == zyl::SingleInstance::Outcome::AlreadyRunning) {
            std::printf("already running\n");
            std::fflush(stdout);
            return 3;
        }
        if (args.contains(QLatin1String("--give-up-name"))) bus.giveUpNameWhenUnheld(option("--name"));
    }

    QWidget window;
    if (args.contains(QLatin1String("--window"))) {
        mainWindow() = &window;
        window.show();
    } else {
        // Without a window the program lives only while a client holds one of its objects, and
        // a client has a while to come.
        app.setQuitLockEnabled(true);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const int rc = app.exec();
    mainWindow() = nullptr;
    return rc;
}
