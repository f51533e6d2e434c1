/*
 * Runs the reassign dialog from preparation to the handing over of the chosen user. Show reads the
 * logged-in user and the current task's fields, words the captions, has LoadUsers request and fill
 * the user box, and then runs the dialog modally. The browse list only moves the selection within
 * that box. OkClicked passes the result on through SetUser, and m_ok tells the caller whether that
 * happened.
 */
#include "clsreassignBP.h"
#include "ObjectAs.h"
#include "IConnect.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "clsMainForm.h"
#include "frmReassignBP.h"
#include "frmTaskList.h"
#include "modTaskDialogs.h"
#include "modTaskList.h"
#include "rowset/Recordset.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

clsreassignBP::clsreassignBP(clsMainForm* mainForm) : m_mainForm(mainForm) {}

clsreassignBP::~clsreassignBP() = default;

QString clsreassignBP::StatusText(const QString& status) {
    // Exact comparison; any other status gives an empty text, which the captions in Show allow
    // for.
    if (status == QLatin1String("FAILED")) return modTaskList::ResText(QStringLiteral("LBL_FAILED_STATUS"));
    if (status == QLatin1String("REJECTED")) return modTaskList::ResText(QStringLiteral("LBL_REJECTED_STATUS"));
    return QString();
}

void clsreassignBP::Show() {
    // Cleared first, so a failure while preparing or a cancelled dialog reads as not confirmed.
    m_ok = false;
    try {
        m_form = std::make_unique<frmReassignBP>(this, m_mainForm ? static_cast<QWidget*>(m_mainForm->Form()) : nullptr);
        // The logged-in user: the text between the first "<USER_NAME>" and "</USER_NAME>"
        // of the connection component's ConnectInfo, found without regard to case.
        const std::shared_ptr<QObject> connection = zyl::CreateObject(QStringLiteral("zylconn2.IConnect"));
        const QString info = zyl::objectAs<IConnect>(connection.get(), QStringLiteral("the connection component"))->ConnectInfo();
        const int open = info.indexOf(QLatin1String("<USER_NAME>"), 0, Qt::CaseInsensitive);
        const int close = info.indexOf(QLatin1String("</USER_NAME>"), 0, Qt::CaseInsensitive);
        // 11 is the length of "<USER_NAME>". In "<USER_NAME>ann</USER_NAME>" open is 0 and close
        // is 14, so mid(11, 3) gives "ann". A close tag missing or lying before the end of the
        // open tag fails here, while an empty name (close at 11) passes.
        if (open < 0 || close < open + 11) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
        m_currentUser = info.mid(open + 11, close - open - 11);
        // Must be set before LoadUsers, whose request is limited to this project.
        m_project = m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.PROJECT_ID"));
        ModGeneral::ApplyResourceFonts(m_form.get());
        const QString status = StatusText(m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.STATUS")));
        const QString step = m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.STEP_ID"));
        const QString stepName = StepName(m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID")), step);
        // An empty status or step name would leave stray blanks; trimmed() takes them off the step
        // part and simplified() closes the gaps in the finished caption.
        m_form->setWindowTitle(
            modTaskList::ResText(QStringLiteral("LBL_TASKLIST_REASSIGN_TASK"), {status, (step + QLatin1Char(' ') + stepName).trimmed()})
                .simplified());
        m_form->cmdOK()->setText(modTaskList::ResText(QStringLiteral("BTN_OK")));
        m_form->cmdCancel()->setText(modTaskList::ResText(QStringLiteral("BTN_CANCEL")));
        // Deviation: the step is named (its name, else its number) after the status text, which
        // is empty for a step in progress: "Select the user to handle the  step:" named nothing.
        const QString named = (status + QLatin1Char(' ') + (stepName.isEmpty() ? step : stepName)).trimmed();
        m_form->lblSelectUser()->setText(modTaskList::ResText(QStringLiteral("LBL_TASKLIST_SELECT_USER_TO_HANDLE"), {named}));
        m_form->lblSelectUser()->adjustSize();
        // Comes after m_currentUser is set, as FillUsers compares each name with it to preselect
        // one.
        LoadUsers();
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        const auto* vb = dynamic_cast<const zyl::VbError*>(&e);
        ModGeneral::ShowCriticalError(vb ? *vb : zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(e.what())),
                                      QStringLiteral("clsreassignBP:Show"));
        // The form is dropped and exec() is never reached, so after a failed preparation Form()
        // returns null and OK stays False.
        m_form.reset();
        return;
    }
    m_form->exec();
}

// The name of the order's step as its route gives it; "" when the route cannot be read (the
// step is then named by its number).
QString clsreassignBP::StepName(const QString& eoId, const QString& stepId) {
    if (eoId.isEmpty() || stepId.isEmpty()) return QString();
    try {
        QString status;
        QVariant messages;
        const QString response = m_mainForm->SendTaskRequest(modTaskDialogs::RouteStepsRequest(eoId), status, messages);
        if (!clsCommWrapper2::IsSuccessCode(status)) return QString();
        // The two columns are matched by row: with ids "10", "20" and names "Cut", "Weld", step
        // "20" is found at 1 and gives "Weld". value() returns an empty string if the name column
        // is shorter.
        const QStringList ids = modTaskDialogs::RowsetColumn(response, QStringLiteral("EO_ROUTE_STEP.STEP_ID"));
        const QStringList names = modTaskDialogs::RowsetColumn(response, QStringLiteral("EO_ROUTE_STEP.STEP_NAME"));
        const int at = ids.indexOf(stepId);
        return at >= 0 ? names.value(at) : QString();
    } catch (const zyl::VbError& e) {
        // Only a VbError is absorbed here; another exception goes on to Show, which reports it and
        // gives up the dialog.
        zyl::logSkippedStep(lcTaskList(), "clsreassignBP:Show", QStringLiteral("the step's name"), e);
        return QString();
    }
}

void clsreassignBP::LoadUsers() {
    const QString request = QueryAuthorizedUsers();
    QString status;
    QVariant messages;
    const QString response = m_mainForm->SendTaskRequest(request, status, messages);
    // Without a success code the box is left as it was and the dialog still opens.
    if (clsCommWrapper2::IsSuccessCode(status)) FillUsers(response);
}

QString clsreassignBP::QueryAuthorizedUsers(const QStringList& fields) const {
    return modTaskDialogs::AuthorizedUsersRequest(fields, m_project);
}

void clsreassignBP::FillUsers(const QString& response) {
    if (response.isEmpty()) return;
    try {
        const std::unique_ptr<zyl::Recordset> rs = zyl::Recordset::open(response);
        if (!rs) return;
        QComboBox* users = m_form->cmbUsers();
        // Stays -1 when the logged-in user is not among the rows. Setting that index at the end
        // matters, because a combo box makes the first item added to an empty one current by
        // itself.
        int selected = -1;
        while (!rs->eof()) {
            const auto& fields = rs->Fields();
            for (int i = 0; i < fields.Count(); ++i) {
                // The column is picked by name, since a row also carries the other requested
                // fields, such as the full name.
                if (fields.Item(i).Name() != QLatin1String("USERS.USER_NAME")) continue;
                const QString name = zyl::vbText(fields.Item(i).Value());
                users->addItem(name);
                if (name == m_currentUser) selected = users->count() - 1;
            }
            rs->MoveNext();
        }
        users->setCurrentIndex(selected);
    } catch (const std::exception& e) {
        // Deviation: the fixed text of the failure stands in the box's details; the box says in a
        // sentence what failed and why.
        ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("clsreassignBP:FillUsers"), QString(), zyl::vb::OKOnly,
                                 QStringLiteral("Error in procedure clsreassignBP:FillUsers : ") + QString::fromUtf8(e.what()));
    }
}

QString clsreassignBP::BrowseUsersList() {
    ModGeneral::SetMousePointer(11);
    QStringList fields;
    QString label;
    clsMainForm::GetListDefinition(fields, label, modTaskDialogs::ListFilePath(), QStringLiteral("USERS"));
    QString chosen;
    // With no fields defined for the list nothing is requested, and the empty result makes
    // BrowseUsers leave the selection alone.
    if (!fields.isEmpty()) {
        const QString request = QueryAuthorizedUsers(fields);
        QString columns;
        // Each field gets the prefix and a closing semicolon: USER_NAME and FULL_NAME become
        // "USERS.USER_NAME;USERS.FULL_NAME;".
        for (const QString& f : fields) columns += QStringLiteral("USERS.") + f + QLatin1Char(';');
        chosen = modTaskDialogs::BrowseList(request, QStringLiteral("USERS"), columns,
                                            modTaskList::ResText(QStringLiteral("LBL_USERS")), false);
    }
    ModGeneral::SetMousePointer(0);
    return chosen;
}

void clsreassignBP::BrowseUsers() {
    const QString chosen = BrowseUsersList();
    if (chosen.isEmpty()) return;
    // The chosen text must equal an item already in the box, case included; otherwise the
    // selection stays as it was.
    const int at = m_form->cmbUsers()->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) m_form->cmbUsers()->setCurrentIndex(at);
}

void clsreassignBP::OkClicked() {
    // Tested before hiding, so the dialog is still visible when the user has to choose again.
    if (m_form->cmbUsers()->currentText().isEmpty()) {
        zyl::MsgBox(modTaskList::ResText(QStringLiteral("MSG_TASKLIST_SELECT_USER")), zyl::vb::Exclamation, m_form->windowTitle());
        return;
    }
    m_form->hide();
    // Precedes accept(), so both values have been handed over by the time the dialog is accepted.
    SetUser();
    m_form->accept();
}

void clsreassignBP::SetUser() {
    m_mainForm->RaiseUpdateAddin(QStringLiteral("CONST_CURRENT_USER"), m_currentUser);
    m_mainForm->RaiseUpdateAddin(QStringLiteral("CONST_USER_NAME"), m_form->cmbUsers()->currentText());
    // Set last: an exception from either call above leaves OK False.
    m_ok = true;
}
