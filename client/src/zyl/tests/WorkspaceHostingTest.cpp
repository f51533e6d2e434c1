// The workspace manager and the workspace window with a small workspace control: opening
// (keys, window states, the calls on the control, silent refusals and reported failures), the
// close-all pass with its answers to all, the control's events, the unload query and the
// tool-bar hosts.

#include "clsWorkspaceMgr.h"

#include "WorkspaceTestControl.h"
#include "ZylTestSupport.h"
#include "clsAddinManager.h"
#include "ctlToolbar.h"
#include "frmMsgResponse.h"
#include "frmSpace.h"
#include "modGlobals.h"

#include "ConnectionRecord.h"
#include "ICommandBars.h"
#include "clsSharedRes.h"
#include "modCache.h"
#include "zylauth.h"
#include "zylcbars.h"
#include "zylconn2.h"
#include "zyldlgs.h"
#include "zylmetadata2.h"
#include "zylpref.h"
#include "zylrequest.h"
#include "zylres.h"
#include "zylStore.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTimer>

namespace {

// SetUp fills %1 with the workspace type and %2 with the name of the component that makes the
// control.
const char* const kHostingAddin = R"(<ZYLADDIN><TYPE>WORKSPACE</TYPE><CLASS>%1</CLASS>
  <TEMPLATE>t.zylitm</TEMPLATE><COMPONENT_ID>%2</COMPONENT_ID><COMMANDITEMS/></ZYLADDIN>)";

// A main-frame controller that records the calls the manager makes on it.
class HostingTestMainFrame : public QObject {
    Q_OBJECT
public:
    // The manager is given its main frame as a plain QObject, so these members are invokable by
    // name. The number is kept in the recorded text, which lets a test tell state 3 from state 4.
    Q_INVOKABLE void ToggleMainState(qint16 state) { calls << QStringLiteral("ToggleMainState(%1)").arg(state); }
    Q_INVOKABLE void RefreshWindowList() { calls << QStringLiteral("RefreshWindowList"); }
    Q_INVOKABLE void RefreshStencilSpaces() { calls << QStringLiteral("RefreshStencilSpaces"); }
    QStringList calls;
};

// Each request names the same file, so windows differ by key alone. The root can be changed to
// test how its name is checked; the type is inserted as it is, without XML escaping.
QString hostingInfo(const QString& type, const QString& root = QStringLiteral("ZYL_WORKSPACE_INFO")) {
    return "<" + root + "><TYPE>" + type + "</TYPE><FILENAME>plan.zylitm</FILENAME></" + root + ">";
}

// Sets up a connected program with a visible main window, three add-ins and a manager. Tests open
// workspaces through open(), reach the controls through WorkspaceTestControl::made(), and plan the
// answers to save questions before they start a close.
class WorkspaceHostingTest : public ::testing::Test {
public:
    void SetUp() override {
        registerZylDlgsComponent();
        registerZylMetadata2Component();
        registerZylRequestComponent();
        registerZylPrefComponent();
        registerZylAuthComponent();
        registerZylResComponent();
        registerZylStoreComponent();
        registerZylConn2Component();
        registerZylCbarsComponent();
        WorkspaceTestControl::registerComponent();
        // The list and the flag are static and would otherwise carry over from the test before.
        WorkspaceTestControl::made().clear();
        WorkspaceTestControl::deletedInOwnCall() = false;

        const QString download = m_tree.folder("DOWNLOAD_DIR");
        zyltest::writeFile(download + "zylres.xml",
                           zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/zylres.xml")));
        auto res = std::make_shared<clsSharedRes>();
        res->LoadResFile(download + "zylres.xml");
        modGlobals::SetSharedRes(res);

        const QString addins = m_tree.folder("ADDINS_DIR");
        QDir().mkpath(addins);
        // Two types share the test control, so only their names can make them behave differently.
        // BROKEN_SPACE has a valid add-in file whose component nobody registers, which makes the
        // failure come late, when the control is to be created.
        const QPair<const char*, const char*> addinFiles[] = {{"TEST_SPACE", WorkspaceTestControl::progId},
                                                              {"CPC_DOC_COLLECTION", WorkspaceTestControl::progId},
                                                              {"BROKEN_SPACE", "zyltest.NoSuchControl"}};
        for (const auto& [type, id] : addinFiles)
            zyltest::writeFile(addins + type + ".xml", QString::fromLatin1(kHostingAddin).arg(type, id).toUtf8());
        // Has to follow the writing of the add-in files, since it loads what lies in the folder.
        m_addins.Load();

        connect();
        // The main window takes ownership of its central widget, so m_area is a plain pointer and
        // is not deleted here.
        m_main.setCentralWidget(m_area = new QMdiArea);
        m_main.resize(900, 700);
        m_main.show();
        modGlobals::SetMainWindow(&m_main);
        m_manager = std::make_unique<clsWorkspaceMgr>();
        // The manager gets plain pointers to members of the fixture; TearDown destroys it while
        // both still exist.
        m_manager->setAddinManager(&m_addins);
        m_manager->setMainFrame(&m_mainFrame);
        modGlobals::SetWorkspacesMgr(m_manager.get());
    }
    void TearDown() override {
        // Deleting a window skips its unload query, so workspaces a test left dirty ask nothing
        // here. It happens while the manager is still set, and the global pointer is then cleared
        // before the manager is destroyed, so it never points to a dead one.
        for (QMdiSubWindow* window : m_area->subWindowList()) delete window;
        modGlobals::SetWorkspacesMgr(nullptr);
        m_manager.reset();
        modGlobals::SetMainWindow(nullptr);
        modGlobals::SetSharedRes(nullptr);
        zylconn2::removeRecord();
    }

    // The shared connection, with this program subscribed as "BP".
    static void connect() {
        // A user, a session and this program's own entry together make the connected state;
        // removing the record is how a test disconnects.
        zylconn2::Record record;
        record.setDetail(QStringLiteral("USER_NAME"), QStringLiteral("anna"));
        record.setInfo(QStringLiteral("SESSION_ID"), QStringLiteral("s1"));
        record.programs.append(zylconn2::thisProgram(QStringLiteral("BP")));
        zylconn2::writeRecord(record);
    }

    // Returns the control the request made, or null if it made none. The sizes are compared
    // because made() keeps the entries of closed controls, so last() alone could return an older
    // one. A test that expects the control to go away has to hold the result in a QPointer.
    WorkspaceTestControl* open(const QString& type = QStringLiteral("TEST_SPACE")) {
        const int before = WorkspaceTestControl::made().size();
        m_manager->AddWorkspace(hostingInfo(type));
        return WorkspaceTestControl::made().size() > before ? WorkspaceTestControl::made().last().data() : nullptr;
    }
    QStringList keys() const {
        QStringList result;
        // The collection counts from 1, so Count() is a valid index.
        for (int index = 1; index <= m_manager->workSpaces().Count(); ++index)
            result << zyl::vbText(zyl::GetProperty(m_manager->workSpaces().Item(index), QStringLiteral("KEY")));
        return result;
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    // Answers the next save questions by button index, in order; records how many were asked.
    void answerQuestions(QList<int> buttons) {
        // As the tests below use them, the buttons are 1 for yes, 2 for no, 3 for cancel, 4 for
        // yes to all and 5 for no to all.
        m_planned = std::move(buttons);
        planNext();
    }
    void planNext() {
        if (m_planned.isEmpty()) return;
        zyltest::whenModalShown([this](QDialog* dialog) {
            auto* box = qobject_cast<frmMsgResponse*>(dialog);
            ASSERT_NE(box, nullptr);
            ++m_questions;
            m_questionTexts << box->lblMsg()->text();
            const int button = m_planned.takeFirst();
            // The handler for the next question is set before the click: the click lets the
            // closing go on, and the next dialog may come up before control returns here. With {1,
            // 3}, the 1 is taken, the handler for 3 is set, and only then is the first question
            // answered.
            planNext();
            box->cmdResponse(button)->click();
        });
    }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
    clsAddinManager m_addins;
    HostingTestMainFrame m_mainFrame;
    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
    std::unique_ptr<clsWorkspaceMgr> m_manager;
    QList<int> m_planned;
    int m_questions = 0;
    QStringList m_questionTexts;
};

TEST_F(WorkspaceHostingTest, TwoRequestsForOneFileOpenTwoWindowsWithKeysOneAndTwo) {
    QApplication::setActiveWindow(&m_main);  // the area activates its windows in an active window only
    WorkspaceTestControl* first = open();
    ASSERT_TRUE(first);
    // Windows are looked up by their key as text; the key is the number given at opening, not the
    // place in the list.
    frmSpace* firstWindow = m_manager->windowOf("1");
    ASSERT_TRUE(firstWindow);
    // A workspace opened alone starts maximised. This is checked before the second is opened,
    // because that one ends the state.
    EXPECT_TRUE(firstWindow->windowState().testFlag(Qt::WindowMaximized));
    WorkspaceTestControl* second = open();
    ASSERT_TRUE(second);
    EXPECT_EQ(keys(), (QStringList{"1", "2"}));
    EXPECT_EQ(m_manager->SpaceCounter(), 2);
    EXPECT_EQ(m_area->subWindowList().size(), 2);
    frmSpace* secondWindow = m_manager->windowOf("2");
    ASSERT_TRUE(secondWindow);
    // The second opens in the normal state, in front and active, with room for the workspace
    // (never a title bar alone); the first leaves its maximised state for its own normal size.
    for (frmSpace* window : {firstWindow, secondWindow}) {
        EXPECT_FALSE(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) << window->windowTitle().toStdString();
        EXPECT_GE(window->width(), m_area->viewport()->width() / 2);
        EXPECT_GE(window->height(), m_area->viewport()->height() / 2);
        EXPECT_TRUE(m_area->viewport()->rect().contains(window->geometry().topLeft()));
    }
    EXPECT_NE(secondWindow->pos(), firstWindow->pos());
    EXPECT_EQ(m_area->activeSubWindow(), secondWindow);
    EXPECT_EQ(m_area->subWindowList(QMdiArea::StackingOrder).last(), secondWindow);
    // The calls on the control, in the order the hosting relies on.
    EXPECT_EQ(first->calls.mid(0, 6),
              (QStringList{"SSActiveToolBars1", "KEY=1", "Host", "SpaceType=TEST_SPACE", "Load", "loadData"}));
    EXPECT_EQ(first->host.data(), m_manager->HostServices());
    EXPECT_EQ(secondWindow->windowTitle(), "Plan [2]");
    EXPECT_FALSE(secondWindow->lblMsg()->isVisible());
    EXPECT_TRUE(secondWindow->wscontrol()->isVisible());
    EXPECT_TRUE(m_main.isEnabled());
    EXPECT_EQ(m_manager->ActiveSpace(), second);
    // The six hosts as one array 0 to 5; host 0 shown, the control right below it.
    const zyl::VbArray hosts = second->hosts.value<zyl::VbArray>();
    ASSERT_EQ(hosts.lbound(), 0);
    ASSERT_EQ(hosts.ubound(), 5);
    // The array must hold the window's own hosts in their order, and only host 0 is visible at the
    // start.
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(zyl::toObject(hosts.at(index)), secondWindow->ctlToolbar1(index)) << index;
        EXPECT_EQ(secondWindow->ctlToolbar1(index)->isVisible(), index == 0) << index;
    }
    EXPECT_EQ(secondWindow->wscontrol()->y(), secondWindow->ctlToolbar1(0)->height());
    EXPECT_EQ(secondWindow->wscontrol()->width(), secondWindow->widget()->width());
    // A bar the control builds later moves it below the grown host.
    auto* bars = qobject_cast<IActiveToolBars*>(secondWindow->ctlToolbar1(0)->SSActiveToolBars());
    ASSERT_NE(bars, nullptr);
    bars->addToolBar(QStringLiteral("Space"), false)->barTools()->addTool(QStringLiteral("ID_Open"))->setName("Open");
    // The layout is compared only after three turns of the event loop, since work posted in one
    // turn may post more for the next.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_GT(secondWindow->ctlToolbar1(0)->height(), 0);
    EXPECT_EQ(secondWindow->wscontrol()->y(), secondWindow->ctlToolbar1(0)->height());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(WorkspaceHostingTest, RequestsThatCannotBeServedAreIgnoredSilently) {
    const struct {
        const char* name;
        // Puts the fixture into the state the case needs; cases that differ in the request alone
        // leave it empty.
        std::function<void(WorkspaceHostingTest&)> arrange;
        QString info;
    } cases[] = {
        {"not connected", [](WorkspaceHostingTest&) { zylconn2::removeRecord(); }, hostingInfo("TEST_SPACE")},
        {"no add-in manager", [](WorkspaceHostingTest& t) { t.m_manager->setAddinManager(nullptr); }, hostingInfo("TEST_SPACE")},
        {"not XML", [](WorkspaceHostingTest&) {}, "<ZYL_WORKSPACE_INFO><TYPE>TEST_SPACE"},
        {"another root", [](WorkspaceHostingTest&) {}, hostingInfo("TEST_SPACE", "WORKSPACE")},
        {"no TYPE", [](WorkspaceHostingTest&) {}, "<ZYL_WORKSPACE_INFO><FILENAME>a</FILENAME></ZYL_WORKSPACE_INFO>"},
        {"empty TYPE", [](WorkspaceHostingTest&) {}, hostingInfo("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        m_manager->AddWorkspace(c.info);
        EXPECT_TRUE(m_area->subWindowList().isEmpty());
        EXPECT_EQ(m_manager->SpaceCounter(), 0);
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_TRUE(m_main.isEnabled());
        // Restores both things a case may have removed, so each case starts connected and with an
        // add-in manager and can fail for its own reason only.
        connect();
        m_manager->setAddinManager(&m_addins);
    }
    // The root element's name is compared in upper case.
    m_manager->AddWorkspace(hostingInfo("TEST_SPACE", "zyl_workspace_info"));
    // The key is 1 although six requests came before: an ignored request uses up no number.
    EXPECT_EQ(keys(), QStringList{"1"});
}

TEST_F(WorkspaceHostingTest, RefusedRequestsAreReportedInOneBox) {
    // A modal dialog open: the request waits for nothing and says why.
    {
        QDialog modal(&m_main);
        // The timer fires inside the event loop of exec(), when the dialog is really modal.
        // reject() is reached only if AddWorkspace returns, so a request that waited for the
        // dialog would never let the test go on.
        QTimer::singleShot(0, &modal, [&] {
            m_manager->AddWorkspace(hostingInfo("TEST_SPACE"));
            modal.reject();
        });
        modal.exec();
    }
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, "Close the open dialog first. ZYL PLM Client");
    EXPECT_TRUE(m_area->subWindowList().isEmpty());

    // An unknown type.
    zyltest::scriptedDialogs().clear();
    // No add-in file has this type, so the request ends before a window is made, unlike the broken
    // one below.
    m_manager->AddWorkspace(hostingInfo("UNKNOWN_SPACE"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, "Cannot load the add-in of the workspace type UNKNOWN_SPACE");
    EXPECT_TRUE(m_area->subWindowList().isEmpty());
    EXPECT_TRUE(m_main.isEnabled());

    // A control that cannot be made: the window's report, and the empty window stays.
    zyltest::scriptedDialogs().clear();
    m_manager->AddWorkspace(hostingInfo("BROKEN_SPACE"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).text.endsWith("zyltest.NoSuchControl")) << boxes().at(0).text.toStdString();
    ASSERT_EQ(m_area->subWindowList().size(), 1);
    auto* empty = qobject_cast<frmSpace*>(m_area->subWindowList().at(0));
    ASSERT_NE(empty, nullptr);
    // The window exists without a control and was not entered in the list of workspaces, so code
    // that goes through the windows of the area has to expect a null wscontrol().
    EXPECT_EQ(empty->wscontrol(), nullptr);
    EXPECT_EQ(m_manager->workSpaces().Count(), 0);
    EXPECT_TRUE(m_main.isEnabled());
    // Closing it asks nothing.
    EXPECT_TRUE(empty->close());
}

TEST_F(WorkspaceHostingTest, NoToAllClosesEveryDirtyWorkspaceAfterOneQuestion) {
    for (int i = 0; i < 3; ++i) open()->dirty = true;
    // One answer is planned for three dirty workspaces; it must be carried over to the other two.
    answerQuestions({5});
    EXPECT_TRUE(m_manager->CloseAllWorkspaces());
    EXPECT_EQ(m_questions, 1);
    EXPECT_EQ(m_questionTexts, QStringList{"Do you want to save the changes to Plan?"});
    // Closed windows and their controls are released through the event loop, so it has to turn
    // before they are counted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_area->subWindowList().isEmpty());
    for (const auto& control : WorkspaceTestControl::made()) {
        // The entries become null when their control is destroyed; only a survivor can be asked
        // for its calls.
        if (control) {
            EXPECT_FALSE(control->calls.contains("Save"));
        }
    }
    // An answer to all holds for one pass. Were it kept, the next pass would close dirty
    // workspaces without asking.
    EXPECT_EQ(m_manager->SaveAllAnswer(), 0);
    EXPECT_EQ(m_manager->ActiveSpace(), nullptr);
    EXPECT_EQ(m_mainFrame.calls.last(), "ToggleMainState(4)");
    // Keys go on after the closed ones.
    open();
    // Three were opened before, so this is the fourth; closing doesn't set the counter back.
    EXPECT_EQ(keys(), QStringList{"4"});
}

TEST_F(WorkspaceHostingTest, CancelOnTheSecondKeepsTheSecondAndThird) {
    for (int i = 0; i < 3; ++i) open()->dirty = true;
    // Yes saves and closes the first, cancel ends the pass at the second. The third is never
    // asked, so two questions are counted and keys 2 and 3 remain.
    answerQuestions({1, 3});
    EXPECT_FALSE(m_manager->CloseAllWorkspaces());
    EXPECT_EQ(m_questions, 2);
    EXPECT_EQ(keys(), (QStringList{"2", "3"}));
    // Either the control is gone already or it has recorded the save; both are accepted, since the
    // time of its release is not the point here.
    EXPECT_TRUE(WorkspaceTestControl::made().at(0).isNull() || WorkspaceTestControl::made().at(0)->calls.contains("Save"));
    EXPECT_EQ(m_manager->SaveAllAnswer(), 0);
    // State 3 is the last one sent while workspaces remain, against 4 once the last has closed.
    EXPECT_EQ(m_mainFrame.calls.last(), "ToggleMainState(3)");
}

TEST_F(WorkspaceHostingTest, ModifiedWorkspacesOfTheCpcTypesAreDroppedWithATraceEntry) {
    const QString trace = m_tree.folder("TEMP_DIR") + "zyltrace.log";
    // Starts from an empty log, so the entry found at the end comes from this closing.
    zyltest::writeFile(trace, "");
    const QPointer<WorkspaceTestControl> control = open(QStringLiteral("CPC_DOC_COLLECTION"));
    ASSERT_NE(control, nullptr);
    control->dirty = true;
    EXPECT_TRUE(m_manager->CloseAllWorkspaces());
    // The control is dirty like those of the other tests, yet no question comes: the type alone
    // decides. No answer is planned either.
    EXPECT_EQ(m_questions, 0);
    EXPECT_TRUE(control.isNull()) << "the closed workspace's control is released";
    EXPECT_TRUE(zyltest::readFile(trace).contains("Dropped the unsaved changes of workspace 1 (CPC_DOC_COLLECTION)"));
}

TEST_F(WorkspaceHostingTest, AYesWhoseSaveIsCancelledKeepsTheWindowAndTheNextIsAskedAgain) {
    WorkspaceTestControl* first = open();
    WorkspaceTestControl* second = open();
    first->dirty = second->dirty = true;
    first->saveCancels = true;
    // Yes to all is given for the first, but its save is cancelled, so the window stays and the
    // answer is dropped. The second is then asked by itself and closed with no. A cancelled save
    // thus doesn't end the pass as the cancel button does, but the result is still false.
    answerQuestions({4, 2});
    EXPECT_FALSE(m_manager->CloseAllWorkspaces());
    EXPECT_EQ(m_questions, 2) << "Yes to all did not cover the second once the first save was cancelled";
    EXPECT_EQ(keys(), QStringList{"1"});
    EXPECT_TRUE(first->calls.contains("Save"));
}

// An error while asking, reading IsDirty or saving keeps the window: nothing is dropped unsaved.
TEST_F(WorkspaceHostingTest, AnErrorInTheUnloadQueryKeepsTheWindowOpen) {
    WorkspaceTestControl* failingSave = open();
    failingSave->dirty = true;
    failingSave->saveFails = true;
    answerQuestions({1});
    // Closes the single window rather than running the pass, so the query is tested on its own.
    // Yes was answered, but the save failed, and close() returns false.
    EXPECT_FALSE(m_manager->windowOf("1")->close());
    EXPECT_EQ(keys(), QStringList{"1"});

    // No answer is planned for this close: reading IsDirty fails before there is anything to ask.
    failingSave->dirtyFails = true;
    EXPECT_FALSE(m_manager->windowOf("1")->close());
    EXPECT_EQ(keys(), QStringList{"1"});

    // A clean workspace closes without a question; its control is cleaned up.
    failingSave->dirtyFails = failingSave->saveFails = failingSave->dirty = false;
    // The first close counted one question; the count starts again to show that the clean one adds
    // none.
    m_questions = 0;
    EXPECT_TRUE(m_manager->windowOf("1")->close());
    EXPECT_EQ(m_questions, 0);
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(WorkspaceHostingTest, TheControlsEventsActOnTheManager) {
    WorkspaceTestControl* first = open();
    WorkspaceTestControl* second = open();
    // The cached copy is the sign that SAVE was carried out: it must survive the lower-case action
    // and be gone after the real one.
    const QString cached = modCache::GetCacheFolder() + "plan.zylitm";
    zyltest::writeFile(cached, "<X/>");
    // An event name in other letter case is the same event; an action in lower case is none.
    m_manager->windowOf("2")->setWindowTitle("old");
    second->caption = "Renamed";
    emit second->workspaceevent("<XML><KEY>2</KEY><ACTION>save</ACTION></XML>");
    EXPECT_TRUE(QFile::exists(cached));
    emit second->workspaceevent("<XML><KEY>2</KEY><ACTION>UPDATE_TITLE_SPACE</ACTION></XML>");
    EXPECT_EQ(m_manager->windowOf("2")->windowTitle(), "Renamed [2]");
    // Text that is no XML and an event without an ACTION are both passed over, and the control's
    // next event still works.
    emit second->WorkspaceEvent("not xml");
    emit second->WorkspaceEvent("<XML><KEY>2</KEY></XML>");
    second->raiseEvent("SAVE");
    EXPECT_FALSE(QFile::exists(cached));
    EXPECT_TRUE(m_mainFrame.calls.contains("RefreshStencilSpaces"));
    // GOT_FOCUS makes the workspace active.
    first->raiseEvent("GOT_FOCUS");
    EXPECT_EQ(m_manager->ActiveSpace(), first);
    // CLOSE closes the window; after the last one the state is 4 (no workspace: 6).
    first->raiseEvent("CLOSE");
    EXPECT_EQ(keys(), QStringList{"2"});
    // Emptied so that the state 4 found below can only come from closing the last workspace.
    m_mainFrame.calls.clear();
    second->raiseEvent("CLOSE");
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_EQ(m_manager->ActiveSpace(), nullptr);
    EXPECT_TRUE(m_mainFrame.calls.contains("ToggleMainState(4)"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_area->subWindowList().isEmpty());
}

TEST_F(WorkspaceHostingTest, TheCachedCopyIsNamedByTheFilesBaseNameOnly) {
    WorkspaceTestControl* control = open();
    const QString outside = m_tree.path("outside.zylitm");
    zyltest::writeFile(outside, "<X/>");
    const QString inCache = modCache::GetCacheFolder() + "outside.zylitm";
    zyltest::writeFile(inCache, "<X/>");
    // The path leads out of the cache folder by "../". Joined to that folder as it stands, it
    // would name the file outside; reduced to outside.zylitm, it names the copy in the cache, and
    // only that one may be removed.
    control->fileFullPath = QDir(modCache::GetCacheFolder()).relativeFilePath(outside);
    // Without the leading "../" both ways of forming the name would hit the same file and the test
    // would show nothing.
    ASSERT_TRUE(control->fileFullPath.startsWith("../"));
    control->raiseEvent("SAVE");
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(inCache));
}

TEST_F(WorkspaceHostingTest, ALoadThatFailsClosesItsWindow) {
    // The control closes its own window on a failed load (its CLOSE event).
    WorkspaceTestControl::registerComponent();
    // Takes the place of the usual factory. It has to append to made() itself, because open()
    // recognises a new control by that list alone.
    zyl::registerComponent(QString::fromLatin1(WorkspaceTestControl::progId), [] {
        auto control = std::make_shared<WorkspaceTestControl>();
        control->loadResult = false;
        WorkspaceTestControl::made().append(control.get());
        return std::static_pointer_cast<QObject>(control);
    });
    const QPointer<WorkspaceTestControl> control = open();
    ASSERT_FALSE(WorkspaceTestControl::made().isEmpty());
    // Checked before the event loop turns: the window is closed during Load, but the control must
    // not be destroyed until that call is over.
    EXPECT_FALSE(WorkspaceTestControl::deletedInOwnCall()) << "the control lives until its Load has returned";
    QCoreApplication::processEvents();
    EXPECT_TRUE(keys().isEmpty());
    EXPECT_TRUE(control.isNull()) << "the closed workspace's control is released";
    EXPECT_TRUE(m_area->subWindowList().isEmpty());
    EXPECT_TRUE(m_main.isEnabled());
    // Puts the usual factory back, so no later request gets a control whose load fails.
    WorkspaceTestControl::registerComponent();
}

// A workspace closed from inside its control (a tool whose command closes it, the control's
// own CLOSE event) goes only once the control's call has returned.
TEST_F(WorkspaceHostingTest, AWindowClosedFromInsideItsControlReleasesItAfterTheCall) {
    for (const bool byTool : {true, false}) {
        SCOPED_TRACE(byTool ? "a tool click that closes" : "its own CLOSE event");
        WorkspaceTestControl::deletedInOwnCall() = false;
        QPointer<WorkspaceTestControl> control = open();
        ASSERT_FALSE(control.isNull());
        control->closeOnTool = true;
        if (byTool) {
            // Only the object name matters to the control, so a plain QObject serves as the tool.
            QObject tool;
            tool.setObjectName("ID_Close");
            // The window is found by the control's own key, as the counter goes on from the first
            // pass to the second.
            QObject* bars = m_manager->windowOf(control->key)->ctlToolbar1(0)->SSActiveToolBars();
            ASSERT_NE(bars, nullptr);
            QMetaObject::invokeMethod(bars, "ToolClick", Q_ARG(QObject*, &tool));
        } else {
            // The event is raised from the test, so the count of running calls is raised and
            // lowered by hand around it; a release in between would then be noticed.
            ++control->inCall;
            control->raiseEvent("CLOSE");
            EXPECT_FALSE(control.isNull()) << "alive while its own event runs";
            --control->inCall;
        }
        EXPECT_FALSE(WorkspaceTestControl::deletedInOwnCall());
        // The release was only put off; this turn of the loop carries it out.
        QCoreApplication::processEvents();
        EXPECT_TRUE(control.isNull());
        EXPECT_TRUE(keys().isEmpty());
        EXPECT_TRUE(m_area->subWindowList().isEmpty());
    }
}

// A window deleted without its unload query (the main window torn down, a window deleted from
// code) leaves no entry behind: closing another workspace afterwards picks the next active one
// from the list and must not read a control that is gone.
TEST_F(WorkspaceHostingTest, AWindowDeletedWithoutItsQueryLeavesNoEntry) {
    const QPointer<WorkspaceTestControl> first = open();
    const QPointer<WorkspaceTestControl> second = open();
    const QPointer<WorkspaceTestControl> third = open();
    ASSERT_FALSE(first.isNull() || second.isNull() || third.isNull());
    delete m_manager->windowOf(first->key);
    // Handles the pending deferred deletions and no other events, so the control's end follows
    // from deleting the window alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(keys(), (QStringList{second->key, third->key}));
    // The second was not the last opened, but its closing makes the manager choose again. With the
    // first's entry still in the list, the choice could fall on a destroyed control; the third is
    // the only right one.
    m_manager->CloseWorkSpace(second->key);
    QCoreApplication::processEvents();
    EXPECT_EQ(keys(), QStringList{third->key});
    EXPECT_EQ(m_manager->ActiveSpace(), third.data());
}

TEST_F(WorkspaceHostingTest, ToolEventsOfEveryHostReachTheControl) {
    WorkspaceTestControl* control = open();
    frmSpace* window = m_manager->windowOf("1");
    QObject tool;
    tool.setObjectName("ID_Tool");
    // Host 3 is hidden at the start, which shows that the events are connected for more than the
    // visible host.
    QObject* bars = window->ctlToolbar1(3)->SSActiveToolBars();
    ASSERT_NE(bars, nullptr);
    QMetaObject::invokeMethod(bars, "ToolClick", Q_ARG(QObject*, &tool));
    QMetaObject::invokeMethod(bars, "ToolDropDown", Q_ARG(QObject*, &tool), Q_ARG(int, 10), Q_ARG(int, 20));
    QMetaObject::invokeMethod(bars, "ComboCloseUp", Q_ARG(QObject*, &tool));
    EXPECT_TRUE(control->calls.contains("ToolClick:ID_Tool"));
    EXPECT_TRUE(control->calls.contains("ToolDropDown:ID_Tool:10:20"));
    // Of the three events only this one carries the number of the host, here 3; the drop-down
    // carries its position, 10 and 20.
    EXPECT_TRUE(control->calls.contains("ComboCloseUp:3:ID_Tool"));
}

TEST_F(WorkspaceHostingTest, TheHostAndOtherCallersReachTheManagerByName) {
    // The Host opens a workspace through the program's manager; its ActiveWorkspace follows.
    zyl::CallByName(m_manager->HostServices(), QStringLiteral("AddWorkspace"), {hostingInfo("TEST_SPACE")});
    ASSERT_EQ(keys(), QStringList{"1"});
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(m_manager->HostServices(), QStringLiteral("ActiveWorkspace"))),
              WorkspaceTestControl::made().last().data());
    // Window activation reports the workspace as active.
    open();
    m_area->setActiveSubWindow(m_manager->windowOf("1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_manager->ActiveSpace(), WorkspaceTestControl::made().at(0).data());
    // By name, with the optional arguments of CloseWorkSpace and its Cancel written back.
    QVariantList args{QStringLiteral("2"), qint16(0), qint16(0)};
    // Called in lower case, as names are matched without regard to case. Key 2 is closed, and the
    // first workspace stays.
    zyl::CallByName(m_manager.get(), QStringLiteral("closeworkspace"), args);
    EXPECT_EQ(keys(), QStringList{"1"});
    // The counter tells how many were opened, not how many are open: it is still 2 with one
    // workspace left.
    EXPECT_EQ(zyl::GetProperty(m_manager.get(), QStringLiteral("spacecounter")).toInt(), 2);
    // A controller without the window list and the application bar: focus, save and close
    // go on without a box.
    QObject bareController;
    m_manager->setMainFrame(&bareController);
    WorkspaceTestControl* third = open();
    ASSERT_NE(third, nullptr);
    third->raiseEvent("SAVE");
    third->raiseEvent("CLOSE");
    EXPECT_EQ(keys(), QStringList{"1"});
    EXPECT_TRUE(boxes().isEmpty());
    // bareController is destroyed when this test ends, before TearDown deletes the windows; the
    // manager must not be left with a pointer to it.
    m_manager->setMainFrame(&m_mainFrame);
}

}  // namespace

#include "WorkspaceHostingTest.moc"
