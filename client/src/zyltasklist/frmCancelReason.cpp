/*
 * Asks for the reason for a cancellation in a modal dialog that OK closes only when some text is
 * entered. ShowReason sets the texts for the current m_eoId and runs the dialog; onOK checks the
 * entry and stores it in m_reason before accepting.
 */
#include "frmCancelReason.h"

#include "Dialogs.h"
#include "ModGeneral.h"
#include "modTaskList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

frmCancelReason::frmCancelReason(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmCancelReason"));
    setModal(true);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtCancelReason"));
    // Pasted formatting is dropped, leaving plain text.
    m_text->setAcceptRichText(false);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(525, 176);  // 7875 x 2640 twips
    connect(m_ok, &QPushButton::clicked, this, &frmCancelReason::onOK);
}

bool frmCancelReason::ShowReason() {
    setWindowTitle(modTaskList::ResText(QStringLiteral("TTL_REASON_FOR_CANCEL_BP"), {m_eoId}));
    m_ok->setText(modTaskList::ResText(QStringLiteral("BTN_OK")));
    ModGeneral::ApplyResourceFonts(this);
    // Emptied before each showing, so closing without OK cannot leave an earlier reason behind.
    m_reason.clear();
    return exec() == QDialog::Accepted;
}

void frmCancelReason::onOK() {
    const QString text = m_text->toPlainText();
    // The copy serves only the test for an entry of blanks. The reason is stored as typed: "  late
    // " passes and keeps its spaces.
    QString blanksRemoved = text;
    while (blanksRemoved.startsWith(QLatin1Char(' '))) blanksRemoved.remove(0, 1);
    while (blanksRemoved.endsWith(QLatin1Char(' '))) blanksRemoved.chop(1);
    if (blanksRemoved.isEmpty()) {
        zyl::MsgBox(modTaskList::ResText(QStringLiteral("MSG_REASON_MANDATORY")), zyl::vb::OKOnly);
        return;
    }
    m_reason = text;
    accept();
}
