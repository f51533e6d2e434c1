#include "ModGeneralMain.h"

#include "ICommandBars.h"

#include "VbError.h"

#include <QObject>

namespace ModGeneral {

void SetToolsChecked(QObject* bars, const QString& key, qint16& state) {
    auto* control = qobject_cast<IActiveToolBars*>(bars);
    if (!control) throw zyl::VbError(zyl::err::TypeMismatch, QStringLiteral("Type mismatch"));
    IActiveTools* menus = control->toolBar(1)->barTools();
    for (int position = 1; position <= menus->Count(); ++position) {
        IActiveTool* menu = menus->tool(position);
        if (menu->Type() != cbars::TypeMenu) continue;
        IActiveTools* entries = menu->menuTools();
        for (int entry = 1; entry <= entries->Count(); ++entry) {
            IActiveTool* tool = entries->tool(entry);
            if (tool->ID() == key) tool->setState(state);
        }
    }
}

}  // namespace ModGeneral
