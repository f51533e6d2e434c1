// ctlWorkspace: building the tool bars. Once, when the panes are shown, the command-bar
// wrapper builds the bars of the workspace's command-bar file on the tool bar in use (in a
// multi-object tree: the bar of the current row's object type on its own holder), the view
// type is set up, the tools that follow the Host's options are shown or hidden, and the state
// tables of the file are kept for the tool-state code.

#include "ctlWorkspace.h"

#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"

#include "clsCbarsWrapper.h"

#include "ModGeneral.h"
#include "modEnvironment.h"

#include "ICommandBars.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <functional>

namespace zylsp {

namespace {

// The view-type component's members are called by name; a member it does not offer (error
// 438) is written to the log and the set-up goes on.
bool toolBarViewStep(const char* what, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const zyl::VbError& e) {
        if (e.number() != zyl::err::MemberNotSupported)
            throw;
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:buildWorkspaceToolBars", QString::fromLatin1(what), e);
        return false;
    }
}

}  // namespace

// Without tool-bar holders (a control not placed on a workspace window) no bar is built; a
// space document that names no command-bar file gives no bars either (both logged), where the
// building would fail on a missing control or on the settings folder itself.
void ctlWorkspace::buildWorkspaceToolBars() {
    setEnableWorkSpace(false);
    const QString validCommands = getValidCommand(QStringLiteral("MAIN"));
    clsCbarsWrapper* cbars = cbarsWrapper();
    cbars->Init(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"));
    if (m_strSpaceType != QLatin1String("MULTI_OBJECT_TREE")) {
        const QString name = configuration()->getMainPaneCbarsFile(QString());
        QObject* bars = toolBarsObject();
        if (!bars)
            qCWarning(zyl::lcWorkspace()) << "ctlWorkspace:buildWorkspaceToolBars: no tool bar to build on";
        else if (name.isEmpty())
            qCWarning(zyl::lcWorkspace()) << "ctlWorkspace:buildWorkspaceToolBars: the space names no command-bar file";
        else {
            cbars->BuildCommandBars(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + name, bars, CbarsFile(),
                                    false, validCommands, true);
            markMissingCommands(bars, name, cbars->ActionMapping());
        }
        ensureViewType();
        QString viewType = configuration()->getViewType();
        if (viewType.isEmpty()) {
            viewType = zyl::CStr(hostValue("DefaultViewType"));
            configuration()->setViewType(viewType);
        }
        fillViewTypeCombo(zyl::vbObject(bars), viewType);
        if (m_objViewType) {
            const bool loaded =
                toolBarViewStep("the view's UI definition", [&] { loadViewIntoUiDef(viewType); });
            // A component that cannot load a view is not kept: the panes then ask no criteria.
            if (!loaded) {
                m_objViewType.clear();
                m_ownViewType.reset();
            }
        }
        SetWorkspaceParam(QStringLiteral("UI_DEF_OBJ"), zyl::vbObject(objUI_Def()));
    } else {
        buildObjectTypeToolBar(cbars, SpaceObject());
    }
    // Every workspace, not only a multi-object tree, takes up the revision filter its document
    // holds and shows the filter in force on its revision tools: a structure or a collection
    // otherwise showed neither filter ticked while it worked with every revision, and opened
    // again with every revision although it was saved with the effective ones.
    applyStoredFilter();
    showRevisionFilterTools();
    setToolVisibilityByHost();
    const QString tablesFile = configuration()->getMainPaneCbarsFile(
        m_strSpaceType == QLatin1String("MULTI_OBJECT_TREE") ? SpaceObject() : QString());
    setToolTables(tablesFile, cbars->StaticState(), cbars->ActionState());
    setEnableWorkSpace(true);
}

// The holder with the same index as the row of the object type in the space document's list
// of command-bar files carries the type's tool bar; it is built once.
void ctlWorkspace::buildObjectTypeToolBar(clsCbarsWrapper* cbars, const QString& strObjectType) {
    const QString viewType = configuration()->getViewType();
    const QVariant files = configuration()->getMainPaneCbarsFiles();
    if (!zyl::IsArray(files))
        return;
    const zyl::VbArray table = zyl::toArray(files);
    if (table.dimensions() != 2)
        return;
    int found = -1;
    for (int row = table.lbound(1); row <= table.ubound(1); ++row) {
        if (zyl::vbText(table.at(row, table.lbound(2))) == strObjectType) {
            found = row;
            break;
        }
    }
    if (found < 0)
        return;
    // Without tool-bar holders (a control not placed on a workspace window) no bar is built,
    // as for the other spaces.
    if (!zyl::IsArray(m_objToolBars)) {
        qCWarning(zyl::lcWorkspace()) << "ctlWorkspace:buildObjectTypeToolBar: no tool bar to build on";
        return;
    }
    const zyl::VbArray holders = zyl::toArray(m_objToolBars);
    const QVariant holder = holders.at(holders.lbound() + (found - table.lbound(1)));
    QObject* bars = zyl::toObject(zyl::GetProperty(holder, QStringLiteral("SSActiveToolBars")));
    auto* control = qobject_cast<IActiveToolBars*>(bars);
    if (control && control->allTools()->Count() == 0) {
        const QString file = zyl::vbText(table.at(found, table.lbound(2) + 1));
        cbars->BuildCommandBars(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + file, bars, CbarsFile(),
                                false, QString(), true);
        markMissingCommands(bars, file, cbars->ActionMapping());
        zyl::SetProperty(holder, QStringLiteral("ObjectType"), zyl::vbText(table.at(found, table.lbound(2))));
    }
    if (!viewType.isEmpty()) {
        fillViewTypeCombo(zyl::vbObject(bars), viewType);
        showRevisionFilterState(bars);
        if (m_objViewType) {
            toolBarViewStep("the view's UI definition", [&] {
                IViewType& view = viewTypeComponent();
                view.Load(viewType);
                zyl::SetProperty(objUI_Def(), QStringLiteral("XmlString"), view.getViewXml());
            });
        }
    }
    SetWorkspaceParam(QStringLiteral("UI_DEF_OBJ"), zyl::vbObject(objUI_Def()));
}

// The create drop-down of the selection: its menu's states, then its current operation.
// Without a tool bar there is no drop-down to set.
void ctlWorkspace::refreshCreateDropDown() {
    QObject* bars = toolBarsObject();
    if (!bars)
        return;
    const QString state = selectionStateForTools();
    if (state.isEmpty())
        return;
    enableByAuthorization(QStringLiteral("POPUP"), state, QStringLiteral("ID_Create_Drp"));
    try {
        cbarsWrapper()->replaceDropDownButtonOperationOfTool(bars, QStringLiteral("ID_Create_Drp"));
    } catch (const zyl::VbError& e) {
        // A bar without the create drop-down (the modification space's) has nothing to set.
        if (e.number() != zyl::err::ToolNotFound)
            throw;
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:loadData", QStringLiteral("the create drop-down"), e);
    }
}

}  // namespace zylsp
