// The workspace's property pane against the PDM server on loopback (anna in P100): what the
// control hands the property-pane container when it loads and refreshes it, the parameters,
// the label, the events the tabs raise, and the commands that reach the container. A small
// recording container stands in where the order of the calls is what is tested; the real
// container "zylgenproperty.ctlgenproperty" with its real tabs is loaded once end to end.

#include "WorkspaceFixtureSupport.h"
#include "ViewTypeStandIn.h"
#include "ctlMainPane.h"
#include "ctlTracePane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "modGlobals.h"

#include "ModGeneral.h"
#include "clsPrefWrapper.h"
#include "modLog.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IPropertyPane.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlNode.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QApplication>

namespace pptest {

// A property-pane container that records what the workspace sets and calls, in order.
class RecordingContainer : public QWidget, public IPropertyPane {
    Q_OBJECT
    Q_INTERFACES(IPropertyPane)
    Q_PROPERTY(QVariant TabsNode READ TabsNode WRITE setTabsNode)
    Q_PROPERTY(QObject* Host READ Host WRITE setHost)
    Q_PROPERTY(QObject* Comm READ Comm WRITE setComm)
    Q_PROPERTY(QString ParentType READ ParentType WRITE setParentType)
    Q_PROPERTY(QVariant ParentKeys READ ParentKeys WRITE setParentKeys)
    Q_PROPERTY(QVariant ParentValues READ ParentValues WRITE setParentValues)
    Q_PROPERTY(zyl::Collection Params READ Params WRITE setParams)
    Q_PROPERTY(QString SpaceCaption READ SpaceCaption WRITE setSpaceCaption)
    Q_PROPERTY(QString PaneLabel READ PaneLabel WRITE setPaneLabel)
    Q_PROPERTY(bool InWorkspace READ InWorkspace WRITE setInWorkspace)
    Q_PROPERTY(bool PaneEnabled READ PaneEnabled WRITE setPaneEnabled)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisibleRecorded)
    Q_PROPERTY(QVariant Tabs READ Tabs)
public:
    // One entry per setter or command, in call order, which is what the tests compare. The setters
    // append their bare name, except PaneEnabled and Visible, whose entries carry the value too.
    // Getters leave no entry, so reading a property never disturbs an expected list.
    QStringList calls;
    QVariant tabsNode, parentKeys, parentValues, params;
    // Held weakly: the container owns neither object, and the pointers turn null when the object
    // is destroyed.
    QPointer<QObject> host, comm;
    QString parentType, caption, label;
    bool inWorkspace = false, paneEnabled = true;

    QVariant TabsNode() const { return tabsNode; }
    void setTabsNode(const QVariant& v) override { tabsNode = v; calls << "TabsNode"; }
    QObject* Host() const { return host; }
    void setHost(QObject* v) override { host = v; calls << "Host"; }
    QObject* Comm() const { return comm; }
    void setComm(QObject* v) override { comm = v; calls << "Comm"; }
    QString ParentType() const override { return parentType; }
    void setParentType(const QString& v) override { parentType = v; calls << "ParentType"; }
    QVariant ParentKeys() const override { return parentKeys; }
    void setParentKeys(const QVariant& v) override { parentKeys = v; calls << "ParentKeys"; }
    QVariant ParentValues() const override { return parentValues; }
    void setParentValues(const QVariant& v) override { parentValues = v; calls << "ParentValues"; }
    // Until setParams() has run, the stored variant is invalid and not a collection, so a new
    // empty collection is answered instead of converting it.
    zyl::Collection Params() const override { return zyl::IsCollection(params) ? zyl::toCollection(params) : zyl::Collection(); }
    void setParams(const zyl::Collection& v) override { params = zyl::vbCollection(v); calls << "Params"; }
    QString SpaceCaption() const { return caption; }
    void setSpaceCaption(const QString& v) override { caption = v; calls << "SpaceCaption"; }
    QString PaneLabel() const { return label; }
    void setPaneLabel(const QString& v) override { label = v; calls << "PaneLabel"; }
    bool InWorkspace() const { return inWorkspace; }
    void setInWorkspace(bool v) override { inWorkspace = v; calls << "InWorkspace"; }
    bool PaneEnabled() const { return paneEnabled; }
    // The bool is formatted as a number, so disabling the pane is recorded as "PaneEnabled=0".
    void setPaneEnabled(bool v) override { paneEnabled = v; calls << QStringLiteral("PaneEnabled=%1").arg(v); }
    // The writer of the "Visible" property. It shows or hides the widget for real and adds an
    // entry such as "Visible=1"; a direct call of the widget's own setVisible() leaves no entry.
    void setVisibleRecorded(bool v) { setVisible(v); calls << QStringLiteral("Visible=%1").arg(v); }
    QVariant Tabs() const { return zyl::vbCollection(zyl::Collection()); }

    // The entry tells a call without an argument from one with it: the default is an invalid
    // variant and gives "InitPane()", while an explicit false gives "InitPane(False)". The tests
    // rely on this to tell a normal load from the one without the tool bar.
    void InitPane(const QVariant& bBuildToolbar = QVariant()) override {
        calls << (bBuildToolbar.isValid() ? QStringLiteral("InitPane(%1)").arg(zyl::vbText(bBuildToolbar)) : "InitPane()");
    }
    // This and the commands below do nothing but leave their name, so a test sees what the
    // workspace asked for without tabs being built or data being fetched.
    void ReloadTabs() override { calls << "ReloadTabs"; }
    void Refresh() override { calls << "Refresh"; }
    void RefreshTabs() override { calls << "RefreshTabs"; }
    void CloseMe() override { calls << "CloseMe"; }
    void PrintAttributes() override { calls << "PrintAttributes"; }

    // The calls since the last take, and a fresh start.
    QStringList take() {
        // Copied before the clear, since both work on the same list. Tests also call take() and
        // drop the answer, to forget what opening the workspace recorded.
        const QStringList out = calls;
        calls.clear();
        return out;
    }

signals:
    // The tests emit this themselves in place of a tab; the workspace's reaction is then read from
    // the calls it makes back on this container.
    void ExecuteEvent(const QString& xml);
};

// A view-type object: only its ViewID counts here.
class PpViewType : public zyltest::ViewTypeStandIn {
    Q_OBJECT
    Q_PROPERTY(QString ViewID MEMBER viewId)
public:
    // The override and the "ViewID" property read the same field, so a caller gets the same value
    // through the interface and by property name.
    QString ViewID() const override { return viewId; }
    QString viewId;
};

}  // namespace pptest

namespace {

using zylsp::ctlWorkspace;
using pptest::RecordingContainer;

// Describes a single tab of type ATTRIBUTE. The end-to-end test with the real container counts on
// both: it expects one tab, selected, of that type.
const char* const kPpTabs =
    "<TABS><ATTRIBUTES><COMPONENT_ID>zylAttrsControl.ctlAttributes</COMPONENT_ID><LABEL>LBL_ATTRIBUTES</LABEL>"
    "<TYPE>ATTRIBUTE</TYPE><COMMANDBARS_FILE>mnuAttributes.xml</COMMANDBARS_FILE></ATTRIBUTES></TABS>";

// A space document of the test's own: an item structure with the property pane shown and the
// grid columns given (a second column of one key among them when asked).
QString ppSpace(bool propVisible, const QString& extraColumns = QString(), const QString& type = "ITEM") {
    // The type fills both %1 and %2, so "ITEM" gives the key column ITEM.ITEM_KEY; the extra
    // columns follow the revision column inside GRID_COLS. All arguments go in with one arg()
    // call, which replaces in a single pass, so a percent sign inside an inserted text is not
    // taken for a place marker.
    return QStringLiteral("<SPACE><SPACE_TYPE>STRUCTURE</SPACE_TYPE><SPACE_BASE_CLASS>%1</SPACE_BASE_CLASS>"
                          "<VIEW_TYPE></VIEW_TYPE><TITLE>%1_STRUCTURE</TITLE><LAYOUT>SpaceLayout1</LAYOUT>"
                          "<ALLOW_DRAG>True</ALLOW_DRAG><ALLOW_DROP>True</ALLOW_DROP>"
                          "<REQUEST_NEXT_LEVEL>True</REQUEST_NEXT_LEVEL><DATASOURCE></DATASOURCE>"
                          "<SAVE_ACTION>SaveWorkspace</SAVE_ACTION><COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE></DATE>"
                          "<FILTER_OPTION>0</FILTER_OPTION><GRID_COLS ID=\"MAIN\" BASE_OBJECT=\"%1\" OBJECTS=\"%1\" "
                          "RELATED_OBJECTS=\"CHILD_LINKS\"><%1.%2_KEY WIDTH=\"2700\"/><%1.REVISION WIDTH=\"900\"/>"
                          "%3</GRID_COLS></MAIN><PROPERTYPANEL><VISIBLE>%4</VISIBLE>%5</PROPERTYPANEL>"
                          "<VIEWER><VISIBLE>0</VISIBLE></VIEWER><TRACEPANEL><VISIBLE>0</VISIBLE></TRACEPANEL>"
                          "</COMPONENTS></SPACE>")
        .arg(type, type, extraColumns, propVisible ? "1" : "0", QString::fromLatin1(kPpTabs));
}

// Builds the workspace document that Load() is given, with one root object identified by key and
// revision. The type decides the name of the key field: "ITEM" gives "ITEM.ITEM_KEY".
QString ppInfo(const QString& space, const QString& key, const QString& revision, const QString& type = "ITEM") {
    const QString keyField = type + "." + type + "_KEY";
    // The space document goes in as markup, not escaped, so it becomes child elements of
    // CONST_XML_FILE_STRING. It therefore has to be well formed itself, or the whole info text
    // does not parse.
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>%1_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
                          "<FILENAME>panes.zylitms</FILENAME><CONST_XML_FILE_STRING>%2</CONST_XML_FILE_STRING>"
                          "<ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='%1'/><KEYS><%3 Value='%4'/>"
                          "<%1.REVISION Value='%5'/></KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>")
        .arg(type, space, keyField, key, revision);
}

// Something that is no array becomes the one text "<no array>", so a comparison with expected keys
// fails with a readable message instead of working on a converted value.
QStringList ppTexts(const QVariant& v) {
    return zyl::IsArray(v) ? zyl::toArray(v).toStringList() : QStringList{"<no array>"};
}

// Sets up the global state a workspace uses (session, add-in manager, shared resources) and takes
// it down again, since it would otherwise reach the next test. A test registers the recorder if it
// wants it, calls opened(), and then drives the workspace it gets.
class PropPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        // The global keeps the address of a member of this fixture, so TearDown has to set it back
        // to null before the fixture is destroyed.
        modGlobals::SetAddinManager(&m_addins);
    }
    void TearDown() override {
        // The existence of this file is what turns tracing on, so a file left by startTrace()
        // would keep it on for later tests.
        QFile::remove(modLog::GetTraceFilePath());
        // Without this, a test that wants the real container would be given the recorder
        // registered under the same name by an earlier test.
        zyl::unregisterComponent(QStringLiteral("zylgenproperty.ctlgenproperty"));
        modGlobals::SetAddinManager(nullptr);
        // The workspaces are locals of the test bodies and are gone by now, so none is left
        // holding a pointer to the host.
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }

    // The recording container is what the next control places.
    void useRecordingContainer() {
        // Has to run before opened(), because the control places its container by this component
        // name. A registration made afterwards would not change the container already placed.
        zyl::registerComponent(QStringLiteral("zylgenproperty.ctlgenproperty"),
                               [] { return std::static_pointer_cast<QObject>(std::make_shared<RecordingContainer>()); });
    }
    // Null when the workspace holds some other container, which is why the tests assert the
    // pointer before using it.
    static RecordingContainer* recorder(ctlWorkspace& ws) { return qobject_cast<RecordingContainer*>(ws.propertyPane()); }

    // Makes a workspace the way the tests need it: size, key, host and space type first, then
    // Load() with the info document, then loadData() for the rows. The checks inside are
    // EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a function
    // that answers one; a failed load is reported and the workspace is still handed back.
    std::unique_ptr<ctlWorkspace> opened(const QString& space, const QString& key = "P-1000", const QString& rev = "B",
                                         const QString& type = "ITEM") {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(900, 600);
        ws->setKEY(QStringLiteral("1"));
        ws->setHost(m_host.get());
        ws->setSpaceType(type + "_STRUCTURE");
        // Connected before Load() so that a signal raised during either of the next two calls is
        // counted. The spy lives in the fixture, and a second call of opened() replaces it.
        m_load = std::make_unique<QSignalSpy>(ws.get(), SIGNAL(Load()));
        EXPECT_TRUE(ws->Load(ppInfo(space, key, rev, type)));
        EXPECT_TRUE(ws->loadData());
        return ws;
    }
    // Makes the row of the item key current in the main pane.
    static void selectItem(ctlWorkspace& ws, const QString& key) {
        zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
        // Starts below the fixed rows, so a heading is never matched; where a key occurs twice,
        // the first row wins.
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            if (g->TextMatrix(r, col) == key) {
                g->setRow(r);
                return;
            }
        // Reports the missing key but does not stop the test, which goes on with the row that was
        // current before.
        ADD_FAILURE() << "no row " << key.toStdString();
    }
    // The message boxes raised so far; an empty list means the user was told nothing. Failure
    // messages read the first one with value(0), which gives a default record when the list is
    // empty, where at(0) would not be allowed.
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    // Reads the text from the same shared resources the host offers, so expected labels follow the
    // resource texts instead of repeating them.
    QString res(const QString& key) {
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", {key}));
    }
    // The expected pane label, made from the label pattern, the item type's own label and the key
    // text. The caller supplies the trailing blank: "P-1000 " gives "Item P-1000 ", and an empty
    // text gives the label of a pane without a row.
    QString label(const QString& keyText) {
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString",
                                           {"LBL_PROPERTY_PANE_LABEL", res("LBL_ITEM"), keyText}));
    }
    // Tracing on: the trace file exists (empty).
    static void startTrace() { zyltest::writeFile(modLog::GetTraceFilePath(), QByteArray()); }
    // Answers an empty text when the file cannot be opened, so a check for a traced line then
    // fails instead of passing by accident.
    static QString traceText() {
        QFile file(modLog::GetTraceFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Declared first, so it is built before the other members and destroyed after them; a box
    // raised while they come or go still meets the scripted dialogs.
    zyltest::ScriptedDialogsScope m_dialogs;
    // A pointer because the host is made in SetUp, after the session is filled, and dropped in
    // TearDown while the fixture still exists.
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
    std::unique_ptr<QSignalSpy> m_load;
    QTemporaryDir m_prefsDir;
};

}  // namespace

TEST_F(PropPaneTest, LoadingHandsTheContainerTheWorkspaceInOrder) {
    useRecordingContainer();
    auto ws = opened(ppSpace(true));
    RecordingContainer* c = recorder(*ws);
    ASSERT_NE(c, nullptr);
    // showPanes loaded it, then the first refresh of loadData refreshed it.
    const QStringList calls = c->take();
    // Cuts the list after "InitPane()", which leaves out what the refresh added. If that call is
    // missing, indexOf() answers -1, the cut has length 0, and the comparison below fails on an
    // empty list.
    const QStringList loading = calls.mid(0, calls.indexOf("InitPane()") + 1);
    // What matters is that every value is in place before InitPane() runs. A setter moved behind
    // it would give the container a value after it was told to build.
    EXPECT_EQ(loading, (QStringList{"Visible=1", "TabsNode", "Comm", "Host", "ParentType", "ParentKeys", "ParentValues",
                                    "PaneLabel", "SpaceCaption", "Params", "InWorkspace", "InitPane()"}));
    EXPECT_EQ(m_load->count(), 1);
    EXPECT_EQ(c->tabsNode.value<zyl::XmlNode>().nodeName(), QStringLiteral("TABS"));
    EXPECT_EQ(c->comm.data(), ws->ZYLCommWrapper());
    EXPECT_EQ(c->host.data(), m_host.get());
    EXPECT_TRUE(c->inWorkspace);
    EXPECT_EQ(c->parentType, QStringLiteral("ITEM"));
    EXPECT_EQ(ppTexts(c->parentKeys), (QStringList{"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(ppTexts(c->parentValues), (QStringList{"P-1000", "B"}));
    // The label: the type's label and the key followed by one blank.
    EXPECT_EQ(c->label, label("P-1000 "));
    // The literal is needed beside label(): a wrong resource text would change both sides of the
    // check above in the same way and go unnoticed.
    EXPECT_EQ(c->label, QStringLiteral("Item P-1000 "));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();

    // The parameters, in order: the fixed items, the grid's columns, the valid commands.
    const zyl::Collection params = zyl::toCollection(c->params);
    const QStringList fixed{"SpaceMode", "EffectivityDate", "SpaceType", "LAST_CREATE_OBJ_RESULT", "VIEW_TYPE_OBJ", "UI_DEF_OBJ"};
    for (int i = 0; i < fixed.size(); ++i)
        EXPECT_TRUE(params.Exists(fixed.at(i))) << fixed.at(i).toStdString();
    // Positions count from 1: the six fixed items take 1 to 6, so item(3) is SpaceType, item(6) is
    // UI_DEF_OBJ and item(7) is the first grid column.
    EXPECT_EQ(params.item(1), QVariant(QStringLiteral("Work-in-progress")));
    EXPECT_EQ(params.item(3), QVariant(QStringLiteral("STRUCTURE")));
    EXPECT_EQ(zyl::toObject(params.item(6)), ws->objUI_Def());
    EXPECT_EQ(params.item(7), QVariant(QStringLiteral("P-1000")));  // the first column, ITEM.ITEM_KEY
    EXPECT_EQ(params.item("ITEM.ITEM_KEY"), QVariant(QStringLiteral("P-1000")));
    EXPECT_EQ(params.item("ITEM.REVISION"), QVariant(QStringLiteral("B")));
    EXPECT_TRUE(params.Exists("VALID_COMMANDS"));
    // Pins VALID_COMMANDS as the last item by comparing the item at position Count() with the one
    // found by key.
    EXPECT_EQ(params.item(params.Count()), params.item("VALID_COMMANDS"));
}

// The user chooses a row while the pane is hidden, then shows it: the label names that row, as
// the tabs do.
TEST_F(PropPaneTest, APaneShownAfterAnotherRowWasChosenNamesThatRow) {
    useRecordingContainer();
    auto ws = opened(ppSpace(false));
    RecordingContainer* c = recorder(*ws);
    ASSERT_NE(c, nullptr);
    // No refresh is asked for here. The row is only made current, so the container learns of it
    // through the load that showing the pane brings.
    selectItem(*ws, "P-1110");
    ws->PropPaneVisibility();
    EXPECT_EQ(ppTexts(c->parentValues), (QStringList{"P-1110", "A"}));
    EXPECT_EQ(c->label, label("P-1110 "));
}

// Compared with a full load, this one sets no Visible, Comm, PaneLabel, Params or InWorkspace;
// InitPane receives False, and ReloadTabs follows it. The Load signal is not raised again, so its
// count stays at the one from opening.
TEST_F(PropPaneTest, LoadingWithoutTheToolBarSetsOnlyWhatItNeeds) {
    useRecordingContainer();
    auto ws = opened(ppSpace(false));
    RecordingContainer* c = recorder(*ws);
    ASSERT_NE(c, nullptr);
    c->take();
    ws->LoadPropPaneWithoutBuildToolbar();
    EXPECT_EQ(c->take(), (QStringList{"TabsNode", "Host", "ParentType", "ParentKeys", "ParentValues", "SpaceCaption",
                                      "InitPane(False)", "ReloadTabs"}));
    EXPECT_EQ(m_load->count(), 1);
}

TEST_F(PropPaneTest, RefreshingFollowsTheCurrentRowAndTheViewType) {
    useRecordingContainer();
    auto ws = opened(ppSpace(true));
    RecordingContainer* c = recorder(*ws);
    ASSERT_NE(c, nullptr);
    // Started after the workspace was opened, so the trace text holds the refresh and not the
    // load.
    startTrace();
    c->take();

    selectItem(*ws, "P-1110");
    // False is the answer of a normal refresh here, not a sign of failure: the calls taken next
    // show that Refresh was reached.
    EXPECT_FALSE(ws->RefreshPropPane());
    EXPECT_EQ(c->take(), (QStringList{"PaneLabel", "ParentType", "ParentKeys", "ParentValues", "Params", "Refresh"}));
    EXPECT_EQ(ppTexts(c->parentValues), (QStringList{"P-1110", "A"}));
    EXPECT_TRUE(c->label.contains("P-1110 "));
    const QString trace = traceText();
    const qsizetype start = trace.indexOf("Start Refresh PropertyPane");
    EXPECT_GE(start, 0);
    // Also covers a missing end line, since indexOf() then answers -1, which is not greater than
    // the start.
    EXPECT_GT(trace.indexOf("End Refresh PropertyPane"), start);

    // A changed view type: ReloadTabs once, before Refresh; the next refresh finds its own.
    pptest::PpViewType first, second;
    // Both objects are locals declared after the workspace and are destroyed before it, so the
    // view type has to be set back to null before the test ends.
    first.viewId = "V1";
    second.viewId = "V2";
    ws->setViewType(&first);
    ws->RefreshPropPane();
    // Throws away the calls of the first refresh with V1, so that the count below covers nothing
    // but the change from V1 to V2.
    c->take();
    ws->setViewType(&second);
    ws->RefreshPropPane();
    QStringList calls = c->take();
    EXPECT_EQ(calls.count("ReloadTabs"), 1);
    EXPECT_LT(calls.indexOf("ReloadTabs"), calls.indexOf("Refresh"));
    // The same view type a second time: the control has taken over V2 in the previous refresh and
    // sees no change.
    ws->RefreshPropPane();
    EXPECT_EQ(c->take().count("ReloadTabs"), 0);
    // No view-type object on either side: no reload.
    ws->setViewType(nullptr);
    ws->RefreshPropPane();
    EXPECT_EQ(c->take().count("ReloadTabs"), 0);

    // No data row: empty keys and values, and a label with an empty key text.
    ws->ClearMainPane();
    ws->RefreshPropPane();
    // Without a row the container receives values that are no arrays at all, rather than arrays of
    // length 0, so code reading them has to check before indexing.
    EXPECT_FALSE(zyl::IsArray(c->parentKeys));
    EXPECT_FALSE(zyl::IsArray(c->parentValues));
    EXPECT_EQ(c->label, label(""));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

TEST_F(PropPaneTest, AMultiObjectTreeRefreshesByTheRowAndAFolderRowClearsTheParent) {
    useRecordingContainer();
    auto ws = opened(ppSpace(true));
    RecordingContainer* c = recorder(*ws);
    ASSERT_NE(c, nullptr);
    // The row's type decides; the tree's FLAGS columns carry it.
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int cols = g->Cols();
    // The item tree lacks the two FLAGS columns of a multi-object tree, so they are appended
    // behind its own, at the indexes cols and cols + 1.
    g->setCols(cols + 2);
    g->setColKey(cols, "FLAGS.NODE_TYPE");
    g->setColKey(cols + 1, "FLAGS.OBJECT_TYPE");
    selectItem(*ws, "P-1000");
    g->setTextMatrix(g->Row(), cols + 1, "ITEM");
    // Changed after loading, so the rows are those of an item structure and just the refresh takes
    // the multi-object path. That path sends no PaneLabel, unlike the refresh of an item
    // structure.
    ws->setSpaceType("MULTI_OBJECT_TREE");
    c->take();
    ws->RefreshPropPane();
    EXPECT_EQ(c->take(), (QStringList{"ParentType", "ParentKeys", "ParentValues", "Params", "Refresh"}));
    EXPECT_EQ(c->parentType, "ITEM");
    EXPECT_EQ(ppTexts(c->parentValues), (QStringList{"P-1000", "B"}));

    // OBJECT_TYPE still says "ITEM" on this row; the node type decides before it. The parent is
    // cleared, yet Params and Refresh are still sent, so the tabs do not keep showing P-1000.
    g->setTextMatrix(g->Row(), cols, "FOLDER_NODE");
    ws->RefreshPropPane();
    EXPECT_EQ(c->take(), (QStringList{"ParentType", "ParentKeys", "ParentValues", "Params", "Refresh"}));
    EXPECT_EQ(c->parentType, QString());
    EXPECT_EQ(c->parentKeys, QVariant(QString()));
    EXPECT_EQ(c->parentValues, QVariant(QString()));
    EXPECT_TRUE(zyl::IsCollection(c->params));
}

TEST_F(PropPaneTest, AColumnOfAKeyAlreadyTakenIsLeftOutAndTraced) {
    useRecordingContainer();
    // A second ITEM.REVISION column, and a column named like a fixed item in another case.
    auto ws = opened(ppSpace(true, "<ITEM.REVISION WIDTH=\"500\"/>"));
    RecordingContainer* c = recorder(*ws);
    ASSERT_NE(c, nullptr);
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    const int cols = g->Cols();
    g->setCols(cols + 2);
    // Differs from the fixed item "SpaceMode" in case alone; since the parameter keys ignore case,
    // the two collide.
    g->setColKey(cols, "spacemode");
    g->setColKey(cols + 1, "");
    selectItem(*ws, "P-1000");
    startTrace();
    const QVariant made = ws->getWorkspaceParams();
    ASSERT_TRUE(zyl::IsCollection(made));
    // Thirteen items are expected: the six fixed ones, six of the nine grid columns, and
    // VALID_COMMANDS. A column whose key is refused must not end the loop, or the columns behind
    // it and the commands would be missing.
    const zyl::Collection params = zyl::toCollection(made);
    // The grid: ITEM_KEY, ITEM.REVISION twice, ITEM_NAME, STATUS, FIND_NO, the originating
    // application (fetched with every row), "spacemode", "". Kept: the first revision column;
    // left out: the second, "spacemode" and the empty key.
    EXPECT_EQ(params.Count(), 6 + 6 + 1);
    // The fixed item came first and keeps its value; the column of the same key has not
    // overwritten it.
    EXPECT_EQ(params.item("SpaceMode"), QVariant(QStringLiteral("Work-in-progress")));
    EXPECT_EQ(params.item("ITEM.REVISION"), QVariant(g->TextMatrix(g->Row(), 1)));
    // Position 8 follows from the order: six fixed items, ITEM.ITEM_KEY at 7, then the first
    // revision column.
    EXPECT_EQ(params.item(8), params.item("ITEM.REVISION"));
    EXPECT_TRUE(traceText().contains("ITEM.REVISION"));
    EXPECT_TRUE(traceText().contains("spacemode"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(PropPaneTest, EventsOfTheTabs) {
    useRecordingContainer();
    auto ws = opened(ppSpace(true));
    RecordingContainer* c = recorder(*ws);
    ASSERT_NE(c, nullptr);
    // Raises one event and answers what it caused. The calls are read as soon as emit returns, so
    // the workspace has to handle the event at once, not through the event loop.
    const auto event = [&](const QString& method) {
        c->take();
        emit c->ExecuteEvent("<XML><METHOD>" + method + "</METHOD></XML>");
        return c->take();
    };
    // Only the property pane, or every pane with restore.
    EXPECT_EQ(event("RefreshPropertyPane").count("Refresh"), 1);
    EXPECT_EQ(event("SimpleLinkUpdate").count("Refresh"), 1);
    EXPECT_EQ(event("UpdateChildInPartList").count("Refresh"), 1);
    // Names compared exactly; other names, texts that are not XML and texts without METHOD do nothing.
    for (const QString& text : {QStringLiteral("<XML><METHOD>closepane</METHOD></XML>"),
                                QStringLiteral("<XML><METHOD>FilterOptionChanged</METHOD></XML>"),
                                QStringLiteral("<XML><METHOD>ClosePane"), QStringLiteral("<XML><OTHER/></XML>")}) {
        // "closepane" would hide the pane if case were ignored, and the unclosed text names a real
        // method but does not parse. Both must leave the container untouched.
        c->take();
        emit c->ExecuteEvent(text);
        EXPECT_TRUE(c->take().isEmpty()) << text.toStdString();
    }
    EXPECT_EQ(ws->getSpaceVisibilityComponent("PROPERTYPANEL"), "1");
    EXPECT_FALSE(ws->IsDirty());

    // "LayoutChanged", here and from the main pane, follows the preference at every event.
    const bool hadPrefs = modGlobals::ClientPrefs() != nullptr;
    // Writes a small preference file and installs a new wrapper loaded from it, so the next event
    // meets the changed setting. A failed ASSERT_TRUE in here leaves the lambda, not the test.
    const auto saveLayout = [&](bool on) {
        const QString path = m_prefsDir.path() + "/zylpref.xml";
        zyltest::writeFile(path, QString("<ZYL><PREFERENCES><SECTIONS><SECTION2><CHK_SAVE_LAYOUT VALUE=\"%1\"/>"
                                         "</SECTION2></SECTIONS></PREFERENCES></ZYL>").arg(on ? 1 : 0).toUtf8());
        auto prefs = std::make_shared<clsPrefWrapper>();
        ASSERT_TRUE(prefs->LoadPref(path));
        modGlobals::SetClientPrefs(prefs);
    };
    saveLayout(false);
    emit c->ExecuteEvent("<XML><METHOD>LayoutChanged</METHOD></XML>");
    ws->mainPane()->RaiseMainPaneEvent(zylsp::ctlMainPane::Event_LayoutChanged);
    EXPECT_FALSE(ws->IsDirty());
    saveLayout(true);
    emit c->ExecuteEvent("<XML><METHOD>LayoutChanged</METHOD></XML>");
    EXPECT_TRUE(ws->IsDirty());
    // Reset so that the second event has to mark the workspace itself; otherwise the flag left by
    // the first one would satisfy the check.
    ws->setIsDirty(false);
    ws->mainPane()->RaiseMainPaneEvent(zylsp::ctlMainPane::Event_LayoutChanged);
    EXPECT_TRUE(ws->IsDirty());
    if (!hadPrefs)
        modGlobals::SetClientPrefs(nullptr);

    // "ClosePane": hidden, stored as "0", closed.
    c->take();
    emit c->ExecuteEvent("<XML><METHOD>ClosePane</METHOD></XML>");
    // The stored state changes along with the container, so the space document no longer asks for
    // the pane.
    EXPECT_EQ(ws->getSpaceVisibilityComponent("PROPERTYPANEL"), "0");
    EXPECT_TRUE(c->take().contains("CloseMe"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

TEST_F(PropPaneTest, CommandsThatReachTheContainer) {
    useRecordingContainer();
    auto ws = opened(ppSpace(true));
    RecordingContainer* c = recorder(*ws);
    ASSERT_NE(c, nullptr);
    c->take();
    ws->EnabledPropertyPane(false);
    EXPECT_EQ(c->take(), QStringList{"PaneEnabled=0"});
    // Sends the keys and values again without a Refresh; showing them is left to the caller.
    ws->ParentValuesForPropPane();
    EXPECT_EQ(c->take(), (QStringList{"ParentKeys", "ParentValues"}));
    // The pane is shown already, so nothing may reach the container; a repeated load here would
    // build the tabs a second time.
    ws->ShowPropPane();
    EXPECT_TRUE(c->take().isEmpty());
    // Toggling: hidden closes the container, shown loads it again.
    ws->PropPaneVisibility();
    EXPECT_TRUE(c->take().contains("CloseMe"));
    ws->PropPaneVisibility();
    EXPECT_TRUE(c->take().contains("InitPane()"));
}

TEST_F(PropPaneTest, PrintingTheAttributesTabWantsOneRow) {
    useRecordingContainer();
    auto ws = opened(ppSpace(true));
    RecordingContainer* c = recorder(*ws);
    ASSERT_NE(c, nullptr);
    c->take();
    ws->PrintAttributesTab();
    EXPECT_EQ(c->take(), QStringList{"PrintAttributes"});
    // Two rows selected: nothing.
    zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    // The mode is set before the rows are marked, and the two rows marked are the first ones below
    // the headings.
    g->setSelectionMode(3);
    g->setIsSelected(g->FixedRows(), true);
    g->setIsSelected(g->FixedRows() + 1, true);
    ws->PrintAttributesTab();
    EXPECT_TRUE(c->take().isEmpty());
}

// The real container with its real tabs, end to end.
TEST_F(PropPaneTest, TheRealContainerShowsTheTabsOfTheSelectedItem) {
    auto ws = opened(ppSpace(true));
    QWidget* container = qobject_cast<QWidget*>(ws->propertyPane());
    ASSERT_NE(container, nullptr);
    // Makes sure the real control was placed and not a recorder still registered under its name.
    // From here on it is read by property name, as the test does not know its class.
    EXPECT_EQ(container->metaObject()->className(), QByteArray("ctlgenproperty"));
    EXPECT_EQ(zyl::CStr(zyl::GetProperty(container, "ParentType")), "ITEM");
    EXPECT_EQ(ppTexts(zyl::GetProperty(container, "ParentValues")), (QStringList{"P-1000", "B"}));
    EXPECT_EQ(zyl::toCollection(zyl::GetProperty(container, "Tabs")).Count(), 1);
    EXPECT_EQ(zyl::CStr(zyl::GetProperty(container, "SelectedTabType")), "ATTRIBUTE");
    selectItem(*ws, "P-1110");
    ws->RefreshWorkSpace(ctlWorkspace::PROPERTYPANE_REFRESH);
    EXPECT_EQ(ppTexts(zyl::GetProperty(container, "ParentValues")), (QStringList{"P-1110", "A"}));
    EXPECT_TRUE(zyl::CStr(zyl::GetProperty(container, "PaneLabel")).contains("P-1110 "));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    // Setting the variable to a file path saves a picture of the workspace there. This comes after
    // the checks and has no influence on the result.
    if (qEnvironmentVariableIsSet("ZYL_PANES_SCREENSHOT")) {
        ws->show();
        ws->resize(1000, 600);
        QApplication::processEvents();
        ws->grab().save(qEnvironmentVariable("ZYL_PANES_SCREENSHOT"));
    }
}

// A refresh disables the window holding the workspace while it runs; the tree the user was in
// has the focus again afterwards (it once ended with no focus in the window, and the next
// activation of the main window brought another workspace window to the front).
TEST_F(PropPaneTest, ARefreshGivesTheFocusBackToTheTree) {
    auto ws = opened(ppSpace(true));
    QWidget window;
    // Gives the refresh a separate window to disable, as in the program, where the workspace is
    // not its own top-level window.
    ws->setParent(&window);
    window.resize(900, 600);
    window.show();
    zyl::FlexGrid* tree = ws->mainPane()->TreeExplorer();
    tree->setFocus();
    // A precondition of the test. focusWidget() tells which child would have the focus in this
    // window, so the check does not depend on the window being the active one.
    ASSERT_EQ(window.focusWidget(), tree);
    selectItem(*ws, "P-1110");
    ws->RefreshWorkSpace(ctlWorkspace::PROPERTYPANE_REFRESH);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.focusWidget(), tree);
    // The window is declared after the workspace and destroyed first, and a QWidget deletes its
    // children. Taking the workspace out leaves the unique_ptr as its one owner; otherwise it
    // would be deleted twice.
    ws->setParent(nullptr);
}

// The shipped item template: its tabs built in the container when the user shows the pane, and
// its trace kept by the trace class it names.
TEST_F(PropPaneTest, TheShippedItemTemplateHasItsTabsAndItsTrace) {
    auto ws = std::make_unique<ctlWorkspace>();
    ws->resize(1000, 600);
    ws->setKEY(QStringLiteral("1"));
    ws->setHost(m_host.get());
    ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
    // The info names no space document of its own, unlike the one ppInfo() makes, so the type has
    // to lead the control to the shipped template.
    ASSERT_TRUE(ws->Load("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
                         "<ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='P-1000'/>"
                         "<ITEM.REVISION Value='B'/></KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>"));
    ASSERT_TRUE(ws->loadData());
    EXPECT_EQ(QByteArray(ws->ZYLCommWrapper()->metaObject()->className()), QByteArray("zylsp::clsTraceComm"));
    zyltest::setPropertyPaneShown(*ws, true);
    QObject* container = ws->propertyPane();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(zyl::toCollection(zyl::GetProperty(container, "Tabs")).Count(), 5);
    EXPECT_EQ(ppTexts(zyl::GetProperty(container, "ParentValues")), (QStringList{"P-1000", "B"}));
    // The trace pane is made visible before its refresh, and the grid is read after both.
    ws->VisibleComponent("TRACEPANEL", true);
    ws->RefreshWorkSpace(ctlWorkspace::TRACEPANE_REFRESH);
    zyl::FlexGrid* traceGrid = ws->tracePane()->grid();
    ASSERT_NE(traceGrid, nullptr);
    // The heading takes one row, so more than one means that at least one trace entry arrived.
    EXPECT_GT(traceGrid->model()->Rows(), 1);
    EXPECT_EQ(traceGrid->model()->ColKey(0), "NO");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    if (qEnvironmentVariableIsSet("ZYL_TEMPLATE_SCREENSHOT")) {
        ws->show();
        ws->VisibleComponent("VIEWER", true);
        QApplication::processEvents();
        ws->grab().save(qEnvironmentVariable("ZYL_TEMPLATE_SCREENSHOT"));
    }
}

// Every shipped template names the trace class and has tabs the container builds (the item
// collection its attributes and its providers).
TEST_F(PropPaneTest, EveryShippedTemplateHasItsTabsAndTheTraceClass) {
    // The expected number of tabs per shipped template. A template that gains or loses a tab needs
    // its number changed here; for ITEM_STRUCTURE the test above holds the same five.
    const struct {
        const char* type;
        int tabs;
    } cases[] = {{"ITEM_STRUCTURE", 5},     {"ITEM_COLLECTION", 3},   {"DOC_STRUCTURE", 3},  {"DOC_COLLECTION", 2},
                 {"FOLDER_STRUCTURE", 1},   {"FOLDER_COLLECTION", 1}, {"EO_STRUCTURE", 1},   {"EO_COLLECTION", 1},
                 {"FORMULA_COLLECTION", 1}, {"MATERIAL_COLLECTION", 1}, {"MULTI_OBJECT_TREE", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The records outlast a round, so without this a box raised for one template would be
        // reported against the next as well.
        zyltest::scriptedDialogs().clear();
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(900, 600);
        ws->setKEY(QStringLiteral("1"));
        ws->setHost(m_host.get());
        ws->setSpaceType(QString::fromLatin1(c.type));
        // No root object is given and loadData() is not called: the tabs and the trace class have
        // to come from the template alone, and the refreshes below have to pass quietly without a
        // row.
        ASSERT_TRUE(ws->Load(QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>%1</TYPE></ZYL_WORKSPACE_INFO>").arg(c.type)));
        EXPECT_EQ(QByteArray(ws->ZYLCommWrapper()->metaObject()->className()), QByteArray("zylsp::clsTraceComm"));
        zyltest::setPropertyPaneShown(*ws, true);
        EXPECT_EQ(zyl::toCollection(zyl::GetProperty(ws->propertyPane(), "Tabs")).Count(), c.tabs);
        ws->VisibleComponent("TRACEPANEL", true);
        ws->RefreshWorkSpace(ctlWorkspace::PROPERTYPANE_REFRESH | ctlWorkspace::TRACEPANE_REFRESH);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    }
}

#include "PropPaneTest.moc"

// Right after a load, before the user touches the tree, the shown tab holds the root row's
// object: with the pane shown by the space document (the window shown between Load and
// loadData, as the program opens a workspace, or not), and with the pane hidden by it and
// shown by the user afterwards.
TEST_F(PropPaneTest, AfterALoadTheShownTabHoldsTheFirstRowsObject) {
    const struct {
        const char* name;
        bool paneInDocument;
        bool windowShown;
    } cases[] = {{"pane shown, window hidden", true, false},
                 {"pane shown, window shown", true, true},
                 {"pane shown by the user after the load", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(900, 600);
        ws->setKEY(QStringLiteral("1"));
        ws->setHost(m_host.get());
        ws->setSpaceType("ITEM_STRUCTURE");
        ASSERT_TRUE(ws->Load(ppInfo(ppSpace(c.paneInDocument, "<ITEM.ITEM_NAME WIDTH=\"2000\"/>"), "P-1000", "B")));
        if (c.windowShown) {
            // Showing the window and running its events here lets anything triggered by the first
            // display happen while there are no rows yet. The data that follows must still reach
            // the tab.
            ws->show();
            QApplication::processEvents();
        }
        ASSERT_TRUE(ws->loadData());
        if (!c.paneInDocument)
            ws->PropPaneVisibility();
        // Lets work posted during the load or the toggle finish before the tab is read.
        QApplication::processEvents();
        QObject* container = ws->propertyPane();
        ASSERT_NE(container, nullptr);
        // The way to the shown values goes from the container to its selected tab and from there
        // to the control inside it; each step is asserted because the next one would use a null
        // object.
        QObject* tab = zyl::toObject(zyl::GetProperty(container, "SelectedTab"));
        ASSERT_NE(tab, nullptr);
        QObject* control = zyl::toObject(zyl::GetProperty(tab, "Control"));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(zyl::CStr(zyl::CallByName(control, "GetAttributeProperty", {"ITEM.ITEM_KEY", "VALUE"})), "P-1000");
        EXPECT_EQ(zyl::CStr(zyl::CallByName(control, "GetAttributeProperty", {"ITEM.REVISION", "VALUE"})), "B");
        // Filling the fields after a load must not count as an edit by the user.
        EXPECT_FALSE(zyl::CBool(zyl::GetProperty(tab, "IsDirty")));
        EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
        zyltest::scriptedDialogs().clear();
    }
}
