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
#include "clsUI_DefWrapper.h"
#include "modEnvironment.h"

#include "PdmTestServer.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "ICommandBars.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/Xml.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

[[maybe_unused]] static auto* const providerTabEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

using zylprov::ctlProvider;

namespace {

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
    QObject* Cbars() {
        ++cbarsReads;
        return cbars;
    }
    std::shared_ptr<QObject> host;
    std::unique_ptr<clsCommWrapper2> comm;
    QObject* cbars = nullptr;
    int cbarsReads = 0;
    QStringList events;
};

// A container that offers no Host.
class ProvTabBareContainer : public QWidget {
    Q_OBJECT
};

QVariant provArray(const QStringList& values) {
    zyl::VbArray array = zyl::VbArray::make1(0, int(values.size()) - 1);
    for (int i = 0; i < values.size(); ++i) array.set(i, values[i]);
    return zyl::vbArray(array);
}

QStringList provColumn(const zyl::FlexGrid* grid, const QString& key) {
    QStringList values;
    const zyl::FlexGridModel* g = grid->model();
    const int col = g->ColIndex(key);
    if (col < 0) return {QStringLiteral("<no column ") + key + '>'};
    for (int r = g->FixedRows(); r < g->Rows(); ++r) values << g->TextMatrix(r, col);
    return values;
}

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
    auto* poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, shownTitle, choose, atMenu] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) {
            if (++*tries > 500) poll->deleteLater();
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (atMenu) atMenu();
        auto* menu = qobject_cast<QMenu*>(popup);
        if (menu && shownTitle) *shownTitle = menu->title();
        if (menu && !choose.isEmpty()) {
            for (QAction* action : menu->actions())
                if (action->isEnabled() && action->text().contains(choose)) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
        }
        popup->close();
    });
    poll->start(10);
}

class ProviderTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = zyltest::HostEnvironment::host().folder("SETTINGS_DIR");
        m_container = std::make_unique<ProvTabContainer>();
        m_container->setObjectName(QStringLiteral("ProvTabContainer"));
        m_container->host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
        m_container->comm = std::make_unique<clsCommWrapper2>();
        m_container->resize(900, 700);
        dropCachedLayouts();
        zyltest::scriptedDialogs().clear();
    }
    void TearDown() override {
        delete m_tab;
        m_container.reset();
        zyltest::HostEnvironment::host().restoreCommDefaults();
        zyl::setMousePointer(0);
        dropCachedLayouts();
    }
    // The layouts the tabs cached under their default prefix (a test's column changes must
    // not reach the next test).
    static void dropCachedLayouts() {
        clsGrid layouts;
        layouts.setLayoutPrefix(QStringLiteral("ctlProvider"));
        layouts.DeleteLayoutFiles();
    }

    // A tab for the parent, initialised with the configuration file (its root element).
    ctlProvider* newTab(const QString& parentType, const QStringList& keys, const QStringList& values,
                        const QString& fixture = kTabFixture, const QString& edit = QString(),
                        const QString& replacement = QString()) {
        QString text = QString::fromUtf8(zyltest::readFile(fixture));
        if (!edit.isEmpty()) text.replace(edit, replacement);
        m_document = zyl::XmlDocument();
        EXPECT_TRUE(m_document.loadXML(text));
        m_tab = new ctlProvider(m_container.get());
        QObject::connect(m_tab, &ctlProvider::ExecuteEvent, m_container.get(),
                         [c = m_container.get()](const QString& xml) { c->events << xml; });
        m_tab->setGeometry(0, 0, 900, 700);
        zyl::Collection params;
        m_uiDef = std::make_unique<clsUI_DefWrapper>();
        params.Add(QVariant::fromValue<QObject*>(m_uiDef.get()), QStringLiteral("UI_DEF_OBJ"));
        params.Add(QString(), QStringLiteral("VALID_COMMANDS"));
        params.Add(QString(), QStringLiteral("SpaceMode"));
        params.Add(QStringLiteral("UNDEFINED"), QStringLiteral("ITEM.STATUS"));
        m_tab->setParams(params);
        m_tab->setParentType(parentType);
        m_tab->setParentKeys(provArray(keys));
        m_tab->setParentValues(provArray(values));
        m_tab->Init(QVariant::fromValue(m_document.documentElement()));
        m_container->show();
        m_tab->show();
        QCoreApplication::processEvents();
        return m_tab;
    }
    ctlProvider* itemTab(const QString& key = QStringLiteral("P-1110")) {
        return newTab(QStringLiteral("ITEM"), {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {key, "A"});
    }
    IActiveTool* tool(const char* id) {
        return m_tab->toolBarsControl()->allTools()->tool(QString::fromLatin1(id));
    }
    bool hasTool(const char* id) { return m_tab->toolBarsControl()->allTools()->Exists(QString::fromLatin1(id)); }
    zyl::XmlNode node(const char* name) { return m_document.documentElement().selectSingleNode(QString::fromLatin1(name)); }
    // A real click (press and release) on a cell of a grid.
    void clickCell(zyl::FlexGrid* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = {}) {
        const QPoint at = grid->cellRect(row, col).center();
        QTest::mouseMove(grid->viewport(), at);
        QTest::mouseClick(grid->viewport(), button, modifiers, at);
        QCoreApplication::processEvents();
    }
    int rowOf(const zyl::FlexGrid* grid, const QString& key, const QString& value) {
        const zyl::FlexGridModel* g = grid->model();
        const int col = g->ColIndex(key);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == value) return r;
        return -1;
    }
    QString res(const char* key) {
        QObject* shared = zyl::toObject(zyl::GetProperty(m_container->host.get(), QStringLiteral("objSharedRes")));
        return zyl::vbText(zyl::CallByName(shared, QStringLiteral("strResString"), {QString::fromLatin1(key)}));
    }
    const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    zyltest::ScriptedDialogsScope m_dialogs;
    QString m_settings;
    std::unique_ptr<ProvTabContainer> m_container;
    std::unique_ptr<clsUI_DefWrapper> m_uiDef;
    zyl::XmlDocument m_document;
    ctlProvider* m_tab = nullptr;
};

// ---- Init ----------------------------------------------------------------------------------

TEST_F(ProviderTabTest, InitTakesTheContainersServicesAndBuildsTheToolBar) {
    itemTab();
    EXPECT_EQ(m_tab->Host(), m_container->host.get());
    EXPECT_EQ(m_tab->Comm(), m_container->comm.get());
    EXPECT_EQ(m_container->cbarsReads, 1) << "Cbars is asked of the container once";
    m_tab->Cbars();
    m_tab->ButtonOperation(QString());
    EXPECT_EQ(m_container->cbarsReads, 1);
    EXPECT_NE(qobject_cast<clsCbarsWrapper2*>(m_tab->Cbars()), nullptr) << "the tab made its own wrapper";
    ASSERT_NE(m_tab->toolBarsControl(), nullptr);
    ASSERT_TRUE(m_tab->toolBarsControl()->hasToolBar(QStringLiteral("PROVIDER_TAB")));
    EXPECT_TRUE(m_tab->toolBarsControl()->toolBar(QStringLiteral("PROVIDER_TAB"))->Visible());
    EXPECT_EQ(m_tab->ObjectType(), "ITEM_MNF");
    EXPECT_TRUE(m_tab->SupplierVisibility()) << "the server's SUPPLIER_PART_NO preference is YES";
    EXPECT_TRUE(m_tab->SubcontractorVisibility());
    EXPECT_TRUE(tool("ID_Prop_Find_Supplier")->Visible());
    EXPECT_TRUE(tool("ID_Prop_Refresh_Subcontractor")->Visible());
    // NEW_EMPTY, then the row states of grids without a current row.
    EXPECT_TRUE(tool("ID_Prop_Refresh")->Enabled());
    EXPECT_FALSE(tool("ID_Prop_Update_Manufacturer")->Enabled());
    EXPECT_FALSE(tool("ID_Prop_Select_Manufacturer")->Enabled());
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().first().text.toStdString());
}

TEST_F(ProviderTabTest, InitFailsInAContainerWithoutHostAndBadNodesEndClearly) {
    ProvTabBareContainer bare;
    auto* tab = new ctlProvider(&bare);
    zyl::XmlDocument document;
    ASSERT_TRUE(document.loadXML(QString::fromUtf8(zyltest::readFile(kTabFixture))));
    EXPECT_EQ(zyltest::errorOf([&] { tab->Init(QVariant::fromValue(document.documentElement())); }),
              zyl::err::MemberNotSupported);

    // No COMMANDBAR_NAME: the bar named after the node's own element.
    newTab("ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}, kTabFixture, "<COMMANDBAR_NAME>PROVIDER_TAB</COMMANDBAR_NAME>", "");
    EXPECT_TRUE(m_tab->toolBarsControl()->hasToolBar(QStringLiteral("PROVIDER_TAB")));
    delete m_tab;
    m_tab = nullptr;

    // No BASE_CLASS: Init fails; a missing command-bar file is reported and the tab goes on.
    EXPECT_NE(zyltest::errorOf([&] {
                  newTab("ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}, kTabFixture, "<BASE_CLASS>ITEM_MNF</BASE_CLASS>", "");
              }),
              0);
    delete m_tab;
    m_tab = nullptr;
    zyltest::scriptedDialogs().clear();
    newTab("ITEM", {"ITEM.ITEM_KEY"}, {"P-1110"}, kTabFixture, "mnuProvider.xml", "mnuMissing.xml");
    ASSERT_EQ(boxes().size(), 1);
    m_tab->ButtonOperation(QStringLiteral("Refresh"));  // no action table: only the states
    m_tab->Refresh();
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID"), QStringList({"M-01", "M-03"}));
}

// ---- Loading ---------------------------------------------------------------------------------

TEST_F(ProviderTabTest, RefreshFillsTheGridsFromTheServer) {
    itemTab();
    EXPECT_FALSE(m_tab->Refresh());
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID"), QStringList({"M-01", "M-03"}));
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.DESCRIPTION"),
              QStringList({"Delta Motors Ltd", "Nordic Drives"}));
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "ITEM_MNFS.MPN"), QStringList({"EM-2200", "ND-400"}));
    EXPECT_EQ(provColumn(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID"), QStringList({"S-01", "S-02"}));
    EXPECT_EQ(provColumn(m_tab->fgSupplier(), "ITEM_SUPPLIERS.VENDOR_CAT_NO"), QStringList({"PD-5521", "NG-88"}));
    EXPECT_EQ(m_tab->fgSupplier()->model()->Row(), -1) << "no current row after a supplier fill";
    EXPECT_FALSE(tool("ID_Prop_Display_Supplier")->Enabled());
    EXPECT_FALSE(tool("ID_Prop_Unlink_Supplier")->Enabled());
    EXPECT_TRUE(m_tab->fgSubContractor()->model()->Rows() <= m_tab->fgSubContractor()->model()->FixedRows());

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
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "RELATED_MNF.MPN"), QStringList({"SB-10"}));
}

TEST_F(ProviderTabTest, RequestsAsTheRecordingServerSeesThem) {
    zyltest::LoopbackHttpServer server;
    server.setRecording(true);
    zyltest::HostEnvironment::host().setCommDefaults(server.host(), server.port(), 5000);
    m_container->comm = std::make_unique<clsCommWrapper2>();

    // Before ParentKeys: nothing is sent.
    m_tab = new ctlProvider(m_container.get());
    zyl::XmlDocument document;
    ASSERT_TRUE(document.loadXML(QString::fromUtf8(zyltest::readFile(kTabFixture))));
    m_tab->Init(QVariant::fromValue(document.documentElement()));
    zyltest::scriptedDialogs().clear();
    EXPECT_FALSE(m_tab->Refresh());
    EXPECT_EQ(server.requestCount(), 0);
    delete m_tab;
    m_tab = nullptr;

    itemTab();
    server.clearRequests();
    zyltest::scriptedDialogs().clear();
    EXPECT_FALSE(m_tab->Refresh());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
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
        EXPECT_TRUE(body.mid(objects + 9, in - objects - 9).startsWith("<SELECT_FIELDS")) << body.toStdString();
        EXPECT_TRUE(body.mid(in).startsWith(expected[i].tail)) << body.toStdString();
        EXPECT_FALSE(body.contains("<PARAMS>")) << "no parameters fragment";
    }
    EXPECT_TRUE(QString::fromUtf8(requests[0].body).contains("MANUFACTURERS.FIRM_ID"));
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
    EXPECT_EQ(server.requestCount(), 2);
}

// A load the server refuses shows its message and leaves the grid empty, not the previous
// item's providers.
TEST_F(ProviderTabTest, ARefusedLoadShowsTheMessageAndEmptiesTheGrid) {
    itemTab();
    m_tab->Refresh();
    ASSERT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID").size(), 2);
    pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->control("block"));
    m_tab->Refresh();
    server->control("unblock");
    EXPECT_TRUE(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.FIRM_ID").isEmpty());
    EXPECT_TRUE(provColumn(m_tab->fgSupplier(), "SUPPLIER.SUPPLIER_ID").isEmpty());
    ASSERT_GE(boxes().size(), 2);
    EXPECT_EQ(boxes().first().title, "ctlProvider");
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
    ASSERT_GT(m01, 0);
    m_tab->fgSupplier()->model()->setRow(1);
    int clicks = 0;
    QObject::connect(m_tab, &ctlProvider::fgManufacturerClick, [&clicks] { ++clicks; });
    clickCell(grid, m01, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_tab->fgSupplier()->model()->Row(), -1);
    EXPECT_EQ(m_tab->fgSubContractor()->model()->Row(), -1);
    EXPECT_TRUE(tool("ID_Prop_Display_Manufacturer")->Enabled()) << "ROW_SELECTED and the row states";
    const QString expected = "Delta Motors Ltd " + res("LBL_ZYLPROV_AUTHSUPPLIER") + "S-01 (" + res("LBL_ZYLPROV_SCN") +
                             "=PD-5521), S-02 (" + res("LBL_ZYLPROV_SCN") + "=NG-88)";
    EXPECT_EQ(m_tab->txtSupplier()->text(), expected);
    EXPECT_EQ(m_tab->txtSupplier()->toolTip(), expected);
    const zyl::VbArray approved = zyl::toArray(m_tab->ApprovedSupplier());
    EXPECT_EQ(approved.count(1), 2);
    EXPECT_EQ(approved.count(2), 10);
    EXPECT_EQ(zyl::vbText(approved.at(0, 6)), "Compliant") << "placed by name";
    const zyl::VbArray withHeader = zyl::toArray(m_tab->getApprovedSupplierArray());
    EXPECT_EQ(withHeader.count(1), 3);
    EXPECT_EQ(zyl::vbText(withHeader.at(0, 0)), "SUPPLIER.SUPPLIER_ID");

    // M-03 has none: the header alone.
    clickCell(grid, rowOf(grid, "MANUFACTURERS.FIRM_ID", "M-03"), 1);
    EXPECT_EQ(m_tab->txtSupplier()->text(), "Nordic Drives " + res("LBL_ZYLPROV_AUTHSUPPLIER"));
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
    m_container->comm = std::make_unique<clsCommWrapper2>();
    itemTab();
    zyltest::scriptedDialogs().clear();
    server.clearRequests();
    m_tab->ManufacturerChangeSelected("M-01", "Delta Motors Ltd", "EM-2200");
    ASSERT_EQ(server.requestCount(), 1);
    QString body = QString::fromUtf8(server.lastBody());
    EXPECT_TRUE(body.contains("SelkoItemApprovedSuppliers"));
    EXPECT_TRUE(body.contains("<PARAMS><MANUF_ID>M-01</MANUF_ID><MANUF_CAT_NO>EM-2200</MANUF_CAT_NO></PARAMS>"))
        << body.toStdString();
    // The refused request leaves no supplier of an earlier part.
    EXPECT_TRUE(zyl::IsEmpty(m_tab->ApprovedSupplier()));

    server.clearRequests();
    m_tab->ManufacturerChangeSelected("M-01", "Delta", "A&B<1");
    body = QString::fromUtf8(server.lastBody());
    EXPECT_TRUE(body.contains("<MANUF_CAT_NO>A&amp;B&lt;1</MANUF_CAT_NO>")) << body.toStdString();

    // The next load sends no parameters fragment.
    server.clearRequests();
    m_tab->RefreshManufacturers();
    EXPECT_FALSE(QString::fromUtf8(server.lastBody()).contains("<PARAMS>"));

    m_tab->txtSupplier()->setText("kept");
    m_tab->setSupplierVisibility(false);
    server.clearRequests();
    m_tab->ManufacturerChangeSelected("M-01", "Delta Motors Ltd", "EM-2200");
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(m_tab->txtSupplier()->text(), "kept");
}

TEST_F(ProviderTabTest, ApprovedSupplierColumnsOfTheSettingsFile) {
    const QByteArray saved = zyltest::readFile(m_settings + "zylProvider.xml");
    newTab("MATERIAL", {"MATERIAL.MATERIAL_ID", "MATERIAL.REVISION"}, {"MT-1", "A"}, kMaterialFixture);
    m_tab->getProviderListColumns(false);
    EXPECT_EQ(m_tab->approvedSupplierCols().size(), 10);
    m_tab->getProviderListColumns(true);
    EXPECT_EQ(m_tab->approvedSupplierCols().first(), "SUPPLIER.SUPPLIER_ID");
    EXPECT_EQ(m_tab->approvedSupplierCols().value(1), "RELATED_SUPPLIERS.MANUF_ID");
    // A section without children keeps the built-in columns.
    zyltest::writeFile(m_settings + "zylProvider.xml",
                       "<PROVIDERS><MATERIAL_SUPPL_LIST_LINKS><GRID_COLS/></MATERIAL_SUPPL_LIST_LINKS></PROVIDERS>");
    m_tab->getProviderListColumns(true);
    zyltest::writeFile(m_settings + "zylProvider.xml", saved);
    EXPECT_EQ(m_tab->approvedSupplierCols().size(), 10);
    EXPECT_EQ(m_tab->approvedSupplierCols().value(1), "ITEM_SUPPLIERS.VENDOR_CAT_NO");
}

// ---- Command states ------------------------------------------------------------------------

TEST_F(ProviderTabTest, ManufacturerStatesRowByRow) {
    itemTab();
    m_tab->Refresh();
    zyl::FlexGridModel* g = m_tab->fgManufacturer()->model();
    const char* tools[] = {"ID_Prop_Update_Manufacturer", "ID_Prop_Update_Manufacturer_Link",
                           "ID_Prop_Select_Manufacturer", "ID_Prop_Display_Manufacturer", "ID_Prop_Update_AVL",
                           "ID_Prop_Unlink_Manufacturer"};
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
        cb->setNoneProject(c.noProject);
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->setIsSelected(r, false);
        for (int r : c.selected) g->setIsSelected(r, true);
        g->setRow(c.row);
        for (int r = g->FixedRows(); r < g->Rows(); ++r) g->setIsSelected(r, c.selected.contains(r));
        m_tab->updateCommandStates();
        for (int t = 0; t < 6; ++t) EXPECT_EQ(tool(tools[t])->Enabled(), c.enabled[t]) << tools[t];
    }
}

// dave (VIEWER): the unlink tools withheld from his type are not on his tool bar, their
// states are passed over without a word, and the supplier update is never enabled.
TEST_F(ProviderTabTest, AViewerNeverUpdatesOrUnlinks) {
    zyltest::LibraryHost& host = zyltest::HostEnvironment::host();
    host.stop();
    zyltest::LibraryHost::Options dave;
    dave.user = QStringLiteral("dave");
    const bool started = host.start(dave);
    struct Restore {
        ~Restore() {
            zyltest::HostEnvironment::host().stop();
            zyltest::HostEnvironment::host().start();
        }
    } restore;
    ASSERT_TRUE(started) << host.errorString().toStdString();
    m_container->host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
    m_container->comm = std::make_unique<clsCommWrapper2>();
    itemTab();
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(m_tab->Host(), "UserType")), "VIEWER");
    for (const char* id : {"ID_Prop_Unlink_Manufacturer", "ID_Prop_Unlink_Supplier", "ID_Prop_Unlink_Subcontractor"})
        EXPECT_FALSE(hasTool(id)) << id;
    m_tab->Refresh();
    zyl::FlexGridModel* g = m_tab->fgSupplier()->model();
    g->setRow(1);
    g->setIsSelected(1, true);
    m_tab->updateCommandStates();
    EXPECT_FALSE(tool("ID_Prop_Update_Supplier")->Enabled());
    EXPECT_TRUE(tool("ID_Prop_Display_Supplier")->Enabled());
    EXPECT_TRUE(boxes().isEmpty()) << "40002 is passed over";
    m_tab->CloseMe();
    delete m_tab;
    m_tab = nullptr;
    m_container->host.reset();
}

// ---- Pop-up menus ----------------------------------------------------------------------------

TEST_F(ProviderTabTest, HeaderMenuFollowsRemovabilityAndLeavesTheStates) {
    itemTab();
    m_tab->Refresh();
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
        tool("ID_Prop_Remove_Column")->setEnabled(!c.removable);
        tool("ID_Prop_Display_Manufacturer")->setEnabled(true);   // NEW_EMPTY disables it
        tool("ID_Prop_Select_Manufacturer")->setEnabled(true);    // only the row states disable it
        QString shown;
        provCloseNextPopup(&shown);
        clickCell(c.grid, 0, c.grid->model()->ColIndex(QString::fromLatin1(c.key)), Qt::RightButton);
        EXPECT_EQ(tool("ID_Prop_Remove_Column")->Enabled(), c.removable);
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
    bool selectAtMenu = true;
    provCloseNextPopup(&shown, QString(), [&] { selectAtMenu = tool("ID_Prop_Select_Supplier")->Enabled(); });
    clickCell(suppliers, 1, 0, Qt::RightButton);
    EXPECT_EQ(shown, tool("ID_Prop_PopUp_Suppliers")->Name());
    EXPECT_FALSE(selectAtMenu) << "the supplier's select tool is enabled after its menu";
    EXPECT_TRUE(tool("ID_Prop_Select_Supplier")->Enabled());
    EXPECT_EQ(m_tab->fgManufacturer()->model()->Row(), -1);

    // A second supplier row selected: the manufacturer and subcontractor grids are emptied.
    clickCell(suppliers, 1, 0);
    clickCell(suppliers, 2, 0, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(suppliers->model()->SelectedRows(), 2);
    EXPECT_EQ(m_tab->fgManufacturer()->model()->Rows(), 0);
    EXPECT_EQ(m_tab->fgSubContractor()->model()->Rows(), 0);
    EXPECT_TRUE(tool("ID_Prop_Unlink_Supplier")->Enabled());
    EXPECT_FALSE(tool("ID_Prop_Display_Supplier")->Enabled());

    // A subcontractor row: its select tool is enabled before its menu opens.
    m_tab->setParentValues(provArray({"P-1210", "A"}));
    m_tab->Refresh();
    tool("ID_Prop_Select_Subcontractor")->setEnabled(false);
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
    QObject* control = m_tab->toolBarsControl()->controlObject();
    IActiveTool* refresh = tool("ID_Prop_Refresh_Subcontractor");
    m_tab->setParentValues(provArray({"P-1210", "A"}));
    refresh->setTagVariant("anything;RefreshSubContractor;whatever");
    QMetaObject::invokeMethod(control, "ToolClick", Q_ARG(QObject*, refresh->toolObject()));
    EXPECT_EQ(provColumn(m_tab->fgSubContractor(), "SUB_CONTRACTOR.SUB_CONTRACTOR_ID"), QStringList({"SC-01"}));
    EXPECT_EQ(m_tab->fgSubContractor()->model()->Row(), -1);

    // An action the table lacks, a tag without a second field, "": only the states.
    m_tab->fgManufacturer()->model()->setRow(-1);
    for (const char* tag : {"x;NoSuchAction", "x", ""}) {
        SCOPED_TRACE(tag);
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
    drop->setTagVariant("ID_Prop_Suppliers_Drp;x;2;ID_Prop_PopUp_Suppliers");
    QMetaObject::invokeMethod(control, "ToolDropDown", Q_ARG(QObject*, drop->toolObject()), Q_ARG(int, 0), Q_ARG(int, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, tool("ID_Prop_PopUp_Suppliers")->Name());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ProviderTabTest, TheActionTableRunsOnlyTheTabsCommands) {
    itemTab();
    const int closes = m_container->events.size();
    zyl::VbArray table = zyl::VbArray::make2(0, 2, 0, 4);
    const char* rows[3][5] = {{"ACTION", "TYPE", "PROGID", "METHOD", "PARAM"},
                              {"Close", "InternalAction", "", "CloseMe", ""},
                              {"Foreign", "DllAction", "zylauth.Authorization", "Init", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) table.set(r, c, QString::fromLatin1(rows[r][c]));
    m_tab->actions()->setActions(zyl::vbArray(table));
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
        int position = c.target;
        emit grid->BeforeMoveColumn(c.col, &position);
        EXPECT_EQ(position, c.expected);
    }
    const QStringList suppliersBefore = provChildren(node("GRID2_COLS"));
    m_container->events.clear();
    grid->setColPosition(priority, description);
    emit grid->AfterMoveColumn(priority, description);
    EXPECT_EQ(m_container->events, QStringList({"<XML><METHOD>LayoutChanged</METHOD></XML>"}));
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
    EXPECT_TRUE(suppliers->ColHidden(suppliers->ColIndex("SUPPLIER.DESCRIPTION")));
    EXPECT_FALSE(provChildren(node("GRID2_COLS")).contains("SUPPLIER.DESCRIPTION"));
    EXPECT_EQ(provChildren(node("GRID_COLS")), manufacturers);
    EXPECT_TRUE(m_container->events.isEmpty()) << "SavePane raises no LayoutChanged";
    EXPECT_EQ(zyl::mousePointer(), 0);

    // A grid without a data row: the column is hidden and nothing is saved.
    const QStringList before = provChildren(node("GRID2_COLS"));
    suppliers->model()->setRows(suppliers->model()->FixedRows());
    const int comments = suppliers->ColIndex("ITEM_SUPPLIERS.COMMENTS");
    provCloseNextPopup();
    clickCell(suppliers, 0, comments, Qt::RightButton);
    m_tab->ButtonOperation("RemoveCol");
    EXPECT_TRUE(suppliers->ColHidden(comments));
    EXPECT_EQ(provChildren(node("GRID2_COLS")), before);
    EXPECT_EQ(zyl::mousePointer(), 0);
}

TEST_F(ProviderTabTest, RemoveColumnWithoutAGridRestoresThePointer) {
    itemTab();
    EXPECT_NE(zyltest::errorOf([&] { m_tab->RemoveCol(); }), 0);
    EXPECT_EQ(zyl::mousePointer(), 0);
}

// ---- Panes ---------------------------------------------------------------------------------

TEST_F(ProviderTabTest, PanesShareTheHeightByTheShownGrids) {
    itemTab();
    const double h = m_tab->height() * 15.0;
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
    m_tab->resize(m_tab->width(), 9);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_tab->paneLocked("Pane B"));
}

TEST_F(ProviderTabTest, BeforeTheFirstVisibilityChangeNoPaneMoves) {
    ctlProvider tab;
    tab.setPaneHeight("Pane A", 700);
    tab.resize(400, 400);
    tab.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.paneCount(), 0);
    EXPECT_DOUBLE_EQ(tab.paneHeight("Pane A"), 700);
}

// The default prefix is the same on every read and in every tab, so a layout one tab cached
// is found again by the next (here: a column the new tab's node no longer names).
TEST_F(ProviderTabTest, ALayoutCachedUnderTheDefaultPrefixIsFoundAgain) {
    itemTab();
    const QString prefix = m_tab->cacheFilePrefix();
    EXPECT_EQ(m_tab->cacheFilePrefix(), prefix);
    m_tab->RefreshManufacturers();
    ASSERT_GE(m_tab->fgManufacturer()->ColIndex("MANUFACTURERS.DESCRIPTION"), 0);
    delete m_tab;
    m_tab = nullptr;
    newTab("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1110", "A"}, kTabFixture,
           "<MANUFACTURERS.DESCRIPTION WIDTH=\"2400\"/>", "");
    EXPECT_EQ(m_tab->cacheFilePrefix(), prefix);
    m_tab->RefreshManufacturers();
    EXPECT_EQ(provColumn(m_tab->fgManufacturer(), "MANUFACTURERS.DESCRIPTION"),
              QStringList({"Delta Motors Ltd", "Nordic Drives"}));
}

TEST_F(ProviderTabTest, TheToolTipShowsTheCellUnderTheMouse) {
    itemTab();
    m_tab->Refresh();
    zyl::FlexGrid* grid = m_tab->fgSupplier();
    const int description = grid->ColIndex("SUPPLIER.DESCRIPTION");
    auto hover = [grid](const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
    };
    hover(grid->cellRect(1, description).center());
    EXPECT_EQ(grid->model()->ToolTipText(), grid->TextMatrix(1, description));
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
    m_tab->CloseMe();
    EXPECT_EQ(m_tab->Host(), nullptr);
    EXPECT_EQ(m_tab->manufacturerControl()->CallingClass(), nullptr);
    delete m_tab;  // the end release runs again
    m_tab = nullptr;
}

}  // namespace

#include "ProviderTabTest.moc"
