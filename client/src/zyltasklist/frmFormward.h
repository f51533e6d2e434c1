#pragma once
// frmFormward: the forward dialog's form: the route steps at which the rejected order may
// go on (a pick-only list with a browse button), OK and Cancel. Cancel is the default and
// the cancel button, so Enter and Escape close the dialog without accepting. The logic is
// its controller's (clsForward).

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class clsForward;

class frmFormward : public QDialog {
    Q_OBJECT
public:
    explicit frmFormward(clsForward* controller, QWidget* parent = nullptr);

    // A step is listed by its id and, when given, its name ("20 - Design review"); the id is
    // what is handed over.
    void AddStep(const QString& step, const QString& name = QString());
    void SelectFirstStep();
    // The id of the step chosen ("" when the list is empty).
    QString StepID() const;

    QComboBox* cmbSteps() const { return m_steps; }
    QPushButton* cmdBrowser() const { return m_browse; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }
    QLabel* lblDescription() const { return m_description; }

private:
    clsForward* m_controller;
    QLabel* m_description = nullptr;
    QComboBox* m_steps = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
