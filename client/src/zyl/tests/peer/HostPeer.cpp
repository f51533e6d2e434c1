// A second program on the test's session bus, as the task list is: it creates the Host that
// the test program serves under "zyltest.Host" on the bus name given as its argument, and
// prints what it reads through it, one "name=value" line each, then "done".
#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
void say(const char* name, const QString& value) {
    std::printf("%s=%s\n", name, value.toUtf8().constData());
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2) return 2;
    try {
        zyl::registerRemoteComponent(QStringLiteral("zyltest.Host"),
                                     zyl::RemoteComponent{app.arguments().at(1), {}, {}, 10000});
        const std::shared_ptr<QObject> host = zyl::CreateObject(QStringLiteral("zyltest.Host"));
        say("UserType", zyl::vbText(zyl::GetProperty(host.get(), QStringLiteral("UserType"))));
        const QVariant res = zyl::GetProperty(host.get(), QStringLiteral("objSharedRes"));
        say("LBL_YES", zyl::vbText(zyl::CallByName(res, QStringLiteral("strResString"), QVariantList{"LBL_YES"})));
        const QVariant request = zyl::GetProperty(host.get(), QStringLiteral("objRequest"));
        zyl::CallByName(request, QStringLiteral("setobjects"), QVariantList{"<OBJECTS><IN_OBJECT ID=\"EO\"/></OBJECTS>"});
        say("request", zyl::vbText(zyl::CallByName(request, QStringLiteral("buildrequest"), QVariantList{"GetTaskCount"})));
    } catch (const zyl::VbError& e) {
        say("error", QString::number(e.number()) + QLatin1Char(' ') + e.description());
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
