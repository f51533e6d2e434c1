#pragma once
// frmRejectBP: the reject dialog's form: the user to whom the step goes back (a pick-only
// list with a browse button) and the task details (at most 250 characters). No button is
// the default, so Enter in the details starts a new line; Escape cancels. The logic is its
// controller's (clsRejectBP).

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class clsRejectBP;

class frmRejectBP : public QDialog {
    Q_OBJECT
public:
    explicit frmRejectBP(clsRejectBP* controller, QWidget* parent = nullptr);

    QComboBox* cmbUsers() const { return m_users; }
    QPushButton* cmdBrowser() const { return m_browse; }
    QPlainTextEdit* txtTaskdetails() const { return m_details; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }
    QLabel* lblSelectUser() const { return m_lblUser; }
    QLabel* lblTaskDetails() const { return m_lblDetails; }

private:
    clsRejectBP* m_controller;
    QLabel* m_lblUser = nullptr;
    QLabel* m_lblDetails = nullptr;
    QComboBox* m_users = nullptr;
    QPushButton* m_browse = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
