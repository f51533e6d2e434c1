#pragma once
// clsForward: the forward dialog's controller, made for one showing. It lists the steps at
// which the rejected order may go on ("QueryResumeSteps"), offers the browse list over the
// last response, and on OK hands the chosen step to the window controller
// ("CONST_STEP_NAME").

#include <QString>

#include <memory>

class clsMainForm;
class frmFormward;

class clsForward {
public:
    explicit clsForward(clsMainForm* mainForm);
    ~clsForward();

    void Show();
    bool OK() const { return m_ok; }
    void setOK(bool ok) { m_ok = ok; }

    void QueryResumeSteps();
    void SetStep(const QString& step);
    void BrowseSteps();
    QString BrowseStepsList();

    QString EOID() const { return m_eoId; }
    QString LastResponse() const { return m_lastResponse; }
    frmFormward* Form() const { return m_form.get(); }

private:
    clsMainForm* m_mainForm;
    std::unique_ptr<frmFormward> m_form;
    QString m_eoId;
    QString m_lastResponse;
    bool m_ok = false;
};
