// The provider tab's tool bar: its build from the command-bar file, tool clicks and
// drop-downs, the action table, the command states of the three grids and the grids'
// pop-up menus.

#include "ctlProvider.h"
#include "IHostServices.h"
#include "ITabCommandBars.h"
#include "InterfaceOf.h"
#include "IAuthorization.h"

#include "ctlManufacturer.h"
#include "ctlSubContractor.h"
#include "ctlSupplier.h"
#include "modProvider.h"

#include "ModGeneral.h"
#include "clsActions.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Dispatch.h"
#include "ICommandBars.h"
#include "ObjectAs.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include <QToolButton>

#include <functional>

namespace zylprov {

namespace {

// Runs the statements one by one; a statement failing with 40002 (a tool the bar lacks) is
// passed over, any other error ends the run and reaches the caller.
void tbSkip40002(std::initializer_list<std::function<void()>> statements) {
    // Each statement is a separate callable, so a missing tool costs just that one step and the
    // steps after it still run.
    for (const auto& statement : statements) {
        try {
            statement();
        } catch (...) {
            // currentError reads the exception in flight, so it has to be asked inside the
            // handler; the bare throw passes that same exception on unchanged.
            if (zyl::currentError().number() != zyl::err::ToolNotFound) throw;
            zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:states", QStringLiteral("a tool the bar lacks"));
        }
    }
}

// Fields count from zero: for a tag "a;b;c;d" field 1 is "b", the action key a click runs, and
// field 3 is "d", the menu a drop-down opens. A tag with too few fields gives an empty string.
// Just the upper bound is tested, so field must not be negative.
QString tbField(const QString& tag, int field) {
    const QStringList fields = tag.split(QLatin1Char(';'));
    return field < fields.size() ? fields[field] : QString();
}

}  // namespace

// ---- The configuration node's readers ------------------------------------------------------

QString ctlProvider::getBaseClass() const {
    // No configuration node at all is a permitted state and gives an empty string, while a node
    // that lacks the element raises an error.
    if (m_xmlSection.isNull()) return QString();
    const zyl::XmlNode node = m_xmlSection.selectSingleNode(QStringLiteral("BASE_CLASS"));
    if (node.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab's configuration has no BASE_CLASS."));
    return node.text();
}

// Follows the same rule as getBaseClass: empty without a section, an error without the element.
// BuildToolbar calls it inside its own try, so that error ends the build with a message.
QString ctlProvider::getCommandBarsFile() const {
    if (m_xmlSection.isNull()) return QString();
    const zyl::XmlNode node = m_xmlSection.selectSingleNode(QStringLiteral("COMMANDBARS_FILE"));
    if (node.isNull())
        zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab's configuration has no COMMANDBARS_FILE."));
    return node.text();
}

QString ctlProvider::getToolBarName() const {
    try {
        if (m_xmlSection.isNull()) return QString();
        const zyl::XmlNode node = m_xmlSection.selectSingleNode(QStringLiteral("COMMANDBAR_NAME"));
        // Without a COMMANDBAR_NAME element the section's own element name serves as the tool
        // bar's name.
        return node.isNull() ? m_xmlSection.baseName() : node.text();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlProvider:getToolBarName"));
        return QString();
    }
}

// ---- Building ----------------------------------------------------------------------------

void ctlProvider::BuildToolbar() {
    try {
        // The two parts are joined as they stand, so the path separator has to come from the
        // folder value or the file value.
        const QString strFile = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + getCommandBarsFile();
        const QString strToolbarName = getToolBarName();
        QObject* auth = zyl::hostAuth(m_host.data());
        IAuthorization& rules = zyl::requireInterface<IAuthorization>(auth, "the authorization");
        const QString userType = zyl::hostUserType(m_host.data());
        const QString strRemoveActions = rules.IAuthorization_getRemoveActionByUser(userType);
        const QString strValidCommands = getParamValue(QStringLiteral("VALID_COMMANDS"));
        ITabCommandBars& cb = zyl::tabCommandBars(Cbars());
        // The authorization, the no-project flag and the list of actions disabled without a
        // project are handed over before BuildToolBar, so they are in place when the tools are
        // made.
        cb.setZylAuth(auth);
        const QString project = zyl::hostProjectID(m_host.data());
        // A project id made up of blanks counts as no project.
        cb.setNoneProject(project.trimmed().isEmpty());
        cb.setDisableNoneProject(rules.IAuthorization_getActionsNoneProject(m_objectType));
        if (!m_toolBars) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab has no tool-bar control."));
        cb.BuildToolBar(strFile, m_toolBarsObject.get(), strToolbarName, strRemoveActions, zyl::vbMissing(),
                        strValidCommands, false);
        // The faces must be taken between the build and ToggleState: ToggleState may already put a
        // menu entry's caption on a button, and that caption would then be remembered as the
        // button's own. The keepDropDownFaces call after it puts the remembered faces back.
        takeDropDownFaces();
        cb.ToggleState(QStringLiteral("NEW_EMPTY"), QString(), QString(), m_objectType, QString(), QString(), QString());
        keepDropDownFaces();
        m_toolBars->toolBar(strToolbarName)->setVisible(true);
        // The action table is read once; a later rebuild of the bar keeps the existing one.
        if (!m_objActions) getActionMapping(strFile);
        // A fresh build knows nothing of the hidden grids, so the stored visibility of the
        // supplier and subcontractor tools is applied again each time.
        setSupplierTools(m_supplierVisibility);
        setSubcontractorTools(m_subcontractorVisibility);
        if (m_barsWidget) {
            m_barsWidget->adjustSize();
            // Called directly to lay the tab out around the bar's new size. There is no real event
            // here, so resizeEvent must cope with a null pointer.
            resizeEvent(nullptr);
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlAttachDoc:BuildToolbar"));
    }
}

// Replaces the table with a new one that has this tab as its calling class. The leading "//" of
// the path finds ACTION_MAPPING elements at any depth of the command-bar file.
void ctlProvider::getActionMapping(const QString& strFile) {
    m_objActions = std::make_unique<clsActions>();
    m_objActions->setCallingClass(this);
    clsXmlWrapper xml;
    QString error;
    xml.loadFile(strFile, error);
    m_objActions->setActions(xml.getChildrenNodeValues(QStringLiteral("//ACTION_MAPPING")));
}

// ---- Clicks and actions ------------------------------------------------------------------

void ctlProvider::onToolClick(QObject* tool) {
    try {
        // The action comes from the tag, not from the tool's id, so whatever rewrites the tag
        // changes what the click runs. A tag without a second field passes an empty key on.
        const QString tag = zyl::objectAs<IActiveTool>(tool)->TagVariant();
        ButtonOperation(tbField(tag, 1));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlProvider:SSActiveToolBars1_ToolClick"));
    }
}

void ctlProvider::onToolDropDown(QObject* tool, int, int) {
    try {
        const QString tag = zyl::objectAs<IActiveTool>(tool)->TagVariant();
        const QString menu = tbField(tag, 3);
        // A tool without a fourth tag field has no menu and opens nothing. A failure here is
        // logged, whereas a failing click shows the error box.
        if (!menu.isEmpty()) popupMenu(menu);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:SSActiveToolBars1_ToolDropDown", QStringLiteral("the menu"));
    }
}

void ctlProvider::ButtonOperation(const QString& ButtonKey) {
    // The states are worked out after the action because it may have changed the rows or the
    // selection. If the action throws, they are left as they were and the error goes to the
    // caller.
    if (m_objActions) m_objActions->ExecuteAction(ButtonKey);
    updateCommandStates();
}

void ctlProvider::popupMenu(const QString& id) {
    if (!m_toolBars) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab has no tool-bar control."));
    m_toolBars->PopupMenu(id);
}

// ---- Command states ------------------------------------------------------------------------

QString ctlProvider::getParamValue(const QString& key) const {
    // A missing key and a failing read both give an empty string, so callers cannot tell either
    // from a value that is empty.
    try {
        if (!m_params.Exists(key)) return QString();
        return zyl::vbText(m_params.item(key));
    } catch (...) {
        return QString();
    }
}

void ctlProvider::setTool(const QString& id, bool enabled) {
    // A missing control is reported with the same error number as a missing tool, so tbSkip40002
    // passes over it as well and the state methods can run without a bar.
    if (!m_toolBars) zyl::vbRaise(zyl::err::ToolNotFound, id);
    m_toolBars->allTools()->tool(id)->setEnabled(enabled);
}

bool ctlProvider::authorizeByProject(const QString& id) {
    return zyl::tabCommandBars(Cbars()).AuthorizeByProject(id);
}

// Asks the authorization rules about an action on an object for the current user type, with the
// SpaceMode parameter as the last argument. It is a separate check from authorizeByProject, which
// asks the command bars about a tool id; some commands need both.
bool ctlProvider::authorize(const QString& action, const QString& object) {
    IAuthorization& rules =
        zyl::requireInterface<IAuthorization>(zyl::hostAuth(m_host.data()), "the authorization");
    const QVariant userType = QVariant(zyl::hostUserType(m_host.data()));
    return rules.IAuthorization_Authorize(userType, action, QString(), object, zyl::vbMissing(), zyl::vbMissing(),
                                          zyl::vbMissing(), zyl::vbMissing(), zyl::vbMissing(),
                                          getParamValue(QStringLiteral("SpaceMode")));
}

void ctlProvider::updateCommandStates() {
    // Row 0 is the heading and -1 means no current row, so the flag is true just for a data row.
    // The mouse handlers rely on this: setting another grid's row to -1 turns that grid's row
    // commands off here.
    EnabledButtonManufacturerGrid(fgManufacturer()->model()->Row() > 0);
    EnabledButtonSubContractorGrid(fgSubContractor()->model()->Row() > 0);
    EnabledButtonSupplierGrid(fgSupplier()->model()->Row() > 0);
    // The manufacturer pass does not refresh the drop-down buttons itself, and a grid pass that
    // fails may stop before doing so; this last call covers both cases.
    keepDropDownFaces();
}

// ---- The drop-down buttons' faces ------------------------------------------------------------

// The face each drop-down button has as the command-bar file builds it: its caption
// ("Manufacturers"), picture and tool tip.
void ctlProvider::takeDropDownFaces() {
    // Emptied first, so a rebuilt bar keeps no faces of buttons it no longer has.
    m_dropDownFaces.clear();
    if (!m_toolBars) return;
    IActiveTools* tools = m_toolBars->allTools();
    // The tool collection counts from 1, so the last index is Count itself.
    for (int i = 1; i <= tools->Count(); ++i) {
        IActiveTool* tool = tools->tool(i);
        // Drop-downs without a menu field are left out, because keepDropDownFaces uses that field
        // to find the entries that decide whether the button is enabled.
        if (tool->Type() != cbars::TypeDropDown || tbField(tool->TagVariant(), 3).isEmpty()) continue;
        m_dropDownFaces.insert(tool->ID(), {tool->Name(), tool->Picture(), tool->ToolTipText()});
    }
}

// Deviation: the drop-down buttons keep the face the file gives them, enabled while an entry of
// their menu is, and a click anywhere on one opens its menu (the button's own part would run
// a command its face no longer names). The command-bar wrapper's state passes
// (replaceDropDownButtonOperation, which the states call and ToggleState runs) give a button
// the face of the first enabled entry of its menu, so "Find manufacturer" stood where
// "Select manufacturer" had stood a moment before, depending on the row the user had chosen.
// The tag keeps the action those passes give it (the command a click on the tool runs when
// it is triggered otherwise than by the mouse).
void ctlProvider::keepDropDownFaces() {
    if (!m_toolBars) return;
    // Buttons already switched to InstantPopup no longer match the test, so repeated calls change
    // just the buttons that are new or were set back.
    if (m_barsWidget)
        for (QToolButton* button : m_barsWidget->findChildren<QToolButton*>())
            if (button->popupMode() == QToolButton::MenuButtonPopup && button->menu())
                button->setPopupMode(QToolButton::InstantPopup);
    IActiveTools* tools = m_toolBars->allTools();
    for (auto it = m_dropDownFaces.cbegin(); it != m_dropDownFaces.cend(); ++it) {
        // The try stands inside the loop, so a button that is gone or has no usable menu is logged
        // and the others are still restored.
        try {
            IActiveTool* button = tools->tool(it.key());
            // The caption is written when it differs; the picture and tool tip are set again each
            // time without a comparison.
            if (button->Name() != it->name) button->ChangeAll(cbars::PropertyName, it->name);
            button->setPicture(it->picture);
            button->setToolTipText(it->toolTip);
            bool any = false;
            IActiveTools* entries = tools->tool(tbField(button->TagVariant(), 3))->menuTools();
            // An entry counts when it is both visible and enabled, and the loop stops at the first
            // such entry. With a hidden enabled entry, a visible disabled one and a visible
            // enabled one, the third turns the button on. An empty menu leaves it disabled.
            for (int e = 1; e <= entries->Count() && !any; ++e) any = entries->tool(e)->Visible() && entries->tool(e)->Enabled();
            button->setEnabled(any);
        } catch (...) {
            zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:keepDropDownFaces", it.key());
        }
    }
}

void ctlProvider::EnabledButtonManufacturerGrid(bool r) {
    try {
        // The flag r says that the current row is a data row, and n counts the selected rows. With
        // three rows selected and r true, select stays on, update and unlink follow the project
        // check, and the link, display and AVL commands go off because they need exactly one row.
        const zyl::FlexGridModel* g = fgManufacturer()->model();
        auto n = [g] { return qint32(g->SelectedRows()); };
        // The statements run before tbSkip40002 returns, so capturing r and n by reference is
        // valid here; the lambdas must not be stored for later.
        tbSkip40002({
            [&] { setTool("ID_Prop_Update_Manufacturer", authorizeByProject("ID_Prop_Update_Manufacturer") && r); },
            [&] {
                setTool("ID_Prop_Update_Manufacturer_Link",
                        authorizeByProject("ID_Prop_Update_Manufacturer_Link") && n() == 1 && r);
            },
            [&] { setTool("ID_Prop_Select_Manufacturer", r); },
            [&] { setTool("ID_Prop_Display_Manufacturer", n() == 1 && r); },
            [&] { setTool("ID_Prop_Update_AVL", authorizeByProject("ID_Prop_Update_AVL") && n() == 1 && r); },
            [&] { setTool("ID_Prop_Unlink_Manufacturer", authorizeByProject("ID_Prop_Unlink_Manufacturer") && n() >= 1 && r); },
        });
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlProvider:EnabledButtonManufacturerGrid"));
    }
}

// Redrawing is switched on again also when a statement fails (the original left the tool
// bar without redrawing until the next successful run).
void ctlProvider::EnabledButtonSubContractorGrid(bool r) {
    // Whether there is a control is settled once, so each switching off of the redraw is matched
    // by switching it on again on both ways out.
    const bool redraw = m_toolBars;
    if (redraw) m_toolBars->setRedraw(false);
    try {
        const zyl::FlexGridModel* g = fgSubContractor()->model();
        auto n = [g] { return qint32(g->SelectedRows()); };
        // The order matters: the tools get their states first, then replaceDropDownButtonOperation
        // picks the first enabled entry of each menu from them, and keepDropDownFaces comes last
        // to undo the change of face.
        tbSkip40002({
            [&] {
                setTool("ID_Prop_Update_Subcontractor_Link",
                        authorizeByProject("ID_Prop_Update_Subcontractor_Link") && n() == 1 && r);
            },
            [&] { setTool("ID_Prop_Display_Subcontractor", n() == 1 && r); },
            [&] {
                setTool("ID_Prop_Unlink_Subcontractor", authorizeByProject("ID_Prop_Unlink_Subcontractor") && n() >= 1 && r);
            },
            [&] {
                const bool p = authorizeByProject("ID_Prop_Update_Subcontractor");
                // The authorization is asked last and is skipped when there is no data row or the
                // project check refuses. An error raised while asking also leaves the tool's state
                // untouched.
                setTool("ID_Prop_Update_Subcontractor", r && p && authorize("UPDATE_SUBCONTRACTOR", "SUBCONTRACTOR"));
            },
            [&] { zyl::tabCommandBars(Cbars()).replaceDropDownButtonOperation(); },
            [&] { keepDropDownFaces(); },
        });
    } catch (...) {
        // Redrawing comes back on before the message is shown, so the bar can paint while the user
        // reads it.
        if (redraw) m_toolBars->setRedraw(true);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlProvider:EnabledButtonSubContractorGrid"));
        return;
    }
    if (redraw) m_toolBars->setRedraw(true);
}

void ctlProvider::EnabledButtonSupplierGrid(bool r) {
    const bool redraw = m_toolBars;
    if (redraw) m_toolBars->setRedraw(false);
    try {
        const zyl::FlexGridModel* g = fgSupplier()->model();
        auto n = [g] { return qint32(g->SelectedRows()); };
        // Follows the subcontractor pass step for step: link update and display need exactly one
        // selected row, unlink at least one, and the drop-down steps must stay at the end.
        tbSkip40002({
            [&] {
                setTool("ID_Prop_Update_Supplier_Link", authorizeByProject("ID_Prop_Update_Supplier_Link") && n() == 1 && r);
            },
            [&] { setTool("ID_Prop_Unlink_Supplier", authorizeByProject("ID_Prop_Unlink_Supplier") && n() >= 1 && r); },
            [&] { setTool("ID_Prop_Display_Supplier", n() == 1 && r); },
            [&] {
                const bool p = authorizeByProject("ID_Prop_Update_Supplier");
                // With r false the tool is switched off without the authorization being asked.
                setTool("ID_Prop_Update_Supplier", r && p && authorize("UPDATE_SUPPLIER", "SUPPLIER"));
            },
            [&] { zyl::tabCommandBars(Cbars()).replaceDropDownButtonOperation(); },
            [&] { keepDropDownFaces(); },
        });
    } catch (...) {
        if (redraw) m_toolBars->setRedraw(true);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlProvider:EnabledButtonSupplierGrid"));
        return;
    }
    if (redraw) m_toolBars->setRedraw(true);
}

void ctlProvider::setSupplierTools(bool visible) {
    if (!m_toolBars) return;
    // ID_Prop_Update_AVL is also switched by the manufacturer pass. That pass changes the enabled
    // state and not the visibility, so the tool stays hidden while the supplier tools are hidden,
    // and keepDropDownFaces does not count it for its menu.
    for (const char* id : {"ID_Prop_Find_Supplier", "ID_Prop_Display_Supplier", "ID_Prop_Print_Supplier",
                           "ID_Prop_Update_Supplier", "ID_Prop_Update_Supplier_Link", "ID_Prop_Update_AVL",
                           "ID_Prop_Unlink_Supplier"}) {
        try {
            IActiveTool* tool = m_toolBars->allTools()->tool(QString::fromLatin1(id));
            tool->setVisible(visible);
            // Enabling follows visibility just as a starting point; the next updateCommandStates
            // refines it by row and rights for the tools it handles.
            tool->setEnabled(visible);
        } catch (...) {
            zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:setSupplierTools", QString::fromLatin1(id));
        }
    }
}

void ctlProvider::setSubcontractorTools(bool visible) {
    if (!m_toolBars) return;
    const char* ids[] = {"ID_Prop_Print_Subcontractor",   "ID_Prop_Select_Subcontractor",
                         "ID_Prop_Update_Subcontractor",  "ID_Prop_Find_Subcontractor",
                         "ID_Prop_Refresh_Subcontractor", "ID_Prop_Display_Subcontractor",
                         "ID_Prop_Update_Subcontractor_Link", "ID_Prop_Unlink_Subcontractor"};
    // Two passes over the same ids: the first sets the visibility of all the tools, the second
    // their enabled state. An id the bar lacks is therefore logged twice, and the rest of the list
    // is still handled.
    for (bool enabledPass : {false, true}) {
        for (const char* id : ids) {
            try {
                IActiveTool* tool = m_toolBars->allTools()->tool(QString::fromLatin1(id));
                if (enabledPass) tool->setEnabled(visible);
                else tool->setVisible(visible);
            } catch (...) {
                zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:setSubcontractorTools", QString::fromLatin1(id));
            }
        }
    }
}

// ---- Grid pop-up menus ----------------------------------------------------------------------

QString ctlProvider::setSelectionState(const zyl::FlexGrid* grid) {
    // Turns the number of selected rows into the state name ToggleState expects: 0 gives
    // NEW_EMPTY, 1 gives ROW_SELECTED, and 2 or more give MRS.
    const qint32 n = grid->model()->SelectedRows();
    if (n == 0) return QStringLiteral("NEW_EMPTY");
    if (n == 1) return QStringLiteral("ROW_SELECTED");
    return QStringLiteral("MRS");
}

// The header menu: the clicked column becomes the grid's current one, the removal entry
// follows whether the column may be removed.
void ctlProvider::headerMenu(zyl::FlexGrid* grid, const QString& removableObject, const QString& secondObject) {
    zyl::FlexGridModel* g = grid->model();
    g->setCol(g->MouseCol());
    const QString key = g->ColKey(g->MouseCol());
    bool removable = modProvider::IsRemovable(removableObject, key);
    // The second object is asked when the first refuses, so a column that belongs to either one
    // can be removed.
    if (!removable) removable = modProvider::IsRemovable(secondObject, key);
    // This call is not wrapped in tbSkip40002: if the bar lacks the entry, the error goes to the
    // caller and no menu opens.
    setTool(QStringLiteral("ID_Prop_Remove_Column"), removable);
    // Stored before the menu opens, so the clicked grid is already known when an entry is chosen.
    m_objCurGrid = grid;
    popupMenu(QStringLiteral("ID_Prop_PopUp_Grid_Header_Right_Click"));
}

// Deviation for the three handlers: a right click on a data row that is not among the
// selected rows first makes it the one selected row, and the menu opens after the states of
// the click are set. The original opened the menu on the row chosen before (or on none, "Row"
// -1 after a reload) with the states of that row, so "Update manufacturer links" on the row
// under the mouse edited another row or ended in the critical-error box 381.
void ctlProvider::chooseRowUnderMouse(zyl::FlexGrid* grid) {
    zyl::FlexGridModel* g = grid->model();
    const int row = g->MouseRow();
    // With one fixed row and five rows in all, rows 1 to 4 qualify. If rows 2 and 3 are selected,
    // a right click on 3 keeps both, while one on 4 goes on to select 4 alone. A selected row is
    // still chosen anew when the current row is not a data row.
    if (row < g->FixedRows() || row >= g->Rows() || (g->IsSelected(row) && g->Row() >= g->FixedRows())) return;
    // The column is raised to the first one that is not fixed: with one fixed column, a click in
    // column 0 selects from column 1.
    g->Select(row, qMax(g->MouseCol(), g->FixedCols()));
}

void ctlProvider::fgManufacturer_MouseUp(qint16 Button, qint16, double, double) {
    zyl::FlexGrid* grid = fgManufacturer();
    zyl::FlexGridModel* g = grid->model();
    const bool rowMenu = Button == 2 && g->MouseRow() > 0;
    // Must come before the selected rows are counted, since a right click outside a multiple
    // selection reduces it to one row, and the other grids are then not emptied.
    if (rowMenu) chooseRowUnderMouse(grid);
    if (g->MouseRow() > 0) {
        // One grid at a time holds the current row; -1 in the other two makes updateCommandStates
        // switch their row commands off.
        fgSubContractor()->model()->setRow(-1);
        fgSupplier()->model()->setRow(-1);
    }
    if (g->SelectedRows() > 1) {
        // Setting the row count to 0 empties the other two grids completely, the heading row
        // included.
        fgSubContractor()->model()->setRows(0);
        fgSupplier()->model()->setRows(0);
    }
    if (Button == 2 && g->MouseRow() == 0) {
        headerMenu(grid, QStringLiteral("MANUFACTURERS"), QStringLiteral("ITEM"));
        // A right click on the heading ends here, so ToggleState and the row command states are
        // not run for it.
        return;
    }
    QObject* cb = Cbars();
    // The wrapper is given this tab's bar first, because ToggleState names no bar in its
    // arguments.
    zyl::tabCommandBars(cb).setToolBar(m_toolBarsObject.get());
    zyl::tabCommandBars(cb).ToggleState(
        zyl::vbText(setSelectionState(grid)), zyl::vbText(getParamValue(QStringLiteral("ITEM.STATUS"))), QString(),
        QStringLiteral("MANUFACTURERS"), zyl::hostUserType(m_host.data()),
        zyl::hostUserName(m_host.data()),
        zyl::vbText(getParamValue(QStringLiteral("SpaceMode"))));
    // A click on the heading or outside the rows makes 0 or -1 the current row. It has to happen
    // before the states are set, so that they see no data row and switch the row commands off.
    if (g->MouseRow() <= 0) g->setRow(g->MouseRow());
    // Runs after ToggleState, so the per-grid rules have the last word on the tools both of them
    // set.
    updateCommandStates();
    if (rowMenu) popupMenu(QStringLiteral("ID_Prop_PopUp_Providers"));
}

void ctlProvider::fgSubContractor_MouseUp(qint16 Button, qint16, double, double) {
    try {
        zyl::FlexGrid* grid = fgSubContractor();
        zyl::FlexGridModel* g = grid->model();
        m_objCurGrid = grid;
        const bool rowMenu = Button == 2 && g->MouseRow() > 0;
        if (rowMenu) chooseRowUnderMouse(grid);
        // If the bar lacks a tool that this step touches, the click goes on; other errors reach
        // the handler's own catch and end it.
        tbSkip40002({[&] {
            if (g->MouseRow() > 0) {
                fgManufacturer()->model()->setRow(-1);
                fgSupplier()->model()->setRow(-1);
            }
        }});
        tbSkip40002({[&] {
            if (g->SelectedRows() > 1) {
                fgManufacturer()->model()->setRows(0);
                fgSupplier()->model()->setRows(0);
            }
        }});
        if (Button == 2 && g->MouseRow() == 0) {
            headerMenu(grid, QStringLiteral("SUB_CONTRACTOR"), QStringLiteral("ITEM"));
            return;
        }
        QObject* cb = Cbars();
        zyl::tabCommandBars(cb).setToolBar(m_toolBarsObject.get());
        zyl::tabCommandBars(cb).ToggleState(
            zyl::vbText(setSelectionState(grid)), zyl::vbText(getParamValue(QStringLiteral("ITEM.STATUS"))), QString(),
            QStringLiteral("MANUFACTURERS"), zyl::hostUserType(m_host.data()),
            zyl::hostUserName(m_host.data()),
            zyl::vbText(getParamValue(QStringLiteral("SpaceMode"))));
        if (g->MouseRow() <= 0) g->setRow(g->MouseRow());
        updateCommandStates();
        if (rowMenu) {
            // EnabledButtonSubContractorGrid does not set this tool, so the handler enables it
            // itself for the row menu. The faces are then worked out again, because a newly
            // enabled entry can enable its drop-down button.
            tbSkip40002({[&] { setTool(QStringLiteral("ID_Prop_Select_Subcontractor"), true); }});
            keepDropDownFaces();
            popupMenu(QStringLiteral("ID_Prop_PopUp_Subcontractors"));
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlProvider:fgSubContractor_MouseUp"));
    }
}

void ctlProvider::fgSupplier_MouseUp(qint16 Button, qint16, double, double) {
    try {
        zyl::FlexGrid* grid = fgSupplier();
        zyl::FlexGridModel* g = grid->model();
        m_objCurGrid = grid;
        const bool rowMenu = Button == 2 && g->MouseRow() > 0;
        if (rowMenu) chooseRowUnderMouse(grid);
        if (g->MouseRow() > 0) {
            // The subcontractor grid is touched just while it is shown; the manufacturer grid is
            // reset in either case.
            if (m_subcontractorVisibility) fgSubContractor()->model()->setRow(-1);
            fgManufacturer()->model()->setRow(-1);
        }
        if (g->SelectedRows() > 1) {
            fgManufacturer()->model()->setRows(0);
            if (m_subcontractorVisibility) fgSubContractor()->model()->setRows(0);
        }
        QObject* cb = Cbars();
        zyl::tabCommandBars(cb).setToolBar(m_toolBarsObject.get());
        // The status key is built from the parent type: a parent type of "ITEM" reads the
        // parameter "ITEM.STATUS".
        zyl::tabCommandBars(cb).ToggleState(zyl::vbText(setSelectionState(grid)),
                                            zyl::vbText(getParamValue(m_parentType + QStringLiteral(".STATUS"))),
                                            QString(), QStringLiteral("MANUFACTURERS"),
                                            zyl::hostUserType(m_host.data()),
                                            zyl::hostUserName(m_host.data()),
                                            zyl::vbText(getParamValue(QStringLiteral("SpaceMode"))));
        // Here ToggleState runs before the heading check, so the faces must be restored now; the
        // heading branch returns without reaching the later calls.
        keepDropDownFaces();
        if (Button == 2 && g->MouseRow() == 0) {
            headerMenu(grid, QStringLiteral("SUPPLIER"), m_parentType);
            return;
        }
        updateCommandStates();
        // The test leaves out the heading alone, so a click outside the rows, where the mouse row
        // is -1, enables the tool as well.
        if (g->MouseRow() != 0) tbSkip40002({[&] { setTool(QStringLiteral("ID_Prop_Select_Supplier"), true); }});
        // Repeated because the tool enabled just above may be the one entry that makes its
        // drop-down button usable; the menu opens after that.
        keepDropDownFaces();
        if (rowMenu) popupMenu(QStringLiteral("ID_Prop_PopUp_Suppliers"));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlProvider:fgSupplier_MouseUp"));
    }
}

}  // namespace zylprov
