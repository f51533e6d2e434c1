/*
 * Asks for a number of tree levels and an effective date in a modal dialog, of which one shared
 * instance exists at a time. ShowParams() drives it: it loads the form, fills the fields, runs it
 * and copies the answers out before the form is deleted. The levels box and the spin arrows keep
 * each other in step through two signal handlers, and the check box decides whether the date
 * picker can be used. onOK() checks the levels and sets m_bOK, the flag by which ShowParams()
 * tells an accepted dialog from a closed one.
 */
#include "frmWorkspaceParams.h"
#include "ObjectAs.h"
#include "IDatePickerControl.h"

#include "ModGeneral.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "ResourceTexts.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace zylsp {

namespace {

QPointer<frmWorkspaceParams>& paramsShared() {
    static QPointer<frmWorkspaceParams> form;
    return form;
}

// Without a resource object the key itself becomes the text, so a button would read "BTN_OK" and
// not stay blank.
QString paramsRes(QObject* res, const char* key) {
    if (!res)
        return QString::fromLatin1(key);
    return zyl::resText(res, QString::fromLatin1(key));
}

}  // namespace

frmWorkspaceParams::frmWorkspaceParams(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWorkspaceParams"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    m_frame = new QGroupBox(QStringLiteral("Choose initial values..."), this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(m_frame);
    m_chk = new QCheckBox(m_frame);
    m_chk->setObjectName(QStringLiteral("chkUseDefaultDate"));
    m_lblEffDate = new QLabel(m_frame);
    m_lblEffDate->setObjectName(QStringLiteral("LblEffDate"));
    // The picker is made by name at run time and may be missing or not be a widget. Either case
    // raises error 429 here, before the pointer is used. As the constructor then fails, instance()
    // stores nothing and the next call tries again.
    m_pickerObject = zyl::CreateObject(QStringLiteral("zyldatepickerctl.datepickerctl"));
    m_picker = qobject_cast<QWidget*>(m_pickerObject.get());
    if (!m_picker)
        zyl::vbRaise(429, QStringLiteral("ActiveX component can't create object (zyldatepickerctl.datepickerctl)"));
    m_picker->setParent(m_frame);
    m_picker->setObjectName(QStringLiteral("datepickerctl1"));
    IDatePickerControl& picker = datePickerControl();
    // These limits are texts with the month first, the same form that ShowParams() uses for its
    // dates.
    picker.setMindate(QStringLiteral("01/01/1601"));
    picker.setMaxdate(QStringLiteral("12/31/9999"));
    picker.setFont_(QFont(QStringLiteral("Lucida Sans Unicode")));
    m_lblLevels = new QLabel(m_frame);
    m_lblLevels->setObjectName(QStringLiteral("LblLevels"));
    m_txtLevels = new QLineEdit(m_frame);
    m_txtLevels->setObjectName(QStringLiteral("txtLevels"));
    m_upDown = new QSpinBox(m_frame);
    m_upDown->setObjectName(QStringLiteral("UpDown1"));
    // Limits the arrows only. The box beside them takes larger numbers, up to the bound checked in
    // onOK().
    m_upDown->setRange(0, 9);
    m_upDown->setSingleStep(1);
    m_upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_upDown->setMaximumWidth(m_upDown->sizeHint().height() * 2);
    grid->addWidget(m_chk, 0, 0, 1, 3);
    grid->addWidget(m_lblEffDate, 1, 0);
    grid->addWidget(m_picker, 1, 1, 1, 2);
    grid->addWidget(m_lblLevels, 2, 0);
    grid->addWidget(m_txtLevels, 2, 1);
    grid->addWidget(m_upDown, 2, 2);
    grid->setColumnStretch(1, 1);
    outer->addWidget(m_frame, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    outer->addLayout(buttons);

    // The up-down control is attached to the levels box: its steps write the box, and a box
    // within its range moves it.
    connect(m_upDown, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_txtLevels->text() != QString::number(value))
            m_txtLevels->setText(QString::number(value));
    });
    connect(m_txtLevels, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const int n = text.toInt(&ok);
        if (ok && n >= m_upDown->minimum() && n <= m_upDown->maximum() && n != m_upDown->value()) {
            // Blocks the spin box's signal while it follows the typed text. Otherwise typing "05"
            // would set the value 5, whose handler would write "5" back over what the user is
            // typing. A number such as 12 lies outside the range and leaves the arrows where they
            // were.
            const QSignalBlocker block(m_upDown);
            m_upDown->setValue(n);
        }
    });
    // Sends the box's events through eventFilter(), which removes characters that are not digits.
    m_txtLevels->installEventFilter(this);
    connect(m_chk, &QCheckBox::stateChanged, this, [this](int) { applyCheckBoxRule(); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { onOK(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { onCancel(); });

    m_sharedRes = ModGeneral::SharedRes();
    ModGeneral::ApplyResourceFonts(this);
    loadCaptions(m_sharedRes, true);
    m_bOK = false;
    m_chk->setChecked(true);
    applyCheckBoxRule();
}

frmWorkspaceParams::~frmWorkspaceParams() {
    // The picker is a child of the frame and owned by the component's pointer: it leaves the
    // frame before the pointer releases it.
    if (m_picker)
        m_picker->setParent(nullptr);
}

// Loads the form on first use. If the constructor raises, the shared pointer stays null.
frmWorkspaceParams* frmWorkspaceParams::instance() {
    if (!paramsShared())
        paramsShared() = new frmWorkspaceParams;
    return paramsShared();
}

bool frmWorkspaceParams::isLoaded() {
    return !paramsShared().isNull();
}

// Does nothing when no form is loaded, since deleting a null pointer has no effect.
void frmWorkspaceParams::unload() {
    delete paramsShared().data();
    paramsShared() = nullptr;
}

void frmWorkspaceParams::loadCaptions(QObject* sharedRes, bool withCheckBox) {
    m_lblEffDate->setText(paramsRes(sharedRes, "LBL_CHOOSE_INIT_VALUE"));
    m_lblLevels->setText(paramsRes(sharedRes, "LBL_TREE_LEVELS_COLON"));
    if (withCheckBox)
        m_chk->setText(paramsRes(sharedRes, "LBL_USE_DEFAULT_EFF_DATE"));
    m_cmdOK->setText(paramsRes(sharedRes, "BTN_OK"));
    setWindowTitle(paramsRes(sharedRes, "LBL_SPACE_PARAM_TITLE"));
    m_cmdCancel->setText(paramsRes(sharedRes, "BTN_CANCEL"));
}

// Turns "1a2-3" into "123". Only the ASCII digits pass, so a minus sign and digits of other
// scripts are dropped.
QString frmWorkspaceParams::digitsOnly(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

bool frmWorkspaceParams::eventFilter(QObject* watched, QEvent* event) {
    // Filtering happens when a key is released, so a wrong character can show for a moment. Text
    // pasted with the mouse stays until the next key release, which is why onOK() checks again.
    if (watched == m_txtLevels && event->type() == QEvent::KeyRelease) {
        const QString filtered = digitsOnly(m_txtLevels->text());
        // Written only when something was removed, because setText() moves the cursor to the end
        // and would disturb editing in the middle of the number.
        if (filtered != m_txtLevels->text())
            m_txtLevels->setText(filtered);
    }
    return QDialog::eventFilter(watched, event);
}

// The control through its interface: 13 for a control of another kind.
IDatePickerControl& frmWorkspaceParams::datePickerControl() const {
    return *zyl::objectAs<IDatePickerControl>(m_pickerObject.get(), QStringLiteral("the date-picker control"));
}

// The picker is usable only while the box is unchecked, the same test by which ShowParams()
// decides whether to read the picker.
void frmWorkspaceParams::applyCheckBoxRule() {
    setPickerEnabled(m_chk->checkState() == Qt::Unchecked);
}

QString frmWorkspaceParams::pickerValue() const {
    return datePickerControl().Value();
}

void frmWorkspaceParams::setPickerValue(const QString& value) {
    datePickerControl().setValue(value);
}

void frmWorkspaceParams::setPickerEnabled(bool enabled) {
    datePickerControl().setEnabled_(enabled);
}

// OK is taken only with levels that fit: the levels box is checked here, so that nothing is
// written and the dialog stays open for a correction.
void frmWorkspaceParams::onOK() {
    bool ok = false;
    const QString text = m_txtLevels->text().trimmed();
    const int n = text.toInt(&ok);
    // The upper bound is 32767 because ShowParams() narrows the number to qint16. Without the
    // check, 40000 would come out as -25536.
    if (text.isEmpty() || !ok || n < 0 || n > std::numeric_limits<qint16>::max()) {
        zyl::MsgBox(paramsRes(m_sharedRes, "MSG_INVALID_TREE_LEVELS"), zyl::vb::Exclamation,
                    paramsRes(m_sharedRes, "LBL_SPACE_PARAM_TITLE"));
        m_txtLevels->setFocus();
        return;
    }
    m_bOK = true;
    hide();
    done(QDialog::Accepted);
}

// Closing from the title bar doesn't pass through here; it counts as a refusal because
// ShowParams() clears m_bOK before the dialog runs.
void frmWorkspaceParams::onCancel() {
    m_bOK = false;
    hide();
    done(QDialog::Rejected);
}

bool frmWorkspaceParams::ShowParams(qint16& levels, QString& date, QObject* sharedRes) {
    // The dialog is unloaded on every way out, so the next call loads it afresh.
    struct Unload {
        ~Unload() { frmWorkspaceParams::unload(); }
    } unloadOnExit;
    // This may be a form that loadCaptionsFromResource() loaded earlier, and it is then used as it
    // stands.
    frmWorkspaceParams* form = instance();
    if (sharedRes) {
        form->m_sharedRes = sharedRes;
        form->loadCaptions(sharedRes, true);
    }
    if (!date.isEmpty()) {
        // A text that is no date in this form, such as "13/01/2024" with its month 13, is ignored
        // and the picker keeps the value it had.
        if (QDate::fromString(date, QStringLiteral("MM/dd/yyyy")).isValid())
            form->setPickerValue(date);
    } else {
        // With no date given the picker shows today, but the default box is checked, so OK returns
        // an empty date unless the user unchecks it.
        form->setPickerValue(QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
        form->m_chk->setChecked(true);
    }
    // Setting the text also moves the arrows through textChanged: 3 puts them at 3, while 12 is
    // beyond their range and changes only the box.
    form->m_txtLevels->setText(QString::number(levels));
    form->m_bOK = false;
    form->exec();
    if (!form->m_bOK)
        return false;
    // Both answers are read into locals before either reference is written, so an error from the
    // picker leaves the caller's values untouched. It also has to happen before the return, when
    // unloadOnExit deletes the form.
    const QString chosen = form->m_chk->checkState() != Qt::Unchecked ? QString() : form->pickerValue();
    const qint16 entered = qint16(form->m_txtLevels->text().trimmed().toInt());
    date = chosen;
    levels = entered;
    return true;
}

// Loads the shared form when there is none and leaves it loaded, hidden, until unload() or the end
// of the next ShowParams() of the dialog.
void IWorkSpaceParams::loadCaptionsFromResource() {
    frmWorkspaceParams::instance()->loadCaptions(ModGeneral::SharedRes(), false);
}

}  // namespace zylsp
