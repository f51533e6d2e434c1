// The provider tab in the shared host, logged in as anna in P100: held by a container played
// by the test (it offers Host, Comm and Cbars by name and records the tab's events), driven
// through its public members and real mouse events on the offscreen platform, against the
// PDM server or a recording loopback server.

#include "ctlManufacturer.h"
#include "ctlProvider.h"
#include "ctlSubContractor.h"
#include "ctlSupplier.h"
#include "modProvider.h"

#include "HostEnvironment.h"
#include "LoopbackHttpServer.h"

#include "clsActions.h"
#include "clsCbarsWrapper2.h"
#include "clsCommWrapper2.h"
#include "clsGrid.h"
#include "clsXmlWrapper.h"
#include "clsUI_DefWrapper.h"
#include "modEnvironment.h"

#include "PdmTestServer.h"

#include "Automation.h"
#include "Clipboard.h"
#include "IclsPrint.h"
#include "ReportPreview.h"
#include "grid/FlexGridConstants.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "ICommandBars.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/Xml.h"

#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Drives the provider tab as a user and its container would, and compares grids, requests, tool
// states, boxes and events with fixed expectations. ProviderTabTest puts a tab into a fresh
// container through newTab; ProviderCommandsTest adds a recording wrapper and restores the
// server's data around each test. Menus and modal windows block their caller, so the timer that
// will work them is started before the command that opens them. The host registered here, its
// server and its settings files are shared by the tests, so whatever a test changes there has to
// be put back.
[[maybe_unused]] static auto* const providerTabEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

using zylprov::ctlProvider;

namespace {

// newTab loads one of these two configuration files: this one unless told otherwise, the second
// for the tests whose parent is a MATERIAL.
const QString kTabFixture = QStringLiteral(ZYL_TEST_SOURCE_DIR "/tests/fixtures/provider_tab.xml");
const QString kMaterialFixture = QStringLiteral(ZYL_TEST_SOURCE_DIR "/tests/fixtures/material_provider_tab.xml");

// The property-pane container as the tab meets it: Host, Comm and Cbars by name; the
// tab's events recorded.
class ProvTabContainer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host)
    Q_PROPERTY(QObject* Comm READ Comm)
    Q_PROPERTY(QObject* Cbars READ Cbars)
public:
    QObject* Host() const { return host.get(); }
    QObject* Comm() const { return comm.get(); }
    // Not const like Host and Comm, because each read is counted. The first test expects exactly
    // one read, so the tab has to keep what it got.
    QObject* Cbars() {
        ++cbarsReads;
        return cbars;
    }
    std::shared_ptr<QObject> host;
    std::unique_ptr<clsCommWrapper2> comm;
    // No test fills this, so the container answers null and the tab is expected to make a
    // clsCbarsWrapper2 of its own.
    QObject* cbars = nullptr;
    int cbarsReads = 0;
    // The raw XML texts of the tab's ExecuteEvent in the order raised; newTab makes the connection
    // that fills the list.
    QStringList events;
};

// A container that offers no Host.
class ProvTabBareContainer : public QWidget {
    Q_OBJECT
};

// Zero-based and one-dimensional, the form in which the tab takes its parent keys and values:
// P-1110 and A become the elements 0 and 1.
QVariant provArray(const QStringList& values) {
    zyl::VbArray array = zyl::VbArray::make1(0, int(values.size()) - 1);
    for (int i = 0; i < values.size(); ++i) array.set(i, values[i]);
    return zyl::vbArray(array);
}

QStringList provColumn(const zyl::FlexGrid* grid, const QString& key) {
    QStringList values;
    const zyl::FlexGridModel* g = grid->model();
    const int col = g->ColIndex(key);
    // A missing column gives a marker text and not an empty list, so that it can't be mistaken for
    // a grid without data rows in the tests that expect emptiness.
    if (col < 0) return {QStringLiteral("<no column ") + key + '>'};
    for (int r = g->FixedRows(); r < g->Rows(); ++r) values << g->TextMatrix(r, col);
    return values;
}

// A name's index in the result is its place among the node's children, which is how the layout
// tests check the column order the tab has written.
QStringList provChildren(const zyl::XmlNode& node) {
    QStringList names;
    const zyl::XmlNodeList children = node.childNodes();
    for (int i = 0; i < children.length(); ++i) names << children.item(i).nodeName();
    return names;
}

// Closes the next pop-up menu the tab opens (a menu runs until it is closed), once it shows,
// recording its title; `choose` picks an enabled entry whose text holds it instead.
void provCloseNextPopup(QString* shownTitle = nullptr, const QString& choose = QString(),
                        std::function<void()> atMenu = {}) {
    // Must be called before the click or command that opens the menu. The menu runs its own event
    // loop inside that call, and this timer fires from within it.
    auto* poll = new QTimer(qApp);
    // Held by a shared pointer because the slot's captures are constant; the count has to survive
    // from one tick to the next.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, shownTitle, choose, atMenu] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) {
            // At 10 ms a tick the poll gives up after about five seconds without a menu, so it
            // does not stay behind and close a menu of some later test.
            if (++*tries > 500) poll->deleteLater();
            return;
        }
        // Stopped before the callback and the key press, since both may run events; a further tick
        // would otherwise handle the same menu a second time.
        poll->stop();
        poll->deleteLater();
        // Runs while the menu is still open, which lets a test read the tool states as they are at
        // that moment and not after the menu's command.
        if (atMenu) atMenu();
        auto* menu = qobject_cast<QMenu*>(popup);
        if (menu && shownTitle) *shownTitle = menu->title();
        if (menu && !choose.isEmpty()) {
            for (QAction* action : menu->actions())
                if (action->isEnabled() && action->text().contains(choose)) {
                    // Return on the active entry runs it and closes the menu, so the function
                    // leaves without the close below.
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
        }
        // Reached when no entry was asked for, when no enabled entry holds the text, or when the
        // popup is no QMenu. Without it the menu's loop would keep the test waiting.
        popup->close();
    });
    poll->start(10);
}

// Gives each test its own container, wrapper and dialog record. The host behind them is shared,
// which is why SetUp and TearDown both deal with state that lives outside the fixture.
class ProviderTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // File names are appended to this text directly, as in the settings test further down, so
        // it has to end with a separator.
        m_settings = zyltest::HostEnvironment::host().folder("SETTINGS_DIR");
        m_container = std::make_unique<ProvTabContainer>();
        m_container->setObjectName(QStringLiteral("ProvTabContainer"));
        m_container->host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
        // Made from the communication defaults in force now. A test that talks to a loopback
        // server changes the defaults and then replaces this wrapper.
        m_container->comm = std::make_unique<clsCommWrapper2>();
        m_container->resize(900, 700);
        dropCachedLayouts();
        // Last step, so that boxes shown during the preparation don't count among those a test
        // checks.
        zyltest::scriptedDialogs().clear();
    }
    void TearDown() override {
        // The tab is a child widget of the container, and QWidget deletes children only after the
        // derived class's members are destroyed. Deleting the tab first lets it release Host and
        // Comm while both still exist. After a test that has set m_tab to null this does nothing.
        delete m_tab;
        m_container.reset();
        // A test may have pointed the defaults at a loopback server that was a local of its body
        // and is gone by now; the next test's wrapper must not inherit that address.
        zyltest::HostEnvironment::host().restoreCommDefaults();
        // The pointer shape is global, and a test that ended early may have left it as an
        // hourglass or set it on purpose.
        zyl::setMousePointer(0);
        dropCachedLayouts();
    }
    // The layouts the tabs cached under their default prefix (a test's column changes must
    // not reach the next test).
    static void dropCachedLayouts() {
        // Only the layouts under the prefix ctlProvider are deleted. The test on the default
        // prefix depends on the cache within its own run, so this is called around a test and not
        // by newTab.
        clsGrid layouts;
        layouts.setLayoutPrefix(QStringLiteral("ctlProvider"));
        layouts.DeleteLayoutFiles();
    }

    // A tab for the parent, initialised with the configuration file (its root element).
    ctlProvider* newTab(const QString& parentType, const QStringList& keys, const QStringList& values,
                        const QString& fixture = kTabFixture, const QString& edit = QString(),
                        const QString& replacement = QString()) {
        QString text = QString::fromUtf8(zyltest::readFile(fixture));
        // Every occurrence is replaced, and an edit text the fixture does not hold changes nothing
        // without a word, so the text must match the fixture to the character.
        if (!edit.isEmpty()) text.replace(edit, replacement);
        // Kept as a member because Init receives an element of this document; node() later reads
        // from it the column changes the tab has written.
        m_document = zyl::XmlDocument();
        EXPECT_TRUE(m_document.loadXML(text));
        // Stored before Init runs, so that a tab whose Init fails can still be deleted. The former
        // pointer is overwritten: a test that calls this twice deletes the first tab itself.
        m_tab = new ctlProvider(m_container.get());
        // Connected ahead of Init, so events raised during it are recorded as well. The container
        // is the context object, which ends the connection when the container goes.
        QObject::connect(m_tab, &ctlProvider::ExecuteEvent, m_container.get(),
                         [c = m_container.get()](const QString& xml) { c->events << xml; });
        m_tab->setGeometry(0, 0, 900, 700);
        zyl::Collection params;
        // The parameters carry only a bare pointer to this wrapper, so the fixture owns it for as
        // long as the tab may use it. A second call destroys the earlier wrapper, one more reason
        // to delete the earlier tab first.
        m_uiDef = std::make_unique<clsUI_DefWrapper>();
        params.Add(QVariant::fromValue<QObject*>(m_uiDef.get()), QStringLiteral("UI_DEF_OBJ"));
        params.Add(QString(), QStringLiteral("VALID_COMMANDS"));
        params.Add(QString(), QStringLiteral("SpaceMode"));
        params.Add(QStringLiteral("UNDEFINED"), QStringLiteral("ITEM.STATUS"));
        m_tab->setParams(params);
        m_tab->setParentType(parentType);
        m_tab->setParentKeys(provArray(keys));
        m_tab->setParentValues(provArray(values));
        // The tab gets the root element and not the document; the parameters and the parent are
        // set before this call, so Init can already use them.
        m_tab->Init(QVariant::fromValue(m_document.documentElement()));
        m_container->show();
        m_tab->show();
        // Lets the show and resize events arrive, so that cell rectangles and pane heights are
        // settled before a test clicks or measures.
        QCoreApplication::processEvents();
        return m_tab;
    }
    ctlProvider* itemTab(const QString& key = QStringLiteral("P-1110")) {
        // The revision is fixed at A whatever the key, so a test on another item, such as P-1210,
        // names only its key.
        return newTab(QStringLiteral("ITEM"), {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {key, "A"});
    }
    IActiveTool* tool(const char* id) {
        // Meant for ids known to be on the bar; a tool that may have been withheld from the user's
        // type is asked for with hasTool first.
        return m_tab->toolBarsControl()->allTools()->tool(QString::fromLatin1(id));
    }
    bool hasTool(const char* id) { return m_tab->toolBarsControl()->allTools()->Exists(QString::fromLatin1(id)); }
    // Looks among the root's children in the live document, so the answer shows what the tab has
    // written into GRID_COLS or GRID2_COLS up to this call.
    zyl::XmlNode node(const char* name) { return m_document.documentElement().selectSingleNode(QString::fromLatin1(name)); }
    // A real click (press and release) on a cell of a grid.
    void clickCell(zyl::FlexGrid* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = {}) {
        const QPoint at = grid->cellRect(row, col).center();
        // The pointer is moved there first, so that the grid has seen the mouse over the cell
        // before the press comes.
        QTest::mouseMove(grid->viewport(), at);
        QTest::mouseClick(grid->viewport(), button, modifiers, at);
        // Reactions the click has queued are finished here, so the caller can check at once.
        QCoreApplication::processEvents();
    }
    // Gives a model row number that counts the header: with one fixed row the first data row is 1.
    // The first match wins, and -1 means that no row holds the value.
    int rowOf(const zyl::FlexGrid* grid, const QString& key, const QString& value) {
        const zyl::FlexGridModel* g = grid->model();
        const int col = g->ColIndex(key);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == value) return r;
        return -1;
    }
    QString res(const char* key) {
        // The expected words are asked of the host itself, so a test checks which resource the tab
        // uses and does not depend on its wording.
        QObject* shared = zyl::toObject(zyl::GetProperty(m_container->host.get(), QStringLiteral("objSharedRes")));
        return zyl::vbText(zyl::CallByName(shared, QStringLiteral("strResString"), {QString::fromLatin1(key)}));
    }
    const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    // Declared first among the members and therefore destroyed last, so the scope still holds
    // while the container and the document go.
    zyltest::ScriptedDialogsScope m_dialogs;
    QString m_settings;
    std::unique_ptr<ProvTabContainer> m_container;
    std::unique_ptr<clsUI_DefWrapper> m_uiDef;
    zyl::XmlDocument m_document;
    // Owned by the container as a child widget, not by this pointer. A test that deletes the tab
    // must also set this to null, or TearDown deletes it a second time.
    ctlProvider* m_tab = nullptr;
};

// ---- Init ----------------------------------------------------------------------------------

TEST_F(ProviderTabTest, InitTakesTheContainersServicesAndBuildsTheToolBar) {
    itemTab();
    EXPECT_EQ(m_tab->Host(), m_container->host.get());
    EXPECT_EQ(m_tab->Comm(), m_container->comm.get());
    EXPECT_EQ(m_container->cbarsReads, 1) << "Cbars is asked of the container once";
    // Neither the property nor an operation may go back to the container: the counter checked
    // after these two calls is still 1.
    m_tab->Cbars();
    m_tab->ButtonOperation(QString());
    EXPECT_EQ(m_container->cbarsReads, 1);
    EXPECT_NE(qobject_cast<clsCbarsWrapper2*>(m_tab->Cbars()), nullptr) << "the tab made its own wrapper";
    ASSERT_NE(m_tab->toolBarsControl(), nullptr);
    ASSERT_TRUE(m_tab->toolBarsControl()->hasToolBar(QStringLiteral("PROVIDER_TAB")));
    EXPECT_TRUE(m_tab->toolBarsControl()->toolBar(QStringLiteral("PROVIDER_TAB"))->Visible());
    // The value comes from the fixture's BASE_CLASS element, which other tests replace or remove.
    EXPECT_EQ(m_tab->ObjectType(), "ITEM_MNF");
    EXPECT_TRUE(m_tab->SupplierVisibility()) << "the server's SUPPLIER_PART_NO preference is YES";
    EXPECT_TRUE(m_tab->SubcontractorVisibility());
    EXPECT_TRUE(tool("ID_Prop_Find_Supplier")->Visible());
    EXPECT_TRUE(tool("ID_Prop_Refresh_Subcontractor")->Visible());
    // NEW_EMPTY, then the row states of grids without a current row.
    EXPECT_TRUE(tool("ID_Prop_Refresh")->Enabled());
    // The grids exist but no row is current yet, so the commands that need a row are off while
    // Refresh above stays on.
    EXPECT_FALSE(tool("ID_Prop_Update_Manufacturer")->Enabled());
    EXPECT_FALSE(tool("ID_Prop_Select_Manufacturer")->Enabled());
    // The first box is read only when there is one, because first() on an empty list is not
    // allowed.
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().first().text.toStdString());
}

TEST_F(ProviderTabTest, InitFailsInAContainerWithoutHostAndBadNodesEndClearly) {
    // Names the places whose critical-error boxes this test provokes on purpose.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlAttachDoc:BuildToolbar"));
    // A tab without its base class cannot build its request: the load's box.
    zyltest::ExpectedCriticalError unloaded(QStringLiteral("ctlProvider:loadGrid"));
    ProvTabBareContainer bare;
    // Not stored in m_tab: the tab belongs to the local container and goes with it at the end of
    // the test.
    auto* tab = new ctlProvider(&bare);
    zyl::XmlDocument document;
    ASSERT_TRUE(document.loadXML(QString::fromUtf8(zyltest::readFile(kTabFixture))));
    // errorOf gives the number of the error raised inside the call, and 0 when there was none, so
    // the failure is checked by its kind.
    EXPECT_EQ(zyltest::errorOf([&] { tab->Init(QVariant::fromValue(document.documentElement())); }),
              zyl::err::MemberNotSupported);

    // No COMMANDBAR_NAME: the bar named after the node's own element.
    newTab("ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}, kTabFixture, "<COMMANDBAR_NAME>PROVIDER_TAB</COMMANDBAR_NAME>", "");
    EXPECT_TRUE(m_tab->toolBarsControl()->hasToolBar(QStringLiteral("PROVIDER_TAB")));
    // newTab is about to overwrite m_tab, so the present tab is deleted here and the pointer
    // cleared in case the next step ends early.
    delete m_tab;
    m_tab = nullptr;

    // No BASE_CLASS: Init fails; a missing command-bar file is reported and the tab goes on.
    EXPECT_NE(zyltest::errorOf([&] {
                  newTab("ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}, kTabFixture, "<BASE_CLASS>ITEM_MNF</BASE_CLASS>", "");
              }),
              0);
    // Init failed after newTab had stored the tab, so there is an object to delete although the
    // call never returned.
    delete m_tab;
    m_tab = nullptr;
    // Whatever the failed Init has shown is dropped, so that the single box expected next can only
    // come from the missing file.
    zyltest::scriptedDialogs().clear();
    newTab("ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}, kTabFixture, "mnuProvider.xml", "mnuMissing.xml");
    ASSERT_EQ(boxes().size(), 1);
    m_tab->ButtonOperation(QStringLiteral("Refresh"));  // no action table: only the states
    m_tab->Refresh();
    // The lists load as usual: the tab's data does not depend on its command bar.
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID"), QStringList({"M-01", "M-03"}));
}

// ---- Loading ---------------------------------------------------------------------------------

TEST_F(ProviderTabTest, RefreshFillsTheGridsFromTheServer) {
    itemTab();
    // The answer is false although all goes well here; the recording-server test gets false for
    // refused loads too. So success has to be read from the grids and the boxes, not from this
    // result.
    EXPECT_FALSE(m_tab->Refresh());
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID"), QStringList({"M-01", "M-03"}));
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.DESCRIPTION"),
              QStringList({"Delta Motors Ltd", "Nordic Drives"}));
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "ITEM_MNFS.MPN"), QStringList({"EM-2200", "ND-400"}));
    EXPECT_EQ(provColumn(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID"), QStringList({"S-01", "S-02"}));
    EXPECT_EQ(provColumn(m_tab->fgSupplier(), "ITEM_SUPPLIERS.VENDOR_CAT_NO"), QStringList({"PD-5521", "NG-88"}));
    // The fill leaves no supplier current, which is why the two tools checked below are off
    // although the grid has rows.
    EXPECT_EQ(m_tab->fgSupplier()->model()->Row(), -1) << "no current row after a supplier fill";
    EXPECT_FALSE(tool("ID_Prop_Display_Supplier")->Enabled());
    EXPECT_FALSE(tool("ID_Prop_Unlink_Supplier")->Enabled());
    // P-1110 has no subcontractor. The comparison with the fixed rows accepts a header and nothing
    // under it.
    EXPECT_TRUE(m_tab->fgSubContractor()->model()->Rows() <= m_tab->fgSubContractor()->model()->FixedRows());
    // A list without rows keeps its columns under its header.
    EXPECT_GE(m_tab->fgSubContractor()->ColIndex("SUB_CONTRACTOR.SUB_CONTRACTOR_ID"), 0);
    EXPECT_EQ(m_tab->fgSubContractor()->model()->FixedRows(), 1);

    // Only the values change; type, key names and configuration stay, and the next Refresh reads
    // the new parent without another Init.
    m_tab->setParentValues(provArray({"P-1210", "A"}));
    m_tab->Refresh();
    EXPECT_EQ(provColumn(m_tab->fgSubContractor(), "SUB_CONTRACTOR.SUB_CONTRACTOR_ID"), QStringList({"SC-01"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ProviderTabTest, AMaterialShowsItsManufacturerPartNumber) {
    newTab("MATERIAL", {"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"}, {"MT-1", "A"}, kMaterialFixture);
    EXPECT_FALSE(m_tab->SubcontractorVisibility());
    m_tab->Refresh();
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID"), QStringList({"M-02"}));
    // For a material the link's columns carry the table RELATED_MNF where an item's carry
    // ITEM_MNFS, so the two fixtures name different columns.
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "RELATED_MNF.MPN"), QStringList({"SB-10"}));
}

TEST_F(ProviderTabTest, RequestsAsTheRecordingServerSeesThem) {
    zyltest::LoopbackHttpServer server;
    server.setRecording(true);
    // The defaults are changed first and the wrapper replaced afterwards, because the one from
    // SetUp was made under the old defaults.
    zyltest::HostEnvironment::host().setCommDefaults(server.host(), server.port(), 5000);
    m_container->comm = std::make_unique<clsCommWrapper2>();

    // Before ParentKeys: nothing is sent.
    m_tab = new ctlProvider(m_container.get());
    zyl::XmlDocument document;
    ASSERT_TRUE(document.loadXML(QString::fromUtf8(zyltest::readFile(kTabFixture))));
    m_tab->Init(QVariant::fromValue(document.documentElement()));
    // Boxes from an Init without parent data are not the subject; the record starts empty for the
    // Refresh below.
    zyltest::scriptedDialogs().clear();
    EXPECT_FALSE(m_tab->Refresh());
    EXPECT_EQ(server.requestCount(), 0);
    delete m_tab;
    m_tab = nullptr;

    itemTab();
    // Requests sent while the tab was built are dropped, so the three counted below belong to
    // Refresh alone.
    server.clearRequests();
    zyltest::scriptedDialogs().clear();
    EXPECT_FALSE(m_tab->Refresh());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    // The expected requests in the order the lists are loaded: manufacturers, suppliers,
    // subcontractors. The tab holds two keys each time, yet the first two requests carry only the
    // item key, and the third adds the revision.
    const struct {
        const char* method;
        QString tail;
    } expected[] = {
        {"ItemManufacturers",
         "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1110</ITEM.ITEM_KEY></IN_OBJECT><LINK1 ID=\"ITEM_MNFS\"></LINK1></OBJECTS>"},
        {"SelkoItemSuppliersLink",
         "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1110</ITEM.ITEM_KEY></IN_OBJECT><LINK1 ID=\"ITEM_SUPPLIERS\"></LINK1></OBJECTS>"},
        {"ItemManufacturers",
         "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1110</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT>"
         "<LINK1 ID=\"ITEM_SUB_CONTRACTOR\"></LINK1></OBJECTS>"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString body = QString::fromUtf8(requests[i].body);
        EXPECT_TRUE(body.contains(QString::fromLatin1(expected[i].method))) << body.toStdString();
        const int objects = body.indexOf("<OBJECTS>");
        const int in = body.indexOf("<IN_OBJECT");
        ASSERT_GE(objects, 0);
        // The 9 is the length of the opening OBJECTS tag. With that tag at 100 and the IN_OBJECT
        // at 150, this takes the 41 characters from 109 on, the part between the two.
        EXPECT_TRUE(body.mid(objects + 9, in - objects - 9).startsWith("<SELECT_FIELDS")) << body.toStdString();
        // The tail reaches to the closing OBJECTS tag, so an extra element between the parent and
        // the end would be noticed as well.
        EXPECT_TRUE(body.mid(in).startsWith(expected[i].tail)) << body.toStdString();
        EXPECT_FALSE(body.contains("<PARAMS>")) << "no parameters fragment";
    }
    EXPECT_TRUE(QString::fromUtf8(requests[0].body).contains("MANUFACTURERS.FIRM_ID"));
    // The recording server gives no usable answer, and one box per request shows that a failed
    // load does not stop the ones after it.
    EXPECT_EQ(boxes().size(), 3) << "each refused load is shown";

    // Hidden suppliers are still asked for; another BASE_CLASS never asks for subcontractors.
    m_tab->setSupplierVisibility(false);
    server.clearRequests();
    m_tab->Refresh();
    EXPECT_EQ(server.requestCount(), 3);
    delete m_tab;
    m_tab = nullptr;
    newTab("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1110", "A"}, kTabFixture,
           "<BASE_CLASS>ITEM_MNF</BASE_CLASS>", "<BASE_CLASS>ITEM_PROVIDERS</BASE_CLASS>");
    EXPECT_FALSE(m_tab->SubcontractorVisibility());
    EXPECT_FALSE(m_tab->subContractorControl()->isVisible());
    server.clearRequests();
    m_tab->Refresh();
    // Two requests remain, manufacturers and suppliers, because the replaced base class has
    // switched the subcontractors off.
    EXPECT_EQ(server.requestCount(), 2);
}

// A load the server refuses shows its message and leaves the grid empty, not the previous
// item's providers.
TEST_F(ProviderTabTest, ARefusedLoadShowsTheMessageAndEmptiesTheGrid) {
    itemTab();
    m_tab->Refresh();
    // The rows must be there first, or the empty grid further down would prove nothing.
    ASSERT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID").size(), 2);
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->control("block"));
    m_tab->Refresh();
    // Lifted before the checks, because a failing ASSERT leaves the test at once and would leave
    // the shared server blocked for the tests after it.
    server->control("unblock");
    EXPECT_TRUE(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID").isEmpty());
    EXPECT_TRUE(provColumn(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID").isEmpty());
    // At least the manufacturers' and the suppliers' loads were refused; a box of a further load
    // is allowed.
    ASSERT_GE(boxes().size(), 2);
    EXPECT_EQ(boxes().first().title, "ZYL Client");
    EXPECT_EQ(boxes().first().icon(), zyl::vb::Critical);
    EXPECT_FALSE(boxes().first().text.isEmpty());

    // The tab keeps working.
    zyltest::scriptedDialogs().clear();
    m_tab->Refresh();
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID"), QStringList({"M-01", "M-03"}));
}

// ---- Approved suppliers ----------------------------------------------------------------------

TEST_F(ProviderTabTest, ClickingAManufacturerPartShowsItsApprovedSuppliers) {
    itemTab();
    m_tab->Refresh();
    zyl::FlexGrid* grid = m_tab->fgManufacturer();
    const int m01 = rowOf(grid, "MANUFACTURERS.FIRM_ID", "M-01");
    // Row 0 is the header, so a found manufacturer must stand above 0; -1 for a missing one fails
    // here too.
    ASSERT_GT(m01, 0);
    // A supplier row is made current on purpose, so the -1 checked after the click shows that the
    // click has cleared it.
    m_tab->fgSupplier()->model()->setRow(1);
    int clicks = 0;
    QObject::connect(m_tab, &ctlProvider::fgManufacturerClick, [&clicks] { ++clicks; });
    clickCell(grid, m01, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_tab->fgSupplier()->model()->Row(), -1);
    EXPECT_EQ(m_tab->fgSubContractor()->model()->Row(), -1);
    EXPECT_TRUE(tool("ID_Prop_Display_Manufacturer")->Enabled()) << "ROW_SELECTED and the row states";
    // Built from the host's resource words and the two suppliers of M-01 with their catalogue
    // numbers, so both the wording and the order of the suppliers are checked.
    const QString expected = "Delta Motors Ltd " + res("LBL_ZYLPROV_AUTHSUPPLIER") + "S-01 (" + res("LBL_ZYLPROV_SCN") +
                             "=PD-5521), S-02 (" + res("LBL_ZYLPROV_SCN") + "=NG-88)";
    EXPECT_EQ(m_tab->txtSupplier()->text(), expected);
    EXPECT_EQ(m_tab->txtSupplier()->toolTip(), expected);
    const zyl::VbArray approved = zyl::toArray(m_tab->ApprovedSupplier());
    // Dimension 1 counts the suppliers and dimension 2 the columns: two suppliers of ten columns
    // each, without a header row.
    EXPECT_EQ(approved.count(1), 2);
    EXPECT_EQ(approved.count(2), 10);
    EXPECT_EQ(zyl::vbText(approved.at(0, 6)), "Compliant") << "placed by name";
    // The same list with the column names in front: two suppliers make three rows, and row 0 holds
    // SUPPLIER.SUPPLIER_ID and the other names.
    const zyl::VbArray withHeader = zyl::toArray(m_tab->getApprovedSupplierArray());
    EXPECT_EQ(withHeader.count(1), 3);
    EXPECT_EQ(zyl::vbText(withHeader.at(0, 0)), "SUPPLIER.SUPPLIER_ID");

    // M-03 has none: the header alone.
    clickCell(grid, rowOf(grid, "MANUFACTURERS.FIRM_ID", "M-03"), 1);
    EXPECT_EQ(m_tab->txtSupplier()->text(), "Nordic Drives " + res("LBL_ZYLPROV_AUTHSUPPLIER"));
    // Empty and not a table without rows, so a caller has to test for it before taking the value
    // as an array.
    EXPECT_TRUE(zyl::IsEmpty(m_tab->ApprovedSupplier()));

    // A new manufacturer fill empties the box.
    m_tab->RefreshManufacturers();
    EXPECT_TRUE(m_tab->txtSupplier()->text().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ProviderTabTest, ApprovedSupplierRequestEscapesOnceAndHiddenSuppliersAskNothing) {
    zyltest::LoopbackHttpServer server;
    server.setRecording(true);
    zyltest::HostEnvironment::host().setCommDefaults(server.host(), server.port(), 5000);
    // Replaced after the defaults have changed, and before itemTab, whose Init takes the wrapper
    // from the container.
    m_container->comm = std::make_unique<clsCommWrapper2>();
    itemTab();
    zyltest::scriptedDialogs().clear();
    server.clearRequests();
    // Called directly with firm, name and part number. Only the firm and the part number travel in
    // the parameters; the name is for the text in the box.
    m_tab->ManufacturerChangeSelected("M-01", "Delta Motors Ltd", "EM-2200");
    ASSERT_EQ(server.requestCount(), 1);
    QString body = QString::fromUtf8(server.lastBody());
    EXPECT_TRUE(body.contains("SelkoItemApprovedSuppliers"));
    EXPECT_TRUE(body.contains("<PARAMS><MANUF_ID>M-01</MANUF_ID><MANUF_CAT_NO>EM-2200</MANUF_CAT_NO></PARAMS>"))
        << body.toStdString();
    // The refused request leaves no supplier of an earlier part.
    EXPECT_TRUE(zyl::IsEmpty(m_tab->ApprovedSupplier()));

    server.clearRequests();
    // Holds two characters that XML must escape. Escaping twice would escape the ampersands of the
    // first pass again, and the text expected below would not be found.
    m_tab->ManufacturerChangeSelected("M-01", "Delta", "A&B<1");
    body = QString::fromUtf8(server.lastBody());
    EXPECT_TRUE(body.contains("<MANUF_CAT_NO>A&amp;B&lt;1</MANUF_CAT_NO>")) << body.toStdString();

    // The next load sends no parameters fragment.
    server.clearRequests();
    m_tab->RefreshManufacturers();
    EXPECT_FALSE(QString::fromUtf8(server.lastBody()).contains("<PARAMS>"));

    // A marker text: with the suppliers hidden, the call must leave the box as it stands as well
    // as send nothing.
    m_tab->txtSupplier()->setText("kept");
    m_tab->setSupplierVisibility(false);
    server.clearRequests();
    m_tab->ManufacturerChangeSelected("M-01", "Delta Motors Ltd", "EM-2200");
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(m_tab->txtSupplier()->text(), "kept");
}

TEST_F(ProviderTabTest, ApprovedSupplierColumnsOfTheSettingsFile) {
    // The file belongs to the shared settings folder, so its bytes are kept here and written back
    // before the last checks.
    const QByteArray saved = zyltest::readFile(m_settings + "zylProvider.xml");
    newTab("MATERIAL", {"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"}, {"MT-1", "A"}, kMaterialFixture);
    m_tab->getProviderListColumns(false);
    // With false the list has ten columns; the call with true takes the names from the settings
    // file, where a material's second column is RELATED_SUPPLIERS.MANUF_ID.
    EXPECT_EQ(m_tab->approvedSupplierCols().size(), 10);
    m_tab->getProviderListColumns(true);
    EXPECT_EQ(m_tab->approvedSupplierCols().first(), "SUPPLIER.SUPPLIER_ID");
    // value() gives an empty text when the list is too short, where indexing would abort the run.
    EXPECT_EQ(m_tab->approvedSupplierCols().value(1), "RELATED_SUPPLIERS.MANUF_ID");
    // A section without children keeps the built-in columns.
    zyltest::writeFile(m_settings + "zylProvider.xml",
                       "<PROVIDERS><MATERIAL_SUPPL_LIST_LINKS><GRID_COLS/></MATERIAL_SUPPL_LIST_LINKS></PROVIDERS>");
    m_tab->getProviderListColumns(true);
    // Written back as soon as the tab has read the emptied section; the checks that follow look
    // only at the columns held in memory.
    zyltest::writeFile(m_settings + "zylProvider.xml", saved);
    EXPECT_EQ(m_tab->approvedSupplierCols().size(), 10);
    EXPECT_EQ(m_tab->approvedSupplierCols().value(1), "ITEM_SUPPLIERS.VENDOR_CAT_NO");
}

// ---- Command states ------------------------------------------------------------------------

TEST_F(ProviderTabTest, ManufacturerStatesRowByRow) {
    itemTab();
    m_tab->Refresh();
    zyl::FlexGridModel* g = m_tab->fgManufacturer()->model();
    // The order matters: the six flags of each case below belong to these tools by position.
    const char* tools[] = {"ID_Prop_Update_Manufacturer", "ID_Prop_Update_Manufacturer_Link",
                           "ID_Prop_Select_Manufacturer", "ID_Prop_Display_Manufacturer", "ID_Prop_Update_AVL",
                           "ID_Prop_Unlink_Manufacturer"};
    // Each case sets the current row, the selected rows and the project state. With two rows
    // selected, only the commands that can take several remain (update, select and unlink), while
    // those for the link, the display and the approved suppliers need exactly one.
    const struct {
        const char* name;
        int row;
        QList<int> selected;
        bool noProject;
        bool enabled[6];
    } cases[] = {
        {"no current row", -1, {1}, false, {false, false, false, false, false, false}},
        {"header current", 0, {1}, false, {false, false, false, false, false, false}},
        {"two selected", 1, {1, 2}, false, {true, false, true, false, false, true}},
        {"none selected", 1, {}, false, {true, false, true, false, false, false}},
        {"one selected", 1, {1}, false, {true, true, true, true, true, true}},
        {"one selected, no project", 1, {1}, true, {false, false, true, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* cb = qobject_cast<clsCbarsWrapper2*>(m_tab->Cbars());
        ASSERT_NE(cb, nullptr);
        // Without a project the commands that change something go off, while selecting and
        // displaying stay on, as the last case shows.
        cb->setNoneProject(c.noProject);
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->setIsSelected(r, false);
        for (int r : c.selected) g->setIsSelected(r, true);
        g->setRow(c.row);
        // The selection is set once more after setRow, so the case holds whatever moving the
        // current row may have done to it.
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->setIsSelected(r, c.selected.contains(r));
        m_tab->updateCommandStates();
        for (int t = 0; t < 6; ++t) EXPECT_EQ(tool(tools[t])->Enabled(), c.enabled[t]) << tools[t];
    }
}

// dave (VIEWER): the unlink tools withheld from his type are not on his tool bar, their
// states are passed over without a word, and the supplier update is never enabled.
TEST_F(ProviderTabTest, AViewerNeverUpdatesOrUnlinks) {
    // The user is chosen when the host starts, so the shared host is stopped and started again as
    // dave.
    zyltest::LibraryHost& host = zyltest::HostEnvironment::host();
    host.stop();
    zyltest::LibraryHost::Options dave;
    dave.user = QStringLiteral("dave");
    const bool started = host.start(dave);
    // Declared before the check of the start, so that the usual host comes back even when dave's
    // host did not start.
    struct Restore {
        ~Restore() {
            zyltest::HostEnvironment::host().stop();
            zyltest::HostEnvironment::host().start();
        }
    } restore;
    ASSERT_TRUE(started) << host.errorString().toStdString();
    // The services from SetUp belong to the host that was stopped, so the container gets new ones
    // before the tab is built.
    m_container->host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
    m_container->comm = std::make_unique<clsCommWrapper2>();
    itemTab();
    // Makes sure the rest really runs as a viewer; with another type the missing tools would mean
    // something else.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(m_tab->Host(), "UserType")), "VIEWER");
    for (const char* id : {"ID_Prop_Unlink_Manufacturer", "ID_Prop_Unlink_Supplier", "ID_Prop_Unlink_Subcontractor"})
        EXPECT_FALSE(hasTool(id)) << id;
    m_tab->Refresh();
    zyl::FlexGridModel* g = m_tab->fgSupplier()->model();
    // A supplier is current and selected, the state in which an allowed user could update. The
    // update tool is therefore off because of the user type, while Display, which needs the same
    // row, is on.
    g->setRow(1);
    g->setIsSelected(1, true);
    m_tab->updateCommandStates();
    EXPECT_FALSE(tool("ID_Prop_Update_Supplier")->Enabled());
    EXPECT_TRUE(tool("ID_Prop_Display_Supplier")->Enabled());
    EXPECT_TRUE(boxes().isEmpty()) << "40002 is passed over";
    // The tab and the host object are let go here and not in TearDown, because the Restore object
    // stops dave's host when the body ends, which is before TearDown runs.
    m_tab->CloseMe();
    delete m_tab;
    m_tab = nullptr;
    m_container->host.reset();
}

// ---- Pop-up menus ----------------------------------------------------------------------------

TEST_F(ProviderTabTest, HeaderMenuFollowsRemovabilityAndLeavesTheStates) {
    itemTab();
    m_tab->Refresh();
    // One header click per row of the table. The supplier grid runs ToggleState on the way and the
    // manufacturer grid does not, which is what the last column tells apart.
    struct {
        const char* name;
        zyl::FlexGrid* grid;
        const char* key;
        bool removable;
        bool toggled;  // ToggleState ran (the supplier grid's order)
    } cases[] = {
        {"manufacturer's firm", m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", false, false},
        {"manufacturer's part number", m_tab->fgManufacturer(), "ITEM_MNFS.MPN", false, false},
        {"manufacturer's priority", m_tab->fgManufacturer(), "ITEM_MNFS.PRIORITY", true, false},
        {"supplier's description", m_tab->fgSupplier(), "SUPPLIER.DESCRIPTION", true, true},
        {"supplier's key", m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to the opposite of what is expected, so that the check after the click can only pass
        // when the click itself has set the tool.
        tool("ID_Prop_Remove_Column")->setEnabled(!c.removable);
        tool("ID_Prop_Display_Manufacturer")->setEnabled(true);   // NEW_EMPTY disables it
        tool("ID_Prop_Select_Manufacturer")->setEnabled(true);    // only the row states disable it
        QString shown;
        // Started before the click, because the click returns only after the menu has closed.
        provCloseNextPopup(&shown);
        // Row 0 is the header, where a right click opens the column menu and not the row menu.
        clickCell(c.grid, 0, c.grid->model()->ColIndex(QString::fromLatin1(c.key)), Qt::RightButton);
        EXPECT_EQ(tool("ID_Prop_Remove_Column")->Enabled(), c.removable);
        // The tab remembers the clicked grid and the grid its current column; together they tell
        // Remove column what to work on.
        EXPECT_EQ(m_tab->curGrid(), c.grid);
        EXPECT_EQ(c.grid->ColKey(c.grid->model()->Col()), QString::fromLatin1(c.key));
        EXPECT_FALSE(shown.isEmpty()) << "the header menu opened";
        EXPECT_EQ(tool("ID_Prop_Display_Manufacturer")->Enabled(), !c.toggled) << "ToggleState";
        EXPECT_TRUE(tool("ID_Prop_Select_Manufacturer")->Enabled()) << "the states were not recomputed";
    }
}

TEST_F(ProviderTabTest, RowMenusAndTheSelectTools) {
    itemTab();
    m_tab->Refresh();
    zyl::FlexGrid* suppliers = m_tab->fgSupplier();
    tool("ID_Prop_Select_Supplier")->setEnabled(false);
    QString shown;
    // The second flag starts as false, so the combined check further down also fails when the menu
    // never opened and the callback never ran.
    bool selectAtMenu = true;
    bool displayAtMenu = false;
    provCloseNextPopup(&shown, QString(), [&] {
        // Read inside the open menu: states set only after it closed would come too late for the
        // user who looks at its entries.
        selectAtMenu = tool("ID_Prop_Select_Supplier")->Enabled();
        displayAtMenu = tool("ID_Prop_Display_Supplier")->Enabled();
    });
    clickCell(suppliers, 1, 0, Qt::RightButton);
    EXPECT_EQ(shown, tool("ID_Prop_PopUp_Suppliers")->Name());
    // The row under the mouse is chosen before its menu opens, with the states of the click.
    EXPECT_EQ(suppliers->model()->Row(), 1);
    EXPECT_EQ(suppliers->model()->SelectedRows(), 1);
    EXPECT_TRUE(selectAtMenu && displayAtMenu);
    EXPECT_TRUE(tool("ID_Prop_Select_Supplier")->Enabled());
    // Choosing a supplier takes the current row from the manufacturers, so one list at a time has
    // the chosen row.
    EXPECT_EQ(m_tab->fgManufacturer()->model()->Row(), -1);

    // A second supplier row selected: the manufacturer and subcontractor grids are emptied.
    clickCell(suppliers, 1, 0);
    // The plain click first reduces the selection to row 1; the Ctrl click then adds row 2.
    clickCell(suppliers, 2, 0, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(suppliers->model()->SelectedRows(), 2);
    // Even the header row is gone, unlike after a load without rows, which keeps its one fixed
    // row.
    EXPECT_EQ(m_tab->fgManufacturer()->model()->Rows(), 0);
    EXPECT_EQ(m_tab->fgSubContractor()->model()->Rows(), 0);
    EXPECT_TRUE(tool("ID_Prop_Unlink_Supplier")->Enabled());
    EXPECT_FALSE(tool("ID_Prop_Display_Supplier")->Enabled());

    // A subcontractor row: its select tool is enabled before its menu opens.
    m_tab->setParentValues(provArray({"P-1210", "A"}));
    m_tab->Refresh();
    tool("ID_Prop_Select_Subcontractor")->setEnabled(false);
    // False beforehand, so the check shows that the menu opened and that the tool was already on
    // at that moment.
    selectAtMenu = false;
    shown.clear();
    provCloseNextPopup(&shown, QString(), [&] { selectAtMenu = tool("ID_Prop_Select_Subcontractor")->Enabled(); });
    clickCell(m_tab->fgSubContractor(), 1, 0, Qt::RightButton);
    EXPECT_EQ(shown, tool("ID_Prop_PopUp_Subcontractors")->Name());
    EXPECT_TRUE(selectAtMenu);
    EXPECT_EQ(m_tab->fgSupplier()->model()->Row(), -1);
    EXPECT_TRUE(boxes().isEmpty());
}

// ---- Tools and actions -------------------------------------------------------------------------

TEST_F(ProviderTabTest, ToolClicksRunTheActionOfTheTagsSecondField) {
    itemTab();
    ASSERT_NE(m_tab->actions(), nullptr);
    // The object behind the bar that raises the tool events; the test calls its ToolClick and
    // ToolDropDown by name in place of a mouse click.
    QObject* control = m_tab->toolBarsControl()->controlObject();
    IActiveTool* refresh = tool("ID_Prop_Refresh_Subcontractor");
    m_tab->setParentValues(provArray({"P-1210", "A"}));
    // The fields are parted by semicolons. Only the second is an action name, so the odd words
    // around it must make no difference.
    refresh->setTagVariant("anything;RefreshSubContractor;whatever");
    QMetaObject::invokeMethod(control, "ToolClick", Q_ARG(QObject*, refresh->toolObject()));
    EXPECT_EQ(provColumn(m_tab->fgSubContractor(), "SUB_CONTRACTOR.SUB_CONTRACTOR_ID"), QStringList({"SC-01"}));
    EXPECT_EQ(m_tab->fgSubContractor()->model()->Row(), -1);

    // An action the table lacks, a tag without a second field, "": only the states.
    m_tab->fgManufacturer()->model()->setRow(-1);
    for (const char* tag : {"x;NoSuchAction", "x", ""}) {
        SCOPED_TRACE(tag);
        // No manufacturer row is current, so recomputing the states has to switch this tool off.
        // Switching it on first makes the recomputation visible.
        tool("ID_Prop_Select_Manufacturer")->setEnabled(true);
        refresh->setTagVariant(QString::fromLatin1(tag));
        QMetaObject::invokeMethod(control, "ToolClick", Q_ARG(QObject*, refresh->toolObject()));
        EXPECT_FALSE(tool("ID_Prop_Select_Manufacturer")->Enabled());
    }
    tool("ID_Prop_Select_Manufacturer")->setEnabled(true);
    m_tab->ButtonOperation(QString());
    EXPECT_FALSE(tool("ID_Prop_Select_Manufacturer")->Enabled());

    // The drop-down opens the menu of its tag's fourth field.
    QString shown;
    provCloseNextPopup(&shown);
    IActiveTool* drop = tool("ID_Prop_Suppliers_Drp");
    // Four fields, the last naming the menu to open; the tool's own id in the first one is not the
    // menu.
    drop->setTagVariant("ID_Prop_Suppliers_Drp;x;2;ID_Prop_PopUp_Suppliers");
    QMetaObject::invokeMethod(control, "ToolDropDown", Q_ARG(QObject*, drop->toolObject()), Q_ARG(int, 0), Q_ARG(int, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, tool("ID_Prop_PopUp_Suppliers")->Name());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ProviderTabTest, TheActionTableRunsOnlyTheTabsCommands) {
    zyltest::ExpectedCriticalError reported1(QStringLiteral("clsActions:RunComponentAction"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("clsActions:RunInternalAction"));
    itemTab();
    // The number of events before the two refused actions, compared again at the end to show that
    // neither raised one.
    const int closes = m_container->events.size();
    // Rows 0 to 2 and columns 0 to 4: the header and two actions of five fields each.
    zyl::VbArray table = zyl::VbArray::make2(0, 2, 0, 4);
    const char* rows[3][5] = {{"ACTION", "TYPE", "PROGID", "METHOD", "PARAM"},
                              {"Close", "InternalAction", "", "CloseMe", ""},
                              {"Foreign", "DllAction", "zylauth.Authorization", "Init", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) table.set(r, c, QString::fromLatin1(rows[r][c]));
    m_tab->actions()->setActions(zyl::vbArray(table));
    // CloseMe is a method of the tab but no command of the table, so the entry has to be refused;
    // otherwise the tab would let go of its host.
    m_tab->ButtonOperation("Close");
    EXPECT_EQ(m_tab->Host(), m_container->host.get()) << "CloseMe is no command";
    m_tab->ButtonOperation("Foreign");
    EXPECT_EQ(m_container->events.size(), closes);
    EXPECT_EQ(boxes().size(), 2) << "both refusals are reported";
}

// ---- Column layout ---------------------------------------------------------------------------

TEST_F(ProviderTabTest, ColumnMovesAndSortsRewriteTheColumnNode) {
    itemTab();
    m_tab->Refresh();
    zyl::FlexGrid* grid = m_tab->fgManufacturer();
    const int firm = grid->ColIndex("MANUFACTURERS.FIRM_ID");
    const int description = grid->ColIndex("MANUFACTURERS.DESCRIPTION");
    const int priority = grid->ColIndex("ITEM_MNFS.PRIORITY");
    // The last column is the position the handler must leave behind. Its own column number means
    // that the move is refused, so moving the firm onto the description gives the firm's number
    // back.
    const struct {
        const char* name;
        int col, target, expected;
    } cases[] = {
        {"a column that may not be moved", firm, description, firm},
        {"onto a column that may not be moved", description, firm, description},
        {"a movable one onto its own place", priority, priority, priority},
        {"a movable one onto another movable one", priority, description, description},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both input and output: the handler gets the wanted position through the pointer and may
        // overwrite it.
        int position = c.target;
        emit grid->BeforeMoveColumn(c.col, &position);
        EXPECT_EQ(position, c.expected);
    }
    const QStringList suppliersBefore = provChildren(node("GRID2_COLS"));
    m_container->events.clear();
    // Moves the column without a drag; the signal a drag would end with is then raised by hand in
    // the next line.
    grid->setColPosition(priority, description);
    emit grid->AfterMoveColumn(priority, description);
    EXPECT_EQ(m_container->events, QStringList({"<XML><METHOD>LayoutChanged</METHOD></XML>"}));
    // The node's children follow the order of the grid's columns, so the priority's element now
    // stands where the description stood.
    EXPECT_EQ(provChildren(node("GRID_COLS")).indexOf("ITEM_MNFS.PRIORITY"), description);
    EXPECT_EQ(provChildren(node("GRID2_COLS")), suppliersBefore);

    // A sort leaves a sort setting on that column only.
    emit grid->AfterSort(grid->ColIndex("ITEM_MNFS.MPN"), 1);
    const zyl::XmlNodeList columns = node("GRID_COLS").childNodes();
    for (int i = 0; i < columns.length(); ++i) {
        SCOPED_TRACE(columns.item(i).nodeName().toStdString());
        EXPECT_EQ(columns.item(i).getAttribute("SORT"),
                  columns.item(i).nodeName() == "ITEM_MNFS.MPN" ? "1" : "0");
    }

    // The suppliers grid rewrites GRID2_COLS and leaves GRID_COLS alone.
    const QStringList manufacturers = provChildren(node("GRID_COLS"));
    zyl::FlexGrid* suppliers = m_tab->fgSupplier();
    // The same move in the other grid. The manufacturers' node, noted just before, must come out
    // unchanged.
    suppliers->setColPosition(suppliers->ColIndex("ITEM_SUPPLIERS.COMMENTS"), 1);
    emit suppliers->AfterMoveColumn(suppliers->ColIndex("ITEM_SUPPLIERS.COMMENTS"), 1);
    EXPECT_EQ(provChildren(node("GRID2_COLS")).indexOf("ITEM_SUPPLIERS.COMMENTS"), 1);
    EXPECT_EQ(provChildren(node("GRID_COLS")), manufacturers);
}

TEST_F(ProviderTabTest, RemoveColumnFromTheSuppliersHeaderMenu) {
    itemTab();
    m_tab->Refresh();
    zyl::FlexGrid* suppliers = m_tab->fgSupplier();
    const QStringList manufacturers = provChildren(node("GRID_COLS"));
    m_container->events.clear();
    // The menu's entry is chosen as the user does.
    provCloseNextPopup(nullptr, "Remove");
    clickCell(suppliers, 0, suppliers->ColIndex("SUPPLIER.DESCRIPTION"), Qt::RightButton);
    // The column is hidden and still present in the grid, so ColIndex finds it, while its element
    // is gone from the saved node.
    EXPECT_TRUE(suppliers->ColHidden(suppliers->ColIndex("SUPPLIER.DESCRIPTION")));
    EXPECT_FALSE(provChildren(node("GRID2_COLS")).contains("SUPPLIER.DESCRIPTION"));
    EXPECT_EQ(provChildren(node("GRID_COLS")), manufacturers);
    EXPECT_TRUE(m_container->events.isEmpty()) << "SavePane raises no LayoutChanged";
    EXPECT_EQ(zyl::mousePointer(), 0);

    // A grid without a data row: the column is hidden and nothing is saved.
    const QStringList before = provChildren(node("GRID2_COLS"));
    // Cuts the grid down to its header, the case in which removing a column changes the view and
    // leaves the saved columns alone.
    suppliers->model()->setRows(suppliers->model()->FixedRows());
    const int comments = suppliers->ColIndex("ITEM_SUPPLIERS.COMMENTS");
    // The menu is only closed this time. The right click serves to choose grid and column, and the
    // command is then given by name.
    provCloseNextPopup();
    clickCell(suppliers, 0, comments, Qt::RightButton);
    m_tab->ButtonOperation("RemoveCol");
    EXPECT_TRUE(suppliers->ColHidden(comments));
    EXPECT_EQ(provChildren(node("GRID2_COLS")), before);
    EXPECT_EQ(zyl::mousePointer(), 0);
}

// Before any list is clicked the column tools work on the manufacturers' list; without a
// column chosen, Remove column says so and hides nothing.
TEST_F(ProviderTabTest, RemoveColumnBeforeAnyClickSaysWhatItNeeds) {
    itemTab();
    zyltest::scriptedDialogs().clear();
    // The missing column is answered with a message and not with an error, so errorOf has to give
    // 0.
    EXPECT_EQ(zyltest::errorOf([&] { m_tab->RemoveCol(); }), 0);
    EXPECT_EQ(m_tab->curGrid(), m_tab->fgManufacturer());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records().first().text, "Click in the column you want to remove.");
    for (int c = 0; c < m_tab->fgManufacturer()->Cols(); ++c) EXPECT_FALSE(m_tab->fgManufacturer()->ColHidden(c)) << c;
    EXPECT_EQ(zyl::mousePointer(), 0);
}

// ---- Panes ---------------------------------------------------------------------------------

TEST_F(ProviderTabTest, PanesShareTheHeightByTheShownGrids) {
    itemTab();
    // Pane heights are counted in twips, 15 to a pixel. A tab 700 pixels high gives 10500, so two
    // panes get 5250 each and three get 3500.
    const double h = m_tab->height() * 15.0;
    // The expected heights of the three panes and whether the middle one is locked. It is locked
    // when the suppliers are hidden, since it then has no height to share.
    const struct {
        const char* name;
        bool suppliers, subcontractors;
        double a, b, c;
        bool bLocked;
    } cases[] = {
        {"manufacturers and suppliers", true, false, h / 2, h / 2, 0, false},
        {"manufacturers and subcontractors", false, true, h / 2, 0, h / 2, true},
        {"all three", true, true, h / 3, h / 3, h / 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_tab->setSupplierVisibility(c.suppliers);
        m_tab->setSubcontractorVisibility(c.subcontractors);
        EXPECT_DOUBLE_EQ(m_tab->paneHeight("Pane A"), c.a);
        EXPECT_DOUBLE_EQ(m_tab->paneHeight("Pane B"), c.b);
        EXPECT_DOUBLE_EQ(m_tab->paneHeight("Pane C"), c.c);
        EXPECT_EQ(m_tab->paneLocked("Pane B"), c.bLocked);
        // The manufacturers' pane is always counted, and the two others count when shown.
        EXPECT_EQ(m_tab->paneCount(), 1 + int(c.suppliers) + int(c.subcontractors));
    }
    // Manufacturers alone keep the heights as they were; a hidden sub-control keeps its owner.
    m_tab->setSupplierVisibility(false);
    m_tab->setSubcontractorVisibility(false);
    EXPECT_DOUBLE_EQ(m_tab->paneHeight("Pane A"), h / 2);
    EXPECT_EQ(m_tab->supplierControl()->CallingClass(), m_tab);
    EXPECT_FALSE(m_tab->supplierControl()->isVisible());

    // All three in a low tab: a third below 50 twips locks "Pane B".
    m_tab->setSupplierVisibility(true);
    m_tab->setSubcontractorVisibility(true);
    // 9 pixels are 135 twips, and a third of that is 45, which is below the limit of 50.
    m_tab->resize(m_tab->width(), 9);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_tab->paneLocked("Pane B"));
}

TEST_F(ProviderTabTest, BeforeTheFirstVisibilityChangeNoPaneMoves) {
    // A tab without container and without Init, so no visibility has been set yet and the resize
    // has nothing to lay out.
    ctlProvider tab;
    tab.setPaneHeight("Pane A", 700);
    tab.resize(400, 400);
    tab.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.paneCount(), 0);
    // The 700 set by hand survives both the resize and the show.
    EXPECT_DOUBLE_EQ(tab.paneHeight("Pane A"), 700);
}

// The default prefix is the same on every read and in every tab, so a layout one tab cached
// is found again by the next (here: a column the new tab's node no longer names).
TEST_F(ProviderTabTest, ALayoutCachedUnderTheDefaultPrefixIsFoundAgain) {
    itemTab();
    const QString prefix = m_tab->cacheFilePrefix();
    EXPECT_EQ(m_tab->cacheFilePrefix(), prefix);
    // The first load, which leaves the layout with the description column in the cache for the
    // next tab to find.
    m_tab->RefreshManufacturers();
    ASSERT_GE(m_tab->fgManufacturer()->ColIndex("MANUFACTURERS.DESCRIPTION"), 0);
    // Gone before the second tab is built, so that only the cached layout and not a living tab can
    // hand the column on.
    delete m_tab;
    m_tab = nullptr;
    newTab("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1110", "A"}, kTabFixture,
           "<MANUFACTURERS.DESCRIPTION WIDTH=\"2400\"/>", "");
    EXPECT_EQ(m_tab->cacheFilePrefix(), prefix);
    // The second tab's node no longer names the description, so the column can only come from the
    // layout cached under the same prefix.
    m_tab->RefreshManufacturers();
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.DESCRIPTION"),
              QStringList({"Delta Motors Ltd", "Nordic Drives"}));
}

TEST_F(ProviderTabTest, TheToolTipShowsTheCellUnderTheMouse) {
    itemTab();
    m_tab->Refresh();
    zyl::FlexGrid* grid = m_tab->fgSupplier();
    const int description = grid->ColIndex("SUPPLIER.DESCRIPTION");
    // Sends the move straight to the viewport, so the grid handles it before the call returns and
    // no real pointer is needed.
    auto hover = [grid](const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
    };
    hover(grid->cellRect(1, description).center());
    EXPECT_EQ(grid->model()->ToolTipText(), grid->TextMatrix(1, description));
    // Moving on to the header must clear the text of the row before.
    hover(grid->cellRect(0, description).center());
    EXPECT_TRUE(grid->model()->ToolTipText().isEmpty());
}

// ---- The rest of the frame -----------------------------------------------------------------

TEST_F(ProviderTabTest, PrefixSelectionEventsAndRelease) {
    itemTab();
    EXPECT_EQ(m_tab->cacheFilePrefix(), m_tab->cacheFilePrefix());
    EXPECT_FALSE(m_tab->cacheFilePrefix().isEmpty());
    m_tab->Refresh();
    m_tab->fgManufacturer()->model()->setRow(-1);
    for (int r = 1; r < m_tab->fgManufacturer()->model()->Rows(); ++r) m_tab->fgManufacturer()->model()->setIsSelected(r, false);
    // The collection starts with the key names and the selected objects follow from item 2, as
    // UpdateMultiObjects reads it. Without a selection there is exactly the one item with the
    // names.
    const zyl::Collection none = m_tab->collSelectedObjects(QVariant(), "MANUFACTURERS");
    EXPECT_EQ(none.Count(), 1);
    EXPECT_TRUE(zyl::IsArray(none.item(1)));

    m_container->events.clear();
    m_tab->ShowCustFields();
    m_tab->layouChanged();
    EXPECT_EQ(m_container->events, QStringList({"<XML><METHOD>ShowCustFields</METHOD></XML>",
                                                "<XML><METHOD>LayoutChanged</METHOD></XML>"}));
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_NE(m_tab->myHwnd(), 0);

    m_tab->CloseMe();
    // The second call meets a tab that has already let go of its host and must do nothing harmful.
    m_tab->CloseMe();
    EXPECT_EQ(m_tab->Host(), nullptr);
    EXPECT_EQ(m_tab->manufacturerControl()->CallingClass(), nullptr);
    delete m_tab;  // the end release runs again
    m_tab = nullptr;
}


// ---- Commands: what the tests share ----------------------------------------------------------

// The tab's communication wrapper, keeping every request sent through it (the tab, the
// attributes dialog and the dialog pages call SendRequest by name, so they reach this one).
class ProvRecordingComm : public clsCommWrapper2 {
    Q_OBJECT
public:
    // Overrides the method and stays callable by name, so both ways of sending end here. The
    // request is noted before it is sent and so is on record even when the sending fails.
    Q_INVOKABLE QString SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                                    const QVariant& strServerName = QVariant()) override {
        requests << strRequest;
        const QString reply = clsCommWrapper2::SendRequest(strRequest, strResultCode, arrMessages, strServerName);
        replies << reply;
        return reply;
    }
    // Filled after each call that returns. loadedTab clears only the requests, so from then on the
    // two lists no longer match by index.
    QStringList replies;
    // The method names of the requests, in order (the outer method of each).
    QStringList methods() const {
        // Only the first match is taken. The pieces inside a carrier are escaped text, in which
        // this pattern finds no tag, so a carrier counts as one MultiMethodsRequest.
        static const QRegularExpression name(QStringLiteral("<Method>\\s*<Name>([^<]*)</Name>"));
        QStringList out;
        for (const QString& request : requests) {
            const auto match = name.match(request);
            // A request without a method name adds an empty entry, which keeps the indexes of this
            // list equal to those of the requests; the tests look up a request by the index of its
            // name.
            out << (match.hasMatch() ? match.captured(1) : QString());
        }
        return out;
    }
    QStringList requests;
};

// The request body a carrier holds, unescaped.
QString provCarrierBody(const QString& request) {
    const int from = request.indexOf(QStringLiteral("<RequestBody>"));
    const int to = request.indexOf(QStringLiteral("</RequestBody>"));
    // A request without a body gives a marker text, so the failing check shows the reason and not
    // an empty string.
    if (from < 0 || to < from) return QStringLiteral("<no body>");
    clsXmlWrapper xml;
    // The 13 is the length of the opening tag. The body was escaped once to travel as text, and
    // one decoding gives the pieces as they were built.
    return xml.xmlDecode(request.mid(from + 13, to - from - 13));
}

// The data rows of a grid (an empty answer leaves neither rows nor columns).
int provDataRows(const zyl::FlexGrid* grid) { return grid->model()->Rows() - grid->model()->FixedRows(); }

// A child widget of the window whose class is `className`.
QWidget* provChildOfClass(QWidget* window, const char* className) {
    // Matches the bare class name or one behind a namespace, so ctlAttributes is found in whatever
    // namespace it lives. The first match wins, and null means there is none.
    for (QWidget* child : window->findChildren<QWidget*>())
        if (qstrcmp(child->metaObject()->className(), className) == 0 ||
            QByteArray(child->metaObject()->className()).endsWith(QByteArray("::") + className))
            return child;
    return nullptr;
}

// Works the next modal window as a person does: once `ready` says so (polled from the event
// loop), runs `user`; a window still open afterwards is cancelled.
void provWorkModal(std::function<bool(QWidget*)> ready, std::function<void(QWidget*)> user) {
    // Like the popup helper this is started before the command, whose modal window then runs the
    // loop in which the timer ticks.
    auto* poll = new QTimer(qApp);
    // After 20 seconds the helper gives up, both on a window that never comes and on one that
    // never gets ready.
    auto deadline = std::make_shared<QDeadlineTimer>(20000);
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, ready, user] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || !window->isEnabled()) {
            if (deadline->hasExpired()) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        const bool isReady = ready ? ready(window) : true;
        // A window that is not ready when the time is up is not waited for any longer: the code
        // goes on, skips the user's part and cancels the window, so the test fails and does not
        // hang.
        if (!isReady && !deadline->hasExpired()) return;
        // Stopped before the user's part, which clicks and types and so may let further ticks
        // through.
        poll->stop();
        poll->deleteLater();
        // The user's part may close the window and have it deleted; the guarded pointer turns null
        // in that case.
        QPointer<QWidget> guard(window);
        if (isReady && user) user(window);
        // Only the same window, still open and still on top, is cancelled. When the user's part
        // has pressed OK, there is nothing left to do.
        if (guard && guard->isVisible() && QApplication::activeModalWidget() == guard) {
            // A dialog is rejected, so the command sees a cancel; any other kind of window is
            // closed.
            if (auto* dialog = qobject_cast<QDialog*>(guard.data())) dialog->reject();
            else guard->close();
        }
    });
    poll->start(10);
}

// The attributes control of an attributes window, once it shows its rows.
QWidget* provAttrsControl(QWidget* window) {
    // Serves as the ready test and as the finder: a null pointer counts as not ready, and the same
    // call inside the user's part returns the control.
    QWidget* control = provChildOfClass(window, "ctlAttributes");
    if (!control) return nullptr;
    auto* grid = control->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
    // More than one row means that something stands under the header, so the attributes have been
    // loaded.
    return grid && grid->model()->Rows() > 1 ? control : nullptr;
}

void provClickButton(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
    // Leaves only this helper when the button is missing. The caller goes on, and provWorkModal
    // then cancels the window that stayed open.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Marks an attribute row of an attributes control changed with a value, as the user's edit does.
void provEditAttribute(QWidget* control, const QString& name, const QString& value) {
    // Two steps: the value is set through the control's property, and the row is then marked in
    // the UI_UPDATED column.
    zyl::CallByName(control, QStringLiteral("SetAttributeProperty"), {name, QStringLiteral("VALUE"), value});
    zyl::FlexGridModel* g = control->findChild<zyl::FlexGrid*>(QStringLiteral("fg"))->model();
    const int nameCol = g->ColIndex(QStringLiteral("ATTR_NAME"));
    // The row is looked up by its ATTR_NAME cell from row 1 on, below the header; a name the grid
    // lacks marks nothing.
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, nameCol) == name) g->setTextMatrix(r, g->ColIndex(QStringLiteral("UI_UPDATED")), QStringLiteral("1"));
}

// A rowset reply without rows, and a carrier's reply with the given method responses.
QByteArray provEmptyRowsetReply() {
    // A complete answer with code OK, a schema and no data, so that a reload succeeds without
    // adding a box to those a test counts.
    return QByteArrayLiteral(
        "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse><MethodID>1</MethodID>"
        "<Name>Q</Name><ResultCode>OK</ResultCode><Messages></Messages><DeResult><xml "
        "xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
        "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\">"
        "<s:ElementType name=\"row\" content=\"eltOnly\"></s:ElementType></s:Schema><rs:data></rs:data></xml></DeResult>"
        "</MethodResponse></MethodResponses></Response>");
}
// The first argument is the code of the whole reply. Each pair is one method response: its own
// code and the description of its message.
QByteArray provCarrierReply(const QString& code, const QList<QPair<QString, QString>>& responses) {
    QString text = "<Response><ResultCode>" + code + "</ResultCode><Messages></Messages><MethodResponses>";
    int id = 0;
    for (const auto& r : responses) {
        text += "<MethodResponse><MethodID>" + QString::number(++id) + "</MethodID><Name>DeleteLinkWithoutConnection</Name>"
                "<ResultCode>" + r.first + "</ResultCode><Messages>";
        // An empty description leaves the response without a message, the usual form of a success.
        if (!r.second.isEmpty())
            text += "<Message><Code>E-1</Code><Description>" + r.second + "</Description><Data></Data></Message>";
        text += "</Messages><DeResult></DeResult></MethodResponse>";
    }
    text += "</MethodResponses></Response>";
    return text.toUtf8();
}

// A value as text (an array as its elements), to compare buffer entries.
QString provShown(const QVariant& value) {
    // An array becomes its elements in square brackets, so that two variants can be compared as
    // plain texts whether they hold one value or many.
    if (!zyl::IsArray(value)) return zyl::vbText(value);
    QStringList parts;
    const zyl::VbArray array = zyl::toArray(value);
    for (const QVariant& v : array.values()) parts << zyl::vbText(v);
    return "[" + parts.join(',') + "]";
}

// The buffer's keys, in its order, as far as they are the expected ones: the entry at each
// position must be the entry of the key expected there.
QStringList provBufferKeys(const zyl::Collection& buffer, const QStringList& expected) {
    // A collection is read by position or by key but does not tell the key of a position, so the
    // two entries are compared by what they show. Two keys with equal values can't be told apart
    // this way.
    QStringList keys;
    for (int i = 1; i <= buffer.Count() && i <= expected.size(); ++i)
        keys << (buffer.Exists(expected[i - 1]) && provShown(buffer.item(i)) == provShown(buffer.item(expected[i - 1]))
                     ? expected[i - 1]
                     : QStringLiteral("<other>"));
    // Entries beyond the expected ones are added as markers: nine entries against seven expected
    // give the seven keys and two markers, and a comparison of the whole list fails.
    for (int i = int(expected.size()) + 1; i <= buffer.Count(); ++i) keys << QStringLiteral("<more>");
    return keys;
}

// For tests whose commands change data. It adds a record of the requests, a freshly seeded server,
// and helpers that choose rows the way the commands expect them.
class ProviderCommandsTest : public ProviderTabTest {
protected:
    void SetUp() override {
        // First, because it makes the container whose wrapper is replaced below.
        ProviderTabTest::SetUp();
        ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control("reseed"));
        // The container owns the wrapper and m_comm only points to it. It is in place before the
        // test builds its tab, since Init takes Comm from the container.
        auto comm = std::make_unique<ProvRecordingComm>();
        m_comm = comm.get();
        m_container->comm = std::move(comm);
    }
    void TearDown() override {
        // Previews are windows of their own and outlive the tab; closed here, they don't count as
        // open in the next test.
        for (zyl::ReportPreview* preview : zyl::ReportPreview::openPreviews()) preview->close();
        QCoreApplication::processEvents();
        // A test that stopped between block and unblock would leave the server refusing, and the
        // reseed two lines down needs it answering.
        zyltest::HostEnvironment::host().server()->control("unblock");
        // The commands change the server's data; the tab tests that may follow expect the
        // sample data as shipped.
        EXPECT_TRUE(zyltest::HostEnvironment::host().server()->control("reseed"));
        // Last, since it destroys the tab and the container with the wrapper that m_comm points
        // to.
        ProviderTabTest::TearDown();
    }
    // The tab on P-1110 A with its grids loaded and nothing selected.
    void loadedTab(const QString& key = QStringLiteral("P-1110")) {
        itemTab(key);
        m_tab->Refresh();
        // The loads may leave rows selected; clearing all three grids makes the rows a test
        // selects the only ones.
        for (zyl::FlexGrid* grid : {m_tab->fgManufacturer(), m_tab->fgSupplier(), m_tab->fgSubContractor()})
            for (int r = 1; r < grid->model()->Rows(); ++r) grid->model()->setIsSelected(r, false);
        // Drops the requests of the three loads, so that the first request on record is the
        // command's own.
        m_comm->requests.clear();
        zyltest::scriptedDialogs().clear();
    }
    // Selects the rows of the grid whose key column holds the values, in that order; the first
    // becomes the current row.
    void select(zyl::FlexGrid* grid, const char* key, const QStringList& values) {
        zyl::FlexGridModel* g = grid->model();
        // An earlier selection is removed first; otherwise a second call in one test would add to
        // it.
        for (int r = 1; r < g->Rows(); ++r) g->setIsSelected(r, false);
        bool first = true;
        for (const QString& value : values) {
            const int row = rowOf(grid, QString::fromLatin1(key), value);
            ASSERT_GT(row, 0) << value.toStdString();
            // The commands for a single object read the current row, those for several the
            // selected rows; setting both here serves both kinds.
            if (first) g->setRow(row);
            first = false;
            g->setIsSelected(row, true);
        }
        // Fails when a value was listed twice or when a row did not take its selection, before a
        // command runs on fewer rows than meant.
        ASSERT_EQ(g->SelectedRows(), values.size());
    }
    // Adds a row to a grid with the given cells (a provider the server does not know).
    void addRow(zyl::FlexGrid* grid, const QList<QPair<const char*, QString>>& cells) {
        zyl::FlexGridModel* g = grid->model();
        // The row goes to the end, and cells that are not named stay blank; the server knows
        // nothing of it until a command sends it.
        g->setRows(g->Rows() + 1);
        for (const auto& cell : cells) g->setTextMatrix(g->Rows() - 1, g->ColIndex(QString::fromLatin1(cell.first)), cell.second);
    }
    // The resource text of a key with its placeholders filled.
    QString resWith(const char* key, const QStringList& values) {
        QObject* shared = zyl::toObject(zyl::GetProperty(m_container->host.get(), QStringLiteral("objSharedRes")));
        // The resource key comes first and the values for its placeholders follow in their order.
        QVariantList args{QString::fromLatin1(key)};
        for (const QString& value : values) args << value;
        return zyl::vbText(zyl::CallByName(shared, QStringLiteral("strResString"), args));
    }
    QStringList boxTexts() {
        QStringList texts;
        for (const auto& box : boxes()) texts << box.text;
        return texts;
    }

    // Points into the wrapper the container owns and is valid until the base TearDown resets that
    // container.
    ProvRecordingComm* m_comm = nullptr;
};

// ---- Row readers, selection states, relays -----------------------------------------------------

TEST_F(ProviderCommandsTest, RowReadersSelectionStatesAndRelays) {
    loadedTab();
    zyl::FlexGrid* grid = m_tab->fgManufacturer();
    const int m03 = rowOf(grid, "MANUFACTURERS.FIRM_ID", "M-03");
    const int m01 = rowOf(grid, "MANUFACTURERS.FIRM_ID", "M-01");
    grid->model()->setRow(m01);
    const QVariant fields = provArray({"ITEM_MNFS.MPN", "ITEM_MNFS.DATE_EFF_FROM"});
    // A row number reads that row, and 0 stands for the current row, here M-01. unlinkGrid depends
    // on this when it passes 0 for a single selected object.
    const struct {
        int row;
        QStringList expected;
    } reads[] = {{m03, {"ND-400", ""}}, {0, {"EM-2200", grid->model()->TextMatrix(m01, grid->model()->ColIndex("ITEM_MNFS.DATE_EFF_FROM"))}}};
    for (const auto& read : reads) {
        SCOPED_TRACE(read.row);
        EXPECT_EQ(zyl::toArray(m_tab->getValuesFromGrid(fields, grid, qint16(read.row))).toStringList(), read.expected);
    }
    EXPECT_NE(zyltest::errorOf([&] { m_tab->getValuesFromGrid(provArray({"NO.SUCH"}), grid, 0); }), 0)
        << "a field without a column is refused";

    // The key names of the type, the first key's value only; another type: one empty value.
    const struct {
        const char* type;
        QStringList keys;
        QStringList values;
    } selections[] = {{"MANUFACTURERS", {"MANUFACTURERS.FIRM_ID"}, {"M-01"}},
                      {"ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {""}}};
    grid->model()->setRow(m01);
    for (const auto& selection : selections) {
        SCOPED_TRACE(selection.type);
        QVariant keys, values;
        m_tab->getSelectedValues(QString::fromLatin1(selection.type), keys, values, 0);
        EXPECT_EQ(zyl::toArray(keys).toStringList(), selection.keys);
        EXPECT_EQ(zyl::toArray(values).toStringList(), selection.values);
    }

    // The selection-state words.
    zyl::FlexGridModel* g = m_tab->fgSupplier()->model();
    // Three data rows are needed for the case of several selected ones, and the grid has two.
    g->setRows(g->FixedRows() + 3);
    // No selected row, one, and several give the three words that the command states are derived
    // from.
    const struct {
        QList<int> rows;
        const char* word;
    } states[] = {{{}, "NEW_EMPTY"}, {{1}, "ROW_SELECTED"}, {{1, 2, 3}, "MRS"}};
    for (const auto& state : states) {
        for (int r = 1; r < g->Rows(); ++r) g->setIsSelected(r, state.rows.contains(r));
        EXPECT_EQ(ctlProvider::setSelectionState(m_tab->fgSupplier()), state.word);
    }

    // Each relay raises exactly its own event; a handler's Position reaches the relay's caller.
    QStringList raised;
    // Makes a handler that notes its name, the column and the position it was given, and then
    // writes a position of its own, different for every event so that a mix-up would show.
    auto record = [&raised](const char* name, qint32 newPosition) {
        return [&raised, name, newPosition](qint32 col, qint32* position) {
            raised << QString::fromLatin1(name) + ":" + QString::number(col) + ":" + QString::number(*position);
            *position = newPosition;
        };
    };
    QObject::connect(m_tab, &ctlProvider::fgManufacturerAfterMoveColumn, record("MA", 11));
    QObject::connect(m_tab, &ctlProvider::fgManufacturerBeforeMoveColumn, record("MB", 12));
    QObject::connect(m_tab, &ctlProvider::fgSubContractorAfterMoveColumn, record("CA", 13));
    QObject::connect(m_tab, &ctlProvider::fgSubContractorBeforeMoveColumn, record("CB", 14));
    QObject::connect(m_tab, &ctlProvider::fgSupplierAfterMoveColumn, record("SA", 15));
    QObject::connect(m_tab, &ctlProvider::fgSupplierBeforeMoveColumn, record("SB", 16));
    const struct {
        const char* relay;
        const char* event;
        int position;
    } relays[] = {{"fgManufacturer_AfterMoveColumn", "MA", 11},  {"fgManufacturer_BeforeMoveColumn", "MB", 12},
                  {"fgSubContractor_AfterMoveColumn", "CA", 13}, {"fgSubContractor_BeforeMoveColumn", "CB", 14},
                  {"fgSupplier_AfterMoveColumn", "SA", 15},      {"fgSupplier_BeforeMoveColumn", "SB", 16}};
    for (const auto& relay : relays) {
        SCOPED_TRACE(relay.relay);
        raised.clear();
        // The arguments are a named list because CallByName writes changed ones back into it; the
        // handler's position is read from there afterwards.
        QVariantList args{2, 5};
        zyl::CallByName(m_tab, QString::fromLatin1(relay.relay), args);
        EXPECT_EQ(raised, QStringList{QString::fromLatin1(relay.event) + ":2:5"});
        EXPECT_EQ(args.value(1).toInt(), relay.position);
    }

    // The multi-selection table; Empty for another type and for a grid without data rows.
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-03", "M-01"});
    const zyl::VbArray table = zyl::toArray(m_tab->getMultiSelectedObjects("MANUFACTURERS"));
    const int firm = m_tab->fgManufacturer()->model()->ColIndex("MANUFACTURERS.FIRM_ID");
    // The upper bound 2 means three rows: the column keys in row 0 and the two selected objects
    // below.
    EXPECT_EQ(table.ubound(1), 2);
    EXPECT_EQ(zyl::vbText(table.at(0, firm)), "MANUFACTURERS.FIRM_ID");
    EXPECT_EQ(zyl::vbText(table.at(1, firm)), "M-03");
    EXPECT_EQ(zyl::vbText(table.at(2, firm)), "M-01");
    EXPECT_TRUE(zyl::IsEmpty(m_tab->getMultiSelectedObjects("ITEM")));
    m_tab->fgSubContractor()->model()->setRows(m_tab->fgSubContractor()->model()->FixedRows());
    EXPECT_TRUE(zyl::IsEmpty(m_tab->getMultiSelectedObjects("SUB_CONTRACTOR")));
}

// ---- Select source, display, find --------------------------------------------------------------

TEST_F(ProviderCommandsTest, SelectSourcePutsOnlyTheSelectedSupplierRowsOnTheClipboard) {
    loadedTab();
    // No current row after the fill, then only the header row: nothing.
    for (bool headerOnly : {false, true}) {
        SCOPED_TRACE(headerOnly);
        // A known text, so that an untouched clipboard can be told from one the command has
        // emptied or filled.
        zyl::Clipboard::setText(QStringLiteral("before"));
        if (headerOnly) m_tab->fgSupplier()->model()->setRows(m_tab->fgSupplier()->model()->FixedRows());
        m_tab->ButtonOperation(QStringLiteral("SelectSourceSupplier"));
        EXPECT_EQ(zyl::Clipboard::text(), "before");
    }
    // The loop's second pass left only the header, so the rows have to be read again before one
    // can be chosen.
    m_tab->Refresh();
    select(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID", {"S-02"});
    m_tab->ButtonOperation(QStringLiteral("SelectSourceSupplier"));
    const QString payload = zyl::Clipboard::text();
    // The payload names its type at the start, so another part of the program can see that it
    // holds suppliers before reading it.
    EXPECT_TRUE(payload.startsWith("<ZYL_CLIPBOARD><TYPE_FORMAT>ZYL_SUPPLIER")) << payload.toStdString();
    EXPECT_TRUE(payload.contains("S-02"));
    EXPECT_FALSE(payload.contains("S-01"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ProviderCommandsTest, DisplayShowsTheSuppliersAttributesReadOnly) {
    zyltest::ExpectedCriticalError reported1(QStringLiteral("zylProvider:DisplaySupplier"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("zylProvider:UpdateSupplier"));
    loadedTab();
    select(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID", {"S-01"});
    QString shownId, shownName;
    // Starts at -1, so the 0 expected later proves that the window was really inspected and that
    // no row was editable.
    int editable = -1;
    // The values are collected into locals while the window is open and checked after the command,
    // when the window is gone.
    provWorkModal(provAttrsControl, [&](QWidget* window) {
        QWidget* control = provAttrsControl(window);
        shownId = zyl::vbText(zyl::CallByName(control, "GetAttributeProperty", {"SUPPLIER.SUPPLIER_ID", "VALUE"}));
        shownName = zyl::vbText(zyl::CallByName(control, "GetAttributeProperty", {"SUPPLIER.DESCRIPTION", "VALUE"}));
        const zyl::FlexGridModel* g = control->findChild<zyl::FlexGrid*>("fg")->model();
        editable = 0;
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, g->ColIndex("EDITABLE")).compare("True", Qt::CaseInsensitive) == 0) ++editable;
        provClickButton(window, "cmdCancel");
    });
    m_tab->ButtonOperation(QStringLiteral("DisplaySupplier"));
    EXPECT_EQ(shownId, "S-01");
    EXPECT_EQ(shownName, "Parts Direct");
    EXPECT_EQ(editable, 0) << "display mode";
    // One query and nothing else: opening and cancelling the display writes nothing to the server.
    EXPECT_EQ(m_comm->methods(), QStringList{"SelkoQuery"}) << "read, never saved";
    EXPECT_EQ(m_tab->objAttrs(), nullptr) << "the supplier display releases the dialog";
    EXPECT_TRUE(boxes().isEmpty());

    // The manufacturer display keeps its dialog until the next command.
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-01"});
    provWorkModal(provAttrsControl, [](QWidget* window) { provClickButton(window, "cmdCancel"); });
    m_tab->DisplayManufacturer();
    EXPECT_NE(m_tab->objAttrs(), nullptr);

    // With no current row the command ends in its critical-error box.
    m_tab->Refresh();
    m_comm->requests.clear();
    m_tab->DisplaySupplier();
    ASSERT_EQ(boxes().size(), 1);
    // The place stands in the details of the box and not in its text, which is meant for the user.
    EXPECT_TRUE(boxes().first().details.contains("zylProvider:DisplaySupplier")) << boxes().first().details.toStdString();
    EXPECT_TRUE(m_comm->requests.isEmpty());

    // An attributes dialog that cannot be created: each command's box, nothing sent.
    zyl::registerComponent(QStringLiteral("zylAttrs.IclsAttributes"), [] { return std::shared_ptr<QObject>(); });
    select(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID", {"S-01"});
    const struct {
        const char* command;
        const char* place;
    } commands[] = {{"DisplaySupplier", "zylProvider:DisplaySupplier"}, {"UpdateSupplier", "zylProvider:UpdateSupplier"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        zyltest::scriptedDialogs().clear();
        zyl::CallByName(m_tab, QString::fromLatin1(c.command), {});
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().first().details.contains(c.place)) << boxes().first().details.toStdString();
    }
    // Takes the replacement away again, since the registry outlives the test.
    zyl::unregisterComponent(QStringLiteral("zylAttrs.IclsAttributes"));
    EXPECT_TRUE(m_comm->requests.isEmpty());
}

TEST_F(ProviderCommandsTest, FindMarksBothSupplierRowsAndLeavesTheDefaultPointer) {
    loadedTab();
    provWorkModal(
        [](QWidget* window) { return window->findChild<QLineEdit*>("txtSearchText") != nullptr; },
        [](QWidget* window) {
            // The beginning shared by S-01 and S-02, so one search has to mark both rows.
            QTest::keyClicks(window->findChild<QLineEdit*>("txtSearchText"), "S-0");
            provClickButton(window, "cmdFind");
            provClickButton(window, "cmdClose");
        });
    // An hourglass set beforehand: the 0 at the end then shows that the command has put the
    // pointer back and that it was not just left alone.
    zyl::setMousePointer(11);
    m_tab->ButtonOperation(QStringLiteral("FindSupplier"));
    const zyl::FlexGridModel* g = m_tab->fgSupplier()->model();
    QList<int> marked;
    // The find marks a row by its background, which is read here from the first column after the
    // fixed ones.
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->Cell(zyl::flex::cpBackColor, r, g->FixedCols()).toLongLong() == 0x8000000F) marked << r;
    EXPECT_EQ(marked, QList<int>({1, 2}));
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

// ---- Print ---------------------------------------------------------------------------------------

// A printing component that answers False without printing.
class ProvFalsePrint : public QObject, public IclsPrint {
    Q_OBJECT
    Q_INTERFACES(IclsPrint)
public:
    // The tab reaches the component through the registry, so this double implements the whole
    // interface and gives the same answer for every way of printing.
    Q_INVOKABLE bool printGridContents(QObject*, const QString&, const QString&, const QString&, const QString&,
                                       const QString&, bool, qint16, bool) override {
        return false;
    }
    Q_INVOKABLE bool printGridStructure(QObject*, const QString&, const QString&, const QString&, const QString&,
                                        const QString&, bool, qint16, bool) override {
        return false;
    }
    Q_INVOKABLE bool printMultiGridsContents(zyl::Collection&, const QString&, const QString&, const QString&,
                                             const QString&, const QString&, bool, qint16, bool) override {
        return false;
    }
    // Answers through a variant, unlike its neighbours, so the false is wrapped and still reads as
    // a Boolean.
    Q_INVOKABLE QVariant printsaveClassificationTree(const QVariant&, const QString&, const QString&, const QString&,
                                                     const QString&, const QString&, const QString&, bool) override {
        return false;
    }
    Q_INVOKABLE bool printsaveCategoryObjs(QVariant&, const QString&, const QString&, const QString&, const QString&,
                                           const QString&, const QString&, const QString&, const QString&,
                                           const QString&, const QString&, const QString&, const QString&,
                                           const QString&, const QString&, const QString&, bool) override {
        return false;
    }
    Q_INVOKABLE bool printsaveCategoryAttrs(const QVariant&, const QString&, const QString&, const QString&,
                                            const QString&, const QString&, const QString&, const QString&,
                                            const QString&, const QString&, const QString&, const QString&,
                                            bool) override {
        return false;
    }
    Q_INVOKABLE bool printGrid(QObject*, const QString&, const QString&, const QString&, const QString&, const QString&,
                               bool, qint16, bool) override {
        return false;
    }
};

TEST_F(ProviderCommandsTest, PrintingTheSuppliersGridGivesThePageHeaderAndTodaysFooter) {
    loadedTab();
    // Previews are counted for the whole program, so the test compares with the number before the
    // command and does not expect exactly one.
    const int before = int(zyl::ReportPreview::openPreviews().size());
    m_tab->ButtonOperation(QStringLiteral("PrintSupplier"));
    const auto previews = zyl::ReportPreview::openPreviews();
    ASSERT_EQ(int(previews.size()), before + 1) << boxTexts().join('|').toStdString();
    const zyl::ReportDocument& document = previews.last()->report().document();
    ASSERT_GE(document.pageCount(), 1);
    const QString pageText = document.pageTexts(0).join('\n');
    // The id of a parent with two keys is made of both: the item key, the word for revision and
    // the revision, here P-1110 and A.
    const QString header = resWith("LBL_SPACES_PRINT_TAB_PAGE_HEADER_WITH_ID",
                                   {res("LBL_ITEM"), "P-1110 " + res("LBL_REVISION") + " A", res("LBL_SUPPLIERS")});
    EXPECT_TRUE(pageText.contains(header)) << pageText.toStdString();
    // The date of the run in the short form of the current locale, so the expectation moves with
    // the day and the machine.
    const QString footer =
        resWith("LBL_SPACES_PRINT_TAB_PAGE_FOOTER", {QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)});
    EXPECT_TRUE(pageText.contains(footer)) << pageText.toStdString();
    EXPECT_TRUE(pageText.contains("Northgate Supply"));
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_TRUE(boxes().isEmpty());
    // Writes the page to a file only when the variable names one, so that a person can look at the
    // result; an ordinary run writes nothing.
    if (!qEnvironmentVariableIsEmpty("ZYL_PROV_PRINT_PDF")) previews.last()->report().exportPdf(qEnvironmentVariable("ZYL_PROV_PRINT_PDF"));

    // A one-key parent gives the key alone as the id.
    m_tab->setParentValues(provArray({"P-1110"}));
    m_tab->PrintManufacturer();
    const QString oneKey = zyl::ReportPreview::openPreviews().last()->report().document().pageTexts(0).join('\n');
    EXPECT_TRUE(oneKey.contains(resWith("LBL_SPACES_PRINT_TAB_PAGE_HEADER_WITH_ID",
                                        {res("LBL_ITEM"), "P-1110", res("LBL_MANUFACTURERS")})))
        << oneKey.toStdString();

    // A printing component that answers False: the message, titled, with the exclamation icon.
    zyl::registerComponent(QStringLiteral("zylprint.IclsPrint"), [] { return std::make_shared<ProvFalsePrint>(); });
    m_tab->PrintSubcontractor();
    // Removed right after the command and ahead of the checks, so that a failing ASSERT can't
    // leave the double registered.
    zyl::unregisterComponent(QStringLiteral("zylprint.IclsPrint"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text, res("MSG_PRINT_GRID_ERROR"));
    EXPECT_EQ(boxes().first().title, res("TITLE_PRINT_GRID_ERROR"));
    EXPECT_EQ(boxes().first().icon(), zyl::vb::Exclamation);
    EXPECT_EQ(zyl::mousePointer(), 0);
}

// ---- Unlink ----------------------------------------------------------------------------------------

TEST_F(ProviderCommandsTest, UnlinkingOneManufacturerRemovesItsLinkAndTellsTheContainer) {
    loadedTab();
    // No selected row: nothing sent, nothing shown.
    m_tab->ButtonOperation(QStringLiteral("UnlinkManufacturer"));
    EXPECT_TRUE(m_comm->requests.isEmpty());
    EXPECT_TRUE(boxes().isEmpty());

    // The user is asked first; No keeps the link and sends nothing.
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-03"});
    // Plans the button the next box is answered with; the command itself waits for that answer.
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    m_tab->ButtonOperation(QStringLiteral("UnlinkManufacturer"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text, "Do you want to remove the link to Manufacturer M-03?");
    EXPECT_EQ(boxes().first().title, "Are you sure?");
    EXPECT_EQ(boxes().first().buttons(), zyl::vb::YesNo);
    // The pieces are built before the question is asked, but nothing has left for the server when
    // the answer is No.
    EXPECT_TRUE(m_comm->requests.isEmpty());
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID"), QStringList({"M-01", "M-03"}));

    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-03"});
    // Clears the first question from the record before the next answer is planned, so the box list
    // at the end holds only the second one.
    zyltest::scriptedDialogs().clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    m_container->events.clear();
    m_tab->ButtonOperation(QStringLiteral("UnlinkManufacturer"));
    // The carrier is the first request, and the reloads of the grids follow it; that is why the
    // first one is examined.
    ASSERT_GE(m_comm->requests.size(), 1);
    EXPECT_EQ(m_comm->methods().first(), "MultiMethodsRequest");
    const QString body = provCarrierBody(m_comm->requests.first());
    EXPECT_EQ(body.count("<Name>DeleteLinkWithoutConnection</Name>"), 1) << body.toStdString();
    // Compared to the character, blanks included. ND-400 has no start date, and its element is
    // sent all the same, only empty.
    EXPECT_TRUE(body.contains("<LINK1  ID=\"ITEM_MNFS\"><ITEM_MNFS.MPN>ND-400</ITEM_MNFS.MPN>"
                              "<ITEM_MNFS.DATE_EFF_FROM></ITEM_MNFS.DATE_EFF_FROM> </LINK1>"))
        << body.toStdString();
    EXPECT_FALSE(m_comm->requests.first().contains("<OBJECTS>")) << "the carrier holds only its parameters";
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID"), QStringList({"M-01"}));
    EXPECT_EQ(m_container->events, QStringList{"<XML><METHOD>SimpleLinkUpdate</METHOD></XML>"});
    EXPECT_EQ(boxTexts(), QStringList{"Do you want to remove the link to Manufacturer M-03?"}) << "only the question";

    // M-01's date travels in the server's form, its part number as shown.
    m_comm->requests.clear();
    zyltest::scriptedDialogs().clear();
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-01"});
    // No button is planned here and the unlink still goes through, so a box without a plan counts
    // as confirmed; the later unlink tests use this too.
    m_tab->UnlinkManufacturer();
    const QString m01 = provCarrierBody(m_comm->requests.first());
    EXPECT_TRUE(m01.contains("<ITEM_MNFS.MPN>EM-2200</ITEM_MNFS.MPN><ITEM_MNFS.DATE_EFF_FROM>01/01/2024</ITEM_MNFS.DATE_EFF_FROM>"))
        << m01.toStdString();
    // Counted as rows beyond the fixed ones, since a grid whose answer was empty may have lost its
    // header as well.
    EXPECT_EQ(provDataRows(m_tab->fgManufacturer()), 0);
    EXPECT_EQ(boxTexts(), QStringList{"Do you want to remove the link to Manufacturer M-01?"});
}

TEST_F(ProviderCommandsTest, UnlinkResponsesAsTheRecordingServerAnswers) {
    loadedTab();
    zyltest::LoopbackHttpServer server;
    zyltest::HostEnvironment::host().setCommDefaults(server.host(), server.port(), 5000);
    ProvRecordingComm recording;
    // From here on the tab sends through this wrapper to the loopback server, while the grids keep
    // what the real server delivered.
    m_tab->setComm(&recording);
    // Captured by reference in the handler, so that each case only has to assign its own reply.
    QByteArray carrierReply;
    server.setHandler([&carrierReply](const zyltest::LoopbackHttpServer::Request& request) {
        // Two kinds of request arrive: the carrier gets the case's reply, and the reloads after a
        // success get an empty list, so they neither fail nor show a box.
        if (request.body.contains("<Name>MultiMethodsRequest</Name>"))
            return zyltest::LoopbackHttpServer::Reply::xml(carrierReply);
        return zyltest::LoopbackHttpServer::Reply::xml(provEmptyRowsetReply());
    });
    // Three rows (the server's two and a third), so that the selection order shows.
    auto threeRows = [this] {
        zyl::FlexGridModel* g = m_tab->fgManufacturer()->model();
        // Built anew for each case, because a case that reloads leaves the grid empty. The grid is
        // cut to its header and given three columns of its own.
        g->setRows(1);
        g->setCols(g->FixedCols() + 3);
        const char* keys[] = {"MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN", "ITEM_MNFS.DATE_EFF_FROM"};
        for (int c = 0; c < 3; ++c) g->setColKey(g->FixedCols() + c, QString::fromLatin1(keys[c]));
        addRow(m_tab->fgManufacturer(), {{"MANUFACTURERS.FIRM_ID", "M-01"}, {"ITEM_MNFS.MPN", "EM-2200"},
                                         {"ITEM_MNFS.DATE_EFF_FROM", "01/01/2024"}});
        addRow(m_tab->fgManufacturer(), {{"MANUFACTURERS.FIRM_ID", "M-03"}, {"ITEM_MNFS.MPN", "ND-400"}});
        addRow(m_tab->fgManufacturer(), {{"MANUFACTURERS.FIRM_ID", "M-02"}, {"ITEM_MNFS.MPN", "SB-9"}});
    };

    // Shows what decides: a box for each response that is no success, and a reload as soon as one
    // of them is a success, whatever the code of the whole reply. Only the case in which all three
    // failed reloads nothing.
    const struct {
        const char* name;
        QString code;
        QList<QPair<QString, QString>> responses;
        QStringList shown;
        bool reloads;
    } cases[] = {
        {"all ok", "OK", {{"OK", ""}, {"OK", ""}, {"OK", ""}}, {}, true},
        {"warning", "WARNING", {{"FAILED", "T"}, {"OK", ""}, {"OK", ""}}, {"ERROR = [T]"}, true},
        {"error with one done", "ERROR", {{"FAILED", "T1"}, {"OK", ""}, {"ERROR", "x"}},
         {"ERROR = [T1]", "ERROR = [x]"}, true},
        {"everything failed", "FAILED", {{"FAILED", "A"}, {"FAILED", "B"}, {"FAILED", "C"}},
         {"ERROR = [A]", "ERROR = [B]", "ERROR = [C]"}, false},
        {"codes in small letters", "ERROR", {{"failed", "a"}, {"ok", ""}, {"FAILED", "C"}},
         {"ERROR = [a]", "ERROR = [C]"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        threeRows();
        carrierReply = provCarrierReply(c.code, c.responses);
        // Neither the order of the rows, which is M-01, M-03, M-02, nor that of the names, so the
        // pieces can only follow the selection.
        select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-03", "M-02", "M-01"});
        recording.requests.clear();
        m_container->events.clear();
        zyltest::scriptedDialogs().clear();
        m_tab->UnlinkManufacturer();
        ASSERT_GE(recording.requests.size(), 1);
        const QString body = provCarrierBody(recording.requests.first());
        EXPECT_EQ(body.count("<Name>DeleteLinkWithoutConnection</Name>"), 3);
        // The part numbers stand for the three pieces; their places in the body give the order in
        // which the pieces were built.
        const int m03 = body.indexOf("ND-400"), m02 = body.indexOf("SB-9"), m01 = body.indexOf("EM-2200");
        EXPECT_TRUE(m03 >= 0 && m03 < m02 && m02 < m01) << "in the order of the selection: " << body.toStdString();
        EXPECT_EQ(boxTexts(), QStringList{"Do you want to remove the links to the 3 selected objects?"} + c.shown);
        // The carrier is the first request, so any further one is a reload; the event to the
        // container goes with it.
        EXPECT_EQ(recording.requests.size() > 1, c.reloads);
        EXPECT_EQ(m_container->events.size(), c.reloads ? 1 : 0);
    }

    // A request refused as a whole shows the server's message and reloads nothing.
    carrierReply = "<Response><ResultCode>ERROR</ResultCode><Messages><Message><Code>E-9</Code><Description>E-9: blocked"
                   "</Description><Data></Data></Message></Messages><MethodResponses></MethodResponses></Response>";
    threeRows();
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-03"});
    recording.requests.clear();
    m_container->events.clear();
    zyltest::scriptedDialogs().clear();
    m_tab->UnlinkManufacturer();
    // The carrier alone: without a success no list is read again.
    EXPECT_EQ(recording.requests.size(), 1);
    EXPECT_EQ(boxTexts(), QStringList({"Do you want to remove the link to Manufacturer M-03?", "E-9: blocked"}));
    EXPECT_TRUE(m_container->events.isEmpty());
}

TEST_F(ProviderCommandsTest, UnlinkSuppliersAndBadInput) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlProvider:UnlinkManufacturer"));
    loadedTab();
    // Both suppliers, with the supplier's four link attributes.
    select(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID", {"S-02", "S-01"});
    // The command's name with its underscore is the method's name, unlike UnlinkManufacturer.
    m_tab->ButtonOperation(QStringLiteral("Unlink_Supplier"));
    ASSERT_GE(m_comm->requests.size(), 1);
    const QString body = provCarrierBody(m_comm->requests.first());
    // All four link attributes in the order of the supplier's list, with the date last and in the
    // server's form.
    EXPECT_TRUE(body.contains("<ITEM_SUPPLIERS.MANUF_ID>M-01</ITEM_SUPPLIERS.MANUF_ID><ITEM_SUPPLIERS.VENDOR_CAT_NO>NG-88"
                              "</ITEM_SUPPLIERS.VENDOR_CAT_NO><ITEM_SUPPLIERS.MANUF_CAT_NO>EM-2200</ITEM_SUPPLIERS.MANUF_CAT_NO>"
                              "<ITEM_SUPPLIERS.DATE_EFF_FROM>01/01/2024</ITEM_SUPPLIERS.DATE_EFF_FROM>"))
        << body.toStdString();
    EXPECT_LT(body.indexOf("NG-88"), body.indexOf("PD-5521"));
    EXPECT_EQ(provDataRows(m_tab->fgSupplier()), 0);
    EXPECT_EQ(boxTexts(), QStringList{"Do you want to remove the links to the 2 selected objects?"});

    // A grid without a column the command names: the command's box, nothing sent, no half
    // selection.
    m_tab->Refresh();
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-01", "M-03"});
    // Renames the date column, so that reading the row's values raises an error while the pieces
    // are being built, ahead of the question.
    m_tab->fgManufacturer()->model()->setColKey(m_tab->fgManufacturer()->model()->ColIndex("ITEM_MNFS.DATE_EFF_FROM"), "X");
    m_comm->requests.clear();
    zyltest::scriptedDialogs().clear();
    m_tab->UnlinkManufacturer();
    // The whole body is dropped by the error, so there is one box, the error's, and neither a
    // question nor a request.
    EXPECT_TRUE(m_comm->requests.isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().details.contains("ctlProvider:UnlinkManufacturer"));

    // A request the server refuses as a whole (blocked): its message, nothing reloaded.
    m_tab->Refresh();
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-03"});
    m_container->events.clear();
    m_comm->requests.clear();
    zyltest::scriptedDialogs().clear();
    // Blocked only after the reload and the selection, both of which need a server that answers.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control("block"));
    m_tab->UnlinkManufacturer();
    zyltest::HostEnvironment::host().server()->control("unblock");
    EXPECT_EQ(m_comm->methods(), QStringList{"MultiMethodsRequest"});
    ASSERT_EQ(boxes().size(), 2) << "the question, then the server's message";
    EXPECT_FALSE(boxes().at(1).text.isEmpty());
    EXPECT_TRUE(m_container->events.isEmpty());
}

// ---- Update ----------------------------------------------------------------------------------------

TEST_F(ProviderCommandsTest, UpdatingOneSupplierSavesItReloadsAndSelectsItAgain) {
    loadedTab();
    // The second row is taken on purpose: the check of the current row at the end can't be met by
    // a reload that just chooses the first.
    select(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID", {"S-02"});
    bool updateMode = false;
    provWorkModal(provAttrsControl, [&](QWidget* window) {
        QWidget* control = provAttrsControl(window);
        // Read inside the dialog, because the mode belongs to the open control; the same dialog
        // serves the display and the update.
        updateMode = zyl::vbText(zyl::GetProperty(control, "ModeUI")) == "UI_ENABLED_UPDATE";
        zyl::CallByName(control, "SetAttributeProperty", {"SUPPLIER.DESCRIPTION", "VALUE", "Northgate & Co"});
        provClickButton(window, "cmdOK");
    });
    m_tab->ButtonOperation(QStringLiteral("UpdateSupplier"));
    EXPECT_TRUE(updateMode);
    // The dialog sends this itself, through the wrapper the tab has handed it, and so it turns up
    // in the same record.
    EXPECT_TRUE(m_comm->methods().contains("UpdateObj")) << m_comm->methods().join(',').toStdString();
    EXPECT_EQ(provColumn(m_tab->fgSupplier(), "SUPPLIER.DESCRIPTION"), QStringList({"Parts Direct", "Northgate & Co"}));
    // A refill leaves no row current, so the row has to be found again by its key after the
    // reload.
    EXPECT_EQ(m_tab->fgSupplier()->model()->Row(), rowOf(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID", "S-02"));
    EXPECT_EQ(m_tab->objAttrs(), nullptr);
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
}

TEST_F(ProviderCommandsTest, UpdatingSeveralManufacturersSendsOnePieceEach) {
    loadedTab();
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-01", "M-03"});
    provWorkModal(provAttrsControl, [](QWidget* window) {
        // Three characters that need escaping in one value, to show in the body that it was
        // escaped once and in the grid that it came back as typed.
        provEditAttribute(provAttrsControl(window), "MANUFACTURERS.DESCRIPTION", "A&B <x>");
        provClickButton(window, "cmdOK");
    });
    m_tab->ButtonOperation(QStringLiteral("UpdateManufacturer"));
    // Checked with ASSERT, because the next line uses the position of this request as an index and
    // a missing one would give -1.
    ASSERT_EQ(m_comm->methods().count("MultiMethodsRequest"), 1) << m_comm->methods().join(',').toStdString();
    const QString carrier = m_comm->requests[m_comm->methods().indexOf("MultiMethodsRequest")];
    const QString body = provCarrierBody(carrier);
    EXPECT_EQ(body.count("<Name>UpdateCollectionObjectsWC</Name>"), 2) << body.toStdString();
    // The id of a piece is made from the object's key, so the server's answer can be matched to
    // the manufacturer it belongs to.
    EXPECT_TRUE(body.contains("<MethodID>ID=M-01</MethodID><CATEGORY_METHOD></CATEGORY_METHOD>")) << body.toStdString();
    EXPECT_TRUE(body.contains("<MethodID>ID=M-03</MethodID><CATEGORY_METHOD></CATEGORY_METHOD>"));
    EXPECT_EQ(body.count("A&amp;B &lt;x&gt;"), 2) << "escaped once in the pieces";
    // No placeholder may be left in a piece, and a piece must not bring the outer request element
    // along into the carrier.
    EXPECT_FALSE(body.contains("%METHOD_ID%") || body.contains("<Request>"));
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.DESCRIPTION"), QStringList({"A&B <x>", "A&B <x>"}));
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();

    // A form left empty sends nothing and reloads nothing.
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-01", "M-03"});
    m_comm->requests.clear();
    // OK without an edit: SetArrValuesToUpdate finds no row with a value and gives a text and not
    // an array, so UpdateMultiObjects builds no request and the grid is not reloaded.
    provWorkModal(provAttrsControl, [](QWidget* window) { provClickButton(window, "cmdOK"); });
    m_tab->UpdateManufacturer();
    EXPECT_TRUE(m_comm->requests.isEmpty()) << m_comm->methods().join(',').toStdString();
}

TEST_F(ProviderCommandsTest, AFailedPieceIsShownAndARefusedRequestReloadsNothing) {
    loadedTab();
    // A manufacturer the server does not know fails on its own; the other is stored.
    addRow(m_tab->fgManufacturer(), {{"MANUFACTURERS.FIRM_ID", "M-99"}, {"ITEM_MNFS.MPN", "X"}});
    // The unknown one is first, which shows that a failed piece does not keep the next from being
    // stored.
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-99", "M-03"});
    provWorkModal(provAttrsControl, [](QWidget* window) {
        provEditAttribute(provAttrsControl(window), "MANUFACTURERS.DESCRIPTION", "Renamed");
        provClickButton(window, "cmdOK");
    });
    m_tab->UpdateManufacturer();
    ASSERT_EQ(boxes().size(), 1) << boxTexts().join('|').toStdString();
    EXPECT_EQ(boxes().first().title, res("LBL_ZYL_TITLE"));
    EXPECT_TRUE(boxes().first().text.contains("M-99") || !boxes().first().text.isEmpty());
    // One stored piece is enough for the reload. M-99 has vanished with it, because the row
    // existed only in the grid.
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.DESCRIPTION"), QStringList({"Delta Motors Ltd", "Renamed"}))
        << "reloaded";

    // Refused as a whole: the server's message, the grid as it was.
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-01", "M-03"});
    zyltest::scriptedDialogs().clear();
    m_comm->requests.clear();
    provWorkModal(provAttrsControl, [](QWidget* window) {
        provEditAttribute(provAttrsControl(window), "MANUFACTURERS.DESCRIPTION", "Never");
        // Blocked only when the form is open and filled in, so the server refuses the update and
        // not the opening of the form.
        zyltest::HostEnvironment::host().server()->control("block");
        provClickButton(window, "cmdOK");
    });
    m_tab->UpdateManufacturer();
    zyltest::HostEnvironment::host().server()->control("unblock");
    // The carrier is on record, and no load follows it.
    EXPECT_EQ(m_comm->methods(), QStringList{"MultiMethodsRequest"}) << "nothing reloaded";
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().title, res("LBL_ZYL_TITLE"));
}

// ---- Link dialogs ------------------------------------------------------------------------------------

// The dialog host's window once its page has loaded.
std::function<bool(QWidget*)> provPageReady(const char* pageClass) {
    // Makes the ready test for provWorkModal: the page must exist inside the window, and the
    // loading label must be hidden or absent, because the page can be there before its data is.
    return [pageClass](QWidget* window) {
        auto* loading = window->findChild<QLabel*>("lblMsg");
        return provChildOfClass(window, pageClass) != nullptr && (!loading || !loading->isVisible());
    };
}

TEST_F(ProviderCommandsTest, ApprovedSuppliersOfAManufacturerPartAreEditedAndSentOnce) {
    loadedTab();
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-01"});
    // Outlives the window, so the values the tab passed to the page can be checked after the
    // dialog has closed.
    zyl::Collection buffer;
    QStringList listed;
    provWorkModal(provPageReady("ctlproviderlist"), [&](QWidget* window) {
        QWidget* page = provChildOfClass(window, "ctlproviderlist");
        buffer = zyl::GetProperty(page, "Buffer").value<zyl::Collection>();
        auto* grid = page->findChild<zyl::FlexGrid*>("fg");
        listed = provColumn(grid, "SUPPLIER.SUPPLIER_ID");
        const int s02 = rowOf(grid, "SUPPLIER.SUPPLIER_ID", "S-02");
        clickCell(grid, s02, 1);
        auto* priority = page->findChild<QLineEdit*>("ITEM_SUPPLIERS.PRIORITY");
        // Inside the user's part an ASSERT leaves only that part; the window stays open and is
        // then cancelled by provWorkModal.
        ASSERT_NE(priority, nullptr);
        priority->setText("7");
        // Takes the field into the row of the list; only the OK of the window sends the list.
        provClickButton(page, "cmdUpdate");
        provClickButton(window, "CmdOK");
    });
    m_tab->ButtonOperation(QStringLiteral("UpdateItemManufSupplierLink"));
    EXPECT_EQ(listed, QStringList({"S-01", "S-02"}));
    // The buffer in its order.
    const QStringList order{"ARR_CHILD_LINK_DATA", "ARR_SUPPIER_VALUE", "PRM_MODE", "BASE_OBJECT",
                            "LINK_TYPE", "LINKED_OBJECT", "TYPE"};
    // Only the first seven are compared, because the keys the page adds follow as markers.
    EXPECT_EQ(provBufferKeys(buffer, order).mid(0, 7), order) << "the page adds its own keys after these";
    const zyl::VbArray link = zyl::toArray(buffer.item("ARR_CHILD_LINK_DATA"));
    QStringList pairs;
    // Row 0 of the table holds the names and row 1 the values, one pair in each column.
    for (int k = 0; k <= link.ubound(2); ++k) pairs << zyl::vbText(link.at(0, k)) + "=" + zyl::vbText(link.at(1, k));
    EXPECT_EQ(pairs, QStringList({"ITEM_SUPPLIERS.MANUF_ID=M-01", "ITEM_SUPPLIERS.MANUF_CAT_NO=EM-2200",
                                  "ITEM.ITEM_KEY=P-1110", "ITEM.REVISION=A"}));
    const zyl::VbArray suppliers = zyl::toArray(buffer.item("ARR_SUPPIER_VALUE"));
    EXPECT_EQ(zyl::vbText(suppliers.at(0, 0)), "SUPPLIER.SUPPLIER_ID");
    // The header and the two approved suppliers of M-01, so the bound is 2.
    EXPECT_EQ(suppliers.ubound(1), 2);
    const struct {
        const char* key;
        const char* value;
    } texts[] = {{"PRM_MODE", "UPDATE"}, {"BASE_OBJECT", "ITEM"}, {"LINK_TYPE", "ITEM_SUPPLIERS"},
                 {"LINKED_OBJECT", "SUPPLIER"}, {"TYPE", "ITEM_MANUFACTURER_SUPPLIER"}};
    for (const auto& t : texts) EXPECT_EQ(zyl::vbText(buffer.item(t.key)), t.value) << t.key;
    // However many suppliers the list holds, the dialog's OK leads to one request with all the
    // steps.
    EXPECT_EQ(m_comm->methods().count("GeneralRequest"), 1) << m_comm->methods().join(',').toStdString();
    EXPECT_EQ(m_tab->objDialog(), nullptr);
    const int s02 = rowOf(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID", "S-02");
    ASSERT_GT(s02, 0);
    EXPECT_EQ(m_tab->fgSupplier()->model()->TextMatrix(s02, m_tab->fgSupplier()->model()->ColIndex("ITEM_SUPPLIERS.PRIORITY")), "7");
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();

    // M-03 has no approved supplier: the list opens empty and takes its first supplier.
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-03"});
    QStringList before;
    provWorkModal(provPageReady("ctlproviderlist"), [&](QWidget* window) {
        QWidget* page = provChildOfClass(window, "ctlproviderlist");
        before = provColumn(page->findChild<zyl::FlexGrid*>("fg"), "SUPPLIER.SUPPLIER_ID");
        for (const auto& value : QList<QPair<const char*, const char*>>{{"SUPPLIER.SUPPLIER_ID", "S-03"},
                                                                        {"ITEM_SUPPLIERS.VENDOR_CAT_NO", "BC-7"},
                                                                        {"ITEM_SUPPLIERS.PRIORITY", "3"}}) {
            auto* field = page->findChild<QLineEdit*>(value.first);
            // A missing field ends the user's part before anything is added, and the window is
            // cancelled.
            ASSERT_NE(field, nullptr) << value.first;
            field->setText(value.second);
        }
        // Adds the supplier typed into the fields as a row; the window's OK then sends it as in
        // the first round.
        provClickButton(page, "cmdAdd");
        provClickButton(window, "CmdOK");
    });
    // Emptied after the helper is set up and before the command runs, so the count below belongs
    // to this round alone.
    m_comm->requests.clear();
    m_tab->UpdateItemManufSupplierLink();
    EXPECT_TRUE(before.isEmpty());
    EXPECT_EQ(m_comm->methods().count("GeneralRequest"), 1);
    EXPECT_TRUE(provColumn(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID").contains("S-03"));
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
}

// Approved suppliers with no current manufacturer row (the rows read, none clicked): the user
// is told which row the command needs, no dialog opens and nothing is sent (the row -1 ended
// in the critical-error box 381).
TEST_F(ProviderCommandsTest, ApprovedSuppliersWithoutAManufacturerRowSaysWhichRowItNeeds) {
    loadedTab();
    // loadedTab clears the selection but not the current row, so that is taken away here.
    m_tab->fgManufacturer()->model()->setRow(-1);
    m_comm->requests.clear();
    m_tab->ButtonOperation(QStringLiteral("UpdateItemManufSupplierLink"));
    ASSERT_EQ(boxes().size(), 1) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(boxes().first().text.contains(QStringLiteral("manufacturer part"))) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(m_comm->methods().isEmpty()) << m_comm->methods().join(',').toStdString();
    EXPECT_EQ(m_tab->objDialog(), nullptr);
}

TEST_F(ProviderCommandsTest, TheStepsRequestAndTheServersAnswer) {
    loadedTab();
    // Steps holding two requests: their documents run together, escaped once, in a
    // "GeneralRequest" that carries nothing of an earlier request.
    m_tab->GetApprovedSupplier("M-01", "EM-2200");
    // One step with two requests, one of them holding an escaped ampersand, and one step with
    // none.
    const QString steps = "<Data><WIZARD_STEP ID=\"A\"><Request><X>1 &amp; 2</X></Request><Request><Y/></Request>"
                          "</WIZARD_STEP><WIZARD_STEP ID=\"B\"></WIZARD_STEP></Data>";
    const QString request = m_tab->ManufSupplierLinkRequest(steps);
    // The documents become text inside the carrier, so their markup is escaped once. The ampersand
    // was already escaped in the document and therefore shows two levels here.
    EXPECT_TRUE(request.contains("<PARAMS><RequestBody>&lt;Request&gt;&lt;X&gt;1 &amp;amp; 2&lt;/X&gt;&lt;/Request&gt;"
                                 "&lt;Request&gt;&lt;Y/&gt;&lt;/Request&gt;</RequestBody></PARAMS>"))
        << request.toStdString();
    EXPECT_TRUE(request.contains("<Name>GeneralRequest</Name>"));
    EXPECT_FALSE(request.contains("MANUF_ID")) << "no parameters of the approved-supplier query";
    // Unreadable steps give an empty text, which the OK handler at the end of the test takes as
    // nothing to send.
    EXPECT_TRUE(m_tab->ManufSupplierLinkRequest("not xml").isEmpty());
    // A step without a request is no error; the carrier is built with an empty body.
    EXPECT_TRUE(m_tab->ManufSupplierLinkRequest("<Data><WIZARD_STEP/></Data>").contains("<RequestBody></RequestBody>"));

    // The answers as a recording server gives them.
    zyltest::LoopbackHttpServer server;
    zyltest::HostEnvironment::host().setCommDefaults(server.host(), server.port(), 5000);
    clsCommWrapper2 comm;
    m_tab->setComm(&comm);
    // The codes are compared without regard to case, and a warning counts as a success, so its
    // message is not shown.
    const struct {
        const char* code;
        bool shown;
    } answers[] = {{"ok", false}, {"warning", false}, {"FAILED", true}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.code);
        server.setReply(zyltest::LoopbackHttpServer::Reply::xml(
            "<Response><ResultCode>" + QString::fromLatin1(answer.code) +
            "</ResultCode><Messages></Messages><MethodResponses><MethodResponse><MethodID>1</MethodID><Name>X</Name>"
            "<ResultCode>" + QString::fromLatin1(answer.code) + "</ResultCode><Messages><Message><Code>E-1</Code><Description>first refusal</Description>"
            "<Data></Data></Message></Messages><DeResult></DeResult></MethodResponse></MethodResponses></Response>"));
        zyltest::scriptedDialogs().clear();
        // The handler is called by name with the step data, as the dialog does on OK, so no window
        // is needed.
        QMetaObject::invokeMethod(m_tab, "objDialog_OnOk", Q_ARG(QString, steps));
        EXPECT_EQ(boxTexts(), answer.shown ? QStringList{"first refusal"} : QStringList{});
    }
    // Step data that is not XML: nothing sent, nothing shown.
    server.clearRequests();
    zyltest::scriptedDialogs().clear();
    QMetaObject::invokeMethod(m_tab, "objDialog_OnOk", Q_ARG(QString, "not xml"));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ProviderCommandsTest, TheManufacturerLinkDialogStoresANewPriority) {
    loadedTab();
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-01"});
    zyl::Collection buffer;
    QStringList readOnly;
    provWorkModal(provPageReady("ctlLinkPage"), [&](QWidget* window) {
        QWidget* page = provChildOfClass(window, "ctlLinkPage");
        // Taken from the page before OK; the checks below run on what the tab handed over.
        buffer = zyl::GetProperty(page, "Buffer").value<zyl::Collection>();
        // Collects the names of the locked fields, to compare what identifies the link with what
        // the user may change.
        for (QLineEdit* field : page->findChildren<QLineEdit*>())
            if (field->isReadOnly()) readOnly << field->objectName();
        page->findChild<QLineEdit*>("ITEM_MNFS.PRIORITY")->setText("5");
        provClickButton(window, "CmdOK");
    });
    m_tab->ButtonOperation(QStringLiteral("UpdateProviderLink"));
    // The buffer has exactly these seven entries, as the whole list is compared this time.
    const QStringList order{"MODE_ACTION", "PRM_WITHLOGIC", "PRM_MODE", "BASE_OBJECT", "LINK_TYPE", "LINKED_OBJECT",
                            "ARR_CHILD_LINK_DATA"};
    EXPECT_EQ(provBufferKeys(buffer, order), order) << "the link data stands last";
    // A real Boolean and not the text of one, which a comparison of texts would not notice.
    EXPECT_EQ(buffer.item("PRM_WITHLOGIC").typeId(), QMetaType::Bool);
    const zyl::VbArray link = zyl::toArray(buffer.item("ARR_CHILD_LINK_DATA"));
    QStringList names, values;
    for (int k = 0; k <= link.ubound(2); ++k) {
        names << zyl::vbText(link.at(0, k));
        values << zyl::vbText(link.at(1, k));
    }
    // The texts of the first eight pairs are compared below; the query may have added more behind
    // them.
    ASSERT_GE(names.size(), 8);
    // The parent's keys stand first, then the manufacturer's key, then the link's attributes.
    EXPECT_EQ(names.mid(0, 8), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION", "MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN",
                                            "ITEM_MNFS.PRIORITY", "ITEM_MNFS.DATE_EFF_FROM", "ITEM_MNFS.DATE_EFF_THRU",
                                            "ITEM_MNFS.COMMENTS"}));
    EXPECT_EQ(values.mid(0, 8), QStringList({"P-1110", "A", "M-01", "EM-2200", "1", "01/01/2024", "", "Preferred source"}))
        << "the grid's comment kept";
    // The rows from the grid and those from the stored link are merged, so an attribute known to
    // both must not turn up twice.
    for (const QString& name : names) EXPECT_EQ(names.count(name), 1) << name.toStdString();
    EXPECT_TRUE(readOnly.contains("MANUFACTURERS.FIRM_ID") && readOnly.contains("ITEM.ITEM_KEY"));
    EXPECT_FALSE(readOnly.contains("ITEM_MNFS.PRIORITY"));
    EXPECT_FALSE(readOnly.contains("ITEM_MNFS.MPN")) << "a part may be renumbered";
    EXPECT_EQ(m_comm->methods().count("SelkoQueryLinkWithCondition"), 1);
    EXPECT_EQ(m_comm->methods().count("UpdateLinkWithoutConnection"), 1) << m_comm->methods().join(',').toStdString();
    // Everything sent after the update; a single list query shows that the suppliers and
    // subcontractors were left alone.
    const QStringList after = m_comm->methods().mid(m_comm->methods().indexOf("UpdateLinkWithoutConnection") + 1);
    EXPECT_EQ(after, QStringList{"ItemManufacturers"}) << "only the manufacturers are reloaded";
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "ITEM_MNFS.PRIORITY"), QStringList({"5", "2"}));
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();

    // The link-attribute query carries only what it set (no parameters of an earlier request).
    const QString query = m_comm->requests[m_comm->methods().indexOf("SelkoQueryLinkWithCondition")];
    EXPECT_FALSE(query.contains("<PARAMS>")) << query.toStdString();
}

TEST_F(ProviderCommandsTest, TheSubcontractorLinkSendsItsDatesInTheServersForm) {
    // P-1210 is the item with a subcontractor; P-1110 would leave nothing to choose.
    loadedTab("P-1210");
    select(m_tab->fgSubContractor(), "SUB_CONTRACTOR.SUB_CONTRACTOR_ID", {"SC-01"});
    zyl::Collection buffer;
    provWorkModal(provPageReady("ctlLinkPage"), [&](QWidget* window) {
        buffer = zyl::GetProperty(provChildOfClass(window, "ctlLinkPage"), "Buffer").value<zyl::Collection>();
        // OK without a change, so the dates sent are those the tab has put into the buffer, and a
        // wrong form would be its own.
        provClickButton(window, "CmdOK");
    });
    m_tab->UpdateItemSubContractorLink();
    const zyl::VbArray link = zyl::toArray(buffer.item("ARR_CHILD_LINK_DATA"));
    QMap<QString, QString> values;
    for (int k = 0; k <= link.ubound(2); ++k) values[zyl::vbText(link.at(0, k))] = zyl::vbText(link.at(1, k));
    EXPECT_EQ(values["ITEM_SUB_CONTRACTOR.DATE_EFF_FROM"], "01/01/2024");
    // An open end is a word and not a date, and it has to pass through the date handling
    // unchanged.
    EXPECT_EQ(values["ITEM_SUB_CONTRACTOR.DATE_EFF_THRU"], "FOREVER");
    const int update = m_comm->methods().indexOf("UpdateLinkWithoutConnection");
    ASSERT_GE(update, 0) << m_comm->methods().join(',').toStdString();
    EXPECT_TRUE(m_comm->requests[update].contains("<ITEM_SUB_CONTRACTOR.DATE_EFF_FROM>01/01/2024</ITEM_SUB_CONTRACTOR.DATE_EFF_FROM>"
                                                  "<ITEM_SUB_CONTRACTOR.DATE_EFF_THRU>FOREVER</ITEM_SUB_CONTRACTOR.DATE_EFF_THRU>"))
        << m_comm->requests[update].toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
}

TEST_F(ProviderCommandsTest, LinkAttributesMergeEveryGivenRowAndReportAFailure) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlattchdoc:addLinkAttrs"));
    loadedTab();
    // Two rows and three columns: names in row 0, values in row 1, one attribute per column.
    zyl::VbArray given = zyl::VbArray::make2(0, 1, 0, 2);
    // The second name is in small letters, and the third has a value that differs from the stored
    // comment, so the matching of names and the precedence of given values can both be seen.
    const char* rows[3][2] = {{"ITEM.ITEM_KEY", "P-1110"}, {"item_mnfs.mpn", "EM-2200"}, {"ITEM_MNFS.COMMENTS", "from grid"}};
    for (int k = 0; k < 3; ++k) {
        given.set(0, k, QString::fromLatin1(rows[k][0]));
        given.set(1, k, QString::fromLatin1(rows[k][1]));
    }
    // Refers to the given table itself, so the later change of a name takes effect in the next
    // call.
    auto merge = [&] {
        return m_tab->addLinkAttrs(zyl::vbArray(given), provArray({"ITEM.ITEM_KEY", "ITEM.REVISION"}),
                                   provArray({"P-1110", "A"}), provArray({"ITEM_MNFS.MPN"}), provArray({"EM-2200"}), "ITEM",
                                   "ITEM_MNFS");
    };
    const zyl::VbArray merged = zyl::toArray(merge());
    EXPECT_EQ(merged.ubound(1), 1);
    QStringList pairs;
    for (int k = 0; k <= merged.ubound(2); ++k) pairs << zyl::vbText(merged.at(0, k)) + "=" + zyl::vbText(merged.at(1, k));
    ASSERT_GE(pairs.size(), 4);
    EXPECT_EQ(pairs.mid(0, 3), QStringList({"ITEM.ITEM_KEY=P-1110", "item_mnfs.mpn=EM-2200", "ITEM_MNFS.COMMENTS=from grid"}))
        << "the last given row takes part and wins";
    // Not among the given rows, so this value can only come from the stored link.
    EXPECT_TRUE(pairs.contains("ITEM_MNFS.PRIORITY=1")) << pairs.join('|').toStdString();
    for (const QString& pair : pairs) EXPECT_FALSE(pair.startsWith("ITEM_MNFS.MPN=")) << "names compared without case";
    EXPECT_TRUE(boxes().isEmpty());

    // The request fails: the given rows alone, and the failure shown.
    ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control("block"));
    const zyl::VbArray alone = zyl::toArray(merge());
    zyltest::HostEnvironment::host().server()->control("unblock");
    // The bound 2 means three columns, just the given ones, since nothing could be read from the
    // server.
    EXPECT_EQ(alone.ubound(2), 2);
    EXPECT_EQ(zyl::vbText(alone.at(1, 2)), "from grid");
    EXPECT_EQ(boxes().size(), 1);

    // A name given twice: the report with its place, Empty.
    zyltest::scriptedDialogs().clear();
    // Equal to the first name apart from case. The comment's row is overwritten by it, so the
    // table now holds one attribute twice.
    given.set(0, 2, QStringLiteral("ITEM.item_key"));
    EXPECT_TRUE(zyl::IsEmpty(merge()));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().details.contains("ctlattchdoc:addLinkAttrs"));
}

TEST_F(ProviderCommandsTest, LinkCommandsWithoutAColumnOrARowEndInTheirBox) {
    zyltest::ExpectedCriticalError reported1(QStringLiteral("ctlProvider:UpdateItemSubContractorLink"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("ctlProvider:UpdateItemSupplierLink"));
    zyltest::ExpectedCriticalError reported3(QStringLiteral("ctlProvider:UpdateProviderLink"));
    loadedTab();
    // No current row in any of the three grids, the state in which each command fails while
    // reading its object.
    for (zyl::FlexGrid* grid : {m_tab->fgManufacturer(), m_tab->fgSupplier(), m_tab->fgSubContractor()})
        grid->model()->setRow(-1);
    const struct {
        const char* command;
        const char* place;
    } commands[] = {{"UpdateProviderLink", "ctlProvider:UpdateProviderLink"},
                    {"UpdateItemSupplierLink", "ctlProvider:UpdateItemSupplierLink"},
                    {"UpdateItemSubContractorLink", "ctlProvider:UpdateItemSubContractorLink"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        zyltest::scriptedDialogs().clear();
        m_comm->requests.clear();
        zyl::CallByName(m_tab, QString::fromLatin1(c.command), {});
        EXPECT_TRUE(m_comm->requests.isEmpty());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().first().details.contains(c.place)) << boxes().first().details.toStdString();
    }

    // A section the dialog settings lack: a clear message, no dialog, nothing sent.
    const QString settings = m_settings + "zyldialog.xml";
    const QByteArray original = zyltest::readFile(settings);
    // Writes the original file back when the test ends, also when an ASSERT ends it early; the
    // settings folder is shared by the tests.
    struct Restore {
        QString path;
        QByteArray text;
        ~Restore() { zyltest::writeFile(path, text); }
    } restore{settings, original};
    // The name with its closing bracket occurs in the opening and the closing tag, so both are
    // renamed together and the file stays well-formed while the section is gone.
    zyltest::writeFile(settings, QString::fromUtf8(original).replace("ITEM_SUPPLIER>", "ITEM_SUPPLIER_OFF>").toUtf8());
    m_tab->Refresh();
    select(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID", {"S-01"});
    zyltest::scriptedDialogs().clear();
    m_comm->requests.clear();
    m_tab->UpdateItemSupplierLink();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().text.contains("ITEM_SUPPLIER")) << boxes().first().text.toStdString();
    // The stored link is read before the dialog's settings are, so this one query is sent although
    // no dialog opens.
    EXPECT_EQ(m_comm->methods(), QStringList{"SelkoQueryLinkWithCondition"}) << "only the link's attributes were read";
}

// ---- Every row a user chooses ---------------------------------------------------------------

// The item collection's manufacturers grid shows no "ITEM_MNFS.DATE_EFF_THRU": the link of a
// row is edited all the same, the thru date coming from the stored link; a new part number is
// stored by the old one, the suppliers of the part follow it, and the tab shows both.
TEST_F(ProviderCommandsTest, TheLinkOfARowIsEditedWithTheColumnsOfTheItemCollection) {
    newTab(QStringLiteral("ITEM"), {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1110", "A"}, kTabFixture,
           QStringLiteral("<ITEM_MNFS.DATE_EFF_THRU WIDTH=\"1200\"/>"), QString());
    // Makes sure the edit of the fixture took effect; with the column still there the test would
    // show nothing.
    ASSERT_LT(m_tab->fgManufacturer()->ColIndex("ITEM_MNFS.DATE_EFF_THRU"), 0);
    m_tab->Refresh();
    select(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID", {"M-01"});
    m_comm->requests.clear();
    zyltest::scriptedDialogs().clear();
    // Filled inside the window with the attributes the tab handed over, by name, because the order
    // is not the subject here.
    QMap<QString, QString> given;
    provWorkModal(provPageReady("ctlLinkPage"), [&](QWidget* window) {
        QWidget* page = provChildOfClass(window, "ctlLinkPage");
        const zyl::VbArray link =
            zyl::toArray(zyl::GetProperty(page, "Buffer").value<zyl::Collection>().item("ARR_CHILD_LINK_DATA"));
        for (int k = 0; k <= link.ubound(2); ++k) given[zyl::vbText(link.at(0, k))] = zyl::vbText(link.at(1, k));
        // The part number belongs to what identifies the link, so changing it needs the old and
        // the new value in one request.
        page->findChild<QLineEdit*>("ITEM_MNFS.MPN")->setText("EM-2300");
        provClickButton(window, "CmdOK");
    });
    m_tab->UpdateProviderLink();
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(given.value("ITEM_MNFS.MPN"), "EM-2200");
    EXPECT_TRUE(given.contains("ITEM_MNFS.DATE_EFF_THRU")) << "the stored thru date";
    EXPECT_EQ(given.value("ITEM_MNFS.COMMENTS"), "Preferred source");
    const int update = m_comm->methods().indexOf("UpdateLinkWithoutConnection");
    ASSERT_GE(update, 0) << m_comm->methods().join(',').toStdString();
    // The old number finds the link and NEW_MPN carries the new one; sending only the new number
    // would name a link that does not exist.
    EXPECT_TRUE(m_comm->requests[update].contains("<ITEM_MNFS.MPN>EM-2200</ITEM_MNFS.MPN>")) << "the link by its old number";
    EXPECT_TRUE(m_comm->requests[update].contains("<NEW_MPN>EM-2300</NEW_MPN>")) << m_comm->requests[update].toStdString();
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "ITEM_MNFS.MPN"), QStringList({"EM-2300", "ND-400"}));
    // Both suppliers had been linked to EM-2200, so the new number in both rows shows that this
    // list was read again too.
    EXPECT_EQ(provColumn(m_tab->fgSupplier(), "ITEM_SUPPLIERS.MANUF_CAT_NO"), QStringList({"EM-2300", "EM-2300"}))
        << "the suppliers of the part read again";
}

// A right click on a row that is not the chosen one makes it the chosen row before its menu
// opens: the menu's commands act on the row under the mouse.
TEST_F(ProviderCommandsTest, ARightClickChoosesTheRowItsMenuActsOn) {
    loadedTab();
    zyl::FlexGrid* manufacturers = m_tab->fgManufacturer();
    const int m01 = rowOf(manufacturers, "MANUFACTURERS.FIRM_ID", "M-01");
    const int m03 = rowOf(manufacturers, "MANUFACTURERS.FIRM_ID", "M-03");
    // Chooses M-01 first, so that M-03 can become current only through the right click that
    // follows.
    clickCell(manufacturers, m01, manufacturers->ColIndex("MANUFACTURERS.DESCRIPTION"));
    ASSERT_EQ(manufacturers->model()->Row(), m01);
    zyltest::scriptedDialogs().clear();
    // The test is about which object the question names, so the link itself is kept.
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    provCloseNextPopup(nullptr, QStringLiteral("Unlink manufacturer"));
    // Returns after the menu has closed and its entry has been chosen; the events run afterwards
    // let the question appear.
    clickCell(manufacturers, m03, manufacturers->ColIndex("MANUFACTURERS.DESCRIPTION"), Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(manufacturers->model()->Row(), m03);
    EXPECT_EQ(boxTexts(), QStringList{"Do you want to remove the link to Manufacturer M-03?"});
    EXPECT_TRUE(m_comm->methods().count("MultiMethodsRequest") == 0) << "No sends nothing";
}

// After every reload the tools follow the rows the grids show (no manufacturer row is current
// after a fill), and the drop-down buttons keep the face the command-bar file gives them
// whatever was chosen or run; a click on one opens its menu.
TEST_F(ProviderTabTest, ToolsFollowTheRowsAfterAReloadAndTheDropDownsKeepTheirFace) {
    itemTab();
    // Reads the captions of the three buttons in a fixed order, to be compared again after each
    // action.
    auto faces = [this] {
        QStringList out;
        for (const char* id : {"ID_Prop_Providers_Drp", "ID_Prop_Suppliers_Drp", "ID_Prop_Subcontractors_Drp"})
            out << tool(id)->Name();
        return out;
    };
    const QStringList built{"Manufacturers", "Suppliers", "Subcontractors"};
    EXPECT_EQ(faces(), built);
    EXPECT_TRUE(tool("ID_Prop_Providers_Drp")->ToolTipText().contains("To add a manufacturer"));
    m_tab->Refresh();
    zyl::FlexGrid* manufacturers = m_tab->fgManufacturer();
    // A manufacturer is chosen, so the tools that need a row are on before the reload.
    clickCell(manufacturers, 1, manufacturers->ColIndex("MANUFACTURERS.DESCRIPTION"));
    EXPECT_TRUE(tool("ID_Prop_Select_Manufacturer")->Enabled());
    EXPECT_TRUE(tool("ID_Prop_Update_AVL")->Enabled());
    EXPECT_EQ(faces(), built);

    m_tab->ButtonOperation(QStringLiteral("Refresh"));
    // The expectation is taken from the grid as it is after the reload, because the rule under
    // test is that the tools agree with the rows, whichever row is current.
    const bool current = manufacturers->model()->Row() > 0;
    EXPECT_EQ(tool("ID_Prop_Select_Manufacturer")->Enabled(), current);
    EXPECT_EQ(tool("ID_Prop_Update_AVL")->Enabled(), current && manufacturers->model()->SelectedRows() == 1);
    EXPECT_EQ(faces(), built);
    // Takes the current row away for certain, so the next checks have one fixed answer.
    manufacturers->model()->setRow(-1);
    m_tab->ButtonOperation(QStringLiteral("RefreshManufacturers"));
    EXPECT_FALSE(tool("ID_Prop_Select_Manufacturer")->Enabled()) << "no manufacturer row current after the reload";
    EXPECT_FALSE(tool("ID_Prop_Update_AVL")->Enabled());
    EXPECT_EQ(faces(), built);
    EXPECT_TRUE(tool("ID_Prop_Providers_Drp")->Enabled()) << "its menu offers Find and Print";

    // A click on the button, its caption as much as its arrow, opens its menu.
    QToolButton* button = nullptr;
    // Found by its visible caption among the buttons of the tab, since the bar's buttons have no
    // name the test could use.
    for (QToolButton* b : m_tab->findChildren<QToolButton*>())
        if (b->isVisible() && b->text() == "Manufacturers") button = b;
    ASSERT_NE(button, nullptr);
    QString shown;
    provCloseNextPopup(&shown);
    // Eight pixels from the left edge is on the caption, away from the arrow, and still has to
    // open the menu.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, tool("ID_Prop_PopUp_Providers")->Name()) << "the click opens the button's menu";
    EXPECT_EQ(faces(), built);
    EXPECT_TRUE(boxes().isEmpty());
}

}  // namespace

#include "ProviderTabTest.moc"
