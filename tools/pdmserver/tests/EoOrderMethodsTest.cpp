// The commands on an engineering order as a whole: start, suspend, resume, complete, the
// change of its effective date, the list of what keeps it from starting and the dispatch of
// an object to a new order; every refusal with its code and the data unchanged after it.

#include "ServerFixture.h"

#include <pugixml.hpp>

using namespace pdmtest;

namespace {

// Builds the object block that names one order and its route. Both values go through xmlEscape, so
// an id such as EO-&<1>" can be passed in plain form. The route falls back to R-ECO, and a test on
// the incomplete route passes R-BROKEN itself.
QByteArray eoOrderObjects(const QString& eo, const QString& route = QStringLiteral("R-ECO")) {
    return "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>" + xmlEscape(eo) + "</EO.EO_ID> <EO.ROUTE_ID>" + xmlEscape(route) +
           "</EO.ROUTE_ID> </IN_OBJECT></OBJECTS>";
}

// The values of a reply row ("NAME=value" each).
QStringList eoRowValues(const QStringList& row) {
    QStringList values;
    // Cuts at the first equals sign, so a value holding another one stays whole: "A=b=c" gives
    // "b=c". A cell without the sign is kept entire, because indexOf gives -1 and mid then starts
    // at 0.
    for (const QString& cell : row) values << cell.mid(cell.indexOf(QLatin1Char('=')) + 1);
    return values;
}

// Sends each command as a named user and reads the effect back through separate queries, so a test
// checks the stored data and not just the reply. The tests share one server: the data is reset
// before each test, and the switches a test may have set are put back after it.
class EoOrderMethods : public ServerSuite {
protected:
    // A failed assertion here keeps the test body from running, so no test works on data left by
    // the one before.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }
    // Runs even when an assertion ended the test early. Without it a test that blocked the server
    // or turned the engine off would make the following ones fail.
    void TearDown() override {
        server().control("unblock");
        server().control("engine on");
    }

    // Gives the session of a user, logging in at the first request and reusing it from then on.
    // The map outlives a single test, so its sessions are still used after a later reseed. anna
    // and admin have their sessions from the fixture and never enter the map.
    static QString session(const QString& user) {
        static QHash<QString, QString> sessions;
        if (user == "anna") return annaSession();
        if (user == "admin") return adminSession();
        // The port is part of the key, so a session of a server on one port is not offered to a
        // server on another.
        const QString key = user + "@" + QString::number(server().port());
        if (!sessions.contains(key)) sessions.insert(key, server().login(user, user + "-pw", "P100"));
        return sessions.value(key);
    }
    // Sends one command in the name of the user and returns the raw reply, which code() and
    // result() then take apart. Empty parameters suit the commands that need none.
    static QByteArray as(const QString& user, const QString& method, const QByteArray& objects,
                         const QByteArray& parameters = QByteArray()) {
        return send(request(sessionInfo(session(user)), method, objects, parameters));
    }
    static QString code(const QByteArray& reply) { return replyText(reply, "Code"); }
    static QString result(const QByteArray& reply) { return replyText(reply, "ResultCode"); }

    // One field of one object, read back through the query.
    static QString field(const QString& type, const QString& keyField, const QString& key, const QString& revision,
                         const QString& name) {
        // The first condition has index 0 and no connective; the revision, if given, follows as
        // index 1 joined by AND. Orders are looked up with an empty revision, which leaves the
        // second condition out.
        QByteArray conditions = condition(0, "", type, type + "." + keyField, "EQU", key);
        if (!revision.isEmpty()) conditions += condition(1, "AND", type, type + ".REVISION", "EQU", revision);
        const QList<QStringList> rows = replyRows(send(asAnna(
            "SelkoQuery", "<OBJECTS>" + selectFields({type + "." + name}) + "<QUERIEID_OBJECTS_LINKS><Object>" +
                              type.toUtf8() + "</Object></QUERIEID_OBJECTS_LINKS>" + conditions + "</OBJECTS>")));
        // "(none)" tells a missing object from one whose field is empty. Tests rely on this to
        // show that a refused command created no order. If several rows match, the first one
        // counts.
        return rows.isEmpty() ? QStringLiteral("(none)") : eoRowValues(rows.first()).value(0);
    }
    static QString orderStatus(const QString& eo) { return field("EO", "EO_ID", eo, "", "STATUS"); }
    // The count stays text as the server sends it, so tests compare it with "1" and not with a
    // number.
    static QString taskCount(const QString& user) {
        return replyText(as(user, "GetTaskCount", QByteArray()), "DeResult");
    }
    // The whole order state that a refusal must leave as it was.
    static QString snapshot(const QString& eo) {
        // Joins the order's status and date with the state of two fixed items and ben's task
        // count, so one comparison notices a change in any of them. The items are the same
        // whichever order is asked for: P-1300 C is released by completing EO-1, and P-1220 A
        // moves with the date of EO-2. A field added here is checked by the refusal tests that
        // compare snapshots.
        return orderStatus(eo) + "|" + field("EO", "EO_ID", eo, "", "DATE_EFF_FROM") + "|" +
               field("ITEM", "ITEM_KEY", "P-1300", "C", "STATUS") + "|" + field("ITEM", "ITEM_KEY", "P-1220", "A", "DATE_EFF_FROM") +
               "|" + taskCount("ben");
    }
};

TEST_F(EoOrderMethods, InitiateStartsANewOrderWithItsFirstStepsTasks) {
    // The start is checked in three places: the reply's result, the stored status and the task
    // list of the first step's user.
    const QByteArray reply = as("anna", "EoInitiate", eoOrderObjects("EO-2"));
    EXPECT_EQ(result(reply), "OK") << reply.toStdString();
    EXPECT_TRUE(reply.contains("<EO.EO_ID>EO-2</EO.EO_ID>")) << "the order's object reply";
    EXPECT_EQ(orderStatus("EO-2"), "IN_PROGRESS");
    // Step 10 of R-ECO is anna's: she has one more task.
    EXPECT_EQ(taskCount("anna"), "2");
}

TEST_F(EoOrderMethods, InitiateRefusalsCarryTheirCodesAndData) {
    struct Case {
        const char* eo;
        const char* control;  // test control before, "" none
        const char* code;
        const char* inReply;  // a piece of the reply
    };
    // The cases cover an order that is not new, an incomplete route, a locked file, a step user
    // outside the project and a stopped engine. The reply piece is given where the client needs
    // more than the code, such as the locked file's row or the user's name.
    const Case cases[] = {
        {"EO-1", "", "E-000039-WF-PROGRESS", ""},
        {"EO-6", "", "E-000039-WF-PROGRESS", ""},
        {"EO-5", "", "E-000042-WF-PROGRESS", "<Description>E-000042-WF-PROGRESS: route definition incomplete for Step: Approval.</Description>"},
        {"EO-7", "", "E-010135-CANNOT_LAUNCH_BP", "<ROW DOC.DOC_KEY=\"D-110\" FILE.FILE_NAME=\"motor.pdf\" FILE.LOCKED_BY=\"anna\"></ROW>"},
        {"EO-8", "", "W-009407-WRKF-RES_USER_NO_AUTH_PROJ", "<Replace Arg1=\"ben\"></Replace>"},
        {"EO-2", "engine off", "E-000038-WF-PROGRESS", ""},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh data, so an order wrongly started by one case cannot change
        // the outcome of the next. The control comes after the reseed and before the snapshot, so
        // both snapshots are taken under the same conditions.
        ASSERT_TRUE(server().control("reseed"));
        // Looks at the first character: an empty string means that no control is sent. The reply
        // piece below is tested the same way.
        if (*c.control) {
            ASSERT_TRUE(server().control(c.control));
        }
        const QString before = snapshot(c.eo);
        // EO-8 is an order of P200: anna works in P200 to reach it.
        const QByteArray reply = QByteArray(c.eo) == "EO-8"
                                     ? send(request(sessionInfo(annaSession(), "P200"), "EoInitiate", eoOrderObjects(c.eo)))
                                     : as("anna", "EoInitiate", eoOrderObjects(c.eo));
        EXPECT_EQ(result(reply), "FAILED") << c.eo;
        EXPECT_EQ(code(reply), c.code) << c.eo;
        if (*c.inReply) {
            EXPECT_TRUE(reply.contains(c.inReply)) << c.eo << ": " << reply.toStdString();
        }
        EXPECT_EQ(snapshot(c.eo), before) << c.eo;
        // Undoes "engine off" before the next case; for the other cases it changes nothing.
        server().control("engine on");
    }
    // The block comes last because it stays on until TearDown lifts it. EO-2 is used since it can
    // otherwise be started, which leaves the block as the reason for the refusal.
    ASSERT_TRUE(server().control("block"));
    EXPECT_EQ(code(as("anna", "EoInitiate", eoOrderObjects("EO-2"))), "E-060006-SERVER_IS_BLOCKED");
}

TEST_F(EoOrderMethods, ARightsProblemOfAStepUserIsNamedInTheData) {
    // dave is only a viewer in P100: a route step of his cannot be started.
    // Reach it through the errors query of an order whose step names dave.
    const QByteArray reply = as("admin", "WFSetStepAttributes",
                                "<OBJECTS><IN_OBJECT ID='EO_ROUTE_STEP'><EO_ROUTE_STEP.EO_ID>EO-2</EO_ROUTE_STEP.EO_ID>"
                                "<EO_ROUTE_STEP.ROUTE_ID>R-ECO</EO_ROUTE_STEP.ROUTE_ID><EO_ROUTE_STEP.STEP_ID>10</EO_ROUTE_STEP.STEP_ID>"
                                "<EO_ROUTE_STEP.USER_NAME>dave</EO_ROUTE_STEP.USER_NAME></IN_OBJECT></OBJECTS>");
    // If the step were not given to dave, the start below would succeed and say nothing about his
    // rights, so the test stops here.
    ASSERT_EQ(result(reply), "OK") << reply.toStdString();
    const QByteArray refused = as("anna", "EoInitiate", eoOrderObjects("EO-2"));
    // This code is for a member of the project who lacks the right; a user who is no member gets
    // W-009407-WRKF-RES_USER_NO_AUTH_PROJ, as EO-8 shows in the test above.
    EXPECT_EQ(code(refused), "W-009408-WRKF-RES_USER_NO_AUTH");
    EXPECT_TRUE(refused.contains("<Replace Arg1=\"dave\"></Replace>")) << refused.toStdString();
}

TEST_F(EoOrderMethods, WorkflowErrorsListEveryProblemWithoutStarting) {
    const QList<QStringList> broken = replyRows(as("anna", "QueryWorkflowErrors", eoOrderObjects("EO-5", "R-BROKEN")));
    // Must stop the test when it fails, since first() on an empty list is not allowed. The row
    // holds the step's number, its name, the code and the sentence, in that order.
    ASSERT_EQ(broken.size(), 1);
    EXPECT_EQ(eoRowValues(broken.first()), (QStringList{"20", "Approval", "E-000042-WF-PROGRESS",
                                           "E-000042-WF-PROGRESS: route definition incomplete for Step: Approval."}));
    // The same problem that refuses a start is only listed here, and the order stays NEW.
    EXPECT_EQ(orderStatus("EO-5"), "NEW");
    // An order without problems is answered with the text "null" and not with an empty list of
    // rows.
    const QByteArray none = as("anna", "QueryWorkflowErrors", eoOrderObjects("EO-2"));
    EXPECT_EQ(replyText(none, "DeResult"), "null");
    EXPECT_EQ(orderStatus("EO-2"), "NEW");
    // EO-8: ben and carla of the group step are no members of P200 (anna working in P200).
    const QList<QStringList> foreign = replyRows(
        send(request(sessionInfo(annaSession(), "P200"), "QueryWorkflowErrors", eoOrderObjects("EO-8"))));
    // One group step gives a row for each member with a problem, here two rows for step 20. The
    // size is asserted first because at(0) needs a row.
    ASSERT_EQ(foreign.size(), 2);
    EXPECT_EQ(eoRowValues(foreign.at(0)).mid(0, 3), (QStringList{"20", "Design review", "W-009407-WRKF-RES_USER_NO_AUTH_PROJ"}));
}

TEST_F(EoOrderMethods, SuspendAndResume) {
    EXPECT_EQ(taskCount("ben"), "1");
    // A refusal for lack of rights is tried first, while the order is still in progress, so the
    // status check after it would show a suspension made in spite of the refusal.
    EXPECT_EQ(code(as("dave", "EoSuspend", eoOrderObjects("EO-1"))), "W-002014-COMM-USER-NO-AUTH");
    EXPECT_EQ(orderStatus("EO-1"), "IN_PROGRESS");
    EXPECT_EQ(result(as("anna", "EoSuspend", eoOrderObjects("EO-1"))), "OK");
    EXPECT_EQ(orderStatus("EO-1"), "SUSPENDED");
    EXPECT_EQ(taskCount("ben"), "0") << "a suspended order's offers are not listed";
    EXPECT_EQ(result(as("anna", "EoResume", eoOrderObjects("EO-1"))), "OK");
    EXPECT_EQ(orderStatus("EO-1"), "IN_PROGRESS");
    // The offer hidden by the suspension is back after the resume, so suspending does not lose the
    // task.
    EXPECT_EQ(taskCount("ben"), "1");

    EXPECT_EQ(result(as("anna", "EoResume", eoOrderObjects("EO-4"))), "OK");
    EXPECT_EQ(orderStatus("EO-4"), "IN_PROGRESS");
    const QByteArray completed = as("anna", "EoResume", eoOrderObjects("EO-6"));
    EXPECT_EQ(code(completed), "W-002015-WF-EO-COMP");
    EXPECT_EQ(orderStatus("EO-6"), "COMPLETED");
    // A NEW order is started by resume, with the checks of the start.
    EXPECT_EQ(code(as("anna", "EoResume", eoOrderObjects("EO-5", "R-BROKEN"))), "E-000042-WF-PROGRESS");
    // EO-2 passes the checks that EO-5 failed just before, so the same command both refuses and
    // starts a new order.
    EXPECT_EQ(result(as("anna", "EoResume", eoOrderObjects("EO-2"))), "OK");
    EXPECT_EQ(orderStatus("EO-2"), "IN_PROGRESS");
}

TEST_F(EoOrderMethods, CompleteReleasesTheWorkInProgressOnceAndNeedsAReasonWhenDemanded) {
    // Taken once for the three refusals that follow and compared after the last, so a change made
    // by any of them shows.
    const QString before = snapshot("EO-1");
    const QByteArray noReason = as("anna", "EoComplete", eoOrderObjects("EO-1"));
    EXPECT_EQ(result(noReason), "FAILED");
    EXPECT_EQ(code(noReason), "E-000043-WF-COMMENT_REQUIRED");
    // A reason of nothing but spaces counts as no reason.
    EXPECT_EQ(code(as("anna", "EoComplete", eoOrderObjects("EO-1"), "<PARAMS><ACTIVITY_DESCRIPTION>   </ACTIVITY_DESCRIPTION></PARAMS>")),
              "E-000043-WF-COMMENT_REQUIRED");
    // dave gives a reason, so the missing right is what refuses him and not the missing comment.
    EXPECT_EQ(code(as("dave", "EoComplete", eoOrderObjects("EO-1"), "<PARAMS><ACTIVITY_DESCRIPTION>x</ACTIVITY_DESCRIPTION></PARAMS>")),
              "W-002014-COMM-USER-NO-AUTH");
    EXPECT_EQ(snapshot("EO-1"), before);

    // The reason is sent with its markup characters escaped and two spaces in front. It must be
    // read back as "  design <ok> & released": unescaped, and with the spaces kept, although a
    // reason of spaces alone is refused.
    const QByteArray done = as("anna", "EoComplete", eoOrderObjects("EO-1"),
                               "<PARAMS><ACTIVITY_DESCRIPTION>  design &lt;ok&gt; &amp; released</ACTIVITY_DESCRIPTION></PARAMS>");
    EXPECT_EQ(result(done), "OK") << done.toStdString();
    EXPECT_EQ(orderStatus("EO-1"), "COMPLETED");
    EXPECT_EQ(field("EO", "EO_ID", "EO-1", "", "REASON_FOR_CHANGE"), "  design <ok> & released");
    EXPECT_EQ(field("ITEM", "ITEM_KEY", "P-1300", "C", "STATUS"), "RELEASED");
    // Revision C takes effect on the order's date, 09/01/2025, and revision B ends on the day
    // before, 08/31/2025, so the two neither overlap nor leave a day uncovered.
    EXPECT_EQ(field("ITEM", "ITEM_KEY", "P-1300", "C", "DATE_EFF_FROM"), "09/01/2025");
    EXPECT_EQ(field("ITEM", "ITEM_KEY", "P-1300", "B", "STATUS"), "OBSOLETE");
    EXPECT_EQ(field("ITEM", "ITEM_KEY", "P-1300", "B", "DATE_EFF_THRU"), "08/31/2025");
    EXPECT_EQ(taskCount("ben"), "0");
    // A second completion is refused and releases nothing again.
    EXPECT_EQ(code(as("anna", "EoComplete", eoOrderObjects("EO-1"), "<PARAMS><ACTIVITY_DESCRIPTION>x</ACTIVITY_DESCRIPTION></PARAMS>")),
              "W-002015-WF-EO-COMP");

    // With the preference off no reason is needed.
    ASSERT_TRUE(server().control("pref WF_MANDATORY_COMMENTS NO"));
    // No parameters are sent at all, the same call that was refused for EO-1 while the preference
    // was on.
    EXPECT_EQ(result(as("anna", "EoComplete", eoOrderObjects("EO-4"))), "OK");
    EXPECT_EQ(orderStatus("EO-4"), "COMPLETED");
}

TEST_F(EoOrderMethods, ChangeOfTheEffectiveDateMovesTheAttachedObjects) {
    // The old date is sent empty, and both switches ask for the attached items and documents to
    // move along.
    const auto dateParams = [](const char* date) {
        return QByteArray("<PARAMS><OLD_DATE></OLD_DATE><NEW_DATE>") + date + "</NEW_DATE><ITEMS>TRUE</ITEMS><DOCS>TRUE</DOCS></PARAMS>";
    };
    const QByteArray changed = as("anna", "ChangeEOEffectiveDate", eoOrderObjects("EO-2"), dateParams("10/01/2025"));
    EXPECT_EQ(result(changed), "OK") << changed.toStdString();
    EXPECT_EQ(field("EO", "EO_ID", "EO-2", "", "DATE_EFF_FROM"), "10/01/2025");
    // P-1220 A is attached to EO-2 and takes the new date with it.
    EXPECT_EQ(field("ITEM", "ITEM_KEY", "P-1220", "A", "DATE_EFF_FROM"), "10/01/2025");

    struct Case {
        const char* user;
        const char* eo;
        const char* date;
        const char* code;
    };
    // Two of the dates are bad in different ways: 2025-10-01 has the wrong form, while 13/45/2025
    // has the right form but names no real day. Both get the same code. dave's date differs from
    // the 10/01/2025 already set on EO-2, so a change made despite the refusal would be seen.
    const Case refusals[] = {
        {"anna", "EO-6", "10/01/2025", "W-002015-WF-EO-COMP"},
        {"anna", "EO-2", "2025-10-01", "E-000006-REQ-BAD_VALUE"},
        {"anna", "EO-2", "13/45/2025", "E-000006-REQ-BAD_VALUE"},
        {"dave", "EO-2", "11/01/2025", "W-002014-COMM-USER-NO-AUTH"},
    };
    for (const Case& c : refusals) {
        // The snapshot holds the date of the order asked for; the date of the completed EO-6 is
        // added so that it is watched in the other cases too.
        const QString before = snapshot(c.eo) + field("EO", "EO_ID", "EO-6", "", "DATE_EFF_FROM");
        EXPECT_EQ(code(as(c.user, "ChangeEOEffectiveDate", eoOrderObjects(c.eo), dateParams(c.date))), c.code) << c.eo << c.date;
        EXPECT_EQ(snapshot(c.eo) + field("EO", "EO_ID", "EO-6", "", "DATE_EFF_FROM"), before) << c.eo << c.date;
    }
}

TEST_F(EoOrderMethods, DispatchCreatesStartsAndLocksInOneTransaction) {
    // Builds a dispatch without an order number, which leaves the choice to the server. The item
    // is named twice, in IN_OBJECT2 and IN_OBJECT4, from the same escaped text, so the two places
    // cannot differ.
    const auto dispatch = [](const QString& key, const QString& rev, const QString& description) {
        const QByteArray object = "<ITEM.ITEM_KEY>" + xmlEscape(key) + "</ITEM.ITEM_KEY><ITEM.REVISION>" + xmlEscape(rev) +
                                  "</ITEM.REVISION>";
        return "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_TYPE>ECO</EO.EO_TYPE><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID><EO.DESCRIPTION>" +
               xmlEscape(description) + "</EO.DESCRIPTION><EO.RESPONSIBLE>anna</EO.RESPONSIBLE></IN_OBJECT><IN_OBJECT1 ID='EO'/>"
               "<IN_OBJECT2 ID='ITEM'>" + object + "</IN_OBJECT2><IN_OBJECT3 ID='EO'/><IN_OBJECT4 ID='ITEM'>" + object +
               "</IN_OBJECT4><IN_OBJECT5 ID='EO'/></OBJECTS>";
    };
    const QByteArray lock = "<PARAMS><LOCK>TRUE</LOCK></PARAMS>";
    const QByteArray reply = as("anna", "CreateDispatch", dispatch("P-1200", "A", "New \"housing\" <gasket> & seal"), lock);
    EXPECT_EQ(result(reply), "OK") << reply.toStdString();
    // The server picked the number itself; the checks below read the new order back under EO-9.
    EXPECT_TRUE(reply.contains("<EO.EO_ID>EO-9</EO.EO_ID>")) << reply.toStdString();
    EXPECT_EQ(orderStatus("EO-9"), "IN_PROGRESS");
    EXPECT_EQ(field("EO", "EO_ID", "EO-9", "", "DESCRIPTION"), "New \"housing\" <gasket> & seal");
    // Follows the link from the new order to its items and reads the lock type from the link
    // itself, which shows that the item was attached and locked by the one command.
    const QList<QStringList> attached = replyRows(send(asAnna(
        "SelkoQueryLinks", "<OBJECTS>" + inObject("EO", {"EO.EO_ID"}, {"EO-9"}) + "<LINK1 ID=\"RELATED_ITEM\"></LINK1>" +
                               selectFields({"ITEM.ITEM_KEY", "ITEM.REVISION", "RELATED_ITEM.LOCK_TYPE"}) + "</OBJECTS>")));
    ASSERT_EQ(attached.size(), 1);
    EXPECT_EQ(eoRowValues(attached.first()), (QStringList{"P-1200", "A", "Locked"}));

    // Locked meanwhile in another open order; the engine off: nothing is created.
    const QString eoCount = field("EO", "EO_ID", "EO-10", "", "STATUS");
    EXPECT_EQ(code(as("anna", "CreateDispatch", dispatch("P-1300", "C", "again"), lock)), "W-000529-WFKF-LOCK-OBJ");
    // P-1200 A is locked by EO-9, made above in this same test.
    EXPECT_EQ(code(as("anna", "CreateDispatch", dispatch("P-1200", "A", "again"), lock)), "W-000529-WFKF-LOCK-OBJ");
    ASSERT_TRUE(server().control("engine off"));
    // P-1220 A is not locked, so the refusal comes from the stopped engine. TearDown turns the
    // engine on again.
    EXPECT_EQ(code(as("anna", "CreateDispatch", dispatch("P-1220", "A", "again"), lock)), "E-000038-WF-PROGRESS");
    // EO-10 is the number that the next order would get, so an order left by one of the refusals
    // would appear under it.
    EXPECT_EQ(field("EO", "EO_ID", "EO-10", "", "STATUS"), eoCount);
    // Makes sure that the value compared above really meant "no such order"; two equal values of
    // an existing order would prove nothing.
    EXPECT_EQ(eoCount, "(none)");
}

// The number a new order gets is proposed before it is made; a number taken already is
// refused with a sentence, and the next proposal follows the orders made.
TEST_F(EoOrderMethods, TheNextOrderNumberIsProposedAndATakenOneRefused) {
    // Asked by ben while anna creates the orders, so the proposal follows the orders of both. A
    // reply without rows gives an empty list here, which fails the comparison instead of crashing.
    const auto proposed = [] { return eoRowValues(replyRows(as("ben", "QueryNewEoId", QByteArray())).value(0)); };
    const auto dispatch = [](const QString& id, const QString& key) {
        return "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>" + xmlEscape(id) + "</EO.EO_ID><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID>"
               "<EO.DESCRIPTION>d</EO.DESCRIPTION></IN_OBJECT><IN_OBJECT2 ID='ITEM'><ITEM.ITEM_KEY>" + xmlEscape(key) +
               "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT2></OBJECTS>";
    };
    EXPECT_EQ(proposed(), QStringList{"EO-9"});
    EXPECT_EQ(proposed(), QStringList{"EO-9"}) << "a proposal reserves nothing";
    EXPECT_EQ(result(as("anna", "CreateDispatch", dispatch("EO-9", "P-1200"))), "OK");
    EXPECT_EQ(proposed(), QStringList{"EO-10"});
    // Uses another item than the first dispatch, so the taken number is what refuses it.
    const QByteArray taken = as("anna", "CreateDispatch", dispatch("EO-9", "P-1220"));
    EXPECT_EQ(code(taken), "E-000401-TRANS-DUPLICATE");
    // Compares the end of the description, because the code stands in front of the sentence.
    EXPECT_TRUE(replyText(taken, "Description")
                    .endsWith(": The engineering order EO-9 exists already: give another number, or leave it empty for the next "
                              "free one."))
        << replyText(taken, "Description").toStdString();
    EXPECT_EQ(field("EO", "EO_ID", "EO-10", "", "STATUS"), "(none)") << "the refusal made nothing";
    EXPECT_EQ(proposed(), QStringList{"EO-10"});
    // An empty number in the request is treated like one left out, as the refusal's sentence
    // promises.
    EXPECT_EQ(result(as("anna", "CreateDispatch", dispatch("", "P-1220"))), "OK");
    EXPECT_EQ(orderStatus("EO-10"), "IN_PROGRESS") << "an order without a number gets the one proposed";
}

TEST_F(EoOrderMethods, TwoUsersCompletingAtOnceReleaseOnce) {
    ASSERT_TRUE(server().control("pref WF_MANDATORY_COMMENTS NO"));
    // The requests go out one after the other, so the second user meets an order that is already
    // completed. The preference is off, so neither needs a reason.
    const QByteArray first = as("anna", "EoComplete", eoOrderObjects("EO-1"));
    const QByteArray second = as("admin", "EoComplete", eoOrderObjects("EO-1"));
    EXPECT_EQ(result(first), "OK");
    EXPECT_EQ(code(second), "W-002015-WF-EO-COMP");
    EXPECT_EQ(field("ITEM", "ITEM_KEY", "P-1300", "B", "DATE_EFF_THRU"), "08/31/2025") << "released once, from the order's date";
    const QList<QStringList> steps = replyRows(as("anna", "QueryRouteSteps", eoOrderObjects("EO-1")));
    QStringList states;
    // The fourth cell of a step's row is its state; section takes what follows the first equals
    // sign.
    for (const QStringList& row : steps) states << row.value(3).section('=', 1);
    // The step that was active is DONE, and the two that had not been reached are SKIPPED.
    EXPECT_EQ(states, (QStringList{"DONE", "SKIPPED", "SKIPPED"})) << "no step of a completed order stays active or waiting";
}

TEST_F(EoOrderMethods, AnOrderIdWithMarkupCharactersIsLikeAnyOther) {
    // The id is written here in escaped form by hand and below in plain form. Both must mean the
    // same order, in the lookup of its status as well as in the commands.
    const QByteArray created = as("anna", "CreateDispatch",
                                  "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-&amp;&lt;1&gt;\"</EO.EO_ID><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID>"
                                  "<EO.DESCRIPTION>d</EO.DESCRIPTION></IN_OBJECT><IN_OBJECT2 ID='ITEM'><ITEM.ITEM_KEY>P-1220"
                                  "</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT2></OBJECTS>");
    EXPECT_EQ(result(created), "OK") << created.toStdString();
    const QString id = "EO-&<1>\"";
    EXPECT_EQ(orderStatus(id), "IN_PROGRESS");
    EXPECT_EQ(result(as("anna", "EoSuspend", eoOrderObjects(id))), "OK");
    EXPECT_EQ(orderStatus(id), "SUSPENDED");
    EXPECT_EQ(result(as("anna", "EoResume", eoOrderObjects(id))), "OK");
    EXPECT_EQ(orderStatus(id), "IN_PROGRESS");
}

// An order created without the responsible and the description its start needs: start and
// resume are refused by the mapping code and the order stays NEW. An object outside the
// project the user works in is not dispatched, and no order is left behind.
TEST_F(EoOrderMethods, AnIncompleteOrderAndAnObjectOutsideTheProjectAreRefused) {
    // Gives the type alone, so the order lacks both a responsible and a description. Its number is
    // taken from the reply because the server chose it.
    const QByteArray created = as("anna", "CreateObj", "<OBJECTS>" + inObject("EO", {"EO.EO_TYPE"}, {"ECO"}) + "</OBJECTS>");
    ASSERT_EQ(result(created), "OK") << created.toStdString();
    const QString eo = replyText(created, "EO.EO_ID");
    const QString before = snapshot(eo);
    // Both ways to start a new order must refuse it alike, with the same code and sentence.
    for (const char* method : {"EoInitiate", "EoResume"}) {
        const QByteArray refused = as("anna", method, eoOrderObjects(eo));
        EXPECT_EQ(result(refused), "FAILED") << method << refused.toStdString();
        EXPECT_EQ(code(refused), "W-000511-WRKF-INIT_MAP_NOT_COMPLT") << method << refused.toStdString();
        // A start names the first thing missing, the responsible, although the description is
        // missing too; the list further down gives both.
        EXPECT_EQ(replyText(refused, "Description"),
                  "W-000511-WRKF-INIT_MAP_NOT_COMPLT: " + eo + " has no responsible: choose the user responsible for it before it is started")
            << "the sentence says what is missing";
        EXPECT_EQ(snapshot(eo), before) << method;
    }
    EXPECT_EQ(orderStatus(eo), "NEW");
    // The list of what keeps it from starting names each missing field.
    QStringList missing;
    for (const QStringList& row : replyRows(as("anna", "QueryWorkflowErrors", eoOrderObjects(eo))))
        missing << eoRowValues(row).value(3);
    // The order of the rows is checked as well: the responsible comes before the description.
    EXPECT_EQ(missing, (QStringList{"W-000511-WRKF-INIT_MAP_NOT_COMPLT: " + eo +
                                        " has no responsible: choose the user responsible for it before it is started",
                                    "W-000511-WRKF-INIT_MAP_NOT_COMPLT: " + eo + " has no description: describe it before it is started"}));

    // Working in P200, anna may not read P-1200 A of P100: it is answered as an object that
    // does not exist. ben may read P-3100 A (authorised to P100) but has no right in P200, which
    // owns it: he may not attach it to an order. Neither leaves an order behind.
    struct Dispatch {
        const char* name;
        QString session;
        QByteArray object;
        const char* code;
        const char* description;
    };
    // anna needs a login of her own in P200 here, since session() would give her usual one. The
    // two cases differ in what the user learns: an item she may not read is reported as not found,
    // while one he may read but not change is named in the refusal.
    const QList<Dispatch> dispatches = {
        {"not readable", server().login("anna", "anna-pw", "P200"), "<ITEM.ITEM_KEY>P-1200</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>",
         "E-030407-OBJ-NOT_FOUND", "E-030407-OBJ-NOT_FOUND: no ITEM with the keys P-1200, A"},
        {"not the user's to change", session("ben"), "<ITEM.ITEM_KEY>P-3100</ITEM.ITEM_KEY><ITEM.REVISION>A</ITEM.REVISION>",
         "W-002018-WF-OBJ_NO-AUTH", "W-002018-WF-OBJ_NO-AUTH: ITEM P-3100 A is not the user's to attach to an order"},
    };
    for (const Dispatch& d : dispatches) {
        const QByteArray dispatch = send(request(
            sessionInfo(d.session), "CreateDispatch",
            "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_TYPE>ECO</EO.EO_TYPE><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID>"
            "<EO.DESCRIPTION>outside</EO.DESCRIPTION><EO.RESPONSIBLE>anna</EO.RESPONSIBLE></IN_OBJECT><IN_OBJECT2 ID='ITEM'>" +
                d.object + "</IN_OBJECT2></OBJECTS>",
            "<PARAMS><LOCK>TRUE</LOCK></PARAMS>"));
        EXPECT_EQ(result(dispatch), "FAILED") << d.name << dispatch.toStdString();
        EXPECT_EQ(code(dispatch), d.code) << d.name << dispatch.toStdString();
        EXPECT_EQ(replyText(dispatch, "Description"), d.description) << d.name;
        // A refused dispatch gives no order number to look for, so the search goes by the
        // description "outside", which both dispatches carry. The incomplete order made above has
        // no description and is not found by it.
        const QList<QStringList> outside = replyRows(send(request(
            sessionInfo(adminSession()), "SelkoQuery",
            "<OBJECTS>" + selectFields({"EO.EO_ID"}) + "<QUERIEID_OBJECTS_LINKS><Object>EO</Object></QUERIEID_OBJECTS_LINKS>" +
                condition(0, "", "EO", "EO.DESCRIPTION", "EQU", "outside") + "</OBJECTS>")));
        EXPECT_TRUE(outside.isEmpty()) << d.name << ": no order half made";
    }
}

}  // namespace
