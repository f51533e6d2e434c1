// The save path end to end: the logic action driven through a fake of the attributes
// control, against the host's server (its data set loaded again before every case).
// Create, update only what changed, display (from the server or from the stored create
// reply of the same object), the route steps, and each refusal's message.

#include "AttrsTestSupport.h"
#include "modUserText.h"
#include "FakeAttrsControl.h"

#include "clsAttributesGrid.h"
#include "clsLogicAction.h"
#include "clsRequest.h"
#include "clsResponse.h"

#include "Automation.h"
#include "FlexGridConstants.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FakeConnection.h"
#include "PdmTestServer.h"
#include "Variant.h"
#include "clsSharedRes.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

using Rows = QList<std::pair<QString, QString>>;

QVariant laRows(const Rows& rows) {
    // Column 0 holds the attribute name and column 1 its value, with inclusive bounds. Two rows
    // give a first dimension of 0 to 1; an empty list asks for an upper bound of -1, which is how
    // the route step test shows an object without rows.
    zyl::VbArray table = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 1);
    for (int i = 0; i < rows.size(); ++i) {
        table.set(i, 0, rows[i].first);
        table.set(i, 1, rows[i].second);
    }
    return zyl::vbArray(table);
}

QVariant laList(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

QString laValue(const QVariant& table, const QString& name) {
    // Each way of failing has its own marker, so a failed comparison tells a value that is no
    // table from a table without that attribute. Both also differ from an attribute that is there
    // with an empty text.
    if (!zyl::IsArray(table)) return QStringLiteral("(no rows)");
    const zyl::VbArray rows = zyl::toArray(table);
    for (int i = rows.lbound(1); i <= rows.ubound(1); ++i)
        if (zyl::vbText(rows.at(i, 0)) == name) return zyl::vbText(rows.at(i, 1));
    return QStringLiteral("(none)");
}

// Gives null when the held object is not a clsResponse. Tests that dereference the result without
// a check count on the action having stored a response.
clsResponse* laResponse(const FakeAttrsControl& control) { return qobject_cast<clsResponse*>(control.lastResponse()); }

QString laText(const QString& key, const QVariantList& args = {}) {
    // Expected texts come from the shared resources, so the assertions check which message and
    // which arguments were chosen and survive a change of wording. The object is static so that
    // the calls share one instance.
    static clsSharedRes resource;
    return resource.strResString(key, args);
}

// Logs in as another user of the sample for the life of the object; the host's login is
// put back afterwards.
class LaOtherUser {
public:
    LaOtherUser(const QString& user, const QString& project) {
        m_connection = zyl::CreateObject(zyltest::FakeConnection::progId());
        // The present connect info has to be read before it is replaced, because the destructor
        // restores it from m_saved. The replacement is static to the fake connection and so
        // reaches beyond this object; keep the object's life down to the one case that needs the
        // other user.
        m_saved = zyl::vbText(zyl::GetProperty(m_connection.get(), QStringLiteral("ConnectInfo")));
        const QString session = host().server()->login(user, user + QStringLiteral("-pw"), project);
        // A failed login is reported but does not stop here, so the code below still runs with an
        // empty session and later failures in the case may follow from this one.
        EXPECT_FALSE(session.isEmpty()) << user.toStdString();
        zyltest::FakeConnection::setConnectInfo(zyltest::FakeConnection::connectInfo(user, QString(), project, session));
    }
    ~LaOtherUser() { zyltest::FakeConnection::setConnectInfo(m_saved); }

private:
    std::shared_ptr<QObject> m_connection;
    QString m_saved;
};

class LogicActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reseeding removes what earlier tests created or changed, so fixed keys such as P-1500
        // can be created again. A failed ASSERT in SetUp keeps the test body from running on old
        // data.
        ASSERT_TRUE(host().server()->control(QStringLiteral("reseed")));
        m_action.setControl(&m_control);
    }
    // Runs even when a test ends at an ASSERT while the server is blocked; without it the
    // following tests would meet a blocked server.
    void TearDown() override { host().server()->control(QStringLiteral("unblock")); }

    // The control showing an existing object: keys, values and the unedited rows.
    void show(const QString& type, const QStringList& keys, const QStringList& values, const Rows& rows) {
        m_control.objectType = type;
        m_control.objectKeys = laList(keys);
        m_control.objectValues = laList(values);
        // The fake keeps the first rows written after this reset as the unedited ones. Without the
        // reset, a second show() in one test would leave the earlier object's rows as the
        // baseline, and the update would be compared with those.
        m_control.origGridData = QVariant();
        m_control.setarrGridData(laRows(rows));
    }
    // What the server holds now, read as the control's display reads it.
    QVariant displayed(const QString& type, const QStringList& keys, const QStringList& values) {
        // A fresh control has no stored create reply among its parameters, so the rows come from
        // the server and not from client state. Its requests are recorded in its own wrapper,
        // which leaves the request record of m_control untouched for the checks on it.
        FakeAttrsControl reader;
        clsLogicAction action;
        action.setControl(&reader);
        reader.objectType = type;
        reader.objectKeys = laList(keys);
        reader.objectValues = laList(values);
        action.DisplayObject();
        return reader.arrGridData();
    }
    // The records build up over the whole test, so a test that loops over cases clears them before
    // each case to be able to expect exactly one box.
    QList<zyl::ScriptedDialogs::Record> boxes() const { return zyltest::scriptedDialogs().records(); }

    // The order of these members matters: the dialog scope is made first and destroyed last, so it
    // covers the life of the control and the action. The action is destroyed before the control it
    // was given.
    zyltest::ScriptedDialogsScope m_dialogs;
    FakeAttrsControl m_control;
    clsLogicAction m_action;
};

// Values are paired with these keys by position, so a list such as P-1000, B means item key P-1000
// and revision B.
const QStringList kItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};

// Follows one object through three steps that depend on their order: the create stores its reply,
// the first display reads that reply, and the second display shows another object while the same
// parameter is still set. The last step proves that the stored reply is matched against the object
// shown and not used just because it exists.
TEST_F(LogicActionTest, CreateWritesTheNewObjectIntoTheControlAndItsDisplayReadsTheStoredReply) {
    m_control.objectType = QStringLiteral("ITEM");
    m_control.objectState = 1;
    // The ELEMENT_ID value holds both angle brackets, both kinds of quote and the ampersand. An
    // escape missed on the way out, or not undone on the way back, therefore shows up in the
    // comparisons below.
    m_control.setarrGridData(laRows({{"ITEM.ITEM_KEY", "P-1500"}, {"ITEM.REVISION", "A"}, {"ITEM.ITEM_NAME", "Seal kit"},
                                     {"ITEM.ITEM_CLASS", "PART"}, {"ITEM.ELEMENT_ID", "<\"A\" & 'B'>"}}));
    m_action.CreateObject();
    // The streamed text is evaluated when the assertion fails, that is, when there is at least one
    // box, so first() is not called on an empty list.
    ASSERT_TRUE(boxes().isEmpty()) << boxes().first().text.toStdString();
    ASSERT_NE(laResponse(m_control), nullptr);
    EXPECT_EQ(laResponse(m_control)->ResultCode(), "OK");
    EXPECT_EQ(m_control.comm().methods(), QStringList{"CreateObj"});
    // The test set neither keys nor values, so what is read here was written by the create. The
    // order of the keys is part of the check, since the display pairs them with the values.
    EXPECT_EQ(zyl::toArray(m_control.objectKeys).toStringList(), kItemKeys);
    EXPECT_EQ(zyl::toArray(m_control.objectValues).toStringList(), (QStringList{"P-1500", "A"}));
    const QString stored = zyl::vbText(m_control.bufferValue(QStringLiteral("LAST_CREATE_OBJ_RESULT")));
    EXPECT_TRUE(stored.contains(QStringLiteral("Seal kit"))) << stored.toStdString();
    EXPECT_EQ(stored, laResponse(m_control)->strResult());

    // The display given the stored reply of this object reads it without a request: the
    // fields the server set are there, the special characters come back unchanged.
    m_control.params.Add(stored, QStringLiteral("LAST_CREATE_OBJ_RESULT"));
    // Drops the recorded CreateObj, so that the empty list checked after the display speaks for
    // the display alone.
    m_control.comm().requests.clear();
    m_action.DisplayObject();
    EXPECT_TRUE(m_control.comm().requests.isEmpty());
    EXPECT_EQ(laValue(m_control.arrGridData(), "ITEM.ITEM_NAME"), "Seal kit");
    // STATUS, AUTHOR and PROJECT_ID were not among the five rows sent. Finding them shows that the
    // grid was filled from the reply and does not merely still hold the typed rows.
    EXPECT_EQ(laValue(m_control.arrGridData(), "ITEM.STATUS"), "UNDEFINED");
    EXPECT_EQ(laValue(m_control.arrGridData(), "ITEM.AUTHOR"), "anna");
    EXPECT_EQ(laValue(m_control.arrGridData(), "ITEM.PROJECT_ID"), "P100");
    EXPECT_EQ(laValue(m_control.arrGridData(), "ITEM.ELEMENT_ID"), "<\"A\" & 'B'>");
    // Reads the same value through a control without the stored reply. The checks above cover the
    // reply kept by the client; this one covers what the server saved and sends back.
    EXPECT_EQ(laValue(displayed("ITEM", kItemKeys, {"P-1500", "A"}), "ITEM.ELEMENT_ID"), "<\"A\" & 'B'>");

    // The same parameter while another object is shown: that object is asked of the server.
    m_control.objectValues = laList({"P-1100", "A"});
    m_action.DisplayObject();
    EXPECT_EQ(m_control.comm().methods(), QStringList{"SelkoQuery"});
    EXPECT_EQ(laValue(m_control.arrGridData(), "ITEM.ITEM_NAME"), "Motor unit");
}

// Modifications travel as CreateTop and UpdateTop where items use CreateObj and UpdateObj. One
// control does both actions, so its method list accumulates and is compared once, at the end, in
// the order of sending.
TEST_F(LogicActionTest, ModificationsAreCreatedAndUpdatedWithTheirOwnMethods) {
    m_control.objectType = QStringLiteral("MODIFICATION");
    m_control.setarrGridData(laRows({{"MODIFICATION.MODIFICATION_ID", "MOD-2"}, {"MODIFICATION.DESCRIPTION", "Seal rework"}}));
    m_action.CreateObject();
    ASSERT_EQ(laResponse(m_control)->ResultCode(), "OK") << zyl::vbText(laResponse(m_control)->Errors()).toStdString();
    EXPECT_EQ(zyl::toArray(m_control.objectValues).toStringList(), QStringList{"MOD-2"});

    const QStringList keys{"MODIFICATION.MODIFICATION_ID"};
    show(QStringLiteral("MODIFICATION"), keys, {"MOD-1"},
         {{"MODIFICATION.MODIFICATION_ID", "MOD-1"}, {"MODIFICATION.DESCRIPTION", "Housing rework"}});
    // The rows given to show() became the baseline, so this second write counts as the edit: the
    // description goes from "Housing rework" to "Housing rework 2" and the key stays the same.
    m_control.setarrGridData(laRows({{"MODIFICATION.MODIFICATION_ID", "MOD-1"}, {"MODIFICATION.DESCRIPTION", "Housing rework 2"}}));
    m_action.UpdateObject();
    EXPECT_TRUE(m_control.updated);
    EXPECT_EQ(laResponse(m_control)->ResultCode(), "OK");
    EXPECT_EQ(m_control.comm().methods(), (QStringList{"CreateTop", "UpdateTop"}));
    EXPECT_EQ(laValue(displayed("MODIFICATION", keys, {"MOD-1"}), "MODIFICATION.DESCRIPTION"), "Housing rework 2");
    // MOD-2 is read back as well, which shows that the update of MOD-1 did not spill over to the
    // modification created before it.
    EXPECT_EQ(laValue(displayed("MODIFICATION", keys, {"MOD-2"}), "MODIFICATION.DESCRIPTION"), "Seal rework");
    EXPECT_TRUE(boxes().isEmpty());
}

// Guards against one user undoing another's work. If the save sent all four rows, its outdated
// ITEM_NAME would overwrite the name the other user stored in the meantime; leaving out unchanged
// rows is what lets both changes survive.
TEST_F(LogicActionTest, UpdateSendsOnlyWhatChangedSoAnotherUsersChangeStays) {
    const Rows before{{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "B"},
                      {"ITEM.ITEM_NAME", "Centrifugal pump assembly"}, {"ITEM.UNIT", "PCS"}};
    show(QStringLiteral("ITEM"), kItemKeys, {"P-1000", "B"}, before);

    // Nothing besides the keys changed: nothing sent, the last response left as it was.
    auto previous = std::make_shared<clsResponse>();
    // A marked response and a true updated flag are planted so that the outcome can be seen: the
    // flag has to turn false, while the control has to hold this very object still. The shared
    // pointer must stay in scope because the control is given a plain pointer.
    previous->setResultCode(QStringLiteral("PREVIOUS"));
    m_control.lastActionResponse = zyl::vbObject(previous.get());
    m_control.updated = true;
    m_action.UpdateObject();
    EXPECT_FALSE(m_control.updated);
    EXPECT_TRUE(m_control.comm().requests.isEmpty());
    EXPECT_EQ(m_control.lastResponse(), previous.get());

    // Another user renames the item meanwhile; this user changes the unit only.
    clsRequest other;
    // The other user's change is sent through the wrapper of a second control. That keeps the
    // record of m_control empty, so the later check for exactly one request counts this user's
    // save alone.
    FakeAttrsControl otherControl;
    other.setComm(otherControl.Comm());
    zyl::Collection params;
    params.Add(QStringLiteral("ITEM"), QStringLiteral("ObjectType"));
    params.Add(laRows({{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "B"}, {"ITEM.ITEM_NAME", "Pump (renamed)"}}),
               QStringLiteral("arrObjectData"));
    ASSERT_EQ(other.ExecuteRequest(QStringLiteral("UpdateObj"), params)->ResultCode(), "OK");

    Rows edited = before;
    // Index 3 is the UNIT row. The new value contains an ampersand and angle brackets, so the
    // request must show it escaped, while the display further down must give back the plain text.
    edited[3].second = QStringLiteral("KG & <m>");
    m_control.setarrGridData(laRows(edited));
    m_action.UpdateObject();
    EXPECT_TRUE(m_control.updated);
    ASSERT_EQ(laResponse(m_control)->ResultCode(), "OK") << zyl::vbText(laResponse(m_control)->Errors()).toStdString();
    ASSERT_EQ(m_control.comm().requests.size(), 1);
    EXPECT_FALSE(m_control.comm().requests[0].contains(QStringLiteral("ITEM_NAME")));
    EXPECT_TRUE(m_control.comm().requests[0].contains(QStringLiteral("KG &amp; &lt;m&gt;")));
    const QVariant now = displayed("ITEM", kItemKeys, {"P-1000", "B"});
    EXPECT_EQ(laValue(now, "ITEM.ITEM_NAME"), "Pump (renamed)");
    EXPECT_EQ(laValue(now, "ITEM.UNIT"), "KG & <m>");
}

TEST_F(LogicActionTest, AnInvokeBodySendsTheCategoryRowsUnchangedAndRunsAsSecondMethod) {
    const Rows rows{{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "B"}, {"ITEM.CATEGORY_ID", "C-7"},
                    {"ITEM.CATEGORY_NAME", "Seals"}, {"ITEM.UNIT", "PCS"}};
    show(QStringLiteral("ITEM"), kItemKeys, {"P-1000", "B"}, rows);
    QVariant data;
    // The same rows are passed as current and as original, so nothing differs. The result is false
    // here and true in the second call, and the one thing changed between the two is
    // invokeRequest.
    EXPECT_FALSE(m_action.GetChangedAttributes(laRows(rows), laRows(rows), QStringLiteral("ITEM"), data));

    m_control.invokeRequest =
        QStringLiteral("<Method><Name>GetTaskCount</Name><MethodID>%METHOD_ID%</MethodID></Method>");
    ASSERT_TRUE(m_action.GetChangedAttributes(laRows(rows), laRows(rows), QStringLiteral("ITEM"), data));
    // Five rows go in and four come out: the two keys and the two category rows, although none of
    // them changed. The unchanged UNIT row is left out.
    EXPECT_EQ(nameValueRows(data), (QStringList{"ITEM.ITEM_KEY=P-1000", "ITEM.REVISION=B", "ITEM.CATEGORY_ID=C-7",
                                                "ITEM.CATEGORY_NAME=Seals"}));

    m_action.UpdateObject();
    // The order is part of the check: the update comes first and the method of the invoke body
    // after it.
    EXPECT_EQ(m_control.comm().methods(), (QStringList{"UpdateObj", "GetTaskCount"}));
    EXPECT_EQ(laResponse(m_control)->ResultCode(), "OK") << zyl::vbText(laResponse(m_control)->Errors()).toStdString();

    // The display of the classified item carries its category in the reply.
    m_control.invokeRequest.clear();
    m_action.DisplayObject();
    EXPECT_EQ(laValue(m_control.arrGridData(), "ITEM.CATEGORY_ID"), "C-7");
    EXPECT_EQ(laResponse(m_control)->CategoryID(), "C-7");
}

TEST_F(LogicActionTest, ChangedRowsKeepKeysAndNeedEveryKey) {
    const QVariant orig = laRows({{"ITEM.ITEM_KEY", "P-1"}, {"ITEM.REVISION", "A"}, {"ITEM.ITEM_NAME", "x"}, {"ITEM.UNIT", "PCS"}});
    struct Case {
        const char* what;
        Rows grid;
        bool changed;
        QStringList sent;  // empty: the data stays unset
    };
    // Traced against the four original rows: a grid without UNIT is no change, because a row
    // missing from the grid does not count, and the keys are still handed back although the result
    // is false. Without REVISION the result is false and no data is set at all. GENERIC has no
    // original row and so counts as changed, while the absent ITEM_NAME and UNIT again do not.
    const Case cases[] = {
        {"one value changed", {{"ITEM.ITEM_KEY", "P-1"}, {"ITEM.REVISION", "A"}, {"ITEM.ITEM_NAME", "y"}, {"ITEM.UNIT", "PCS"}},
         true, {"ITEM.ITEM_KEY=P-1", "ITEM.REVISION=A", "ITEM.ITEM_NAME=y"}},
        {"nothing changed", {{"ITEM.ITEM_KEY", "P-1"}, {"ITEM.REVISION", "A"}, {"ITEM.ITEM_NAME", "x"}}, false,
         {"ITEM.ITEM_KEY=P-1", "ITEM.REVISION=A"}},
        {"a key missing", {{"ITEM.ITEM_KEY", "P-1"}, {"ITEM.ITEM_NAME", "x"}}, false, {}},
        {"a new row", {{"ITEM.ITEM_KEY", "P-1"}, {"ITEM.REVISION", "A"}, {"ITEM.GENERIC", "No"}}, true,
         {"ITEM.ITEM_KEY=P-1", "ITEM.REVISION=A", "ITEM.GENERIC=No"}},
    };
    for (const Case& c : cases) {
        QVariant data;
        EXPECT_EQ(m_action.GetChangedAttributes(laRows(c.grid), orig, QStringLiteral("ITEM"), data), c.changed) << c.what;
        // For a missing key the expected outcome is an unset value, which differs from a table
        // without rows, so it is checked by validity and not by comparing rows.
        if (c.sent.isEmpty()) {
            EXPECT_FALSE(data.isValid()) << c.what;
        } else {
            EXPECT_EQ(nameValueRows(data), c.sent) << c.what;
        }
    }
}

TEST_F(LogicActionTest, RouteStepsSendEveryRowWithTheirMethods) {
    const QStringList stepKeys{"EO_ROUTE_STEP.EO_ID", "EO_ROUTE_STEP.ROUTE_ID", "EO_ROUTE_STEP.STEP_ID"};
    const Rows step{{"EO_ROUTE_STEP.EO_ID", "EO-2"}, {"EO_ROUTE_STEP.ROUTE_ID", "R-ECO"}, {"EO_ROUTE_STEP.STEP_ID", "20"},
                    {"EO_ROUTE_STEP.STEP_NAME", "Design review"}, {"EO_ROUTE_STEP.MAX_DURATION", "5"}};
    show(QStringLiteral("EO_ROUTE_STEP"), stepKeys, {"EO-2", "R-ECO", "20"}, step);
    m_action.UpdateObject();  // unchanged rows: a route step sends them all the same
    EXPECT_TRUE(m_control.updated);
    EXPECT_EQ(laResponse(m_control)->ResultCode(), "OK") << zyl::vbText(laResponse(m_control)->Errors()).toStdString();
    ASSERT_EQ(m_control.comm().methods(), QStringList{"UpdateObj"});
    EXPECT_TRUE(m_control.comm().requests[0].contains(QStringLiteral("<EO_ROUTE_STEP.STEP_NAME>Design review<")));
    m_action.DisplayObject();
    EXPECT_EQ(m_control.comm().methods().last(), "SelkoQuery");

    const QStringList userKeys{"EO_ROUTE_USER_STEP.EO_ID", "EO_ROUTE_USER_STEP.ROUTE_ID", "EO_ROUTE_USER_STEP.STEP_ID"};
    m_control.comm().requests.clear();
    show(QStringLiteral("EO_ROUTE_USER_STEP"), userKeys, {"EO-2", "R-ECO", "30"},
         {{"EO_ROUTE_USER_STEP.EO_ID", "EO-2"}, {"EO_ROUTE_USER_STEP.ROUTE_ID", "R-ECO"},
          {"EO_ROUTE_USER_STEP.STEP_ID", "30"}, {"EO_ROUTE_USER_STEP.USER_NAME", "dave"}});
    // These rows are unchanged too and are sent all the same, but through WFSetStepAttributes,
    // where EO_ROUTE_STEP above went through UpdateObj. The last test of this file holds the rule
    // that separates the two types.
    m_action.UpdateObject();
    EXPECT_EQ(laResponse(m_control)->ResultCode(), "OK") << zyl::vbText(laResponse(m_control)->Errors()).toStdString();
    EXPECT_EQ(m_control.comm().methods(), QStringList{"WFSetStepAttributes"});
    const QVariant shown = displayed("EO_ROUTE_USER_STEP", userKeys, {"EO-2", "R-ECO", "30"});
    EXPECT_EQ(laValue(shown, "EO_ROUTE_USER_STEP.USER_NAME"), "dave");

    // EO-1's step 20 is under way: shown through the workflow method with its status
    // text; a save is refused with the step named.
    m_control.comm().requests.clear();
    show(QStringLiteral("EO_ROUTE_USER_STEP"), userKeys, {"EO-1", "R-ECO", "20"}, {});
    // show() was given no rows and so left an empty table as the baseline. With the baseline unset
    // again, the next rows written through setarrGridData become the unedited ones.
    m_control.origGridData = QVariant();
    m_action.DisplayObject();
    EXPECT_EQ(m_control.comm().methods(), QStringList{"WFGetStepAttrs"});
    EXPECT_EQ(laValue(m_control.arrGridData(), "EO_ROUTE_USER_STEP.STEP_NAME"), "Design review");
    EXPECT_EQ(laValue(m_control.arrGridData(), "EO_ROUTE_USER_STEP.STATUS"), "ACTIVE");
    EXPECT_EQ(laValue(m_control.arrGridData(), "EO_ROUTE_USER_STEP.STEP_STATUS_TEXT"), "In progress");
    // Saves the displayed rows without an edit. A route step is sent even then, so the refusal can
    // come from the server, and the message argument "20" is the step's own ID, the third of the
    // key values.
    m_action.UpdateObject();
    EXPECT_EQ(laResponse(m_control)->ResultCode(), "FAILED");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, laText("MSG_UPDATE_COMPLETED_TASK", {"20"}));
    EXPECT_EQ(boxes()[0].title, laText("TITLE_UPDATE_COMPLETED_TASK"));
    EXPECT_EQ(boxes()[0].icon(), zyl::vb::Critical);
}

// Each case makes one create that the server refuses, then checks the code in the response and the
// text, title and icon of the single box. The last two cases share one code but expect different
// messages, one for an EO and one for an ITEM, so the code alone does not settle which message is
// shown.
TEST_F(LogicActionTest, EachRefusalShowsItsOwnMessage) {
    struct Case {
        const char* what;
        QString type;
        Rows rows;
        QString user;  // "" : the host's user
        QString text;
        QString title;
        int icon;
        QString code;
    };
    const QList<Case> cases = {
        {"duplicate key", "ITEM", {{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "A"}}, "",
         laText("MSG_ERR_ALREADY_EXIST_CONTENT", {"ITEM"}), laText("TTL_ERR_ALREADY_EXIST_CONTENT", {"ITEM"}),
         zyl::vb::Critical, "E-000402-TRANS-DUPLICATEDKEY"},
        {"invalid character", "ITEM", {{"ITEM.ITEM_KEY", "P#1"}, {"ITEM.REVISION", "A"}}, "",
         laText("MSG_INVALID_CHARACTER", {"#", "ITEM"}), laText("TITLE_INVALID_CHARACTER"), zyl::vb::Critical,
         "E-000018-TRANS-INVLD_IDENT_FLD_VAL"},
        {"standard item without category", "ITEM",
         {{"ITEM.ITEM_KEY", "P-2001"}, {"ITEM.REVISION", "A"}, {"ITEM.ITEM_CLASS", "STD"}}, "",
         laText("MSG_MISSING_CLASSIFY"), laText("TTL_MISSING_CLASSIFY"), zyl::vb::Critical,
         "E-120010-MUST_CLASSIFY_STD_ITEM"},
        {"dependency", "MATERIAL",
         {{"MATERIAL.MATERIAL_ID", "M-90"}, {"MATERIAL.REVISION", "A"}, {"MATERIAL.UNIT", "KG"},
          {"MATERIAL.MASS_GRAVITY_UNIT", "L"}},
         "", laText("MSG_DEPENDENCY_CHECK_FAILED", {laText("LBL_MATERIAL_UNIT"), "KG", laText("LBL_MATERIAL_MASS_GRAVITY_UNIT"), "L"}),
         laText("TTL_DEPENDENCY_CHECK_FAILED"), zyl::vb::Information, "E-080006"},
        {"an order outside the user's rights", "EO", {{"EO.EO_ID", "EO-90"}, {"EO.EO_TYPE", "ECO"}}, "dave",
         laText("LBL_UNAUTH_USER_IN_FLOWCHART", {"P100"}), laText("TTL_UNAUTH_USER"), zyl::vb::Critical,
         "W-002013-WF-USER-NO-AUTH"},
        {"an item outside the user's rights", "ITEM", {{"ITEM.ITEM_KEY", "P-2002"}, {"ITEM.REVISION", "A"}}, "dave",
         laText("LBL_USER_NOT_AUTH_TO_PROJECT", {"dave", "P100"}), laText("TTL_USER_NOT_AUTH_TO_PROJECT"), zyl::vb::Critical,
         "W-002013-WF-USER-NO-AUTH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the boxes would add up, and the check for a single box would fail from the
        // second case on.
        zyltest::scriptedDialogs().clear();
        std::unique_ptr<LaOtherUser> other;
        // The pointer lives until the end of the loop body, so the other login covers the create
        // and is put back before the next case. Cases with an empty user make no object and run
        // under the host's login.
        if (!c.user.isEmpty()) other = std::make_unique<LaOtherUser>(c.user, QStringLiteral("P100"));
        // A new control starts without keys, values or buffer entries. That they are still unset
        // after the action shows that a refused create writes none of them.
        FakeAttrsControl control;
        clsLogicAction action;
        action.setControl(&control);
        control.objectType = c.type;
        // The server's login and the user name in the control's host are separate stores. Both are
        // changed, so that the control and the server agree on who is saving.
        if (!c.user.isEmpty()) control.host.userName = c.user;
        control.setarrGridData(laRows(c.rows));
        action.CreateObject();
        ASSERT_NE(laResponse(control), nullptr);
        EXPECT_EQ(laResponse(control)->ResultCode(), "FAILED");
        EXPECT_EQ(laResponse(control)->MessageCode(), c.code);
        EXPECT_FALSE(control.objectKeys.isValid());
        EXPECT_FALSE(control.bufferValue(QStringLiteral("LAST_CREATE_OBJ_RESULT")).isValid());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, c.text);
        EXPECT_EQ(boxes()[0].title, c.title);
        EXPECT_EQ(boxes()[0].icon(), c.icon);
    }
}

// The two cases share m_control, so show() has to set a new baseline for each. The item name
// differs between baseline and grid, "Old name" against "New name", which gives the update
// something to send and the server something to refuse.
TEST_F(LogicActionTest, ARefusedUpdateShowsTheServersDescriptionAndKeepsTheEdits) {
    struct Case {
        const char* what;
        QStringList values;
        const char* code;
    };
    const Case cases[] = {{"released item", {"P-1000", "A"}, "E-000405-TRANS-NOT_EDITABLE"},
                          {"deleted meanwhile", {"P-9999", "A"}, "E-030407-OBJ-NOT_FOUND"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::scriptedDialogs().clear();
        const Rows edited{{"ITEM.ITEM_KEY", c.values[0]}, {"ITEM.REVISION", c.values[1]}, {"ITEM.ITEM_NAME", "New name"}};
        show(QStringLiteral("ITEM"), kItemKeys, c.values, {{"ITEM.ITEM_KEY", c.values[0]}, {"ITEM.REVISION", c.values[1]},
                                                           {"ITEM.ITEM_NAME", "Old name"}});
        m_control.setarrGridData(laRows(edited));
        m_action.UpdateObject();
        ASSERT_EQ(laResponse(m_control)->ResultCode(), "FAILED");
        EXPECT_EQ(laResponse(m_control)->MessageCode(), QLatin1String(c.code));
        ASSERT_EQ(boxes().size(), 1);
        // The server's sentence, without its code (which the response keeps).
        EXPECT_EQ(boxes()[0].text, modUserText::ServerSentence(zyl::vbText(laResponse(m_control)->Errors())));
        EXPECT_TRUE(zyl::vbText(laResponse(m_control)->Errors()).startsWith(QLatin1String(c.code)));
        EXPECT_FALSE(boxes()[0].text.contains(QLatin1String(c.code))) << boxes()[0].text.toStdString();
        EXPECT_EQ(boxes()[0].icon(), zyl::vb::Exclamation);
        EXPECT_EQ(laValue(m_control.arrGridData(), "ITEM.ITEM_NAME"), "New name");
        // The keys shown must still name the object the user was editing, so that a further
        // attempt would go to the same one.
        EXPECT_EQ(zyl::toArray(m_control.objectValues).toStringList(), c.values);
    }
    // The name on the server is neither "Old name" nor "New name", so reading it back here shows
    // that the refused update changed nothing.
    EXPECT_EQ(laValue(displayed("ITEM", kItemKeys, {"P-1000", "A"}), "ITEM.ITEM_NAME"), "Centrifugal pump assembly");
}

TEST_F(LogicActionTest, BlockedServerAndErrorRepliesShowTheirTexts) {
    ASSERT_TRUE(host().server()->control(QStringLiteral("block")));
    m_control.objectType = QStringLiteral("ITEM");
    m_control.objectKeys = laList(kItemKeys);
    m_control.objectValues = laList({"P-1100", "A"});
    m_action.DisplayObject();
    // Unblocked before the checks, since the create further down needs a server that answers. The
    // ASSERT also stops the test if the server stays blocked, which would make that create fail
    // for the wrong reason.
    ASSERT_TRUE(host().server()->control(QStringLiteral("unblock")));
    EXPECT_EQ(laResponse(m_control)->ResultCode(), "FAILED");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, laText("MSG_SERVER_BLOCKED"));
    EXPECT_EQ(boxes()[0].title, laText("TTL_SERVER_BLOCKED"));
    EXPECT_EQ(boxes()[0].icon(), 0);

    // A request the server cannot take ("ERROR"): the text the communication returned.
    zyltest::scriptedDialogs().clear();
    // The unknown field is what the server cannot take. The outcome is ERROR, whereas the blocked
    // server above gave FAILED, so the two halves cover different result codes.
    m_control.setarrGridData(laRows({{"ITEM.ITEM_KEY", "P-1600"}, {"ITEM.REVISION", "A"}, {"ITEM.NO_SUCH_FIELD", "1"}}));
    m_action.CreateObject();
    EXPECT_EQ(laResponse(m_control)->ResultCode(), "ERROR");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("ITEM.NO_SUCH_FIELD"))) << boxes()[0].text.toStdString();
    EXPECT_FALSE(boxes()[0].text.contains(QStringLiteral("E-000013"))) << "the code stays for the log";
    EXPECT_EQ(boxes()[0].icon(), zyl::vb::Exclamation);
}

TEST_F(LogicActionTest, AnActionEndedByAnErrorLeavesAFailedResponseNotThePreviousOne) {
    zyltest::ExpectedCriticalError reported1(QStringLiteral("clsLogicAction.CreateObject"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("clsLogicAction.DisplayObject"));
    zyltest::ExpectedCriticalError reported3(QStringLiteral("clsLogicAction.UpdateObject"));
    // A control without a communication wrapper: every action fails before it sends.
    struct Case {
        const char* place;
        // A member pointer lets one loop run the three actions. The place text beside it has to
        // name the same action, because it is looked for in the details of the box.
        void (clsLogicAction::*action)();
    };
    const Case cases[] = {{"clsLogicAction.CreateObject", &clsLogicAction::CreateObject},
                          {"clsLogicAction.UpdateObject", &clsLogicAction::UpdateObject},
                          {"clsLogicAction.DisplayObject", &clsLogicAction::DisplayObject}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        zyltest::scriptedDialogs().clear();
        FakeAttrsControl control;
        control.withoutComm = true;
        clsLogicAction action;
        action.setControl(&control);
        control.objectType = QStringLiteral("ITEM");
        control.objectKeys = laList(kItemKeys);
        control.objectValues = laList({"P-1100", "A"});
        // Set before the rows below, so the fake keeps this table as the baseline. The names
        // differ, "a" against "b", because UpdateObject with nothing changed would end early and
        // leave the previous response in place, and the case would not reach the missing wrapper.
        control.origGridData = laRows({{"ITEM.ITEM_KEY", "P-1100"}, {"ITEM.REVISION", "A"}, {"ITEM.ITEM_NAME", "a"}});
        control.setarrGridData(laRows({{"ITEM.ITEM_KEY", "P-1100"}, {"ITEM.REVISION", "A"}, {"ITEM.ITEM_NAME", "b"}}));
        auto previous = std::make_shared<clsResponse>();
        // The planted response says OK. If a failed action left it in the control, whoever reads
        // the last response would take the old success for the result of the new action.
        previous->setResultCode(QStringLiteral("OK"));
        control.lastActionResponse = zyl::vbObject(previous.get());
        (action.*c.action)();
        ASSERT_NE(laResponse(control), nullptr);
        EXPECT_NE(laResponse(control), previous.get());
        EXPECT_EQ(laResponse(control)->ResultCode(), "FAILED");
        EXPECT_FALSE(zyl::vbText(laResponse(control)->Errors()).isEmpty());
        // Exactly one box is expected, so an error must not be shown a second time on its way out
        // of the action.
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].details.contains(QLatin1String(c.place))) << boxes()[0].details.toStdString();
    }
}

// The shipped UI definition gives grids for the types saved through the workflow and
// modification methods: every attribute a row, keys read-only when updated.
TEST(LogicActionGridTest, ShippedDefinitionsGiveGridsForModificationsStepsAndTasks) {
    AttrsEnvironment env;
    env.setPreferences(false, true);
    zyltest::ScriptedDialogsScope dialogs;
    struct Case {
        const char* type;
        // The exact number of grid rows the shipped definition gives for the type. Adding an
        // attribute to that type, or removing one, means changing the number here.
        int attributes;
        const char* key;
        const char* editable;  // "" : none checked
    };
    const Case cases[] = {{"MODIFICATION", 5, "MODIFICATION.MODIFICATION_ID", "MODIFICATION.DESCRIPTION"},
                          {"HARD_COPY", 4, "HARD_COPY.HARD_COPY_ID", "HARD_COPY.STORAGE_NAME"},
                          {"EO_ROUTE_USER_STEP", 12, "EO_ROUTE_USER_STEP.STEP_ID", "EO_ROUTE_USER_STEP.USER_NAME"},
                          {"EO_ROUTE_DISTRIBUTION_STEP", 12, "EO_ROUTE_DISTRIBUTION_STEP.EO_ID",
                           "EO_ROUTE_DISTRIBUTION_STEP.DISTRIBUTION_USERS"},
                          {"EO_USER_TASK", 24, "EO_USER_TASK.EO_ID", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Grid and engine are new in each round, so the rows counted below belong to this type
        // alone.
        zyl::FlexGridModel grid;
        clsAttributesGrid engine;
        engine.LoadObjectGrid(grid, attrsSettings(), QLatin1String(c.type), ObjectStates::Update,
                              QStringLiteral("UI_ENABLED_UPDATE"), false);
        EXPECT_EQ(columnTexts(grid, QStringLiteral("ATTR_NAME")).size(), c.attributes);
        EXPECT_EQ(cell(grid, QLatin1String(c.key), QStringLiteral("EDITABLE")), "False");
        // Label texts are keyed in the resources by names beginning with LBL_, so a label that
        // still begins that way shows the key instead of its text.
        EXPECT_FALSE(cell(grid, QLatin1String(c.key), QStringLiteral("LABEL")).startsWith(QLatin1String("LBL_")));
        if (*c.editable) {
            EXPECT_EQ(cell(grid, QLatin1String(c.editable), QStringLiteral("EDITABLE")), "True");
        }
    }
    // The pickers the shipped definition gives these rows.
    struct Editor {
        const char* type;
        const char* attr;
        const char* action;
    };
    // Each element names Editor because a range-based for over a braced list deduces the list's
    // type from its elements.
    for (const Editor& e : {Editor{"HARD_COPY", "HARD_COPY.STORAGE_ID", "ShowStorageLocation"},
                            Editor{"EO_ROUTE_DISTRIBUTION_STEP", "EO_ROUTE_DISTRIBUTION_STEP.DISTRIBUTION_USERS",
                                   "ShowUsersListForDistributeStep"},
                            Editor{"EO_ROUTE_USER_STEP", "EO_ROUTE_USER_STEP.DISTRIBUTION_GROUPS",
                                   "ShowGroupsListForDistributeStep"}}) {
        zyl::FlexGridModel grid;
        clsAttributesGrid engine;
        engine.LoadObjectGrid(grid, attrsSettings(), QLatin1String(e.type), ObjectStates::Update,
                              QStringLiteral("UI_ENABLED_UPDATE"), false);
        EXPECT_EQ(cell(grid, QLatin1String(e.attr), QStringLiteral("UI_EDITOR_ACTION")), QLatin1String(e.action)) << e.attr;
        EXPECT_EQ(cell(grid, QLatin1String(e.attr), QStringLiteral("UI_EDITOR_BUTTON")), "TOOL") << e.attr;
    }
    // The records are not cleared between the two loops, so this one check covers every grid
    // loaded in this test.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(LogicActionTest, WorkflowMethodsFollowThePatternAndRouteStepsTheList) {
    struct Case {
        const char* type;
        bool routeStep;
        bool workflow;
    };
    // The two answers are independent. EO_ROUTE_STEP is a route step that does not use the
    // workflow methods, while EO_ROUTE_OTHER_STEP fits the workflow pattern without being on the
    // route step list. The lower-case name gets false twice, so both tests depend on case. A new
    // step type may need adding to the list even when the pattern already covers it.
    const Case cases[] = {{"EO_ROUTE_STEP", true, false},         {"EO_ROUTE_USER_STEP", true, true},
                          {"EO_ROUTE_DISTRIBUTION_STEP", true, true}, {"EO_ROUTE_TOP_EXTR_TO_ERP_STEP", true, true},
                          {"eo_route_user_step", false, false},   {"EO_ROUTE_OTHER_STEP", false, true},
                          {"ITEM", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(clsLogicAction::isRouteStepType(QLatin1String(c.type)), c.routeStep) << c.type;
        EXPECT_EQ(clsLogicAction::usesWorkflowMethods(QLatin1String(c.type)), c.workflow) << c.type;
    }
}

}  // namespace
