// Values with markup and SQL characters through the client's request path, against a
// small data set that holds such values: the fragment builders encode them once, the
// server compares and binds them as the same text, the replies bring them back intact,
// and nothing sent changes the data.

#include "ClientFixture.h"

#include "clsUtils.h"

#include "Variant.h"

using namespace e2e;

namespace {

// Holds the characters XML must escape in text or a quoted attribute. Encoded once it becomes the
// constant below; a second pass would turn "&amp;" into "&amp;amp;", which the first test looks
// for.
const QString kMarkup = QStringLiteral("R&D <\"x\">");
const QString kMarkupEncoded = QStringLiteral("R&amp;D &lt;&quot;x&quot;&gt;");
// The quote would end a string literal if the value were pasted into a statement, and "--" would
// comment out what follows. The tests expect an item with exactly this key, named as the next
// constant, so the seed must agree with both.
const QString kDropKey = QStringLiteral("x'; DROP TABLE ITEM; --");
const QString kDropName = QStringLiteral("Robert'); DROP TABLE ITEM; --");
const QStringList kItemFields{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"};

// Both tests run against the one server started for the suite, so a change made by either would be
// visible to the other.
class ClientValues : public ClientSuite {
public:
    static void SetUpTestSuite() {
        pdmtest::TestServer::Options options;
        // The expected rows rest on this seed: three items, all of revision A, with "P-1" as the
        // parent of the other two at find numbers 10 and 20.
        options.seed = QStringLiteral(ZYL_TEST_SOURCE_DIR "/seed/values.xml");
        options.today = QStringLiteral("08/01/2025");
        startSuite(options);
    }

protected:
    // "SelkoQuery" of items by one condition, as the query builder writes it.
    static ClientReply itemsWhere(const QString& field, const QString& op, const QString& value) {
        clsUtils utils;
        // The lists run in parallel, one entry per condition, so each holds a single element here.
        return call("SelkoQuery", utils.getObjectsXmlForQueryByConditions("ITEM", fieldTable(kItemFields), list({field}),
                                                                          list({value}), list({""}), list({op}),
                                                                          list({""}), zyl::vbMissing()));
    }
    // A key unequal to the empty text is a condition all three seeded items meet.
    static ClientReply everyItem() { return itemsWhere("ITEM.ITEM_KEY", "NEQ", ""); }
    // Asks for the tree below revision A of the key. The key list must keep the order of
    // kItemKeys: key, then revision.
    static ClientReply structure(const QString& key, const QString& mode = "WIP", const QString& date = "") {
        clsUtils utils;
        return call("SelkoQueryEffectiveTree",
                    utils.getObjectsXmlForQueryHistory("ITEM", fieldTable(kItemFields + QStringList{"CHILD_LINKS.FIND_NO"}),
                                                       list(kItemKeys), list({key, "A"})),
                    {utils.getParamsXmlForQueryTreeRequest(mode, date, 0, "Yes", "Yes")});
    }
};

TEST_F(ClientValues, MarkupAndSqlCharactersReachTheServerAsTheSameText) {
    struct Case {
        const char* name;
        QString field, op, value;
        QList<QStringList> rows;
    };
    // A trailing "*" stands for the rest of the name: "R&D <*" finds the markup name, with the
    // star covering "x" in its quotes and the closing bracket. The last case joins two existing
    // names into one that no item has, so the query succeeds with no rows.
    const QList<Case> cases = {
        {"a name with markup characters", "ITEM.ITEM_NAME", "EQU", kMarkup, {{"R&D-1", "A", kMarkup}}},
        {"a key with quotes and a statement", "ITEM.ITEM_KEY", "EQU", kDropKey, {{kDropKey, "A", kDropName}}},
        {"a pattern with quotes", "ITEM.ITEM_NAME", "EQU", "Robert'); DROP*", {{kDropKey, "A", kDropName}}},
        {"a pattern with markup", "ITEM.ITEM_NAME", "EQU", "R&D <*", {{"R&D-1", "A", kMarkup}}},
        {"both in one value", "ITEM.ITEM_NAME", "EQU", kMarkup + kDropName, {}},
    };
    for (const Case& c : cases) {
        const ClientReply reply = itemsWhere(c.field, c.op, c.value);
        EXPECT_TRUE(rowsetIs(reply, "OK", kItemFields, c.rows)) << c.name;
        EXPECT_FALSE(reply.request.contains("&amp;amp;")) << c.name;  // encoded once, never twice
    }
    // The rows show only the outcome; this looks at the request text itself, where the value must
    // stand between its tags encoded exactly once.
    EXPECT_TRUE(itemsWhere("ITEM.ITEM_NAME", "EQU", kMarkup).request.contains("<Value>" + kMarkupEncoded + "</Value>"));

    // A key as the workspace sends it, and back in a structure and in a where-used list.
    clsUtils utils;
    EXPECT_TRUE(rowsetIs(call("SelkoQuery", utils.getObjectsXmlForQueryByKeys("ITEM", fieldTable(kItemFields), list(kItemKeys),
                                                                              list({"R&D-1", "A"}), "", false)),
                         "OK", kItemFields, {{"R&D-1", "A", kMarkup}}));
    // The root has level 0 and no find number; its two children follow at level 1 by find number.
    // The FLAGS columns are not among the fields structure() selects.
    EXPECT_TRUE(rowsetIs(structure("P-1"), "OK",
                         kItemFields + QStringList{"CHILD_LINKS.FIND_NO", "FLAGS.LEVEL", "FLAGS.HAS_CHILDREN", "FLAGS.OBJECT_TYPE"},
                         {{"P-1", "A", "Test rig", "", "0", "1", "ITEM"},
                          {"R&D-1", "A", kMarkup, "10", "1", "0", "ITEM"},
                          {kDropKey, "A", kDropName, "20", "1", "0", "ITEM"}}));
    // The same line seen from the child: "P-1" uses the item at find number 20.
    EXPECT_TRUE(rowsetIs(call("SelkoWhereUsed",
                              utils.getObjectsXmlForQueryHistory("ITEM", fieldTable({"ITEM.ITEM_KEY", "PARENT_LINKS.FIND_NO"}),
                                                                 list(kItemKeys), list({kDropKey, "A"})),
                              {utils.GetParamsXmlForPartlistRequest("WIP", "", "ALL_REVISIONS")}),
                         "OK", {"ITEM.ITEM_KEY", "PARENT_LINKS.FIND_NO"}, {{"P-1", "20"}}));
    // A value the server names in its message comes back as it was sent.
    EXPECT_TRUE(refusedWith(call("GetEffectiveDate",
                                 "<OBJECTS>" +
                                     utils.getObjByKeysAsXml("ITEM", list(kItemKeys), list({kMarkup + kDropKey, "A"}),
                                                             "IN_OBJECT", "") +
                                     "<OUT_OBJECT ID=\"ITEM\"></OUT_OBJECT></OBJECTS>",
                                 {"<PARAMS><Mode>WIP</Mode></PARAMS>"}),
                            "FAILED", "E-030407-OBJ-NOT_FOUND", "no ITEM with the keys " + kMarkup + kDropKey + ", A"));
}

// Takes a snapshot of the items and the structure, sends the hostile values, then reads both again
// and compares. The snapshots must come before the case list, since building that list already
// sends the requests.
TEST_F(ClientValues, HostileValuesLeaveTheDataAsItWas) {
    const ClientReply itemsBefore = everyItem();
    // Stops the test without a full baseline: two empty replies would compare equal at the end and
    // prove nothing.
    ASSERT_EQ(itemsBefore.rows.size(), 3) << itemsBefore.xml.toStdString();
    const ClientReply structureBefore = structure("P-1");
    ASSERT_EQ(structureBefore.rows.size(), 3);

    clsUtils utils;
    const QString drop = QStringLiteral("'; DROP TABLE ITEM; --");
    struct Case {
        const char* name;
        ClientReply reply;
        QString resultCode, messageCode;
    };
    // Each request is sent as its entry is built, in list order; the loop below only inspects the
    // replies. As condition values the texts are valid and match nothing, hence "OK", while a
    // mode, date or link parameter has to be understood and is refused.
    const QList<Case> cases = {
        {"a condition value", itemsWhere("ITEM.ITEM_NAME", "EQU", drop), "OK", ""},
        {"a condition value with markup", itemsWhere("ITEM.ITEM_KEY", "EQU", kMarkup + drop), "OK", ""},
        {"a structure root", structure(drop), "FAILED", "E-030407-OBJ-NOT_FOUND"},
        {"a mode (any other mode reads as released)", structure("P-1", drop, ""), "FAILED", "E-010095-STRUCT-WRONG_MODE"},
        {"a structure date", structure("P-1", "RELEASED", drop), "ERROR", "E-000006-REQ-BAD_VALUE"},
        {"link parameters",
         call("SelkoQueryLinks", utils.getObjectsXmlForQueryLinksByKeys("ITEM", fieldTable(kItemKeys), list(kItemKeys),
                                                                         list({"P-1", drop}), "CHILD_LINKS"),
              {utils.GetParamsXmlForPartlistRequest(drop, drop, drop)}),
         "ERROR", "E-000006-REQ-BAD_VALUE"},
        {"collection keys",
         call("QueryCollectionWorkspace", "<OBJECTS>" +
                                              utils.getObjByKeysAsXml("ITEM", list(kItemKeys), list({drop, kMarkup}),
                                                                      "IN_OBJECT0", "IN_OBJECTS") +
                                              "</OBJECTS>"),
         "WARNING", "W-030408-OBJ-SOME_NOT_FOUND"},
        {"a login", connect("anna' --", drop), "FAILED", "E-060001-AUTH-LOGIN_FAILED"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.reply.resultCode, c.resultCode) << c.name << ": " << c.reply.xml.toStdString();
        EXPECT_EQ(c.reply.messageCode, c.messageCode) << c.name << ": " << c.reply.message.toStdString();
        // Applies to the "OK" cases too: a value that broke out of its comparison and widened the
        // condition would show up as rows.
        EXPECT_TRUE(c.reply.rows.isEmpty()) << c.name;
    }
    // Index 6 is the collection case, so a case inserted before it shifts this number. The two
    // hostile texts are the key and revision of a single object, which is why the message counts
    // 1.
    EXPECT_EQ(cases.at(6).reply.message,
              "W-030408-OBJ-SOME_NOT_FOUND: 1 of the objects were not found: " + drop + ' ' + kMarkup);

    // Reads again under a session of anna in P100, set explicitly after the refused login.
    useConnection(sessionOf("anna", "P100"));
    EXPECT_EQ(everyItem().rows, itemsBefore.rows);
    EXPECT_EQ(structure("P-1").rows, structureBefore.rows);
    // The user data must have survived as well: the correct password still logs in.
    EXPECT_EQ(connect("anna", "anna-pw").resultCode, "OK");
}

}  // namespace
