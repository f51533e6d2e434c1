// clsCbarsWrapper2: a tab tool bar built from a command-bar file and switched by named
// states, the project rule, the authorization and the drop-down entries.
#include "clsCbarsWrapper2.h"

#include "ICommandBars.h"
#include "zylcbars.h"

#include "Automation.h"
#include "Dialogs.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QHash>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Builds a tab tool bar from a fixture file, switches it by state names and checks what happens to
// each tool. The state's cells, the list of tools held back without a project and the
// authorization's answers together decide what is enabled. The authorization is a recorder, so
// tests can check both the effect on the tools and the exact questions asked. A bar has to be
// built before it is switched; without the tables from the file, switching leaves the tools as
// they are.
const QString kCbars2File = QStringLiteral(ZYL_TEST_SOURCE_DIR "/tests/fixtures/cbars2_tab.xml");

// Records every authorization question and answers per action (allowed unless listed).
class Cbars2RecordingAuth : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE bool IAuthorization_Authorize(const QVariant& a1, const QVariant& a2, const QVariant& a3,
                                              const QVariant& a4, const QVariant& a5, const QVariant& a6,
                                              const QVariant& a7, const QVariant& a8, const QVariant& a9,
                                              const QVariant& a10) {
        QStringList call;
        for (const QVariant& a : {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10}) {
            // An argument left out and an empty text are written differently, so the expected
            // lines can tell "<missing>" from nothing between two bars.
            call << (zyl::IsMissing(a) ? QStringLiteral("<missing>") : zyl::vbText(a));
        }
        // Recorded before the possible error, so a question that fails still leaves its trace.
        calls << call.join(QLatin1Char('|'));
        if (failWith) zyl::vbRaise(failWith, QStringLiteral("rules unreadable"));
        // The second argument is the action. Anything not in the list is allowed, so a test names
        // only its refusals.
        return !denied.contains(zyl::vbText(a2));
    }
    QStringList calls;
    QStringList denied;
    qint32 failWith = 0;
};

// The wrapper is declared last and so destroyed first, while the control and the authorization
// object it was given still exist.
class CbarsWrapper2Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerZylCbarsComponent(); }
    void SetUp() override {
        m_object = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
        // A borrowed view of the object that m_object owns; it is valid only as long as that
        // shared pointer holds the control.
        m_control = qobject_cast<IActiveToolBars*>(m_object.get());
        // DENIED refuses the action of ID_E. ITEM1 and ITEM2 refuse the first two entries of the
        // drop-down, which leaves the third as its first enabled one.
        m_auth.denied = QStringList{QStringLiteral("DENIED"), QStringLiteral("ITEM1"), QStringLiteral("ITEM2")};
        m_wrapper.setZylAuth(&m_auth);
    }
    void build(const QString& remove = QString()) {
        m_wrapper.BuildToolBar(kCbars2File, m_object.get(), QStringLiteral("TAB"), remove);
    }
    void toggle(const QString& state) {
        // The texts differ from each other so that each can be recognised in the recorded
        // questions. The sixth value appears in none of the expected lines.
        m_wrapper.ToggleState(state, QStringLiteral("MAIN"), QStringLiteral("ROWST"), QStringLiteral("FILE"),
                              QStringLiteral("DESIGNER"), QStringLiteral("anna"), QStringLiteral("WIP"));
    }
    // The result is used without a check, so ask has() first where a tool may be absent.
    IActiveTool* tool(const char* id) { return m_control->allTools()->tool(QString::fromLatin1(id)); }
    bool has(const char* id) { return m_control->allTools()->Exists(QString::fromLatin1(id)); }
    const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::shared_ptr<QObject> m_object;
    IActiveToolBars* m_control = nullptr;
    Cbars2RecordingAuth m_auth;
    clsCbarsWrapper2 m_wrapper;
};

TEST_F(CbarsWrapper2Test, BeforeAnyBuildRedrawIsRestoredAndNothingChanges) {
    IActiveTools* bar = m_control->addToolBar(QStringLiteral("TAB"), false)->barTools();
    bar->addTool(QStringLiteral("ID_A"))->setEnabled(false);
    m_wrapper.setToolBar(m_object.get());
    // Switched off beforehand, so the True below can only come from ToggleState, which turns
    // redrawing on even when it has no tables to apply.
    m_control->setRedraw(false);
    toggle(QStringLiteral("ROW_SELECTED"));
    EXPECT_TRUE(m_control->Redraw());
    EXPECT_FALSE(tool("ID_A")->Enabled());
    EXPECT_TRUE(m_auth.calls.isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(CbarsWrapper2Test, BuildsTheBarAndKeepsBothTables) {
    build(QStringLiteral("ID_B"));
    EXPECT_TRUE(has("ID_A"));
    EXPECT_FALSE(has("ID_B")) << "removed by the fourth argument";
    EXPECT_TRUE(has("ID_Item3")) << "the drop-down's menu is built";
    const zyl::VbArray statics = zyl::toArray(m_wrapper.StaticState());
    const zyl::VbArray actions = zyl::toArray(m_wrapper.ActionState());
    // Row 0 of the static table holds the state names as headings, here ROW_SELECTED in column 2.
    // In the action table the first data row is row 1, with the tool identifier in column 0.
    EXPECT_EQ(zyl::vbText(statics.at(0, 2)), "ROW_SELECTED");
    EXPECT_EQ(zyl::vbText(actions.at(0, 4)), "AUTH_ACTION");
    EXPECT_EQ(zyl::vbText(actions.at(1, 0)), "ID_D");
    EXPECT_TRUE(zyl::IsArray(m_wrapper.ActionMapping()));
    EXPECT_EQ(m_wrapper.ToolBar(), m_object.get());
}

// The states of one pass, tool by tool, across the three states of the file.
TEST_F(CbarsWrapper2Test, ToggleStateAppliesBothTablesAndTheAuthorization) {
    build();
    // The cases run in this order on one bar, so each starts from what the last one left. ID_C is
    // hidden by NEW_EMPTY while staying enabled, and it is still hidden two states later.
    const struct {
        const char* state;
        // enabled, visible of A B C D E and the drop-down
        bool a, b, c, cVisible, d, dVisible, e;
    } cases[] = {
        {"NEW_EMPTY", false, true, true, false, false, true, false},
        // "1" enables C again but never shows it; D is asked and allowed; E is denied.
        {"ROW_SELECTED", true, false, true, false, true, true, false},
        {"MRS", true, false, true, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        toggle(QString::fromLatin1(c.state));
        EXPECT_EQ(tool("ID_A")->Enabled(), c.a);
        EXPECT_EQ(tool("ID_B")->Enabled(), c.b);
        EXPECT_EQ(tool("ID_C")->Enabled(), c.c);
        EXPECT_EQ(tool("ID_C")->Visible(), c.cVisible);
        EXPECT_EQ(tool("ID_D")->Enabled(), c.d);
        EXPECT_EQ(tool("ID_D")->Visible(), c.dVisible);
        EXPECT_EQ(tool("ID_E")->Enabled(), c.e);
        EXPECT_TRUE(m_control->Redraw());
    }
    EXPECT_TRUE(boxes().isEmpty()) << "the row of a tool the bar lacks is skipped quietly";
}

TEST_F(CbarsWrapper2Test, TheTenAuthorizationArgumentsInOrder) {
    build();
    // Dropped so that the comparison covers the questions of this one pass, in their order.
    m_auth.calls.clear();
    toggle(QStringLiteral("ROW_SELECTED"));
    // In each line the row status stands before the main status, three arguments are left out and
    // the last is the status given last. The first three questions belong to tools of the action
    // table, the other three to the drop-down's entries.
    EXPECT_EQ(m_auth.calls, QStringList({
                                "DESIGNER|EDIT||FILE|ROWST|MAIN|<missing>|<missing>|<missing>|WIP",
                                "DESIGNER|DENIED||FILE|ROWST|MAIN|<missing>|<missing>|<missing>|WIP",
                                "DESIGNER|LINK_TO_CHILD||FILE|ROWST|MAIN|<missing>|<missing>|<missing>|WIP",
                                "DESIGNER|ITEM1||FILE|ROWST|MAIN|<missing>|<missing>|<missing>|WIP",
                                "DESIGNER|ITEM2||FILE|ROWST|MAIN|<missing>|<missing>|<missing>|WIP",
                                "DESIGNER|ITEM3||FILE|ROWST|MAIN|<missing>|<missing>|<missing>|WIP",
                            }))
        << "ID_Create_Drp asks LINK_TO_CHILD in ROW_SELECTED; the ghost row asks nothing";

    // Other states ask the cell's action; an empty row status takes the main status.
    m_auth.calls.clear();
    m_wrapper.ToggleState(QStringLiteral("NEW_EMPTY"), QStringLiteral("MAIN"), QString(), QStringLiteral("FILE"),
                          QStringLiteral("VIEWER"), QString(), QString());
    ASSERT_GE(m_auth.calls.size(), 2);
    // The row status was empty, so MAIN stands in both places. The last argument was passed as an
    // empty text and stays one; it does not turn into "<missing>".
    EXPECT_EQ(m_auth.calls[0], "VIEWER|DENIED||FILE|MAIN|MAIN|<missing>|<missing>|<missing>|");
    EXPECT_EQ(m_auth.calls[1], "VIEWER|CREATE||FILE|MAIN|MAIN|<missing>|<missing>|<missing>|");
}

TEST_F(CbarsWrapper2Test, TheDropDownStandsForItsFirstEnabledEntry) {
    build();
    toggle(QStringLiteral("ROW_SELECTED"));  // entries 1 and 2 denied, 3 allowed
    IActiveTool* drop = tool("ID_Create_Drp");
    EXPECT_TRUE(drop->Enabled());
    // The tag is a list of four parts separated by semicolons, and section 1 is the second part.
    // It changes with the entry the drop-down stands for, as do the name and the tool tip.
    EXPECT_EQ(drop->TagVariant().section(QLatin1Char(';'), 1, 1), "act3");
    EXPECT_EQ(drop->TagVariant().split(QLatin1Char(';')).size(), 4);
    EXPECT_EQ(drop->Name(), "Three");
    EXPECT_EQ(drop->ToolTipText(), "tip three");

    // No entry enabled: disabled, showing the first entry that has a picture.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Only the second entry is given a picture here, and the drop-down's own is removed next. A
    // picture found on the drop-down afterwards must therefore come from that entry.
    tool("ID_Item2")->setPicture(QPixmap::fromImage(image));
    drop->setPicture(QVariant());
    m_auth.denied << QStringLiteral("ITEM3");
    toggle(QStringLiteral("ROW_SELECTED"));
    EXPECT_FALSE(drop->Enabled());
    EXPECT_EQ(drop->TagVariant().section(QLatin1Char(';'), 1, 1), "act2");
    EXPECT_EQ(drop->Name(), "Two");
    EXPECT_TRUE(drop->hasPicture());
}

TEST_F(CbarsWrapper2Test, TheProjectRuleHoldsBackListedTools) {
    // The brackets make the match whole: "AB" is searched as "[AB]", which "[A][B]" does not
    // contain. The search respects case, and an empty action is not held back.
    const struct {
        bool noneProject;
        const char* list;
        const char* action;
        bool allowed;
    } cases[] = {
        {true, "[A][B]", "A", false}, {true, "[A][B]", "a", true}, {true, "[A][B]", "AB", true},
        {true, "[A][B]", "", true},   {false, "[A][B]", "A", true}, {true, "", "A", true},
    };
    for (const auto& c : cases) {
        m_wrapper.setNoneProject(c.noneProject);
        m_wrapper.setDisableNoneProject(QString::fromLatin1(c.list));
        EXPECT_EQ(m_wrapper.AuthorizeByProject(QString::fromLatin1(c.action)), c.allowed)
            << c.noneProject << c.list << "/" << c.action;
    }
    // On the bar: a listed tool stays disabled whatever its cell and the authorization say.
    build();
    m_wrapper.setNoneProject(true);
    m_wrapper.setDisableNoneProject(QStringLiteral("[ID_A][ID_D]"));
    // ROW_SELECTED enables ID_A and ID_D in the table test above, so finding both disabled shows
    // that the list overrules the cell and the answer.
    toggle(QStringLiteral("ROW_SELECTED"));
    EXPECT_FALSE(tool("ID_A")->Enabled());
    EXPECT_FALSE(tool("ID_D")->Enabled());
}

TEST_F(CbarsWrapper2Test, FailuresEndWithOneErrorBoxAndFailClosed) {
    build();
    // A state the table does not know: nothing changes.
    tool("ID_A")->setEnabled(true);
    // An unknown state must not be taken as "disable everything": ID_A, enabled just before, keeps
    // its state and the mistake is shown in one box.
    toggle(QStringLiteral("NO_SUCH_STATE"));
    EXPECT_TRUE(tool("ID_A")->Enabled());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "Error");
    EXPECT_TRUE(m_control->Redraw());

    // An authorization that fails: its tool is not offered, redrawing is back, one box.
    zyltest::scriptedDialogs().clear();
    // Enabled first, so that finding it disabled proves the failed question switched it off.
    tool("ID_D")->setEnabled(true);
    m_auth.failWith = 5;
    toggle(QStringLiteral("ROW_SELECTED"));
    EXPECT_FALSE(tool("ID_D")->Enabled());
    EXPECT_TRUE(m_control->Redraw());
    // One box for the whole pass. clsCbarsWrapper differs here: its test expects one box for each
    // row whose question fails.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "Error");
}

TEST_F(CbarsWrapper2Test, SmallMembers) {
    // The text ends at the first null character, so the six letters around it come back as "abc".
    // Without a null character the whole text is returned.
    EXPECT_EQ(m_wrapper.StripBufferString(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), "abc");
    EXPECT_EQ(m_wrapper.StripBufferString(QStringLiteral("abc")), "abc");
    EXPECT_EQ(m_wrapper.StripBufferString(QString()), "");
    build();
    EXPECT_FALSE(m_wrapper.ToolVisible(QStringLiteral("ID_None")));
    // Unknown tools are passed over on writing and answer False or 0 on reading, so callers need
    // not ask whether a bar has the tool.
    m_wrapper.setToolEnabled(QStringLiteral("ID_None"), true);  // ignored
    m_wrapper.setToolVisible(QStringLiteral("ID_A"), false);
    EXPECT_FALSE(tool("ID_A")->Visible());
    m_wrapper.setToolState(QStringLiteral("ID_A"), 77);  // a state the tool cannot take: ignored
    EXPECT_EQ(m_wrapper.ToolState(QStringLiteral("ID_None")), 0);
}

}  // namespace

#include "clsCbarsWrapper2Test.moc"
