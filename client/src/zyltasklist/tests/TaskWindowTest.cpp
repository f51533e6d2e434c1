// The task-list window against the sample server as ben: its rows, tools and status line,
// the grid's column rules and layout saving, the pop-up menus, the mark-as-read delay, and
// the commands that open a workspace, skip or redo a step, keep the selection after an
// approval in a tab, and show the engine's messages.

#include "Automation.h"
#include "FlexGrid.h"
#include "FlexGridConstants.h"
#include "MainApplicationStandIn.h"
#include "TaskListCodes.h"
#include "TaskListTestSupport.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "clsMainForm.h"
#include "clsTaskList.h"
#include "clsTimer.h"
#include "clsXmlWrapper.h"
#include "frmTaskList.h"
#include "modEnvironment.h"
#include "modTaskList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace tasklisttest;

namespace {

using WindowTestApplication = zyltest::MainApplicationStandIn;

// Closes any pop-up menu as soon as it shows, so a right click never waits for a person.
class PopupCloser {
public:
    PopupCloser() {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

class TaskWindow : public ::testing::Test {
protected:
    void SetUp() override {
        reseed();
        zyltest::scriptedDialogs().clear();
        WindowTestApplication::busy = false;
        WindowTestApplication::workspaces().opened.clear();
        zyl::registerComponent("zyl.Application", [] { return std::make_shared<WindowTestApplication>(); });
    }
    void TearDown() override {
        zyl::unregisterComponent("zyl.Application");
        m_engine.reset();
        QCoreApplication::processEvents();
    }
    // The engine loaded, listed and its window shown.
    void open() {
        m_engine = std::make_unique<clsTaskList>();
        ASSERT_TRUE(m_engine->load());
        m_engine->Refresh();
        m_engine->Visible(true);
        ASSERT_TRUE(form());
    }
    clsMainForm* controller() const { return m_engine->MainForm(); }
    frmTaskList* form() const { return controller() ? controller()->Form() : nullptr; }
    zyl::FlexGrid* grid() const { return form()->fgTasks(); }
    QString cell(int row, const char* key) const { return grid()->TextMatrix(row, grid()->ColIndex(key)); }
    static QByteArray tasks(const QList<QByteArray>& elements) {
        QByteArray all;
        for (const QByteArray& e : elements) all += e;
        return replyWith("QueryToDoList", "<TASKS>" + all + "</TASKS>");
    }
    // The requests of the window and the engine (the detail tabs' own queries left out).
    QStringList windowMethods() const {
        QStringList out;
        for (const QString& m : m_relay.methods())
            if (m != "QueryTaskRelatedObjects") out << m;
        return out;
    }
    QStringList boxTexts() const {
        QStringList out;
        for (const auto& r : zyltest::scriptedDialogs().records()) out << r.text;
        return out;
    }

    SettingsFileScope m_settings;
    RequestRelay m_relay;
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsTaskList> m_engine;
};

}  // namespace

TEST_F(TaskWindow, ShowsTheTasksWithToolsThatFollowTheSelectedTask) {
    open();
    EXPECT_EQ(form()->windowTitle(), modTaskList::ResText("LBL_TASLLIST_CAPTION"));
    ASSERT_EQ(grid()->Rows(), 2);
    EXPECT_EQ(cell(1, "EO_USER_TASK.EO_ID"), "EO-1");
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_TRUE(grid()->Cell(zyl::flex::cpFontBold, 1, 4).toBool()) << "an unread task is bold";
    const int taskPic = grid()->ColIndex("FLAGS.TASK_PIC");
    EXPECT_FALSE(grid()->Cell(zyl::flex::cpPicture, 1, taskPic).isNull()) << "the task's picture";
    EXPECT_EQ(grid()->TextMatrix(1, taskPic), "") << "a picture cell shows no text";
    const QString status = "1 " + modTaskList::ResText("LBL_TASKLIST_ITEM") + modTaskList::ResText("LBL_TASKLIST_COMMA") +
                           " 1 " + modTaskList::ResText("LBL_TASKLIST_UNREAD");
    EXPECT_EQ(status, "1 item, 1 unread");
    EXPECT_EQ(form()->StatReadUnRead()->text(), status);
    EXPECT_EQ(form()->StatReadUnRead()->toolTip(), status);
    const struct {
        const char* tool;
        bool enabled;
    } tools[] = {{"ID_AcceptTask", true},  {"ID_Approve", false},     {"ID_Change_Project", false}, {"ID_Print", false},
                 {"ID_Print_Preview", false}, {"ID_Find", true},   {"ID_ViewWorkflow", true},    {"ID_MarkAsRead", true},
                 {"ID_MarkAsUnread", false}, {"ID_Refresh", true}, {"ID_About", true}};
    for (const auto& t : tools) EXPECT_EQ(form()->ToolEnabled(t.tool), t.enabled) << t.tool;
    // A picture of the window for a person to look at, when asked for.
    if (qEnvironmentVariableIsSet("ZYL_SNAPSHOT_DIR"))
        form()->grab().save(qEnvironmentVariable("ZYL_SNAPSHOT_DIR") + "/tasklist-window.png");
    EXPECT_EQ(controller()->CurrentTaskKey(), m_engine->Tasks().CurrentTask() ? clsTasksCollection::taskKey("20", "EO-1", "R-ECO") : "")
        << "the engine's current task is the selected row";

    // A task of another project offers the change of project.
    m_relay.planReply("QueryToDoList", tasks({taskElement({{"FLAGS.IS_CURRENT_PROJECT", "No"}})}));
    controller()->DoCommand("Refresh");
    EXPECT_TRUE(form()->ToolEnabled("ID_Change_Project"));
}

TEST_F(TaskWindow, AnEmptyListDisablesFindAndEveryTaskTool) {
    m_relay.planReply("QueryToDoList", replyWith("QueryToDoList", "null"));
    open();
    EXPECT_EQ(grid()->Rows(), 1);
    for (const char* tool : {"ID_Find", "ID_Approve", "ID_AcceptTask", "ID_ViewWorkflow", "ID_Change_Project", "ID_MarkAsRead"})
        EXPECT_FALSE(form()->ToolEnabled(tool)) << tool;
    for (const char* tool : {"ID_Refresh", "ID_Preferences", "ID_Customize", "ID_Close", "ID_About"})
        EXPECT_TRUE(form()->ToolEnabled(tool)) << tool;
    EXPECT_TRUE(form()->StatReadUnRead()->text().startsWith("0 "));
}

// The command keys of "mnuTaskList.xml" are checked as the bars are built: a key the task list
// takes no command for leaves one line in the log naming the file and the key, and its tool
// stays disabled whatever the selection says.
TEST_F(TaskWindow, CommandKeysNothingTakesAreDisabledWhenTheBarsAreBuilt) {
    EXPECT_TRUE(clsMainForm::TakesCommand("About"));
    EXPECT_FALSE(clsMainForm::TakesCommand("about")) << "keys are compared exactly";
    EXPECT_FALSE(clsMainForm::TakesCommand("AboutBox"));
    const QString file = modEnvironment::GetFolderPath("SETTINGS_DIR") + "mnuTaskList.xml";
    const QByteArray shipped = zyltest::readFile(file);
    ASSERT_TRUE(shipped.contains("ACTION=\"About\""));
    struct Restore {
        QString path;
        QByteArray bytes;
        ~Restore() { zyltest::writeFile(path, bytes); }
    } restore{file, shipped};
    QByteArray changed = shipped;
    zyltest::writeFile(file, changed.replace("ACTION=\"About\"", "ACTION=\"AboutBox\""));
    zyltest::LogCapture log;
    open();
    EXPECT_FALSE(form()->ToolEnabled("ID_About"));
    EXPECT_TRUE(form()->ToolEnabled("ID_Refresh"));
    EXPECT_EQ(log.linesWith("mnuTaskList.xml: the command \"AboutBox\"").size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.linesWith("the command").size(), 1);
}

// Columns 0 to 5 stay; another column dropped at 0 to 5 lands at 6; other moves stand.
TEST_F(TaskWindow, ColumnMovesKeepTheFirstSixColumnsInPlace) {
    open();
    const struct {
        int col, position, landed;
    } moves[] = {{3, 0, 3}, {3, 9, 3}, {0, 4, 0}, {8, 2, 6}, {8, 5, 6}, {8, 10, 10}, {7, 6, 6}};
    for (const auto& m : moves) {
        int position = m.position;
        emit grid()->BeforeMoveColumn(m.col, &position);
        EXPECT_EQ(position, m.landed) << m.col << " to " << m.position;
    }
}

TEST_F(TaskWindow, ResizingIsRefusedForLockedColumnsAndSavedAtOnceForOthers) {
    open();
    bool cancel = false;
    emit grid()->BeforeUserResize(0, grid()->ColIndex("FLAGS.TASK_PIC"), &cancel);
    EXPECT_TRUE(cancel) << "RESIZE_LOCK";
    cancel = false;
    const int description = grid()->ColIndex("EO_USER_TASK.DESCRIPTION");
    emit grid()->BeforeUserResize(0, description, &cancel);
    EXPECT_FALSE(cancel);
    grid()->setColWidth(description, 4321);
    emit grid()->AfterUserResize(0, description);
    const QByteArray saved = zyltest::readFile(clsTaskList::SettingsPath());
    EXPECT_TRUE(saved.contains("4321")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<PREFERENCE>")) << "the rest of the file is kept";
}

TEST_F(TaskWindow, RightClicksOpenThePopupOfWhatIsUnderThePointer) {
    m_relay.planReply("QueryToDoList",
                      tasks({taskElement(), taskElement({{"EO_USER_TASK.EO_ID", "EO-9"}, {"FLAGS.IS_CURRENT_PROJECT", "NO"}})}));
    open();
    PopupCloser closer;
    const struct {
        int row;
        Qt::MouseButton button;
        const char* popup;
    } clicks[] = {{0, Qt::RightButton, "ID_PoPUpMainPanCol"},
                  {2, Qt::RightButton, "ID_PopUpTaskDiffProj"},
                  {1, Qt::RightButton, "ID_PopUpTask"},
                  {2, Qt::LeftButton, ""}};
    for (const auto& c : clicks) {
        const QPoint at = grid()->cellRect(c.row, 4).center();
        form()->fgTasks()->setFocus();
        QTest::mouseClick(grid()->viewport(), c.button, {}, at);
        if (c.button == Qt::LeftButton) {
            EXPECT_EQ(form()->LastPopupMenu(), "ID_PopUpTask") << "a left click opens nothing";
        } else {
            EXPECT_EQ(form()->LastPopupMenu(), c.popup) << "row " << c.row;
        }
    }
}

// A task selected longer than the delay and then left is marked (code 104); left earlier,
// or with a delay of 0, it is not; a read row does not restart the delay.
TEST_F(TaskWindow, MarkAsReadFollowsTheDelay) {
    const QByteArray unread2 = taskElement({{"EO_USER_TASK.EO_ID", "EO-2"}});
    const QByteArray read3 = taskElement({{"EO_USER_TASK.EO_ID", "EO-3"}, {"EO_USER_TASK.JUST_ARRIVED_FLAG", ""}});
    const struct {
        const char* name;
        int delayMs;
        bool wait;
        bool marked;
    } cases[] = {{"waited", 30, true, true}, {"left early", 60000, false, false}, {"delay 0", 0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_relay.planReply("QueryToDoList", tasks({taskElement(), unread2, read3}));
        open();
        clsTimer* timer = m_engine->MarkReadTimer();
        timer->setEnabled(false);
        timer->setInterval(c.delayMs);
        QSignalSpy actions(controller(), &clsMainForm::ActionEvent);
        form()->SelectRow(2);  // an unread task starts the delay
        EXPECT_EQ(timer->Enabled(), c.delayMs > 0);
        // The delay's tick is awaited (under load it may come late); with no delay there is no
        // tick to wait for, and a moment shows that nothing marks the row meanwhile.
        if (c.wait && c.delayMs > 0) EXPECT_TRUE(QTest::qWaitFor([&] { return m_engine->MarkReadElapsed(); }, 10000));
        else if (c.wait) QTest::qWait(50);
        form()->SelectRow(3);
        bool marked = false;
        for (const auto& a : actions) marked = marked || a.at(0).toInt() == EnumMartAsRead;
        EXPECT_EQ(marked, c.marked);
        m_engine.reset();
    }
    // A read row leaves a running delay alone.
    m_relay.planReply("QueryToDoList", tasks({taskElement(), unread2, read3}));
    open();
    clsTimer* timer = m_engine->MarkReadTimer();
    timer->setInterval(60000);
    form()->SelectRow(2);
    m_engine->setMarkReadElapsed(true);
    form()->SelectRow(3);
    QSignalSpy actions(controller(), &clsMainForm::ActionEvent);
    form()->UpdateToolState();
    EXPECT_FALSE(m_engine->MarkReadElapsed()) << "leaving row 2 marked it and cleared the flag";
}

// The list read again is no user leaving the task he read: with the delay passed on the
// chosen task, the refill marks nothing as read (it marked the task held from before the
// refresh and showed its row unread while the list held it read); the task stays chosen, its
// row and the list agree, and its delay starts again.
TEST_F(TaskWindow, AListReadAgainMarksNothingAsRead) {
    const QList<QByteArray> listed = {taskElement(), taskElement({{"EO_USER_TASK.EO_ID", "EO-2"}})};
    m_relay.planReply("QueryToDoList", tasks(listed));
    open();
    clsTimer* timer = m_engine->MarkReadTimer();
    timer->setInterval(60000);
    form()->SelectRow(2);
    ASSERT_TRUE(timer->Enabled());
    m_engine->setMarkReadElapsed(true);
    m_relay.clear();
    m_relay.planReply("QueryToDoList", tasks(listed));
    m_engine->Refresh();
    EXPECT_EQ(windowMethods(), QStringList{"QueryToDoList"}) << "no StepMarkAsRead";
    ASSERT_EQ(grid()->Row(), 2);
    EXPECT_EQ(cell(2, "EO_USER_TASK.EO_ID"), "EO-2");
    EXPECT_EQ(cell(2, "MARK_AS_UNREAD"), "1");
    EXPECT_EQ(m_engine->Tasks().CountNewTasks(), 2);
    EXPECT_FALSE(m_engine->MarkReadElapsed());
    EXPECT_TRUE(timer->Enabled()) << "the chosen unread task's delay runs again";
    EXPECT_TRUE(form()->ToolEnabled("ID_MarkAsRead"));
    EXPECT_FALSE(form()->ToolEnabled("ID_MarkAsUnread"));
}

TEST_F(TaskWindow, OpeningTheOrderAsksForThePickUpAndHandsTheWorkspaceInfo) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsMainForm:openAttachedWorkSpace"));
    open();
    // No: nothing opens.
    zyltest::scriptedDialogs().planButton(zyl::vb::No);
    controller()->DoCommand("OpenInStructure");
    ASSERT_EQ(boxTexts(), QStringList{modTaskList::ResText("MSG_TASKLIST_ACCEPT")});
    QTest::qWait(1200);
    EXPECT_TRUE(WindowTestApplication::workspaces().opened.isEmpty());

    // Busy: the box names the product and nothing opens.
    zyltest::scriptedDialogs().clear();
    WindowTestApplication::busy = true;
    QSignalSpy actions(controller(), &clsMainForm::ActionEvent);
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    controller()->DoCommand("OpenInCollection");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 2);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[1].text.contains(modTaskList::ResText("MSG_CLOSE_MODAL_FORM") + " " +
                                                                        modTaskList::ResText("LBL_ZYL_TITLE")));
    QTest::qWait(1200);
    EXPECT_TRUE(WindowTestApplication::workspaces().opened.isEmpty());

    // Yes: 103 (the pick-up), then exactly the workspace-info text.
    reseed();
    m_engine.reset();
    open();
    zyltest::scriptedDialogs().clear();
    WindowTestApplication::busy = false;
    QSignalSpy picked(controller(), &clsMainForm::ActionEvent);
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    controller()->DoCommand("OpenInStructure");
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(picked.first().at(0).toInt(), EnumAcceptTask);
    ASSERT_TRUE(QTest::qWaitFor([] { return !WindowTestApplication::workspaces().opened.isEmpty(); }, 5000));
    EXPECT_EQ(WindowTestApplication::workspaces().opened,
              QStringList{"<ZYL_WORKSPACE_INFO><TYPE>EO_STRUCTURE</TYPE><ROOT_OBJECTS><OBJECT_TYPE Value ='EO'><KEYS>"
                          "<EO.EO_ID Value ='EO-1'/></KEYS></OBJECT_TYPE></ROOT_OBJECTS></ZYL_WORKSPACE_INFO>"});
}

// Skip sends the fragment with a blank after each closing key tag; the soft failures (no
// text, "E-0039" in any case, the code "E-000039-WF-PROGRESS") are shown plainly, and skip
// then refills the grid; another failure is an error box with the decoded text.
TEST_F(TaskWindow, SkipAndRedoSendTheStepAndShowTheirFailures) {
    open();
    m_relay.clear();
    m_relay.planReply("StepSkip", replyWith("StepSkip", ""));
    controller()->DoCommand("SkipCurrentStep");
    // The step changed on the server: the list is asked for again.
    ASSERT_EQ(windowMethods(), (QStringList{"StepSkip", "QueryToDoList"}));
    EXPECT_EQ(m_relay.fragment(int(m_relay.methods().indexOf("StepSkip")), "OBJECTS"),
              "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID> "
              "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID> <EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID> "
              "</IN_OBJECT></OBJECTS>");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    EXPECT_EQ(grid()->Rows(), 2);

    const auto failure = [](const char* code, const char* text) {
        return "<Message><Code>" + QByteArray(code) + "</Code><Description>" + QByteArray(text) + "</Description></Message>";
    };
    const struct {
        const char* description;
        const char* code;
        const char* text;
        bool plain;
    } cases[] = {
        {"lower-case code in the text", "E-000039-WF-PROGRESS", "step not active (e-0039)", true},
        {"the code alone", "E-000039-WF-PROGRESS", "step not active", true},
        {"another failure", "W-002013-WF-USER-NO-AUTH", "ben may not &amp; cannot", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        zyltest::scriptedDialogs().clear();
        m_relay.planReply("StepSkip", replyWith("StepSkip", "", "FAILED", failure(c.code, c.text)));
        controller()->DoCommand("SkipCurrentStep");
        const auto& boxes = zyltest::scriptedDialogs().records();
        ASSERT_EQ(boxes.size(), 1);
        if (c.plain) {
            EXPECT_EQ(boxes[0].icon(), 0);
        } else {
            EXPECT_EQ(boxes[0].text, "ben may not & cannot");
            EXPECT_EQ(boxes[0].icon(), zyl::vb::Exclamation);
        }
    }
}

TEST_F(TaskWindow, RedoOfARejectedOrderIsRefusedByTheServerAndLeavesTheGrid) {
    m_relay.planReply("QueryToDoList",
                      tasks({taskElement({{"EO_USER_TASK.EO_ID", "EO-3"}, {"EO_USER_TASK.ROUTE_ID", "R-DCO"},
                                          {"EO_USER_TASK.STEP_ID", "10"}, {"FLAGS.ACTION_REDO_CURRENT_STEP", "1"}})}));
    open();
    m_relay.clear();
    controller()->DoCommand("RedoCurrentStep");
    EXPECT_EQ(windowMethods(), QStringList{"StepRedo"}) << "no refresh after a refused redo";
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].icon(), 0);
    EXPECT_EQ(cell(1, "EO_USER_TASK.EO_ID"), "EO-3");
}

TEST_F(TaskWindow, AnApprovalInATabKeepsTheSameTaskSelected) {
    const QByteArray a = taskElement();
    const QByteArray b = taskElement({{"EO_USER_TASK.EO_ID", "EO-7"}});
    m_relay.planReply("QueryToDoList", tasks({a, b}));
    open();
    form()->SelectRow(2);
    ASSERT_EQ(cell(2, "EO_USER_TASK.EO_ID"), "EO-7");
    // The refresh lists the task first now.
    m_relay.planReply("QueryToDoList", tasks({b, a}));
    form()->ctlTabs1_TabsEvent("<XML><METHOD>ObjectApproved</METHOD></XML>");
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(controller()->CurrentTaskField("EO_USER_TASK.EO_ID"), "EO-7");
}

// The list read again (its timer, Refresh) keeps the task the user chose, wherever it stands
// now; a chosen task that has gone leaves the refill's first row chosen.
TEST_F(TaskWindow, ARefreshKeepsTheChosenTask) {
    const QByteArray a = taskElement();
    const QByteArray b = taskElement({{"EO_USER_TASK.EO_ID", "EO-7"}});
    const QByteArray c = taskElement({{"EO_USER_TASK.EO_ID", "EO-8"}});
    m_relay.planReply("QueryToDoList", tasks({a, b}));
    open();
    form()->SelectRow(2);
    ASSERT_EQ(controller()->CurrentTaskField("EO_USER_TASK.EO_ID"), "EO-7");
    m_relay.planReply("QueryToDoList", tasks({c, a, b}));
    m_engine->Refresh();
    EXPECT_EQ(grid()->Row(), 3);
    EXPECT_EQ(controller()->CurrentTaskField("EO_USER_TASK.EO_ID"), "EO-7");
    m_relay.planReply("QueryToDoList", tasks({c, a}));
    m_engine->Refresh();
    EXPECT_EQ(grid()->Row(), 1);
    EXPECT_EQ(controller()->CurrentTaskField("EO_USER_TASK.EO_ID"), "EO-8");
}

// A tool's command holds the window's drawing, but a dialog it opens lets the window draw
// itself again behind the dialog (the closed menu must not stay on screen), with the normal
// pointer over the dialog; after the command the window draws as before.
TEST_F(TaskWindow, TheWindowDrawsAgainBehindTheDialogOfAToolCommand) {
    open();
    for (const char* tag : {"ID_RejectTask;RejectTask", "ID_DelegateTask;DelegateTask"}) {
        SCOPED_TRACE(tag);
        bool shown = false, drawing = false, busyPointer = true;
        zyltest::whenModalShown([&](QDialog* d) {
            shown = true;
            drawing = form()->updatesEnabled();
            busyPointer = QApplication::overrideCursor() != nullptr;
            d->reject();
        });
        form()->tbrTaskList_ToolClick(QString::fromLatin1(tag));
        ASSERT_TRUE(shown);
        EXPECT_TRUE(drawing);
        EXPECT_FALSE(busyPointer);
        EXPECT_TRUE(form()->updatesEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(TaskWindow, WithoutTabsTheWindowSaysSoAndStillWorks) {
    QByteArray text = zyltest::readFile(clsTaskList::SettingsPath());
    const int from = text.indexOf("<TABS>");
    const int to = text.indexOf("</TABS>") + 7;
    ASSERT_GT(from, 0);
    m_settings.write(text.left(from) + text.mid(to));
    open();
    EXPECT_TRUE(boxTexts().contains("can not find TABS node in file " +
                                    modEnvironment::GetFolderPath("SETTINGS_DIR") + "zylTaskList.xml"));
    EXPECT_EQ(grid()->Rows(), 2);
    EXPECT_TRUE(form()->ToolEnabled("ID_AcceptTask"));
}

// The engine's messages: a plain text in the critical box titled with the window's caption;
// the locked-files marker without a data part in the plain box too.
TEST_F(TaskWindow, EngineMessagesAreShown) {
    open();
    const struct {
        const char* text;
    } cases[] = {{"step refused"}, {"1111111 files are locked"}};
    for (const auto& c : cases) {
        zyltest::scriptedDialogs().clear();
        controller()->ShowTaskMessage(c.text);
        ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1) << c.text;
        EXPECT_EQ(zyltest::scriptedDialogs().records()[0].text, c.text);
        EXPECT_EQ(zyltest::scriptedDialogs().records()[0].icon(), zyl::vb::Critical);
        EXPECT_EQ(zyltest::scriptedDialogs().records()[0].title, modTaskList::ResText("LBL_TASLLIST_CAPTION"));
    }
}

// Preferences accepted: written into the file, 110 raised and the engine's timers re-armed.
TEST_F(TaskWindow, AcceptedPreferencesAreSavedAndApplied) {
    m_settings.write(SettingsFileScope::withIntervals("60", "5"));
    open();
    QSignalSpy actions(controller(), &clsMainForm::ActionEvent);
    zyltest::whenModalShown([](QDialog* d) {
        auto* box = d->findChild<QLineEdit*>("txtIntervalRef");
        ASSERT_TRUE(box);
        box->setText("90");
        d->findChild<QPushButton*>("cmdOK")->click();
    });
    controller()->DoCommand("Preferences");
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.last().at(0).toInt(), EnumRefreshPreferences);
    EXPECT_TRUE(zyltest::readFile(clsTaskList::SettingsPath()).contains("Interval=\" 90\""));
    EXPECT_EQ(m_engine->RefreshTimer()->Interval(), 90000);
}

// Commands not in the table, and printing, do nothing; a closed window only hides.
TEST_F(TaskWindow, UnknownCommandsAndPrintingDoNothingAndClosingHides) {
    open();
    QSignalSpy actions(controller(), &clsMainForm::ActionEvent);
    for (const char* command : {"", "refresh", "ID_Print", "ID_PrientPreview", "NoSuchCommand"}) controller()->DoCommand(command);
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join("|").toStdString();
    form()->close();
    EXPECT_FALSE(form()->isVisible());
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.last().at(0).toInt(), EnumFormUnloaded);
    EXPECT_TRUE(controller()->FormLoaded());
    m_engine->Visible(true);
    EXPECT_FALSE(form()->isVisible()) << "a later show does not show a hidden window";
}

// The column customiser: a column cleared there is hidden in the grid and in the file.
TEST_F(TaskWindow, CustomisedColumnsAreSavedAndShown) {
    open();
    zyltest::whenModalShown([](QDialog* d) {
        auto* list = d->findChild<QListWidget*>("lstColumns");
        ASSERT_TRUE(list);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == "EO_USER_TASK.PROJECT_ID")
                list->item(i)->setCheckState(Qt::Unchecked);
        d->accept();
    });
    controller()->DoCommand("Customize");
    EXPECT_TRUE(grid()->ColHidden(grid()->ColIndex("EO_USER_TASK.PROJECT_ID")));
    EXPECT_FALSE(grid()->ColHidden(grid()->ColIndex("EO_USER_TASK.EO_ID")));
    clsXmlWrapper saved;
    QString err;
    ASSERT_TRUE(saved.loadFile(clsTaskList::SettingsPath(), err));
    EXPECT_EQ(saved.selectSingleNode("//TASK_LIST/FIELDS/EO_USER_TASK.PROJECT_ID").getAttribute("VISIBLE"), "False");
}

// Help follows the help type of "zylhelp.xml": the address help opens its task-list page
// through the desktop; another type opens nothing. The web-site command opens only a web
// address.
TEST_F(TaskWindow, HelpAndTheWebSiteOpenOnlyWhatTheyShould) {
    open();
    const QString helpFile = modEnvironment::GetFolderPath("SETTINGS_DIR") + "zylhelp.xml";
    const QByteArray saved = zyltest::readFile(helpFile);
    const struct {
        const char* type;
        int opened;
    } cases[] = {{"HELP_XML", 1}, {"NONE", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        zyltest::writeFile(helpFile, "<HELP TYPE=\"" + QByteArray(c.type) +
                                         "\"><TASK_LIST_HELP>https://help.example.com/tasklist</TASK_LIST_HELP></HELP>");
        zyltest::scriptedDialogs().clear();
        controller()->DoCommand("LaunchWebHelp");
        int opened = 0;
        for (const auto& r : zyltest::scriptedDialogs().records())
            if (r.kind == zyl::ScriptedDialogs::Kind::OpenDocument && r.text.startsWith("https://help.example.com/tasklist")) ++opened;
        EXPECT_EQ(opened, c.opened);
    }
    zyltest::writeFile(helpFile, saved);
    if (saved.isEmpty()) QFile::remove(helpFile);

    zyltest::scriptedDialogs().clear();
    controller()->DoCommand("TovoOnTheWeb");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].kind, zyl::ScriptedDialogs::Kind::OpenDocument);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.startsWith("https://"));
}

// An outside component that cannot be made (the workflow-errors viewer, made absent here by a
// factory that makes nothing) names itself in a message, and the window goes on.
TEST_F(TaskWindow, AMissingComponentIsNamedAndTheWindowGoesOn) {
    open();
    zyl::registerComponent(QStringLiteral("zylwferrors.clswferrors"), [] { return std::shared_ptr<QObject>(); });
    controller()->DoCommand("DisplayErrors");
    zyl::unregisterComponent(QStringLiteral("zylwferrors.clswferrors"));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(boxTexts().first(), modTaskList::ResText("MSG_UNABLE_TO_CREATE_COMPONENT", {"zylwferrors.clswferrors"}));
    EXPECT_EQ(grid()->Rows(), 2);
}


// A task tool that is disabled says why, in its tip and, for approving, on the status line;
// the order's state reads as the user reads it.
TEST_F(TaskWindow, ADisabledAnswerSaysWhyAndTheStateIsReadable) {
    open();
    EXPECT_EQ(cell(1, "EO_USER_TASK.STATUS_TEXT"), modTaskList::ResText("LBL_WF_STATUS_IN_PROGRESS"));
    EXPECT_EQ(cell(1, "EO_USER_TASK.STATUS"), "IN_PROGRESS") << "the code stays for the dialogs";
    const QString acceptFirst = modTaskList::ResText("MSG_TASKLIST_HINT_ACCEPT_FIRST", {"REVIEWERS"});
    const struct {
        const char* tool;
        QString why;
    } offered[] = {{"ID_Approve", acceptFirst},
                   {"ID_Reject", acceptFirst},
                   {"ID_ReassignTask", acceptFirst},
                   {"ID_ForwardEO", modTaskList::ResText("MSG_TASKLIST_HINT_NOT_REJECTED")},
                   {"ID_Delegate", modTaskList::ResText("MSG_TASKLIST_HINT_GROUP_ACCEPTED")},
                   {"ID_Print", modTaskList::ResText("MSG_TASKLIST_HINT_NO_PRINT")},
                   {"ID_Print_Preview", modTaskList::ResText("MSG_TASKLIST_HINT_NO_PRINT")}};
    for (const auto& c : offered) {
        EXPECT_FALSE(form()->ToolEnabled(c.tool)) << c.tool;
        EXPECT_TRUE(form()->ToolTip(c.tool).endsWith(c.why)) << c.tool << ": " << form()->ToolTip(c.tool).toStdString();
    }
    EXPECT_EQ(form()->TaskHint()->text(), acceptFirst);
    EXPECT_FALSE(form()->ToolTip("ID_AcceptTask").contains(": ")) << "an enabled tool keeps its own tip";

    // Accepted, the step may be answered and handed over: no hint left, the own tips back.
    controller()->DoCommand("AcceptTask");
    EXPECT_TRUE(form()->ToolEnabled("ID_Approve"));
    EXPECT_TRUE(form()->ToolEnabled("ID_ReassignTask"));
    EXPECT_EQ(form()->TaskHint()->text(), "");
    EXPECT_FALSE(form()->ToolTip("ID_Approve").contains(acceptFirst));
    EXPECT_TRUE(form()->ToolTip("ID_AcceptTask").endsWith(modTaskList::ResText("MSG_TASKLIST_HINT_NOT_OFFERED")));
}

// The detail tabs show what is attached to the selected task's step (or order): the tabs are
// handed the row's keys in the form they read them.
TEST_F(TaskWindow, TheItemsTabShowsTheObjectsOfTheSelectedTask) {
    open();
    zyl::FlexGrid* items = form()->ctlTabs1()->findChild<zyl::FlexGrid*>("fg_ATTACHED_ITEM_ITEM");
    ASSERT_TRUE(items);
    const auto rows = [items] {
        QStringList out;
        for (int r = 0; r < items->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < items->Cols(); ++c) cells << items->TextMatrix(r, c);
            out << cells.join(" | ");
        }
        return out;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return items->Rows() >= 2; }, 5000)) << rows().join("\n").toStdString();
    // The step's answer to the item (none yet) in the Response column; the attachment's lock
    // comes with it, an attribute of the same link the tab asks for (a hidden column).
    EXPECT_EQ(rows(), (QStringList{"Item | Revision | Name | Response | Lock type", "P-1300 | C | Impeller, bronze |  | Locked"}));
    EXPECT_FALSE(items->ColHidden(items->ColIndex("RELATED_ITEM.RESPONSE")));
    EXPECT_TRUE(items->ColHidden(items->ColIndex("RELATED_ITEM.LOCK_TYPE")));
}
