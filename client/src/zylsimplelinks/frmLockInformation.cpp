/*
 * Builds a fixed-size modal dialog from twip coordinates, with only the heading and the button
 * given text; the captions and values start empty and are public for the caller to fill, and
 * closing passes through done(), which drops the calling object.
 */
#include "frmLockInformation.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Integer division drops the remainder: 4680 twips give 312 pixels exactly, while 1700 give 113.
int lockWindowPixels(int twips) { return twips / 15; }

}  // namespace

frmLockInformation::frmLockInformation(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLockInformation"));
    setModal(true);
    setFixedSize(lockWindowPixels(4680), lockWindowPixels(3195));
    QFont design(QStringLiteral("Lucida Sans Unicode"));
    design.setPointSizeF(9.75);
    setFont(design);
    lblLockInfo = label("lblLockInfo", 240, 240, 4200, 240, QStringLiteral("Lock Information of File"));
    lblLock = label("lblLock", 360, 720, 1700, 240);
    lblLockedBy = label("lblLockedBy", 360, 1200, 1700, 240);
    lblLockDate = label("lblLockDate", 360, 1680, 1700, 240);
    lblLockTime = label("lblLockTime", 360, 2160, 1700, 240);
    lblTxtLock = label("lblTxtLock", 2160, 720, 2300, 240);
    lblTxtLockedBy = label("lblTxtLockedBy", 2160, 1200, 2300, 240);
    lblTxtLockDate = label("lblTxtLockDate", 2160, 1680, 2300, 240);
    lblTxtLockTime = label("lblTxtLockTime", 2160, 2160, 2300, 240);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(lockWindowPixels(3000), lockWindowPixels(2640), lockWindowPixels(1455), lockWindowPixels(375));
    // accept() ends in done(), so the button also releases the calling class.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

// The captions' places follow the window's layout; their widths are wider than the layout's
// 615 twips so that a caption and its colon are never cut off in another font.
QLabel* frmLockInformation::label(const char* name, int left, int top, int width, int height, const QString& text) {
    // The dialog is the parent, so it deletes the label.
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    // The two extra pixels make a 240-twip label 18 high, well inside the 32-pixel row spacing.
    l->setGeometry(lockWindowPixels(left), lockWindowPixels(top), lockWindowPixels(width), lockWindowPixels(height) + 2);
    return l;
}

void frmLockInformation::done(int result) {
    // Cleared before the base call, because that emits finished() and its slots then already see a
    // null CallingClass().
    m_callingClass = nullptr;
    QDialog::done(result);
}
