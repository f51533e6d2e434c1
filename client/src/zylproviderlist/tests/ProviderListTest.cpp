// The providers-list page in the shared host: its dialog start (in the dialog host from its
// plugin), its wizard start played by the test, the list's filling, marks, buttons and
// duplicate rule, the step data, and the update dialog end to end against the server.
//
// The page is registered in this process (the dialog host from its plugin creates it by its
// identifier, and a registered factory wins over the plugin), so the tests reach its grid and
// buttons; the entry control comes from its plugin and is driven through its fields.

#include "ctlproviderlist.h"

#include "HostEnvironment.h"

#include "Iclsdialog.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/Xml.h"

#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Checks the page from its start to the requests it hands over, working its grid, buttons and
// entry fields. The fixture's updatePage and wizardPage are the two ways in; both record raised
// events and OK texts in m_events and m_okTexts and keep the buffer in m_buffer, where steps reads
// the result. Expected request XML is built with the program's own request builder and compared as
// whole text. The locale and the provider settings file are shared by the process, so TearDown
// puts them back. The environment is registered during static initialisation because googletest
// needs it before the tests run, and SetUp reads the settings folder from it.
[[maybe_unused]] static auto* const providerListEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

using zylproviderlist::ctlproviderlist;

namespace {

// The lock events are compared as whole texts. The page raises False when it starts without a list
// to send or with just its loaded rows, and again when the last row is removed; adding a row
// raises True.
const QString kLockFalse = "<PARAMS><METHOD>LockNextStep</METHOD><LOCK>False</LOCK></PARAMS>";
const QString kLockTrue = "<PARAMS><METHOD>LockNextStep</METHOD><LOCK>True</LOCK></PARAMS>";
// Raised by a refresh that sends a customer's user back to choose manufacturers first.
const QString kBackStep = "<PARAMS><METHOD>BackStep</METHOD></PARAMS>";

// An entry control that offers PageInit and nothing else the page calls.
class ProviderListBareEntry : public QWidget {
    Q_OBJECT
public:
    // Having this one member lets the page's start succeed, so the failure comes later, when
    // cmdAdd_Click calls a member that is not there. Q_INVOKABLE makes it reachable by name.
    Q_INVOKABLE void PageInit(const QVariant&, const QVariant&) {}
};

// Called from SetUp for each test. The factories make a new object per creation, of the very class
// linked into this program, which is what lets newPage cast the result to ctlproviderlist.
void registerProviderListPage() {
    zyl::registerComponent("zylproviderlist.ctlproviderlist", [] { return std::make_shared<ctlproviderlist>(); });
    zyl::registerComponent("zyltest.BareEntry", [] { return std::make_shared<ProviderListBareEntry>(); });
}

// Names go in row 0 and values in row 1, one column per pair: {"ITEM.ITEM_KEY", "P-1110"} as first
// pair fills (0, 0) and (1, 0). Pass at least one pair, as an empty list would ask for an upper
// bound of -1.
QVariant plPairs(const QList<QPair<QString, QString>>& pairs) {
    zyl::VbArray array = zyl::VbArray::make2(0, 1, 0, int(pairs.size()) - 1);
    for (int k = 0; k < pairs.size(); ++k) {
        array.set(0, k, pairs[k].first);
        array.set(1, k, pairs[k].second);
    }
    return zyl::vbArray(array);
}

// "ARR_SUPPIER_VALUE" as the provider tab builds it: row 0 the column names.
QVariant plSupplierRows(const QStringList& names, const QList<QStringList>& rows) {
    // One row more than the data, for the names: two suppliers give rows 0 to 2, and an empty list
    // gives the names alone, which the page takes as an empty list.
    zyl::VbArray array = zyl::VbArray::make2(0, int(rows.size()), 0, int(names.size()) - 1);
    for (int c = 0; c < names.size(); ++c) array.set(0, c, names[c]);
    // Data starts at row 1. A short row is allowed, since value(c) answers an empty text past its
    // end; the date tests pass five values for eight columns.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < names.size(); ++c) array.set(r + 1, c, rows[r].value(c));
    return zyl::vbArray(array);
}

// The order here fixes the order of the values in the test rows, for example index 4 for the from
// date. PRIORITY and COMPLIANCE_STATUS are not among them, so loaded rows have these cells empty
// until the user fills them.
const QStringList kSupplierNames{"SUPPLIER.SUPPLIER_ID",        "ITEM_SUPPLIERS.MANUF_ID",      "ITEM_SUPPLIERS.MANUF_CAT_NO",
                                 "ITEM_SUPPLIERS.VENDOR_CAT_NO", "ITEM_SUPPLIERS.DATE_EFF_FROM", "ITEM_SUPPLIERS.DATE_EFF_THRU",
                                 "ITEM_SUPPLIERS.COMMENTS",      "ITEM_SUPPLIERS.CERTIFIED_DATE"};

// The update dialog's buffer (the provider tab's for a manufacturer part of P-1110).
zyl::Collection plUpdateBuffer(const QVariant& supplierRows, const QString& manufId = "M-01",
                               const QString& manufCatNo = "EM-2200") {
    // The default part matches the first row of kTwoSuppliers. The page also takes the part from
    // this link data for rows the user adds, so tests need not type the manufacturer. "PRM_MODE"
    // is what makes PageInit set the page up at all.
    zyl::Collection buffer;
    buffer.Add(plPairs({{"ITEM.ITEM_KEY", "P-1110"},
                        {"ITEM_SUPPLIERS.MANUF_ID", manufId},
                        {"ITEM_SUPPLIERS.MANUF_CAT_NO", manufCatNo}}),
               "ARR_CHILD_LINK_DATA");
    buffer.Add(QString("UPDATE"), "MODE_ACTION");
    buffer.Add(true, "PRM_WITHLOGIC");
    buffer.Add(QString("UPDATE"), "PRM_MODE");
    buffer.Add(supplierRows, "ARR_SUPPIER_VALUE");
    return buffer;
}

class ProviderListTest : public ::testing::Test {
protected:
    // The US locale is set before any page exists, because pages format and read dates by the
    // default locale. The settings file is kept as bytes so that a test may rewrite it.
    void SetUp() override {
        registerProviderListPage();
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_settings = zyltest::HostEnvironment::host().folder("SETTINGS_DIR");
        m_providerFile = zyltest::readFile(m_settings + "zylProvider.xml");
    }
    void TearDown() override {
        // Pages must go before the host they were given as a plain pointer. Left to the destructor
        // the order would be the reverse: members die from last to first, so m_host would go
        // before m_pages.
        m_pages.clear();
        QLocale::setDefault(m_savedLocale);
        zyltest::writeFile(m_settings + "zylProvider.xml", m_providerFile);
        QCoreApplication::processEvents();
    }

    // The signals are connected before the page is started, because the start itself raises a lock
    // event. All pages of one test write to the same two lists, so a test that starts several
    // clears the lists in between or counts the earlier entries in.
    ctlproviderlist* newPage() {
        m_pages.push_back(zyl::CreateObject("zylproviderlist.ctlproviderlist"));
        auto* page = qobject_cast<ctlproviderlist*>(m_pages.back().get());
        QObject::connect(page, &ctlproviderlist::ExecuteEvent, [this](const QString& text) { m_events << text; });
        QObject::connect(page, &ctlproviderlist::OnOk, [this](const QString& text) { m_okTexts << text; });
        return page;
    }
    // A page started as a dialog page in the update mode (its host a host-services component).
    ctlproviderlist* updatePage(const QVariant& supplierRows) {
        // The host is set before PageInit runs. A second call replaces m_host and m_buffer, so
        // from then on steps reads the newer page's result and the earlier page should no longer
        // be driven.
        ctlproviderlist* page = newPage();
        m_host = zyl::CreateObject("zylhostservices.clshostservices");
        page->setHost(m_host.get());
        m_buffer = plUpdateBuffer(supplierRows);
        zyl::CallByName(page, "PageInit", QVariantList{QVariant::fromValue(m_buffer)});
        return page;
    }
    // A page started by the wizard with a section of its own.
    ctlproviderlist* wizardPage(const QString& sectionXml, const zyl::Collection& buffer) {
        // The page key comes from the section: its PAGE_KEY element when there is one, as in
        // <S><PAGE_KEY>SUPPLIER_LIST_LINKS</PAGE_KEY>, and otherwise the name of the section
        // element itself, as in <MANUF_LIST_LINKS>. The document is a member so that it outlives
        // the element handed to the page.
        ctlproviderlist* page = newPage();
        m_sectionDoc.loadXML(sectionXml);
        // Copies of a Collection share their contents, so a test can read what the page stored
        // through the buffer it passed in.
        m_buffer = buffer;
        page->wizardPageInit(m_buffer, QVariant::fromValue(m_sectionDoc.documentElement()));
        return page;
    }
    // The entry control's fields carry the column key as their object name. Null stands both for a
    // page without an entry control and for a field it does not have.
    static QLineEdit* entryField(ctlproviderlist* page, const QString& name) {
        return page->entryControl() ? page->entryControl()->findChild<QLineEdit*>(name) : nullptr;
    }
    static void typeEntry(ctlproviderlist* page, const QList<QPair<QString, QString>>& values) {
        for (const auto& v : values) {
            QLineEdit* field = entryField(page, v.first);
            // ASSERT_NE leaves just this helper, which is why it returns void: after a missing
            // field the rest is not typed, but the calling test goes on.
            ASSERT_NE(field, nullptr) << v.first.toStdString();
            field->setText(v.second);
        }
    }
    static QString cell(ctlproviderlist* page, int row, const QString& key) {
        zyl::FlexGridModel* g = page->fg()->model();
        const int col = g->ColIndex(key);
        // A column the grid lacks gets a text of its own, so that it cannot pass for an empty
        // cell.
        return col < 0 ? QString("(no column)") : g->TextMatrix(row, col);
    }
    static QStringList column(ctlproviderlist* page, const QString& key) {
        QStringList values;
        zyl::FlexGridModel* g = page->fg()->model();
        // Starts below the header, so index 0 of the result is grid row 1.
        for (int r = g->FixedRows(); r < g->Rows(); ++r) values << cell(page, r, key);
        return values;
    }
    // Rows count from the header as 0, so 1 is the first data row. The row must be set before the
    // handler is called, as the handler works on the current row.
    static void clickRow(ctlproviderlist* page, int row) {
        page->fg()->model()->setRow(row);
        page->fg_Click();
    }
    QString steps() const { return zyl::vbText(m_buffer.Exists("STEPS_DATA") ? m_buffer.item("STEPS_DATA") : QVariant()); }
    // What the request builder writes for the method with the objects fragment, as the n-th
    // request of one builder.
    static QString expectedRequests(const QList<QPair<QString, QString>>& methodsAndFragments) {
        // One request object serves the whole list, just as one host serves all rows of a step, so
        // the pairs must be passed in grid order for the texts to match.
        std::shared_ptr<QObject> host = zyl::CreateObject("zylhostservices.clshostservices");
        QObject* request = zyl::toObject(zyl::GetProperty(host.get(), "objRequest"));
        QString out;
        for (const auto& m : methodsAndFragments) {
            // The fragment has to be set anew before each BuildRequest, otherwise the request
            // would be written around the previous one.
            zyl::CallByName(request, "setobjects", QVariantList{m.second});
            out += zyl::vbText(zyl::CallByName(request, "BuildRequest", QVariantList{m.first}));
        }
        return out;
    }

    // Owns the pages; the tests hold plain pointers to them, which stay good while the vector
    // grows because it moves the shared pointers and not the pages.
    std::vector<std::shared_ptr<QObject>> m_pages;
    std::shared_ptr<QObject> m_host;
    zyl::Collection m_buffer;
    zyl::XmlDocument m_sectionDoc;
    QStringList m_events;
    QStringList m_okTexts;
    QLocale m_savedLocale;
    QString m_settings;
    QByteArray m_providerFile;
};

// The values follow kSupplierNames. Between them the rows cover a month-first and a year-first
// date, the word FOREVER, characters that XML must escape, and an empty certified date.
const QList<QStringList> kTwoSuppliers{
    {"S-01", "M-01", "EM-2200", "PD-5521", "01/01/2024", "FOREVER", "Lead time <4 weeks & stock", "03/15/2024"},
    {"S-02", "M-01", "EM-2201", "NG-88", "2024-01-01", "12/31/2026", "Second source", ""}};

}  // namespace

// The mode is compared exactly: no mode, another mode and "update" in small letters all leave the
// page as designed, with its plain captions, no entry control, no columns and no events.
TEST_F(ProviderListTest, ADialogStartWithoutTheUpdateModeSetsNothingUp) {
    for (const char* mode : {"", "INSERT", "update"}) {
        ctlproviderlist* page = newPage();
        zyl::Collection buffer;
        // The empty entry of the list stands for a buffer that has no "PRM_MODE" at all.
        if (*mode) buffer.Add(QString::fromLatin1(mode), "PRM_MODE");
        m_events.clear();
        page->PageInit(buffer);
        EXPECT_EQ(page->lblAuthrized()->text(), "Authorized:") << mode;
        EXPECT_EQ(page->cmdAdd()->text(), "Add") << mode;
        EXPECT_EQ(page->entryControl(), nullptr) << mode;
        EXPECT_EQ(page->fg()->model()->ColKey(0), "") << mode;
        EXPECT_FALSE(buffer.Exists("PAGE_KEY")) << mode;
        EXPECT_TRUE(m_events.isEmpty()) << mode;
    }
}

// Follows one update start through its visible results: the entry control, the captions, the lock
// event, the column values and the marks. The two rows come from the buffer, so both marks are
// false.
TEST_F(ProviderListTest, TheUpdateModeHostsTheEntryControlAndFillsTheRowsFromTheBuffer) {
    ctlproviderlist* page = updatePage(plSupplierRows(kSupplierNames, kTwoSuppliers));
    EXPECT_EQ(zyl::vbText(m_buffer.item("PAGE_KEY")), "MANUF_SUPPLIER_LIST_UPDATE_LINKS");
    EXPECT_EQ(page->PageKey(), "MANUF_SUPPLIER_LIST_UPDATE_LINKS");
    ASSERT_NE(page->entryControl(), nullptr);
    EXPECT_EQ(page->entryControl()->objectName(), "zylgenlinksctl");
    EXPECT_EQ(page->entryControl()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(page->entryControl()->Width(), 4980);  // 4975 twips, whole pixels
    EXPECT_TRUE(page->entryControl()->Visible());
    EXPECT_FALSE(page->cmdUpdate()->isHidden());
    EXPECT_EQ(page->lblAuthrized()->text(), "Authorized suppliers:");
    EXPECT_EQ(m_events, QStringList{kLockFalse});

    // Each row its own manufacturer part number; dates in "Short date" columns as the user
    // reads them (a year-first date too), the certified date as it came.
    EXPECT_EQ(column(page, "SUPPLIER.SUPPLIER_ID"), (QStringList{"S-01", "S-02"}));
    EXPECT_EQ(column(page, "ITEM_SUPPLIERS.MANUF_CAT_NO"), (QStringList{"EM-2200", "EM-2201"}));
    EXPECT_EQ(column(page, "ITEM_SUPPLIERS.DATE_EFF_FROM"), (QStringList{"1/1/2024", "1/1/2024"}));
    EXPECT_EQ(column(page, "ITEM_SUPPLIERS.DATE_EFF_THRU"), (QStringList{"FOREVER", "12/31/2026"}));
    EXPECT_EQ(column(page, "ITEM_SUPPLIERS.CERTIFIED_DATE"), (QStringList{"03/15/2024", ""}));
    EXPECT_EQ(page->newRowMarks(), (QList<bool>{false, false}));

    // A header click does not sort the update mode's rows (the marks stand in row order);
    // another page's rows it sorts.
    const int vendorCol = page->fg()->model()->ColIndex("ITEM_SUPPLIERS.VENDOR_CAT_NO");
    // Sorting would move S-01 and S-02 while their marks stayed in place, and the step data would
    // then pick the wrong method for a row.
    page->fg()->model()->userSort(vendorCol);
    EXPECT_EQ(column(page, "SUPPLIER.SUPPLIER_ID"), (QStringList{"S-01", "S-02"}));

    // The tool tip: a data cell's text; a header cell without a picture shows none.
    page->resize(800, 600);
    // The widgets need a size before cellRect can give a place to move the mouse to.
    page->fg()->resize(700, 300);
    // The move event is sent straight to the viewport, where the grid picks the cell's tool tip,
    // and the tip is read back at once. No real pointer is involved.
    auto moveTo = [&](int row, int col) {
        const QPoint at = page->fg()->cellRect(row, col).center();
        QMouseEvent move(QEvent::MouseMove, at, page->fg()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(page->fg()->viewport(), &move);
        return page->fg()->toolTip();
    };
    const int commentsCol = page->fg()->model()->ColIndex("ITEM_SUPPLIERS.COMMENTS");
    // The comments column is widened and brought to the front so that (1, 0) is its first data
    // cell and (0, 0) its header.
    page->fg()->model()->setColWidth(commentsCol, 1500);
    page->fg()->model()->setColPosition(commentsCol, 0);
    EXPECT_EQ(moveTo(1, 0), "Lead time <4 weeks & stock");
    EXPECT_EQ(moveTo(0, 0), "");

    // A day-first user.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The locale is changed before this page starts, as the short dates are written while the rows
    // are loaded. The certified date is not a date column here and keeps its text.
    ctlproviderlist* dayFirst = updatePage(plSupplierRows(kSupplierNames, kTwoSuppliers));
    EXPECT_EQ(column(dayFirst, "ITEM_SUPPLIERS.DATE_EFF_THRU"), (QStringList{"FOREVER", "31.12.2026"}));
    EXPECT_EQ(column(dayFirst, "ITEM_SUPPLIERS.CERTIFIED_DATE"), (QStringList{"03/15/2024", ""}));
}

// The two halves separate an empty list from no list. An array holding just the names leaves the
// header row alone and still raises the lock event; a buffer without "ARR_SUPPIER_VALUE" ends the
// start in one box and raises nothing.
TEST_F(ProviderListTest, AHeaderOnlySupplierListIsEmptyAndAValueThatIsNoListEndsTheStart) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("zyllinkitemctl:PageInit "));
    zyltest::ScriptedDialogsScope boxes;
    ctlproviderlist* page = updatePage(plSupplierRows(kSupplierNames, {}));
    EXPECT_EQ(page->fg()->model()->Rows(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    EXPECT_EQ(m_events, QStringList{kLockFalse});

    // The answer has to be planned before the call that opens the box.
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    m_events.clear();
    ctlproviderlist* bad = newPage();
    zyl::Collection buffer;
    buffer.Add(QString("UPDATE"), "PRM_MODE");
    bad->PageInit(buffer);
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().at(0).details.contains("zyllinkitemctl:PageInit \r\n"));
    EXPECT_TRUE(m_events.isEmpty());
}

// A provider's key typed in small letters is found as the server finds it and the row holds
// the server's key; a key the server does not know is refused in a sentence naming the field,
// nothing is added and the entry keeps what was typed.
TEST_F(ProviderListTest, AProviderKeyTakesTheServersSpellingAndAnUnknownOneIsRefused) {
    // The grid starts with S-01 and S-02, so an accepted key shows up as the last row.
    ctlproviderlist* page = updatePage(plSupplierRows(kSupplierNames, kTwoSuppliers));
    const struct {
        const char* typed;
        const char* listed;  // "" refused
    } cases[] = {{"s-03", "S-03"}, {"s-99", ""}};
    for (const auto& c : cases) {
        // Cleared per case, so that the count of boxes below belongs to this case alone.
        zyltest::scriptedDialogs().clear();
        typeEntry(page, {{"SUPPLIER.SUPPLIER_ID", c.typed}, {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "BC-7"}, {"ITEM_SUPPLIERS.PRIORITY", "3"}});
        QTest::mouseClick(page->cmdAdd(), Qt::LeftButton);
        const QStringList listed = column(page, "SUPPLIER.SUPPLIER_ID");
        if (*c.listed) {
            EXPECT_EQ(listed.last(), QString::fromLatin1(c.listed)) << c.typed;
            EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty()) << c.typed;
        } else {
            EXPECT_FALSE(listed.contains(QString::fromLatin1(c.typed), Qt::CaseInsensitive)) << c.typed;
            ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1) << c.typed;
            EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).text,
                      QStringLiteral("The row was not added: there is no Supplier \"s-99\" on the server."));
            EXPECT_EQ(entryField(page, "SUPPLIER.SUPPLIER_ID")->text(), QString::fromLatin1(c.typed)) << "the entry stays";
        }
    }
    // The step data names the supplier by the server's key.
    ASSERT_TRUE(page->DialogReady());
    EXPECT_TRUE(steps().contains(QStringLiteral("<SUPPLIER.SUPPLIER_ID>S-03</SUPPLIER.SUPPLIER_ID>"))) << steps().toStdString();
    EXPECT_FALSE(steps().contains(QStringLiteral("s-03")));
}

// Walks one list through add, click, update, remove and a refused update, comparing supplier order
// and marks together after the changes. A mark that stayed at its index instead of moving with its
// row would turn a create request into an update or the reverse.
TEST_F(ProviderListTest, MarksStayWithTheirRowsAndTheButtonsFollowThem) {
    ctlproviderlist* page = updatePage(plSupplierRows(kSupplierNames, kTwoSuppliers));
    m_events.clear();
    typeEntry(page, {{"SUPPLIER.SUPPLIER_ID", "S-03"}, {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "BC-7"}, {"ITEM_SUPPLIERS.PRIORITY", "3"}});
    QTest::mouseClick(page->cmdAdd(), Qt::LeftButton);
    EXPECT_EQ(column(page, "SUPPLIER.SUPPLIER_ID"), (QStringList{"S-01", "S-02", "S-03"}));
    EXPECT_EQ(page->newRowMarks(), (QList<bool>{false, false, true}));
    EXPECT_EQ(m_events, QStringList{kLockTrue});
    EXPECT_EQ(entryField(page, "SUPPLIER.SUPPLIER_ID")->text(), "");  // cleared
    EXPECT_EQ(entryField(page, "ITEM_SUPPLIERS.MANUF_ID")->text(), "M-01");

    // The added row: Remove, not Update; a loaded row: the opposite; a click disables Add.
    clickRow(page, 3);
    EXPECT_FALSE(page->cmdAdd()->isEnabled());
    EXPECT_TRUE(page->cmdRemove()->isEnabled());
    EXPECT_FALSE(page->cmdUpdate()->isEnabled());
    clickRow(page, 1);
    EXPECT_FALSE(page->cmdRemove()->isEnabled());
    EXPECT_TRUE(page->cmdUpdate()->isEnabled());
    EXPECT_EQ(entryField(page, "SUPPLIER.SUPPLIER_ID")->text(), "S-01");

    // Updating S-01 moves it to the end with its own mark.
    entryField(page, "ITEM_SUPPLIERS.COMMENTS")->setText("changed");
    entryField(page, "ITEM_SUPPLIERS.PRIORITY")->setText("1");
    QTest::mouseClick(page->cmdUpdate(), Qt::LeftButton);
    EXPECT_EQ(column(page, "SUPPLIER.SUPPLIER_ID"), (QStringList{"S-02", "S-03", "S-01"}));
    // S-01 left index 0 with its false and came back at the end with it: false, false, true became
    // false, true, false.
    EXPECT_EQ(page->newRowMarks(), (QList<bool>{false, true, false}));
    EXPECT_EQ(cell(page, 3, "ITEM_SUPPLIERS.COMMENTS"), "changed");
    EXPECT_TRUE(page->cmdAdd()->isEnabled());

    // Removing the added row takes its mark along.
    clickRow(page, 2);
    QTest::mouseClick(page->cmdRemove(), Qt::LeftButton);
    EXPECT_EQ(column(page, "SUPPLIER.SUPPLIER_ID"), (QStringList{"S-02", "S-01"}));
    EXPECT_EQ(page->newRowMarks(), (QList<bool>{false, false}));

    // An update whose values duplicate another row is refused and the row stays.
    clickRow(page, 1);
    entryField(page, "SUPPLIER.SUPPLIER_ID")->setText("S-01");
    entryField(page, "ITEM_SUPPLIERS.MANUF_CAT_NO")->setText("EM-2200");
    entryField(page, "ITEM_SUPPLIERS.VENDOR_CAT_NO")->setText("PD-5521");
    entryField(page, "ITEM_SUPPLIERS.PRIORITY")->setText("1");
    page->cmdUpdate_Click();
    EXPECT_EQ(column(page, "SUPPLIER.SUPPLIER_ID"), (QStringList{"S-02", "S-01"}));

    // Removing the last row raises LockNextStep with False.
    m_events.clear();
    // This page replaces the one above as the subject. Starting it on an empty list raises the
    // first False, adding the row raises True, and removing it raises the second False.
    ctlproviderlist* single = updatePage(plSupplierRows(kSupplierNames, {}));
    typeEntry(single, {{"SUPPLIER.SUPPLIER_ID", "S-03"}, {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "BC-7"}, {"ITEM_SUPPLIERS.PRIORITY", "3"}});
    single->cmdAdd_Click();
    clickRow(single, 1);
    single->cmdRemove_Click();
    EXPECT_EQ(single->fg()->model()->Rows(), 1);
    EXPECT_EQ(m_events, (QStringList{kLockFalse, kLockTrue, kLockFalse}));
}

TEST_F(ProviderListTest, TheDuplicateRuleOfEachPageKeyComparesExactly) {
    // A list outside the rule's table, for the wizard section below.
    QByteArray providers = m_providerFile;
    // The settings must be rewritten before the page is created, since the page takes its columns
    // from there. TearDown restores the file.
    providers.replace("</PROVIDERS>", "<OTHER_LIST_LINKS><GRID_COLS><SUPPLIER.SUPPLIER_ID/></GRID_COLS></OTHER_LIST_LINKS></PROVIDERS>");
    zyltest::writeFile(m_settings + "zylProvider.xml", providers);
    struct Case {
        const char* pageKey;
        const char* objectType;
        QList<QPair<QString, QString>> first;
        QList<QPair<QString, QString>> second;
        // The data rows expected after both entries were added: 1 when the second counts as a
        // duplicate, 2 when it does not.
        int rows;
    };
    // The cases show which fields count. For MANUF_LIST_LINKS another comment is still a
    // duplicate, but "ABC" beside "abc" is not. The same pair of supplier entries, differing by
    // manufacturer M-01, is a duplicate for SUPPLIER_LIST_LINKS and none for
    // MANUF_SUPPLIER_LIST_LINKS, where the manufacturer takes part in the comparison.
    const QList<Case> cases{
        {"MANUF_LIST_LINKS", "MANUFACTURERS", {{"MANUFACTURERS.FIRM_ID", "M-03"}, {"ITEM_MNFS.MPN", "abc"}, {"ITEM_MNFS.PRIORITY", "1"}},
         {{"MANUFACTURERS.FIRM_ID", "M-03"}, {"ITEM_MNFS.MPN", "abc"}, {"ITEM_MNFS.COMMENTS", "other"}, {"ITEM_MNFS.PRIORITY", "1"}}, 1},
        {"MANUF_LIST_LINKS", "MANUFACTURERS", {{"MANUFACTURERS.FIRM_ID", "M-03"}, {"ITEM_MNFS.MPN", "abc"}, {"ITEM_MNFS.PRIORITY", "1"}},
         {{"MANUFACTURERS.FIRM_ID", "M-03"}, {"ITEM_MNFS.MPN", "ABC"}, {"ITEM_MNFS.PRIORITY", "1"}}, 2},
        {"SUPPLIER_LIST_LINKS", "SUPPLIER", {{"SUPPLIER.SUPPLIER_ID", "S-03"}, {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "V"}, {"ITEM_SUPPLIERS.PRIORITY", "1"}},
         {{"SUPPLIER.SUPPLIER_ID", "S-03"}, {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "V"}, {"ITEM_SUPPLIERS.MANUF_ID", "M-01"}, {"ITEM_SUPPLIERS.PRIORITY", "1"}}, 1},
        {"MANUF_SUPPLIER_LIST_LINKS", "SUPPLIER", {{"SUPPLIER.SUPPLIER_ID", "S-03"}, {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "V"}, {"ITEM_SUPPLIERS.PRIORITY", "1"}},
         {{"SUPPLIER.SUPPLIER_ID", "S-03"}, {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "V"}, {"ITEM_SUPPLIERS.MANUF_ID", "M-01"}, {"ITEM_SUPPLIERS.PRIORITY", "1"}}, 2},
        {"MATERIAL_SUPPL_LIST_LINKS", "SUPPLIER", {{"SUPPLIER.SUPPLIER_ID", "S-03"}, {"RELATED_SUPPLIERS.VENDOR_CAT_NO", "V"}, {"RELATED_SUPPLIERS.PRIORITY", "1"}},
         {{"SUPPLIER.SUPPLIER_ID", "S-03"}, {"RELATED_SUPPLIERS.VENDOR_CAT_NO", "v"}, {"RELATED_SUPPLIERS.PRIORITY", "1"}}, 2},
        {"OTHER_LIST_LINKS", "SUPPLIER", {{"SUPPLIER.SUPPLIER_ID", "S-03"}}, {{"SUPPLIER.SUPPLIER_ID", "S-03"}}, 2},
    };
    zyltest::ScriptedDialogsScope boxes;
    for (const Case& c : cases) {
        // The page key is the name of the section element, so %1 appears in both its tags.
        const QString section = QString("<%1><OBJECT_TYPE>%2</OBJECT_TYPE><COMPONENTID>zylgenlinks.zylgenlinksctl</COMPONENTID>"
                                        "<COMPONENTNAME>entry</COMPONENTNAME></%1>")
                                    .arg(c.pageKey, c.objectType);
        ctlproviderlist* page = wizardPage(section, zyl::Collection());
        ASSERT_NE(page->entryControl(), nullptr) << c.pageKey;
        typeEntry(page, c.first);
        page->cmdAdd_Click();
        typeEntry(page, c.second);
        page->cmdAdd_Click();
        EXPECT_EQ(page->fg()->model()->Rows() - 1, c.rows) << c.pageKey;
        // The entry is cleared whether or not the row was added.
        EXPECT_EQ(entryField(page, c.second.first().first)->text(), "") << c.pageKey;
        // addUniqueRow answers whether it added the row: the second entry stands in the grid
        // now, so only a page key without a rule adds it again.
        const bool noRule = QString(c.pageKey) == "OTHER_LIST_LINKS";
        // Taken after the two entries, so the call below is measured by what it alone adds.
        const int rows = page->fg()->model()->Rows();
        EXPECT_EQ(page->addUniqueRow(plPairs(c.second)), noRule) << c.pageKey;
        EXPECT_EQ(page->fg()->model()->Rows(), rows + (noRule ? 1 : 0)) << c.pageKey;
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// The last matching field wins here, while pairValue in the step code takes the first. Input that
// is no name and value table, be it Empty or an array of one dimension, answers an empty text and
// raises nothing.
TEST_F(ProviderListTest, TheManufacturerPartNumberIsTheLastFieldOfItsExactName) {
    const QString name = "ITEM_SUPPLIERS.MANUF_CAT_NO";
    const struct {
        const char* what;
        QVariant arr;
        const char* expected;
    } cases[] = {
        {"one", plPairs({{"SUPPLIER.SUPPLIER_ID", "S-01"}, {name, "EM-2200"}}), "EM-2200"},
        {"the last of two", plPairs({{name, "EM-2200"}, {"ITEM_SUPPLIERS.MANUF_ID", "M-01"}, {name, "EM-2201"}}), "EM-2201"},
        {"the name in other letters", plPairs({{name.toLower(), "EM-2200"}}), ""},
        {"none", plPairs({{"SUPPLIER.SUPPLIER_ID", "S-01"}}), ""},
        {"no array", QVariant(), ""},
        {"one dimension", zyl::vbArray(zyl::VbArray::fromList({name})), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ctlproviderlist::getManufCatNo(c.arr), c.expected) << c.what;
}

// Covers the wizard's side: a manufacturers page that leaves its keys in the buffer, a suppliers
// page that looks for them on refresh, and a section the page cannot start from.
TEST_F(ProviderListTest, TheWizardStartRefreshAndManufacturerKeys) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("zyllinkitemctl:wizardPageInit "));
    zyltest::ScriptedDialogsScope boxes;
    ctlproviderlist* manufacturers = wizardPage(
        "<MANUF_LIST_LINKS><OBJECT_TYPE>MANUFACTURERS</OBJECT_TYPE><COMPONENTID>zylgenlinks.zylgenlinksctl</COMPONENTID>"
        "<COMPONENTNAME>entry</COMPONENTNAME></MANUF_LIST_LINKS>",
        zyl::Collection());
    EXPECT_EQ(manufacturers->PageKey(), "MANUF_LIST_LINKS");
    EXPECT_EQ(manufacturers->lblAuthrized()->text(), "Authorized manufacturers:");
    EXPECT_TRUE(manufacturers->cmdUpdate()->isHidden());
    EXPECT_EQ(m_events, QStringList{kLockFalse});
    for (const char* firm : {"M-01", "M-03"}) {
        typeEntry(manufacturers,
                  {{"MANUFACTURERS.FIRM_ID", firm}, {"ITEM_MNFS.MPN", QString(firm) + "-P"}, {"ITEM_MNFS.PRIORITY", "1"}});
        manufacturers->cmdAdd_Click();
    }
    // Keeps hold of this page's buffer, because the next wizardPage call puts another one into
    // m_buffer.
    zyl::Collection wizardBuffer = m_buffer;
    // The first sort puts the firms in ascending order and the second turns it round, giving M-03
    // before M-01. The keys read below must follow this shown order and not the order of entry.
    manufacturers->fg()->model()->userSort(manufacturers->fg()->model()->ColIndex("MANUFACTURERS.FIRM_ID"));
    manufacturers->fg()->model()->userSort(manufacturers->fg()->model()->ColIndex("MANUFACTURERS.FIRM_ID"));
    EXPECT_EQ(column(manufacturers, "MANUFACTURERS.FIRM_ID"), (QStringList{"M-03", "M-01"}));
    EXPECT_TRUE(manufacturers->wizardPageReady());
    const QVariant keys = wizardBuffer.item("MANUF_KEYS");
    ASSERT_TRUE(zyl::IsArray(keys));
    const zyl::VbArray a = zyl::toArray(keys);
    EXPECT_EQ(a.ubound(1), 1);
    EXPECT_EQ(a.ubound(2), 1);
    // Firms are in row 0 and their part numbers in row 1, one column per grid row. Column 1 is
    // therefore the second grid row, M-01 with its part M-01-P.
    EXPECT_EQ(zyl::vbText(a.at(0, 1)), "M-01");
    EXPECT_EQ(zyl::vbText(a.at(1, 1)), "M-01-P");

    // A supplier page empties the keys when made ready, and refreshed without keys asks for
    // the manufacturers first only for a customer's link data.
    for (bool customer : {false, true}) {
        zyl::Collection buffer;
        // The name of the first key is all that differs between the two rounds. Neither buffer
        // holds "MANUF_KEYS", yet just the customer's is sent back a step with a box.
        buffer.Add(plPairs({{customer ? "CUSTOMER.CUSTOMER_ID" : "ITEM.ITEM_KEY", "C-1"}}), "ARR_CHILD_LINK_DATA");
        ctlproviderlist* suppliers = wizardPage(
            "<S><PAGE_KEY>SUPPLIER_LIST_LINKS</PAGE_KEY><OBJECT_TYPE>SUPPLIER</OBJECT_TYPE>"
            "<COMPONENTID>zylgenlinks.zylgenlinksctl</COMPONENTID><COMPONENTNAME>entry</COMPONENTNAME></S>",
            buffer);
        EXPECT_EQ(suppliers->PageKey(), "SUPPLIER_LIST_LINKS");
        m_events.clear();
        zyltest::scriptedDialogs().clear();
        suppliers->wizardPageRefresh();
        EXPECT_EQ(m_events, customer ? QStringList{kBackStep} : QStringList{}) << customer;
        EXPECT_EQ(zyltest::scriptedDialogs().records().size(), customer ? 1 : 0) << customer;
        if (customer) {
            EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).title, "No manufacturers");
        }
        EXPECT_TRUE(suppliers->wizardPageReady());
        // The entry is there but Empty: a suppliers page clears the keys and does not drop the
        // entry.
        EXPECT_TRUE(buffer.Exists("MANUF_KEYS"));
        EXPECT_FALSE(buffer.item("MANUF_KEYS").isValid());
    }

    // A section without OBJECT_TYPE ends the start in the critical-error box.
    zyltest::scriptedDialogs().clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    m_events.clear();
    ctlproviderlist* broken = wizardPage("<MANUF_LIST_LINKS/>", zyl::Collection());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().at(0).details.contains("zyllinkitemctl:wizardPageInit \r\n"));
    EXPECT_EQ(broken->entryControl(), nullptr);
    EXPECT_TRUE(m_events.isEmpty());
}

// Compares the whole "STEPS_DATA" text, so the order of steps, the order of requests, the method
// chosen per row and the escaping are all pinned at once.
TEST_F(ProviderListTest, TheStepsTextHoldsThisPagesStepFirstWithOneRequestPerRow) {
    // A page key outside the mode table names no entry control: the wizard reports that.
    zyltest::ExpectedCriticalError reported(QStringLiteral("frmwizard:LoadPageControl"));
    // An empty grid, and a page key outside the mode table, give an empty step; a
    // "STEPS_DATA" that is not XML counts as none.
    for (const char* key : {"MANUF_LIST_LINKS", "OTHER_LIST_LINKS"}) {
        zyl::Collection buffer;
        // The open tags make this unreadable as XML. The result below must be this page's step
        // alone, with no error shown and wizardPageReady still true.
        buffer.Add(QString("<Data><WIZARD_STEP ID=\"OTHER\">"), "STEPS_DATA");
        ctlproviderlist* page = wizardPage(QString("<S><PAGE_KEY>%1</PAGE_KEY><OBJECT_TYPE>X</OBJECT_TYPE></S>").arg(key), buffer);
        EXPECT_TRUE(page->wizardPageReady());
        EXPECT_EQ(zyl::vbText(buffer.item("STEPS_DATA")),
                  QString("<Data><WIZARD_STEP ID=\"%1\"></WIZARD_STEP></Data>").arg(key));
    }

    // The update mode: the existing rows updated, the new one created, in grid order; this
    // page's old step replaced and the other page's kept after it; "STEPS_DATA" that is not
    // XML counts as none.
    ctlproviderlist* page = updatePage(plSupplierRows(kSupplierNames, {kTwoSuppliers.at(0)}));
    typeEntry(page, {{"SUPPLIER.SUPPLIER_ID", "S-03"},
                     {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "BC-7"}, {"ITEM_SUPPLIERS.PRIORITY", "3"},
                     {"ITEM_SUPPLIERS.DATE_EFF_FROM", "12/31/2005"},
                     {"ITEM_SUPPLIERS.COMMENTS", "Lead time <4 weeks & stock"},
                     {"ITEM_SUPPLIERS.COMPLIANCE_STATUS", "R&D \"ok\""}});
    page->cmdAdd_Click();
    // Put in after the start and before DialogReady, which is when the earlier steps are read. The
    // text "old" must disappear and the step "OTHER" must survive.
    m_buffer.Add(QString("<Data><WIZARD_STEP ID=\"MANUF_SUPPLIER_LIST_UPDATE_LINKS\">old</WIZARD_STEP>"
                         "<WIZARD_STEP ID=\"OTHER\"><x/></WIZARD_STEP></Data>"),
                 "STEPS_DATA");
    m_okTexts.clear();
    EXPECT_TRUE(page->DialogReady());
    clsUtils utils;
    // Builds the expected objects with the same function name and argument order that
    // BuildStepData calls on the request object. The keys and values are one-element arrays.
    auto fragment = [&](const QString& supplier, const QVariant& attrs) {
        return utils.getObjectsXmlForCreateLink2("ITEM", "SUPPLIER", zyl::vbArray(zyl::VbArray::fromList({"ITEM.ITEM_KEY"})),
                                                 zyl::vbArray(zyl::VbArray::fromList({"P-1110"})),
                                                 zyl::vbArray(zyl::VbArray::fromList({"SUPPLIER.SUPPLIER_ID"})),
                                                 zyl::vbArray(zyl::VbArray::fromList({supplier})), "ITEM_SUPPLIERS", attrs);
    };
    // One line per field with name and value side by side, the layout the fragment builder takes.
    // plPairs lays its pairs out the other way round and would not do here.
    auto table = [](const QList<QPair<QString, QString>>& rows) {
        zyl::VbArray t = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 1);
        for (int k = 0; k < rows.size(); ++k) {
            t.set(k, 0, rows[k].first);
            t.set(k, 1, rows[k].second);
        }
        return zyl::vbArray(t);
    };
    // The fields stand in the order of supplierAttributes. DIRECTIVE_CMNT and EXEMPTION_REASON can
    // be left off because empty values do not reach the fragment. The grid shows 1/1/2024 for the
    // from date, but the request must carry 01/01/2024.
    const QString updateS01 = fragment("S-01", table({{"ITEM_SUPPLIERS.MANUF_ID", "M-01"},
                                                      {"ITEM_SUPPLIERS.MANUF_CAT_NO", "EM-2200"},
                                                      {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "PD-5521"},
                                                      {"ITEM_SUPPLIERS.PRIORITY", ""},
                                                      {"ITEM_SUPPLIERS.DATE_EFF_FROM", "01/01/2024"},
                                                      {"ITEM_SUPPLIERS.DATE_EFF_THRU", "FOREVER"},
                                                      {"ITEM_SUPPLIERS.COMMENTS", "Lead time <4 weeks & stock"},
                                                      {"ITEM_SUPPLIERS.COMPLIANCE_STATUS", ""},
                                                      {"ITEM_SUPPLIERS.CERTIFIED_DATE", "03/15/2024"}}));
    // The manufacturer and its part number were not typed; they come from the link data in the
    // buffer. The thru date was left empty and so is not listed.
    const QString createS03 = fragment("S-03", table({{"ITEM_SUPPLIERS.MANUF_ID", "M-01"},
                                                      {"ITEM_SUPPLIERS.MANUF_CAT_NO", "EM-2200"},
                                                      {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "BC-7"},
                                                      {"ITEM_SUPPLIERS.PRIORITY", "3"},
                                                      {"ITEM_SUPPLIERS.DATE_EFF_FROM", "12/31/2005"},
                                                      {"ITEM_SUPPLIERS.COMMENTS", "Lead time <4 weeks & stock"},
                                                      {"ITEM_SUPPLIERS.COMPLIANCE_STATUS", "R&D \"ok\""}}));
    // Checked against literal text, so the comparison below does not rest on the builder agreeing
    // with itself.
    EXPECT_TRUE(createS03.startsWith("<OBJECTS><CHILD_OBJECT ID=\"SUPPLIER\" TYPE=\"\"><SUPPLIER.SUPPLIER_ID>S-03</SUPPLIER.SUPPLIER_ID>"
                                     "</CHILD_OBJECT><PARENT_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1110</ITEM.ITEM_KEY>"
                                     "</PARENT_OBJECT><LINK1  ID=\"ITEM_SUPPLIERS\">"))
        << createS03.toStdString();
    // A second escaping would show up here as &amp;amp; in place of &amp;.
    EXPECT_TRUE(createS03.contains("<ITEM_SUPPLIERS.COMPLIANCE_STATUS>R&amp;D &quot;ok&quot;</ITEM_SUPPLIERS.COMPLIANCE_STATUS>"))
        << createS03.toStdString();
    const QString expected = "<Data><WIZARD_STEP ID=\"MANUF_SUPPLIER_LIST_UPDATE_LINKS\">" +
                             expectedRequests({{"UpdateLinkWithoutConnection", updateS01},
                                               {"CreateLinkWithoutConnection", createS03}}) +
                             "</WIZARD_STEP><WIZARD_STEP ID=\"OTHER\"><x/></WIZARD_STEP></Data>";
    EXPECT_EQ(steps(), expected);
    EXPECT_EQ(m_okTexts, QStringList{expected});

    // The same date typed by a day-first user goes out the same.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The list is empty this time, so the typed row is grid row 1. The cell keeps the user's own
    // form and the change to the server's form happens when the step is built.
    ctlproviderlist* dayFirst = updatePage(plSupplierRows(kSupplierNames, {}));
    typeEntry(dayFirst, {{"SUPPLIER.SUPPLIER_ID", "S-03"}, {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "BC-7"}, {"ITEM_SUPPLIERS.PRIORITY", "3"},
                         {"ITEM_SUPPLIERS.DATE_EFF_FROM", "31.12.2005"}});
    dayFirst->cmdAdd_Click();
    EXPECT_EQ(cell(dayFirst, 1, "ITEM_SUPPLIERS.DATE_EFF_FROM"), "31.12.2005");
    EXPECT_TRUE(dayFirst->DialogReady());
    EXPECT_TRUE(steps().contains("<ITEM_SUPPLIERS.DATE_EFF_FROM>12/31/2005</ITEM_SUPPLIERS.DATE_EFF_FROM>")) << steps().toStdString();
}

// A date the update list is given shows in the user's short date, whatever form it came in,
// and goes back unchanged (as a wire date) in the row's update request; a value that reads as
// no date is never shown empty.
TEST_F(ProviderListTest, EveryDateGivenToTheUpdateListIsShownAndSentBack) {
    // Each case gives the text the buffer holds, the text the cell must show and the text the
    // request must carry. For a German user 2025-03-01 shows as 01.03.2025 and leaves as
    // 03/01/2025.
    const struct {
        const char* what;
        QLocale locale;
        const char* given;
        const char* shown;
        const char* sent;
    } cases[] = {
        {"wire date", QLocale(QLocale::English, QLocale::UnitedStates), "03/01/2025", "3/1/2025", "03/01/2025"},
        {"year-first date", QLocale(QLocale::English, QLocale::UnitedStates), "2025-03-01", "3/1/2025", "03/01/2025"},
        {"year-first date with a time", QLocale(QLocale::English, QLocale::UnitedStates), "2025-03-01T08:30:00", "3/1/2025",
         "03/01/2025"},
        {"year-first date, day-first user", QLocale(QLocale::German, QLocale::Germany), "2025-03-01", "01.03.2025", "03/01/2025"},
        {"wire date, day-first user", QLocale(QLocale::German, QLocale::Germany), "03/01/2025", "01.03.2025", "03/01/2025"},
        {"open end", QLocale(QLocale::English, QLocale::UnitedStates), "FOREVER", "FOREVER", "FOREVER"},
    };
    for (const auto& c : cases) {
        // Set before the page is made, because loading formats the dates by the default locale and
        // the step data reads them back by it.
        QLocale::setDefault(c.locale);
        ctlproviderlist* page = updatePage(plSupplierRows(kSupplierNames, {{"S-01", "M-01", "EM-2200", "PD-5521", c.given}}));
        EXPECT_EQ(cell(page, 1, "ITEM_SUPPLIERS.DATE_EFF_FROM"), c.shown) << c.what;
        EXPECT_TRUE(page->DialogReady()) << c.what;
        EXPECT_TRUE(steps().contains(QString("<ITEM_SUPPLIERS.DATE_EFF_FROM>%1</ITEM_SUPPLIERS.DATE_EFF_FROM>").arg(c.sent)))
            << c.what << ": " << steps().toStdString();
    }
    // A value that reads as no date shows as it came.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // There is no 30 February, so the text cannot be turned into a short date. Showing it as it
    // came lets the user see what was wrong with it.
    ctlproviderlist* page = updatePage(plSupplierRows(kSupplierNames, {{"S-01", "M-01", "EM-2200", "PD", "02/30/2025"}}));
    EXPECT_EQ(cell(page, 1, "ITEM_SUPPLIERS.DATE_EFF_FROM"), "02/30/2025");
}

// The link data holds an item key and a material key. MT-1 must be the parent, the fields must
// carry the RELATED_SUPPLIERS names, and the compliance field, which the material list does not
// have, must not appear.
TEST_F(ProviderListTest, TheMaterialModeLinksTheMaterialWithItsOwnAttributes) {
    zyl::Collection buffer;
    buffer.Add(plPairs({{"ITEM.ITEM_KEY", "P-1110"}, {"MATERIAL.MATERIAL_ID", "MT-1"}}), "ARR_CHILD_LINK_DATA");
    ctlproviderlist* page = wizardPage(
        "<MATERIAL_SUPPL_LIST_LINKS><OBJECT_TYPE>SUPPLIER</OBJECT_TYPE><COMPONENTID>zylgenlinks.zylgenlinksctl</COMPONENTID>"
        "<COMPONENTNAME>entry</COMPONENTNAME></MATERIAL_SUPPL_LIST_LINKS>",
        buffer);
    typeEntry(page, {{"SUPPLIER.SUPPLIER_ID", "S-03"}, {"RELATED_SUPPLIERS.VENDOR_CAT_NO", "V-9"}, {"RELATED_SUPPLIERS.PRIORITY", "1"},
                     {"RELATED_SUPPLIERS.DATE_EFF_THRU", "FOREVER"}});
    page->cmdAdd_Click();
    EXPECT_TRUE(page->wizardPageReady());
    const QString text = zyl::vbText(buffer.item("STEPS_DATA"));
    EXPECT_TRUE(text.contains("<PARENT_OBJECT ID=\"MATERIAL\" TYPE=\"\"><MATERIAL.MATERIAL_ID>MT-1</MATERIAL.MATERIAL_ID></PARENT_OBJECT>"))
        << text.toStdString();
    // The manufacturer fields, the from date and the comments were left empty and are absent, so
    // the three filled fields follow one another in the order of the mode table.
    EXPECT_TRUE(text.contains("<LINK1  ID=\"RELATED_SUPPLIERS\"><RELATED_SUPPLIERS.VENDOR_CAT_NO>V-9</RELATED_SUPPLIERS.VENDOR_CAT_NO>"
                              "<RELATED_SUPPLIERS.PRIORITY>1</RELATED_SUPPLIERS.PRIORITY>"
                              "<RELATED_SUPPLIERS.DATE_EFF_THRU>FOREVER</RELATED_SUPPLIERS.DATE_EFF_THRU> </LINK1>"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("<Name>CreateLinkWithoutConnection</Name>"));
    EXPECT_FALSE(text.contains("COMPLIANCE"));
}

// The text "not a date" loads and shows like other unreadable dates; the failure comes when the
// page is left and formatDate has to turn it into a server date.
TEST_F(ProviderListTest, AStepThatCannotBeBuiltIsShownAndSendsNothing) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlproviderlist:BuildStepData"));
    zyltest::ScriptedDialogsScope boxes;
    ctlproviderlist* page = updatePage(plSupplierRows(kSupplierNames, {{"S-01", "M-01", "EM-2200", "PD", "not a date"}}));
    m_buffer.Add(QString("<Data>stale</Data>"), "STEPS_DATA");
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    m_okTexts.clear();
    // False, no OK text and the unchanged "STEPS_DATA" belong together: a caller that ignored the
    // result would still find nothing new to send.
    EXPECT_FALSE(page->DialogReady());
    EXPECT_TRUE(m_okTexts.isEmpty());
    EXPECT_EQ(steps(), "<Data>stale</Data>");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().at(0).details.contains("ctlproviderlist:BuildStepData"));
}

// Removes the link of S-03 to P-1110's part M-03 / ND-400 from the server, as the provider
// tab's unlink sends it; the result code ("OK", or "ERROR" when there was none).
QString plUnlinkS03() {
    clsUtils utils;
    auto list = [](const QVariantList& values) { return zyl::vbArray(zyl::VbArray::fromList(values)); };
    // One line per field, name then value. The two fields narrow the removal to the link made for
    // this manufacturer part.
    zyl::VbArray attrs = zyl::VbArray::make2(0, 1, 0, 1);
    attrs.set(0, 0, "ITEM_SUPPLIERS.MANUF_ID");
    attrs.set(0, 1, "M-03");
    attrs.set(1, 0, "ITEM_SUPPLIERS.MANUF_CAT_NO");
    attrs.set(1, 1, "ND-400");
    clsRequestWrapper request;
    request.setparams(QString());
    request.setobjects(utils.getObjectsXmlForCreateLink("ITEM", "SUPPLIER", list({"ITEM.ITEM_KEY", "ITEM.REVISION"}),
                                                        list({"P-1110", "A"}), list({"SUPPLIER.SUPPLIER_ID"}), list({"S-03"}),
                                                        "ITEM_SUPPLIERS", zyl::vbArray(attrs)));
    const QString unlink = request.buildrequest("DeleteLinkWithoutConnection");
    // The delete request now travels as a parameter of the outer request. The objects are emptied
    // first, as the wrapper would otherwise write them into the outer request as well.
    request.setobjects(QString());
    request.setparams(utils.GetParamsXMLForMultiMethodRequest(unlink));
    clsCommWrapper2 comm;
    QString code;
    QVariant messages;
    comm.SendRequest(request.buildrequest("MultiMethodsRequest"), code, messages);
    return code;
}

// Goes from the buffer through the modal dialog, the page and the step text to the server, then
// queries the link back. It changes the server's data, so the link is removed before and after;
// the result of the first removal is not checked, as there may be no link yet.
TEST_F(ProviderListTest, TheUpdateDialogAddsTheFirstSupplierOfAManufacturerPartEndToEnd) {
    plUnlinkS03();  // the sample's state, whatever ran before in this process
    // The provider tab's buffer for P-1110's part M-03 / ND-400, which has no approved supplier
    // yet: "ARR_SUPPIER_VALUE" holds only the column names.
    zyl::Collection buffer = plUpdateBuffer(plSupplierRows(kSupplierNames, {}), "M-03", "ND-400");
    std::shared_ptr<QObject> dialog = zyl::CreateObject("zyldialog.Iclsdialog");
    auto* typed = qobject_cast<Iclsdialog*>(dialog.get());
    ASSERT_NE(typed, nullptr);
    typed->setBuffer(buffer);
    QStringList okTexts;
    // Points into the dialog's own window, so it is used inside the timer callback alone.
    ctlproviderlist* shown = nullptr;
    // The user works the window once its page has loaded (checked from the event loop, so
    // nothing waits inside the page's own loading).
    QTimer poll;
    // Ten seconds for the page to load. After that the callback closes the window, so a page that
    // does not load fails the test instead of hanging it.
    QDeadlineTimer deadline(10000);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window) return;
        auto* loading = window->findChild<QLabel*>("lblMsg");
        shown = window->findChild<ctlproviderlist*>();
        // The window exists before its page is usable. It counts as ready when the loading label
        // is hidden, the window is enabled and the page has its entry control.
        const bool ready = loading && !loading->isVisible() && window->isEnabled() && shown && shown->entryControl();
        if (!ready && !deadline.hasExpired()) return;
        // Stopped before the clicks, because these can run the event loop and would let the timer
        // enter this callback again.
        poll.stop();
        if (ready) {
            // The page is made by the dialog, so this is the first moment to connect to it. It
            // must happen before the OK button is clicked, which makes the page emit its steps.
            QObject::connect(shown, &ctlproviderlist::OnOk, [&](const QString& text) { okTexts << text; });
            typeEntry(shown, {{"SUPPLIER.SUPPLIER_ID", "S-03"},
                              {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "BC-7"},
                              {"ITEM_SUPPLIERS.PRIORITY", "3"},
                              {"ITEM_SUPPLIERS.COMMENTS", "Lead time <4 weeks & stock"},
                              {"ITEM_SUPPLIERS.COMPLIANCE_STATUS", "R&D"}});
            QTest::mouseClick(shown->cmdAdd(), Qt::LeftButton);
            QTest::mouseClick(window->findChild<QPushButton*>("CmdOK"), Qt::LeftButton);
        }
        // Reached with the window still open when it was not ready in time or OK did not close it;
        // rejecting lets Showdialog return.
        if (window->isVisible()) window->reject();
    });
    // Started before Showdialog, which does not return until the window closes; the callback runs
    // from the dialog's event loop.
    poll.start(10);
    zyltest::ScriptedDialogsScope boxes;
    EXPECT_TRUE(typed->Showdialog("ITEM_MANUFACTURER_SUPPLIER").toBool());
    // No box is expected, so a recorded one fails the test with its own text, which tells more
    // than the missing OK text below.
    for (const auto& record : zyltest::scriptedDialogs().records()) ADD_FAILURE() << record.text.toStdString();
    ASSERT_EQ(okTexts.size(), 1);

    // The provider tab sends the steps' requests in one "GeneralRequest".
    clsXmlWrapper stepsDoc;
    QString error;
    ASSERT_TRUE(stepsDoc.loadXml(okTexts.first(), error)) << error.toStdString();
    QString body;
    // Takes the children of the step elements: the server gets the requests without the wrapping
    // that separates the pages.
    const zyl::XmlNodeList requests = stepsDoc.selectNodes("/Data/WIZARD_STEP/*");
    for (int i = 0; i < requests.length(); ++i) body += requests.item(i).xml();
    ASSERT_EQ(requests.length(), 1);
    clsUtils utils;
    clsRequestWrapper request;
    // The requests go in as parameters, so this request carries no objects of its own.
    request.setobjects(QString());
    request.setparams(utils.GetParamsXMLForMultiMethodRequest(body));
    clsCommWrapper2 comm;
    QString code;
    QVariant messages;
    comm.SendRequest(request.buildrequest("GeneralRequest"), code, messages);
    EXPECT_EQ(code, "OK");

    zyl::VbArray fieldTable = zyl::VbArray::make2(0, 4, 0, 1);  // the fields in column 0
    fieldTable.set(0, 0, "SUPPLIER.SUPPLIER_ID");
    fieldTable.set(1, 0, "ITEM_SUPPLIERS.MANUF_ID");
    fieldTable.set(2, 0, "ITEM_SUPPLIERS.MANUF_CAT_NO");
    fieldTable.set(3, 0, "ITEM_SUPPLIERS.COMMENTS");
    fieldTable.set(4, 0, "ITEM_SUPPLIERS.COMPLIANCE_STATUS");
    const QVariant fields = zyl::vbArray(fieldTable);
    // The same wrapper is used again, so the parameters of the request just sent are emptied
    // before the query is built.
    request.setparams(QString());
    request.setobjects(utils.getObjectsXmlForQueryLinksByKeys("ITEM", fields, zyl::vbArray(zyl::VbArray::fromList({"ITEM.ITEM_KEY"})),
                                                              zyl::vbArray(zyl::VbArray::fromList({"P-1110"})), "ITEM_SUPPLIERS"));
    const QString reply = comm.SendRequest(request.buildrequest("SelkoItemSuppliersLink"), code, messages);
    EXPECT_EQ(code, "OK");
    zyl::XmlDocument rows;
    ASSERT_TRUE(rows.loadXML(reply)) << reply.toStdString();
    // The part had no supplier and the sample's own link was removed at the start, so a row for
    // S-03 must come from the dialog above.
    const zyl::XmlNode added = rows.selectSingleNode("//z:row[@SUPPLIER.SUPPLIER_ID='S-03']");
    ASSERT_FALSE(added.isNull()) << reply.toStdString();
    EXPECT_EQ(added.getAttribute("ITEM_SUPPLIERS.MANUF_ID"), "M-03");
    EXPECT_EQ(added.getAttribute("ITEM_SUPPLIERS.MANUF_CAT_NO"), "ND-400");
    // Escaped once on the way: the server stored the texts as typed.
    EXPECT_EQ(added.getAttribute("ITEM_SUPPLIERS.COMMENTS"), "Lead time <4 weeks & stock");
    EXPECT_EQ(added.getAttribute("ITEM_SUPPLIERS.COMPLIANCE_STATUS"), "R&D");
    // The sample's state again for the tests after this one.
    EXPECT_EQ(plUnlinkS03(), "OK");
}

// Two ways for a section to name an unsuitable entry control. One is a widget that loads but
// cannot answer the page's calls; the other is a component that cannot serve as a control and is
// refused on loading. Both must end in one box and leave the page standing.
TEST_F(ProviderListTest, AnEntryControlWithoutTheMembersThePageCallsEndsInABox) {
    zyltest::ExpectedCriticalError reported1(QStringLiteral("ctlproviderlist:cmdAdd_Click"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("frmwizard:LoadPageControl"));
    zyltest::ScriptedDialogsScope boxes;
    ctlproviderlist* page = wizardPage(
        "<SUPPLIER_LIST_LINKS><OBJECT_TYPE>SUPPLIER</OBJECT_TYPE><COMPONENTID>zyltest.BareEntry</COMPONENTID>"
        "<COMPONENTNAME>entry</COMPONENTNAME></SUPPLIER_LIST_LINKS>",
        zyl::Collection());
    ASSERT_NE(page->entryControl(), nullptr);
    // The start went through without a box, so this answer is for the one cmdAdd_Click opens. The
    // row count of 1 below shows that no half-filled row was added.
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    page->cmdAdd_Click();
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().at(0).details.contains("ctlproviderlist:cmdAdd_Click"));
    EXPECT_EQ(page->fg()->model()->Rows(), 1);
    // A section naming a component that is no entry control, or none at all, loads none.
    zyltest::scriptedDialogs().clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    ctlproviderlist* none = wizardPage(
        "<SUPPLIER_LIST_LINKS><OBJECT_TYPE>SUPPLIER</OBJECT_TYPE><COMPONENTID>zylhostservices.clshostservices</COMPONENTID>"
        "</SUPPLIER_LIST_LINKS>",
        zyl::Collection());
    // The page itself exists and can be asked; it just has no entry control, which is why
    // entryField checks for null.
    EXPECT_EQ(none->entryControl(), nullptr);
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().at(0).details.contains("frmwizard:LoadPageControl"));
}

#include "ProviderListTest.moc"
