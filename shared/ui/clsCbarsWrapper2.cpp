/*
 * Builds menus and tool bars on one remembered control and sets the state of their tools, with an
 * owned clsCbarsWrapper doing the shared work. A build stores the control and copies the
 * component's static and action tables into that inner wrapper, and ToggleState later reads those
 * copies, so a build has to come first. ToggleState applies the static table, then the action
 * table with its authorization, then renews the drop-down buttons, because each step relies on the
 * result of the one before. Members that address the whole control raise an error when none is
 * set, while those that address one tool by identifier quietly do nothing or answer False or 0.
 */
#include "clsCbarsWrapper2.h"

#include "clsCbarsWrapper.h"

#include "ICommandBars.h"

#include "Dialogs.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

namespace {

// These two errors concern a single tool, so ToggleState skips the row for them; every other error
// ends its pass.
bool isToolBarError(const zyl::VbError& error) {
    return error.number() == zyl::err::ToolNotFound || error.number() == zyl::err::ToolInvalidValue;
}

// The first column from 1 whose header (row 0) is `name`; -1 when none is.
int headerColumn(const zyl::VbArray& table, const QString& name) {
    // Column 0 holds the tool identifiers, so the search starts at 1. With the header "ID", "A",
    // "B" the name "B" gives 2; the comparison is exact and the first match wins.
    for (int column = 1; column <= table.ubound(2); ++column) {
        if (zyl::vbText(table.at(0, column)) == name) return column;
    }
    return -1;
}

}  // namespace

clsCbarsWrapper2::clsCbarsWrapper2(QObject* parent) : QObject(parent), m_base(std::make_unique<clsCbarsWrapper>()) {}

clsCbarsWrapper2::~clsCbarsWrapper2() = default;

QString clsCbarsWrapper2::StripBufferString(const QString& strInput) const {
    // Cuts at the first null character: "AB", a null and "CD" give "AB", and a leading null gives
    // an empty string. Text without one comes back whole.
    const qsizetype nul = strInput.indexOf(QChar(0));
    return nul < 0 ? strInput : strInput.left(nul);
}

void clsCbarsWrapper2::BuildToolBar(const QString& strCommandBarsFilePath, QObject* ActiveToolBars,
                                    const QString& strToolbarName, const QString& strRemoveActions,
                                    const QVariant& arrPopUps, const QString& strValidCommands,
                                    bool bolSaveToolbar) {
    // Stored before the component is asked for, so when the build raises, later calls already
    // address the new control while the tables are still those of the previous build.
    m_toolBar = ActiveToolBars;
    ICommandBars* bars = m_base->commandBars();
    // An invalid variant stands for an argument the caller left out and is passed on as the
    // missing marker, not as an empty value.
    const QVariant popUps = arrPopUps.isValid() ? arrPopUps : zyl::vbMissing();
    bars->BuildToolBar(strCommandBarsFilePath, ActiveToolBars, strToolbarName, strRemoveActions, popUps,
                       strValidCommands, bolSaveToolbar);
    // ToggleState reads these copies directly, so they are renewed here after a single tool bar as
    // well, which clsCbarsWrapper::BuildToolBar does not do.
    m_base->m_actionState = bars->ActionState();
    m_base->m_staticState = bars->StaticState();
}

void clsCbarsWrapper2::BuildCommandBars(const QString& strFile, QObject* ActiveToolBars, const QString& strMenu,
                                        bool bFlag, const QString& strUnused) {
    Q_UNUSED(strUnused);
    m_toolBar = ActiveToolBars;
    ICommandBars* bars = m_base->commandBars();
    // Calls the component directly because the last two arguments are to be omitted; the inner
    // wrapper's BuildCommandBars would send a value for the second flag.
    bars->BuildCommandBars(strFile, ActiveToolBars, strMenu, bFlag, zyl::vbMissing(), zyl::vbMissing());
    m_base->m_actionState = bars->ActionState();
    m_base->m_staticState = bars->StaticState();
}

void clsCbarsWrapper2::BuildCommandBarsDefault(const QString& strFile, QObject* ActiveToolBars,
                                               const QString& strMenu) {
    BuildCommandBars(strFile, ActiveToolBars, strMenu, true, QString());
}

void clsCbarsWrapper2::replaceDropDownButtonOperation() { m_base->replaceDropDownButtonOperation(m_toolBar); }

bool clsCbarsWrapper2::AuthorizeByProject(const QString& strAction) const {
    return m_base->AuthorizeByProject(strAction);
}

bool clsCbarsWrapper2::authorize(const QVariantList& arguments) {
    // Without an authorization object error 91 is raised. In ToggleState this is no tool error, so
    // it stops the pass and the tool being decided is disabled.
    if (!m_auth) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    // Handed over before each question so that the inner wrapper asks this object instead of
    // creating one of its own.
    m_base->setZylAuth(m_auth.data());
    return m_base->authorize(arguments);
}

void clsCbarsWrapper2::ToggleState(const QString& strStateName, const QString& MainStatus, const QString& strStatus,
                                   const QString& ObjectType, const QString& UserType, const QString& UserName,
                                   const QString& SpaceMode) {
    Q_UNUSED(UserName);
    if (!m_toolBar) {
        zyl::logSkippedStep(zyl::lcUi(), "clsCbarsWrapper2:ToggleState", QStringLiteral("no tool bar is set"));
        return;
    }
    IActiveToolBars* control = clsCbarsWrapper::controlOf(m_toolBar);
    IActiveTools* tools = control->allTools();
    // Drawing stays off while the tools change, so each way out below has to turn it on again: the
    // helper `fail`, the return without a table and the normal end.
    control->setRedraw(false);
    const auto fail = [&](const QString& toolId) {
        // Fail closed: a tool whose state could not be decided is not offered.
        if (!toolId.isEmpty() && tools->Exists(toolId)) tools->tool(toolId)->setEnabled(false);
        control->setRedraw(true);
        zyl::MsgBox(QStringLiteral("Error"), zyl::vb::OKOnly);
    };
    // Looks at the copy itself, not at StaticState(), which would fall back to the component's
    // table. Before a build there is no array, and the call ends without a change or a box.
    if (!zyl::IsArray(m_base->m_staticState)) {
        control->setRedraw(true);
        return;
    }
    // Declared outside the try block so that the handler knows which tool was being decided when
    // the error came.
    QString toolId;
    try {
        const zyl::VbArray staticTable = zyl::toArray(m_base->m_staticState);
        const int stateColumn = headerColumn(staticTable, strStateName);
        if (stateColumn < 0) {
            // A state the table does not know changes no tool (rather than reading tool
            // identifiers as states), and says so.
            fail(QString());
            return;
        }
        // The static column: clsCbarsWrapper's pass. A row that cannot be read disables its
        // tool, the pass goes on and one box "Error" follows it.
        m_base->ApplyToolStates(m_toolBar, m_base->m_staticState, strStateName, stateColumn, QVariant());

        if (zyl::IsArray(m_base->m_actionState)) {
            // The state column found in the static table's header is used for this table too, so
            // both tables must keep their states at the same column positions. Only AUTH_ACTION is
            // looked up in this table's own header.
            const zyl::VbArray actionTable = zyl::toArray(m_base->m_actionState);
            const int authColumn = headerColumn(actionTable, QStringLiteral("AUTH_ACTION"));
            // An empty status falls back to the main status: with "" and "A", both the fifth and
            // the sixth authorization argument are "A".
            const QString status = strStatus.isEmpty() ? MainStatus : strStatus;
            for (int row = 1; row <= actionTable.ubound(1); ++row) {
                toolId = zyl::vbText(actionTable.at(row, 0));
                try {
                    if (!tools->Exists(toolId)) continue;
                    const QString cell = zyl::vbText(actionTable.at(row, stateColumn));
                    QString action = authColumn < 0 ? QString() : zyl::vbText(actionTable.at(row, authColumn));
                    if (strStateName == QLatin1String("ROW_SELECTED") && toolId == QLatin1String("ID_Create_Drp")) {
                        action = QStringLiteral("LINK_TO_CHILD");
                    }
                    IActiveTool* tool = tools->tool(toolId);
                    // The static pass has already run, so "0", "1" and "2" here override its
                    // result for the tool, and any other value leaves that result standing.
                    if (cell == QLatin1String("0")) {
                        tool->setEnabled(false);
                    } else if (cell == QLatin1String("1")) {
                        const QVariant missing = zyl::vbMissing();
                        // The arguments go by position, ten in all; the three missing markers keep
                        // SpaceMode in tenth place.
                        const bool byRights = authorize({UserType, action, QString(), ObjectType, status, MainStatus,
                                                         missing, missing, missing, SpaceMode});
                        m_base->setToolEnabledByProject(tool, toolId, byRights);
                    } else if (cell == QLatin1String("2")) {
                        tool->setVisible(false);
                    }
                } catch (const zyl::VbError& error) {
                    // A tool error costs only its own row and the walk goes on. Anything else goes
                    // to the outer handler, which disables this tool and leaves the later rows and
                    // the drop-down buttons untouched.
                    if (!isToolBarError(error)) throw;
                }
            }
        }
        // After the loop the name of the last row is still held; without clearing it, an error in
        // the drop-down step would disable that unrelated tool.
        toolId.clear();
        // Has to follow both tables, since each button takes the first entry of its menu that is
        // enabled by then.
        replaceDropDownButtonOperation();
    } catch (...) {
        // The error ends here: the caller sees no exception, only the box that `fail` shows.
        fail(toolId);
        return;
    }
    control->setRedraw(true);
}

void clsCbarsWrapper2::PopupMenu(const QString& strToolID) {
    clsCbarsWrapper::controlOf(m_toolBar)->PopupMenu(strToolID);
}

QVariant clsCbarsWrapper2::StaticState() { return m_base->StaticState(); }
QVariant clsCbarsWrapper2::ActionState() { return m_base->ActionState(); }
QVariant clsCbarsWrapper2::ActionMapping() { return m_base->commandBars()->ActionMapping(); }

bool clsCbarsWrapper2::Visible() const { return clsCbarsWrapper::controlOf(m_toolBar)->Visible(); }
void clsCbarsWrapper2::setVisible(bool blnVisible) { clsCbarsWrapper::controlOf(m_toolBar)->setVisible(blnVisible); }
bool clsCbarsWrapper2::Redraw() const { return clsCbarsWrapper::controlOf(m_toolBar)->Redraw(); }
void clsCbarsWrapper2::setRedraw(bool blnRedraw) { clsCbarsWrapper::controlOf(m_toolBar)->setRedraw(blnRedraw); }

QObject* clsCbarsWrapper2::Tools() const {
    // The tools interface is not itself a QObject, so this casts across to the implementing
    // object; the result is nullptr when that object is not a QObject.
    return dynamic_cast<QObject*>(clsCbarsWrapper::controlOf(m_toolBar)->allTools());
}

namespace {
IActiveTool* toolOrNull(QObject* toolBar, const QString& id) {
    auto* control = qobject_cast<IActiveToolBars*>(toolBar);
    // No control set, an object that is no tool-bar control and an unknown identifier all end in
    // nullptr. Asking Exists first avoids the error that a lookup of an unknown tool raises.
    if (!control || !control->allTools()->Exists(id)) return nullptr;
    return control->allTools()->tool(id);
}
}  // namespace

bool clsCbarsWrapper2::ToolVisible(const QString& strToolID) const {
    IActiveTool* tool = toolOrNull(m_toolBar, strToolID);
    // False means hidden or not there; a caller that must tell the two apart cannot do so from
    // this answer.
    return tool && tool->Visible();
}
void clsCbarsWrapper2::setToolVisible(const QString& strToolID, bool blnToolVisible) {
    if (IActiveTool* tool = toolOrNull(m_toolBar, strToolID)) tool->setVisible(blnToolVisible);
}
bool clsCbarsWrapper2::ToolEnabled(const QString& strToolID) const {
    IActiveTool* tool = toolOrNull(m_toolBar, strToolID);
    return tool && tool->Enabled();
}
void clsCbarsWrapper2::setToolEnabled(const QString& strToolID, bool blnToolEnabled) {
    if (IActiveTool* tool = toolOrNull(m_toolBar, strToolID)) tool->setEnabled(blnToolEnabled);
}
qint16 clsCbarsWrapper2::ToolState(const QString& strToolID) const {
    IActiveTool* tool = toolOrNull(m_toolBar, strToolID);
    // 0 is also the answer for a tool that is not there, so it does not prove that the tool
    // exists.
    return tool ? qint16(tool->State()) : qint16(0);
}
void clsCbarsWrapper2::setToolState(const QString& strToolID, qint16 intToolState) {
    IActiveTool* tool = toolOrNull(m_toolBar, strToolID);
    if (!tool) return;
    try {
        // A state the tool refuses is written to the log and not raised, so the caller has to read
        // ToolState to learn whether it was taken.
        tool->setState(intToolState);
    } catch (const zyl::VbError&) {
        zyl::logSkippedStep(zyl::lcUi(), "clsCbarsWrapper2:ToolState", QStringLiteral("a state the tool cannot take"));
    }
}

bool clsCbarsWrapper2::NoneProject() const { return m_base->NoneProject(); }
// Kept in the inner wrapper, whose AuthorizeByProject reads it; a change affects tools only at the
// next ToggleState.
void clsCbarsWrapper2::setNoneProject(bool bolNoneProject) { m_base->setNoneProject(bolNoneProject); }
QString clsCbarsWrapper2::DisableNoneProject() const { return m_base->DisableNoneProject(); }
void clsCbarsWrapper2::setDisableNoneProject(const QString& strDisableNoneProject) {
    m_base->setDisableNoneProject(strDisableNoneProject);
}

QObject* clsCbarsWrapper2::CommandItem() { return m_base->CommandItem(); }
void clsCbarsWrapper2::Init(const QString& strResFile) { m_base->Init(strResFile); }
