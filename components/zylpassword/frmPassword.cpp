/*
 * Asks for the old password and twice for the new one, and stays open until a change succeeds or
 * the user cancels. OK runs tryChange, which checks the fields and calls the attempt given through
 * setAttempt before the dialog is run; an empty answer accepts the dialog, another one appears in
 * the message line. Accepting and rejecting both end in done, which empties the fields.
 */
#include "frmPassword.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zylpassword {

frmPassword::frmPassword(const Texts& texts, const QString& user, const QString& connection, bool oldRequired,
                         QWidget* parent)
    : QDialog(parent), m_texts(texts), m_oldRequired(oldRequired) {
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(texts.title);
    setModal(true);

    auto* userLabel = new QLabel(user, this);
    userLabel->setObjectName(QStringLiteral("lblUser"));
    auto* connectionLabel = new QLabel(connection, this);
    connectionLabel->setObjectName(QStringLiteral("lblConnection"));

    auto makePasswordField = [this](const char* name) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setEchoMode(QLineEdit::Password);
        // Keeps the typed text out of the clipboard and of input-method history.
        field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        return field;
    };
    m_old = makePasswordField("txtOldPassword");
    m_new = makePasswordField("txtNewPassword");
    m_confirm = makePasswordField("txtConfirmPassword");

    auto* form = new QFormLayout;
    form->addRow(texts.user, userLabel);
    // The label is a child of the dialog either way, so without a row it has to be hidden or it
    // would be drawn outside the layout.
    if (!connection.isEmpty()) form->addRow(texts.connection, connectionLabel);
    else connectionLabel->hide();
    form->addRow(texts.oldPassword, m_old);
    form->addRow(texts.newPassword, m_new);
    form->addRow(texts.confirmPassword, m_confirm);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_message->hide();

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(texts.ok, QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(texts.cancel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Connected to tryChange and not to accept, so a click alone does not close the dialog.
    connect(m_ok, &QPushButton::clicked, this, &frmPassword::tryChange);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    m_old->setFocus();
}

// Asks isHidden and not isVisible, because a label in a dialog that is not on screen is not
// visible even when its message is set.
QString frmPassword::message() const { return m_message->isHidden() ? QString() : m_message->text(); }

void frmPassword::tryChange() {
    if (m_oldRequired && m_old->text().isEmpty()) return showMessage(m_texts.noOldPassword, m_old);
    if (m_new->text().isEmpty()) return showMessage(m_texts.noNewPassword, m_new);
    if (m_new->text() != m_confirm->text()) {
        // The new password stays, so just the confirmation has to be typed again.
        m_confirm->clear();
        return showMessage(m_texts.notConfirmed, m_confirm);
    }
    // Keeps a second click from starting another attempt if events are processed while this one
    // runs.
    m_ok->setEnabled(false);
    const QString answer = m_attempt ? m_attempt(m_old->text(), m_new->text()) : QString();
    m_ok->setEnabled(true);
    if (answer.isEmpty()) {
        accept();
        return;
    }
    // A refusal most often means a mistyped old password: it is asked for again.
    m_old->clear();
    showMessage(answer, m_old);
}

void frmPassword::showMessage(const QString& text, QLineEdit* focus) {
    m_message->setText(text);
    m_message->show();
    focus->setFocus();
    focus->selectAll();
}

void frmPassword::clearPasswords() {
    for (QLineEdit* field : {m_old, m_new, m_confirm}) field->clear();
}

void frmPassword::done(int result) {
    // Emptied before the base class emits its finished signals, so their receivers find no
    // password in the fields.
    clearPasswords();
    QDialog::done(result);
}

}  // namespace zylpassword
