/*
 * Runs the dialog that delegates the current task to a member of its group. Show reads the group
 * and step from the main form, fills the user box from a request and then runs the dialog. The
 * chosen name leaves through SetUser as an add-in value, while BrowseUsers offers the group in a
 * separate list and carries the choice back to the box. Show must come first, since the other
 * steps use the form and group name it sets, and each query replaces the stored reply.
 */
#include "clsDelegate.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "Variant.h"
#include "clsMainForm.h"
#include "frmDelegate.h"
#include "frmTaskList.h"
#include "modEnvironment.h"
#include "modTaskDialogs.h"
#include "modTaskList.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

clsDelegate::clsDelegate(clsMainForm* mainForm) : m_mainForm(mainForm) {}

// Defined here, where frmDelegate is a complete type, because the unique_ptr needs that to delete
// the form.
clsDelegate::~clsDelegate() = default;

void clsDelegate::Show() {
    // Cleared on each showing, so an earlier acceptance does not carry over.
    m_ok = false;
    try {
        m_form = std::make_unique<frmDelegate>(this, m_mainForm ? static_cast<QWidget*>(m_mainForm->Form()) : nullptr);
        m_groupName = m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.GROUP_NAME"));
        m_stepId = m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.STEP_ID"));
        // Needs both the form, whose user box it fills, and the group name, which goes into the
        // request.
        QueryUsersByGroup();
        ModGeneral::ApplyResourceFonts(m_form.get());
        m_form->setWindowTitle(modTaskList::ResText(QStringLiteral("LBL_TASKLIST_DELEGATE_TASK")) + QStringLiteral(" - ") + m_stepId);
        m_form->lblDescription()->setText(modTaskList::ResText(QStringLiteral("LBL_TASKLIST_DELEGATE_TASK_FOLLOWING")) +
                                          QLatin1Char(' ') + m_groupName + QLatin1Char(' ') +
                                          modTaskList::ResText(QStringLiteral("LBL_TASKLIST_GROUP_MEMBER")));
        m_form->lblDescription()->adjustSize();
        m_form->cmdOK()->setText(modTaskList::ResText(QStringLiteral("BTN_OK")));
        m_form->cmdCancel()->setText(modTaskList::ResText(QStringLiteral("BTN_CANCEL")));
        m_form->cmdDisplay()->setText(modTaskList::ResText(QStringLiteral("LBL_DISPLAY_ASSIGNED_TASKS")));
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        // A VbError is shown as it is; any other exception is wrapped as InvalidProcedureCall with
        // its own text.
        const auto* vb = dynamic_cast<const zyl::VbError*>(&e);
        ModGeneral::ShowCriticalError(vb ? *vb : zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(e.what())),
                                      QStringLiteral("clsDelegate:Show"));
        // Drops the half-filled form; the return below keeps exec from being reached without one.
        m_form.reset();
        return;
    }
    // Blocks until the dialog closes. The form is kept afterwards, until the next Show replaces it
    // or this object ends.
    m_form->exec();
}

// The status of the reply is not acted upon: its rows are listed whatever it says; a reply
// without the data node (as when sending failed) or a row without the user name fails.
void clsDelegate::QueryUsersByGroup(const QStringList& fields) {
    const QString request = modTaskDialogs::UserByGroupRequest(fields, m_groupName);
    QString status;
    QVariant messages;
    // Kept in a member because BrowseUsersList hands the same reply to the list window.
    m_lastResponse = m_mainForm->SendTaskRequest(request, status, messages);
    const QStringList names = modTaskDialogs::RowsetColumn(m_lastResponse, QStringLiteral("USERS.USER_NAME"));
    // Cleared only after the names were read, so a reply that cannot be read leaves the box as it
    // was.
    m_form->ClearUsers();
    for (const QString& name : names) m_form->AddUser(name);
    m_form->SelectFirstUser();
}

void clsDelegate::GetGroupUsers(const QStringList& names) {
    QStringList fields;
    for (const QString& n : names) fields << n;
    QueryUsersByGroup(fields);
}

// Sets the flag that Show cleared and passes the name on under a key that clsAddins accepts.
void clsDelegate::SetUser(const QString& name) {
    m_ok = true;
    m_mainForm->RaiseUpdateAddin(QStringLiteral("CONST_USER_NAME"), name);
}

QString clsDelegate::BrowseUsersList() {
    ModGeneral::SetMousePointer(11);
    QString chosen;
    try {
        QStringList fields;
        QString label;
        clsMainForm::GetListDefinition(fields, label, modTaskDialogs::ListFilePath(), QStringLiteral("DELEGATE_USERS"));
        // Without any defined fields no request is sent and the result stays empty.
        if (!fields.isEmpty()) {
            QStringList prefixed;
            QString columns;
            for (const QString& f : fields) {
                prefixed << QStringLiteral("USERS.") + f;
                // Fields A and B give "USERS.A;USERS.B;", with a semicolon after the last one too.
                columns += QStringLiteral("USERS.") + f + QLatin1Char(';');
            }
            // Must run before BrowseList, which shows the reply stored here. It also refills the
            // dialog's user box and selects its first entry.
            GetGroupUsers(prefixed);
            const QString caption = m_groupName + QLatin1Char(' ') + modTaskList::ResText(label) + QLatin1Char(' ') +
                                    modTaskList::ResText(QStringLiteral("LBL_LIST"));
            chosen = modTaskDialogs::BrowseList(m_lastResponse, QStringLiteral("USERS"), columns, caption, true);
        }
    } catch (const std::exception& e) {
        // A failure is only logged, so the caller sees it as no choice made.
        zyl::logSkippedStep(lcTaskList(), "clsDelegate:BrowseUsersList", QString::fromUtf8(e.what()));
        chosen.clear();
    }
    // Placed after the try block, so the pointer is restored on success and on failure.
    ModGeneral::SetMousePointer(0);
    return chosen;
}

void clsDelegate::BrowseUsers() {
    const QString chosen = BrowseUsersList();
    if (chosen.isEmpty()) return;
    const int at = m_form->cmbUsers()->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText gives -1 for a name not in the box, and the selection is then left alone.
    if (at >= 0) m_form->cmbUsers()->setCurrentIndex(at);
}

// The replace-user viewer is an outside component with no stand-in: a missing one says so
// and the dialog stays open.
void clsDelegate::DisplayAssignedTasks(const QString& name) {
    try {
        const std::shared_ptr<QObject> viewer = modTaskList::CreateComponent(QStringLiteral("zylreplaceuser.IclsReplaceUser"));
        zyl::Collection params;
        params.Add(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("zylres.xml"), QStringLiteral("RES_FILE"));
        params.Add(QStringLiteral("TITLE_DISPLAY"), QStringLiteral("TITLE_PATH"));
        params.Add(QStringLiteral("DISPLAY_CBARS_FILE"), QStringLiteral("TOOLBAR_PATH"));
        // The parameters are set before load is called, so the viewer already has them when it
        // starts loading for this user.
        zyl::SetProperty(viewer.get(), QStringLiteral("Params"), QVariant::fromValue(params));
        zyl::CallByName(viewer.get(), QStringLiteral("load"), {name});
    } catch (const std::exception& e) {
        const auto* vb = dynamic_cast<const zyl::VbError*>(&e);
        ModGeneral::ShowCriticalError(vb ? *vb : zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(e.what())),
                                      QStringLiteral("clsDelegate:DisplayAssignedTasks"));
    }
}
