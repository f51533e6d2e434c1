// "RecordErpSend" on the sample data set: the rows written for every object of one send,
// read back through "QuerySendToErpHistory", and each refusal leaving the history as it was.
// The data set is loaded again before every test.

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

// Each test builds the object list as XML, posts "RecordErpSend" and then asks for the history of
// one item revision at a time. Replies are compared as whole text where rows are expected, so
// field order, row order and empty cells all count; refusals are judged by their codes. The
// expected rows are exact only because the history of these items is empty after the reload, and
// they name a fixed send date and user.
const QStringList kErpKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};
// The expected rows below list their cells in this order. The revision comes last here but third
// in kErpRowFields, so rows can't be copied from one check to the other.
const QStringList kErpHistoryFields{"ERP_HISTORY.SEND_DATE", "ERP_HISTORY.USER_NAME", "ERP_HISTORY.MODE",
                                    "ERP_HISTORY.PROJECT_NAME", "ERP_HISTORY.STATUS", "ERP_HISTORY.REVISION"};
const QStringList kErpRowFields{"ERP_HISTORY.OBJECT_TYPE", "ERP_HISTORY.OBJECT_KEY", "ERP_HISTORY.REVISION",
                                "ERP_HISTORY.SEQ",         "ERP_HISTORY.SEND_DATE",  "ERP_HISTORY.USER_NAME",
                                "ERP_HISTORY.MODE",        "ERP_HISTORY.PROJECT_NAME", "ERP_HISTORY.STATUS"};

// The objects of one send: one IN_OBJECT per item ("KEY|REV").
QByteArray erpObjects(const QStringList& items) {
    QByteArray out = "<OBJECTS>";
    // The first element has no number and the next ones count from 0: three items give IN_OBJECT,
    // IN_OBJECT0 and IN_OBJECT1. Each item must hold exactly one bar, since its two halves are
    // matched to the two names in kErpKeys.
    for (int i = 0; i < items.size(); ++i)
        out += inObject("ITEM", kErpKeys, items[i].split(QLatin1Char('|')),
                        i == 0 ? QStringLiteral("IN_OBJECT") : QStringLiteral("IN_OBJECT%1").arg(i - 1));
    return out + "</OBJECTS>";
}

class ErpMethods : public ServerSuite {
protected:
    // A failed reload is fatal here, so googletest skips the test body instead of running it on
    // rows left by an earlier test.
    void SetUp() override { ASSERT_TRUE(server().control("reseed")); }

    static QByteArray history(const QString& key, const QString& revision) {
        return send(asAnna("QuerySendToErpHistory",
                           "<OBJECTS>" + selectFields(kErpHistoryFields) + inObject("ITEM", kErpKeys, {key, revision}) +
                               "</OBJECTS>"));
    }
};

}  // namespace

TEST_F(ErpMethods, OneSendWritesOneRowPerObjectThatTheHistoryLists) {
    const QByteArray reply = send(asAnna("RecordErpSend", erpObjects({"P-1100|A", "P-2000|A"}),
                                         params({{"MODE", "SEND2ERP"}, {"PROJECT_NAME", ""}})));
    // SEQ is 1 in both rows: it does not number the objects within the send, which would give 1
    // and 2.
    EXPECT_EQ(reply, okReply("RecordErpSend", rowset(kErpRowFields, {{"ITEM", "P-1100", "A", "1", "08/01/2025", "anna",
                                                                       "SEND2ERP", "", "OK"},
                                                                      {"ITEM", "P-2000", "A", "1", "08/01/2025", "anna",
                                                                       "SEND2ERP", "", "OK"}})));
    EXPECT_EQ(history("P-1100", "A"),
              okReply("QuerySendToErpHistory",
                      rowset(kErpHistoryFields, {{"08/01/2025", "anna", "SEND2ERP", "", "OK", "A"}})));
    // A second send of the same object: its row comes first; the project is kept.
    send(asAnna("RecordErpSend", erpObjects({"W-02|A"}), params({{"MODE", "SendToIndProjForSelWBS"}, {"PROJECT_NAME", "P100"}})));
    send(asAnna("RecordErpSend", erpObjects({"P-1100|A"}), params({{"MODE", "SendGenericStructure"}})));
    // Both rows carry the same date, so the date alone cannot put the later send first. This send
    // named no PROJECT_NAME, and the cell comes back empty.
    EXPECT_EQ(history("P-1100", "A"),
              okReply("QuerySendToErpHistory", rowset(kErpHistoryFields, {{"08/01/2025", "anna", "SendGenericStructure", "", "OK", "A"},
                                                                          {"08/01/2025", "anna", "SEND2ERP", "", "OK", "A"}})));
    EXPECT_EQ(history("W-02", "A"),
              okReply("QuerySendToErpHistory",
                      rowset(kErpHistoryFields, {{"08/01/2025", "anna", "SendToIndProjForSelWBS", "P100", "OK", "A"}})));
}

TEST_F(ErpMethods, ARefusalWritesNothingForAnyObjectOfTheSend) {
    struct Case {
        QStringList items;
        const char* user;  // "" anna
        const char* resultCode;
        const char* code;
    };
    // In the pairs the acceptable P-1100 A stands first, so a server that wrote rows object by
    // object before meeting the bad one would leave a row for it.
    const Case cases[] = {
        {{"P-1100|A", "P-1300|C"}, "", "FAILED", "E-000405-TRANS-NOT_EDITABLE"},  // UNDEFINED
        {{"P-1100|A", "P-1300|B"}, "", "FAILED", "E-000405-TRANS-NOT_EDITABLE"},  // UNDER_CHANGE
        {{"P-1100|A", "P-9999|A"}, "", "FAILED", "E-030407-OBJ-NOT_FOUND"},
        {{"P-1100|A"}, "dave", "FAILED", "W-002013-WF-USER-NO-AUTH"},           // a VIEWER
    };
    for (const Case& c : cases) {
        const QByteArray objects = erpObjects(c.items);
        const QByteArray parameters = params({{"MODE", "SEND2ERP"}});
        QByteArray reply;
        if (*c.user) {
            const QString session = server().login(QString::fromLatin1(c.user), QString::fromLatin1(c.user) + "-pw", "P100");
            // Without this stop, a failed login would send an empty session and the case would no
            // longer test dave's rights.
            ASSERT_FALSE(session.isEmpty());
            reply = send(request(sessionInfo(session), "RecordErpSend", objects, parameters));
        } else {
            reply = send(asAnna("RecordErpSend", objects, parameters));
        }
        EXPECT_EQ(replyText(reply, "ResultCode"), c.resultCode) << c.code;
        EXPECT_EQ(replyText(reply, "Code"), c.code) << reply.toStdString();
        // The data is not loaded again between cases, so a row left by one case would fail the
        // later ones too; c.code tells which failed first.
        EXPECT_EQ(history("P-1100", "A"), okReply("QuerySendToErpHistory", rowset(kErpHistoryFields, {}))) << c.code;
    }
    // An obsolete object is sent as it is.
    const QByteArray reply = send(asAnna("RecordErpSend", erpObjects({"P-1300|A"}), params({{"MODE", "SEND2ERP"}})));
    // Revisions B and C of this same item were refused above, so the status that counts is that of
    // the revision sent.
    EXPECT_EQ(replyText(reply, "ResultCode"), "OK");
    // Without any object.
    EXPECT_EQ(replyText(send(asAnna("RecordErpSend", "<OBJECTS></OBJECTS>", params({{"MODE", "SEND2ERP"}}))), "Code"),
              "E-000003-REQ-MISSING_PART");
}
