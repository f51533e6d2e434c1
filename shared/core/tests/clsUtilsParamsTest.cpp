// The parameters fragments, the method template, the transpositions and the old
// escaping entry point.

#include "clsUtils.h"
#include "clsUtilsTestSupport.h"

#include "Dispatch.h"
#include "xml/Xml.h"

using namespace clsutilstest;

namespace {


// Checks the clsUtils methods that write small PARAMS fragments, fill a method template, swap the
// rows and columns of a table and encode text. The fragments are compared as whole strings, so
// element order, blanks and empty elements are part of what is fixed here. Some methods are also
// called by name through zyl::CallByName, which must give the same kind of result as a direct
// call. Every test gets a fresh clsUtils from the fixture and depends on no other test.
class clsUtilsParamsTest : public ::testing::Test {
protected:
    clsUtils utils;
};

TEST_F(clsUtilsParamsTest, PartlistParams) {
    // The mode is put in upper case and work-in-progress is shortened to WIP. Date is written even
    // when empty, while an option of blanks only drops REVISION_OPTION altogether; " 2 " is kept
    // with its blanks.
    const struct {
        const char* mode;
        const char* date;
        QString option;
        QString expected;
    } cases[] = {
        {" Work-in-progress ", "", "", "<PARAMS><Mode>WIP</Mode><Date></Date></PARAMS>"},
        {"fixed", "03/07/2024", "   ", "<PARAMS><Mode>FIXED</Mode><Date>03/07/2024</Date></PARAMS>"},
        {"Released", "", " 2 ", "<PARAMS><Mode>RELEASED</Mode><Date></Date><REVISION_OPTION> 2 </REVISION_OPTION></PARAMS>"},
        // Only the working mode is stripped; other modes keep their blanks.
        {" fixed ", "", "ALL_REVISIONS",
         "<PARAMS><Mode> FIXED </Mode><Date></Date><REVISION_OPTION>ALL_REVISIONS</REVISION_OPTION></PARAMS>"},
        {"wip", "a<b", kNasty,
         "<PARAMS><Mode>WIP</Mode><Date>a&lt;b</Date><REVISION_OPTION>" + kNastyEncoded + "</REVISION_OPTION></PARAMS>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils.GetParamsXmlForPartlistRequest(c.mode, c.date, c.option), c.expected) << c.mode;
}

TEST_F(clsUtilsParamsTest, QueryTreeParams) {
    // Levels is written as given, with 0 and -3 both accepted, and empty flags leave empty
    // elements instead of removing them.
    EXPECT_EQ(utils.getParamsXmlForQueryTreeRequest("WORK-IN-PROGRESS", "03/07/2024", 0, "No", "Yes"),
              "<PARAMS><Mode>WIP</Mode><Date>03/07/2024</Date><Levels>0</Levels><CheckLastLevel>No</CheckLastLevel>"
              "<IsRoot>Yes</IsRoot></PARAMS>");
    EXPECT_EQ(utils.getParamsXmlForQueryTreeRequest("released", "", -3, "", ""),
              "<PARAMS><Mode>RELEASED</Mode><Date></Date><Levels>-3</Levels><CheckLastLevel></CheckLastLevel>"
              "<IsRoot></IsRoot></PARAMS>");
}

TEST_F(clsUtilsParamsTest, DeleteAndMultiMethodParamsEscapeOnce) {
    EXPECT_EQ(utils.GetParamsXMLForDeleteObjRequest("Yes"), "<PARAMS><DeleteAll>Yes</DeleteAll></PARAMS>");
    EXPECT_EQ(utils.GetParamsXMLForDeleteObjRequest(kNasty), "<PARAMS><DeleteAll>" + kNastyEncoded + "</DeleteAll></PARAMS>");

    // The body already holds a&amp;b, so one more escaping must turn it into a&amp;amp;b. One
    // parse then returns exactly this text.
    const QString body = "<Method><Name>UpdateObj</Name><OBJECTS><X>a&amp;b</X></OBJECTS></Method>";
    const QString params = utils.GetParamsXMLForMultiMethodRequest(body);
    EXPECT_EQ(params, "<PARAMS><RequestBody>&lt;Method&gt;&lt;Name&gt;UpdateObj&lt;/Name&gt;&lt;OBJECTS&gt;&lt;X&gt;"
                      "a&amp;amp;b&lt;/X&gt;&lt;/OBJECTS&gt;&lt;/Method&gt;</RequestBody></PARAMS>");
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(params));
    EXPECT_EQ(doc.selectSingleNode("/PARAMS/RequestBody").text(), body);

    // Published: reachable by name.
    EXPECT_EQ(zyl::CallByName(&utils, "GetParamsXMLForDeleteObjRequest", QVariantList{"No"}),
              QVariant("<PARAMS><DeleteAll>No</DeleteAll></PARAMS>"));
    // The name is in lower case on purpose: the lookup by name ignores case and must still find
    // the method.
    EXPECT_EQ(zyl::CallByName(&utils, "getparamsxmlformultimethodrequest", QVariantList{"<a/>"}),
              QVariant("<PARAMS><RequestBody>&lt;a/&gt;</RequestBody></PARAMS>"));
}

TEST_F(clsUtilsParamsTest, CategoryMethodRequest) {
    // Both placeholders occur twice, so replacing only the first occurrence would fail. The
    // Request tags around the methods are missing from the expected text because the method
    // removes them.
    const QString methodTemplate =
        "<Request><Method><Name>%CATEGORY_METHOD%</Name><MethodID>%METHOD_ID%</MethodID></Method>"
        "<Method><Name>%CATEGORY_METHOD%</Name><MethodID>%METHOD_ID%</MethodID></Method></Request>";
    const auto expected = [](const QString& id) {
        return "<Method><Name>InCategory</Name><MethodID>" + id + "</MethodID></Method><Method><Name>InCategory</Name>"
               "<MethodID>" + id + "</MethodID></Method>";
    };
    // Only an identification of exactly two entries gets a REV part; with one or three entries
    // just the first is used. The values are escaped before they go into the template, so P&1
    // becomes P&amp;1.
    const struct {
        const char* name;
        QVariant identification;
        QString id;
    } cases[] = {
        {"id and revision", list({"P-1000", "A"}), "ID=P-1000, REV=A"},
        {"id only", list({"P-1000"}), "ID=P-1000"},
        {"three entries", list({"P-1000", "A", "x"}), "ID=P-1000"},
        {"escaped", list({"P&1", "<A>"}), "ID=P&amp;1, REV=&lt;A&gt;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils.getCategoryMethodRequest(methodTemplate, "InCategory", c.identification), expected(c.id)) << c.name;
    // Replacements are case-sensitive.
    EXPECT_EQ(utils.getCategoryMethodRequest("%category_method% %METHOD_ID%<request>", "M", list({"1"})),
              "%category_method% ID=1<request>");
    // No label: the platform's own error.
    expectError([&] { utils.getCategoryMethodRequest(methodTemplate, "M", "P-1000"); }, zyl::err::TypeMismatch,
                "Type mismatch");
}

TEST_F(clsUtilsParamsTest, Transpositions) {
    const QVariant source = table({{"A", "1"}, {"B", "2"}, {"C", "3"}});  // 3 x 2
    const QVariant transposed = utils.TransposeArray(source);
    EXPECT_EQ(transposed, table({{"A", "B", "C"}, {"1", "2", "3"}}));
    // Transposing twice must restore the 3 x 2 table, which also shows that no cell is lost for a
    // table that is not square.
    EXPECT_EQ(utils.TransposeArray(transposed), source);

    // Row 0 of this result stays unset, so the source column A, B, C does not appear in it. Source
    // column 1 lands in row 1, which puts "1" at (1, 0) and "3" at (1, 2).
    const zyl::VbArray base1 = zyl::toArray(utils.TransposeArrayBase1(source));
    ASSERT_EQ(base1.ubound(1), 1);
    ASSERT_EQ(base1.ubound(2), 2);
    for (int c = 0; c <= 2; ++c) EXPECT_FALSE(base1.at(0, c).isValid()) << c;
    EXPECT_EQ(base1.at(1, 0), QVariant("1"));
    EXPECT_EQ(base1.at(1, 2), QVariant("3"));

    // A plain list is an array but has no second dimension, hence the subscript error; text is no
    // array at all and gives a type mismatch below.
    expectError([&] { utils.TransposeArray(list({"A"})); }, zyl::err::SubscriptOutOfRange,
                "error in clsUtils:TransposeArray :Subscript out of range");
    expectError([&] { utils.TransposeArrayBase1("A"); }, zyl::err::TypeMismatch,
                "error in clsUtils:TransposeArrayBase1 :Type mismatch");
}

TEST_F(clsUtilsParamsTest, OldEncodeAnswersTheEncodedTextWithoutAMessage) {
    // The scope has to exist before the first call, so that the check at the end can show that no
    // dialog was recorded.
    zyltest::ScriptedDialogsScope dialogs;
    QVariant text = kNasty;
    EXPECT_EQ(utils.strXMLEncode(text), kNastyEncoded);
    // The argument is a variant that the caller keeps, and it must still hold the unescaped text
    // after the call.
    EXPECT_EQ(text, QVariant(kNasty));
    // A number is accepted as well and comes back as text, 12 as "12".
    QVariantList args{QVariant(12)};
    EXPECT_EQ(zyl::CallByName(&utils, "strXMLEncode", args), QVariant("12"));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

}  // namespace
