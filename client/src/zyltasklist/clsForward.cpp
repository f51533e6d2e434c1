/*
 * Runs one showing of the forward dialog, from the server query to the chosen step. Show builds
 * the form, takes the order id from the current task, fills the step box through the query, sets
 * the texts and then opens the dialog modally. Browsing works on the response kept by that query,
 * so it sends no new request. The answer leaves by two ways: the step goes out through the window
 * controller, and the OK flag tells the caller whether the action is to be raised.
 */
#include "clsForward.h"

#include "Dialogs.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "Variant.h"
#include "clsCommWrapper2.h"
#include "clsMainForm.h"
#include "frmFormward.h"
#include "frmTaskList.h"
#include "modTaskDialogs.h"
#include "modTaskList.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

clsForward::clsForward(clsMainForm* mainForm) : m_mainForm(mainForm) {}

// Defaulted here, where frmFormward is complete: the header only declares it, and the unique_ptr
// needs the full type to delete the form.
clsForward::~clsForward() = default;

void clsForward::Show() {
    m_ok = false;
    try {
        m_form = std::make_unique<frmFormward>(this, m_mainForm ? static_cast<QWidget*>(m_mainForm->Form()) : nullptr);
        m_eoId = m_mainForm->CurrentTaskField(QStringLiteral("EO_USER_TASK.EO_ID"));
        // Needs the form, which it fills, and m_eoId, which goes into the request, so both are set
        // before this call.
        QueryResumeSteps();
        ModGeneral::ApplyResourceFonts(m_form.get());
        m_form->setWindowTitle(modTaskList::ResText(QStringLiteral("LBL_TASKLIST_FORWARD_EO")) + QStringLiteral(" - ") + m_eoId);
        m_form->lblDescription()->setText(modTaskList::ResText(QStringLiteral("LBL_TASKLIST_SELECT_FORWARD_TASK")));
        m_form->lblDescription()->adjustSize();
        m_form->cmdOK()->setText(modTaskList::ResText(QStringLiteral("BTN_OK")));
        m_form->cmdCancel()->setText(modTaskList::ResText(QStringLiteral("BTN_CANCEL")));
        m_form->cmdBrowser()->setText(modTaskList::ResText(QStringLiteral("BTN_TASKLIST_BROWSER")));
    } catch (const std::exception& e) {
        ModGeneral::SetMousePointer(0);
        const auto* vb = dynamic_cast<const zyl::VbError*>(&e);
        ModGeneral::ShowCriticalError(vb ? *vb : zyl::VbError(zyl::err::InvalidProcedureCall, QString::fromUtf8(e.what())),
                                      QStringLiteral("clsForward:Show"));
        m_form.reset();
        return;
    }
    m_form->exec();
}

void clsForward::QueryResumeSteps() {
    const QString request = modTaskDialogs::ResumeStepsRequest(m_eoId);
    QString status;
    QVariant messages;
    const QString response = m_mainForm->SendTaskRequest(request, status, messages);
    // Every code but "OK" and "WARNING" is a failure (an unknown code too: it listed nothing
    // and said nothing).
    const bool failed = !clsCommWrapper2::IsSuccessCode(status);
    QString detail;
    if (failed && messages.typeId() == QMetaType::QString && !messages.toString().isEmpty())
        detail = QStringLiteral("ERROR = [") + messages.toString() + QStringLiteral("]");
    if (failed) {
        // A refused query is reported without an exception, so Show carries on and opens the
        // dialog with no steps in it.
        zyl::MsgBox(QStringLiteral("Request QueryResumeSteps failed : ") + detail);
        return;
    }
    if (response.isEmpty()) return;
    m_lastResponse = response;
    QStringList steps;
    try {
        steps = modTaskDialogs::RowsetColumn(response, QStringLiteral("EO_ROUTE_STEP.STEP_ID"));
    } catch (const zyl::VbError& e) {
        // Any other error goes up to Show, which reports it and drops the form.
        if (e.number() != zyl::err::ObjectVariableNotSet) throw;
        return;  // no data node: nothing to list
    }
    // Each step with its name, where the reply gives one (a bare "10", "20" told the user
    // nothing); the step's id is what the dialog hands over.
    QStringList names;
    try {
        names = modTaskDialogs::RowsetColumn(response, QStringLiteral("EO_ROUTE_STEP.STEP_NAME"));
    } catch (const zyl::VbError& e) {
        zyl::logSkippedStep(lcTaskList(), "clsForward:QueryResumeSteps", QStringLiteral("the step names"), e);
    }
    // names.value(i) gives an empty text past the end, so with three ids and one name the second
    // and third steps are added with their id alone.
    for (int i = 0; i < steps.size(); ++i) m_form->AddStep(steps.at(i), names.value(i));
    m_form->SelectFirstStep();
}

void clsForward::SetStep(const QString& step) {
    m_ok = true;
    m_mainForm->RaiseUpdateAddin(QStringLiteral("CONST_STEP_NAME"), step);
}

QString clsForward::BrowseStepsList() {
    ModGeneral::SetMousePointer(11);
    QStringList fields;
    QString label;
    clsMainForm::GetListDefinition(fields, label, modTaskDialogs::ListFilePath(), QStringLiteral("FORWARD_EO"));
    QString chosen;
    // The label stays empty when the list file cannot be loaded or has no FORWARD_EO node; no list
    // opens then, and the empty result counts as no choice.
    if (!label.isEmpty())
        chosen = modTaskDialogs::BrowseList(m_lastResponse, QStringLiteral("EO_ROUTE_STEP"), QStringLiteral("EO_ROUTE_STEP.STEP_ID"),
                                            modTaskList::ResText(label), true);
    ModGeneral::SetMousePointer(0);
    return chosen;
}

void clsForward::BrowseSteps() {
    const QString chosen = BrowseStepsList();
    if (chosen.isEmpty()) return;
    // The id is looked up in the entries' user data, not in the text shown. -1 means the box does
    // not hold it, and the selection stays as it was.
    const int at = m_form->cmbSteps()->findData(chosen, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) m_form->cmbSteps()->setCurrentIndex(at);
}
