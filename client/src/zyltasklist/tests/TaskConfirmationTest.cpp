// The confirmations of the actions: the second approval with the user's name and password
// (checked by the server), the approval box, and the reason for cancelling a rejected order.

#include "Automation.h"
#include "IMetaData.h"
#include "PdmTestServer.h"
#include "TaskListTestSupport.h"
#include "TestSupport.h"
#include "clsTaskList.h"
#include "frmCancelReason.h"
#include "frmDoubleApprove.h"
#include "modEnvironment.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace tasklisttest;

namespace {

// A downloaded or settings file replaced for a test and put back afterwards; the metadata
// component is told to read the server preferences again.
class ConfirmationFiles {
public:
    // The saved bytes are read through the paths, so the paths must be initialised first. C++
    // initialises members in the order they are declared, not in the order of this list, which is
    // why the fields below stand as they do.
    ConfirmationFiles()
        : m_prefs(modEnvironment::GetFolderPath("DOWNLOAD_DIR") + "prefs.xml"),
          m_zylpref(modEnvironment::GetFolderPath("SETTINGS_DIR") + "zylpref.xml"),
          m_savedPrefs(zyltest::readFile(m_prefs)),
          m_savedZylpref(zyltest::readFile(m_zylpref)) {}
    // Both files are written back whether or not the test changed them. The reread comes last,
    // because it has to find the restored server preferences on disk; otherwise the next test
    // would start with this test's values.
    ~ConfirmationFiles() {
        zyltest::writeFile(m_prefs, m_savedPrefs);
        zyltest::writeFile(m_zylpref, m_savedZylpref);
        rereadPreferences();
    }
    // Replaces the whole file: records of an earlier call, and the shipped ones, are gone
    // afterwards. Names and values go into the attributes as they are, so they must not hold
    // quotes, ampersands or angle brackets.
    void serverPreferences(const QList<QPair<QString, QString>>& records) {
        QByteArray text = "<SERVER_PREFERENCES VERSION=\"1\">";
        for (const auto& [name, value] : records)
            text += "<Record CLASS_ID=\"*\" PREF_NAME=\"" + name.toUtf8() + "\" PREF_VALUE=\"" + value.toUtf8() + "\"/>";
        zyltest::writeFile(m_prefs, text + "</SERVER_PREFERENCES>");
        rereadPreferences();
    }
    // Starts from the saved bytes, not from the file on disk, so a second call does not build on
    // the first. The replacement needs the exact element with value 0 in the saved file; without a
    // match the file is written unchanged.
    void approveConfirmation(const char* value) {
        QByteArray text = m_savedZylpref;
        text.replace("<CHK_APPROVE_TASK_CONFIRM VALUE=\"0\"/>", QByteArray("<CHK_APPROVE_TASK_CONFIRM VALUE=\"") + value + "\"/>");
        zyltest::writeFile(m_zylpref, text);
    }

private:
    // The path is the same at each call. It is handed over for its effect, the rereading of a file
    // whose content has changed.
    void rereadPreferences() {
        const auto meta = zyl::createObjectAs<IMetaData>(QStringLiteral("zylmetadata2.IMetaData"));
        meta->setPreferencesFullPath(m_prefs);
    }
    // Declared ahead of the saved bytes because the constructor reads the files through these
    // paths.
    QString m_prefs, m_zylpref;
    QByteArray m_savedPrefs, m_savedZylpref;
};

// Leaves ben with step 20 of EO-1 accepted and ready to approve, and with the relay, progress log
// and box records emptied, so that a test sees just what its own action causes.
class TaskConfirmations : public ::testing::Test {
protected:
    void SetUp() override {
        reseed();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // loaded engine and an approvable first task.
        ASSERT_TRUE(m_engine.load());
        m_engine.Refresh();
        // The step is accepted first; the check below confirms that the listed task then offers
        // the approval.
        m_engine.AcceptTask("20", "EO-1", "R-ECO");
        ASSERT_EQ(m_engine.Tasks().Item(1)->ActionApprove(), 1);
        // Loading, listing and accepting have left requests and codes behind. They are dropped
        // here because the tests compare complete code lists and look for absent requests.
        m_relay.clear();
        m_log.clear();
        zyltest::scriptedDialogs().clear();
    }
    QStringList boxTexts() const {
        QStringList out;
        for (const auto& r : zyltest::scriptedDialogs().records()) out << r.text;
        return out;
    }

    // The order of these members matters. The log takes the engine's address and so follows it;
    // the engine is destroyed before the relay, the files and the dialog scope, which it may still
    // use while it lives.
    zyltest::ScriptedDialogsScope m_dialogs;
    ConfirmationFiles m_files;
    RequestRelay m_relay;
    clsTaskList m_engine;
    ProgressLog m_log{&m_engine};
};

// The cases share one engine and one task, so their order counts: the first five must leave the
// task in the list, and the approving case comes last because it empties the list.
TEST_F(TaskConfirmations, TheSecondApprovalGivesItsWordAndOnlyOKApproves) {
    // Lower case here and upper case in the next test: both switch the second approval on.
    m_files.serverPreferences({{"TASK_APPROVE_DOUBLE", "yes"}});
    m_files.approveConfirmation("1");  // never asked when the second approval is
    // The verified column tells where a case is stopped. A name that differs in case and a blank
    // name are turned down before any request, while a wrong password is found by the server. The
    // password goes there untrimmed: with a trailing blank, "ben-pw " is invalid.
    const struct {
        const char* what;
        const char* user;
        const char* password;
        const char* button;  // "ok", "cancel", "close"
        const char* word;
        const char* box;     // part of the box's text, "" for none
        bool verified;       // the server was asked
    } cases[] = {
        {"a name in another case", "BEN", "ben-pw", "ok", "MISMATCH", "BEN", false},
        {"a blank name", "  ", "ben-pw", "ok", "EMPTY_USERNAME", "Type your user name", false},
        {"a wrong password", "ben", "wrong", "ok", "INVALID_PASSWORD", "password is not valid", true},
        {"a password with a trailing blank", "ben", "ben-pw ", "ok", "INVALID_PASSWORD", "password is not valid", true},
        {"Cancel", "ben", "ben-pw", "cancel", "CANCEL", "was cancelled", false},
        {"the right name and password", "ben", "ben-pw", "ok", "OK", "", true},
    };
    for (const auto& c : cases) {
        m_relay.clear();
        m_log.clear();
        zyltest::scriptedDialogs().clear();
        // Proves that the handler ran to the point of filling the form. An ASSERT inside the
        // lambda only leaves the lambda, so the loop would otherwise go on unaware.
        bool filled = false;
        // Registered before ApproveTask, because the dialog opens and closes within that call.
        zyltest::whenModalShown([&](QDialog* d) {
            auto* form = qobject_cast<frmDoubleApprove*>(d);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), "Confirm step 20 of EO-1");
            EXPECT_TRUE(form->cmdOK()->isDefault());
            EXPECT_EQ(form->txtUserName()->text(), "ben") << "the user name filled in";
            EXPECT_EQ(form->txtPassword()->text(), "");
            EXPECT_EQ(form->txtPassword()->echoMode(), QLineEdit::Password);
            form->txtUserName()->setText(QString::fromLatin1(c.user));
            form->txtPassword()->setText(QString::fromLatin1(c.password));
            filled = true;
            if (QByteArray(c.button) == "ok") form->cmdOK()->click();
            if (QByteArray(c.button) == "cancel") form->cmdCancel()->click();
            // A click runs its slot before it returns, so the password box can be checked straight
            // away, while the form still exists.
            EXPECT_EQ(form->txtPassword()->text(), "") << "the box is cleared after use";
        });
        m_engine.ApproveTask("20", "EO-1", "R-ECO");
        EXPECT_TRUE(filled) << c.what;
        EXPECT_EQ(m_engine.DoubleApproveResult(), c.word) << c.what;
        EXPECT_EQ(m_relay.methods().contains("VerifyCredentials"), c.verified) << c.what;
        // Compares two truths: StepApprove must be there when the word is OK and must be missing
        // for the other words.
        EXPECT_EQ(m_relay.methods().contains("StepApprove"), QByteArray(c.word) == "OK") << c.what;
        // The check ends at the opening of the password element, so it pins the name and the order
        // of the parameters but not how the password is written. In cases that send no
        // verification the loop checks nothing.
        for (const QByteArray& body : m_relay.bodies()) {
            if (body.contains("<Name>VerifyCredentials</Name>")) {
                EXPECT_TRUE(body.contains("<PARAMS><USER_NAME>ben</USER_NAME><PASSWORD>")) << c.what;
            }
        }
        if (QByteArray(c.box).isEmpty()) {
            EXPECT_TRUE(boxTexts().isEmpty()) << c.what << ": " << boxTexts().join("|").toStdString();
        } else {
            ASSERT_EQ(boxTexts().size(), 1) << c.what;
            EXPECT_TRUE(boxTexts().first().contains(QString::fromLatin1(c.box))) << c.what << ": " << boxTexts().first().toStdString();
            EXPECT_EQ(zyltest::scriptedDialogs().records().first().icon(), zyl::vb::Information);
            // This holds for the wrong passwords too, although they reach the server: the
            // verification raises no progress codes of its own.
            EXPECT_EQ(m_log.codes, QList<qint32>{}) << c.what << ": nothing sent, nothing raised";
        }
    }
    EXPECT_EQ(m_engine.TasksCount(), 0) << "approved at last";
}

TEST_F(TaskConfirmations, ClosingTheApprovalAnyOtherWayCancelsEvenAfterAnEarlierOK) {
    m_files.serverPreferences({{"TASK_APPROVE_DOUBLE", "YES"}});
    // Were the old word not overwritten on closing, ApproveTask would find OK and send the
    // approval.
    m_engine.setDoubleApproveResult("OK");  // left by an earlier approval
    // In Qt, Escape and the window's close button also end in reject(), so this stands for the
    // ways out that press neither button of the form.
    zyltest::whenModalShown([](QDialog* d) { d->reject(); });
    m_engine.ApproveTask("20", "EO-1", "R-ECO");
    EXPECT_EQ(m_engine.DoubleApproveResult(), "CANCEL");
    EXPECT_FALSE(m_relay.methods().contains("StepApprove"));
}

TEST_F(TaskConfirmations, TheApprovalBoxAsksWithRouteAndOrder) {
    // The second approval has to be off, since it takes the place of the box.
    m_files.serverPreferences({{"TASK_APPROVE_DOUBLE", "no"}});
    m_files.approveConfirmation("1");
    // The answer is planned before the action, because the box is answered while ApproveTask runs.
    zyltest::scriptedDialogs().planButton(zyl::vb::Cancel);
    m_engine.ApproveTask("20", "EO-1", "R-ECO");
    EXPECT_TRUE(m_log.codes.isEmpty()) << "nothing after the permission check";
    EXPECT_TRUE(m_relay.methods().isEmpty());
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    const auto box = zyltest::scriptedDialogs().records().first();
    EXPECT_EQ(box.text, "Do you want to approve step R-ECO of EO-1?");
    EXPECT_EQ(box.title, "Approve step R-ECO of EO-1");
    EXPECT_EQ(box.buttons(), zyl::vb::OKCancel);
    // Zero means that no icon flag is set, unlike the Information boxes of the second approval.
    EXPECT_EQ(box.icon(), 0);

    // The first box's record is dropped and a new answer planned for the second round, which runs
    // on the same, still unapproved task.
    zyltest::scriptedDialogs().clear();
    zyltest::scriptedDialogs().planButton(zyl::vb::OK);
    m_engine.ApproveTask("20", "EO-1", "R-ECO");
    // The tail 33, 32, 3, 47 is what a plain Refresh raises, so the approval ends with a new
    // listing. Cancelling an order gives the same list with 27 in place of 20.
    EXPECT_EQ(m_log.codes, (QList<qint32>{0, 1, 2, 20, 33, 32, 3, 47}));
}

// ben rejects EO-1 to himself, so he holds a rejected order to cancel.
class CancelReason : public TaskConfirmations {
protected:
    // Builds on the accepted step of the base fixture. Rejecting to ben himself keeps the order in
    // his own list, where it now offers the cancellation; the traffic of the rejection is cleared
    // again at the end.
    void SetUp() override {
        TaskConfirmations::SetUp();
        m_engine.RejectTask("20", "EO-1", "R-ECO", "ben", "to cancel");
        ASSERT_EQ(m_engine.TasksCount(), 1);
        ASSERT_EQ(m_engine.Tasks().Item(1)->ActionCancelRejectedEO(), 1);
        m_relay.clear();
        m_log.clear();
    }
};

// Yes in any letter case asks for the reason (the shipped preferences write "YES"); anything
// else cancels without one.
class CancelReasonByPreference : public CancelReason, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

// The handler is set only where a dialog is due. Elsewhere "shown" stays false, and the comparison
// after the action covers both directions.
TEST_P(CancelReasonByPreference, YesInAnyCaseAsksForTheReason) {
    const auto [value, asked] = GetParam();
    m_files.serverPreferences({{"WF_MANDATORY_COMMENTS", value}});
    bool shown = false;
    if (asked)
        zyltest::whenModalShown([&shown](QDialog* d) {
            auto* form = qobject_cast<frmCancelReason*>(d);
            ASSERT_NE(form, nullptr);
            shown = true;
            form->txtCancelReason()->setPlainText("no second source");
            form->cmdOK()->click();
        });
    m_engine.CancelEOTask("20", "EO-1", "R-ECO");
    EXPECT_EQ(shown, asked) << value;
    // The codes are the same with and without the dialog: the preference changes the text that is
    // sent, not the course of the action.
    EXPECT_EQ(m_log.codes, (QList<qint32>{0, 1, 2, 27, 33, 32, 3, 47})) << value;
    // Request 0 is the cancellation itself, since SetUp cleared the relay. The description element
    // is sent even when no reason was asked for.
    EXPECT_EQ(m_relay.fragment(0, "PARAMS"), asked ? "<PARAMS><ACTIVITY_DESCRIPTION>no second source</ACTIVITY_DESCRIPTION></PARAMS>"
                                                   : "<PARAMS><ACTIVITY_DESCRIPTION></ACTIVITY_DESCRIPTION></PARAMS>")
        << value;
}

INSTANTIATE_TEST_SUITE_P(Values, CancelReasonByPreference,
                         ::testing::Values(std::make_pair("YES", true), std::make_pair("Yes", true), std::make_pair("yes", true),
                                           std::make_pair("NO", false), std::make_pair("", false)));

// Three blanks are refused but two line breaks pass, so the check ignores blanks and not white
// space in general. Both attempts happen in one dialog, which the second OK closes.
TEST_F(CancelReason, ABlankReasonIsRefusedAndLineBreaksAccepted) {
    m_files.serverPreferences({{"WF_MANDATORY_COMMENTS", "Yes"}});
    zyltest::whenModalShown([](QDialog* d) {
        auto* form = qobject_cast<frmCancelReason*>(d);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Reason for cancelling EO-1");
        form->txtCancelReason()->setPlainText("   ");
        form->cmdOK()->click();
        EXPECT_TRUE(form->isVisible()) << "refused: the dialog stays";
        form->txtCancelReason()->setPlainText("\n\n");
        form->cmdOK()->click();
    });
    m_engine.CancelEOTask("20", "EO-1", "R-ECO");
    // One box for two clicks on OK: the line breaks raised no further objection.
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records().first().text, "Type the reason for the cancellation.");
    EXPECT_EQ(m_log.codes, (QList<qint32>{0, 1, 2, 27, 33, 32, 3, 47}));
    // Each line break travels as a numeric character reference, so the reason reaches the server
    // unshortened.
    EXPECT_EQ(m_relay.fragment(0, "PARAMS"), "<PARAMS><ACTIVITY_DESCRIPTION>&#10;&#10;</ACTIVITY_DESCRIPTION></PARAMS>");
}

TEST_F(CancelReason, ClosingTheReasonDialogAbortsTheCancel) {
    m_files.serverPreferences({{"WF_MANDATORY_COMMENTS", "Yes"}});
    // The handler leaves without typing a reason; the engine must take this as giving up the
    // cancellation, not as an empty reason.
    zyltest::whenModalShown([](QDialog* d) { d->reject(); });
    m_engine.CancelEOTask("20", "EO-1", "R-ECO");
    EXPECT_TRUE(m_log.codes.isEmpty());
    EXPECT_TRUE(m_relay.methods().isEmpty()) << "nothing is sent";
    // The rejected order stays listed and can still be cancelled later.
    EXPECT_EQ(m_engine.TasksCount(), 1);
}

}  // namespace
