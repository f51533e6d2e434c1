/*
 * The find window shared by the finders: it collects the text, the condition and the case box and
 * passes them to the finder's MarkFoundRows by name. The constructor builds the controls once;
 * Load fills in the resource texts and resets the entries, and ShowModal calls it whenever the
 * window is not loaded. Unload ends the modal loop and clears the loaded flag, so the next showing
 * starts afresh. The finder must be set before Load, which reads its Caption.
 */
#include "frmFind.h"

#include "ModConstResource.h"

#include "ModGeneral.h"
#include "clsResWrapper.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zylfind {

namespace {

// Twips to pixels at 96 dpi (15 twips a pixel).
int px(int twips) { return (twips + 7) / 15; }
// Each of the four values is rounded to the nearest pixel by itself: place(120, 300, 705, 195)
// gives left 8, top 20, width 47, height 13.
QRect place(int left, int top, int width, int height) { return QRect(px(left), px(top), px(width), px(height)); }

// A fixed tool window: no minimise or maximise box, not in the task bar.
constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Ties an entry of the condition list to the word the finders understand. The user sees the
// resource text; the keyword is never translated.
struct Condition {
    int itemData;
    const char* resourceKey;
    const char* keyword;
};
// The order here is the order in the list, and the first entry is the one preselected. Each
// itemData must be unique, since the Find button takes the first that fits.
constexpr Condition kConditions[] = {
    {1, "LBL_FIND_CONTAINS", "Contains"},
    {2, "LBL_FIND_WHOLE", "Exact"},
    {3, "LBL_FIND_START_WITH", "Starts"},
    {4, "LBL_FIND_WILDCARD", "WildCard"},
};

}  // namespace

frmFind::frmFind(std::shared_ptr<clsResWrapper> resources)
    : QDialog(nullptr, kWindowFlags), m_resources(std::move(resources)) {
    setObjectName(QStringLiteral("frmFind"));
    // The texts set in the constructor stand only until Load replaces them from the resources.
    setWindowTitle(QStringLiteral("Find"));
    setFixedSize(px(5160), px(1545));

    m_lblCondition = new QLabel(QStringLiteral("Condition:"), this);
    m_lblCondition->setObjectName(QStringLiteral("lblCondition"));
    m_lblCondition->setGeometry(place(120, 300, 705, 195));
    m_cmbCondition = new QComboBox(this);  // a drop-down list: not editable
    m_cmbCondition->setObjectName(QStringLiteral("cmbCondition"));
    m_cmbCondition->setGeometry(place(1080, 240, 2655, 315));
    m_cmdFind = new QPushButton(QStringLiteral("&Find"), this);
    m_cmdFind->setObjectName(QStringLiteral("cmdFind"));
    m_cmdFind->setGeometry(place(3840, 240, 1215, 375));
    // Makes Enter in the text field press Find, but only once the button is enabled.
    m_cmdFind->setDefault(true);
    m_cmdFind->setEnabled(false);
    m_lblText = new QLabel(QStringLiteral("Text:"), this);
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->setGeometry(place(120, 760, 360, 195));
    m_txtSearchText = new QLineEdit(this);
    m_txtSearchText->setObjectName(QStringLiteral("txtSearchText"));
    m_txtSearchText->setGeometry(place(1080, 720, 2655, 315));
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setGeometry(place(3840, 720, 1215, 375));
    m_chkCaseSensitive = new QCheckBox(QStringLiteral("Case &Sensitive"), this);
    m_chkCaseSensitive->setObjectName(QStringLiteral("chkCaseSensitive"));
    m_chkCaseSensitive->setGeometry(place(1080, 1200, 3735, 195));

    setTabOrder(m_cmbCondition, m_txtSearchText);
    setTabOrder(m_txtSearchText, m_chkCaseSensitive);
    setTabOrder(m_chkCaseSensitive, m_cmdFind);
    setTabOrder(m_cmdFind, m_cmdClose);

    // Lets the window see the field's key releases without a line edit class of its own.
    m_txtSearchText->installEventFilter(this);
    connect(m_cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

frmFind::~frmFind() = default;

QString frmFind::resourceText(const char* key) const {
    return m_resources->strResString(QString::fromLatin1(key));
}

void frmFind::Load() {
    // A window that was shown on top before is loaded as designed.
    if (windowFlags() != kWindowFlags) setWindowFlags(kWindowFlags);
    ModGeneral::SetSharedRes(m_resources.get());
    ModGeneral::ApplyResourceFonts(this);
    setWindowTitle(resourceText("LBL_FIND_CAPTION") + QLatin1Char(' ') +
                   zyl::vbText(zyl::GetProperty(m_finder.data(), QStringLiteral("Caption"))));
    m_chkCaseSensitive->setText(resourceText("LBL_FIND_CASE_SENSITIVE"));
    m_lblCondition->setText(resourceText("LBL_FIND_CONDITION"));
    // Sized after both the font and the text are set, so that a longer translated label is not cut
    // off.
    m_lblCondition->adjustSize();
    m_lblText->setText(resourceText("LBL_FIND_TEXT"));
    m_lblText->adjustSize();
    m_cmdClose->setText(resourceText("LBL_CLOSE"));
    m_cmdFind->setText(resourceText("LBL_FIND"));
    // Without this a second Load would append the four conditions again and leave eight entries.
    m_cmbCondition->clear();
    for (const Condition& condition : kConditions)
        m_cmbCondition->addItem(resourceText(condition.resourceKey), condition.itemData);
    m_cmbCondition->setCurrentIndex(0);
    m_txtSearchText->clear();
    m_chkCaseSensitive->setChecked(false);
    // Clearing the text in code sends no key release, so the button has to be disabled here as
    // well.
    m_cmdFind->setEnabled(false);
    // The window opens with the text field ready for typing: the user came to type what he
    // looks for, and the condition list (first in the tab order) keeps its first entry in most
    // searches. The tab order is the window's as designed.
    m_txtSearchText->setFocus();
    SetMousePointer(0);
    // Set at the very end: if a step above throws, the window still counts as not loaded and the
    // next ShowModal runs Load again.
    m_loaded = true;
}

void frmFind::ShowModal() {
    // A window that is already loaded keeps its text and choices.
    if (!m_loaded) Load();
    exec();
}

void frmFind::Unload() {
    m_loaded = false;
    // Ends the exec() in ShowModal. The dialog object itself stays and can be shown again.
    done(QDialog::Rejected);
}

void frmFind::SetMousePointer(int value) {
    zyl::setMousePointer(qint16(value));
    // Handles the waiting events at once, so the new pointer appears before the caller goes on;
    // other pending events run here too.
    QCoreApplication::processEvents();
}

// Escape and the title bar's close box arrive here, so they unload the window just as the Close
// button does. Unload calls done() and not reject(), which would lead back here.
void frmFind::reject() { cmdClose_Click(); }

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    // On key release the line edit has already taken in the key press, so text() is the new
    // content. The event is still passed on.
    if (watched == m_txtSearchText && event->type() == QEvent::KeyRelease) txtSearchText_KeyUp();
    return QDialog::eventFilter(watched, event);
}

// The text is not trimmed: a single space enables Find.
void frmFind::txtSearchText_KeyUp() { m_cmdFind->setEnabled(!m_txtSearchText->text().isEmpty()); }

void frmFind::cmdFind_Click() {
    // With no entry selected this is 0, which no condition has, and the click does nothing.
    const int itemData = m_cmbCondition->currentData().toInt();
    for (const Condition& condition : kConditions) {
        if (condition.itemData != itemData) continue;
        // The order must follow the parameters of MarkFoundRows: text, keyword, case flag.
        QVariantList args{m_txtSearchText->text(), QString::fromLatin1(condition.keyword),
                          m_chkCaseSensitive->checkState() != Qt::Unchecked};
        // The finders trap their own errors; what is left (a finder without the member)
        // must not reach the event loop.
        try {
            // Called by name because the finders share no typed MarkFoundRows here; a finder only
            // needs an invokable member of that name. The finder may unload this window during the
            // call.
            zyl::CallByName(m_finder.data(), QStringLiteral("MarkFoundRows"), args);
        } catch (...) {
            zyl::logSkippedStep(lcFind(), "frmFind:cmdFind_Click", QStringLiteral("the search"));
        }
        return;
    }
}

void frmFind::cmdClose_Click() { Unload(); }

}  // namespace zylfind
