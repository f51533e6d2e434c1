// The change of the session user's own password ("ChangePassword").

#include "ServerFixture.h"

using namespace pdmtest;

namespace {

class ChangePasswordTest : public ServerSuite {
protected:
    static QByteArray changePassword(const QString& session, const QString& oldPassword, const QString& newPassword) {
        return send(request(sessionInfo(session), "ChangePassword", QByteArray(),
                            params({{"OLD_PASSWORD", oldPassword}, {"NEW_PASSWORD", newPassword}})));
    }
};

// anna changes her password: the next login needs the new one and the old one is refused;
// a session opened before stays usable. She then changes it back for the rest of the suite.
TEST_F(ChangePasswordTest, TheNewPasswordLogsInAndTheOldOneIsRefused) {
    EXPECT_EQ(changePassword(annaSession(), "anna-pw", "n3w & <secret>"), okReply("ChangePassword", "<DeResult></DeResult>"));
    EXPECT_TRUE(server().login("anna", "anna-pw").isEmpty());
    const QString fresh = server().login("anna", "n3w & <secret>", "P100");
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_EQ(changePassword(fresh, "n3w & <secret>", "anna-pw"), okReply("ChangePassword", "<DeResult></DeResult>"));
    EXPECT_FALSE(server().login("anna", "anna-pw").isEmpty());
}

// Refusals change nothing: the password in use still logs in.
TEST_F(ChangePasswordTest, RefusalsKeepThePassword) {
    struct Case {
        const char* what;
        const char* oldPassword;
        const char* newPassword;
        const char* resultCode;
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {"wrong old password", "not-bens", "x", "FAILED", "E-060001-AUTH-LOGIN_FAILED", "the old password is wrong"},
        {"empty old password", "", "x", "FAILED", "E-060001-AUTH-LOGIN_FAILED", "the old password is wrong"},
        {"empty new password", "ben-pw", "", "ERROR", "E-000006-REQ-BAD_VALUE", "the new password is empty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changePassword(benSession(), c.oldPassword, c.newPassword),
                  methodReply("ChangePassword", QString::fromLatin1(c.resultCode), message(c.code, c.text), "<DeResult></DeResult>"))
            << c.what;
        EXPECT_FALSE(server().login("ben", "ben-pw").isEmpty()) << c.what;
    }
}

}  // namespace
