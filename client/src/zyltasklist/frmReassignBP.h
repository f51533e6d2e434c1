#pragma once
// frmReassignBP: the reassign dialog's form: the user who is to handle the step (a
// pick-only list with a browse button). No default button; Escape cancels. The logic is its
// controller's (clsreassignBP).

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class clsreassignBP;

class frmReassignBP : public QDialog {
    Q_OBJECT
public:
    explicit frmReassignBP(clsreassignBP* controller, QWidget* parent = nullptr);

    QComboBox* cmbUsers() const { return m_users; }
    QPushButton* cmdBrowser() const { return m_browse; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }
    QLabel* lblSelectUser() const { return m_lblUser; }

private:
    clsreassignBP* m_controller;
    QLabel* m_lblUser = nullptr;
    QComboBox* m_users = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
