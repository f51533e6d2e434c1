// The reject, reassign, delegate and forward dialogs over the sample server, with the
// scripted boxes and the real list dialog: the lists they fill, their checks, the values
// they hand over before the action is raised, Enter on the dialogs whose default button is
// Cancel, and the task captured when a dialog opened.

#include "TaskListCodes.h"
#include "TaskListTestSupport.h"
#include "TestSupport.h"
#include "clsMainForm.h"
#include "clsRejectBP.h"
#include "clsXmlWrapper.h"
#include "clsreassignBP.h"
#include "clsTaskList.h"
#include "frmTaskList.h"
#include "modTaskList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace tasklisttest;

namespace {

// Keeps the display order and any repeats, so that comparing with a literal list also catches a
// user shown twice or in the wrong place.
QStringList dialogComboItems(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// The engine and the spies are pointers because openWith can create them only after the test has
// chosen its tasks, and the spies need the window that the engine makes.
class TaskDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        reseed();
        zyltest::scriptedDialogs().clear();
    }
    // The engine goes while the relay, the settings and the dialog scope still exist. Events it
    // left in the queue are then processed here, not in the middle of the next test.
    void TearDown() override {
        m_engine.reset();
        QCoreApplication::processEvents();
    }
    // The window over a list of the given tasks.
    void openWith(const QList<QByteArray>& elements) {
        QByteArray all;
        for (const QByteArray& e : elements) all += e;
        // The reply must be planned before the Refresh that uses it. It serves one listing; a
        // later refresh is answered by the server unless another reply is planned.
        m_relay.planReply("QueryToDoList", replyWith("QueryToDoList", "<TASKS>" + all + "</TASKS>"));
        m_engine = std::make_unique<clsTaskList>();
        ASSERT_TRUE(m_engine->load());
        m_engine->Refresh();
        // The window has to be shown before its controller is checked and spied on.
        m_engine->Visible(true);
        ASSERT_TRUE(m_engine->MainForm());
        // The spies start after the window is up, so signals raised while opening are not counted.
        // They are not cleared between two commands of one test.
        m_addins = std::make_unique<QSignalSpy>(m_engine->MainForm(), &clsMainForm::updateAddin);
        m_actions = std::make_unique<QSignalSpy>(m_engine->MainForm(), &clsMainForm::ActionEvent);
    }
    // Valid only after openWith, which creates the engine.
    clsMainForm* controller() const { return m_engine->MainForm(); }
    // The pairs handed over with a value (the launcher's clearing pairs left out).
    QStringList handedOver() const {
        // A pair of CONST_USER_NAME and anna becomes "CONST_USER_NAME=anna", in the order in which
        // the pairs were raised.
        QStringList out;
        for (const auto& a : *m_addins)
            if (!a.at(1).toString().isEmpty()) out << a.at(0).toString() + "=" + a.at(1).toString();
        return out;
    }
    QList<int> actions() const {
        QList<int> out;
        for (const auto& a : *m_actions) out << a.at(0).toInt();
        return out;
    }

    // The relay is declared ahead of the engine so that it stands in front of the server when the
    // engine sends, and is still there when the engine is destroyed.
    SettingsFileScope m_settings;
    RequestRelay m_relay;
    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsTaskList> m_engine;
    std::unique_ptr<QSignalSpy> m_addins;
    std::unique_ptr<QSignalSpy> m_actions;
};

}  // namespace

TEST_F(TaskDialogs, RejectListsTheProjectsUsersAndRequiresDetails) {
    openWith({taskElement({{"EO_USER_TASK.RESPONSIBLE", "anna"}})});
    bool seen = false;
    // One handler makes both attempts, the refused and the accepted one, because the dialog stays
    // open after the first.
    zyltest::whenModalShown([&](QDialog* d) {
        seen = true;
        auto* users = d->findChild<QComboBox*>("cmbUsers");
        ASSERT_TRUE(users);
        EXPECT_EQ(dialogComboItems(users), QStringList({"admin", "anna", "ben", "carla"}));
        EXPECT_EQ(users->currentText(), "anna") << "the responsible is preselected";
        auto* details = d->findChild<QPlainTextEdit*>("txtTaskdetails");
        details->setPlainText("   ");
        d->findChild<QPushButton*>("cmdOK")->click();
        EXPECT_TRUE(d->isVisible()) << "blank details are refused";
        // The outer blanks are there on purpose: the check for blank details ignores them, but the
        // text handed over below must still have them.
        details->setPlainText(" missing drawing ");
        d->findChild<QPushButton*>("cmdOK")->click();
    });
    // Drops the request of the opening listing, so that what follows belongs to the dialog and its
    // action.
    m_relay.clear();
    controller()->DoCommand("RejectTask");
    ASSERT_TRUE(seen);
    // At least one box, since just the first is of interest here; its texts are compared with the
    // resources and so do not depend on their wording.
    ASSERT_GE(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].text, modTaskList::ResText("MSG_REJECT_REASON_MANDATORY"));
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].title, modTaskList::ResText("TTL_NO_REJECT_REASON"));
    EXPECT_EQ(handedOver(), QStringList({"CONST_USER_NAME=anna", "CONST_TASK_DETAILS= missing drawing "}));
    EXPECT_EQ(actions(), QList<int>{EnumRejectTask});
    // The position in the list of methods is also the number of the request for fragment(). A
    // request that was not sent gives -1 and stops the test before fragment() is called with it.
    const int users = int(m_relay.methods().indexOf("AuthorizedUsers"));
    ASSERT_GE(users, 0);
    EXPECT_TRUE(m_relay.fragment(users, "PARAMS").contains("<projectID>P100</projectID>"));
    EXPECT_TRUE(m_relay.methods().contains("StepReject"));
}

// Both user lists ask with the same AuthorizedUsers request: the fields given, or the user's
// name and full name.
TEST_F(TaskDialogs, QueryAuthorizedUsersSelectsTheGivenFieldsOrNameAndFullName) {
    // Both are built on a null pointer: composing the request needs no more than the fields asked
    // for.
    clsRejectBP reject(nullptr);
    clsreassignBP reassign(nullptr);
    const struct {
        const char* what;
        // The query is wrapped in a function so that it is built inside the loop, where the case's
        // name goes with a failure.
        std::function<QString()> query;
        QString selected;
    } cases[] = {
        {"reject, default", [&] { return reject.QueryAuthorizedUsers(); }, "<USERS.USER_NAME/><USERS.FULL_NAME/>"},
        {"reassign, default", [&] { return reassign.QueryAuthorizedUsers(); }, "<USERS.USER_NAME/><USERS.FULL_NAME/>"},
        {"reject, the list's fields", [&] { return reject.QueryAuthorizedUsers({"USER_NAME", "EMAIL"}); },
         "<USERS.USER_NAME/><USERS.EMAIL/>"},
        {"reassign, the list's fields", [&] { return reassign.QueryAuthorizedUsers({"FULL_NAME"}); }, "<USERS.FULL_NAME/>"},
    };
    for (const auto& c : cases) {
        clsXmlWrapper request;
        QString error;
        // Loading the text first proves that it is well-formed; the checks then run on what the
        // parser writes back.
        ASSERT_TRUE(request.loadXml(c.query(), error)) << c.what;
        const QString text = request.getXml();
        EXPECT_TRUE(text.contains("AuthorizedUsers")) << c.what;
        // The opening and closing of the element enclose the fields, so an extra field, a missing
        // one or another order fails.
        EXPECT_TRUE(text.contains("<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">" + c.selected + "</SELECT_FIELDS>"))
            << c.what << ": " << text.toStdString();
        EXPECT_TRUE(text.contains("<minAuthorizationLevel>DESIGNER</minAuthorizationLevel>")) << c.what;
        EXPECT_TRUE(text.contains("<addAdministrator>Yes</addAdministrator>")) << c.what;
    }
}

// The reject goes to the task of the opened dialog although another row was chosen meanwhile
// (the server then judges that task). A refresh while the dialog is open keeps the task chosen.
TEST_F(TaskDialogs, TheActionGoesToTheTaskCapturedWhenTheDialogOpened) {
    // Kept in a variable because the same element is needed twice: alone for the first listing,
    // and second for the refresh during the dialog.
    const QByteArray eo5 = taskElement({{"EO_USER_TASK.EO_ID", "EO-5"}});
    openWith({eo5});
    zyltest::whenModalShown([&](QDialog* d) {
        // The refresh timer's tick: EO-1 comes first now; EO-5 stays chosen.
        m_relay.planReply("QueryToDoList", replyWith("QueryToDoList", "<TASKS>" + taskElement() + eo5 + "</TASKS>"));
        // The refresh runs inside the handler, while the dialog is still open, just as a timer's
        // tick would.
        controller()->DoCommand("Refresh");
        // EO-5 moves from the first row to the second, so the choice follows the task and not the
        // row.
        EXPECT_EQ(controller()->CurrentTaskField("EO_USER_TASK.EO_ID"), "EO-5");
        // Another row chosen while the dialog is open.
        controller()->Form()->SelectRow(1);
        // Rows count from 1: row 1 is EO-1, which the refresh put first.
        EXPECT_EQ(controller()->CurrentTaskField("EO_USER_TASK.EO_ID"), "EO-1");
        d->findChild<QPlainTextEdit*>("txtTaskdetails")->setPlainText("why");
        d->findChild<QPushButton*>("cmdOK")->click();
    });
    m_relay.clear();
    controller()->DoCommand("RejectTask");
    const int reject = int(m_relay.methods().indexOf("StepReject"));
    ASSERT_GE(reject, 0) << m_relay.methods().join(",").toStdString();
    // EO-1 is the current task by now, yet the request names EO-5. A dialog that looked up the
    // current task on OK would reject the wrong order.
    EXPECT_TRUE(m_relay.fragment(reject, "OBJECTS").contains("<EO_USER_TASK.EO_ID>EO-5</EO_USER_TASK.EO_ID>"));
}

TEST_F(TaskDialogs, ReassignHandsTheLoggedInUserAndTheChosenOne) {
    openWith({taskElement({{"FLAGS.ACTION_REASSIGN_CURRENT_STEP", "1"}})});
    QString asks;
    zyltest::whenModalShown([&](QDialog* d) {
        auto* users = d->findChild<QComboBox*>("cmbUsers");
        ASSERT_TRUE(users);
        // Read while the dialog lives and compared after the command, as the label may be gone by
        // then.
        asks = d->findChild<QLabel*>("lblSelectUser")->text();
        EXPECT_EQ(users->currentText(), "ben") << "the logged-in user is preselected";
        // The choice must differ from the preselected ben; otherwise the two values handed over
        // below could not be told apart.
        users->setCurrentIndex(users->findText("carla"));
        d->findChild<QPushButton*>("cmdOK")->click();
    });
    controller()->DoCommand("ReassignTask");
    EXPECT_EQ(asks, "Select the user to handle the Design review step:") << "the step named by its route";
    EXPECT_EQ(handedOver(), QStringList({"CONST_CURRENT_USER=ben", "CONST_USER_NAME=carla"}));
    EXPECT_EQ(actions(), QList<int>{EnumReassignTask});
}

// The group's members once each, also after the browse's repeated query.
TEST_F(TaskDialogs, DelegateListsTheGroupOnceAlsoAfterABrowse) {
    openWith({taskElement({{"EO_USER_TASK.GROUP_NAME", "REVIEWERS"}})});
    QStringList before, after;
    zyltest::whenModalShown([&](QDialog* d) {
        auto* users = d->findChild<QComboBox*>("cmbUsers");
        ASSERT_TRUE(users);
        before = dialogComboItems(users);
        // The list dialog opens from within this one, so its handler is set here, just before the
        // click that opens it.
        zyltest::whenModalShown([](QDialog* list) { list->reject(); });
        // The click returns after the list was closed, so the items read next are those left by
        // the repeated query. Appending to the combo box without clearing it would show up as ben
        // and carla twice.
        d->findChild<QPushButton*>("cmdBrowser")->click();
        after = dialogComboItems(users);
        // Chosen after the browse, because refilling the box may change the selection.
        users->setCurrentIndex(users->findText("carla"));
        d->findChild<QPushButton*>("cmdOK")->click();
    });
    controller()->DoCommand("DelegateTask");
    EXPECT_EQ(before, QStringList({"ben", "carla"}));
    EXPECT_EQ(after, QStringList({"ben", "carla"}));
    EXPECT_EQ(handedOver(), QStringList{"CONST_USER_NAME=carla"});
    EXPECT_EQ(actions(), QList<int>{EnumDelegateTask});
}

TEST_F(TaskDialogs, ForwardListsTheResumeStepsOrSaysWhyNot) {
    openWith({taskElement({{"EO_USER_TASK.EO_ID", "EO-3"}, {"EO_USER_TASK.ROUTE_ID", "R-DCO"},
                           {"EO_USER_TASK.STEP_ID", "10"}, {"FLAGS.ACTION_RESUME_REJECTED_EO", "1"}})});
    zyltest::whenModalShown([&](QDialog* d) {
        auto* steps = d->findChild<QComboBox*>("cmbSteps");
        ASSERT_TRUE(steps);
        // The step by its id and name; its id is what is handed over.
        EXPECT_EQ(dialogComboItems(steps), QStringList{"10 - Document review"});
        d->findChild<QPushButton*>("cmdOK")->click();
    });
    controller()->DoCommand("ForwardEOTask");
    // The entry reads "10 - Document review", but the value handed over is cut down to the id, 10.
    EXPECT_EQ(handedOver(), QStringList{"CONST_STEP_NAME=10"});
    EXPECT_EQ(actions(), QList<int>{EnumForwardEO});

    // The second half repeats the command with a failing query. The dialog still opens, with no
    // steps, and the failure is told in one box.
    m_relay.planReply("QueryResumeSteps",
                      replyWith("QueryResumeSteps", "", "ERROR",
                                "<Message><Code>E-000005-SRV-INTERNAL</Code><Description>broken</Description></Message>"));
    zyltest::scriptedDialogs().clear();
    zyltest::whenModalShown([](QDialog* d) {
        EXPECT_EQ(d->findChild<QComboBox*>("cmbSteps")->count(), 0);
        d->reject();
    });
    controller()->DoCommand("ForwardEOTask");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    const QString text = zyltest::scriptedDialogs().records()[0].text;
    // Start and end are pinned and the server's text between the brackets is left open.
    EXPECT_TRUE(text.startsWith("Request QueryResumeSteps failed : ERROR = [")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("]"));
}

// Cancel is the default button of the delegate and forward dialogs: Enter on the list
// closes them without accepting.
TEST_F(TaskDialogs, EnterClosesDelegateAndForwardWithoutAccepting) {
    // EO-3 serves both commands, and neither changes it, so one window is enough for the two
    // cases.
    openWith({taskElement({{"EO_USER_TASK.EO_ID", "EO-3"}, {"EO_USER_TASK.ROUTE_ID", "R-DCO"}, {"EO_USER_TASK.STEP_ID", "10"}})});
    const struct {
        const char* command;
        const char* list;
    } cases[] = {{"DelegateTask", "cmbUsers"}, {"ForwardEOTask", "cmbSteps"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        bool closed = false;
        zyltest::whenModalShown([&](QDialog* d) {
            // Looked up as a plain widget: the test needs it just as the target of the key.
            auto* list = d->findChild<QWidget*>(c.list);
            ASSERT_TRUE(list);
            // The dialog is made active and the list focused first, so that the key arrives as it
            // would from a user. The combo box leaves Enter to the dialog, which presses its
            // default button.
            d->activateWindow();
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
            // The key is handled before keyClick returns, so the state can be read at once.
            closed = !d->isVisible();
        });
        controller()->DoCommand(c.command);
        EXPECT_TRUE(closed);
    }
    // Checked once after both cases, since the spies collect across them.
    EXPECT_TRUE(actions().isEmpty());
    EXPECT_TRUE(handedOver().isEmpty());
}
