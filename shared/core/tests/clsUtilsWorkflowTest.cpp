// The engineering-order and workflow-step fragments.

#include "clsUtils.h"
#include "clsUtilsTestSupport.h"

#include "Collection.h"
#include "xml/Xml.h"

#include <initializer_list>
#include <utility>

using namespace clsutilstest;

namespace {


// One step block of the attach and detach requests, for EO-1 on R-ECO.
QString stepBlock(int n, const char* stepId) {
    // The number is part of the element name, so it has to appear in both the opening and the
    // closing tag. With n = 2 the block runs from IN_OBJECT2 to /IN_OBJECT2.
    const QString number = QString::number(n);
    return "<IN_OBJECT" + number +
           "  ID='EO_ROUTE_STEP' TYPE='IN_OBJECTS'><EO_ROUTE_STEP.EO_ID>EO-1</EO_ROUTE_STEP.EO_ID>"
           "<EO_ROUTE_STEP.ROUTE_ID>R-ECO</EO_ROUTE_STEP.ROUTE_ID><EO_ROUTE_STEP.STEP_ID>" +
           QString::fromLatin1(stepId) + "</EO_ROUTE_STEP.STEP_ID></IN_OBJECT" + number + ">";
}

// Derives from the plain GoogleTest base and not from MetaDataFixture, so these tests load no
// object definitions. A builder that starts to need the metadata component would need the other
// fixture here.
class clsUtilsWorkflowTest : public ::testing::Test {
protected:
    clsUtils utils;
};

TEST_F(clsUtilsWorkflowTest, CompleteEO) {
    // Both key elements are followed by a blank, including the last one before the closing tag.
    // The same text is expected from the completing request and from the one with dates.
    const QString objects = "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-1</EO.EO_ID> <EO.ROUTE_ID>R-ECO</EO.ROUTE_ID> "
                            "</IN_OBJECT></OBJECTS>";
    // A description made up of blanks counts as none and gives empty parameters. Once there is
    // other text, it is written untrimmed: the case with two leading blanks and one trailing blank
    // keeps all three.
    const struct {
        const char* name;
        QString description;
        QString params;
    } cases[] = {
        {"suspend: no description", "", ""},
        {"blanks only", "   ", ""},
        {"blanks kept", "  done now ", "<PARAMS><ACTIVITY_DESCRIPTION>  done now </ACTIVITY_DESCRIPTION></PARAMS>"},
        {"typed text escaped", kNasty, "<PARAMS><ACTIVITY_DESCRIPTION>" + kNastyEncoded + "</ACTIVITY_DESCRIPTION></PARAMS>"},
    };
    for (const auto& c : cases) {
        // The parameter text is an output argument. Starting it with a value shows that the call
        // overwrites it even when the result is empty, so a caller may reuse one variable.
        QString params = "previous";
        EXPECT_EQ(utils.getCompleteEORequest("EO-1", "R-ECO", c.description, params), objects) << c.name;
        EXPECT_EQ(params, c.params) << c.name;
    }
    QString params;
    // The dates are passed through as text, without reformatting. ITEMS and DOCS are not arguments
    // of this call; the builder adds both as TRUE.
    EXPECT_EQ(utils.getEORequestWithDates("EO-1", "R-ECO", "09/01/2025", "10/01/2025", params), objects);
    EXPECT_EQ(params, "<PARAMS><OLD_DATE>09/01/2025</OLD_DATE><NEW_DATE>10/01/2025</NEW_DATE><ITEMS>TRUE</ITEMS>"
                      "<DOCS>TRUE</DOCS></PARAMS>");
    // Key values are escaped too.
    EXPECT_EQ(utils.getCompleteEORequest("EO<1>", "R&1", "", params),
              "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO&lt;1&gt;</EO.EO_ID> <EO.ROUTE_ID>R&amp;1</EO.ROUTE_ID> "
              "</IN_OBJECT></OBJECTS>");
}

TEST_F(clsUtilsWorkflowTest, UserTasks) {
    EXPECT_EQ(utils.getCompleteUserTaskRequest("EO-1", "R-ECO", "20"),
              "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID> "
              "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID> <EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID> "
              "</IN_OBJECT></OBJECTS>");
    // A user name is typed data and may hold an apostrophe, which has to be escaped as an entity.
    // OUT_OBJECT names the kind of object asked for and stays empty.
    EXPECT_EQ(utils.getQueryAllUserStepsRequest("o'brien"),
              "<OBJECTS><IN_OBJECT ID='USERS' TYPE='IN_OBJECTS'><USERS.USER_NAME>o&apos;brien</USERS.USER_NAME> "
              "</IN_OBJECT><OUT_OBJECT ID='EO_USER_TASK' TYPE='OUT_OBJECTS' /></OBJECTS>");
    EXPECT_EQ(utils.getReplaceUserParams("ben", "carla&co"),
              "<PARAMS><FROM_USER>ben</FROM_USER><TO_USER>carla&amp;co</TO_USER></PARAMS>");

    // Row 0 supplies the element names and each later row one object. Row 2 becomes IN_OBJECT2,
    // where R&D from the ROUTE_ID column is written as R&amp;D.
    const QVariant tasks = table({{"EO_USER_TASK.EO_ID", "EO_USER_TASK.ROUTE_ID", "EO_USER_TASK.STEP_ID", "EO_USER_TASK.REJECT_EO"},
                                  {"EO-1", "R-ECO", "20", "No"},
                                  {"EO-3", "R&D", "10", "Yes"}});
    EXPECT_EQ(utils.getReplaceUserRequest(tasks),
              "<OBJECTS><IN_OBJECT1 ID='EO_USER_TASK'  TYPE='IN_OBJECTS' ><EO_USER_TASK.EO_ID>EO-1</EO_USER_TASK.EO_ID>"
              "<EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>20</EO_USER_TASK.STEP_ID>"
              "<EO_USER_TASK.REJECT_EO>No</EO_USER_TASK.REJECT_EO></IN_OBJECT1>"
              "<IN_OBJECT2 ID='EO_USER_TASK'  TYPE='IN_OBJECTS' ><EO_USER_TASK.EO_ID>EO-3</EO_USER_TASK.EO_ID>"
              "<EO_USER_TASK.ROUTE_ID>R&amp;D</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>10</EO_USER_TASK.STEP_ID>"
              "<EO_USER_TASK.REJECT_EO>Yes</EO_USER_TASK.REJECT_EO></IN_OBJECT2></OBJECTS>");
    // A table with just its header row is valid input and gives an empty OBJECTS element, even
    // though it has one column instead of four.
    EXPECT_EQ(utils.getReplaceUserRequest(table({{"EO_USER_TASK.EO_ID"}})), "<OBJECTS></OBJECTS>");
    // A one-dimensional list is an array, so it is not refused as a type mismatch; the failure
    // comes from indexing it as a table. This builder adds its own label in front of the
    // description.
    expectError([&] { utils.getReplaceUserRequest(list({"A"})); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:getReplaceUserRequest :" + kSubscript);
}

TEST_F(clsUtilsWorkflowTest, StepKeys) {
    // The step number may be a number or text: 20 and "30" are both accepted. The group step case
    // passes its keys in lower case, so collection keys are found regardless of case, while the
    // value of OBJECT_TYPE is compared exactly.
    const struct {
        const char* name;
        zyl::Collection params;
        QString block;
    } cases[] = {
        {"EO", collection({{"OBJECT_TYPE", "EO"}, {"EO_ID", "EO-1"}, {"ROUTE_ID", "R-ECO"}}),
         "<IN_OBJECT ID='EO' TYPE='IN_OBJECTS'><EO.EO_ID>EO-1</EO.EO_ID><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID></IN_OBJECT>"},
        {"user step", collection({{"OBJECT_TYPE", "EO_ROUTE_USER_STEP"}, {"EO_ID", "EO-1"}, {"ROUTE_ID", "R"}, {"STEP_ID", 20}}),
         "<IN_OBJECT ID='EO_ROUTE_USER_STEP' TYPE='IN_OBJECTS'><EO_ROUTE_USER_STEP.EO_ID>EO-1</EO_ROUTE_USER_STEP.EO_ID>"
         "<EO_ROUTE_USER_STEP.ROUTE_ID>R</EO_ROUTE_USER_STEP.ROUTE_ID><EO_ROUTE_USER_STEP.STEP_ID>20"
         "</EO_ROUTE_USER_STEP.STEP_ID></IN_OBJECT>"},
        {"group step", collection({{"object_type", "EO_ROUTE_GROUP_STEP"}, {"eo_id", "E&1"}, {"route_id", "R"}, {"step_id", "30"}}),
         "<IN_OBJECT ID='EO_ROUTE_GROUP_STEP' TYPE='IN_OBJECTS'><EO_ROUTE_GROUP_STEP.EO_ID>E&amp;1"
         "</EO_ROUTE_GROUP_STEP.EO_ID><EO_ROUTE_GROUP_STEP.ROUTE_ID>R</EO_ROUTE_GROUP_STEP.ROUTE_ID>"
         "<EO_ROUTE_GROUP_STEP.STEP_ID>30</EO_ROUTE_GROUP_STEP.STEP_ID></IN_OBJECT>"},
        // Compared exactly; no other key is read.
        {"eo in lower case", collection({{"OBJECT_TYPE", "eo"}}), ""},
        {"other type", collection({{"OBJECT_TYPE", "ITEM"}}), ""},
    };
    // An unknown type leaves the OBJECTS element empty and raises no error. Those cases pass
    // OBJECT_TYPE alone, which would fail if the builder read the id keys before looking at the
    // type.
    for (const auto& c : cases) EXPECT_EQ(utils.getEOStepKeysXml(c.params), "<OBJECTS>" + c.block + "</OBJECTS>") << c.name;
    // Traps nothing: the collection's own error, without a label.
    expectError([&] { utils.getEOStepKeysXml(collection({{"OBJECT_TYPE", "EO"}, {"EO_ID", "1"}})); },
                zyl::err::InvalidProcedureCall, kNoKey);
}

TEST_F(clsUtilsWorkflowTest, EOWithAnotherObject) {
    // Both lists have a third entry that must not reach the output: these builders use the key and
    // value at indexes 0 and 1 and ignore what follows.
    const QVariant keys = list({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.EXTRA"});
    const QVariant values = list({"P-1300", "C&D", "ignored"});
    const QString keyElements = "<ITEM.ITEM_KEY>P-1300</ITEM.ITEM_KEY><ITEM.REVISION>C&amp;D</ITEM.REVISION>";

    // Unlike the task table, this attribute table has no header: row 0 already holds EO.EO_TYPE
    // and its value. The attributes go into the unnumbered EO object, followed by five numbered
    // objects that alternate between a bare EO and the ITEM keys, starting and ending with EO.
    EXPECT_EQ(utils.getObjectsXmlForCreateEOAndLink("ITEM", keys, values,
                                                    table({{"EO.EO_TYPE", "ECO"}, {"EO.DESCRIPTION", kNasty}})),
              "<OBJECTS><IN_OBJECT ID=\"EO\"><EO.EO_TYPE>ECO</EO.EO_TYPE><EO.DESCRIPTION>" + kNastyEncoded +
                  "</EO.DESCRIPTION></IN_OBJECT><IN_OBJECT1 ID='EO'/><IN_OBJECT2 ID='ITEM'>" + keyElements +
                  "</IN_OBJECT2><IN_OBJECT3 ID='EO'/><IN_OBJECT4 ID='ITEM'>" + keyElements +
                  "</IN_OBJECT4><IN_OBJECT5 ID='EO'/></OBJECTS>");

    // One expected text serves two builders that take the same data differently, one as a keyed
    // collection and the other as separate arguments. A change to one of them must keep the two
    // results equal.
    const QString eoAndObject = "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>EO-1</EO.EO_ID><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID>"
                                "</IN_OBJECT><IN_OBJECT1 ID='ITEM'>" +
                                keyElements + "</IN_OBJECT1></OBJECTS>";
    EXPECT_EQ(utils.getObjectsXmlForEOAndObject(collection(
                  {{"KEYS", keys}, {"VALUES", values}, {"EO_ID", "EO-1"}, {"ROUTE_ID", "R-ECO"}, {"OBJECT_TYPE", "ITEM"}})),
              eoAndObject);
    EXPECT_EQ(utils.getSelkoEoDetachObjectRequest("ITEM", "EO-1", "R-ECO", keys, values), eoAndObject);

    // Failures carry the member's label (first) and the inner builder's.
    expectError([&] { utils.getObjectsXmlForCreateEOAndLink("ITEM", keys, values, QVariant()); }, zyl::err::TypeMismatch,
                "error in clsUtils:getObjectsXmlForCreateEOAndLink :error in clsUtils:getObjectFromArrAsXml :Type mismatch");
    // One key and one value are too few, since index 1 is read as well. The error is raised in the
    // member itself, so there is a single label, unlike the nested pair in the case before.
    expectError([&] { utils.getSelkoEoDetachObjectRequest("ITEM", "EO-1", "R", list({"ITEM.ITEM_KEY"}), list({"P"})); },
                zyl::err::SubscriptOutOfRange, "error in clsUtils:getSelkoEoDetachObjectRequest :" + kSubscript);
    // Without a VALUES entry the collection's own error is raised, and this member puts its label
    // in front of it. getEOStepKeysXml passes the same error on without a label.
    expectError([&] { utils.getObjectsXmlForEOAndObject(collection({{"KEYS", keys}})); }, zyl::err::InvalidProcedureCall,
                "error in clsUtils:getObjectsXmlForEOAndObject :" + kNoKey);
}

TEST_F(clsUtilsWorkflowTest, AttachToAndDetachFromSteps) {
    // Block numbers follow the index in the step list. As index 0 is skipped, "10" at index 1
    // becomes IN_OBJECT1 and "20" at index 2 becomes IN_OBJECT2.
    const QString step = stepBlock(1, "10") + stepBlock(2, "20");
    const QVariant keys = list({"ITEM.ITEM_KEY", "ITEM.REVISION"});
    const QString object = "<IN_OBJECT ID='ITEM'><ITEM.ITEM_KEY>P-1300</ITEM.ITEM_KEY><ITEM.REVISION>C</ITEM.REVISION>"
                           "</IN_OBJECT>";
    // Index 0 of the step list is not read.
    EXPECT_EQ(utils.getStepsAttachObjectRequest(collection({{"CONST_ATTRS", list({"unread", "10", "20"})},
                                                            {"KEYS", keys},
                                                            {"VALUES", list({"P-1300", "C"})},
                                                            {"OBJECT_TYPE", "ITEM"},
                                                            {"EO_ID", "EO-1"},
                                                            {"ROUTE_ID", "R-ECO"}})),
              "<OBJECTS>" + object + step + "</OBJECTS>");

    // One of several objects: the values of member 2.
    zyl::Collection objects;
    // Collection members count from 1, unlike the lists, which start at 0 here. Index 2 in the
    // detach call therefore selects P-1300 with C, and the result equals that of the attach call.
    objects.Add(list({"P-1100", "A"}));
    objects.Add(list({"P-1300", "C"}));
    EXPECT_EQ(utils.getStepsDetachObjectRequest(collection({{"CONST_ATTRS", list({"", "10", "20"})},
                                                            {"KEYS", keys},
                                                            {"VALUES", zyl::vbCollection(objects)},
                                                            {"OBJECT_TYPE", "ITEM"},
                                                            {"EO_ID", "EO-1"},
                                                            {"ROUTE_ID", "R-ECO"}}),
                                                2),
              "<OBJECTS>" + object + step + "</OBJECTS>");

    // No step: EO_ID and ROUTE_ID are not needed.
    EXPECT_EQ(utils.getStepsAttachObjectRequest(collection(
                  {{"CONST_ATTRS", list({"0"})}, {"KEYS", keys}, {"VALUES", list({"P-1300", "C"})}, {"OBJECT_TYPE", "ITEM"}})),
              "<OBJECTS>" + object + "</OBJECTS>");

    // Member 3 of a collection of two is out of range. EO_ID and ROUTE_ID are missing too, so this
    // error also shows that the object's values are read before the step blocks need those keys.
    expectError([&] {
        utils.getStepsDetachObjectRequest(collection({{"CONST_ATTRS", list({"", "10"})},
                                                      {"KEYS", keys},
                                                      {"VALUES", zyl::vbCollection(objects)},
                                                      {"OBJECT_TYPE", "ITEM"}}),
                                          3);
    },
                zyl::err::SubscriptOutOfRange, "error in clsUtils:getStepsDetachObjectRequest :" + kSubscript);
}

TEST_F(clsUtilsWorkflowTest, NoSixteenBitLimitOnSteps) {
    QVariantList steps;
    // The list has 40,001 entries with values equal to their indexes, well beyond 32,767, the
    // largest signed 16-bit number. Index 0 is skipped, so 40,000 blocks result.
    for (int i = 0; i <= 40000; ++i) steps << i;
    const QString xml = utils.getStepsAttachObjectRequest(collection({{"CONST_ATTRS", zyl::vbArray(zyl::VbArray::fromList(steps))},
                                                                      {"KEYS", list({"K1", "K2"})},
                                                                      {"VALUES", list({"1", "2"})},
                                                                      {"OBJECT_TYPE", "ITEM"},
                                                                      {"EO_ID", "E"},
                                                                      {"ROUTE_ID", "R"}}));
    // Checking the end is enough: the last block must carry 40000 both as its number and as its
    // step id, which a wrapped or truncated counter would not produce.
    EXPECT_TRUE(xml.endsWith("<EO_ROUTE_STEP.STEP_ID>40000</EO_ROUTE_STEP.STEP_ID></IN_OBJECT40000></OBJECTS>"));
}

}  // namespace
