// clsActions: the action table and the dispatch of its actions.
#include "clsActions.h"

#include "Automation.h"
#include "Dialogs.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Runs actions by name through a dispatcher and checks what each one reached, what it left alive
// and what it showed. A test sets a table whose rows give name, type, component identifier, method
// and parameter, then calls ExecuteAction or TakesAction. Internal actions land on the counting
// owner; component actions make a recorder, which writes what it sees to one file-wide script
// because the dispatcher may release it before the test can look. A component must be both
// creatable and listed for actions before it can run. SetUp resets the script and names the owner
// before each test.
const QString kRecorder = QStringLiteral("zyltest.clsRecorder");

// A control that owns a dispatcher: it marks its action methods.
class ActionOwner : public QObject {
    Q_OBJECT
    Q_CLASSINFO("zylActions", "Save; Refresh ,Explode")
public:
    Q_INVOKABLE void Save() { ++saves; }
    Q_INVOKABLE void Refresh() { ++refreshes; }
    // Marked as an action yet raising, so a failure inside a called method can be told from a
    // refusal before the call. ExecuteAction turns this error into False and a box, while
    // CallAction lets it through to the caller.
    Q_INVOKABLE void Explode() { zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("it broke")); }
    Q_INVOKABLE void Secret() { ++secrets; }  // public, but no action
    int saves = 0;
    int refreshes = 0;
    int secrets = 0;
};

// What the recording function component saw and is to answer.
struct RecorderScript {
    // Read together with lastError once the method has run. The cases in RunsComponentActions fix
    // the meaning: "OK" and "ok" succeed, an empty result with an empty error succeeds too, and
    // "FAILED" does not.
    QString lastResult;
    QString lastError;
    QStringList calls;
    // Raised by the recorder's constructor and lowered by its destructor, so after an action 0
    // proves the component was released and 1 proves it is still held.
    int alive = 0;
    int made = 0;
    // The start value -1 means that no component was made since the last reset, which keeps it
    // apart from a real 0.
    int aliveWhenMade = -1;  // components alive when the last one was made
    QObject* callingClass = nullptr;
};
// Replace this only while no recorder is alive: the destructor of one still held would take the
// fresh count from 0 to -1.
RecorderScript g_script;

// A function component that records its calls (the product's function plug-ins are
// outside this library; the dispatcher relies only on these members).
class Recorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass READ callingClass WRITE setCallingClass)
    Q_PROPERTY(QString LastResult READ lastResult)
    Q_PROPERTY(QString lastError READ lastError)
public:
    Recorder() {
        // Copied before the count goes up, so a new component does not count itself. With an
        // earlier one still held this would be 1 instead of 0.
        g_script.aliveWhenMade = g_script.alive;
        ++g_script.alive;
        ++g_script.made;
    }
    ~Recorder() override { --g_script.alive; }
    QObject* callingClass() const { return m_caller; }
    void setCallingClass(QObject* caller) {
        m_caller = caller;
        // Kept in the script as well, because a DllAction has destroyed its recorder by the time
        // the test compares the pointer.
        g_script.callingClass = caller;
    }
    // Both answers come straight from the script, so a test can set them before the component
    // exists. They must be set before ExecuteAction, as there is no recorder to reach beforehand.
    QString lastResult() const { return g_script.lastResult; }
    QString lastError() const { return g_script.lastError; }
    Q_INVOKABLE void Run() { g_script.calls << QStringLiteral("Run()"); }
    Q_INVOKABLE void Run(const QString& parameter) { g_script.calls << QStringLiteral("Run(%1)").arg(parameter); }
    // Used in an ExeAction row, where a successful call would keep the component; the raised error
    // must lead to its release instead.
    Q_INVOKABLE void Fail() { zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("the plug-in failed")); }

private:
    QPointer<QObject> m_caller;
};

// A table as getChildrenNodeValues gives it: row 0 the header, then the rows.
QVariant actionsTable(const QList<QStringList>& rows) {
    // The first row sets the width of the whole table. A row of three strings therefore gives a
    // table of three columns, and a later row that is shorter is filled up with empty strings by
    // value(j).
    const int columns = int(rows.value(0).size());
    // The bounds are inclusive and row 0 belongs to the header, so four rows of five strings make
    // rows 0 to 4 and columns 0 to 4.
    zyl::VbArray array = zyl::VbArray::make2(0, int(rows.size()), 0, columns - 1);
    // The first heading is a text that a test later uses as an action name, to check that a match
    // in row 0 runs nothing.
    for (int j = 0; j < columns; ++j) array.set(0, j, j == 0 ? QStringLiteral("ACTION_MAPPING") : QStringLiteral("F"));
    for (int i = 0; i < rows.size(); ++i) {
        for (int j = 0; j < columns; ++j) array.set(i + 1, j, rows[i].value(j));
    }
    return zyl::vbArray(array);
}

// The order of the members matters at the end of a test: they are destroyed in reverse, so the
// dispatcher goes before the owner it was given and before the scopes that watch its boxes and
// reports.
class ActionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The factory makes the identifier creatable, and the call after it lists the identifier
        // as usable by actions. ReportsComponentsThatCannotRun leaves out one of the two at a time
        // and gets a different error for each.
        zyl::registerComponent(kRecorder, [] { return std::make_shared<Recorder>(); });
        clsActions::RegisterActionComponent(kRecorder);
    }
    void SetUp() override {
        g_script = RecorderScript();
        m_actions.setCallingClass(&m_owner);
    }
    const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    zyltest::ScriptedDialogsScope m_dialogs;
    // The dispatcher's reports of refused and failing actions are what these tests check.
    zyltest::ExpectedCriticalError m_actionReports{QStringLiteral("clsActions:")};
    ActionOwner m_owner;
    clsActions m_actions;
};

// Finding the row: exact names, the header never an action, the first duplicate wins.
TEST_F(ActionsTest, FindsTheFirstRowAfterTheHeader) {
    // A marker value: while ActionType still answers "before", the lookup has found no row, since
    // a found row puts its own type there.
    m_actions.setActionType(QStringLiteral("before"));
    m_actions.setActions(actionsTable({{"Save", "InternalAction", "", "Save", ""},
                                {"Twice", "InternalAction", "", "Save", ""},
                                {"Twice", "InternalAction", "", "Refresh", ""},
                                {"Lower", "dllaction", kRecorder, "Run", ""}}));
    EXPECT_FALSE(m_actions.ExecuteAction(QString()));
    EXPECT_EQ(m_actions.ActionType(), "before") << "an empty name changes nothing";
    EXPECT_FALSE(m_actions.ExecuteAction(QStringLiteral("save"))) << "names are compared exactly";
    EXPECT_FALSE(m_actions.ExecuteAction(QStringLiteral("Nothing")));
    EXPECT_EQ(m_actions.ActionType(), "before");

    EXPECT_TRUE(m_actions.ExecuteAction(QStringLiteral("Twice")));
    EXPECT_EQ(m_owner.saves, 1);
    EXPECT_EQ(m_owner.refreshes, 0) << "the first of two rows runs";
    EXPECT_EQ(m_actions.ActionType(), "InternalAction");

    // The row is found and its type is taken over, but "dllaction" is not "DllAction", so no
    // branch runs and no recorder is made.
    EXPECT_FALSE(m_actions.ExecuteAction(QStringLiteral("Lower")));
    EXPECT_EQ(m_actions.ActionType(), "dllaction") << "a type in other letters is kept and runs nothing";
    EXPECT_EQ(g_script.made, 0);

    // A name that stands in the header row runs nothing, even when a later row has it.
    m_actions.setActions(actionsTable({{"ACTION_MAPPING", "InternalAction", "", "Save", ""}}));
    // Row 0 and row 1 both hold this name. The count stays at the 1 left by "Twice", so the match
    // in the header ends the search instead of passing on to row 1.
    EXPECT_FALSE(m_actions.ExecuteAction(QStringLiteral("ACTION_MAPPING")));
    EXPECT_EQ(m_owner.saves, 1);
}

// Tables that cannot be read end the lookup with False.
TEST_F(ActionsTest, UnreadableTablesAnswerFalse) {
    EXPECT_FALSE(m_actions.ExecuteAction(QStringLiteral("Save"))) << "no table";
    // The method stands in the fourth column, so three columns cannot describe an action. Four are
    // enough, as the last part of RunsComponentActions shows; only the parameter is then absent.
    m_actions.setActions(actionsTable({{"Save", "InternalAction", "Save"}}));
    EXPECT_FALSE(m_actions.ExecuteAction(QStringLiteral("Save"))) << "three columns";
    m_actions.setActions(QStringLiteral("Save"));
    EXPECT_FALSE(m_actions.ExecuteAction(QStringLiteral("Save"))) << "not an array";
    EXPECT_EQ(m_owner.saves, 0);
    // A table that cannot be read is a quiet False, in contrast to a component that cannot run,
    // which is reported in a box.
    EXPECT_TRUE(boxes().isEmpty());
}

// A component action: its parameter, its calling object and its result.
TEST_F(ActionsTest, RunsComponentActions) {
    m_actions.setActions(actionsTable({{"WithParam", "DllAction", kRecorder, "Run", "p1"},
                                {"NoParam", "DllAction", kRecorder, "Run", ""}}));
    const struct {
        const char* action;
        const char* lastResult;
        const char* lastError;
        bool result;
        const char* call;
    } cases[] = {
        {"WithParam", "OK", "", true, "Run(p1)"},
        {"NoParam", "ok", "", true, "Run()"},
        {"NoParam", "", "", true, "Run()"},
        {"NoParam", "FAILED", "", false, "Run()"},
    };
    for (const auto& c : cases) {
        // Cleared for each case because the whole list is compared with a single call; a call left
        // from the case before would make it fail.
        g_script.calls.clear();
        g_script.lastResult = QString::fromLatin1(c.lastResult);
        g_script.lastError = QString::fromLatin1(c.lastError);
        EXPECT_EQ(m_actions.ExecuteAction(QString::fromLatin1(c.action)), c.result) << c.action << c.lastResult;
        EXPECT_EQ(g_script.calls, QStringList{QString::fromLatin1(c.call)}) << c.action;
        EXPECT_EQ(g_script.callingClass, &m_owner);
        EXPECT_EQ(g_script.alive, 0) << "a DllAction releases its component";
    }
    EXPECT_TRUE(boxes().isEmpty()) << "a failure without a message shows nothing";

    // A failure with the component's message: the message, titled with the identifier.
    g_script.lastResult = QStringLiteral("REFUSED");
    // An error text next to a result that is not a success is what brings up the box. The "FAILED"
    // case above had no such text and stayed silent, so this box is the first one recorded.
    g_script.lastError = QStringLiteral("The item is locked.");
    EXPECT_FALSE(m_actions.ExecuteAction(QStringLiteral("NoParam")));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "The item is locked.");
    EXPECT_EQ(boxes()[0].title, kRecorder);
    EXPECT_EQ(boxes()[0].buttons(), zyl::vb::OKOnly);

    // A table of four columns calls the method without an argument.
    g_script = RecorderScript();
    m_actions.setActions(actionsTable({{"Four", "DllAction", kRecorder, "Run"}}));
    EXPECT_TRUE(m_actions.ExecuteAction(QStringLiteral("Four")));
    EXPECT_EQ(g_script.calls, QStringList{"Run()"});
}

// An "ExeAction" keeps its component until the next component action, which releases it
// before making its own.
TEST_F(ActionsTest, ExeActionKeepsItsComponent) {
    m_actions.setActions(actionsTable({{"Start", "ExeAction", kRecorder, "Run", ""},
                                {"Once", "DllAction", kRecorder, "Run", ""}}));
    EXPECT_TRUE(m_actions.ExecuteAction(QStringLiteral("Start")));
    EXPECT_EQ(g_script.alive, 1);
    EXPECT_NE(m_actions.keptComponent(), nullptr);
    // Traced: "Start" leaves alive at 1. "Once" first releases that component (0), makes its own
    // (aliveWhenMade 0, alive 1) and releases it after the call (0), so nothing is kept at the
    // end.
    EXPECT_TRUE(m_actions.ExecuteAction(QStringLiteral("Once")));
    EXPECT_EQ(g_script.aliveWhenMade, 0) << "the kept component went before the next was made";
    EXPECT_EQ(g_script.alive, 0);
    EXPECT_EQ(m_actions.keptComponent(), nullptr);

    {
        // A second dispatcher in its own block, so that its destructor runs before the check after
        // the block. Its component is the only one alive there.
        clsActions scoped;
        scoped.setCallingClass(&m_owner);
        scoped.setActions(actionsTable({{"Start", "ExeAction", kRecorder, "Run", ""}}));
        EXPECT_TRUE(scoped.ExecuteAction(QStringLiteral("Start")));
        EXPECT_EQ(g_script.alive, 1);
    }
    EXPECT_EQ(g_script.alive, 0) << "a dispatcher that ends releases what it kept";
}

// Components that cannot run are reported and answer False (never "success").
TEST_F(ActionsTest, ReportsComponentsThatCannotRun) {
    // Creatable but not listed for actions. The next line sets up the opposite, an identifier that
    // is listed but has no factory, so the two refusals can be told apart by their messages.
    zyl::registerComponent(QStringLiteral("zyltest.clsUnlisted"), [] { return std::make_shared<Recorder>(); });
    clsActions::RegisterActionComponent(QStringLiteral("zyltest.clsNobody"));
    m_actions.setActions(actionsTable({{"Unlisted", "DllAction", "zyltest.clsUnlisted", "Run", ""},
                                {"Nobody", "DllAction", "zyltest.clsNobody", "Run", ""},
                                {"Broken", "ExeAction", kRecorder, "Fail", ""},
                                {"NoMethod", "DllAction", kRecorder, "Vanish", ""}}));
    const struct {
        const char* action;
        const char* needle;
    } cases[] = {
        {"Unlisted", "not registered as an action component"},
        {"Nobody", "Error Number #:429"},
        {"Broken", "the plug-in failed"},
        {"NoMethod", "Error Number #:438"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that one box means one report per failing action.
        zyltest::scriptedDialogs().clear();
        EXPECT_FALSE(m_actions.ExecuteAction(QString::fromLatin1(c.action))) << c.action;
        ASSERT_EQ(boxes().size(), 1) << c.action;
        // Text and details are searched as one string, because the test asks that the message is
        // shown and not in which of the two parts it stands.
        const QString shown = boxes()[0].text + QLatin1Char('\n') + boxes()[0].details;
        EXPECT_TRUE(shown.contains(QStringLiteral("clsActions:RunComponentAction"))) << c.action;
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.needle))) << qPrintable(shown);
        EXPECT_EQ(boxes()[0].icon(), zyl::vb::Critical);
    }
    // The two are the recorders of "Broken" and "NoMethod", whose failures come after creation.
    // "Unlisted" is refused before its factory is called, and "Nobody" has no factory.
    EXPECT_EQ(g_script.made, 2) << "the unlisted component was never made";
    EXPECT_EQ(g_script.alive, 0) << "a failed ExeAction keeps nothing";
    // Both registries outlive the test, so the names added here are taken out again;
    // TakesTheActionsItWouldRun sets them up anew.
    clsActions::UnregisterActionComponent(QStringLiteral("zyltest.clsNobody"));
    zyl::unregisterComponent(QStringLiteral("zyltest.clsUnlisted"));
}

// Internal actions reach only the methods the owner marks as actions.
TEST_F(ActionsTest, InternalActionsOnlyOfMarkedMethods) {
    m_actions.setActions(actionsTable({{"Save", "InternalAction", "", "save", ""},
                                {"Secret", "InternalAction", "", "Secret", ""},
                                {"Explode", "InternalAction", "", "Explode", ""},
                                {"Missing", "InternalAction", "", "Refresh2", ""}}));
    EXPECT_TRUE(m_actions.ExecuteAction(QStringLiteral("Save")));
    EXPECT_EQ(m_owner.saves, 1) << "names found without regard to case";
    EXPECT_TRUE(boxes().isEmpty());

    // Three different causes with the same outcome: "Secret" is invokable but not marked,
    // "Explode" is marked but raises, and "Refresh2" does not exist.
    for (const char* action : {"Secret", "Explode", "Missing"}) {
        zyltest::scriptedDialogs().clear();
        EXPECT_FALSE(m_actions.ExecuteAction(QString::fromLatin1(action))) << action;
        ASSERT_EQ(boxes().size(), 1) << action;
        EXPECT_TRUE(boxes()[0].details.contains(QStringLiteral("clsActions:RunInternalAction"))) << action;
    }
    EXPECT_EQ(m_owner.secrets, 0);
    EXPECT_TRUE(clsActions::IsInternalAction(&m_owner, QStringLiteral("REFRESH")));
    // QObject declares deleteLater as a slot, so a plain lookup in the meta-object would find it.
    // The list of marked names is what keeps a table from reaching it.
    EXPECT_FALSE(clsActions::IsInternalAction(&m_owner, QStringLiteral("deleteLater")));

    clsActions orphan;
    orphan.setActions(actionsTable({{"Save", "InternalAction", "", "Save", ""}}));
    EXPECT_FALSE(orphan.ExecuteAction(QStringLiteral("Save"))) << "no calling object";
}

// What the table takes, as the owners check the commands of a file when it is read: the same
// rows ExecuteAction would run, without running anything.
TEST_F(ActionsTest, TakesTheActionsItWouldRun) {
    zyl::registerComponent(QStringLiteral("zyltest.clsUnlisted"), [] { return std::make_shared<Recorder>(); });
    m_actions.setActions(actionsTable({{"Save", "InternalAction", "", "save", ""},
                                       {"Secret", "InternalAction", "", "Secret", ""},
                                       {"Missing", "InternalAction", "", "Refresh2", ""},
                                       {"Run", "DllAction", kRecorder, "Run", ""},
                                       {"Keep", "ExeAction", kRecorder, "Run", "x"},
                                       {"Unlisted", "DllAction", "zyltest.clsUnlisted", "Run", ""},
                                       {"Nobody", "DllAction", "zyltest.clsNobody", "Run", ""},
                                       {"NoMethod", "DllAction", kRecorder, "", ""},
                                       {"Odd", "OtherAction", "", "Save", ""},
                                       {"Twice", "InternalAction", "", "Secret", ""},
                                       {"Twice", "InternalAction", "", "save", ""}}));
    // Listed without a factory, so a True would need more than the action list. TakesAction has to
    // consult both registries, and without making a component, as the count of 0 below checks.
    clsActions::RegisterActionComponent(QStringLiteral("zyltest.clsNobody"));
    const struct {
        const char* action;
        bool taken;
    } cases[] = {{"Save", true},     {"Secret", false},   {"Missing", false}, {"Run", true},
                 {"Keep", true},     {"Unlisted", false}, {"Nobody", false},  {"NoMethod", false},
                 {"Odd", false},     {"save", false},     {"ACTION_MAPPING", false}, {"", false},
                 {"Twice", false}};  // the first row of a name given twice answers
    for (const auto& c : cases) EXPECT_EQ(m_actions.TakesAction(QString::fromLatin1(c.action)), c.taken) << c.action;
    // A table set again is the one asked, not the rows of the earlier one.
    m_actions.setActions(actionsTable({{"Twice", "InternalAction", "", "save", ""}}));
    // In the earlier table the first "Twice" row named Secret and gave False. The new table has
    // one "Twice" row naming save, so the answer turns to True while "Save" is gone.
    EXPECT_TRUE(m_actions.TakesAction(QStringLiteral("Twice")));
    EXPECT_FALSE(m_actions.TakesAction(QStringLiteral("Save")));
    EXPECT_EQ(g_script.made, 0) << "nothing is made to answer";
    EXPECT_EQ(m_owner.saves, 0);

    clsActions orphan;
    orphan.setActions(actionsTable({{"Save", "InternalAction", "", "Save", ""}}));
    EXPECT_FALSE(orphan.TakesAction(QStringLiteral("Save"))) << "no calling object";
    EXPECT_FALSE(clsActions().TakesAction(QStringLiteral("Save"))) << "no table";
    clsActions::UnregisterActionComponent(QStringLiteral("zyltest.clsNobody"));
    zyl::unregisterComponent(QStringLiteral("zyltest.clsUnlisted"));
}

// The one way a command from data reaches its owner: marked methods only.
TEST_F(ActionsTest, CallActionReachesOnlyMarkedMethods) {
    // The direct route, without a table: the name is again matched without regard to case, but
    // failures are raised to the caller instead of being shown.
    clsActions::CallAction(&m_owner, QStringLiteral("refresh"));
    EXPECT_EQ(m_owner.refreshes, 1);
    EXPECT_TRUE(clsActions::TakesCommand(&m_owner, QStringLiteral("Save")));
    EXPECT_FALSE(clsActions::TakesCommand(&m_owner, QStringLiteral("Secret"))) << "published, not marked";
    EXPECT_FALSE(clsActions::TakesCommand(&m_owner, QStringLiteral("Nothing")));
    EXPECT_EQ(zyltest::errorOf([&] { clsActions::CallAction(&m_owner, QStringLiteral("Secret")); }),
              zyl::err::PermissionDenied);
    // If this got through, the fixture's own member would be scheduled for deletion. It must end
    // with the same refusal as any unmarked method.
    EXPECT_EQ(zyltest::errorOf([&] { clsActions::CallAction(&m_owner, QStringLiteral("deleteLater")); }),
              zyl::err::PermissionDenied);
    // The method's own error arrives unchanged, so a caller can tell a refused command from one
    // that ran and failed.
    EXPECT_EQ(zyltest::errorOf([&] { clsActions::CallAction(&m_owner, QStringLiteral("Explode")); }),
              zyl::err::InvalidProcedureCall);
    // A null owner has its own error and is not reported as a refused permission.
    EXPECT_EQ(zyltest::errorOf([] { clsActions::CallAction(nullptr, QStringLiteral("Save")); }),
              zyl::err::ObjectVariableNotSet);
    EXPECT_EQ(m_owner.secrets, 0);
}

}  // namespace

#include "clsActionsTest.moc"
