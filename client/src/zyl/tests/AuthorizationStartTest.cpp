// The start of the authorization component with the downloaded rules.

#include "modGlobals.h"

#include "ZylTestSupport.h"

#include "zylauth.h"

#include "Automation.h"

#include <gtest/gtest.h>

namespace {

// Every test gets a new tree, so the rules file exists in the download folder only where the test
// itself writes it.
class AuthorizationStartTest : public ::testing::Test {
protected:
    // Registered again before each test, because the last test removes the component and the
    // registration outlives the fixture.
    void SetUp() override { registerZylAuthComponent(); }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(AuthorizationStartTest, TheDownloadedRulesAnswerOk) {
    zyltest::writeFile(m_tree.folder("DOWNLOAD_DIR") + "pdmauth.xml",
                       zyltest::readFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../../data/KvoPLM/config/download/pdmauth.xml")));
    QString answer;
    modGlobals::InitAuthorization(answer);
    EXPECT_EQ(answer, "OK");
    EXPECT_NE(modGlobals::Authorization(), nullptr);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(AuthorizationStartTest, AMissingRulesFileIsTheComponentsRefusalShownAndReturned) {
    QString answer;
    modGlobals::InitAuthorization(answer);
    EXPECT_TRUE(answer.startsWith("Unable to read the authorization rules.")) << answer.toStdString();
    const auto& boxes = zyltest::scriptedDialogs().records();
    ASSERT_EQ(boxes.size(), 1);
    // The refusal reaches the user and the caller with one wording, so the box is compared with
    // the returned answer itself.
    EXPECT_EQ(boxes.at(0).text, answer);
    EXPECT_EQ(boxes.at(0).buttons(), zyl::vb::OKOnly);
    EXPECT_EQ(boxes.at(0).icon(), 0);
}

TEST_F(AuthorizationStartTest, AnErrorAnswersInitAuthorizationFailedWithoutABox) {
    zyl::unregisterComponent("zylauth.Authorization");
    // Starts as "OK" so that the test passes only if the failure overwrites the caller's variable;
    // an untouched argument would read as success.
    QString answer = "OK";
    modGlobals::InitAuthorization(answer);
    EXPECT_EQ(answer, "Error: InitAuthorization Failed");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

}  // namespace
