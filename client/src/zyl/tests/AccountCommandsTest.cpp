// The account commands without a server: what the password dialog receives from the
// connection details, and the critical boxes without a connection or a component. (The
// contact record against a real connection is in MainProgramTest.)

#include "AccountDialogFakes.h"
#include "MainFrame.h"
#include "ZylTestSupport.h"

#include "Dialogs.h"
#include "Variant.h"
#include "ExpectedCriticalError.h"

#include <gtest/gtest.h>

namespace {

QVariant accountDetails(const QList<QPair<const char*, const char*>>& pairs) {
    zyl::VbArray array = zyl::VbArray::make2(0, 1, 0, int(pairs.size()) - 1);
    for (int i = 0; i < pairs.size(); ++i) {
        array.set(0, i, QString::fromUtf8(pairs.at(i).first));
        array.set(1, i, QString::fromUtf8(pairs.at(i).second));
    }
    return zyl::vbArray(array);
}

class AccountCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakePasswordDialog::registerFake();
        FakeAttributesDialog::registerFake();
    }
    void TearDown() override {
        FakePasswordDialog::unregisterFake();
        FakeAttributesDialog::unregisterFake();
    }
    static QList<zyl::ScriptedDialogs::Record> accountBoxes() { return zyltest::scriptedDialogs().records(); }

    zyltests::ProgramTree m_tree;
    zyltest::ScriptedDialogsScope m_dialogs;
};

// The dialog gets the resource file, always "NOT_ADMIN", and the user and connection names of
// the details (the last pair of a name counts; a missing one is "").
TEST_F(AccountCommandsTest, ChangePasswordHandsTheDialogTheIdentityOfTheDetails) {
    const QString resFile = m_tree.folder("DOWNLOAD_DIR") + "zylres.xml";
    struct Case {
        QList<QPair<const char*, const char*>> pairs;
        const char* user;
        const char* connection;
    };
    const Case cases[] = {
        {{{"USER_NAME", "anna"}, {"PROJECT_ID", "P100"}, {"CONNECTION_NAME", "local"}}, "anna", "local"},
        {{{"USER_NAME", "anna"}, {"SITE", "1"}}, "anna", ""},
        {{{"CONNECTION_NAME", "first"}, {"USER_NAME", "a"}, {"USER_NAME", "b"}, {"CONNECTION_NAME", "second"}}, "b",
         "second"},
        {{{"user_name", "lower"}, {"PROJECT_ID", "P100"}}, "", ""},
    };
    for (const Case& c : cases) {
        FakePasswordDialog::calls().clear();
        MainFrame frame;
        frame.setConnectionDetails(accountDetails(c.pairs));
        frame.ChangePassword();
        EXPECT_EQ(FakePasswordDialog::calls(),
                  (QStringList{QStringLiteral("Init|%1|NOT_ADMIN|%2|%3").arg(resFile, QString::fromUtf8(c.user),
                                                                             QString::fromUtf8(c.connection)),
                               "Show"}));
    }
    EXPECT_TRUE(accountBoxes().isEmpty());
}

// Without a connection (no details, no Host), or without the dialog component: the command's
// own critical box, and no dialog is shown.
TEST_F(AccountCommandsTest, AccountCommandsReportWhatTheyLack) {
    zyltest::ExpectedCriticalError reported1(QStringLiteral("MainFrame:ChangePassword"));
    zyltest::ExpectedCriticalError reported2(QStringLiteral("MainFrame:UpdateContactInfo"));
    struct Case {
        const char* command;
        bool connected;  // details of a connection set
        bool component;  // the dialog component offered
    };
    const Case cases[] = {
        {"ChangePassword", false, true},
        {"ChangePassword", true, false},
        {"UpdateContactInfo", false, true},
        {"UpdateContactInfo", true, true},  // details, but no workspace manager with a Host
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        FakePasswordDialog::calls().clear();
        FakeAttributesDialog::showings().clear();
        if (!c.component) FakePasswordDialog::unregisterFake();
        MainFrame frame;
        if (c.connected) frame.setConnectionDetails(accountDetails({{"USER_NAME", "anna"}}));
        EXPECT_TRUE(frame.CmdManagerClick(QString::fromLatin1(c.command))) << c.command;
        ASSERT_EQ(accountBoxes().size(), 1) << c.command;
        EXPECT_TRUE(accountBoxes().first().details.contains(QStringLiteral(".MainFrame:") + c.command))
            << accountBoxes().first().text.toStdString();
        EXPECT_EQ(accountBoxes().first().icon(), zyl::vb::Critical);
        if (!c.component) {
            EXPECT_TRUE(accountBoxes().first().details.contains("#:429")) << accountBoxes().first().details.toStdString();
        }
        EXPECT_TRUE(FakePasswordDialog::calls().isEmpty()) << c.command;
        EXPECT_TRUE(FakeAttributesDialog::showings().isEmpty()) << c.command;
        FakePasswordDialog::registerFake();
    }
}

}  // namespace
