// Linking objects chosen in the direct-link chooser end to end: the real chooser searching the
// PDM server on loopback, the real link plug-ins, and a recording relay between the client and
// the server that counts the methods sent (anna in P100; the data set is loaded again around
// every test). Also the local alternate of a line another user removed meanwhile.

#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsClipboard.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "modOleDragDrop.h"

#include "DirectLinkDialog.h"
#include "zylfuncbp.h"
#include "zyldirectlink.h"
#include "zylfuncrefs.h"
#include "zylfuncstructitems.h"
#include "zylfuncstructure.h"

#include "HostEnvironment.h"
#include "LoopbackHttpServer.h"
#include "PdmTestServer.h"

#include "Automation.h"
#include "Clipboard.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"

#include "ServerLinkRows.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <functional>

namespace {

using zylsp::ctlWorkspace;

// SetUp and TearDown both walk this list, so a plug-in added to the register calls in SetUp needs
// its id here as well; otherwise its registration would outlive the test.
const char* const kLesIds[] = {"zyldirectlink.IclsDirectLink", "zylfuncrefs.IclsfuncRefs",
                               "zylfuncstructitems.IclsfuncstructItem", "zylfuncbp.Iclsfuncbp",
                               "zylfuncstructure.Iclsfuncstructure"};

// Goes straight to the server, past the relay, so what a test does through it leaves no entry in
// m_sent.
pdmtest::TestServer& lesServer() { return *zyltest::HostEnvironment::host().server(); }

// Every method a request carries, in order (a carrier of several names each).
QStringList lesMethods(const QByteArray& body) {
    // The text is matched by pattern and not parsed, so a Name element counts wherever it stands
    // in the body, while one with attributes or in other letter case does not. A body with two
    // such elements, CreateLink and then DeleteLink, gives both names in that order. The pattern
    // is static, so it is compiled once for the relay's many requests.
    static const QRegularExpression name(QStringLiteral("<Name>([^<]*)</Name>"));
    QStringList out;
    auto it = name.globalMatch(QString::fromUtf8(body));
    while (it.hasNext()) out << it.next().captured(1);
    return out;
}

// What the chooser is to do: the type to search, the key pattern, and the rows to choose as
// "key|revision" (or the key alone for one-key types), in the order chosen.
struct LesPick {
    // Looked up in the item data of the type box, not in its visible text. Empty leaves the type
    // the chooser opened with.
    QString type;
    QString keyPattern;
    QStringList rows;
    QStringList* seen = nullptr;  // the rows the search found, as "key|revision"
};

// Drives the chooser when it shows; `next` is armed once the chooser is closed (the plug-in's
// own window, when one follows).
void lesDriveChooser(const LesPick& pick, std::function<void(QDialog*)> next = {}) {
    // Only arms the handler; it runs later, inside the modal call of the link command. That is why
    // pick and next are captured by value, while the list behind pick.seen belongs to the caller
    // and has to live until the command returns. An ASSERT in the handler leaves the handler
    // alone, not the test.
    zyltest::whenModalShown([pick, next](QDialog* dialog) {
        auto* form = qobject_cast<zyldirectlink::DirectLinkDialog*>(dialog);
        ASSERT_NE(form, nullptr);
        if (!pick.type.isEmpty()) form->cboType()->setCurrentIndex(form->cboType()->findData(pick.type));
        form->txtKey()->setText(pick.keyPattern);
        form->cmdSearch()->click();
        QTableWidget* grid = form->grdResults();
        // The line says how many rows the search found (no refusal, no "Nothing found").
        ASSERT_TRUE(form->lblMessage()->text().startsWith(QString::number(grid->rowCount()) + " found"))
            << form->lblMessage()->text().toStdString();
        // The last column is not part of the key. With three columns a row reads as P-1550|A, with
        // two as the key alone, which is the form LesPick::rows has to use.
        const int keyCount = grid->columnCount() - 1;
        QStringList found;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList keys;
            for (int c = 0; c < keyCount; ++c) keys << grid->item(r, c)->text();
            found << keys.join('|');
        }
        if (pick.seen) *pick.seen = found;
        for (const QString& want : pick.rows) {
            // Compares the whole joined text, so a wanted row given without its revision is not
            // found in a type that has one, and the assertion lists what the search did bring.
            const int r = int(found.indexOf(want));
            ASSERT_GE(r, 0) << want.toStdString() << " not among " << found.join(", ").toStdString();
            grid->selectRow(r);
        }
        // Has to be armed before the click: OK closes the chooser and the plug-in's window opens
        // within the same command, leaving no later moment to do it. Armed any earlier, it could
        // meet the chooser itself.
        if (next) zyltest::whenModalShown(next);
        form->cmdOK()->click();
    });
}

// The communication defaults point at m_relay, whose handler notes the method names and hands path
// and body on to the shared server, so the tests compare three things: the methods sent, the
// server's data and the rows in the tree. A workspace holds a pointer to m_host, so each test
// keeps it as a local, which is gone before TearDown resets the host.
class WorkspaceLinkExistingServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        zyltest::LibraryHost& h = zyltest::HostEnvironment::host();
        // A failure here ends SetUp and skips the test body, since the expected find numbers and
        // rows hold only for the data set as loaded. TearDown still runs.
        ASSERT_TRUE(h.server()->control(QStringLiteral("reseed")));
        // Installed before the communication defaults name the relay, so no client request can
        // arrive while there is no handler.
        m_relay.setHandler([this](const zyltest::LoopbackHttpServer::Request& r) {
            {
                // The inner block frees the mutex before the request goes on to the server, so
                // sent() and clearSent() never wait for a server reply.
                QMutexLocker lock(&m_mutex);
                m_sent << lesMethods(r.body);
            }
            const pdmtest::HttpReply reply = zyltest::HostEnvironment::host().server()->post(r.path, r.body);
            return zyltest::LoopbackHttpServer::Reply::xml(reply.body);
        });
        h.setCommDefaults(m_relay.host(), m_relay.port());
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        // The global keeps a pointer to a member of this fixture; TearDown takes it back before
        // the member is destroyed.
        modGlobals::SetAddinManager(&m_addins);
        modOleDragDrop::RegisterDragFormats();
        // Drops whatever an earlier test left under these ids, so that the real plug-ins
        // registered next are the ones created.
        for (const char* id : kLesIds) zyl::unregisterComponent(QString::fromLatin1(id));
        registerZylDirectLinkComponent();
        registerZylFuncRefsComponent();
        registerZylFuncStructItemsComponent();
        registerZylFuncBpComponent();
        registerZylFuncStructureComponent();
        zyl::Clipboard::setText(QString());
    }
    void TearDown() override {
        for (const char* id : kLesIds) zyl::unregisterComponent(QString::fromLatin1(id));
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        // The resources can belong to the host services just released, so the global pointer may
        // not stay behind for the next test.
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        zyl::Clipboard::setText(QString());
        // Must come before the fixture is destroyed, as m_relay goes with it and the shared host
        // would otherwise keep sending to a port nobody listens on.
        zyltest::HostEnvironment::host().restoreCommDefaults();
        lesServer().control(QStringLiteral("reseed"));
    }
    // Takes the keys as ready XML elements with Value attributes and puts them into the workspace
    // description unescaped. The steps depend on each other: Load reads the description, loadData
    // fills the tree from the server, and SetUIDefParam comes last. The checks are EXPECT because
    // a function that returns a value can't use ASSERT, so a failed load still hands back a
    // workspace.
    std::unique_ptr<ctlWorkspace> loaded(const QString& type, const char* object, const QString& keysAttrs,
                                         const QString& mode = QStringLiteral("Work-in-progress")) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("7"));
        ws->setHost(m_host.get());
        ws->setSpaceType(type);
        const QString info = "<ZYL_WORKSPACE_INFO><TYPE>" + type + "</TYPE><WORKSPACE_MODE>" + mode +
                             "</WORKSPACE_MODE><ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='" +
                             QString::fromLatin1(object) + "'/><KEYS>" + keysAttrs +
                             "</KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>";
        EXPECT_TRUE(ws->Load(info));
        EXPECT_TRUE(ws->loadData());
        ws->SetUIDefParam();
        return ws;
    }
    std::unique_ptr<ctlWorkspace> pump() {
        return loaded("ITEM_STRUCTURE", "ITEM", "<ITEM.ITEM_KEY Value='P-1000'/><ITEM.REVISION Value='B'/>");
    }
    // Starts below the fixed rows so a heading can't match. The topmost match wins when a key
    // occurs more than once, and -1 says there is none, which is why callers assert a result above
    // 0 before using it.
    static int rowOf(ctlWorkspace& ws, const QString& column, const QString& key) {
        const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(column);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key) return r;
        return -1;
    }
    static void select(ctlWorkspace& ws, int row) { ws.mainPane()->TreeExplorer()->model()->setRow(row); }
    static int currentRow(ctlWorkspace& ws) { return ws.mainPane()->TreeExplorer()->model()->Row(); }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    static QString firstBox() { return boxes().isEmpty() ? QString() : boxes().at(0).text; }
    // The link commands pass their parameters to the plug-ins through the workspace's Buffer. Each
    // test ends on this check because a parameter left there would be seen by the next command.
    static bool onlyUiDef(ctlWorkspace& ws) {
        return ws.Buffer().Count() == 1 && ws.Buffer().Exists(QStringLiteral("UI_DEF_OBJ"));
    }
    // Builds the expected text from the host's own string resources, with more filling its
    // placeholders, so the tests compare with what the program would show and not with a copied
    // wording.
    QString res(const QString& key, const QVariantList& more = {}) {
        QVariantList args{key};
        args << more;
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", args));
    }
    // Returns a copy made under the lock, because the relay's handler may add to the list
    // meanwhile.
    QStringList sent() {
        QMutexLocker lock(&m_mutex);
        return m_sent;
    }
    // Forgets the boxes too, so a test with several rounds can count methods and messages for each
    // round alone.
    void clearSent() {
        QMutexLocker lock(&m_mutex);
        m_sent.clear();
        zyltest::scriptedDialogs().clear();
    }
    // Asks the server and not the tree, and gives each line of P-1000 B as key and find number,
    // such as P-1550|50. What the workspace shows is checked apart, with rowOf.
    QStringList pumpLines() {
        return zyltest::serverLinkedRows("ITEM", zyltest::itemKeysXml("P-1000", "B"), "CHILD_LINKS", {"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"});
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    zyltest::LoopbackHttpServer m_relay;
    QMutex m_mutex;
    QStringList m_sent;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace

// ---- Children ------------------------------------------------------------------------------------

TEST_F(WorkspaceLinkExistingServerTest, AChosenItemBecomesALineWhichIsExpandedAndSelected) {
    auto ws = pump();
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
    const QStringList before = pumpLines();
    // Were P-1550 a line already, the comparison after the link would prove nothing.
    ASSERT_FALSE(before.join(',').contains("P-1550"));
    QStringList seen;
    QStringList proposed;
    lesDriveChooser({QStringLiteral("ITEM"), QStringLiteral("P-155*"), {QStringLiteral("P-1550|A")}, &seen},
                    [&proposed](QDialog* d) {
                        // Column 0 holds the item key and column 2 the find number. If the table
                        // isn't there, proposed stays empty and the comparison below fails; the
                        // window is accepted either way, so the command can return.
                        auto* table = d->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
                        if (table)
                            for (int r = 0; r < table->rowCount(); ++r)
                                proposed << table->item(r, 0)->text() + "|" + table->item(r, 2)->text();
                        d->accept();
                    });
    // Returns only after both modal windows have closed, so seen and proposed are filled from here
    // on.
    ws->LinkExistingChild();
    EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
    for (const QString& row : seen) EXPECT_TRUE(row.startsWith("P-155")) << row.toStdString();
    EXPECT_EQ(proposed, QStringList{"P-1550|50"});
    EXPECT_EQ(sent().count("CreateLink"), 1) << sent().join(", ").toStdString();
    // The order counts as well: the new line has find number 50, behind the last one at 40, so it
    // stands at the end of the earlier list.
    EXPECT_EQ(pumpLines(), QStringList(before) << "P-1550|50");
    // The structure shows the new line and has it selected.
    const int line = rowOf(*ws, "ITEM.ITEM_KEY", "P-1550");
    ASSERT_GT(line, 0);
    EXPECT_EQ(currentRow(*ws), line);
    EXPECT_EQ(ws->mainPane()->TreeExplorer()->model()->RowOutlineLevel(line), 1);
    EXPECT_TRUE(onlyUiDef(*ws));
}

// Two items chosen at once become two lines: both reach the plug-in, which proposes a line for
// each with the next find numbers.
TEST_F(WorkspaceLinkExistingServerTest, TwoChosenItemsBecomeTwoLines) {
    auto ws = pump();
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
    const QStringList before = pumpLines();
    ASSERT_FALSE(before.join(',').contains("P-1550"));
    ASSERT_FALSE(before.join(',').contains("P-1600"));
    QStringList proposed;
    lesDriveChooser({QStringLiteral("ITEM"), QStringLiteral("P-1*"), {QStringLiteral("P-1550|A"), QStringLiteral("P-1600|A")}},
                    [&proposed](QDialog* d) {
                        if (auto* table = d->findChild<QTableWidget*>(QStringLiteral("grdChildren")))
                            for (int r = 0; r < table->rowCount(); ++r)
                                proposed << table->item(r, 0)->text() + "|" + table->item(r, 2)->text();
                        d->accept();
                    });
    ws->LinkExistingChild();
    EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
    // Both lines are numbered in one go, in the order chosen and in steps of ten: 50 for P-1550,
    // then 60 for P-1600.
    EXPECT_EQ(proposed, (QStringList{"P-1550|50", "P-1600|60"}));
    EXPECT_EQ(pumpLines(), QStringList(before) << "P-1550|50" << "P-1600|60") << sent().join(", ").toStdString();
    EXPECT_GT(rowOf(*ws, "ITEM.ITEM_KEY", "P-1550"), 0);
    EXPECT_GT(rowOf(*ws, "ITEM.ITEM_KEY", "P-1600"), 0);
    EXPECT_TRUE(onlyUiDef(*ws));
}

// The next level asked for the root (as linking a child does before it selects the new line)
// shows the root's lines again, and only them.
TEST_F(WorkspaceLinkExistingServerTest, TheRootsNextLevelShowsItsLines) {
    auto ws = pump();
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    QStringList lines;
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->RowOutlineLevel(r) == 1) lines << g->TextMatrix(r, g->ColIndex(QStringLiteral("ITEM.ITEM_KEY")));
    // Guards the final comparison, which two empty lists would also pass.
    ASSERT_TRUE(lines.contains("P-1400"));
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
    ws->GetNextLevel();
    QStringList after;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const QString key = g->TextMatrix(r, g->ColIndex(QStringLiteral("ITEM.ITEM_KEY")));
        if (key == QLatin1String("DUMMY_NODE_TEXT")) continue;  // the placeholder of a line with lines of its own
        EXPECT_LE(g->RowOutlineLevel(r), 1) << "only the root's own lines: " << key.toStdString();
        if (g->RowOutlineLevel(r) == 1) after << key;
    }
    // Equality covers order and number, so lines shown twice after the reload would fail here too.
    EXPECT_EQ(after, lines);
}

// Two places refuse a link to itself. The same key and revision is stopped in the workspace,
// before any CreateLink; P-1000 A under P-1000 B passes that check, is sent once and comes back
// refused by the server. In both cases the lines stay as they were.
TEST_F(WorkspaceLinkExistingServerTest, TheTargetItselfOrItsOtherRevisionIsNotLinked) {
    auto ws = pump();
    const QStringList before = pumpLines();
    struct Case {
        const char* what;
        QString row;          // chosen in the chooser
        bool reachesServer;   // the workspace's check lets it through
        QString shown;        // the box holds it
    };
    const Case cases[] = {
        {"the target itself", "P-1000|B", false, QString()},
        {"the target at another revision", "P-1000|A", true, "Item P-1000 is item P-1000 B or one of its parents."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearSent();
        select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
        // A handler for the plug-in's window is given only where that window appears; in the local
        // refusal it would stay armed with nothing to answer.
        lesDriveChooser({QStringLiteral("ITEM"), QStringLiteral("P-1000"), {c.row}},
                        c.reachesServer ? std::function<void(QDialog*)>([](QDialog* d) { d->accept(); })
                                        : std::function<void(QDialog*)>());
        ws->LinkExistingChild();
        ASSERT_EQ(boxes().size(), 1);
        if (c.reachesServer) {
            EXPECT_TRUE(firstBox().contains(c.shown)) << firstBox().toStdString();
            EXPECT_EQ(sent().count("CreateLink"), 1);
        } else {
            // The chosen object and the target are the same, so key and revision fill the message
            // twice.
            EXPECT_EQ(firstBox(), res("MSG_LINK_SELF5", {"P-1000", "B", "P-1000", "B"}));
            EXPECT_EQ(sent().count("CreateLink"), 0) << sent().join(", ").toStdString();
        }
        EXPECT_EQ(pumpLines(), before);
        EXPECT_TRUE(onlyUiDef(*ws));
    }
}

// ---- Attachments and references ---------------------------------------------------------------

TEST_F(WorkspaceLinkExistingServerTest, AnAttachmentOfAnOrderAndReferencesOfAnItem) {
    // P-1550 A attached to EO-2; the order's list is not expanded.
    auto orders = loaded("EO_COLLECTION", "EO", "<EO.EO_ID Value='EO-2'/>");
    const int eo = rowOf(*orders, "EO.EO_ID", "EO-2");
    ASSERT_GT(eo, 0);
    select(*orders, eo);
    const int rowsBefore = orders->mainPane()->TreeExplorer()->model()->Rows();
    lesDriveChooser({QStringLiteral("ITEM"), QStringLiteral("P-1550"), {QStringLiteral("P-1550|A")}});
    orders->LinkExistingAttch();
    EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
    EXPECT_EQ(sent().count("CreateLink"), 1) << sent().join(", ").toStdString();
    EXPECT_TRUE(zyltest::serverLinkedRows("EO", "<EO.EO_ID>EO-2</EO.EO_ID>", "RELATED_ITEM", {"ITEM.ITEM_KEY"}).contains("P-1550"));
    // The attachment is on the server, yet the tree gains no row, because the command doesn't
    // expand the order.
    EXPECT_EQ(orders->mainPane()->TreeExplorer()->model()->Rows(), rowsBefore);
    EXPECT_TRUE(onlyUiDef(*orders));

    // D-110 A and D-120 A as references of P-1550 A.
    clearSent();
    auto items = loaded("ITEM_COLLECTION", "ITEM", "<ITEM.ITEM_KEY Value='P-1550'/><ITEM.REVISION Value='A'/>");
    select(*items, rowOf(*items, "ITEM.ITEM_KEY", "P-1550"));
    const QString seal = zyltest::itemKeysXml("P-1550", "A");
    const QStringList docsBefore = zyltest::serverLinkedRows("ITEM", seal, "RELATED_DOC", {"DOC.DOC_KEY"});
    ASSERT_FALSE(docsBefore.contains("D-110"));
    lesDriveChooser({QStringLiteral("DOC"), QStringLiteral("D-1*"), {QStringLiteral("D-110|A"), QStringLiteral("D-120|A")}});
    items->LinkExistingRef();
    EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
    const QStringList docs = zyltest::serverLinkedRows("ITEM", seal, "RELATED_DOC", {"DOC.DOC_KEY"});
    EXPECT_TRUE(docs.contains("D-110")) << docs.join(", ").toStdString();
    EXPECT_TRUE(docs.contains("D-120")) << docs.join(", ").toStdString();
    EXPECT_TRUE(onlyUiDef(*items));
}

TEST_F(WorkspaceLinkExistingServerTest, TheChooserClosedWithoutAChoiceSendsNothing) {
    auto ws = pump();
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1000"));
    for (auto command : {&ctlWorkspace::LinkExistingChild, &ctlWorkspace::LinkExistingAttch, &ctlWorkspace::LinkExistingRef}) {
        clearSent();
        zyltest::whenModalShown([](QDialog* d) {
            auto* form = qobject_cast<zyldirectlink::DirectLinkDialog*>(d);
            ASSERT_NE(form, nullptr);
            form->cmdCancel()->click();
        });
        (ws.get()->*command)();
        EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
        // Only CreateLink is ruled out, not all traffic, since opening the chooser may itself ask
        // the server something.
        for (const QString& m : sent()) EXPECT_NE(m, "CreateLink");
        EXPECT_TRUE(onlyUiDef(*ws));
    }
}

// ---- A line removed meanwhile -----------------------------------------------------------------

TEST_F(WorkspaceLinkExistingServerTest, ALocalAlternateOfALineRemovedMeanwhileIsRefused) {
    auto ws = pump();
    const int line = rowOf(*ws, "ITEM.ITEM_KEY", "P-1400");
    ASSERT_GT(line, 0);
    // Another user removes the line after it was shown.
    const QString ben = lesServer().login("ben", "ben-pw", "P100");
    const QByteArray removed = lesServer().call(pdmtest::request(
        pdmtest::sessionInfo(ben), "DeleteLink",
        "<OBJECTS><CHILD_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1400</ITEM.ITEM_KEY></CHILD_OBJECT>"
        "<PARENT_OBJECT ID=\"ITEM\" TYPE=\"\">" + zyltest::itemKeysXml("P-1000", "B").toUtf8() +
        "</PARENT_OBJECT><LINK1 ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>40</CHILD_LINKS.FIND_NO></LINK1></OBJECTS>"));
    ASSERT_TRUE(removed.contains("<ResultCode>OK</ResultCode>")) << removed.toStdString();

    clsClipboard().BuildClipboardXml(
        "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> <KEYS><ITEM.ITEM_KEY Value = "
        "\"P-2000\" /><ITEM.REVISION Value = \"A\" /></KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>",
        "ZYL_ITEM_RELEASED");
    select(*ws, line);
    ws->LinkSourceAsLocalAlter();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(firstBox().startsWith("Item P-1000 B has no line 40 with P-1400.")) << firstBox().toStdString();
    // Read from the server, to show that the refused request left no alternate behind.
    EXPECT_TRUE(zyltest::serverLinkedRows("ITEM", zyltest::itemKeysXml("P-1000", "B"), "ALTERNATE_LOCAL_ITEM", {"ITEM.ITEM_KEY"}).isEmpty());
    EXPECT_TRUE(onlyUiDef(*ws));
    // The tree, refreshed, no longer shows the line.
    ws->RefreshWorkSpace();
    EXPECT_LT(rowOf(*ws, "ITEM.ITEM_KEY", "P-1400"), 0);
}
