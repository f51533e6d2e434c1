#pragma once
// The login dialog of the connection component: user name, password and project, the server
// it connects to, a message line for a refused login and, when asked for, a button that opens
// the preferences component's connection page.
//
// OK hands user, password and project to the login attempt; the dialog closes when the
// attempt succeeds and otherwise shows the attempt's message and stays open with the password
// selected, so the user can try again. Cancel (or Escape) closes it without a login.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zylconn2 {

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    // The texts of the dialog (from the resource component, in English when it has none).
    struct Texts {
        QString title = QStringLiteral("Connect");
        QString user = QStringLiteral("&User name:");
        QString password = QStringLiteral("&Password:");
        QString project = QStringLiteral("P&roject:");
        QString server = QStringLiteral("Server:");
        QString ok = QStringLiteral("OK");
        QString cancel = QStringLiteral("Cancel");
        QString preferences = QStringLiteral("P&references...");
        QString noUser = QStringLiteral("Enter your user name.");
        QString connecting = QStringLiteral("Connecting...");
    };
    // "" when the login succeeded, else the message to show.
    using Attempt = std::function<QString(const QString& user, const QString& password, const QString& project)>;
    // Opens the preferences and answers the server to show afterwards.
    using Preferences = std::function<QString()>;

    LoginDialog(const Texts& texts, const QString& server, QWidget* parent = nullptr);

    void setUserName(const QString& user);
    void setProject(const QString& project);
    void setAttempt(Attempt attempt) { m_attempt = std::move(attempt); }
    // With an action the dialog shows its preferences button.
    void setPreferences(Preferences preferences);

    QString userName() const;
    QString project() const;
    QString message() const;

private slots:
    void tryLogin();
    void openPreferences();

private:
    void showMessage(const QString& text);

    Texts m_texts;
    Attempt m_attempt;
    Preferences m_preferences;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_project = nullptr;
    QLabel* m_server = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_preferencesButton = nullptr;
};

}  // namespace zylconn2
