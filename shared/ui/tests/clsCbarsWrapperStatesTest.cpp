// clsCbarsWrapper: tool states, the project restriction and the authorization of commands.
#include "clsCbarsWrapper.h"

#include "IAuthorization.h"
#include "ICommandBars.h"
#include "ModGeneral.h"
#include "modEnvironment.h"
#include "zylauth.h"
#include "zylcbars.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An authorization object that records how it is asked and answers per action.
class RecordingAuth : public QObject {
    Q_OBJECT
public:
    // Ten variants are taken so that one method can record callers with differing argument lists.
    // A question that leaves out the last argument shows "<missing>" in the tenth place, as
    // SEND2ERP does.
    Q_INVOKABLE bool IAuthorization_Authorize(const QVariant& a1, const QVariant& a2, const QVariant& a3,
                                              const QVariant& a4, const QVariant& a5, const QVariant& a6,
                                              const QVariant& a7, const QVariant& a8, const QVariant& a9,
                                              const QVariant& a10) {
        QStringList call;
        for (const QVariant& a : {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10}) {
            call << (zyl::IsMissing(a) ? QStringLiteral("<missing>") : zyl::vbText(a));
        }
        calls << call.join(QLatin1Char('|'));
        if (failWith) zyl::vbRaise(failWith, QStringLiteral("rules unreadable"));
        // An action without an entry is allowed, so a tool that stays disabled in these tests was
        // either refused by name or stopped before the question.
        return answers.value(zyl::vbText(a2), true);
    }
    QStringList calls;
    QHash<QString, bool> answers;
    // Zero means no failure. Any other number is raised after the question has been recorded.
    qint32 failWith = 0;
};

// An action-state table: row 0 the header, then identifier, value, action.
QVariant actionTable(const QList<QStringList>& rows, const QString& header = QStringLiteral("ACTION_STATE")) {
    // Three columns, 0 to 2, and one row more than given, because row 0 is the header. Two rows
    // give rows 0 to 2.
    zyl::VbArray array = zyl::VbArray::make2(0, int(rows.size()), 0, 2);
    // The heading can be replaced so that a test can put a real tool identifier in row 0 and see
    // whether that row is wrongly applied.
    array.set(0, 0, header);
    array.set(0, 1, QStringLiteral("STATE"));
    array.set(0, 2, QStringLiteral("AUTH_ACTION"));
    for (int i = 0; i < rows.size(); ++i) {
        // Rows may be given with two texts; value(j) then leaves the action cell empty.
        for (int j = 0; j < 3; ++j) array.set(i + 1, j, rows[i].value(j));
    }
    return zyl::vbArray(array);
}

// As the last member, the wrapper is destroyed before the authorization object and the control it
// works on.
class CbarsStatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerZylCbarsComponent();
        // Needed by the tests that make a wrapper of their own without setting an authorization
        // object; such a wrapper makes this component itself.
        registerZylAuthComponent();
    }
    void SetUp() override {
        m_object = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
        m_control = qobject_cast<IActiveToolBars*>(m_object.get());
        IActiveTools* bar = m_control->addToolBar(QStringLiteral("Standard"), false)->barTools();
        // Tools A to E take ordinary rows. ID_Header serves the check of row 0, and the last two
        // stand for commands that have rules of their own.
        for (const char* id : {"ID_A", "ID_B", "ID_C", "ID_D", "ID_E", "ID_Header", "ID_Create_Drp", "ID_Send2TP"}) {
            bar->addTool(QString::fromLatin1(id));
        }
        m_wrapper.setZylAuth(&m_auth);
    }
    IActiveTool* tool(const char* id) { return m_control->allTools()->tool(QString::fromLatin1(id)); }
    const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    void toggle(const QVariant& table, const QString& state, bool tpProject = true,
                const QVariant& filter = QVariant()) {
        // Each status has its own text, so the recorded questions show which one was chosen. The
        // numbers 1 and 2 are the columns of the value and the action in the table built above.
        m_wrapper.ToggleState(m_object.get(), table, state, QStringLiteral("MAIN"), QStringLiteral("PARENT"),
                              QStringLiteral("OBSOLETE_ST"), QStringLiteral("ASSEMBLY"), QStringLiteral("LINKPARENT"),
                              QStringLiteral("ITEM"), QStringLiteral("DESIGNER"), QStringLiteral("WIP"), 1, 2, filter,
                              tpProject);
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::shared_ptr<QObject> m_object;
    IActiveToolBars* m_control = nullptr;
    RecordingAuth m_auth;
    clsCbarsWrapper m_wrapper;
};

// The project restriction: "[" + command + "]" in the list while no project is current.
TEST_F(CbarsStatesTest, AuthorizeByProject) {
    // A command is held back only when both conditions meet: no project is current and the list
    // contains it in brackets. The last two rows each take away one of them.
    const struct {
        bool noneProject;
        const char* list;
        const char* command;
        bool allowed;
    } cases[] = {
        {true, "[A][B]", "A", false}, {true, "[A][B]", "a", true},  {true, "[A][B]", "AB", true},
        {true, "[A][B]", "", true},   {false, "[A][B]", "A", true}, {true, "", "A", true},
    };
    for (const auto& c : cases) {
        m_wrapper.setNoneProject(c.noneProject);
        m_wrapper.setDisableNoneProject(QString::fromLatin1(c.list));
        EXPECT_EQ(m_wrapper.AuthorizeByProject(QString::fromLatin1(c.command)), c.allowed)
            << c.noneProject << c.list << "/" << c.command;
    }
}

// A static-state column: "2" hides, other numbers enable or disable, a bad row disables its
// tool and the walk goes on; row 0 is never applied.
TEST_F(CbarsStatesTest, ApplyToolStates) {
    m_wrapper.setNoneProject(true);
    m_wrapper.setDisableNoneProject(QStringLiteral("[ID_E]"));
    // ID_B and ID_D are enabled first, because their rows are expected to disable them and a tool
    // that was already disabled would prove nothing.
    tool("ID_B")->setEnabled(true);
    tool("ID_D")->setEnabled(true);
    tool("ID_Header")->setEnabled(false);
    const QVariant table = actionTable({{"ID_A", "1"},
                                        {"ID_B", "0"},
                                        {"ID_C", "2"},
                                        {"ID_D", "abc"},
                                        {"ID_Missing", "1"},
                                        {"ID_E", "1"}},
                                       QStringLiteral("ID_Header"));
    // Column 1 is applied, and the empty variant as filter means that no row is left out.
    m_wrapper.ApplyToolStates(m_object.get(), table, QString(), 1, QVariant());
    EXPECT_TRUE(tool("ID_A")->Enabled());
    EXPECT_FALSE(tool("ID_B")->Enabled());
    EXPECT_FALSE(tool("ID_C")->Visible());
    EXPECT_FALSE(tool("ID_D")->Enabled()) << "a row that cannot be read fails closed";
    EXPECT_FALSE(tool("ID_E")->Enabled()) << "listed without a project; applied after the bad row";
    EXPECT_FALSE(tool("ID_Header")->Enabled()) << "row 0 is the header";
    // The one box belongs to "abc". The row of a tool the bar lacks is passed over silently, and
    // the header's "STATE", which is no number either, would have added a second box if it were
    // applied.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "Error");

    // A later "1" enables the hidden tool but never shows it again; without the restriction
    // the listed tool is enabled.
    zyltest::scriptedDialogs().clear();
    m_wrapper.setNoneProject(false);
    // The same bar is used again: ID_C is still hidden from the first pass, and the value 1
    // changes only whether it is enabled.
    m_wrapper.ApplyToolStates(m_object.get(), actionTable({{"ID_C", "1"}, {"ID_E", "1"}}), QString(), 1, QVariant());
    EXPECT_TRUE(tool("ID_C")->Enabled());
    EXPECT_FALSE(tool("ID_C")->Visible());
    EXPECT_TRUE(tool("ID_E")->Enabled());
    EXPECT_TRUE(boxes().isEmpty());

    // Filters: an empty collection applies no row, a collection only its rows.
    const QVariant off = actionTable({{"ID_A", "0"}, {"ID_E", "0"}});
    // An empty collection is a filter that lets nothing through, not the absence of one. ID_A
    // therefore stays enabled although its cell is 0; with Nothing, further down, the same table
    // disables it.
    m_wrapper.ApplyToolStates(m_object.get(), off, QString(), 1, zyl::vbCollection(zyl::Collection()));
    EXPECT_TRUE(tool("ID_A")->Enabled());
    zyl::Collection onlyE;
    onlyE.Add(QStringLiteral("ID_E"), QStringLiteral("ID_E"));
    m_wrapper.ApplyToolStates(m_object.get(), off, QString(), 1, zyl::vbCollection(onlyE));
    EXPECT_TRUE(tool("ID_A")->Enabled());
    EXPECT_FALSE(tool("ID_E")->Enabled());
    m_wrapper.ApplyToolStates(m_object.get(), off, QString(), 1, zyl::vbNothing());
    EXPECT_FALSE(tool("ID_A")->Enabled()) << "Nothing applies every row";
}

// The action-state column and the authorization, in the argument orders of the callers.
TEST_F(CbarsStatesTest, ToggleStateAsksTheAuthorization) {
    m_auth.answers.insert(QStringLiteral("DENIED"), false);
    // Set opposite to what is expected: ID_C starts disabled and must be enabled by an allowed
    // action, ID_D starts enabled and must be disabled by a refused one.
    tool("ID_C")->setEnabled(false);
    tool("ID_D")->setEnabled(true);
    const QVariant table = actionTable({{"ID_A", "1", "CHECK_OUT"},
                                        {"ID_B", "1", "UPDATE_LINK"},
                                        {"ID_C", "1", "LINK_SOURCE_LOCAL_ALTER"},
                                        {"ID_D", "1", "DENIED"},
                                        {"ID_E", "2", "CHECK_OUT"},
                                        {"ID_Create_Drp", "1", "CREATE"},
                                        {"ID_Send2TP", "1", "SEND2ERP"}});
    toggle(table, QStringLiteral("ROW_SELECTED"));
    // The action chooses the status in the fifth place: CHECK_OUT takes OBSOLETE_ST,
    // LINK_SOURCE_LOCAL_ALTER takes PARENT and the others MAIN. UPDATE_LINK and SEND2ERP also
    // carry LINKPARENT in the sixth. In ROW_SELECTED the drop-down asks LINK_TO_CHILD in place of
    // its cell's CREATE.
    EXPECT_EQ(m_auth.calls, QStringList({
                                "DESIGNER|CHECK_OUT||ITEM|OBSOLETE_ST||<missing>|ASSEMBLY||WIP",
                                "DESIGNER|UPDATE_LINK||ITEM|MAIN|LINKPARENT|<missing>|ASSEMBLY||WIP",
                                "DESIGNER|LINK_SOURCE_LOCAL_ALTER||ITEM|PARENT||<missing>|ASSEMBLY||WIP",
                                "DESIGNER|DENIED||ITEM|MAIN||<missing>|ASSEMBLY||WIP",
                                "DESIGNER|LINK_TO_CHILD||ITEM|MAIN||<missing>|ASSEMBLY||WIP",
                                "DESIGNER|SEND2ERP||ITEM|MAIN|LINKPARENT|<missing>|ASSEMBLY||<missing>",
                            }))
        << "value 2 asks nothing; nine arguments for SEND2ERP";
    EXPECT_TRUE(tool("ID_A")->Enabled());
    EXPECT_TRUE(tool("ID_C")->Enabled());
    EXPECT_FALSE(tool("ID_D")->Enabled());
    EXPECT_TRUE(tool("ID_E")->Visible()) << "ToggleState never hides";

    // Another state: the drop-down's own action; an empty parent status gives the main one.
    m_auth.calls.clear();
    m_wrapper.ToggleState(m_object.get(),
                          actionTable({{"ID_Create_Drp", "1", "CREATE"}, {"ID_C", "1", "LINK_SOURCE_LOCAL_ALTER"}}),
                          QStringLiteral("NEW_EMPTY"), QStringLiteral("MAIN"), QString(), QString(), QString(),
                          QString(), QStringLiteral("DOC"), QStringLiteral("VIEWER"), QString(), 1, 2, QVariant(), true);
    // Outside ROW_SELECTED the drop-down asks its own CREATE. The second question would carry the
    // parent status, but that is empty here, so MAIN takes its place; the other empty texts are
    // passed on as they are.
    EXPECT_EQ(m_auth.calls, QStringList({"VIEWER|CREATE||DOC|MAIN||<missing>|||", "VIEWER|LINK_SOURCE_LOCAL_ALTER||DOC|MAIN||<missing>|||"}));
}

// "SEND2TP" without the project flag is disabled without asking; "0" disables without
// asking; the project restriction applies to the tool identifier.
TEST_F(CbarsStatesTest, ToggleStateWithoutAsking) {
    // Both tools start enabled, so the checks below show that they were switched off and not
    // merely left alone.
    tool("ID_Send2TP")->setEnabled(true);
    tool("ID_B")->setEnabled(true);
    toggle(actionTable({{"ID_Send2TP", "1", "SEND2TP"}, {"ID_B", "0", "CHECK_OUT"}}), QStringLiteral("ROW_SELECTED"),
           false);
    EXPECT_FALSE(tool("ID_Send2TP")->Enabled());
    EXPECT_FALSE(tool("ID_B")->Enabled());
    // Neither row reached the authorization: the first was stopped by the missing project flag,
    // the second by its value 0.
    EXPECT_TRUE(m_auth.calls.isEmpty());

    toggle(actionTable({{"ID_Send2TP", "1", "SEND2TP"}}), QStringLiteral("ROW_SELECTED"), true);
    EXPECT_EQ(m_auth.calls.size(), 1) << "with the flag it is asked (nine arguments)";
    EXPECT_TRUE(tool("ID_Send2TP")->Enabled());

    m_wrapper.setNoneProject(true);
    // The list mixes a tool identifier with an action on purpose. For the first row "[ID_A]" is
    // found and the tool is disabled; for the second "[ID_B]" is searched and not found, although
    // its action CHECK_OUT is listed.
    m_wrapper.setDisableNoneProject(QStringLiteral("[ID_A][CHECK_OUT]"));
    tool("ID_B")->setEnabled(false);
    toggle(actionTable({{"ID_A", "1", "UPDATE"}, {"ID_B", "1", "CHECK_OUT"}}), QStringLiteral("ROW_SELECTED"));
    EXPECT_FALSE(tool("ID_A")->Enabled());
    EXPECT_TRUE(tool("ID_B")->Enabled()) << "the list is searched for the tool, never for the action";

    // With a filter only its rows, and only tools the control holds.
    zyl::Collection only;
    // This identifier is in the filter and in the table but not on the bar, so its row must be
    // skipped before anything is asked.
    only.Add(QStringLiteral("ID_Gone"), QStringLiteral("ID_Gone"));
    only.Add(QStringLiteral("ID_A"), QStringLiteral("ID_A"));
    m_wrapper.setNoneProject(false);
    m_auth.calls.clear();
    toggle(actionTable({{"ID_Gone", "1", "X"}, {"ID_A", "1", "X"}, {"ID_B", "0", "X"}}), QStringLiteral("S"), true,
           zyl::vbCollection(only));
    // Of three rows one asks: ID_Gone is not on the bar and ID_B is not in the filter. For the
    // same reason ID_B stays enabled in spite of its 0.
    EXPECT_EQ(m_auth.calls.size(), 1);
    EXPECT_TRUE(tool("ID_A")->Enabled());
    EXPECT_TRUE(tool("ID_B")->Enabled());
    EXPECT_TRUE(boxes().isEmpty());
}

// Without an authorization answer a tool is not offered: the critical box for each row that
// needed one, and the tool disabled.
TEST_F(CbarsStatesTest, FailsClosedWithoutAnAnswer) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsCbarsWrapper:EnableDisableActionStateButton"));
    // The title is shared by the whole program and is part of the texts checked below, so it is
    // set to a known value here and put back at the end of the test.
    const QString savedTitle = ModGeneral::AppTitle();
    ModGeneral::SetAppTitle(QStringLiteral("Space Component"));
    m_auth.failWith = zyl::err::InvalidProcedureCall;
    tool("ID_A")->setEnabled(true);
    tool("ID_B")->setEnabled(true);
    toggle(actionTable({{"ID_A", "1", "CHECK_OUT"}, {"ID_B", "1", "UPDATE"}, {"ID_C", "0", "X"}}),
           QStringLiteral("ROW_SELECTED"));
    EXPECT_FALSE(tool("ID_A")->Enabled());
    EXPECT_FALSE(tool("ID_B")->Enabled());
    // Three rows but two boxes: ID_C has the value 0, is disabled without a question and so has
    // nothing that could fail.
    ASSERT_EQ(boxes().size(), 2);
    // The details name the title, the procedure and the tool whose question failed, so several
    // boxes from one pass can be told apart.
    EXPECT_EQ(boxes()[0].details,
              "A critical error occurred in: Space Component.clsCbarsWrapper:EnableDisableActionStateButton ID_A"
              "\r\n\r\nError Number #:5\r\n\r\nError Description:rules unreadable");
    EXPECT_FALSE(boxes()[0].text.contains(QStringLiteral("rules unreadable"))) << "the description stays in the details";
    EXPECT_EQ(boxes()[0].title, "ZYL -Space Component");
    EXPECT_EQ(boxes()[0].icon(), zyl::vb::Critical);

    // No authorization object at all (the component cannot be made).
    zyltest::scriptedDialogs().clear();
    // With the component unregistered, a wrapper cannot make an authorization object. A new
    // wrapper is needed for this, since m_wrapper already holds the recorder.
    zyl::unregisterComponent(QStringLiteral("zylauth.Authorization"));
    clsCbarsWrapper wrapper;
    EXPECT_EQ(wrapper.ZylAuth(), nullptr);
    tool("ID_A")->setEnabled(true);
    wrapper.ToggleState(m_object.get(), actionTable({{"ID_A", "1", "CHECK_OUT"}}), QStringLiteral("S"), {}, {}, {}, {},
                        {}, {}, {}, {}, 1, 2, QVariant(), true);
    EXPECT_FALSE(tool("ID_A")->Enabled());
    ASSERT_EQ(boxes().size(), 1);
    // With no object to ask, the question itself fails with error 91, and the row ends as with a
    // failing authorization: a box and a disabled tool.
    EXPECT_TRUE(boxes()[0].details.contains(QStringLiteral("Error Number #:91")));
    // Registered again for the tests that follow. The next read also shows that the earlier
    // failure is not remembered: the wrapper tries again and now gets its object.
    registerZylAuthComponent();
    EXPECT_NE(wrapper.ZylAuth(), nullptr) << "made on a later read";
    ModGeneral::SetAppTitle(savedTitle);
}

// Starting the authorization from the download folder's "pdmauth.xml".
TEST_F(CbarsStatesTest, InitAuthorization) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsCbarsWrapper:InitAuthorization"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Declared after the temporary folder, so the redirection ends before the folder is deleted.
    const zyltest::AppDataScope appData(dir.path(), modEnvironment::ResetCache);
    const QString rules = dir.filePath(QStringLiteral("KvoPLM/config/download/pdmauth.xml"));
    // The smallest rule set the test needs: one user type with one allowed action, which the
    // question further down asks for.
    zyltest::writeFile(rules, "<PDM_AUTHORIZATION><USER_TYPE ID='DESIGNER'><ALLOW ACTION='UPDATE'/></USER_TYPE>"
                              "</PDM_AUTHORIZATION>");

    clsCbarsWrapper wrapper;
    // Called by name here and directly further down, so both ways of reaching the method are
    // covered.
    zyl::CallByName(&wrapper, QStringLiteral("InitAuthorization"));
    EXPECT_TRUE(boxes().isEmpty());
    auto* auth = qobject_cast<IAuthorization*>(wrapper.ZylAuth());
    ASSERT_NE(auth, nullptr);
    // The wrapper was given no authorization object, so this is the real component, and a True
    // shows that the rule from the file reached it.
    EXPECT_TRUE(auth->IAuthorization_IAuthorizeByObject("DESIGNER", "UPDATE", "", "", ""));

    // The same wrapper reads the file a second time, now with content that cannot be parsed. The
    // failure is shown in one box, and the component made before is not dropped.
    zyltest::writeFile(rules, "not XML");
    wrapper.InitAuthorization();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Unable to read the authorization rules.")));
    EXPECT_EQ(boxes()[0].buttons(), zyl::vb::OKOnly);
    EXPECT_NE(wrapper.ZylAuth(), nullptr) << "the component stays held";

    zyltest::scriptedDialogs().clear();
    // The other way to fail: the component itself cannot be made. The details then name the
    // procedure, where unreadable rules gave a plain message.
    zyl::unregisterComponent(QStringLiteral("zylauth.Authorization"));
    clsCbarsWrapper without;
    without.InitAuthorization();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].details.contains(QStringLiteral("clsCbarsWrapper:InitAuthorization")));
    // Puts the shared registration back, as it is made once for the whole suite and not before
    // each test.
    registerZylAuthComponent();
}

}  // namespace

#include "clsCbarsWrapperStatesTest.moc"
