// Copies, the integrity check and the batch load in the workspace against the PDM server on
// loopback (the shared host, anna in P100), with the real duplicate, integrity and batch-load
// components: Duplicate, CopyObject and Paste (free copies and copies as children),
// Integrity_Check and CreateMultiObjects. Their windows are driven as a user would.
// ZYL_TEST_GRAB_DIR, when set, names a folder the windows are saved to as pictures.

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "modOleDragDrop.h"

#include "Clipboard.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "clsIntegrity.h"
#include "iclsbatchload.h"
#include "zylbatchload.h"
#include "zylfuncDuplicate.h"
#include "zylirun.h"

#include "HostEnvironment.h"
#include "PdmTestServer.h"
#include "TestSupport.h"
#include "WorkspaceFixtureSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>

namespace {

using zylsp::ctlWorkspace;

// The order here matches the key lists used for roots: in {"P-1550", "A"} the first value belongs
// to the key column and the second to the revision column. Both lists go to the workspace together
// with the object type, so documents need the second one.
const QStringList kClItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};
const QStringList kClDocKeys{"DOC.DOC_KEY", "DOC.REVISION"};


// A refresh of the main pane raises one title event.
int clRefreshes(const QSignalSpy& spy) {
    // Other workspace events may be raised as well, so only those whose first argument holds the
    // title text are counted. An event without arguments yields an empty text from value(0) and is
    // passed over.
    int n = 0;
    for (const QList<QVariant>& e : spy)
        if (e.value(0).toString().contains(QLatin1String("UPDATE_TITLE_SPACE"))) ++n;
    return n;
}

// Saves the window as a picture when ZYL_TEST_GRAB_DIR names a folder.
void clGrab(QWidget* window, const QString& name) {
    // With the variable unset or empty nothing is written. The result of save is not checked, so a
    // folder that does not exist costs the picture but does not fail the test.
    const QString dir = qEnvironmentVariable("ZYL_TEST_GRAB_DIR");
    if (!dir.isEmpty()) window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The texts of one column of a table widget.
QStringList clColumn(const QTableWidget* table, int column) {
    QStringList out;
    // A cell without an item becomes an empty text instead of being skipped, so the index in the
    // result is the row index and the length equals the row count.
    for (int r = 0; r < table->rowCount(); ++r) out << (table->item(r, column) ? table->item(r, column)->text() : QString());
    return out;
}

// Fills the copies' keys into the duplicate window and confirms it (or cancels it when
// `keys` is empty).
void clAnswerCopyKeys(const QStringList& keys, const QString& picture = QString(),
                      const std::function<void()>& whileShown = {}) {
    // Call this before the command that opens the window: the window is modal, so the command does
    // not return until the handler has closed it. The arguments are captured by value because the
    // handler runs after this function has returned. whileShown comes first and sees the state
    // before any key is typed.
    zyltest::whenModalShown([keys, picture, whileShown](QDialog* dialog) {
        if (whileShown) whileShown();
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdCopies"));
        ASSERT_NE(table, nullptr);
        // An empty list and a list with one empty text differ: {} cancels the window, while {""}
        // confirms it with a blank key, which leaves the choice of the key to the server.
        if (keys.isEmpty()) {
            dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return;
        }
        // Keys are matched to the sources by row, with the new key in column 1. The loop ends at
        // the shorter of the two, so surplus keys are ignored and surplus rows keep the key they
        // show.
        for (int i = 0; i < keys.size() && i < table->rowCount(); ++i) table->item(i, 1)->setText(keys.at(i));
        if (!picture.isEmpty()) clGrab(dialog, picture);
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
}

// Fixture that gives each test a freshly seeded server, a session of anna in P100 and the three
// registered components. The workspaces under test come from opened, the rows and roots they hold
// are read through rowOf and roots, and the server's own state is read through a separate admin
// session. Process-wide state set in SetUp is put back in TearDown, so tests do not depend on
// their order.
class WorkspaceCopyLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests compare exact keys, find numbers and server-assigned keys, which hold only on
        // the seeded data. When this fails, the test body is skipped, while TearDown still runs.
        ASSERT_TRUE(server()->control(QStringLiteral("reseed")));
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        // The global holds a plain pointer to a member of this fixture, so TearDown has to clear
        // it before the fixture is destroyed.
        modGlobals::SetAddinManager(&m_addins);
        modOleDragDrop::RegisterDragFormats();
        // The three registrations are process-wide and pair with the three names unregistered in
        // TearDown. A component added here needs its counterpart there.
        registerZylFuncDuplicateComponent();
        registerZylIrunComponent();
        registerZylBatchLoadComponent();
        // The clipboard is shared by the whole process, so content left by an earlier test is
        // removed before this one copies or pastes.
        zyl::Clipboard::setText(QString());
    }
    void TearDown() override {
        zyl::unregisterComponent(QStringLiteral("zylfuncDuplicate.IclsfuncDuplicate"));
        zyl::unregisterComponent(QStringLiteral("zylirun.clsIntegrity"));
        zyl::unregisterComponent(QStringLiteral("zylbatchload.iclsbatchload"));
        // Cleared while m_addins still exists, so the global does not point to a destroyed object
        // between tests.
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        // Copies, deletions and releases made by a test are undone here too, so they do not reach
        // tests outside this fixture that use the same server.
        server()->control(QStringLiteral("reseed"));
    }
    static pdmtest::TestServer* server() { return zyltest::HostEnvironment::host().server(); }

    // A workspace of `type` holding the given roots of `object`, loaded from the server.
    std::unique_ptr<ctlWorkspace> opened(const QString& type, const QList<QStringList>& roots = {},
                                         const QString& mode = QStringLiteral("Work-in-progress"),
                                         const QString& object = QStringLiteral("ITEM"),
                                         const QStringList& names = kClItemKeys) {
        // The defaults suit an item structure in work. Document workspaces have to pass both the
        // object and its key names, and the collections in these tests pass an empty mode.
        return zyltest::openWorkspace(m_host.get(), QStringLiteral("5"), type, object, names, roots, mode);
    }
    static QList<QStringList> roots(ctlWorkspace& ws) {
        return zyltest::workspaceRoots(ws);
    }
    static int rowOf(ctlWorkspace& ws, const QString& key, const QString& column = QStringLiteral("ITEM.ITEM_KEY")) {
        // Gives -1 when no row shows the key, as the deletion tests expect. The tests ask for a
        // value above 0, so neither that nor row 0 counts as found.
        return zyltest::workspaceRowOf(ws, key, column);
    }
    static void select(ctlWorkspace& ws, const QList<int>& rows) {
        zyltest::selectWorkspaceRows(ws, rows);
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    static bool onlyUiDef(ctlWorkspace& ws) {
        // A paste places entries of its own in the buffer while it runs, such as RDES_GROUPING.
        // This check shows that they are gone afterwards and that just the interface definition is
        // left.
        return ws.Buffer().Count() == 1 && ws.Buffer().Exists(QStringLiteral("UI_DEF_OBJ"));
    }
    // Logs in anew on each call, so the checks on the server do not use the session of the
    // workspace under test.
    static QString adminSession() { return server()->login(QStringLiteral("admin"), QStringLiteral("admin-pw")); }
    // The revisions and statuses of an item on the server, "A=UNDEFINED"; empty when none.
    static QString itemOnServer(const QString& key) {
        // The condition names just the key, so every revision found is returned and joined with ",
        // ". The name follows the status in each entry, as in "A=UNDEFINED Seal set".
        const QByteArray reply = server()->call(pdmtest::request(
            pdmtest::sessionInfo(adminSession()), QStringLiteral("SelkoQuery"),
            "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><ITEM.REVISION></ITEM.REVISION>"
            "<ITEM.ITEM_NAME></ITEM.ITEM_NAME><ITEM.STATUS></ITEM.STATUS></SELECT_FIELDS><QUERIEID_OBJECTS_LINKS><Object>ITEM</Object>"
            "</QUERIEID_OBJECTS_LINKS><CONDITION0 TYPE=\"SIMPLE_CONDITION\"><Relation></Relation><Link></Link><Object>ITEM</Object>"
            "<Field>ITEM.ITEM_KEY</Field><Condition>EQU</Condition><Value>" +
                pdmtest::xmlEscape(key) + "</Value></CONDITION0></OBJECTS>"));
        QStringList out;
        // The pattern expects revision, name and status side by side in the order of the
        // SELECT_FIELDS above, so a change to that list needs the same change here. The name is
        // captured second but written last.
        static const QRegularExpression row(QStringLiteral("ITEM.REVISION=\"([^\"]*)\" ITEM.ITEM_NAME=\"([^\"]*)\" ITEM.STATUS=\"([^\"]*)\""));
        for (auto it = row.globalMatch(QString::fromUtf8(reply)); it.hasNext();) {
            const auto m = it.next();
            out << m.captured(1) + "=" + m.captured(3) + " " + m.captured(2);
        }
        return out.join(QStringLiteral(", "));
    }
    // The structure lines of an item revision on the server, "P-1100@10x1" in find-number order.
    static QStringList linesOnServer(const QString& key, const QString& revision) {
        // Asks for the direct children of one revision through CHILD_LINKS. The lines keep the
        // order of the reply, since nothing is sorted here. A line with find number 40 and
        // quantity 4 reads "P-1400@40x4".
        const QByteArray reply = server()->call(pdmtest::request(
            pdmtest::sessionInfo(adminSession()), QStringLiteral("SelkoQueryLinks"),
            "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ITEM.ITEM_KEY></ITEM.ITEM_KEY><CHILD_LINKS.FIND_NO></CHILD_LINKS.FIND_NO>"
            "<CHILD_LINKS.QUANTITY></CHILD_LINKS.QUANTITY></SELECT_FIELDS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" +
                pdmtest::xmlEscape(key) + "</ITEM.ITEM_KEY><ITEM.REVISION>" + pdmtest::xmlEscape(revision) +
                "</ITEM.REVISION></IN_OBJECT><LINK1 ID=\"CHILD_LINKS\"></LINK1></OBJECTS>"));
        QStringList out;
        // As in itemOnServer, the pattern relies on the attributes following each other in the
        // order of the selected fields.
        static const QRegularExpression row(
            QStringLiteral("ITEM.ITEM_KEY=\"([^\"]*)\" CHILD_LINKS.FIND_NO=\"([^\"]*)\" CHILD_LINKS.QUANTITY=\"([^\"]*)\""));
        for (auto it = row.globalMatch(QString::fromUtf8(reply)); it.hasNext();) {
            const auto m = it.next();
            out << m.captured(1) + "@" + m.captured(2) + "x" + m.captured(3);
        }
        return out;
    }

    // Declared first and therefore destroyed last, so the scripted dialogs stay in place while the
    // other members go.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace

// ---- Duplicate --------------------------------------------------------------------------------

TEST_F(WorkspaceCopyLoadTest, DuplicateAddsTheCopiesTheServerMade) {
    // One row of the table gives what is typed and what must follow. An empty expectedRoot also
    // means no change mark, no refresh and no new item, as derived through `made` below.
    struct Case {
        const char* name;
        QStringList keys;      // typed into the window; none: the window is cancelled
        QString expectedRoot;  // the new root's key; "" when nothing is added
        QString refusal;       // a code the refusal box shows
    };
    const QList<Case> cases = {
        {"a new key", {"P-1510"}, "P-1510", ""},
        {"a key the server assigns", {""}, "P-3101", ""},
        {"a key that exists", {"P-1000"}, "", "P-1550 A: Item P-1000 exists already."},
        {"a key with a blank", {"P 1"}, "", "invalid in identifier P 1, in class item."},
        {"the window cancelled", {}, "", ""},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        // A new workspace for each case, so a copy added by one case is not among the roots of the
        // next.
        auto ws = opened("ITEM_COLLECTION", {{"P-1550", "A"}}, "");
        select(*ws, {rowOf(*ws, "P-1550")});
        // Cleared after loading, so IsDirty below shows the effect of Duplicate alone. For the
        // same reason the spy is created after the workspace was opened and does not count the
        // refresh of the load.
        ws->setIsDirty(false);
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        clAnswerCopyKeys(c.keys, c.expectedRoot == "P-1510" ? QStringLiteral("frmDuplicate") : QString());
        ws->Duplicate();
        // For "P-1510" this is true: the roots become P-1550 A and P-1510 A, the workspace is
        // dirty and one refresh is raised. For "P-1000" it is false: P-1550 A stays alone, without
        // change mark or refresh, and one box appears.
        const bool made = !c.expectedRoot.isEmpty();
        QList<QStringList> expected{{"P-1550", "A"}};
        if (made) expected << QStringList{c.expectedRoot, "A"};
        EXPECT_EQ(roots(*ws), expected) << c.name;
        EXPECT_EQ(ws->IsDirty(), made) << c.name;
        EXPECT_EQ(clRefreshes(events), made ? 1 : 0) << c.name;
        if (made) {
            // The copy starts at revision A in status UNDEFINED and carries the name of its
            // source.
            EXPECT_EQ(itemOnServer(c.expectedRoot), "A=UNDEFINED Seal set") << c.name;
            EXPECT_GT(rowOf(*ws, c.expectedRoot), 0) << c.name;
        }
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(boxes().isEmpty()) << c.name;
        } else {
            ASSERT_EQ(boxes().size(), 1) << c.name;
            EXPECT_TRUE(boxes().at(0).text.contains(c.refusal)) << c.name << boxes().at(0).text.toStdString();
        }
        // The command depth and the mouse pointer have to be back at 0 on each path, including a
        // refusal by the server and a cancelled window.
        EXPECT_EQ(ws->commandDepth(), 0) << c.name;
        EXPECT_EQ(zyl::mousePointer(), 0) << c.name;
        // The next case relies on seeded data: P-3101 is the key assigned to the first copy
        // without a key, and a copy left over from an earlier case could shift it.
        server()->control(QStringLiteral("reseed"));
    }
}

TEST_F(WorkspaceCopyLoadTest, DuplicateOfSeveralRowsKeepsTheMadeOnesWhenOneIsRefused) {
    auto ws = opened("ITEM_COLLECTION", {{"P-1550", "A"}, {"P-1700", "A"}}, "");
    select(*ws, {rowOf(*ws, "P-1550"), rowOf(*ws, "P-1700")});
    // The keys follow the selected rows, so P-1550 gets the existing key P-1000 and P-1700 gets
    // the free key P-1710.
    clAnswerCopyKeys({"P-1000", "P-1710"});
    ws->Duplicate();
    // The first copy is refused (its key exists), the second is made; the refusal named once.
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1550", "A"}, {"P-1700", "A"}, {"P-1710", "A"}}));
    EXPECT_EQ(itemOnServer("P-1710"), "A=UNDEFINED Gasket kit");
    // One box serves the whole command and names the refused source, not the one that was copied.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("P-1550 A"));
    EXPECT_TRUE(boxes().at(0).text.contains("exists already."));
    EXPECT_FALSE(boxes().at(0).text.contains("E-000402")) << "the code stays for the log";
    EXPECT_FALSE(boxes().at(0).text.contains("P-1700"));
}

// ---- Copy and paste ---------------------------------------------------------------------------

TEST_F(WorkspaceCopyLoadTest, CopiedDocumentsArePastedIntoAnotherCollection) {
    auto source = opened("DOC_COLLECTION", {{"D-110", "A"}, {"D-120", "A"}}, "", "DOC", kClDocKeys);
    select(*source, {rowOf(*source, "D-110", "DOC.DOC_KEY"), rowOf(*source, "D-120", "DOC.DOC_KEY")});
    // This remembers the sources and makes no copy on the server yet; the copies and their keys
    // come with Paste. The handler for the window is therefore set just before Paste.
    source->CopyObject();

    auto target = opened("DOC_COLLECTION", {}, "", "DOC", kClDocKeys);
    target->setIsDirty(false);
    QSignalSpy events(target.get(), &ctlWorkspace::WorkspaceEvent);
    clAnswerCopyKeys({"D-910", "D-920"});
    target->Paste();
    EXPECT_EQ(roots(*target), (QList<QStringList>{{"D-910", "A"}, {"D-920", "A"}}));
    EXPECT_TRUE(target->IsDirty());
    EXPECT_EQ(clRefreshes(events), 1);
    EXPECT_GT(rowOf(*target, "D-910", "DOC.DOC_KEY"), 0);
    EXPECT_GT(rowOf(*target, "D-920", "DOC.DOC_KEY"), 0);
    // The paste must leave none of its own entries in the buffer, or a later command would find
    // them there.
    EXPECT_TRUE(onlyUiDef(*target));
    EXPECT_TRUE(boxes().isEmpty());

    // Pasted again with the same keys: both refused by the server, nothing added, one box.
    zyltest::scriptedDialogs().clear();
    // The copied sources outlast the first paste, so a second one works without another
    // CopyObject.
    clAnswerCopyKeys({"D-910", "D-920"});
    target->Paste();
    EXPECT_EQ(roots(*target).size(), 2);
    ASSERT_EQ(boxes().size(), 1);
    // Both refusals are gathered in a single box, hence one box with the text in it twice.
    EXPECT_EQ(boxes().at(0).text.count("exists already."), 2);
}

TEST_F(WorkspaceCopyLoadTest, ASourceDeletedMeanwhileIsRefusedAtThePaste) {
    auto source = opened("ITEM_COLLECTION", {{"P-1700", "A"}, {"P-1550", "A"}}, "");
    select(*source, {rowOf(*source, "P-1700"), rowOf(*source, "P-1550")});
    source->CopyObject();
    // Another user deletes P-1700 A before the paste.
    const QByteArray deleted = server()->call(pdmtest::request(
        pdmtest::sessionInfo(adminSession()), QStringLiteral("DeleteObj"),
        "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1700</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
        "</IN_OBJECT></OBJECTS>"));
    // Without a real deletion the rest would test an ordinary paste, so the test stops here when
    // the server did not confirm it.
    ASSERT_TRUE(deleted.contains("<ResultCode>OK</ResultCode>")) << deleted.constData();

    auto target = opened("ITEM_COLLECTION", {}, "");
    clAnswerCopyKeys({"P-1701", "P-1551"});
    target->Paste();
    // Each source is handled separately: P-1701 is not made because P-1700 A is gone, while P-1551
    // is still copied from P-1550 and becomes the only root.
    EXPECT_EQ(roots(*target), (QList<QStringList>{{"P-1551", "A"}}));
    EXPECT_EQ(itemOnServer("P-1701"), "");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("P-1700 A: Item P-1700 A does not exist.")) << boxes().at(0).text.toStdString();
}

TEST_F(WorkspaceCopyLoadTest, ASourceOrAnotherTypeIsNotPasted) {
    struct Case {
        const char* name;
        bool copy;  // CopyObject, else SelectSource
        bool docs;  // documents copied, else items
        QString space;
        QList<QStringList> roots;
    };
    // Each case has one reason for not pasting. The first has the right type but was chosen with
    // SelectSource, the second was copied but holds documents for an item workspace, and the third
    // has copied items but a multi-object tree as its target.
    const QList<Case> cases = {
        {"a selected source", false, true, "DOC_COLLECTION", {}},
        {"documents in an item workspace", true, true, "ITEM_COLLECTION", {}},
        {"a multi-object tree", true, false, "MULTI_OBJECT_TREE", {{"P-1000", "B"}}},
    };
    for (const Case& c : cases) {
        auto source = c.docs ? opened("DOC_COLLECTION", {{"D-110", "A"}}, "", "DOC", kClDocKeys)
                             : opened("ITEM_COLLECTION", {{"P-1550", "A"}}, "");
        select(*source, {c.docs ? rowOf(*source, "D-110", "DOC.DOC_KEY") : rowOf(*source, "P-1550")});
        if (c.copy)
            source->CopyObject();
        else
            source->SelectSource();
        const bool docs = c.space == "DOC_COLLECTION";
        // `docs` describes the target workspace and c.docs the copied source. They differ in the
        // second case alone, where documents are offered to an item collection.
        auto target = opened(c.space, c.roots, "", docs ? "DOC" : "ITEM", docs ? kClDocKeys : kClItemKeys);
        // With a root present its row is made current, so the paste is not refused merely because
        // no row was chosen.
        if (!c.roots.isEmpty()) target->mainPane()->TreeExplorer()->model()->setRow(rowOf(*target, c.roots.first().first()));
        target->setIsDirty(false);
        bool shown = false;
        // The handler just records that a window came up; the paste has to turn the source down
        // before it asks for keys.
        zyltest::whenModalShown([&shown](QDialog*) { shown = true; });
        target->Paste();
        EXPECT_FALSE(shown) << c.name;
        EXPECT_EQ(roots(*target), c.roots) << c.name;
        EXPECT_FALSE(target->IsDirty()) << c.name;
        EXPECT_EQ(target->commandDepth(), 0) << c.name;
        EXPECT_EQ(zyl::mousePointer(), 0) << c.name;
        // No window appeared, so the handler is still waiting. It is dropped here, otherwise it
        // would catch a window of a later case and write to a `shown` that no longer exists.
        zyltest::endModalHandlers();
    }
}

TEST_F(WorkspaceCopyLoadTest, ACopyPastedIntoAnEmptyStructureBecomesItsRoot) {
    auto source = opened("ITEM_COLLECTION", {{"P-1550", "A"}}, "");
    select(*source, {rowOf(*source, "P-1550")});
    source->CopyObject();

    auto ws = opened("ITEM_STRUCTURE", {}, "");
    clAnswerCopyKeys({"P-1520"});
    ws->Paste();
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1520", "A"}}));
    // The workspace was opened with an empty mode and no root. Taking the copy as its root also
    // sets the mode that fits an object in work, and the effective date checked below.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), "Work-in-progress");
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_GT(rowOf(*ws, "P-1520"), 0);
    EXPECT_FALSE(zyl::vbText(zyl::GetProperty(ws->mainPane(), "WSEffectiveDate")).isEmpty());
}

TEST_F(WorkspaceCopyLoadTest, ACopyPastedUnderARowBecomesItsNextLine) {
    struct Case {
        const char* name;
        QString key;       // typed into the window
        QString expected;  // the copy's key
    };
    const QList<Case> cases = {
        {"a key given", "P-1515", "P-1515"},
        {"a key the server assigns", "", "P-3101"},
    };
    for (const Case& c : cases) {
        auto source = opened("ITEM_COLLECTION", {{"P-1550", "A"}}, "");
        select(*source, {rowOf(*source, "P-1550")});
        source->CopyObject();

        auto ws = opened("ITEM_STRUCTURE", {{"P-1000", "B"}});
        // The current row decides the parent of the pasted copy, so it is set to the root
        // explicitly.
        ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
        ws->setIsDirty(false);
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        QVariant grouping;
        // The grouping entry exists in the buffer only during the paste, so it is read while the
        // window is open. Capturing by reference works because Paste returns after the handler has
        // run.
        clAnswerCopyKeys({c.key}, QString(), [&] {
            if (ws->Buffer().Exists(QStringLiteral("RDES_GROUPING"))) grouping = ws->Buffer().item(QStringLiteral("RDES_GROUPING"));
        });
        ws->Paste();
        // A missing entry could pass as false here when the workspace has no grouping, so the next
        // check asks separately whether the entry was there at all.
        EXPECT_EQ(zyl::CBool(grouping), ws->Grouping()) << c.name;
        EXPECT_TRUE(grouping.isValid()) << c.name;
        // The copy is a new line after the last one (40), with the quantity 1.
        EXPECT_EQ(linesOnServer("P-1000", "B"),
                  (QStringList{"P-1100@10x1", "P-1200@20x1", "P-1300@30x1", "P-1400@40x4", c.expected + "@50x1"}))
            << c.name;
        EXPECT_EQ(itemOnServer(c.expected), "A=UNDEFINED Seal set") << c.name;
        EXPECT_GT(rowOf(*ws, c.expected), rowOf(*ws, "P-1000")) << c.name;
        // The new line is stored on the server at once below an existing parent. The roots
        // therefore stay as they are and the workspace has nothing to save, unlike a copy added as
        // a root.
        EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1000", "B"}})) << c.name;
        EXPECT_FALSE(ws->IsDirty()) << c.name;
        EXPECT_EQ(clRefreshes(events), 1) << c.name;
        EXPECT_TRUE(onlyUiDef(*ws)) << c.name;
        EXPECT_TRUE(boxes().isEmpty()) << c.name;
        // Without the reseed the second case would find the line at 50 from the first one and its
        // expected list of five lines would not match.
        server()->control(QStringLiteral("reseed"));
    }
}

TEST_F(WorkspaceCopyLoadTest, ACopyUnderAReleasedParentStaysAFreeObject) {
    // P-1000 A is under change: the line is refused, the copy itself is made.
    auto source = opened("ITEM_COLLECTION", {{"P-1550", "A"}}, "");
    select(*source, {rowOf(*source, "P-1550")});
    source->CopyObject();
    auto ws = opened("ITEM_STRUCTURE", {{"P-1000", "A"}}, "Released");
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    clAnswerCopyKeys({"P-1516"});
    ws->Paste();
    // Copying and linking are separate steps on the server. The parent keeps its three lines
    // because the link is refused, and the copy made before it is not taken back.
    EXPECT_EQ(linesOnServer("P-1000", "A"), (QStringList{"P-1100@10x1", "P-1200@20x1", "P-1300@30x1"}));
    EXPECT_EQ(itemOnServer("P-1516"), "A=UNDEFINED Seal set");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("changes only in a work-in-progress revision")) << boxes().at(0).text.toStdString();
}

// ---- Changes made meanwhile by another user ------------------------------------------------------

// An object released by another user after the collection was loaded: deleted together with a
// work-in-progress one, it is refused with the server's code and stays, the other goes, and the
// refresh shows it released. A root another user deleted leaves the rows at the next refresh
// but stays among the roots to be saved.
TEST_F(WorkspaceCopyLoadTest, ChangesMadeMeanwhileShowAtTheNextRefresh) {
    // The other user works in P100: a copy made without a current project would belong to no
    // project, and the workspace's user (in P100) would not read it.
    const auto asAdmin = [](const QString& method, const QByteArray& objects) {
        // Each call logs in again as admin, but with P100 as the current project, so that what it
        // creates can be read by the user of the workspace.
        return server()->call(pdmtest::request(pdmtest::sessionInfo(adminSession(), QStringLiteral("P100")), method, objects));
    };
    const QByteArray p1700 = "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1700</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>"
                             "</IN_OBJECT>";
    const QByteArray copied = asAdmin("CopyObject", "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1550</ITEM.ITEM_KEY>"
                                                    "<ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT><OUT_OBJECT ID=\"ITEM\" TYPE=\"\">"
                                                    "<ITEM.ITEM_KEY>P-1590</ITEM.ITEM_KEY></OUT_OBJECT></OBJECTS>");
    ASSERT_TRUE(copied.contains("<ResultCode>OK</ResultCode>")) << copied.constData();
    auto ws = opened("ITEM_COLLECTION", {{"P-1700", "A"}, {"P-1550", "A"}, {"P-1590", "A"}}, "");
    ASSERT_GT(rowOf(*ws, "P-1700"), 0);
    // The release comes after the workspace was loaded, so its rows still show the earlier status
    // when the deletion starts.
    const QByteArray released = asAdmin("CheckInObject", "<OBJECTS>" + p1700 + "</OBJECTS>");
    ASSERT_TRUE(released.contains("<ResultCode>OK</ResultCode>")) << released.constData();

    select(*ws, {rowOf(*ws, "P-1700"), rowOf(*ws, "P-1550")});
    // Answers the question that precedes the deletion. That question is the first of the two boxes
    // and the refusal is the second, which is why the text is checked at index 1.
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    ws->DeleteObject();
    // value is used in the message because it returns a default record for an index out of range,
    // so the message can be built even when no box was recorded.
    ASSERT_EQ(boxes().size(), 2) << boxes().value(boxes().size() - 1).text.toStdString();
    EXPECT_TRUE(boxes().at(1).text.contains("P-1700 A: Item P-1700 A is released, not in work.")) << boxes().at(1).text.toStdString();
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1700", "A"}, {"P-1590", "A"}}));
    EXPECT_TRUE(itemOnServer("P-1700").startsWith("A=RELEASED")) << itemOnServer("P-1700").toStdString();
    EXPECT_EQ(itemOnServer("P-1550"), "");
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int status = g->ColIndex("ITEM.STATUS");
    // The two asserts end the test before TextMatrix is read with a column or row that was not
    // found.
    ASSERT_GE(status, 0);
    ASSERT_GT(rowOf(*ws, "P-1700"), 0);
    // The rows were loaded before the release, so this status can come only from a refresh after
    // the deletion.
    EXPECT_EQ(g->TextMatrix(rowOf(*ws, "P-1700"), status), "RELEASED");
    EXPECT_EQ(rowOf(*ws, "P-1550"), -1);

    // P-1590 A deleted by another user: gone from the rows at the refresh (the server's warning
    // shown), still among the roots until the user removes it.
    const QByteArray deleted = asAdmin("DeleteObj", "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1590</ITEM.ITEM_KEY>"
                                                    "<ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT></OBJECTS>");
    ASSERT_TRUE(deleted.contains("<ResultCode>OK</ResultCode>")) << deleted.constData();
    // Drops the two boxes of the deletion, so the count below covers only the warning of the
    // refresh.
    zyltest::scriptedDialogs().clear();
    ws->RefreshWorkSpace(ctlWorkspace::ALL_REFRESH, ctlWorkspace::rrObjectChanged, QString());
    EXPECT_EQ(rowOf(*ws, "P-1590"), -1);
    EXPECT_GT(rowOf(*ws, "P-1700"), 0);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("1 of the objects were not found: P-1590 A.")) << boxes().at(0).text.toStdString();
    // Rows and roots are kept apart: P-1590 has no row any more, yet it remains a root, so a save
    // would still include it.
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1700", "A"}, {"P-1590", "A"}}));
}

// ---- Integrity check ----------------------------------------------------------------------------

TEST_F(WorkspaceCopyLoadTest, TheIntegrityWindowListsTheFindingsOfTheStructure) {
    auto ws = opened("ITEM_STRUCTURE", {{"P-1960", "A"}});
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1960"));
    QString object;
    QStringList rows, children, findNos;
    // The value -1 cannot come from the window, so it shows in the checks when the handler did not
    // run, whereas 0 would look like a window without findings.
    int findings = -1, depthWhileOpen = -1;
    zyltest::whenModalShown([&](QDialog* dialog) {
        // Read while the window is open, which shows that the command still counts as running: 1
        // here and 0 after it returns.
        depthWhileOpen = ws->commandDepth();
        object = dialog->findChild<QLabel*>(QStringLiteral("lblObject"))->text();
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdFindings"));
        ASSERT_NE(table, nullptr);
        findings = table->rowCount();
        rows = clColumn(table, 0);
        children = clColumn(table, 2);
        findNos = clColumn(table, 3);
        clGrab(dialog, QStringLiteral("frmIntegrity"));
        // The check has no result to confirm, so closing the window is enough to let
        // Integrity_Check return.
        dialog->reject();
    });
    ws->Integrity_Check();
    EXPECT_TRUE(object.contains("P-1960 A")) << object.toStdString();
    // The obsolete child (the tree leaves its line out: the parent's row), the one never
    // effective, the line without quantity, and the second line of the same child at 40.
    EXPECT_EQ(findings, 4);
    EXPECT_EQ(children, (QStringList{"P-1961 A", "P-1962 A", "P-1963 A", "P-1964 A"}));
    EXPECT_EQ(findNos, (QStringList{"10", "20", "30", "40"}));
    // Row 1 is the root P-1960. P-1961 has no row of its own and is reported there, P-1962 and
    // P-1963 stand in rows 2 and 3, and P-1964 fills rows 4 and 5, of which the second is the
    // repeated line. This gives 1, 2, 3, 5.
    EXPECT_EQ(rows, (QStringList{"1", "2", "3", "5"}));
    EXPECT_EQ(depthWhileOpen, 1);
    EXPECT_EQ(ws->commandDepth(), 0);
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceCopyLoadTest, TheIntegrityWindowNamesTheObjectAndSaysWhenAllIsWell) {
    struct Case {
        const char* name;
        QStringList root;
        QString mode;
        QStringList children;  // the children found
        QString summary;
    };
    const QList<Case> cases = {
        // P-1400 A is released without an effective date.
        {"the pump in work", {"P-1000", "B"}, "Work-in-progress", {"P-1400 A"}, "Findings: 1."},
        {"a released assembly", {"P-1100", "A"}, "Released", {}, "The structure has no findings."},
    };
    for (const Case& c : cases) {
        auto ws = opened("ITEM_STRUCTURE", {c.root}, c.mode);
        ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, c.root.first()));
        QString object, summary;
        QStringList children;
        bool tableShown = true;
        zyltest::whenModalShown([&](QDialog* dialog) {
            object = dialog->findChild<QLabel*>(QStringLiteral("lblObject"))->text();
            summary = dialog->findChild<QLabel*>(QStringLiteral("lblSummary"))->text();
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdFindings"));
            children = clColumn(table, 2);
            // isHidden tells whether the table itself was hidden, independent of the state of its
            // parent, so it shows the choice made for a result without findings.
            tableShown = !table->isHidden();
            if (c.children.isEmpty()) clGrab(dialog, QStringLiteral("frmIntegrityClean"));
            dialog->reject();
        });
        ws->Integrity_Check();
        EXPECT_EQ(object, "Item: " + c.root.join(' ')) << c.name;
        EXPECT_EQ(children, c.children) << c.name;
        EXPECT_EQ(summary, c.summary) << c.name;
        EXPECT_EQ(tableShown, !c.children.isEmpty()) << c.name;
        EXPECT_EQ(ws->commandDepth(), 0) << c.name;
        EXPECT_EQ(zyl::mousePointer(), 0) << c.name;
    }
}

// A row of an item tree: level, "key revision", status, effective-from date, find number,
// quantity.
static zylirun::clsIntegrity::TreeRow clRow(int level, const QString& keys, const QString& status, const QString& from,
                                            const QString& findNo, const QString& quantity) {
    // The keys are split at the blank, so "P-2 A" becomes the key P-2 and the revision A. The list
    // of obsolete lines stays empty; the case that needs it fills it on its own copy of the row.
    zylirun::clsIntegrity::TreeRow row;
    row.level = level;
    row.type = QStringLiteral("ITEM");
    row.keys = keys.split(QLatin1Char(' '));
    row.status = status;
    row.effectiveFrom = from;
    row.findNo = findNo;
    row.quantity = quantity;
    return row;
}

TEST(IntegrityFindingsTest, EachKindIsFoundOnceAtItsRow) {
    using R = zylirun::clsIntegrity::TreeRow;
    using K = zylirun::clsIntegrity::Kind;
    // The expected pairs hold a row number counted from 1, the root being 1, and the kind of
    // finding: {2, K::NoQuantity} is the first line below the root. With `lines` false the rows
    // are attachments, for which an empty quantity is no finding.
    struct Case {
        const char* name;
        QList<R> rows;
        bool lines;
        QList<QPair<int, K>> expected;
    };
    // The status of the parent decides about an obsolete child: it is a finding below a parent in
    // work and none below a released one. The two roots differ for that reason.
    const R wipRoot = clRow(0, "P-1 A", "UNDEFINED", "", "", "");
    const R releasedRoot = clRow(0, "P-1 A", "RELEASED", "01/01/2024", "", "");
    const R good = clRow(1, "P-2 A", "RELEASED", "01/01/2024", "10", "1");
    // In "two parents" the last row, P-2 in row 5, belongs to P-4 in row 4. That parent is
    // released, so the obsolete child is no finding, and P-2 in row 3 lies below P-3, so it is no
    // repetition either. A repetition needs the same parent, child and find number, which is why
    // find numbers 10 and 20 pass.
    const QList<Case> cases = {
        {"a clean line", {wipRoot, good}, true, {}},
        {"an empty quantity", {wipRoot, clRow(1, "P-2 A", "RELEASED", "01/01/2024", "10", "")}, true, {{2, K::NoQuantity}}},
        {"a zero quantity", {wipRoot, clRow(1, "P-2 A", "RELEASED", "01/01/2024", "10", "0")}, true, {{2, K::NoQuantity}}},
        {"no quantity on an order's attachment", {wipRoot, clRow(1, "P-2 A", "RELEASED", "01/01/2024", "", "")}, false, {}},
        {"obsolete below work", {wipRoot, clRow(1, "P-2 A", "OBSOLETE", "01/01/2020", "10", "1")}, true, {{2, K::ObsoleteChild}}},
        {"obsolete below released", {releasedRoot, clRow(1, "P-2 A", "OBSOLETE", "01/01/2020", "10", "1")}, true, {}},
        {"released without a date", {wipRoot, clRow(1, "P-2 A", "RELEASED", "", "10", "1")}, true, {{2, K::NeverEffective}}},
        {"in work without a date", {wipRoot, clRow(1, "P-2 A", "UNDEFINED", "", "10", "1")}, true, {}},
        {"the same child twice", {wipRoot, good, good}, true, {{3, K::SameChildTwice}}},
        {"the same child at two numbers", {wipRoot, good, clRow(1, "P-2 A", "RELEASED", "01/01/2024", "20", "1")}, true, {}},
        // The same child below two different parents is no finding; a deeper row's parent is
        // the nearest row one level up.
        {"two parents",
         {wipRoot, clRow(1, "P-3 A", "UNDEFINED", "", "10", "1"), clRow(2, "P-2 A", "RELEASED", "01/01/2024", "10", "1"),
          clRow(1, "P-4 A", "RELEASED", "01/01/2024", "20", "1"), clRow(2, "P-2 A", "OBSOLETE", "01/01/2020", "10", "1")},
         true,
         {}},
        {"a line the tree leaves out", {[&] { R r = wipRoot; r.obsoleteLines = {{"P-5 A", "30"}}; return r; }(), good}, true,
         {{1, K::ObsoleteChild}}},
        {"a deeper obsolete child below work",
         {wipRoot, clRow(1, "P-3 A", "UNDEFINED", "", "10", "1"), clRow(2, "P-2 A", "OBSOLETE", "01/01/2020", "10", "1")},
         true,
         {{3, K::ObsoleteChild}}},
    };
    for (const Case& c : cases) {
        QList<QPair<int, K>> got;
        // The findings are computed from the rows alone, without server or window. The whole list
        // is compared, so an extra finding or another order fails as well.
        for (const auto& f : zylirun::clsIntegrity::findings(c.rows, c.lines)) got << qMakePair(f.row, f.kind);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// ---- Batch load -----------------------------------------------------------------------------------

TEST_F(WorkspaceCopyLoadTest, TheBatchLoadAddsTheObjectsFoundInTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("items.csv");
    // Four lines, one new root: P-1100 is found and added once although it stands there twice,
    // P-1220 is a root already, and P-9999 does not exist.
    zyltest::writeFile(path, "P-1100,A\nP-1220,A\nP-9999,A\nP-1100,A\n");
    struct Case {
        const char* name;
        bool newSpace;
        bool confirm;
        int added;
        bool dirty;
    };
    // Adding objects marks a new workspace as changed, while one that came from a file stays
    // unmarked although it gains the same root.
    const QList<Case> cases = {
        {"a new workspace", true, true, 1, true},
        {"a workspace from a file", false, true, 1, false},
        {"the window cancelled", true, false, 0, false},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        auto ws = opened("ITEM_COLLECTION", {{"P-1220", "A"}}, "");
        ws->setNewSpace(c.newSpace);
        ws->setIsDirty(false);
        // The path is planned as the answer to the file dialog, which opens before the window with
        // the rows, so both have to be prepared before the command starts.
        zyltest::scriptedDialogs().planText(path);
        QStringList results, keys;
        zyltest::whenModalShown([&](QDialog* dialog) {
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdRows"));
            ASSERT_NE(table, nullptr);
            keys = clColumn(table, 1);
            results = clColumn(table, 3);
            if (c.newSpace && c.confirm) clGrab(dialog, QStringLiteral("frmBatchLoad"));
            dialog->findChild<QPushButton*>(c.confirm ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel"))->click();
        });
        QSignalSpy events(ws.get(), &ctlWorkspace::WorkspaceEvent);
        ws->CreateMultiObjects();
        EXPECT_EQ(keys, (QStringList{"P-1100", "P-1220", "P-9999", "P-1100"})) << c.name;
        // The window reports what the server knows about each line. The repeated key and the
        // existing root are therefore shown as found and are left out only when the roots are
        // added.
        EXPECT_EQ(results, (QStringList{"Found", "Found", "Not found", "Found"})) << c.name;
        QList<QStringList> expected{{"P-1220", "A"}};
        if (c.added) expected << QStringList{"P-1100", "A"};
        EXPECT_EQ(roots(*ws), expected) << c.name;
        EXPECT_EQ(clRefreshes(events), c.added ? 1 : 0) << c.name;
        EXPECT_EQ(ws->IsDirty(), c.dirty) << c.name;
        ASSERT_EQ(boxes().size(), 1) << c.name;  // the file dialog
        EXPECT_EQ(boxes().at(0).kind, zyl::ScriptedDialogs::Kind::OpenFile) << c.name;
        EXPECT_EQ(ws->commandDepth(), 0) << c.name;
    }
}

TEST_F(WorkspaceCopyLoadTest, TheBatchLoadRefusesRowsWithoutAKeyAndTakesNoPatterns) {
    QTemporaryDir dir;
    const QString path = dir.filePath("items.csv");
    // A heading, ";" between the fields, a row without revision, a quoted key, a wildcard.
    zyltest::writeFile(path, "ITEM_KEY;REVISION\nP-1600;\n\"P-1600\";A\nP-11*;A\n");
    auto ws = opened("ITEM_COLLECTION", {}, "");
    zyltest::scriptedDialogs().planText(path);
    QStringList results;
    zyltest::whenModalShown([&](QDialog* dialog) {
        results = clColumn(dialog->findChild<QTableWidget*>(QStringLiteral("grdRows")), 3);
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    ws->CreateMultiObjects();
    // The heading gives no row, so three results remain for four lines. The pattern P-11* is
    // looked up as a literal key and not found, although P-1100 exists. The quotes around P-1600
    // are removed before the lookup.
    EXPECT_EQ(results, (QStringList{"Refused: a key is missing", "Found", "Not found"}));
    EXPECT_EQ(roots(*ws), (QList<QStringList>{{"P-1600", "A"}}));
}

TEST_F(WorkspaceCopyLoadTest, TheBatchLoadWithoutAFileAddsNothing) {
    // Both cases share one workspace, because neither may change it. No handler is set for the
    // window with the rows, since neither case gets that far.
    auto ws = opened("ITEM_COLLECTION", {{"P-1220", "A"}}, "");
    ws->setNewSpace(true);
    ws->setIsDirty(false);
    struct Case {
        const char* name;
        QString file;  // "" cancels the file dialog
        // The file dialog itself is recorded as a box. Cancelling it therefore gives 1, and a
        // missing file gives 2 with the message that follows.
        int boxes;
    };
    const QList<Case> cases = {{"the file dialog cancelled", "", 1}, {"a file that is not there", "/nonexistent/x.csv", 2}};
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        if (c.file.isEmpty())
            zyltest::scriptedDialogs().planCancel();
        else
            zyltest::scriptedDialogs().planText(c.file);
        ws->CreateMultiObjects();
        EXPECT_EQ(roots(*ws).size(), 1) << c.name;
        EXPECT_FALSE(ws->IsDirty()) << c.name;
        EXPECT_EQ(boxes().size(), c.boxes) << c.name;
    }
}

TEST(BatchLoadRowsTest, TheSeparatorAndQuotesFollowTheFile) {
    using zylbatchload::iclsbatchload;
    struct Case {
        const char* name;
        QString text;
        QList<QStringList> rows;
    };
    // A line break at the end of the text yields an empty last row, so "P-1;A\nP-2;B\n" gives
    // three rows and two breaks at the end give two empty ones. The separator is the first one met
    // in the first line: "P,1;A" splits at the comma into "P" and "1;A". Inside quotes a separator
    // is plain text and a doubled quote stands for one.
    const QList<Case> cases = {
        {"commas", "P-1,A\r\nP-2,B", {{"P-1", "A"}, {"P-2", "B"}}},
        {"semicolons", "P-1;A\nP-2;B\n", {{"P-1", "A"}, {"P-2", "B"}, {}}},
        {"a comma inside a semicolon file", "P-1;A,B\n", {{"P-1", "A,B"}, {}}},
        {"the first separator of the first line", "P,1;A\n", {{"P", "1;A"}, {}}},
        {"quotes", "\"P-1, big\",\"A\"\"\"\n", {{"P-1, big", "A\""}, {}}},
        {"a byte order mark and blanks", QString(QChar(0xFEFF)) + " P-1 , A \n\n", {{"P-1", "A"}, {}, {}}},
        {"utf-8 text", QString::fromUtf8("Dichtung \xc3\xa4,A"), {{QString::fromUtf8("Dichtung \xc3\xa4"), "A"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(iclsbatchload::readRows(c.text), c.rows) << c.name;
}
