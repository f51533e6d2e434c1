// The critical-error report, resource fonts, component creation and the small helpers.
#include "ModGeneral.h"
#include "ResourcesStandIn.h"

#include "zylres.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "IComm.h"
#include "ServerReach.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "modEnvironment.h"
#include "xml/Xml.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The tests read the resource file of the source tree, so a wording changed there can change a
// text expected below.
const QString kShippedResources = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/zylres.xml");

// The deliverable's title, the per-user folder (with the shipped resource texts) and
// the resource component, for one test.
class ModGeneralTest : public ::testing::Test {
protected:
    // The folder is switched to the temporary one before the resource file is copied and the
    // component registered, so a read of the per-user folder during a test meets the copy. If the
    // ASSERT fails, the test body is skipped but TearDown still runs; resetting an empty optional
    // there does nothing.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_appData.emplace(m_dir.path(), modEnvironment::ResetCache);
        zyltest::writeFile(m_dir.filePath(QStringLiteral("KvoPLM/config/download/zylres.xml")),
                           zyltest::readFile(kShippedResources));
        registerZylResComponent();
        ModGeneral::SetAppTitle(QStringLiteral("Space Component"));
        // Tests start without a host object; those that need one set their own.
        ModGeneral::SetSharedRes(nullptr);
        zyltest::scriptedDialogs().clear();
    }
    void TearDown() override {
        zyltest::scriptedDialogs().clear();
        // A fake host is a local of the test body and already destroyed here, so the pointer to it
        // must not survive into the next test.
        ModGeneral::SetSharedRes(nullptr);
        // One test unregisters the component; registering it again keeps that from reaching the
        // tests that follow in the same process.
        registerZylResComponent();
        m_appData.reset();
    }
    const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    // Declared before m_appData, so the directory is destroyed after the scope that points into
    // it.
    QTemporaryDir m_dir;
    std::optional<zyltest::AppDataScope> m_appData;
    // The report itself is what these tests check.
    zyltest::ExpectedCriticalError m_reports;
};

// The host's shared-resources object as ModGeneral calls it.
class FakeSharedRes : public zyltest::ResourcesStandIn {
    Q_OBJECT
public:
    QHash<QString, QString> texts;
    QStringList calls;
    // A key without a text answers with the key itself, which is how callers recognise a missing
    // text. A given value fills "%1": "Cannot create %1!" with "zylnothing.INothing" reads "Cannot
    // create zylnothing.INothing!". Without a value the text is returned as it stands, placeholder
    // included.
    QString text(const QString& key, const QVariant& value) override {
        calls.append(key);
        const QString text = texts.value(key, key);
        return zyl::IsMissing(value) || !value.isValid() ? text : text.arg(zyl::vbText(value));
    }
};

// A tool of a tool-bar control, and the control with its Tools collection.
class FakeTool : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ID MEMBER id)
    Q_PROPERTY(int State MEMBER state)
public:
    // ModGeneral does not know this class, so ID and State are reached by their property names
    // through Qt's meta-object, while the tests read the members behind them directly. Renaming a
    // property breaks the lookup without a compile error.
    FakeTool(const QString& toolId, QObject* parent) : QObject(parent), id(toolId) {}
    QString id;
    int state = 0;
};

class FakeToolBar : public QObject {
    Q_OBJECT
    Q_PROPERTY(zyl::Collection Tools MEMBER tools)
public:
    zyl::Collection tools;
    // The bar is the tool's QObject parent and deletes it, so the returned pointer is valid only
    // as long as the bar. No key is given to the collection, which lets two tools carry the same
    // ID.
    FakeTool* add(const QString& id) {
        auto* tool = new FakeTool(id, this);
        tools.Add(zyl::vbObject(tool));
        return tool;
    }
};

}  // namespace

// The box says in a sentence what failed and why; the report's fixed form (deliverable, place,
// number, description) stands in its details, and no text of the run time's error table reaches
// the sentence.
TEST_F(ModGeneralTest, TheCriticalReportSaysWhatFailedAndKeepsTheFixedFormInItsDetails) {
    // The server's reach is state of the whole process, and a lost server would replace the reason
    // expected below; the test therefore sets it instead of relying on what ran before.
    zyl::ServerReach::instance().reportReached(QStringLiteral("http://127.0.0.1/"));
    // A pointer other than 0 is set first, so that the check at the end proves a reset.
    zyl::setMousePointer(11);
    ModGeneral::ShowCriticalError(zyl::VbError(5, QStringLiteral("Invalid procedure call or argument")),
                                  QStringLiteral("ctlMainPane:RefreshAttachedMP"));
    ASSERT_EQ(boxes().size(), 1);
    const zyl::ScriptedDialogs::Record box = boxes().first();
    EXPECT_EQ(box.text.toStdString(), "The workspace's tree could not finish what it was doing: a fault inside the program "
                                      "stopped it. The details say where it happened.");
    // The place is written after the deliverable's title and a dot, "Space Component" + "." +
    // "ctlMainPane:RefreshAttachedMP", and the lines are parted by CR LF. The raw description
    // appears here and not in the sentence above.
    EXPECT_EQ(box.details.toStdString(),
              "A critical error occurred in: Space Component.ctlMainPane:RefreshAttachedMP\r\n\r\n"
              "Error Number #:5\r\n\r\nError Description:Invalid procedure call or argument");
    EXPECT_EQ(box.icon(), zyl::vb::Critical);
    EXPECT_EQ(box.buttons(), zyl::vb::OKOnly);
    EXPECT_EQ(box.title.toStdString(), "ZYL Client");
    EXPECT_EQ(zyl::mousePointer(), 0) << "the report resets the hourglass";
}

// What the user was doing: the command running (its caption, without its accelerator and dots),
// else the part of the program the place names, else the program. Why: by the error's kind.
TEST_F(ModGeneralTest, TheSentenceNamesTheCommandOrThePartAndTheReason) {
    zyl::ServerReach::instance().reportReached(QStringLiteral("http://127.0.0.1/"));
    struct Case {
        const char* activity;  // "" for none
        const char* place;
        qint32 number;
        const char* description;
        const char* sentence;
    };
    // A running command wins over the place: "&Refresh" in ctlWorkspace reads "Refresh", and its
    // verb is "could not be completed". Without a command the place's first part chooses the
    // words, and one with no name of its own, such as modCache, reads as "The program". Most
    // descriptions stay out of the sentence; the XML failure's is used, with its "error in
    // clsUtils:getKeysXml :" prefix dropped and its first letter made small.
    const Case cases[] = {
        {"&Refresh", "ctlWorkspace:Refresh", zylcomm::errCannotConnect, "Cannot connect to http://127.0.0.1:1/",
         "\"Refresh\" could not be completed: the server cannot be reached."},
        {"Change Project...", "Connection:ChangeProject", zylcomm::errTimeout, "no answer",
         "\"Change Project\" could not be completed: the server did not answer in time."},
        {"", "ctlSimpleLinks:FillGrid", zylcomm::httpStatusError(500), "HTTP 500",
         "The property pane's tab could not finish what it was doing: the server answered with an error (HTTP status 500)."},
        {"", "ctlattributes.Load", zyl::err::FileNotFound, "File not found",
         "The attributes could not finish what it was doing: a file it needs was not found."},
        {"", "modCache:DeleteCachedFile", zyl::err::PermissionDenied, "The file cannot be deleted",
         "The program could not finish what it was doing: it may not read or write a file it needs."},
        {"", "MainFrame:ShowTaskList", zyl::err::CannotCreateObject, "ActiveX component can't create object",
         "The main window could not finish what it was doing: a part of the program could not be started."},
        {"Save", "ctlWorkspace:Save", zyl::err::XmlFailure,
         "error in clsUtils:getKeysXml :The text \"a\x01\" cannot be written into XML: it holds the character U+0001.",
         "\"Save\" could not be completed: the text \"a\x01\" cannot be written into XML: it holds the character U+0001."},
        {"", "frmTasks:Load", 1234, "Application-defined or object-defined error",
         "The task list could not finish what it was doing: a fault inside the program stopped it. The details say where it "
         "happened."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        // The activity lasts as long as this object, which is destroyed at the end of each pass. A
        // row with "" thus runs with no command even when the row before it had one.
        std::optional<zyl::UserActivity> activity;
        if (*c.activity) activity.emplace(QString::fromUtf8(c.activity));
        const zyl::VbError error(c.number, QString::fromUtf8(c.description));
        EXPECT_EQ(ModGeneral::ErrorSentence(error, QString::fromUtf8(c.place)).toStdString(), c.sentence);
    }
    // An error after the server was found lost: the lost server is the reason, whatever number
    // the failure ended with.
    zyl::ServerReach::instance().reportLost(QStringLiteral("http://127.0.0.1/"), QStringLiteral("refused"));
    // By its number alone 91 would read as a fault inside the program. The place is spelled
    // "ctlAttributes" here and "ctlattributes" in the table, and both give "The attributes", so
    // letter case does not matter.
    EXPECT_EQ(ModGeneral::ErrorSentence(zyl::VbError(91, QStringLiteral("x")), QStringLiteral("ctlAttributes.Load")).toStdString(),
              "The attributes could not finish what it was doing: the server cannot be reached.");
    // Undo the loss, or later sentences in this process would all blame the server.
    zyl::ServerReach::instance().reportReached(QStringLiteral("http://127.0.0.1/"));
}

// While the program tells its user that the server cannot be reached, the failures that follow
// leave no box of their own: the report goes to the log. Without such a program they are shown.
TEST_F(ModGeneralTest, WhileTheProgramTellsOfTheLostServerFailuresGoToTheLogOnly) {
    zyl::ServerReach& reach = zyl::ServerReach::instance();
    reach.reportLost(QStringLiteral("http://127.0.0.1/"), QStringLiteral("refused"));
    // Both conditions are needed for silence: the server is lost, and the program has said it
    // tells the user so itself. The end of the test drops only the second and the box comes back.
    reach.setLossToldByProgram(true);
    // The capture has to exist before the first report, whose log line is counted below.
    const zyltest::LogCapture log;
    ModGeneral::ShowCriticalError(zyl::VbError(1234, QStringLiteral("Application-defined or object-defined error")),
                                  QStringLiteral("ctlAttributes.Load"));
    // The plain error box follows the same rule as the critical report.
    ModGeneral::ShowErrorBox(zyl::VbError(91, QStringLiteral("x")), QStringLiteral("ctlSimpleLinks:Refresh"));
    EXPECT_TRUE(boxes().isEmpty());
    // Exactly one line, so the suppressed report is neither dropped nor written twice.
    EXPECT_EQ(log.linesWith(QStringLiteral("critical-error report in Space Component.ctlAttributes.Load")).size(), 1);
    // The program's own messages (a server's refusal) are still shown.
    ModGeneral::ShowCriticalError(zyl::VbError(zyl::err::UserError, QStringLiteral("Select an object first.")),
                                  QStringLiteral("ctlWorkspace:Load"));
    // The count goes from 0 to 1: a user error with a text of its own passes although the loss is
    // being told.
    EXPECT_EQ(boxes().size(), 1);
    // That number without a text of its own (the run time's table text, or none) is a failure as
    // any other: left to the one message, never shown as "Application-defined or object-defined error".
    for (const QString& bare : {zyl::vbErrorDescription(zyl::err::UserError), QString()})
        ModGeneral::ShowCriticalError(zyl::VbError(zyl::err::UserError, bare), QStringLiteral("ctlAttributes.Load"));
    // Still 1 after two more reports: neither the table's text nor an empty one counts as a
    // message of the program.
    EXPECT_EQ(boxes().size(), 1);
    reach.setLossToldByProgram(false);
    ModGeneral::ShowCriticalError(zyl::VbError(91, QStringLiteral("x")), QStringLiteral("ctlAttributes.Load"));
    // A fatal check, because the next line reads the box at index 1 and would go past the end of a
    // shorter list.
    ASSERT_EQ(boxes().size(), 2);
    // The server is still lost here, so error 91 is shown with the lost server as its reason.
    EXPECT_TRUE(boxes().at(1).text.endsWith(QStringLiteral("the server cannot be reached."))) << boxes().at(1).text.toStdString();
    reach.reportReached(QStringLiteral("http://127.0.0.1/"));
}

TEST_F(ModGeneralTest, NumbersAreShownInDecimalAndTheUserErrorAlone) {
    zyl::ServerReach::instance().reportReached(QStringLiteral("http://127.0.0.1/"));
    struct Case {
        qint32 number;
        const char* expectedText;
        const char* expectedDetails;
        int icon;
    };
    // The same description is used in each row, so only the number decides. A user error shows it
    // as the whole message, with no details and a milder icon; the others move it into the
    // details. 0x80040001 does not fit a positive qint32 and wraps: 2147745793 - 4294967296 =
    // -2147221503, the decimal form expected in the report.
    const Case cases[] = {
        {zyl::err::UserError, "Select an object first.", "", zyl::vb::Exclamation},
        {qint32(0x80040001u), "The workspace could not finish what it was doing: a part of the program could not be started.",
         "A critical error occurred in: Space Component.ctlWorkspace:Load\r\n\r\n"
         "Error Number #:-2147221503\r\n\r\nError Description:Select an object first.",
         zyl::vb::Critical},
        {429, "The workspace could not finish what it was doing: a part of the program could not be started.",
         "A critical error occurred in: Space Component.ctlWorkspace:Load\r\n\r\n"
         "Error Number #:429\r\n\r\nError Description:Select an object first.",
         zyl::vb::Critical},
    };
    for (const Case& c : cases) {
        // Boxes pile up in the record, so it is emptied for each row to let the count of 1 speak
        // for that row alone.
        zyltest::scriptedDialogs().clear();
        ModGeneral::ShowCriticalError(zyl::VbError(c.number, QStringLiteral("Select an object first.")),
                                      QStringLiteral("ctlWorkspace:Load"));
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes().first().text.toStdString(), c.expectedText);
        EXPECT_EQ(boxes().first().details.toStdString(), c.expectedDetails);
        EXPECT_EQ(boxes().first().icon(), c.icon);
        EXPECT_EQ(boxes().first().title.toStdString(), "ZYL Client");
    }
}

// The deliverable's title goes into the details only; the box keeps the program's name. SetUp sets
// the title again for the next test, so the change made here does not last.
TEST_F(ModGeneralTest, EachDeliverableShowsItsOwnTitle) {
    ModGeneral::SetAppTitle(QStringLiteral("Task List Component"));
    ModGeneral::ShowCriticalError(zyl::VbError(13, QStringLiteral("Type mismatch")), QStringLiteral("frmTasks:Load"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().details.startsWith(QStringLiteral("A critical error occurred in: Task List Component.frmTasks:Load")));
    EXPECT_EQ(boxes().first().title.toStdString(), "ZYL Client") << "the program's name, not the deliverable's";
    EXPECT_EQ(ModGeneral::AppTitle(), "Task List Component");
}

// A user error and a run-time error are shown in different forms, a bare message and a report with
// details, yet both must carry the same title.
TEST_F(ModGeneralTest, ReportsAndRefusalsAreTitledWithTheProgramsNameAlone) {
    ModGeneral::ShowCriticalError(zyl::VbError(zyl::err::UserError, QStringLiteral("ERROR = [E-050001]locked")),
                                  QStringLiteral("ctlSimpleLinks:LockFile"));
    ModGeneral::ShowCriticalError(zyl::VbError(13, QStringLiteral("Type mismatch")), QStringLiteral("ctlSimpleLinks:Init"));
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes().at(0).title.toStdString(), "ZYL Client");
    EXPECT_EQ(boxes().at(1).title.toStdString(), "ZYL Client");
    // The details still name the deliverable and the place.
    EXPECT_TRUE(boxes().at(1).details.startsWith(QStringLiteral("A critical error occurred in: Space Component.ctlSimpleLinks:Init")));
}

TEST_F(ModGeneralTest, TheReportStillReachesTheUserWithoutTheResourceComponent) {
    // With the component gone, the title and the sentence have to come from texts built into the
    // program. TearDown registers it again.
    zyl::unregisterComponent(QStringLiteral("zylres.IRes"));
    ModGeneral::ShowCriticalError(zyl::VbError(91, QStringLiteral("Object variable not set")),
                                  QStringLiteral("ctlMainPane:RefreshAttachedMP"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().title.toStdString(), "ZYL Client");
    // Only the start is compared: the reason after the colon depends on the server's reach, which
    // this test does not set.
    EXPECT_TRUE(boxes().first().text.startsWith(QStringLiteral("The workspace's tree could not finish what it was doing:")))
        << boxes().first().text.toStdString();
    EXPECT_TRUE(boxes().first().details.endsWith(QStringLiteral("Error Description:Object variable not set")));
}

// Two sources of texts are tried in turn, the host's and then the deliverable's own. In both cases
// the caller gets a null pointer and the user one box, so a caller has to check the result but
// need not report it again.
TEST_F(ModGeneralTest, CreateComponentOfAnUnknownIdentifierReportsAndGivesNothing) {
    FakeSharedRes shared;
    shared.texts.insert(QStringLiteral("MSG_UNABLE_TO_CREATE_COMPONENT"), QStringLiteral("Cannot create %1!"));
    shared.texts.insert(QStringLiteral("LBL_ZYL_NAME"), QStringLiteral("ZYL host"));
    ModGeneral::SetSharedRes(&shared);
    EXPECT_EQ(ModGeneral::CreateComponent(QStringLiteral("zylnothing.INothing")), nullptr);
    ASSERT_EQ(boxes().size(), 1);
    // The host's text has its "%1" filled with the identifier, and the title is the host's
    // LBL_ZYL_NAME.
    EXPECT_EQ(boxes().first().text.toStdString(), "Cannot create zylnothing.INothing!");
    EXPECT_EQ(boxes().first().title.toStdString(), "ZYL host");
    EXPECT_EQ(boxes().first().icon(), zyl::vb::Critical);

    // Without a host the deliverable's own resource texts are used.
    ModGeneral::SetSharedRes(nullptr);
    zyltest::scriptedDialogs().clear();
    EXPECT_EQ(ModGeneral::CreateComponent(QStringLiteral("zylnothing.INothing")), nullptr);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text.toStdString(), "Unable to create the component zylnothing.INothing.");
    // Not the "ZYL Client" of the critical reports: this box takes its title another way.
    EXPECT_EQ(boxes().first().title.toStdString(), "ZYL");

    zyltest::scriptedDialogs().clear();
    // The counterpart: a registered identifier gives an object and shows no box.
    EXPECT_NE(ModGeneral::CreateComponent(QStringLiteral("zylres.IRes")), nullptr);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ModGeneralTest, ResourceFontsGoToEveryControlOfTheForm) {
    QWidget form;
    // The label sits inside the frame and not directly on the form, so the fonts reach it only if
    // the walk goes below the form's direct children.
    auto* frame = new QFrame(&form);
    auto* label = new QLabel(QStringLiteral("a"), frame);
    auto* button = new QPushButton(QStringLiteral("b"), &form);
    const QFont formFont = form.font();

    // No host yet: nothing changes.
    ModGeneral::ApplyResourceFonts(&form);
    // A label without a font of its own inherits its parents', so equality with the form's shows
    // that none was set.
    EXPECT_EQ(label->font(), formFont);

    FakeSharedRes shared;
    shared.texts.insert(QStringLiteral("FONT1"), QStringLiteral("DejaVu Serif"));
    shared.texts.insert(QStringLiteral("FONT_SMALL_SIZE"), QStringLiteral("8.25"));
    ModGeneral::SetSharedRes(&shared);
    ModGeneral::ApplyResourceFonts(&form);
    // The casts give the braced list one element type; with three different pointer types it would
    // not compile.
    for (QWidget* control : {static_cast<QWidget*>(frame), static_cast<QWidget*>(label), static_cast<QWidget*>(button)}) {
        EXPECT_EQ(control->font().family(), "DejaVu Serif");
        // The size text is read as a fraction; a whole-number reading would lose the .25.
        EXPECT_DOUBLE_EQ(control->font().pointSizeF(), 8.25);
    }
    EXPECT_EQ(form.font(), formFont) << "the form itself is not one of its controls";

    // Each step that fails is skipped: an unknown font text, a size that is no number.
    QWidget other;
    // A fresh form is used because the controls of the first one already carry the fonts set
    // above.
    auto* otherLabel = new QLabel(QStringLiteral("c"), &other);
    const QFont before = otherLabel->font();
    // With its text removed, the fake answers "FONT1" with the key itself, which must not be taken
    // for a font family. The size "twelve" fails as well, so the label's font stays exactly as it
    // was.
    shared.texts.remove(QStringLiteral("FONT1"));
    shared.texts.insert(QStringLiteral("FONT_SMALL_SIZE"), QStringLiteral("twelve"));
    ModGeneral::ApplyResourceFonts(&other);
    EXPECT_EQ(otherLabel->font(), before);
    shared.texts.insert(QStringLiteral("FONT_SMALL_SIZE"), QStringLiteral("11"));
    ModGeneral::ApplyResourceFonts(&other);
    // The two steps are independent: the family is still unknown and stays, while the size, now
    // the number 11, is applied.
    EXPECT_EQ(otherLabel->font().family(), before.family());
    EXPECT_DOUBLE_EQ(otherLabel->font().pointSizeF(), 11.0);
}

// The name is what follows the last separator, and both "\" and "/" count whatever the platform. A
// path that ends in a separator names no file and gives an empty text, as does an empty path; one
// without a separator is returned whole.
TEST(ModGeneral, GetFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Data\\Docs\\pump.dwg", "pump.dwg"},
        {"/home/anna/docs/R&D plan.pdf", "R&D plan.pdf"},
        {"pump.dwg", "pump.dwg"},
        {"C:\\Data\\", ""},
        {"/home/anna/", ""},
        {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ModGeneral::GetFileName(QString::fromUtf8(path)).toStdString(), name) << path;
}

// These last tests use no fixture, as they need neither the per-user folder nor the resource
// texts.
TEST(ModGeneral, ToolStatesByKey) {
    FakeToolBar bar;
    FakeTool* viewer = bar.add(QStringLiteral("ID_Viewer"));
    FakeTool* pane = bar.add(QStringLiteral("ID_Prop_Pane"));
    // A second tool with the same ID: the state must go to both, not just to the first one found.
    FakeTool* viewerAgain = bar.add(QStringLiteral("ID_Viewer"));
    ModGeneral::SetToolStateByKey(&bar, QStringLiteral("ID_Viewer"), 1);
    EXPECT_EQ(viewer->state, 1);
    EXPECT_EQ(viewerAgain->state, 1);
    EXPECT_EQ(pane->state, 0);
    // Neither a key in other letter case nor an unknown one changes a tool. Setting 0 makes this
    // visible, since the viewer is at 1: a match would have turned it off.
    ModGeneral::SetToolStateByKey(&bar, QStringLiteral("id_viewer"), 0);
    ModGeneral::SetToolStateByKey(&bar, QStringLiteral("ID_None"), 0);
    EXPECT_EQ(viewer->state, 1) << "keys compare exactly";
}

TEST(ModGeneral, MousePointerAndWindowUpdates) {
    ModGeneral::SetMousePointer(11);
    EXPECT_EQ(zyl::mousePointer(), 11);
    ModGeneral::SetMousePointer(0);
    EXPECT_EQ(zyl::mousePointer(), 0);

    QWidget first, second;
    // The lock is held by one window at a time, and a request made while it is taken is ignored,
    // neither queued nor moved to the new window. That is why the second window still updates
    // below.
    ModGeneral::LockWindowUpdates(&first);
    ModGeneral::LockWindowUpdates(&second);
    EXPECT_FALSE(first.updatesEnabled());
    EXPECT_TRUE(second.updatesEnabled()) << "one window at a time";
    // No window is passed: the one that holds the lock is remembered and gets its updates back.
    // Only then can the second window take the lock, so each lock needs its unlock before the
    // next.
    ModGeneral::UnlockWindowUpdates();
    EXPECT_TRUE(first.updatesEnabled());
    ModGeneral::LockWindowUpdates(&second);
    EXPECT_FALSE(second.updatesEnabled());
    ModGeneral::UnlockWindowUpdates();
    EXPECT_TRUE(second.updatesEnabled());
}

// Callers can ask without checking first: a missing attribute, a null node and a text node, which
// has no attributes, each give an empty text. A caller therefore cannot tell a missing attribute
// from an empty one.
TEST(ModGeneral, GetAttributeValue) {
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<GRID_COLS ID=\"main\" BASE_OBJECT=\"R&amp;D\">text</GRID_COLS>")));
    const zyl::XmlNode element = doc.documentElement();
    // The value comes back decoded: "R&amp;D" in the source reads "R&D", so it must be escaped
    // again before it is put into XML text.
    EXPECT_EQ(ModGeneral::GetAttributeValue(element, QStringLiteral("BASE_OBJECT")), "R&D");
    EXPECT_EQ(ModGeneral::GetAttributeValue(element, QStringLiteral("OBJECTS")), "");
    EXPECT_EQ(ModGeneral::GetAttributeValue(zyl::XmlNode(), QStringLiteral("ID")), "");
    EXPECT_EQ(ModGeneral::GetAttributeValue(element.childNodes().item(0), QStringLiteral("ID")), "");
}

#include "ModGeneralTest.moc"
