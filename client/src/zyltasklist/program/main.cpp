// The task-list program. It serves its public class "zyltasklist.IclsTaskList" on the
// session bus under one well-known name, so it runs once per user session: a second copy
// asks the first to come forward and ends. It takes the server from "ClientConfig.xml"
// and its session from the connection component (the connection record the programs of
// the user share), and builds its requests with a builder of its own. The main program's
// "zyl.Application" (the workspaces an order opens in, whether a modal window is open there)
// is the program that owns that name on the bus; when none does, "zyl --automation" from the
// same folder is started, as the bus's service file starts it.
//
//   zyltasklist [--max-idle-seconds N]   (ends when no program has held its object for N
//                                          seconds after it started; 60 by default)

#include "IclsTaskList.h"

#include "Automation.h"
#include "IComm.h"
#include "Dialogs.h"
#include "Logging.h"
#include "TypedProxies.h"
#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsConfig.h"
#include "modTaskList.h"
#include "remote/RemoteBus.h"
#include "remote/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

// The communication component's defaults from "ClientConfig.xml": requests of wrappers
// that are never initialised go to that server.
void configureCommunication() {
    try {
        clsConfig config;
        const auto defaults = zyl::createObjectAs<ICommDefaults>(clsCommWrapper2::commProgId());
        defaults->SetDefaultSettings(config.ServerName(), config.PortNumber().toInt(), config.ServletRelPath(), 60000);
    } catch (const std::exception& e) {
        qCWarning(lcTaskList).noquote() << "zyltasklist: no server settings:" << e.what();
    }
}

// "zyl.Application" is an object of the main program beside this one.
void registerMainProgram() {
    zyl::RemoteComponent where;
    where.busName = QStringLiteral("zyl.Application");
    where.program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zyl"));
    where.arguments = {QStringLiteral("--automation")};
    // The main program started for us makes its objects before it answers (its login first).
    where.startTimeout = 60000;
    // Its first object runs its start-up, and a later one asks for the connection when it has
    // none: the making may wait for a person, as any call that shows a box over there.
    where.createTimeout = 0;
    zyl::registerRemoteComponent(QStringLiteral("zyl.Application"), where);
}

}  // namespace

int main(int argc, char** argv) {
    zyl::logToFileNamedByEnvironment();
    zyl::registerTypedProxies();
    QApplication app(argc, argv);
    ModGeneral::SetAppTitle(QStringLiteral("Task List Component"));
    zyl::setProgramName(QStringLiteral("ZYL Client"));
    app.setQuitOnLastWindowClosed(false);

    zyl::RemoteBus& bus = zyl::RemoteBus::instance();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "zyltasklist: no session bus\n");
        return 2;
    }
    bus.serveClass(IclsTaskList::progId(), [] { return std::make_shared<IclsTaskList>(); });
    zyl::SingleInstance instance(IclsTaskList::busName());
    if (instance.claim() == zyl::SingleInstance::Outcome::AlreadyRunning) return 3;
    // Closed by its user (File > Close), the list's object is let go and the program ends; the
    // next Task List of the main program then starts a new copy, never this one as it ends.
    bus.giveUpNameWhenUnheld(IclsTaskList::busName());
    registerMainProgram();
    configureCommunication();

    // Started by automation without a window: the program lives while a program holds its
    // object, and ends when the last one lets go (or when nobody comes at all).
    app.setQuitLockEnabled(true);
    int idle = 60;
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--max-idle-seconds"));
    if (at >= 0 && at + 1 < args.size()) idle = qMax(1, args.at(at + 1).toInt());
    QTimer::singleShot(idle * 1000, &app, [&bus, &app] {
        if (bus.heldObjectCount() == 0) app.quit();
    });
    return app.exec();
}
