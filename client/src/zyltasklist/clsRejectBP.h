#pragma once
// clsRejectBP: the reject dialog's controller, made for one showing. It lists the users of
// the task's project ("AuthorizedUsers") with the order's responsible preselected, offers
// the browse list, requires task details, and on OK hands the chosen user and the details
// to the window controller ("CONST_USER_NAME", "CONST_TASK_DETAILS") before OK turns True.
//
// OK with no user chosen says so and keeps the dialog open: a reject without a user could
// only be refused by the server after the dialog had gone.

#include <QString>
#include <QStringList>

#include <memory>

class clsMainForm;
class frmRejectBP;

class clsRejectBP {
public:
    explicit clsRejectBP(clsMainForm* mainForm);
    ~clsRejectBP();

    // Shows the dialog modally; a failure while it loads is shown (place "clsRejectBP:Show")
    // and the dialog does not open.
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
    void SetUserAndDetails();
    void OkClicked();
    QString Responsible() const { return m_responsible; }
    frmRejectBP* Form() const { return m_form.get(); }

private:
    clsMainForm* m_mainForm;
    std::unique_ptr<frmRejectBP> m_form;
    QString m_responsible;
    QString m_project;
    bool m_ok = false;
};
