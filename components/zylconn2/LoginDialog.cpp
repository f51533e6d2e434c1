/*
 * Builds the login form and runs the login while the dialog is still open. A click on OK goes to
 * tryLogin, which hands the trimmed user and project and the password to the m_attempt callback;
 * an empty answer closes the dialog, other text goes to the message line for another try. Both
 * callbacks are set after construction, and without m_preferences its button stays hidden.
 */
#include "LoginDialog.h"

#include "Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace zylconn2 {

LoginDialog::LoginDialog(const Texts& texts, const QString& server, QWidget* parent)
    : QDialog(parent), m_texts(texts) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(texts.title);
    setModal(true);

    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("txtUserName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_project = new QLineEdit(this);
    m_project->setObjectName(QStringLiteral("txtProject"));
    m_server = new QLabel(server, this);
    m_server->setObjectName(QStringLiteral("lblServer"));
    m_server->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(texts.user, m_user);
    form->addRow(texts.password, m_password);
    form->addRow(texts.project, m_project);
    form->addRow(texts.server, m_server);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    // The message in red through the label's palette: a style sheet gives the dialog a style
    // of its own, parsed and applied to each of its widgets when it is first shown.
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    m_message->setPalette(red);
    m_message->hide();

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(texts.ok, QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(texts.cancel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_preferencesButton = buttons->addButton(texts.preferences, QDialogButtonBox::ResetRole);
    m_preferencesButton->setObjectName(QStringLiteral("cmdPreferences"));
    // Push buttons in a dialog are auto-default and would take Enter over from OK while focused;
    // switched off, Enter stays with OK.
    m_preferencesButton->setAutoDefault(false);
    m_preferencesButton->hide();
    // Connected to tryLogin and not to accept, which would close the dialog before the login is
    // known to have succeeded.
    connect(m_ok, &QPushButton::clicked, this, &LoginDialog::tryLogin);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_preferencesButton, &QPushButton::clicked, this, &LoginDialog::openPreferences);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    setMinimumWidth(380);
    m_user->setFocus();
}

void LoginDialog::setUserName(const QString& user) {
    m_user->setText(user);
    // With the user known, the password is what is typed next.
    if (!user.isEmpty()) m_password->setFocus();
}

void LoginDialog::setProject(const QString& project) { m_project->setText(project); }

// An empty function hides the button again.
void LoginDialog::setPreferences(Preferences preferences) {
    m_preferences = std::move(preferences);
    m_preferencesButton->setVisible(bool(m_preferences));
}

QString LoginDialog::userName() const { return m_user->text().trimmed(); }
QString LoginDialog::project() const { return m_project->text().trimmed(); }
// isVisible also needs the dialog itself on screen, so before it is shown and after it closes this
// answers "" even if the label holds text.
QString LoginDialog::message() const { return m_message->isVisible() ? m_message->text() : QString(); }

void LoginDialog::showMessage(const QString& text) {
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

// A user name of blanks only counts as none, since userName() trims; the password is passed
// exactly as typed.
void LoginDialog::tryLogin() {
    if (userName().isEmpty()) {
        showMessage(m_texts.noUser);
        m_user->setFocus();
        return;
    }
    // With no attempt set, OK just closes the dialog as accepted and the login is left to the
    // caller.
    if (!m_attempt) {
        accept();
        return;
    }
    showMessage(m_texts.connecting);
    m_ok->setEnabled(false);
    zyl::setMousePointer(11);
    const QString failure = m_attempt(userName(), m_password->text(), project());
    zyl::setMousePointer(0);
    // Enabled again before the answer is looked at, so that a refused login can be retried.
    m_ok->setEnabled(true);
    if (failure.isEmpty()) {
        // The password does not stay in the field after a successful login.
        m_password->clear();
        showMessage(QString());
        accept();
        return;
    }
    showMessage(failure);
    m_password->setFocus();
    m_password->selectAll();
}

void LoginDialog::openPreferences() {
    if (!m_preferences) return;
    const QString server = m_preferences();
    // Only the label changes, as m_attempt is not given the server; an empty answer keeps the one
    // shown.
    if (!server.isEmpty()) m_server->setText(server);
}

}  // namespace zylconn2
