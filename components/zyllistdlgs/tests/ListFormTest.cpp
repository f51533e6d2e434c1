// The list dialog: rows from a request it sends to the loopback server (or from a rowset),
// shown in a real dialog (offscreen) and chosen by check boxes or selection.
#include "ListForm.h"
#include "zyllistdlgs.h"

#include "PdmTestServer.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "modEnvironment.h"
#include "zylcomm2.h"
#include "zylres.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Ends in a slash because file names are appended directly; SetUp copies the UI definition from
// here.
const QString kDownload = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/");

// Clicks the real button, so the dialog's own accept and reject connections are exercised. The
// dialog must hold a button box, as the result of the search is not checked.
void press(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

// Finds the list by the object name Show gives it; null when the dialog has none.
QTreeWidget* listOf(QDialog* dialog) { return dialog->findChild<QTreeWidget*>(QStringLiteral("lstObjects")); }

// Only the session varies: a session from login lets the server list the projects, an invented one
// makes it refuse.
QString request(const QString& session) {
    return QStringLiteral("<Request><ConnectInfo><USER_NAME>anna</USER_NAME><PASSWORD></PASSWORD><PROJECT_ID></PROJECT_ID>"
                          "<SESSION_ID>%1</SESSION_ID></ConnectInfo><Method><Name>GetUserProjects</Name><MethodID>1</MethodID>"
                          "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"></IN_OBJECT></OBJECTS></Method></Request>")
        .arg(session);
}

// Contains "rs:data", so Show lists it without a server. The rows anna, ben and carla have the
// indexes 0, 1 and 2, which the tests below rely on.
const char* const kRowset =
    "<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>"
    "<z:row USERS.USER_NAME=\"anna\" USERS.FULL_NAME=\"Anna Berg\"></z:row>"
    "<z:row USERS.USER_NAME=\"ben\" USERS.FULL_NAME=\"Ben Okafor\"></z:row>"
    "<z:row USERS.USER_NAME=\"carla\" USERS.FULL_NAME=\"Carla Diaz\"></z:row></rs:data></xml>";

// Gives each test its own application data folder and an empty record of message boxes. No client
// configuration is written unless the test calls configure.
class ListFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Has to come before the folders are asked for, since the files written below belong under
        // the temporary directory.
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        registerZylComm2Component();
        registerZylResComponent();
        m_download = modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR"));
        zyltest::writeFile(m_download + QStringLiteral("ui_def.xml"), zyltest::readFile(kDownload + QStringLiteral("ui_def.xml")));
        // Deliberately sparse: the project id and Cancel have texts, while the project name and OK
        // have none, so both the found text and the fallback can be seen.
        zyltest::writeFile(m_download + QStringLiteral("zylres.xml"),
                           "<RESOURCES VERSION=\"1\"><TEXT ID=\"LBL_PROJECT_PROJECT_ID\">Project</TEXT>"
                           "<TEXT ID=\"BTN_CANCEL\">Close</TEXT></RESOURCES>");
        // Message boxes are counted by the tests, so records left from before must not be
        // included.
        zyltest::scriptedDialogs().clear();
    }
    void TearDown() override {
        zyltest::scriptedDialogs().clear();
        m_appData.reset();
    }
    // Call it after the server has started, because host and port are written as they are now. The
    // first arg call fills %1 and %2 together, the second puts the port into %3.
    void configure(const pdmtest::TestServer& server) {
        zyltest::writeFile(modEnvironment::GetFolderPath(QStringLiteral("CONFIG_DIR")) + QStringLiteral("ClientConfig.xml"),
                           QStringLiteral("<ClientConfig><ServletRelPath>%1</ServletRelPath><CommClassID>zylcomm2.Icomm</CommClassID>"
                                          "<ServerName>%2</ServerName><PortNumber>%3</PortNumber></ClientConfig>")
                               .arg(server.servletPath(), server.host())
                               .arg(server.port())
                               .toUtf8());
    }

    // Declared before m_appData, so the directory is destroyed after the scope that uses it.
    QTemporaryDir m_dir;
    std::optional<zyltest::AppDataScope> m_appData;
    QString m_download;
};

// Goes the whole way: login, configuration file, request, UI definition, resource texts, check box
// and result array.
TEST_F(ListFormTest, TheProjectsOfTheServerAreListedAndTheCheckedOnesChosen) {
    pdmtest::TestServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    const QString session = server.login(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    ASSERT_FALSE(session.isEmpty());
    configure(server);

    zyllistdlgs::ListForm form;
    form.Init(m_download + QStringLiteral("zylres.xml"), m_download + QStringLiteral("ui_def.xml"));
    form.setCaption(QStringLiteral("Projects"));
    form.setWithChecked(true);
    // The handler is set before Show, because Show does not return until the dialog is closed; the
    // checks and the click have to run from inside.
    zyltest::whenModalShown([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Projects"));
        QTreeWidget* list = listOf(dialog);
        ASSERT_NE(list, nullptr);
        // The UI definition leads from the field to the id LBL_PROJECT_PROJECT_ID, and the
        // resource file from there to "Project".
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Project"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("LBL_PROJECT_PROJECT_NAME"));  // no text for it
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("P100"));
        EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Valve line"));
        EXPECT_EQ(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Close"));
        // Only the second project is checked, so it must come back as row 1 of the result although
        // its list index is 1 as well; row 0 is taken by the field names.
        list->topLevelItem(1)->setCheckState(0, Qt::Checked);
        press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(form.Show(request(session), QStringLiteral("PROJECT"), QStringLiteral("PROJECT.PROJECT_ID,PROJECT.PROJECT_NAME")));
    const QVariant chosen = form.arrSelected();
    ASSERT_TRUE(zyl::IsArray(chosen));
    // An upper bound of 1 in the first dimension means the names plus one chosen row; in the
    // second, two fields.
    EXPECT_EQ(zyl::UBound(chosen, 1), 1);
    EXPECT_EQ(zyl::UBound(chosen, 2), 1);
    EXPECT_EQ(zyl::vbText(zyl::toArray(chosen).at(1, 0)), QStringLiteral("P200"));
    EXPECT_EQ(zyl::vbText(zyl::toArray(chosen).at(1, 1)), QStringLiteral("Valve line"));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// No handler for the dialog is set: fetchRows answers "" after the message, and Show must return
// before it builds a list.
TEST_F(ListFormTest, ARefusedRequestShowsTheServersMessageAndChoosesNothing) {
    pdmtest::TestServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    configure(server);
    zyllistdlgs::ListForm form;
    form.setCaption(QStringLiteral("Projects"));
    EXPECT_FALSE(form.Show(request(QStringLiteral("no-such-session")), QStringLiteral("PROJECT"), QStringLiteral("PROJECT.PROJECT_ID")));
    EXPECT_FALSE(zyl::IsArray(form.arrSelected()));
    // Exactly one box, so the refusal is not reported a second time by Show.
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    const auto& box = zyltest::scriptedDialogs().records()[0];
    EXPECT_TRUE(box.text.contains(QLatin1String("E-060002-AUTH-NO_SESSION"))) << box.text.toStdString();
    EXPECT_EQ(box.icon(), zyl::vb::Critical);
    EXPECT_EQ(box.title, QStringLiteral("Projects"));
}

// configure is not called, so no file is found and fetchRows raises the error with the expected
// path. Show passes it on to the caller.
TEST_F(ListFormTest, WithoutAClientConfigurationTheRequestCannotBeSent) {
    zyllistdlgs::ListForm form;
    try {
        form.Show(request(QString()), QStringLiteral("PROJECT"), QStringLiteral("PROJECT.PROJECT_ID"));
        ADD_FAILURE() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::UserError);
        EXPECT_TRUE(e.description().startsWith(QLatin1String("Unable to load file: "))) << e.description().toStdString();
    }
}

// One form is shown three times, which also checks that a later call does not keep the choice of
// an earlier one.
TEST_F(ListFormTest, ARowsetIsShownAsItIsAndOneRowChosen) {
    zyllistdlgs::ListForm form;
    form.Init(QString(), QString());
    zyltest::whenModalShown([](QDialog* dialog) {
        QTreeWidget* list = listOf(dialog);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("USERS.NONE"));  // field names without a UI definition
        EXPECT_EQ(list->currentItem(), list->topLevelItem(1));                 // the preselected user
        EXPECT_EQ(list->topLevelItem(2)->text(1), QString());                  // a field the rows lack
        // The result follows the selection, not the current item: "ben" was made current by the
        // preselection, yet "carla" must be answered.
        list->topLevelItem(2)->setSelected(true);
        list->topLevelItem(1)->setSelected(false);
        press(dialog, QDialogButtonBox::Ok);
    });
    // The blanks and the last semicolon must not add a column; two fields remain, the second
    // unknown to the rows.
    ASSERT_TRUE(form.Show(QString::fromLatin1(kRowset), QStringLiteral("USERS"), QStringLiteral(" USERS.USER_NAME ; USERS.NONE;"),
                          QStringLiteral("ben")));
    const zyl::VbArray chosen = zyl::toArray(form.arrSelected());
    EXPECT_EQ(chosen.ubound(1), 1);
    EXPECT_EQ(zyl::vbText(chosen.at(0, 0)), QStringLiteral("USERS.USER_NAME"));
    EXPECT_EQ(zyl::vbText(chosen.at(1, 0)), QStringLiteral("carla"));

    zyltest::whenModalShown([](QDialog* dialog) { press(dialog, QDialogButtonBox::Cancel); });
    // The choice "carla" from the call before must be gone after Cancel.
    EXPECT_FALSE(form.Show(QString::fromLatin1(kRowset), QStringLiteral("USERS"), QStringLiteral("USERS.USER_NAME")));
    EXPECT_FALSE(zyl::IsArray(form.arrSelected()));

    // Confirming with nothing checked chooses nothing.
    form.setWithChecked(true);
    // The form keeps its check mode between calls, and nothing is preselected here, so OK finds no
    // checked row and Show answers False.
    zyltest::whenModalShown([](QDialog* dialog) { press(dialog, QDialogButtonBox::Ok); });
    EXPECT_FALSE(form.Show(QString::fromLatin1(kRowset), QStringLiteral("USERS"), QStringLiteral("USERS.USER_NAME")));
    EXPECT_FALSE(zyl::IsArray(form.arrSelected()));
}

// Chosen with the keys alone. In a list of one, Down has nowhere to go; the one row is chosen
// all the same, with Enter alone too. In a longer list Enter chooses the row that has the focus
// frame (current), whether or not it shows chosen.
TEST_F(ListFormTest, TheKeysChooseTheRowThatHasTheFocus) {
    // With a single row, Show selects it before the dialog opens.
    const char* const oneRow =
        "<xml xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\"><rs:data>"
        "<z:row USERS.USER_NAME=\"ben\"></z:row></rs:data></xml>";
    const struct {
        const char* rowset;
        int focused;  // the row given the focus frame first, -1 none
        QList<int> keys;
        const char* chosen;
    } cases[] = {
        {oneRow, -1, {Qt::Key_Down, Qt::Key_Return}, "ben"},
        {oneRow, -1, {Qt::Key_Return}, "ben"},
        {kRowset, 2, {Qt::Key_Return}, "carla"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " after " + std::to_string(c.keys.size()) + " keys");
        zyllistdlgs::ListForm form;
        form.Init(QString(), QString());
        zyltest::whenModalShown([&](QDialog* dialog) {
            QTreeWidget* list = listOf(dialog);
            list->setFocus(Qt::TabFocusReason);
            // NoUpdate moves the focus frame without selecting, so Enter must choose a row that
            // does not show chosen. The plain call would select it and prove nothing.
            if (c.focused >= 0) list->setCurrentItem(list->topLevelItem(c.focused), 0, QItemSelectionModel::NoUpdate);
            for (int key : c.keys) QTest::keyClick(list, Qt::Key(key));
            // Enter may already have accepted the dialog, which hides it; OK is pressed only while
            // it is still open.
            if (dialog->isVisible()) press(dialog, QDialogButtonBox::Ok);
        });
        ASSERT_TRUE(form.Show(QString::fromLatin1(c.rowset), QStringLiteral("USERS"), QStringLiteral("USERS.USER_NAME")));
        const zyl::VbArray chosen = zyl::toArray(form.arrSelected());
        ASSERT_EQ(chosen.ubound(1), 1);
        EXPECT_EQ(zyl::vbText(chosen.at(1, 0)), QString::fromLatin1(c.chosen));
    }
}

// A UI definition file and a rowset nested 200,000 levels deep are read without recursion.
TEST_F(ListFormTest, ADefinitionAndRowsNested200000LevelsDeepAreReadWithoutRecursion) {
    // 200,000 opening tags of 3 bytes and as many closing tags of 4 make 1,400,000 bytes; a reader
    // that called itself per level could run out of stack.
    const QByteArray deep = QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000);
    const QString uiDef = m_dir.filePath(QStringLiteral("deep_ui_def.xml"));
    // The deep part follows the attribute inside the same object, so the heading must still be
    // found in a document of that depth.
    zyltest::writeFile(uiDef, "<UI_DEF><OBJ ID=\"USERS\"><ATTRS><ATTR ID=\"USERS.USER_NAME\" UI_L=\"User\"/></ATTRS>" +
                                  deep + "</OBJ></UI_DEF>");
    zyllistdlgs::ListForm form;
    form.Init(QString(), uiDef);
    QByteArray rows(kRowset);
    // Put inside rs:data behind the three rows, so the reader has to get through it, and it must
    // not count as a fourth record.
    rows.insert(rows.indexOf("</rs:data>"), "<X>" + deep + "</X>");
    zyltest::whenModalShown([](QDialog* dialog) {
        QTreeWidget* list = listOf(dialog);
        EXPECT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("User"));
        press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(form.Show(QString::fromUtf8(rows), QStringLiteral("USERS"), QStringLiteral("USERS.USER_NAME")));
}

// Needs no fixture: splitting touches no files, and the last case fails before a server or dialog
// is involved.
TEST(ListForm, FieldListsAreSplitAtCommasAndSemicolons) {
    EXPECT_EQ(zyllistdlgs::splitFields(QStringLiteral("PROJECT.PROJECT_ID,PROJECT.PROJECT_NAME")),
              (QStringList{"PROJECT.PROJECT_ID", "PROJECT.PROJECT_NAME"}));
    EXPECT_EQ(zyllistdlgs::splitFields(QStringLiteral("USERS.X;USERS.Y;")), (QStringList{"USERS.X", "USERS.Y"}));
    EXPECT_EQ(zyllistdlgs::splitFields(QStringLiteral("EO_ROUTE_STEP.STEP_ID")), QStringList{"EO_ROUTE_STEP.STEP_ID"});
    zyllistdlgs::ListForm form;
    // The rowset is valid, so the error comes from the field list alone: " ; " leaves no field
    // after trimming.
    EXPECT_THROW(form.Show(QString::fromLatin1(kRowset), QString(), QStringLiteral(" ; ")), zyl::VbError);
}

}  // namespace
