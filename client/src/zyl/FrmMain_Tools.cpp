// FrmMain: the tools the window builds itself: the window list of the Window menu, the add-in
// commands announced by the add-in manager, the drop-down tools' menus, and the status panels'
// double click.

#include "FrmMain.h"

#include "MainFrame.h"
#include "ModGeneralMain.h"
#include "clsAddinManager.h"
#include "clsAddinMenuItem.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsSharedRes.h"

#include "ICommandBars.h"

#include "Collection.h"
#include "IWorkspaceControl.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QPixmap>

namespace {

IActiveToolBars* toolsControlOf(QObject* toolBars) {
    auto* control = qobject_cast<IActiveToolBars*>(toolBars);
    if (!control) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No tool-bar control"));
    return control;
}

const QString kWindowListGroup = QStringLiteral("WindowListGroup");

}  // namespace

void FrmMain::RefreshWindowList() {
    try {
        IActiveToolBars* control = toolsControlOf(m_toolBars.get());
        IActiveTools* all = control->allTools();
        if (!all->Exists(QStringLiteral("ID_mnuWindow"))) return;
        IActiveTools* menu = all->tool(QStringLiteral("ID_mnuWindow"))->menuTools();
        for (int position = menu->Count(); position >= 1; --position) {
            IActiveTool* tool = menu->tool(position);
            if (tool->GroupName() == kWindowListGroup) menu->removeTool(tool->ID());
        }
        clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull();
        if (!manager) return;
        const zyl::Collection& spaces = manager->workSpaces();
        QObject* active = manager->ActiveSpace();
        const QString activeKey = active ? zyl::workspaceControl(active).KEY() : QString();
        for (int index = 1; index <= spaces.Count(); ++index) {
            IWorkspaceControl& space = zyl::workspaceControl(zyl::toObject(spaces.item(index)));
            const QString key = space.KEY();
            IActiveTool* entry = menu->addTool(key);
            entry->setName(space.SpaceCaption());
            entry->setTagVariant(key);
            entry->setGroupName(kWindowListGroup);
            // Deviation: the active window's entry shows its check mark in place of the window
            // picture: a checked entry with a picture is drawn with the picture framed alone,
            // which the eye does not tell from the others. A picture that cannot be read leaves
            // the entries without one (ShownPicture), not a critical box at each change of the list.
            const bool isActive = active && key == activeKey;
            if (isActive)
                entry->setPicture(QVariant());
            else if (clsSharedRes* res = modGlobals::SharedRes())
                entry->setPicture(ModGeneral::ShownPicture(*res, QStringLiteral("BMP_V"), "frmMain:RefreshWindowList"));
            if (active) {
                qint16 state = key == activeKey ? cbars::StateChecked : cbars::StateUnchecked;
                ModGeneral::SetToolsChecked(m_toolBars.get(), key, state);
            }
            if (!menu->Exists(QStringLiteral("ID_SEP"))) menu->addTool(QStringLiteral("ID_SEP"), cbars::TypeSeparator, menu->Count());
        }
    } catch (const zyl::VbError& error) {
        ModGeneral::ShowCriticalError(error, QStringLiteral("frmMain:RefreshWindowList"));
    }
}

void FrmMain::setAddinManager(clsAddinManager* manager) {
    if (m_addinManager) disconnect(m_addinManager, &clsAddinManager::MenuItemChanged, this, &FrmMain::onAddinMenuItemChanged);
    m_addinManager = manager;
    if (manager) connect(manager, &clsAddinManager::MenuItemChanged, this, &FrmMain::onAddinMenuItemChanged);
}

// The steps stop at the first that fails (a bar or menu the command names that does not
// exist, a picture that cannot be read): the tool may stay made but not placed. Nothing is
// reported, as the announcements come from add-in files the user cannot change.
void FrmMain::onAddinMenuItemChanged(int Action, clsAddinMenuItem* MenuItem) {
    if (!MenuItem) return;
    try {
        IActiveToolBars* control = toolsControlOf(m_toolBars.get());
        IActiveTools* all = control->allTools();
        const QString key = MenuItem->KEY();
        if (Action == 1 || Action == 2) {
            if (all->Exists(key)) all->tool(key)->setEnabled(Action == 1);
            return;
        }
        if (Action != 0) return;
        IActiveTool* tool = nullptr;
        if (all->Exists(key)) {
            tool = all->tool(key);
            if (tool->Type() != cbars::TypeSeparator) return;
        } else {
            tool = all->addTool(key);
            if (!MenuItem->ResPicture().isEmpty()) {
                clsSharedRes* res = modGlobals::SharedRes();
                if (!res) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No shared resources"));
                tool->setPicture(res->ipicResBitmap(MenuItem->ResPicture()).value<QPixmap>());
            } else if (!MenuItem->FilePicture().isEmpty()) {
                const QPixmap picture(MenuItem->FilePicture());
                if (picture.isNull()) throw zyl::VbError(zyl::err::InvalidPicture, QStringLiteral("Invalid picture: ") + MenuItem->FilePicture());
                tool->setPicture(picture);
            }
            tool->setEnabled(MenuItem->Enabled() == clsAddinMenuItem::Always);
            tool->setName(MenuItem->sName());
            tool->setToolTipText(MenuItem->TOOLTIPTEXT());
            tool->setTagVariant(key + QLatin1Char(';') + MenuItem->Action() + QLatin1Char(';') + MenuItem->ClassID());
        }
        if (MenuItem->sType() == QLatin1String("ssTypeMenu")) {
            tool->setType(cbars::TypeMenu);
            IActiveTools* barTools = control->toolBar(MenuItem->COMMANDBAR())->barTools();
            int position = -1;
            for (int i = 1; i <= barTools->Count(); ++i)
                if (barTools->tool(i)->ID() == QLatin1String("ID_mnuWindow")) position = i;
            barTools->addTool(key, cbars::TypeMenu, position);
        } else if (MenuItem->sType() == QLatin1String("ssTypeButton")) {
            all->tool(MenuItem->COMMANDBAR())->menuTools()->addTool(key, -1, MenuItem->Index());
        }
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "frmMain:AddinManager_MenuItemChanged", QStringLiteral("the add-in tool ") + MenuItem->KEY(), error);
    }
}

void FrmMain::onToolDropDown(QObject* toolObject, int, int) {
    try {
        auto* tool = qobject_cast<IActiveTool*>(toolObject);
        if (!tool) return;
        const QStringList fields = tool->TagVariant().split(QLatin1Char(';'));
        if (fields.size() < 4) return;
        toolsControlOf(m_toolBars.get())->PopupMenu(fields.at(3));
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "frmMain:SSActiveToolBars1_ToolDropDown", QStringLiteral("the drop-down menu"), error);
    }
}

void FrmMain::onStatusPanelDblClick(const QString& key) {
    if (key != QLatin1String("keyTask") || !m_mainFrame) return;
    m_mainFrame->CmdManagerClick(QStringLiteral("ShowTaskList"));
}
