// clsCbarsWrapper: which tools of the command bars are enabled, disabled or hidden, by
// state tables, the project restriction and the user's authorization.
#include "clsCbarsWrapper.h"

#include "IAuthorization.h"
#include "ICommandBars.h"
#include "ModGeneral.h"
#include "modEnvironment.h"
#include "modUserText.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

namespace {

const QString kAuthProgId = QStringLiteral("zylauth.Authorization");
const QString kCrLf = QStringLiteral("\r\n");

// Adds an identifier once (a second add of the same identifier is passed over).
void addOnce(zyl::Collection& ids, const QString& id) {
    // A tool can stand on several bars and in a menu as well; its identifier is item and key at
    // once, so Exists can find it by text.
    if (!ids.Exists(id)) ids.Add(id, id);
}

// The row filter: a collection of identifiers, or none (every row).
struct RowFilter {
    // False lets every row through, whereas true with an empty collection lets none through. The
    // two must stay apart: GetToolIdsOfToolBars answers an empty list of names with an empty
    // collection.
    bool active = false;
    zyl::Collection ids;

    explicit RowFilter(const QVariant& tools) {
        if (zyl::IsEmpty(tools) || zyl::IsNothing(tools) || zyl::IsMissing(tools)) return;
        ids = zyl::toCollection(tools);  // 13 for anything else
        active = true;
    }
    bool admits(const QString& id) const { return !active || ids.Exists(id); }
};

bool isToolError(const zyl::VbError& error) {
    return error.number() == zyl::err::ToolNotFound || error.number() == zyl::err::ToolInvalidValue;
}

// A tool whose state cannot be decided is disabled (when the control holds it).
void disableQuietly(IActiveTools* tools, const QString& id) {
    // The callers are already handling an error, so a second one must not leave this function. It
    // is logged instead, and the row loops can go on with the next row.
    try {
        if (tools->Exists(id)) tools->tool(id)->setEnabled(false);
    } catch (...) {
        // the tool cannot be reached: nothing more to close
        zyl::logSkippedStep(zyl::lcUi(), "clsCbarsWrapper:disableQuietly", QStringLiteral("disabling tool ") + id);
    }
}

}  // namespace

// ---- The authorization object --------------------------------------------------------

QObject* clsCbarsWrapper::ZylAuth() {
    // The object is created on the first read, and only when none was handed in. m_authHeld owns a
    // created object, while m_auth merely points at the current one, whoever owns it. A failed
    // creation gives null, which authorize turns into an error.
    if (!m_auth) {
        try {
            m_authHeld = zyl::CreateObject(kAuthProgId);
            m_auth = m_authHeld.get();
        } catch (...) {
            m_authHeld.reset();  // asked again on the next read
            zyl::logSkippedStep(zyl::lcUi(), "clsCbarsWrapper:ZylAuth", QStringLiteral("authorization component"));
        }
    }
    return m_auth.data();
}

void clsCbarsWrapper::setZylAuth(QObject* auth) {
    // The held object is given up only when a different one comes in. A reset for the same pointer
    // could destroy the very object that m_auth is about to point at.
    if (m_authHeld.get() != auth) m_authHeld.reset();
    m_auth = auth;
}

void clsCbarsWrapper::setZylAuth(const std::shared_ptr<QObject>& auth) {
    m_authHeld = auth;
    m_auth = auth.get();
}

// Puts a new authorization object in place of the current one and loads its rules. Folder and file
// name are joined without a separator, so the folder text has to end with one. A status other than
// OK and a raised error are both shown to the user; neither reaches the caller.
void clsCbarsWrapper::InitAuthorization() {
    try {
        const QString rulesFile = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("pdmauth.xml");
        std::shared_ptr<QObject> auth = zyl::CreateObject(kAuthProgId);
        setZylAuth(auth);
        auto* typed = qobject_cast<IAuthorization*>(auth.get());
        if (!typed) zyl::vbRaise(zyl::err::TypeMismatch);
        QString status;
        typed->Init(rulesFile, QString(), status);
        if (status != QLatin1String("OK")) zyl::MsgBox(status, zyl::vb::OKOnly);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsCbarsWrapper:InitAuthorization"));
    }
}

// Asks through the interface when the object has it and by name otherwise. An argument's position
// carries its meaning, so the callers' lists must keep their order, blanks and missing values
// included. Having no object raises an error, which EnableDisableActionStateButton answers by
// disabling the tool.
bool clsCbarsWrapper::authorize(const QVariantList& arguments) {
    QObject* auth = ZylAuth();
    if (!auth) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    if (auto* typed = qobject_cast<IAuthorization*>(auth)) {
        const QVariant missing = zyl::vbMissing();
        auto at = [&](int i) { return i < arguments.size() ? arguments[i] : missing; };
        return typed->IAuthorization_Authorize(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9));
    }
    // By name on purpose: the object may be the host's, handed in with setZylAuth, and any
    // object that answers IAuthorization_Authorize will do.
    QVariantList byName = arguments;
    return zyl::CBool(zyl::CallByName(auth, QStringLiteral("IAuthorization_Authorize"), byName));
}

bool clsCbarsWrapper::AuthorizeByProject(const QString& strCommand) const {
    // The brackets make the search match whole commands: with the list "[SAVE_AS]" the command
    // SAVE looks for "[SAVE]", does not find it and stays allowed. An empty command or an empty
    // list restricts nothing.
    if (m_noneProject && !strCommand.isEmpty() && !m_disableNoneProject.isEmpty() &&
        m_disableNoneProject.contains(QLatin1Char('[') + strCommand + QLatin1Char(']'))) {
        return false;
    }
    return true;
}

// Enables the tool only when the caller's answer and the project rule agree, and keeps the tool
// tip in step. The reason is shown only when the project alone stands in the way; a tool that the
// caller refuses too gets its own tip back.
void clsCbarsWrapper::setToolEnabledByProject(IActiveTool* tool, const QString& strToolId, bool allowed) {
    const bool byProject = AuthorizeByProject(strToolId);
    tool->setEnabled(allowed && byProject);
    const bool forWantOfProject = allowed && !byProject;
    // An entry in m_ownTips means that the reason is already showing. Without this check a second
    // pass would store the extended tip as the tool's own and append the sentence again. The tip
    // "Save" becomes "Save: " followed by the sentence.
    if (forWantOfProject && !m_ownTips.contains(strToolId)) {
        const QString own = tool->ToolTipText();
        m_ownTips.insert(strToolId, own);
        const QString reason = modUserText::NoProjectSentence();
        tool->setToolTipText(own.isEmpty() ? reason : own + QStringLiteral(": ") + reason);
    } else if (!forWantOfProject && m_ownTips.contains(strToolId)) {
        tool->setToolTipText(m_ownTips.take(strToolId));
    }
}

// ---- Tools of bars and menus ---------------------------------------------------------

QVariant clsCbarsWrapper::GetToolIdsOfToolBars(QObject* ToolBars, const QString& strToolBarNames) {
    // Gathers the tools of the named bars first, then the entries of the menus behind their
    // drop-down tools. Names are separated by semicolons, and blank or unknown ones are passed
    // over. An error gives Nothing, which RowFilter reads as no filter, unlike an empty
    // collection.
    zyl::Collection ids;
    try {
        if (strToolBarNames.isEmpty()) return zyl::vbCollection(ids);
        IActiveToolBars* control = controlOf(ToolBars);
        for (const QString& name : strToolBarNames.split(QLatin1Char(';'))) {
            if (name.isEmpty() || !control->hasToolBar(name)) continue;
            IActiveTools* barTools = control->toolBar(name)->barTools();
            const int count = barTools->Count();
            for (int position = 1; position <= count; ++position) addOnce(ids, barTools->tool(position)->ID());
        }
        IActiveTools* tools = control->allTools();
        // The loop adds menu entries to ids, so it walks a list taken beforehand. The added
        // entries are not examined themselves: a drop-down inside a menu is not followed further.
        const QVariantList onBars = ids.items();
        for (const QVariant& id : onBars) {
            IActiveTool* tool = tools->tool(id.toString());
            if (tool->Type() != cbars::TypeDropDown) continue;
            // Sections count from zero, so this is the tag's fourth field, the identifier of the
            // menu: "a;b;c;MENU1" gives MENU1. A shorter tag gives an empty text, and the tool
            // adds no entries.
            const QString menuId = tool->TagVariant().section(QLatin1Char(';'), 3, 3);
            if (menuId.isEmpty()) continue;
            IActiveTool* menuTool = tools->tool(menuId);
            if (menuTool->Type() != cbars::TypeMenu) continue;
            IActiveTools* entries = menuTool->menuTools();
            const int count = entries->Count();
            for (int position = 1; position <= count; ++position) addOnce(ids, entries->tool(position)->ID());
        }
    } catch (...) {
        return zyl::vbNothing();
    }
    return zyl::vbCollection(ids);
}

// Gathers a tool with what belongs to it: a plain tool gives itself, a menu its entries and
// itself, a drop-down itself, its menu's entries and the menu. strToolId is an output too; for a
// drop-down it comes back as the menu's identifier, even if a later step fails.
QVariant clsCbarsWrapper::GetToolIdsOfTool(QObject* ToolBars, QString& strToolId) {
    zyl::Collection ids;
    try {
        if (strToolId.isEmpty()) return zyl::vbCollection(ids);
        IActiveTools* tools = controlOf(ToolBars)->allTools();
        IActiveTool* tool = tools->tool(strToolId);
        int type = tool->Type();
        if (type == cbars::TypeDropDown) {
            addOnce(ids, tool->ID());
            strToolId = tool->TagVariant().section(QLatin1Char(';'), 3, 3);
            tool = tools->tool(strToolId);
            type = cbars::TypeMenu;
        }
        if (type == cbars::TypeMenu) {
            IActiveTools* entries = tool->menuTools();
            const int count = entries->Count();
            for (int position = 1; position <= count; ++position) addOnce(ids, entries->tool(position)->ID());
        }
        addOnce(ids, tool->ID());
    } catch (...) {
        return zyl::vbNothing();
    }
    return zyl::vbCollection(ids);
}

// ---- States ----------------------------------------------------------------------------

void clsCbarsWrapper::ApplyToolStates(QObject* ToolBars, const QVariant& vStates, const QString& strState,
                                      int iColumn, const QVariant& colTools) {
    Q_UNUSED(strState);
    // Applies one column of the table, whose column 0 holds the tool identifiers; row 0 is not
    // read. The value 2 hides a tool, 0 disables it, and another number enables it if the project
    // rule agrees. Bad rows only set this flag, so the user gets one message after the loop, not
    // one for each row.
    bool badRow = false;
    try {
        IActiveTools* tools = controlOf(ToolBars)->allTools();
        if (!zyl::IsArray(vStates)) return;  // no table: nothing to apply
        const zyl::VbArray table = zyl::toArray(vStates);
        const RowFilter filter(colTools);
        for (int row = 1; row <= table.ubound(1); ++row) {
            QString id;
            try {
                id = zyl::vbText(table.at(row, 0));
                if (!filter.admits(id)) continue;
                const qint32 value = zyl::CLng(table.at(row, iColumn));
                // A row for a tool the bars do not hold is passed over, as the tool's error was
                // (asked first: a tab's bar holds a few of its file's tools, and each error
                // thrown and caught cost more than the rest of the row).
                if (!tools->Exists(id)) continue;
                IActiveTool* tool = tools->tool(id);
                if (value == 2) {
                    tool->setVisible(false);
                } else {
                    setToolEnabledByProject(tool, id, value != 0);
                }
            } catch (const zyl::VbError& error) {
                if (isToolError(error)) continue;
                badRow = true;
                disableQuietly(tools, id);
            }
        }
    } catch (...) {
        badRow = true;  // no control, or a filter that is no collection
    }
    if (badRow) zyl::MsgBox(QStringLiteral("Error"), zyl::vb::OKOnly);
}

// Hands each admitted row of the action-state table to EnableDisableActionStateButton. That method
// deals with its own errors, so the catch inside the loop is for those met while the row is read
// and filtered here.
void clsCbarsWrapper::ToggleState(QObject* ToolBars, const QVariant& vActionStates, const QString& strState,
                                  const QString& strMainStatus, const QString& strParentStatus,
                                  const QString& strObsoleteStatus, const QString& strItemClass,
                                  const QString& strLinkParentStatus, const QString& strObjectType,
                                  const QString& strUserType, const QString& strSpaceMode, int iStateColumn,
                                  int iAuthColumn, const QVariant& colTools, bool bTPProject) {
    bool badRow = false;
    try {
        IActiveTools* tools = controlOf(ToolBars)->allTools();
        if (!zyl::IsArray(vActionStates)) return;
        const zyl::VbArray table = zyl::toArray(vActionStates);
        const RowFilter filter(colTools);
        for (int row = 1; row <= table.ubound(1); ++row) {
            QString id;
            try {
                id = zyl::vbText(table.at(row, 0));
                if (filter.active && (!filter.admits(id) || !tools->Exists(id))) continue;
                const QString value = zyl::vbText(table.at(row, iStateColumn));
                QString action = zyl::vbText(table.at(row, iAuthColumn));
                // While a row is selected, this tool is judged by the right to LINK_TO_CHILD, not
                // by the action in its table row. The row's state value still applies.
                if (strState == QLatin1String("ROW_SELECTED") && id == QLatin1String("ID_Create_Drp")) {
                    action = QStringLiteral("LINK_TO_CHILD");
                }
                EnableDisableActionStateButton(ToolBars, strState, strUserType, strObjectType, strMainStatus,
                                               strParentStatus, strObsoleteStatus, strItemClass, strLinkParentStatus,
                                               strSpaceMode, id, value, action, bTPProject);
            } catch (const zyl::VbError& error) {
                if (isToolError(error)) continue;
                badRow = true;
                disableQuietly(tools, id);
            }
        }
    } catch (...) {
        badRow = true;
    }
    if (badRow) zyl::MsgBox(QStringLiteral("Error"), zyl::vb::OKOnly);
}

// Sets one tool from its table value: "0" disables it without asking for rights, "1" leaves the
// decision to the authorization and the project rule, and another text changes nothing. A tool the
// bars lack is passed over without a message.
void clsCbarsWrapper::EnableDisableActionStateButton(
    QObject* ToolBars, const QString& strState, const QString& strUserType, const QString& strObjectType,
    const QString& strMainStatus, const QString& strParentStatus, const QString& strObsoleteStatus,
    const QString& strItemClass, const QString& strLinkParentStatus, const QString& strSpaceMode,
    const QString& strToolId, const QString& strValue, const QString& strActionName, bool bTPProject) {
    Q_UNUSED(strState);
    IActiveTools* tools = nullptr;
    try {
        tools = controlOf(ToolBars)->allTools();
        IActiveTool* tool = tools->tool(strToolId);
        if (strValue == QLatin1String("0")) {
            tool->setEnabled(false);
            return;
        }
        if (strValue != QLatin1String("1")) return;
        // These three actions are judged with the link parent's status, and no space mode is
        // passed. SEND2TP without bTPProject is refused first, before the authorization object is
        // asked.
        if (strActionName == QLatin1String("SEND2ERP") || strActionName == QLatin1String("SEND2PCF") ||
            strActionName == QLatin1String("SEND2TP")) {
            if (strActionName == QLatin1String("SEND2TP") && !bTPProject) {
                tool->setEnabled(false);
                return;
            }
            const bool byRights = authorize({strUserType, strActionName, QString(), strObjectType, strMainStatus,
                                             strLinkParentStatus, zyl::vbMissing(), strItemClass, QString()});
            setToolEnabledByProject(tool, strToolId, byRights);
            return;
        }
        // Chooses the status the right is judged on. For LINK_SOURCE_LOCAL_ALTER with main status
        // RELEASED and parent status UNDER_CHANGE the question is asked with UNDER_CHANGE; with an
        // empty parent status it is asked with RELEASED.
        QString status = strMainStatus;
        if (strActionName == QLatin1String("MAKE_OBSOLETE") || strActionName == QLatin1String("RESTORE_OBSOLETE") ||
            strActionName == QLatin1String("CHECK_OUT")) {
            status = strObsoleteStatus;
        } else if (strActionName == QLatin1String("LINK_SOURCE_LOCAL_ALTER") ||
                   strActionName == QLatin1String("LINK_SOURCE_LOCAL_ALTER_MATERIAL")) {
            status = strParentStatus.isEmpty() ? strMainStatus : strParentStatus;
        }
        // Other actions send an empty text in this position, so that the arguments after it keep
        // their places.
        QString linkStatus;
        if (strActionName == QLatin1String("UNLINK_FROM_PARENT") || strActionName == QLatin1String("UPDATE_LINK")) {
            linkStatus = strLinkParentStatus;
        }
        const bool byRights = authorize({strUserType, strActionName, QString(), strObjectType, status, linkStatus,
                                         zyl::vbMissing(), strItemClass, QString(), strSpaceMode});
        setToolEnabledByProject(tool, strToolId, byRights);
    } catch (...) {
        const zyl::VbError error = zyl::currentError();
        if (error.number() == zyl::err::ToolNotFound) return;
        // Fail closed: a tool whose authorization cannot be decided is not offered.
        if (tools) disableQuietly(tools, strToolId);
        // Deviation: the report's fixed form is the box's details; the box says in a sentence what
        // failed and why (ModGeneral::ShowErrorBox, which writes it to the log).
        const QString title = ModGeneral::AppTitle();
        ModGeneral::ShowErrorBox(error, QStringLiteral("clsCbarsWrapper:EnableDisableActionStateButton ") + strToolId,
                                 QStringLiteral("ZYL -") + title, zyl::vb::Critical,
                                 QStringLiteral("A critical error occurred in: ") + title + QStringLiteral(".") +
                                     QStringLiteral("clsCbarsWrapper:EnableDisableActionStateButton ") + strToolId + kCrLf + kCrLf +
                                     QStringLiteral("Error Number #:") + QString::number(error.number()) + kCrLf + kCrLf +
                                     QStringLiteral("Error Description:") + error.description());
    }
}
