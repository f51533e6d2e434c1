// The objects attached to an order or a user's step: the route-step dialogs (a fake of the
// workflow-attachment component), attaching to all steps, the attachment locks and the
// step's responses, through a recording relay with planned answers.
#include "ctlSimpleLinks.h"

#include "FakeChangeComponents.h"
#include "SimpleLinksChangesSupport.h"
#include "SimpleLinksTabTestSupport.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "ICommandBars.h"
#include "Variant.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

using simplelinkstest::ChangeFakesScope;
using simplelinkstest::ChangeRelay;
using simplelinkstest::FakeWfAttached;
using simplelinkstest::TabFixture;
using simplelinkstest::changesReply;
using simplelinkstest::changesReplyWithCodes;
using simplelinkstest::rowsetXml;

namespace {

// The key columns of a user's step. They pair by position with the values the tests pass: EO-1 is
// the order, R-ECO the route, 20 the step.
const QStringList kStepsTaskKeys{"EO_USER_TASK.EO_ID", "EO_USER_TASK.ROUTE_ID", "EO_USER_TASK.STEP_ID"};

// Loads the tab through its own refresh first and fills the test rows only when it is idle, so a
// late answer cannot replace them. The relay must exist before the call, and a test that counts
// requests clears it afterwards, because this first load is recorded too. The numbers in selected
// are grid rows, 1 being the first data row.
void stepsTab(TabFixture& f, const QString& parentType, const QStringList& parentKeys, const QStringList& parentValues,
              const QStringList& columns, const QList<QStringList>& rows, const QList<int>& selected) {
    f.pane.init(f.tabNode("ATTACHED_ITEM", "ITEM", columns, QString(), "EO", "RELATED_ITEM"));
    f.pane.setParentObject(parentType, parentKeys, parentValues);
    f.pane.refresh();
    simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
    f.tab->FillGrid(rowsetXml(rows));
    // The current row and the selected rows are separate in the grid: the lock switch takes its
    // direction from the current row and applies it to the selected ones.
    if (!selected.isEmpty()) f.tab->grid()->setRow(selected.first());
    for (int row : selected) f.tab->grid()->setIsSelected(row, true);
}

// Reads the shared dialog record, so boxes shown earlier in the same scope are still in the list.
QStringList stepsBoxes() {
    QStringList texts;
    for (const auto& r : zyltest::scriptedDialogs().records()) texts << r.text;
    return texts;
}

// A tab under an order reloads with SelkoQueryLinks, one under a user's step with
// QueryTaskRelatedObjects. The sum therefore counts reloads under either parent.
int stepsReloads(const ChangeRelay& relay) {
    return relay.count("SelkoQueryLinks") + relay.count("QueryTaskRelatedObjects");
}

// Only row 1 is locked. Tests pick row 1 or row 2 to get one or the other lock value into the
// request.
const QList<QStringList> kStepsRows{{"ITEM.ITEM_KEY=P-1300", "ITEM.REVISION=C", "RELATED_ITEM.LOCK_TYPE=Locked"},
                                    {"ITEM.ITEM_KEY=P-1220", "ITEM.REVISION=A", "RELATED_ITEM.LOCK_TYPE=Unlocked"},
                                    {"ITEM.ITEM_KEY=P-2000", "ITEM.REVISION=A", "RELATED_ITEM.LOCK_TYPE=Unlocked"}};
const QStringList kStepsColumns{"ITEM.ITEM_KEY", "ITEM.REVISION", "RELATED_ITEM.LOCK_TYPE"};

}  // namespace

// The dialogs get the order and route of the parent order (its route from the parameter, or
// read from the order when the parameter is missing) or of the user's step, and the mode.
TEST(SimpleLinksSteps, RouteStepDialogs) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlSimpleLinks:EoViewDitachObjTOSteps"));
    // The expected text is the fake's record of one call: the object type, its key names and
    // values, the order, the route and last the mode, which is 2 for viewing, 0 for attaching and
    // 1 for detaching.
    struct Case {
        const char* name;
        const char* command;
        QString parentType;
        QStringList parentKeys, parentValues, params;
        QString expected;
    };
    // The route comes from a different place in each case: R-PARAM from the parameter, R-ECO from
    // the step's own keys and R-FROM-ORDER from the order that is read.
    const std::vector<Case> cases = {
        {"view under an order", "EoViewDitachObjTOSteps", "EO", {"EO.EO_ID"}, {"EO-1"}, {"EO.ROUTE_ID", "R-PARAM"},
         "Show|ITEM|ITEM.ITEM_KEY|ITEM.REVISION|P-1300|C|EO-1|R-PARAM|2"},
        {"attach under a step", "EoAttachObjTOSteps", "EO_USER_TASK", kStepsTaskKeys, {"EO-1", "R-ECO", "20"}, {},
         "Show|ITEM|ITEM.ITEM_KEY|ITEM.REVISION|P-1300|C|EO-1|R-ECO|0"},
        {"detach under an order without the parameter", "EoDitachObjTOSteps", "EO", {"EO.EO_ID"}, {"EO-1"}, {},
         "Show|ITEM|ITEM.ITEM_KEY|ITEM.REVISION|P-1300|C|EO-1|R-FROM-ORDER|1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::ScriptedDialogsScope dialogs;
        ChangeFakesScope fakes;
        ChangeRelay relay;
        TabFixture f;
        f.pane.setParams(TabFixture::params(QString(), QString(), c.params));
        stepsTab(f, c.parentType, c.parentKeys, c.parentValues, kStepsColumns, kStepsRows, {1});
        // The order's answer is planned in the first two cases as well. Their expected routes
        // differ from R-FROM-ORDER, which shows that a known route is not replaced by the one
        // stored in the order.
        relay.plan("SelkoQuery", simplelinkstest::rowsetReply({{"EO.EO_ID=EO-1", "EO.ROUTE_ID=R-FROM-ORDER"}}));
        zyl::CallByName(f.tab, QString::fromLatin1(c.command));
        // The exact list also checks that the component is closed once after its dialog and that
        // nothing else was called on it.
        EXPECT_EQ(FakeWfAttached::calls, (QStringList{c.expected, "CloseMe"}));
        EXPECT_TRUE(stepsBoxes().isEmpty()) << stepsBoxes().join('\n').toStdString();
    }
    // The component ships as a plugin (components/zylwfattached), which the host finds: its
    // absence is no path of the program any more.
}

// Detached from the parent's single step: the selected objects handed over; a reload only
// when something was detached.
TEST(SimpleLinksSteps, DetachFromTheSingleStep) {
    for (bool detached : {true, false}) {
        SCOPED_TRACE(detached ? "detached" : "nothing detached");
        zyltest::ScriptedDialogsScope dialogs;
        ChangeFakesScope fakes;
        ChangeRelay relay;
        TabFixture f;
        stepsTab(f, "EO_USER_TASK", kStepsTaskKeys, {"EO-1", "R-ECO", "20"}, kStepsColumns, kStepsRows, {1, 2});
        // Drops the requests of the first load, so that what is recorded from here on was caused
        // by the detach.
        relay.clear();
        // The answer is a static of the fake and outlives a pass, so it is set on both passes
        // before the call.
        FakeWfAttached::detachAnswer = detached;
        f.tab->EoDetachObjFromSingleStep();
        simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
        EXPECT_EQ(FakeWfAttached::calls,
                  (QStringList{"Detach|ITEM|ITEM.ITEM_KEY|ITEM.REVISION|3|EO_USER_TASK.EO_ID|EO_USER_TASK.ROUTE_ID|"
                               "EO_USER_TASK.STEP_ID|EO-1|R-ECO|20",
                               "CloseMe"}));
        // With nothing detached no request at all may go out; with something detached at least one
        // must.
        EXPECT_EQ(relay.methods().isEmpty(), !detached) << relay.methods().join(',').toStdString();
    }
}

// Attached to all steps with the row's lock; an affected item of an open modification is
// refused with the fixed message and nothing reloads; another refusal shows its text.
TEST(SimpleLinksSteps, AttachToAllSteps) {
    // The row decides the lock expected in the request: row 1 is Locked and gives True, row 2 is
    // Unlocked and gives False.
    struct Case {
        const char* name;
        int row;
        QString reply;
        QString lock;
        QStringList boxes;
        bool reloads;
    };
    // A warning counts as success: it reloads and shows no box. For W-009180-TOP-LOCK-OBJ the
    // server's text is replaced by a fixed sentence with the row's keys, P-1220 A. Other refusals
    // lose their code and are made a sentence, so "W-002015-WF-EO-COMP: done & closed" becomes
    // "Done & closed."
    const std::vector<Case> cases = {
        {"locked row", 1, changesReply("OK", {{"OK", ""}}), "True", {}, true},
        {"a warning", 2, changesReplyWithCodes("WARNING", {{"WARNING", "W-1", "W-1: noted"}}), "False", {}, true},
        {"an affected item", 2,
         changesReplyWithCodes("ERROR", {{"ERROR", "W-009180-TOP-LOCK-OBJ", "W-009180-TOP-LOCK-OBJ: affected by MOD-1"}}), "False",
         {"P-1220 A is an affected item of an open modification and cannot be attached to the steps."}, false},
        {"a completed order", 2,
         changesReplyWithCodes("FAILED", {{"FAILED", "W-002015-WF-EO-COMP", "W-002015-WF-EO-COMP: done & closed"}}), "False",
         {"Done & closed."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::ScriptedDialogsScope dialogs;
        ChangeRelay relay;
        TabFixture f;
        stepsTab(f, "EO", {"EO.EO_ID", "EO.ROUTE_ID"}, {"EO-1", "R-ECO"}, kStepsColumns, kStepsRows, {c.row});
        relay.clear();
        relay.plan("EoAttachObjectAllSteps", c.reply);
        f.tab->EoAttachObjAllSteps();
        simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
        const QStringList sent = relay.bodiesOf("EoAttachObjectAllSteps");
        ASSERT_EQ(sent.size(), 1);
        // The compared text stops at the opening item key, so it fits whichever row the case
        // selects.
        EXPECT_TRUE(sent.at(0).contains("<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-1</EO.EO_ID><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID>"
                                        "</IN_OBJECT><IN_OBJECT1 ID='ITEM'><ITEM.ITEM_KEY>"))
            << sent.at(0).toStdString();
        // This request writes the lock as True or False, whereas the lock switch writes FALSE in
        // capitals. The comparison is case-sensitive.
        EXPECT_TRUE(sent.at(0).contains("<LOCK>" + c.lock + "</LOCK></PARAMS>")) << sent.at(0).toStdString();
        EXPECT_EQ(stepsBoxes(), c.boxes);
        // The name is a char pointer; the std::string makes this a comparison of the text instead
        // of the addresses.
        if (c.name == std::string("an affected item")) {
            EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).title, "Cannot attach to the steps");
            EXPECT_EQ(zyltest::scriptedDialogs().records().at(0).icon(), zyl::vb::Critical);
        }
        EXPECT_EQ(stepsReloads(relay), c.reloads ? 1 : 0) << relay.methods().join(',').toStdString();
        // A refused attach leaves the tools as the selection has them.
        auto* control = qobject_cast<IActiveToolBars*>(f.tab->toolBarControl());
        ASSERT_NE(control, nullptr);
        if (!c.reloads && control->allTools()->Exists("ID_Prop_Refresh")) {
            EXPECT_TRUE(control->allTools()->tool("ID_Prop_Refresh")->Enabled());
        }
    }
}

// The current row's lock turned round for every selected row; a row whose lock state is not
// known sends nothing and says so.
TEST(SimpleLinksSteps, SwitchingTheLocks) {
    zyltest::ScriptedDialogsScope dialogs;
    ChangeRelay relay;
    TabFixture f;
    // Row 1 is current and Locked, row 2 is Unlocked, and both are selected. The switch turns the
    // current row's state round, so both are sent FALSE, even P-1220, which is unlocked already.
    stepsTab(f, "EO", {"EO.EO_ID"}, {"EO-1"}, kStepsColumns, kStepsRows, {1, 2});
    relay.clear();
    relay.plan("MultiMethodsRequest", changesReply("OK", {{"OK", ""}, {"OK", ""}}));
    f.tab->LockAttachObject();
    simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
    const QStringList carriers = relay.bodiesOf("MultiMethodsRequest");
    ASSERT_EQ(carriers.size(), 1);
    // Both rows travel as two inner methods of one carrier, not as two requests.
    EXPECT_EQ(simplelinkstest::occurrences(carriers.at(0), "<Name>EoLockObjectWithoutConnection</Name>"), 2);
    EXPECT_EQ(simplelinkstest::occurrences(carriers.at(0), "<LOCK>FALSE</LOCK>"), 2) << carriers.at(0).toStdString();
    EXPECT_TRUE(carriers.at(0).contains("<IN_OBJECT ID=\"EO\" TYPE=\"\"><EO.EO_ID>EO-1</EO.EO_ID></IN_OBJECT>"));
    EXPECT_TRUE(carriers.at(0).contains("<ITEM.ITEM_KEY>P-1220</ITEM.ITEM_KEY>"));
    EXPECT_EQ(stepsReloads(relay), 1);

    // A current row whose lock state is not known.
    TabFixture unknown;
    // Row 2 is selected and its state is known, yet nothing may be sent: the current row alone
    // decides the direction, and without it the whole switch stops.
    stepsTab(unknown, "EO", {"EO.EO_ID"}, {"EO-1"}, kStepsColumns,
             {{"ITEM.ITEM_KEY=P-1300", "ITEM.REVISION=C", "RELATED_ITEM.LOCK_TYPE="},
              {"ITEM.ITEM_KEY=P-1220", "ITEM.REVISION=A", "RELATED_ITEM.LOCK_TYPE=Locked"}},
             {1, 2});
    relay.clear();
    unknown.tab->LockAttachObject();
    EXPECT_TRUE(relay.methods().isEmpty());
    // The dialog scope covers both halves of the test, so this single box also proves that the
    // first switch showed none.
    EXPECT_EQ(stepsBoxes(), QStringList{"The lock state of P-1300 is not known; nothing was changed."});
}

// The responses of a step for the selected rows in one carrier: one box per refusal, one
// reload and one "ObjectApproved" when any was answered.
TEST(SimpleLinksSteps, ResponsesOfAStep) {
    // The flag answered is true when the server accepted at least one row; it decides both the
    // reload and the event.
    struct Case {
        const char* name;
        const char* command;
        QString type, response;
        QString reply;
        QStringList boxes;
        bool answered;
    };
    // The inner results count, not the outer code: in the first case the carrier says FAILED, but
    // two rows were accepted, so the tab still reloads and raises its event. A bare text such as
    // "a" is shown as "A."
    const std::vector<Case> cases = {
        {"one refused", "ApproveItem", "ITEM", "APPROVE",
         changesReply("FAILED", {{"OK", ""}, {"FAILED", "W-002013-WF-USER-NO-AUTH: not yours"}, {"OK", ""}}),
         {"Not yours."}, true},
        {"all refused", "RejectFormula", "FORMULA", "REJECT",
         changesReply("FAILED", {{"FAILED", "a"}, {"FAILED", "b"}, {"FAILED", "c"}}), {"A.", "B.", "C."}, false},
        {"materials", "ApproveMaterial", "MATERIAL", "APPROVE", changesReply("OK", {{"OK", ""}, {"OK", ""}, {"OK", ""}}), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zyltest::ScriptedDialogsScope dialogs;
        ChangeRelay relay;
        TabFixture f;
        stepsTab(f, "EO_USER_TASK", kStepsTaskKeys, {"EO-1", "R-ECO", "20"}, kStepsColumns, kStepsRows, {1, 2, 3});
        QStringList events;
        // Connected after the tab is set up, so events raised by Init or the first load are not in
        // the list.
        QObject::connect(f.tab, &ctlSimpleLinks::ExecuteEvent, f.tab, [&events](const QString& xml) { events << xml; });
        relay.clear();
        relay.plan("MultiMethodsRequest", c.reply);
        zyl::CallByName(f.tab, QString::fromLatin1(c.command));
        simplelinkstest::runUntil([&] { return !f.tab->isBusy(); });
        const QStringList carriers = relay.bodiesOf("MultiMethodsRequest");
        ASSERT_EQ(carriers.size(), 1);
        EXPECT_EQ(simplelinkstest::occurrences(carriers.at(0), "<Name>StepObjectResponseWithoutConnection</Name>"), 3);
        EXPECT_EQ(simplelinkstest::occurrences(carriers.at(0), "<RESPONSE>" + c.response + "</RESPONSE>"), 3);
        // Only the object's ID follows the command. The key fields stay ITEM fields in all three
        // cases, because they come from the columns of the grid.
        EXPECT_TRUE(carriers.at(0).contains("<IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
                                            "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20"
                                            "</EO_USER_TASK.STEP_ID></IN_OBJECT><IN_OBJECT1 ID='" + c.type +
                                            "'><ITEM.ITEM_KEY>P-1300</ITEM.ITEM_KEY>"))
            << carriers.at(0).toStdString();
        EXPECT_EQ(stepsBoxes(), c.boxes);
        EXPECT_EQ(stepsReloads(relay), c.answered ? 1 : 0) << relay.methods().join(',').toStdString();
        // Two or three accepted rows still give one event, not one per row.
        EXPECT_EQ(events, c.answered ? QStringList{"<XML><METHOD>ObjectApproved</METHOD></XML>"} : QStringList());
    }
}
