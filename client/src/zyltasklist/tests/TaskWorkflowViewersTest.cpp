// The workflow viewers of the task-list window: one viewer per task, the limit from the
// settings file, a viewer that closes leaving the collection, and closing them all.

#include "Automation.h"
#include "IWorkflowViewer.h"
#include "TaskListTestSupport.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "clsWorkflow.h"
#include "clsDate.h"
#include "clsWorkflows.h"
#include "modTaskList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTreeWidget>
#include <QPointer>

#include <memory>

namespace {

// The viewers made in a test: what each was asked, and whether its show should fail.
struct ViewerLog {
    QStringList calls;
    bool failShow = false;
    int alive = 0;
};
ViewerLog& viewerLog() {
    static ViewerLog log;
    return log;
}

// A viewer as the outside component behaves: close raises Unload at once, inside the call.
class RecordingViewer : public QObject, public IWorkflowViewer {
    Q_OBJECT
    Q_INTERFACES(IWorkflowViewer)
public:
    RecordingViewer() { ++viewerLog().alive; }
    ~RecordingViewer() override { --viewerLog().alive; }
    void ShowWorkflow(const QString& eoId, const QString& routeId, const QString& stepId) override {
        m_name = eoId + "/" + routeId + "/" + stepId;
        viewerLog().calls << "show " + m_name;
        if (viewerLog().failShow) zyl::vbRaise(zyl::err::UserError, "viewer refused");
    }
    void BringToFront() override { viewerLog().calls << "front " + m_name; }
    void CloseViewer() override {
        viewerLog().calls << "close " + m_name;
        emit Unload();
    }
    // The user closing the window.
    void userCloses() { emit Unload(); }

signals:
    void Unload();

private:
    QString m_name;
};

QPointer<RecordingViewer>& lastViewer() {
    static QPointer<RecordingViewer> v;
    return v;
}

class TaskWorkflowViewers : public ::testing::Test {
protected:
    void SetUp() override {
        viewerLog() = ViewerLog{};
        zyltest::scriptedDialogs().clear();
        zyl::registerComponent(IWorkflowViewer::progId(), [] {
            auto v = std::make_shared<RecordingViewer>();
            lastViewer() = v.get();
            return v;
        });
    }
    void TearDown() override {
        zyl::unregisterComponent(IWorkflowViewer::progId());
        QCoreApplication::processEvents();
    }
    void withMax(const QString& text) {
        m_settings.write("<TASK_LIST><FIELDS/>" + text.toUtf8() + "</TASK_LIST>");
    }
    static void open(clsWorkflows& w, int n) {
        for (int i = 1; i <= n; ++i) w.ShowWorkflow("R" + QString::number(i), "EO-" + QString::number(i), "10");
    }

    tasklisttest::SettingsFileScope m_settings;
    zyltest::ScriptedDialogsScope m_dialogs;
};

}  // namespace

TEST_F(TaskWorkflowViewers, TheSameTaskOpensOneViewerAndComesToTheFront) {
    withMax("<MAX_WORKFLOWS>5</MAX_WORKFLOWS>");
    clsWorkflows w;
    w.ShowWorkflow("R-ECO", "EO-1", "20");
    w.ShowWorkflow("R-ECO", "EO-1", "20");
    EXPECT_EQ(w.Count(), 1);
    EXPECT_EQ(viewerLog().calls, QStringList({"show EO-1/R-ECO/20", "front EO-1/R-ECO/20"}));
}

// Route 1 with order 23 and route 12 with order 3 are two tasks and two viewers.
TEST_F(TaskWorkflowViewers, RouteAndOrderAreKeptApartInTheKey) {
    withMax("");
    clsWorkflows w;
    w.ShowWorkflow("1", "23", "10");
    w.ShowWorkflow("12", "3", "10");
    EXPECT_EQ(w.Count(), 2);
    EXPECT_EQ(viewerLog().calls, QStringList({"show 23/1/10", "show 3/12/10"}));
}

// The limit: from the settings file, 5 when it cannot be read; at the limit the joined
// message and nothing opens; a negative limit never equals the count.
TEST_F(TaskWorkflowViewers, TheLimitComesFromTheSettingsFile) {
    const struct {
        const char* settings;
        int limit;
        int opened;  // of six asked
    } cases[] = {
        {"", 5, 5},
        {"<MAX_WORKFLOWS>2</MAX_WORKFLOWS>", 2, 2},
        {"<MAX_WORKFLOWS>0</MAX_WORKFLOWS>", 0, 0},
        {"<MAX_WORKFLOWS>many</MAX_WORKFLOWS>", 5, 5},
        {"<MAX_WORKFLOWS>-1</MAX_WORKFLOWS>", -1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        zyltest::scriptedDialogs().clear();
        withMax(c.settings);
        clsWorkflows w;
        EXPECT_EQ(w.MaxWorkflows(), c.limit);
        open(w, 6);
        EXPECT_EQ(w.Count(), c.opened);
        const auto& boxes = zyltest::scriptedDialogs().records();
        const int refused = 6 - c.opened;
        ASSERT_EQ(boxes.size(), refused);
        if (refused > 0) {
            EXPECT_EQ(boxes[0].text, modTaskList::ResText("MSG_MAX_WORKFLOWS_OPEN1") + "\n" +
                                         modTaskList::ResText("MSG_MAX_WORKFLOWS_OPEN2"));
            EXPECT_EQ(boxes[0].icon(), zyl::vb::Exclamation);
        }
        w.CloseAll();
    }
}

TEST_F(TaskWorkflowViewers, AClosedViewerMakesRoomForAnother) {
    withMax("");
    clsWorkflows w;
    open(w, 5);
    QPointer<RecordingViewer> fifth = lastViewer();
    w.ShowWorkflow("R6", "EO-6", "10");
    EXPECT_EQ(w.Count(), 5);
    ASSERT_TRUE(fifth);
    fifth->userCloses();
    EXPECT_EQ(w.Count(), 4);
    w.ShowWorkflow("R6", "EO-6", "10");
    EXPECT_EQ(w.Count(), 5);
    EXPECT_TRUE(viewerLog().calls.contains("show EO-6/R6/10"));
    // The closed viewer is released once control is back in the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(viewerLog().alive, 5);
}

// Every viewer open when CloseAll starts is asked to close, although each leaves the
// collection during the walk.
TEST_F(TaskWorkflowViewers, CloseAllClosesEveryOpenViewer) {
    withMax("");
    clsWorkflows w;
    open(w, 3);
    w.CloseAll();
    EXPECT_EQ(w.Count(), 0);
    EXPECT_EQ(viewerLog().calls.filter("close ").size(), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(viewerLog().alive, 0);
}

// A viewer whose show fails keeps its entry; asking again only brings it to the front. A
// component that cannot be created opens nothing and says so.
TEST_F(TaskWorkflowViewers, FailuresAreShownAndCounted) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsWorkflows:ShowWorkflow"));
    withMax("");
    {
        clsWorkflows w;
        viewerLog().failShow = true;
        w.ShowWorkflow("R-ECO", "EO-1", "20");
        EXPECT_EQ(w.Count(), 1);
        ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
        EXPECT_EQ(zyltest::scriptedDialogs().records()[0].text, "viewer refused");
        w.ShowWorkflow("R-ECO", "EO-1", "20");
        EXPECT_EQ(viewerLog().calls.last(), "front EO-1/R-ECO/20");
        w.CloseAll();
    }
    zyltest::scriptedDialogs().clear();
    zyl::registerComponent(IWorkflowViewer::progId(), [] { return std::shared_ptr<QObject>(); });
    clsWorkflows w;
    w.ShowWorkflow("R-ECO", "EO-1", "20");
    EXPECT_EQ(w.Count(), 0);
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].icon(), zyl::vb::Critical);
}

// The viewer the program ships: the order's route in route order with each step's state as
// the user reads it and its last answer, the step selected, and the order's history below;
// it leaves the collection when it closes.
TEST_F(TaskWorkflowViewers, TheShippedViewerListsTheRouteWithTheStepSelected) {
    withMax("");
    tasklisttest::reseed();
    zyl::unregisterComponent(IWorkflowViewer::progId());
    tasklisttest::RequestRelay relay;
    clsWorkflows w;
    w.ShowWorkflow("R-ECO", "EO-1", "20");
    ASSERT_EQ(w.Count(), 1);
    QTreeWidget* steps = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "frmWorkflowViewer" && top->isVisible()) steps = top->findChild<QTreeWidget*>("tvSteps");
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->topLevelItemCount(), 3);
    EXPECT_EQ(steps->topLevelItem(1)->text(2), "Active");
    EXPECT_EQ(steps->topLevelItem(0)->text(4), "Approved: anna") << "the step's last answer and who gave it";
    const QString june10 = clsDate().ToDisplayDate(QStringLiteral("06/10/2025"));
    EXPECT_EQ(steps->topLevelItem(0)->text(5), june10 + " 08:00:00");
    EXPECT_EQ(steps->topLevelItem(1)->text(4), "") << "a step without an answer";
    ASSERT_TRUE(steps->currentItem());
    EXPECT_EQ(steps->currentItem()->text(0), "20");
    auto* history = steps->window()->findChild<QTreeWidget*>("tvHistory");
    ASSERT_TRUE(history);
    QStringList lines;
    for (int i = 0; i < history->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < history->columnCount(); ++c) cells << history->topLevelItem(i)->text(c);
        lines << cells.join(" | ");
    }
    EXPECT_EQ(lines, (QStringList{clsDate().ToDisplayDate(QStringLiteral("06/02/2025")) + " 09:00:00 |  | Started | anna |  | ",
                                  june10 + " 08:00:00 | 10 Engineering check | Approved | anna |  | "}));
    w.CloseAll();
    EXPECT_EQ(w.Count(), 0);
    EXPECT_FALSE(steps->window()->isVisible());
}

#include "TaskWorkflowViewersTest.moc"
