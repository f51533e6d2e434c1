// A real window (offscreen) whose menus and tool bars come from the sample command-bar
// file: clicks run their actions through the dispatcher, a drop-down button offers another
// tool's menu, and states enable, disable and hide the right tools.
#include "clsActions.h"
#include "clsCbarsWrapper.h"
#include "clsXmlWrapper.h"

#include "ICommandBars.h"
#include "zylauth.h"
#include "zylcbars.h"
#include "zylfuncdemo.h"
#include "zylres.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"
#include "Variant.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(ZYL_TEST_SOURCE_DIR "/tests/fixtures/");
const QString kSample = kFixtures + QStringLiteral("sample_cbars.xml");

// A pane that shows command bars: it marks its action methods and runs a clicked tool's
// action (field 1 of its tag) through its dispatcher, as the workspace does.
class PaneControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("zylActions", "Save;Refresh")
    Q_PROPERTY(QString LastCreated MEMBER lastCreated)
    Q_PROPERTY(QString Status MEMBER status)
public:
    explicit PaneControl(clsActions* actions) : m_actions(actions) {}
    Q_INVOKABLE void Save() { ++saves; }
    Q_INVOKABLE void Refresh() { ++refreshes; }
    Q_INVOKABLE void CloseWorkspace() { ++closes; }  // public, but no action

    int saves = 0;
    int refreshes = 0;
    int closes = 0;
    QString lastCreated;
    QString status;
    QList<bool> results;

public slots:
    void onToolClick(QObject* tool) {
        const QString tag = zyl::vbText(zyl::GetProperty(tool, QStringLiteral("TagVariant")));
        results << m_actions->ExecuteAction(tag.section(QLatin1Char(';'), 1, 1));
    }

private:
    clsActions* m_actions;
};

class CommandBarsWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerZylCbarsComponent();
        registerZylResComponent();
        registerZylAuthComponent();
        registerZylFuncDemoComponent();
        clsActions::RegisterActionComponent(QStringLiteral("zylfuncdemo.clsFunctions"));
    }
    void SetUp() override {
        m_object = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
        m_control = qobject_cast<IActiveToolBars*>(m_object.get());
        ASSERT_NE(m_control, nullptr);
        m_control->setHostWindow(&m_window);

        m_cbars.Init(kFixtures + QStringLiteral("cbars_res.xml"));
        m_cbars.BuildCommandBars(kSample, m_object.get(), QString(), false, QString(), true);

        // The owner reads its action table from the command-bar file.
        clsXmlWrapper xml;
        QString error;
        ASSERT_TRUE(xml.loadFile(kSample, error)) << qPrintable(error);
        m_actions.setCallingClass(&m_pane);
        m_actions.setActions(xml.getChildrenNodeValues(QStringLiteral("//ACTION_MAPPING")));
        QObject::connect(m_object.get(), SIGNAL(ToolClick(QObject*)), &m_pane, SLOT(onToolClick(QObject*)));
        m_window.show();
    }

    IActiveTool* tool(const char* id) { return m_control->allTools()->tool(QString::fromLatin1(id)); }
    QAction* actionOf(const char* id) { return qobject_cast<QAction*>(tool(id)->toolObject()->findChild<QAction*>()); }
    QToolBar* standardBar() {
        for (QToolBar* bar : m_window.findChildren<QToolBar*>()) {
            if (bar->objectName() == QLatin1String("Standard")) return bar;
        }
        return nullptr;
    }
    QToolButton* dropDownButton() {
        for (QAction* action : standardBar()->actions()) {
            if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
                if (auto* button = qobject_cast<QToolButton*>(widgetAction->defaultWidget())) return button;
            }
        }
        return nullptr;
    }
    void applyStaticState(int column) {
        m_cbars.ApplyToolStates(m_object.get(), m_cbars.StaticState(), QString(), column, QVariant());
    }
    void applyActionState(const QString& state, int column, bool tpProject) {
        m_cbars.ToggleState(m_object.get(), m_cbars.ActionState(), state, QStringLiteral("UNDEFINED"), QString(),
                            QStringLiteral("UNDEFINED"), QStringLiteral("PART"), QString(), QStringLiteral("ITEM"),
                            QStringLiteral("DESIGNER"), QStringLiteral("Work-in-progress"), column, 3, QVariant(),
                            tpProject);
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    QMainWindow m_window;
    std::shared_ptr<QObject> m_object;
    IActiveToolBars* m_control = nullptr;
    clsCbarsWrapper m_cbars;
    clsActions m_actions;
    PaneControl m_pane{&m_actions};
};

// The window shows the file's menus and tool bars.
TEST_F(CommandBarsWindowTest, ShowsTheMenusAndToolBarsOfTheFile) {
    QStringList menus;
    for (QAction* action : m_window.menuBar()->actions()) menus << action->text();
    EXPECT_EQ(menus, QStringList({"&File", "&View"}));
    QMenu* file = m_window.menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    QStringList entries;
    for (QAction* action : file->actions()) entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, QStringList({"&Save workspace", "&Close", "-", ""}));
    ASSERT_NE(standardBar(), nullptr);
    EXPECT_TRUE(standardBar()->isVisible());
    EXPECT_FALSE(actionOf("Recent1")->isVisible());
    EXPECT_FALSE(actionOf("ID_Save")->icon().isNull());
}

// Clicking a tool (a real QAction trigger) runs its action through the dispatcher.
TEST_F(CommandBarsWindowTest, ClicksRunTheirActions) {
    actionOf("ID_Save")->trigger();
    EXPECT_EQ(m_pane.saves, 1) << "an internal action of the pane";

    actionOf("ID_Create_Item")->trigger();
    EXPECT_EQ(m_pane.lastCreated, "ITEM") << "a function component working on the pane";

    // The function component's refusal: its message, titled with its identifier.
    m_pane.status = QStringLiteral("UNDEFINED");
    actionOf("ID_Check_Out")->trigger();
    const auto& boxes = zyltest::scriptedDialogs().records();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "zylfuncdemo.clsFunctions");
    EXPECT_EQ(boxes[0].text, "Status is \"UNDEFINED\", not \"RELEASED\".");

    // An action the pane does not mark is refused and reported.
    zyltest::ExpectedCriticalError refused(QStringLiteral("clsActions:RunInternalAction"), zyl::err::PermissionDenied);
    actionOf("ID_Close")->trigger();
    EXPECT_EQ(m_pane.closes, 0);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].details.contains(QStringLiteral("clsActions:RunInternalAction")));
    EXPECT_EQ(m_pane.results, QList<bool>({true, true, false, false}));
}

// States: the static column, then the action column with the authorization rules; the
// drop-down button takes the first enabled entry of the menu it offers, and its click runs it.
TEST_F(CommandBarsWindowTest, StatesAndTheDropDownButton) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rules = dir.filePath(QStringLiteral("pdmauth.xml"));
    zyltest::writeFile(rules, "<PDM_AUTHORIZATION><USER_TYPE ID='DESIGNER'>"
                              "<ALLOW ACTION='CREATE'/><ALLOW ACTION='LINK_TO_CHILD'/>"
                              "<ALLOW ACTION='CHECK_OUT' STATUS='RELEASED'/><ALLOW ACTION='SEND2TP'/>"
                              "</USER_TYPE></PDM_AUTHORIZATION>");
    auto auth = zyl::CreateObject(QStringLiteral("zylauth.Authorization"));
    QVariantList init{rules, QString(), QString()};
    zyl::CallByName(auth.get(), QStringLiteral("Init"), init);
    ASSERT_EQ(zyl::vbText(init[2]), "OK");
    m_cbars.setZylAuth(auth);

    // Nothing selected: column 1 ("NEW_EMPTY").
    applyStaticState(1);
    applyActionState(QStringLiteral("NEW_EMPTY"), 1, false);
    EXPECT_FALSE(actionOf("ID_Save")->isEnabled());
    EXPECT_TRUE(actionOf("ID_Refresh")->isEnabled());
    EXPECT_FALSE(tool("ID_ViewTypeList")->Visible());
    EXPECT_TRUE(tool("ID_Create_Item")->Enabled());
    EXPECT_FALSE(tool("ID_Create_Doc")->Enabled());
    EXPECT_FALSE(tool("ID_Check_Out")->Enabled());

    QToolButton* button = dropDownButton();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr) << "the arrow offers the menu of ID_mnuCreate";
    QStringList offered;
    for (QAction* action : button->menu()->actions()) offered << action->text();
    EXPECT_EQ(offered, QStringList({"New &item", "New &document"}));
    m_cbars.replaceDropDownButtonOperationOfTool(m_object.get(), QStringLiteral("ID_Create_Drp"));
    EXPECT_EQ(tool("ID_Create_Drp")->TagVariant(), "ID_Create_Drp;CreateItem;2;ID_mnuCreate");
    EXPECT_EQ(tool("ID_Create_Drp")->Name(), "New &item");
    button->click();
    EXPECT_EQ(m_pane.lastCreated, "ITEM") << "the button runs the entry it stands for";

    // A row selected: column 2; the hidden combo is not shown again, "SEND2TP" without the
    // project flag stays disabled, the drop-down is authorised as "LINK_TO_CHILD".
    applyStaticState(2);
    applyActionState(QStringLiteral("ROW_SELECTED"), 2, false);
    EXPECT_TRUE(actionOf("ID_Save")->isEnabled());
    EXPECT_FALSE(tool("ID_ViewTypeList")->Visible());
    EXPECT_TRUE(tool("ID_Create_Doc")->Enabled());
    EXPECT_TRUE(tool("ID_Create_Drp")->Enabled());
    EXPECT_FALSE(tool("ID_Send2TP")->Enabled());
    EXPECT_FALSE(tool("ID_Check_Out")->Enabled()) << "the rules allow checking out released objects only";

    tool("ID_Create_Item")->setEnabled(false);
    m_cbars.replaceDropDownButtonOperation(m_object.get());
    button->click();
    EXPECT_EQ(m_pane.lastCreated, "DOC") << "now the first enabled entry is the document";
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// The commands of the file are checked as it is read: a tool whose command the owner's table
// does not take (a row of a method the pane does not mark, a command without a row) leaves one
// line in the log naming the file and the command, and is shown disabled whatever the states
// say; the tools the table takes are left as they were.
TEST_F(CommandBarsWindowTest, CommandsNothingTakesAreDisabledWhenTheFileIsRead) {
    zyltest::LogCapture log;
    const QStringList refused = clsActions::MarkMissingCommands(
        m_control, QStringLiteral("sample_cbars.xml"), [&](const QString& action) { return m_actions.TakesAction(action); });
    EXPECT_EQ(refused, (QStringList{"CloseWorkspace", "ShowPropertyPane", "SendToTP"}));
    for (const char* id : {"ID_Close", "ID_Prop_Pane", "ID_Send2TP"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(tool(id)->CommandMissing());
        tool(id)->setEnabled(true);
        EXPECT_FALSE(tool(id)->Enabled());
        EXPECT_FALSE(actionOf(id)->isEnabled());
    }
    for (const char* id : {"ID_Save", "ID_Refresh", "ID_Create_Item", "ID_Create_Doc", "ID_Check_Out", "ID_Create_Drp"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(tool(id)->CommandMissing());
        EXPECT_TRUE(tool(id)->Enabled());
    }
    EXPECT_EQ(log.linesWith(QStringLiteral("sample_cbars.xml: the command \"ShowPropertyPane\"")).size(), 1)
        << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.linesWith(QStringLiteral("the command")).size(), 3);

    // A component that is no registered action component is not taken either.
    clsActions::UnregisterActionComponent(QStringLiteral("zylfuncdemo.clsFunctions"));
    EXPECT_FALSE(m_actions.TakesAction(QStringLiteral("CreateItem")));
    clsActions::RegisterActionComponent(QStringLiteral("zylfuncdemo.clsFunctions"));
    EXPECT_TRUE(m_actions.TakesAction(QStringLiteral("CreateItem")));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

}  // namespace

#include "CommandBarsWindowTest.moc"
