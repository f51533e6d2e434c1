// ctlSimpleLinks: the file and hard-copy tool states, and the current file row's keys,
// format and name.
#include "ctlSimpleLinks.h"
#include "IHostServices.h"
#include "ITabCommandBars.h"
#include "InterfaceOf.h"
#include "IAuthorization.h"

#include "modSimpleLinks.h"

#include "Dispatch.h"
#include "FlexGrid.h"
#include "ICommandBars.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <functional>

namespace {

// Runs one step of a tool-state rule; a step that fails (a tool the bar lacks, a host or an
// authorization that does not answer) is skipped.
void simpleLinksFileStep(const char* what, const std::function<void()>& run) {
    try {
        run();
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:SetFileToolbarState", QString::fromLatin1(what));
    }
}

}  // namespace

// The current row's text in the column of the key ("" without the column or a current row).
QString ctlSimpleLinks::currentCell(const QString& key) const {
    if (!m_fg) return QString();
    const int col = m_fg->ColIndex(key);
    const int row = m_fg->Row();
    if (col < 0 || row < 0 || row >= m_fg->Rows()) return QString();
    return m_fg->TextMatrix(row, col);
}

bool ctlSimpleLinks::authorizeFileAction(const QString& action, const QString& objectType, bool longForm) {
    QObject* auth = Auth();
    if (!auth) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set"));
    IAuthorization& rules = zyl::requireInterface<IAuthorization>(auth, "the authorization");
    // The short form leaves the workspace mode Missing, the long one passes it empty.
    return rules.IAuthorization_Authorize(QVariant(zyl::hostUserType(requiredHost())), action, QString(), objectType,
                                          getParamValue(QStringLiteral("DOC.STATUS")), zyl::vbMissing(), zyl::vbMissing(),
                                          zyl::vbMissing(), zyl::vbMissing(), longForm ? QVariant(QString()) : zyl::vbMissing());
}

bool ctlSimpleLinks::authorizeToolByProject(const QString& toolId) {
    return zyl::tabCommandBars(Cbars()).AuthorizeByProject(toolId);
}

void ctlSimpleLinks::SetFileToolbarState(bool bSelected) {
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    if (!control) return;
    control->setRedraw(false);
    QString userType, userName;
    simpleLinksFileStep("user", [&] {
        userType = zyl::hostUserType(requiredHost());
        userName = zyl::hostUserName(requiredHost());
    });
    const QString fileId = currentCell(QStringLiteral("FILE.FILE_ID"));
    const QString fileType = currentCell(QStringLiteral("FILE.FILE_TYPE"));
    const bool severalRows = m_fg && m_fg->SelectedRows() > 1;
    const bool single = bSelected && !severalRows;
    // A tool the bar lacks (not every kind's bar carries the file tools) is skipped.
    auto set = [&](const char* id, const std::function<bool()>& rule) {
        if (!control->allTools()->Exists(QString::fromLatin1(id))) return;
        simpleLinksFileStep(id, [&] {
            IActiveTool* tool = control->allTools()->tool(QString::fromLatin1(id));
            tool->setEnabled(rule());
        });
    };
    const QString file = QStringLiteral("FILE");
    for (const char* id : {"ID_Prop_View_File", "ID_Prop_Display_File", "ID_Prop_Display_File_Lock_Info",
                           "ID_Prop_Get_File", "ID_Prop_View_File_In_Integration", "ID_Prop_ViewWithRedlineFile"})
        set(id, [&] { return single; });
    if (bSelected) {
        set("ID_Prop_Update_File", [&] {
            return authorizeFileAction(QStringLiteral("UNLINK_FILE_FROM_DOC"), file, true) && !severalRows &&
                   authorizeToolByProject(QStringLiteral("ID_Prop_Update_File"));
        });
        set("ID_Prop_Edit_File", [&] {
            return authorizeFileAction(QStringLiteral("EDIT_FILE"), file, true) && !severalRows &&
                   authorizeToolByProject(QStringLiteral("ID_Prop_Edit_File"));
        });
        set("ID_Prop_Delete_File", [&] {
            return authorizeFileAction(QStringLiteral("UNLINK_FILE_FROM_DOC"), file, false) &&
                   isAdminFileAction(userName, userType, QStringLiteral("UNLINK_FILE_FROM_DOC")) &&
                   authorizeToolByProject(QStringLiteral("ID_Prop_Delete_File"));
        });
        set("ID_Prop_Edit_File_Complete", [&] {
            return isEditedFile(fileId) && authorizeFileAction(QStringLiteral("COMPLETE_EDIT_FILE"), file, true) &&
                   isAdminFileAction(userName, userType, QStringLiteral("COMPLETE_EDIT_FILE")) &&
                   authorizeToolByProject(QStringLiteral("ID_Prop_Edit_File_Complete"));
        });
        set("ID_Prop_Lock_File", [&] {
            return authorizeFileAction(QStringLiteral("LOCK_FILE"), file, false) &&
                   isAdminFileAction(userName, userType, QStringLiteral("LOCK_FILE")) &&
                   authorizeToolByProject(QStringLiteral("ID_Prop_Lock_File"));
        });
        set("ID_Prop_UnLock_File", [&] {
            return authorizeFileAction(QStringLiteral("UNLOCK_FILE"), file, false) &&
                   isAdminFileAction(userName, userType, QStringLiteral("UNLOCK_FILE")) &&
                   authorizeToolByProject(QStringLiteral("ID_Prop_UnLock_File"));
        });
    } else {
        for (const char* id : {"ID_Prop_Update_File", "ID_Prop_Delete_File", "ID_Prop_Edit_File_Complete",
                               "ID_Prop_Lock_File", "ID_Prop_UnLock_File", "ID_Prop_Edit_File",
                               "ID_Prop_ViewWithRedlineFile"})
            set(id, [] { return false; });
    }
    if (control->allTools()->Exists(QStringLiteral("ID_Prop_Redline_File"))) simpleLinksFileStep("ID_Prop_Redline_File", [&] {
        IActiveTool* tool = control->allTools()->tool(QStringLiteral("ID_Prop_Redline_File"));
        if (fileType == QLatin1String("Markup"))
            tool->setEnabled(false);
        else if (!fileType.isEmpty())
            tool->setEnabled(authorizeToolByProject(QStringLiteral("ID_Prop_Redline_File")));
    });
    simpleLinksFileStep("drop-downs", [&] {
        zyl::tabCommandBars(Cbars()).replaceDropDownButtonOperation();
    });
    control->setRedraw(true);
}

void ctlSimpleLinks::SetHardCopyToolbarState(bool bSelected) {
    auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.get());
    if (!control) return;
    control->setRedraw(false);
    const bool severalRows = m_fg && m_fg->SelectedRows() > 1;
    auto set = [&](const char* id, const std::function<bool()>& rule) {
        if (!control->allTools()->Exists(QString::fromLatin1(id))) return;
        simpleLinksFileStep(id, [&] { control->allTools()->tool(QString::fromLatin1(id))->setEnabled(rule()); });
    };
    const QString hardCopy = QStringLiteral("HARD_COPY");
    set("ID_Prop_Display_HardCopy", [&] { return bSelected && !severalRows; });
    if (bSelected) {
        set("ID_Prop_Update_HardCopy", [&] {
            return authorizeFileAction(QStringLiteral("UPDATE_HARD_COPY"), hardCopy, true) &&
                   authorizeToolByProject(QStringLiteral("ID_Prop_Update_HardCopy"));
        });
        set("ID_Prop_Delete_HardCopy", [&] {
            return authorizeFileAction(QStringLiteral("UNLINK_HARD_COPY_FROM_DOC"), hardCopy, false) &&
                   authorizeToolByProject(QStringLiteral("ID_Prop_Delete_HardCopy"));
        });
    } else {
        set("ID_Prop_Update_HardCopy", [] { return false; });
        set("ID_Prop_Delete_HardCopy", [] { return false; });
    }
    simpleLinksFileStep("drop-downs", [&] {
        zyl::tabCommandBars(Cbars()).replaceDropDownButtonOperation();
    });
    control->setRedraw(true);
}

// The holder of the file is the current row's "FILE.LOCKED_BY", so the user who holds a
// file may unlock it and complete its edit. (Comparing with an empty holder would refuse
// the holder both and let everybody edit a file another user holds.)
// Deviation: "LOCK_FILE" is also allowed on a file nobody holds, not to a general administrator
// only: "Lock file" stayed grey on every unlocked file for every other user, whom the server lets
// lock it (a file another user holds stays the administrator's).
bool ctlSimpleLinks::isAdminFileAction(const QString& strUserName, const QString& strUserType,
                                       const QString& strAction) {
    const QString holder = currentCell(QStringLiteral("FILE.LOCKED_BY"));
    const bool admin = strUserType == QLatin1String("GENERAL ADMINISTRATOR");
    if (strAction == QLatin1String("LOCK_FILE")) return admin || holder.isEmpty();
    if (strAction == QLatin1String("UNLOCK_FILE")) return admin || (!holder.isEmpty() && strUserName == holder);
    if (strAction == QLatin1String("COMPLETE_EDIT_FILE")) return !holder.isEmpty() && strUserName == holder;
    if (strAction == QLatin1String("EDIT_FILE")) return holder.isEmpty() || strUserName == holder;
    return true;
}

void ctlSimpleLinks::getSelectedFileFormat(QVariant& arrKeys, QVariant& arrValues, QString& strFormat,
                                           QString& strFileName) {
    arrKeys = modSimpleLinks::getObjectKeys(QStringLiteral("FILE"));
    arrValues = getValuesFromGrid(arrKeys, 0);
    strFormat = currentCell(QStringLiteral("FILE.FORMAT"));
    strFileName = currentCell(QStringLiteral("FILE.FILE_NAME"));
}
