#pragma once
// frmDelegate: the delegate dialog's form: the members of the task's group (a pick-only
// list with a browse button), a button that shows a member's assigned tasks, OK and
// Cancel. Cancel is the default and the cancel button, so Enter and Escape close the
// dialog without accepting. The logic is its controller's (clsDelegate).

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class clsDelegate;

class frmDelegate : public QDialog {
    Q_OBJECT
public:
    explicit frmDelegate(clsDelegate* controller, QWidget* parent = nullptr);

    void AddUser(const QString& name);
    void SelectFirstUser();
    void ClearUsers();

    QComboBox* cmbUsers() const { return m_users; }
    QPushButton* cmdBrowser() const { return m_browse; }
    QPushButton* cmdDisplay() const { return m_display; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }
    QLabel* lblDescription() const { return m_description; }

private:
    clsDelegate* m_controller;
    QLabel* m_description = nullptr;
    QComboBox* m_users = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_display = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
