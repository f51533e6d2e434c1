// clsCbarsWrapper: the component, building and the drop-down buttons. The tool states and
// the authorization of commands are in clsCbarsWrapper_States.cpp.
#include "clsCbarsWrapper.h"

#include "ICommandBars.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Variant.h"
#include "VbError.h"

#include <QStringList>

namespace {

const QString kCommandBarsProgId = QStringLiteral("zylcbars.ICommandBars");

// The fields of a drop-down button's tag, at least four.
QStringList dropDownFields(const QString& tag) {
    // Empty parts are kept and short tags are padded, so index 3 can be read for every tag: "A;B"
    // becomes "A", "B", "", "" and an empty tag becomes four empty fields.
    QStringList fields = tag.split(QLatin1Char(';'));
    while (fields.size() < 4) fields << QString();
    return fields;
}

// A drop-down button's tag is written back with exactly four fields.
QString fourFields(const QStringList& fields) {
    // Takes a list of at least four entries, which dropDownFields guarantees. Fields after the
    // fourth are dropped: "a;b;c;d;e" is written back as "a;b;c;d".
    return QStringList{fields[0], fields[1], fields[2], fields[3]}.join(QLatin1Char(';'));
}

// Field 1 counts from 0, so "X;SAVE;Y" gives "SAVE"; a tag without a semicolon gives an empty
// action.
QString actionOf(IActiveTool* tool) { return tool->TagVariant().section(QLatin1Char(';'), 1, 1); }

// The entries of the menu a drop-down button offers; nullptr when it is no drop-down
// button. `fields` receives the button's tag fields.
IActiveTools* offeredEntries(IActiveTools* tools, IActiveTool* button, QStringList* fields) {
    *fields = dropDownFields(button->TagVariant());
    // The fields are filled before the menu is looked at, so a caller can still write the tag back
    // when the answer is nullptr.
    const QString& menuId = (*fields)[3];
    if (menuId.isEmpty()) return nullptr;
    return tools->tool(menuId)->menuTools();
}

}  // namespace

clsCbarsWrapper::clsCbarsWrapper(QObject* parent) : QObject(parent) {}

clsCbarsWrapper::~clsCbarsWrapper() = default;

IActiveToolBars* clsCbarsWrapper::controlOf(QObject* toolBars) {
    // Separates the two ways a control can be unusable: none given raises 91, an object without
    // the tool-bar interface raises 13.
    if (!toolBars) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    auto* control = qobject_cast<IActiveToolBars*>(toolBars);
    if (!control) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Type mismatch: no tool-bar control"));
    return control;
}

std::shared_ptr<QObject> clsCbarsWrapper::myCreateObject(const QString& strClassName) {
    // No exception leaves this method; the box tells the user and nullptr tells the caller, who
    // must check for it.
    try {
        return zyl::CreateObject(strClassName);
    } catch (...) {
        zyl::MsgBox(QStringLiteral("Error in: ") + QStringLiteral("clsCbarsWrapper.myCreateObject") +
                        QStringLiteral("\r\n") + QStringLiteral("Unable to Create Component: ") +
                        QStringLiteral("(strClassName=") + strClassName + QStringLiteral(")"),
                    zyl::vb::Critical, QStringLiteral("ZYL Client - Error"));
        return nullptr;
    }
}

QObject* clsCbarsWrapper::component() {
    // A failed creation is not remembered, so the next call tries again and shows the box again.
    // The caller gets error 91 rather than a null pointer.
    if (!m_component) m_component = myCreateObject(kCommandBarsProgId);
    if (!m_component) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return m_component.get();
}

ICommandBars* clsCbarsWrapper::commandBars() {
    auto* bars = qobject_cast<ICommandBars*>(component());
    if (!bars) zyl::vbRaise(zyl::err::TypeMismatch);
    return bars;
}

QVariant clsCbarsWrapper::StaticState() {
    // The copy wins over the component's table, which changes when the component reads another
    // file. BuildToolBar of this class does not renew the copy, so after it the table of the last
    // full build is still answered.
    if (!zyl::IsEmpty(m_staticState)) return m_staticState;
    return commandBars()->StaticState();
}

QVariant clsCbarsWrapper::ActionState() {
    if (!zyl::IsEmpty(m_actionState)) return m_actionState;
    return commandBars()->ActionState();
}

QVariant clsCbarsWrapper::ActionMapping() { return commandBars()->ActionMapping(); }

void clsCbarsWrapper::Init(const QString& strResFile) { commandBars()->Init(strResFile); }

void clsCbarsWrapper::BuildCommandBars(const QString& strFile, QObject* ToolBars, const QString& strBarSet,
                                       bool bFlag1, const QVariant& validCommands, bool bFlag2) {
    ICommandBars* bars = commandBars();
    bars->BuildCommandBars(strFile, ToolBars, strBarSet, bFlag1, validCommands, bFlag2);
    // Copied only after the build has returned; if it raises, the tables of the previous build
    // stay in force.
    m_actionState = bars->ActionState();
    m_staticState = bars->StaticState();
}

void clsCbarsWrapper::BuildCommandBarsDefault(const QString& strFile, QObject* ToolBars, const QString& strBarSet) {
    BuildCommandBars(strFile, ToolBars, strBarSet, true, QString(), true);
}

void clsCbarsWrapper::BuildToolBar(const QString& strFile, QObject* ToolBars, const QString& strToolBarName,
                                   const QVariant& removeActions) {
    // No pop-up menus, every valid command, no save flag: the three trailing arguments omitted.
    commandBars()->BuildToolBar(strFile, ToolBars, strToolBarName, removeActions, zyl::vbMissing(), zyl::vbMissing(),
                                zyl::vbMissing());
}

void clsCbarsWrapper::GetActionStatesAndMapping(const QString& strFile) {
    // This check has to come before commandBars(), which would otherwise create a fresh component
    // and hide that nothing was built yet.
    if (!m_component) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    commandBars()->GetActionStatesAndMapping(strFile);
}

QObject* clsCbarsWrapper::CommandItem() { return commandBars()->CommandItem(); }

void clsCbarsWrapper::replaceDropDownButtonOperation(QObject* ToolBars) {
    IActiveTools* tools = controlOf(ToolBars)->allTools();
    const int count = tools->Count();
    for (int position = 1; position <= count; ++position) {
        IActiveTool* button = tools->tool(position);
        if (button->Type() != cbars::TypeDropDown) continue;
        // Disabled first, so a button without a menu or without an enabled entry ends up disabled;
        // only an enabled entry below turns it on again.
        button->setEnabled(false);
        QStringList fields;
        if (IActiveTools* entries = offeredEntries(tools, button, &fields)) {
            const int entryCount = entries->Count();
            for (int e = 1; e <= entryCount; ++e) {
                IActiveTool* entry = entries->tool(e);
                const bool enabled = entry->Enabled();
                // Disabled entries lend their face only while the button has no picture. For a
                // button without one and the entries A (disabled, no picture), B (disabled,
                // picture), C (disabled) and D (enabled), the button takes A's name, then B's name
                // and picture, passes over C and ends with D.
                if (!enabled && button->hasPicture()) continue;
                // Changes only the list in memory; the tag itself is written once after the walk,
                // with the action of the last entry that was taken.
                fields[1] = actionOf(entry);
                if (entry->hasPicture()) button->setPicture(entry->Picture());
                button->ChangeAll(cbars::PropertyName, entry->Name());
                button->setToolTipText(entry->ToolTipText());
                if (enabled) {
                    button->setEnabled(true);
                    break;
                }
            }
        }
        // Runs for buttons without a menu too, which brings their tags to four fields with the
        // action unchanged.
        button->setTagVariant(fourFields(fields));
    }
}

void clsCbarsWrapper::replaceDropDownButtonOperationOfTool(QObject* ToolBars, const QString& strToolId) {
    IActiveTools* tools = controlOf(ToolBars)->allTools();
    IActiveTool* button = tools->tool(strToolId);
    if (button->Type() != cbars::TypeDropDown) return;
    QStringList fields;
    IActiveTools* entries = offeredEntries(tools, button, &fields);
    if (!entries) return;
    const int entryCount = entries->Count();
    for (int e = 1; e <= entryCount; ++e) {
        IActiveTool* entry = entries->tool(e);
        // Unlike the pass over all buttons, a disabled entry never lends its face here, even to a
        // button without a picture.
        if (!entry->Enabled()) continue;
        fields[1] = actionOf(entry);
        // Only the action changes: "X;OLD;Y;ID_Menu" with a first enabled entry tagged "Z;NEW"
        // becomes "X;NEW;Y;ID_Menu", so the menu is still found the next time.
        button->setTagVariant(fourFields(fields));
        if (entry->hasPicture()) button->setPicture(entry->Picture());
        button->ChangeAll(cbars::PropertyName, entry->Name());
        return;
    }
    // Reached only when the menu was walked without finding an enabled entry, since the loop
    // returns at the first one.
    button->setEnabled(false);
}

void clsCbarsWrapper::refreshDropDownButton(QObject* ToolBars, const QString& strToolId) {
    IActiveTools* tools = controlOf(ToolBars)->allTools();
    IActiveTool* button = tools->tool(strToolId);
    if (button->Type() != cbars::TypeDropDown) return;
    QStringList fields;
    IActiveTools* entries = offeredEntries(tools, button, &fields);
    if (!entries) return;
    const int entryCount = entries->Count();
    for (int e = 1; e <= entryCount; ++e) {
        IActiveTool* entry = entries->tool(e);
        // When no entry is enabled the loop runs out and the button keeps its earlier action and
        // its enabled state.
        if (!entry->Enabled()) continue;
        fields[1] = actionOf(entry);
        button->setTagVariant(fourFields(fields));
        return;
    }
}
