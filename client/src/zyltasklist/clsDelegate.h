#pragma once
// clsDelegate: the delegate dialog's controller, made for one showing. It lists the members
// of the task's group ("UserByGroup"), offers the browse list over the last response and
// the replace-user viewer for a member, and on OK hands the chosen member to the window
// controller ("CONST_USER_NAME").
//
// The list is emptied before it is filled again, so the repeated query of a browse lists
// every member once (filling it again without emptying listed each member twice).

#include <QString>
#include <QStringList>

#include <memory>

class clsMainForm;
class frmDelegate;

class clsDelegate {
public:
    explicit clsDelegate(clsMainForm* mainForm);
    ~clsDelegate();

    // Queries the members, then shows the dialog modally; a failure of the query is shown
    // (place "clsDelegate:Show") and the dialog does not open.
    void Show();
    bool OK() const { return m_ok; }
    void setOK(bool ok) { m_ok = ok; }

    void QueryUsersByGroup(const QStringList& fields = {QStringLiteral("USERS.USER_NAME")});
    void GetGroupUsers(const QStringList& names);
    void SetUser(const QString& name);
    void BrowseUsers();
    QString BrowseUsersList();
    void DisplayAssignedTasks(const QString& name);

    QString GroupName() const { return m_groupName; }
    QString StepID() const { return m_stepId; }
    QString LastResponse() const { return m_lastResponse; }
    frmDelegate* Form() const { return m_form.get(); }

private:
    clsMainForm* m_mainForm;
    std::unique_ptr<frmDelegate> m_form;
    QString m_groupName;
    QString m_stepId;
    QString m_lastResponse;
    bool m_ok = false;
};
