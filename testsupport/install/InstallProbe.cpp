// Run from an installed program tree by the install test: creates the resource component
// through the component registry (its plugin in the tree's plugin folder) and reads a text of
// the machine-wide data tree, copied into a new per-user root. Prints what it found.
#include "Automation.h"
#include "IRes.h"
#include "modEnvironment.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    try {
        out << "ROOT=" << modEnvironment::GetFolderPath(QStringLiteral("APP_DATA_ROOT_DIR")) << '\n';
        out << "MACHINE=" << modEnvironment::GetAllUsersFolder() << '\n';
        std::shared_ptr<IRes> res = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
        out << "LBL_APP_NAME=" << res->strResString(QStringLiteral("LBL_APP_NAME"), QVariant()) << '\n';
    } catch (const std::exception& e) {
        out << "ERROR=" << e.what() << '\n';
        return 1;
    }
    return 0;
}
