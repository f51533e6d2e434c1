// frmReason: the reason of completing an engineering order.

#include "frmReason.h"
#include "IHostServices.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "ResourceTexts.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zylsp {

frmReason::frmReason(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmReason"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_txtReason = new QPlainTextEdit(this);
    m_txtReason->setObjectName(QStringLiteral("txtReason"));
    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    layout->addWidget(m_txtReason);
    layout->addWidget(m_cmdOK, 0, Qt::AlignHCenter);
    resize(420, 220);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

frmReason::~frmReason() = default;

// The texts come from the shared resources of the workspace, fetched again on each call. The
// workspace must therefore be set before ShowReason(); the values fill the text's placeholders.
QString frmReason::res(const QString& key, const QVariantList& values) const {
    const QVariant shared = zyl::vbObject(zyl::PluginCaller(m_workspace.data()).sharedRes());
    return zyl::resText(zyl::toObject(shared), key, values);
}

void frmReason::ShowReason() {
    setWindowTitle(res(QStringLiteral("TTL_REASON_FOR_COMPLETE_BP"), {m_eoId}));
    m_cmdOK->setText(res(QStringLiteral("BTN_OK")));
    m_reason.clear();
    // Cancelled is the starting state and only an accepted OK clears it, so closing by the frame
    // needs no handler of its own. The workspace reference is dropped after exec(), so a caller
    // has to set it again before another showing.
    m_cancelled = true;
    exec();
    // Unloading releases the reference to the workspace.
    m_workspace = nullptr;
}

void frmReason::cmdOK_Click() {
    const QString text = m_txtReason->toPlainText();
    // Only blanks count as empty; line breaks are a reason.
    bool blank = true;
    // Three spaces are refused, while a single line break or tab passes, since only the space
    // character is skipped.
    for (const QChar c : text)
        if (c != QLatin1Char(' ')) {
            blank = false;
            break;
        }
    if (blank) {
        zyl::MsgBox(res(QStringLiteral("MSG_REASON_MANDATORY")), zyl::vb::OKOnly);
        return;
    }
    // Stored untrimmed: blanks around the reason reach the caller.
    m_reason = text;
    m_cancelled = false;
    accept();
}

}  // namespace zylsp
