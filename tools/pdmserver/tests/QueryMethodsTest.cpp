// The reading methods of the workspace and tree on the sample data set: trees with their
// mode and effectivity checks, plain queries with conditions, collections, task
// attachments, links, where-used, part lists, alternates, effectivity, link attributes,
// projects and object mappings. Replies are compared exactly.

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

// The order counts: inObject pairs these names with a list of values by position, so {"P-1300",
// "A"} means key first, then revision. The same lists also name the fields to read.
const QStringList kItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};
const QStringList kDocKeys{"DOC.DOC_KEY", "DOC.REVISION"};
// A tree reply adds these three columns after the requested fields without being asked for them,
// so the expected rows of tree tests end with the level, the has-children mark and the object
// type.
const QStringList kFlags{"FLAGS.LEVEL", "FLAGS.HAS_CHILDREN", "FLAGS.OBJECT_TYPE"};

// Without a revision the element names the item by its key alone, for links that hang on the item
// and not on one revision. The test is for a null string: an empty but non-null revision is still
// sent, as an empty value.
QByteArray item(const QString& key, const QString& rev = QString()) {
    return rev.isNull() ? inObject("ITEM", {"ITEM.ITEM_KEY"}, {key}) : inObject("ITEM", kItemKeys, {key, rev});
}
QByteArray objects(const QByteArray& inner) { return "<OBJECTS>" + inner + "</OBJECTS>"; }
// An empty id still writes the element. SelkoWhereUsed takes its mere presence as a request for
// one level.
QByteArray link1(const QString& id) { return "<LINK1 ID=\"" + id.toUtf8() + "\"></LINK1>"; }

// Builds the requests of the reading methods and takes their replies apart. Most tests compare a
// reply whole with a rowset, so the order of rows, the order of fields and the empty values count
// as well. Where a part is enough, column picks the values of one field out of the rows. The tests
// change no data, and their expected values come from the sample data set with the server's day at
// 08/01/2025.
class Queries : public ServerSuite {
protected:
    // Levels counts the root: "1" is the root alone, "2" adds its children, "0" sets no limit.
    // CheckLastLevel says whether the objects of the deepest level shown are looked at for
    // children of their own. IsRoot "Yes" turns on the mode and effectivity checks of the root. An
    // empty ci means anna's session, and method lets the tree of an order use the same parameters.
    static QByteArray tree(const QByteArray& root, const QStringList& fields, const QString& mode, const QString& date,
                           const QString& levels, const QString& checkLast, const QString& isRoot,
                           const QByteArray& ci = QByteArray(), const QString& method = "SelkoQueryEffectiveTree") {
        return send(request(ci.isEmpty() ? sessionInfo(annaSession()) : ci, method,
                            objects(selectFields(fields) + root),
                            params({{"Mode", mode},
                                    {"Date", date},
                                    {"Levels", levels},
                                    {"CheckLastLevel", checkLast},
                                    {"IsRoot", isRoot},
                                    {"LINK_CRITERIA", ""}})));
    }
    // The values of one field in every row of a reply.
    static QStringList column(const QByteArray& reply, const QString& field) {
        // Each entry of a row reads FIELD=value. Comparing with the equals sign included keeps a
        // longer field name with the same beginning out, and mid skips the name and the sign:
        // "FLAGS.HAS_CHILDREN=1" gives "1". An empty value is kept as an empty string, so the list
        // has one entry for each row that carries the field.
        QStringList values;
        for (const QStringList& row : replyRows(reply))
            for (const QString& a : row)
                if (a.startsWith(field + '=')) values << a.mid(field.size() + 1);
        return values;
    }
};

TEST_F(Queries, WholeStructureInWorkInProgressMode) {
    const QStringList fields{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS", "CHILD_LINKS.FIND_NO",
                             "CHILD_LINKS.QUANTITY"};
    // P-1000 B is a working revision, so it can be opened as root in this mode; the empty date
    // leaves the choice of day to the server.
    const QByteArray reply = tree(item("P-1000", "B"), fields, "WIP", "", "0", "Yes", "Yes");
    // The rows come depth first: an object is followed by its whole substructure before its next
    // sibling, and siblings stand in the order of FIND_NO. So P-1110 at level 2 is followed by
    // P-1111 and P-1112 at level 3, and then by P-1120 back at level 2. The root has no line above
    // it, hence its empty FIND_NO and QUANTITY. P-1300 appears in its working revision C, while
    // parts without one appear in their released revision.
    const QList<QStringList> rows = {
        {"P-1000", "B", "Centrifugal pump assembly", "UNDEFINED", "", "", "0", "1", "ITEM"},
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
        {"P-1400", "A", "Mounting bolt", "RELEASED", "40", "4", "1", "0", "ITEM"},
    };
    EXPECT_EQ(reply, okReply("SelkoQueryEffectiveTree", rowset(fields + kFlags, rows)));
}

// The structure line names the part, and the date picks its revision: P-1300 A is effective
// through 06/30/2025 and B from 07/01/2025.
TEST_F(Queries, ReleasedStructureResolvesRevisionsByDate) {
    struct Case {
        QString date;
        QString impeller;  // the revision of line 30
    };
    // March falls in the time of A and August in that of B. The empty date stands for the server's
    // day and gives the same answer as 08/01/2025.
    for (const Case& c : QList<Case>{{"03/01/2025", "A"}, {"08/01/2025", "B"}, {"", "B"}}) {
        const QByteArray reply = tree(item("P-1000", "A"), kItemKeys, "RELEASED", c.date, "2", "No", "Yes");
        // With CheckLastLevel "No" the parts of level 1 say 0 for has-children, even P-1100 and
        // P-1200, which have structures below them. The 0 then means not looked at.
        EXPECT_EQ(reply, okReply("SelkoQueryEffectiveTree",
                                 rowset(kItemKeys + kFlags, {{"P-1000", "A", "0", "1", "ITEM"},
                                                             {"P-1100", "A", "1", "0", "ITEM"},
                                                             {"P-1200", "A", "1", "0", "ITEM"},
                                                             {"P-1300", c.impeller, "1", "0", "ITEM"}})))
            << c.date.toStdString();
    }
}

// As a root, an object must fit the mode and the date it is opened with. The checks depend on
// IsRoot, so that expanding a node inside an open tree is not refused for a part whose state
// differs from the root's.
TEST_F(Queries, StructureRootChecks) {
    struct Case {
        const char* name;
        QByteArray root;
        QString mode, date, isRoot;
        QByteArray ci;
        QString code, text;
    };
    // The project given beside the session applies to this request: it runs in P200 without a
    // ChangeProject before it.
    const QByteArray annaInP200 = sessionInfo(annaSession(), "P200");
    // The dates sit just outside the ranges: 12/31/2023 is the day before P-1000 A takes effect,
    // and 07/15/2025 is two weeks after P-1300 A has ended. The messages name the bound that was
    // missed. The last row differs from the one before it in its cause and not in its answer:
    // P-1100 A exists, but a request in P200 is told that it was not found.
    const QList<Case> cases = {
        {"working revision in released mode", item("P-1000", "B"), "RELEASED", "", "Yes", {},
         "E-010095-STRUCT-WRONG_MODE", "P-1000 B is UNDEFINED and opens in the work-in-progress mode"},
        {"released revision in working mode", item("P-1100", "A"), "WIP", "", "Yes", {}, "E-010095-STRUCT-WRONG_MODE",
         "P-1100 A is RELEASED and opens in the released mode"},
        {"date before the effectivity", item("P-1000", "A"), "RELEASED", "12/31/2023", "Yes", {},
         "E-010091-EFF-DATE_BEFORE_FROM", "P-1000 A is effective from 01/01/2024"},
        {"date after the effectivity", item("P-1300", "A"), "RELEASED", "07/15/2025", "Yes", {},
         "E-010092-EFF-DATE_AFTER_THRU", "P-1300 A is effective through 06/30/2025"},
        {"no such object", item("P-9999", "A"), "WIP", "", "Yes", {}, "E-030407-OBJ-NOT_FOUND",
         "no ITEM with the keys P-9999, A"},
        // A root the user may not read is answered as one that does not exist.
        {"not visible in the current project", item("P-1100", "A"), "RELEASED", "", "Yes", annaInP200,
         "E-030407-OBJ-NOT_FOUND", "no ITEM with the keys P-1100, A"},
    };
    for (const Case& c : cases) {
        // The reply is a method failure with an empty DeResult, so no part of the tree is given
        // when the root is refused.
        const QByteArray reply = tree(c.root, kItemKeys, c.mode, c.date, "2", "No", c.isRoot, c.ci);
        EXPECT_EQ(reply, methodReply("SelkoQueryEffectiveTree", "FAILED", message(c.code, c.text), "<DeResult></DeResult>"))
            << c.name;
    }
    // Below the root (IsRoot "No") none of the checks apply.
    EXPECT_EQ(column(tree(item("P-1000", "A"), kItemKeys, "WIP", "", "1", "No", "No", annaInP200), "ITEM.ITEM_KEY"),
              QStringList{"P-1000"});
    // A root that was never effective is shown, with a warning.
    EXPECT_EQ(tree(item("P-1400", "A"), kItemKeys, "RELEASED", "", "1", "Yes", "Yes"),
              methodReply("SelkoQueryEffectiveTree", "WARNING",
                          message("W-010004-EFF-NEVER_EFFECTIVE", "P-1400 A has never been effective"),
                          rowset(kItemKeys + kFlags, {{"P-1400", "A", "0", "0", "ITEM"}})));
}

TEST_F(Queries, NodeExpansionMarksChildrenOfTheLastLevel) {
    // Two levels are the node at level 0 and its children at level 1. P-1110 has a structure of
    // its own and P-1120 has none, which tells a checked last level from an unchecked one.
    const QList<QStringList> withCheck = {{"P-1100", "A", "", "0", "1", "ITEM"},
                                          {"P-1110", "A", "10", "1", "1", "ITEM"},
                                          {"P-1120", "A", "20", "1", "0", "ITEM"}};
    const QStringList fields = kItemKeys + QStringList{"CHILD_LINKS.FIND_NO"};
    // P-1100 A is released and would be refused as a root in the work-in-progress mode; IsRoot
    // "No" is what lets the expansion through.
    EXPECT_EQ(tree(item("P-1100", "A"), fields, "WIP", "", "2", "Yes", "No"),
              okReply("SelkoQueryEffectiveTree", rowset(fields + kFlags, withCheck)));
    // Unchecked, P-1110 falls from 1 to 0. The node itself keeps its 1, because its children are
    // in the reply.
    EXPECT_EQ(column(tree(item("P-1100", "A"), fields, "WIP", "", "2", "No", "No"), "FLAGS.HAS_CHILDREN"),
              (QStringList{"1", "0", "0"}));
    // Levels 1 is the node alone.
    EXPECT_EQ(column(tree(item("P-1100", "A"), fields, "WIP", "", "1", "Yes", "No"), "FLAGS.HAS_CHILDREN"),
              QStringList{"1"});
}

TEST_F(Queries, EngineeringOrderTreeListsItsAttachments) {
    // The fields belong to three kinds of object and two links. A row fills those of its own kind
    // and of the link that attached it, and leaves the others empty, so the attached item has
    // RELATED_ITEM.LOCK_TYPE and the document RELATED_DOC.LOCK_TYPE.
    const QStringList fields{"EO.EO_ID", "EO.STATUS", "ITEM.ITEM_KEY", "ITEM.REVISION", "DOC.DOC_KEY", "DOC.REVISION",
                             "RELATED_ITEM.LOCK_TYPE", "RELATED_DOC.LOCK_TYPE"};
    const QByteArray reply = tree(inObject("EO", {"EO.EO_ID"}, {"EO-1"}), fields, "WIP", "", "2", "Yes", "Yes",
                                  QByteArray(), "SelkoQueryTreeEo");
    // D-100 is marked as having children because D-120 lies below it, as the next request shows.
    EXPECT_EQ(reply, okReply("SelkoQueryTreeEo",
                             rowset(fields + kFlags, {{"EO-1", "IN_PROGRESS", "", "", "", "", "", "", "0", "1", "EO"},
                                                      {"", "", "P-1300", "C", "", "", "Locked", "", "1", "0", "ITEM"},
                                                      {"", "", "", "", "D-100", "A", "", "Unlocked", "1", "1", "DOC"}})));
    // With every level, the attached objects' own structures follow.
    EXPECT_EQ(column(tree(inObject("EO", {"EO.EO_ID"}, {"EO-1"}), fields, "WIP", "", "0", "Yes", "Yes", QByteArray(),
                          "SelkoQueryTreeEo"),
                     "DOC.DOC_KEY"),
              (QStringList{"", "", "D-100", "D-120"}));
}

TEST_F(Queries, QueryByKeysReturnsEveryRequestedField) {
    // Three things are mixed in on purpose: a field the type does not have, a field of another
    // type, and one named twice. The first two are answered with empty values instead of an error,
    // so a caller that asks for too much still gets its row.
    const QStringList fields{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS", "ITEM.DATE_EFF_FROM",
                             "ITEM.DATE_EFF_THRU", "ITEM.PROJECT_ID", "ITEM.PREV_REVISION", "ITEM.NO_SUCH_FIELD",
                             "USERS.PASSWORD_HASH", "ITEM.STATUS"};
    const QByteArray body = objects(selectFields(fields) +
                                    "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>" +
                                    condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1300") +
                                    condition(1, "AND", "ITEM", "ITEM.REVISION", "EQU", "A"));
    // The second ITEM.STATUS is the last of the eleven names, so cutting the end leaves the ten
    // columns in the order of their first mention.
    const QStringList written = fields.mid(0, fields.size() - 1);  // a field named twice is written once
    EXPECT_EQ(send(asAnna("SelkoQuery", body)),
              okReply("SelkoQuery", rowset(written, {{"P-1300", "A", "Impeller", "OBSOLETE", "01/01/2024", "06/30/2025",
                                                      "P100", "", "", ""}})));
}

TEST_F(Queries, QueryShapes) {
    // The next revision after a check-out.
    EXPECT_EQ(send(asAnna("SelkoQuery", objects(selectFields({"ITEM.REVISION"}) +
                                                "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>" +
                                                condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1300") +
                                                condition(1, "AND", "ITEM", "ITEM.PREV_REVISION", "EQU", "B")))),
              okReply("SelkoQuery", rowset({"ITEM.REVISION"}, {{"C"}})));
    // Every object of a class.
    EXPECT_EQ(send(asAnna("SelkoQuery", objects(selectFields({"STORTREE.STORAGE_ID", "STORTREE.STORAGE_NAME"}) +
                                                "<QUERIEID_OBJECTS_LINKS><Object>STORTREE</Object></QUERIEID_OBJECTS_LINKS>"))),
              okReply("SelkoQuery", rowset({"STORTREE.STORAGE_ID", "STORTREE.STORAGE_NAME"},
                                           {{"ST-01", "Archive room 1"}, {"ST-02", "Archive room 2"}})));
    // The designator finder: numbering from 1 and a wildcard.
    EXPECT_EQ(send(asAnna("SelkoQuery",
                          objects(selectFields({"REFERENCE_DESIGNATION.FIND_NO"}) +
                                  "<QUERIEID_OBJECTS_LINKS><Object>REFERENCE_DESIGNATION</Object></QUERIEID_OBJECTS_LINKS>" +
                                  condition(1, "", "REFERENCE_DESIGNATION", "REFERENCE_DESIGNATION.PARENT_ITEM", "EQU", "P-1100") +
                                  condition(2, "AND", "REFERENCE_DESIGNATION", "REFERENCE_DESIGNATION.PARENT_REVISION", "EQU", "A") +
                                  condition(3, "AND", "REFERENCE_DESIGNATION", "REFERENCE_DESIGNATION.DESIGNATION_KEY", "EQU", "*M*")))),
              okReply("SelkoQuery", rowset({"REFERENCE_DESIGNATION.FIND_NO"}, {{"10"}})));
    // A classified object names its category after the rowset.
    EXPECT_EQ(send(asAnna("SelkoQuery", objects(selectFields({"ITEM.ITEM_KEY"}) +
                                                "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>" +
                                                condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-2000")))),
              okReply("SelkoQuery", rowset({"ITEM.ITEM_KEY"}, {{"P-2000"}}).replace(
                                        "</xml></DeResult>", "</xml><CATEGORY_ID>FASTENER</CATEGORY_ID></DeResult>")));
}

TEST_F(Queries, ConditionRuns) {
    auto keysOf = [&](const QByteArray& conditions, const QByteArray& ci = QByteArray()) {
        const QByteArray reply =
            send(request(ci.isEmpty() ? sessionInfo(annaSession()) : ci, "SelkoQuery",
                         objects(selectFields(kItemKeys) +
                                 "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>" + conditions)));
        QStringList keys;
        // "ITEM.ITEM_KEY=" and "ITEM.REVISION=" are both 14 characters long, so mid(14) leaves the
        // bare value of either and a row becomes "P-1111 A". Other fields in the request would
        // need another offset. The value calls give an empty string for a column that is missing,
        // where an index would go out of range.
        for (const QStringList& row : replyRows(reply)) keys << row.value(0).mid(14) + ' ' + row.value(1).mid(14);
        return keys;
    };
    struct Case {
        const char* name;
        QByteArray conditions;
        QStringList keys;
    };
    // A bracket is a condition of its own whose relation is the bracket sign. The AND that joins
    // the group to what precedes it therefore stands on the first condition inside: OBSOLETE and
    // (P-1300 or P-0900). A relation on the very first condition has nothing to join and is passed
    // over. Of the special characters, * and ? are wildcards, while %, _ and [ ] stand for
    // themselves.
    const QList<Case> cases = {
        {"or", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1111") + condition(1, "OR", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1112"),
         {"P-1111 A", "P-1112 A"}},
        {"brackets", condition(0, "", "ITEM", "ITEM.STATUS", "EQU", "OBSOLETE") + condition(1, "(", "ITEM", "", "", "") +
                         condition(2, "AND", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1300") +
                         condition(3, "OR", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-0900") + condition(4, ")", "ITEM", "", "", ""),
         {"P-0900 A", "P-1300 A"}},
        {"leading and", condition(0, "AND", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1221"), {"P-1221 A"}},
        {"single-character wildcard", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-111?"), {"P-1110 A", "P-1111 A", "P-1112 A"}},
        {"bracket characters are plain", condition(0, "", "ITEM", "ITEM.ITEM_NAME", "EQU", "*[ab]*"), {}},
        {"letter case is folded", condition(0, "", "ITEM", "ITEM.ITEM_NAME", "EQU", "stator"), {"P-1111 A"}},
        {"percent and underscore are plain", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P%") +
                                                 condition(1, "OR", "ITEM", "ITEM.ITEM_KEY", "EQU", "P_1110*"),
         {}},
        {"not equal with a date", condition(0, "", "ITEM", "ITEM.DATE_EFF_FROM", "GT", "06/01/2025") +
                                      condition(1, "AND", "ITEM", "ITEM.STATUS", "NEQ", "RELEASED"),
         {"P-1300 B"}},
        {"through date before", condition(0, "", "ITEM", "ITEM.DATE_EFF_THRU", "LT", "(**Today**)"), {"P-0900 A", "P-1300 A"}},
        {"link attribute", condition(0, "", "ITEM", "RELATED_CUSTOMER.CUSTOMER_CAT_NO", "EQU", "BR-77", "RELATED_CUSTOMER"),
         {"P-1000 A", "P-1000 B"}},
        {"linked object's field", condition(0, "", "CUSTOMER", "CUSTOMER.DESCRIPTION", "EQU", "Blue*", "RELATED_CUSTOMER"),
         {"P-1000 A", "P-1000 B"}},
        {"link existence", condition(0, "", "ITEM", "LINK_EXISTANCE", "EQU", "", "GLOBAL_ALTERNATIVE"), {"P-1220 A", "P-1221 A"}},
        {"number by value", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "W-*"), {"W-01 A", "W-02 A"}},
        {"unknown field is empty", condition(0, "", "ITEM", "ITEM.NO_SUCH", "NEQ", "") + condition(1, "OR", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-0900"),
         {"P-0900 A"}},
        {"category conditions match nothing",
         "<CONDITION0 TYPE=\"CATEGORY_CONDITION\"><Relation></Relation><Link></Link><Object>ITEM</Object><Field>ITEM.LENGTH</Field>"
         "<Condition>EQU</Condition><Category>FASTENER</Category><Value>8</Value></CONDITION0>",
         {}},
    };
    // The lists are compared in order, so the cases also fix the sequence of the rows, such as
    // P-0900 before P-1300.
    for (const Case& c : cases) EXPECT_EQ(keysOf(c.conditions), c.keys) << c.name;

    // Visibility: the current project P200 sees its own objects and those authorised to it.
    EXPECT_EQ(keysOf(condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-[13]*"), sessionInfo(annaSession(), "P200")),
              QStringList());
    // P-1200, "Pump housing", fits the name pattern as well but is not visible in P200, so its
    // absence shows that the project filter applies on top of the conditions. In the same way P-3*
    // finds P-3100 alone here and also P-3000 in the request after this one.
    EXPECT_EQ(keysOf(condition(0, "", "ITEM", "ITEM.ITEM_NAME", "EQU", "*pump*") +
                         condition(1, "OR", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-3*"),
                     sessionInfo(annaSession(), "P200")),
              (QStringList{"P-1000 A", "P-1000 B", "P-3100 A"}));
    EXPECT_EQ(keysOf(condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-3*")), (QStringList{"P-3000 A", "P-3100 A"}));
}

// Texts are matched without regard to letter case: a value in small letters finds what the
// same value in capitals finds, as a pattern, an equality, an inequality, a linked object's
// field and a keyed run of many equalities (looked up in a table of its keys).
TEST_F(Queries, SmallLettersFindWhatCapitalsFind) {
    auto keysOf = [&](const QByteArray& conditions) {
        const QByteArray reply = send(asAnna("SelkoQuery", objects(selectFields(kItemKeys) +
                                                                   "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>" +
                                                                   conditions)));
        return rowLines(reply);
    };
    // Makes one OR chain of equalities on the same field. The first condition carries no relation,
    // as nothing stands before it; for three keys the relations are empty, OR, OR.
    auto keyRun = [](const QStringList& keys) {
        QByteArray run;
        for (int i = 0; i < keys.size(); ++i) run += condition(i, i ? "OR" : "", "ITEM", "ITEM.ITEM_KEY", "EQU", keys[i]);
        return run;
    };
    // Seventeen keys, so that the run is long enough for the lookup by table. P-1000 and P-1300
    // have several revisions, which makes the expected number of rows differ from the number of
    // keys.
    const QStringList runKeys{"P-1000", "P-1100", "P-1110", "P-1111", "P-1112", "P-1120", "P-1200", "P-1210",
                              "P-1211", "P-1220", "P-1221", "P-1300", "P-1400", "P-0900", "P-3000", "P-3100", "W-01"};
    struct Case {
        const char* name;
        QByteArray small, capitals;
    };
    // Each pair differs in letter case and in nothing else. In the name pattern it is the first
    // member that has the capitals, so the pair tests the folding from the other side. The long
    // run is lowered as one joined text and split again, which works because no key holds a comma.
    const QList<Case> cases = {
        {"a pattern", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "p-1*"), condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1*")},
        {"a pattern of a name", condition(0, "", "ITEM", "ITEM.ITEM_NAME", "EQU", "*PUMP*"),
         condition(0, "", "ITEM", "ITEM.ITEM_NAME", "EQU", "*pump*")},
        {"a key", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "p-1210"), condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1210")},
        {"a key and a revision", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "p-1300") + condition(1, "AND", "ITEM", "ITEM.REVISION", "EQU", "b"),
         condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1300") + condition(1, "AND", "ITEM", "ITEM.REVISION", "EQU", "B")},
        {"not a pattern", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "NEQ", "p-1*") + condition(1, "AND", "ITEM", "ITEM.ITEM_KEY", "NEQ", "w-*"),
         condition(0, "", "ITEM", "ITEM.ITEM_KEY", "NEQ", "P-1*") + condition(1, "AND", "ITEM", "ITEM.ITEM_KEY", "NEQ", "W-*")},
        {"a linked object's field", condition(0, "", "CUSTOMER", "CUSTOMER.DESCRIPTION", "EQU", "blue*", "RELATED_CUSTOMER"),
         condition(0, "", "CUSTOMER", "CUSTOMER.DESCRIPTION", "EQU", "Blue*", "RELATED_CUSTOMER")},
        {"a keyed run of many objects", keyRun(QString(runKeys.join(',')).toLower().split(',')), keyRun(runKeys)},
    };
    for (const Case& c : cases) {
        const QStringList found = keysOf(c.capitals);
        // Without this check two empty results would count as equal, and a condition that finds
        // nothing in either spelling would pass.
        EXPECT_FALSE(found.isEmpty()) << c.name;
        EXPECT_EQ(keysOf(c.small), found) << c.name;
    }
    // The seventeen keys give one row each, plus one more for P-1000 and two more for P-1300: 17 +
    // 1 + 2 = 20. The fixed number catches a run that loses keys in both spellings alike.
    EXPECT_EQ(keysOf(keyRun(runKeys)).size(), 20) << "every revision of the seventeen keys (two of P-1000, three of P-1300)";
}

TEST_F(Queries, ConditionsTheServerCannotReadAreErrors) {
    struct Case {
        const char* name;
        QByteArray conditions;
        QString text;
    };
    // A condition that cannot be read stops the query instead of being skipped, since leaving one
    // out would widen the result without a word. A value compared with a date field has to read as
    // a date; the message quotes the sent text unchanged. A bracket missing on either side has its
    // own message.
    const QList<Case> cases = {
        {"operator", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "LIKE", "P%"), "unknown operator \"LIKE\""},
        {"relation", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "x") + condition(1, "XOR", "ITEM", "ITEM.ITEM_KEY", "EQU", "y"),
         "unknown relation \"XOR\""},
        {"open bracket", condition(0, "(", "ITEM", "", "", "") + condition(1, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "x"),
         "an opening bracket without a closing one"},
        {"close bracket", condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "x") + condition(1, ")", "ITEM", "", "", ""),
         "a closing bracket without an opening one"},
        {"date", condition(0, "", "ITEM", "ITEM.DATE_EFF_FROM", "LT", "'; DROP TABLE ITEM; --"),
         "\"'; DROP TABLE ITEM; --\" is not a date"},
    };
    for (const Case& c : cases) {
        const QByteArray body = objects(selectFields(kItemKeys) +
                                        "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>" + c.conditions);
        // The code is ERROR and not FAILED: the request itself is at fault, where a missing object
        // gives FAILED.
        EXPECT_EQ(send(asAnna("SelkoQuery", body)),
                  methodReply("SelkoQuery", "ERROR", message("E-000004-REQ-BAD_CONDITION", c.text), "<DeResult></DeResult>"))
            << c.name;
    }
}

TEST_F(Queries, CollectionKeepsRequestOrderAndWarnsOfMissingObjects) {
    // P-1220 is asked for before P-1100, against the order of their keys, so a reply sorted by key
    // would not pass. The numbered element names keep the three objects apart. The missing one
    // stands in the middle, which shows that those after it are still read.
    const QByteArray body = objects(selectFields({"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}) +
                                    inObject("ITEM", kItemKeys, {"P-1220", "A"}, "IN_OBJECT0") +
                                    inObject("ITEM", kItemKeys, {"P-9999", "A"}, "IN_OBJECT1") +
                                    inObject("ITEM", kItemKeys, {"P-1100", "A"}, "IN_OBJECT2"));
    // A missing object is left out of the rows and named in the warning by its keys, so the caller
    // can tell which of its objects has no row.
    EXPECT_EQ(send(asAnna("QueryCollectionWorkspace", body)),
              methodReply("QueryCollectionWorkspace", "WARNING",
                          message("W-030408-OBJ-SOME_NOT_FOUND", "1 of the objects were not found: P-9999 A"),
                          rowset({"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}, {{"P-1220", "Housing gasket"}, {"P-1100", "Motor unit"}})));
}

TEST_F(Queries, TaskRelatedObjectsComeFromTheStepOrItsOrder) {
    // A step is known by order, route and step together; a step number such as 10 or 20 alone
    // would not do.
    const QStringList taskKeys{"EO_USER_TASK.EO_ID", "EO_USER_TASK.ROUTE_ID", "EO_USER_TASK.STEP_ID"};
    const QStringList fields{"ITEM.ITEM_KEY", "ITEM.REVISION", "RELATED_ITEM.LOCK_TYPE"};
    // The link given in LINK1 chooses the kind of attachment to list, and the fields have to fit
    // that kind. The requests are made in ben's session.
    auto ask = [&](const QString& eo, const QString& route, const QString& step, const QString& link, const QStringList& f) {
        return send(request(sessionInfo(benSession()), "QueryTaskRelatedObjects",
                            objects(selectFields(f) + inObject("EO_USER_TASK", taskKeys, {eo, route, step}) + link1(link))));
    };
    // Step 20 of EO-1 has an item of its own. That settles it for documents too: EO-1 has D-100
    // attached, yet the next request gets no rows, because the step's attachments replace those of
    // the order as a whole and not link by link.
    EXPECT_EQ(ask("EO-1", "R-ECO", "20", "RELATED_ITEM", fields),
              okReply("QueryTaskRelatedObjects", rowset(fields, {{"P-1300", "C", "Locked"}})));
    // The step has attachments of its own, so the order's document is not among them.
    EXPECT_EQ(ask("EO-1", "R-ECO", "20", "RELATED_DOC", kDocKeys), okReply("QueryTaskRelatedObjects", rowset(kDocKeys, {})));
    // A step without attachments shows the order's.
    EXPECT_EQ(ask("EO-4", "R-ECO", "10", "RELATED_ITEM", fields),
              okReply("QueryTaskRelatedObjects", rowset(fields, {{"P-1120", "A", "Unlocked"}})));
}

TEST_F(Queries, LinkedObjectsFromEitherEnd) {
    // One link name serves both directions: which end the object is decides what is returned, and
    // the fields name the type on the other side.
    auto links = [&](const QByteArray& object, const QString& link, const QStringList& fields, const QByteArray& p) {
        return send(asAnna("SelkoQueryLinks", objects(selectFields(fields) + object + link1(link)), p));
    };
    const QStringList fileFields{"FILE.FILE_ID", "FILE.REVISION", "FILE.FILE_NAME", "FILE.FILE_URL_PATH"};
    // The address of a file is put together from its identifier, revision and name: F-1, 1 and
    // pump.pdf give /vault/F-1/1/pump.pdf.
    EXPECT_EQ(links(inObject("DOC", kDocKeys, {"D-100", "A"}), "RELATED_FILES", fileFields,
                    params({{"Mode", "WIP"}, {"Date", ""}, {"REVISION_OPTION", "EFFECTIVE"}})),
              okReply("SelkoQueryLinks", rowset(fileFields, {{"F-1", "1", "pump.pdf", "/vault/F-1/1/pump.pdf"},
                                                             {"F-2", "1", "pump.dwg", "/vault/F-2/1/pump.dwg"}})));
    const QStringList formula{"FORMULA.FORMULA_ID", "FORMULA.REVISION", "FORMULA.STATUS"};
    // Both ends are formulas here, so the type cannot tell them apart; the reply holds the formula
    // at the far end, FR-2, and not the one asked about.
    EXPECT_EQ(links(inObject("FORMULA", {"FORMULA.FORMULA_ID", "FORMULA.REVISION"}, {"FR-1", "A"}), "LOGICAL_LINKS", formula,
                    params({{"Mode", "WIP"}, {"REVISION_OPTION", "EFFECTIVE"}})),
              okReply("SelkoQueryLinks", rowset(formula, {{"FR-2", "A", "UNDEFINED"}})));
    // From the keyword's end, every revision or the working one of the linked item master.
    const QByteArray pump = inObject("KEY_GLOSS", {"KEY_GLOSS.KEYWORD"}, {"PUMP"});
    // PUMP is linked to P-1000 without a revision, so the request has to say which revisions are
    // meant. ALL_REVISIONS gives A and B.
    EXPECT_EQ(links(pump, "RELATED_KEYWORD", kItemKeys, params({{"Mode", "WIP"}, {"REVISION_OPTION", "ALL_REVISIONS"}})),
              okReply("SelkoQueryLinks", rowset(kItemKeys, {{"P-1000", "A"}, {"P-1000", "B"}})));
    // Without REVISION_OPTION the mode decides: the working revision B here, and in the released
    // mode below the revision A that was effective on 03/01/2025.
    EXPECT_EQ(links(pump, "RELATED_KEYWORD", kItemKeys, params({{"Mode", "WIP"}})),
              okReply("SelkoQueryLinks", rowset(kItemKeys, {{"P-1000", "B"}})));
    EXPECT_EQ(links(pump, "RELATED_KEYWORD", kItemKeys, params({{"Mode", "RELEASED"}, {"Date", "03/01/2025"}})),
              okReply("SelkoQueryLinks", rowset(kItemKeys, {{"P-1000", "A"}})));
    // A file's keys sent under ID="DOC" name the file: its markups.
    EXPECT_EQ(links(inObject("DOC", {"FILE.FILE_ID", "FILE.REVISION"}, {"F-1", "1"}), "RELATED_MARKUPS",
                    {"MARKUP_FILE.MARKUP_ID", "MARKUP_FILE.FILE_NAME"}, QByteArray()),
              okReply("SelkoQueryLinks", rowset({"MARKUP_FILE.MARKUP_ID", "MARKUP_FILE.FILE_NAME"}, {{"MK-1", "pump-redline.xml"}})));
    // Link attributes travel with the row; a link the type does not have gives no rows.
    const QStringList suppliers{"SUPPLIER.SUPPLIER_ID", "ITEM_SUPPLIERS.VENDOR_CAT_NO", "ITEM_SUPPLIERS.PRIORITY"};
    // PRIORITY and VENDOR_CAT_NO belong to the link and not to the supplier, so the same supplier
    // may show other values for another item.
    EXPECT_EQ(links(item("P-1110", "A"), "ITEM_SUPPLIERS", suppliers, QByteArray()),
              okReply("SelkoQueryLinks", rowset(suppliers, {{"S-01", "PD-5521", "1"}, {"S-02", "NG-88", "2"}})));
    // The empty rowset still lists its fields and the code is OK: having no such link is an answer
    // and not an error.
    EXPECT_EQ(links(item("P-1110", "A"), "RELATED_FILES", fileFields, QByteArray()),
              okReply("SelkoQueryLinks", rowset(fileFields, {})));
}

// The link in LINK1 decides what is read here, whatever the method's name suggests: with
// RELATED_DOCS and a file's keys, the rows are the documents that hold the file.
TEST_F(Queries, RelatedDocumentOfAFile) {
    const QStringList fields{"DOC.DOC_KEY", "DOC.REVISION", "DOC.STATUS"};
    EXPECT_EQ(send(asAnna("SelkoItemCustomers", objects(selectFields(fields) +
                                                        inObject("FILE", {"FILE.FILE_ID", "FILE.REVISION"}, {"F-1", "1"}) +
                                                        link1("RELATED_DOCS")))),
              okReply("SelkoItemCustomers", rowset(fields, {{"D-100", "A", "RELEASED"}})));
}

TEST_F(Queries, WhereUsedReachesTheTopAndFiltersParentRevisions) {
    const QStringList fields{"ITEM.ITEM_KEY", "ITEM.REVISION", "PARENT_LINKS.FIND_NO", "PARENT_LINKS.QUANTITY"};
    // Takes the item fields unless others are given, which the file case at the end needs, as its
    // parents are documents.
    auto used = [&](const QByteArray& object, const QByteArray& p, const QStringList& f = {}) {
        return send(asAnna("SelkoWhereUsed", objects(selectFields(f.isEmpty() ? fields : f) + object), p));
    };
    // Up to the top items, nearest level first, each line's attributes those of the line to
    // the level below; a folder of a multi-object tree (its LINK1) asks for one level.
    EXPECT_EQ(used(item("P-1220", "A"), params({{"Mode", "WIP"}, {"REVISION_OPTION", "ALL_REVISIONS"}})),
              okReply("SelkoWhereUsed",
                      rowset(fields, {{"P-1200", "A", "20", "1"}, {"P-1000", "A", "20", "1"}, {"P-1000", "B", "20", "1"}})));
    // Three levels up, with EFFECTIVE leaving one revision for each parent: of P-1000 that is the
    // working one, B.
    EXPECT_EQ(used(item("P-1111", "A"), params({{"Mode", "WIP"}, {"REVISION_OPTION", "EFFECTIVE"}})),
              okReply("SelkoWhereUsed",
                      rowset(fields, {{"P-1110", "A", "10", "1"}, {"P-1100", "A", "10", "1"}, {"P-1000", "B", "10", "1"}})));
    // The same part as in the first request; the LINK1 element, even with an empty ID, stops the
    // walk after P-1200.
    EXPECT_EQ(used(item("P-1220", "A") + link1(""), params({{"Mode", "WIP"}, {"REVISION_OPTION", "ALL_REVISIONS"}})),
              okReply("SelkoWhereUsed", rowset(fields, {{"P-1200", "A", "20", "1"}})));
    EXPECT_EQ(used(item("P-1100", "A"), params({{"Mode", "WIP"}, {"REVISION_OPTION", "ALL_REVISIONS"}})),
              okReply("SelkoWhereUsed", rowset(fields, {{"P-1000", "A", "10", "1"}, {"P-1000", "B", "10", "1"}})));
    // The same question in two modes gives two answers: work in progress leaves P-1000 B, and the
    // released mode, with the date left empty, leaves P-1000 A.
    EXPECT_EQ(used(item("P-1100", "A"), params({{"Mode", "WIP"}, {"REVISION_OPTION", "EFFECTIVE"}})),
              okReply("SelkoWhereUsed", rowset(fields, {{"P-1000", "B", "10", "1"}})));
    EXPECT_EQ(used(item("P-1100", "A"), params({{"Mode", "RELEASED"}, {"Date", ""}})),
              okReply("SelkoWhereUsed", rowset(fields, {{"P-1000", "A", "10", "1"}})));
    // The documents that hold a file.
    EXPECT_EQ(used(inObject("FILE", {"FILE.FILE_ID", "FILE.REVISION"}, {"F-3", "1"}), QByteArray(), kDocKeys),
              okReply("SelkoWhereUsed", rowset(kDocKeys, {{"D-110", "A"}})));
}

TEST_F(Queries, PartListOfAFolderAndGlobalAlternates) {
    const QStringList fields{"DOC.DOC_KEY", "FOLDER.FOLDER_ID", "CHILD_LINKS.FIND_NO"};
    EXPECT_EQ(send(asAnna("SelkoPartList",
                          objects(selectFields(fields) + inObject("FOLDER", {"FOLDER.FOLDER_ID", "FOLDER.REVISION"}, {"FD-1", "A"}) +
                                  link1("")),
                          params({{"Mode", "WIP"}, {"Date", ""}}))),
              okReply("SelkoPartList", rowset(fields, {{"D-100", "", "10"}, {"D-110", "", "20"}, {"", "FD-2", "30"}})));
    const QStringList alt = kItemKeys + QStringList{"GLOBAL_ALTERNATIVE.PRIORITY"};
    // An alternate holds both ways: each of the two parts names the other, with the same priority,
    // although the loop asks from opposite ends of the link.
    for (const auto& [from, to] : QList<QPair<QString, QString>>{{"P-1220", "P-1221"}, {"P-1221", "P-1220"}}) {
        EXPECT_EQ(send(asAnna("GAIQueryGlobalAlternateItems",
                              objects(selectFields(alt) + item(from, "A") + link1("GLOBAL_ALTERNATIVE")),
                              params({{"Mode", "WIP"}, {"Date", ""}}))),
                  okReply("GAIQueryGlobalAlternateItems", rowset(alt, {{to, "A", "1"}})));
    }
}

TEST_F(Queries, EffectiveDate) {
    // The object carries its own keys, and the date to use is left to the server; only the mode
    // varies between the calls.
    auto effective = [&](const QByteArray& object, const QString& mode) {
        return send(asAnna("GetEffectiveDate", objects(object + "<OUT_OBJECT ID=\"ITEM\"></OUT_OBJECT>"), params({{"Mode", mode}})));
    };
    // DATE_DISPLAY and DATE get the same value in these answers, so the helper takes it once.
    auto dates = [](const char* display, const char* from, const char* thru) {
        return okReply("GetEffectiveDate", "<DeResult><DATE_DISPLAY>" + QByteArray(display) + "</DATE_DISPLAY><DATE>" +
                                               QByteArray(display) + "</DATE><DATE_EFF_FROM>" + QByteArray(from) +
                                               "</DATE_EFF_FROM><DATE_EFF_THRU>" + QByteArray(thru) +
                                               "</DATE_EFF_THRU></DeResult>");
    };
    // The server's day, 08/01/2025, lies within the range that began on 07/01/2025, so the day
    // itself is the answer. A range without an end is written as FOREVER.
    EXPECT_EQ(effective(item("P-1300", "B"), "RELEASED"), dates("08/01/2025", "07/01/2025", "FOREVER"));
    EXPECT_EQ(effective(item("P-1300", "B"), "WIP"), dates("08/01/2025", "07/01/2025", "FOREVER"));
    // P-1300 A ended on 06/30/2025, before the server's day. The answer is then the first day of
    // its range, 01/01/2024, a date on which the revision can be opened.
    EXPECT_EQ(effective(item("P-1300", "A"), "RELEASED"), dates("01/01/2024", "01/01/2024", "06/30/2025"));
    // A working revision has no dates yet: the answer is the server's day, and both bounds stay
    // empty instead of FOREVER.
    EXPECT_EQ(effective(item("P-1000", "B"), "RELEASED"), dates("08/01/2025", "", ""));
    EXPECT_EQ(effective(item("P-9999", "A"), "WIP"),
              methodReply("GetEffectiveDate", "FAILED", message("E-030407-OBJ-NOT_FOUND", "no ITEM with the keys P-9999, A"),
                          "<DeResult></DeResult>"));
}

TEST_F(Queries, LinkAttributesByCondition) {
    const QStringList bom{"CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY", "CHILD_LINKS.AS_REQUIRED", "CHILD_LINKS.DISPOSITION"};
    EXPECT_EQ(send(asAnna("SelkoQueryLinkWithCondition",
                          objects(selectFields(bom) + item("P-1100", "B").replace("\"B\"", "\"A\"").replace(">B<", ">A<") +
                                  link1("CHILD_LINKS") +
                                  condition(0, "AND", "ITEM", "CHILD_LINKS.FIND_NO", "EQU", "20", "CHILD_LINKS")))),
              okReply("SelkoQueryLinkWithCondition", rowset(bom, {{"20", "1", "No", ""}})));
    const QStringList customer{"RELATED_CUSTOMER.CUSTOMER_CAT_NO", "RELATED_CUSTOMER.CONTROLLED_BY",
                               "RELATED_CUSTOMER.CUST_ITEM_DES"};
    // The item is named by its key alone, which is enough here because the customer's data hang on
    // the item and not on one revision. The condition is on a link attribute, so it carries the
    // link's name as well.
    EXPECT_EQ(send(asAnna("SelkoQueryLinkWithCondition",
                          objects(selectFields(customer) + item("P-1000") + link1("RELATED_CUSTOMER") +
                                  condition(0, "", "ITEM", "RELATED_CUSTOMER.CUSTOMER_CAT_NO", "EQU", "BR-77", "RELATED_CUSTOMER")))),
              okReply("SelkoQueryLinkWithCondition", rowset(customer, {{"BR-77", "anna", "Booster pump"}})));
}

TEST_F(Queries, UserProjectsAndObjectMappings) {
    const QStringList projectFields{"PROJECT.PROJECT_ID", "PROJECT.PROJECT_NAME"};
    // The object element is sent without keys: the answer depends on who asks, and no object is
    // needed.
    const QByteArray noKeys = objects("<IN_OBJECT ID=\"ITEM\" TYPE=\"\"></IN_OBJECT>");
    EXPECT_EQ(send(asAnna("GetUserProjects", noKeys)),
              okReply("GetUserProjects", rowset(projectFields, {{"P100", "Pump line"}, {"P200", "Valve line"}})));
    // The administrator gets P300 as well, which anna's list does not hold.
    EXPECT_EQ(send(request(sessionInfo(adminSession()), "GetUserProjects", noKeys)),
              okReply("GetUserProjects",
                      rowset(projectFields, {{"P100", "Pump line"}, {"P200", "Valve line"}, {"P300", "Service parts"}})));
    // dave logs in by password with the request itself. A user without projects is still let in
    // and gets an empty rowset with OK.
    EXPECT_EQ(send(request(connectInfo("dave", "dave-pw"), "GetUserProjects", noKeys)),
              okReply("GetUserProjects", rowset(projectFields, {})));

    // The second object is sent with single quotes and an empty-element tag. The server has to
    // read this form in requests, although its own replies avoid it.
    auto mapping = [&](const QByteArray& object, const QString& eoType) {
        return send(asAnna("QueryObjectMappings",
                           objects(object + "<IN_OBJECT1 ID=\"EO\" TYPE=\"\"><EO.EO_TYPE>" + eoType.toUtf8() +
                                   "</EO.EO_TYPE></IN_OBJECT1><IN_OBJECT2 ID='ROUTE'/>" + selectFields({"ROUTE.ROUTE_ID"}))));
    };
    // An empty EO_TYPE does not narrow the search. The reply also adds ROUTE.EO_TYPE to the one
    // field that was asked for, so the caller learns which type the route is for.
    EXPECT_EQ(mapping(item("P-1200", "A"), ""),
              okReply("QueryObjectMappings", rowset({"ROUTE.ROUTE_ID", "ROUTE.EO_TYPE"}, {{"R-ECO", "ECO"}})));
    // When no route fits, DeResult holds the word null and no rowset at all, unlike the other
    // queries here. It is the same for a type without a route and for an object, such as the
    // folder below, that has no mapping.
    EXPECT_EQ(mapping(item("P-1200", "A"), "DCO"), okReply("QueryObjectMappings", "<DeResult>null</DeResult>"));
    EXPECT_EQ(mapping(inObject("FOLDER", {"FOLDER.FOLDER_ID", "FOLDER.REVISION"}, {"FD-1", "A"}), ""),
              okReply("QueryObjectMappings", "<DeResult>null</DeResult>"));
}

}  // namespace
