#pragma once
// The dialog of the password component: who the account is, the old password, the new one
// twice, and a message line.
//
// OK checks the fields and hands the two passwords to the change attempt; the dialog closes
// when the attempt succeeds, and otherwise shows the attempt's message (a field left empty,
// a confirmation that differs, the server's refusal) and stays open for another try. Cancel
// (or Escape) closes it without a change. The password fields are emptied whenever the dialog
// closes, so no password outlives it.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zylpassword {

class frmPassword : public QDialog {
    Q_OBJECT
public:
    // The texts of the dialog (from the resource file, in English when it has none).
    struct Texts {
        QString title = QStringLiteral("Change Password");
        QString user = QStringLiteral("User name:");
        QString connection = QStringLiteral("Connection:");
        QString oldPassword = QStringLiteral("&Old password:");
        QString newPassword = QStringLiteral("&New password:");
        QString confirmPassword = QStringLiteral("&Confirm new password:");
        QString ok = QStringLiteral("OK");
        QString cancel = QStringLiteral("Cancel");
        QString noOldPassword = QStringLiteral("Enter your old password.");
        QString noNewPassword = QStringLiteral("Enter the new password.");
        QString notConfirmed = QStringLiteral("The new password and its confirmation differ.");
    };
    // "" when the password was changed, else the message to show.
    using Attempt = std::function<QString(const QString& oldPassword, const QString& newPassword)>;

    frmPassword(const Texts& texts, const QString& user, const QString& connection, bool oldRequired,
                QWidget* parent = nullptr);

    void setAttempt(Attempt attempt) { m_attempt = std::move(attempt); }
    QString message() const;

    void done(int result) override;

private slots:
    void tryChange();

private:
    void showMessage(const QString& text, QLineEdit* focus);
    void clearPasswords();

    Texts m_texts;
    bool m_oldRequired = true;
    Attempt m_attempt;
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace zylpassword
