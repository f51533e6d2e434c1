#pragma once
// frmDoubleApprove: asks the user to type their name and password again before a step is
// approved, and writes one result word into the calling engine: "OK", "EMPTY_USERNAME",
// "MISMATCH" (the typed name also written as DoubleApproveUserName), "INVALID_PASSWORD" or
// "CANCEL".
//
// The password is never handed to the form and never compared here: the typed name and
// password go to the verifier the caller gives (the server's "VerifyCredentials"), and only
// when the name is the logged-in user's. The password box is emptied after every OK.

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class clsTaskList;

class frmDoubleApprove : public QDialog {
    Q_OBJECT
public:
    using Verifier = std::function<bool(const QString& userName, const QString& password)>;

    explicit frmDoubleApprove(QWidget* parent = nullptr);

    void setCallingClass(clsTaskList* engine) { m_engine = engine; }
    void setCurrentUserName(const QString& name) { m_currentUserName = name; }
    void setEOID(const QString& id) { m_eoId = id; }
    void setStepID(const QString& id) { m_stepId = id; }
    void setVerifier(Verifier verifier) { m_verifier = std::move(verifier); }

    // Sets the texts, fills the user name and empties the password box.
    void Load();

    QLineEdit* txtUserName() const { return m_userName; }
    QLineEdit* txtPassword() const { return m_password; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

private:
    void onOK();
    void onCancel();
    void setResult(const QString& word);

    QPointer<clsTaskList> m_engine;
    QString m_currentUserName, m_eoId, m_stepId;
    Verifier m_verifier;
    QLabel* m_confirm = nullptr;
    QLabel* m_userNameLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
