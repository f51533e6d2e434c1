// Local and global alternates made end to end from the workspace's source commands through the
// structure-items plug-in into the PDM server on loopback (anna in P100; the data set is loaded
// again around every test): the alternates of a bill-of-material line listed by the server
// afterwards, several sources in one request, the refusal on a released parent, global
// alternates of items and materials, and the refusal of one that exists.

#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsClipboard.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "modOleDragDrop.h"

#include "zylfuncrefs.h"
#include "zylfuncstructitems.h"

#include "HostEnvironment.h"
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

namespace {

using zylsp::ctlWorkspace;

// TearDown unregisters by these ids, so a component added to SetUp needs its id here too, or its
// registration outlives the test.
const char* const kAltIds[] = {"zylfuncrefs.IclsfuncRefs", "zylfuncstructitems.IclsfuncstructItem"};

// The server pointer is dereferenced untested, so the host environment must already own a server
// when the first test starts.
pdmtest::TestServer& altServer() { return *zyltest::HostEnvironment::host().server(); }

// Keys and revisions come as one flat list of pairs: {"P-1550", "A", "P-2000", "A"} gives two
// ZYL_PDM_OBJECT elements side by side, with no root around them. The values go in unescaped, so
// they must hold no markup characters.
QString altSources(const char* type, const char* keyField, const QStringList& keysAndRevisions) {
    QString xml;
    const QString t = QString::fromLatin1(type), k = QString::fromLatin1(keyField);
    // The i + 1 bound drops a last key that has no revision, and an empty list gives an empty
    // string.
    for (int i = 0; i + 1 < keysAndRevisions.size(); i += 2)
        xml += "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"" + t + "\" /> <KEYS><" + t + "." +
               k + " Value = \"" + keysAndRevisions.at(i) + "\" /><" + t + ".REVISION Value = \"" + keysAndRevisions.at(i + 1) +
               "\" /></KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>";
    return xml;
}

class WorkspaceAlternatesServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed reseed ends SetUp here and googletest skips the test body, but TearDown still
        // runs, so it has to cope with a host that was never made.
        ASSERT_TRUE(altServer().control(QStringLiteral("reseed")));
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        // The global keeps a plain pointer to a member of this fixture, which is why TearDown sets
        // it back to null before the fixture is destroyed.
        modGlobals::SetAddinManager(&m_addins);
        modOleDragDrop::RegisterDragFormats();
        registerZylFuncRefsComponent();
        registerZylFuncStructItemsComponent();
        // Starts with an empty clipboard, so a source left by an earlier test cannot be linked by
        // accident.
        zyl::Clipboard::setText(QString());
    }
    void TearDown() override {
        for (const char* id : kAltIds) zyl::unregisterComponent(QString::fromLatin1(id));
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
        zyl::Clipboard::setText(QString());
        // The result is not checked here; the next SetUp loads the data again and stops if that
        // fails.
        altServer().control(QStringLiteral("reseed"));
    }
    std::unique_ptr<ctlWorkspace> loaded(const QString& type, const char* object, const QString& keysAttrs,
                                         const QString& mode = QStringLiteral("Work-in-progress")) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("6"));
        // The workspace gets a plain pointer to the host. The tests hold the workspace in a local
        // variable, so it is gone before TearDown resets the host.
        ws->setHost(m_host.get());
        ws->setSpaceType(type);
        const QString info = "<ZYL_WORKSPACE_INFO><TYPE>" + type + "</TYPE><WORKSPACE_MODE>" + mode +
                             "</WORKSPACE_MODE><ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='" +
                             QString::fromLatin1(object) + "'/><KEYS>" + keysAttrs +
                             "</KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>";
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. A failed load is therefore reported, but the test goes on
        // with this workspace.
        EXPECT_TRUE(ws->Load(info));
        EXPECT_TRUE(ws->loadData());
        ws->SetUIDefParam();
        return ws;
    }
    std::unique_ptr<ctlWorkspace> structure(const QString& key, const QString& rev, const QString& mode) {
        return loaded("ITEM_STRUCTURE", "ITEM",
                      "<ITEM.ITEM_KEY Value='" + key + "'/><ITEM.REVISION Value='" + rev + "'/>", mode);
    }
    // The search starts below the fixed heading rows and the first match wins, so an item used on
    // several lines yields its topmost one. No match gives -1, which callers rule out with
    // ASSERT_GT(line, 0) where they check.
    static int rowOf(ctlWorkspace& ws, const QString& column, const QString& key) {
        const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(column);
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key) return r;
        return -1;
    }
    // The link commands take no arguments: the target is the grid's current row and the sources
    // are on the clipboard, so both must be set before a command is called.
    static void select(ctlWorkspace& ws, int row) { ws.mainPane()->TreeExplorer()->model()->setRow(row); }
    // Returns the live record list of any dialog kind, so the size checks also count dialogs that
    // are not message boxes. Clearing the scripted dialogs empties it.
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    static QString firstBox() { return boxes().isEmpty() ? QString() : boxes().at(0).text; }
    // Count and name together show that a command left nothing of its own in the workspace buffer,
    // after a refusal as well as after a success.
    static bool onlyUiDef(ctlWorkspace& ws) {
        return ws.Buffer().Count() == 1 && ws.Buffer().Exists(QStringLiteral("UI_DEF_OBJ"));
    }

    // Declared first and so destroyed last: dialogs stay scripted while the other members are torn
    // down.
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
};

}  // namespace

TEST_F(WorkspaceAlternatesServerTest, LocalAlternatesOfALineAreMadeAndListedByTheServer) {
    const QString pump = zyltest::itemKeysXml("P-1000", "B");
    const QStringList fields{"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"};
    // The line starts without local alternates, so the exact lists compared below hold just what
    // the commands made.
    ASSERT_TRUE(zyltest::serverLinkedRows("ITEM", pump, "ALTERNATE_LOCAL_ITEM", fields).isEmpty());
    auto ws = structure("P-1000", "B", "Work-in-progress");
    const int line = rowOf(*ws, "ITEM.ITEM_KEY", "P-1400");
    ASSERT_GT(line, 0);

    // One source: made, and the user is told which line it stands in for.
    clsClipboard().BuildClipboardXml(altSources("ITEM", "ITEM_KEY", {"P-2000", "A"}), "ZYL_ITEM_RELEASED");
    select(*ws, line);
    ws->LinkSourceAsLocalAlter();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, "P-2000 may now stand in for P-1400 (find number 40) in P-1000 B.");
    EXPECT_EQ(zyltest::serverLinkedRows("ITEM", pump, "ALTERNATE_LOCAL_ITEM", fields), QStringList{"P-2000|40"});
    EXPECT_TRUE(onlyUiDef(*ws));

    // Three sources in one request: the one made already is refused, the others made.
    zyltest::scriptedDialogs().clear();
    clsClipboard().BuildClipboardXml(altSources("ITEM", "ITEM_KEY", {"P-1550", "A", "P-2000", "A", "P-1600", "A"}),
                                     "ZYL_ITEM_RELEASED");
    // The row is looked up again, so the test does not rely on the grid keeping its row numbers
    // across the first command.
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1400"));
    ws->LinkSourceAsLocalAlter();
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(firstBox().startsWith("P-2000: Item P-1000 B is already linked to item P-2000")) << firstBox().toStdString();
    EXPECT_TRUE(boxes().at(1).text.startsWith("P-1550, P-1600 may now stand in for P-1400")) << boxes().at(1).text.toStdString();
    // P-2000|40 appears once: the refused source added no second link, and its refusal did not
    // hold back the two sources around it.
    EXPECT_EQ(zyltest::serverLinkedRows("ITEM", pump, "ALTERNATE_LOCAL_ITEM", fields),
              QStringList({"P-1550|40", "P-1600|40", "P-2000|40"}));
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceAlternatesServerTest, ALocalAlternateUnderAReleasedParentIsRefused) {
    auto ws = structure("P-1200", "A", "Released");
    const int line = rowOf(*ws, "ITEM.ITEM_KEY", "P-1220");
    ASSERT_GT(line, 0);
    // The same source links without trouble under P-1000 B in the test above, so the refusal here
    // comes from the parent.
    clsClipboard().BuildClipboardXml(altSources("ITEM", "ITEM_KEY", {"P-2000", "A"}), "ZYL_ITEM_RELEASED");
    select(*ws, line);
    ws->LinkSourceAsLocalAlter();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(firstBox().startsWith("The structure of item P-1200 A changes only in a work-in-progress revision")) << firstBox().toStdString();
    EXPECT_TRUE(zyltest::serverLinkedRows("ITEM", zyltest::itemKeysXml("P-1200", "A"), "ALTERNATE_LOCAL_ITEM", {"ITEM.ITEM_KEY"}).isEmpty());
    EXPECT_TRUE(onlyUiDef(*ws));
}

TEST_F(WorkspaceAlternatesServerTest, GlobalAlternatesOfItemsAndMaterials) {
    // P-1221 becomes an alternate of P-1210; P-1220 has it already.
    auto ws = structure("P-1200", "A", "Released");
    clsClipboard().BuildClipboardXml(altSources("ITEM", "ITEM_KEY", {"P-1221", "A"}), "ZYL_ITEM_RELEASED");
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1210"));
    // This works although P-1200 A is released, because the link is read back from P-1210 itself
    // and not from the structure above it. Success shows no message, unlike a local alternate.
    ws->LinkSourceAsGlobalAlter();
    EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
    EXPECT_TRUE(zyltest::serverLinkedRows("ITEM", zyltest::itemKeysXml("P-1210", "A"), "GLOBAL_ALTERNATIVE", {"ITEM.ITEM_KEY"}).contains("P-1221"));
    EXPECT_TRUE(onlyUiDef(*ws));

    zyltest::scriptedDialogs().clear();
    // P-1220 has alternates from the start, so the refusal is proved by comparing the list before
    // and after, not by an empty one.
    const QStringList before = zyltest::serverLinkedRows("ITEM", zyltest::itemKeysXml("P-1220", "A"), "GLOBAL_ALTERNATIVE", {"ITEM.ITEM_KEY"});
    select(*ws, rowOf(*ws, "ITEM.ITEM_KEY", "P-1220"));
    // The clipboard is not filled again: P-1221 is still on it from the first command, as the
    // message below confirms.
    ws->LinkSourceAsGlobalAlter();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(firstBox().startsWith("Item P-1220 is already linked to item P-1221")) << firstBox().toStdString();
    EXPECT_EQ(zyltest::serverLinkedRows("ITEM", zyltest::itemKeysXml("P-1220", "A"), "GLOBAL_ALTERNATIVE", {"ITEM.ITEM_KEY"}), before);
    EXPECT_TRUE(onlyUiDef(*ws));

    // MT-2 becomes an alternate material of MT-1.
    zyltest::scriptedDialogs().clear();
    auto materials = loaded("MATERIAL_COLLECTION", "MATERIAL",
                            "<MATERIAL.MATERIAL_ID Value='MT-1'/><MATERIAL.REVISION Value='A'/>", "Released");
    clsClipboard().BuildClipboardXml(altSources("MATERIAL", "MATERIAL_ID", {"MT-2", "A"}), "ZYL_MATERIAL_RELEASED");
    select(*materials, rowOf(*materials, "MATERIAL.MATERIAL_ID", "MT-1"));
    materials->LinkSourceAsGlobalAlter();
    EXPECT_TRUE(boxes().isEmpty()) << firstBox().toStdString();
    // Here the keys are elements with text, not the Value attributes used for the clipboard and
    // the workspace.
    const QString mt1 = "<MATERIAL.MATERIAL_ID>MT-1</MATERIAL.MATERIAL_ID><MATERIAL.REVISION>A</MATERIAL.REVISION>";
    // The test links MT-2 alone, so MT-3 has to come from the loaded data set.
    EXPECT_EQ(zyltest::serverLinkedRows("MATERIAL", mt1, "ALTERNATIVE_MATERIAL", {"MATERIAL.MATERIAL_ID"}), QStringList({"MT-2", "MT-3"}));
    EXPECT_TRUE(onlyUiDef(*materials));
}
