// The stored histories of the attached-items tabs on the sample data set: vault events over
// all revisions of a key, newest first, with the object's fields of the revision each row
// names; roll-up results; transfers to ERP; an object that does not exist. Replies are
// compared exactly.

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

// Key names and values pair up by position, so both lists need the same order and length. With no
// fields the SELECT_FIELDS part is left out entirely, and the reply then shows the server's own
// choice of columns.
QByteArray historyObjects(const QStringList& fields, const QString& type, const QStringList& keyNames,
                          const QStringList& keyValues) {
    return "<OBJECTS>" + (fields.isEmpty() ? QByteArray() : selectFields(fields)) +
           inObject(type, keyNames, keyValues) + "</OBJECTS>";
}

class HistoryMethods : public ServerSuite {
protected:
    // Runs before each test, because replies are compared exactly and the last test adds an item
    // and an order of its own.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }
};

}  // namespace

TEST_F(HistoryMethods, VaultHistoryOfEveryRevisionNewestFirst) {
    // The last two fields probe naming: VAULT_HISTORY.ACTION must give the same value as
    // ITEM_VAULT_HISTORY.ACTION, and the unknown OTHER.FIELD must come back as an empty column,
    // not as an error.
    const QStringList fields{"ITEM_VAULT_HISTORY.ACTION",      "ITEM_VAULT_HISTORY.CHECK_TYPE",
                             "ITEM_VAULT_HISTORY.USER_NAME",   "ITEM_VAULT_HISTORY.ACTION_DATE",
                             "ITEM_VAULT_HISTORY.ACTION_TIME", "ITEM_VAULT_HISTORY.REVISION_FROM",
                             "ITEM_VAULT_HISTORY.REVISION_TO", "ITEM_VAULT_HISTORY.EO_ID",
                             "ITEM_VAULT_HISTORY.COMMENTS",    "ITEM.STATUS",
                             "ITEM.DATE_EFF_FROM",             "VAULT_HISTORY.ACTION",
                             "OTHER.FIELD"};
    // The ITEM columns follow REVISION_TO and show that revision as it is now. The check-out from
    // A to B shows B's UNDEFINED and no date, while both rows ending in A show UNDER_CHANGE, even
    // the one for its creation. Dates are written month first, so newest first cannot come from
    // comparing them as text: "10/01/2023" would sort above "02/15/2024".
    const QList<QStringList> rows = {
        {"CHECK_OUT", "CHECK_OUT", "anna", "02/15/2024", "14:05:00", "A", "B", "", "New revision B", "UNDEFINED", "",
         "CHECK_OUT", ""},
        {"RELEASE", "RELEASE", "anna", "01/01/2024", "10:30:00", "A", "A", "EO-6", "Released by EO-6", "UNDER_CHANGE",
         "01/01/2024", "RELEASE", ""},
        {"CREATE", "", "anna", "10/01/2023", "09:15:00", "", "A", "", "Created", "UNDER_CHANGE", "01/01/2024", "CREATE",
         ""},
    };
    // The same rows whichever revision is asked for.
    for (const char* revision : {"B", "A"}) {
        const QByteArray body =
            historyObjects(fields, "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", QString::fromLatin1(revision)});
        // The parameter active_version is sent as True and still must not narrow the rows to one
        // revision.
        EXPECT_EQ(send(asAnna("QueryObjectVaultHistory", body,
                              params({{"active_version", "True"}, {"not_case_sensitive", "True"}}))),
                  okReply("QueryObjectVaultHistory", rowset(fields, rows)))
            << revision;
    }
    // A document's, without SELECT_FIELDS: the row's columns.
    const QStringList all{"VAULT_HISTORY.ACTION",      "VAULT_HISTORY.CHECK_TYPE",    "VAULT_HISTORY.USER_NAME",
                          "VAULT_HISTORY.ACTION_DATE", "VAULT_HISTORY.ACTION_TIME",   "VAULT_HISTORY.REVISION_FROM",
                          "VAULT_HISTORY.REVISION_TO", "VAULT_HISTORY.EO_ID",         "VAULT_HISTORY.COMMENTS"};
    // Without chosen fields the nine columns carry the plain VAULT_HISTORY prefix, not one made
    // from the object's type.
    EXPECT_EQ(send(asAnna("QueryObjectVaultHistory",
                          historyObjects({}, "DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"D-100", "A"}))),
              okReply("QueryObjectVaultHistory",
                      rowset(all, {{"RELEASE", "RELEASE", "anna", "01/01/2024", "10:31:00", "A", "A", "EO-6",
                                    "Released by EO-6"},
                                   {"CREATE", "", "anna", "10/01/2023", "09:20:00", "", "A", "", "Created"}})));
    // An object without history lists nothing.
    EXPECT_EQ(send(asAnna("QueryObjectVaultHistory",
                          historyObjects(fields, "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1100", "A"}))),
              okReply("QueryObjectVaultHistory", rowset(fields, {})));
}

TEST_F(HistoryMethods, RollupAndErpHistoriesAndAMissingObject) {
    const QStringList rollup{"ROLLUP_HISTORY.CALC_DATE", "ROLLUP_HISTORY.USER_NAME", "ROLLUP_HISTORY.KIND",
                             "ROLLUP_HISTORY.VALUE", "ITEM.ITEM_NAME"};
    // Both rows have the same date and user, so the exact comparison also fixes their order: COST
    // before WEIGHT. The item name is repeated on each row.
    EXPECT_EQ(send(asAnna("QueryRollupHistory",
                          historyObjects(rollup, "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"}))),
              okReply("QueryRollupHistory",
                      rowset(rollup, {{"03/01/2025", "anna", "COST", "380.00", "Centrifugal pump assembly"},
                                      {"03/01/2025", "anna", "WEIGHT", "42.5", "Centrifugal pump assembly"}})));
    // Includes REVISION because the query below asks for revision B and gets the transfer of
    // revision A: this history also covers the whole key.
    const QStringList erp{"ERP_HISTORY.SEND_DATE", "ERP_HISTORY.USER_NAME", "ERP_HISTORY.MODE",
                          "ERP_HISTORY.PROJECT_NAME", "ERP_HISTORY.STATUS", "ERP_HISTORY.REVISION"};
    EXPECT_EQ(send(asAnna("QuerySendToErpHistory",
                          historyObjects(erp, "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1000", "B"}))),
              okReply("QuerySendToErpHistory", rowset(erp, {{"02/01/2024", "admin", "ERP", "", "OK", "A"}})));
    // The same ERP fields go to all three methods, whether or not they suit the method, since the
    // failure has to be about the object. Compare P-1100 in the test above: an object that exists
    // but has no history is answered OK with no rows.
    for (const char* method : {"QueryObjectVaultHistory", "QueryRollupHistory", "QuerySendToErpHistory"}) {
        const QByteArray reply =
            send(asAnna(method, historyObjects(erp, "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-9999", "A"})));
        EXPECT_EQ(replyText(reply, "ResultCode"), "FAILED") << method;
        EXPECT_EQ(replyText(reply, "Code"), "E-030407-OBJ-NOT_FOUND") << method;
    }
}

// What the server records as things happen: an item made, dispatched to an order, answered at
// each step of its route by the step's user and released when the order completes; each event
// with who and which order, newest first; a task handed over is no event of the item.
TEST_F(HistoryMethods, AnItemsCreationOrderAnswersAndReleaseAreRecorded) {
    // Fixes the second argument of callAs to P100 for every call, so that the calls below differ
    // in user, method and objects alone.
    const auto as = [](const QString& user, const QString& method, const QByteArray& objects,
                       const QByteArray& parameters = QByteArray()) {
        return callAs(user, "P100", method, objects, parameters);
    };
    // A task is addressed by order, route and step together. The route is fixed to R-ECO, which
    // must match the route given to CreateDispatch below.
    const auto task = [](const QString& eo, const QString& step) {
        return "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>" + eo.toUtf8() +
               "</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>" +
               step.toUtf8() + "</EO_USER_TASK.STEP_ID></IN_OBJECT></OBJECTS>";
    };
    // No revision is given. The server starts the item at A, which the dispatch and the history
    // query below then name.
    ASSERT_EQ(replyText(as("anna", "CreateObj",
                           "<OBJECTS>" + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}, {"P-7701", "Recorded"}) +
                               "</OBJECTS>"),
                        "ResultCode"),
              "OK");
    // IN_OBJECT describes the new order and IN_OBJECT2 the item put on it. No separate call starts
    // the order: the EO_START row expected at the end comes from this one.
    const QByteArray dispatched =
        as("anna", "CreateDispatch",
           "<OBJECTS><IN_OBJECT ID='EO'><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID><EO.DESCRIPTION>d</EO.DESCRIPTION>"
           "<EO.RESPONSIBLE>anna</EO.RESPONSIBLE></IN_OBJECT><IN_OBJECT2 ID='ITEM'><ITEM.ITEM_KEY>P-7701</ITEM.ITEM_KEY>"
           "<ITEM.REVISION>A</ITEM.REVISION></IN_OBJECT2></OBJECTS>");
    ASSERT_EQ(replyText(dispatched, "ResultCode"), "OK") << dispatched.toStdString();
    // The server assigns the order's number, so it is taken from the reply and used in the task
    // keys and in the expected rows.
    const QString eo = replyText(dispatched, "EO.EO_ID");
    ASSERT_FALSE(eo.isEmpty());
    // The steps must be answered in the order of the route, each by its own user. Four calls give
    // three EO_APPROVE rows, because ben's StepPickUp leaves no trace in the item's history.
    // Carla's approval of step 30 is the last one and also completes the order, which adds
    // EO_COMPLETE and RELEASE under her name.
    for (const auto& [user, method, step] :
         QList<std::tuple<QString, QString, QString>>{{"anna", "StepApprove", "10"},
                                                      {"ben", "StepPickUp", "20"},
                                                      {"ben", "StepApprove", "20"},
                                                      {"carla", "StepApprove", "30"}}) {
        const QByteArray answered = as(user, method, task(eo, step));
        // An ASSERT, because a step that fails leaves the order incomplete and the history
        // compared below would be wrong for that reason alone.
        ASSERT_EQ(replyText(answered, "ResultCode"), "OK") << method.toStdString() << " " << answered.toStdString();
    }

    // Date and time are left out on purpose: they depend on when the test runs and could not be
    // compared exactly.
    const QStringList fields{"ITEM_VAULT_HISTORY.ACTION",  "ITEM_VAULT_HISTORY.USER_NAME", "ITEM_VAULT_HISTORY.REVISION_FROM",
                             "ITEM_VAULT_HISTORY.REVISION_TO", "ITEM_VAULT_HISTORY.EO_ID", "ITEM_VAULT_HISTORY.COMMENTS",
                             "ITEM.STATUS"};
    const QByteArray history = send(asAnna(
        "QueryObjectVaultHistory", historyObjects(fields, "ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-7701", "A"})));
    const QString e = eo;
    // Each line is a row's values joined by spaces, so an empty value shows as two spaces in a
    // row: EO_COMPLETE has no comment, and CREATE has neither a REVISION_FROM nor an order. Read
    // from the bottom up, the lines follow the calls above. Every row ends in RELEASED, even
    // CREATE, because the status is the one revision A has at the time of the query.
    EXPECT_EQ(rowLines(history),
              (QStringList{"RELEASE carla A A " + e + " Released by " + e + " RELEASED",
                           "EO_COMPLETE carla A A " + e + "  RELEASED",
                           "EO_APPROVE carla A A " + e + " Release RELEASED",
                           "EO_APPROVE ben A A " + e + " Design review RELEASED",
                           "EO_APPROVE anna A A " + e + " Engineering check RELEASED",
                           "EO_START anna A A " + e + "  RELEASED",
                           "CREATE anna  A  Created RELEASED"}))
        << history.toStdString();
}
