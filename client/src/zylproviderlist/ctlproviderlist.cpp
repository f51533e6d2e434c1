// The page frame: its controls, the dialog and wizard starts, captions, fonts, the entry
// control, the refresh, the manufacturer keys, the shared resources and the events.

#include "ctlproviderlist.h"
#include "IHostServices.h"

#include "ModGeneral.h"
#include "clsSharedRes.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "ResourceTexts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>

#include <cmath>

namespace zylproviderlist {

namespace {

// Builds the page and carries it from its start to its close. A dialog enters through PageInit and
// a wizard through wizardPageInit; a wizard page and a dialog page in the update mode then pass
// through captions, fonts, entry control and grid columns in that order. The object type or page
// mode has to be known first, because it selects the caption and the entry control, and
// setCaptions reads the font texts that setControlFont applies. The buffer is the shared state:
// the start fills it, the entry control receives it, and the manufacturer keys are written to it.
// Requests to the wizard leave as ExecuteEvent texts.
int px(double twips) { return zyl::HostedControl::toPixels(twips); }

// Matches by name alone, without regard to letter case or parameters. The scan starts after
// QObject's own methods and passes over signals, so a signal called PageInit does not count.
bool offersMember(const QObject* object, const char* member) {
    const QMetaObject* mo = object->metaObject();
    const QByteArray wanted = QByteArray(member).toLower();
    for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
        const QMetaMethod method = mo->method(i);
        if (method.methodType() != QMetaMethod::Signal && method.name().toLower() == wanted) return true;
    }
    return false;
}

// Position and size are in twips. The caption holds only until setCaptions puts the resource text
// in its place. Auto-default is off so that Enter in a surrounding dialog does not press one of
// these buttons.
QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(px(left), px(top), px(1215), px(375));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ctlproviderlist::ctlproviderlist(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctlproviderlist"));
    resize(px(6360), px(5940));
    m_cmdUpdate = button(this, "cmdUpdate", "Update", 5040, 2520);
    m_cmdAdd = button(this, "cmdAdd", "Add", 5025, 2985);
    m_cmdRemove = button(this, "cmdRemove", "Remove", 5010, 3405);
    m_lblAuthrized = new QLabel(QStringLiteral("Authorized:"), this);
    m_lblAuthrized->setObjectName(QStringLiteral("lblAuthrized"));
    m_lblAuthrized->setGeometry(0, px(3915), px(6015), px(255));
    m_fg = new zyl::FlexGrid(this);
    m_fg->setObjectName(QStringLiteral("fg"));
    m_fg->setGeometry(0, px(4170), px(6240), px(1590));
    QFont gridFont(QStringLiteral("Lucida Sans Unicode"));
    gridFont.setPointSizeF(8.25);
    m_fg->setFont(gridFont);
    setTabOrder(m_cmdAdd, m_cmdRemove);
    setTabOrder(m_cmdRemove, m_fg);
    setTabOrder(m_fg, m_cmdUpdate);
    // The page mode is not known yet; LoadPageControl shows the button later through
    // showUpdateButton, and only in the update mode.
    m_cmdUpdate->setVisible(false);

    connect(m_cmdAdd, &QPushButton::clicked, this, &ctlproviderlist::cmdAdd_Click);
    connect(m_cmdRemove, &QPushButton::clicked, this, &ctlproviderlist::cmdRemove_Click);
    connect(m_cmdUpdate, &QPushButton::clicked, this, &ctlproviderlist::cmdUpdate_Click);
    connect(m_fg, &zyl::FlexGrid::Click, this, &ctlproviderlist::fg_Click);
    // The signal's arguments are dropped because fg_MouseMove asks the grid's model for the row
    // and column under the mouse.
    connect(m_fg, &zyl::FlexGrid::MouseMove, this, [this](int, int, double, double) { fg_MouseMove(); });
    // In the update mode the header click does not sort: the rows keep the order in which
    // they were loaded and added (the grid's BeforeSort order set to -1 cancels the sort).
    connect(m_fg, &zyl::FlexGrid::BeforeSort, this, [this](int, int* order) {
        if (isUpdateMode() && order) *order = -1;
    });
}

// Defined here and not in the header, where clsSharedRes is only declared: destroying the
// unique_ptr to it needs the complete type.
ctlproviderlist::~ctlproviderlist() = default;

// The host is not owned, and the pointer turns null when the host is destroyed. Set it before the
// first resource text is read, because Resource keeps the object it found first.
void ctlproviderlist::setHost(QObject* host) { m_host = host; }

void ctlproviderlist::setBuffer(const zyl::Collection& buffer) { m_buffer = buffer; }

// ---- Dialog start -----------------------------------------------------------------------

void ctlproviderlist::PageInit(const zyl::Collection& Buffer) {
    try {
        m_buffer = Buffer;
        // The marks run parallel to the data rows, and loading appends one for each row, so marks
        // left from an earlier start would shift all the new ones.
        m_newRows.clear();
        m_bolRowInEntry = false;
        InitUIControl();
        if (isUpdateMode()) {
            setButtonsState();
            raiseLockNextStep(false);
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zyllinkitemctl:PageInit "));
    }
}

void ctlproviderlist::InitUIControl() {
    m_strPageMode = zyl::vbText(getBufferValue(QStringLiteral("PRM_MODE")));
    if (!isUpdateMode()) return;
    m_pageKey = QStringLiteral("MANUF_SUPPLIER_LIST_UPDATE_LINKS");
    // Stored before LoadPageControl, which hands the buffer to the entry control.
    AddToBuffer(QStringLiteral("PAGE_KEY"), m_pageKey);
    setCaptions();
    setControlFont();
    LoadPageControl();
    // Has to come before the rows are loaded: it resets the grid, and loading finds each cell by
    // its column key and skips names that have no column.
    setGridColumns();
    fillFromSupplierValues();
}

// ---- Wizard start -----------------------------------------------------------------------

void ctlproviderlist::wizardPageInit(const zyl::Collection& Buffer, const QVariant& XmlSection) {
    try {
        zyl::XmlNode section;
        if (XmlSection.canConvert<zyl::XmlNode>()) section = XmlSection.value<zyl::XmlNode>();
        // This inner try keeps a failed read of the key from ending the start: it is logged, and
        // the object type is still read.
        try {
            const zyl::XmlNode key = section.selectSingleNode(QStringLiteral("PAGE_KEY"));
            m_pageKey = key.isNull() ? QString() : key.text();
            // Without a PAGE_KEY text, the section's own element name serves as the page key.
            if (m_pageKey.isEmpty()) m_pageKey = section.nodeName();
        } catch (...) {
            zyl::logSkippedStep(zyl::lcUi(), "zyllinkitemctl:wizardPageInit", QStringLiteral("reading the page key"));
        }
        m_buffer = Buffer;
        m_xmlSection = section;
        const zyl::XmlNode objectType = section.selectSingleNode(QStringLiteral("OBJECT_TYPE"));
        if (objectType.isNull())
            zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The page's section has no OBJECT_TYPE."));
        m_strObjectType = objectType.text();
        setCaptions();
        setControlFont();
        LoadPageControl();
        setGridColumns();
        // With no row selected, this leaves Remove disabled until the user clicks a data row.
        setButtonsState();
        raiseLockNextStep(false);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zyllinkitemctl:wizardPageInit "));
    }
}

// ---- Captions, fonts, entry control -----------------------------------------------------

void ctlproviderlist::setCaptions() {
    // When neither a known object type nor the update mode applies, the label keeps the text from
    // the constructor.
    if (m_strObjectType == QLatin1String("MANUFACTURERS"))
        m_lblAuthrized->setText(resText(QStringLiteral("LBL_AUTH_MANUFACTURERS")));
    else if (m_strObjectType == QLatin1String("SUPPLIER") || isUpdateMode())
        m_lblAuthrized->setText(resText(QStringLiteral("LBL_AUTH_MANUFACTURERS_SUPPLIERS")));
    m_cmdAdd->setText(resText(QStringLiteral("LBL_ADD")));
    m_cmdRemove->setText(resText(QStringLiteral("LBL_REMOVE")));
    m_cmdUpdate->setText(resText(QStringLiteral("BTN_UPDATE")));
    m_strFontCharset = resText(QStringLiteral("FONT_CHARSET"));
    m_strFontName = resText(QStringLiteral("FONT1"));
    m_strFontSize = resText(QStringLiteral("FONT_SMALL_SIZE"));
}

void ctlproviderlist::setControlFont() {
    // Qt chooses the script of a font itself: the character set text is kept but not applied.
    // A font name the system lacks falls back to the default font.
    for (QWidget* control : {static_cast<QWidget*>(m_cmdUpdate), static_cast<QWidget*>(m_cmdAdd),
                             static_cast<QWidget*>(m_cmdRemove), static_cast<QWidget*>(m_lblAuthrized),
                             static_cast<QWidget*>(m_fg)}) {
        QFont font = control->font();
        // resText answers the key itself when there is no resource object, so the text "FONT1"
        // means that no font name was found.
        if (!m_strFontName.isEmpty() && m_strFontName != QLatin1String("FONT1")) font.setFamily(m_strFontName);
        bool ok = false;
        const double size = m_strFontSize.toDouble(&ok);
        // A size text that is no number, or is outside 0 to 100, leaves the control's size alone.
        if (ok && size > 0 && size < 100) font.setPointSizeF(size);
        control->setFont(font);
    }
}

void ctlproviderlist::showUpdateButton() { m_cmdUpdate->setVisible(isUpdateMode()); }

// Errors are shown here and answered with False. Both starts disregard the answer, so the grid
// columns are set up even when no entry control could be created.
bool ctlproviderlist::LoadPageControl() {
    try {
        QString progId;
        QString name;
        if (m_strObjectType == QLatin1String("MANUFACTURERS") || m_strObjectType == QLatin1String("SUPPLIER")) {
            const zyl::XmlNode id = m_xmlSection.selectSingleNode(QStringLiteral("COMPONENTID"));
            const zyl::XmlNode componentName = m_xmlSection.selectSingleNode(QStringLiteral("COMPONENTNAME"));
            progId = id.isNull() ? QString() : id.text();
            name = componentName.isNull() ? QString() : componentName.text();
        } else if (isUpdateMode()) {
            progId = QStringLiteral("zylgenlinks.zylgenlinksctl");
            name = QStringLiteral("zylgenlinksctl");
        }
        m_strEntryControl = name;
        showUpdateButton();
        if (progId.isEmpty()) zyl::vbRaise(zyl::err::CannotCreateObject, QStringLiteral("No entry control is named."));
        zyl::HostedControl* entry = zyl::HostedControl::add(progId, name, this);
        // Only an entry control is hosted (the identifier may come from an editable section).
        if (!offersMember(entry->object(), "PageInit")) {
            // m_entry is not set yet, so the rejected control has to be deleted here before the
            // error is raised.
            delete entry;
            zyl::vbRaise(zyl::err::CannotCreateObject, progId + QStringLiteral(" is not an entry control."));
        }
        m_entry = entry;
        QCoreApplication::processEvents();
        // Processing events can run code that destroys the control. m_entry then reads as null,
        // while the raw pointer used below would dangle.
        if (!m_entry) return false;
        // The height reaches down to the bottom edge of Remove, turned from pixels back into twips
        // at 15 each: a top of 227 and a height of 25 give 252 * 15 = 3780.
        entry->Move(0, 0, 4975, int(std::lround(double(m_cmdRemove->y() * 15 + m_cmdRemove->height() * 15))));
        // A dialog page has no section, so Nothing is passed in its place.
        zyl::CallByName(entry->object(), QStringLiteral("PageInit"),
                        QVariantList{QVariant::fromValue(m_buffer),
                                     m_xmlSection.isNull() ? zyl::vbNothing() : QVariant::fromValue(m_xmlSection)});
        entry->setVisibleFlag(true);
        return true;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("frmwizard:LoadPageControl"));
        return false;
    }
}

// Raises instead of answering null, so callers can pass the result straight to CallByName.
QObject* ctlproviderlist::entryObject() const {
    if (!m_entry || !m_entry->object()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return m_entry->object();
}

// ---- Refresh, manufacturer keys ---------------------------------------------------------

void ctlproviderlist::wizardPageRefresh() {
    if (m_strObjectType == QLatin1String("SUPPLIER")) {
        const QVariant keys = getBufferValue(QStringLiteral("MANUF_KEYS"));
        // saveManufKeys stores an empty value when a manufacturers list has no rows, and that
        // fails this array test just as a missing key does.
        if (isCustomerLinkData() && !zyl::IsArray(keys)) {
            zyl::MsgBox(resText(QStringLiteral("LBL_EMPTY_MANUF_MSG")), zyl::vb::OKOnly,
                        resText(QStringLiteral("LBL_EMPTY_MANUF_TITLE")));
            raiseBackStep();
        }
    }
    // Runs even after the step back was requested.
    zyl::CallByName(entryObject(), QStringLiteral("wizardPageRefresh"));
}

bool ctlproviderlist::isCustomerLinkData() {
    const QVariant data = getBufferValue(QStringLiteral("ARR_CHILD_LINK_DATA"));
    if (!zyl::IsArray(data)) return false;
    const zyl::VbArray array = zyl::toArray(data);
    // The second dimension is read below, so an array of any other shape counts as holding no
    // customer link.
    if (array.dimensions() != 2) return false;
    // The first row holds the field names; one column named CUSTOMER.CUSTOMER_ID is enough.
    for (int k = array.lbound(2); k <= array.ubound(2); ++k)
        if (zyl::vbText(array.at(array.lbound(1), k)) == QLatin1String("CUSTOMER.CUSTOMER_ID")) return true;
    return false;
}

void ctlproviderlist::saveManufKeys() {
    zyl::FlexGridModel* g = m_fg->model();
    // Rows counts the fixed header rows too: 4 rows with 1 fixed give 3 data rows and an array of
    // (0 To 1, 0 To 2).
    const int rows = g->Rows() - g->FixedRows();
    if (m_strObjectType == QLatin1String("MANUFACTURERS") && rows >= 1) {
        const int firmCol = g->ColIndex(QStringLiteral("MANUFACTURERS.FIRM_ID"));
        const int mpnCol = g->ColIndex(QStringLiteral("ITEM_MNFS.MPN"));
        zyl::VbArray keys = zyl::VbArray::make2(0, 1, 0, rows - 1);
        for (int r = 1; r <= rows; ++r) {
            // r counts from 1: with one fixed row, r = 1 reads grid row 1 and fills array column
            // 0.
            const int row = g->FixedRows() + r - 1;
            // A column the grid lacks gives an empty text, so firm and part number stay paired by
            // position.
            keys.set(0, r - 1, firmCol >= 0 ? g->TextMatrix(row, firmCol) : QString());
            keys.set(1, r - 1, mpnCol >= 0 ? g->TextMatrix(row, mpnCol) : QString());
        }
        AddToBuffer(QStringLiteral("MANUF_KEYS"), zyl::vbArray(keys));
    } else {
        // Overwrites the keys of an earlier pass, so that an emptied list does not leave old ones
        // behind.
        AddToBuffer(QStringLiteral("MANUF_KEYS"), QVariant());
    }
}

// ---- Resources, closing, events ---------------------------------------------------------

QObject* ctlproviderlist::Resource() {
    // The pointer turns null if the resource object is destroyed, and the next call then looks it
    // up again.
    if (m_resource) return m_resource.data();
    try {
        if (m_host) {
            m_resource = zyl::hostSharedRes(m_host.data());
        } else {
            // Without a host the page creates and owns the resource object; m_resource only points
            // to it.
            m_ownResource = std::make_unique<clsSharedRes>();
            m_resource = m_ownResource.get();
        }
        return m_resource.data();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlproviderlist.Resource"));
        return nullptr;
    }
}

QString ctlproviderlist::resText(const QString& key) {
    QObject* res = Resource();
    if (!res) return key;
    return zyl::resText(res, key);
}

// Lets go of the resource pointer before freeing the object it may point to. A text read after
// this would create a resource object of the page's own, since the host is gone too.
void ctlproviderlist::CloseMe() {
    m_resource = nullptr;
    m_ownResource.reset();
    m_buffer = zyl::Collection();
    m_host = nullptr;
    m_xmlSection = zyl::XmlNode();
}

// entryTaken sends True once an entry was handled; the starts send False, as does a removal that
// empties the grid.
void ctlproviderlist::raiseLockNextStep(bool lock) {
    emit ExecuteEvent(QStringLiteral("<PARAMS><METHOD>LockNextStep</METHOD><LOCK>") +
                      (lock ? QStringLiteral("True") : QStringLiteral("False")) + QStringLiteral("</LOCK></PARAMS>"));
}

void ctlproviderlist::raiseBackStep() { emit ExecuteEvent(QStringLiteral("<PARAMS><METHOD>BackStep</METHOD></PARAMS>")); }

// A missing key and a failed read both give an invalid value, so callers test what they got, for
// example with IsArray.
QVariant ctlproviderlist::getBufferValue(const QString& key) const {
    try {
        if (!m_buffer.Exists(key)) return QVariant();
        return m_buffer.item(key);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlproviderlist:getBufferValue", key);
        return QVariant();
    }
}

// An existing item is removed first, so the key ends up with the new value only. A failure is
// logged and the caller is not told.
void ctlproviderlist::AddToBuffer(const QString& key, const QVariant& value) {
    try {
        if (m_buffer.Exists(key)) m_buffer.Remove(key);
        m_buffer.Add(value, key);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlproviderlist:AddToBuffer", key);
    }
}

}  // namespace zylproviderlist
