// The attached-items tab without the server's rows: Init, the request of every parent type
// and tab kind, the stored revision filter, the tool states, the tool-bar dispatch and the
// read-outs, in the pane host with the test Host.
#include "ctlSimpleLinks.h"
#include "ExpectedCriticalError.h"

#include "SimpleLinksTabTestSupport.h"

#include "FlexGrid.h"
#include "ICommandBars.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaClassInfo>
#include <QRegularExpression>

using simplelinkstest::RecordingRequestBuilder;
using simplelinkstest::TabFixture;
using simplelinkstest::rowsetXml;

namespace {

// Returns null both when the tab has no tool bar and when the bar lacks the tool, so a caller that
// uses the result must check it first.
IActiveTool* tabTool(ctlSimpleLinks* tab, const QString& id) {
    auto* control = qobject_cast<IActiveToolBars*>(tab->toolBarControl());
    return control && control->allTools()->Exists(id) ? control->allTools()->tool(id) : nullptr;
}

// A missing tool counts as disabled. An EXPECT_TRUE therefore proves that the tool exists, while
// an EXPECT_FALSE does not.
bool tabToolEnabled(ctlSimpleLinks* tab, const char* id) {
    IActiveTool* tool = tabTool(tab, QString::fromLatin1(id));
    return tool && tool->Enabled();
}

// As with the enabled state, a missing tool reads as not visible.
bool tabToolVisible(ctlSimpleLinks* tab, const char* id) {
    IActiveTool* tool = tabTool(tab, QString::fromLatin1(id));
    return tool && tool->Visible();
}

// The critical-error boxes recorded, by the place their text names.
int criticalReportsNaming(const QString& place) {
    // Searches the details of the records, not their message text, and matches a part of it: a
    // place whose name merely begins with the one asked for would be counted too.
    int n = 0;
    for (const auto& record : zyltest::scriptedDialogs().records())
        if (record.details.contains(place)) ++n;
    return n;
}

}  // namespace

// The workspace's view-type object: criteria naming the object and the link, with markup.
class SimpleLinksViewTypeStandIn : public QObject {
    Q_OBJECT
public:
    // Must stay invokable, because the tab only gets a plain object through its parameters and has
    // to find the method by name. For an item's documents it gives "ITEM/RELATED_DOC: a < b & c",
    // whose markup characters the request has to escape.
    Q_INVOKABLE QString getLinkedObjectCriteria(const QString& strObject, const QString& strLink) {
        return strObject + QStringLiteral("/") + strLink + QStringLiteral(": a < b & c");
    }
};

// ---- Init --------------------------------------------------------------------------------

TEST(SimpleLinksTabInit, KindGridNameAndSelectionFollowTheNode) {
    // The kind is the text of INT_NAME where the node has one. The grid's name is built from the
    // element's own name and the base class instead.
    struct Case {
        const char* node;
        const char* kind;
        const char* gridName;
        int selectionMode;
    };
    // The last node shows the names apart: the element AFFECTED with the base class ITEM gives the
    // grid fg_AFFECTED_ITEM, while INT_NAME makes the kind ITEM_AFFECTED.
    const Case cases[] = {
        {"<FILE><BASE_CLASS>FILE</BASE_CLASS><COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE></FILE>", "FILE",
         "fg_FILE_FILE", 3},
        {"<FILE><INT_NAME>HARD_COPY</INT_NAME><BASE_CLASS>HARD_COPY</BASE_CLASS>"
         "<COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE></FILE>",
         "HARD_COPY", "fg_FILE_HARD_COPY", 3},
        {"<AFFECTED><INT_NAME>ITEM_AFFECTED</INT_NAME><BASE_CLASS>ITEM</BASE_CLASS>"
         "<COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE><COMMANDBAR_NAME>ITEM_AFFECTED</COMMANDBAR_NAME>"
         "</AFFECTED>",
         "ITEM_AFFECTED", "fg_AFFECTED_ITEM", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        zyltest::ScriptedDialogsScope dialogs;
        TabFixture f;
        f.pane.init(f.section(QString::fromLatin1(c.node)));
        EXPECT_EQ(f.tab->tabKind(), c.kind);
        EXPECT_EQ(f.tab->GridName(), c.gridName);
        ASSERT_NE(f.tab->grid(), nullptr);
        // The grid carries the same name as its object name; the cache prefix falls back on it
        // when none is written.
        EXPECT_EQ(f.tab->grid()->objectName(), c.gridName);
        EXPECT_EQ(f.tab->grid()->SelectionMode(), c.selectionMode);
        // Only the grids with selection mode 3 let the user select several rows freely. Tests on
        // an affected-items tab must therefore select through the current row.
        EXPECT_EQ(f.tab->grid()->AllowSelection(), c.selectionMode == 3);
        EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    }
}

TEST(SimpleLinksTabInit, ASecondInitTakesTheSameGrid) {
    zyltest::ScriptedDialogsScope dialogs;
    TabFixture f;
    const zyl::XmlNode node = f.tabNode(QStringLiteral("FILE"), QStringLiteral("FILE"), {QStringLiteral("FILE.FILE_ID")});
    f.pane.init(node);
    zyl::FlexGrid* first = f.tab->grid();
    f.pane.init(node);
    EXPECT_EQ(f.tab->grid(), first);
    // Comparing the pointers alone would miss a second grid created beside the first one, so the
    // tab's children are counted as well.
    EXPECT_EQ(f.tab->findChildren<zyl::FlexGrid*>().size(), 1);
}

// After Init the tools are in "NEW_EMPTY"; the link wizard's tool follows the host's option;
// a bar without that tool is no error.
TEST(SimpleLinksTabInit, ToolsStartEmptyAndTheWizardToolFollowsTheHost) {
    // One scope covers the three tabs of this test, so the check at the end speaks for all of
    // them.
    zyltest::ScriptedDialogsScope dialogs;
    for (bool wizard : {false, true}) {
        TabFixture f;
        // The option is set before Init, because the tool's visibility is checked directly after
        // it without any further refresh.
        f.testHost.setItemDocLinkWizard(wizard);
        f.pane.init(f.tabNode(QStringLiteral("ITEM"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
        // The empty state disables what needs a row and leaves the refresh usable.
        EXPECT_FALSE(tabToolEnabled(f.tab, "ID_Prop_Display"));
        EXPECT_TRUE(tabToolEnabled(f.tab, "ID_Prop_Refresh"));
        EXPECT_EQ(tabToolVisible(f.tab, "ID_Prop_UpdateItemLink"), wizard);
    }
    TabFixture f;
    f.pane.init(f.tabNode(QStringLiteral("KEYWORD"), QStringLiteral("KEY_GLOSS"), {QStringLiteral("KEY_GLOSS.KEYWORD")}));
    // First makes sure that this bar really lacks the tool; otherwise the empty dialog record
    // below would prove nothing.
    EXPECT_EQ(tabTool(f.tab, QStringLiteral("ID_Prop_UpdateItemLink")), nullptr);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// A node without "BASE_CLASS" ends Init in its report; one without "COMMANDBARS_FILE" ends
// the tool-bar build in its report and Init goes on with the stored filter.
TEST(SimpleLinksTabInit, MissingChildrenEndInTheirReports) {
    // The two blocks below provoke these reports on purpose, one each, so both are announced here.
    zyltest::ExpectedCriticalError reported1(QStringLiteral("ctlSimpleLinks:BuildToolbar"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("ctlSimpleLinks:Init"));
    {
        zyltest::ScriptedDialogsScope dialogs;
        TabFixture f;
        f.pane.init(f.section(QStringLiteral("<FILE><COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE></FILE>")));
        EXPECT_EQ(criticalReportsNaming(QStringLiteral("ctlSimpleLinks:Init")), 1);
        // Init stopped before it made a grid. Code that runs after a failed Init must expect a
        // null grid.
        EXPECT_EQ(f.tab->grid(), nullptr);
    }
    {
        zyltest::ScriptedDialogsScope dialogs;
        TabFixture f;
        // The stored filter is read only when a space type is given, so the parameters must name
        // one before Init.
        f.pane.setParams(TabFixture::params(QStringLiteral("COLLECTION")));
        f.pane.init(f.section(
            QStringLiteral("<FILE><BASE_CLASS>FILE</BASE_CLASS><FILTER_OPTION>1</FILTER_OPTION></FILE>")));
        // The failure stays inside the tool-bar build: it is reported once, Init reports nothing,
        // and the filter stored as 1 is applied and announced.
        EXPECT_EQ(criticalReportsNaming(QStringLiteral("ctlSimpleLinks:BuildToolbar")), 1);
        EXPECT_EQ(criticalReportsNaming(QStringLiteral("ctlSimpleLinks:Init")), 0);
        EXPECT_EQ(f.tab->revisionFilter(), ctlSimpleLinks::REV_EFFECTIVE);
        EXPECT_EQ(f.pane.events(), QStringList{"<XML><METHOD>FilterOptionChanged</METHOD></XML>"});
    }
}

TEST(SimpleLinksTabFrame, EventTextAndBuffer) {
    TabFixture f;
    // No Init is needed for raising an event. The empty second argument adds nothing to the text,
    // which holds the method's name alone.
    f.tab->RaiseHostMethod(QStringLiteral("LayoutChanged"), QString());
    EXPECT_EQ(f.pane.events(), QStringList{"<XML><METHOD>LayoutChanged</METHOD></XML>"});
    // Adding a key that is already there replaces its value: after CREATE and UPDATE one entry is
    // left, and it reads UPDATE.
    f.tab->AddToBuffer(QStringLiteral("PRM_MODE"), QStringLiteral("CREATE"));
    f.tab->AddToBuffer(QStringLiteral("PRM_MODE"), QStringLiteral("UPDATE"));
    EXPECT_EQ(f.tab->Buffer().Count(), 1);
    EXPECT_EQ(zyl::vbText(f.tab->Buffer().item(QStringLiteral("PRM_MODE"))), "UPDATE");
    EXPECT_FALSE(f.tab->controlExists(QStringLiteral("fg_NOTHING")));
}

// The tab's own objects when the container gives none; the workspace's values through the
// parameters whatever was written; a stable cache prefix.
TEST(SimpleLinksTabFrame, PropertiesResolveAndReadTheParameters) {
    TabFixture f;
    // Nothing was given to the tab, so it has to supply the object itself. The second read must
    // return the same one, not a fresh object for each access.
    QObject* comm = zyl::toObject(zyl::GetProperty(f.tab, QStringLiteral("Comm")));
    ASSERT_NE(comm, nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(f.tab, QStringLiteral("Comm"))), comm);
    EXPECT_EQ(f.tab->Host(), &f.testHost);
    f.pane.setParams(TabFixture::params(QStringLiteral("STRUCTURE"), QStringLiteral("WIP")));
    // The written date has no effect on what is read: the property looks in the parameters, which
    // hold no date, and gives an empty text.
    f.tab->setTreeEffDate(QStringLiteral("01/01/2020"));
    EXPECT_EQ(f.tab->TreeEffDate(), "");
    EXPECT_EQ(f.tab->WorkspaceMode(), "WIP");
    // The prefix read while none is written is a name, not the time of day: the control's
    // before Init, the grid's after it; a prefix written is kept.
    const QString hosts = f.tab->cacheFilePrefix();
    EXPECT_FALSE(hosts.isEmpty());
    // An empty text removes the prefix that the pane gave, which brings out the tab's own
    // fallback.
    f.tab->setCacheFilePrefix(QString());
    EXPECT_EQ(f.tab->cacheFilePrefix(), "ctlSimpleLinks");
    {
        zyltest::ScriptedDialogsScope dialogs;
        f.pane.init(f.tabNode(QStringLiteral("FILE"), QStringLiteral("FILE"), {QStringLiteral("FILE.FILE_ID")}));
    }
    ASSERT_NE(f.tab->grid(), nullptr);
    // Emptied again after Init, so that the fallback is read whatever prefix may have been set
    // meanwhile. It is now the grid's name, no longer the control's.
    f.tab->setCacheFilePrefix(QString());
    EXPECT_EQ(f.tab->cacheFilePrefix(), f.tab->grid()->objectName());
    EXPECT_TRUE(f.tab->cacheFilePrefix().startsWith(QStringLiteral("fg_")));
    f.tab->setCacheFilePrefix(QStringLiteral("pane7"));
    EXPECT_EQ(f.tab->cacheFilePrefix(), "pane7");
    f.tab->CloseMe();
    // Closing the tab empties its parameters, so nothing may be read from them afterwards.
    EXPECT_EQ(f.tab->Params().Count(), 0);
}

// ---- The tab's request -----------------------------------------------------------------------

// One row per row of the request table: the method, a piece of the objects fragment, and
// the parameters set in order; nothing is set after the build (no empty criteria left for the
// next request of the shared builder).
TEST(SimpleLinksTabRequest, EveryParentTypeAndKind) {
    // The tab sends the criteria element even when it has no view-type object to ask; the element
    // is then empty.
    const QString noCriteria = QStringLiteral("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>");
    // The mode comes from the workspace parameters, and the revision option follows the tab's
    // filter: ALL_REVISIONS here and EFFECTIVE in the next text.
    const QString wipAll = QStringLiteral("<PARAMS><Mode>WIP</Mode><Date></Date><REVISION_OPTION>ALL_REVISIONS</REVISION_OPTION></PARAMS>");
    const QString wipEffective = QStringLiteral("<PARAMS><Mode>WIP</Mode><Date></Date><REVISION_OPTION>EFFECTIVE</REVISION_OPTION></PARAMS>");
    // A part-list request carries no revision option at all, not even while the filter is on the
    // effective revisions.
    const QString wipPartList = QStringLiteral("<PARAMS><Mode>WIP</Mode><Date></Date></PARAMS>");
    const QString history = QStringLiteral("<PARAMS><active_version>True</active_version><not_case_sensitive>True</not_case_sensitive></PARAMS>");
    // The keys and values pair by position. The objects part only has to occur in the fragment,
    // while the parameter list is compared whole and in order. An empty method means that the tab
    // has no request to make.
    struct Case {
        QString parentType, kind, objectType;
        QStringList keys, values;
        bool effective;
        QString method, objectsPart;
        QStringList params;
    };
    const QStringList item{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")};
    const QStringList p1000{QStringLiteral("P-1000"), QStringLiteral("B")};
    const QStringList doc{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")};
    const QStringList d100{QStringLiteral("D-100"), QStringLiteral("A")};
    const QStringList folder{QStringLiteral("FOLDER.FOLDER_ID"), QStringLiteral("FOLDER.REVISION")};
    const QStringList fd1{QStringLiteral("FD-1"), QStringLiteral("A")};
    const QStringList file{QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.REVISION")};
    const QStringList f1{QStringLiteral("F-1"), QStringLiteral("1")};
    const QStringList material{QStringLiteral("MATERIAL.MATERIAL_ID"), QStringLiteral("MATERIAL.REVISION")};
    const QStringList mt1{QStringLiteral("MT-1"), QStringLiteral("A")};
    const QStringList formula{QStringLiteral("FORMULA.FORMULA_ID"), QStringLiteral("FORMULA.REVISION")};
    const QStringList fr1{QStringLiteral("FR-1"), QStringLiteral("A")};
    const QStringList eo{QStringLiteral("EO.EO_ID")};
    const QStringList eo1{QStringLiteral("EO-1")};
    // These fragments are compared as text, so the quotes, the empty TYPE and the order of the
    // keys all count.
    const QString inItem = QStringLiteral("<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION></IN_OBJECT>");
    const QString inDoc = QStringLiteral("<IN_OBJECT ID=\"DOC\" TYPE=\"\"><DOC.DOC_KEY>D-100</DOC.DOC_KEY><DOC.REVISION>A</DOC.REVISION></IN_OBJECT>");
    const QString inFolder = QStringLiteral("<IN_OBJECT ID=\"FOLDER\" TYPE=\"\"><FOLDER.FOLDER_ID>FD-1</FOLDER.FOLDER_ID><FOLDER.REVISION>A</FOLDER.REVISION></IN_OBJECT>");
    // Some rows are easy to break. CHILD is a part list under DOC and FOLDER but a link query
    // under EO. REFERENCE uses LOGICAL_LINKS except under MATERIAL, where it is
    // ALTERNATIVE_MATERIAL. A FILE parent is sent with the object ID DOC and its own FILE keys.
    // EO_ROUTE_USER_STEP is renamed to EO_ROUTE_STEP, in the object ID and in its fields.
    const std::vector<Case> cases = {
        {"ITEM", "WHEREUSED", "ITEM", item, p1000, false, "SelkoWhereUsed", inItem, {"<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>", wipAll}},
        {"ITEM", "WHEREUSED", "ITEM", item, p1000, true, "SelkoWhereUsed", inItem, {noCriteria, wipEffective}},
        {"ITEM", "SEND_HISTORY", "ERP_HISTORY", item, p1000, false, "QuerySendToErpHistory", inItem, {}},
        {"ITEM", "HISTORY", "ITEM", item, p1000, false, "QueryObjectVaultHistory", inItem, {history}},
        {"ITEM", "ROLLUP_HISTORY", "ROLLUP_HISTORY", item, p1000, false, "QueryRollupHistory", inItem, {}},
        {"ITEM", "DOCS", "DOC", item, p1000, false, "SelkoQueryLinks", inItem + "<LINK1 ID=\"RELATED_DOC\"></LINK1>", {noCriteria, wipAll}},
        {"DOC", "REFERENCE", "DOC", doc, d100, false, "SelkoQueryLinks", inDoc + "<LINK1 ID=\"LOGICAL_LINKS\"></LINK1>", {noCriteria, wipAll}},
        {"DOC", "PARENT", "DOC", doc, d100, false, "SelkoWhereUsed", inDoc, {noCriteria, wipAll}},
        {"DOC", "CHILD", "DOC", doc, d100, true, "SelkoPartList", inDoc, {noCriteria, wipPartList}},
        {"DOC", "HISTORY", "DOC", doc, d100, false, "QueryObjectVaultHistory", inDoc, {history}},
        {"DOC", "FILE", "FILE", doc, d100, false, "SelkoQueryLinks", inDoc + "<LINK1 ID=\"RELATED_FILES\"></LINK1>", {noCriteria, wipAll}},
        {"EO", "CHILD", "EO", eo, eo1, false, "SelkoQueryLinks", "<LINK1 ID=\"CHILD_LINKS\"></LINK1>", {noCriteria}},
        {"EO", "PARENT", "EO", eo, eo1, false, "SelkoQueryLinks", "<LINK1 ID=\"PARENT_LINKS\"></LINK1>", {noCriteria}},
        {"EO", "ITEM", "ITEM", eo, eo1, false, "SelkoQueryLinks", "<IN_OBJECT ID=\"EO\" TYPE=\"\"><EO.EO_ID>EO-1</EO.EO_ID></IN_OBJECT><LINK1 ID=\"RELATED_ITEM\"></LINK1>", {noCriteria}},
        {"FOLDER", "CHILD", "DOC", folder, fd1, false, "SelkoPartList", inFolder, {noCriteria, wipPartList}},
        {"FOLDER", "PARENT", "FOLDER", folder, fd1, false, "SelkoWhereUsed", inFolder, {noCriteria, wipAll}},
        {"FOLDER", "REFERENCE", "FOLDER", folder, fd1, false, "SelkoQueryLinks", inFolder + "<LINK1 ID=\"LOGICAL_LINKS\"></LINK1>", {noCriteria, wipAll}},
        {"FOLDER", "HISTORY", "FOLDER", folder, fd1, false, "QueryObjectVaultHistory", inFolder, {history}},
        {"FOLDER", "PROJECT", "PROJECT", folder, fd1, false, "SelkoQueryLinks", inFolder + "<LINK1 ID=\"AUTHORIZED_PROJECTS\"></LINK1>", {noCriteria}},
        {"MODIFICATION", "ITEM_AFFECTED", "ITEM", {"MODIFICATION.MODIFICATION_ID"}, {"MOD-1"}, false, "TopAffectedObjects",
         "<OBJECTS><IN_OBJECT ID=\"MODIFICATION\" TYPE=\"\"><MODIFICATION.MODIFICATION_ID>MOD-1</MODIFICATION.MODIFICATION_ID></IN_OBJECT><OUT_OBJECT ID='ITEM'/><SELECT_FIELDS", {}},
        {"MATERIAL", "SEND_HISTORY", "ERP_HISTORY", material, mt1, false, "QuerySendToErpHistory", "<IN_OBJECT ID=\"MATERIAL\"", {}},
        {"MATERIAL", "HISTORY", "MATERIAL", material, mt1, false, "QueryObjectVaultHistory", "<IN_OBJECT ID=\"MATERIAL\"", {history}},
        {"MATERIAL", "ROLLUP_HISTORY", "ROLLUP_HISTORY", material, mt1, false, "QueryRollupHistory", "<IN_OBJECT ID=\"MATERIAL\"", {}},
        {"MATERIAL", "REFERENCE", "MATERIAL", material, mt1, false, "SelkoQueryLinks", "<LINK1 ID=\"ALTERNATIVE_MATERIAL\"></LINK1>", {noCriteria, wipAll}},
        {"MATERIAL", "SUPPLIERS", "SUPPLIER", material, mt1, false, "SelkoQueryLinks", "<LINK1 ID=\"RELATED_SUPPLIERS\"></LINK1>", {noCriteria, wipAll}},
        {"FORMULA", "SEND_HISTORY", "ERP_HISTORY", formula, fr1, false, "QuerySendToErpHistory", "<IN_OBJECT ID=\"FORMULA\"", {}},
        {"FORMULA", "HISTORY", "FORMULA", formula, fr1, false, "QueryObjectVaultHistory", "<IN_OBJECT ID=\"FORMULA\"", {history}},
        {"FORMULA", "ROLLUP_HISTORY", "ROLLUP_HISTORY", formula, fr1, false, "QueryRollupHistory", "<IN_OBJECT ID=\"FORMULA\"", {}},
        {"FORMULA", "REFERENCE", "FORMULA", formula, fr1, false, "SelkoQueryLinks", "<LINK1 ID=\"LOGICAL_LINKS\"></LINK1>", {noCriteria, wipAll}},
        {"FORMULA", "KEYWORD", "KEY_GLOSS", formula, fr1, false, "SelkoQueryLinks", "<LINK1 ID=\"RELATED_KEYWORD\"></LINK1>", {noCriteria, wipAll}},
        {"FILE", "PARENT", "DOC", file, f1, false, "SelkoWhereUsed",
         "<IN_OBJECT ID=\"DOC\" TYPE=\"\"><FILE.FILE_ID>F-1</FILE.FILE_ID><FILE.REVISION>1</FILE.REVISION></IN_OBJECT>", {noCriteria}},
        {"FILE", "MARKUP", "MARKUP_FILE", file, f1, false, "SelkoQueryLinks",
         "<IN_OBJECT ID=\"DOC\" TYPE=\"\"><FILE.FILE_ID>F-1</FILE.FILE_ID><FILE.REVISION>1</FILE.REVISION></IN_OBJECT><LINK1 ID=\"RELATED_MARKUPS\"></LINK1>", {noCriteria}},
        {"EO_ROUTE_USER_STEP", "ATTACHED_STEP_ITEM", "ITEM",
         {"EO_ROUTE_USER_STEP.EO_ID", "EO_ROUTE_USER_STEP.ROUTE_ID", "EO_ROUTE_USER_STEP.STEP_ID"}, {"EO-1", "R-ECO", "20"}, false,
         "QueryStepRelatedObjects",
         "<IN_OBJECT ID=\"EO_ROUTE_STEP\" TYPE=\"\"><EO_ROUTE_STEP.EO_ID>EO-1</EO_ROUTE_STEP.EO_ID><EO_ROUTE_STEP.ROUTE_ID>R-ECO</EO_ROUTE_STEP.ROUTE_ID><EO_ROUTE_STEP.STEP_ID>20</EO_ROUTE_STEP.STEP_ID></IN_OBJECT><LINK1 ID=\"RELATED_ITEM\"></LINK1>", {}},
        {"EO_USER_TASK", "ATTACHED_ITEM", "ITEM", {"EO_USER_TASK.EO_ID", "EO_USER_TASK.ROUTE_ID", "EO_USER_TASK.STEP_ID"},
         {"EO-1", "R-ECO", "20"}, false, "QueryTaskRelatedObjects",
         "<IN_OBJECT ID=\"EO_USER_TASK\" TYPE=\"\"><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID></IN_OBJECT><LINK1 ID=\"RELATED_ITEM\"></LINK1>", {}},
        // No request: the providers tab, a parent type no row names (case counts).
        {"ITEM", "PROVIDERS", "SUPPLIER", item, p1000, false, "", "", {}},
        {"eo_route_user_step", "ATTACHED_STEP_ITEM", "ITEM", {"X.A"}, {"1"}, false, "", "", {}},
        {"CUSTOMER", "ITEM", "ITEM", {"CUSTOMER.CUSTOMER_ID"}, {"C-01"}, false, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.parentType + "/" + c.kind).toStdString());
        TabFixture f;
        RecordingRequestBuilder builder;
        f.testHost.setObjRequest(&builder);
        // The mode WIP must be set here, because it appears in most of the expected parameter
        // texts.
        f.pane.setParams(TabFixture::params(QStringLiteral("STRUCTURE"), QStringLiteral("WIP")));
        // One column is enough, since the request is built from the parent and the kind, not from
        // rows. The bar is fixed to ITEM so that it does not depend on the kind under test.
        f.pane.init(f.tabNode(c.kind, c.objectType, {c.keys.first()},
                              QStringLiteral("<COMMANDBAR_NAME>ITEM</COMMANDBAR_NAME>")));
        // The filter is changed after Init, which would otherwise apply its own stored or default
        // value over it.
        if (c.effective) f.tab->FilterEffective();
        f.pane.setParentObject(c.parentType, c.keys, c.values);
        // Forgets whatever Init, the filter and the new parent asked of the builder. The lists
        // then hold the traces of the one build below.
        builder.clear();
        const QString request = f.tab->BuildTabRequest();
        // Where no request exists, the builder must stay untouched. The parameter check after this
        // block covers these cases too, because their expected list is empty.
        if (c.method.isEmpty()) {
            EXPECT_EQ(request, "");
            EXPECT_TRUE(builder.methods.isEmpty());
        } else {
            EXPECT_EQ(builder.methods, QStringList{c.method});
            // Asserted, because the next line reads the first entry.
            ASSERT_EQ(builder.objects.size(), 1);
            EXPECT_TRUE(builder.objects.at(0).contains(c.objectsPart)) << builder.objects.at(0).toStdString();
            EXPECT_TRUE(request.contains(QStringLiteral("<Name>") + c.method + QStringLiteral("</Name>")) ||
                        request.contains(c.method))
                << request.toStdString();
        }
        EXPECT_EQ(builder.params, c.params);
        // The host keeps only a pointer and the builder dies at the end of this pass, before the
        // fixture does, so the pointer is taken back first.
        f.testHost.setObjRequest(nullptr);
    }
}

// ParentValues Empty: nothing is asked of the builder, not even the empty criteria.
TEST(SimpleLinksTabRequest, EmptyParentValuesLeaveTheBuilderUntouched) {
    // The minimal tab node's bars lack the tab's tools: the tab reports that.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlSimpleLinks:BuildToolbar"));
    TabFixture f;
    RecordingRequestBuilder builder;
    f.testHost.setObjRequest(&builder);
    f.pane.init(f.tabNode(QStringLiteral("DOCS"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
    f.pane.setParentObject(QStringLiteral("ITEM"), {QStringLiteral("ITEM.ITEM_KEY")}, {QStringLiteral("P-1000")});
    // A complete parent is set first and only its values are emptied then. It is thus the missing
    // values, not a missing parent type, that stop the request.
    f.pane.setParentValuesEmpty();
    builder.clear();
    EXPECT_EQ(f.tab->BuildTabRequest(), "");
    // For an item's documents the criteria would normally be set first; an empty list shows that
    // the tab stops before even that.
    EXPECT_TRUE(builder.params.isEmpty());
    EXPECT_TRUE(builder.objects.isEmpty());
    f.testHost.setObjRequest(nullptr);
}

// Values with markup characters are escaped once in the fragments; the view type's criteria too.
TEST(SimpleLinksTabRequest, ValuesAndCriteriaAreEscapedOnce) {
    // The minimal tab node's bars lack the tab's tools: the tab reports that.
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlSimpleLinks:BuildToolbar"));
    TabFixture f;
    RecordingRequestBuilder builder;
    f.testHost.setObjRequest(&builder);
    SimpleLinksViewTypeStandIn viewType;
    f.pane.setParams(TabFixture::params(QString(), QString()));
    // Added to the collection that setParams has just given the tab, under the key by which the
    // tab looks for its view type.
    f.tab->Params().Add(zyl::vbObject(&viewType), QStringLiteral("VIEW_TYPE_OBJ"));
    f.pane.init(f.tabNode(QStringLiteral("DOCS"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
    // The key A&B<"C" holds three characters that need escaping. The expected text is
    // A&amp;B&lt;&quot;C&quot;, whereas escaping twice would turn the first of them into
    // &amp;amp;.
    f.pane.setParentObject(QStringLiteral("ITEM"), {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")},
                           {QStringLiteral("A&B<\"C\""), QStringLiteral("B")});
    builder.clear();
    f.tab->BuildTabRequest();
    ASSERT_EQ(builder.objects.size(), 1);
    EXPECT_TRUE(builder.objects.at(0).contains(QStringLiteral("<ITEM.ITEM_KEY>A&amp;B&lt;&quot;C&quot;</ITEM.ITEM_KEY>")))
        << builder.objects.at(0).toStdString();
    ASSERT_FALSE(builder.params.isEmpty());
    // The tab passes the parent's type and the link's name, ITEM and RELATED_DOC, to the view type
    // and escapes the answer once. The slash and the colon stay as they are.
    EXPECT_EQ(builder.params.at(0), "<PARAMS><LINK_CRITERIA>ITEM/RELATED_DOC: a &lt; b &amp; c</LINK_CRITERIA></PARAMS>");
    f.testHost.setObjRequest(nullptr);
}

// ---- The stored revision filter ------------------------------------------------------------------

TEST(SimpleLinksTabFilter, StoredFilterIsAppliedByInit) {
    // The stored text is put into the tab's node as it stands. The flag raised tells whether Init
    // itself announces the filter.
    struct Case {
        const char* spaceType;
        const char* spaceMode;
        const char* stored;
        ctlSimpleLinks::RevFilterOptions filter;
        bool raised;
    };
    // A structure looks below the element of its mode: with WIP a filter directly under the node
    // is ignored. An element that is there but empty gives all revisions and still raises the
    // event. Without a space type the stored value is not read.
    const Case cases[] = {
        {"COLLECTION", "", "<FILTER_OPTION>1</FILTER_OPTION>", ctlSimpleLinks::REV_EFFECTIVE, true},
        {"MULTI_OBJECT_TREE", "", "<FILTER_OPTION>1</FILTER_OPTION>", ctlSimpleLinks::REV_EFFECTIVE, true},
        {"STRUCTURE", "WIP", "<WIP><FILTER_OPTION>1</FILTER_OPTION></WIP>", ctlSimpleLinks::REV_EFFECTIVE, true},
        {"STRUCTURE", "WIP", "<FILTER_OPTION>1</FILTER_OPTION>", ctlSimpleLinks::REV_ALL, false},
        {"COLLECTION", "", "<FILTER_OPTION></FILTER_OPTION>", ctlSimpleLinks::REV_ALL, true},
        {"", "", "<FILTER_OPTION>1</FILTER_OPTION>", ctlSimpleLinks::REV_ALL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spaceType) + " " + c.stored);
        TabFixture f;
        f.pane.setParams(TabFixture::params(QString::fromLatin1(c.spaceType), QString::fromLatin1(c.spaceMode)));
        // The node is kept because it shares its tree with the tab: what the tab stores can be
        // read back from it after Init.
        const zyl::XmlNode node = f.tabNode(QStringLiteral("ITEM"), QStringLiteral("DOC"),
                                            {QStringLiteral("DOC.DOC_KEY")}, QString::fromLatin1(c.stored));
        f.pane.init(node);
        EXPECT_EQ(f.tab->revisionFilter(), c.filter);
        EXPECT_EQ(f.pane.events().size(), c.raised ? 1 : 0);
        if (c.raised) {
            EXPECT_EQ(f.pane.events().at(0), "<XML><METHOD>FilterOptionChanged</METHOD></XML>");
            // The same place Init reads from: FILTER_OPTION by itself without a mode,
            // WIP/FILTER_OPTION in the mode WIP.
            const QString path = QString::fromLatin1(c.spaceMode).isEmpty()
                                     ? QStringLiteral("FILTER_OPTION")
                                     : QString::fromLatin1(c.spaceMode) + QStringLiteral("/FILTER_OPTION");
            // Init also writes the filter back. In the case with the empty element the node must
            // now hold the number of REV_ALL instead of nothing.
            EXPECT_EQ(node.selectSingleNode(path).text(), QString::number(int(c.filter)));
        }
    }
}

// Changing the filter on a node without the element creates it at its place; without a
// "SpaceType" nothing is stored; the event is raised in both cases.
TEST(SimpleLinksTabFilter, ChangingTheFilterStoresItAndRaisesTheEvent) {
    // An empty path marks the case in which nothing may be stored.
    struct Case {
        const char* spaceType;
        const char* spaceMode;
        const char* path;
    };
    const Case cases[] = {{"COLLECTION", "", "FILTER_OPTION"}, {"STRUCTURE", "RELEASED", "RELEASED/FILTER_OPTION"}, {"", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spaceType);
        TabFixture f;
        f.pane.setParams(TabFixture::params(QString::fromLatin1(c.spaceType), QString::fromLatin1(c.spaceMode)));
        const zyl::XmlNode node = f.tabNode(QStringLiteral("ITEM"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")});
        f.pane.init(node);
        // Init may have raised events of its own; from here on only the change is recorded.
        f.pane.clearEvents();
        f.tab->FilterEffective();
        EXPECT_EQ(f.tab->revisionFilter(), ctlSimpleLinks::REV_EFFECTIVE);
        EXPECT_EQ(f.pane.events(), QStringList{"<XML><METHOD>FilterOptionChanged</METHOD></XML>"});
        // The effective filter is stored as 1. Without a path the whole node is searched, so an
        // element created at a wrong place would be found as well.
        if (*c.path) EXPECT_EQ(node.selectSingleNode(QString::fromLatin1(c.path)).text(), "1");
        else EXPECT_TRUE(node.selectSingleNode(QStringLiteral(".//FILTER_OPTION")).isNull());
        // The drop-down shows the current filter, its item marked.
        ASSERT_NE(tabTool(f.tab, QStringLiteral("ID_Prop_Rev_Effective")), nullptr);
        // The marks and the drop-down are looked at after the states have been set again, as they
        // are part of what this call brings up to date.
        f.tab->SetToolbarState(QStringLiteral("NEW_EMPTY"));
        EXPECT_EQ(tabTool(f.tab, QStringLiteral("ID_Prop_Rev_Effective"))->State(), cbars::StateChecked);
        EXPECT_EQ(tabTool(f.tab, QStringLiteral("ID_Prop_Rev_All"))->State(), cbars::StateUnchecked);
        // The drop-down takes over the name of the item in force, so the two names are compared
        // with each other and not with a fixed text.
        EXPECT_EQ(tabTool(f.tab, QStringLiteral("ID_Prop_Rev_Filter_DropDown"))->Name(),
                  tabTool(f.tab, QStringLiteral("ID_Prop_Rev_Effective"))->Name());
        // ... and its face runs what it shows: a click keeps the effective revisions.
        EXPECT_EQ(tabTool(f.tab, QStringLiteral("ID_Prop_Rev_Filter_DropDown"))->TagVariant().section(QLatin1Char(';'), 1, 1),
                  QStringLiteral("FilterEffective"));
    }
}

// ---- Tool states and the tool-bar dispatch -------------------------------------------------------------

// Rows filled from a rowset of the tab's own making, then the selection drives the tools.
TEST(SimpleLinksTabTools, TheKindsOwnRulesFollowTheStateTables) {
    // Two rows that differ only in their key, so that one or two of them can be selected without
    // other values changing the outcome.
    const QString rows = rowsetXml({{"ITEM.ITEM_KEY=P-1100", "ITEM.REVISION=A", "ITEM.STATUS=RELEASED"},
                                    {"ITEM.ITEM_KEY=P-1200", "ITEM.REVISION=A", "ITEM.STATUS=RELEASED"}});
    const QStringList columns{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.STATUS")};
    {
        SCOPED_TRACE("PROJECT under EO hides the unlink tool; under ITEM it shows");
        for (const char* parent : {"EO", "ITEM"}) {
            TabFixture f;
            f.pane.init(f.tabNode(QStringLiteral("PROJECT"), QStringLiteral("PROJECT"), {QStringLiteral("PROJECT.PROJECT_ID")}));
            // The parent's type is what this block varies. The key is a placeholder, as only the
            // type decides whether the tool is shown.
            f.pane.setParentObject(QString::fromLatin1(parent), {QStringLiteral("X.ID")}, {QStringLiteral("1")});
            f.tab->FillGrid(rowsetXml({{"PROJECT.PROJECT_ID=P200"}}));
            f.tab->grid()->setRow(1);
            f.tab->grid()->setIsSelected(1, true);
            // The two calls belong together: the first works out the name of the state from the
            // selection, the second sets the tools by it. The selection must be complete before
            // them, here and in the tests below.
            f.tab->SetToolbarState(f.tab->setSelectionState());
            EXPECT_EQ(tabToolVisible(f.tab, "ID_Prop_Unlink_From_Project"), QLatin1String(parent) == QLatin1String("ITEM"));
            // Under an order the tool is hidden, so its enabled state is only of interest under an
            // item.
            if (QLatin1String(parent) == QLatin1String("ITEM")) {
                EXPECT_TRUE(tabToolEnabled(f.tab, "ID_Prop_Unlink_From_Project"));
            }
        }
    }
    {
        SCOPED_TRACE("ITEM_AFFECTED: the parent's author may unlink, another user may not");
        for (const char* author : {"anna", "someone"}) {
            TabFixture f;
            // The rule reads the parent's author and status from the parameters. The fixture's
            // user is anna, so the author anna is the user's own name and someone is not.
            f.pane.setParams(TabFixture::params(QString(), QString(),
                                                {"MODIFICATION.AUTHOR", author, "MODIFICATION.MBC_STATUS", "OPEN"}));
            f.pane.init(f.tabNode(QStringLiteral("ITEM_AFFECTED"), QStringLiteral("ITEM"), columns));
            f.pane.setParentObject(QStringLiteral("MODIFICATION"), {QStringLiteral("MODIFICATION.MODIFICATION_ID")},
                                   {QStringLiteral("MOD-1")});
            f.tab->FillGrid(rows);
            f.tab->grid()->setRow(1);
            // This kind's grid does not allow free selection, so the row is chosen through the
            // current row and the end of its range instead of the selection marks.
            f.tab->grid()->setRowSel(1);
            EXPECT_EQ(f.tab->setSelectionState(), "ROW_SELECTED");
            f.tab->SetToolbarState(f.tab->setSelectionState());
            EXPECT_EQ(tabToolEnabled(f.tab, "ID_UnlinkObjectFromModification"), QLatin1String(author) == QLatin1String("anna"));
            // The display tool is enabled for both authors, which shows that only the unlink tool
            // depends on who wrote the modification.
            EXPECT_TRUE(tabToolEnabled(f.tab, "ID_Prop_Display"));
        }
    }
    {
        SCOPED_TRACE("DOC_DATASET: only the filter tools and the reason tool change");
        TabFixture f;
        f.pane.init(f.tabNode(QStringLiteral("DOC_DATASET"), QStringLiteral("ITEM"), columns));
        f.tab->FillGrid(rows);
        // Taken after the rows are filled, so that the comparison below sees only what the
        // selection changes.
        const bool displayBefore = tabToolEnabled(f.tab, "ID_Prop_Display");
        f.tab->grid()->setRow(1);
        f.tab->grid()->setIsSelected(1, true);
        f.tab->SetToolbarState(f.tab->setSelectionState());
        EXPECT_EQ(tabToolEnabled(f.tab, "ID_Prop_Display"), displayBefore);
        EXPECT_FALSE(tabToolVisible(f.tab, "ID_DisplayReason"));
        EXPECT_TRUE(tabToolEnabled(f.tab, "ID_Prop_Rev_All"));
    }
    {
        SCOPED_TRACE("ITEM under another parent: the business-process tools are hidden; two rows give MRS");
        TabFixture f;
        f.pane.init(f.tabNode(QStringLiteral("ITEM"), QStringLiteral("ITEM"), columns));
        f.pane.setParentObject(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}, {QStringLiteral("D-100")});
        f.tab->FillGrid(rows);
        f.tab->grid()->setRow(1);
        f.tab->grid()->setIsSelected(1, true);
        f.tab->grid()->setIsSelected(2, true);
        // Two selected rows give the state MRS, unlike the single row above, which gave
        // ROW_SELECTED.
        EXPECT_EQ(f.tab->setSelectionState(), "MRS");
        f.tab->SetToolbarState(f.tab->setSelectionState());
        // The parent is a document, so the tools that tie an item to an order's process have
        // nothing to work on and are hidden, not just disabled.
        EXPECT_FALSE(tabToolVisible(f.tab, "ID_Prop_Lock_Item_To_Business_Process"));
        EXPECT_FALSE(tabToolVisible(f.tab, "ID_Prop_Attach_Item_To_All_Steps"));
        EXPECT_FALSE(tabToolEnabled(f.tab, "ID_Prop_Display"));  // one row only
        EXPECT_TRUE(tabToolEnabled(f.tab, "ID_Prop_Open_In_Collection"));
    }
}

// The file tools for one row, two rows and none (anna, a manager with every right, in her
// project); a mark-up file; the edit-complete tool for a file not checked out here; the
// holder of a lock may unlock it.
TEST(SimpleLinksTabTools, FileToolsFollowSelectionRightsAndTheFile) {
    // The type and the holder are columns of the grid because the tool rules read both from the
    // row. Without them a mark-up file or a locked file could not be told from any other.
    const QStringList columns{QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.REVISION"), QStringLiteral("FILE.FILE_TYPE"),
                              QStringLiteral("FILE.LOCKED_BY")};
    // F-1 is held by anna, the user of the fixture. F-2 is a mark-up file that nobody holds.
    const QString rows = rowsetXml({{"FILE.FILE_ID=F-1", "FILE.REVISION=1", "FILE.FILE_TYPE=PDF", "FILE.LOCKED_BY=anna"},
                                    {"FILE.FILE_ID=F-2", "FILE.REVISION=1", "FILE.FILE_TYPE=Markup", "FILE.LOCKED_BY="}});
    struct Case {
        const char* name;
        QList<int> selected;  // data rows; the first is the current row
        bool edited;          // F-1 checked out here
        QStringList enabled, disabled;
    };
    // The lists name only the tools a case is about. With F-1 alone, the holder may unlock but not
    // lock again. F-2 alone cannot be unlocked, being free, yet with both rows selected the unlock
    // tool is enabled although one of them is free. Viewing, displaying, updating and editing need
    // exactly one row.
    const std::vector<Case> cases = {
        {"one row", {1}, false,
         {"ID_Prop_View_File", "ID_Prop_Display_File", "ID_Prop_Display_File_Lock_Info", "ID_Prop_Get_File",
          "ID_Prop_View_File_In_Integration", "ID_Prop_ViewWithRedlineFile", "ID_Prop_Update_File", "ID_Prop_Edit_File",
          "ID_Prop_Delete_File", "ID_Prop_UnLock_File", "ID_Prop_Redline_File"},
         {"ID_Prop_Lock_File", "ID_Prop_Edit_File_Complete"}},
        {"one row checked out here", {1}, true, {"ID_Prop_Edit_File_Complete"}, {}},
        {"two rows", {1, 2}, false, {"ID_Prop_Delete_File", "ID_Prop_UnLock_File"},
         {"ID_Prop_View_File", "ID_Prop_Display_File", "ID_Prop_Update_File", "ID_Prop_Edit_File", "ID_Prop_Lock_File"}},
        {"a mark-up file", {2}, false, {"ID_Prop_View_File", "ID_Prop_Edit_File"},
         {"ID_Prop_Redline_File", "ID_Prop_UnLock_File"}},
        {"no row", {}, false, {},
         {"ID_Prop_View_File", "ID_Prop_Display_File", "ID_Prop_Display_File_Lock_Info", "ID_Prop_Get_File",
          "ID_Prop_View_File_In_Integration", "ID_Prop_ViewWithRedlineFile", "ID_Prop_Update_File", "ID_Prop_Edit_File",
          "ID_Prop_Delete_File", "ID_Prop_Edit_File_Complete", "ID_Prop_Lock_File", "ID_Prop_UnLock_File"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabFixture f;
        // The status UNDEFINED stands for a document in work. A released document would disable
        // update, edit and delete, whatever the selection is.
        f.pane.setParams(TabFixture::params(QString(), QString(), {"DOC.STATUS", "UNDEFINED"}));
        f.pane.init(f.tabNode(QStringLiteral("FILE"), QStringLiteral("FILE"), columns));
        f.pane.setParentObject(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}, {QStringLiteral("D-100")});
        // The file is entered as checked out before the states are worked out, since that is when
        // the edit-complete tool looks at the list.
        if (c.edited) f.testHost.editedFiles().Add(QStringLiteral("F-1"));
        f.tab->FillGrid(rows);
        // In the case without rows no current row is set either: after a fill the grid has none.
        if (!c.selected.isEmpty()) f.tab->grid()->setRow(c.selected.first());
        for (int row : c.selected) f.tab->grid()->setIsSelected(row, true);
        f.tab->SetToolbarState(f.tab->setSelectionState());
        for (const QString& id : c.enabled) EXPECT_TRUE(tabToolEnabled(f.tab, id.toLatin1().constData())) << id.toStdString();
        // A tool the bar does not have would pass here too; the cases above that expect the same
        // tools enabled show that they exist.
        for (const QString& id : c.disabled) EXPECT_FALSE(tabToolEnabled(f.tab, id.toLatin1().constData())) << id.toStdString();
    }
}

// Two hard-copy rows disable the display only; a released document's hard copies stay as
// they are for a designer (the rules of "pdmauth.xml").
TEST(SimpleLinksTabTools, HardCopyTools) {
    TabFixture f;
    // The document is in work, so that its status does not stand in the way of the tools looked at
    // here.
    f.pane.setParams(TabFixture::params(QString(), QString(), {"DOC.STATUS", "UNDEFINED"}));
    f.pane.init(f.tabNode(QStringLiteral("HARD_COPY"), QStringLiteral("HARD_COPY"), {QStringLiteral("HARD_COPY.HARD_COPY_ID")}));
    f.tab->FillGrid(rowsetXml({{"HARD_COPY.HARD_COPY_ID=H-1"}, {"HARD_COPY.HARD_COPY_ID=H-2"}}));
    f.tab->grid()->setRow(1);
    f.tab->grid()->setIsSelected(1, true);
    f.tab->SetToolbarState(f.tab->setSelectionState());
    EXPECT_TRUE(tabToolEnabled(f.tab, "ID_Prop_Display_HardCopy"));
    // The second row is added to the first, and the states are then worked out again. Display
    // needs a single row, while update and delete accept both.
    f.tab->grid()->setIsSelected(2, true);
    f.tab->SetToolbarState(f.tab->setSelectionState());
    EXPECT_FALSE(tabToolEnabled(f.tab, "ID_Prop_Display_HardCopy"));
    EXPECT_TRUE(tabToolEnabled(f.tab, "ID_Prop_Update_HardCopy"));
    EXPECT_TRUE(tabToolEnabled(f.tab, "ID_Prop_Delete_HardCopy"));
}

// Asks the rule directly with a user, a user type and an action. Other users can thus be tried
// without changing who is logged in.
TEST(SimpleLinksTabTools, WhoMayActOnAFile) {
    TabFixture f;
    f.pane.init(f.tabNode(QStringLiteral("FILE"), QStringLiteral("FILE"), {QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.LOCKED_BY")}));
    f.tab->FillGrid(rowsetXml({{"FILE.FILE_ID=F-1", "FILE.LOCKED_BY=anna"}, {"FILE.FILE_ID=F-2", "FILE.LOCKED_BY="}}));
    struct Case {
        int row;
        const char* user;
        const char* type;
        const char* action;
        bool allowed;
    };
    // On F-1, held by anna, only she and the general administrator may unlock, and she cannot lock
    // it a second time, while the administrator can. Completing an edit needs the holder: on the
    // free F-2 even anna is refused. On F-2 the designer ben may edit, lock and unlink.
    const Case cases[] = {
        {1, "anna", "MANAGER", "UNLOCK_FILE", true},       {1, "ben", "DESIGNER", "UNLOCK_FILE", false},
        {1, "ben", "GENERAL ADMINISTRATOR", "UNLOCK_FILE", true},
        {1, "anna", "MANAGER", "COMPLETE_EDIT_FILE", true}, {1, "ben", "DESIGNER", "COMPLETE_EDIT_FILE", false},
        {2, "anna", "MANAGER", "COMPLETE_EDIT_FILE", false},
        {1, "ben", "DESIGNER", "EDIT_FILE", false},         {2, "ben", "DESIGNER", "EDIT_FILE", true},
        {1, "anna", "MANAGER", "LOCK_FILE", false},         {1, "x", "GENERAL ADMINISTRATOR", "LOCK_FILE", true},
        {2, "ben", "DESIGNER", "LOCK_FILE", true},  // a file nobody holds
        {2, "ben", "DESIGNER", "UNLINK_FILE_FROM_DOC", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.action);
        // The file is not an argument: the rule reads the holder from the current row, so the row
        // has to be set before the question.
        f.tab->grid()->setRow(c.row);
        EXPECT_EQ(f.tab->isAdminFileAction(QString::fromLatin1(c.user), QString::fromLatin1(c.type), QString::fromLatin1(c.action)),
                  c.allowed);
    }
}

// The general administrator may unlink affected objects; so may a project administrator and
// the author; another user may not.
TEST(SimpleLinksTabTools, WhoMayUnlinkAnAffectedObject) {
    TabFixture f;
    // Only the action UNLINK_AFF_OBJ is restricted; for another one even an unknown user gets
    // true.
    EXPECT_TRUE(f.tab->canUnlinkAffectedObject(QStringLiteral("OTHER"), QStringLiteral("x")));
    EXPECT_TRUE(f.tab->canUnlinkAffectedObject(QStringLiteral("UNLINK_AFF_OBJ"), QStringLiteral("anna")));
    EXPECT_FALSE(f.tab->canUnlinkAffectedObject(QStringLiteral("UNLINK_AFF_OBJ"), QStringLiteral("ben")));
}

TEST(SimpleLinksTabTools, ButtonOperationRunsTheTableOrRaisesTheKey) {
    TabFixture f;
    f.pane.init(f.tabNode(QStringLiteral("ITEM"), QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_KEY")}));
    f.pane.clearEvents();
    // A key the table does not hold (the child link, the workspace's command) goes to the host.
    f.pane.buttonOperation(QStringLiteral("LinkChild"));
    // An unknown key is not an error. It leaves the tab unchanged as the method of an event, so
    // the host can carry out its own command.
    EXPECT_EQ(f.pane.events(), QStringList{"<XML><METHOD>LinkChild</METHOD></XML>"});
    f.pane.clearEvents();
    f.pane.buttonOperation(QStringLiteral("Refresh"));
    // Refresh is in the table, so the tab handles it itself and the host hears nothing.
    EXPECT_TRUE(f.pane.events().isEmpty());
    // A click on the filter item runs the tab's own operation.
    f.pane.clearEvents();
    f.pane.buttonOperation(QStringLiteral("FilterEffective"));
    EXPECT_EQ(f.tab->revisionFilter(), ctlSimpleLinks::REV_EFFECTIVE);
    // The event names the change of the filter, not the key that was clicked, which shows that the
    // tab ran the operation instead of passing the key on.
    EXPECT_EQ(f.pane.events(), QStringList{"<XML><METHOD>FilterOptionChanged</METHOD></XML>"});
}

// ---- Read-outs -------------------------------------------------------------------------------------------

TEST(SimpleLinksTabReadOuts, RowsColumnsAndSelection) {
    TabFixture f;
    f.pane.init(f.tabNode(QStringLiteral("ITEM"), QStringLiteral("ITEM"),
                          {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"), QStringLiteral("ITEM.STATUS")}));
    // The two rows differ in the key, the revision and the status, so a value read from the wrong
    // row is noticed.
    f.tab->FillGrid(rowsetXml({{"ITEM.ITEM_KEY=P-1100", "ITEM.REVISION=A", "ITEM.STATUS=RELEASED"},
                               {"ITEM.ITEM_KEY=P-1200", "ITEM.REVISION=B", "ITEM.STATUS=UNDEFINED"}}));
    zyl::FlexGrid* grid = f.tab->grid();
    // The vault-history column of a history tab, added beside the laid-out ones.
    const int eoCol = grid->Cols();
    // Columns count from 0, so the former number of columns is the index of the new last one.
    grid->setCols(eoCol + 1);
    // The tab finds the order's column by this key, not by its position or caption.
    grid->setColKey(eoCol, QStringLiteral("ITEM_VAULT_HISTORY.EO_ID"));
    // Only row 2 gets an order; the cell of row 1 stays empty.
    grid->setTextMatrix(2, eoCol, QStringLiteral("EO-6"));
    // Filling the grid leaves it without a current row.
    EXPECT_EQ(grid->Row(), -1);
    // No selection: only the key names.
    zyl::Collection none = f.tab->collSelectedObjects();
    // The collection counts from 1, and its first entry always holds the key names, so a count of
    // 1 means that nothing is selected.
    ASSERT_EQ(none.Count(), 1);
    EXPECT_EQ(zyl::toArray(none.item(1)).toStringList(), (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    // The list of orders has no such entry of names: without a selection it is empty.
    EXPECT_EQ(f.tab->getVaultHistoryEO().Count(), 0);

    grid->setRow(2);
    // ITEM.NOPE is no column of the grid. Its place in the answer stays and is filled with an
    // empty text, so that the values still match the fields by position.
    const QVariant fields = zyl::vbArray(zyl::VbArray::fromStrings({"ITEM.ITEM_KEY", "ITEM.NOPE", "ITEM.REVISION"}));
    // The row number 0 stands for the current row, here row 2 with P-1200. The next call names row
    // 1 itself and gets P-1100.
    EXPECT_EQ(zyl::toArray(f.tab->getValuesFromGrid(fields, 0)).toStringList(), (QStringList{"P-1200", "", "B"}));
    EXPECT_EQ(zyl::toArray(f.tab->getValuesFromGridByGrid(fields, 1)).toStringList(), (QStringList{"P-1100", "", "A"}));
    // A column is also found by its short name without the object's prefix.
    EXPECT_EQ(f.tab->getValueFromGridByKey(QStringLiteral("STATUS")), "UNDEFINED");
    // Filled beforehand, so that an argument the call leaves alone would show. It comes back empty
    // for an unknown column and as OK for a known one, which is how a caller tells a missing
    // column from an empty cell.
    QString retval = QStringLiteral("x");
    EXPECT_EQ(f.tab->getValueFromGridByKey(QStringLiteral("ITEM.NOPE"), retval), "");
    EXPECT_EQ(retval, "");
    f.tab->getValueFromGridByKey(QStringLiteral("ITEM.STATUS"), retval);
    EXPECT_EQ(retval, "OK");
    // No row is marked as selected yet: the values of the keys are then those of the current row.
    EXPECT_EQ(zyl::toArray(f.tab->SelectedValues()).toStringList(), (QStringList{"P-1200", "B"}));

    // Both rows are marked now, so the marks and no longer the current row alone decide what is
    // collected.
    grid->setIsSelected(1, true);
    grid->setIsSelected(2, true);
    zyl::Collection two = f.tab->collSelectedObjects();
    // The key names and two rows make three entries.
    ASSERT_EQ(two.Count(), 3);
    // One list per selected row, in the grid's order of its selected rows.
    const QStringList p1100{"P-1100", "A"}, p1200{"P-1200", "B"};
    // The order in which the grid lists its selected rows is not taken for granted. The test asks
    // the grid which row comes first and expects the lists in that same order.
    EXPECT_EQ(zyl::toArray(two.item(2)).toStringList(), grid->SelectedRow(0) == 1 ? p1100 : p1200);
    EXPECT_EQ(zyl::toArray(two.item(3)).toStringList(), grid->SelectedRow(1) == 1 ? p1100 : p1200);
    zyl::Collection eo = f.tab->getVaultHistoryEO();
    ASSERT_EQ(eo.Count(), 2);
    EXPECT_EQ(zyl::toArray(eo.item(2)).toStringList(), QStringList{"EO-6"});
}

#include "SimpleLinksTabTest.moc"

// ---- The shipped tool bars -------------------------------------------------------------------

// A tool of the shipped tab bars whose action names one of the tab's operations is run by the
// tab's action table; left out of the table, the click went to the workspace, which has no such
// command, and did nothing (Find files, Print, Unlink, ...).
TEST(SimpleLinksToolBars, EveryToolNamingATabOperationIsInTheActionTable) {
    // Reads the settings file that is shipped, not a copy made for the test, so a change to the
    // file is checked as well. The path starts at the test's source folder.
    QFile file(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/settings/mnuSimpleLinks.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QMetaObject& meta = ctlSimpleLinks::staticMetaObject;
    // The control lists its operations in a class info, separated by semicolons. Without that
    // entry the index is negative and there would be nothing to compare with, so the test stops
    // here.
    const int info = meta.indexOfClassInfo("zylActions");
    ASSERT_GE(info, 0);
    const QStringList operations = QString::fromLatin1(meta.classInfo(info).value()).split(QLatin1Char(';'));
    QStringList unmapped;
    // Goes through the raw text for the ACTION attributes, wherever the tools stand in the file.
    QRegularExpressionMatchIterator tools = QRegularExpression(QStringLiteral("ACTION=\"([^\"]+)\"")).globalMatch(text);
    while (tools.hasNext()) {
        const QString action = tools.next().captured(1);
        // The row of the table as it must be written in the file. Print, for example, needs
        // <Print><TYPE>InternalAction</TYPE><PROGID/><METHOD>Print</METHOD>. The text is compared
        // exactly, so a row with spaces or line breaks between its elements would count as absent.
        const QString row = QStringLiteral("<%1><TYPE>InternalAction</TYPE><PROGID/><METHOD>%1</METHOD>").arg(action);
        // Actions the tab does not list as its own are left out, because they are meant for the
        // host. An action that several tools use is reported once.
        if (operations.contains(action) && !text.contains(row) && !unmapped.contains(action)) unmapped << action;
    }
    EXPECT_TRUE(unmapped.isEmpty()) << unmapped.join(QStringLiteral(", ")).toStdString();
}

// Every tab the shipped files define (a workspace's property pane, the task list's tabs) builds
// its bar from its command-bar file: the bar it names, the column header's menu and the menu of
// its rows under any parent are there. A menu the file lacks refused the whole build (a
// critical-error report, a tab without tools and without a right-click menu).
TEST(SimpleLinksToolBars, EveryShippedTabFindsItsBarAndTheMenusItOpens) {
    const QString shipped = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/");
    QStringList files{shipped + QStringLiteral("settings/zylTaskList.xml")};
    // Takes the files from the folder itself, so a template added later is checked without a
    // change here.
    for (const QString& name : QDir(shipped + QStringLiteral("templates")).entryList(QDir::Files))
        files << shipped + QStringLiteral("templates/") + name;
    // Counts the tabs that are found; without it, a loop that met no tab would pass without having
    // checked anything.
    int tabs = 0;
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        zyl::XmlDocument document;
        // The folder may hold files that are not XML; they are skipped, while a file that cannot
        // be opened fails the test.
        if (!document.loadXML(QString::fromUtf8(file.readAll()))) continue;  // not a definition
        const zyl::XmlNodeList ids = document.selectNodes(QStringLiteral("//COMPONENT_ID"));
        for (int i = 0; i < ids.length(); ++i) {
            // Other components are placed in these files by the same element, so only the
            // definitions naming this tab are taken.
            if (ids.item(i).text().trimmed() != QLatin1String("zylsimplelinks.ctlSimpleLinks")) continue;
            // The element around the component's ID is the tab's definition, the node that Init
            // expects.
            const zyl::XmlNode definition = ids.item(i).parentNode();
            // Names the file and the element in a failure message, since one test walks through
            // many definitions.
            const std::string where = QFileInfo(path).fileName().toStdString() + ", " + definition.baseName().toStdString();
            SCOPED_TRACE(where);
            ++tabs;
            TabFixture f;
            // The definition goes in as a section of its own, made from its text, so the tab gets
            // it without the rest of the file.
            f.pane.init(f.section(definition.xml()));
            auto* control = qobject_cast<IActiveToolBars*>(f.tab->toolBarControl());
            ASSERT_TRUE(control);
            EXPECT_TRUE(control->allTools()->Exists(QStringLiteral("ID_Prop_PopUp_Grid_Header_Right_Click")));
            EXPECT_TRUE(control->allTools()->Exists(QStringLiteral("ID_Prop_Refresh"))) << "the tab's bar is built";
            // The name of the row menu depends on the parent's type, so the type is changed on the
            // same tab and the name asked again without a new Init.
            for (const char* parent : {"ITEM", "DOC", "EO", "EO_USER_TASK", "FORMULA", "MATERIAL"}) {
                f.tab->setParentType(QString::fromLatin1(parent));
                const QString menu = f.tab->getPopupMenuName();
                // An empty name means that no menu opens under this parent, which is allowed. A
                // menu that is named must be there.
                if (!menu.isEmpty()) {
                    EXPECT_TRUE(control->allTools()->Exists(menu)) << menu.toStdString() << " under " << parent;
                }
            }
        }
    }
    // The lower limit makes the test fail if the files were read but hardly any tab was recognised
    // in them.
    EXPECT_GE(tabs, 10) << "the shipped tab definitions were read";
}

// A tool of the chosen row that cannot act on it is disabled, its tip saying why after its
// own; on a row where it can act it is enabled again with its own tip: the links of a released
// item's documents, the files of a released document, a history entry without an order or a
// revision before it, a file's lock and edit (anna, a manager with every right).
TEST(SimpleLinksTabTools, AToolThatCannotActOnTheRowSaysWhyInItsTip) {
    const QStringList history{QStringLiteral("ITEM_VAULT_HISTORY.ACTION"), QStringLiteral("ITEM_VAULT_HISTORY.REVISION_FROM"),
                              QStringLiteral("ITEM_VAULT_HISTORY.REVISION_TO"), QStringLiteral("ITEM_VAULT_HISTORY.EO_ID")};
    // Row 1 is the creation, with neither an order nor an earlier revision. Row 2 is the release,
    // which has both.
    const QString historyRows = rowsetXml({{"ITEM_VAULT_HISTORY.ACTION=CREATE", "ITEM_VAULT_HISTORY.REVISION_FROM=",
                                            "ITEM_VAULT_HISTORY.REVISION_TO=A", "ITEM_VAULT_HISTORY.EO_ID="},
                                           {"ITEM_VAULT_HISTORY.ACTION=RELEASE", "ITEM_VAULT_HISTORY.REVISION_FROM=A",
                                            "ITEM_VAULT_HISTORY.REVISION_TO=A", "ITEM_VAULT_HISTORY.EO_ID=EO-6"}});
    const QStringList files{QStringLiteral("FILE.FILE_ID"), QStringLiteral("FILE.REVISION"), QStringLiteral("FILE.LOCKED_BY")};
    // Row 1 is locked by anna, row 2 is free, so either refusal, of the lock and of the unlock,
    // has a row to show it.
    const QString fileRows = rowsetXml({{"FILE.FILE_ID=F-1", "FILE.REVISION=1", "FILE.LOCKED_BY=anna"},
                                        {"FILE.FILE_ID=F-2", "FILE.REVISION=1", "FILE.LOCKED_BY="}});
    const QStringList documents{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION")};
    const QString documentRows = rowsetXml({{"DOC.DOC_KEY=D-110", "DOC.REVISION=A"}});
    // The expected tip also says whether the tool is enabled: an empty one stands for an enabled
    // tool that shows its own tip.
    struct Case {
        const char* name;
        const char* element;
        const char* base;
        QStringList columns;
        QString rows;
        const char* parentType;
        QStringList parent;  // its keys, then the values
        const char* status;  // the parent's
        int row;
        const char* tool;
        QString tip;  // "" : enabled with its own tip
    };
    // The two key names come first and their two values after them; the loop splits the list in
    // the middle.
    const QStringList item{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION"), QStringLiteral("P-1110"), QStringLiteral("A")};
    const QStringList doc{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("DOC.REVISION"), QStringLiteral("D-100"), QStringLiteral("A")};
    // The start of a reason that two cases share; each adds what is not possible on a released
    // item.
    const QString itemReleased = QStringLiteral("item P-1110 A is released: ");
    const QString docReleased = QStringLiteral("document D-100 A is released: its files change only in a revision in work");
    // A tip is the tool's own text, a colon and the reason. For the locked file, "Lock file" and
    // "file F-1 is locked by anna" give "Lock file: file F-1 is locked by anna". The reason names
    // the object, so the row's or the parent's keys must reach it.
    const std::vector<Case> cases = {
        {"a released item's documents: no new link", "REFERENCE", "DOC", documents, documentRows, "ITEM", item, "RELEASED", 1,
         "ID_Prop_Add_Existing_Ref",
         QStringLiteral("Link an existing object to the object the tab shows: ") + itemReleased + "only a revision in work takes new links"},
        {"a released item's documents: no unlink", "REFERENCE", "DOC", documents, documentRows, "ITEM", item, "RELEASED", 1,
         "ID_Prop_Unlink_Reference", QStringLiteral("Unlink: ") + itemReleased + "only a revision in work changes its links"},
        {"an item in work's documents: unlinked", "REFERENCE", "DOC", documents, documentRows, "ITEM", item, "UNDEFINED", 1,
         "ID_Prop_Unlink_Reference", QString()},
        {"a released document's files: no update", "FILE", "FILE", files, fileRows, "DOC", doc, "RELEASED", 2, "ID_Prop_Update_File",
         QStringLiteral("Update file attributes: ") + docReleased},
        {"a released document's files: no delete", "FILE", "FILE", files, fileRows, "DOC", doc, "RELEASED", 2, "ID_Prop_Delete_File",
         QStringLiteral("Unlink and delete file: ") + docReleased},
        {"a released document's files: no edit", "FILE", "FILE", files, fileRows, "DOC", doc, "RELEASED", 2, "ID_Prop_Edit_File",
         QStringLiteral("Edit file: ") + docReleased},
        {"a locked file: no lock", "FILE", "FILE", files, fileRows, "DOC", doc, "UNDEFINED", 1, "ID_Prop_Lock_File",
         QStringLiteral("Lock file: file F-1 is locked by anna")},
        {"a file not locked: no unlock", "FILE", "FILE", files, fileRows, "DOC", doc, "UNDEFINED", 2, "ID_Prop_UnLock_File",
         QStringLiteral("Unlock file: file F-2 is not locked")},
        {"a file not taken out: no completion", "FILE", "FILE", files, fileRows, "DOC", doc, "UNDEFINED", 2, "ID_Prop_Edit_File_Complete",
         QStringLiteral("Complete edit: file F-2 is not taken out for editing at this desk: Edit file takes it out")},
        {"a document in work's file: updated", "FILE", "FILE", files, fileRows, "DOC", doc, "UNDEFINED", 2, "ID_Prop_Update_File", QString()},
        {"the creation: no order", "HISTORY", "ITEM", history, historyRows, "ITEM", item, "RELEASED", 1, "ID_Prop_Open_EO",
         QStringLiteral("Open engineering order: this history entry names no engineering order")},
        {"the creation: no revision before", "HISTORY", "ITEM", history, historyRows, "ITEM", item, "RELEASED", 1, "ID_Prop_Display_Rev_From",
         QStringLiteral("Display revision from: this history entry names no revision before it")},
        {"the release: its order", "HISTORY", "ITEM", history, historyRows, "ITEM", item, "RELEASED", 2, "ID_Prop_Open_EO", QString()},
        {"the release: its revision before", "HISTORY", "ITEM", history, historyRows, "ITEM", item, "RELEASED", 2, "ID_Prop_Open_Rev_From",
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabFixture f;
        // The parameter's name carries the parent's type, so an item's status is given as
        // ITEM.STATUS and a document's as DOC.STATUS.
        f.pane.setParams(TabFixture::params(QString(), QString(),
                                            {QString::fromLatin1(c.parentType) + QStringLiteral(".STATUS"), QString::fromLatin1(c.status)}));
        f.pane.init(f.tabNode(QString::fromLatin1(c.element), QString::fromLatin1(c.base), c.columns));
        // Splits the list from above: the first two entries are the key names, the rest the
        // values.
        f.pane.setParentObject(QString::fromLatin1(c.parentType), c.parent.mid(0, 2), c.parent.mid(2));
        f.tab->FillGrid(c.rows);
        // The other row first: a reason it gives goes again with the row.
        const int other = c.row == 1 && f.tab->grid()->Rows() > 2 ? 2 : 1;
        // With two data rows the grid has three rows including the header, and the other row is 2
        // for a case on row 1, or 1 for a case on row 2. With a single document there is no other
        // row, so the same one is used twice.
        f.tab->grid()->setRow(other);
        f.tab->grid()->setIsSelected(other, true);
        f.tab->SetToolbarState(f.tab->setSelectionState());
        // The mark is taken off first. Otherwise both rows would be selected, and the tools would
        // follow the rules for several rows.
        f.tab->grid()->setIsSelected(other, false);
        f.tab->grid()->setRow(c.row);
        f.tab->grid()->setIsSelected(c.row, true);
        // The states are set a second time on the same tools, so a tip that kept the first row's
        // reason or collected both would fail below.
        f.tab->SetToolbarState(f.tab->setSelectionState());
        IActiveTool* tool = tabTool(f.tab, QString::fromLatin1(c.tool));
        ASSERT_TRUE(tool) << c.tool;
        // A tool with a reason must be disabled and one without a reason enabled; the two may
        // never disagree.
        EXPECT_EQ(tool->Enabled(), c.tip.isEmpty()) << c.tool;
        if (c.tip.isEmpty()) {
            // The colon separates a tool's own tip from a reason, so none may be left on an
            // enabled tool. The check relies on the own tips of the tools tried here containing no
            // colon.
            EXPECT_FALSE(tool->ToolTipText().contains(QLatin1Char(':'))) << "its own tip: " << tool->ToolTipText().toStdString();
        } else {
            EXPECT_EQ(tool->ToolTipText(), c.tip);
        }
    }
}
