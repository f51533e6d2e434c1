// The main pane's drag and drop against the PDM server on loopback (anna in P100): a drag
// that starts on the tree carries its payload, the drag-over answer and the row it makes
// current, drops that carry no payload of ours, drops on an empty structure and on a
// multi-object tree, the root row's unlink tools, and the single-object element.

#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ICommandBars.h"
#include "ModGeneral.h"
#include "clsClipboard.h"
#include "modOleDragDrop.h"

#include "ActiveToolBars.h"

#include "Automation.h"
#include "Clipboard.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexDataObject.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridConstants.h"
#include "grid/FlexGridModel.h"

#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QMimeData>

namespace {

using zylsp::ctlWorkspace;

// Qt's meta-object system exposes the field as the property SSActiveToolBars, so the workspace
// control can read it by name without knowing this class. A class with Q_OBJECT in a .cpp file
// needs the moc include at the file's end.
class DragToolBarHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* SSActiveToolBars MEMBER bars)
public:
    QObject* bars = nullptr;
};

// Both values are pasted in unescaped, so a key or revision holding a quote, "&" or "<" would give
// an element that does not parse.
QString dragItem(const QString& key, const QString& rev) {
    return "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> <KEYS><ITEM.ITEM_KEY Value = \"" +
           key + "\" /><ITEM.REVISION Value = \"" + rev + "\" /></KEYS><FIELDS><ITEM.STATUS Value = \"UNDEFINED\" />"
           "</FIELDS></ZYL_PDM_OBJECT>";
}

class MainPaneDragTest : public ::testing::Test {
protected:
    // The clipboard is emptied so that objects left there by an earlier test cannot pass for this
    // test's payload.
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
        modOleDragDrop::RegisterDragFormats();
        zyl::Clipboard::setText(QString());
    }
    // The global add-in manager pointer is cleared while m_addins still exists; left set, it would
    // point at a destroyed member once the fixture goes. Workspaces are locals of the test bodies,
    // so they are gone before m_host is reset.
    void TearDown() override {
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }
    // Makes a workspace whose tree comes from the server with P-1000 B as root. The checks inside
    // are EXPECT, not ASSERT, because an ASSERT can only return from a void function; a failed
    // load therefore still hands back a workspace.
    std::unique_ptr<ctlWorkspace> opened() {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("8"));
        ws->setHost(m_host.get());
        ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        const QString info =
            "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
            "<ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='P-1000'/>"
            "<ITEM.REVISION Value='B'/></KEYS><ITEM.STATUS Value='UNDEFINED'/></ZYL_PDM_OBJECT></ROOT_OBJECTS>"
            "</ZYL_WORKSPACE_INFO>";
        EXPECT_TRUE(ws->Load(info));
        EXPECT_TRUE(ws->loadData());
        // Both switches go on here for every test; the first test turns them off again to see the
        // refusal.
        zyl::SetProperty(ws.get(), QStringLiteral("AllowDrag"), true);
        zyl::SetProperty(ws.get(), QStringLiteral("AllowDrop"), true);
        return ws;
    }
    static zyl::FlexGridModel* grid(ctlWorkspace& ws) { return ws.mainPane()->TreeExplorer()->model(); }
    // Finds the first data row with the key and gives -1 when there is none. An item used twice in
    // the structure is found only at its upper place.
    static int rowOf(ctlWorkspace& ws, const QString& key) {
        const zyl::FlexGridModel* g = grid(ws);
        const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key) return r;
        return -1;
    }
    // The drag-over event at a cell; the effect the pane leaves.
    static int dragOver(ctlWorkspace& ws, zyl::FlexDataObject* data, int row, int col) {
        // The event below carries zero coordinates, so the cell under the mouse has to be set on
        // the model before the signal is sent.
        grid(ws)->setMouseCell(row, col);
        // The effect goes in as "copy" and the handler answers through the pointer: 0 means
        // refused, another value means the drop may happen.
        int effect = zyl::flex::dropEffectCopy;
        emit ws.mainPane()->TreeExplorer()->OLEDragOver(data, &effect, 1, 0, 0, 0, 2);
        return effect;
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    // Declared first and so destroyed last: the dialog recording outlives the host and the add-in
    // manager.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace

TEST_F(MainPaneDragTest, ADragCarriesTheSelectedRowsAndTheDropCheckAnswers) {
    auto source = opened();
    // Both trees show the same structure, but they are separate controls, so the same payload can
    // be tried over a foreign tree and over its own.
    auto target = opened();
    grid(*source)->setRow(rowOf(*source, "P-1400"));
    zyl::FlexDataObject data;
    // The mask is in and out: it offers copy and move, and a handler that starts no drag leaves 0,
    // as the last step of this test shows.
    int allowed = zyl::flex::dropEffectCopy | zyl::flex::dropEffectMove;
    emit source->mainPane()->TreeExplorer()->OLEStartDrag(&data, &allowed);
    EXPECT_NE(allowed, 0);
    QString format, objects;
    // The payload is read from the drag's own mime data. ASSERT is used because the format found
    // here is the input of the next call.
    ASSERT_TRUE(clsClipboard().GetClipboardFormat(format, data.mimeData()));
    ASSERT_TRUE(clsClipboard().GetClipboardObjects(objects, format, data.mimeData()));
    EXPECT_TRUE(objects.contains("P-1400"));

    // Over the row of P-1000 in the first column: that row becomes current, the drop is allowed.
    const int row = rowOf(*target, "P-1000");
    EXPECT_NE(dragOver(*target, &data, row, 0), 0);
    EXPECT_EQ(grid(*target)->Row(), row);
    EXPECT_EQ(target->mainPane()->lastDragOverRow(), row);
    // Over another column: no target row, and a structure with rows refuses.
    EXPECT_EQ(dragOver(*target, &data, row, 2), 0);
    // Over its own row in its own tree: refused.
    EXPECT_EQ(dragOver(*source, &data, rowOf(*source, "P-1400"), 0), 0);
    // Plain text is refused although the clipboard holds the objects.
    QMimeData text;
    text.setText("P-1550");
    zyl::FlexDataObject textData(&text);
    EXPECT_EQ(dragOver(*target, &textData, row, 0), 0);
    // Neither drag nor drop allowed: no drag starts, nothing is accepted.
    zyl::SetProperty(target.get(), QStringLiteral("AllowDrag"), false);
    zyl::SetProperty(target.get(), QStringLiteral("AllowDrop"), false);
    EXPECT_EQ(dragOver(*target, &data, row, 0), 0);
    zyl::FlexDataObject none;
    // Set again to a non-zero value, since otherwise the 0 expected below could be a leftover.
    allowed = zyl::flex::dropEffectCopy;
    emit target->mainPane()->TreeExplorer()->OLEStartDrag(&none, &allowed);
    EXPECT_EQ(allowed, 0);
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
}

TEST_F(MainPaneDragTest, DropsOfSomethingElseDropNothing) {
    auto ws = opened();
    // The item is handed to clsClipboard with no data object named, while the dropped object below
    // holds only text. A handler that fell back on the clipboard would add a row for P-1300.
    clsClipboard().BuildClipboardXml(dragItem("P-1300", "C"), "ZYL_ITEM_UNDEFINED");
    const int rows = grid(*ws)->Rows();
    QMimeData text;
    text.setText("P-1300");
    zyl::FlexDataObject data(&text);
    grid(*ws)->setMouseCell(rowOf(*ws, "P-1000"), 0);
    int effect = zyl::flex::dropEffectCopy;
    emit ws->mainPane()->TreeExplorer()->OLEDragDrop(&data, &effect, 1, 0, 0, 0);
    EXPECT_EQ(grid(*ws)->Rows(), rows);
    EXPECT_TRUE(boxes().isEmpty());
    // The pointer shape is application-wide, so a drop must leave the default one even when it
    // does nothing.
    EXPECT_EQ(zyl::mousePointer(), 0);
}

TEST_F(MainPaneDragTest, ADropOnAnEmptyStructureMakesTheRoot) {
    auto ws = opened();
    // A date is set first so that the empty value expected after the drop proves that making a new
    // root clears it.
    ws->configuration()->setEffectivityDate(QStringLiteral("03/15/2024"));
    ws->ClearMainPane();
    ASSERT_TRUE(ws->mainPane()->TreeIsEmpty());
    auto data = std::make_unique<zyl::FlexDataObject>();
    // With a data object as third argument the payload is written for the drag itself.
    clsClipboard().BuildClipboardXml(dragItem("P-1300", "C"), "ZYL_ITEM_UNDEFINED", data.get());
    // An empty grid has no cell under the mouse, which -1, -1 stands for; the drop must work
    // without a target row.
    grid(*ws)->setMouseCell(-1, -1);
    int effect = zyl::flex::dropEffectCopy;
    emit ws->mainPane()->TreeExplorer()->OLEDragDrop(data.get(), &effect, 1, 0, 0, 0);
    EXPECT_TRUE(ws->mainPane()->Retval());
    EXPECT_FALSE(ws->mainPane()->TreeIsEmpty());
    EXPECT_EQ(ws->configuration()->getEffectivityDateValue(), QString());
    EXPECT_EQ(zyl::CStr(zyl::GetProperty(ws.get(), QStringLiteral("SpaceMode"))), "Work-in-progress");
    // The new root has to be the first data row. A missing P-1300 would give -1 and fail here too.
    EXPECT_EQ(rowOf(*ws, "P-1300"), grid(*ws)->FixedRows());
    EXPECT_EQ(zyl::mousePointer(), 0);
}

TEST_F(MainPaneDragTest, AMultiObjectTreeTakesNoDrop) {
    auto ws = opened();
    // Only the type changes after loading; the tree keeps its rows, so the refusal comes from the
    // type and not from an empty tree.
    ws->setMainType(QStringLiteral("MULTI_OBJECT_TREE"));
    const int rows = grid(*ws)->Rows();
    // DropObject is called directly, past the event handler, so the refusal is shown to lie in the
    // drop itself.
    ws->mainPane()->DropObject(dragItem("P-1300", "C"));
    EXPECT_EQ(grid(*ws)->Rows(), rows);
    EXPECT_FALSE(ws->mainPane()->Retval());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(zyl::mousePointer(), 0);
}

TEST_F(MainPaneDragTest, TheRootRowDisablesTheUnlinkTools) {
    auto ws = opened();
    zylcbars::ActiveToolBars bars;
    bars.allTools()->addTool(QStringLiteral("ID_Unlink_from_Prt"));
    bars.allTools()->addTool(QStringLiteral("ID_Update_Lnk_To_Prt"));
    DragToolBarHolder holder;
    holder.bars = &bars;
    ws->setSSActiveToolBars1(zyl::vbArray(zyl::VbArray::fromList({zyl::vbObject(&holder)})));
    // A row below the root comes first, to show that the tool is enabled before the root row
    // disables it.
    grid(*ws)->setRow(rowOf(*ws, "P-1400"));
    ws->DisableUnlinkIfRoot();
    EXPECT_TRUE(bars.allTools()->tool(QStringLiteral("ID_Unlink_from_Prt"))->Enabled());
    // The first row after the fixed ones is the root, which has no parent to be unlinked from.
    grid(*ws)->setRow(grid(*ws)->FixedRows());
    ws->DisableUnlinkIfRoot();
    EXPECT_FALSE(bars.allTools()->tool(QStringLiteral("ID_Unlink_from_Prt"))->Enabled());
    EXPECT_FALSE(bars.allTools()->tool(QStringLiteral("ID_Update_Lnk_To_Prt"))->Enabled());
    EXPECT_FALSE(ws->mainPane()->UnlinkChild());
}

TEST_F(MainPaneDragTest, TheSingleObjectElementEncodesValuesOnly) {
    // Announces the one critical error this test provokes, in the call on the emptied tree at its
    // end.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlMainPane:createXmlBySelObjFromMain"));
    auto ws = opened();
    zyl::FlexGridModel* g = grid(*ws);
    const int row = rowOf(*ws, "P-1400");
    g->setRow(row);
    const int nameCol = g->ColIndex(QStringLiteral("ITEM.ITEM_NAME"));
    ASSERT_GE(nameCol, 0);
    // The name holds markup characters: "Bolt & <nut>" must come out as "Bolt &amp; &lt;nut&gt;",
    // while the tags and quotes around it stay as they are.
    g->setTextMatrix(row, nameCol, QStringLiteral("Bolt & <nut>"));
    const QString text = ws->mainPane()->createXmlBySelObjFromMain();
    EXPECT_TRUE(text.contains("<ITEM.ITEM_NAME Value = \"Bolt &amp; &lt;nut&gt;\" />")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("</FIELDS></ZYL_PDM_OBJECT>"));
    // An empty tree has no current row: the box, the empty text.
    ws->ClearMainPane();
    EXPECT_EQ(ws->mainPane()->createXmlBySelObjFromMain(), QString());
    // The count covers the whole test, so it also shows that the first, successful call raised no
    // box.
    EXPECT_EQ(boxes().size(), 1);
}

#include "MainPaneDragTest.moc"
