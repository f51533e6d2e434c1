/*
 * Asks one modal question and hands back the index of the button pressed. The constructor builds
 * five buttons with placeholder texts; ShowDialog then sets captions, visibility, title, message
 * and icon before it runs the modal loop. The answer travels through m_response, which ShowDialog
 * presets and a button click overwrites. Button indexes start at 1 and the arrays at 0, hence the
 * index - 1 throughout.
 */
#include "frmMsgResponse.h"

#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsSharedRes.h"

#include "Dialogs.h"
#include "Logging.h"
#include "VbError.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The order is that of the answers: entry 3, "LBL_YES_ALL", captions button 4.
const char* const kCaptionKeys[5] = {"LBL_YES", "LBL_NO", "LBL_CANCEL", "LBL_YES_ALL", "LBL_NO_ALL"};
const int kButtonLefts[5] = {600, 1991, 3382, 4773, 6165};
constexpr int kButtonTop = 795, kButtonWidth = 1215, kButtonHeight = 375;

QString buttonName(int index) { return QStringLiteral("cmdResponse(%1)").arg(index); }

// Raises instead of returning null, so a missing resource object in SetCaptions ends ShowDialog in
// its outer catch with answer 3.
clsSharedRes& sharedRes() {
    clsSharedRes* res = modGlobals::SharedRes();
    if (!res) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return *res;
}

}  // namespace

frmMsgResponse::frmMsgResponse(QWidget* parent)
    : QDialog(parent), m_lblMsg(new QLabel(this)), m_picIcon(new QLabel(this)) {
    setObjectName(QStringLiteral("frmMsgResponse"));
    setWindowTitle(QStringLiteral("TTL_RESPONSE"));
    setModal(true);
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_lblMsg->setText(QStringLiteral("LBL_MSG"));
    m_lblMsg->setWordWrap(true);
    m_lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(QStringLiteral("lblMsg"), m_lblMsg, QRect(990, 120, 6210, 480));
    m_picIcon->setObjectName(QStringLiteral("picIcon"));
    placeTwips(QStringLiteral("picIcon"), m_picIcon, QRect(90, 90, 660, 600));
    for (int index = 1; index <= 5; ++index) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdResponse_%1").arg(index));
        // Push buttons in a QDialog are auto-default otherwise, and the focused one would take
        // Enter away from the button ShowDialog makes the default.
        button->setAutoDefault(false);
        placeTwips(buttonName(index), button, QRect(kButtonLefts[index - 1], kButtonTop, kButtonWidth, kButtonHeight));
        connect(button, &QPushButton::clicked, this, [this, index] { cmdResponse_Click(index); });
        m_buttons[index - 1] = button;
    }
    setFixedSize(toPixels(7560), toPixels(1680));
}

frmMsgResponse::~frmMsgResponse() = default;

QPushButton* frmMsgResponse::cmdResponse(int index) const {
    return index >= 1 && index <= 5 ? m_buttons[index - 1] : nullptr;
}

// At 96 dpi a button of 1215 x 375 twips becomes 81 x 25 pixels.
int frmMsgResponse::toPixels(int twips) const { return qRound(double(twips) * logicalDpiX() / 1440.0); }

// Keeps the unrounded twips beside the pixel geometry, because ShowToAllButtons computes the next
// places from m_twips.
void frmMsgResponse::placeTwips(const QString& control, QWidget* widget, const QRect& twips) {
    m_twips.insert(control, twips);
    widget->setGeometry(toPixels(twips.left()), toPixels(twips.top()), toPixels(twips.width()),
                        toPixels(twips.height()));
}

void frmMsgResponse::SetCaptions() {
    ModGeneral::ApplyResourceFonts(this);
    clsSharedRes& res = sharedRes();
    for (int index = 1; index <= 5; ++index) m_buttons[index - 1]->setText(res.strResString(QLatin1String(kCaptionKeys[index - 1])));
}

// With false, button 1 reads 1991 from button 2, button 2 reads 3382 and button 3 reads 4773, the
// place of the hidden button 4. The shift starts from the current places and true does not undo
// it, so a box takes one such call.
void frmMsgResponse::ShowToAllButtons(bool bShow) {
    m_buttons[4]->setVisible(bShow);
    m_buttons[3]->setVisible(bShow);
    if (bShow) return;
    // Each button takes the place of the next one, read before that one moves.
    for (int index = 1; index <= 3; ++index) {
        const QRect next = m_twips.value(buttonName(index + 1));
        placeTwips(buttonName(index), m_buttons[index - 1], QRect(next.left(), kButtonTop, kButtonWidth, kButtonHeight));
    }
}

qint32 frmMsgResponse::ShowDialog(const QString& strTitle, const QString& strMsg, bool bShowToAll,
                                  const QString& strIcon) {
    // Preset so that an end without a button click answers 3.
    m_response = 3;
    try {
        SetCaptions();
        ShowToAllButtons(bShowToAll);
        // The focus starts on the first button of the tab order.
        QPushButton* first = m_buttons[bShowToAll ? 3 : 0];
        QWidget::setTabOrder(first, m_buttons[bShowToAll ? 4 : 1]);
        // Enter answers 4 when the answers to all are shown, otherwise 1.
        first->setDefault(true);
        first->setFocus();
        setWindowTitle(strTitle);
        m_lblMsg->setText(strMsg);
        // A picture the resources lack leaves the box without its icon: the question is asked.
        try {
            m_picIcon->setPixmap(sharedRes().ipicResIcon(strIcon).value<QPixmap>());
        } catch (...) {
            zyl::logSkippedStep(zyl::lcCore(), "frmMsgResponse.ShowDialog", QStringLiteral("the icon ") + strIcon);
        }
        zyl::setMousePointer(0);
        // Escape and the window's close button reject the box: the answer stays Cancel.
        exec();
        return m_response;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("frmMsgResponse.ShowDialog"));
        return 3;
    }
}

void frmMsgResponse::cmdResponse_Click(int index) {
    // Stored before accept(), since ShowDialog returns m_response as soon as exec() ends.
    m_response = index;
    accept();  // hides the box, which ends the modal display
}
