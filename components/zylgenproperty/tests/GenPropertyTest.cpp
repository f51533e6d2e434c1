// The property-pane container with the real tabs of the build's plugins (the attached-items
// tab and the provider tab), created by identifier, listing the sample data of the loopback
// server of the shared host: tabs built from a TABS node, refresh of the shown tab only,
// events relayed unchanged, release on CloseMe, a tab that cannot be created.
#include "ctlgenproperty.h"
#include "clsPropertyTab.h"

#include "HostEnvironment.h"
#include "LibraryHost.h"
#include "TestHost.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include "clsCommWrapper2.h"
#include "clsUI_DefWrapper.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "xml/XmlDocument.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QImage>
#include <QPointer>
#include <QTabBar>
#include <QToolBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Runs during static initialisation, so the environment is registered before main starts the
// tests. GoogleTest takes ownership of the object and deletes it, so nothing here may.
static auto* const genPropertyHostEnvironment = ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace {

// The order matters: setParent pairs these names with its values by position, the key at 0 and the
// revision at 1.
const QStringList kGenPropItemKeys{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")};

// Waits by turning the event loop, because the replies the tabs wait for arrive through it; a
// plain sleep would never let them in. When done() already holds, no event is processed at all.
// Otherwise the condition is looked at between turns of at most 20 ms each, until it holds or
// timeoutMs has passed.
bool genPropRunUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition that came true in the last turn before the
    // deadline still counts as success.
    return done();
}

// Busy is read by name from the hosted control, not from the tab object. Callers use it on
// attached-items tabs; genPropIdle checks the kind of tab before it asks.
bool genPropBusy(const clsPropertyTab* tab) { return zyl::CBool(zyl::GetProperty(tab->Control(), QStringLiteral("Busy"))); }

// Idle means that no attached-items tab is waiting for an answer. The identifier is compared
// before Busy is read, so a tab of another kind counts as idle, and a pane without tabs is idle at
// once.
bool genPropIdle(const ctlgenproperty& pane) {
    for (int i = 0; i < pane.tabCount(); ++i)
        if (pane.tab(i)->ProgId() == QLatin1String("zylsimplelinks.ctlSimpleLinks") && genPropBusy(pane.tab(i)))
            return false;
    return true;
}

// The texts of one column of the tab's grid (named or the first), every data row.
QStringList genPropColumn(const clsPropertyTab* tab, const QString& key, const QString& gridName = QString()) {
    // The reasons for failure come back as marker texts such as "<no grid>" instead of an empty
    // list. A test that expects no rows therefore can't pass because the control, the grid or the
    // column is missing, and a failed comparison prints the reason.
    auto* control = qobject_cast<QWidget*>(tab->Control());
    if (!control) return {QStringLiteral("<no control>")};
    // Without a name the first grid found below the control is taken, which is enough for the
    // attached-items tab. The provider tab's grid is asked for by its object name.
    zyl::FlexGrid* grid = gridName.isEmpty() ? control->findChild<zyl::FlexGrid*>()
                                             : control->findChild<zyl::FlexGrid*>(gridName);
    if (!grid) return {QStringLiteral("<no grid>")};
    // Has to come before the column look-up: a grid without data rows answers with an empty list
    // even when the column is not there, so an empty result says nothing about the column.
    if (grid->Rows() <= grid->FixedRows()) return {};  // an empty answer leaves no columns either
    const int col = grid->ColIndex(key);
    if (col < 0) return {QStringLiteral("<no column ") + key + QLatin1Char('>')};
    QStringList texts;
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row) texts << grid->TextMatrix(row, col);
    return texts;
}

// One attached-items tab's node: its element (the tab kind), the listed type and columns.
QString genPropLinksTab(const QString& element, const QString& baseClass, const QStringList& columns,
                        const QString& order, const QString& label) {
    // Builds the node as text. For element KEYWORD and class KEY_GLOSS the column set gets the ID
    // GP_KEYWORD and the BASE_OBJECT KEY_GLOSS. The arguments are put in unescaped, so they must
    // hold no markup characters, and each column name must be a valid XML element name because it
    // becomes one.
    QString xml = QLatin1Char('<') + element + QStringLiteral("><ORDER>") + order + QStringLiteral("</ORDER><LABEL>") +
                  label + QStringLiteral("</LABEL><BASE_CLASS>") + baseClass +
                  QStringLiteral("</BASE_CLASS><COMPONENT_ID>zylsimplelinks.ctlSimpleLinks</COMPONENT_ID>"
                                 "<COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE><GRID_COLS ID=\"GP_") +
                  element + QStringLiteral("\" BASE_OBJECT=\"") + baseClass + QStringLiteral("\">");
    for (const QString& column : columns) xml += QLatin1Char('<') + column + QStringLiteral(" WIDTH=\"1800\"/>");
    return xml + QStringLiteral("</GRID_COLS></") + element + QLatin1Char('>');
}

// A tab whose Init fails (a control given a node it cannot take).
class GenPropFailingTab : public QWidget {
    Q_OBJECT
public:
    // Invokable, so it can be called by name through the meta-object. The control can be created
    // without trouble and fails only here, which separates this case from a component that can't
    // be created. The test looks for this error text in the report.
    Q_INVOKABLE void Init(const zyl::XmlNode&) {
        throw zyl::VbError(zyl::err::UserError, QStringLiteral("the node names no grid"));
    }
signals:
    // Same name and argument as the event the tests raise on an attached-items control. This tab
    // never raises it.
    void ExecuteEvent(const QString& xml);
};

// Shared ground of the tests: a pane with a host, a recorder of its events, and helpers that hand
// over a tabs node and a parent. SetUp leaves the pane without tabs; each test builds them through
// InitPane, directly or through loadThreeTabs.
class GenPropertyTest : public ::testing::Test {
protected:
    // The dialog records are reached through a free function and not held by the fixture, so they
    // are cleared first; reports left by an earlier test would upset the checks that count them.
    void SetUp() override {
        zyltest::scriptedDialogs().clear();
        m_pane = std::make_unique<ctlgenproperty>();
        m_pane->resize(900, 420);
        m_pane->setHost(&m_testHost);
        // The lambda captures the fixture, and the connection ends with the pane, which TearDown
        // destroys before the fixture goes. Events are collected from here on, so a test that
        // compares the whole list clears it just before the step it looks at.
        QObject::connect(m_pane.get(), &ctlgenproperty::ExecuteEvent, [this](const QString& xml) { m_events << xml; });
    }
    // The pane is closed and destroyed while the host is still alive. Some tests have already
    // closed it by now, so CloseMe must stand a second call. The mouse pointer isn't part of the
    // pane and is put back separately, so a wait cursor can't reach the next test.
    void TearDown() override {
        m_pane->CloseMe();
        m_pane.reset();
        zyl::setMousePointer(0);
    }

    // Three attached-items tabs (documents, keywords, projects), shown in ORDER, and `more`.
    void loadThreeTabs(const QString& more = QString()) {
        // The nodes stand in the order 1, 0, `more`, 2, so the expected sequence ITEM, KEYWORD,
        // PROJECT can only come from ORDER and not from the document. The ITEM element lists
        // objects of the class DOC; the element name is the tab's key, the class is what it shows.
        const QString tabs =
            QStringLiteral("<TABS>") +
            genPropLinksTab(QStringLiteral("KEYWORD"), QStringLiteral("KEY_GLOSS"), {QStringLiteral("KEY_GLOSS.KEYWORD")},
                            QStringLiteral("1"), QStringLiteral("LBL_KEYWORD")) +
            genPropLinksTab(QStringLiteral("ITEM"), QStringLiteral("DOC"),
                            {QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")}, QStringLiteral("0"),
                            QStringLiteral("LBL_DOC")) +
            more +
            genPropLinksTab(QStringLiteral("PROJECT"), QStringLiteral("PROJECT"), {QStringLiteral("PROJECT.PROJECT_ID")},
                            QStringLiteral("2"), QStringLiteral("Projects of the item")) +
            QStringLiteral("</TABS>");
        // A failed ASSERT returns from this helper only, not from the calling test, and needs a
        // function returning void. That is why the tests check tabCount themselves before they use
        // a tab.
        ASSERT_TRUE(m_document.loadXML(tabs));
        // The node, the parent and the parameters are handed over before InitPane, because
        // InitPane builds the first tab and loads it for that parent at once.
        m_pane->setTabsNode(QVariant::fromValue(m_document.documentElement()));
        setParent(QStringLiteral("P-1000"), QStringLiteral("B"));
        m_pane->setParams(zyl::Collection());
        m_pane->setInWorkspace(true);
        m_pane->InitPane();
        // Needed for the isVisible checks: a child widget doesn't count as visible until its
        // window is shown.
        m_pane->show();
    }
    // Hands over the type, the key names and the values, paired by position. The callers follow it
    // with InitPane or Refresh, which is when the shown tab asks for the new object.
    void setParent(const QString& key, const QString& revision) {
        m_pane->setParentType(QStringLiteral("ITEM"));
        m_pane->setParentKeys(zyl::vbArray(zyl::VbArray::fromStrings(kGenPropItemKeys)));
        m_pane->setParentValues(zyl::vbArray(zyl::VbArray::fromStrings({key, revision})));
    }
    // Takes the expected caption from the host's own resources, so the tests don't depend on the
    // wording or language of the texts.
    QString res(const QString& key) {
        return zyl::vbText(zyl::CallByName(m_testHost.objSharedRes(), QStringLiteral("strResString"), QVariantList{key}));
    }

    // Declared before the pane, so it is destroyed after it; the pane is given a plain pointer to
    // this host.
    zyltest::TestHost m_testHost;
    std::unique_ptr<ctlgenproperty> m_pane;
    zyl::XmlDocument m_document;
    // The container's event texts in the order they were raised, from every tab and from the pane
    // itself.
    QStringList m_events;
};

}  // namespace

TEST_F(GenPropertyTest, ATabsNodeBuildsTheTabsInOrderWithTheirCaptionsAndTheParent) {
    loadThreeTabs();
    ASSERT_EQ(m_pane->tabCount(), 3);
    const QStringList captions{m_pane->tabBar()->tabText(0), m_pane->tabBar()->tabText(1), m_pane->tabBar()->tabText(2)};
    // The third label is plain text rather than a resource key and must come out as written.
    EXPECT_EQ(captions, QStringList({res("LBL_DOC"), res("LBL_KEYWORD"), QStringLiteral("Projects of the item")}));
    // Guards the comparison above: if the look-up only gave the key back, both sides would hold
    // LBL_DOC and agree.
    EXPECT_NE(captions.at(0), QStringLiteral("LBL_DOC")) << "the resource text, not its key";
    EXPECT_EQ(zyl::toArray(m_pane->VisibleTabs()).toStringList(), QStringList({"ITEM", "KEYWORD", "PROJECT"}));
    const zyl::Collection tabs = m_pane->Tabs();
    ASSERT_EQ(tabs.Count(), 3);
    // The collection is read by key and by position. Its positions count from 1, so item 2 is
    // KEYWORD, the tab that the pane's own tab() gives for index 1.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(tabs.item(QStringLiteral("KEYWORD")), QStringLiteral("ComponantKey"))), "KEYWORD");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(tabs.item(2), QStringLiteral("internalName"))), "KEYWORD");
    EXPECT_EQ(m_pane->SelectedTab(), m_pane->tab(0));
    // Each tab is the container's own child and reads the container's Host by name.
    for (int i = 0; i < 3; ++i) {
        auto* control = qobject_cast<QWidget*>(m_pane->tab(i)->Control());
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget(), m_pane.get());
        EXPECT_EQ(zyl::toObject(zyl::GetProperty(control, QStringLiteral("Host"))), &m_testHost);
        // InitPane shows the first tab, so only index 0 may be visible; the others exist as
        // children but stay hidden.
        EXPECT_EQ(control->isVisible(), i == 0);
    }

    m_pane->Refresh();
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    // D-100 is the document listed for the parent P-1000 revision B. The following steps show each
    // further tab in turn and wait again, because a tab asks for its rows only when it is shown.
    EXPECT_EQ(genPropColumn(m_pane->tab(0), QStringLiteral("DOC.DOC_KEY")), QStringList({"D-100"}));
    m_pane->setCurrentIndex(1);
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    EXPECT_EQ(genPropColumn(m_pane->tab(1), QStringLiteral("KEY_GLOSS.KEYWORD")), QStringList({"PUMP"}));
    m_pane->setCurrentIndex(2);
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    EXPECT_EQ(genPropColumn(m_pane->tab(2), QStringLiteral("PROJECT.PROJECT_ID")), QStringList({"P200"}));
    // Errors reach the user as dialogs, so an empty record list means that nothing was reported on
    // the way.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());

    // The picture the user sees: the label, the strip and the shown tab's grid.
    m_pane->setPaneLabel(QStringLiteral("Item P-1000 "));
    m_pane->setCurrentIndex(0);
    // Lets pending layout and paint events run, so the picture shows the new label and the first
    // tab's grid.
    QCoreApplication::processEvents();
    // The folder is deleted when this object goes out of scope. The check is that the pane can be
    // drawn and saved; the picture isn't compared with another.
    QTemporaryDir pictures;
    EXPECT_TRUE(m_pane->grab().toImage().save(pictures.filePath(QStringLiteral("genproperty_three_tabs.png"))));
}

TEST_F(GenPropertyTest, RefreshReloadsOnlyTheShownTabAndTheOthersWhenShown) {
    loadThreeTabs();
    m_pane->Refresh();
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    m_pane->setCurrentIndex(1);
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    m_pane->setCurrentIndex(0);
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    // Puts PUMP into the second tab before the parent changes. Without these rows the later check
    // that a hidden tab keeps its old content would prove nothing.
    ASSERT_EQ(genPropColumn(m_pane->tab(1), QStringLiteral("KEY_GLOSS.KEYWORD")), QStringList({"PUMP"}));

    // A new parent without documents or keywords.
    setParent(QStringLiteral("P-1100"), QStringLiteral("A"));
    m_pane->Refresh();
    // These checks follow Refresh with no turn of the event loop between, since Busy lasts only
    // until the reply is handled. They also show that the dirty mark of the shown tab is cleared
    // when it asks, not when the answer arrives.
    EXPECT_TRUE(genPropBusy(m_pane->tab(0))) << "the shown tab asked the server";
    EXPECT_FALSE(genPropBusy(m_pane->tab(1)));
    EXPECT_FALSE(genPropBusy(m_pane->tab(2)));
    EXPECT_FALSE(m_pane->tab(0)->IsDirty());
    // Refresh marks the tabs it doesn't reload. The second tab had been loaded and clean; its
    // dirty mark is what makes it ask again when it is shown.
    EXPECT_TRUE(m_pane->tab(1)->IsDirty());
    EXPECT_TRUE(m_pane->tab(2)->IsDirty());
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    // Empty because P-1100 has no documents. A missing grid would give a marker text instead.
    EXPECT_EQ(genPropColumn(m_pane->tab(0), QStringLiteral("DOC.DOC_KEY")), QStringList());
    EXPECT_EQ(genPropColumn(m_pane->tab(1), QStringLiteral("KEY_GLOSS.KEYWORD")), QStringList({"PUMP"}))
        << "a hidden tab keeps its rows until it is shown";

    m_events.clear();
    m_pane->setCurrentIndex(1);
    EXPECT_TRUE(genPropBusy(m_pane->tab(1)));
    EXPECT_FALSE(m_pane->tab(1)->IsDirty());
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    EXPECT_EQ(genPropColumn(m_pane->tab(1), QStringLiteral("KEY_GLOSS.KEYWORD")), QStringList());
    // Selecting a tab from code raises TabClick just as a user's click would, and exactly once;
    // the reload that goes with it adds no event of its own.
    EXPECT_EQ(m_events, QStringList({"<XML><METHOD>TabClick</METHOD></XML>"}));
    EXPECT_EQ(m_pane->SelectedTab(), m_pane->tab(1));

    // Shown again without a change of parent: nothing is asked.
    m_pane->setCurrentIndex(0);
    // The tab is clean since the refresh for this parent, so showing it again finds nothing to
    // load.
    EXPECT_FALSE(genPropBusy(m_pane->tab(0)));
    // The workspace marks a tab dirty (after a command) and refreshes: the shown tab reloads.
    m_pane->tab(0)->setIsDirty(true);
    // The mark alone starts nothing; the tab is already shown, so no change of tab would reload it
    // either. RefreshTabs is the step that acts on the mark.
    m_pane->RefreshTabs();
    EXPECT_TRUE(genPropBusy(m_pane->tab(0)));
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
}

// InitPane shows the first tab loaded for the parent handed before it; without a parent object
// (no values, as in a workspace whose tree is still empty) every tab waits for a Refresh.
TEST_F(GenPropertyTest, InitPaneLoadsTheFirstTabForTheParentHandedBeforeIt) {
    loadThreeTabs();
    // Checked straight after InitPane, with no Refresh in between: the first tab has already asked
    // and is clean, while the two hidden ones are still marked.
    EXPECT_FALSE(m_pane->tab(0)->IsDirty());
    EXPECT_TRUE(m_pane->tab(1)->IsDirty());
    EXPECT_TRUE(m_pane->tab(2)->IsDirty());
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    EXPECT_EQ(genPropColumn(m_pane->tab(0), QStringLiteral("DOC.DOC_KEY")), QStringList({"D-100"}));

    // Three ways to have no parent object: no value at all, an empty text, and an array of the
    // right length whose texts are empty. The parent type and key names stay set, so the values
    // alone must keep the tabs from asking the server.
    for (const QVariant& values : {QVariant(), QVariant(QString()), zyl::vbArray(zyl::VbArray::fromStrings({QString(), QString()}))}) {
        m_pane->setParentValues(values);
        // InitPane runs on a pane that already has tabs. It must replace them, or the count below
        // would grow from 3 to 6.
        m_pane->InitPane();
        ASSERT_EQ(m_pane->tabCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(m_pane->tab(i)->IsDirty()) << i;
            EXPECT_FALSE(genPropBusy(m_pane->tab(i))) << i;
        }
    }
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// Only the shown tab is built at once: the others get their grid and tool bar when the user
// first shows them, for the parent of that moment.
TEST_F(GenPropertyTest, ATabNotShownIsBuiltWhenFirstShown) {
    loadThreeTabs();
    // A tab counts as built when its control holds both a grid and a tool bar. The control itself
    // exists from InitPane on, so its presence alone would tell nothing.
    const auto built = [this](int i) {
        auto* control = qobject_cast<QWidget*>(m_pane->tab(i)->Control());
        return control && control->findChild<zyl::FlexGrid*>() && control->findChild<QToolBar*>();
    };
    EXPECT_TRUE(built(0));
    EXPECT_FALSE(built(1));
    EXPECT_FALSE(built(2));
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    // The parent changes to P-1100 and back to P-1000 while the second tab is never shown. It must
    // come through both refreshes unbuilt and then load for the parent that is current when it is
    // first shown.
    setParent(QStringLiteral("P-1100"), QStringLiteral("A"));
    m_pane->Refresh();
    EXPECT_FALSE(built(1)) << "a refresh builds the shown tab only";
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    setParent(QStringLiteral("P-1000"), QStringLiteral("B"));
    m_pane->Refresh();
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    m_pane->setCurrentIndex(1);
    // Checked before the event loop turns: the tab is built within setCurrentIndex, and only its
    // rows come later.
    EXPECT_TRUE(built(1));
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    // PUMP is a keyword of P-1000 and P-1100 has none, so this row proves which parent the late
    // tab used.
    EXPECT_EQ(genPropColumn(m_pane->tab(1), QStringLiteral("KEY_GLOSS.KEYWORD")), QStringList({"PUMP"}));
    auto* bar = qobject_cast<QWidget*>(m_pane->tab(1)->Control())->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->actions().isEmpty()) << "the tab's tools";
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// A tab whose Init fails when it is first shown is reported once and taken off the strip; the
// strip shows a working tab instead.
TEST_F(GenPropertyTest, ATabThatFailsWhenFirstShownIsReportedAndLeftOut) {
    // Registered under an identifier of its own, so the container creates the failing tab by the
    // same path as a real one.
    zyl::registerComponent(QStringLiteral("genproptest.ctlFailingTab"), [] { return std::make_shared<GenPropFailingTab>(); });
    // In place before the tabs are loaded, so the report is expected whenever it comes. The step
    // named is TabClick, because the failure happens when the tab is shown; a component that can't
    // be created is reported from InitPane instead.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlgenproperty:TabClick"));
    // Its ORDER equals that of ITEM, which stands earlier in the document, so it lands behind it
    // at index 1. In first place it would already be shown, and fail, within InitPane.
    loadThreeTabs(QStringLiteral("<BROKEN><ORDER>0</ORDER><LABEL>Broken</LABEL>"
                                 "<COMPONENT_ID>genproptest.ctlFailingTab</COMPONENT_ID></BROKEN>"));
    // Four tabs: the control was created, and Init hasn't been called yet.
    ASSERT_EQ(m_pane->tabCount(), 4);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty()) << "not shown, not initialised";
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    ASSERT_EQ(zyl::toArray(m_pane->VisibleTabs()).toStringList(), QStringList({"ITEM", "BROKEN", "KEYWORD", "PROJECT"}));

    m_pane->setCurrentIndex(1);
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    const QString text = zyltest::scriptedDialogs().records().first().text;
    // The report has to name the tab by its element and carry the error's own text, so the user
    // can tell which tab failed and why.
    EXPECT_TRUE(text.contains(QStringLiteral("BROKEN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("the node names no grid"))) << text.toStdString();
    EXPECT_EQ(zyl::toArray(m_pane->VisibleTabs()).toStringList(), QStringList({"ITEM", "KEYWORD", "PROJECT"}));
    EXPECT_EQ(m_pane->tabBar()->count(), 3);
    // Which tab takes over is left open; it must only be one that is initialised and visible, so
    // the pane never shows an empty area after a failure.
    clsPropertyTab* shown = qobject_cast<clsPropertyTab*>(m_pane->SelectedTab());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isInitialised());
    EXPECT_TRUE(qobject_cast<QWidget*>(shown->Control())->isVisible());
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    // Counted again after the events have run: the switch to another tab must not repeat the
    // report.
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 1);
}

// The second and third tabs are hidden during the loop, so this also shows that events are passed
// on whether a tab is shown or not.
TEST_F(GenPropertyTest, EveryTabsEventReachesTheContainerUnchanged) {
    loadThreeTabs();
    for (int i = 0; i < 3; ++i) {
        QStringList raised;
        QObject* control = m_pane->tab(i)->Control();
        m_events.clear();
        // "ShowCustFields" raises its event text; the tab's own signal and the container's
        // carry the same text.
        QMetaObject::Connection tap = QObject::connect(
            m_pane.get(), &ctlgenproperty::ExecuteEvent, [&raised](const QString& xml) { raised << xml; });
        zyl::CallByName(control, QStringLiteral("ShowCustFields"));
        // The lambda writes to `raised`, a list that lives for one pass of the loop. The
        // connection must go before the list does, or the next event would write into a dead
        // object.
        QObject::disconnect(tap);
        EXPECT_EQ(m_events, QStringList({"<XML><METHOD>ShowCustFields</METHOD></XML>"})) << i;
        EXPECT_EQ(raised, m_events);
    }
    // A body with markup passes exactly as raised.
    const QString text = QStringLiteral("<XML><METHOD>ShowLinksViewFileDlg</METHOD><OBJECT_TYPE>FILE</OBJECT_TYPE>"
                                        "<KEYS><FILE.FILE_ID>F&amp;1</FILE.FILE_ID></KEYS></XML>");
    m_events.clear();
    // Signals can be invoked by name like other methods. Sender and receiver are in the same
    // thread, so the call is direct and the event is in the list when it returns.
    QMetaObject::invokeMethod(m_pane->tab(2)->Control(), "ExecuteEvent", Q_ARG(QString, text));
    EXPECT_EQ(m_events, QStringList({text}));
}

TEST_F(GenPropertyTest, CloseMeReleasesEveryTabAndTheHeldObjects) {
    loadThreeTabs();
    m_pane->Refresh();
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    // QPointers turn null when their object is deleted, so they can be asked after the tabs are
    // gone.
    QList<QPointer<QObject>> controls;
    for (int i = 0; i < m_pane->tabCount(); ++i) controls << m_pane->tab(i)->Control();
    ASSERT_EQ(controls.size(), 3);
    m_pane->CloseMe();
    QCoreApplication::processEvents();
    for (const QPointer<QObject>& control : controls) EXPECT_TRUE(control.isNull()) << "the tab was deleted";
    EXPECT_EQ(m_pane->tabCount(), 0);
    EXPECT_EQ(m_pane->Tabs().Count(), 0);
    EXPECT_EQ(m_pane->tabBar()->count(), 0);
    // CloseMe lets go of the host too, not just the tabs, so a closed pane holds no pointer to it.
    EXPECT_EQ(m_pane->Host(), nullptr);
    EXPECT_EQ(m_pane->SelectedTab(), nullptr);
    EXPECT_EQ(m_pane->SelectedTabType(), QString());
    // An upper bound of -1 is an array without elements; callers that loop up to UBound simply run
    // no pass.
    EXPECT_EQ(zyl::UBound(m_pane->VisibleTabs()), -1);
    m_pane->Refresh();  // nothing to refresh, no error
    // Built again after a close: the same tabs work.
    m_pane->setHost(&m_testHost);
    // Only the host is given again. The three tabs come back from the tabs node set before the
    // close, so the node must survive CloseMe while the host does not.
    m_pane->InitPane();
    EXPECT_EQ(m_pane->tabCount(), 3);
}

// A tab whose event makes the container release its tabs (the workspace closes the pane on
// it) lives until its event has returned into its own code, and goes at the event loop's next
// turn.
TEST_F(GenPropertyTest, ATabIsNotReleasedUnderItsOwnEvent) {
    loadThreeTabs();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The first pass uses the tabs just loaded. Each pass ends with a closed pane, so the next
        // one has to set the host again and rebuild before it can test its own tab.
        if (m_pane->tabCount() == 0) {
            m_pane->setHost(&m_testHost);
            m_pane->InitPane();
        }
        ASSERT_EQ(m_pane->tabCount(), 3);
        const QPointer<QObject> control = m_pane->tab(i)->Control();
        bool aliveInItsEvent = false;
        const QMetaObject::Connection closer =
            QObject::connect(m_pane.get(), &ctlgenproperty::ExecuteEvent, [&](const QString&) {
                // Runs inside the tab's own call: ShowCustFields raises the event, the container
                // relays it, and this handler closes the pane. Deleting the control here would
                // return into a destroyed object, so its life is noted right after CloseMe.
                m_pane->CloseMe();
                aliveInItsEvent = !control.isNull();
            });
        zyl::CallByName(control.data(), QStringLiteral("ShowCustFields"));
        // The handler refers to variables of this pass and closes the pane on any event, so it
        // must be gone before the next pass.
        QObject::disconnect(closer);
        EXPECT_TRUE(aliveInItsEvent);
        // The pane's own lists are empty at once, even though the control is only deleted in the
        // event loop's turn that follows.
        EXPECT_EQ(m_pane->tabCount(), 0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(control.isNull()) << "released once its event had returned";
    }
}

TEST_F(GenPropertyTest, ATabThatCannotBeCreatedIsReportedOnceAndTheOthersWork) {
    // The unknown identifier fails while the tabs are being created, so the report names InitPane,
    // not TabClick.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlgenproperty:InitPane"));
    loadThreeTabs(QStringLiteral("<MISSING><ORDER>1</ORDER><LABEL>LBL_MISSING</LABEL>"
                                 "<COMPONENT_ID>zylnothing.ctlNothing</COMPONENT_ID></MISSING>"));
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    // The report's fixed form stands in the box's details.
    const QString text = zyltest::scriptedDialogs().records().first().details;
    EXPECT_TRUE(text.contains(QStringLiteral("zylnothing.ctlNothing"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MISSING"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ctlgenproperty:InitPane"))) << text.toStdString();
    // The tab that failed leaves no gap: the others keep their order and are numbered 0 to 2.
    ASSERT_EQ(m_pane->tabCount(), 3);
    EXPECT_EQ(zyl::toArray(m_pane->VisibleTabs()).toStringList(), QStringList({"ITEM", "KEYWORD", "PROJECT"}));
    m_pane->Refresh();
    ASSERT_TRUE(genPropRunUntil([&] { return genPropIdle(*m_pane); }));
    EXPECT_EQ(genPropColumn(m_pane->tab(0), QStringLiteral("DOC.DOC_KEY")), QStringList({"D-100"}));
    // Reloading reports it again, once.
    zyltest::scriptedDialogs().clear();
    // ReloadTabs goes through the same node again, so the same component fails again. The records
    // were cleared first, so the count of 1 belongs to this reload alone.
    m_pane->ReloadTabs();
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(m_pane->tabCount(), 3);
}

TEST_F(GenPropertyTest, HiddenAndDisabledTabsTypesAndTheCloseButton) {
    // None of the nodes names a component or a label, so the defaults are at work. KEYWORD stands
    // before PROJECT in the document but has the higher ORDER, and so becomes index 1.
    ASSERT_TRUE(m_document.loadXML(QStringLiteral(
        "<TABS>"
        "<HIDDEN><VISIBLE>False</VISIBLE><BASE_CLASS>DOC</BASE_CLASS></HIDDEN>"
        "<KEYWORD><ORDER>1</ORDER><ENABLED>False</ENABLED><TYPE>ATTRIBUTE</TYPE><BASE_CLASS>KEY_GLOSS</BASE_CLASS>"
        "<COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE></KEYWORD>"
        "<PROJECT><ORDER>0</ORDER><TYPE>LINKS</TYPE><BASE_CLASS>PROJECT</BASE_CLASS>"
        "<COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE></PROJECT>"
        "</TABS>")));
    m_pane->setTabsNode(QVariant::fromValue(m_document.documentElement()));
    setParent(QStringLiteral("P-1000"), QStringLiteral("B"));
    m_pane->setInWorkspace(true);
    m_pane->InitPane(false);
    m_pane->show();
    ASSERT_EQ(m_pane->tabCount(), 2) << "no tab for VISIBLE False";
    EXPECT_EQ(m_pane->tab(0)->ProgId(), "zylsimplelinks.ctlSimpleLinks") << "the attached-items tab by default";
    EXPECT_EQ(m_pane->tabBar()->tabText(0), "PROJECT") << "no LABEL: the element's name";
    EXPECT_EQ(m_pane->SelectedTabType(), "LINKS");
    // Disabled shuts out the user's click only; code can still select the tab, as the next step
    // does.
    EXPECT_FALSE(m_pane->tabBar()->isTabEnabled(1));
    m_pane->setCurrentIndex(1);  // as the workspace selects it
    EXPECT_EQ(m_pane->SelectedTabType(), "ATTRIBUTE");
    // The button is there even when it isn't shown. The same pointer is used after the later
    // InitPane calls, so InitPane may show or hide the button but must not replace it.
    auto* close = m_pane->findChild<QWidget*>(QStringLiteral("btnClosePane"));
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isVisible()) << "InitPane(False) builds no pane tool";

    m_pane->InitPane();
    ASSERT_TRUE(close->isVisible());
    m_events.clear();
    // A real click on the widget, so the link from the button to the event is tested as well.
    // ClosePane is only announced; the pane leaves the closing to its owner.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(m_events, QStringList({"<XML><METHOD>ClosePane</METHOD></XML>"}));
    // Outside a workspace (the task list) there is no close button.
    m_pane->setInWorkspace(false);
    m_pane->InitPane();
    EXPECT_FALSE(close->isVisible());
    // Move takes twips.
    m_pane->Move(150, 300, 9000, 4500);
    // At 15 twips to the pixel, 150 and 300 become 10 and 20, and 9000 by 4500 becomes 600 by 300.
    EXPECT_EQ(m_pane->geometry(), QRect(10, 20, 600, 300));
    m_pane->setTabsNode(zyl::vbNothing());
    // With Nothing as the tabs node the reload ends in an empty pane instead of an error.
    m_pane->ReloadTabs();
    EXPECT_EQ(m_pane->tabCount(), 0);
}

// The attributes tab's edits not saved yet: the container names the tab until the object is
// shown again.
TEST_F(GenPropertyTest, TheContainerReportsAnAttributesTabWithUnsavedEdits) {
    ASSERT_TRUE(m_document.loadXML(
        QStringLiteral("<TABS><ATTRIBUTES><ORDER>0</ORDER><LABEL>Attributes</LABEL><TYPE>ATTRIBUTE</TYPE>"
                       "<COMPONENT_ID>zylAttrsControl.ctlAttributes</COMPONENT_ID>"
                       "<COMMANDBARS_FILE>mnuAttributes.xml</COMMANDBARS_FILE></ATTRIBUTES>") +
        genPropLinksTab(QStringLiteral("PROJECT"), QStringLiteral("PROJECT"), {QStringLiteral("PROJECT.PROJECT_ID")},
                        QStringLiteral("1"), QStringLiteral("LBL_PROJECT")) +
        QStringLiteral("</TABS>")));
    std::shared_ptr<QObject> hostServices = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
    clsCommWrapper2 comm;
    m_pane->setHost(hostServices.get());
    m_pane->setComm(&comm);
    m_pane->setTabsNode(QVariant::fromValue(m_document.documentElement()));
    setParent(QStringLiteral("P-1000"), QStringLiteral("B"));
    m_pane->InitPane();
    m_pane->show();
    m_pane->Refresh();
    // Looks at the attached-items tab alone, which is hidden here and has nothing to wait for. The
    // attributes tab is taken to be filled when Refresh returns.
    ASSERT_TRUE(genPropRunUntil([this] { return genPropIdle(*m_pane); }));
    ASSERT_EQ(m_pane->tabCount(), 2);
    EXPECT_EQ(m_pane->UnsavedTab(), "") << "nothing edited; the other tab has no such member";

    // An edit as the grid makes it: the value written and the row marked changed.
    QObject* control = m_pane->tab(0)->Control();
    auto* grid = qobject_cast<QWidget*>(control)->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
    ASSERT_NE(grid, nullptr);
    // Two steps make an edit: the value is written through the control, then the row's UI_UPDATED
    // cell is set to 1 below. The rows and columns are looked up by key, so the test doesn't
    // depend on their order.
    zyl::CallByName(control, QStringLiteral("SetAttributeProperty"),
                    QVariantList{QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"), QStringLiteral("Edited")});
    const int nameCol = grid->ColIndex(QStringLiteral("ATTR_NAME"));
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, nameCol) == QLatin1String("ITEM.ITEM_NAME"))
            grid->setTextMatrix(r, grid->ColIndex(QStringLiteral("UI_UPDATED")), QStringLiteral("1"));
    EXPECT_EQ(m_pane->UnsavedTab(), "ATTRIBUTES");
    EXPECT_EQ(m_pane->UnsavedTab(), "ATTRIBUTES") << "asking changes nothing";

    // The object shown again (another one here): the server's values, nothing unsaved.
    setParent(QStringLiteral("P-1300"), QStringLiteral("C"));
    // Loading another object drops the edit and its mark. This is checked directly after Refresh,
    // without waiting for events.
    m_pane->Refresh();
    EXPECT_EQ(m_pane->UnsavedTab(), "");
}

TEST_F(GenPropertyTest, TheProviderTabWorksInTheContainer) {
    QString node = QString::fromUtf8(zyltest::readFile(
        QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../client/src/zylprov/tests/fixtures/provider_tab.xml")));
    ASSERT_FALSE(node.isEmpty());
    // Adds a caption and the component's identifier, placed behind BASE_CLASS. If that text isn't
    // found, nothing is inserted and the container falls back to the attached-items tab headed by
    // the element's name, which the caption check below would show.
    node.replace(QStringLiteral("<BASE_CLASS>ITEM_MNF</BASE_CLASS>"),
                 QStringLiteral("<BASE_CLASS>ITEM_MNF</BASE_CLASS><LABEL>Providers</LABEL>"
                                "<COMPONENT_ID>zylprov.ctlProvider</COMPONENT_ID>"));
    // An XML declaration may stand only at the very start of a document. The node is about to be
    // wrapped in a TABS element, where it would make the text unreadable.
    node.remove(QRegularExpression(QStringLiteral("<\\?xml[^>]*\\?>")));
    ASSERT_TRUE(m_document.loadXML(QStringLiteral("<TABS>") + node + QStringLiteral("</TABS>")));
    std::shared_ptr<QObject> hostServices = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
    clsCommWrapper2 comm;
    clsUI_DefWrapper uiDef;
    // Collection.Add takes the value first and the key second. The UI definition goes in as a
    // plain object pointer, so the local object must live as long as the tab uses it; the pane is
    // closed before this test ends.
    zyl::Collection params;
    params.Add(QVariant::fromValue<QObject*>(&uiDef), QStringLiteral("UI_DEF_OBJ"));
    params.Add(QString(), QStringLiteral("VALID_COMMANDS"));
    params.Add(QString(), QStringLiteral("SpaceMode"));
    params.Add(QStringLiteral("UNDEFINED"), QStringLiteral("ITEM.STATUS"));
    m_pane->setHost(hostServices.get());
    m_pane->setComm(&comm);
    m_pane->setTabsNode(QVariant::fromValue(m_document.documentElement()));
    m_pane->setParams(params);
    setParent(QStringLiteral("P-1110"), QStringLiteral("A"));
    m_pane->InitPane();
    m_pane->show();
    ASSERT_EQ(m_pane->tabCount(), 1);
    EXPECT_EQ(m_pane->tabBar()->tabText(0), "Providers");
    QObject* control = m_pane->tab(0)->Control();
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(control, QStringLiteral("Host"))), hostServices.get());
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(control, QStringLiteral("Comm"))), &comm);
    m_pane->Refresh();
    // One turn of the event loop has to be enough here, since genPropIdle doesn't look at provider
    // tabs and would report idle at once.
    QCoreApplication::processEvents();
    EXPECT_EQ(genPropColumn(m_pane->tab(0), QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("fgManufacturer")),
              QStringList({"M-01", "M-03"}));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty())
        << zyltest::scriptedDialogs().records().value(0).text.toStdString();
    m_events.clear();
    zyl::CallByName(control, QStringLiteral("ShowCustFields"));
    EXPECT_EQ(m_events, QStringList({"<XML><METHOD>ShowCustFields</METHOD></XML>"}));
    QTemporaryDir pictures;
    EXPECT_TRUE(m_pane->grab().toImage().save(pictures.filePath(QStringLiteral("genproperty_provider_tab.png"))));
    QPointer<QObject> watched = control;
    m_pane->CloseMe();
    // No event loop turn is needed here, because none of the tab's own events is running. Release
    // waits only for a tab that is still inside its event.
    EXPECT_TRUE(watched.isNull());
}

#include "GenPropertyTest.moc"
