// The query-manager commands of the controller over the real query manager, the real
// workspace manager and its Host's dialogs: showing (twice, after the user hid it), the
// result-action switches from the add-ins folder, the close code, and closing everything
// while the user keeps an edited search.

#include "FrmMain.h"
#include "MainFrame.h"
#include "ZylTestSupport.h"
#include "clsAddinManager.h"
#include "clsQueryWrapper.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ConnectionRecord.h"
#include "clsSharedRes.h"
#include "zylauth.h"
#include "zylcbars.h"
#include "zylconn2.h"
#include "zyldlgs.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylquery.h"
#include "zylrequest.h"
#include "zylres.h"
#include "zylStore.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QWidget>

namespace {

// Each test gets its own program tree, controller, main window and workspace manager, joined
// through modGlobals as well as by setters. What SetUp puts outside the fixture, namely the
// globals and the connection record, TearDown takes away again so that the next test starts
// without it.
class QueryCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The components are registered before SetUp loads resources or builds the workspace
        // manager.
        registerZylDlgsComponent();
        registerZylMetadata2Component();
        registerZylRequestComponent();
        registerZylPrefComponent();
        registerZylAuthComponent();
        registerZylResComponent();
        registerZylStoreComponent();
        registerZylConn2Component();
        registerZylCbarsComponent();
        registerZylQueryComponent();

        const QString download = m_tree.folder("DOWNLOAD_DIR");
        // Copies the real resource and interface definitions into the test's own tree, so the
        // tests see the shipped captions without touching the source files.
        for (const char* name : {"zylres.xml", "ui_def.xml"})
            zyltest::writeFile(download + name, zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/") +
                                                                  QLatin1String(name)));
        auto res = std::make_shared<clsSharedRes>();
        res->LoadResFile(download + "zylres.xml");
        modGlobals::SetSharedRes(res);
        QDir().mkpath(m_tree.folder("ADDINS_DIR"));

        // A connection record with a user, a session and this program's entry stands in for a
        // sign-in; TearDown removes it.
        zylconn2::Record record;
        record.setDetail(QStringLiteral("USER_NAME"), QStringLiteral("anna"));
        record.setInfo(QStringLiteral("SESSION_ID"), QStringLiteral("s1"));
        record.programs.append(zylconn2::thisProgram(QStringLiteral("BP")));
        zylconn2::writeRecord(record);

        // The main window takes ownership of the QMdiArea, so nothing else deletes it.
        m_main.setCentralWidget(new QMdiArea);
        m_main.show();
        modGlobals::SetMainWindow(&m_main);
        m_manager = std::make_unique<clsWorkspaceMgr>();
        m_manager->setAddinManager(&m_addins);
        m_manager->setMainFrame(&m_frame);
        // The global gets a plain pointer while m_manager keeps ownership, so it must be cleared
        // before the manager is destroyed.
        modGlobals::SetWorkspacesMgr(m_manager.get());
    }
    void TearDown() override {
        // CloseAll may ask about an edited search, and the planned Yes lets it go on closing.
        zyltest::scriptedDialogs().planButton(zyl::vb::Yes);  // an edited search left open
        m_frame.CloseAll();
        // Handles events queued by the closing while the workspace manager and the main window
        // still exist.
        QCoreApplication::processEvents();
        // Cleared before the reset, so the global does not point to a destroyed manager.
        modGlobals::SetWorkspacesMgr(nullptr);
        m_manager.reset();
        modGlobals::SetMainWindow(nullptr);
        modGlobals::SetSharedRes(nullptr);
        zylconn2::removeRecord();
        zyl::setMousePointer(0);
    }
    // Reads the state by property name through the Host, a different route from MainFrame's own
    // IsQueryOpen; the tests expect both to agree. Without a Dialogs object the answer is false.
    bool dialogsQueryOpen() {
        QObject* dialogs = zyl::toObject(zyl::GetProperty(m_frame.Host(), QStringLiteral("Dialogs")));
        return dialogs && zyl::CBool(zyl::GetProperty(dialogs, QStringLiteral("IsQueryOpen")));
    }
    // Finds the real widget from the window handle. The step through quint32 keeps the handle's 32
    // bits from being sign-extended when WId is wider. The result is null when there is no query
    // manager or no widget has that handle.
    QWidget* queryWindow() {
        return m_frame.QueryManager() ? QWidget::find(WId(quint32(m_frame.QueryManager()->hWnd()))) : nullptr;
    }
    // Needs an open query manager: the pointer is used unchecked, so callers assert it first.
    bool actionSwitch(const char* key) {
        return zyl::CBool(zyl::CallByName(m_frame.QueryManager()->QueryResults(), QStringLiteral("ActionSwitch"),
                                          {QLatin1String(key)}));
    }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    clsAddinManager m_addins;
    MainFrame m_frame;
    QMainWindow m_main;
    // Declared after m_addins and m_frame, to which it is given pointers, so even without TearDown
    // it would be destroyed before them.
    std::unique_ptr<clsWorkspaceMgr> m_manager;
};

TEST_F(QueryCommandsTest, ShowingTwiceKeepsOneAndAHiddenOneIsReplaced) {
    EXPECT_FALSE(m_frame.IsQueryOpen());
    ASSERT_TRUE(m_frame.CmdManagerClick(QStringLiteral("ShowQueryManager")));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    clsQueryWrapper* first = m_frame.QueryManager();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Visible());
    EXPECT_TRUE(m_frame.IsQueryOpen());
    EXPECT_TRUE(zyl::CBool(zyl::GetProperty(&m_frame, QStringLiteral("IsQueryOpen"))));
    EXPECT_TRUE(dialogsQueryOpen());
    ASSERT_NE(queryWindow(), nullptr);
    EXPECT_FALSE(queryWindow()->isModal());

    // A second request while the window is visible must keep the same object and leave no busy
    // cursor behind.
    m_frame.ShowQueryManager();
    EXPECT_EQ(m_frame.QueryManager(), first);
    EXPECT_FALSE(QGuiApplication::overrideCursor());

    // Hides the window without a close, so no close code is sent and the controller still holds
    // the object. The next request must then put a new one in its place.
    first->setVisible(false);
    EXPECT_TRUE(m_frame.IsQueryOpen());  // hidden without closing still counts
    m_frame.ShowQueryManager();
    ASSERT_NE(m_frame.QueryManager(), nullptr);
    EXPECT_NE(m_frame.QueryManager(), first);
    EXPECT_TRUE(m_frame.QueryManager()->Visible());
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(QueryCommandsTest, ResultActionsAreSwitchedAsTheAddinsFolderSays) {
    // The file names are found without regard to case.
    zyltest::writeFile(m_tree.folder("ADDINS_DIR") + "impact_analysis_addin.XML", "<ZYLADDIN/>");
    m_frame.ShowQueryManager();
    ASSERT_NE(m_frame.QueryManager(), nullptr);
    struct Case {
        const char* key;
        bool on;
    };
    // OpenAnalyzeNow is the one key expected off: the add-ins folder holds just the impact
    // analysis file, which goes with OpenImpactAnalysis being on.
    const Case cases[] = {
        {"OpenInStructureSpace", true}, {"OpenInCollectionSpace", true},   {"Open_New_MOW_Space", true},
        {"DisplayAttributes", true},    {"SelectSource", true},            {"CopySelectionAsText", true},
        {"ID_Prop_Display_Storage", true}, {"CopyObject", true},           {"ID_View_File", true},
        {"ID_View_FileInJvue", true},   {"ID_View_MarkUp_File", true},     {"DisplayClassifiedAttrs", true},
        {"OpenImpactAnalysis", true},   {"OpenAnalyzeNow", false},         {"ID_RedlineFile", true},
    };
    for (const Case& c : cases) EXPECT_EQ(actionSwitch(c.key), c.on) << c.key;
    // The results open workspaces through the program's Host.
    ASSERT_NE(m_frame.Host(), nullptr);
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(m_frame.QueryManager()->QueryResults(), QStringLiteral("Host"))), m_frame.Host());
}

TEST_F(QueryCommandsTest, TheCloseCodeReleasesItAndOtherCodesChangeNothing) {
    m_frame.ShowQueryManager();
    clsQueryWrapper* shown = m_frame.QueryManager();
    ASSERT_NE(shown, nullptr);
    // Sends codes around the closing one, 3, as the window would. The direct call runs at once, so
    // the state can be checked on the next line.
    for (int code : {0, 4, 99}) {
        QMetaObject::invokeMethod(shown, "QueryAction", Qt::DirectConnection, Q_ARG(int, code));
        EXPECT_EQ(m_frame.QueryManager(), shown) << code;
        EXPECT_TRUE(dialogsQueryOpen()) << code;
    }

    // The user closes the window: code 3.
    ASSERT_NE(queryWindow(), nullptr);
    // Closes the real widget, so the code travels the whole way from window to controller. Both
    // open states must be false before events are processed.
    queryWindow()->close();
    EXPECT_FALSE(m_frame.IsQueryOpen());
    EXPECT_FALSE(dialogsQueryOpen());
    // Lets work queued by the close run first, so that it cannot disturb the window shown next.
    QCoreApplication::processEvents();
    m_frame.ShowQueryManager();
    EXPECT_TRUE(m_frame.IsQueryOpen());
    EXPECT_TRUE(m_frame.QueryManager()->Visible());
}

TEST_F(QueryCommandsTest, CloseAllStopsWhileTheUserKeepsAnEditedSearch) {
    m_frame.ShowQueryManager();
    QObject* criteria = m_frame.QueryManager()->CriteriaConstructor();
    // Builds and applies one condition through the criteria object, which turns the empty search
    // into an edited one that CloseAll has to ask about.
    zyl::CallByName(criteria, QStringLiteral("SetField"), {QStringLiteral("ITEM.ITEM_KEY")});
    zyl::CallByName(criteria, QStringLiteral("SetValue"), {QStringLiteral("P-1*"), QString()});
    zyl::CallByName(zyl::toObject(zyl::CallByName(criteria, QStringLiteral("Criteria"))), QStringLiteral("Apply"));

    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    // Answering No makes CloseAll report false and leaves the window open and visible.
    EXPECT_FALSE(m_frame.CloseAll());
    EXPECT_TRUE(m_frame.IsQueryOpen());
    EXPECT_TRUE(m_frame.QueryManager()->Visible());

    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    EXPECT_TRUE(m_frame.CloseAll());
    EXPECT_FALSE(m_frame.IsQueryOpen());
    // One question for each CloseAll: the refused one and the accepted one.
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 2);
}

// The main window opens a saved query in the query manager, shown first; a text-search file
// opens nothing.
TEST_F(QueryCommandsTest, TheMainWindowOpensASavedQuery) {
    QTemporaryDir dir;
    const QString query = dir.filePath(QStringLiteral("pumps.zylq"));
    zyltest::writeFile(query, "<ZYL_QUERY VERSION=\"1\" OBJECT=\"ITEM\">"
                              "<CONDITION FIELD=\"ITEM.ITEM_KEY\" OPERATOR=\"EQU\" VALUE=\"P-1*\" SHOWN=\"P-1*\"/></ZYL_QUERY>");
    const QString textSearch = dir.filePath(QStringLiteral("words.ZylqTextSearch"));
    // The root element is the same as in the saved query, and the extension also begins with
    // "zylq", so neither may be taken as enough to open it.
    zyltest::writeFile(textSearch, "<ZYL_QUERY OBJECT=\"ITEM\"/>");
    FrmMain window;
    window.setMainFrame(&m_frame);

    // Comes first, while nothing is open, so a closed query manager afterwards shows that this
    // file opened nothing.
    window.OpenQuery(textSearch);
    EXPECT_FALSE(m_frame.IsQueryOpen());

    window.OpenQuery(query);
    ASSERT_TRUE(m_frame.IsQueryOpen());
    ASSERT_NE(queryWindow(), nullptr);
    auto* conditions = queryWindow()->findChild<QListWidget*>(QStringLiteral("lstConditions"));
    ASSERT_NE(conditions, nullptr);
    // Asserted, because item(0) would be null in an empty list and the next check uses it.
    ASSERT_EQ(conditions->count(), 1);
    EXPECT_EQ(conditions->item(0)->text(), "Item is P-1*");  // the field by its caption
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

}  // namespace
