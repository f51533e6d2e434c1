#pragma once
// clsreassignBP: the reassign dialog's controller, made for one showing. It lists the users
// of the task's project ("AuthorizedUsers") with the logged-in user preselected, offers the
// browse list, and on OK hands the logged-in user and the chosen user to the window
// controller ("CONST_CURRENT_USER", "CONST_USER_NAME") before OK turns True.
//
// OK with no user chosen says so and keeps the dialog open.

#include <QString>
#include <QStringList>

#include <memory>

class clsMainForm;
class frmReassignBP;

class clsreassignBP {
public:
    explicit clsreassignBP(clsMainForm* mainForm);
    ~clsreassignBP();

    void Show();
    bool OK() const { return m_ok; }
    void setOK(bool ok) { m_ok = ok; }

    void LoadUsers();
    // The "AuthorizedUsers" request of the task's project: the users who are at least
    // designers, administrators added, with "USERS." + each field selected (by default
    // USER_NAME and FULL_NAME).
    QString QueryAuthorizedUsers(const QStringList& fields = {QStringLiteral("USER_NAME"), QStringLiteral("FULL_NAME")}) const;
    void FillUsers(const QString& response);
    void BrowseUsers();
    QString BrowseUsersList();
    void SetUser();
    void OkClicked();
    QString CurrentUser() const { return m_currentUser; }
    frmReassignBP* Form() const { return m_form.get(); }
    // The status text of the caption: "LBL_FAILED_STATUS", "LBL_REJECTED_STATUS" or "".
    static QString StatusText(const QString& status);
    // The name the order's route gives the step ("" when it cannot be read).
    QString StepName(const QString& eoId, const QString& stepId);

private:
    clsMainForm* m_mainForm;
    std::unique_ptr<frmReassignBP> m_form;
    QString m_currentUser;
    QString m_project;
    bool m_ok = false;
};
