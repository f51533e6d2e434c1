// The one rule of rights on the sample data set, method by method: an object another
// project keeps is answered exactly like one that does not exist, the rows a user may not
// read are left out of trees and lists, and a change needs the right in the project that
// owns the object. V-9000 A is an item of P200 (made by anna working in P200 before every
// test); P-3100 A is owned by P200 and authorised to P100; ben is a designer of P100 only,
// dave a viewer of P100. The data set is loaded again before every test, and every refused
// case leaves the data as it was.

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

// The order matters: rtItem passes its values as key, then revision. The same list also serves as
// the selected fields, which is why an answered item reads "V-9000 A" in the expected rows.
const QStringList kRtItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};
const QStringList kRtTreeFlags{"FLAGS.LEVEL", "FLAGS.HAS_CHILDREN"};

// The element name gives the item its role in the request: IN_OBJECT by default, PARENT_OBJECT and
// CHILD_OBJECT for the ends of a link, IN_OBJECT1 or IN_OBJECT2 beside an order, OUT_OBJECT for
// the target of a copy. The revision may be empty, as it is for a copy's target.
QByteArray rtItem(const QString& key, const QString& revision, const QString& element = QStringLiteral("IN_OBJECT")) {
    return inObject("ITEM", kRtItemKeys, {key, revision}, element);
}
QByteArray rtObjects(const QByteArray& inner) { return "<OBJECTS>" + inner + "</OBJECTS>"; }
// Takes the parent first but writes the child first, and names revision A at both ends.
// rtLine("P-1700", "V-9000", "10") puts V-9000 under P-1700 at find number 10.
QByteArray rtLine(const QString& parent, const QString& child, const QString& findNo) {
    return rtObjects(rtItem(child, "A", "CHILD_OBJECT") + rtItem(parent, "A", "PARENT_OBJECT") +
                     "<LINK1 ID=\"CHILD_LINKS\"><CHILD_LINKS.FIND_NO>" + findNo.toUtf8() + "</CHILD_LINKS.FIND_NO></LINK1>");
}
// The order goes in IN_OBJECT and the item, at revision A, in IN_OBJECT1. Whether the item is
// locked too is left to the caller's LOCK parameter.
QByteArray rtAttach(const QString& eo, const QString& key) {
    return "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>" + eo.toUtf8() + "</EO.EO_ID></IN_OBJECT>" +
           rtItem(key, "A", "IN_OBJECT1") + "</OBJECTS>";
}
// The condition is on the key alone, so the query names no revision; the revision of a found item
// comes back in its row.
QByteArray rtQueryOne(const QString& key) {
    return rtObjects(selectFields(kRtItemKeys) + "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>" +
                     condition(0, "", "ITEM", "ITEM.ITEM_KEY", "EQU", key));
}
// Levels counts the root as the first level: "1" gives the root alone, "2" the root and its direct
// children, and "0" the whole tree. CheckLastLevel "Yes" asks for the children flag of the last
// level as well, whose children are not in the reply themselves.
QByteArray rtTreeParams(const QString& levels, const QString& checkLast, const QString& isRoot = QStringLiteral("No")) {
    return params({{"Mode", "WIP"}, {"Levels", levels}, {"CheckLastLevel", checkLast}, {"IsRoot", isRoot}});
}

// The cases share this start data and compare state() before and after a call. A case that needs
// more lines, links or documents makes them itself, since the next SetUp loads the data again.
class RightsRule : public ServerSuite {
protected:
    // The reseed has to come first, as it would remove a V-9000 made before it. A fatal failure
    // here keeps the test body from running, so no case is judged on half-made data.
    void SetUp() override {
        ASSERT_TRUE(server().control("reseed"));
        // The request names no revision and no project: the item gets revision A, by which the
        // cases address it, and belongs to P200 because anna works there.
        const QByteArray made = callAs("anna", "P200", "CreateObj",
                                       rtObjects(inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}, {"V-9000", "Valve seat"})));
        ASSERT_EQ(resultOf(made), "OK") << made.toStdString();
    }

    // What the administrator sees of the data the cases change.
    static QStringList state() {
        // The result is a flat list of text lines, so two states compare with one equality and a
        // single line can be looked up with contains(). It is read with the administrator's
        // rights, so that what ben may not see still counts as a change.
        QStringList out;
        // P-3101 does not exist at the start and is the target of the copy case; it adds a line
        // only once the copy is made. The name and status are read so that a rename or a check-in
        // shows.
        for (const char* key : {"V-9000", "P-3100", "P-3101", "P-1700", "P-1550"})
            for (const QStringList& row : adminRows("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS",
                                                             "ITEM.PROJECT_ID"},
                                                    "ITEM.ITEM_KEY", key))
                out << row.join(QLatin1Char(' '));
        // Both link kinds select the same two fields, and the one that does not apply stays blank.
        // An authorisation of P-3100 to P100 therefore reads "P-3100 AUTHORIZED_PROJECTS:  P100",
        // with two spaces: one after the colon and one after the blank item key. Expected texts
        // must keep both.
        for (const char* key : {"P-1700", "P-3100", "P-1550"})
            for (const QString& link : {QStringLiteral("CHILD_LINKS"), QStringLiteral("AUTHORIZED_PROJECTS")})
                out << QStringLiteral("%1 %2: ").arg(key, link) +
                           rowLines(send(request(sessionInfo(adminSession()), "SelkoQueryLinks",
                                                rtObjects(selectFields({"ITEM.ITEM_KEY", "PROJECT.PROJECT_ID"}) + rtItem(key, "A") +
                                                          "<LINK1 ID=\"" + link.toUtf8() + "\"></LINK1>"))))
                               .join(QLatin1Char(','));
        // EO-2 is the order the cases attach to. The lock type is read with each item, so an
        // attachment that only changed its lock would show too.
        for (const char* eo : {"EO-2", "EO-8"})
            out << QStringLiteral("%1: ").arg(eo) +
                       rowLines(send(request(sessionInfo(adminSession()), "SelkoQueryLinks",
                                            rtObjects(selectFields({"ITEM.ITEM_KEY", "RELATED_ITEM.LOCK_TYPE"}) +
                                                      inObject("EO", {"EO.EO_ID"}, {eo}) + "<LINK1 ID=\"RELATED_ITEM\"></LINK1>"))))
                           .join(QLatin1Char(','));
        return out;
    }
};

// Every method that names V-9000 answers ben exactly as it answers a key that does not exist
// (the reply with V-9000 written as V-9999 is the reply for V-9999), and changes nothing.
TEST_F(RightsRule, AnObjectOfAnotherProjectIsAnsweredAsOneThatDoesNotExist) {
    // The request is built by a function of the key, so that the two requests compared differ in
    // nothing but the key. It is a plain function pointer, so the lambdas below cannot capture
    // anything.
    struct Case {
        const char* method;
        QByteArray (*objects)(const QString& key);
        QByteArray params;
    };
    // Reads come first, then changes. CreateLink stands twice because the key can be either end of
    // a line: once as the child under P-1700, which ben may use, and once as the parent of P-1600.
    const QList<Case> cases = {
        {"SelkoQuery", [](const QString& k) { return rtQueryOne(k); }, {}},
        {"QueryCollectionWorkspace", [](const QString& k) { return rtObjects(selectFields(kRtItemKeys) + rtItem(k, "A")); }, {}},
        {"GetEffectiveDate", [](const QString& k) { return rtObjects(rtItem(k, "A")); }, {}},
        {"SelkoQueryEffectiveTree", [](const QString& k) { return rtObjects(selectFields(kRtItemKeys) + rtItem(k, "A")); },
         rtTreeParams("0", "No", "Yes")},
        {"SelkoQueryLinks",
         [](const QString& k) { return rtObjects(selectFields(kRtItemKeys) + rtItem(k, "A") + "<LINK1 ID=\"CHILD_LINKS\"></LINK1>"); },
         {}},
        {"SelkoWhereUsed", [](const QString& k) { return rtObjects(selectFields(kRtItemKeys) + rtItem(k, "A")); }, {}},
        {"QueryObjectVaultHistory", [](const QString& k) { return rtObjects(rtItem(k, "A")); }, {}},
        {"CopyObject", [](const QString& k) { return rtObjects(rtItem(k, "A") + rtItem("V-9500", "", "OUT_OBJECT")); }, {}},
        {"UpdateObj",
         [](const QString& k) {
             // The new name "Taken" would show in state(), which reads ITEM_NAME for V-9000.
             return rtObjects(inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"}, {k, "A", "Taken"}));
         },
         {}},
        {"DeleteObj", [](const QString& k) { return rtObjects(rtItem(k, "A")); }, {}},
        {"CheckInObject", [](const QString& k) { return rtObjects(rtItem(k, "A")); }, {}},
        {"CreateLink", [](const QString& k) { return rtLine("P-1700", k, "10"); }, {}},
        {"CreateLink", [](const QString& k) { return rtLine(k, "P-1600", "10"); }, {}},
        {"EoAttachObjectAllSteps", [](const QString& k) { return rtAttach("EO-2", k); }, "<PARAMS><LOCK>True</LOCK></PARAMS>"},
        {"RecordErpSend", [](const QString& k) { return rtObjects(rtItem(k, "A")); }, {}},
        {"CreateDispatch",
         [](const QString& k) {
             // The new order is given by its route and description, without an EO_ID, and the item
             // to attach stands in IN_OBJECT2, not in IN_OBJECT1 as for EoAttachObjectAllSteps.
             return "<OBJECTS><IN_OBJECT ID='EO'><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID><EO.DESCRIPTION>d</EO.DESCRIPTION></IN_OBJECT>" +
                    rtItem(k, "A", "IN_OBJECT2") + "</OBJECTS>";
         },
         {}},
    };
    // Taken once for the whole loop, with no reseed between the cases. If one case changes the
    // data, the cases after it will report a difference as well; the first one to fail is the one
    // to look at.
    const QStringList before = state();
    for (const Case& c : cases) {
        const QByteArray invisible = callAs("ben", "P100", c.method, c.objects("V-9000"), c.params);
        const QByteArray missing = callAs("ben", "P100", c.method, c.objects("V-9999"), c.params);
        // A reply may repeat the key it was asked for. Renaming it removes that one permitted
        // difference, so any other one, such as another code or an extra row, fails the
        // comparison.
        QByteArray renamed = invisible;
        renamed.replace("V-9000", "V-9999");
        EXPECT_EQ(renamed, missing) << c.method;
        // Two empty replies would be equal as well, so the equality proves something only when
        // there is an answer.
        EXPECT_FALSE(missing.isEmpty()) << c.method;
        // Checked after both calls, so it covers the request for the missing key as well as the
        // one for V-9000.
        EXPECT_EQ(state(), before) << c.method;
    }
    // Working in P200, anna reads it.
    EXPECT_EQ(rowLines(callAs("anna", "P200", "SelkoQuery", rtQueryOne("V-9000"))), QStringList{"V-9000 A"});
    // With anna's read above, this shows that V-9000 is there and can be found by the same query,
    // so ben's replies come from his rights and not from missing data.
    EXPECT_EQ(rowLines(callAs("admin", "", "SelkoQuery", rtQueryOne("V-9000"))), QStringList{"V-9000 A"});
}

// A read through a key is judged by the object the key names, whether or not that revision
// exists: a revision of V-9000 that does not exist reaches the links kept on its master (its
// manufacturers) and is judged by the master, P200's. Every list through "V-9000 B" answers
// ben as one through "V-9999 B"; anna, in P200, reads V-9000's part numbers through any revision.
TEST_F(RightsRule, AReadThroughARevisionThatDoesNotExistIsJudgedByItsMaster) {
    // The link is made through revision A but read below through other revisions too. The part
    // number is a text that appears nowhere else in these requests, so finding it in a reply can
    // only mean that the link was read.
    const QByteArray manufacturer =
        rtObjects(rtItem("V-9000", "A", "PARENT_OBJECT") + "<CHILD_OBJECT ID=\"MANUFACTURERS\"><MANUFACTURERS.FIRM_ID>M-01"
                  "</MANUFACTURERS.FIRM_ID></CHILD_OBJECT><LINK1  ID=\"ITEM_MNFS\"><ITEM_MNFS.MPN>SECRET-MPN-77</ITEM_MNFS.MPN> </LINK1>");
    ASSERT_EQ(resultOf(callAs("anna", "P200", "CreateLink", manufacturer)), "OK");
    // Asks for a field of the far end and an attribute of the link itself, so a row found reads
    // "M-01 SECRET-MPN-77".
    const auto through = [](const QString& key, const QString& revision, const char* link) {
        return rtObjects(selectFields({"MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN"}) + rtItem(key, revision) + "<LINK1 ID=\"" +
                         QByteArray(link) + "\"></LINK1>");
    };
    for (const char* method : {"SelkoQueryLinks", "SelkoQueryLinkWithCondition"}) {
        // "A" exists, "B" does not, and the empty text names no revision at all. All three must
        // give the same answer as for the unknown key.
        for (const QString& revision : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("")}) {
            const QByteArray invisible = callAs("ben", "P100", method, through("V-9000", revision, "ITEM_MNFS"));
            QByteArray renamed = invisible;
            renamed.replace("V-9000", "V-9999");
            EXPECT_EQ(renamed, callAs("ben", "P100", method, through("V-9999", revision, "ITEM_MNFS")))
                << method << " " << revision.toStdString();
            // Looks for the value itself, whatever the form of the reply; the equality above only
            // says that two replies match.
            EXPECT_FALSE(invisible.contains("SECRET-MPN-77")) << method << " " << revision.toStdString();
        }
    }
    // The counterpart of ben's empty answer: through the same missing revision B the link is
    // reached, so it is the right to read that keeps it from him.
    EXPECT_EQ(rowLines(callAs("anna", "P200", "SelkoQueryLinks", through("V-9000", "B", "ITEM_MNFS"))),
              QStringList{"M-01 SECRET-MPN-77"});
}

// Below a root the user reads, rows he may not read are left out of trees, links, part
// lists, where-used lists and the attachments of orders, and do not count as children.
TEST_F(RightsRule, RowsTheUserMayNotReadAreLeftOutOfTreesAndLists) {
    // Builds P-1700 with V-9000 at 10 and P-1550 at 20, and V-9000 again under P-1550. V-9000 is
    // then hidden from ben both beside a row he reads and as the only child of one, which is what
    // turns P-1550's children flag to 0 for him.
    for (const auto& [parent, child, find] : QList<std::tuple<QString, QString, QString>>{
             {"P-1700", "V-9000", "10"}, {"P-1700", "P-1550", "20"}, {"P-1550", "V-9000", "10"}})
        ASSERT_EQ(resultOf(callAs("admin", "", "CreateLink", rtLine(parent, child, find))), "OK");
    // EO-2 already holds P-1220, which ben may read, so his order tree keeps one row and loses the
    // other. Attaching to all steps also puts V-9000 on step 10, which the step cases read.
    ASSERT_EQ(resultOf(callAs("admin", "", "EoAttachObjectAllSteps", rtAttach("EO-2", "V-9000"))), "OK");
    // A document of P200 referred to by P-1700.
    ASSERT_EQ(resultOf(callAs("anna", "P200", "CreateObj",
                              rtObjects(inObject("DOC", {"DOC.DOC_KEY", "DOC.DOC_NAME"}, {"V-DOC", "Valve sheet"})))),
              "OK");
    // This link lets a query on P-1700 reach a P200 object by a condition. If ben got P-1700 back,
    // the reply would tell him that a document of that name exists.
    ASSERT_EQ(resultOf(callAs("admin", "", "CreateLink",
                              rtObjects(inObject("DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {"V-DOC", "A"}, "CHILD_OBJECT") +
                                        rtItem("P-1700", "A", "PARENT_OBJECT") + "<LINK1 ID=\"RELATED_DOC\"></LINK1>"))),
              "OK");
    // Only the item key is selected. The tree rows add the level, the children flag and the type,
    // so "P-1550 1 0 ITEM" is P-1550 at level 1, without children.
    const QByteArray treeFields = rtObjects(selectFields({"ITEM.ITEM_KEY"}) + rtItem("P-1700", "A"));
    const QByteArray linkFields = rtObjects(selectFields({"ITEM.ITEM_KEY"}) + rtItem("P-1700", "A") +
                                            "<LINK1 ID=\"CHILD_LINKS\"></LINK1>");
    // The root is an order and has no item key, so its row starts with a blank: " 0 1 EO".
    const QByteArray eoTree = rtObjects(selectFields({"ITEM.ITEM_KEY"}) + inObject("EO", {"EO.EO_ID"}, {"EO-2"}));
    // A step is named by three keys together: the order, its route and the step number.
    const QByteArray stepItems =
        rtObjects(selectFields({"ITEM.ITEM_KEY"}) +
                  inObject("EO_ROUTE_STEP", {"EO_ROUTE_STEP.EO_ID", "EO_ROUTE_STEP.ROUTE_ID", "EO_ROUTE_STEP.STEP_ID"},
                           {"EO-2", "R-ECO", "10"}) +
                  "<LINK1 ID=\"RELATED_ITEM\"></LINK1>");
    // Items referring to a document named "Valve sheet": P-1700, to V-DOC of P200.
    const QByteArray byLinkedName =
        rtObjects(selectFields({"ITEM.ITEM_KEY"}) + "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>" +
                  condition(0, "", "DOC", "DOC.DOC_NAME", "EQU", "Valve sheet", "RELATED_DOC"));
    // The rows are compared in the order of the reply, unsorted, so the order of each list below
    // is part of what is tested.
    struct Case {
        const char* name;
        const char* user;
        const char* project;
        const char* method;
        QByteArray objects, params;
        QStringList rows;
    };
    // Most reads stand in pairs, the user's and the administrator's, to show that the row left out
    // does exist. Trees follow the find number (V-9000 at 10 before P-1550 at 20), while links and
    // where-used lists come by key. With Levels "2" the administrator sees P-1550 flagged 1
    // although its child at level 2 is not listed; ben sees 0. For anna in P200, V-9000 can be
    // read but both its parents are left out.
    const QList<Case> cases = {
        {"whole tree", "ben", "P100", "SelkoQueryEffectiveTree", treeFields, rtTreeParams("0", "No"),
         {"P-1700 0 1 ITEM", "P-1550 1 0 ITEM"}},
        {"whole tree, administrator", "admin", "", "SelkoQueryEffectiveTree", treeFields, rtTreeParams("0", "No"),
         {"P-1700 0 1 ITEM", "V-9000 1 0 ITEM", "P-1550 1 1 ITEM", "V-9000 2 0 ITEM"}},
        {"last level flags", "ben", "P100", "SelkoQueryEffectiveTree", treeFields, rtTreeParams("2", "Yes"),
         {"P-1700 0 1 ITEM", "P-1550 1 0 ITEM"}},
        {"last level flags, administrator", "admin", "", "SelkoQueryEffectiveTree", treeFields, rtTreeParams("2", "Yes"),
         {"P-1700 0 1 ITEM", "V-9000 1 0 ITEM", "P-1550 1 1 ITEM"}},
        {"a node alone", "ben", "P100", "SelkoQueryEffectiveTree",
         rtObjects(selectFields({"ITEM.ITEM_KEY"}) + rtItem("P-1550", "A")), rtTreeParams("1", "Yes"), {"P-1550 0 0 ITEM"}},
        {"links", "ben", "P100", "SelkoQueryLinks", linkFields, {}, {"P-1550"}},
        {"links, administrator", "admin", "", "SelkoQueryLinks", linkFields, {}, {"P-1550", "V-9000"}},
        {"part list", "ben", "P100", "SelkoPartList", treeFields, params({{"Mode", "WIP"}}), {"P-1550"}},
        {"where used, working in P200", "anna", "P200", "SelkoWhereUsed",
         rtObjects(selectFields({"ITEM.ITEM_KEY"}) + rtItem("V-9000", "A")), {}, {}},
        {"where used, administrator", "admin", "", "SelkoWhereUsed",
         rtObjects(selectFields({"ITEM.ITEM_KEY"}) + rtItem("V-9000", "A")), {}, {"P-1550", "P-1700"}},
        {"order tree", "ben", "P100", "SelkoQueryTreeEo", eoTree, rtTreeParams("2", "Yes"), {" 0 1 EO", "P-1220 1 0 ITEM"}},
        {"order tree, administrator", "admin", "", "SelkoQueryTreeEo", eoTree, rtTreeParams("2", "Yes"),
         {" 0 1 EO", "P-1220 1 0 ITEM", "V-9000 1 0 ITEM"}},
        {"step attachments", "ben", "P100", "QueryStepRelatedObjects", stepItems, {}, {}},
        {"step attachments, administrator", "admin", "", "QueryStepRelatedObjects", stepItems, {}, {"V-9000"}},
        {"condition on a linked object", "ben", "P100", "SelkoQuery", byLinkedName, {}, {}},
        {"condition on a linked object, administrator", "admin", "", "SelkoQuery", byLinkedName, {}, {"P-1700"}},
    };
    for (const Case& c : cases) {
        const QByteArray reply = callAs(c.user, c.project, c.method, c.objects, c.params);
        // The result is OK even when no row remains: rows are dropped silently, since an error
        // would give away that something was hidden.
        EXPECT_EQ(resultOf(reply), "OK") << c.name << ": " << reply.toStdString();
        EXPECT_EQ(rowLines(reply), c.rows) << c.name;
    }
}

// Steps are read with their order, tasks by their own user (an administrator reads all).
TEST_F(RightsRule, StepsAndTasksAreReadWithTheirOrders) {
    // Has no condition, so the reply is limited by the user's rights alone.
    const QByteArray allTasks = rtObjects(selectFields({"EO_USER_TASK.EO_ID", "EO_USER_TASK.STEP_ID", "EO_USER_TASK.USER_NAME"}) +
                                          "<QUERIEID_OBJECTS_LINKS><Object>EO_USER_TASK</Object></QUERIEID_OBJECTS_LINKS>");
    const QByteArray orderSteps = rtObjects(selectFields({"EO_ROUTE_STEP.STEP_ID"}) +
                                            "<QUERIEID_OBJECTS_LINKS><Object>EO_ROUTE_STEP</Object></QUERIEID_OBJECTS_LINKS>" +
                                            condition(0, "", "EO_ROUTE_STEP", "EO_ROUTE_STEP.EO_ID", "EQU", "EO-8"));
    // The three conditions are numbered from 0 and joined by AND, the first without an operator.
    // Together they name one step, so at most one row is expected.
    const QByteArray stepAttrs =
        rtObjects(condition(0, "", "EO_ROUTE_STEP", "EO_ROUTE_STEP.EO_ID", "EQU", "EO-8") +
                  condition(1, "AND", "EO_ROUTE_STEP", "EO_ROUTE_STEP.ROUTE_ID", "EQU", "R-ECO") +
                  condition(2, "AND", "EO_ROUTE_STEP", "EO_ROUTE_STEP.STEP_ID", "EQU", "10") +
                  selectFields({"EO_ROUTE_STEP.STEP_NAME"}));
    const QByteArray route = rtObjects(inObject("EO", {"EO.EO_ID"}, {"EO-8"}));
    struct Case {
        const char* name;
        const char* user;
        const char* project;
        const char* method;
        QByteArray objects;
        QStringList rows;
    };
    // Step 20 of EO-1 has a task for ben and one for carla, and ben gets only his own. Anna has
    // tasks in EO-1, EO-3 and EO-4, yet gets none while working in P200: being the task's user is
    // not enough when its order is not read there. In a route row the user and the group are the
    // last two fields and either may be blank, hence the two spaces before REVIEWERS and the space
    // after anna.
    const QList<Case> cases = {
        {"ben's tasks", "ben", "P100", "SelkoQuery", allTasks, {"EO-1 20 ben"}},
        {"dave's tasks", "dave", "P100", "SelkoQuery", allTasks, {}},
        {"anna's tasks in P200", "anna", "P200", "SelkoQuery", allTasks, {}},
        {"every task", "admin", "", "SelkoQuery", allTasks,
         {"EO-1 10 anna", "EO-1 20 ben", "EO-1 20 carla", "EO-3 10 anna", "EO-4 10 anna"}},
        {"steps of a P200 order, ben", "ben", "P100", "SelkoQuery", orderSteps, {}},
        {"steps of a P200 order, anna in P200", "anna", "P200", "SelkoQuery", orderSteps, {"10", "20", "30"}},
        {"one step, ben", "ben", "P100", "WFGetStepAttrs", stepAttrs, {}},
        {"one step, anna in P200", "anna", "P200", "WFGetStepAttrs", stepAttrs, {"Engineering check"}},
        {"the route, ben", "ben", "P100", "QueryRouteSteps", route, {}},
        {"the route, anna in P200", "anna", "P200", "QueryRouteSteps", route,
         {"10 Engineering check 10 WAITING anna ", "20 Design review 20 WAITING  REVIEWERS", "30 Release 30 WAITING admin "}},
    };
    for (const Case& c : cases) {
        const QByteArray reply = callAs(c.user, c.project, c.method, c.objects);
        EXPECT_EQ(resultOf(reply), "OK") << c.name << ": " << reply.toStdString();
        // Because the reply is sorted as text, the expected rows above must be written in sorted
        // order too.
        QStringList rows = rowLines(reply);
        rows.sort();  // tasks of one step come in no set order
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

// A change needs the right in the project that owns the object: P-3100 A is read by ben (it
// is authorised to P100) but owned by P200, where he has no right; anna, a designer of P200,
// changes it while working in P100. A refused case changes nothing.
TEST_F(RightsRule, AChangeNeedsTheRightInTheOwnerProject) {
    // No project is given because every case works in P100; only the user and the object vary.
    struct Case {
        const char* name;
        const char* user;
        const char* method;
        QByteArray objects, params;
        QString code;  // of the refusal; empty: done
    };
    // Ben can read P-3100, so the refusal may say that the right is missing. An object he cannot
    // read is answered as missing instead, as the first test shows.
    const QString noAuth = QStringLiteral("W-002013-WF-USER-NO-AUTH");
    // Shared by ben's refused update and anna's accepted one, so only the user differs between the
    // two.
    const QByteArray rename = rtObjects(inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"}, {"P-3100", "A", "x"}));
    // A line is a change of its parent only: from P-3100 it is refused to ben, while a line from
    // P-1700 to P-3100 is done. A copy needs no more than reading the source, so ben may make
    // P-3101 from P-3100. Dave's case shows that a viewer's right does not allow an update either.
    const QList<Case> cases = {
        {"update", "ben", "UpdateObj", rename, {}, noAuth},
        {"delete", "ben", "DeleteObj", rtObjects(rtItem("P-3100", "A")), {}, noAuth},
        {"check-in", "ben", "CheckInObject", rtObjects(rtItem("P-3100", "A")), {}, noAuth},
        {"a line from it", "ben", "CreateLink", rtLine("P-3100", "P-1600", "10"), {}, noAuth},
        {"attached and locked", "ben", "EoAttachObjectAllSteps", rtAttach("EO-2", "P-3100"), "<PARAMS><LOCK>True</LOCK></PARAMS>",
         noAuth},
        {"unauthorised from P100", "ben", "UnAuthorizeToProject",
         rtObjects(inObject("ITEM", {"ITEM.ITEM_KEY"}, {"P-3100"}) + "<Object0 ID=\"PROJECT\" TYPE=\"PARAM_ARRAY\"><id>P100</id></Object0>"),
         {}, noAuth},
        {"a viewer's update", "dave", "UpdateObj",
         rtObjects(inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"}, {"P-1700", "A", "x"})), {}, noAuth},
        {"a line to it", "ben", "CreateLink", rtLine("P-1700", "P-3100", "10"), {}, {}},
        {"a copy of it", "ben", "CopyObject", rtObjects(rtItem("P-3100", "A") + rtItem("P-3101", "", "OUT_OBJECT")), {}, {}},
        {"update by a designer of P200", "anna", "UpdateObj", rename, {}, {}},
        {"delete by a designer of P200", "anna", "DeleteObj", rtObjects(rtItem("P-3100", "A")), {}, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh data, because the accepted ones leave changes behind: the
        // line put under P-1700, for example, would still lead to P-3100 when the last case
        // deletes it. The reseed also removes the V-9000 made in SetUp, so it is made again.
        ASSERT_TRUE(server().control("reseed"));
        ASSERT_EQ(resultOf(callAs("anna", "P200", "CreateObj",
                                  rtObjects(inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"}, {"V-9000", "Valve seat"})))),
                  "OK");
        // Must be read after the reseed and the new V-9000; taken earlier, it would count the
        // preparation as a change made by the case.
        const QStringList before = state();
        const QByteArray reply = callAs(c.user, "P100", c.method, c.objects, c.params);
        if (c.code.isEmpty()) {
            EXPECT_EQ(resultOf(reply), "OK") << c.name << ": " << reply.toStdString();
            // An OK alone does not show that the work was done. Each accepted case touches
            // something that state() reads: a line of P-1700, the new P-3101, or the name or
            // existence of P-3100.
            EXPECT_NE(state(), before) << c.name;
        } else {
            EXPECT_EQ(codeOf(reply), c.code) << c.name << ": " << reply.toStdString();
            EXPECT_EQ(state(), before) << c.name;
        }
    }
}

// A file's lock is a change too: a viewer may not lock one.
TEST_F(RightsRule, AViewerLocksNoFile) {
    // Written out by hand because LockTree takes its arguments inside the Method element, not as
    // OBJECTS and PARAMS.
    auto lock = [](const QString& user) {
        return send("<Request>" + sessionInfo(sessionFor(user)) +
                    "<Method><Name>LockTree</Name><_ACTION>LOCK</_ACTION><OBJECT>DATASET</OBJECT><KEY>F-2</KEY>"
                    "<REVISION>1</REVISION></Method></Request>");
    };
    const QByteArray refused = lock("dave");
    EXPECT_EQ(codeOf(refused), "W-002013-WF-USER-NO-AUTH") << refused.toStdString();
    // state() does not read files, so the flag is read here on its own. "FILE.LOCK_FLAG=" is a row
    // with a blank flag: the file exists and is not locked.
    EXPECT_EQ(adminRows("FILE", {"FILE.LOCK_FLAG"}, "FILE.FILE_ID", "F-2"), (QList<QStringList>{{"FILE.LOCK_FLAG="}}));
    // Comes after the refused call on purpose: the same request succeeds for a designer, so dave's
    // refusal was about his right and not about the file.
    EXPECT_EQ(resultOf(lock("ben")), "OK");
    EXPECT_EQ(adminRows("FILE", {"FILE.LOCK_FLAG", "FILE.LOCKED_BY"}, "FILE.FILE_ID", "F-2"),
              (QList<QStringList>{{"FILE.LOCK_FLAG=Y", "FILE.LOCKED_BY=ben"}}));
}

// Authorising to projects needs the right in the owner project: with Recursive, the
// objects of the structure that the user may not change keep their authorisations, and
// IS_OWNER is the server's (the owner is the object's project; every link "No").
TEST_F(RightsRule, AuthorisationsAreTheOwnersAndIsOwnerIsTheServers) {
    // Puts P-3100 into the structure of P-1700, so that the recursive call below reaches an object
    // ben may read but not change.
    ASSERT_EQ(resultOf(callAs("anna", "P100", "CreateLink", rtLine("P-1700", "P-3100", "10"))), "OK");
    const QByteArray recursive = callAs("ben", "P100", "AuthorizeToProjectWithoutConnection",
                                        rtObjects(inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1700", "A"}) +
                                                  "<Object0 ID=\"PROJECT\" TYPE=\"PARAM_ARRAY\"><id>P300</id></Object0>"),
                                        "<PARAMS><Recursive>Yes</Recursive></PARAMS>");
    // The call as a whole succeeds even though P-3100 is passed over, so the result code does not
    // tell which objects were authorised; the state read next does.
    ASSERT_EQ(resultOf(recursive), "OK") << recursive.toStdString();
    const QStringList after = state();
    // contains() compares whole lines, so P-1700 must have P300 and no other project. In the same
    // way the next check would fail on "P100" followed by a second project.
    EXPECT_TRUE(after.contains("P-1700 AUTHORIZED_PROJECTS:  P300")) << after.join('\n').toStdString();
    EXPECT_TRUE(after.contains("P-3100 AUTHORIZED_PROJECTS:  P100")) << "P-3100 of P200 is not ben's to authorise";

    // A null isOwner leaves the attribute out of the request, while an empty text would send it
    // empty. This is why the case without a value passes QString() and not "".
    auto authorise = [](const QString& project, const QString& isOwner) {
        QByteArray link = "<LINK1 ID=\"AUTHORIZED_PROJECTS\">";
        if (!isOwner.isNull()) link += "<AUTHORIZED_PROJECTS.IS_OWNER>" + isOwner.toUtf8() + "</AUTHORIZED_PROJECTS.IS_OWNER>";
        return rtObjects(inObject("PROJECT", {"PROJECT.PROJECT_ID"}, {project}, "CHILD_OBJECT") +
                         rtItem("P-1550", "A", "PARENT_OBJECT") + link + "</LINK1>");
    };
    struct Case {
        const char* project;
        QString isOwner;
        QString code;
    };
    // The order matters: the refused "Yes" for P200 comes first, and the same link is then made
    // with "No". An empty code means that the link is expected to be made.
    for (const Case& c : QList<Case>{{"P200", "Yes", "E-000405-TRANS-NOT_EDITABLE"}, {"P200", "No", ""}, {"P300", QString(), ""}}) {
        const QByteArray reply = callAs("ben", "P100", "CreateLinkWithoutConnection", authorise(c.project, c.isOwner));
        if (c.code.isEmpty())
            EXPECT_EQ(resultOf(reply), "OK") << c.project << reply.toStdString();
        else
            EXPECT_EQ(codeOf(reply), c.code) << c.project << reply.toStdString();
    }
    const QByteArray links = callAs("admin", "", "SelkoQueryLinks",
                                    rtObjects(selectFields({"PROJECT.PROJECT_ID", "AUTHORIZED_PROJECTS.IS_OWNER"}) +
                                              rtItem("P-1550", "A") + "<LINK1 ID=\"AUTHORIZED_PROJECTS\"></LINK1>"));
    // P200 stands once, so the refused request left no link behind, and P300, sent without the
    // attribute, reads "No" as well.
    EXPECT_EQ(rowLines(links), (QStringList{"P200 No", "P300 No"}));
}

}  // namespace
