// Structure and object queries through the client's request path: "SelkoQueryEffectiveTree"
// and "SelkoQueryTreeEo" with the tree parameters and link criteria merged into one
// request, and "SelkoQuery" by keys, by class and by condition runs, each fragment
// written by clsUtils.

#include "ClientFixture.h"

#include "clsUtils.h"

#include "Variant.h"

using namespace e2e;

namespace {

// The columns that follow the requested fields in each expected tree rowset. A row therefore ends
// in its depth, "1" or "0" for children, and its type: {"P-1000", "A", "0", "1", "ITEM"} is two
// key fields and these three.
const QStringList kFlags{"FLAGS.LEVEL", "FLAGS.HAS_CHILDREN", "FLAGS.OBJECT_TYPE"};
// A complete PARAMS fragment with an empty criteria element. It is passed beside the tree
// parameters, and the request must end up with a single PARAMS element holding both.
const QString kNoCriteria = QStringLiteral("<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>");

// Turns short test data into requests through clsUtils, so the tests exercise the fragments the
// client's own builder writes and not XML typed by hand.
class ClientTreeQueries : public ClientSuite {
protected:
    // The defaults describe an ITEM root opened in the working mode, so a test sets only what
    // differs. The values have no default and must be given in the order of the keys, since the
    // two lists are paired by position.
    struct TreeRequest {
        QString method = QStringLiteral("SelkoQueryEffectiveTree");
        QString type = QStringLiteral("ITEM");
        QStringList keys = kItemKeys;
        QStringList values;
        QStringList fields = kItemKeys;
        QString mode = QStringLiteral("WIP");
        // Month, day and year, as in "12/31/2023". Left empty in the released mode, it expects the
        // same rows as a date after the impeller's change.
        QString date;
        // Counts the root as a level: 2 gives rows at depth 0 and 1. Zero lifts the limit, and the
        // whole structure then reaches depth 3.
        int levels = 2;
        // With "No", objects on the last level report no children even if they have some. P-1100 A
        // shows "0" in the released cases, but "1" in the whole structure, where its children are
        // listed.
        QString checkLastLevel = QStringLiteral("No");
        QString isRoot = QStringLiteral("Yes");
    };

    // As the structure load and the node expansion build it: the node with its fields,
    // the tree parameters, then the link criteria merged in.
    static ClientReply tree(const TreeRequest& t) {
        clsUtils utils;
        const QString objects = utils.getObjectsXmlForQueryHistory(t.type, fieldTable(t.fields), list(t.keys), list(t.values));
        const QString params = utils.getParamsXmlForQueryTreeRequest(t.mode, t.date, t.levels, t.checkLastLevel, t.isRoot);
        // The order of the two fragments matters to the checks, which expect LINK_CRITERIA
        // directly after IsRoot in the merged element.
        return call(t.method, objects, {params, kNoCriteria});
    }

    // One condition row of the query builders' parallel lists.
    struct Cond {
        // A bracket is a row of its own, with "(" or ")" as the relation and the other members
        // empty. A condition inside the bracket carries its AND or OR itself.
        QString relation, field, op, value, link, category;
    };
    // "SelkoQuery" of ITEM keys by a condition run, as getObjectsXmlForQueryByConditions
    // writes it (with a categories list when `categories`).
    static ClientReply itemsWhere(const QList<Cond>& conditions, bool categories = false,
                                  const QString& type = QStringLiteral("ITEM"), const QStringList& fields = kItemKeys) {
        // Every condition adds one entry to each of the six lists, empty or not. Entry i of all
        // the lists together forms one condition, so skipping an empty member would shift the
        // later ones onto the wrong row.
        QStringList f, v, l, o, r, c;
        for (const Cond& x : conditions) {
            r << x.relation;
            f << x.field;
            o << x.op;
            v << x.value;
            l << x.link;
            c << x.category;
        }
        clsUtils utils;
        // The builder takes the lists in another order than Cond declares its members. Leaving out
        // the categories is more than a shorter call: without that list the builder drops the
        // bracket rows, which can change what the query finds.
        const QString objects = utils.getObjectsXmlForQueryByConditions(
            type, fieldTable(fields), list(f), list(v), list(l), list(o), list(r), categories ? list(c) : zyl::vbMissing());
        return call(QStringLiteral("SelkoQuery"), objects);
    }
    // The "KEY REV" of every row of an ITEM key rowset.
    static QStringList keysOf(const ClientReply& reply) {
        // A cell reads as name=value, and everything after the first "=" is taken, so a value
        // containing "=" stays whole. The key and the revision must be the first two columns,
        // which holds for queries that ask for kItemKeys.
        QStringList keys;
        for (const QStringList& row : reply.rows)
            keys << row.value(0).section('=', 1) + QLatin1Char(' ') + row.value(1).section('=', 1);
        return keys;
    }
};

// Runs every structure through one loop that compares result code, column names and rows. The rows
// come depth first: P-1111 and P-1112 at depth 3 stand between their parent P-1110 and its sibling
// P-1120, both at depth 2.
TEST_F(ClientTreeQueries, StructuresByModeDateAndLevels) {
    struct Case {
        const char* name;
        TreeRequest request;
        QString code;
        QList<QStringList> rows;  // the requested fields, then the tree flags
    };
    // The two CHILD_LINKS fields belong to the link from the parent, so they are empty on the root
    // row and filled on the rows below it.
    const QStringList bom{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS", "CHILD_LINKS.FIND_NO",
                          "CHILD_LINKS.QUANTITY"};
    // The same root at different dates, so only the effective revision of a child can differ.
    // P-1300 A is effective through 06/30/2025: 03/01/2025 therefore shows revision A, and
    // 08/01/2025 shows B.
    auto released = [](const QString& date) {
        TreeRequest t;
        t.values = QStringList{"P-1000", "A"};
        t.mode = "RELEASED";
        t.date = date;
        return t;
    };
    TreeRequest whole;
    whole.values = QStringList{"P-1000", "B"};
    whole.fields = bom;
    whole.levels = 0;
    whole.checkLastLevel = "Yes";
    TreeRequest expand;
    expand.values = QStringList{"P-1100", "A"};
    expand.fields = kItemKeys + QStringList{"CHILD_LINKS.FIND_NO"};
    // Makes the server look one step below the last level. P-1110 then reports children that are
    // not in the reply, while P-1120 reports none.
    expand.checkLastLevel = "Yes";
    // P-1100 A is RELEASED but is opened here in the working mode. That works because it is not
    // the root; the same object and mode with IsRoot "Yes" is refused as the wrong mode in the
    // next test.
    expand.isRoot = "No";
    // Copied only after expand is complete, so that the spelling of the mode is the one difference
    // and both cases can expect the same rows.
    TreeRequest expandOther = expand;
    expandOther.mode = "work-in-progress";  // sent as "WIP"
    TreeRequest neverEffective;
    neverEffective.values = QStringList{"P-1400", "A"};
    // Spelled in mixed case on purpose of coverage: it must still count as the released mode,
    // since a RELEASED root is refused in the working mode.
    neverEffective.mode = "Released";
    neverEffective.levels = 1;
    neverEffective.checkLastLevel = "Yes";
    TreeRequest order;
    order.method = "SelkoQueryTreeEo";
    order.type = "EO";
    order.keys = QStringList{"EO.EO_ID"};
    order.values = QStringList{"EO-1"};
    // The fields of several object types are requested together, and each row fills only those of
    // its own type and link. The ITEM row has its key, revision and lock type and leaves the EO
    // and DOC columns empty.
    order.fields = QStringList{"EO.EO_ID", "EO.STATUS", "ITEM.ITEM_KEY", "ITEM.REVISION", "DOC.DOC_KEY", "DOC.REVISION",
                               "RELATED_ITEM.LOCK_TYPE", "RELATED_DOC.LOCK_TYPE"};
    order.checkLastLevel = "Yes";

    const QList<Case> cases = {
        {"whole structure in work in progress",
         whole,
         "OK",
         {{"P-1000", "B", "Centrifugal pump assembly", "UNDEFINED", "", "", "0", "1", "ITEM"},
          {"P-1100", "A", "Motor unit", "RELEASED", "10", "1", "1", "1", "ITEM"},
          {"P-1110", "A", "Electric motor 2.2 kW", "RELEASED", "10", "1", "2", "1", "ITEM"},
          {"P-1111", "A", "Stator", "RELEASED", "10", "1", "3", "0", "ITEM"},
          {"P-1112", "A", "Rotor", "RELEASED", "20", "1", "3", "0", "ITEM"},
          {"P-1120", "A", "Shaft coupling", "RELEASED", "20", "1", "2", "0", "ITEM"},
          {"P-1200", "A", "Pump housing", "RELEASED", "20", "1", "1", "1", "ITEM"},
          {"P-1210", "A", "Housing casting", "RELEASED", "10", "1", "2", "1", "ITEM"},
          {"P-1211", "A", "Casting pattern", "RELEASED", "10", "1", "3", "0", "ITEM"},
          {"P-1220", "A", "Housing gasket", "RELEASED", "20", "1", "2", "0", "ITEM"},
          {"P-1300", "C", "Impeller, bronze", "UNDEFINED", "30", "1", "1", "0", "ITEM"},
          {"P-1400", "A", "Mounting bolt", "RELEASED", "40", "4", "1", "0", "ITEM"}}},
        {"released before the impeller's change",
         released("03/01/2025"),
         "OK",
         {{"P-1000", "A", "0", "1", "ITEM"},
          {"P-1100", "A", "1", "0", "ITEM"},
          {"P-1200", "A", "1", "0", "ITEM"},
          {"P-1300", "A", "1", "0", "ITEM"}}},
        {"released after the impeller's change",
         released("08/01/2025"),
         "OK",
         {{"P-1000", "A", "0", "1", "ITEM"},
          {"P-1100", "A", "1", "0", "ITEM"},
          {"P-1200", "A", "1", "0", "ITEM"},
          {"P-1300", "B", "1", "0", "ITEM"}}},
        {"released today",
         released(""),
         "OK",
         {{"P-1000", "A", "0", "1", "ITEM"},
          {"P-1100", "A", "1", "0", "ITEM"},
          {"P-1200", "A", "1", "0", "ITEM"},
          {"P-1300", "B", "1", "0", "ITEM"}}},
        {"node expansion marks the children of the last level",
         expand,
         "OK",
         {{"P-1100", "A", "", "0", "1", "ITEM"}, {"P-1110", "A", "10", "1", "1", "ITEM"}, {"P-1120", "A", "20", "1", "0", "ITEM"}}},
        {"the working mode in words",
         expandOther,
         "OK",
         {{"P-1100", "A", "", "0", "1", "ITEM"}, {"P-1110", "A", "10", "1", "1", "ITEM"}, {"P-1120", "A", "20", "1", "0", "ITEM"}}},
        {"a root never effective is shown with a warning", neverEffective, "WARNING", {{"P-1400", "A", "0", "0", "ITEM"}}},
        {"an engineering order lists its attachments",
         order,
         "OK",
         {{"EO-1", "IN_PROGRESS", "", "", "", "", "", "", "0", "1", "EO"},
          {"", "", "P-1300", "C", "", "", "Locked", "", "1", "0", "ITEM"},
          {"", "", "", "", "D-100", "A", "", "Unlocked", "1", "1", "DOC"}}},
    };
    for (const Case& c : cases) {
        const ClientReply reply = tree(c.request);
        // The expected columns are the requested fields plus the flags, so a row in the table
        // needs exactly that many cells. Changing a request's fields means changing all of its
        // rows.
        EXPECT_TRUE(rowsetIs(reply, c.code, c.request.fields + kFlags, c.rows)) << c.name;
        // Both parameter fragments went into the one request.
        EXPECT_TRUE(reply.request.contains("<IsRoot>" + c.request.isRoot + "</IsRoot><LINK_CRITERIA></LINK_CRITERIA></PARAMS>"))
            << c.name;
    }
    // Sent a second time for its message, because the loop compares only the code and the rows.
    EXPECT_EQ(tree(neverEffective).message, "W-010004-EFF-NEVER_EFFECTIVE: P-1400 A has never been effective");
}

// Each row spoils one thing about the root: its mode, its date, its keys or the project it is seen
// from. All of them are "FAILED", unlike a root that was never effective, which is shown with a
// warning.
TEST_F(ClientTreeQueries, StructureRootsTheClientMustRefuse) {
    struct Case {
        const char* name;
        QStringList root;
        QString mode, date;
        QString project;
        QString code, sentence;
    };
    // The two date rows sit on either side of an effectivity range. 12/31/2023 is one day before
    // P-1000 A begins, and 07/15/2025 is after P-1300 A ended on 06/30/2025.
    const QList<Case> cases = {
        {"working revision in released mode", {"P-1000", "B"}, "RELEASED", "", "P100", "E-010095-STRUCT-WRONG_MODE",
         "P-1000 B is UNDEFINED and opens in the work-in-progress mode"},
        {"released revision in working mode", {"P-1100", "A"}, "WIP", "", "P100", "E-010095-STRUCT-WRONG_MODE",
         "P-1100 A is RELEASED and opens in the released mode"},
        {"date before the effectivity", {"P-1000", "A"}, "RELEASED", "12/31/2023", "P100", "E-010091-EFF-DATE_BEFORE_FROM",
         "P-1000 A is effective from 01/01/2024"},
        {"date after the effectivity", {"P-1300", "A"}, "RELEASED", "07/15/2025", "P100", "E-010092-EFF-DATE_AFTER_THRU",
         "P-1300 A is effective through 06/30/2025"},
        {"no such object", {"P-9999", "A"}, "WIP", "", "P100", "E-030407-OBJ-NOT_FOUND", "no ITEM with the keys P-9999, A"},
        // A root the user may not read is answered as one that does not exist.
        {"not visible in the current project", {"P-1100", "A"}, "RELEASED", "", "P200", "E-030407-OBJ-NOT_FOUND",
         "no ITEM with the keys P-1100, A"},
    };
    for (const Case& c : cases) {
        // Done in each pass because the project belongs to the row. The last row looks for an
        // existing object from P200 and must not inherit P100 from the row before it.
        asUser("anna", c.project);
        // Keeps the default IsRoot "Yes", which the mode refusals depend on.
        TreeRequest t;
        t.values = c.root;
        t.mode = c.mode;
        t.date = c.date;
        EXPECT_TRUE(refusedWith(tree(t), "FAILED", c.code, c.sentence)) << c.name;
    }
}

TEST_F(ClientTreeQueries, QueryByKeysReturnsEveryRequestedField) {
    clsUtils utils;
    // Eleven names, of which ten come back. The repeated ITEM.STATUS has to stay last, because the
    // expected columns are made by cutting off the final entry.
    const QStringList fields{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS", "ITEM.DATE_EFF_FROM",
                             "ITEM.DATE_EFF_THRU", "ITEM.PROJECT_ID", "ITEM.PREV_REVISION", "ITEM.NO_SUCH_FIELD",
                             "USERS.PASSWORD_HASH", "ITEM.STATUS"};
    const ClientReply reply = call("SelkoQuery", utils.getObjectsXmlForQueryByKeys("ITEM", fieldTable(fields), list(kItemKeys),
                                                                                   list({"P-1300", "A"}), "", false));
    // A field named twice is written once; unknown and hidden fields are empty.
    EXPECT_TRUE(rowsetIs(reply, "OK", fields.mid(0, fields.size() - 1),
                         {{"P-1300", "A", "Impeller", "OBSOLETE", "01/01/2024", "06/30/2025", "P100", "", "", ""}}));

    // The next revision after a check-out.
    EXPECT_TRUE(rowsetIs(call("SelkoQuery", utils.getObjectsXmlForQueryByKeys("ITEM", fieldTable({"ITEM.REVISION"}),
                                                                              list({"ITEM.ITEM_KEY", "ITEM.PREV_REVISION"}),
                                                                              list({"P-1300", "B"}), "", false)),
                         "OK", {"ITEM.REVISION"}, {{"C"}}));
    // A classified object names its category after the rowset.
    const ClientReply classified = call("SelkoQuery", utils.getObjectsXmlForQueryByKeys("ITEM", fieldTable({"ITEM.ITEM_KEY"}),
                                                                                        list({"ITEM.ITEM_KEY"}),
                                                                                        list({"P-2000"}), "", false));
    // The rowset must look like that of any other object, so the category read next stands outside
    // its columns and rows.
    EXPECT_TRUE(rowsetIs(classified, "OK", {"ITEM.ITEM_KEY"}, {{"P-2000"}}));
    EXPECT_EQ(deResultValue(classified, "//CATEGORY_ID"), "FASTENER");
    // No match: "OK" with the fields and no rows.
    EXPECT_TRUE(rowsetIs(call("SelkoQuery", utils.getObjectsXmlForQueryByKeys("ITEM", fieldTable(kItemKeys), list(kItemKeys),
                                                                              list({"P-1300", "Z"}), "", false)),
                         "OK", kItemKeys, {}));
}

TEST_F(ClientTreeQueries, QueryEveryObjectOfAClassAndTheDesignatorFinder) {
    const QStringList storage{"STORTREE.STORAGE_ID", "STORTREE.STORAGE_NAME"};
    // With no conditions at all the query returns the whole class. The type and the fields replace
    // the ITEM defaults.
    EXPECT_TRUE(rowsetIs(itemsWhere({}, false, "STORTREE", storage), "OK", storage,
                         {{"ST-01", "Archive room 1"}, {"ST-02", "Archive room 2"}}));
    // The finder's bracket rows are left out by the builder, so the conditions start at 1.
    const ClientReply found = itemsWhere({{"(", "", "", "", "", ""},
                                          {"", "REFERENCE_DESIGNATION.PARENT_ITEM", "EQU", "P-1100", "", ""},
                                          {"AND", "REFERENCE_DESIGNATION.PARENT_REVISION", "EQU", "A", "", ""},
                                          {"AND", "REFERENCE_DESIGNATION.DESIGNATION_KEY", "EQU", "*M*", "", ""},
                                          {")", "", "", "", "", ""}},
                                         false, "REFERENCE_DESIGNATION", {"REFERENCE_DESIGNATION.FIND_NO"});
    // The opening bracket is dropped but still uses up number 0, so the first condition written is
    // number 1. The server must accept a run that does not begin at 0, which the row found below
    // confirms.
    EXPECT_FALSE(found.request.contains("<CONDITION0")) << found.request.toStdString();
    EXPECT_TRUE(rowsetIs(found, "OK", {"REFERENCE_DESIGNATION.FIND_NO"}, {{"10"}}));
}

TEST_F(ClientTreeQueries, ConditionRuns) {
    struct Case {
        const char* name;
        QList<Cond> conditions;
        bool categories;
        QStringList keys;
    };
    // Used twice to show what the brackets decide. With them it reads OBSOLETE and (P-1300 or
    // P-1400), which finds only P-1300 A. Without them it reads (OBSOLETE and P-1300) or P-1400,
    // which also lets in P-1400 A although that one is RELEASED.
    const QList<Cond> obsoleteOf{{"", "ITEM.STATUS", "EQU", "OBSOLETE", "", ""},
                                 {"(", "", "", "", "", ""},
                                 {"AND", "ITEM.ITEM_KEY", "EQU", "P-1300", "", ""},
                                 {"OR", "ITEM.ITEM_KEY", "EQU", "P-1400", "", ""},
                                 {")", "", "", "", "", ""}};
    // An AND on the first condition has nothing to join and changes nothing. The row with
    // "(**Today**)" depends on the current date: P-1300 A ended on 06/30/2025 and matches only
    // when today is later. The category condition finds no object, yet its reply is still "OK".
    const QList<Case> cases = {
        {"or",
         {{"", "ITEM.ITEM_KEY", "EQU", "P-1111", "", ""}, {"OR", "ITEM.ITEM_KEY", "EQU", "P-1112", "", ""}},
         false,
         {"P-1111 A", "P-1112 A"}},
        {"brackets written with categories", obsoleteOf, true, {"P-1300 A"}},
        {"brackets left out without categories", obsoleteOf, false, {"P-1300 A", "P-1400 A"}},
        {"leading and", {{"AND", "ITEM.ITEM_KEY", "EQU", "P-1221", "", ""}}, false, {"P-1221 A"}},
        {"single-character wildcard", {{"", "ITEM.ITEM_KEY", "EQU", "P-111?", "", ""}}, false, {"P-1110 A", "P-1111 A", "P-1112 A"}},
        {"letter case is folded", {{"", "ITEM.ITEM_NAME", "EQU", "stator", "", ""}}, false, {"P-1111 A"}},
        {"dates and not equal",
         {{"", "ITEM.DATE_EFF_FROM", "GT", "06/01/2025", "", ""}, {"AND", "ITEM.STATUS", "NEQ", "RELEASED", "", ""}},
         false,
         {"P-1300 B"}},
        {"through date before today", {{"", "ITEM.DATE_EFF_THRU", "LT", "(**Today**)", "", ""}}, false, {"P-0900 A", "P-1300 A"}},
        {"link attribute",
         {{"", "RELATED_CUSTOMER.CUSTOMER_CAT_NO", "EQU", "BR-77", "RELATED_CUSTOMER", ""}},
         false,
         {"P-1000 A", "P-1000 B"}},
        {"linked object's field",
         {{"", "CUSTOMER.DESCRIPTION", "EQU", "Blue*", "RELATED_CUSTOMER", ""}},
         false,
         {"P-1000 A", "P-1000 B"}},
        {"link existence", {{"", "LINK_EXISTANCE", "EQU", "", "GLOBAL_ALTERNATIVE", ""}}, false, {"P-1220 A", "P-1221 A"}},
        {"category condition", {{"", "ITEM.LENGTH", "EQU", "8", "", "FASTENER"}}, true, {}},
    };
    for (const Case& c : cases) {
        const ClientReply reply = itemsWhere(c.conditions, c.categories);
        EXPECT_EQ(reply.resultCode, "OK") << c.name << ": " << reply.message.toStdString();
        // Checked before the keys because keysOf reads the columns by position. It also holds for
        // a query without matches, which must still name its fields.
        EXPECT_EQ(reply.fields, kItemKeys) << c.name;
        EXPECT_EQ(keysOf(reply), c.keys) << c.name;
    }
    // The current project decides what is seen.
    asUser("anna", "P200");
    // Pairs a name pattern with a key pattern. Both revisions of P-1000 are visible from P200 as
    // well, and P-3100 A comes in through the second condition.
    EXPECT_EQ(keysOf(itemsWhere({{"", "ITEM.ITEM_NAME", "EQU", "*pump*", "", ""}, {"OR", "ITEM.ITEM_KEY", "EQU", "P-3*", "", ""}})),
              (QStringList{"P-1000 A", "P-1000 B", "P-3100 A"}));
    // An object outside the project is left out silently, with no error. P-1111 A matches this
    // pattern and was found by the cases above, but not from P200.
    EXPECT_EQ(keysOf(itemsWhere({{"", "ITEM.ITEM_KEY", "EQU", "P-11*", "", ""}})), QStringList());
}

// A condition that cannot be read is an "ERROR" for the whole query, where a readable condition
// that matches nothing is "OK" with no rows.
TEST_F(ClientTreeQueries, ConditionsTheServerCannotReadAreErrors) {
    struct Case {
        const char* name;
        QList<Cond> conditions;
        bool categories;
        QString sentence;
    };
    // The bracket rows pass a categories list because the builder would otherwise drop the
    // brackets, and the server would receive a valid run. The unknown relation stands on the
    // second condition, where there is something to join.
    const QList<Case> cases = {
        {"operator", {{"", "ITEM.ITEM_KEY", "LIKE", "P%", "", ""}}, false, "unknown operator \"LIKE\""},
        {"relation",
         {{"", "ITEM.ITEM_KEY", "EQU", "x", "", ""}, {"XOR", "ITEM.ITEM_KEY", "EQU", "y", "", ""}},
         false,
         "unknown relation \"XOR\""},
        {"open bracket",
         {{"(", "", "", "", "", ""}, {"", "ITEM.ITEM_KEY", "EQU", "x", "", ""}},
         true,
         "an opening bracket without a closing one"},
        {"close bracket",
         {{"", "ITEM.ITEM_KEY", "EQU", "x", "", ""}, {")", "", "", "", "", ""}},
         true,
         "a closing bracket without an opening one"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(refusedWith(itemsWhere(c.conditions, c.categories), "ERROR", "E-000004-REQ-BAD_CONDITION", c.sentence))
            << c.name;
}

}  // namespace
