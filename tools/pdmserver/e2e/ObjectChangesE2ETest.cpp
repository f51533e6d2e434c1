// Saving objects and removing links through the client's request path: the attached-items
// tab's update of several selected objects (one "MultiMethodsRequest" of bare
// "UpdateCollectionObjectsWC" methods), the attributes control's "UpdateObj" (an item, a
// route step with all its rows), and the unlink forms of the attached-items tab. The data
// set is loaded again before every case that changes it.

#include "ChangeSupport.h"

#include "clsUtils.h"

#include "Variant.h"

using namespace e2e;

namespace {

// Field names are paired by position with the values that stand beside them in a request:
// {"P-1000", "B"} means item key P-1000, revision B. Swapping the two names here would make those
// requests ask for the wrong object.
const QStringList kChangedItemKeys{"ITEM.ITEM_KEY", "ITEM.REVISION"};

// The helpers build their XML with clsUtils and send it through call(). names() and itemFields()
// read an item back with a separate query, so a test can check what is stored as well as what the
// reply to the save claims.
class ClientObjectChanges : public ClientSuite {
protected:
    void SetUp() override {
        ClientSuite::SetUp();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no case runs against
        // data left over from an earlier test.
        ASSERT_TRUE(server().control("reseed"));
    }

    // The name of each item revision, read as the attributes tab reads an object.
    static QStringList names(const QList<QStringList>& items) {
        QStringList out;
        for (const QStringList& keys : items) {
            clsUtils utils;
            const ClientReply reply =
                call("SelkoQuery", utils.getObjectsXmlForQueryByKeys("ITEM", fieldTable({"ITEM.ITEM_NAME"}), list(kChangedItemKeys),
                                                                     list(keys), "", false));
            // One value is added per key list, in the order given, so a caller can compare the
            // result with its own rows by position. Key and revision together identify one item
            // revision, hence the first row is the one to read.
            out << deResultValue(reply, "//rs:data/z:row[1]/@ITEM.ITEM_NAME");
        }
        return out;
    }
    // Every field of one item revision, as the attributes tab shows it.
    static QList<QStringList> itemFields(const QStringList& keys) {
        clsUtils utils;
        // The order of this list matters to callers: ITEM.UNIT is at index 5, and
        // AttributesControlSavesAnObject overwrites that position in its expected row. A field
        // added before it would shift the index, so add new ones at the end.
        const QStringList all{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME", "ITEM.STATUS", "ITEM.ITEM_CLASS",
                              "ITEM.UNIT", "ITEM.DATE_EFF_FROM", "ITEM.PROJECT_ID", "ITEM.AUTHOR"};
        return call("SelkoQuery", utils.getObjectsXmlForQueryByKeys("ITEM", fieldTable(all), list(kChangedItemKeys), list(keys),
                                                                    "", false))
            .rows;
    }
    // The attributes control's save: the rows it sends, as one object element.
    static ClientReply updateObj(const QString& type, const NameValues& rows) {
        clsUtils utils;
        // getObjectFromArrAsXml is given one object's rows, and the OBJECTS element around it is
        // added here. The key fields travel as ordinary rows among the others, so a caller must
        // include them in rows.
        return call("UpdateObj", "<OBJECTS>" + utils.getObjectFromArrAsXml(type, nameValueTable(rows), "IN_OBJECT") + "</OBJECTS>");
    }
    // The body is one or more finished request texts joined end to end. The objects argument of
    // the call stays empty, because the whole body goes out in the parameters.
    static ClientReply multiMethods(const QString& body) {
        clsUtils utils;
        return call("MultiMethodsRequest", QString(), {utils.GetParamsXMLForMultiMethodRequest(body)});
    }
};

// Each case sends one request for all its rows, then checks three things: the outcome of each
// method, the code of the whole envelope, and the names stored afterwards. A refused row must
// leave its own name alone without holding back the others.
TEST_F(ClientObjectChanges, AttachedItemsTabUpdatesSeveralObjects) {
    struct Row {
        QString key, revision, name;
    };
    // The entries of outcomes and namesAfter follow the order of rows, so a row added to a case
    // needs an entry in both lists.
    struct Case {
        const char* name;
        QString user;
        QList<Row> rows;
        QList<MethodOutcome> outcomes;
        QString envelope;
        QStringList namesAfter;  // of the rows, in order
    };
    // The refusal of an item that may not change names that item and its status, so only the
    // prefix is shared. The refusal of the viewer names the user and the project but no item, so
    // the same text serves for both rows.
    const QString notEditable = "E-000405-TRANS-NOT_EDITABLE: ";
    const QString viewer = "W-002013-WF-USER-NO-AUTH: dave is not a DESIGNER in the project P100";
    // The envelope code sums up the methods: all OK gives OK, a mixture gives WARNING, and all
    // refused gives FAILED. A refusal quotes the status of the revision concerned: P-1000 A is
    // UNDER_CHANGE and P-1100 A is RELEASED, and either status blocks the name. The last case
    // sends "1 < 2", which comes back intact only if the value is escaped on the way out and
    // decoded on the way in.
    const QList<Case> cases = {
        {"two work-in-progress revisions", "anna", {{"P-1000", "B", "Pump assembly, rev B"}, {"P-1300", "C", "Impeller, cast bronze"}},
         {{"ID=P-1000, REV=B", "OK", ""}, {"ID=P-1300, REV=C", "OK", ""}}, "OK",
         {"Pump assembly, rev B", "Impeller, cast bronze"}},
        {"one of them under change", "anna", {{"P-1000", "B", "Pump assembly, rev B"}, {"P-1000", "A", "Pump, old"}},
         {{"ID=P-1000, REV=B", "OK", ""},
          {"ID=P-1000, REV=A", "FAILED", notEditable + "ITEM P-1000 A is UNDER_CHANGE: its ITEM_NAME does not change"}},
         "WARNING", {"Pump assembly, rev B", "Centrifugal pump assembly"}},
        {"both released", "anna", {{"P-1000", "A", "Pump, old"}, {"P-1100", "A", "Motor"}},
         {{"ID=P-1000, REV=A", "FAILED", notEditable + "ITEM P-1000 A is UNDER_CHANGE: its ITEM_NAME does not change"},
          {"ID=P-1100, REV=A", "FAILED", notEditable + "ITEM P-1100 A is RELEASED: its ITEM_NAME does not change"}},
         "FAILED", {"Centrifugal pump assembly", "Motor unit"}},
        {"a viewer", "dave", {{"P-1000", "B", "Pump assembly, rev B"}, {"P-1300", "C", "Impeller, cast bronze"}},
         {{"ID=P-1000, REV=B", "FAILED", viewer}, {"ID=P-1300, REV=C", "FAILED", viewer}}, "FAILED",
         {"Centrifugal pump assembly", "Impeller, bronze"}},
        {"markup in a value", "anna", {{"P-1000", "B", "1 < 2"}}, {{"ID=P-1000, REV=B", "OK", ""}}, "OK", {"1 < 2"}},
    };
    for (const Case& c : cases) {
        // Cases share the same revisions, so each needs fresh data. The first one renames P-1000 B
        // to "Pump assembly, rev B", while the viewer's case expects to find "Centrifugal pump
        // assembly" there.
        ASSERT_TRUE(server().control("reseed"));
        asUser(c.user, "P100");
        clsUtils utils;
        QString body;
        QList<QStringList> keys;
        for (const Row& r : c.rows) {
            // The keys that find the object and the column to change are passed apart: ITEM_NAME
            // is the one field in the update.
            const QString method = builtRequest(
                "UpdateCollectionObjectsWC",
                utils.getObjByKeysValuesAndArrayAsXml("ITEM", list(kChangedItemKeys), list({r.key, r.revision}),
                                                      attributeColumns({{"ITEM.ITEM_NAME", r.name}}), "IN_OBJECT"));
            // The key values given here are what the expected outcomes show as the method's
            // identity, for example "ID=P-1000, REV=B". The empty second argument means that no
            // category method is named.
            body += utils.getCategoryMethodRequest(method, "", list({r.key, r.revision}));
            keys << QStringList{r.key, r.revision};
        }
        const ClientReply reply = multiMethods(body);
        EXPECT_EQ(methodOutcomes(reply), c.outcomes) << c.name << "\n" << reply.xml.toStdString();
        EXPECT_EQ(envelopeCode(reply), c.envelope) << c.name;
        // The check reads as anna whatever user made the change, so the viewer's case reads the
        // stored names in the same way as the others.
        asUser("anna", "P100");
        EXPECT_EQ(names(keys), c.namesAfter) << c.name;
    }
}

// The three saves share one load of the data. That works because the first two are refused and so
// leave nothing behind for the third.
TEST_F(ClientObjectChanges, AttributesControlSavesAnObject) {
    // A revision under change is refused and stays as it was.
    const QList<QStringList> pumpA = itemFields({"P-1000", "A"});
    EXPECT_TRUE(refusedWith(updateObj("ITEM", {{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "A"}, {"ITEM.ITEM_NAME", "Pump"}}),
                            "FAILED", "E-000405-TRANS-NOT_EDITABLE", "ITEM P-1000 A is UNDER_CHANGE: its ITEM_NAME does not change"));
    EXPECT_EQ(itemFields({"P-1000", "A"}), pumpA);

    // An item that is not there.
    EXPECT_TRUE(refusedWith(updateObj("ITEM", {{"ITEM.ITEM_KEY", "P-9999"}, {"ITEM.REVISION", "A"}, {"ITEM.ITEM_NAME", "x"}}),
                            "FAILED", "E-030407-OBJ-NOT_FOUND", "no ITEM with the keys P-9999, A"));

    // The keys and one changed row: that field changes, every other stays.
    QList<QStringList> pumpB = itemFields({"P-1000", "B"});
    const ClientReply saved =
        updateObj("ITEM", {{"ITEM.ITEM_KEY", "P-1000"}, {"ITEM.REVISION", "B"}, {"ITEM.UNIT", "SET"}});
    EXPECT_EQ(saved.resultCode, "OK") << saved.xml.toStdString();
    // The reply holds the saved object and not merely an echo of the rows: ITEM_NAME was not sent,
    // yet it is read from the reply with its stored value.
    EXPECT_EQ(deResultValue(saved, "//ITEM.UNIT"), "SET");
    EXPECT_EQ(deResultValue(saved, "//ITEM.ITEM_NAME"), "Centrifugal pump assembly");
    // The next statement indexes the first row, so the test must stop here if the query did not
    // return exactly one.
    ASSERT_EQ(pumpB.size(), 1);
    // The expected row is the old one with a single cell replaced. Index 5 is ITEM.UNIT in the
    // list of itemFields, and cells in rows have the form "FIELD=value", which is why the field
    // name is part of the text.
    pumpB[0][5] = "ITEM.UNIT=SET";
    EXPECT_EQ(itemFields({"P-1000", "B"}), pumpB);
}

TEST_F(ClientObjectChanges, AttributesControlSavesAWaitingRouteStepWithAllItsRows) {
    // A route step goes out with every row of the grid, the keys and the computed status
    // text among them; the status, which the server keeps, comes back unchanged.
    const ClientReply reply = updateObj("EO_ROUTE_STEP", {{"EO_ROUTE_STEP.EO_ID", "EO-1"},
                                                          {"EO_ROUTE_STEP.ROUTE_ID", "R-ECO"},
                                                          {"EO_ROUTE_STEP.STEP_ID", "30"},
                                                          {"EO_ROUTE_STEP.STEP_NAME", "Release"},
                                                          {"EO_ROUTE_STEP.STEP_ORDER", "30"},
                                                          {"EO_ROUTE_STEP.STATUS", "WAITING"},
                                                          {"EO_ROUTE_STEP.USER_NAME", "carla"},
                                                          {"EO_ROUTE_STEP.GROUP_NAME", ""},
                                                          {"EO_ROUTE_STEP.MAX_DURATION", "5"},
                                                          {"EO_ROUTE_STEP.DISTRIBUTION_USERS", ""},
                                                          {"EO_ROUTE_STEP.DISTRIBUTION_GROUPS", ""},
                                                          {"EO_ROUTE_STEP.STEP_STATUS_TEXT", "Waiting"}});
    EXPECT_EQ(reply.resultCode, "OK") << reply.xml.toStdString();
    // The whole reply is compared as text, so the order of the elements counts too. Three things
    // differ from a plain echo: STEP_KIND arrives as USER although no such row was sent,
    // STEP_STATUS_TEXT went out as "Waiting" and comes back empty, and fields sent empty return as
    // empty elements instead of being dropped.
    EXPECT_EQ(reply.deResult,
              "<DeResult><EO_ROUTE_STEP><EO_ROUTE_STEP.EO_ID>EO-1</EO_ROUTE_STEP.EO_ID><EO_ROUTE_STEP.ROUTE_ID>R-ECO"
              "</EO_ROUTE_STEP.ROUTE_ID><EO_ROUTE_STEP.STEP_ID>30</EO_ROUTE_STEP.STEP_ID><EO_ROUTE_STEP.STEP_NAME>Release"
              "</EO_ROUTE_STEP.STEP_NAME><EO_ROUTE_STEP.STEP_ORDER>30</EO_ROUTE_STEP.STEP_ORDER><EO_ROUTE_STEP.STEP_KIND>USER"
              "</EO_ROUTE_STEP.STEP_KIND><EO_ROUTE_STEP.STATUS>WAITING</EO_ROUTE_STEP.STATUS><EO_ROUTE_STEP.USER_NAME>carla"
              "</EO_ROUTE_STEP.USER_NAME><EO_ROUTE_STEP.GROUP_NAME></EO_ROUTE_STEP.GROUP_NAME><EO_ROUTE_STEP.MAX_DURATION>5"
              "</EO_ROUTE_STEP.MAX_DURATION><EO_ROUTE_STEP.DISTRIBUTION_USERS></EO_ROUTE_STEP.DISTRIBUTION_USERS>"
              "<EO_ROUTE_STEP.DISTRIBUTION_GROUPS></EO_ROUTE_STEP.DISTRIBUTION_GROUPS><EO_ROUTE_STEP.STEP_STATUS_TEXT>"
              "</EO_ROUTE_STEP.STEP_STATUS_TEXT></EO_ROUTE_STEP></DeResult>");
}

TEST_F(ClientObjectChanges, UnlinkFormsOfTheAttachedItemsTab) {
    clsUtils utils;
    // Builds the text of one unlink without sending it, so that several can share a request. The
    // "parent" is the object whose tab is open and the "child" is the selected row. For
    // PARENT_LINKS this is the reverse of the structure: the child passed in is the assembly that
    // uses the component.
    auto unlink = [&](const QString& parentType, const QStringList& parentKeys, const QStringList& parentValues,
                      const QString& childType, const QStringList& childKeys, const QStringList& childValues,
                      const QString& link, const NameValues& attrs) {
        return builtRequest("DeleteLinkWithoutConnection",
                            utils.getObjectsXmlForCreateLink(parentType, childType, list(parentKeys), list(parentValues),
                                                             list(childKeys), list(childValues), link, nameValueTable(attrs)));
    };
    // The where-used tab of P-1220: the row is the using assembly, the tab's object the component.
    const QString whereUsed = unlink("ITEM", kChangedItemKeys, {"P-1220", "A"}, "ITEM", kChangedItemKeys, {"P-1200", "A"},
                                     "PARENT_LINKS", {{"PARENT_LINKS.FIND_NO", "20"}});
    // The documents tab of the working revision: the metadata names no link, the literal kind
    // goes (the released revision keeps its documents: they change through a new revision).
    const QString reference = unlink("ITEM", kChangedItemKeys, {"P-1000", "B"}, "DOC", {"DOC.DOC_KEY", "DOC.REVISION"},
                                     {"D-100", "A"}, "REFERENCE_LINK", {});
    // The where-used tab of P-1400: line 40 of the working revision P-1000 B.
    const QString line40 = unlink("ITEM", kChangedItemKeys, {"P-1400", "A"}, "ITEM", kChangedItemKeys, {"P-1000", "B"},
                                  "PARENT_LINKS", {{"PARENT_LINKS.FIND_NO", "40"}});
    const ClientReply reply = multiMethods(whereUsed + reference + line40);
    // These methods were not given key values through getCategoryMethodRequest, and each is
    // reported under "1". Only the position tells them apart, so the expected list must follow the
    // order in which the texts were joined. The refusal of the first does not stop the two after
    // it.
    EXPECT_EQ(methodOutcomes(reply),
              QList<MethodOutcome>({{"1", "FAILED",
                                     "E-010061-STRUCT-PARENT_NOT_WIP: the structure of ITEM P-1200 A changes only in a "
                                     "work-in-progress revision (it is RELEASED)"},
                                    {"1", "OK", ""},
                                    {"1", "OK", ""}}))
        << reply.xml.toStdString();
    EXPECT_EQ(envelopeCode(reply), "WARNING");

    // The refused unlink left its line in place: P-1200 A still uses P-1220 at find number 20,
    // beside the two revisions of P-1000.
    const QStringList used{"ITEM.ITEM_KEY", "ITEM.REVISION", "PARENT_LINKS.FIND_NO"};
    EXPECT_TRUE(rowsetIs(call("SelkoWhereUsed", utils.getObjectsXmlForQueryHistory("ITEM", fieldTable(used), list(kChangedItemKeys),
                                                                                   list({"P-1220", "A"})),
                              {utils.GetParamsXmlForPartlistRequest("WIP", "", "ALL_REVISIONS")}),
                         "OK", used, {{"P-1200", "A", "20"}, {"P-1000", "A", "20"}, {"P-1000", "B", "20"}}));
    const QStringList docs{"DOC.DOC_KEY", "DOC.REVISION"};
    // Revision A keeps document D-100 while revision B has none, which shows that the unlink
    // touched the named revision alone. This read names the link RELATED_DOC, whereas the unlink
    // named it REFERENCE_LINK.
    for (const auto& [revision, rows] : QList<QPair<QString, QList<QStringList>>>{{"A", {{"D-100", "A"}}}, {"B", {}}})
        EXPECT_TRUE(rowsetIs(call("SelkoQueryLinks",
                                  utils.getObjectsXmlForQueryLinksByKeys("ITEM", fieldTable(docs), list(kChangedItemKeys),
                                                                         list({"P-1000", revision}), "RELATED_DOC"),
                                  {utils.GetParamsXmlForPartlistRequest("WIP", "", "ALL_REVISIONS")}),
                             "OK", docs, rows))
            << revision.toStdString();
    const QStringList lines{"ITEM.ITEM_KEY", "CHILD_LINKS.FIND_NO"};
    EXPECT_TRUE(rowsetIs(call("SelkoPartList", utils.getObjectsXmlForQueryHistory("ITEM", fieldTable(lines), list(kChangedItemKeys),
                                                                                  list({"P-1000", "B"})),
                              {utils.GetParamsXmlForPartlistRequest("WIP", "", "")}),
                         "OK", lines, {{"P-1100", "10"}, {"P-1200", "20"}, {"P-1300", "30"}}));
}

}  // namespace
