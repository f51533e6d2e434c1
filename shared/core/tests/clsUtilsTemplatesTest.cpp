// Template associations, route queries and escalation events.

#include "clsUtils.h"
#include "clsUtilsTestSupport.h"

#include "Collection.h"
#include "xml/Xml.h"

#include <initializer_list>
#include <utility>

using namespace clsutilstest;

namespace {


// Checks the XML text that clsUtils builds for template associations, route queries and escalation
// events by comparing it character for character with the expected string. A test packs its
// arguments into a keyed collection, often with a table variant inside, calls one builder and
// compares the result. Failures are checked through expectError, which needs both the error number
// and the full description to match. The metadata fixture registers its component before a test
// and again after it, so a test may remove the component without affecting the next one. Because
// whole strings are compared, a changed blank, quote style or element order in a builder fails
// here.
class clsUtilsTemplatesTest : public MetaDataFixture {
protected:
    // GoogleTest constructs a new fixture object for each test, so nothing a builder might keep in
    // this object carries over from one test to another.
    clsUtils utils;
};

// The association element shared by the create and update expectations. It has no ASSOCIATION_ID,
// since create sends none; the update expectation puts one in front of these children.
const QString kAssociation =
    "<IN_OBJECT ID='TEMPLATE_ASSOCIATION' TYPE='IN_OBJECTS'><TEMPLATE_ASSOCIATION.OBJECT_TYPE>ITEM"
    "</TEMPLATE_ASSOCIATION.OBJECT_TYPE><TEMPLATE_ASSOCIATION.EO_TYPE>ECO</TEMPLATE_ASSOCIATION.EO_TYPE>"
    "<TEMPLATE_ASSOCIATION.ROUTE_ID>R-ECO</TEMPLATE_ASSOCIATION.ROUTE_ID></IN_OBJECT>";

TEST_F(clsUtilsTemplatesTest, TemplateAssociations) {
    // Row 0 is a header and produces no output. From row 1 on, column 0 becomes the element name
    // and column 1 its escaped text, so two data rows give the two elements in the block below.
    const QVariant attrs = table({{"header", "row"}, {"ZZ_TEMPLATE.PRIORITY", "1"}, {"ZZ_TEMPLATE.NOTE", kNasty}});
    const QString attributeBlock = "<IN_OBJECT1 ID='ZZ_TEMPLATE' TYPE='IN_OBJECTS'><ZZ_TEMPLATE.PRIORITY>1"
                                   "</ZZ_TEMPLATE.PRIORITY><ZZ_TEMPLATE.NOTE>" +
                                   kNastyEncoded + "</ZZ_TEMPLATE.NOTE></IN_OBJECT1>";
    // DB_OBJECT_TYPE is passed as zz_template but expected as ID='ZZ_TEMPLATE', so the builder
    // must change it to upper case. The element names inside the block come from the table as they
    // stand.
    EXPECT_EQ(utils.getCreateTemplateAssociationXml(collection({{"ATTRS", attrs},
                                                                {"OBJECT_TYPE", "ITEM"},
                                                                {"EO_TYPE", "ECO"},
                                                                {"ROUTE", "R-ECO"},
                                                                {"DB_OBJECT_TYPE", "zz_template"}})),
              "<OBJECTS>" + kAssociation + attributeBlock + "</OBJECTS>");
    // Row 0 only: no attribute block, and DB_OBJECT_TYPE is not needed.
    EXPECT_EQ(utils.getCreateTemplateAssociationXml(collection(
                  {{"ATTRS", table({{"header", "row"}})}, {"OBJECT_TYPE", "ITEM"}, {"EO_TYPE", "ECO"}, {"ROUTE", "R-ECO"}})),
              "<OBJECTS>" + kAssociation + "</OBJECTS>");
    // Update differs from create by one element: ASSOCIATION_ID comes first inside the
    // association. The expected text therefore writes the opening tag and the id itself, then uses
    // mid() to skip the same opening tag in kAssociation and append the rest.
    EXPECT_EQ(utils.getUpdateTemplateAssociationXml(collection({{"ATTRS", attrs},
                                                                {"TEMPLATE_ASSOCIATION.ASSOCIATION_ID", "TA-7"},
                                                                {"OBJECT_TYPE", "ITEM"},
                                                                {"EO_TYPE", "ECO"},
                                                                {"ROUTE", "R-ECO"},
                                                                {"DB_OBJECT_TYPE", "ZZ_TEMPLATE"}})),
              "<OBJECTS><IN_OBJECT ID='TEMPLATE_ASSOCIATION' TYPE='IN_OBJECTS'><TEMPLATE_ASSOCIATION.ASSOCIATION_ID>TA-7"
              "</TEMPLATE_ASSOCIATION.ASSOCIATION_ID>" +
                  kAssociation.mid(QStringLiteral("<IN_OBJECT ID='TEMPLATE_ASSOCIATION' TYPE='IN_OBJECTS'>").size()) +
                  attributeBlock + "</OBJECTS>");
    // Every value is escaped, the object type as well.
    EXPECT_TRUE(utils.getCreateTemplateAssociationXml(collection({{"ATTRS", table({{"h", "r"}})},
                                                                  {"OBJECT_TYPE", "A<B"},
                                                                  {"EO_TYPE", ""},
                                                                  {"ROUTE", ""}}))
                    .contains("<TEMPLATE_ASSOCIATION.OBJECT_TYPE>A&lt;B</TEMPLATE_ASSOCIATION.OBJECT_TYPE>"));
    // Trapping nothing: the collection's own error.
    expectError([&] { utils.getCreateTemplateAssociationXml(collection({{"ATTRS", table({{"h", "r"}})}})); },
                zyl::err::InvalidProcedureCall, kNoKey);
    // OBJECT_TYPE, EO_TYPE and ROUTE are missing here as well, yet a type mismatch is expected
    // rather than the missing key error. This fixes the order: ATTRS has to be found unusable as a
    // table before the other keys are read.
    expectError([&] { utils.getCreateTemplateAssociationXml(collection({{"ATTRS", "none"}})); }, zyl::err::TypeMismatch,
                "Type mismatch");

    // This builder puts a blank after each key element, unlike the association builders above. The
    // blanks are part of the compared text.
    EXPECT_EQ(utils.getQueryMappingCondition("ITEM", "TA&7"),
              "<OBJECTS><IN_OBJECT ID='TEMPLATE_ASSOCIATION' TYPE='IN_OBJECTS'><TEMPLATE_ASSOCIATION.OBJECT_TYPE>ITEM"
              "</TEMPLATE_ASSOCIATION.OBJECT_TYPE> <TEMPLATE_ASSOCIATION.ASSOCIATION_ID>TA&amp;7"
              "</TEMPLATE_ASSOCIATION.ASSOCIATION_ID> </IN_OBJECT></OBJECTS>");
}

TEST_F(clsUtilsTemplatesTest, Routes) {
    // No field list is passed, so the two ROUTE fields in SELECT_FIELDS come from the builder
    // itself. Its IN_OBJECT has no TYPE attribute but keeps a blank before the closing bracket.
    EXPECT_EQ(utils.getQueryTemplateRoutesXml(collection({{"OBJECT_TYPE", "ITEM"}, {"EO_TYPE", "ECO"}})),
              "<OBJECTS><IN_OBJECT ID='TEMPLATE_ASSOCIATION' ><TEMPLATE_ASSOCIATION.OBJECT_TYPE>ITEM"
              "</TEMPLATE_ASSOCIATION.OBJECT_TYPE><TEMPLATE_ASSOCIATION.EO_TYPE>ECO</TEMPLATE_ASSOCIATION.EO_TYPE>"
              "</IN_OBJECT><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ROUTE.ROUTE_ID></ROUTE.ROUTE_ID>"
              "<ROUTE.EO_TYPE></ROUTE.EO_TYPE></SELECT_FIELDS></OBJECTS>");
    // The names come from column 0 of the field table. The TRG mark that fieldTable puts in column
    // 1 must not show up in the result.
    EXPECT_EQ(utils.getQueryRoutesXml(collection({{"FIELDS", fieldTable({"ROUTE.DESCRIPTION"})}})),
              "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ROUTE.DESCRIPTION></ROUTE.DESCRIPTION>"
              "</SELECT_FIELDS></OBJECTS>");
    // The selected-fields builder's error reaches the caller with its own label only.
    removeMetaDataComponent();
    // The text ALL in place of a table makes the builder need the metadata component, which was
    // removed one line earlier. The removal has to stay behind the calls that expect success.
    expectError([&] { utils.getQueryRoutesXml(collection({{"FIELDS", "ALL"}})); }, zyl::err::CannotCreateObject,
                "error in clsUtils:getSeletedFieldsXml :ActiveX component can't create object");
}

TEST_F(clsUtilsTemplatesTest, EscalationSubscriptions) {
    const QString eo = "<IN_OBJECT ID='EO' TYPE='IN_OBJECTS'><EO.EO_ID>EO-1</EO.EO_ID><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID>"
                       "</IN_OBJECT>";
    // An empty variant and an empty string both count as no messages: the EO block is still
    // written, without subscription blocks and without an error. Other text is a type mismatch, as
    // the end of this test shows.
    for (const QVariant& none : {QVariant(), QVariant(QString())})
        EXPECT_EQ(utils.getEOEscalationSubscribeXml(collection({{"EO_ID", "EO-1"}, {"ROUTE_ID", "R-ECO"}, {"MESSAGES", none}})),
                  "<OBJECTS>" + eo + "</OBJECTS>");
    // The columns are user, role and message, but the output order is role, message, user. Row 0
    // is the header, so ben in row 1 becomes IN_OBJECT1 and carla in row 2 becomes IN_OBJECT2; the
    // unnumbered EO block follows them.
    const QVariant messages = table({{"USER", "ROLE", "MESSAGE"}, {"ben", "APPROVER", kNasty}, {"carla", "OWNER", "late"}});
    EXPECT_EQ(utils.getEOEscalationSubscribeXml(collection({{"EO_ID", "EO-1"}, {"ROUTE_ID", "R-ECO"}, {"MESSAGES", messages}})),
              "<OBJECTS><IN_OBJECT1 ID='EO_ESCALATION_SUBSCRIBE' TYPE='IN_OBJECTS'><EO_ESCALATION_SUBSCRIBE.EO_USER_ROLE>"
              "APPROVER</EO_ESCALATION_SUBSCRIBE.EO_USER_ROLE><EO_ESCALATION_SUBSCRIBE.MESSAGE>" +
                  kNastyEncoded +
                  "</EO_ESCALATION_SUBSCRIBE.MESSAGE><EO_ESCALATION_SUBSCRIBE.USER_NAME>ben"
                  "</EO_ESCALATION_SUBSCRIBE.USER_NAME></IN_OBJECT1><IN_OBJECT2 ID='EO_ESCALATION_SUBSCRIBE' "
                  "TYPE='IN_OBJECTS'><EO_ESCALATION_SUBSCRIBE.EO_USER_ROLE>OWNER</EO_ESCALATION_SUBSCRIBE.EO_USER_ROLE>"
                  "<EO_ESCALATION_SUBSCRIBE.MESSAGE>late</EO_ESCALATION_SUBSCRIBE.MESSAGE>"
                  "<EO_ESCALATION_SUBSCRIBE.USER_NAME>carla</EO_ESCALATION_SUBSCRIBE.USER_NAME></IN_OBJECT2>" +
                  eo + "</OBJECTS>");
    expectError([&] {
        utils.getEOEscalationSubscribeXml(collection({{"EO_ID", "EO-1"}, {"ROUTE_ID", "R"}, {"MESSAGES", "text"}}));
    },
                zyl::err::TypeMismatch, "Type mismatch");
}

TEST_F(clsUtilsTemplatesTest, EscalationMethod) {
    // %METHOD_ID% is expected literally in the result, so the builder must leave the placeholder
    // unreplaced.
    const QString fill = "<?fill MethodID=\"%METHOD_ID%\"";
    const QString response = " Location=\"//MethodResponse/DeResult/xml/\"";
    // The runs of blanks differ between the three attributes and must match exactly. Before
    // SourceAttribute there are two, two and one; before Attribute there are three, two and three,
    // for EO_ID, ROUTE_ID and STEP_ID in turn.
    const auto stepSubject = [&](const QString& type) {
        return "<IN_OBJECT id=\"EO_ROUTE_USER_STEP\"><ATTRS><ATTR id=\"EO_ROUTE_USER_STEP.EO_ID\" >" + fill + response +
               "  SourceAttribute=\"" + type + ".EO_ID\"   Attribute=\"value\" ?></ATTR>"
               "<ATTR id=\"EO_ROUTE_USER_STEP.ROUTE_ID\" >" +
               fill + response + "  SourceAttribute=\"" + type +
               ".ROUTE_ID\"  Attribute=\"value\" ?></ATTR><ATTR id=\"EO_ROUTE_USER_STEP.STEP_ID\" >" + fill + response +
               " SourceAttribute=\"" + type + ".STEP_ID\"   Attribute=\"value\" ?></ATTR></ATTRS></IN_OBJECT>";
    };
    const struct {
        const char* type;
        QString subject;
    } cases[] = {
        {"EO", "<IN_OBJECT id=\"EO\"><ATTRS><ATTR id=\"EO.EO_ID\" >" + fill +
                   " Location=\"//EO/EO.EO_ID\"  Attribute=\"value\" ?></ATTR><ATTR id=\"EO.ROUTE_ID\" >" + fill +
                   " Location=\"//EO/EO.ROUTE_ID\"  Attribute=\"value\" ?></ATTR></ATTRS></IN_OBJECT>"},
        {"EO_ROUTE_USER_STEP", stepSubject("EO_ROUTE_USER_STEP")},
        // The group step keeps the user step's identifiers; only its locations name it.
        {"EO_ROUTE_GROUP_STEP", stepSubject("EO_ROUTE_GROUP_STEP")},
        {"eo", ""},
        {"ITEM", ""},
    };
    // An unknown type, or a known one in lower case, yields a method without a subject instead of
    // an error. The type is streamed into the failure message to tell the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(utils.getSetEscalationEventsMethodXml(collection({{"MESSAGES", QVariant()}, {"OBJECT_TYPE", c.type}})),
                  "<Method><Name>SetEscalationEvents</Name>" + c.subject + "</Method>")
            << c.type;

    // A message holding quotes is escaped inside its value attribute.
    const QVariant messages = table({{"USER", "ROLE", "MESSAGE"}, {"ben", "APPROVER", kNasty}});
    // The type other has no subject, so the result holds just the subscription object and can be
    // compared whole.
    const QString method =
        utils.getSetEscalationEventsMethodXml(collection({{"MESSAGES", messages}, {"OBJECT_TYPE", "other"}}));
    EXPECT_EQ(method, "<Method><Name>SetEscalationEvents</Name><IN_OBJECT id=\"EO_ESCALATION_SUBSCRIBE\"><ATTRS>"
                      "<ATTR id=\"EO_ESCALATION_SUBSCRIBE.EO_USER_ROLE\" value=\"APPROVER\" />"
                      "<ATTR id=\"EO_ESCALATION_SUBSCRIBE.MESSAGE\" value=\"" +
                          kNastyEncoded +
                          "\" /><ATTR id=\"EO_ESCALATION_SUBSCRIBE.USER_NAME\" value=\"ben\" /></ATTRS></IN_OBJECT>"
                          "</Method>");
    // Comparing strings does not prove that the result is usable XML. Parsing it and reading the
    // attribute back must return the unescaped kNasty.
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(method));
    EXPECT_EQ(doc.selectSingleNode("//ATTR[@id='EO_ESCALATION_SUBSCRIBE.MESSAGE']/@value").text(), kNasty);

    // The whole method with a subject parses: the fill instructions are processing instructions.
    ASSERT_TRUE(doc.loadXML(utils.getSetEscalationEventsMethodXml(
        collection({{"MESSAGES", messages}, {"OBJECT_TYPE", "EO_ROUTE_GROUP_STEP"}}))));
    // The group step is found under an EO_ROUTE_USER_STEP id, in line with the table above. A
    // count of 1 shows that the parser took the fill text as a processing instruction and not as
    // character data.
    EXPECT_EQ(doc.selectNodes("//ATTR[@id='EO_ROUTE_USER_STEP.STEP_ID']/processing-instruction('fill')").length(), 1);
}

}  // namespace
