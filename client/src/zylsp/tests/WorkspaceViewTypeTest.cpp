// The workspace control's view type against the PDM server on loopback (the shared host,
// logged in as anna in P100), with a views file of the test in the download folder: the view
// checked before the tree loads, the combo of the user's views on a real tool bar, switching
// the view and the window that describes it. Also the objects that stand for their document
// (a file, a hard copy) and the root's effectivity asked of the server.

#include "cKeysValues.h"
#include "clsKeysValue.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlMainPane.h"
#include "ctlWorkspace.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "ctlToolbar.h"
#include "modGlobals.h"

#include "ICommandBars.h"
#include "ModGeneral.h"
#include "clsPrefWrapper.h"
#include "modEnvironment.h"
#include "zylcbars.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"

#include "HostEnvironment.h"
#include "LoopbackHttpServer.h"
#include "PdmTestServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

namespace {

using zylsp::ctlWorkspace;

// Four views, one for each outcome the tests need: ITEMS filters items and their child links, DOCS
// has no ITEM object and so refuses an item root, ALL names no object and takes the root
// unfiltered, HIDDEN is valid but left out of the user's list written in SetUp. The criteria are
// XML text, so &lt;&gt; and &amp; are read back as <> and &, which is the form getObjectCriteria
// is compared with.
const char* const kVtViews = R"(<VIEWS>
  <VIEW NAME="ITEMS" TYPE="SYSTEM" LABEL="Items only">
    <OBJECT TYPE="ITEM">
      <CRITERIA>ITEM.ITEM_CLASS &lt;&gt; 'STD' &amp; 1</CRITERIA>
      <LINK_CRITERIA LINK="CHILD_LINKS">CHILD_LINKS.QUANTITY &gt; 0</LINK_CRITERIA>
    </OBJECT>
  </VIEW>
  <VIEW NAME="DOCS" TYPE="SYSTEM" LABEL="Documents only"><OBJECT TYPE="DOC"/></VIEW>
  <VIEW NAME="ALL" TYPE="USER" LABEL="Everything"/>
  <VIEW NAME="HIDDEN" TYPE="USER" LABEL="Not listed"/>
</VIEWS>)";

// The key and the revision go into attribute values as they stand, so a caller must pass text that
// is already valid there. Both are filled in by one arg call, so a "%2" inside the key would not
// be replaced by the revision.
QString vtItem(const QString& key, const QString& revision) {
    return QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS><ITEM.ITEM_KEY Value='%1'/>"
                          "<ITEM.REVISION Value='%2'/></KEYS><ITEM.STATUS Value='UNDEFINED'/></ZYL_PDM_OBJECT>")
        .arg(key, revision);
}

// The roots are markup, not text, and are joined by concatenation so that a percent sign in them
// means nothing. An empty view type still leaves a VIEW_TYPE element, with no content. The mode is
// fixed to Work-in-progress, so a test that sees another mode knows it came from elsewhere.
QString vtInfo(const QString& type, const QString& viewType, const QString& roots) {
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>") + type +
           QStringLiteral("</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE><VIEW_TYPE>") + viewType +
           QStringLiteral("</VIEW_TYPE><ROOT_OBJECTS>") + roots + QStringLiteral("</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>");
}

// A relay on loopback in front of the shared host's server: the communication defaults point
// at it while it lives (controls made meanwhile send through it); every request is kept and
// passed on, so the test reads what reached the server while the server answers.
class VtRelay {
public:
    VtRelay() {
        pdmtest::TestServer* server = zyltest::HostEnvironment::host().server();
        // The handler runs for a request while the control waits for its answer: it posts the same
        // path and body to the shared server and hands back the body of that reply as XML.
        m_server.setHandler([server](const zyltest::LoopbackHttpServer::Request& request) {
            return zyltest::LoopbackHttpServer::Reply::xml(server->post(request.path, request.body).body);
        });
        // Comes after the handler is set, so that no control can reach the relay before it is able
        // to answer.
        zyltest::HostEnvironment::host().setCommDefaults(m_server.host(), m_server.port());
    }
    // The destructor's body runs before m_server is destroyed, so the defaults have left the
    // relay's port by the time it closes. Tests declare the relay before their controls, which
    // therefore go first.
    ~VtRelay() { zyltest::HostEnvironment::host().restoreCommDefaults(); }
    // Gives one entry for each kept request, in order of arrival, and an empty one where no method
    // name is found. Nothing is skipped, so an index into this list is also the index to pass to
    // body().
    QStringList methods() const {
        static const QRegularExpression name(QStringLiteral("<Method><Name>([^<]*)</Name>"));
        QStringList out;
        for (const auto& r : m_server.requests()) out << name.match(QString::fromUtf8(r.body)).captured(1);
        return out;
    }
    void clear() { m_server.clearRequests(); }
    // An index outside the list gives an empty string, so the -1 of a failed indexOf makes a
    // comparison fail instead of reading out of range.
    QString body(int i) const {
        const auto all = m_server.requests();
        return i >= 0 && i < all.size() ? QString::fromUtf8(all.at(i).body) : QString();
    }

private:
    zyltest::LoopbackHttpServer m_server;
};

class WorkspaceViewTypeTest : public ::testing::Test {
protected:
    // The views files must be in place before a control is made, and the globals must be set
    // before the host's services are used. What is set here outside the fixture is undone in
    // TearDown.
    void SetUp() override {
        registerZylCbarsComponent();
        ModGeneral::SetSharedRes(nullptr);
        modGlobals::Session() = {"anna", "MANAGER", "P100", "Pump line", "local", "1"};
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
        // The test's views and the user's list of them (all but "HIDDEN").
        m_viewsPath = modEnvironment::GetFolderPath("DOWNLOAD_DIR") + "zylviews.xml";
        m_userViewsPath = modEnvironment::GetFolderPath("SETTINGS_DIR") + "zylUserViews.xml";
        // Both files are read before the writes below; the other way round, TearDown would put the
        // test's own text back as if it were the original.
        m_savedViews = zyltest::readFile(m_viewsPath);
        m_savedUserViews = zyltest::readFile(m_userViewsPath);
        zyltest::writeFile(m_viewsPath, kVtViews);
        zyltest::writeFile(m_userViewsPath,
                           "<USER_VIEWS><VIEW NAME=\"ITEMS\" LABEL=\"Items only\"/><VIEW NAME=\"DOCS\" LABEL=\"Documents only\"/>"
                           "<VIEW NAME=\"ALL\" LABEL=\"Everything\"/></USER_VIEWS>");
    }
    // Runs after the test body, so the controls held in its local variables are gone before the
    // host services they were given by plain pointer are reset. The window that describes a view
    // is a top-level widget of its own and is looked up by object name to be deleted.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmViewType")) delete w;
        if (m_ownPrefs)
            modGlobals::SetClientPrefs(nullptr);
        else if (clsPrefWrapper* prefs = modGlobals::ClientPrefs())
            prefs->SetProperty("TXT_DEFAULT_VIEW_TYPE/@CAPTION", m_savedDefault);
        restore(m_viewsPath, m_savedViews);
        restore(m_userViewsPath, m_savedUserViews);
        // The global holds the address of m_addins, a member that dies with the fixture, so it is
        // cleared while the object still exists.
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }
    // Empty saved bytes are taken to mean that there was no file before the test, so the file is
    // removed instead of being left behind empty.
    static void restore(const QString& path, const QByteArray& bytes) {
        if (bytes.isEmpty())
            QFile::remove(path);
        else
            zyltest::writeFile(path, bytes);
    }

    // A control as the workspace manager sets it up, with one tool bar holding the combo of
    // the views.
    std::unique_ptr<ctlWorkspace> control(const QString& type = QStringLiteral("ITEM_STRUCTURE")) {
        auto ws = std::make_unique<ctlWorkspace>();
        ws->resize(800, 500);
        ws->setKEY(QStringLiteral("1"));
        ws->setHost(m_host.get());
        ws->setSpaceType(type);
        // Replaces the tool bar of the control made before. From here on combo(), comboItems() and
        // listIndex() speak of the newest control, even when a test still holds an older one.
        m_toolbar = std::make_unique<ctlToolbar>();
        auto* bars = qobject_cast<IActiveToolBars*>(m_toolbar->SSActiveToolBars());
        EXPECT_NE(bars, nullptr);
        if (bars) bars->allTools()->addTool(QStringLiteral("ID_ViewTypeList"), cbars::TypeComboBox);
        // An array with the bounds 0 to 0, thus a single element: the control takes its tool bars
        // as an array of holder objects, not as one object.
        zyl::VbArray holders = zyl::VbArray::make1(0, 0);
        holders.set(0, zyl::vbObject(m_toolbar.get()));
        ws->setSSActiveToolBars1(QVariant::fromValue(holders));
        // The spy starts once the control is set up, so events() leaves out what the setters above
        // may raise but has what Load and later calls raise. It too is replaced with each new
        // control.
        m_events = std::make_unique<QSignalSpy>(ws.get(), &ctlWorkspace::WorkspaceEvent);
        return ws;
    }
    // Load and loadData are expected to succeed even with a view that is refused; the refusal
    // shows in the message box and in a tree without rows. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<ctlWorkspace> opened(const QString& viewType, const QString& roots = vtItem("P-1000", "B")) {
        auto ws = control();
        EXPECT_TRUE(ws->Load(vtInfo(QStringLiteral("ITEM_STRUCTURE"), viewType, roots)));
        EXPECT_TRUE(ws->loadData());
        return ws;
    }
    // Needs a control made by control() first, since neither the tool bar nor the tool is checked
    // for null. The tool's combo is reached by property name, as late-bound code does it.
    QObject* combo() const {
        auto* bars = qobject_cast<IActiveToolBars*>(m_toolbar->SSActiveToolBars());
        auto* tool = dynamic_cast<QObject*>(bars->allTools()->tool(QStringLiteral("ID_ViewTypeList")));
        return zyl::toObject(zyl::GetProperty(tool, "ComboBox"));
    }
    // Reads the entries through the combo's List property, whose index starts at 0 and ends at
    // ListCount - 1.
    QStringList comboItems() const {
        QStringList items;
        const int count = zyl::CInt(zyl::GetProperty(combo(), "ListCount"));
        for (int i = 0; i < count; ++i) items << zyl::vbText(zyl::CallByName(combo(), "List", {i}));
        return items;
    }
    // Zero-based place of the selected view among the user's views, such as 2 for ALL; -1 when the
    // stored view is not one of them or is empty.
    int listIndex() const { return zyl::CInt(zyl::GetProperty(combo(), "ListIndex")); }
    // The fixed rows are the grid's headings and count in Rows(), so they are taken off; 0 means
    // that no tree was built.
    static int dataRows(ctlWorkspace& ws) {
        const zyl::FlexGridModel* g = ws.mainPane()->TreeExplorer()->model();
        return g->Rows() - g->FixedRows();
    }
    // The first argument of each WorkspaceEvent is its XML text. The list grows until a test
    // clears m_events or makes another control.
    QStringList events() const {
        QStringList texts;
        for (const QList<QVariant>& e : *m_events) texts << e.at(0).toString();
        return texts;
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    // Looks the expected text up in the host's shared resources, with the values to fill in after
    // the key, so the tests check which message is shown and not how it is worded.
    QString res(const QString& key, const QVariantList& values = {}) const {
        QVariantList args{key};
        args += values;
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", args));
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
    std::unique_ptr<ctlToolbar> m_toolbar;
    std::unique_ptr<QSignalSpy> m_events;
    QString m_viewsPath, m_userViewsPath;
    QByteArray m_savedViews, m_savedUserViews;
    QString m_savedDefault;
    bool m_ownPrefs = false;
};

}  // namespace

// Opens item P-1000 B with each view in turn. A refused view leaves the tree empty, yet the combo
// is filled and still points at the view if the user has it: DOCS ends at index 1, NO_SUCH at -1.
TEST_F(WorkspaceViewTypeTest, TheStoredViewIsCheckedBeforeTheTreeLoads) {
    struct Case {
        const char* view;
        const char* message;  // the one box shown ("" none)
        bool loaded;          // the tree was built
        int listIndex;        // of the combo afterwards
    };
    const QString label = res("LBL_ITEM");
    const Case cases[] = {
        {"ITEMS", "", true, 0},
        {"ALL", "", true, 2},
        {"HIDDEN", "", true, -1},  // a valid view that is not among the user's views
        {"NO_SUCH", "MSG_VIEW_TYPE_NOT_VALID", false, -1},
        {"DOCS", "MSG_OBJECT_NOT_VIEWABLE_IN_VIEW", false, 1},
    };
    for (const Case& c : cases) {
        // The records pile up over the cases, and the checks below count the boxes of one case.
        zyltest::scriptedDialogs().clear();
        const QString view = QString::fromLatin1(c.view);
        auto ws = opened(view);
        EXPECT_EQ(dataRows(*ws) > 0, c.loaded) << c.view;
        if (c.loaded) {
            // The row count is the same in the three accepted views, so it proves that the tree
            // was built but does not tell the views apart.
            EXPECT_EQ(dataRows(*ws), 12) << c.view;
        }
        // HIDDEN is absent although the views file has it: the entries follow the user's own list.
        EXPECT_EQ(comboItems(), (QStringList{"Items only", "Documents only", "Everything"})) << c.view;
        EXPECT_EQ(listIndex(), c.listIndex) << c.view;
        EXPECT_EQ(zyl::CInt(zyl::GetProperty(combo(), "STYLE")), 1) << c.view;
        if (!*c.message) {
            EXPECT_TRUE(boxes().isEmpty()) << c.view << ": " << boxes().value(0).text.toStdString();
            // The view's UI definition is the workspace parameter of the plug-ins.
            EXPECT_EQ(zyl::toObject(ws->GetWorkspaceParam("UI_DEF_OBJ")), ws->objUI_Def()) << c.view;
            continue;
        }
        ASSERT_EQ(boxes().size(), 1) << c.view;
        EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Exclamation) << c.view;
        // The two refusals fill their texts differently: an unknown view gives just its name, a
        // view that cannot show the root gives the label of the object type first and then the
        // view's name.
        if (view == "NO_SUCH") {
            EXPECT_EQ(boxes().at(0).text, res(c.message, {view}));
            EXPECT_EQ(boxes().at(0).title, res("TTL_VIEW_TYPE_NOT_VALID", {view}));
        } else {
            EXPECT_EQ(boxes().at(0).text, res(c.message, {label, view}));
            EXPECT_EQ(boxes().at(0).title, res("TTL_OBJECT_NOT_VIEWABLE_IN_VIEW", {label, view}));
        }
    }
}

TEST_F(WorkspaceViewTypeTest, AnEmptyViewTypeTakesTheHostsDefaultAndWritesItIntoTheDocument) {
    if (!modGlobals::ClientPrefs()) {
        // The client preferences as the main program loads them at start-up.
        auto loaded = std::make_shared<clsPrefWrapper>();
        ASSERT_TRUE(loaded->LoadPref(modEnvironment::GetFolderPath("SETTINGS_DIR") + "zylpref.xml"));
        modGlobals::SetClientPrefs(loaded);
        // Tells TearDown to drop these preferences altogether instead of writing the old caption
        // back into them.
        m_ownPrefs = true;
    }
    clsPrefWrapper* prefs = modGlobals::ClientPrefs();
    // Kept before the property is changed, since TearDown needs the host's own value to put back.
    m_savedDefault = prefs->GetProperty("TXT_DEFAULT_VIEW_TYPE/@CAPTION");
    ASSERT_TRUE(prefs->SetProperty("TXT_DEFAULT_VIEW_TYPE/@CAPTION", "ITEMS"));
    auto ws = opened(QString());
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(ws->configuration()->getViewType(), "ITEMS");
    EXPECT_EQ(listIndex(), 0);
    EXPECT_EQ(dataRows(*ws), 12);
    // The view's criteria, with those of the child links in a structure.
    EXPECT_EQ(ws->getObjectCriteria("ITEM"), "ITEM.ITEM_CLASS <> 'STD' & 1 AND CHILD_LINKS.QUANTITY > 0");

    // Without a default the empty view is no view: every type, the full UI definition.
    ASSERT_TRUE(prefs->SetProperty("TXT_DEFAULT_VIEW_TYPE/@CAPTION", ""));
    auto plain = opened(QString());
    // The first control is still alive here, but the combo read below belongs to the second one,
    // whose tool bar replaced the first.
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(plain->configuration()->getViewType(), "");
    EXPECT_EQ(listIndex(), -1);
    EXPECT_EQ(dataRows(*plain), 12);
    EXPECT_EQ(plain->getObjectCriteria("ITEM"), "");
}

TEST_F(WorkspaceViewTypeTest, SwitchingTheViewType) {
    auto ws = opened("ITEMS");
    // The new and dirty marks are cleared and the events of the opening dropped, so whatever shows
    // up below was caused by SelectViewType.
    ws->setNewSpace(false);
    ws->setIsDirty(false);
    m_events->clear();

    // The stored view: nothing at all, not even a refresh.
    ws->SelectViewType("ITEMS");
    EXPECT_TRUE(events().isEmpty());
    EXPECT_FALSE(ws->IsDirty());

    // A view that cannot show items: the message, the combo back on the stored view.
    zyl::SetProperty(combo(), "ListIndex", 1);
    ws->SelectViewType("DOCS");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_OBJECT_NOT_VIEWABLE_IN_VIEW", {res("LBL_ITEM"), "DOCS"}));
    // Back from 1 to 0: the test moved the combo to DOCS as a user's choice would, and the refusal
    // puts it on ITEMS again.
    EXPECT_EQ(listIndex(), 0);
    EXPECT_FALSE(ws->IsDirty());
    EXPECT_EQ(ws->configuration()->getViewType(), "ITEMS");
    EXPECT_TRUE(events().isEmpty());
    // The criteria of ITEMS begin with "ITEM.ITEM_CLASS". An empty result would mean that the
    // refused view had already replaced the loaded one.
    EXPECT_EQ(ws->getObjectCriteria("ITEM").left(4), "ITEM");

    // A good view: dirty, stored, the tree loaded again in it.
    zyltest::scriptedDialogs().clear();
    ws->SelectViewType("ALL");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_TRUE(ws->IsDirty());
    EXPECT_EQ(ws->configuration()->getViewType(), "ALL");
    EXPECT_EQ(listIndex(), 2);
    EXPECT_EQ(dataRows(*ws), 12);
    EXPECT_TRUE(events().contains("<XML><KEY></KEY><ACTION>UPDATE_TITLE_SPACE</ACTION></XML>"));
    // ALL has no criteria, so the text of ITEMS must be gone; together with the ViewID below this
    // shows that the view object was exchanged, not just the stored name.
    EXPECT_EQ(ws->getObjectCriteria("ITEM"), "");
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws->viewType(), "ViewID")), "ALL");
}

TEST_F(WorkspaceViewTypeTest, DisplayingTheView) {
    // Before the view-type component exists nothing happens.
    auto fresh = control();
    // This control never had Load called, so there is no view object to describe and the call has
    // to return quietly.
    fresh->DisplayViewType();
    EXPECT_TRUE(boxes().isEmpty());

    // No view loaded: the view is not selected.
    auto plain = opened(QString());
    // Works with an empty view type as long as the client preferences hold no default view, which
    // would otherwise be loaded in its place.
    plain->DisplayViewType();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_VIEW_TYPE_NOT_SELECTED"));
    EXPECT_EQ(boxes().at(0).title, res("TTL_VIEW_TYPE_NOT_SELECTED"));
    EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Exclamation);

    auto ws = opened("ITEMS");
    ws->DisplayViewType();
    // The window is not a child of the control, so it is searched for among the application's
    // top-level widgets.
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmViewType")) window = w;
    ASSERT_NE(window, nullptr);
    // The title is the view's LABEL, not its NAME, which is ITEMS.
    EXPECT_EQ(window->windowTitle(), "Items only");
}

// A root that is a file or a hard copy is exchanged during Load for the document the server
// relates to it, so the workspace ends up with DOC keys and with DOC as its object.
TEST_F(WorkspaceViewTypeTest, AFileOrHardCopyOpensItsDocument) {
    struct Case {
        const char* type;
        const char* payload;
        const char* mode;  // the space mode afterwards
    };
    const Case cases[] = {
        {"DOC_STRUCTURE",
         "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='FILE'/><KEYS><FILE.FILE_ID Value='F-1'/><FILE.REVISION Value='1'/></KEYS>"
         "</ZYL_PDM_OBJECT>",
         "Released"},
        {"DOC_COLLECTION",
         "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='HARD_COPY'/><KEYS><HARD_COPY.HARD_COPY_ID Value='H-1'/>"
         "<HARD_COPY.REVISION Value='A'/></KEYS></ZYL_PDM_OBJECT>",
         "Work-in-progress"},  // outside a document structure the document's status is not used
    };
    VtRelay relay;
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        auto ws = control(QString::fromLatin1(c.type));
        ASSERT_TRUE(ws->Load(vtInfo(c.type, QString(), QString::fromLatin1(c.payload)))) << c.type;
        EXPECT_TRUE(boxes().isEmpty()) << c.type << ": " << boxes().value(0).text.toStdString();
        ASSERT_EQ(ws->keysValuesList()->Count(), 1) << c.type;
        // Members of the list are counted from 1.
        zylsp::clsKeysValue* root = ws->keysValuesList()->member(1);
        EXPECT_EQ(zyl::toArray(root->Keys()).toStringList(), (QStringList{"DOC.DOC_KEY", "DOC.REVISION"})) << c.type;
        EXPECT_EQ(zyl::toArray(root->Values()).toStringList(), (QStringList{"D-100", "A"})) << c.type;
        // vtInfo asks for Work-in-progress in both cases, so "Released" in the document structure
        // can only have been taken from the document found.
        EXPECT_EQ(zyl::vbText(zyl::GetProperty(ws.get(), "SpaceMode")), c.mode) << c.type;
        EXPECT_EQ(ws->SpaceObject(), "DOC");
    }
    // The first such request is that of the file, the first case. The index found in methods() is
    // then used with body() to read the same request.
    const int asked = int(relay.methods().indexOf("SelkoItemCustomers"));
    ASSERT_GE(asked, 0) << relay.methods().join(",").toStdString();
    // The empty elements name the fields wanted back. The status is among them because a document
    // structure takes its mode from it.
    EXPECT_TRUE(relay.body(asked).contains("<DOC.DOC_KEY></DOC.DOC_KEY><DOC.REVISION></DOC.REVISION><DOC.STATUS></DOC.STATUS>"))
        << relay.body(asked).toStdString();
    EXPECT_TRUE(relay.body(asked).contains("<IN_OBJECT ID=\"FILE\" TYPE=\"\"><FILE.FILE_ID>F-1</FILE.FILE_ID>"))
        << relay.body(asked).toStdString();
    EXPECT_TRUE(relay.body(asked).contains("<LINK1 ID=\"RELATED_DOCS\"></LINK1>")) << relay.body(asked).toStdString();

    // A file the server does not know: the message with its keys, then CLOSE. Its key travels
    // escaped once and comes back unchanged in the message.
    zyltest::scriptedDialogs().clear();
    // Without this the search below would find the request of the first case again.
    relay.clear();
    auto ws = control(QStringLiteral("DOC_STRUCTURE"));
    EXPECT_FALSE(ws->Load(vtInfo("DOC_STRUCTURE", QString(),
                                 "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='FILE'/><KEYS><FILE.FILE_ID Value='F-&lt;&amp;&quot;&apos;'/>"
                                 "<FILE.REVISION Value='7'/></KEYS></ZYL_PDM_OBJECT>")));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_FILE_RELATED_DOC_NOT_FOUND", {"F-<&\"'", "7"}));
    const int unknown = int(relay.methods().indexOf("SelkoItemCustomers"));
    ASSERT_GE(unknown, 0);
    // The payload's entities are read as F-<&"' and must be escaped again exactly once on the way
    // out. Escaped twice, the key would start with F-&amp;lt; and the server would look for
    // another file.
    EXPECT_TRUE(relay.body(unknown).contains("<FILE.FILE_ID>F-&lt;&amp;&quot;&apos;</FILE.FILE_ID>"))
        << relay.body(unknown).toStdString();
    EXPECT_EQ(boxes().at(0).title, res("TTL_FAILED_OPEN_OBJECT_IN_WORKSPACE", {res("LBL_FILE")}));
    EXPECT_EQ(boxes().at(0).icon(), zyl::vb::Critical);
    EXPECT_EQ(ws->keysValuesList()->Count(), 0);
    // The key 1 is the one control() gave the workspace; the event asks whoever owns the window to
    // close it.
    EXPECT_EQ(events(), QStringList{"<XML><KEY>1</KEY><ACTION>CLOSE</ACTION></XML>"});

    // A markup file hangs below a file: its one related record holds no document key, and
    // an object whose first key value is empty is not added.
    zyltest::scriptedDialogs().clear();
    auto markup = control(QStringLiteral("DOC_COLLECTION"));
    EXPECT_TRUE(markup->Load(vtInfo("DOC_COLLECTION", QString(),
                                    "<ZYL_PDM_OBJECT><OBJECT_TYPE Value='MARKUP_FILE'/><KEYS><MARKUP_FILE.MARKUP_ID "
                                    "Value='MK-1'/><MARKUP_FILE.REVISION Value='1'/></KEYS></ZYL_PDM_OBJECT>")));
    // Differs from the unknown file above: here the server does return a record, so Load succeeds
    // without a message and the workspace just has no root.
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(markup->keysValuesList()->Count(), 0);
}

// The date is asked for while the tree is still empty, so it has to come from a query on the root.
// Each case opens one root and compares the date with what its record on the server leads to.
TEST_F(WorkspaceViewTypeTest, TheRootsEffectivityIsAskedOfTheServerBeforeTheTreeIsLoaded) {
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    struct Case {
        const char* key;
        const char* revision;
        QString date;
    };
    const Case cases[] = {
        {"P-0900", "A", "01/01/2020"},  // effective until a past day: its from date
        {"P-1000", "A", today},         // "FOREVER" from a past day: today
        {"P-1000", "B", today},         // no dates: today
        {"P-9999", "A", today},         // no record
    };
    VtRelay relay;
    for (const Case& c : cases) {
        auto ws = control();
        ASSERT_TRUE(ws->Load(vtInfo("ITEM_STRUCTURE", QString(), vtItem(c.key, c.revision)))) << c.key;
        // loadData is deliberately not called: with rows in the tree the date would not have to be
        // asked of the server.
        ASSERT_TRUE(ws->mainPane()->TreeIsEmpty());
        // (The item structure's property pane, shown from the start, asked too while it loaded.)
        const qsizetype before = relay.methods().size();
        EXPECT_EQ(ws->mainPane()->getEffectivityDate(), c.date) << c.key << c.revision;
        // Cuts off the requests made during Load: with 3 before the call, mid(3) starts at the
        // fourth. What remains must be a single query, also for P-9999, which has no record.
        EXPECT_EQ(relay.methods().mid(before), QStringList{"SelkoQuery"}) << c.key << c.revision;
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// Follows the criteria from the views file to the wire: &lt;&gt; is read as <>, the item's and the
// link's criteria are joined with AND, and the whole is escaped for the request, where the
// apostrophes around STD become &apos; as well.
TEST_F(WorkspaceViewTypeTest, TheTreeRequestCarriesTheViewsCriteriaEscapedOnce) {
    VtRelay relay;
    auto ws = opened("ITEMS");
    EXPECT_EQ(dataRows(*ws), 12);
    const QStringList methods = relay.methods();
    // The whole structure is fetched by one request, so the body found by the first index is the
    // one that built the 12 rows.
    ASSERT_EQ(methods.count("SelkoQueryEffectiveTree"), 1) << methods.join(",").toStdString();
    const QString body = relay.body(int(methods.indexOf("SelkoQueryEffectiveTree")));
    EXPECT_TRUE(body.contains("<Mode>WIP</Mode><Date></Date><Levels>0</Levels>")) << body.toStdString();
    EXPECT_TRUE(body.contains("<IsRoot>Yes</IsRoot>")) << body.toStdString();
    EXPECT_TRUE(body.contains("<LINK_CRITERIA>ITEM.ITEM_CLASS &lt;&gt; &apos;STD&apos; &amp; 1 AND CHILD_LINKS.QUANTITY &gt; 0"
                              "</LINK_CRITERIA>"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("<IN_OBJECT ID=\"ITEM\" TYPE=\"\">")) << body.toStdString();
}

// The task list's roots have another shape than those of vtItem: KEYS sits inside OBJECT_TYPE and
// there is no ZYL_PDM_OBJECT around them. Load has to understand both.
TEST_F(WorkspaceViewTypeTest, AnEngineeringOrderOpenedFromTheTaskListShowsItsAttachments) {
    VtRelay relay;
    auto ws = control(QStringLiteral("EO_STRUCTURE"));
    // The roots as the task list hands them over.
    ASSERT_TRUE(ws->Load("<ZYL_WORKSPACE_INFO><TYPE>EO_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
                         "<ROOT_OBJECTS><OBJECT_TYPE Value ='EO'><KEYS><EO.EO_ID Value ='EO-1'/></KEYS></OBJECT_TYPE>"
                         "</ROOT_OBJECTS></ZYL_WORKSPACE_INFO>"));
    ASSERT_TRUE(ws->loadData());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
    EXPECT_EQ(ws->SpaceObject(), "EO");
    // An engineering order has a tree query of its own; the effective tree, used for item
    // structures, must not be asked for.
    EXPECT_TRUE(relay.methods().contains("SelkoQueryTreeEo")) << relay.methods().join(",").toStdString();
    EXPECT_FALSE(relay.methods().contains("SelkoQueryEffectiveTree"));
    const zyl::FlexGridModel* g = ws->mainPane()->TreeExplorer()->model();
    QStringList rows;
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        QString row;
        // Each row becomes the non-empty values of these fields joined by a space, so an item row
        // reads "P-1300 C". A column the grid does not have gives a negative index and is passed
        // over.
        for (const char* field : {"EO.EO_ID", "ITEM.ITEM_KEY", "ITEM.REVISION", "DOC.DOC_KEY", "DOC.REVISION"}) {
            const int col = g->ColIndex(QString::fromLatin1(field));
            if (col >= 0 && !g->TextMatrix(r, col).isEmpty()) row += (row.isEmpty() ? "" : " ") + g->TextMatrix(r, col);
        }
        rows << row;
    }
    ASSERT_GE(rows.size(), 3) << rows.join(" | ").toStdString();
    // The order itself comes first, then the item and the document attached to it. Rows after the
    // third are not compared.
    EXPECT_EQ(rows.mid(0, 3), (QStringList{"EO-1", "P-1300 C", "D-100 A"})) << rows.join(" | ").toStdString();
}

// Opens each workspace type with nothing but its name, so that mode, object, kind and columns must
// come from the template the add-in manager names for that type.
TEST_F(WorkspaceViewTypeTest, EveryShippedWorkspaceTypeOpensFromItsTemplate) {
    struct Case {
        const char* type;
        const char* templateName;
        const char* object;
        const char* kind;
    };
    const Case cases[] = {
        {"ITEM_STRUCTURE", "Item structure.zylitmst", "ITEM", "STRUCTURE"},
        {"ITEM_COLLECTION", "Item collection.zylitmct", "ITEM", "COLLECTION"},
        {"DOC_STRUCTURE", "Document structure.zyldocst", "DOC", "STRUCTURE"},
        {"DOC_COLLECTION", "Document collection.zyldocct", "DOC", "COLLECTION"},
        {"FOLDER_STRUCTURE", "Folder structure.zylfldst", "FOLDER", "STRUCTURE"},
        {"FOLDER_COLLECTION", "Folder collection.zylfldct", "FOLDER", "COLLECTION"},
        {"EO_STRUCTURE", "Engineering order structure.zyleost", "EO", "STRUCTURE"},
        {"EO_COLLECTION", "Engineering order collection.zyleoct", "EO", "COLLECTION"},
        {"FORMULA_COLLECTION", "Formula collection.zylfrmct", "FORMULA", "COLLECTION"},
        {"MATERIAL_COLLECTION", "Material collection.zylmatct", "MATERIAL", "COLLECTION"},
        {"MULTI_OBJECT_TREE", "Multi-object tree.zylgenst", "GENERIC_OBJECT", "MULTI_OBJECT_TREE"},
    };
    // The shipped UI definition: every column of a template is one of its attributes.
    zyl::XmlDocument uiDef;
    ASSERT_TRUE(uiDef.load(modEnvironment::GetFolderPath("DOWNLOAD_DIR") + "ui_def.xml"));
    // Holds the attribute IDs of the objects and of the links together, because a grid column may
    // show a field of either.
    QSet<QString> attributes;
    for (const zyl::XmlNode& attr : uiDef.selectNodes("//OBJ/ATTRS/ATTR")) attributes << attr.getAttribute("ID");
    for (const zyl::XmlNode& attr : uiDef.selectNodes("//LINK_DEF/ATTRS/ATTR")) attributes << attr.getAttribute("ID");
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        EXPECT_EQ(m_addins.DefaultTemplate(c.type), c.templateName) << c.type;
        auto ws = control(QString::fromLatin1(c.type));
        ASSERT_TRUE(ws->Load(QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>%1</TYPE></ZYL_WORKSPACE_INFO>").arg(c.type))) << c.type;
        EXPECT_TRUE(boxes().isEmpty()) << c.type << ": " << boxes().value(0).text.toStdString();
        EXPECT_EQ(ws->FileName(), c.templateName);
        EXPECT_EQ(ws->configuration()->getSpaceObject(), c.object);
        EXPECT_EQ(ws->MainType(), c.kind);
        EXPECT_TRUE(ws->NewSpace());
        EXPECT_EQ(ws->fullSpaceCaption().isEmpty(), false) << c.type;
        const zyl::XmlDocument space = ws->configuration()->xmlOptSpace();
        int columns = 0;
        for (const zyl::XmlNode& cols : space.selectNodes("//MAIN//GRID_COLS")) {
            for (const zyl::XmlNode& column : cols.elementChildren()) {
                ++columns;
                EXPECT_TRUE(attributes.contains(column.nodeName())) << c.type << ": " << column.nodeName().toStdString();
            }
        }
        // Guards the loop above: had the query matched no columns, no name would have been checked
        // and the case would pass without testing anything.
        EXPECT_GT(columns, 0) << c.type;
        // A new collection or structure opens without a root and loads nothing.
        EXPECT_EQ(ws->keysValuesList()->Count(), 0) << c.type;
    }
}
