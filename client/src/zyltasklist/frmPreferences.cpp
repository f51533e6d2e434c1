/*
 * Shows two intervals, their units and the word wrap option, and keeps the bound preferences
 * object in step with the controls. Each interval lives in a text box and a spin box that update
 * each other: IntervalTextChanged carries text to the spin box, UpDownChanged carries the number
 * back and stores it. Setting a control runs the same handlers as a user's change, so LoadForm
 * depends on its order of steps. setPreferences must come before LoadForm, which does nothing
 * without an object. OK and Cancel record the outcome in the object before they close the dialog.
 */
#include "frmPreferences.h"

#include "Dialogs.h"
#include "ModGeneral.h"
#include "Variant.h"
#include "clsPreferences.h"
#include "modTaskList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// Twips of the designed form to pixels (15 twips a pixel).
QRect prefTwips(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }

}  // namespace

frmPreferences::frmPreferences(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(4755 / 15, 2355 / 15);
    m_lblRef = new QLabel(this);
    m_lblRef->move(120 / 15, 240 / 15);
    m_txtRef = new QLineEdit(this);
    m_txtRef->setObjectName(QStringLiteral("txtIntervalRef"));
    m_txtRef->setMaxLength(3);
    m_txtRef->setGeometry(prefTwips(2460, 150, 450, 330));
    m_upDownRef = new QSpinBox(this);
    m_upDownRef->setObjectName(QStringLiteral("UpDownRef"));
    m_upDownRef->setRange(0, 999);
    m_upDownRef->setGeometry(prefTwips(2895, 135, 240, 330));
    m_unitRef = new QComboBox(this);
    m_unitRef->setObjectName(QStringLiteral("cmbTimeUnitRef"));
    m_unitRef->setGeometry(prefTwips(3210, 150, 1545, 315));
    m_lblMark = new QLabel(this);
    m_lblMark->move(120 / 15, 720 / 15);
    m_txtMark = new QLineEdit(this);
    m_txtMark->setObjectName(QStringLiteral("txtIntervalMark"));
    m_txtMark->setMaxLength(3);
    m_txtMark->setGeometry(prefTwips(2460, 630, 450, 330));
    m_upDownMark = new QSpinBox(this);
    m_upDownMark->setObjectName(QStringLiteral("UpDownMark"));
    m_upDownMark->setRange(0, 999);
    m_upDownMark->setGeometry(prefTwips(2895, 615, 240, 330));
    m_unitMark = new QComboBox(this);
    m_unitMark->setObjectName(QStringLiteral("cmbTimeUnitMark"));
    m_unitMark->setGeometry(prefTwips(3195, 630, 1545, 315));
    m_wordWrap = new QCheckBox(this);
    m_wordWrap->setObjectName(QStringLiteral("chkWordWrap"));
    m_wordWrap->setGeometry(prefTwips(120, 1110, 4620, 495));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(prefTwips(2160, 1845, 1215, 375));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(prefTwips(3465, 1845, 1215, 375));
    // Cancel is the default button: Enter anywhere but on OK closes without accepting.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_cancel->setDefault(true);

    // Text and spin box are wired in both directions. The loop ends because UpDownChanged writes
    // the box only when its text differs, and Qt sends no change signal for an equal value.
    connect(m_txtRef, &QLineEdit::textChanged, this, [this] { IntervalTextChanged(m_txtRef, m_upDownRef); });
    connect(m_txtMark, &QLineEdit::textChanged, this, [this] { IntervalTextChanged(m_txtMark, m_upDownMark); });
    connect(m_upDownRef, &QSpinBox::valueChanged, this, [this] { UpDownChanged(m_txtRef, true); });
    connect(m_upDownMark, &QSpinBox::valueChanged, this, [this] { UpDownChanged(m_txtMark, false); });
    connect(m_unitRef, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The unit is stored as the list index in text form, "0" for seconds and "1" for minutes.
        // The test on the index skips the -1 that clearing the list in LoadForm sends.
        if (m_preferences && index >= 0) m_preferences->setRefreshTimeUnit(QString::number(index));
    });
    connect(m_unitMark, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_preferences && index >= 0) m_preferences->setMarkTimeUnit(QString::number(index));
    });
    connect(m_wordWrap, &QCheckBox::toggled, this, [this](bool on) {
        if (m_preferences) m_preferences->setWordWrap(on);
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The flag is set before accept(), so it is in place when the dialog closes.
        if (m_preferences) m_preferences->setOK(true);
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_preferences) m_preferences->setOK(false);
        reject();
    });
}

void frmPreferences::LoadForm() {
    if (!m_preferences) return;
    // The values are taken before the controls are set: setting a list or an up-down
    // control runs its handler, which stores the value it shows.
    const qint32 markInterval = m_preferences->MarkInterval();
    const qint32 refreshInterval = m_preferences->RefreshInterval();
    const QString markUnit = m_preferences->MarkTimeUnit();
    const QString refreshUnit = m_preferences->RefreshTimeUnit();
    const bool wordWrap = m_preferences->WordWrap();
    const QStringList units{modTaskList::ResText(QStringLiteral("LBL_TASK_SECOND")),
                            modTaskList::ResText(QStringLiteral("LBL_TASK_MINUTE"))};
    m_unitRef->clear();
    m_unitMark->clear();
    // Filling an empty combo box selects its first entry, so the handlers store "0" as the unit
    // here. That is why the units were read beforehand and are written back below.
    m_unitRef->addItems(units);
    m_unitMark->addItems(units);
    // Any unit other than "1" is shown as seconds.
    m_unitMark->setCurrentIndex(markUnit == QLatin1String("1") ? 1 : 0);
    m_unitRef->setCurrentIndex(refreshUnit == QLatin1String("1") ? 1 : 0);
    // An interval above 999 in its unit shows as 999 (the up-down control's top) and is
    // stored so when the user accepts; a negative one shows as 0.
    m_upDownMark->setValue(markInterval);
    m_upDownRef->setValue(refreshInterval);
    m_txtMark->setText(QString::number(m_upDownMark->value()));
    m_txtRef->setText(QString::number(m_upDownRef->value()));
    // The spin box sends no signal when the value it gets is the one it already shows, for example
    // 0 on a new form. These direct calls store both intervals in that case too.
    UpDownChanged(m_txtMark, false);
    UpDownChanged(m_txtRef, true);
    // Puts back the unit texts as they were read, so a value other than "0" or "1", which the list
    // can only show as seconds, is not changed by merely opening the dialog.
    m_preferences->setMarkTimeUnit(markUnit);
    m_preferences->setRefreshTimeUnit(refreshUnit);
    m_wordWrap->setChecked(wordWrap);
    // toggled is sent only when the check state changes, so the value is also stored directly.
    m_preferences->setWordWrap(wordWrap);
    ModGeneral::ApplyResourceFonts(this);
    setWindowTitle(modTaskList::ResText(QStringLiteral("LBL_TASK_PREFERENCES_TITLE")));
    m_lblRef->setText(modTaskList::ResText(QStringLiteral("LBL_TASK_PREF_REFRESH")));
    m_lblRef->adjustSize();
    m_lblMark->setText(modTaskList::ResText(QStringLiteral("LBL_TASK_PREF_MARK_AS_READ")));
    m_lblMark->adjustSize();
    m_wordWrap->setText(modTaskList::ResText(QStringLiteral("LBL_TASK_PREFERENCES_WORDWRAP")));
    m_ok->setText(modTaskList::ResText(QStringLiteral("BTN_OK")));
    m_cancel->setText(modTaskList::ResText(QStringLiteral("BTN_CANCEL")));
    m_notNumeric = modTaskList::ResText(QStringLiteral("MSG_TASK_ERR_NOT_NUMERIC"));
}

// A text that is no number (an empty one included) becomes "0" with a warning; the
// up-down control then takes the number in the box (a negative number becomes 0, its
// bottom).
void frmPreferences::IntervalTextChanged(QLineEdit* box, QSpinBox* upDown) {
    const QString text = box->text();
    if (!zyl::IsNumeric(text) || text.trimmed().isEmpty()) {
        // Setting the text calls this method again with "0", which passes the test and stores 0.
        // The box is thus already valid when the message appears, and the nested call shows no
        // second one.
        box->setText(QStringLiteral("0"));
        zyl::MsgBox(m_notNumeric, zyl::vb::Exclamation | zyl::vb::OKOnly, windowTitle());
        upDown->setValue(0);
        UpDownChanged(box, upDown == m_upDownRef);
        return;
    }
    const double number = zyl::CDbl(text);
    // Clamping before the cast keeps a huge number within the range of int, and the spin box then
    // applies its own limits of 0 and 999. With IsNumeric accepting them, "9e9" becomes 1000 and
    // then 999, and "-5" becomes -1 and then 0. A fraction is rounded first.
    upDown->setValue(int(std::clamp(std::nearbyint(number), -1.0, 1000.0)));
    UpDownChanged(box, upDown == m_upDownRef);
}

void frmPreferences::UpDownChanged(QLineEdit* box, bool refresh) {
    QSpinBox* upDown = refresh ? m_upDownRef : m_upDownMark;
    const QString text = QString::number(upDown->value());
    // Writing only a different text stops the box and the spin box from triggering each other
    // endlessly. After "007" the spin box holds 7 and the box is rewritten to "7".
    if (box->text() != text) box->setText(text);
    if (!m_preferences) return;
    if (refresh)
        m_preferences->setRefreshInterval(upDown->value());
    else
        m_preferences->setMarkInterval(upDown->value());
}
