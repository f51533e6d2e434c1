// The workspace's other reading requests through the client's request path: collections,
// a task's attached objects, linked objects from either end, the related document of a
// file, global alternates, where-used, part lists, link attributes by condition, the
// effective date, the user's projects and the object mappings.

#include "ClientFixture.h"

#include "clsUtils.h"

#include "Variant.h"
#include "xml/Xml.h"

using namespace e2e;

namespace {

const QStringList kDocKeys{"DOC.DOC_KEY", "DOC.REVISION"};
const QStringList kFileKeys{"FILE.FILE_ID", "FILE.REVISION"};

// Adds the two steps these tests share: linked turns a LinkRequest into a sent request, and
// objects wraps hand-joined fragments. The case tables give the input and the expected rows side
// by side.
class ClientLinkQueries : public ClientSuite {
protected:
    // One object with its keys, the fields to return and the link to follow, as the
    // folder expansion and the attached-items tabs build it; the part-list parameters
    // when a mode is given.
    struct LinkRequest {
        // Printed with a failed expectation, to tell which row of a case table it came from.
        const char* name;
        QString type;
        QStringList keys, values;
        QString link;
        QStringList fields;
        QString mode, date, option;  // no parameters when mode is null
        QList<QStringList> rows;
    };
    // Sends the request only; the caller compares the reply with r.fields and r.rows.
    static ClientReply linked(const QString& method, const LinkRequest& r) {
        clsUtils utils;
        const QString objects = utils.getObjectsXmlForQueryLinksByKeys(r.type, fieldTable(r.fields), list(r.keys),
                                                                        list(r.values), r.link);
        QStringList params;
        // The test is for null, not empty: a mode of {} or QString() sends no parameters, while ""
        // would still send the part-list parameters.
        if (!r.mode.isNull()) params << utils.GetParamsXmlForPartlistRequest(r.mode, r.date, r.option);
        return call(method, objects, params);
    }
    // For fragments such as those of getObjByKeysAsXml, which the tests join themselves. Results
    // of the getObjectsXml builders are passed on without it.
    static QString objects(const QString& inner) { return "<OBJECTS>" + inner + "</OBJECTS>"; }
};

TEST_F(ClientLinkQueries, CollectionKeepsRequestOrderAndWarnsOfMissingObjects) {
    clsUtils utils;
    const QStringList fields{"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"};
    // The field selection comes first and the member objects are appended behind it in the same
    // fragment.
    QString inner = utils.getSeletedFieldsXml(fieldTable(fields), "ITEM", false);
    // The keys are out of sorted order and the middle one does not exist, so the reply shows both
    // that request order is kept and that a gap does not end the list.
    const QList<QStringList> members{{"P-1220", "A"}, {"P-9999", "A"}, {"P-1100", "A"}};
    // Each member gets its own number, here IN_OBJECT0 to IN_OBJECT2, under the common name
    // IN_OBJECTS.
    for (int i = 0; i < members.size(); ++i)
        inner += utils.getObjByKeysAsXml("ITEM", list(kItemKeys), list(members[i]), "IN_OBJECT" + QString::number(i),
                                         "IN_OBJECTS");
    const ClientReply reply =
        call("QueryCollectionWorkspace", objects(inner), {"<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>"});
    // A missing member lowers the verdict to "WARNING" but the two found rows still come, P-1220
    // before P-1100 as requested.
    EXPECT_TRUE(rowsetIs(reply, "WARNING", fields, {{"P-1220", "Housing gasket"}, {"P-1100", "Motor unit"}}));
    EXPECT_EQ(reply.messageCode, "W-030408-OBJ-SOME_NOT_FOUND");
    // The text counts the missing objects and names them by their key values, so one of three
    // gives "1 of the objects" and "P-9999 A".
    EXPECT_EQ(reply.message, "W-030408-OBJ-SOME_NOT_FOUND: 1 of the objects were not found: P-9999 A");
}

TEST_F(ClientLinkQueries, TaskRelatedObjectsComeFromTheStepOrItsOrder) {
    // Replaces the anna session of SetUp with one for ben that names no project.
    asUser("ben");
    const QStringList task{"EO_USER_TASK.EO_ID", "EO_USER_TASK.ROUTE_ID", "EO_USER_TASK.STEP_ID"};
    const QStringList lock{"ITEM.ITEM_KEY", "ITEM.REVISION", "RELATED_ITEM.LOCK_TYPE"};
    // The first two cases ask the same step, EO-1 / R-ECO / 20, for two links. Its item appears,
    // but RELATED_DOC stays empty: one attachment of either kind is enough to stop the fallback to
    // the order. Step 10 of EO-4 has none and shows the order's item.
    const QList<LinkRequest> cases = {
        {"the step's own item", "EO_USER_TASK", task, {"EO-1", "R-ECO", "20"}, "RELATED_ITEM", lock, {}, {}, {},
         {{"P-1300", "C", "Locked"}}},
        {"the step has attachments, so not the order's document", "EO_USER_TASK", task, {"EO-1", "R-ECO", "20"},
         "RELATED_DOC", kDocKeys, {}, {}, {}, {}},
        {"a step without attachments shows the order's", "EO_USER_TASK", task, {"EO-4", "R-ECO", "10"}, "RELATED_ITEM",
         lock, {}, {}, {}, {{"P-1120", "A", "Unlocked"}}},
    };
    for (const LinkRequest& c : cases)
        EXPECT_TRUE(rowsetIs(linked("QueryTaskRelatedObjects", c), "OK", c.fields, c.rows)) << c.name;
}

TEST_F(ClientLinkQueries, LinkedObjectsFromEitherEnd) {
    const QStringList files{"FILE.FILE_ID", "FILE.REVISION", "FILE.FILE_NAME", "FILE.FILE_URL_PATH"};
    const QStringList formula{"FORMULA.FORMULA_ID", "FORMULA.REVISION", "FORMULA.STATUS"};
    const QStringList keyword{"KEY_GLOSS.KEYWORD"};
    const QStringList markups{"MARKUP_FILE.MARKUP_ID", "MARKUP_FILE.FILE_NAME"};
    const QStringList suppliers{"SUPPLIER.SUPPLIER_ID", "ITEM_SUPPLIERS.VENDOR_CAT_NO", "ITEM_SUPPLIERS.PRIORITY"};
    // A null text, so linked leaves out the parameters for the cases that use it as their mode.
    const QString none;  // no parameters
    // The three keyword cases follow the same link from PUMP and differ only in the parameters:
    // all revisions give P-1000 A and B, the working one gives B, and released on 03/01/2025 gives
    // A. The modes appear here both as "WIP" and spelled out in lower case.
    const QList<LinkRequest> cases = {
        {"a document's files", "DOC", kDocKeys, {"D-100", "A"}, "RELATED_FILES", files, "WIP", "", "EFFECTIVE",
         {{"F-1", "1", "pump.pdf", "/vault/F-1/1/pump.pdf"}, {"F-2", "1", "pump.dwg", "/vault/F-2/1/pump.dwg"}}},
        {"a formula's logical links", "FORMULA", {"FORMULA.FORMULA_ID", "FORMULA.REVISION"}, {"FR-1", "A"},
         "LOGICAL_LINKS", formula, "WIP", "", "EFFECTIVE", {{"FR-2", "A", "UNDEFINED"}}},
        {"from the keyword's end, every revision", "KEY_GLOSS", keyword, {"PUMP"}, "RELATED_KEYWORD", kItemKeys, "WIP", "",
         "ALL_REVISIONS", {{"P-1000", "A"}, {"P-1000", "B"}}},
        {"from the keyword's end, the working revision", "KEY_GLOSS", keyword, {"PUMP"}, "RELATED_KEYWORD", kItemKeys,
         "work-in-progress", "", "", {{"P-1000", "B"}}},
        {"from the keyword's end, released on a date", "KEY_GLOSS", keyword, {"PUMP"}, "RELATED_KEYWORD", kItemKeys,
         "released", "03/01/2025", "EFFECTIVE", {{"P-1000", "A"}}},
        {"a file's keys under the document's name give its markups", "DOC", kFileKeys, {"F-1", "1"}, "RELATED_MARKUPS",
         markups, none, "", "", {{"MK-1", "pump-redline.xml"}}},
        {"link attributes travel with the row", "ITEM", kItemKeys, {"P-1110", "A"}, "ITEM_SUPPLIERS", suppliers, none, "",
         "", {{"S-01", "PD-5521", "1"}, {"S-02", "NG-88", "2"}}},
        {"a link the type does not have", "ITEM", kItemKeys, {"P-1110", "A"}, "RELATED_FILES", files, none, "", "", {}},
    };
    // The last case expects "OK" with no rows, yet rowsetIs still compares its fields, so an
    // unknown link must answer with the requested schema.
    for (const LinkRequest& c : cases)
        EXPECT_TRUE(rowsetIs(linked("SelkoQueryLinks", c), "OK", c.fields, c.rows)) << c.name;
}

// Covers two requests that take the same object and link fragment as SelkoQueryLinks but go out
// under their own method names.
TEST_F(ClientLinkQueries, RelatedDocumentOfAFileAndGlobalAlternates) {
    const LinkRequest doc{"the file's document", "FILE", kFileKeys, {"F-1", "1"}, "RELATED_DOCS",
                          {"DOC.DOC_KEY", "DOC.REVISION", "DOC.STATUS"}, {}, {}, {}, {{"D-100", "A", "RELEASED"}}};
    EXPECT_TRUE(rowsetIs(linked("SelkoItemCustomers", doc), "OK", doc.fields, doc.rows));

    // The link's own attribute is requested along with the item keys, so each row shows the other
    // item and the priority of the pair.
    const QStringList alt = kItemKeys + QStringList{"GLOBAL_ALTERNATIVE.PRIORITY"};
    // The pair is asked from both sides: P-1220 must give P-1221 and the reverse, each with
    // priority 1, so the link has no direction.
    for (const auto& [from, to] : QList<QPair<QString, QString>>{{"P-1220", "P-1221"}, {"P-1221", "P-1220"}}) {
        const LinkRequest r{"alternates", "ITEM", kItemKeys, {from, "A"}, "GLOBAL_ALTERNATIVE", alt, "WIP", "", "",
                            {{to, "A", "1"}}};
        EXPECT_TRUE(rowsetIs(linked("GAIQueryGlobalAlternateItems", r), "OK", alt, r.rows)) << from.toStdString();
    }
}

TEST_F(ClientLinkQueries, WhereUsedFiltersParentRevisions) {
    const QStringList fields{"ITEM.ITEM_KEY", "ITEM.REVISION", "PARENT_LINKS.FIND_NO", "PARENT_LINKS.QUANTITY"};
    // Differs from LinkRequest in having no link name; folderForm chooses the builder instead.
    struct Case {
        const char* name;
        QString type;
        QStringList keys, values, fields;
        QString mode, date, option;
        bool folderForm;  // the folder expansion adds an empty LINK1
        QList<QStringList> rows;
    };
    // P-1220 is used in P-1200, which is used in both revisions of P-1000, so the plain form gives
    // three rows and the folder form stops after P-1200. For P-1100 the mode and option pick among
    // the parents P-1000 A and B: all revisions give both, WIP with EFFECTIVE gives B, and
    // RELEASED gives A.
    const QList<Case> cases = {
        {"a component up to the top items", "ITEM", kItemKeys, {"P-1220", "A"}, fields, "WIP", "", "ALL_REVISIONS", false,
         {{"P-1200", "A", "20", "1"}, {"P-1000", "A", "20", "1"}, {"P-1000", "B", "20", "1"}}},
        {"one level from the folder of a tree, which nests", "ITEM", kItemKeys, {"P-1220", "A"}, fields, "WIP", "",
         "ALL_REVISIONS", true, {{"P-1200", "A", "20", "1"}}},
        {"every parent revision", "ITEM", kItemKeys, {"P-1100", "A"}, fields, "WIP", "", "ALL_REVISIONS", false,
         {{"P-1000", "A", "10", "1"}, {"P-1000", "B", "10", "1"}}},
        {"the working parent revision", "ITEM", kItemKeys, {"P-1100", "A"}, fields, "WIP", "", "EFFECTIVE", false,
         {{"P-1000", "B", "10", "1"}}},
        {"the released parent revision", "ITEM", kItemKeys, {"P-1100", "A"}, fields, "RELEASED", "", "", false,
         {{"P-1000", "A", "10", "1"}}},
        {"the documents that hold a file", "FILE", kFileKeys, {"F-3", "1"}, kDocKeys, QString(), "", "", false,
         {{"D-110", "A"}}},
    };
    for (const Case& c : cases) {
        clsUtils utils;
        // The folder form passes an empty link name to the link builder; the other cases use the
        // history builder, which takes no link.
        const QString objects =
            c.folderForm ? utils.getObjectsXmlForQueryLinksByKeys(c.type, fieldTable(c.fields), list(c.keys), list(c.values), "")
                         : utils.getObjectsXmlForQueryHistory(c.type, fieldTable(c.fields), list(c.keys), list(c.values));
        // The empty link criteria go out in every case, and the part-list parameters follow as a
        // second fragment. The file case has a null mode and sends the first one alone.
        QStringList params{"<PARAMS><LINK_CRITERIA></LINK_CRITERIA></PARAMS>"};
        if (!c.mode.isNull()) params << utils.GetParamsXmlForPartlistRequest(c.mode, c.date, c.option);
        EXPECT_TRUE(rowsetIs(call("SelkoWhereUsed", objects, params), "OK", c.fields, c.rows)) << c.name;
    }
}

TEST_F(ClientLinkQueries, PartListOfAFolder) {
    // A folder holds documents and folders, and the fields cover both. Each row fills the key of
    // its own type and leaves the other empty: D-100 has no FOLDER_ID, and FD-2 has no DOC_KEY.
    // The rows come by find number 10, 20, 30.
    const LinkRequest folder{"the folder's children", "FOLDER", {"FOLDER.FOLDER_ID", "FOLDER.REVISION"}, {"FD-1", "A"}, "",
                             {"DOC.DOC_KEY", "FOLDER.FOLDER_ID", "CHILD_LINKS.FIND_NO"}, "WIP", "", "",
                             {{"D-100", "", "10"}, {"D-110", "", "20"}, {"", "FD-2", "30"}}};
    // The empty keys must be present as attributes, since the expected text of the first row
    // contains "FOLDER.FOLDER_ID=".
    EXPECT_TRUE(rowsetIs(linked("SelkoPartList", folder), "OK", folder.fields, folder.rows));
}

// Two builders write the condition for the same method, and both hand back a Variant that vbText
// turns into the fragment text.
TEST_F(ClientLinkQueries, LinkAttributesByCondition) {
    clsUtils utils;
    // The BOM line under the current row (the condition builder for category conditions).
    const QStringList bom{"CHILD_LINKS.FIND_NO", "CHILD_LINKS.QUANTITY", "CHILD_LINKS.AS_REQUIRED", "CHILD_LINKS.DISPOSITION"};
    // The item's full keys choose the parent P-1100 A, and the condition FIND_NO = 20 picks the
    // single line below it.
    const ClientReply line =
        call("SelkoQueryLinkWithCondition",
             zyl::vbText(utils.getObjectsXmlForRequestWithCondition("ITEM", fieldTable(bom), list(kItemKeys),
                                                                    list({"P-1100", "A"}), "CHILD_LINKS",
                                                                    list({"CHILD_LINKS.FIND_NO"}), list({"20"}))));
    // The line has no disposition, which must come back as an empty attribute and not be left out.
    EXPECT_TRUE(rowsetIs(line, "OK", bom, {{"20", "1", "No", ""}}));
    // The customer link of the item master (the simple condition builder).
    const QStringList customer{"RELATED_CUSTOMER.CUSTOMER_CAT_NO", "RELATED_CUSTOMER.CONTROLLED_BY",
                               "RELATED_CUSTOMER.CUST_ITEM_DES"};
    // The customer link is asked for with ITEM_KEY alone, without a revision, and the catalogue
    // number BR-77 selects the link.
    const ClientReply link = call(
        "SelkoQueryLinkWithCondition",
        zyl::vbText(utils.getObjectsXmlForRequestWithSimpleCondition("ITEM", fieldTable(customer), list({"ITEM.ITEM_KEY"}),
                                                                     list({"P-1000"}), "RELATED_CUSTOMER",
                                                                     list({"RELATED_CUSTOMER.CUSTOMER_CAT_NO"}),
                                                                     list({"BR-77"}))));
    EXPECT_TRUE(rowsetIs(link, "OK", customer, {{"BR-77", "anna", "Booster pump"}}));
    // What the dialog reads: the first row's attributes by name.
    EXPECT_EQ(deResultValue(link, "//rs:data/z:row[1]/@RELATED_CUSTOMER.CONTROLLED_BY"), "anna");
}

TEST_F(ClientLinkQueries, EffectiveDate) {
    struct Case {
        QStringList root;
        QString mode;
        QString display, from, thru;
    };
    // P-1300 B is effective from 07/01/2025, so the suite's day 08/01/2025 lies in its range and
    // is displayed in either mode. P-1300 A ended on 06/30/2025, the day before B begins, and
    // shows its start date instead. P-1000 B has no dates, so both limits are empty and the
    // suite's day is shown.
    const QList<Case> cases = {
        {{"P-1300", "B"}, "RELEASED", "08/01/2025", "07/01/2025", "FOREVER"},
        {{"P-1300", "B"}, "WIP", "08/01/2025", "07/01/2025", "FOREVER"},
        {{"P-1300", "A"}, "RELEASED", "01/01/2024", "01/01/2024", "06/30/2025"},
        {{"P-1000", "B"}, "RELEASED", "08/01/2025", "", ""},
    };
    // Joins the item, named by its keys, with an OUT_OBJECT of the same type; the mode is encoded
    // since it is placed in the markup by hand.
    auto effective = [&](const QStringList& root, const QString& mode) {
        clsUtils utils;
        return call("GetEffectiveDate",
                    objects(utils.getObjByKeysAsXml("ITEM", list(kItemKeys), list(root), "IN_OBJECT", "") +
                            "<OUT_OBJECT ID=\"ITEM\"></OUT_OBJECT>"),
                    {"<PARAMS><Mode>" + zyl::xmlEncode(mode) + "</Mode></PARAMS>"});
    };
    for (const Case& c : cases) {
        const ClientReply reply = effective(c.root, c.mode);
        EXPECT_EQ(reply.resultCode, "OK");
        // The whole DeResult is compared as text, so element order counts, and DATE must repeat
        // DATE_DISPLAY.
        EXPECT_EQ(reply.deResult, "<DeResult><DATE_DISPLAY>" + c.display + "</DATE_DISPLAY><DATE>" + c.display +
                                      "</DATE><DATE_EFF_FROM>" + c.from + "</DATE_EFF_FROM><DATE_EFF_THRU>" + c.thru +
                                      "</DATE_EFF_THRU></DeResult>")
            << c.root.join(' ').toStdString() << ' ' << c.mode.toStdString();
    }
    // The envelope argument keeps its default, so the refusal has to come from the method: one
    // method response with an empty DeResult. The sentence lists the key values in request order,
    // "P-9999, A".
    EXPECT_TRUE(refusedWith(effective({"P-9999", "A"}, "WIP"), "FAILED", "E-030407-OBJ-NOT_FOUND",
                            "no ITEM with the keys P-9999, A"));
}

TEST_F(ClientLinkQueries, UserProjects) {
    clsUtils utils;
    // The request asks for no fields, so these two are the reply's own choice and are expected for
    // every user.
    const QStringList fields{"PROJECT.PROJECT_ID", "PROJECT.PROJECT_NAME"};
    struct Case {
        const char* who;
        QString user;
        QList<QStringList> rows;
    };
    // The same request gives a different list for each user: two projects for anna, three for
    // admin and none for dave, whose reply is still "OK" with both fields.
    const QList<Case> cases = {
        {"anna", "anna", {{"P100", "Pump line"}, {"P200", "Valve line"}}},
        {"admin", "admin", {{"P100", "Pump line"}, {"P200", "Valve line"}, {"P300", "Service parts"}}},
        {"a viewer", "dave", {}},
    };
    for (const Case& c : cases) {
        // The session is opened without a project, so the list does not depend on a current one.
        asUser(c.user);
        // No keys and no fields: the builder writes the bare object element.
        const QString inner = utils.getObjByKeysAsXml("ITEM", zyl::vbEmpty(), zyl::vbEmpty(), "IN_OBJECT", "");
        // Checks the builder's text before sending. ASSERT ends the whole test here, so the
        // remaining users are not tried when it differs.
        ASSERT_EQ(inner, "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"></IN_OBJECT>");
        EXPECT_TRUE(rowsetIs(call("GetUserProjects", objects(inner)), "OK", fields, c.rows)) << c.who;
    }
}

TEST_F(ClientLinkQueries, ObjectMappings) {
    // A case expects either a literal DeResult or a rowset, and a non-empty deResult selects the
    // first kind.
    struct Case {
        const char* name;
        QString type;
        QStringList keys, values;
        QString eoType;
        QStringList fields;
        QString deResult;              // "null" answers
        // Kept apart from the requested fields because the reply adds ROUTE.EO_TYPE behind the
        // route id: asking for ROUTE_ID and DESCRIPTION returns three columns with EO_TYPE in the
        // middle.
        QStringList replyFields;       // rowset answers
        QList<QStringList> rows;
    };
    const QStringList routeId{"ROUTE.ROUTE_ID"};
    // An empty order type finds the mapping of any type, so P-1200 gives R-ECO without naming ECO.
    // DCO has no mapping, and neither has the folder; both answer with the text "null" rather than
    // an empty rowset.
    const QList<Case> cases = {
        {"an item, any order type", "ITEM", kItemKeys, {"P-1200", "A"}, "", routeId, {},
         {"ROUTE.ROUTE_ID", "ROUTE.EO_TYPE"}, {{"R-ECO", "ECO"}}},
        {"the route picker's columns", "ITEM", kItemKeys, {"P-1200", "A"}, "ECO", {"ROUTE.ROUTE_ID", "ROUTE.DESCRIPTION"},
         {}, {"ROUTE.ROUTE_ID", "ROUTE.EO_TYPE", "ROUTE.DESCRIPTION"}, {{"R-ECO", "ECO", "Engineering change"}}},
        {"an order type without a mapping", "ITEM", kItemKeys, {"P-1200", "A"}, "DCO", routeId,
         "<DeResult>null</DeResult>", {}, {}},
        {"a type without a mapping", "FOLDER", {"FOLDER.FOLDER_ID", "FOLDER.REVISION"}, {"FD-1", "A"}, "", routeId,
         "<DeResult>null</DeResult>", {}, {}},
    };
    for (const Case& c : cases) {
        clsUtils utils;
        // The order type travels as the key of a second object, IN_OBJECT1, even when it is empty.
        // IN_OBJECT2 names the wanted type ROUTE, and the field selection for that type closes the
        // fragment.
        const QString inner = utils.getObjByKeysAsXml(c.type, list(c.keys), list(c.values), "IN_OBJECT", "") +
                              utils.getObjByKeysAsXml("EO", list({"EO.EO_TYPE"}), list({c.eoType}), "IN_OBJECT1", "") +
                              "<IN_OBJECT2 ID='ROUTE'/>" + utils.getSeletedFieldsXml(fieldTable(c.fields), "ROUTE", false);
        const ClientReply reply = call("QueryObjectMappings", objects(inner));
        // The "null" answers are compared as text because they hold no schema from which rowsetIs
        // could read fields.
        if (!c.deResult.isEmpty()) {
            EXPECT_EQ(reply.resultCode, "OK") << c.name;
            EXPECT_EQ(reply.deResult, c.deResult) << c.name;
        } else {
            EXPECT_TRUE(rowsetIs(reply, "OK", c.replyFields, c.rows)) << c.name;
        }
    }
}

}  // namespace
