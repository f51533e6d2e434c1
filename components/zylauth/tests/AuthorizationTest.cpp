// The authorization component over "pdmauth.xml".
#include "Authorization.h"
#include "zylauth.h"

#include "Automation.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"
#include "modEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The order inside DESIGNER matters: the CHECK_OUT allowance stands before the bare CHECK_OUT
// denial, which catches everything the allowance leaves over. ID_Send2TP appears in two
// NONE_PROJECT elements to test that repeats are dropped. VALID_COMMANDS carries blanks and a
// trailing ";" to test the trimming, and FUTURE is an unknown element that reading must skip.
const char* const kRules = R"(<?xml version="1.0" encoding="UTF-8"?>
<PDM_AUTHORIZATION VERSION="1">
  <USER_TYPE ID="DESIGNER">
    <VALID_COMMANDS> ID_Save ; ID_Check_Out ;</VALID_COMMANDS>
    <REMOVE_ACTIONS>DeleteObject;MakeRoot</REMOVE_ACTIONS>
    <DENY ACTION="MAKE_OBSOLETE"/>
    <ALLOW ACTION="CHECK_OUT" OBJECT_TYPE="ITEM;DOC" STATUS="RELEASED"/>
    <DENY ACTION="CHECK_OUT"/>
    <ALLOW ACTION="UPDATE_LINK" LINK_STATUS="UNDEFINED;"/>
    <ALLOW ACTION="LINK_TO_CHILD" ITEM_CLASS="ASSEMBLY" SPACE_MODE="Work-in-progress"/>
    <ALLOW ACTION="DROP" DRAGGED_STATUS="RELEASED"/>
    <DENY ACTION="*" STATUS="OBSOLETE"/>
  </USER_TYPE>
  <USER_TYPE ID="*">
    <REMOVE_ACTIONS>DeleteAllRevisions</REMOVE_ACTIONS>
    <ALLOW ACTION="ID_Change_Pwd"/>
    <ALLOW ACTION="SEND2ERP" STATUS="RELEASED"/>
  </USER_TYPE>
  <NONE_PROJECT OBJECT_TYPE="ITEM;DOC" COMMANDS="ID_Create_Drp;ID_Send2TP"/>
  <NONE_PROJECT OBJECT_TYPE="*" COMMANDS="ID_Send2TP;ID_Project"/>
  <BY_VALUE ACTION="SEND2ERP" VALUES="YES;Y"/>
  <FUTURE>later versions may add elements</FUTURE>
</PDM_AUTHORIZATION>
)";

// Gives each test a fresh component already loaded with kRules from a temporary folder, which
// tests may also use for files of their own.
class AuthorizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("pdmauth.xml"));
        zyltest::writeFile(m_path, kRules);
        QString status;
        m_auth.Init(m_path, QString(), status);
        // Stops the test here, since a component without rules would refuse everything and let the
        // expected refusals pass for the wrong reason.
        ASSERT_EQ(status, "OK");
    }

    // IAuthorization_Authorize by name with the arguments a caller passes.
    bool authorize(QVariantList arguments) {
        // Going by name lets the cases pass fewer than ten arguments, as in "three arguments,
        // unknown user type".
        return zyl::CBool(zyl::CallByName(&m_auth, QStringLiteral("IAuthorization_Authorize"), arguments));
    }

    QTemporaryDir m_dir;
    QString m_path;
    zylauth::Authorization m_auth;
};

// The first matching rule of the user type, then of "*", decides; no match refuses.
TEST_F(AuthorizationTest, FirstMatchingRuleDecides) {
    const QVariant missing = zyl::vbMissing();
    const struct {
        const char* what;
        QVariantList arguments;
        bool allowed;
    } cases[] = {
        // Ten arguments: user type, action, lookup, object type, status, link status, -, item class, -, mode.
        {"check-out of a released item",
         {"DESIGNER", "CHECK_OUT", "", "ITEM", "RELEASED", "", missing, "PART", "", "Released"}, true},
        {"check-out of a work-in-progress item",
         {"DESIGNER", "CHECK_OUT", "", "ITEM", "UNDEFINED", "", missing, "PART", "", "Released"}, false},
        {"check-out of a released folder", {"DESIGNER", "CHECK_OUT", "", "FOLDER", "RELEASED"}, false},
        {"user type in other letters", {"designer", "CHECK_OUT", "", "DOC", "RELEASED"}, true},
        {"action in other letters", {"DESIGNER", "check_out", "", "DOC", "RELEASED"}, false},
        {"an empty entry accepts the empty link status",
         {"DESIGNER", "UPDATE_LINK", "", "ITEM", "UNDEFINED", "", missing, "", "", ""}, true},
        {"link status listed", {"DESIGNER", "UPDATE_LINK", "", "ITEM", "UNDEFINED", "UNDEFINED"}, true},
        {"link status not listed", {"DESIGNER", "UPDATE_LINK", "", "ITEM", "UNDEFINED", "RELEASED"}, false},
        {"item class and mode",
         {"DESIGNER", "LINK_TO_CHILD", "", "ITEM", "UNDEFINED", "", missing, "ASSEMBLY", "", "Work-in-progress"}, true},
        {"mode left out counts as empty",
         {"DESIGNER", "LINK_TO_CHILD", "", "ITEM", "UNDEFINED", "", missing, "ASSEMBLY", ""}, false},
        {"deny before the general rules", {"DESIGNER", "MAKE_OBSOLETE", "", "ITEM", "RELEASED"}, false},
        {"a rule of every user type", {"DESIGNER", "ID_Change_Pwd", ""}, true},
        {"three arguments, unknown user type", {"VIEWER", "ID_Change_Pwd", ""}, true},
        {"nine arguments", {"VIEWER", "SEND2ERP", "", "ITEM", "RELEASED", "", missing, "PART", ""}, true},
        {"no rule matches", {"DESIGNER", "DELETE", "", "ITEM", "UNDEFINED"}, false},
        {"empty action", {"DESIGNER", "", "", "ITEM", "RELEASED"}, false},
    };
    // Two cases traced: a released FOLDER fails OBJECT_TYPE="ITEM;DOC" and falls to the bare
    // CHECK_OUT denial. VIEWER has no element of its own, so SEND2ERP on RELEASED is allowed by
    // the second rule of "*".
    for (const auto& c : cases) EXPECT_EQ(authorize(c.arguments), c.allowed) << c.what;

    // Seven arguments, as the attached workspaces ask.
    EXPECT_TRUE(authorize({"DESIGNER", "CHECK_OUT", "OK", "ITEM", "RELEASED", "", ""}));
    // By object and by a pair of objects.
    EXPECT_TRUE(m_auth.IAuthorization_IAuthorizeByObject("DESIGNER", "CHECK_OUT", "DOC", "", "RELEASED"));
    // UNDEFINED is not in STATUS="RELEASED", so the next rule, the denial of CHECK_OUT without
    // conditions, decides.
    EXPECT_FALSE(m_auth.IAuthorization_IAuthorizeByObject("DESIGNER", "CHECK_OUT", "DOC", "", "UNDEFINED"));
    // The target is UNDEFINED and the dragged object RELEASED, so this passes only if the two
    // statuses are not mixed up.
    EXPECT_TRUE(m_auth.IAuthorization_IAuthorizeByPairOfObjects("DESIGNER", "DROP", "ITEM", "UNDEFINED", "RELEASED", ""));
    // Here no rule matches at all: the DROP rule wants a RELEASED dragged object and the "*"
    // denial an OBSOLETE target, so the default refusal answers.
    EXPECT_FALSE(m_auth.IAuthorization_IAuthorizeByPairOfObjects("DESIGNER", "DROP", "ITEM", "UNDEFINED", "UNDEFINED", ""));
}

// The lists the owners of command bars take.
TEST_F(AuthorizationTest, AnswersTheLists) {
    // Read from " ID_Save ; ID_Check_Out ;": the blanks and the empty last entry are gone.
    EXPECT_EQ(m_auth.IAuthorization_getValidCommands("DESIGNER"), "ID_Save;ID_Check_Out");
    EXPECT_EQ(m_auth.IAuthorization_getValidCommands("VIEWER"), "") << "no list: no restriction";
    // DeleteAllRevisions of the "*" element is absent, because the own list replaces the general
    // one.
    EXPECT_EQ(m_auth.IAuthorization_getRemoveActionByUser("DESIGNER"), "DeleteObject;MakeRoot");
    EXPECT_EQ(m_auth.IAuthorization_getRemoveActionByUser("VIEWER"), "DeleteAllRevisions") << "the \"*\" list";
    // Both NONE_PROJECT elements apply to ITEM; ID_Send2TP stays at its first place and is not
    // repeated.
    EXPECT_EQ(m_auth.IAuthorization_getActionsNoneProject("ITEM"), "[ID_Create_Drp][ID_Send2TP][ID_Project]");
    // EO is named in no element, so only the commands of OBJECT_TYPE="*" remain.
    EXPECT_EQ(m_auth.IAuthorization_getActionsNoneProject("EO"), "[ID_Send2TP][ID_Project]");
    EXPECT_TRUE(m_auth.IAuthorization_IAuthorizeByObjType("SEND2ERP", "Y"));
    // The action has a rule, but "N" is not among "YES;Y".
    EXPECT_FALSE(m_auth.IAuthorization_IAuthorizeByObjType("SEND2ERP", "N"));
    EXPECT_FALSE(m_auth.IAuthorization_IAuthorizeByObjType("SEND2PCF", "Y")) << "no rule: refused";
}

// Without readable rules nothing is allowed and the status says why.
TEST_F(AuthorizationTest, FailsClosedWithoutRules) {
    const struct {
        const char* what;
        const char* text;  // nullptr: no file
    } cases[] = {
        {"no file", nullptr},
        {"not XML", "<PDM_AUTHORIZATION>"},
        {"other root", "<RULES/>"},
        {"rule without action", "<PDM_AUTHORIZATION><USER_TYPE ID='A'><ALLOW/></USER_TYPE></PDM_AUTHORIZATION>"},
        {"user type twice",
         "<PDM_AUTHORIZATION><USER_TYPE ID='A'/><USER_TYPE ID='a'/></PDM_AUTHORIZATION>"},
        {"bracket in a command",
         "<PDM_AUTHORIZATION><NONE_PROJECT OBJECT_TYPE='ITEM' COMMANDS='[X]'/></PDM_AUTHORIZATION>"},
    };
    // Each case uses a new component, so nothing carries over from a file read before. "User type
    // twice" gives 'A' and 'a', which differ only in case and therefore collide.
    for (const auto& c : cases) {
        const QString path = m_dir.filePath(QStringLiteral("bad.xml"));
        // All cases share one path, so what an earlier one wrote is removed first; the case
        // without text needs the file to be absent.
        QFile::remove(path);
        if (c.text) zyltest::writeFile(path, c.text);
        zylauth::Authorization auth;
        // A named list, because Init writes its status into the third argument and the test reads
        // it back from there.
        QVariantList arguments{path, QString(), QString()};
        zyl::CallByName(&auth, QStringLiteral("Init"), arguments);
        const QString status = zyl::vbText(arguments[2]);
        EXPECT_NE(status, "OK") << c.what;
        EXPECT_FALSE(status.isEmpty()) << c.what;
        // The failed Init also keeps the default file from being read, so this refusal does not
        // depend on what the machine has in its download folder.
        EXPECT_FALSE(auth.IAuthorization_Authorize("GENERAL ADMINISTRATOR", "ID_Change_Pwd", "", "", "", "", "", "",
                                                   "", ""))
            << c.what;
        // In the bracket case this shows that a refused file leaves nothing behind, although its
        // NONE_PROJECT names ITEM.
        EXPECT_EQ(auth.IAuthorization_getActionsNoneProject("ITEM"), "") << c.what;
    }
}

// Rules nested 200,000 levels deep (in an element of a later version) are read without
// recursion, and the rules beside them decide as ever.
TEST_F(AuthorizationTest, RulesNested200000LevelsDeepAreReadWithoutRecursion) {
    const QString path = m_dir.filePath(QStringLiteral("deep.xml"));
    // The deep part lies in an element that the rules skip by name, so the test bears on the XML
    // layer below them: parsing the tree and releasing it again must not use a stack frame per
    // level.
    zyltest::writeFile(path, "<PDM_AUTHORIZATION><USER_TYPE ID=\"*\"><ALLOW ACTION=\"ID_Change_Pwd\"/></USER_TYPE>"
                             "<FUTURE>" + QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000) +
                                 "</FUTURE></PDM_AUTHORIZATION>");
    zylauth::Authorization auth;
    QString status;
    auth.Init(path, QString(), status);
    EXPECT_EQ(status, "OK");
    // The rule stands before the deep element in the file, and its answer shows that the whole
    // document was accepted.
    EXPECT_TRUE(auth.IAuthorization_Authorize("DESIGNER", "ID_Change_Pwd", "", "", "", "", "", "", "", ""));
}

// A component asked before Init reads "pdmauth.xml" of the per-user download folder.
TEST(AuthorizationDefaultFile, ReadsThePerUserFileOnFirstQuestion) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const zyltest::AppDataScope appData(dir.path(), modEnvironment::ResetCache);
    // The folders below the temporary directory must match what defaultRulesFile() builds while
    // the scope is in force.
    zyltest::writeFile(dir.filePath(QStringLiteral("KvoPLM/config/download/pdmauth.xml")),
                       "<PDM_AUTHORIZATION><USER_TYPE ID='VIEWER'><ALLOW ACTION='LOOK'/></USER_TYPE>"
                       "</PDM_AUTHORIZATION>");

    // Has to come before the creation by id, which finds the component through the registry.
    registerZylAuthComponent();
    // The id is in lower case on purpose: the registry must find "zylauth.Authorization" all the
    // same. Init is not called.
    auto auth = zyl::createObjectAs<IAuthorization>(QStringLiteral("zylauth.authorization"));
    // This first question triggers the read of the default file. The empty object type and status
    // do no harm, as the rule sets no conditions.
    EXPECT_TRUE(auth->IAuthorization_IAuthorizeByObject("VIEWER", "LOOK", "", "", ""));
    // Answered from the rules already loaded; LOOK is the only action they allow.
    EXPECT_FALSE(auth->IAuthorization_IAuthorizeByObject("VIEWER", "TOUCH", "", "", ""));
}

// The rules the installation ships read, and give the user types of the server their due.
TEST(AuthorizationShippedFile, ReadsAndDecides) {
    zylauth::Authorization auth;
    QString status;
    // Reads the real data file of the source tree, so an edit to the shipped rules can fail this
    // test without any change to the code.
    auth.Init(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/pdmauth.xml"), QString(), status);
    // An unreadable file would still satisfy every EXPECT_FALSE below, so the test must not go on
    // without "OK".
    ASSERT_EQ(status, "OK");
    EXPECT_TRUE(auth.IAuthorization_Authorize("GENERAL ADMINISTRATOR", "MAKE_OBSOLETE", "", "ITEM", "RELEASED", "", "",
                                              "", "", ""));
    EXPECT_FALSE(auth.IAuthorization_Authorize("DESIGNER", "MAKE_OBSOLETE", "", "ITEM", "RELEASED", "", "", "", "", ""));
    EXPECT_TRUE(auth.IAuthorization_Authorize("DESIGNER", "CHECK_OUT", "", "ITEM", "RELEASED", "", "", "", "", ""));
    EXPECT_FALSE(auth.IAuthorization_Authorize("DESIGNER", "CHECK_OUT", "", "ITEM", "UNDEFINED", "", "", "", "", ""));
    EXPECT_FALSE(auth.IAuthorization_Authorize("VIEWER", "UPDATE", "", "ITEM", "UNDEFINED", "", "", "", "", ""));
    // The object facts are empty here, so the shipped rule that allows this must not demand a
    // value for any of them.
    EXPECT_TRUE(auth.IAuthorization_Authorize("VIEWER", "ID_Change_Pwd", "", "", "", "", "", "", "", ""));
    EXPECT_EQ(auth.IAuthorization_getActionsNoneProject("ITEM"), "[ID_Create_Drp]");

    // The version commands are offered only on the status they apply to, to every user type
    // that has them.
    const struct {
        const char* action;
        const char* status;
        bool offered;
    } byStatus[] = {
        {"MAKE_OBSOLETE", "RELEASED", true},     {"MAKE_OBSOLETE", "OBSOLETE", false},
        {"MAKE_OBSOLETE", "UNDEFINED", false},   {"RESTORE_OBSOLETE", "OBSOLETE", true},
        {"RESTORE_OBSOLETE", "RELEASED", false}, {"UNDO_CHECK_IN", "RELEASED", true},
        {"UNDO_CHECK_IN", "UNDEFINED", false},   {"UNDO_CHECK_IN", "UNDER_CHANGE", false},
    };
    // Three user types times eight pairs make 24 questions; the message names the user type,
    // action and status of the one that fails.
    for (const char* userType : {"GENERAL ADMINISTRATOR", "PROJECT ADMINISTRATOR", "MANAGER"})
        for (const auto& c : byStatus)
            EXPECT_EQ(auth.IAuthorization_Authorize(userType, c.action, "", "ITEM", c.status, "", "", "", "", ""), c.offered)
                << userType << " " << c.action << " on " << c.status;
    // DESIGNER is asked apart from the loop, because it may undo a check-in but not make an item
    // obsolete, as checked above.
    EXPECT_TRUE(auth.IAuthorization_Authorize("DESIGNER", "UNDO_CHECK_IN", "", "ITEM", "RELEASED", "", "", "", "", ""));
    EXPECT_FALSE(auth.IAuthorization_Authorize("DESIGNER", "UNDO_CHECK_IN", "", "ITEM", "UNDEFINED", "", "", "", "", ""));
}

}  // namespace
