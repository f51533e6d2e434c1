/*
 * Asks for the user's name and password and turns the answer into one result word written to the
 * calling engine. The caller sets the engine, user name, ids and verifier first, then calls Load,
 * which uses them for the texts and the prefilled name. onOK picks the word and closes the form as
 * accepted whatever the word is, so the caller must read the word and not the dialog's return
 * code. onCancel writes its own word and rejects.
 */
#include "frmDoubleApprove.h"

#include "ModGeneral.h"
#include "VbError.h"
#include "clsTaskList.h"
#include "modTaskList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmDoubleApprove::frmDoubleApprove(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmDoubleApprove"));
    setModal(true);
    m_confirm = new QLabel(this);
    m_confirm->setObjectName(QStringLiteral("lblConfirm"));
    m_userNameLabel = new QLabel(this);
    m_userNameLabel->setObjectName(QStringLiteral("lblUserName"));
    m_passwordLabel = new QLabel(this);
    m_passwordLabel->setObjectName(QStringLiteral("lblPassword"));
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("txtUserName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Each field is named by its label, for the keyboard and for assistive technology alike.
    m_userNameLabel->setBuddy(m_userName);
    m_passwordLabel->setBuddy(m_password);

    auto* fields = new QGridLayout;
    fields->addWidget(m_userNameLabel, 0, 0);
    fields->addWidget(m_userName, 0, 1);
    fields->addWidget(m_passwordLabel, 1, 0);
    fields->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_confirm);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(340, 124);  // 5100 x 1860 twips

    connect(m_ok, &QPushButton::clicked, this, &frmDoubleApprove::onOK);
    connect(m_cancel, &QPushButton::clicked, this, &frmDoubleApprove::onCancel);
    // Esc and the title bar's close box reject the dialog: the caller has already set
    // "CANCEL", so either ends the approval.
}

// Reads m_stepId, m_eoId and m_currentUserName, so their setters must run first. An error while
// reading a text is shown and leaves the remaining texts unset, but the default button, the name
// and the empty password box are still set below.
void frmDoubleApprove::Load() {
    ModGeneral::ApplyResourceFonts(this);
    try {
        setWindowTitle(modTaskList::ResText(QStringLiteral("LBL_CONFIRM_USER_DETAILS2"), {m_stepId, m_eoId}));
        m_passwordLabel->setText(modTaskList::ResText(QStringLiteral("LBL_CNT_PASSWORD")));
        m_userNameLabel->setText(modTaskList::ResText(QStringLiteral("LBL_CNT_USER_NAME")));
        m_confirm->setText(modTaskList::ResText(QStringLiteral("LBL_CONFIRM_APPROVE_TASK"), {m_stepId, m_eoId}));
        m_cancel->setText(modTaskList::ResText(QStringLiteral("BTN_CANCEL")));
        m_ok->setText(modTaskList::ResText(QStringLiteral("BTN_OK")));
    } catch (const zyl::VbError& e) {
        ModGeneral::ShowCriticalError(e, QStringLiteral("frmDoubleApprove:myResource"));
    }
    // Here Enter means OK. Both properties are turned off on Cancel because Qt makes a dialog's
    // push buttons auto-default, and Cancel would otherwise take over Enter when it has the focus.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel->setDefault(false);
    m_cancel->setAutoDefault(false);
    m_userName->setText(m_currentUserName);
    m_password->clear();
}

void frmDoubleApprove::setResult(const QString& word) {
    if (m_engine) m_engine->setDoubleApproveResult(word);
}

// The name is compared exactly, case included. With "ANNA" logged in, "anna" gives MISMATCH and is
// reported to the engine, two blanks give EMPTY_USERNAME, and "ANNA" with a refused password, or
// with no verifier set, gives INVALID_PASSWORD.
void frmDoubleApprove::onOK() {
    const QString user = m_userName->text();
    QString password = m_password->text();
    // The box is emptied before the verifier runs, so it is blank whichever branch follows.
    m_password->clear();
    QString word;
    if (user == m_currentUserName && m_verifier && m_verifier(user, password)) {
        word = QStringLiteral("OK");
    } else if (user.trimmed().isEmpty()) {
        word = QStringLiteral("EMPTY_USERNAME");
    } else if (user != m_currentUserName) {
        word = QStringLiteral("MISMATCH");
        if (m_engine) m_engine->setDoubleApproveUserName(user);
    } else {
        word = QStringLiteral("INVALID_PASSWORD");
    }
    // Overwrites the local string, so this has to stay after the verifier call that reads it.
    password.fill(QLatin1Char(' '));
    setResult(word);
    // Once the engine is dropped, a later setResult writes nothing and the word just given stands.
    m_engine = nullptr;
    accept();
}

void frmDoubleApprove::onCancel() {
    m_password->clear();
    setResult(QStringLiteral("CANCEL"));
    reject();
}
