// ctlWorkspace: the view type of the workspace: the combo of the user's views on the tool
// bar, the check of the stored view before the tree loads, switching to another view, and
// the window describing the current view.

#include "ctlWorkspace.h"

#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"

#include "ModGeneral.h"
#include "ICommandBars.h"
#include "ObjectAs.h"
#include "clsGrid.h"
#include "clsUI_DefWrapper.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "IPropertyPane.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include <exception>

namespace zylsp {

namespace {

// One component id serves three lifetimes: the instance kept in m_ownViewType, the trial instance
// in SelectViewType and the short-lived one in DisplayViewType.
const QString kViewTypeProgId = QStringLiteral("zylviewtype.clsview");

// A thrown VbError is returned as it is, so its own number and description reach the log or the
// error box; any other exception becomes a UserError whose text is what() read as UTF-8.
zyl::VbError viewTypesErrorOf(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const zyl::VbError*>(&e))
        return *vb;
    return zyl::VbError(zyl::err::UserError, QString::fromUtf8(e.what()));
}

}  // namespace

// Creates the component on first use and keeps it. Success means only that the component exists:
// no view is loaded here, so a caller must still call Load before asking it about a view.
bool ctlWorkspace::ensureViewType() {
    if (m_objViewType)
        return true;
    // m_ownViewType holds the ownership and m_objViewType only points at the same object, so the
    // owner has to be assigned first and must outlive the pointer's use.
    m_ownViewType = ModGeneral::CreateComponent(kViewTypeProgId);
    m_objViewType = m_ownViewType.get();
    return !m_objViewType.isNull();
}

// Both callers run ensureViewType first. The wrapper is created once and then reused, so a later
// switch replaces the XML inside the same object rather than the object itself.
void ctlWorkspace::loadViewIntoUiDef(const QString& viewType) {
    IViewType& view = viewTypeComponent();
    view.Load(viewType);
    if (!objUI_Def())
        m_objUI_Def = std::make_shared<clsUI_DefWrapper>();
    zyl::SetProperty(objUI_Def(), QStringLiteral("XmlString"), view.getViewXml());
}

// The tool bar in use; Nothing when the window handed in no tool bar (a control shown
// outside a workspace window has no combo to fill).
QVariant ctlWorkspace::viewTypeToolBar() {
    try {
        return SSActiveToolBars1();
    } catch (const std::exception& e) {
        // The failure is logged under the fill's name because the Nothing returned here makes
        // fillViewTypeCombo stop at its tool step, leaving the combo untouched.
        zyl::logSkippedStep(zyl::lcWorkspace(), "ctlWorkspace:fillViewTypeCombo", QStringLiteral("the tool bar: ") +
                                                                                       viewTypesErrorOf(e).description());
        return zyl::vbNothing();
    }
}

void ctlWorkspace::deleteCachedLayouts() {
    if (m_strLayoutPrefix.isEmpty())
        return;
    clsGrid layouts;
    layouts.setLayoutPrefix(m_strLayoutPrefix);
    layouts.DeleteLayoutFiles();
}

// Every step's error is skipped (logged) and the next step runs; a missing component, tool
// bar, tool or views table ends the fill.
void ctlWorkspace::fillViewTypeCombo(const QVariant& toolBars, const QString& strViewType) {
    const char* place = "ctlWorkspace:fillViewTypeCombo";
    // A return inside a body leaves only that body, not the fill. Results therefore travel through
    // captured locals (stop, combo, views, selected), which keep their initial values when a step
    // throws before setting them.
    auto step = [place](const char* what, const std::function<void()>& body) {
        try {
            body();
        } catch (const std::exception& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), place, QString::fromLatin1(what) + QStringLiteral(": ") +
                                                               viewTypesErrorOf(e).description());
        }
    };
    bool stop = false;
    step("the view-type component", [&] {
        // An existing component is not reloaded, so it keeps the view it last loaded; strViewType
        // then serves only to pick the selected row.
        if (m_objViewType)
            return;
        if (!ensureViewType()) {
            stop = true;
            return;
        }
        viewTypeComponent().Load(strViewType);
    });
    if (stop || !m_objViewType)
        return;
    QVariant combo;
    step("the tool ID_ViewTypeList", [&] {
        if (!zyl::toObject(toolBars))
            return;
        IActiveTool* tool = zyl::objectAs<IActiveToolBars>(zyl::toObject(toolBars), QStringLiteral("the tool bars"))->allTools()->tool(QStringLiteral("ID_ViewTypeList"));
        if (QObject* toolObject = tool->toolObject())
            combo = zyl::GetProperty(toolObject, QStringLiteral("ComboBox"));
    });
    if (!zyl::toObject(combo))
        return;
    QVariant views;
    step("the user views", [&] { views = viewTypeComponent().getuserviews(); });
    if (!zyl::IsArray(views))
        return;
    // Stays -1, which means no selection in a combo, when no row carries strViewType.
    int selected = -1;
    step("emptying the combo", [&] { zyl::CallByName(combo, QStringLiteral("Clear")); });
    const zyl::VbArray table = zyl::toArray(views);
    if (table.dimensions() != 2)
        return;
    // The first column holds the view's id, the second the text shown. The row number is used
    // directly as the list index, which relies on rows counting from 0: with rows 0 to 2 and the
    // id found in row 1, ListIndex becomes 1.
    for (int row = table.lbound(1); row <= table.ubound(1); ++row) {
        step("a view", [&] {
            zyl::CallByName(combo, QStringLiteral("AddItem"), {zyl::vbText(table.at(row, table.lbound(2) + 1))});
            // Compared only after AddItem has succeeded, so a row that failed to be added is never
            // chosen.
            if (zyl::vbText(table.at(row, table.lbound(2))) == strViewType)
                selected = row;
        });
    }
    step("the combo's style", [&] { zyl::SetProperty(combo, QStringLiteral("STYLE"), 1); });
    // Set last, since an index can only refer to items already in the list.
    step("the chosen view", [&] { zyl::SetProperty(combo, QStringLiteral("ListIndex"), selected); });
}

// Returns true only when the view is valid and can show the current space object. A refusal by
// either check shows a message, an exception shows the critical error box, and all of these return
// false.
bool ctlWorkspace::chkViewType() {
    try {
        if (!ensureViewType())
            return false;
        deleteCachedLayouts();
        clsSpaceXmlConfiguration* space = configuration();
        QString viewType = space->getViewType();
        // A blank or all-space view type is replaced by the host's default and written back, so
        // SelectViewType later compares against the view really in use.
        if (viewType.trimmed().isEmpty()) {
            viewType = zyl::vbText(hostValue("DefaultViewType"));
            space->setViewType(viewType);
        }
        // Filled before the validity checks, so the combo already lists the views when one of them
        // returns false.
        fillViewTypeCombo(viewTypeToolBar(), viewType);
        loadViewIntoUiDef(viewType);
        if (!viewTypeComponent().isViewValid(viewType)) {
            zyl::MsgBox(strResString2(QStringLiteral("MSG_VIEW_TYPE_NOT_VALID"), {viewType}), zyl::vb::OKOnly | zyl::vb::Exclamation,
                        strResString2(QStringLiteral("TTL_VIEW_TYPE_NOT_VALID"), {viewType}));
            return false;
        }
        if (!viewTypeComponent().isObjectValid(SpaceObject())) {
            const QString label = strResString(QStringLiteral("LBL_") + SpaceObject());
            zyl::MsgBox(strResString2(QStringLiteral("MSG_OBJECT_NOT_VIEWABLE_IN_VIEW"), {label, viewType}),
                        zyl::vb::OKOnly | zyl::vb::Exclamation,
                        strResString2(QStringLiteral("TTL_OBJECT_NOT_VIEWABLE_IN_VIEW"), {label, viewType}));
            return false;
        }
        // Published only after both checks have passed, although the definition was already loaded
        // above.
        SetWorkspaceParam(QStringLiteral("UI_DEF_OBJ"), zyl::vbObject(objUI_Def()));
        return true;
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(viewTypesErrorOf(e), QStringLiteral("ctlWorkspace.chkViewType"));
        return false;
    }
}

// Tries the new view on a separate component first, so a refusal leaves the loaded view, the UI
// definition and the stored view type as they were.
void ctlWorkspace::SelectViewType(const QString& strViewType) {
    try {
        clsSpaceXmlConfiguration* space = configuration();
        if (strViewType == space->getViewType())
            return;
        std::shared_ptr<QObject> probe = ModGeneral::CreateComponent(kViewTypeProgId);
        if (!probe)
            return;
        IViewType& probeView = zyl::requireInterface<IViewType>(probe.get(), "the view type");
        probeView.Load(strViewType);
        if (!probeView.isObjectValid(SpaceObject())) {
            const QString label = strResString(QStringLiteral("LBL_") + SpaceObject());
            zyl::MsgBox(strResString2(QStringLiteral("MSG_OBJECT_NOT_VIEWABLE_IN_VIEW"), {label, strViewType}),
                        zyl::vb::OKOnly | zyl::vb::Exclamation,
                        strResString2(QStringLiteral("TTL_OBJECT_NOT_VIEWABLE_IN_VIEW"), {label, strViewType}));
            // Refilling with the stored view moves the combo's selection back from the refused
            // one.
            fillViewTypeCombo(viewTypeToolBar(), space->getViewType());
            return;
        }
        probe.reset();
        if (!ensureViewType())
            return;
        // Runs before the view type is stored: if loading throws, the configuration still names
        // the previous view.
        loadViewIntoUiDef(strViewType);
        SetWorkspaceParam(QStringLiteral("UI_DEF_OBJ"), zyl::vbObject(objUI_Def()));
        setIsDirty(true);
        space->setViewType(strViewType);
        deleteCachedLayouts();
        setSpaceObject(space->getSpaceObject());
        zyl::FlexGridModel* grid = m_mainPane->TreeExplorer()->model();
        // The tree is emptied and its row reset before the refresh, so no rows of the previous
        // view remain when it is rebuilt.
        grid->Clear();
        grid->setRow(0);
        RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, QString());
        // The property-pane container reloads its tabs for the new view.
        if (QObject* container = propertyPane()) {
            IPropertyPane& pane = zyl::propertyPaneOf(container);
            pane.ReloadTabs();
            pane.RefreshTabs();
        }
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(viewTypesErrorOf(e), QStringLiteral("ctlWorkspace:SelectViewType"));
    }
}

void ctlWorkspace::DisplayViewType() {
    try {
        if (!m_objViewType)
            return;
        // The id comes from the component the workspace has loaded, not from the configuration; an
        // empty one leads to the "not selected" message.
        const QString id = zyl::vbText(zyl::GetProperty(m_objViewType.data(), QStringLiteral("ViewID")));
        if (id.isEmpty()) {
            zyl::MsgBox(strResString2(QStringLiteral("MSG_VIEW_TYPE_NOT_SELECTED")), zyl::vb::OKOnly | zyl::vb::Exclamation,
                        strResString2(QStringLiteral("TTL_VIEW_TYPE_NOT_SELECTED")));
            return;
        }
        // A fresh instance shows the window, so the workspace's own component is not used for it;
        // the local pointer keeps that instance alive until Display returns.
        const std::shared_ptr<QObject> display = ModGeneral::CreateComponent(kViewTypeProgId);
        if (display)
            zyl::requireInterface<IViewType>(display.get(), "the view type").Display(id);
    } catch (const std::exception& e) {
        ModGeneral::ShowCriticalError(viewTypesErrorOf(e), QStringLiteral("ctlWorkspace:DisplayViewType"));
    }
}

}  // namespace zylsp
