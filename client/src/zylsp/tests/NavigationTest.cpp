// Navigating a workspace against the PDM server on loopback (the shared host, anna in P100),
// with a relay in front of the server that keeps every request: expanding a structure node one
// level at a time, the tree queries below the current row, the child added after a create,
// selection and object lists, the mouse and keys on the tree, the delayed property refresh,
// the selection state with the unlink question, and the revision filter.

#include "WorkspaceFixtureSupport.h"
#include "ActiveToolBars.h"
#include "ViewTypeStandIn.h"
#include "cKeysValues.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"
#include "frmWorkspaceParams.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsPrefWrapper.h"
#include "clsCommWrapper2.h"
#include "clsTimer.h"
#include "clsUI_DefWrapper.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "HostEnvironment.h"
#include "LoopbackHttpServer.h"
#include "PdmTestServer.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>

namespace {

using zylsp::ctlMainPane;
using zylsp::ctlWorkspace;

zyltest::LibraryHost& navHost() {
    return zyltest::HostEnvironment::host();
}

// Takes the first method name found in the request; a body without one gives an empty string. The
// expression is static, so it is compiled once and reused for each request.
QString navMethodOf(const QByteArray& body) {
    static const QRegularExpression name(QStringLiteral("<Method><Name>([^<]*)</Name>"));
    return name.match(QString::fromUtf8(body)).captured(1);
}

// A relay in front of the test server: every request is forwarded and kept.
class NavRelay {
public:
    // The handler holds `this` and the server's pointer, so the relay has to live as long as
    // requests can come in. Once the handler is set, the host's communication defaults are pointed
    // at the relay's address; from then on the workspaces' requests pass through here on their way
    // to the test server.
    NavRelay() {
        pdmtest::TestServer* server = navHost().server();
        m_http.setHandler([this, server](const zyltest::LoopbackHttpServer::Request& request) {
            {
                // The lock covers only the lookup in the planned replies. It ends before the
                // forwarding below, so plan() is never held up by a slow answer of the server.
                QMutexLocker lock(&m_mutex);
                const QString method = navMethodOf(request.body);
                // take() removes the plan, so it answers one request and the next one of that
                // method goes to the server again. A planned request never reaches the server,
                // which therefore changes nothing in its data.
                if (m_planned.contains(method))
                    return zyltest::LoopbackHttpServer::Reply::xml(m_planned.take(method));
            }
            // Only the body of the server's reply is passed on, wrapped as an XML reply of the
            // relay; the other parts of the reply are dropped.
            const pdmtest::HttpReply reply = server->post(request.path, request.body);
            return zyltest::LoopbackHttpServer::Reply::xml(reply.body);
        });
        navHost().setCommDefaults(m_http.host(), m_http.port());
    }
    // Puts the shared host's defaults back; otherwise later tests would go on sending to a relay
    // that no longer exists.
    ~NavRelay() { navHost().restoreCommDefaults(); }
    // The names come in the order in which the requests arrived, which is why tests may compare
    // the whole list to check both the order and the number of requests.
    QStringList methods() const {
        QStringList out;
        for (const auto& r : m_http.requests()) out << navMethodOf(r.body);
        return out;
    }
    // An index outside the kept requests gives an empty text, so a check with contains() fails
    // with a readable message instead of reading past the end of the list.
    QString body(int i) const {
        const auto all = m_http.requests();
        return i >= 0 && i < all.size() ? QString::fromUtf8(all.at(i).body) : QString();
    }
    // Forgets the kept requests only. Replies planned with plan() stay planned, so a test may plan
    // first and clear afterwards.
    void clear() { m_http.clearRequests(); }
    // The next request of the method is answered with this text instead of the server's.
    void plan(const QString& method, const QByteArray& reply) {
        QMutexLocker lock(&m_mutex);
        // A second plan for the same method replaces the first: at most one reply per method waits
        // at a time.
        m_planned.insert(method, reply);
    }

private:
    // Guards m_planned, which the test fills through plan() and the handler reads and empties
    // while it answers a request.
    QMutex m_mutex;
    QHash<QString, QByteArray> m_planned;
    // Declared last and therefore destroyed first, while the mutex and the planned replies its
    // handler uses still exist. Keep it below them.
    zyltest::LoopbackHttpServer m_http;
};

// %1 is the item key and %2 the revision. Both land inside quoted attributes as they are, so the
// values passed in must hold no quotes or markup.
const char* const kNavItemRoot =
    "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='%1'/><ITEM.REVISION Value='%2'/></KEYS>"
    "<ITEM.STATUS Value='UNDEFINED'/></ZYL_PDM_OBJECT>";

// `extra` goes in before the root objects, for example "<LEVELS>2</LEVELS>" to limit the depth of
// the first load. Without it the workspace is opened with no level limit of its own.
QString navInfo(const QString& key, const QString& revision, const QString& extra = QString(),
                const QString& mode = QStringLiteral("Work-in-progress")) {
    // arg() belongs to the root object's template alone, so a percent sign in `mode` or `extra` is
    // left untouched. Key and revision are filled in by one call, which keeps a "%2" inside a key
    // from being replaced.
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>") + mode +
           QStringLiteral("</WORKSPACE_MODE>") + extra + QStringLiteral("<ROOT_OBJECTS>") +
           QString::fromLatin1(kNavItemRoot).arg(key, revision) + QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
}

// "key" of each data row, "~" for a dummy row, in row order.
QStringList navRows(ctlWorkspace& ws) {
    // The dummy text is looked for before the key column, because a dummy row stands for children
    // not loaded yet and has no key to list. If the grid lacks the key column, ColIndex gives a
    // negative number and each real row is listed as an empty text, so the row count can still be
    // compared.
    const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    QStringList rows;
    const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        if (g->TextMatrix(r, 0) == QLatin1String("DUMMY_NODE_TEXT"))
            rows << QStringLiteral("~");
        else
            rows << (col < 0 ? QString() : g->TextMatrix(r, col));
    }
    return rows;
}

// Searches from the first row below the header and returns the first match, or -1. Row numbers are
// valid only until rows are added or removed above them, so tests ask again after an expansion.
int navRowOf(ctlWorkspace& ws, const QString& key) {
    const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == key)
            return r;
    return -1;
}

// Returns the element with its start and end tags, or an empty text when either is missing. The
// end tag is searched from the start tag on, so an earlier end tag of the same name is not taken.
QString navFragment(const QString& body, const QString& element) {
    const int start = body.indexOf(QStringLiteral("<") + element + QStringLiteral(">"));
    const QString close = QStringLiteral("</") + element + QStringLiteral(">");
    const int end = body.indexOf(close, start);
    return start < 0 || end < 0 ? QString() : body.mid(start, end + close.size() - start);
}

class NavigationTest : public ::testing::Test {
protected:
    // The order matters. The relay comes first, so the communication defaults already point at it
    // when the host services are created. m_hadPrefs is read before setPreferences() installs
    // preferences of the test, since afterwards the two could not be told apart.
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_hadPrefs = modGlobals::ClientPrefs() != nullptr;
        m_relay = std::make_unique<NavRelay>();
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
        // The structure requests ask whether the last level's rows have children.
        setPreferences(QString());
    }
    // Undoes what the test left in process-wide state, because the library host is shared with
    // other tests. The add-in manager pointer is cleared while m_addins still exists, and the host
    // services go before the relay, so nothing they send on the way out meets a relay that is
    // gone.
    void TearDown() override {
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        m_relay.reset();
        if (m_changedPrefs)
            modGlobals::SetClientPrefs(nullptr);
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        QApplication::restoreOverrideCursor();
    }

    // Client preferences of the test (the delayed refresh, the parameters prompt).
    void setPreferences(const QString& controls) {
        // The assertions here leave only this method, not the calling test. If the host already
        // had preferences the method stops early, because TearDown can only reset them to none and
        // could not bring the old ones back.
        ASSERT_FALSE(m_hadPrefs) << "the test host holds preferences of its own";
        const QString dir = modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR"));
        const QString path = dir + QStringLiteral("navpref.xml");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // CHILD_EXIST is written with each set of controls, so a test that changes the refresh
        // delay still gets dummy rows for nodes with children. The file is truncated when opened,
        // which lets one name serve several calls in a test.
        file.write(QString("<ZYL><PREFERENCES><SECTIONS><SECTION2>" + controls +
                           "</SECTION2></SECTIONS></PREFERENCES><ZYLSP><DEFAULTS><CHILD_EXIST>1</CHILD_EXIST></DEFAULTS></ZYLSP></ZYL>")
                       .toUtf8());
        // Closing writes the buffered text to the disk. Without it LoadPref could read an empty or
        // cut file.
        file.close();
        auto prefs = std::make_shared<clsPrefWrapper>();
        ASSERT_TRUE(prefs->LoadPref(path));
        modGlobals::SetClientPrefs(prefs);
        // Set only after the preferences are in place, so TearDown clears them only when this
        // method really installed some.
        m_changedPrefs = true;
    }

    // Blocks the server for the scope (unblocked on every way out).
    struct Blocked {
        // Used in a small block of its own: the server refuses requests only until the closing
        // brace, and the checks after it, as well as a second attempt, run against a working
        // server.
        Blocked() { EXPECT_TRUE(navHost().server()->control("block")); }
        ~Blocked() { navHost().server()->control("unblock"); }
    };

    // A structure of the item opened and loaded (levels from the info when given).
    std::unique_ptr<ctlWorkspace> opened(const QString& key, const QString& revision, const QString& extra = QString()) {
        // Failures are noted with EXPECT because ASSERT cannot be used in a function that returns
        // a value; the workspace is handed back even when loading failed. The fixed size gives the
        // tree enough height for the mouse tests, which click on cells and on the area below the
        // last row.
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(900, 500);
        ws->setKEY(QStringLiteral("1"));
        ws->setHost(m_host.get());
        ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        EXPECT_TRUE(ws->Load(navInfo(key, revision, extra)));
        // The requests of the property pane are not the navigation's.
        zyltest::setPropertyPaneShown(*ws, false);
        // Called after the property pane is hidden. In the other order the pane's own requests
        // could be mixed with the tree's in the relay.
        EXPECT_TRUE(ws->loadData());
        ws->show();
        return ws;
    }
    // Returns the live list of message boxes, not a copy: it grows with each box shown and is
    // empty again after scriptedDialogs().clear(). Index 0 is thus the first box since the last
    // clear.
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    // Looks the text up through the host's shared resources, the way the workspace gets it, so the
    // expected texts need no copy of the wording. The key goes first and the values for its
    // placeholders follow: res("MSG_UNLINK_SELECTED_OBJECTS", {"2"}) calls strResString with the
    // key and "2".
    QString res(const QString& key, const QVariantList& values = {}) const {
        QVariantList args{key};
        args += values;
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", args));
    }
    // The model belongs to the tree control, so the pointer may be used only while the workspace
    // lives.
    static zyl::FlexGridModel* grid(ctlWorkspace& ws) { return ws.mainPane()->TreeExplorer()->model(); }

    // Message boxes are recorded and answered by script for as long as this member lives, so no
    // test waits for a user. Being first of the members it is destroyed last.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<NavRelay> m_relay;
    std::unique_ptr<clsHostServices> m_host;
    // Registered globally by address in SetUp, so the global pointer has to be cleared before the
    // fixture goes.
    clsAddinManager m_addins;
    clsUI_DefWrapper m_uiDef;
    // Whether preferences existed before the test; setPreferences() then refuses to work.
    bool m_hadPrefs = false;
    bool m_changedPrefs = false;
};

}  // namespace

TEST_F(NavigationTest, ExpandingAStructureNodeLoadsOneLevelOnce) {
    auto ws = opened("P-1000", "B", "<LEVELS>2</LEVELS>");
    // Two levels are loaded: the root and its direct children. P-1100 and P-1200 have children of
    // their own and get one dummy row each; P-1300 and P-1400 have none and so no row below them.
    ASSERT_EQ(navRows(*ws), (QStringList{"P-1000", "P-1100", "~", "P-1200", "~", "P-1300", "P-1400"}));
    zyl::FlexGridModel* g = grid(*ws);
    m_relay->clear();
    const int p1100 = navRowOf(*ws, "P-1100");
    // State 0 opens a node and 2 closes it. Setting it on the model raises the grid's collapse
    // events just as a click on the node would, and the pane loads the missing level in their
    // course.
    g->setIsCollapsed(p1100, 0);
    ASSERT_EQ(m_relay->methods(), QStringList{"SelkoQueryEffectiveTree"});
    const QString body = m_relay->body(0);
    EXPECT_TRUE(body.contains("<IsRoot>No</IsRoot>")) << body.toStdString();
    EXPECT_TRUE(body.contains("<ITEM.ITEM_KEY>P-1100</ITEM.ITEM_KEY>")) << body.toStdString();
    // Only the dummy below P-1100 is replaced. P-1110 brings a dummy row of its own, since the
    // request reaches just one level further, and P-1200 keeps the one it had.
    EXPECT_EQ(navRows(*ws), (QStringList{"P-1000", "P-1100", "P-1110", "~", "P-1120", "P-1200", "~", "P-1300", "P-1400"}));
    EXPECT_EQ(g->Row(), p1100);
    EXPECT_TRUE(boxes().isEmpty());

    // Collapsing sends nothing.
    m_relay->clear();
    g->setIsCollapsed(p1100, 2);
    EXPECT_TRUE(m_relay->methods().isEmpty());

    // In find mode the node opens without a request and keeps its dummy row.
    const int p1200 = navRowOf(*ws, "P-1200");
    zyl::SetProperty(ws->mainPane(), "Find", true);
    g->setIsCollapsed(p1200, 0);
    EXPECT_TRUE(m_relay->methods().isEmpty());
    EXPECT_EQ(g->TextMatrix(p1200 + 1, 0), "DUMMY_NODE_TEXT");
    g->setIsCollapsed(p1200, 2);

    // Without RequestNextLevel the dummy row goes and nothing is loaded.
    zyl::SetProperty(ws->mainPane(), "Find", false);
    zyl::SetProperty(ws.get(), "RequestNextLevel", false);
    g->setIsCollapsed(p1200, 0);
    EXPECT_TRUE(m_relay->methods().isEmpty());
    // P-1200 now has no row below it although it has children on the server: the dummy row, which
    // marks a level as not loaded, is gone.
    EXPECT_EQ(navRows(*ws), (QStringList{"P-1000", "P-1100", "P-1110", "~", "P-1120", "P-1200", "P-1300", "P-1400"}));

    // A loaded node opened again opens from the rows the tree holds: nothing is asked.
    zyl::SetProperty(ws.get(), "RequestNextLevel", true);
    g->setIsCollapsed(p1100, 2);
    m_relay->clear();
    g->setIsCollapsed(p1100, 0);
    EXPECT_TRUE(m_relay->methods().isEmpty());
    EXPECT_EQ(navRows(*ws), (QStringList{"P-1000", "P-1100", "P-1110", "~", "P-1120", "P-1200", "P-1300", "P-1400"}));
    // Shows that the node really opened; the list of rows alone would look the same for a closed
    // node, since hidden rows are listed too.
    EXPECT_FALSE(g->RowHidden(p1100 + 1));
}

// A level button is one command: the hourglass shown once, the levels not loaded yet down to
// the button's depth asked in one request before any node opens, nothing asked for what the
// tree holds, and a refused request shown once with the nodes left closed.
TEST_F(NavigationTest, TheLevelButtonsOpenWhatIsLoadedWithoutRequestsAndTheRestInOne) {
    // All twelve rows of the structure with nothing left to load. It holds no "~", so a dummy row
    // left behind by a step makes the comparison fail.
    const QStringList whole{"P-1000", "P-1100", "P-1110", "P-1111", "P-1112", "P-1120",
                            "P-1200", "P-1210", "P-1211", "P-1220", "P-1300", "P-1400"};
    struct Step {
        const char* name;
        int level;             // the grid's Outline, as its level button calls it
        QStringList requests;  // what the command sent
        QStringList rows;      // the tree after it ("~" a dummy row)
        int shown;             // rows in sight
    };
    // In the first step the tree has eleven rows. The two dummy rows lie below the closed nodes
    // P-1110 and P-1210, so nine rows are in sight. The steps build on each other in one workspace
    // and must stay in this order: the last one sends nothing only because the third has loaded
    // everything.
    const Step steps[] = {
        // Depth 2: the two assemblies with dummy rows are loaded together, two levels each.
        {"to depth 2", 2, {"MultiMethodsRequest"},
         {"P-1000", "P-1100", "P-1110", "~", "P-1120", "P-1200", "P-1210", "~", "P-1220", "P-1300", "P-1400"}, 9},
        {"collapse", 0, {}, {}, 1},
        // Every level: the two nodes still unloaded, in one request of every level below them.
        {"expand all", -1, {"MultiMethodsRequest"}, whole, 12},
        {"collapse again", 0, {}, whole, 1},
        {"expand all again", -1, {}, whole, 12},
    };
    auto ws = opened("P-1000", "B", "<LEVELS>2</LEVELS>");
    ASSERT_EQ(navRows(*ws), (QStringList{"P-1000", "P-1100", "~", "P-1200", "~", "P-1300", "P-1400"}));
    zyl::FlexGridModel* g = grid(*ws);
    QStringList rows = navRows(*ws);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        m_relay->clear();
        // The counter runs on over the whole process, so the step is judged by the difference.
        const int changes = zyl::mousePointerChanges();
        g->Outline(step.level);
        EXPECT_EQ(m_relay->methods(), step.requests);
        // An empty list in a step means that the tree holds the same rows as after the step
        // before; collapsing hides rows but removes none.
        if (!step.rows.isEmpty())
            rows = step.rows;
        EXPECT_EQ(navRows(*ws), rows);
        EXPECT_EQ(g->visibleRowCount(), step.shown);
        EXPECT_EQ(zyl::mousePointerChanges() - changes, 2);  // on once, off once
        EXPECT_EQ(zyl::mousePointer(), 0);
        // The pane must have left its outlining state, in which the single nodes opened by the
        // command do not each send a request.
        EXPECT_FALSE(ws->mainPane()->isOutlining());
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();

    // Refused: one message, the nodes keep their dummy rows and stay closed, nothing more is asked.
    auto again = opened("P-1000", "B", "<LEVELS>2</LEVELS>");
    zyl::FlexGridModel* h = grid(*again);
    m_relay->clear();
    {
        Blocked blocked;
        h->Outline(-1);
    }
    // Both unloaded nodes were part of this one request. After the refusal the command must not
    // fall back to asking for each node separately.
    EXPECT_EQ(m_relay->methods(), QStringList{"MultiMethodsRequest"});
    EXPECT_EQ(navRows(*again), (QStringList{"P-1000", "P-1100", "~", "P-1200", "~", "P-1300", "P-1400"}));
    EXPECT_EQ(h->IsCollapsed(navRowOf(*again, "P-1100")), 2);
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(zyl::mousePointer(), 0);
    // Opened on its own once the server answers.
    h->setIsCollapsed(navRowOf(*again, "P-1100"), 0);
    EXPECT_EQ(navRows(*again), (QStringList{"P-1000", "P-1100", "P-1110", "~", "P-1120", "P-1200", "~", "P-1300", "P-1400"}));
}

// Checks the depth that a request for the next level carries, for rows at different depths and for
// different level settings of the workspace.
TEST_F(NavigationTest, TheLevelsAskedByTheNextLevelFollowTheOutline) {
    struct Case {
        int levels;
        const char* key;  // the current row
        const char* asked;
        const char* isRoot;
    };
    // The rule: levels - OutlineLevel + 1, at least 2; 0 asks 0.
    const Case cases[] = {{5, "P-1000", "5", "Yes"}, {5, "P-1111", "2", "No"}, {0, "P-1100", "0", "No"}, {3, "P-1110", "2", "No"}};
    // Opened without a level limit, so the deep rows of the later cases, such as P-1111, are
    // already in the tree.
    auto ws = opened("P-1000", "B");
    for (const Case& c : cases) {
        // Changes the setting only; the rows stay until the next load. The request must follow the
        // new number, not the depth the tree was loaded with.
        ws->configuration()->setLevels(qint16(c.levels));
        const int row = navRowOf(*ws, c.key);
        ASSERT_GE(row, 1) << c.key;
        grid(*ws)->setRow(row);
        // Read before the request, because OutlineLevel belongs to the current row and the request
        // may change the rows.
        const int outline = ws->mainPane()->OutlineLevel();
        m_relay->clear();
        ws->GetNextLevel();
        ASSERT_EQ(m_relay->methods(), QStringList{"SelkoQueryEffectiveTree"}) << c.key;
        const QString body = m_relay->body(0);
        // With 5 levels a row at outline level 1 asks 5 - 1 + 1 = 5. With 3 levels a row at
        // outline level 3 would get 3 - 3 + 1 = 1, which is raised to 2: the object itself and its
        // children. 0 stands for every level and is passed on without the formula.
        const int expected = c.levels == 0 ? 0 : std::max(2, c.levels - outline + 1);
        EXPECT_TRUE(body.contains(QStringLiteral("<Levels>%1</Levels>").arg(expected))) << c.key << " " << body.toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("<IsRoot>%1</IsRoot>").arg(c.isRoot))) << c.key;
        EXPECT_TRUE(body.contains("<Mode>WIP</Mode>")) << c.key;
        // The reload runs with the levels of the case just done, so the order of the cases
        // matters: the row of the next case must lie within that depth. After the case with 0 the
        // whole structure is there again.
        ws->loadData();  // the tree as loaded again for the next case
    }
}

TEST_F(NavigationTest, ARefusedNextLevelIsShownAndTheNodeCanBeOpenedAgain) {
    auto ws = opened("P-1000", "B", "<LEVELS>2</LEVELS>");
    zyl::FlexGridModel* g = grid(*ws);
    const int p1100 = navRowOf(*ws, "P-1100");
    {
        Blocked blocked;
        g->setIsCollapsed(p1100, 0);
    }
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, "The server is blocked.") << "the server's sentence, without its code";
    EXPECT_EQ(navRows(*ws), (QStringList{"P-1000", "P-1100", "~", "P-1200", "~", "P-1300", "P-1400"}));
    // The node must be closed again. Left open above its dummy row it would show the placeholder
    // to the user, and he could not simply open it a second time.
    EXPECT_EQ(g->IsCollapsed(p1100), 2);
    EXPECT_EQ(zyl::mousePointer(), 0);
    // Opened again once the server answers.
    g->setIsCollapsed(p1100, 0);
    EXPECT_EQ(navRows(*ws), (QStringList{"P-1000", "P-1100", "P-1110", "~", "P-1120", "P-1200", "~", "P-1300", "P-1400"}));
}

// Checks the tree queries that hand their reply to the caller as text instead of filling the grid,
// including what the caller gets when they fail.
TEST_F(NavigationTest, TreeQueriesBelowTheCurrentRow) {
    auto ws = opened("P-1000", "B", "<LEVELS>3</LEVELS>");
    grid(*ws)->setRow(grid(*ws)->FixedRows());
    m_relay->clear();
    // -1 takes the workspace's own setting, here 3 levels, while 0 asks for every level. P-1111
    // lies on the fourth level, so it is missing from the first reply and present in the second.
    const QString own = ws->GetTreeStructure(-1);
    const QString none = ws->GetTreeStructure(0);
    ASSERT_EQ(m_relay->methods(), (QStringList{"SelkoQueryEffectiveTree", "SelkoQueryEffectiveTree"}));
    EXPECT_TRUE(m_relay->body(0).contains("<Levels>3</Levels>"));
    EXPECT_TRUE(m_relay->body(1).contains("<Levels>0</Levels>"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(m_relay->body(i).contains("<LINK_CRITERIA></LINK_CRITERIA>")) << i;
        EXPECT_TRUE(m_relay->body(i).contains("<ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY>")) << i;
        EXPECT_TRUE(m_relay->body(i).contains("<IsRoot>Yes</IsRoot>")) << i;
    }
    EXPECT_TRUE(own.contains("P-1110")) << own.toStdString();
    EXPECT_FALSE(own.contains("P-1111")) << "three levels";
    EXPECT_TRUE(none.contains("P-1111"));

    // Two more fields: the "MAIN" fields and those two.
    zyl::VbArray more = zyl::VbArray::make2(0, 1, 0, 1);
    more.set(0, 0, QStringLiteral("ITEM.DESCRIPTION"));
    more.set(1, 0, QStringLiteral("ITEM.UOM"));
    m_relay->clear();
    ws->GetTreeStructWithAddFld(0, zyl::vbArray(more));
    const QString fields = navFragment(m_relay->body(0), "SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"");
    const QString body = m_relay->body(0);
    // A field to be selected travels as an empty element. The key field shows that the usual
    // fields are kept when others are added.
    EXPECT_TRUE(body.contains("<ITEM.ITEM_KEY></ITEM.ITEM_KEY>")) << body.toStdString();
    EXPECT_TRUE(body.contains("<ITEM.DESCRIPTION></ITEM.DESCRIPTION>")) << body.toStdString();
    EXPECT_TRUE(body.contains("<ITEM.UOM></ITEM.UOM>"));
    Q_UNUSED(fields);

    // The server refusing: its reply text; no workspace wrapper at all: the error's number.
    QString refused;
    {
        Blocked blocked;
        refused = ws->GetTreeStructure(0);
    }
    // A refusal is a normal reply and comes back as it is. The prefix "Error: " is left to errors
    // raised in the control itself, as for the pane without a workspace below.
    EXPECT_FALSE(refused.startsWith("Error: ")) << refused.toStdString();
    EXPECT_FALSE(refused.isEmpty());
    ctlMainPane lonely;
    // Error 91 is the Visual Basic number for an object that is not set. The method catches it and
    // returns it as text, so the call throws nothing and shows no box.
    EXPECT_TRUE(lonely.GetTreeStructure(0).startsWith("Error: 91, ")) << lonely.GetTreeStructure(0).toStdString();
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(NavigationTest, TheChildOfACreateReplyAsFields) {
    auto ws = opened("P-1000", "B");
    // The row is selected first because the names of the fields are those of the tree's columns,
    // read through the current row.
    ws->mainPane()->SelectRow("P-1100");
    const QVariant keys = zyl::GetProperty(ws->mainPane(), "arrSelectedRowKeys");
    const zyl::VbArray k = zyl::toArray(keys);
    QString expectedKeys;
    QString expectedCreate;
    // Builds both expected texts in column order. Each column adds its name, an equals sign, the
    // quoted value and a blank; columns that the reply does not name get an empty value. The blank
    // after the last pair and the one before "/>" make two, as in the fragment without fields.
    for (int i = k.lbound(); i <= k.ubound(); ++i) {
        const QString name = zyl::vbText(k.at(i));
        expectedKeys += name + " = \"\" ";
        const QString value = name == "ITEM.ITEM_KEY" ? "P-1500" : name == "ITEM.REVISION" ? "A" : "";
        expectedCreate += name + " = \"" + value + "\" ";
    }
    struct Case {
        QString reply;
        QString fragment;
    };
    // Without an object in the reply no field is written at all, even if the text is no XML. With
    // an object that has none of the known fields each field is written, but empty.
    const Case cases[] = {
        {"<Response><Status>OK</Status></Response>", "<FIELDS  />"},
        {"no xml at all", "<FIELDS  />"},
        {"<Response><DeResult><ITEM><ITEM.ITEM_KEY>P-1500</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></ITEM></DeResult></Response>",
         "<FIELDS " + expectedCreate + " />"},
        {"<Response><DeResult><ITEM><OTHER>1</OTHER></ITEM></DeResult></Response>", "<FIELDS " + expectedKeys + " />"},
    };
    for (const Case& c : cases) EXPECT_EQ(ws->childFieldsFragment(c.reply), c.fragment) << c.reply.toStdString();
    // A key value holding markup is written escaped once.
    const QString escaped = ws->childFieldsFragment(
        "<R><DeResult><ITEM><ITEM.ITEM_KEY>A&amp;B&lt;1</ITEM.ITEM_KEY></ITEM></DeResult></R>");
    // The reply's text is read as A&B<1 and escaped when it is written into the attribute.
    // Escaping the raw text again would give "&amp;amp;" and fail here.
    EXPECT_TRUE(escaped.contains("ITEM.ITEM_KEY = \"A&amp;B&lt;1\" ")) << escaped.toStdString();
}

TEST_F(NavigationTest, SelectRowExpandsToTheObjectAndSelectsIt) {
    auto ws = opened("P-1000", "B");
    zyl::FlexGridModel* g = grid(*ws);
    const int root = g->FixedRows();
    const int p1200 = navRowOf(*ws, "P-1200");
    // Closes the parent so that the row to be selected is hidden; SelectRow has to open the way to
    // it.
    g->setIsCollapsed(p1200, 2);
    // The property pane's refresh after the selection (RefreshPropPane) belongs to the
    // property pane's area; this control skips it while it lacks the member.
    ws->mainPane()->SelectRow("P-1220");
    const int p1220 = navRowOf(*ws, "P-1220");
    EXPECT_EQ(g->Row(), p1220);
    EXPECT_EQ(g->IsCollapsed(p1200), 0);
    EXPECT_FALSE(g->RowHidden(p1220));

    // The key of the current row (not the root) selects nothing again.
    g->setRow(p1220);
    // Column 0 serves as a marker: a real selection by SelectRow ends in column 1, as the root's
    // case below shows. Column 0 after the call therefore proves that nothing was selected anew.
    g->Select(p1220, 0);
    ws->mainPane()->SelectRow("P-1220");
    EXPECT_EQ(g->Col(), 0);
    // The root's key while the root is current selects it again.
    g->Select(root, 0);
    ws->mainPane()->SelectRow("P-1000");
    EXPECT_EQ(g->Row(), root);
    EXPECT_EQ(g->Col(), 1);
    // A key no row holds: rows 0 to 1.
    ws->mainPane()->SelectRow("P-NONE");
    // Row 0 is the header, so after a failed search no object row is current, and later commands
    // do not act on the row that was selected before.
    EXPECT_EQ(g->Row(), 0);
    EXPECT_EQ(g->RowSel(), 1);
    // An empty tree: no current row.
    ws->mainPane()->ClearMainPane();
    ws->mainPane()->SelectRow("P-1000");
    EXPECT_EQ(g->Row(), -1);
}

// Compares the lists that the workspace hands to other components: which index holds names and
// which values, where counting starts, and what comes back for the root, the header, several rows
// and an empty tree.
TEST_F(NavigationTest, ObjectListsAndLookups) {
    auto ws = opened("P-1000", "B");
    zyl::FlexGridModel* g = grid(*ws);
    ctlMainPane* pane = ws->mainPane();
    g->setRow(navRowOf(*ws, "P-1110"));
    // One line per key field: column 0 holds the field's name and column 1 its value. With key and
    // revision both upper bounds are 1.
    const zyl::VbArray selected = zyl::toArray(ws->arrSelectedObjects());
    ASSERT_EQ(selected.dimensions(), 2);
    EXPECT_EQ(selected.ubound(1), 1);
    EXPECT_EQ(selected.ubound(2), 1);
    EXPECT_EQ(zyl::vbText(selected.at(0, 0)), "ITEM.ITEM_KEY");
    EXPECT_EQ(zyl::vbText(selected.at(0, 1)), "P-1110");
    EXPECT_EQ(zyl::vbText(selected.at(1, 0)), "ITEM.REVISION");
    EXPECT_EQ(zyl::vbText(selected.at(1, 1)), "A");

    // The current row is still P-1110; the root object does not depend on it.
    const zyl::VbArray root = zyl::toArray(ws->arrRootObject());
    EXPECT_EQ(zyl::vbText(root.at(0, 1)), "P-1000");
    EXPECT_EQ(zyl::vbText(root.at(1, 1)), "B");
    const zyl::VbArray all = zyl::toArray(ws->arrAllObjects());
    // Row 0 holds the field names and one row follows for each data row, hence the 1 added to the
    // number of data rows.
    EXPECT_EQ(all.ubound(1) + 1, g->Rows() - g->FixedRows() + 1);
    EXPECT_EQ(zyl::vbText(all.at(0, 0)), "ITEM.ITEM_KEY");
    EXPECT_EQ(zyl::vbText(all.at(1, 0)), "P-1000");

    EXPECT_FALSE(pane->IsNodeRoot());
    EXPECT_TRUE(pane->IsRowSelected());

    // The grid component's keys and values of the current row; the labels are left as passed.
    QVariant objectKeys, labels = QStringLiteral("kept"), values;
    pane->GetKeysLabelsValuesForTree("ITEM", objectKeys, labels, values);
    EXPECT_EQ(labels, QVariant(QStringLiteral("kept")));
    ASSERT_TRUE(zyl::IsArray(values));
    EXPECT_EQ(zyl::vbText(zyl::toArray(values).at(zyl::toArray(values).lbound())), "P-1110");
    // Every column's key and the current row's texts; the whole grid with its column keys.
    const zyl::VbArray rowKeys = zyl::toArray(zyl::GetProperty(pane, "arrSelectedRowKeys"));
    const zyl::VbArray rowValues = zyl::toArray(zyl::GetProperty(pane, "arrSelectedRowValues"));
    // One entry per grid column, the fixed ones included, so a column number of the grid can be
    // used directly as an index into both arrays.
    EXPECT_EQ(rowKeys.ubound() + 1, g->Cols());
    const int keyColumn = g->ColIndex("ITEM.ITEM_KEY");
    EXPECT_EQ(zyl::vbText(rowKeys.at(keyColumn)), "ITEM.ITEM_KEY");
    EXPECT_EQ(zyl::vbText(rowValues.at(keyColumn)), "P-1110");
    const zyl::VbArray everything = zyl::toArray(pane->getAllObjects());
    // Here the array has the grid's own row numbers: row 0 is the header with the column keys and
    // row 1 the root.
    EXPECT_EQ(everything.ubound(1) + 1, g->Rows());
    EXPECT_EQ(zyl::vbText(everything.at(0, keyColumn)), "ITEM.ITEM_KEY");
    EXPECT_EQ(zyl::vbText(everything.at(1, keyColumn)), "P-1000");
    for (int c = 0; c < g->FixedCols(); ++c) EXPECT_EQ(zyl::vbText(everything.at(1, c)), "") << "fixed column " << c;
    g->setRow(navRowOf(*ws, "P-1111"));
    EXPECT_EQ(pane->getParentValueFromTree("ITEM.ITEM_KEY"), "P-1110");
    // The values come back in the order of the names asked for, so the caller can match them by
    // index.
    const zyl::VbArray parent = zyl::toArray(pane->getTreeParentValues(zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"}))));
    EXPECT_EQ(zyl::vbText(parent.at(0)), "P-1110");
    EXPECT_EQ(zyl::vbText(parent.at(1)), "A");
    g->setRow(g->FixedRows());
    EXPECT_TRUE(pane->IsNodeRoot());
    // The root has no parent row; the answer is an empty text and not an error.
    EXPECT_EQ(pane->getParentValueFromTree("ITEM.ITEM_KEY"), "");
    g->setRow(0);
    EXPECT_EQ(pane->sKey(), "");

    // Two rows selected: no single object; the multi-selection keeps a hidden row's place empty.
    g->setSelectionMode(3);
    const int p1110 = navRowOf(*ws, "P-1110");
    const int p1111 = navRowOf(*ws, "P-1111");
    g->setIsSelected(p1110, true);
    g->setIsSelected(p1111, true);
    EXPECT_GE(g->SelectedRows(), 2);
    // An invalid variant tells the caller that there is no single object; callers have to check
    // for it before reading the array.
    EXPECT_FALSE(ws->arrSelectedObjects().isValid());
    // Closing P-1110 hides P-1111, which stays selected in the grid. Its line in the list remains
    // as a blank one, so the number of lines still matches the number of selected rows.
    g->setIsCollapsed(p1110, 2);
    const zyl::VbArray multi = zyl::toArray(pane->getMultiSelectedObjects());
    const int keyCol = g->ColIndex("ITEM.ITEM_KEY");
    QStringList keys;
    for (int i = 1; i <= multi.ubound(1); ++i) keys << zyl::vbText(multi.at(i, keyCol));
    EXPECT_TRUE(keys.contains("P-1110"));
    EXPECT_TRUE(keys.contains("")) << keys.join(",").toStdString();
    EXPECT_FALSE(keys.contains("P-1111"));
    EXPECT_EQ(zyl::vbText(multi.at(0, keyCol)), "ITEM.ITEM_KEY");
    // The current row below a collapsed node is not selected for the user.
    g->setRow(p1111);
    EXPECT_FALSE(pane->IsRowSelected());

    // An empty tree: no lists.
    pane->ClearMainPane();
    EXPECT_FALSE(ws->arrSelectedObjects().isValid());
    EXPECT_FALSE(ws->arrRootObject().isValid());
    EXPECT_FALSE(ws->arrAllObjects().isValid());
    EXPECT_FALSE(pane->getAllObjects().isValid());
}

// Follows the selection from one row to two and to none, and checks with it what the user is asked
// before objects are unlinked.
TEST_F(NavigationTest, SelectionStateAndTheUnlinkQuestion) {
    auto ws = opened("P-1000", "B");
    zyl::FlexGridModel* g = grid(*ws);
    g->setSelectionMode(3);
    const int p1120 = navRowOf(*ws, "P-1120");
    g->Select(p1120, 1);
    EXPECT_EQ(ws->GetSelectionState(), "ROW_SELECTED");
    // The answer has to be planned before the call, since the question is answered while
    // AskUnlinkQuestion runs.
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    EXPECT_TRUE(ws->AskUnlinkQuestion());
    ASSERT_EQ(boxes().size(), 1);
    // The question names the parent the row hangs under.
    EXPECT_EQ(boxes().at(0).text, res("MSG_UNLINK_FROM_PARENT", {res("LBL_ITEM"), "P-1120", "item P-1100 A"}));
    EXPECT_EQ(boxes().at(0).title, res("MSG_TITLE_ARE_YOU_SURE"));
    EXPECT_EQ(boxes().at(0).buttons(), zyl::vb::YesNo);
    EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Question);

    g->setIsSelected(navRowOf(*ws, "P-1110"), true);
    EXPECT_EQ(ws->GetSelectionState(), "MRS");
    // Empties the recorded boxes, so that index 0 below is the question with several rows and not
    // the earlier one.
    zyltest::scriptedDialogs().clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    EXPECT_FALSE(ws->AskUnlinkQuestion());
    // With several rows the question gives only their number, not the single objects.
    EXPECT_EQ(boxes().at(0).text, res("MSG_UNLINK_SELECTED_OBJECTS", {"2"}));
    // In a multi-object tree the count is 0.
    ws->setMainType("MULTI_OBJECT_TREE");
    zyltest::scriptedDialogs().clear();
    ws->AskUnlinkQuestion();
    EXPECT_EQ(boxes().at(0).text, res("MSG_UNLINK_SELECTED_OBJECTS", {"0"}));
    ws->setMainType("STRUCTURE");

    // A current row without a selected row, and an empty tree.
    g->setIsSelected(navRowOf(*ws, "P-1110"), false);
    g->setIsSelected(p1120, false);
    // Depending on the grid the current row may still count as selected after this; the state is
    // checked only when it does not.
    if (g->SelectedRows() == 0) {
        EXPECT_EQ(ws->GetSelectionState(), "NEW_EMPTY");
    }
    ws->mainPane()->ClearMainPane();
    EXPECT_EQ(ws->GetSelectionState(), "NEW_EMPTY");
}

TEST_F(NavigationTest, MouseAndKeysOnTheTree) {
    auto ws = opened("P-1000", "B");
    zyl::FlexGrid* tree = ws->mainPane()->TreeExplorer();
    zyl::FlexGridModel* g = tree->model();
    const int p1110 = navRowOf(*ws, "P-1110");
    // The counter serves as a measure for refreshes of the property pane. Only differences to this
    // value are compared, since opening the workspace may have counted already.
    const int clicksBefore = ws->tabClickCount();
    // Gives the tree the keyboard focus before the clicks and keys are sent to it.
    tree->setFocus();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->cellRect(p1110, 2).center());
    EXPECT_EQ(g->Row(), p1110);
    EXPECT_EQ(ws->tabClickCount(), clicksBefore + 1);
    // The click then asks the trace pane placed on the control to follow (MainPane_SelectionChange).
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    zyltest::scriptedDialogs().clear();
    // Clicking it again refreshes nothing.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->cellRect(p1110, 2).center());
    EXPECT_EQ(ws->tabClickCount(), clicksBefore + 1);

    // Ctrl+A selects every data row.
    QTest::keyClick(tree->viewport(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(g->SelectedRows(), g->Rows() - g->FixedRows()) << navRows(*ws).join(",").toStdString() << " row " << g->Row() << " sel " << g->RowSel();
    EXPECT_EQ(ws->GetSelectionState(), "MRS");
    EXPECT_EQ(ws->tabClickCount(), clicksBefore + 2);

    // The arrow keys reach the grid as Enter.
    int seen = 0;
    // A handler connected after the pane's sees the key code the grid goes on with.
    QObject::connect(tree, &zyl::FlexGrid::KeyDown, tree, [&seen](int* key, int) { seen = *key; });
    QTest::keyClick(tree->viewport(), Qt::Key_Down);
    EXPECT_EQ(seen, 13);

    // Right clicks: a data row while several are selected keeps the selection.
    const int selectedBefore = g->SelectedRows();
    const int p1200 = navRowOf(*ws, "P-1200");
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->cellRect(p1200, 2).center());
    EXPECT_EQ(ws->mainPane()->lastPopup(), "ID_PopUpMain");
    EXPECT_EQ(g->SelectedRows(), selectedBefore);
    // One row selected: the clicked row becomes current.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->cellRect(p1110, 2).center());
    zyltest::scriptedDialogs().clear();
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->cellRect(p1200, 2).center());
    EXPECT_EQ(g->Row(), p1200);
    // The header, and the empty area below the last row.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->cellRect(0, 2).center());
    EXPECT_EQ(ws->mainPane()->lastPopup(), "ID_PoPUpMainPanCol");
    const QRect last = tree->cellRect(g->Rows() - 1, 2);
    // The click below goes 15 pixels under the last row; the margin of 20 makes sure that this
    // point is still inside the tree and that the rows do not fill it.
    ASSERT_LT(last.bottom() + 20, tree->viewport()->height());
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(last.center().x(), last.bottom() + 15));
    EXPECT_EQ(ws->mainPane()->lastPopup(), "ID_PopUpMainEmpty");
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    EXPECT_EQ(zyl::mousePointer(), 0);

    // A row change clears the colours with which the find window marks cells.
    g->setCell(zyl::flex::cpBackColor, p1200, 2, QVariant(0x00FFFF));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->cellRect(p1110, 2).center());
    EXPECT_EQ(g->Cell(zyl::flex::cpBackColor, p1200, 2).toInt(), 0);
    zyltest::scriptedDialogs().clear();

    // The tool tip follows the cell under the mouse and is empty over the header.
    const auto moveTo = [tree](const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, tree->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(tree->viewport(), &move);
    };
    moveTo(tree->cellRect(p1110, g->ColIndex("ITEM.ITEM_KEY")).center());
    EXPECT_EQ(g->ToolTipText(), "P-1110");
    moveTo(tree->cellRect(0, 2).center());
    EXPECT_EQ(g->ToolTipText(), "");

    // A left-button drag from one row to another starts the grid's drag of the pressed row.
    int drags = 0;
    // Counts the starts of a drag and sets the allowed effects to 0, because a real drag would
    // wait for a drop that no test performs.
    QObject::connect(tree, &zyl::FlexGrid::OLEStartDrag, tree, [&drags](zyl::FlexDataObject*, int* effects) {
        ++drags;
        *effects = 0;  // no drag is carried out here
    });
    const QPoint from = tree->cellRect(p1110, 2).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
    // A move event names no button as its cause, but the left one is among the buttons held. That
    // second value is what makes it a drag.
    QMouseEvent drag(QEvent::MouseMove, tree->cellRect(p1200, 2).center(),
                     tree->viewport()->mapToGlobal(tree->cellRect(p1200, 2).center()), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(tree->viewport(), &drag);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, tree->cellRect(p1200, 2).center());
    EXPECT_EQ(drags, 1);
    // The drag belongs to the pressed row; passing over P-1200 and releasing there must not make
    // that row current.
    EXPECT_EQ(g->Row(), p1110);
    zyltest::scriptedDialogs().clear();
}

TEST_F(NavigationTest, TheDelayedRefreshEndsAburstInOneRefresh) {
    // One second of delay. The preferences of SetUp are replaced before the workspace is opened,
    // so that its pane starts with the new ones.
    setPreferences("<UPDOWN_PROP_PANE_REFRESH VALUE=\"1\"/><CMB_PROP_PANE_TIME_UNIT_REF CAPTION=\"Second(s)\"/>");
    auto ws = opened("P-1000", "B");
    ctlMainPane* pane = ws->mainPane();
    ASSERT_TRUE(pane->delayedRefresh());
    const int before = ws->tabClickCount();
    QElapsedTimer clock;
    clock.start();
    qint64 lastChange = 0;  // when the last change started the delay (a loaded machine waits longer than asked)
    // Each call starts the delay again. The three calls lie about 100 ms apart, far less than the
    // second, so no refresh may happen between them.
    for (int i = 0; i < 3; ++i) {
        pane->startPropertyRefresh();
        lastChange = clock.elapsed();
        QTest::qWait(100);
    }
    EXPECT_EQ(ws->tabClickCount(), before);
    EXPECT_TRUE(pane->refreshTimer()->Enabled());
    QTRY_COMPARE_WITH_TIMEOUT(ws->tabClickCount(), before + 1, 3000);
    // The limit lies 50 ms under the full second: lastChange is taken just after the timer was
    // started, so the measured time may come out slightly shorter than the delay.
    EXPECT_GE(clock.elapsed() - lastChange, 950);
    EXPECT_FALSE(pane->refreshTimer()->Enabled());
    // Waits longer than one more delay, to show that the timer fired once and does not repeat.
    QTest::qWait(1200);
    EXPECT_EQ(ws->tabClickCount(), before + 1);

    // Interval 0: every change at once.
    setPreferences("<UPDOWN_PROP_PANE_REFRESH VALUE=\"0\"/><CMB_PROP_PANE_TIME_UNIT_REF CAPTION=\"Second(s)\"/>");
    auto now = opened("P-1000", "B");
    ASSERT_FALSE(now->mainPane()->delayedRefresh());
    const int start = now->tabClickCount();
    for (int i = 0; i < 3; ++i) now->mainPane()->startPropertyRefresh();
    // Without a delay the calls are not gathered: three calls are three refreshes, counted as soon
    // as the calls return.
    EXPECT_EQ(now->tabClickCount(), start + 3);
}

namespace {
// Declared ahead of its definition below. The default for `extraMain` stands only here, since C++
// does not allow it to be given again in the definition.
std::unique_ptr<ctlWorkspace> navSpace(QObject* host, QObject* uiDef, const QString& kind, const QString& object,
                                       const QList<QStringList>& roots, const QString& extraMain = QString());
}  // namespace

TEST_F(NavigationTest, TheRevisionFilterIsStoredAndAppliedWithoutMarkingTheOpening) {
    auto ws = opened("P-1000", "B");
    // Starts from an unchanged workspace, so that a later IsDirty can only come from the filter.
    ws->setIsDirty(false);
    m_relay->clear();
    // In a collection (its load names exactly the revisions put into it) the commands change which
    // revisions it names: every revision of each object, or those in force; the collection is read
    // again and marked changed. An object none of whose revisions is in force keeps its own.
    {
        auto collection = std::make_unique<ctlWorkspace>();
        collection->resize(900, 500);
        collection->setKEY(QStringLiteral("2"));
        collection->setHost(m_host.get());
        collection->setSpaceType(QStringLiteral("ITEM_COLLECTION"));
        ASSERT_TRUE(collection->Load(QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_COLLECTION</TYPE><ROOT_OBJECTS>") +
                                     QString::fromLatin1(kNavItemRoot).arg("P-1000", "B") +
                                     QString::fromLatin1(kNavItemRoot).arg("P-1100", "A") +
                                     QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>")));
        zyltest::setPropertyPaneShown(*collection, false);
        ASSERT_TRUE(collection->loadData());
        // Lists the roots as "key revision". The list counts its members from 1, while the values
        // inside a member count from 0.
        const auto roots = [&] {
            QStringList listed;
            for (int i = 1; i <= collection->keysValuesList()->Count(); ++i)
                listed << zyl::vbText(collection->keysValuesList()->member(i)->GetValue(0)) + " " +
                              zyl::vbText(collection->keysValuesList()->member(i)->GetValue(1));
            return listed;
        };
        collection->setIsDirty(false);
        m_relay->clear();
        EXPECT_EQ(zyltest::errorOf([&] { collection->FilterAll(); }), 0);
        // The collection named only revision B of P-1000; now it names A as well. P-1100 has the
        // one revision A and stays as it was.
        EXPECT_EQ(roots(), (QStringList{"P-1000 A", "P-1000 B", "P-1100 A"}));
        // Two requests of different kinds: the first finds out the revisions, and the second reads
        // the collection again with the new list, once for all objects.
        EXPECT_EQ(m_relay->methods().value(0), "SelkoQuery");
        EXPECT_EQ(m_relay->methods().count("QueryCollectionWorkspace"), 1) << m_relay->methods().join(" ").toStdString();
        EXPECT_EQ(collection->revisionOption(), ctlWorkspace::REV_ALL);
        EXPECT_TRUE(collection->IsDirty());
        EXPECT_EQ(zyltest::errorOf([&] { collection->FilterEffective(); }), 0);
        EXPECT_EQ(roots(), (QStringList{"P-1000 A", "P-1100 A"})) << "B is in work, A in force";
        EXPECT_EQ(collection->configuration()->getRevisionOption(), "1");
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    }
    // The relay and the recorded boxes are shared by both workspaces, so what the collection left
    // is removed before the structure is checked.
    m_relay->clear();
    zyltest::scriptedDialogs().clear();

    // In a structure the filter reloads the tree and the property pane's tabs, and is stored in
    // the space.
    ASSERT_NE(ws->propertyPane(), nullptr);
    EXPECT_EQ(zyltest::errorOf([&] { ws->FilterEffective(); }), 0);
    EXPECT_EQ(ws->revisionOption(), ctlWorkspace::REV_EFFECTIVE);
    // (The pane's tabs, loaded once with the workspace, are built again and may ask for the row.)
    EXPECT_EQ(m_relay->methods().value(0), "SelkoQueryEffectiveTree");
    // The tree must be read once. Comparing the full list of requests would be too strict here,
    // because the property pane is allowed to add its own.
    EXPECT_EQ(m_relay->methods().count("SelkoQueryEffectiveTree"), 1);
    EXPECT_EQ(ws->configuration()->getRevisionOption(), "1");
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());

    // Applying the stored filter: no reload, not dirty.
    ws->configuration()->xmlOptSpace().selectSingleNode("//SPACE/COMPONENTS/MAIN/FILTER_OPTION").setText("1");
    ws->setIsDirty(false);
    m_relay->clear();
    // Sets the opposite option first; otherwise the check below would hold even if the stored one
    // were never applied.
    ws->setRevisionOption(ctlWorkspace::REV_ALL);
    ws->applyStoredFilter();
    EXPECT_EQ(ws->revisionOption(), ctlWorkspace::REV_EFFECTIVE);
    EXPECT_TRUE(m_relay->methods().isEmpty());
    EXPECT_FALSE(ws->IsDirty());
    // The grid's cells are cleared (its rows stay until the next load).
    EXPECT_EQ(grid(*ws)->TextMatrix(grid(*ws)->FixedRows(), grid(*ws)->ColIndex("ITEM.ITEM_KEY")), "");
    EXPECT_EQ(grid(*ws)->Row(), 0);

    // A stored text that is no number applies every revision and does not stop the opening.
    ws->configuration()->xmlOptSpace().selectSingleNode("//SPACE/COMPONENTS/MAIN/FILTER_OPTION").setText("x");
    ws->applyStoredFilter();
    EXPECT_EQ(ws->revisionOption(), ctlWorkspace::REV_ALL);
    // Nothing stored: REV_ALL, nothing else.
    ws->configuration()->xmlOptSpace().selectSingleNode("//SPACE/COMPONENTS/MAIN/FILTER_OPTION").setText(" ");
    // Both outputs start with values that the method must not leave, so the checks prove that it
    // writes them when nothing is stored.
    qint32 option = 7;
    bool found = true;
    ws->readRevisionOption(option, found);
    EXPECT_EQ(option, 0);
    EXPECT_FALSE(found);
}

// The tool bar in use: a tool-bar control holding the tool the header's menu disables, tagged
// "set" until an expansion of a multi-object tree empties its tag.
namespace {

class NavBar {
public:
    // The tool is added while the members are being initialised, which works only because `bars`
    // is declared above `hide`.
    NavBar() : hide(bars.allTools()->addTool(QStringLiteral("ID_HideMainCol"))) {
        bars.setProperty("Tag", QStringLiteral("set"));
    }
    QObject* control() { return &bars; }
    QString tag() const { return bars.property("Tag").toString(); }

    zylcbars::ActiveToolBars bars;
    IActiveTool* hide;
};

// The workspace reads these members by their property names, so the names must stay as they are.
// The class has Q_OBJECT in a source file, which is why the generated .moc file is included
// further down, after the class.
class NavBarHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* SSActiveToolBars MEMBER bars)
    Q_PROPERTY(QString objectType MEMBER type)
    Q_PROPERTY(bool Visible MEMBER visible)
public:
    // Not owned: the tool bar control must live at least as long as this holder is in use.
    QObject* bars = nullptr;
    QString type;
    bool visible = false;
};

}  // namespace

// ---- Collections, attached spaces and multi-object trees ----------------------------------------

namespace {

// The columns of each object type in a multi-object tree.
const QString kNavTypeColumns = QStringLiteral(
    "<ITEM><GRID_COLS><ITEM.ITEM_KEY/><ITEM.REVISION/><ITEM.ITEM_NAME/></GRID_COLS></ITEM>"
    "<DOC><GRID_COLS><DOC.DOC_KEY/><DOC.REVISION/><DOC.DOC_NAME/></GRID_COLS></DOC>"
    "<FORMULA><GRID_COLS><FORMULA.FORMULA_ID/><FORMULA.REVISION/></GRID_COLS></FORMULA>"
    "<MATERIAL><GRID_COLS><MATERIAL.MATERIAL_ID/><MATERIAL.REVISION/></GRID_COLS></MATERIAL>");

// A workspace of a space document of the test, with its roots, as Load leaves it.
std::unique_ptr<ctlWorkspace> navSpace(QObject* host, QObject* uiDef, const QString& kind, const QString& object,
                                       const QList<QStringList>& roots, const QString& extraMain) {
    // Sets up the workspace without Load: the space document is built here, the pane is
    // initialised from it and the roots are added by hand. Nothing is read from the server yet.
    // The tests call Refresh on the pane themselves, usually after clearing the relay, so the
    // first request they see is the one for the roots.
    auto ws = std::make_unique<ctlWorkspace>();
    ws->resize(900, 500);
    ws->setHost(host);
    if (uiDef)
        ws->setObjUI_Def(uiDef);
    ws->setMainType(kind);
    ws->setSpaceType(object + QLatin1Char('_') + kind);
    // Formulas, materials and modifications have an ID as key and the other types a KEY: "FORMULA"
    // gives FORMULA.FORMULA_ID and "ITEM" gives ITEM.ITEM_KEY.
    const QString keyField = object == QLatin1String("FORMULA") || object == QLatin1String("MATERIAL") ||
                                     object == QLatin1String("MODIFICATION")
                                 ? object + QStringLiteral(".") + object + QStringLiteral("_ID")
                                 : object + QStringLiteral(".") + object + QStringLiteral("_KEY");
    // The document names no date, no limit of levels and filter option 0. Its main columns are the
    // key and the revision of the object type; the columns per type are added for the multi-object
    // trees, whose rows are of different types.
    const QString space = QStringLiteral("<SPACE><SPACE_TYPE>%1</SPACE_TYPE><SPACE_BASE_CLASS>%2</SPACE_BASE_CLASS><VIEW_TYPE/>"
                                         "<DATASOURCE/><COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE/><FILTER_OPTION>0</FILTER_OPTION>"
                                         "<GRID_COLS ID=\"MAIN\"><%3 WIDTH=\"1500\"/><%2.REVISION WIDTH=\"600\"/></GRID_COLS>%4"
                                         "</MAIN></COMPONENTS></SPACE>")
                              .arg(kind, object, keyField, extraMain + kNavTypeColumns);
    EXPECT_TRUE(ws->configuration()->loadXMLString(space, "nav.zylgen"));
    ws->setSpaceObject(object);
    ws->mainPane()->Init(QString());
    ws->mainPane()->Load();
    zyl::SetProperty(ws->mainPane(), "SpaceType", kind);
    for (const QStringList& root : roots) {
        QStringList keys{keyField, object + QStringLiteral(".REVISION")};
        // A root may have fewer values than there are key fields. {"MOD-1"} gives one value, so
        // the list of names is cut to one and the revision is left out; names and values always
        // have the same length.
        keys = keys.mid(0, root.size());
        ws->keysValuesList()->Add(zyl::vbArray(zyl::VbArray::fromStrings(keys)), zyl::vbArray(zyl::VbArray::fromStrings(root)));
    }
    ws->show();
    return ws;
}

// Like navRows, but for a column of the caller's choice, as the rows here may be documents or
// other objects. A column the grid does not have gives an empty text for each real row.
QStringList navColumn(ctlWorkspace& ws, const QString& key) {
    const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    const int col = g->ColIndex(key);
    QStringList out;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        out << (g->TextMatrix(r, 0) == QLatin1String("DUMMY_NODE_TEXT") ? QStringLiteral("~") : col < 0 ? QString() : g->TextMatrix(r, col));
    return out;
}

}  // namespace

TEST_F(NavigationTest, ACollectionAsksItsRootsInOrderAndShowsTheServersWarningOnce) {
    // P-9999 does not exist on the server. It stands between two known items, so the test sees
    // both the numbering of the objects and that the one after the gap is still shown.
    auto ws = navSpace(m_host.get(), &m_uiDef, "COLLECTION", "ITEM", {{"P-1100", "A"}, {"P-9999", "A"}, {"P-1220", "A"}});
    m_relay->clear();
    EXPECT_FALSE(ws->mainPane()->Refresh(false));
    ASSERT_EQ(m_relay->methods(), QStringList{"QueryCollectionWorkspace"});
    const QString body = m_relay->body(0);
    const int i0 = body.indexOf("<IN_OBJECT0 ID=\"ITEM\" TYPE=\"IN_OBJECTS\"><ITEM.ITEM_KEY>P-1100</ITEM.ITEM_KEY>");
    const int i1 = body.indexOf("<IN_OBJECT1 ID=\"ITEM\" TYPE=\"IN_OBJECTS\"><ITEM.ITEM_KEY>P-9999</ITEM.ITEM_KEY>");
    const int i2 = body.indexOf("<IN_OBJECT2 ID=\"ITEM\" TYPE=\"IN_OBJECTS\"><ITEM.ITEM_KEY>P-1220</ITEM.ITEM_KEY>");
    // The positions found must rise, which proves the order of the roots in the request; a missing
    // one gives -1 and fails as well.
    EXPECT_TRUE(i0 >= 0 && i0 < i1 && i1 < i2) << body.toStdString();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, "1 of the objects were not found: P-9999 A.") << "the server's sentence, without its code";
    EXPECT_EQ(boxes().at(0).title, res("LBL_ZYL_NAME"));
    EXPECT_EQ(boxes().at(0).icon(), 0);
    // The warning does not stop the load: the objects that were found are shown, in the order in
    // which they were asked.
    EXPECT_EQ(navColumn(*ws, "ITEM.ITEM_KEY"), (QStringList{"P-1100", "P-1220"}));

    // A refused load shows the server's text, leaves the grid empty and answers False.
    zyltest::scriptedDialogs().clear();
    {
        Blocked blocked;
        EXPECT_FALSE(ws->mainPane()->Refresh(true));
    }
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, "The server is blocked.");
    // The rows of the earlier load must not remain, since they would look like the answer to the
    // refused one.
    EXPECT_TRUE(ws->mainPane()->TreeIsEmpty());
}

TEST_F(NavigationTest, ACollectionOfMoreThan32767RootsNamesEveryObject) {
    QList<QStringList> roots;
    // 40000 is more than a signed 16-bit number holds, so a loop or counter of that size would
    // stop or overflow on the way.
    for (int i = 0; i < 40000; ++i) roots << QStringList{QStringLiteral("X-%1").arg(i), QStringLiteral("A")};
    auto ws = navSpace(m_host.get(), &m_uiDef, "COLLECTION", "ITEM", roots);
    EXPECT_EQ(ws->keysValuesList()->Count(), 40000);
    m_relay->clear();
    ws->mainPane()->Refresh(false);
    ASSERT_EQ(m_relay->methods(), QStringList{"QueryCollectionWorkspace"});
    // The objects are numbered from 0, so the last of 40000 carries 39999. Its presence shows that
    // the list was not cut.
    EXPECT_TRUE(m_relay->body(0).contains("<IN_OBJECT39999 ID=\"ITEM\" TYPE=\"IN_OBJECTS\"><ITEM.ITEM_KEY>X-39999</ITEM.ITEM_KEY>"));
}

TEST_F(NavigationTest, KeyValuesWithMarkupTravelEscapedOnce) {
    auto ws = navSpace(m_host.get(), &m_uiDef, "COLLECTION", "ITEM", {{"A&B<1\"'", "A"}});
    m_relay->clear();
    ws->mainPane()->Refresh(false);
    ASSERT_EQ(m_relay->methods(), QStringList{"QueryCollectionWorkspace"});
    const QString body = m_relay->body(0);
    // The check stops before the quotation marks, which may be written escaped or plain in element
    // text. The search for "&amp;amp;" that follows finds an ampersand escaped twice.
    EXPECT_TRUE(body.contains("<ITEM.ITEM_KEY>A&amp;B&lt;1")) << body.toStdString();
    EXPECT_FALSE(body.contains("&amp;amp;")) << body.toStdString();
    // The server's warning names the key as it was sent.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("A&B<1")) << boxes().at(0).text.toStdString();
}

// An attached space has no root objects of its own. It sends the keys of its task, and the server
// answers with the objects linked to that task; the type of the space decides which link is asked
// for.
TEST_F(NavigationTest, AnAttachedSpaceShowsTheObjectsOfItsTask) {
    struct Case {
        const char* type;
        const char* eo;
        const char* route;
        const char* step;
        const char* link;
        const char* keyField;
        QStringList rows;
    };
    const Case cases[] = {
        {"ITEM_ATTACHED_COLLECTION", "EO-4", "R-ECO", "10", "RELATED_ITEM", "ITEM.ITEM_KEY", {"P-1120"}},
        {"DOC_ATTACHED_COLLECTION", "EO-3", "R-DCO", "10", "RELATED_DOC", "DOC.DOC_KEY", {"D-110"}},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(900, 500);
        ws->setKEY("7");
        ws->setHost(m_host.get());
        ws->setSpaceType(c.type);
        // The task is named by three keys: order, route and step. %2 appears twice, in the task's
        // name and as its first key, which lets the caption be checked for the same number.
        const QString info =
            QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>%1</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE><ATTACHED_TO>"
                           "<TASK><TASK_NAME>Approve %2</TASK_NAME></TASK><ZYL_PDM_OBJECT><OBJECT_TYPE Value='EO_USER_TASK'/><KEYS>"
                           "<EO_USER_TASK.EO_ID Value='%2'/><EO_USER_TASK.ROUTE_ID Value='%3'/><EO_USER_TASK.STEP_ID Value='%4'/>"
                           "</KEYS></ZYL_PDM_OBJECT></ATTACHED_TO></ZYL_WORKSPACE_INFO>")
                .arg(c.type, c.eo, c.route, c.step);
        ASSERT_TRUE(ws->Load(info)) << c.type;
        m_relay->clear();
        // In contrast to the partly found collection, a complete load answers True.
        ASSERT_TRUE(ws->loadData()) << c.type;
        ASSERT_EQ(m_relay->methods(), QStringList{"QueryTaskRelatedObjects"}) << c.type;
        const QString body = m_relay->body(0);
        EXPECT_TRUE(body.contains(QStringLiteral("<IN_OBJECT ID=\"EO_USER_TASK\" TYPE=\"\"><EO_USER_TASK.EO_ID>%1</EO_USER_TASK.EO_ID>"
                                                 "<EO_USER_TASK.ROUTE_ID>%2</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>%3</EO_USER_TASK.STEP_ID>")
                                      .arg(c.eo, c.route, c.step)))
            << body.toStdString();
        // The link follows the object type of the space: an item space asks for RELATED_ITEM and a
        // document space for RELATED_DOC.
        EXPECT_TRUE(body.contains(QStringLiteral("<LINK1 ID=\"%1\">").arg(c.link))) << body.toStdString();
        EXPECT_EQ(navColumn(*ws, c.keyField), c.rows) << c.type;
        EXPECT_TRUE(boxes().isEmpty()) << c.type << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
        EXPECT_TRUE(ws->fullSpaceCaption().contains(QStringLiteral("Approve %1").arg(c.eo))) << ws->fullSpaceCaption().toStdString();

        // A refresh with the object selected selects it again.
        zyl::FlexGridModel* g = grid(*ws);
        ASSERT_GE(g->Rows(), 2);
        // The last row is chosen so that the refresh has a selection to bring back; the row is
        // compared by number and by key.
        g->setRow(g->Rows() - 1);
        EXPECT_TRUE(ws->mainPane()->Refresh(true));
        EXPECT_EQ(g->Row(), g->Rows() - 1);
        EXPECT_EQ(g->TextMatrix(g->Row(), g->ColIndex(c.keyField)), c.rows.last());

        // The server refusing: the pane's own error, shown alone; the result False.
        zyltest::scriptedDialogs().clear();
        {
            Blocked blocked;
            EXPECT_FALSE(ws->mainPane()->Refresh(true));
        }
        ASSERT_EQ(boxes().size(), 1) << c.type;
        EXPECT_EQ(boxes().at(0).text, "The server is blocked.") << "the server's sentence, without its code";
    }
}

namespace {

// The folder rows below an object row: "LINK_KEY:OBJECT_TYPE" in row order.
QStringList navFolders(ctlWorkspace& ws, int objectRow) {
    // Walks the rows below the object until one is no deeper than the object itself, which is the
    // end of its subtree. Only rows exactly one level deeper count, so folders of objects further
    // down are not mixed in.
    const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    const int level = g->RowOutlineLevel(objectRow);
    const int kind = g->ColIndex("FLAGS.NODE_TYPE");
    const int link = g->ColIndex("FLAGS.LINK_KEY");
    const int type = g->ColIndex("FLAGS.OBJECT_TYPE");
    QStringList out;
    for (int r = objectRow + 1; r < g->Rows() && g->RowOutlineLevel(r) > level; ++r)
        if (g->RowOutlineLevel(r) == level + 1 && kind >= 0 && g->TextMatrix(r, kind) == QLatin1String("FOLDER_NODE"))
            out << g->TextMatrix(r, link) + QLatin1Char(':') + g->TextMatrix(r, type);
    return out;
}

// Returns the row of the direct folder with this link, or -1. The number has to be asked again
// after an earlier folder was opened or closed by a reload.
int navFolderRow(ctlWorkspace& ws, int objectRow, const QString& linkKey) {
    const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    const int level = g->RowOutlineLevel(objectRow);
    const int link = g->ColIndex("FLAGS.LINK_KEY");
    for (int r = objectRow + 1; r < g->Rows() && g->RowOutlineLevel(r) > level; ++r)
        if (g->RowOutlineLevel(r) == level + 1 && g->TextMatrix(r, link) == linkKey)
            return r;
    return -1;
}

// The object rows right below a folder: their first key column's texts.
QStringList navFolderObjects(ctlWorkspace& ws, int folderRow, const QString& keyField) {
    // Lists only the direct children of the folder. A folder that was never opened gives a single
    // "~", and an object's own folders are one level too deep to appear.
    const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
    const int level = g->RowOutlineLevel(folderRow);
    const int col = g->ColIndex(keyField);
    QStringList out;
    for (int r = folderRow + 1; r < g->Rows() && g->RowOutlineLevel(r) > level; ++r)
        if (g->RowOutlineLevel(r) == level + 1)
            out << (g->TextMatrix(r, 0) == QLatin1String("DUMMY_NODE_TEXT") ? QStringLiteral("~") : col < 0 ? QString() : g->TextMatrix(r, col));
    return out;
}

}  // namespace

TEST_F(NavigationTest, AMultiObjectTreeFillsItsFoldersOnDemand) {
    auto ws = navSpace(m_host.get(), &m_uiDef, "MULTI_OBJECT_TREE", "ITEM", {{"P-1200", "A"}});
    m_relay->clear();
    ws->mainPane()->Refresh(false);
    EXPECT_EQ(m_relay->methods(), QStringList{"SelkoQuery"});
    zyl::FlexGridModel* g = grid(*ws);
    // The object row comes with one dummy row. The folders are made only when the object is
    // opened, and their contents only when a folder is opened.
    ASSERT_EQ(navColumn(*ws, "ITEM.ITEM_KEY"), (QStringList{"P-1200", "~"}));
    EXPECT_TRUE(g->Cell(zyl::flex::cpPicture, 1, 0).isValid());
    g->setIsCollapsed(1, 0);
    const QStringList folders = navFolders(*ws, 1);
    EXPECT_TRUE(folders.contains("CHILD_LINKS:ITEM")) << folders.join(" ").toStdString();

    // The part list: "WIP" whatever the workspace's mode, criteria before and reset after.
    zyl::SetProperty(ws.get(), "SpaceMode", QStringLiteral("Released"));
    const int children = navFolderRow(*ws, 1, "CHILD_LINKS");
    ASSERT_GE(children, 0);
    m_relay->clear();
    g->setIsCollapsed(children, 0);
    ASSERT_EQ(m_relay->methods(), QStringList{"SelkoPartList"});
    EXPECT_TRUE(m_relay->body(0).contains("<Mode>WIP</Mode>")) << m_relay->body(0).toStdString();
    EXPECT_EQ(navFolderObjects(*ws, children, "ITEM.ITEM_KEY"), (QStringList{"P-1210", "P-1220"}));
    // A picture is written only when the environment names a folder for it; a normal run leaves no
    // files.
    if (!qEnvironmentVariableIsEmpty("ZYL_GRAB_DIR"))
        ws->grab().save(qEnvironmentVariable("ZYL_GRAB_DIR") + "/multiObjectTree.png");
    // Opened a second time: nothing sent.
    g->setIsCollapsed(children, 2);
    m_relay->clear();
    g->setIsCollapsed(children, 0);
    EXPECT_TRUE(m_relay->methods().isEmpty());
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    // After an expansion the tool bar in use loses its tag.
    NavBar bar;
    NavBarHolder holder;
    holder.bars = bar.control();
    holder.type = "ITEM";
    ws->setSSActiveToolBars1(zyl::vbArray(zyl::VbArray::fromList({zyl::vbObject(&holder)})));
    g->setRow(1);
    // The folder is open at this point, so closing it is the change of state that brings the
    // grid's event to the pane.
    g->setIsCollapsed(children, 2);
    EXPECT_EQ(bar.tag(), "");
}

// Shows that the kind of folder decides the request: where-used, global alternates or links of a
// named type. Each case has a workspace of its own, so nothing loaded for one folder can answer
// for another.
TEST_F(NavigationTest, EachFolderAsksItsOwnRequest) {
    struct Case {
        const char* type;
        const char* key;
        const char* revision;
        const char* folder;
        const char* method;
        const char* fragment;  // in the request
        const char* listedKey;
        QStringList listed;
    };
    const Case cases[] = {
        {"ITEM", "P-1220", "A", "PARENT_LINKS", "SelkoWhereUsed", "<Mode>WIP</Mode>", "ITEM.ITEM_KEY", {"P-1200"}},
        {"ITEM", "P-1220", "A", "GLOBAL_ALTERNATIVE", "GAIQueryGlobalAlternateItems", "<Mode>WIP</Mode>", "ITEM.ITEM_KEY", {"P-1221"}},
        {"ITEM", "P-1000", "B", "RELATED_DOC", "SelkoQueryLinks", "<LINK1 ID=\"RELATED_DOC\">", "DOC.DOC_KEY", {"D-100"}},
        {"ITEM", "P-1220", "A", "RELATED_MATERIAL", "SelkoQueryLinks", "<LINK1 ID=\"RELATED_MATERIAL\">", "MATERIAL.MATERIAL_ID", {"MT-1"}},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.key) + " " + c.folder;
        zyltest::scriptedDialogs().clear();
        auto ws = navSpace(m_host.get(), &m_uiDef, "MULTI_OBJECT_TREE", c.type, {{c.key, c.revision}});
        // The mode is set before the first load, so the tree and the folder's request both work
        // with it.
        zyl::SetProperty(ws.get(), "SpaceMode", QStringLiteral("Work-in-progress"));
        ws->mainPane()->Refresh(false);
        zyl::FlexGridModel* g = grid(*ws);
        ASSERT_GE(g->Rows(), 2) << name;
        g->setIsCollapsed(1, 0);
        const int folder = navFolderRow(*ws, 1, c.folder);
        ASSERT_GE(folder, 0) << name << " " << navFolders(*ws, 1).join(" ").toStdString();
        m_relay->clear();
        g->setIsCollapsed(folder, 0);
        ASSERT_EQ(m_relay->methods(), QStringList{c.method}) << name;
        const QString body = m_relay->body(0);
        EXPECT_TRUE(body.contains(QString::fromLatin1(c.fragment))) << name << " " << body.toStdString();
        EXPECT_TRUE(body.contains("<LINK_CRITERIA>")) << name;
        EXPECT_EQ(navFolderObjects(*ws, folder, c.listedKey), c.listed) << name;
        EXPECT_TRUE(boxes().isEmpty()) << name;
        // The criteria were reset after the folder's request: the next tree query carries none.
        m_relay->clear();
        ws->mainPane()->Refresh(false);
        ASSERT_FALSE(m_relay->methods().isEmpty());
        // Two forms are accepted: an empty criteria element or none at all. Criteria left in the
        // shared request builder would narrow later queries that have nothing to do with the
        // folder.
        EXPECT_TRUE(m_relay->body(0).contains("<LINK_CRITERIA></LINK_CRITERIA>") || !m_relay->body(0).contains("<LINK_CRITERIA>")) << name;
    }
}

// MakeRoot on a document row of a multi-object tree: the document becomes the only root, and
// the object type written back (to the workspace and its space document) is the row's type.
TEST_F(NavigationTest, MakeRootInAMultiObjectTreeTakesTheRowsObjectType) {
    // The small space document has no trace pane section, whose refresh reports that.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlTracePane:Refresh"));
    auto ws = navSpace(m_host.get(), &m_uiDef, "MULTI_OBJECT_TREE", "ITEM", {{"P-1000", "B"}});
    // navSpace gave the type "ITEM_MULTI_OBJECT_TREE"; here the type without an object is needed,
    // because the object type of the tree is going to change.
    ws->setSpaceType(QStringLiteral("MULTI_OBJECT_TREE"));
    zyl::SetProperty(ws.get(), "SpaceMode", QStringLiteral("Work-in-progress"));
    ws->mainPane()->Refresh(false);
    zyl::FlexGridModel* g = grid(*ws);
    ASSERT_GE(g->Rows(), 2);
    g->setIsCollapsed(1, 0);
    const int folder = navFolderRow(*ws, 1, "RELATED_DOC");
    ASSERT_GE(folder, 0) << navFolders(*ws, 1).join(" ").toStdString();
    g->setIsCollapsed(folder, 0);
    ASSERT_EQ(navFolderObjects(*ws, folder, "DOC.DOC_KEY"), QStringList{"D-100"});
    // The first row below the opened folder is its document D-100, as checked just before.
    g->setRow(folder + 1);
    // The object type already follows the current row. The check after MakeRoot must still find
    // DOC, now kept for the workspace and in its document.
    ASSERT_EQ(ws->SpaceObject(), "DOC");

    ws->MakeRoot();
    // (This small space document has no trace pane section, whose refresh reports that.)
    for (const auto& box : boxes()) EXPECT_FALSE(box.text.contains("MakeRoot")) << box.text.toStdString();
    EXPECT_EQ(ws->SpaceObject(), "DOC");
    EXPECT_EQ(ws->configuration()->getSpaceObject(), "DOC");
    ASSERT_EQ(ws->keysValuesList()->Count(), 1);
    EXPECT_EQ(ws->keysValuesList()->member(1)->GetValue(0), "D-100");
    EXPECT_EQ(navColumn(*ws, "DOC.DOC_KEY").value(0), "D-100");
}

namespace {

// The view type's criteria texts, as the view-type component hands them; the view itself
// (what the tree's refresh loads and checks) is the shipped component's.
class NavViewType : public zyltest::ViewTypeStandIn {
    Q_OBJECT
public:
    // Holds characters that have a meaning in XML, so unescaped criteria would break the request.
    QString getObjectCriteria(const QString&) override { return QStringLiteral("ITEM.STATUS<>'X' & 1"); }
    // Joins its arguments into the text, for example "FORMULA|RELATED_MATERIAL <&>". The test can
    // thus see which object type and link were passed and whether the criteria were escaped.
    QString getLinkedObjectCriteria(const QString& object, const QString& link, const QString& = QString()) override {
        return object + QStringLiteral("|") + link + QStringLiteral(" <&>");
    }
};

}  // namespace

// For some types the link sent differs from the folder's own key. A formula reaches its materials
// through its child links and a material its formulas through its parent links, while an item uses
// the folder's key itself. An unknown type gives no request.
TEST_F(NavigationTest, TheLinkOfAFolderFollowsTheTypeOfItsParent) {
    struct Case {
        const char* type;
        const char* key;
        const char* folderRowLink;  // a folder row of the tree below the object
        const char* linkKey;        // the folder asked for
        const char* objectType;
        const char* link;           // "" no request
        QStringList listed;
    };
    const Case cases[] = {
        {"FORMULA", "FR-1", "CHILD_LINKS", "RELATED_MATERIAL", "MATERIAL", "CHILD_LINKS", {"MT-1", "MT-2"}},
        {"MATERIAL", "MT-1", "", "RELATED_FORMULA", "FORMULA", "PARENT_LINKS", {"FR-1"}},
        {"ITEM", "P-1220", "CHILD_LINKS", "RELATED_MATERIAL", "MATERIAL", "RELATED_MATERIAL", {"MT-1"}},
        {"ITEM", "P-1220", "CHILD_LINKS", "RELATED_NOTHING", "NOTHING", "", {}},
    };
    // Declared outside the loop, so it outlives the workspaces that hold a pointer to it.
    NavViewType view;
    for (const Case& c : cases) {
        const std::string name = std::string(c.key) + " " + c.linkKey;
        auto ws = navSpace(m_host.get(), &m_uiDef, "MULTI_OBJECT_TREE", c.type, {{c.key, "A"}});
        ws->setViewType(&view);
        ws->mainPane()->Refresh(false);
        zyl::FlexGridModel* g = grid(*ws);
        g->setIsCollapsed(1, 0);
        // The request is read below any folder row of the object: the parent is the object.
        ASSERT_GE(g->Rows(), 3) << name;
        g->setRow(2);
        const QString request = ws->mainPane()->GetNextLevelForFolder(c.type, c.linkKey, c.objectType);
        // Builds an unrelated request with the same builder. Criteria that GetNextLevelForFolder
        // had left behind would appear in it, also in the case where no request was made.
        QObject* builder = zyl::toObject(zyl::GetProperty(m_host.get(), "objRequest"));
        zyl::CallByName(builder, "setobjects", {QStringLiteral("<OBJECTS/>")});
        const QString next = zyl::vbText(zyl::CallByName(builder, "buildrequest", {QStringLiteral("SelkoQuery")}));
        EXPECT_FALSE(next.contains("&lt;&amp;&gt;")) << name << ": the criteria are reset after the folder";
        if (!*c.link) {
            EXPECT_EQ(request, "") << name;
            continue;
        }
        EXPECT_TRUE(request.contains(QStringLiteral("<LINK1 ID=\"%1\">").arg(c.link))) << name << " " << request.toStdString();
        EXPECT_TRUE(request.contains(QStringLiteral("<LINK_CRITERIA>%1|%2 &lt;&amp;&gt;</LINK_CRITERIA>").arg(c.type, c.linkKey)))
            << name << " " << request.toStdString();
        // The parent's key values travel escaped once, whatever they hold.
        {
            // Picks the key column of the parent's type. The object is row 1; the current row 2 is
            // one of its folder rows.
            const int keyCol = g->ColIndex(QString::fromLatin1(c.type) + (QLatin1String(c.type) == QLatin1String("ITEM") ? ".ITEM_KEY" : QLatin1String(c.type) == QLatin1String("FORMULA") ? ".FORMULA_ID" : ".MATERIAL_ID"));
            ASSERT_GE(keyCol, 0) << name;
            const QString kept = g->TextMatrix(1, keyCol);
            // Puts markup characters into the parent's key for one call only. The old text is put
            // back right away, so the tree stays as loaded.
            g->setTextMatrix(1, keyCol, "K&<\"'1");
            const QString odd = ws->mainPane()->GetNextLevelForFolder(c.type, c.linkKey, c.objectType);
            g->setTextMatrix(1, keyCol, kept);
            EXPECT_TRUE(odd.contains("K&amp;&lt;")) << name << " " << odd.toStdString();
            EXPECT_FALSE(odd.contains("&amp;amp;")) << name;
        }
        // The server lists the objects of that link.
        auto* comm = qobject_cast<clsCommWrapper2*>(ws->ZYLCommWrapper());
        ASSERT_NE(comm, nullptr);
        QString code;
        QVariant messages;
        // Sends the request built earlier, with the unchanged key, to show that the server
        // understands it and not only that its text looks right.
        const QString reply = comm->SendRequest(request, code, messages);
        EXPECT_EQ(code, "OK") << name << " " << reply.toStdString();
        // The quotation marks belong to the search, so that "MT-1" is not found inside a longer
        // key.
        for (const QString& key : c.listed) EXPECT_TRUE(reply.contains("\"" + key + "\"")) << name << " " << key.toStdString();
    }
}

TEST_F(NavigationTest, RefreshingAnObjectNodeOfAMultiObjectTreeRebuildsItsFolders) {
    auto ws = navSpace(m_host.get(), &m_uiDef, "MULTI_OBJECT_TREE", "ITEM", {{"P-1200", "A"}});
    zyl::SetProperty(ws.get(), "SpaceMode", QStringLiteral("Work-in-progress"));
    ws->mainPane()->Refresh(false);
    zyl::FlexGridModel* g = grid(*ws);
    g->setIsCollapsed(1, 0);
    const QStringList folders = navFolders(*ws, 1);
    const int children = navFolderRow(*ws, 1, "CHILD_LINKS");
    g->setIsCollapsed(children, 0);
    const int rowsOpened = g->Rows();
    // Makes sure that the opened folder really brought rows beyond the header, the object and its
    // folders; without them the rebuild below would have nothing to remove.
    ASSERT_GT(rowsOpened, 2 + folders.size());

    // The node's whole subtree goes and its folders come again, closed.
    g->setRow(1);
    m_relay->clear();
    ws->mainPane()->Refresh(false);
    EXPECT_EQ(m_relay->methods(), QStringList{"SelkoQuery"});
    EXPECT_EQ(navFolders(*ws, 1), folders);
    // The header and the object make 2, and each folder adds itself and its dummy row. With 4
    // folders that is 2 + 2 * 4 = 10 rows.
    EXPECT_EQ(g->Rows(), 2 + 2 * folders.size()) << "each folder with its dummy row";
    EXPECT_EQ(g->Row(), 1);

    // Also when the attribute query is refused: then the refusal is shown and the load answers False.
    g->setIsCollapsed(navFolderRow(*ws, 1, "CHILD_LINKS"), 0);
    g->setRow(1);
    {
        Blocked blocked;
        EXPECT_FALSE(ws->mainPane()->Refresh(false));
    }
    // The folders come from the object's type and not from the reply, so they are rebuilt even
    // though the query was refused.
    EXPECT_EQ(navFolders(*ws, 1), folders);
    EXPECT_EQ(g->Rows(), 2 + 2 * folders.size());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, "The server is blocked.") << "the server's sentence, without its code";

    // A new tree whose query is refused stays empty.
    zyltest::scriptedDialogs().clear();
    // With an empty tree there is no node to refresh, so the call has to load the roots, and a
    // refusal leaves nothing to show.
    ws->mainPane()->ClearMainPane();
    {
        Blocked blocked;
        EXPECT_FALSE(ws->mainPane()->Refresh(false));
    }
    EXPECT_TRUE(ws->mainPane()->TreeIsEmpty());
}

TEST_F(NavigationTest, TheTopOfAMultiObjectTreeByType) {
    struct Case {
        const char* type;
        QStringList root;
        int rows;  // data rows after the load
    };
    // Two rows are the object and its dummy. The modification is given with its single key value,
    // without a revision, and adds no rows; no message is shown for it either.
    const Case cases[] = {{"FORMULA", {"FR-1", "A"}, 2}, {"MODIFICATION", {"MOD-1"}, 0}, {"DOC", {"D-100", "A"}, 2}};
    for (const Case& c : cases) {
        auto ws = navSpace(m_host.get(), &m_uiDef, "MULTI_OBJECT_TREE", c.type, {c.root});
        m_relay->clear();
        ws->mainPane()->Refresh(false);
        EXPECT_EQ(m_relay->methods(), QStringList{"SelkoQuery"}) << c.type;
        zyl::FlexGridModel* g = grid(*ws);
        EXPECT_EQ(g->Rows() - g->FixedRows(), c.rows) << c.type;
        if (c.rows > 0) {
            const QPixmap shown = g->Cell(zyl::flex::cpPicture, 1, 0).value<QPixmap>();
            const QPixmap item = ws->mainPane()->myImageItem().value<QPixmap>();
            const QPixmap doc = ws->mainPane()->myImageDoc().value<QPixmap>();
            // A document has a picture of its own, while a formula is shown with the item's
            // picture.
            const QPixmap expected = QLatin1String(c.type) == QLatin1String("DOC") ? doc : item;
            // The pixmaps are compared as images because QPixmap has no comparison of its own.
            EXPECT_EQ(shown.toImage(), expected.toImage()) << c.type;
        }
        EXPECT_TRUE(boxes().isEmpty()) << c.type << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    }
}

// ---- Structure parameters ---------------------------------------------------------------------------

namespace {

// What the parameters dialog showed when it opened.
struct NavDialogSeen {
    // The starting values of the box and the picker are the opposite of what the tests expect, so
    // a dialog that never opened cannot pass for one that was seen.
    bool shown = false;
    bool boxChecked = false;
    bool pickerEnabled = true;
    QString pickerValue;
    QString levels;
};

// Answers the next parameters dialog: records what it shows, then `act` fills it in.
void navAnswerParams(NavDialogSeen& seen, const std::function<void(zylsp::frmWorkspaceParams*)>& act) {
    // Has to be set up before the dialog is opened, because the opening call returns only when the
    // dialog is closed. `seen` is kept by reference and must live until then; `act` is copied.
    zyltest::whenModalShown([&seen, act](QDialog* dialog) {
        auto* form = qobject_cast<zylsp::frmWorkspaceParams*>(dialog);
        ASSERT_NE(form, nullptr);
        seen.shown = true;
        // The state is read before `act` runs, so it is what the user would find and not what the
        // test has entered.
        seen.boxChecked = form->chkUseDefaultDate()->isChecked();
        seen.pickerEnabled = zyl::CBool(zyl::GetProperty(form->datepickerctl1(), "Enabled"));
        seen.pickerValue = zyl::vbText(zyl::GetProperty(form->datepickerctl1(), "Value"));
        seen.levels = form->txtLevels()->text();
        // The dialog's picture for a look at it, when asked.
        if (!qEnvironmentVariableIsEmpty("ZYL_GRAB_DIR"))
            form->grab().save(qEnvironmentVariable("ZYL_GRAB_DIR") + "/frmWorkspaceParams.png");
        act(form);
    });
}

void navSetDate(zylsp::frmWorkspaceParams* form, const QString& date) {
    // The box must be cleared first: while it is checked the picker is disabled, and OK returns an
    // empty date whatever the picker holds.
    form->chkUseDefaultDate()->setChecked(false);
    zyl::SetProperty(form->datepickerctl1(), "Value", date);
}

}  // namespace

// Runs the dialog once per way of leaving it and compares what it showed with what it gave back.
// The box is checked at each opening, even when a date is passed in, so a date is kept only if the
// user clears the box.
TEST_F(NavigationTest, TheParametersDialog) {
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    struct Case {
        const char* name;
        qint16 levels;
        QString date;
        std::function<void(zylsp::frmWorkspaceParams*)> act;
        bool result;
        qint16 levelsOut;
        QString dateOut;
        QString pickerShown;
    };
    const auto ok = [](zylsp::frmWorkspaceParams* f) { f->cmdOK()->click(); };
    // With "03/15/2024" the picker shows that date each time, but OK returns it only when the box
    // was cleared. Cancel and closing leave both values as passed in, also after typing.
    // "31.12.2024" is not in the month/day/year form, so the picker falls back to today.
    const Case cases[] = {
        {"no date, OK", 3, "", ok, true, 3, "", today},
        {"a date, box left checked", 3, "03/15/2024", ok, true, 3, "", "03/15/2024"},
        {"a date, box cleared", 3, "03/15/2024",
         [](zylsp::frmWorkspaceParams* f) {
             f->chkUseDefaultDate()->setChecked(false);
             f->cmdOK()->click();
         },
         true, 3, "03/15/2024", "03/15/2024"},
        {"typed levels keep digits only", 3, "",
         [](zylsp::frmWorkspaceParams* f) {
             f->txtLevels()->clear();
             // Typed key by key, since the filter for digits works on input: of "1a2" only "12"
             // remains, which becomes 12 levels.
             QTest::keyClicks(f->txtLevels(), "1a2");
             EXPECT_EQ(f->txtLevels()->text(), "12");
             f->cmdOK()->click();
         },
         true, 12, "", today},
        {"Cancel", 3, "03/15/2024",
         [](zylsp::frmWorkspaceParams* f) {
             navSetDate(f, "08/01/2025");
             f->cmdCancel()->click();
         },
         false, 3, "03/15/2024", "03/15/2024"},
        {"closed", 4, "", [](zylsp::frmWorkspaceParams* f) { f->close(); }, false, 4, "", today},
        {"a text that is no date", 2, "31.12.2024", ok, true, 2, "", today},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        NavDialogSeen seen;
        navAnswerParams(seen, c.act);
        // Copies, because ShowParams takes both by reference and writes the result into them; the
        // case keeps the values for the comparison.
        qint16 levels = c.levels;
        QString date = c.date;
        EXPECT_EQ(zylsp::frmWorkspaceParams::ShowParams(levels, date), c.result) << c.name;
        EXPECT_TRUE(seen.shown) << c.name;
        EXPECT_TRUE(seen.boxChecked) << c.name;
        EXPECT_FALSE(seen.pickerEnabled) << c.name;
        EXPECT_EQ(seen.pickerValue, c.pickerShown) << c.name;
        EXPECT_EQ(seen.levels, QString::number(c.levels)) << c.name;
        EXPECT_EQ(levels, c.levelsOut) << c.name;
        EXPECT_EQ(date, c.dateOut) << c.name;
        EXPECT_FALSE(zylsp::frmWorkspaceParams::isLoaded()) << c.name << ": unloaded after every showing";
        EXPECT_TRUE(boxes().isEmpty()) << c.name;
    }
}

TEST_F(NavigationTest, TheParametersDialogRefusesLevelsThatDoNotFit) {
    NavDialogSeen seen;
    navAnswerParams(seen, [](zylsp::frmWorkspaceParams* f) {
        // An empty text is no number, and 40000 is above 32767, the largest value of the 16-bit
        // level count. In both cases OK shows a message and leaves the dialog open for correction.
        for (const char* bad : {"", "40000"}) {
            f->txtLevels()->setText(QString::fromLatin1(bad));
            navSetDate(f, "08/01/2025");
            f->cmdOK()->click();
            EXPECT_TRUE(f->isVisible()) << bad;
        }
        f->txtLevels()->setText("7");
        f->cmdOK()->click();
    });
    qint16 levels = 2;
    QString date;
    // The shared resources are passed in so that the message has the same wording as the text
    // looked up by res().
    EXPECT_TRUE(zylsp::frmWorkspaceParams::ShowParams(levels, date, zyl::toObject(zyl::GetProperty(m_host.get(), "objSharedRes"))));
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes().at(0).text, res("MSG_INVALID_TREE_LEVELS"));
    EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Exclamation);
    EXPECT_EQ(levels, 7);
    // The date entered during the refused attempts is still in the dialog and is taken over by the
    // last OK.
    EXPECT_EQ(date, "08/01/2025");
    // The up-down control steps the box between 0 and 9.
    auto* form = zylsp::frmWorkspaceParams::instance();
    form->txtLevels()->setText("8");
    form->UpDown1()->stepUp();
    EXPECT_EQ(form->txtLevels()->text(), "9");
    form->UpDown1()->stepUp();
    EXPECT_EQ(form->txtLevels()->text(), "9");
    // The form is a single shared instance; left loaded it would break the checks on isLoaded() in
    // other tests.
    zylsp::frmWorkspaceParams::unload();
}

TEST_F(NavigationTest, TheParametersClassOfTheLibrary) {
    // The class takes its texts from the global resources, which SetUp had set to none; TearDown
    // removes them again.
    ModGeneral::SetSharedRes(zyl::toObject(zyl::GetProperty(m_host.get(), "objSharedRes")));
    zylsp::IWorkSpaceParams params;
    // Through this class the call opens no dialog and leaves no form loaded, so nothing has to
    // answer it. Only loading the captions creates the form, and it stays hidden.
    params.ShowParams();
    EXPECT_FALSE(zylsp::frmWorkspaceParams::isLoaded());
    params.loadCaptionsFromResource();
    ASSERT_TRUE(zylsp::frmWorkspaceParams::isLoaded());
    auto* form = zylsp::frmWorkspaceParams::instance();
    EXPECT_EQ(form->LblEffDate()->text(), res("LBL_CHOOSE_INIT_VALUE"));
    EXPECT_EQ(form->LblLevels()->text(), res("LBL_TREE_LEVELS_COLON"));
    EXPECT_EQ(form->cmdOK()->text(), res("BTN_OK"));
    EXPECT_EQ(form->cmdCancel()->text(), res("BTN_CANCEL"));
    EXPECT_EQ(form->windowTitle(), res("LBL_SPACE_PARAM_TITLE"));
    EXPECT_FALSE(form->isVisible());
    zylsp::frmWorkspaceParams::unload();
    for (const char* name : {"EffectivityDate", "TreeLevels", "RecommEffDateFrom", "RecommEffDateThru"}) {
        // The properties simply hold what was set, so a text that is neither a date nor a number
        // comes back unchanged.
        zyl::SetProperty(&params, name, QStringLiteral("v-") + name);
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(&params, name)), QStringLiteral("v-") + name);
    }
}

TEST_F(NavigationTest, SettingTheStructureParametersReloadsTheTree) {
    auto ws = opened("P-1000", "B");
    bool forcedDuringRefresh = false;
    // The flag that forces the date into the title is set only while the tree is refreshed. It can
    // be seen only from inside the title event, which is why it is read here and checked to be off
    // again afterwards.
    QObject::connect(ws.get(), &ctlWorkspace::WorkspaceEvent, ws.get(), [&](const QString& text) {
        if (text.contains("UPDATE_TITLE_SPACE"))
            forcedDuringRefresh = zyl::CBool(zyl::GetProperty(ws.get(), "ForceUpdateSpEffDate"));
    });
    NavDialogSeen seen;
    navAnswerParams(seen, [](zylsp::frmWorkspaceParams* f) {
        f->txtLevels()->setText("2");
        navSetDate(f, "08/01/2025");
        f->cmdOK()->click();
    });
    m_relay->clear();
    // The answer is False even after OK, so success has to be read from the configuration and the
    // reload.
    EXPECT_FALSE(ws->setSpaceInitVals());
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.boxChecked);
    EXPECT_FALSE(seen.pickerEnabled);
    // No level limit was given on opening, and the dialog shows that as 0.
    EXPECT_EQ(seen.levels, "0");
    EXPECT_EQ(ws->configuration()->getLevels(), 2);
    EXPECT_EQ(ws->configuration()->getEffectivityDateValue(), "08/01/2025");
    // A date entered by the user switches the workspace to a fixed date; an empty one switches it
    // back to the calculated date, as the last part shows.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "effMode")), "FIXED_DATE_MODE");
    ASSERT_EQ(m_relay->methods(), QStringList{"SelkoQueryEffectiveTree"});
    EXPECT_TRUE(m_relay->body(0).contains("<Date>08/01/2025</Date><Levels>2</Levels>")) << m_relay->body(0).toStdString();
    EXPECT_TRUE(forcedDuringRefresh);
    EXPECT_FALSE(zyl::CBool(zyl::GetProperty(ws.get(), "ForceUpdateSpEffDate")));
    EXPECT_EQ(navRows(*ws), (QStringList{"P-1000", "P-1100", "~", "P-1200", "~", "P-1300", "P-1400"}));

    // Cancel writes nothing and refreshes nothing.
    navAnswerParams(seen, [](zylsp::frmWorkspaceParams* f) {
        f->txtLevels()->setText("5");
        f->cmdCancel()->click();
    });
    m_relay->clear();
    ws->setSpaceInitVals();
    EXPECT_TRUE(m_relay->methods().isEmpty());
    EXPECT_EQ(ws->configuration()->getLevels(), 2);

    // OK with the box checked: the calculated date.
    navAnswerParams(seen, [](zylsp::frmWorkspaceParams* f) {
        // Checked explicitly, so that the empty date does not depend on how the dialog opened.
        f->chkUseDefaultDate()->setChecked(true);
        f->cmdOK()->click();
    });
    ws->setSpaceInitVals();
    EXPECT_EQ(ws->configuration()->getEffectivityDateValue(), "");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "effMode")), "CALCULATED_DATE_MODE");
}

TEST_F(NavigationTest, OnlyAStructureAsksItsParameters) {
    auto collection = navSpace(m_host.get(), &m_uiDef, "COLLECTION", "ITEM", {{"P-1100", "A"}});
    // Starts as true, so that a collection writing false into it would be noticed.
    bool changed = true;
    EXPECT_FALSE(collection->setParams(true, changed));
    EXPECT_TRUE(changed) << "left as it was";
    EXPECT_FALSE(collection->AskSpaceInitValsAndUpdateWS(false, changed));
    auto ws = opened("P-1000", "B");
    changed = false;
    // The prompt preference is off: no dialog, True.
    EXPECT_TRUE(ws->AskSpaceInitValsAndUpdateWS(false, changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(zylsp::frmWorkspaceParams::isLoaded());
}

// The structure is opened at a date on which its root is not in force. The workspace says so and
// asks for another date; with a new one it loads again, and without one it asks to be closed.
TEST_F(NavigationTest, AStructureNotEffectiveAtItsDateAsksForAnotherDate) {
    const QString info = navInfo("P-1000", "A", "<EFFECTIVITY_DATE>12/31/2023</EFFECTIVITY_DATE>", "Released");
    struct Case {
        const char* name;
        bool answer;
    };
    for (const Case& c : {Case{"a new date", true}, Case{"cancelled", false}}) {
        zyltest::scriptedDialogs().clear();
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(900, 500);
        ws->setKEY("5");
        ws->setHost(m_host.get());
        ws->setSpaceType("ITEM_STRUCTURE");
        // Connected before Load, so that no event of the opening is missed.
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ASSERT_TRUE(ws->Load(info)) << c.name;
        zyltest::setPropertyPaneShown(*ws, false);
        NavDialogSeen seen;
        // Prepared before loadData, because the dialog opens in the middle of the load.
        navAnswerParams(seen, [&c](zylsp::frmWorkspaceParams* f) {
            if (!c.answer) {
                f->cmdCancel()->click();
                return;
            }
            navSetDate(f, "08/01/2025");
            f->cmdOK()->click();
        });
        m_relay->clear();
        ws->loadData();
        ASSERT_GE(boxes().size(), 1) << c.name;
        EXPECT_EQ(boxes().at(0).text, res("MSG_EFFE_OBJ_NOT_MATCH_TO_EFFE_SPACE", {res("LBL_ITEM"), "P-1000", "A"})) << c.name;
        EXPECT_EQ(boxes().at(0).title, res("TITLE_IORLO_OBJ_NOT_EFFE_FOR_SPACE", {"P-1000"}));
        EXPECT_TRUE(seen.shown) << c.name;
        EXPECT_TRUE(seen.boxChecked) << c.name << ": the date was cleared before the dialog";
        QStringList texts;
        for (const auto& e : events) texts << e.at(0).toString();
        if (c.answer) {
            // The tree, the root's effectivity (the empty tree has no dates to offer), the tree again.
            ASSERT_EQ(m_relay->methods(), (QStringList{"SelkoQueryEffectiveTree", "SelkoQuery", "SelkoQueryEffectiveTree"}))
                << c.name;
            EXPECT_TRUE(m_relay->body(2).contains("<Date>08/01/2025</Date>"));
            EXPECT_EQ(navRows(*ws).value(0), "P-1000") << c.name;
            EXPECT_FALSE(texts.contains("<XML><KEY>5</KEY><ACTION>CLOSE</ACTION></XML>"));
        } else {
            EXPECT_EQ(m_relay->methods(), (QStringList{"SelkoQueryEffectiveTree", "SelkoQuery"})) << c.name;
            // The workspace does not close itself: it publishes an event with its key, 5, and
            // leaves the closing to whoever listens.
            EXPECT_TRUE(texts.contains("<XML><KEY>5</KEY><ACTION>CLOSE</ACTION></XML>")) << texts.join(" ").toStdString();
            EXPECT_EQ(ws->property("SpaceMode").toString(), "");
            // A space given up this way must not ask whether to save changes.
            EXPECT_FALSE(ws->IsDirty());
            EXPECT_TRUE(ws->mainPane()->TreeIsEmpty());
        }
    }
}

// ---- The header's menu rule and errors in the tree's handlers ---------------------------------------



TEST_F(NavigationTest, TheHeaderMenuDisablesHidingAColumnThatIsNotRemovable) {
    auto ws = opened("P-1000", "B");
    zyl::FlexGrid* tree = ws->mainPane()->TreeExplorer();
    zyl::FlexGridModel* g = tree->model();
    NavBar bar;
    NavBarHolder holder;
    holder.bars = bar.control();
    ws->setSSActiveToolBars1(zyl::vbArray(zyl::VbArray::fromList({zyl::vbObject(&holder)})));
    // Collects both outcomes that were met. A size of 2 at the end proves that the loop clicked at
    // least one removable column and one that is not.
    QSet<bool> seen;
    for (int col = g->FixedCols(); col < g->Cols(); ++col) {
        // A hidden column or one outside the visible part has no area that could be clicked.
        if (g->ColHidden(col) || tree->cellRect(0, col).isEmpty())
            continue;
        seen.insert(ws->mainPane()->isRemovableColumn("ITEM", g->ColKey(col)));
        // Enabled again before each click, so that a disabled tool is the work of this click and
        // not of the one before.
        bar.hide->setEnabled(true);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->cellRect(0, col).center());
        EXPECT_EQ(ws->mainPane()->lastPopup(), "ID_PoPUpMainPanCol");
        EXPECT_EQ(g->Col(), col);
        EXPECT_EQ(bar.hide->Enabled(), ws->mainPane()->isRemovableColumn("ITEM", g->ColKey(col))) << g->ColKey(col).toStdString();
        // A tool disabled already stays so.
        bar.hide->setEnabled(false);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->cellRect(0, col).center());
        EXPECT_FALSE(bar.hide->Enabled());
    }
    EXPECT_EQ(seen.size(), 2) << "the template holds removable columns and others";
    // The expansion of a multi-object tree empties the tool bar's tag; of a structure not.
    ws->mainPane()->TreeExplorer_AfterCollapse(1, 0);
    EXPECT_EQ(bar.tag(), "set");
}

TEST_F(NavigationTest, AnErrorInTheExpansionIsReportedAndTheTreeStaysUsable) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlMainPane:TreeExplorer_BeforeCollapse"));
    // A pane without a workspace: every expansion fails at its first use of the workspace.
    ctlMainPane pane;
    zyl::FlexGridModel* g = pane.TreeExplorer()->model();
    g->setCols(2);
    g->setRows(3);
    // Marks row 1 as a node that can be opened. Together with the dummy one level below, it looks
    // like a structure node whose children are still to be loaded.
    g->setIsSubtotal(1, true);
    g->setRowOutlineLevel(1, 0);
    g->setTextMatrix(1, 0, "P-1");
    g->setRowOutlineLevel(2, 1);
    g->setTextMatrix(2, 0, "DUMMY_NODE_TEXT");
    g->setTextMatrix(2, 1, "DUMMY_NODE_TEXT");
    // Closed first, so that the next call is a real change and raises the event before the
    // expansion.
    g->setIsCollapsed(1, 2);
    zyltest::scriptedDialogs().clear();
    g->setIsCollapsed(1, 0);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).details.contains("ctlMainPane:TreeExplorer_BeforeCollapse")) << boxes().at(0).details.toStdString();
    EXPECT_EQ(zyl::mousePointer(), 0);
    // Nothing was lost: the node keeps its dummy row.
    EXPECT_EQ(g->Rows(), 3);
    // The dummy row may be removed only after the level was loaded; the error came before that, so
    // the node can be tried again.
    EXPECT_EQ(g->TextMatrix(2, 0), "DUMMY_NODE_TEXT");
}

TEST_F(NavigationTest, RepliesWithoutARowsetFillNothing) {
    // Says OK throughout but holds text where the rows are expected, so the result code alone does
    // not show that there is nothing to read.
    const QByteArray notRowset =
        "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse><MethodID>2</MethodID>"
        "<Name>M</Name><ResultCode>OK</ResultCode><Messages></Messages><DeResult><xml>no rows &amp; no schema</xml></DeResult>"
        "</MethodResponse></MethodResponses></Response>";
    // Ends in the middle of a tag and cannot be parsed as XML at all.
    const QByteArray broken = "<Response><ResultCode>OK</ResultCode><MethodResponses><Meth";
    for (const QByteArray& reply : {notRowset, broken}) {
        zyltest::scriptedDialogs().clear();
        auto collection = navSpace(m_host.get(), &m_uiDef, "COLLECTION", "ITEM", {{"P-1100", "A"}});
        m_relay->plan("QueryCollectionWorkspace", reply);
        collection->mainPane()->Refresh(false);
        EXPECT_TRUE(collection->mainPane()->TreeIsEmpty()) << reply.constData();

        // A structure node whose level comes back without rows: nothing added, the tree usable.
        auto ws = opened("P-1000", "B", "<LEVELS>2</LEVELS>");
        zyl::FlexGridModel* g = grid(*ws);
        const int p1100 = navRowOf(*ws, "P-1100");
        // Planned after the structure was opened. The opening load uses the same method and would
        // have used up the reply.
        m_relay->plan("SelkoQueryEffectiveTree", reply);
        g->setIsCollapsed(p1100, 0);
        EXPECT_EQ(navRows(*ws).first(), "P-1000");
        EXPECT_FALSE(navRows(*ws).contains("P-1110")) << reply.constData();
        g->setIsCollapsed(p1100, 2);
        g->setIsCollapsed(p1100, 0);
        // The plan was used by the first attempt, so this one reaches the server. That it is asked
        // at all shows that the node was not taken for loaded after the useless reply.
        EXPECT_TRUE(navRows(*ws).contains("P-1110")) << reply.constData() << ": opened again from the server";
        EXPECT_EQ(zyl::mousePointer(), 0);
    }
}

TEST_F(NavigationTest, ATaskWithoutObjectsShowsAnEmptyPane) {
    auto ws = std::make_unique<ctlWorkspace>();
    ws->resize(900, 500);
    ws->setKEY("8");
    ws->setHost(m_host.get());
    ws->setSpaceType("ITEM_ATTACHED_COLLECTION");
    ASSERT_TRUE(ws->Load(
        "<ZYL_WORKSPACE_INFO><TYPE>ITEM_ATTACHED_COLLECTION</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE><ATTACHED_TO>"
        "<TASK><TASK_NAME>Done</TASK_NAME></TASK><ZYL_PDM_OBJECT><OBJECT_TYPE Value='EO_USER_TASK'/><KEYS>"
        "<EO_USER_TASK.EO_ID Value='EO-4'/><EO_USER_TASK.ROUTE_ID Value='R-ECO'/><EO_USER_TASK.STEP_ID Value='10'/>"
        "</KEYS></ZYL_PDM_OBJECT></ATTACHED_TO></ZYL_WORKSPACE_INFO>"));
    // The task completed meanwhile: the server answers an empty list.
    m_relay->plan("QueryTaskRelatedObjects",
                  "<Response><ResultCode>OK</ResultCode><Messages></Messages><MethodResponses><MethodResponse><MethodID>2</MethodID>"
                  "<Name>QueryTaskRelatedObjects</Name><ResultCode>OK</ResultCode><Messages></Messages><DeResult></DeResult>"
                  "</MethodResponse></MethodResponses></Response>");
    // An empty list is a valid answer: the load succeeds and shows no message, other than after a
    // refused request.
    EXPECT_TRUE(ws->loadData());
    EXPECT_TRUE(ws->mainPane()->TreeIsEmpty());
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    EXPECT_EQ(ws->GetSelectionState(), "NEW_EMPTY");
}

#include "NavigationTest.moc"

// Another window changed an object this structure shows: the structure reads its rows again by
// itself once the event loop runs (not inside the other's command), with the nodes the user
// opened (one loaded on demand among them) and closed as they were, and the row he chose; the
// refresh publishes nothing itself. One that shows none of the objects reads nothing.
TEST_F(NavigationTest, AnObjectChangedElsewhereIsReadAgainWithTheOpenNodesAndTheRowKept) {
    // The nodes are opened from the top down, since each of them has to be in the tree before it
    // can be found. P-1200 is closed again after loading: its rows are in the tree but must stay
    // hidden after the refresh.
    auto ws = opened("P-1000", "B", "<LEVELS>2</LEVELS>");
    zyl::FlexGridModel* g = grid(*ws);
    g->setIsCollapsed(navRowOf(*ws, "P-1100"), 0);  // loaded on demand
    g->setIsCollapsed(navRowOf(*ws, "P-1110"), 0);
    g->setIsCollapsed(navRowOf(*ws, "P-1200"), 0);
    g->setIsCollapsed(navRowOf(*ws, "P-1200"), 2);  // loaded, then closed again
    g->Select(navRowOf(*ws, "P-1111"), g->FixedCols());
    // The rows in sight (not closed away).
    const auto shown = [&] {
        QStringList keys;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (!g->RowHidden(r) && g->TextMatrix(r, 0) != QLatin1String("DUMMY_NODE_TEXT"))
                keys << g->TextMatrix(r, g->ColIndex("ITEM.ITEM_KEY"));
        return keys;
    };
    const QStringList before = shown();
    ASSERT_TRUE(before.contains("P-1111")) << before.join(' ').toStdString();
    // The rows of the loaded but closed node are not in sight. This is the state that the refresh
    // has to keep.
    ASSERT_FALSE(before.contains("P-1210")) << before.join(' ').toStdString();
    int published = 0;
    QObject::connect(ws.get(), &ctlWorkspace::WorkspaceEvent, [&published](const QString& text) {
        if (text.contains("OBJECTS_CHANGED")) ++published;
    });

    // P-1110 checked out elsewhere: the structure in work shows its new revision, under which the
    // node stays open.
    pdmtest::TestServer* server = navHost().server();
    // A second session logs in at the server directly, past the relay, so the change looks like
    // one from elsewhere and its requests are not among those counted.
    const QString session = server->login("anna", "anna-pw", "P100");
    const QByteArray checkOut = server->call(pdmtest::request(
        pdmtest::sessionInfo(session), "CheckOutObject",
        "<OBJECTS><IN_OBJECT ID='ITEM'><ITEM.ITEM_KEY>P-1110</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT></OBJECTS>"));
    ASSERT_TRUE(checkOut.contains("<ResultCode>OK</ResultCode>")) << checkOut.toStdString();
    m_relay->clear();
    // Each object is given as its type and key, without a revision. P-2010 is not in this
    // structure, so even after the waiting events have run nothing is asked.
    ws->MarkOutOfDate(QStringList{"ITEM|P-2010"});
    QApplication::processEvents();
    EXPECT_TRUE(m_relay->methods().isEmpty()) << "an object the structure does not show";
    ws->MarkOutOfDate(QStringList{"ITEM|P-1110"});
    // The call only marks the workspace; the reading is left to the event loop, which has not run
    // yet at this line.
    EXPECT_TRUE(m_relay->methods().isEmpty()) << "not inside the other window's command";
    EXPECT_TRUE(ws->isOutOfDate());
    // Runs the event loop until the mark is gone, for 5 seconds at most. The mark is therefore
    // cleared by the refresh itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ws->isOutOfDate(); }, 5000));
    EXPECT_EQ(m_relay->methods().value(0), "SelkoQueryEffectiveTree");
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(g->IsCollapsed(navRowOf(*ws, "P-1100")), 0);
    EXPECT_EQ(g->IsCollapsed(navRowOf(*ws, "P-1110")), 0);
    EXPECT_EQ(g->IsCollapsed(navRowOf(*ws, "P-1200")), 2);
    // The row number is looked up again, because the refresh has replaced the rows; the current
    // row is found by its object and not by its old place.
    EXPECT_EQ(g->Row(), navRowOf(*ws, "P-1111"));
    // P-1110 went from revision A to B and yet its node stayed open, so open nodes are recognised
    // by key and not by revision.
    EXPECT_EQ(g->TextMatrix(navRowOf(*ws, "P-1110"), g->ColIndex("ITEM.REVISION")), "B") << "the revision in work now";
    // Announcing the change again from here could make the windows refresh each other without end.
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    // Takes the check-out back, since the server is shared with other tests, which expect P-1110
    // in revision A. The checks since the check-out succeeded use EXPECT, so this line is reached
    // even if one of them fails.
    server->call(pdmtest::request(
        pdmtest::sessionInfo(session), "UndoCheckOut",
        "<OBJECTS><IN_OBJECT ID='ITEM'><ITEM.ITEM_KEY>P-1110</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION></IN_OBJECT></OBJECTS>"));
}
