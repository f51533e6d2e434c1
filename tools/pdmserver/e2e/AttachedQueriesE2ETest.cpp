// The attached-items tab's own list queries through the client's request path: the
// objects attached to a route step, and the items a modification affects.

#include "ClientFixture.h"

#include "clsUtils.h"

using namespace e2e;

namespace {

class ClientAttachedQueries : public ClientSuite {};

TEST_F(ClientAttachedQueries, StepRelatedObjectsAreTheStepsOwnAttachments) {
    asUser("ben");
    // A step is identified by three keys together; the values in each case below follow this
    // order.
    const QStringList step{"EO_ROUTE_STEP.EO_ID", "EO_ROUTE_STEP.ROUTE_ID", "EO_ROUTE_STEP.STEP_ID"};
    const QStringList lock{"ITEM.ITEM_KEY", "ITEM.REVISION", "RELATED_ITEM.LOCK_TYPE"};
    // One row per request: the step's key values, the link asked for, the fields wanted and the
    // rows expected. An empty row list still expects the result OK, not an error.
    const struct {
        const char* name;
        QStringList values;
        QString link;
        QStringList fields;
        QList<QStringList> rows;
    } cases[] = {
        {"the step's item with its lock", {"EO-1", "R-ECO", "20"}, "RELATED_ITEM", lock, {{"P-1300", "C", "Locked"}}},
        {"no documents on that step", {"EO-1", "R-ECO", "20"}, "RELATED_DOC", {"DOC.DOC_KEY", "DOC.REVISION"}, {}},
        {"a step without attachments lists nothing, not the order's", {"EO-4", "R-ECO", "10"}, "RELATED_ITEM", lock, {}},
    };
    clsUtils utils;
    for (const auto& c : cases) {
        const QString objects =
            utils.getObjectsXmlForQueryLinksByKeys("EO_ROUTE_STEP", fieldTable(c.fields), list(step), list(c.values), c.link);
        // The case name is printed on failure, since all cases share this line.
        EXPECT_TRUE(rowsetIs(call("QueryStepRelatedObjects", objects, {}), "OK", c.fields, c.rows)) << c.name;
    }
    // Not a step, or no attachment link: refused.
    const QString wrongType = utils.getObjectsXmlForQueryLinksByKeys(
        "EO", fieldTable(lock), list({"EO.EO_ID"}), list({"EO-1"}), "RELATED_ITEM");
    EXPECT_EQ(call("QueryStepRelatedObjects", wrongType, {}).resultCode, "ERROR");
    // The same valid step as in the first case, so the link type alone is the reason for the
    // refusal.
    const QString wrongLink = utils.getObjectsXmlForQueryLinksByKeys("EO_ROUTE_STEP", fieldTable(lock), list(step),
                                                                     list({"EO-1", "R-ECO", "20"}), "CHILD_LINKS");
    EXPECT_EQ(call("QueryStepRelatedObjects", wrongLink, {}).resultCode, "ERROR");
}

TEST_F(ClientAttachedQueries, TopAffectedObjectsWithTheFieldsAfterTheObjects) {
    clsUtils utils;
    const QStringList fields{"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.ITEM_NAME"};
    // Builds the request by hand: the modification as the input object, then ITEM as the type to
    // return, then the selected fields as siblings after both, not nested in the output object.
    const auto objects = [&](const QString& modification) {
        return "<OBJECTS>" +
               utils.getObjByKeysAsXml("MODIFICATION", list({"MODIFICATION.MODIFICATION_ID"}), list({modification}),
                                       "IN_OBJECT", "") +
               "<OUT_OBJECT ID='ITEM'/>" + utils.getSeletedFieldsXml(fieldTable(fields), "ITEM", false) + "</OBJECTS>";
    };
    EXPECT_TRUE(rowsetIs(call("TopAffectedObjects", objects("MOD-1"), {}), "OK", fields,
                         {{"P-1100", "A", "Motor unit"}, {"P-1200", "A", "Pump housing"}}));
    // An unknown ID is answered with OK and no rows, in contrast to the malformed step requests
    // above, which give ERROR.
    EXPECT_TRUE(rowsetIs(call("TopAffectedObjects", objects("MOD-404"), {}), "OK", fields, {}))
        << "an unknown modification affects nothing";
}

}  // namespace
