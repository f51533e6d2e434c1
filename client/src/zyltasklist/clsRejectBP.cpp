/*
 * Runs the modal dialog that collects a user and a reason for rejecting the selected task. Show
 * reads the task's responsible user and project from the controller, builds the form and has
 * LoadUsers request the users for that project, which FillUsers puts into the combo box.
 * BrowseUsers offers the same project's users in a separate list and carries the choice back to
 * the combo box. OkClicked checks the input, hands both values to the controller through
 * updateAddin and only then accepts the dialog. The handlers use the form that Show creates, so
 * Show must have succeeded first.
 */
#include "clsRejectBP.h"

#include "Dialogs.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "clsMainForm.h"
#include "clsXmlWrapper.h"
#include "frmRejectBP.h"
#include "frmTaskList.h"
#include "modTaskDialogs.h"
#include "modTaskList.h"
#include "rowset/Recordset.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

clsRejectBP::clsRejectBP(clsMainForm* mainForm) : m_mainForm(mainForm) {}

// Defined here, where frmRejectBP is a complete type, because destroying m_form deletes the form.
clsRejectBP::~clsRejectBP() = default;

// Clears m_ok first, so a failed or cancelled run does not keep an earlier acceptance. The form
// stays alive after exec returns and is replaced by the next Show.
void clsRejectBP::Show() {
    m_ok = false;
    try {
        m_form = std::make_unique<frmRejectBP>(this, m_mainForm ? static_cast<QWidget*>(m_mainForm->Form()) : nullptr);
        // Both values must be stored before LoadUsers runs: the project goes into the request, and
        // the responsible user decides which entry is preselected.
        m_responsible = m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.RESPONSIBLE"));
        m_project = m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.PROJECT_ID"));
        ModGeneral::ApplyResourceFonts(m_form.get());
        const QString step = m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.STEP_ID"));
        const QString eo = m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID"));
        m_form->setWindowTitle(modTaskList::ResText(QStringLiteral("LBL_TASKLIST_REJECT_TASK2"), {step, eo}));
        m_form->cmdOK()->setText(modTaskList::ResText(QStringLiteral("BTN_OK")));
        m_form->cmdCancel()->setText(modTaskList::ResText(QStringLiteral("BTN_CANCEL")));
        m_form->lblSelectUser()->setText(modTaskList::ResText(QStringLiteral("LBL_TASKLIST_SELECT_USER_WITH_COLON")));
        m_form->lblSelectUser()->adjustSize();
        m_form->lblTaskDetails()->setText(modTaskList::ResText(QStringLiteral("LBL_TASKLIST_TASK_DETAILS_WITH_COLON")));
        m_form->lblTaskDetails()->adjustSize();
        m_form->txtTaskdetails()->clear();
        LoadUsers();
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        // A VbError keeps its own number and text; another standard exception is wrapped as an
        // invalid procedure call so that the same box can show it.
        const auto* vb = dynamic_cast<const zyl::VbError*>(&e);
        ModGeneral::ShowCriticalError(vb ? *vb : zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(e.what())),
                                      QStringLiteral("clsRejectBP:Show"));
        // Drops the half-built form and returns before exec, so the dialog never appears after a
        // failure.
        m_form.reset();
        return;
    }
    m_form->exec();
}

// Without a success status no users are added and the dialog still opens. An exception from the
// request goes up to Show, which gives up the dialog.
void clsRejectBP::LoadUsers() {
    const QString request = QueryAuthorizedUsers();
    QString status;
    QVariant messages;
    const QString response = m_mainForm->SendTaskRequest(request, status, messages);
    if (clsCommWrapper2::IsSuccessCode(status)) FillUsers(response);
}

// Uses the project stored by Show, so the combo box and the browse list ask about the same
// project; only the requested fields differ.
QString clsRejectBP::QueryAuthorizedUsers(const QStringList& fields) const {
    return modTaskDialogs::AuthorizedUsersRequest(fields, m_project);
}

// Handles its own failures, so an unreadable response is reported here and Show still goes on to
// open the dialog.
void clsRejectBP::FillUsers(const QString& response) {
    if (response.isEmpty()) return;
    try {
        const std::unique_ptr<zyl::Recordset> rs = zyl::Recordset::open(response);
        if (!rs) return;
        QComboBox* users = m_form->cmbUsers();
        while (!rs->eof()) {
            const auto& fields = rs->Fields();
            for (int i = 0; i < fields.Count(); ++i) {
                // The column is found by name, so its position in the response does not matter.
                if (fields.Item(i).Name() != QLatin1String("USERS.USER_NAME")) continue;
                const QString name = zyl::vbText(fields.Item(i).Value());
                users->addItem(name);
                // The comparison is exact and case-sensitive. The entry just added is the last
                // one, hence count minus one.
                if (name == m_responsible) users->setCurrentIndex(users->count() - 1);
            }
            rs->MoveNext();
        }
        // Without an exact match nothing is selected.
        bool matched = false;
        for (int i = 0; i < users->count(); ++i) matched = matched || users->itemText(i) == m_responsible;
        // Qt selects the first item added to an empty combo box by itself. With users "anna" and
        // "bert" and the responsible user "Bert", "anna" would stay selected; -1 clears that, and
        // OkClicked then insists on a choice.
        if (!matched) users->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        // Deviation: the fixed text of the failure stands in the box's details; the box says in a
        // sentence what failed and why.
        ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("clsRejectBP:FillUsers"), QString(), zyl::vb::OKOnly,
                                 QStringLiteral("Error in procedure clsRejectBP:FillUsers : ") + QString::fromUtf8(e.what()));
    }
}

QString clsRejectBP::BrowseUsersList() {
    QStringList fields;
    QString label;
    clsMainForm::GetListDefinition(fields, label, modTaskDialogs::ListFilePath(), QStringLiteral("USERS"));
    // GetListDefinition leaves the list empty when it cannot read the definition; the empty result
    // counts as no choice in BrowseUsers.
    if (fields.isEmpty()) return QString();
    const QString request = QueryAuthorizedUsers(fields);
    QString columns;
    // Each column gets the table prefix and a closing semicolon: fields A and B give
    // "USERS.A;USERS.B;".
    for (const QString& f : fields) columns += QStringLiteral("USERS.") + f + QLatin1Char(';');
    return modTaskDialogs::BrowseList(request, QStringLiteral("USERS"), columns, modTaskList::ResText(QStringLiteral("LBL_USERS")), true);
}

// A choice that is no entry of the pick-only list changes nothing.
void clsRejectBP::BrowseUsers() {
    const QString chosen = BrowseUsersList();
    QComboBox* users = m_form->cmbUsers();
    if (chosen.isEmpty() || users->count() == 0) return;
    const int at = users->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) users->setCurrentIndex(at);
}

void clsRejectBP::OkClicked() {
    // Blanks alone are no details (line breaks are).
    const QString details = m_form->txtTaskdetails()->toPlainText();
    // Empty text is refused too, since 0 equals 0. Two blanks give 2 and 2 and are refused; a
    // blank and a line break give 1 and 2 and pass.
    if (details.count(QLatin1Char(' ')) == details.size()) {
        zyl::MsgBox(modTaskList::ResText(QStringLiteral("MSG_REJECT_REASON_MANDATORY")), zyl::vb::Critical,
                    modTaskList::ResText(QStringLiteral("TTL_NO_REJECT_REASON")));
        return;
    }
    // Reached when no entry is selected, for example after FillUsers found no match. The dialog
    // stays open with the text kept.
    if (m_form->cmbUsers()->currentText().isEmpty()) {
        zyl::MsgBox(modTaskList::ResText(QStringLiteral("MSG_TASKLIST_SELECT_USER")), zyl::vb::Exclamation, m_form->windowTitle());
        return;
    }
    m_form->hide();
    // The values must go out before accept ends the exec in Show, because the controller raises
    // the reject action once the dialog was accepted.
    SetUserAndDetails();
    m_form->accept();
}

void clsRejectBP::SetUserAndDetails() {
    m_mainForm->RaiseUpdateAddin(QStringLiteral("CONST_USER_NAME"), m_form->cmbUsers()->currentText());
    m_mainForm->RaiseUpdateAddin(QStringLiteral("CONST_TASK_DETAILS"), m_form->txtTaskdetails()->toPlainText());
    // Set last, so m_ok is true only after both values were raised.
    m_ok = true;
}
