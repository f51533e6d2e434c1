// Links made end to end from the workspace through the link plug-ins to the PDM server on
// loopback (anna in P100; the data set is loaded again around every test): the item dialog's
// proposals and the lines it makes, the server's refusals shown by the plug-in, several items
// at once with one refused, a cancelled dialog, references, materials and suppliers.

#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "modEnvironment.h"
#include "modOleDragDrop.h"

#include "FuncStructItems.h"
#include "zylfuncbp.h"
#include "zylfuncprov.h"
#include "zylfuncrefs.h"
#include "zylfuncstructitems.h"
#include "zylfuncstructure.h"

#include "HostEnvironment.h"
#include "PdmTestServer.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexDataObject.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>

namespace {

using zylsp::ctlWorkspace;

// The component ids that TearDown unregisters, the counterpart of the register calls in SetUp. A
// plug-in registered there needs its id here too, or its registration outlives the test.
const char* const kLpIds[] = {"zylfuncrefs.IclsfuncRefs", "zylfuncstructure.Iclsfuncstructure",
                              "zylfuncstructitems.IclsfuncstructItem", "zylfuncbp.Iclsfuncbp", "zylfuncprov.Iclsfuncprov"};

// Builds the payload for one item as plain text. Nothing is escaped, so key, revision and name
// must not contain quotes, ampersands or angle brackets. Several payloads joined end to end make a
// link of several items, and an empty name gives an empty name column in the item dialog.
QString lpItem(const QString& key, const QString& rev, const QString& name = QString()) {
    return "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> <KEYS><ITEM.ITEM_KEY Value = \"" +
           key + "\" /><ITEM.REVISION Value = \"" + rev + "\" /></KEYS><FIELDS><ITEM.ITEM_KEY Value = \"" + key +
           "\" /><ITEM.ITEM_NAME Value = \"" + name + "\" /></FIELDS></ZYL_PDM_OBJECT>";
}

// The item dialog's rows as "key|name|findNo|quantity".
QStringList lpRows(QDialog* dialog) {
    QStringList rows;
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
    // Without the table the list stays empty, so a caller's comparison fails instead of the test
    // crashing on a null pointer.
    if (!table) return rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        // A cell without an item counts as empty text, which keeps the later columns in their
        // place between the bars.
        for (int c = 0; c < table->columnCount(); ++c) cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        rows << cells.join('|');
    }
    return rows;
}

// Gives a test a freshly loaded server, a session, a host and the registered plug-ins. Tests open
// workspaces through opened(), which borrow m_host; being locals of the test body they are gone
// before TearDown releases it. Results are checked twice: by the return value and boxes in the
// client, and by pumpChildren(), which asks the server again.
class WorkspaceLinkPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here is fatal: the test body is skipped, since its find numbers and counts
        // rest on the loaded data. TearDown still runs.
        ASSERT_TRUE(zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed")));
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        // The global keeps a bare pointer to a member of this fixture, so TearDown has to clear it
        // before the fixture is destroyed.
        modGlobals::SetAddinManager(&m_addins);
        modOleDragDrop::RegisterDragFormats();
        registerZylFuncRefsComponent();
        registerZylFuncStructureComponent();
        registerZylFuncStructItemsComponent();
        registerZylFuncBpComponent();
        registerZylFuncProvComponent();
    }
    void TearDown() override {
        for (const char* id : kLpIds) zyl::unregisterComponent(QString::fromLatin1(id));
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        // A test that breaks off in the middle of a link must not hand its busy pointer on to the
        // next one; the drag test expects 0 at its end.
        zyl::setMousePointer(0);
        // Loaded again at the end as well, so that tests outside this fixture do not find the
        // lines made here. The result is not checked.
        zyltest::HostEnvironment::host().server()->control(QStringLiteral("reseed"));
    }
    // Opens an item structure workspace with the given item as its single root. Key, host and
    // space type are set before Load, and loadData follows Load. A failed load is recorded without
    // stopping, so the caller gets a workspace in any case, perhaps with no rows in it.
    std::unique_ptr<ctlWorkspace> opened(const QString& key, const QString& rev, const QString& mode) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("9"));
        ws->setHost(m_host.get());
        ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        const QString info = "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>" + mode +
                             "</WORKSPACE_MODE><ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS>"
                             "<ITEM.ITEM_KEY Value='" + key + "'/><ITEM.REVISION Value='" + rev +
                             "'/></KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>";
        EXPECT_TRUE(ws->Load(info));
        EXPECT_TRUE(ws->loadData());
        ws->SetUIDefParam();
        return ws;
    }
    // The first row below the fixed rows whose item key matches, or -1. An item that occurs more
    // than once in the tree is found only at its topmost place, and the revision is not compared.
    static int rowOf(ctlWorkspace& ws, const QString& key) {
        const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key) return r;
        return -1;
    }
    // The children of P-1000 B as the server holds them now.
    QStringList pumpChildren() {
        // A second workspace is opened for this, so the answer does not depend on what the tree
        // under test shows.
        auto ws = opened(QStringLiteral("P-1000"), QStringLiteral("B"), QStringLiteral("Work-in-progress"));
        const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
        QStringList keys;
        const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
        // Outline level 1 takes the direct children and leaves out the root and deeper levels. A
        // child with two lines appears twice, which the test for linking again counts on, and the
        // order of the rows is kept, so comparing two lists compares order too.
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->RowOutlineLevel(r) == 1) keys << g->TextMatrix(r, col);
        return keys;
    }
    // The live list of boxes since the last clear(), not a copy: sizes add up over several calls
    // in a test unless it is cleared in between.
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    // The workspace buffer holds the UI definition and nothing else, so a link attempt, made or
    // refused, has left no object behind in it.
    static bool onlyUiDef(ctlWorkspace& ws) {
        return ws.Buffer().Count() == 1 && ws.Buffer().Exists(QStringLiteral("UI_DEF_OBJ"));
    }

    // Declared first and therefore destroyed last, so the scripted dialogs stay in place while the
    // other members go.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace

TEST_F(WorkspaceLinkPluginTest, TheNextFreeFindNumber) {
    using zylfuncstructitems::FuncStructItems;
    EXPECT_EQ(FuncStructItems::nextFindNumber({}), "10");
    EXPECT_EQ(FuncStructItems::nextFindNumber({"10", "20", "30", "40"}), "50");
    // The proposal is the next multiple of ten above the highest number, not the highest plus ten:
    // 15 gives 20, not 25. Empty and non-numeric entries are passed over.
    EXPECT_EQ(FuncStructItems::nextFindNumber({"15", "", "x"}), "20");
}

TEST_F(WorkspaceLinkPluginTest, AnItemBecomesALineWithTheProposedFindNumber) {
    auto ws = opened(QStringLiteral("P-1000"), QStringLiteral("B"), QStringLiteral("Work-in-progress"));
    // The current row decides the parent of the new line, so it is set before the link is made.
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    QStringList shown;
    // The handler has to be in place before CreateNewLink, which does not return until the dialog
    // is closed. The rows are read before accept(), while the proposal is still there.
    zyltest::whenModalShown([&](QDialog* d) {
        shown = lpRows(d);
        // Saves a picture of the dialog to the path in this environment variable; without it the
        // step is skipped and the test is unaffected.
        if (qEnvironmentVariableIsSet("ZYL_LINK_DIALOG_PNG")) d->grab().save(qEnvironmentVariable("ZYL_LINK_DIALOG_PNG"));
        d->accept();
    });
    EXPECT_TRUE(ws->CreateNewLink(lpItem("P-1550", "A", "Seal set")));
    // The find numbers below P-1000 B go up to 40, so 50 is proposed, with a quantity of 1.
    EXPECT_EQ(shown, (QStringList{"P-1550|Seal set|50|1"}));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    EXPECT_TRUE(onlyUiDef(*ws));
    EXPECT_TRUE(pumpChildren().contains("P-1550"));
}

// An item that is a child of the parent already is linked again only when the user says so:
// the question names the item's lines there (the line above the parent, where it is itself a
// child, is none of them); No links nothing and shows no line dialog, Yes makes a second line.
TEST_F(WorkspaceLinkPluginTest, AChildOfTheParentAlreadyIsLinkedAgainOnlyWhenTheUserSaysSo) {
    auto ws = opened(QStringLiteral("P-1000"), QStringLiteral("B"), QStringLiteral("Work-in-progress"));
    const QStringList before = pumpChildren();
    // The counts of 1 and 2 below hold only if there is exactly one line at the start.
    ASSERT_EQ(before.count(QStringLiteral("P-1400")), 1);
    // No comes first because it leaves the data as it was: the Yes round then still meets the
    // single line with find number 40 and gets the same question. The other way round, the second
    // question would face two lines.
    for (const int answer : {zyl::vb::No, zyl::vb::Yes}) {
        zyltest::scriptedDialogs().clear();
        zyltest::scriptedDialogs().planButton(answer);
        ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
        // Shared with the handler, because after No the handler is not called and may still be
        // waiting when this round's variables go.
        auto shown = std::make_shared<QStringList>();
        zyltest::whenModalShown([shown](QDialog* d) {
            *shown = lpRows(d);
            d->accept();
        });
        EXPECT_EQ(ws->CreateNewLink(lpItem("P-1400", "A", "Mounting bolt")), answer == zyl::vb::Yes);
        // Drops the handler that the No round left unused; otherwise it could answer the dialog of
        // the next round.
        zyltest::endModalHandlers();
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().at(0).text, QStringLiteral("P-1400 (find number 40) is a child of item P-1000 B already. "
                                                     "Do you want to link it once more, as another line?"));
        EXPECT_EQ(boxes().at(0).buttons(), zyl::vb::YesNo);
        EXPECT_EQ(shown->isEmpty(), answer == zyl::vb::No) << "the line dialog only after Yes";
        EXPECT_EQ(pumpChildren().count(QStringLiteral("P-1400")), answer == zyl::vb::Yes ? 2 : 1);
    }
    // An item below a parent that is itself a child: its own line above is no line of its.
    zyltest::scriptedDialogs().clear();
    // P-1300 is a child of P-1000, so this tries to link the parent below its own child. Only the
    // wording of the boxes matters here, so the result of the call is not checked.
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1300"));
    zyltest::whenModalShown([](QDialog* d) { d->reject(); });
    ws->CreateNewLink(lpItem("P-1000", "B"));
    for (const auto& box : boxes())
        EXPECT_FALSE(box.text.contains(QStringLiteral("already"))) << box.text.toStdString();
}

TEST_F(WorkspaceLinkPluginTest, TheServersRefusalsAreShownAndNothingChanges) {
    auto ws = opened(QStringLiteral("P-1000"), QStringLiteral("B"), QStringLiteral("Work-in-progress"));
    const QStringList before = pumpChildren();
    struct Case {
        const char* what;
        QString target;
        QString payload;
        QString findNo;  // typed into the dialog; "" keeps the proposal
        // Not a code but a piece of the server's message, looked for anywhere in the box text.
        const char* code;
    };
    // The cases can share one workspace and one comparison at the end because a refused line
    // changes nothing. The first needs a typed number, 10, since the proposal would be free; the
    // other two are refused whatever the number.
    const Case cases[] = {
        {"a taken find number", "P-1000", lpItem("P-1600", "A"), "10", "The find number 10 is taken below item P-1000 B (by P-1100)."},
        {"a released parent", "P-1100", lpItem("P-1550", "A"), "",
         "The structure of item P-1100 A changes only in a work-in-progress revision (it is released)."},
        {"the parent below its own child", "P-1300", lpItem("P-1000", "B"), "", "Item P-1000 is item P-1300 C or one of its parents."},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, c.target));
        const QString findNo = c.findNo;
        bool stayed = false;
        zyltest::whenModalShown([findNo, &stayed](QDialog* d) {
            auto* table = d->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
            // Column 2 is the find number, as in lpRows.
            if (table && !findNo.isEmpty()) table->item(0, 2)->setText(findNo);
            d->accept();
            // A refused line stays in the dialog for another try; the user gives up.
            stayed = d->isVisible();
            // Without this the dialog would stay open and CreateNewLink would never return.
            d->reject();
        });
        EXPECT_FALSE(ws->CreateNewLink(c.payload)) << c.what;
        EXPECT_TRUE(stayed) << c.what << ": the dialog stays open after the refusal";
        ASSERT_EQ(boxes().size(), 1) << c.what << ": " << boxes().at(0).text.toStdString();
        EXPECT_TRUE(boxes().at(0).text.contains(c.code)) << c.what << ": " << boxes().at(0).text.toStdString();
        EXPECT_TRUE(onlyUiDef(*ws));
    }
    // Compares the whole list, so a line added, lost or moved by any of the three cases would
    // show.
    EXPECT_EQ(pumpChildren(), before);
}

TEST_F(WorkspaceLinkPluginTest, SeveralItemsAtOnceWithOneRefused) {
    auto ws = opened(QStringLiteral("P-1000"), QStringLiteral("B"), QStringLiteral("Work-in-progress"));
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    QStringList shown, left;
    zyltest::whenModalShown([&](QDialog* d) {
        shown = lpRows(d);
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
        // Row 1 is P-1600. Its proposed 60 becomes 10, which P-1100 has already, so this line
        // alone is refused.
        if (table) table->item(1, 2)->setText(QStringLiteral("10"));
        d->accept();
        // The refused line stays, with the user's find number; the lines made are gone.
        left = lpRows(d);
        d->reject();
    });
    // True although the dialog ends with reject(): two of the three lines were made by then.
    EXPECT_TRUE(ws->CreateNewLink(lpItem("P-1550", "A") + lpItem("P-1600", "A") + lpItem("P-2000", "A")));
    // The proposals count on within the dialog, 50, 60, 70, so the new lines do not clash with
    // each other. The names are empty because the payloads carry none.
    EXPECT_EQ(shown, (QStringList{"P-1550||50|1", "P-1600||60|1", "P-2000||70|1"}));
    EXPECT_EQ(left, (QStringList{"P-1600||10|1"}));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.contains("P-1600 A")) << boxes().at(0).text.toStdString();
    // The box names the refused item only, not those that were linked.
    EXPECT_FALSE(boxes().at(0).text.contains("P-1550 A"));
    const QStringList children = pumpChildren();
    EXPECT_TRUE(children.contains("P-1550"));
    EXPECT_TRUE(children.contains("P-2000"));
    EXPECT_FALSE(children.contains("P-1600"));
}

TEST_F(WorkspaceLinkPluginTest, ACancelledDialogSendsNothing) {
    auto ws = opened(QStringLiteral("P-1000"), QStringLiteral("B"), QStringLiteral("Work-in-progress"));
    const QStringList before = pumpChildren();
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    zyltest::whenModalShown([](QDialog* d) { d->reject(); });
    // The dialog opens with its proposal as usual; false tells the caller that no line was made.
    EXPECT_FALSE(ws->CreateNewLink(lpItem("P-1550", "A")));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(onlyUiDef(*ws));
    EXPECT_EQ(pumpChildren(), before);
}

TEST_F(WorkspaceLinkPluginTest, ReferencesMaterialsAndSuppliersOfALooseItem) {
    auto ws = opened(QStringLiteral("P-1550"), QStringLiteral("A"), QStringLiteral("Work-in-progress"));
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1550"));
    const QString doc = "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"DOC\" /> <KEYS>"
                        "<DOC.DOC_KEY Value = \"D-110\" /><DOC.REVISION Value = \"A\" /></KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>";
    // No dialog handler is set: a document reference is made straight away, from the keys alone,
    // as FIELDS is empty.
    EXPECT_TRUE(ws->CreateNewLink(doc));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    // The same again: the server's text, no link.
    EXPECT_FALSE(ws->CreateNewLink(doc));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.startsWith("Item P-1550 A is already linked to document D-110 A")) << boxes().at(0).text.toStdString();

    // Cleared so that the empty checks below do not see the refusal of the repeated document.
    zyltest::scriptedDialogs().clear();
    const QString material = "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"MATERIAL\" /> <KEYS>"
                             "<MATERIAL.MATERIAL_ID Value = \"MT-2\" /><MATERIAL.REVISION Value = \"A\" /></KEYS><FIELDS>"
                             "<MATERIAL.UNIT Value = \"KG\" /></FIELDS></ZYL_PDM_OBJECT>";
    EXPECT_TRUE(ws->CreateNewLink(material));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());

    m_host->setSupplierPartNo(true);
    // A supplier goes through the providers list where that page is installed: the user gives
    // the link's values, adds the line and confirms.
    zyltest::whenModalShown([](QDialog* d) {
        // The edits are found by object name, which is the field name. A missing one is passed
        // over, so the failure shows in the result of LinkSupplier and not as a crash.
        for (const auto& [field, value] : {std::pair{"ITEM_SUPPLIERS.VENDOR_CAT_NO", "VC-1"}, std::pair{"ITEM_SUPPLIERS.PRIORITY", "1"}})
            if (auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(field))) edit->setText(QString::fromLatin1(value));
        // The order matters: cmdAdd turns the typed values into a line, and cmdOK confirms the
        // list with that line in it.
        for (const char* button : {"cmdAdd", "cmdOK"})
            if (auto* b = d->findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
        // If cmdOK did not close the dialog, it is closed here, so the test fails on the checks
        // below instead of hanging.
        if (d->isVisible()) d->reject();
    });
    // One entry per supplier, each an array of key values in the order of the key names passed as
    // the third argument: here S-01 for SUPPLIER.SUPPLIER_ID.
    zyl::Collection partners;
    partners.Add(zyl::vbArray(zyl::VbArray::fromStrings({"S-01"})));
    // Names and values are paired by position: ITEM.ITEM_KEY is P-1550 and ITEM.REVISION is A.
    EXPECT_TRUE(ws->LinkSupplier(zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.REVISION"})),
                                 zyl::vbArray(zyl::VbArray::fromStrings({"P-1550", "A"})),
                                 zyl::vbArray(zyl::VbArray::fromStrings({"SUPPLIER.SUPPLIER_ID"})),
                                 zyl::vbCollection(partners), "SUPPLIER"));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceLinkPluginTest, TopDownLoadOfAFile) {
    using zylfuncstructitems::FuncStructItems;
    // Heading, separators, quotes, blank lines.
    const QList<QStringList> parsed =
        FuncStructItems::readTopDownRows("Level;Item;Revision;Name;Find;Qty\r\n\r\n1;P-7000;A;\"Gasket; new\";60;1\n2;P-7001\n");
    // Two rows remain of the four lines: the heading and the blank line are dropped, and both line
    // endings are accepted.
    ASSERT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed.at(0).at(3), "Gasket; new");
    // A short row is filled up to six columns, so the later columns can be read without checking
    // the length.
    EXPECT_EQ(parsed.at(1), (QStringList{"2", "P-7001", "", "", "", ""}));

    QTemporaryDir dir;
    const QString path = dir.filePath("bom.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Rows 1 to 3 are linked, P-7001 below P-7000 because its level is one deeper. Row 4 wants the
    // taken number 10, row 5 falls with its parent row 4, and row 6 jumps from level 2 to level 4.
    // The report numbers the rows from 1 without the heading.
    f.write("Level,Item,Revision,Name,Find number,Quantity\n"
            "1,P-1550,A,,50,2\n"
            "1,P-7000,A,\"Gasket, new\",60,1\n"
            "2,P-7001,,Gasket ring,10,4\n"
            "1,P-1600,A,,10,1\n"
            "2,P-7002,A,Below a refused row,10,1\n"
            "4,P-7003,A,A level too deep,10,1\n");
    // Closed before the load, so that the buffered text is on disk when the file is read.
    f.close();
    auto ws = opened(QStringLiteral("P-1000"), QStringLiteral("B"), QStringLiteral("Work-in-progress"));
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1000"));
    // The planned text answers the file dialog with this path.
    zyltest::scriptedDialogs().planText(path);
    // True as soon as some rows were linked; the refused ones appear only in the report.
    EXPECT_TRUE(ws->TopDownLoad());
    ASSERT_EQ(boxes().size(), 2);  // the file dialog and the report
    const QString report = boxes().at(1).text;
    EXPECT_TRUE(report.startsWith("3 rows were linked, 3 rows were refused.")) << report.toStdString();
    EXPECT_TRUE(report.contains("4 (P-1600 A): The find number 10 is taken below item P-1000 B (by P-1100).")) << report.toStdString();
    EXPECT_TRUE(report.contains("5 (P-7002 A): its parent row was refused")) << report.toStdString();
    EXPECT_TRUE(report.contains("6 (P-7003 A)")) << report.toStdString();
    const QStringList children = pumpChildren();
    EXPECT_TRUE(children.contains("P-1550"));
    EXPECT_TRUE(children.contains("P-7000"));
    EXPECT_FALSE(children.contains("P-1600"));
    // P-7001 is a level below the pump's direct children, so pumpChildren() would not list it;
    // P-7000 is opened as a root of its own.
    auto created = opened(QStringLiteral("P-7000"), QStringLiteral("A"), QStringLiteral("Work-in-progress"));
    EXPECT_GE(rowOf(*created, "P-7001"), 0);
    // No file chosen: nothing.
    zyltest::scriptedDialogs().clear();
    EXPECT_FALSE(ws->TopDownLoad());
    // The one box is the file dialog itself; no report follows it.
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(WorkspaceLinkPluginTest, ADragFromOneWorkspaceLinksInAnother) {
    auto source = opened(QStringLiteral("P-1550"), QStringLiteral("A"), QStringLiteral("Work-in-progress"));
    auto target = opened(QStringLiteral("P-1000"), QStringLiteral("B"), QStringLiteral("Work-in-progress"));
    for (ctlWorkspace* ws : {source.get(), target.get()}) {
        zyl::SetProperty(ws, QStringLiteral("AllowDrag"), true);
        zyl::SetProperty(ws, QStringLiteral("AllowDrop"), true);
    }
    // Shown, with events processed, so that the grid has laid out its cells before cellRect is
    // asked for one.
    target->show();
    QApplication::processEvents();
    // The drag starts on P-1550's row: its data carries the payload.
    source->mainPane()->TreeExplorer()->model()->setRow(rowOf(*source, "P-1550"));
    zyl::FlexDataObject data;
    int allowed = 3;
    // The signal is emitted directly in place of a mouse drag. The workspace fills the data object
    // in answer and can set allowed to 0 to refuse the drag.
    emit source->mainPane()->TreeExplorer()->OLEStartDrag(&data, &allowed);
    ASSERT_NE(allowed, 0);
    // The drag events only borrow this pointer, so the copy must live until the drop has been
    // handled.
    std::unique_ptr<QMimeData> mime(new QMimeData);
    for (const QString& format : data.mimeData()->formats()) mime->setData(format, data.mimeData()->data(format));

    // Over P-1000 B's row in the first column: allowed, and that row becomes current.
    zyl::FlexGrid* grid = target->mainPane()->TreeExplorer();
    const QRect cell = grid->cellRect(rowOf(*target, "P-1000"), 0);
    ASSERT_FALSE(cell.isEmpty());
    const QPoint at = cell.center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    // The events go to the viewport, where a scroll area receives its drag events, and the enter
    // event comes before the move, as in a real drag.
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    QDragMoveEvent over(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &over);
    EXPECT_TRUE(over.isAccepted());
    EXPECT_EQ(grid->model()->Row(), rowOf(*target, "P-1000"));

    // The drop: the item dialog proposes find number 50 and quantity 1; the line is made.
    QStringList shown;
    // Set before the drop is sent, since the item dialog runs inside sendEvent, which returns only
    // after the dialog is closed.
    zyltest::whenModalShown([&](QDialog* d) {
        shown = lpRows(d);
        d->accept();
    });
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &drop);
    EXPECT_EQ(shown, (QStringList{"P-1550|Seal set|50|1"}));  // the name from the dragged row
    EXPECT_TRUE(target->mainPane()->Retval());
    EXPECT_TRUE(pumpChildren().contains("P-1550"));
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_TRUE(onlyUiDef(*target));
}

TEST_F(WorkspaceLinkPluginTest, TheItemDocumentWizardAsksBeforeTheReference) {
    const QString prefs = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml");
    QFile original(prefs);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray saved = original.readAll();
    original.close();
    QByteArray on = saved;
    // Replaces nothing, and reports nothing, if the preference file does not contain exactly this
    // text; the missing question would then show in the box counts below.
    on.replace("<CHK_ITEM_DOC_WIZARD VALUE=\"0\"/>", "<CHK_ITEM_DOC_WIZARD VALUE=\"1\"/>");
    // An assertion that fails in here leaves only the lambda, not the test.
    auto write = [&](const QByteArray& text) {
        QFile f(prefs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write(on);
    // Puts the preference file back from a destructor, so it happens on an early return from a
    // failed assertion too. Later tests read the same file. Declared before the workspace, it runs
    // after the workspace is gone.
    struct Restore {
        std::function<void()> run;
        ~Restore() { run(); }
    } restore{[&] { write(saved); }};
    auto ws = opened(QStringLiteral("P-1550"), QStringLiteral("A"), QStringLiteral("Work-in-progress"));
    ws->mainPane()->TreeExplorer()->model()->setRow(rowOf(*ws, "P-1550"));
    const QString doc = "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"DOC\" /> <KEYS>"
                        "<DOC.DOC_KEY Value = \"D-110\" /><DOC.REVISION Value = \"A\" /></KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>";
    // Cancelled: nothing is sent, no message beyond the question.
    zyltest::scriptedDialogs().planButton(zyl::vb::Cancel);
    EXPECT_FALSE(ws->CreateNewLink(doc));
    EXPECT_EQ(boxes().size(), 1);
    // Confirmed: the reference is made; the same again is the server's refusal.
    zyltest::scriptedDialogs().clear();
    EXPECT_TRUE(ws->CreateNewLink(doc));
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_FALSE(ws->CreateNewLink(doc));
    // Counted since the last clear: the question of the first link, the question of the second and
    // the server's refusal, which is therefore at index 2.
    ASSERT_EQ(boxes().size(), 3);
    EXPECT_TRUE(boxes().at(2).text.startsWith("Item P-1550 A is already linked to document D-110 A")) << boxes().at(2).text.toStdString();
    EXPECT_TRUE(onlyUiDef(*ws));
}
