/*
 * Fills a modal window with the lock data of a file row, asking the calling object for both the
 * texts and the row's values. Fonts come first, then captions, then values, as the last step
 * extends a caption set by the one before. The calling object has to be set before the window is
 * shown.
 */
#include "clsLockInformation.h"
#include "IHostServices.h"

#include "frmLockInformation.h"
#include "modSimpleLinks.h"

#include "ModGeneral.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "ResourceTexts.h"

#include <QLabel>
#include <QPushButton>

// The window is created without a parent, so the destructor has to delete it.
clsLockInformation::clsLockInformation(QObject* parent) : QObject(parent), mfrmLockInformation(new frmLockInformation) {}

clsLockInformation::~clsLockInformation() { delete mfrmLockInformation; }

QString clsLockInformation::res(const QString& key) {
    QObject* host = zyl::PluginCaller(m_callingClass.data()).host();
    return zyl::hostResText(host, key);
}

void clsLockInformation::setFonts() {
    try {
        const QString family = res(QStringLiteral("FONT1"));
        // Converted before any control is touched, so a failure here leaves all fonts as they
        // were. An empty family or a size of 0 leaves just that property alone.
        const int size = zyl::CInt(res(QStringLiteral("FONT_SMALL_SIZE")));
        const QList<QWidget*> controls = mfrmLockInformation->findChildren<QWidget*>();
        for (QWidget* control : controls) {
            QFont font = control->font();
            if (!family.isEmpty()) font.setFamily(family);
            if (size > 0) font.setPointSize(size);
            control->setFont(font);
        }
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "frmLockInformation:Setfont", QStringLiteral("resource fonts"));
    }
}

void clsLockInformation::setCaptions() {
    frmLockInformation& w = *mfrmLockInformation;
    w.setWindowTitle(res(QStringLiteral("LBL_DISPLAY_LOCK_INFO")));
    w.cmdClose->setText(res(QStringLiteral("LBL_CLOSE")));
    // Setting the bare caption on each display also removes the file name that setLockValues
    // appended the last time.
    w.lblLockInfo->setText(res(QStringLiteral("LBL_LOCK_INFO")));
    w.lblLock->setText(res(QStringLiteral("LBL_LOCK")) + QStringLiteral(":"));
    w.lblLockedBy->setText(res(QStringLiteral("LBL_LOCKED_BY")) + QStringLiteral(":"));
    w.lblLockDate->setText(res(QStringLiteral("LBL_LOCKED_DATE")) + QStringLiteral(":"));
    w.lblLockTime->setText(res(QStringLiteral("LBL_LOCKED_TIME")) + QStringLiteral(":"));
}

void clsLockInformation::setLockValues() {
    // The order fixes the indexes used below: 0 is the file name, 4 the lock time.
    const QStringList fields{QStringLiteral("FILE.FILE_NAME"), QStringLiteral("FILE.LOCK_FLAG"), QStringLiteral("FILE.LOCKED_BY"),
                             QStringLiteral("FILE.LOCKED_DATE"), QStringLiteral("FILE.LOCKED_TIME")};
    const QVariant answer = zyl::CallByName(m_callingClass.data(), QStringLiteral("getValuesFromGrid"),
                                            QVariantList{zyl::vbArray(zyl::VbArray::fromStrings(fields)), 0});
    // An answer that is no array counts as an empty list, and short lists are padded with empty
    // texts, so indexes 0 to 4 exist.
    QStringList values = zyl::IsArray(answer) ? zyl::toArray(answer).toStringList() : QStringList();
    while (values.size() < fields.size()) values << QString();
    frmLockInformation& w = *mfrmLockInformation;
    // With the caption "Lock of" and the file a.txt the label reads "Lock of a.txt:".
    w.lblLockInfo->setText(w.lblLockInfo->text() + QStringLiteral(" ") + values.at(0) + QStringLiteral(":"));
    w.lblTxtLock->setText(values.at(1));
    w.lblTxtLockedBy->setText(values.at(2));
    w.lblTxtLockDate->setText(values.at(3));
    w.lblTxtLockTime->setText(values.at(4));
}

void clsLockInformation::DisplayLockInfo() {
    try {
        mfrmLockInformation->setCallingClass(this);
        setFonts();
        setCaptions();
        setLockValues();
        // Blocks until the window is closed, so everything must be filled in before.
        mfrmLockInformation->exec();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsLockInformation:DisplayLockInfo"));
    }
}
