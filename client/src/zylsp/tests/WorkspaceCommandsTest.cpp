// Commands and tool states of a workspace opened against the PDM server on loopback (the
// shared host): the tool bar is built from a command-bar file on a real tool-bar holder, the
// tool states follow the tables, the selected row's status and the authorization rules of
// the shipped "pdmauth.xml", and tools are clicked through their real actions.
//
// The workspace under test answers its selection state itself (CmdTestWorkspace): the test
// says which state the user's selection is in, and which row is current.

#include "cKeysValues.h"
#include "ViewTypeStandIn.h"
#include "clsCommandFrame.h"
#include "modToolTables.h"
#include "clsModSpace.h"
#include "frmModSpace.h"
#include "frmClipboard.h"
#include "ctlMainPane.h"
#include "ctlTracePane.h"
#include "ctlWorkspace.h"
#include "clsSpaceXmlConfiguration.h"

#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "ctlToolbar.h"
#include "modGlobals.h"

#include "clsActions.h"
#include "clsCbarsWrapper.h"
#include "clsClipboard.h"

#include "ModGeneral.h"
#include "clsStoreWrapper.h"
#include "modEnvironment.h"

#include "IAuthorization.h"
#include "ICommandBars.h"

#include "Automation.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "xml/XmlDocument.h"

#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>

#include <functional>

#include <QSignalSpy>

#include <QDialog>

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QPointer>
#include <QSet>

#include <memory>
#include <tuple>

namespace {

using zylsp::ctlWorkspace;

// A command component of the test folder that raises.
class CmdRaisingPlugin : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
public:
    QObject* CallingClass() const { return m_caller; }
    void setCallingClass(QObject* caller) { m_caller = caller; }
    Q_INVOKABLE bool Run() {
        // What the tools showed while the command ran.
        seenWhileRunning = zyl::CStr(zyl::GetProperty(m_caller.data(), QStringLiteral("m_TaskName")));
        throw zyl::VbError(5, QStringLiteral("The operation failed."), QStringLiteral("cmdtest"));
    }
    static inline QString seenWhileRunning;

private:
    QPointer<QObject> m_caller;
};

// The object-functions plug-in's balance as the quantitative calculation calls it: notes
// whether a tool was enabled while it ran, then answers as the test says ("true", "false" or
// "throw").
class CmdBalanceProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
public:
    QObject* CallingClass() const { return m_caller; }
    void setCallingClass(QObject* caller) { m_caller = caller; }
    Q_INVOKABLE bool calcBalance() {
        if (watch) enabledWhileRunning = watch();
        ++calls;
        if (answer == QLatin1String("throw"))
            throw zyl::VbError(5, QStringLiteral("The balance failed."), QStringLiteral("cmdtest"));
        return answer == QLatin1String("true");
    }
    static inline std::function<bool()> watch;
    static inline bool enabledWhileRunning = true;
    static inline int calls = 0;
    static inline QString answer;

private:
    QPointer<QObject> m_caller;
};

const char* const kCmdRaisingId = "zylcmdtest.clsRaising";

// The workspace of the tests: it answers the selection state the test sets, and offers two
// commands of its own to the action table.
class CmdTestWorkspace : public ctlWorkspace {
    Q_OBJECT
    Q_CLASSINFO("zylActions", "CountedCommand;RaisingCommand")
public:
    QString selection = QStringLiteral("NEW_EMPTY");
    int counted = 0;
    Q_INVOKABLE QString GetSelectionState() { return selection; }
    Q_INVOKABLE void CountedCommand() { ++counted; }
    QStringList selectedViews;
    Q_INVOKABLE void SelectViewType(const QString& strViewType) { selectedViews << strViewType; }
    // A command in the frame that calls a component which raises; it notes the state of a
    // tool while it runs.
    QString toolToWatch;
    bool watchedWhileRunning = true;
    bool windowEnabledWhileRunning = true;
    int pointerWhileRunning = -1;
    Q_INVOKABLE void RaisingCommand() {
        zylsp::clsCommandFrame frame(this);
        try {
            auto* bars = qobject_cast<IActiveToolBars*>(toolBarsObject());
            watchedWhileRunning = bars->allTools()->tool(toolToWatch)->Enabled();
            windowEnabledWhileRunning = parentWidget() && parentWidget()->isEnabled();
            pointerWhileRunning = zyl::mousePointer();
            SetWorkspaceParam(QStringLiteral("PRM_NAME"), QStringLiteral("P-1100"));
            callFunctionPlugin(QString::fromLatin1(kCmdRaisingId), QStringLiteral("Run"), false);
        } catch (...) {
            ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:RaisingCommand"));
        }
    }
};

// The view-type component as the combo's close-up reads it: the user's views.
class CmdViewTypes : public zyltest::ViewTypeStandIn {
    Q_OBJECT
public:
    QVariant getuserviews() override {
        zyl::VbArray views = zyl::VbArray::make2(0, 2, 0, 1);
        const char* rows[][2] = {{"DEFAULT", "Default"}, {"ENGINEERING", "Engineering"}, {"PURCHASE", "Purchase"}};
        for (int r = 0; r < 3; ++r) {
            views.set(r, 0, QString::fromLatin1(rows[r][0]));
            views.set(r, 1, QString::fromLatin1(rows[r][1]));
        }
        return zyl::vbArray(views);
    }
};

// A property tab as the container hands it out.
class CmdTab : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ComponantKey MEMBER ComponantKey)
    Q_PROPERTY(QString internalName MEMBER internalName)
    Q_PROPERTY(bool IsDirty MEMBER IsDirty)
public:
    explicit CmdTab(const QString& key) : ComponantKey(key), internalName(QStringLiteral("tab_") + key) {}
    QString ComponantKey;
    QString internalName;
    bool IsDirty = false;
};

// A Host for the option tests: the real Host's answers, with the options the test sets.
class CmdOptionsHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* objSharedRes READ objSharedRes)
    Q_PROPERTY(QObject* objOBJ_def READ objOBJ_def)
    Q_PROPERTY(QObject* objRequest READ objRequest)
    Q_PROPERTY(QObject* Auth READ Auth)
    Q_PROPERTY(QString DefaultViewType READ DefaultViewType)
    Q_PROPERTY(QString UserName READ UserName)
    Q_PROPERTY(QString UserType READ UserType)
    Q_PROPERTY(QString ProjectID READ ProjectID)
    Q_PROPERTY(bool TPProject MEMBER TPProject)
    Q_PROPERTY(bool FullRefresh MEMBER FullRefresh)
    Q_PROPERTY(bool UndoCheckIn MEMBER UndoCheckIn)
    Q_PROPERTY(bool UndoCheckOut MEMBER UndoCheckOut)
    Q_PROPERTY(bool HardCopy MEMBER HardCopy)
    Q_PROPERTY(bool MajorMinor MEMBER MajorMinor)
    Q_PROPERTY(bool AlternateItems MEMBER AlternateItems)
    Q_PROPERTY(bool PCFiNtegration MEMBER PCFiNtegration)
    Q_PROPERTY(bool CRMIntegration MEMBER CRMIntegration)
    Q_PROPERTY(bool SelectiveCheckOut MEMBER SelectiveCheckOut)
    Q_PROPERTY(bool ProjShareItem MEMBER ProjShareItem)
    Q_PROPERTY(bool ClassifiedItem MEMBER ClassifiedItem)
    Q_PROPERTY(bool CustomerPartNo MEMBER CustomerPartNo)
    Q_PROPERTY(bool SupplierPartNo MEMBER SupplierPartNo)
    Q_PROPERTY(bool ProjShareDoc MEMBER ProjShareDoc)
    Q_PROPERTY(bool ClassifiedDoc MEMBER ClassifiedDoc)
    Q_PROPERTY(bool ProjShareFolder MEMBER ProjShareFolder)
    Q_PROPERTY(bool deAddinsInstalled MEMBER deAddinsInstalled)
public:
    explicit CmdOptionsHost(QObject* real) : m_real(real) {}
    QObject* objSharedRes() const { return zyl::toObject(zyl::GetProperty(m_real.data(), "objSharedRes")); }
    QObject* objOBJ_def() const { return zyl::toObject(zyl::GetProperty(m_real.data(), "objOBJ_def")); }
    QObject* objRequest() const { return zyl::toObject(zyl::GetProperty(m_real.data(), "objRequest")); }
    QObject* Auth() const { return auth ? auth.data() : zyl::toObject(zyl::GetProperty(m_real.data(), "Auth")); }
    QString DefaultViewType() const { return QString(); }
    QPointer<QObject> auth;
    QString UserName() const { return zyl::CStr(zyl::GetProperty(m_real.data(), "UserName")); }
    QString UserType() const { return zyl::CStr(zyl::GetProperty(m_real.data(), "UserType")); }
    QString ProjectID() const { return zyl::CStr(zyl::GetProperty(m_real.data(), "ProjectID")); }
    bool TPProject = false, FullRefresh = false, UndoCheckIn = true, UndoCheckOut = true, HardCopy = true,
         MajorMinor = true, AlternateItems = true, PCFiNtegration = true, CRMIntegration = true,
         SelectiveCheckOut = true, ProjShareItem = false, ClassifiedItem = true, CustomerPartNo = true,
         SupplierPartNo = true, ProjShareDoc = false, ClassifiedDoc = true, ProjShareFolder = false,
         deAddinsInstalled = true;

private:
    QPointer<QObject> m_real;
};

// An authorization object that notes each question (tool order) and allows all but the
// actions it is told to refuse.
class CmdRecordingAuth : public QObject, public IAuthorization {
    Q_OBJECT
    Q_INTERFACES(IAuthorization)
public:
    QStringList asked;
    QStringList refused;
    void Init(const QString&, const QString&, QString& status) override { status = QStringLiteral("OK"); }
    bool IAuthorization_Authorize(const QVariant& userType, const QVariant& action, const QVariant&, const QVariant&,
                                  const QVariant& status, const QVariant&, const QVariant& arg7, const QVariant&,
                                  const QVariant&, const QVariant&) override {
        asked << zyl::vbText(action) + QLatin1Char('/') + zyl::vbText(userType) + QLatin1Char('/') + zyl::vbText(status) +
                     QLatin1Char('/') + zyl::vbText(arg7);
        return !refused.contains(zyl::vbText(action));
    }
    bool IAuthorization_IAuthorizeByObject(const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                                           const QVariant&) override {
        return true;
    }
    bool IAuthorization_IAuthorizeByPairOfObjects(const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                                                  const QVariant&, const QVariant&) override {
        return true;
    }
    bool IAuthorization_IAuthorizeByObjType(const QVariant&, const QVariant&) override { return true; }
    QString IAuthorization_getActionsNoneProject(const QVariant&) override { return QString(); }
    QString IAuthorization_getRemoveActionByUser(const QVariant&) override { return QString(); }
    QString IAuthorization_getValidCommands(const QVariant&) override { return QString(); }
};

// A state table: header row (identifier, the four states[, AUTH_ACTION]) and one row per tool.
QVariant cmdTable(const QList<QStringList>& rows, bool withAuth) {
    QStringList header{QStringLiteral("ID"), QStringLiteral("NEW_EMPTY"), QStringLiteral("IN_PROCESS"),
                       QStringLiteral("ROW_SELECTED"), QStringLiteral("MRS")};
    if (withAuth)
        header << QStringLiteral("AUTH_ACTION");
    zyl::VbArray table = zyl::VbArray::make2(0, int(rows.size()), 0, int(header.size()) - 1);
    for (int c = 0; c < header.size(); ++c)
        table.set(0, c, header.at(c));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < header.size(); ++c)
            table.set(r + 1, c, rows.at(r).value(c));
    return zyl::vbArray(table);
}

// The command-bar file of the dispatch tests: a create drop-down whose first entry is
// disabled in every state, a drop-down and a menu without an action, a tool whose identifier
// (field 0) names a command, and one authorized tool.
const char* const kCmdTestBars = R"(<?xml version="1.0" encoding="UTF-8"?>
<COMMANDBARS VERSION="1">
  <TOOLS>
    <TOOL ID="ID_Create_Drp" TYPE="DROPDOWN" CAPTION="&amp;New" MENU="ID_mnuCreate"/>
    <TOOL ID="ID_mnuCreate" TYPE="MENU" CAPTION="New"/>
    <TOOL ID="ID_First" CAPTION="First" ACTION="FirstCommand"/>
    <TOOL ID="ID_Second" CAPTION="Second" ACTION="CountedCommand"/>
    <TOOL ID="ID_Empty_Drp" TYPE="DROPDOWN" CAPTION="&amp;Empty &amp;list" MENU="ID_mnuEmpty"/>
    <TOOL ID="ID_mnuEmpty" TYPE="MENU" CAPTION="Empty"/>
    <TOOL ID="ID_Never" CAPTION="Never" ACTION="CountedCommand"/>
    <TOOL ID="CountedCommand" CAPTION="Named after the command"/>
    <TOOL ID="ID_Counted" CAPTION="Counted" ACTION="CountedCommand"/>
    <TOOL ID="ID_Raising" CAPTION="Raising" ACTION="RaisingCommand"/>
    <TOOL ID="ID_Check_Out" CAPTION="Check out" ACTION="CountedCommand"/>
    <TOOL ID="ID_PopUpMain" TYPE="MENU" CAPTION="Object"/>
    <TOOL ID="ID_ViewTypeList" TYPE="COMBO" WIDTH="2400" STYLE="1"/>
  </TOOLS>
  <TOOLBAR NAME="Commands"><ITEM ID="ID_Create_Drp"/><ITEM ID="ID_Empty_Drp"/><ITEM ID="CountedCommand"/><ITEM ID="ID_Counted"/><ITEM ID="ID_Raising"/><ITEM ID="ID_Check_Out"/><ITEM ID="ID_ViewTypeList"/></TOOLBAR>
  <MENU ID="ID_mnuCreate"><ITEM ID="ID_First"/><ITEM ID="ID_Second"/></MENU>
  <MENU ID="ID_mnuEmpty"><ITEM ID="ID_Never"/></MENU>
  <MENU ID="ID_PopUpMain"><ITEM ID="ID_Counted"/><ITEM ID="ID_Check_Out"/></MENU>
  <STATIC_STATE>
    <ID_First><NEW_EMPTY>0</NEW_EMPTY><IN_PROCESS>0</IN_PROCESS><ROW_SELECTED>0</ROW_SELECTED><MRS>0</MRS></ID_First>
    <ID_Second><NEW_EMPTY>1</NEW_EMPTY><IN_PROCESS>0</IN_PROCESS><ROW_SELECTED>1</ROW_SELECTED><MRS>1</MRS></ID_Second>
    <ID_Never><NEW_EMPTY>0</NEW_EMPTY><IN_PROCESS>0</IN_PROCESS><ROW_SELECTED>0</ROW_SELECTED><MRS>0</MRS></ID_Never>
    <ID_Counted><NEW_EMPTY>1</NEW_EMPTY><IN_PROCESS>0</IN_PROCESS><ROW_SELECTED>1</ROW_SELECTED><MRS>1</MRS></ID_Counted>
    <ID_Raising><NEW_EMPTY>1</NEW_EMPTY><IN_PROCESS>0</IN_PROCESS><ROW_SELECTED>1</ROW_SELECTED><MRS>1</MRS></ID_Raising>
  </STATIC_STATE>
  <ACTION_STATE>
    <ID_Check_Out><NEW_EMPTY>0</NEW_EMPTY><IN_PROCESS>0</IN_PROCESS><ROW_SELECTED>1</ROW_SELECTED><MRS>1</MRS><AUTH_ACTION>CHECK_OUT</AUTH_ACTION></ID_Check_Out>
  </ACTION_STATE>
  <ACTION_MAPPING>
    <CountedCommand><TYPE>InternalAction</TYPE><PROGID/><METHOD>CountedCommand</METHOD><PARAM/></CountedCommand>
    <RaisingCommand><TYPE>InternalAction</TYPE><PROGID/><METHOD>RaisingCommand</METHOD><PARAM/></RaisingCommand>
    <FirstCommand><TYPE>InternalAction</TYPE><PROGID/><METHOD>CountedCommand</METHOD><PARAM/></FirstCommand>
    <Demo><TYPE>DllAction</TYPE><PROGID>zylfuncdemo.clsFunctions</PROGID><METHOD>SetCallerProperty</METHOD><PARAM>m_TaskName=demo</PARAM></Demo>
    <Unregistered><TYPE>DllAction</TYPE><PROGID>zylcmdtest.clsUnregistered</PROGID><METHOD>Run</METHOD><PARAM/></Unregistered>
    <Qt><TYPE>InternalAction</TYPE><PROGID/><METHOD>deleteLater</METHOD><PARAM/></Qt>
    <Missing><TYPE>InternalAction</TYPE><PROGID/><METHOD>NoSuchCommand</METHOD><PARAM/></Missing>
  </ACTION_MAPPING>
</COMMANDBARS>
)";

// The space document of the tests: the item structure with the columns the tool states read.
QString cmdSpace(const QString& cbarsFile) {
    return QStringLiteral(
               "<SPACE><SPACE_TYPE>STRUCTURE</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS><VIEW_TYPE/>"
               "<TITLE>ITEM_STRUCTURE</TITLE><LAYOUT/><ALLOW_DRAG>True</ALLOW_DRAG><ALLOW_DROP>True</ALLOW_DROP>"
               "<REQUEST_NEXT_LEVEL>True</REQUEST_NEXT_LEVEL><DATASOURCE/><SAVE_ACTION>SaveWorkspace</SAVE_ACTION>"
               "<COMPONENTS><MAIN><LEVELS>0</LEVELS><DATE/><FILTER_OPTION>0</FILTER_OPTION><COMMANDBARS_FILE>") +
           cbarsFile +
           QStringLiteral(
               "</COMMANDBARS_FILE><GRID_COLS ID=\"MAIN\" BASE_OBJECT=\"ITEM\" OBJECTS=\"ITEM\" "
               "RELATED_OBJECTS=\"CHILD_LINKS\"><ITEM.ITEM_KEY WIDTH=\"2700\"/><ITEM.REVISION WIDTH=\"900\"/>"
               "<CHILD_LINKS.FIND_NO WIDTH=\"900\"/><ITEM.STATUS WIDTH=\"1400\"/><ITEM.GENERIC WIDTH=\"900\"/>"
               "<ITEM.ITEM_CLASS WIDTH=\"1400\"/></GRID_COLS></MAIN><PROPERTYPANEL><VISIBLE>0</VISIBLE></PROPERTYPANEL>"
               "<VIEWER><VISIBLE>0</VISIBLE></VIEWER><TRACEPANEL><VISIBLE>0</VISIBLE></TRACEPANEL></COMPONENTS></SPACE>");
}

QString cmdInfo(const QString& cbarsFile, const QString& key, const QString& revision) {
    return QStringLiteral("<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><WORKSPACE_MODE>Work-in-progress</WORKSPACE_MODE>"
                          "<CONST_XML_FILE_STRING>") +
           cmdSpace(cbarsFile) +
           QStringLiteral("</CONST_XML_FILE_STRING><ROOT_OBJECTS><ZYL_PDM_OBJECT><OBJECT_TYPE Value='ITEM'/><KEYS>"
                          "<ITEM.ITEM_KEY Value='%1'/><ITEM.REVISION Value='%2'/></KEYS></ZYL_PDM_OBJECT></ROOT_OBJECTS>"
                          "</ZYL_WORKSPACE_INFO>")
               .arg(key, revision);
}

// The row of a tool in a state table; -1 when absent.
int modToolTablesRowOf(const QVariant& table, const char* id) {
    if (!zyl::IsArray(table))
        return -1;
    const zyl::VbArray t = zyl::toArray(table);
    for (int r = t.lbound(1) + 1; r <= t.ubound(1); ++r)
        if (zyl::vbText(t.at(r, 0)) == QLatin1String(id))
            return r;
    return -1;
}

// Captures the workspace's log lines of the refresh after a command.
QStringList& cmdRefreshLines() {
    static QStringList lines;
    return lines;
}
QtMessageHandler cmdPreviousHandler = nullptr;
void cmdCaptureRefresh(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("ButtonOperation: refresh")))
        cmdRefreshLines() << text.mid(text.indexOf(QLatin1String("refresh")));
    else if (cmdPreviousHandler)
        cmdPreviousHandler(type, context, text);
}

class WorkspaceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModGeneral::SetSharedRes(nullptr);
        setUser("anna", "MANAGER");
        m_host = std::make_unique<clsHostServices>();
        m_addins.Load();
        modGlobals::SetAddinManager(&m_addins);
        zyltest::writeFile(modEnvironment::GetFolderPath("SETTINGS_DIR") + "cmdtest.xml", kCmdTestBars);
        zyl::registerComponent(QString::fromLatin1(kCmdRaisingId), [] { return std::make_shared<CmdRaisingPlugin>(); });
        clsActions::RegisterActionComponent(QStringLiteral("zylfuncdemo.clsFunctions"));
    }
    void TearDown() override {
        m_ws.reset();
        m_holder.reset();
        clsActions::UnregisterActionComponent(QStringLiteral("zylfuncdemo.clsFunctions"));
        zyl::unregisterComponent(QString::fromLatin1(kCmdRaisingId));
        zyl::unregisterComponent(QStringLiteral("zylfuncobjs.Iclsfuncobjs"));  // the balance probe, where a test put it
        CmdBalanceProbe::watch = nullptr;
        modGlobals::SetAddinManager(nullptr);
        m_host.reset();
        modGlobals::Session() = {};
        ModGeneral::SetSharedRes(nullptr);
        zyl::setMousePointer(0);
    }
    static void setUser(const QString& name, const QString& type) {
        modGlobals::Session() = {name, type, QStringLiteral("P100"), QStringLiteral("Pump line"), QStringLiteral("local"),
                                 QStringLiteral("1")};
    }

    // An item structure of the root, on a tool-bar holder, built from the command-bar file.
    CmdTestWorkspace& open(const QString& cbarsFile, const QString& key = QStringLiteral("P-1000"),
                           const QString& revision = QStringLiteral("B")) {
        m_holder = std::make_unique<ctlToolbar>();
        m_ws = std::make_unique<CmdTestWorkspace>();
        m_ws->resize(800, 500);
        m_ws->setKEY(QStringLiteral("1"));
        m_ws->setHost(m_host.get());
        m_ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
        m_ws->setSSActiveToolBars1(zyl::vbArray(zyl::VbArray::fromList({zyl::vbObject(m_holder.get())})));
        EXPECT_TRUE(m_ws->Load(cmdInfo(cbarsFile, key, revision)));
        EXPECT_TRUE(m_ws->loadData());
        return *m_ws;
    }
    IActiveToolBars* bars() const { return qobject_cast<IActiveToolBars*>(m_holder->SSActiveToolBars()); }
    IActiveTool* tool(const QString& id) const { return bars()->allTools()->tool(id); }
    bool enabled(const QString& id) const { return tool(id)->Enabled(); }
    // Makes the row of the item current (one selected row).
    void selectRow(const QString& key, const QString& selection = QStringLiteral("ROW_SELECTED")) {
        zyl::FlexGridModel* g = m_ws->mainPane()->TreeExplorer()->model();
        const int col = g->ColIndex(QStringLiteral("ITEM.ITEM_KEY"));
        for (int r = g->FixedRows(); r < g->Rows(); ++r) {
            if (g->TextMatrix(r, col) == key) {
                g->setRow(r);
                m_ws->selection = selection;
                return;
            }
        }
        ADD_FAILURE() << "no row " << key.toStdString();
    }
    // Replaces the main pane's rows by the given columns and rows; the first data row is current.
    void fillGrid(const QStringList& cols, const QList<QStringList>& rows) {
        zyl::FlexGridModel* g = m_ws->mainPane()->TreeExplorer()->model();
        g->setRows(1);
        g->setCols(int(cols.size()));
        g->setFixedRows(1);
        g->setRows(1 + int(rows.size()));
        for (int c = 0; c < cols.size(); ++c)
            g->setColKey(c, cols.at(c));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < cols.size(); ++c)
                g->setTextMatrix(r + 1, c, rows.at(r).value(c));
        g->setRow(1);
    }
    static const QList<zyl::ScriptedDialogs::Record>& boxes() { return zyltest::scriptedDialogs().records(); }
    QString res(const QString& key, const QString& arg = QString()) const {
        QVariantList args{key};
        if (!arg.isNull())
            args << arg;
        return zyl::vbText(zyl::CallByName(zyl::GetProperty(m_host.get(), "objSharedRes"), "strResString", args));
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    std::unique_ptr<clsHostServices> m_host;
    clsAddinManager m_addins;
    std::unique_ptr<ctlToolbar> m_holder;
    std::unique_ptr<CmdTestWorkspace> m_ws;
};

}  // namespace

// The shipped item file: with nothing selected the check-out tool is disabled; one selected
// row gives the tables' and the rules' answer for the user (released items only, as the server
// checks out no other); several rows take the "MRS" column without asking the rules; a command in
// progress the "IN_PROCESS" column.
TEST_F(WorkspaceCommandsTest, CheckOutFollowsTheTablesTheStatusAndTheUsersRules) {
    struct Case {
        const char* user;
        const char* type;
        const char* row;
        bool checkOut;
    };
    const Case cases[] = {
        {"anna", "MANAGER", "P-1300", false},   // UNDEFINED: a new revision comes from a released one only
        {"anna", "MANAGER", "P-1100", true},    // RELEASED
        {"ben", "DESIGNER", "P-1300", false},
        {"ben", "DESIGNER", "P-1100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.row);
        setUser(c.user, c.type);
        open(QStringLiteral("mnuWsItem.xml"));
        ASSERT_GT(bars()->allTools()->Count(), 100);
        m_ws->ToggleMainState(QStringLiteral("NEW_EMPTY"));
        EXPECT_FALSE(enabled("ID_Check_Out"));
        EXPECT_TRUE(enabled("ID_Refresh"));
        selectRow(c.row);
        m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
        EXPECT_EQ(enabled("ID_Check_Out"), c.checkOut);
        EXPECT_TRUE(enabled("ID_Display"));
        // Two rows: the plain "MRS" values, whoever the user.
        m_ws->ToggleMainState(QStringLiteral("MRS"));
        EXPECT_TRUE(enabled("ID_Check_Out"));
        EXPECT_FALSE(enabled("ID_Display"));
        m_ws->ToggleSpaceState(2);
        EXPECT_FALSE(enabled("ID_Check_Out"));
        EXPECT_FALSE(enabled("ID_Refresh"));
        m_ws->selection = QStringLiteral("ROW_SELECTED");
        m_ws->ToggleSpaceState(3);
        EXPECT_EQ(enabled("ID_Check_Out"), c.checkOut);
        EXPECT_TRUE(enabled("ID_Refresh"));
    }
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
}

// The shipped item file, as the tool bar shows it after a row is chosen: the root row has no
// parent, so neither unlinking nor updating the link to the parent is offered there; a child
// row offers both. The two send commands that do nothing are never offered, nor is Delete all
// revisions of the row's menu (it does nothing either).
TEST_F(WorkspaceCommandsTest, TheRootRowOffersNoParentLinkToolsAndNoOpSendsAreNeverOffered) {
    open(QStringLiteral("mnuWsItem.xml"));
    const struct {
        const char* row;
        bool parentLinkTools;
    } cases[] = {{"P-1000", false}, {"P-1100", true}, {"P-1000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        selectRow(QString::fromLatin1(c.row));
        m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
        EXPECT_EQ(enabled("ID_Unlink_from_Prt"), c.parentLinkTools);
        EXPECT_EQ(enabled("ID_Update_Lnk_To_Prt"), c.parentLinkTools);
        EXPECT_EQ(tool("ID_Unlink_from_Prt")->ToolTipText(),
                  c.parentLinkTools ? QStringLiteral("Unlink from the parent")
                                    : QStringLiteral("Unlink from the parent: item P-1000 B is not under a parent in this window"));
        // The send tools stand in the Send menu: their states are set as it opens.
        for (const char* state : {"NEW_EMPTY", "ROW_SELECTED", "MRS"}) {
            m_ws->toggleEditState(QStringLiteral("ID_mnuSend"), QString::fromLatin1(state));
            EXPECT_FALSE(enabled("ID_Send_To_TP")) << state;
            EXPECT_FALSE(enabled("ID_Send_Generic_Item")) << state;
            m_ws->toggleEditState(QStringLiteral("ID_PopUpMain"), QString::fromLatin1(state));
            EXPECT_FALSE(enabled("ID_Delete_All_Revisions")) << state;
        }
    }
}

// The rows of a collection hang under no parent: neither parent tool is offered on any of
// them, alone or chosen together, and each says which row has no parent.
TEST_F(WorkspaceCommandsTest, ACollectionsRowsOfferNoParentLinkTools) {
    open(QStringLiteral("mnuWsItem.xml"));
    fillGrid({"ITEM.ITEM_KEY", "ITEM.REVISION", "ITEM.STATUS"},
             {{"P-1220", "A", "RELEASED"}, {"P-1000", "B", "UNDEFINED"}, {"P-1100", "A", "RELEASED"}});
    zyl::FlexGridModel* g = m_ws->mainPane()->TreeExplorer()->model();
    for (int row : {2, 3}) {
        g->setRow(row);
        m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
        for (const char* id : {"ID_Unlink_from_Prt", "ID_Update_Lnk_To_Prt"}) {
            EXPECT_FALSE(enabled(id)) << id << " row " << row;
            EXPECT_TRUE(tool(id)->ToolTipText().endsWith(QStringLiteral(" is not under a parent in this window")))
                << tool(id)->ToolTipText().toStdString();
        }
    }
    EXPECT_EQ(tool("ID_Unlink_from_Prt")->ToolTipText(),
              QStringLiteral("Unlink from the parent: item P-1100 A is not under a parent in this window"));
    m_ws->toggleEditState(QStringLiteral("ID_PopUpMain"), QStringLiteral("ROW_SELECTED"));
    EXPECT_FALSE(enabled("ID_Unlink_from_Prt")) << "the row's menu";
}

// The commands that link the clipboard's source are offered only while it holds one they can
// link: not on an empty clipboard, not on a copy (which they refuse without a word); an item
// chosen with Select as source makes the child and alternate commands follow the tables again
// (the reference command only where the object definitions link the two types), while the
// partner commands stay off; a manufacturer the other way round, and of the partner commands
// only the manufacturer's. Each refused command says why in its tip. "Associate selected keyword"
// only on a keyword taken from a keywords tab. Paste only on a copy of the workspace's type,
// and never in a multi-object tree.
TEST_F(WorkspaceCommandsTest, LinkSourceToolsAreOfferedOnlyForASourceTheyLink) {
    open(QStringLiteral("mnuWsItem.xml"));
    const QStringList objectTools{"ID_Lnk_SelSrc_AsChild", "ID_Lnk_SelSrc_AsRef", "ID_Lnk_SelSrc_AsGlobal_Alter"};
    const QStringList partnerTools{"ID_Lnk_Supplier", "ID_Lnk_Manufacturer"};
    const auto payload = [](const QString& xml, const QString& format) { clsClipboard().BuildClipboardXml(xml, format); };
    const struct {
        const char* what;
        std::function<void()> prepare;
        bool objects;
        bool partners;
        bool keyword;
    } cases[] = {
        {"an empty clipboard", [] { QApplication::clipboard()->clear(); }, false, false, false},
        {"an item source", [this] { m_ws->SelectSource(); }, true, false, false},
        {"a copy", [this] { m_ws->CopyObject(); }, false, false, false},
        {"a manufacturer source",
         [&] {
             payload(QStringLiteral("<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"MANUFACTURERS\" /> "
                                    "<KEYS><MANUFACTURERS.FIRM_ID Value = \"M-03\" /></KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>"),
                     QStringLiteral("ZYL_MANUFACTURERS"));
         },
         false, true, false},
        {"a keyword", [&] { payload(QStringLiteral("<SELECT_KEYWORD><KEYWORD ID=\"ATEX\"/><CATEGORY ID=\"C\"/></SELECT_KEYWORD>"),
                                    QStringLiteral("ZYL_KEYWORD")); },
         false, false, true},
        {"an item source again", [this] { m_ws->SelectSource(); }, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selectRow(QStringLiteral("P-1100"));
        c.prepare();
        // The source linked to the root, in work (a released row takes no new link: below).
        selectRow(QStringLiteral("P-1000"));
        // The tools stand in menus: their states are set as a menu opens; a change of row
        // already takes them away when there is no source they link.
        m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
        for (const QString& id : objectTools)
            if (!c.objects) {
                EXPECT_FALSE(enabled(id)) << id.toStdString();
            }
        for (const QString& id : partnerTools)
            if (!c.partners) {
                EXPECT_FALSE(enabled(id)) << id.toStdString();
            }
        EXPECT_EQ(enabled("ID_Paste"), QLatin1String(c.what) == QLatin1String("a copy"));
        // Paste as link takes whatever objects the clipboard holds, copied or selected; a
        // structure with rows takes no members (set as the Edit menu opens).
        m_ws->toggleEditState(QStringLiteral("ID_mnuEdit"), QString());
        EXPECT_EQ(enabled("ID_Add_Source_As_Parent"), c.objects || c.partners || QLatin1String(c.what) == QLatin1String("a copy"));
        EXPECT_FALSE(enabled("ID_Add_Source"));
        m_ws->toggleEditState(QStringLiteral("ID_mnuLink"), QString());
        // Two items have no reference link between them (the server refuses one): not offered.
        for (const QString& id : objectTools)
            EXPECT_EQ(enabled(id), c.objects && id != QLatin1String("ID_Lnk_SelSrc_AsRef")) << id.toStdString() << " (menu)";
        // Each partner command links only its own kind: a manufacturer source leaves the
        // supplier command off, its tip naming the command that links it.
        for (const QString& id : partnerTools)
            EXPECT_EQ(enabled(id), c.partners && id == QLatin1String("ID_Lnk_Manufacturer")) << id.toStdString() << " (menu)";
        if (c.partners) {
            // A partner is linked to the item's master: a released row takes it too.
            selectRow(QStringLiteral("P-1100"));
            m_ws->toggleEditState(QStringLiteral("ID_mnuLink"), QString());
            EXPECT_TRUE(enabled("ID_Lnk_Manufacturer"));
            m_ws->toggleEditState(QStringLiteral("ID_mnuEdit"), QString());
            EXPECT_TRUE(enabled("ID_Add_Source_As_Parent"));
            selectRow(QStringLiteral("P-1000"));
            m_ws->toggleEditState(QStringLiteral("ID_mnuLink"), QString());
            EXPECT_EQ(tool("ID_Lnk_Supplier")->ToolTipText(),
                      QStringLiteral("Link the source as supplier: the source is manufacturer M-03, which Link the source as "
                                     "manufacturer links"));
            EXPECT_EQ(tool("ID_Lnk_SelSrc_AsChild")->ToolTipText(),
                      QStringLiteral("Link the source as child: the source is manufacturer M-03, which Link the source as "
                                     "manufacturer links"));
        }
        if (c.objects) {
            EXPECT_EQ(tool("ID_Lnk_Manufacturer")->ToolTipText(),
                      QStringLiteral("Link the source as manufacturer: the source is item P-1100 A, not a manufacturer"));
            // A released row takes no new link from it: neither linking the source nor pasting
            // it as a link is offered there.
            selectRow(QStringLiteral("P-1100"));
            m_ws->toggleEditState(QStringLiteral("ID_mnuLink"), QString());
            EXPECT_FALSE(enabled("ID_Lnk_SelSrc_AsChild"));
            EXPECT_EQ(tool("ID_Lnk_SelSrc_AsChild")->ToolTipText(),
                      QStringLiteral("Link the source as child: item P-1100 A is released: only a revision in work takes new links"));
            m_ws->toggleEditState(QStringLiteral("ID_mnuEdit"), QString());
            EXPECT_FALSE(enabled("ID_Add_Source_As_Parent"));
            EXPECT_TRUE(tool("ID_Add_Source_As_Parent")->ToolTipText().endsWith(QStringLiteral("only a revision in work takes new links")));
            selectRow(QStringLiteral("P-1000"));
            m_ws->toggleEditState(QStringLiteral("ID_mnuLink"), QString());
            EXPECT_EQ(tool("ID_Lnk_SelSrc_AsRef")->ToolTipText(),
                      QStringLiteral("Link the source as reference: the source is item P-1100 A, and item rows take no reference to it"));
            EXPECT_EQ(tool("ID_Lnk_SelSrc_AsChild")->ToolTipText(), QStringLiteral("Link the source as child"));
        }
        if (QLatin1String(c.what) == QLatin1String("a copy")) {
            EXPECT_TRUE(tool("ID_Lnk_SelSrc_AsChild")->ToolTipText().contains(QStringLiteral("holds a copy")))
                << tool("ID_Lnk_SelSrc_AsChild")->ToolTipText().toStdString();
        }
        // With a keyword the tables and the authorization decide (the row's status).
        m_ws->toggleEditState(QStringLiteral("ID_mnuTools"), QString());
        if (!c.keyword) {
            EXPECT_FALSE(enabled("ID_Associate_Selected_Keyword")) << "(menu)";
        }
    }
    m_ws->CopyObject();
    m_ws->setMainType(QStringLiteral("MULTI_OBJECT_TREE"));
    m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
    EXPECT_FALSE(enabled("ID_Paste")) << "a multi-object tree";
    m_ws->toggleEditState(QStringLiteral("ID_mnuEdit"), QString());
    EXPECT_FALSE(enabled("ID_Add_Source_As_Parent")) << "a multi-object tree";
    // Several rows: a structure has no one row to paste below; a collection takes the copies
    // and the members whatever is chosen.
    m_ws->setMainType(QStringLiteral("STRUCTURE"));
    m_ws->selection = QStringLiteral("MRS");
    m_ws->toggleEditState(QStringLiteral("ID_mnuEdit"), QStringLiteral("MRS"));
    EXPECT_FALSE(enabled("ID_Paste")) << "several rows of a structure";
    EXPECT_FALSE(enabled("ID_Add_Source_As_Parent")) << "several rows of a structure";
    m_ws->setMainType(QStringLiteral("COLLECTION"));
    m_ws->toggleEditState(QStringLiteral("ID_mnuEdit"), QStringLiteral("MRS"));
    EXPECT_TRUE(enabled("ID_Paste")) << "several rows of a collection";
    EXPECT_TRUE(enabled("ID_Add_Source")) << "several rows of a collection";
    m_ws->selection = QStringLiteral("ROW_SELECTED");
    m_ws->setMainType(QStringLiteral("STRUCTURE"));
    QApplication::clipboard()->clear();
}

// A released generic item is authorized as an obsolete one: a designer is offered neither
// making it obsolete nor restoring it (the rules deny both on obsolete objects).
TEST_F(WorkspaceCommandsTest, AReleasedGenericItemIsAuthorizedAsObsolete) {
    setUser(QStringLiteral("ben"), QStringLiteral("DESIGNER"));
    open(QStringLiteral("mnuWsItem.xml"), QStringLiteral("P-2500"), QStringLiteral("A"));
    selectRow(QStringLiteral("P-2500"));
    EXPECT_EQ(m_ws->adjustStatusForTools(QStringLiteral("RELEASED")), "OBSOLETE");
    EXPECT_EQ(m_ws->adjustStatusForTools(QStringLiteral("UNDEFINED")), "UNDEFINED");
    m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
    EXPECT_FALSE(enabled("ID_Make_Obsolete"));
    EXPECT_FALSE(enabled("ID_Restore_Obsolete"));
    // A manager may restore it.
    setUser(QStringLiteral("anna"), QStringLiteral("MANAGER"));
    m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
    EXPECT_TRUE(enabled("ID_Restore_Obsolete"));
    // Not generic: the status stays.
    open(QStringLiteral("mnuWsItem.xml"));
    selectRow(QStringLiteral("P-1100"));
    EXPECT_EQ(m_ws->adjustStatusForTools(QStringLiteral("RELEASED")), "RELEASED");
}

// While loadData refreshes nothing changes; an empty tree with 0 is the empty state; a call
// without a state is taken as 0.
TEST_F(WorkspaceCommandsTest, SpaceStatesByTheTreeAndWhileLoading) {
    open(QStringLiteral("mnuWsItem.xml"));
    selectRow(QStringLiteral("P-1100"));
    m_ws->ToggleSpaceState(3);
    ASSERT_TRUE(enabled("ID_Display"));
    m_ws->setLoadingData(true);
    m_ws->ToggleSpaceState(2);
    EXPECT_TRUE(enabled("ID_Display"));
    m_ws->setLoadingData(false);
    // A filled tree: 0 is the state of the selection (3).
    m_ws->selection = QStringLiteral("NEW_EMPTY");
    zyl::CallByName(m_ws.get(), QStringLiteral("ToggleSpaceState"));
    EXPECT_FALSE(enabled("ID_Display"));
    m_ws->selection = QStringLiteral("ROW_SELECTED");
    m_ws->ToggleSpaceState(0);
    EXPECT_TRUE(enabled("ID_Display"));
    // The emptied tree: "NEW_EMPTY", whatever the selection says.
    m_ws->ClearMainPane();
    m_ws->selection = QStringLiteral("NEW_EMPTY");
    m_ws->ToggleSpaceState(QVariant());
    EXPECT_FALSE(enabled("ID_Display"));
    EXPECT_TRUE(enabled("ID_Create"));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
}

// Drop-down and menu tools: the create drop-down runs its first entry enabled now; a
// drop-down without an action says so with its caption without "&"; the menu tool with the
// same tag runs nothing; a tool naming the command only in its identifier runs nothing.
TEST_F(WorkspaceCommandsTest, ClicksOnDropDownsMenusAndTools) {
    open(QStringLiteral("cmdtest.xml"));
    m_ws->SSActiveToolBars1_ToolClick(tool("ID_Create_Drp")->toolObject());
    EXPECT_EQ(m_ws->counted, 1);
    EXPECT_EQ(tool("ID_Create_Drp")->TagVariant().split(';').value(1), "CountedCommand");
    EXPECT_TRUE(boxes().isEmpty());

    m_ws->SSActiveToolBars1_ToolClick(tool("ID_Empty_Drp")->toolObject());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().at(0).text, res("MSG_NO_ACTION", "Empty list"));
    EXPECT_EQ(boxes().at(0).title, res("TTL_NO_ACTION"));
    EXPECT_EQ(m_ws->counted, 1);

    m_ws->SSActiveToolBars1_ToolClick(tool("ID_mnuEmpty")->toolObject());
    m_ws->SSActiveToolBars1_ToolClick(tool("CountedCommand")->toolObject());
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(m_ws->counted, 1);

    m_ws->SSActiveToolBars1_ToolClick(tool("ID_Counted")->toolObject());
    EXPECT_EQ(m_ws->counted, 2);
    // A tag without an action field runs nothing and raises nothing.
    tool("ID_Counted")->setTagVariant(QStringLiteral("ID_Counted"));
    m_ws->SSActiveToolBars1_ToolClick(tool("ID_Counted")->toolObject());
    EXPECT_EQ(m_ws->counted, 2);
    EXPECT_EQ(boxes().size(), 1);
}

// The action table: the first matching row decides, the header row never runs; refused
// targets (an unregistered component, a method of Qt's own, a method that does not exist)
// are reported and run nothing.
TEST_F(WorkspaceCommandsTest, TheActionTableDecidesWhatRuns) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsActions:"));
    open(QStringLiteral("cmdtest.xml"));
    clsActions* actions = m_ws->actions();
    ASSERT_NE(actions, nullptr);
    const QVariant shipped = actions->Actions();
    zyl::VbArray table = zyl::VbArray::make2(0, 3, 0, 4);
    const char* rows[][4] = {{"RowZero", "InternalAction", "", "CountedCommand"},
                             {"Other", "InternalAction", "", "CountedCommand"},
                             {"RowZero", "InternalAction", "", "CountedCommand"},
                             {"Third", "InternalAction", "", "CountedCommand"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            table.set(r, c, QString::fromLatin1(rows[r][c]));
    actions->setActions(zyl::vbArray(table));
    m_ws->ButtonOperation(QStringLiteral("RowZero"));
    EXPECT_EQ(m_ws->counted, 0);
    m_ws->ButtonOperation(QStringLiteral("Third"));
    EXPECT_EQ(m_ws->counted, 1);
    actions->setActions(shipped);

    for (const char* refused : {"Unregistered", "Qt", "Missing"}) {
        SCOPED_TRACE(refused);
        const qsizetype before = boxes().size();
        m_ws->ButtonOperation(QString::fromLatin1(refused));
        EXPECT_EQ(boxes().size(), before + 1);
    }
    EXPECT_NE(m_ws.get(), nullptr);
    EXPECT_EQ(m_ws->counted, 1);
}

// The workspace checks the commands of its command-bar file as it builds the bars: a tool whose
// command its action table does not take (no row; a method the control does not mark, or does
// not have; a component that is not registered) leaves one line in the log naming the file and
// the command, and stays disabled whatever the states computed later say.
TEST_F(WorkspaceCommandsTest, CommandsTheTableDoesNotTakeAreDisabledWhenTheBarsAreBuilt) {
    zyltest::writeFile(modEnvironment::GetFolderPath("SETTINGS_DIR") + "cmdmissing.xml", R"(<?xml version="1.0"?>
<COMMANDBARS VERSION="1">
  <TOOLS>
    <TOOL ID="ID_Counted" CAPTION="Counted" ACTION="CountedCommand"/>
    <TOOL ID="ID_NoRow" CAPTION="No row" ACTION="NoRow"/>
    <TOOL ID="ID_Qt" CAPTION="Qt's own" ACTION="Qt"/>
    <TOOL ID="ID_Missing" CAPTION="Missing" ACTION="Missing"/>
    <TOOL ID="ID_Unregistered" CAPTION="Unregistered" ACTION="Unregistered"/>
    <TOOL ID="ID_Demo" CAPTION="Demo" ACTION="Demo"/>
  </TOOLS>
  <TOOLBAR NAME="Commands"><ITEM ID="ID_Counted"/><ITEM ID="ID_NoRow"/><ITEM ID="ID_Qt"/><ITEM ID="ID_Missing"/><ITEM ID="ID_Unregistered"/><ITEM ID="ID_Demo"/></TOOLBAR>
  <ACTION_MAPPING>
    <CountedCommand><TYPE>InternalAction</TYPE><PROGID/><METHOD>CountedCommand</METHOD><PARAM/></CountedCommand>
    <Qt><TYPE>InternalAction</TYPE><PROGID/><METHOD>deleteLater</METHOD><PARAM/></Qt>
    <Missing><TYPE>InternalAction</TYPE><PROGID/><METHOD>NoSuchCommand</METHOD><PARAM/></Missing>
    <Unregistered><TYPE>DllAction</TYPE><PROGID>zylcmdtest.clsUnregistered</PROGID><METHOD>Run</METHOD><PARAM/></Unregistered>
    <Demo><TYPE>DllAction</TYPE><PROGID>zylfuncdemo.clsFunctions</PROGID><METHOD>SetCallerProperty</METHOD><PARAM>m_TaskName=demo</PARAM></Demo>
  </ACTION_MAPPING>
</COMMANDBARS>)");
    zyltest::LogCapture log;
    open(QStringLiteral("cmdmissing.xml"));
    m_ws->ToggleSpaceState(0);
    for (const char* id : {"ID_NoRow", "ID_Qt", "ID_Missing", "ID_Unregistered"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(tool(QString::fromLatin1(id))->CommandMissing());
        EXPECT_FALSE(enabled(QString::fromLatin1(id)));
    }
    for (const char* id : {"ID_Counted", "ID_Demo"}) EXPECT_FALSE(tool(QString::fromLatin1(id))->CommandMissing()) << id;
    for (const char* command : {"NoRow", "Qt", "Missing", "Unregistered"})
        EXPECT_EQ(log.linesWith(QStringLiteral("cmdmissing.xml: the command \"%1\"").arg(command)).size(), 1) << command;
    EXPECT_TRUE(boxes().isEmpty()) << boxes().value(0).text.toStdString();
}

// After a component action: the property pane with the action in a structure or collection,
// all panes in a multi-object tree, all panes and every tab with the full-refresh preference,
// nothing in a modification space; a refused component action is followed by no refresh.
TEST_F(WorkspaceCommandsTest, TheRefreshAfterAComponentActionByKindOfWorkspace) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("clsActions:RunComponentAction"));
    open(QStringLiteral("cmdtest.xml"));
    CmdOptionsHost options(m_host.get());
    m_ws->setHost(&options);
    QLoggingCategory::setFilterRules(QStringLiteral("zyl.sp.debug=true"));
    cmdPreviousHandler = qInstallMessageHandler(cmdCaptureRefresh);
    struct Case {
        const char* mainType;
        const char* spaceType;
        bool fullRefresh;
        const char* expected;
    };
    const Case cases[] = {
        {"STRUCTURE", "ITEM_STRUCTURE", false, "refresh 12 \"Demo\""},
        {"COLLECTION", "ITEM_COLLECTION", false, "refresh 12 \"Demo\""},
        {"MULTI_OBJECT_TREE", "ITEM_STRUCTURE", false, "refresh 255 \"Demo\""},
        {"STRUCTURE", "ITEM_STRUCTURE", true, "refresh 255 \"\""},
        {"COLLECTION", "MODIF_MANAGER", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mainType) + " " + c.spaceType);
        cmdRefreshLines().clear();
        m_ws->setMainType(QString::fromLatin1(c.mainType));
        m_ws->setSpaceType(QString::fromLatin1(c.spaceType));
        options.FullRefresh = c.fullRefresh;
        zyl::SetProperty(m_ws.get(), "m_TaskName", QString());
        m_ws->ButtonOperation(QStringLiteral("Demo"));
        EXPECT_EQ(zyl::CStr(zyl::GetProperty(m_ws.get(), "m_TaskName")), "demo");
        EXPECT_EQ(cmdRefreshLines().join('|'), QString::fromLatin1(c.expected));
    }
    cmdRefreshLines().clear();
    m_ws->setSpaceType(QStringLiteral("ITEM_STRUCTURE"));
    m_ws->ButtonOperation(QStringLiteral("Unregistered"));
    EXPECT_TRUE(cmdRefreshLines().isEmpty());
    qInstallMessageHandler(cmdPreviousHandler);
    QLoggingCategory::setFilterRules(QString());
    m_ws->setHost(m_host.get());
}

// The command frame: "IN_PROCESS" while the command runs, the selection's states after it,
// also when the command's component raised; the parameters are reset.
TEST_F(WorkspaceCommandsTest, AFailingCommandLeavesTheToolsOfTheSelection) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlWorkspace:RaisingCommand"));
    open(QStringLiteral("cmdtest.xml"));
    m_ws->toolToWatch = QStringLiteral("ID_Counted");
    m_ws->selection = QStringLiteral("ROW_SELECTED");
    m_ws->ToggleSpaceState(3);
    ASSERT_TRUE(enabled("ID_Counted"));
    QWidget window;
    m_ws->setParent(&window);
    m_ws->SSActiveToolBars1_ToolClick(tool("ID_Raising")->toolObject());
    m_ws->setParent(nullptr);
    EXPECT_FALSE(m_ws->watchedWhileRunning);
    EXPECT_FALSE(m_ws->windowEnabledWhileRunning);  // a second click waits
    EXPECT_EQ(m_ws->pointerWhileRunning, 11);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(enabled("ID_Counted"));
    EXPECT_TRUE(enabled("ID_Raising"));
    EXPECT_EQ(m_ws->commandDepth(), 0);
    EXPECT_EQ(zyl::mousePointer(), 0);
    EXPECT_TRUE(m_ws->isEnabled());
    EXPECT_FALSE(zyl::toCollection(m_ws->BufferValue()).Exists(QStringLiteral("PRM_NAME")));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_NE(boxes().at(0).details.indexOf("The operation failed."), -1);
}

// A menu opened while the hourglass shows: the default pointer while it is open, the
// hourglass again afterwards; the drop-down's arrow opens the menu its tag names.
TEST_F(WorkspaceCommandsTest, MenusShowTheDefaultPointerAndPutTheHourglassBack) {
    open(QStringLiteral("cmdtest.xml"));
    int pointerInMenu = -1;
    QTimer::singleShot(0, [&] {
        pointerInMenu = zyl::mousePointer();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    zyl::setMousePointer(11);
    m_ws->PopupMenu(tool("ID_PopUpMain")->toolObject());
    EXPECT_EQ(pointerInMenu, 0);
    EXPECT_EQ(zyl::mousePointer(), 11);
    zyl::setMousePointer(0);
    // The popup's tools got the states of the selection (no row: "NEW_EMPTY").
    EXPECT_FALSE(enabled("ID_Check_Out"));

    bool menuShown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    m_ws->SSActiveToolBars1_ToolDropDown(tool("ID_Create_Drp")->toolObject(), 0, 0);
    EXPECT_TRUE(menuShown);
}

// The tabs an action refreshes: exactly those the file lists, none for an unknown action or
// an identifier with an apostrophe, all for an empty action; a multi-object tree matches the
// tabs' internal names.
TEST_F(WorkspaceCommandsTest, TabsMarkedByAction) {
    open(QStringLiteral("mnuWsItem.xml"));
    std::vector<std::unique_ptr<CmdTab>> tabs;
    zyl::Collection coll;
    for (const char* key : {"ATTRIBUTES", "HISTORY", "CHILD", "FILE"}) {
        tabs.push_back(std::make_unique<CmdTab>(QString::fromLatin1(key)));
        coll.Add(zyl::vbObject(tabs.back().get()), QString::fromLatin1(key));
    }
    const auto marked = [&] {
        QStringList keys;
        for (auto& tab : tabs) {
            if (tab->IsDirty)
                keys << tab->ComponantKey;
            tab->IsDirty = false;
        }
        return keys;
    };
    m_ws->refreshTabsByAction(QStringLiteral("CheckOut"), zyl::vbCollection(coll));
    EXPECT_EQ(marked(), (QStringList{"ATTRIBUTES", "HISTORY"}));
    m_ws->refreshTabsByAction(QStringLiteral("NoSuchAction"), zyl::vbCollection(coll));
    EXPECT_EQ(marked(), QStringList());
    m_ws->refreshTabsByAction(QStringLiteral("CheckOut' or @ID!='"), zyl::vbCollection(coll));
    EXPECT_EQ(marked(), QStringList());
    m_ws->refreshTabsByAction(QString(), zyl::vbCollection(coll));
    EXPECT_EQ(marked(), (QStringList{"ATTRIBUTES", "HISTORY", "CHILD", "FILE"}));
    m_ws->setMainType(QStringLiteral("MULTI_OBJECT_TREE"));
    m_ws->refreshTabsByAction(QStringLiteral("Update"), zyl::vbCollection(coll));
    EXPECT_EQ(marked(), QStringList());  // the internal names are "tab_" + key
    tabs[0]->internalName = QStringLiteral("ATTRIBUTES");
    m_ws->refreshTabsByAction(QStringLiteral("Update"), zyl::vbCollection(coll));
    EXPECT_EQ(marked(), QStringList{"ATTRIBUTES"});
    EXPECT_TRUE(boxes().isEmpty());
}

// Trace navigation: on row 1 of rows 1 to 5 only "ID_Forward", on row 5 only "ID_Backward";
// a hidden trace pane, or a workspace without one, has nothing to step through: both go off.
TEST_F(WorkspaceCommandsTest, TraceNavigationFollowsTheTraceRow) {
    open(QStringLiteral("mnuWsItem.xml"));
    auto* trace = qobject_cast<zylsp::ctlTracePane*>(m_ws->tracePane());
    ASSERT_NE(trace, nullptr);
    zyl::FlexGridModel* g = trace->grid()->model();
    g->setRows(6);
    m_ws->VisibleComponent(QStringLiteral("TRACEPANEL"), true);
    for (const auto& [row, backward, forward] : {std::tuple{1, false, true}, std::tuple{5, true, false},
                                                std::tuple{3, true, true}, std::tuple{1, false, true}}) {
        g->setRow(row);
        m_ws->enableTraceNavigation();
        EXPECT_EQ(enabled("ID_Backward"), backward) << row;
        EXPECT_EQ(enabled("ID_Forward"), forward) << row;
    }
    // The pane hidden: both off, whatever its row.
    m_ws->VisibleComponent(QStringLiteral("TRACEPANEL"), false);
    m_ws->enableTraceNavigation();
    EXPECT_FALSE(enabled("ID_Backward"));
    EXPECT_FALSE(enabled("ID_Forward"));
    // A control without a trace pane: both off.
    m_ws->VisibleComponent(QStringLiteral("TRACEPANEL"), true);
    g->setRow(3);
    m_ws->enableTraceNavigation();
    ASSERT_TRUE(enabled("ID_Forward"));
    trace->setObjectName(QStringLiteral("notTheTracePane"));
    ASSERT_EQ(m_ws->tracePane(), nullptr);
    m_ws->enableTraceNavigation();
    EXPECT_FALSE(enabled("ID_Backward"));
    EXPECT_FALSE(enabled("ID_Forward"));
    trace->setObjectName(QStringLiteral("ctlTracePane1"));
    // A space document that keeps no visibility of the trace pane (one a program made, or a
    // workspace opened without its layout): the pane counts as hidden, and no error comes.
    m_ws->configuration()->loadXMLString(
        QStringLiteral("<SPACE><SPACE_TYPE>STRUCTURE</SPACE_TYPE><SPACE_BASE_CLASS>ITEM</SPACE_BASE_CLASS><COMPONENTS><MAIN>"
                       "<LEVELS>0</LEVELS></MAIN></COMPONENTS></SPACE>"),
        QStringLiteral("bare.zylitms"));
    ASSERT_EQ(m_ws->getSpaceVisibilityComponent(QStringLiteral("TRACEPANEL")), QString());
    m_ws->enableTraceNavigation();
    EXPECT_FALSE(enabled("ID_Backward"));
    EXPECT_FALSE(enabled("ID_Forward"));
    EXPECT_TRUE(boxes().isEmpty());
}

// The bars without the revision filter, the attributes' print tool, Back and Forward (the
// attached lists', the modifications'): the workspace sets no state of a tool they lack, and
// logs no step as skipped for it (a plain day's log stays free of such lines).
TEST_F(WorkspaceCommandsTest, ABarWithoutTheWorkspacesToolsIsPassedOverQuietly) {
    for (const char* file : {"mnuWsAttachedItem.xml", "mnuWsModification.xml"}) {
        SCOPED_TRACE(file);
        open(QString::fromLatin1(file));
        ASSERT_FALSE(bars()->allTools()->Exists(QStringLiteral("ID_Rev_Filter_DropDown")));
        zyltest::LogCapture log;
        m_ws->showRevisionFilterState(bars()->controlObject());
        m_ws->setPrintAttributesTool();
        m_ws->enableTraceNavigation();
        EXPECT_TRUE(log.linesWith(QStringLiteral("skipped")).isEmpty()) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(boxes().isEmpty());
    }
}

// The revision-filter drop-down shows the name and tool tip of the filter that is on; the
// tools that follow the Host's options are shown or hidden by them.
TEST_F(WorkspaceCommandsTest, RevisionFilterLookAndToolsByHostOptions) {
    open(QStringLiteral("mnuWsItem.xml"));
    for (const int option : {int(ctlWorkspace::REV_EFFECTIVE), int(ctlWorkspace::REV_ALL)}) {
        m_ws->setRevisionOption(option);
        m_ws->showRevisionFilterState(bars()->controlObject());
        const QString on = option == ctlWorkspace::REV_ALL ? "ID_Rev_All" : "ID_Rev_Effective";
        const QString off = option == ctlWorkspace::REV_ALL ? "ID_Rev_Effective" : "ID_Rev_All";
        EXPECT_EQ(tool(on)->State(), cbars::StateChecked);
        EXPECT_EQ(tool(off)->State(), cbars::StateUnchecked);
        EXPECT_EQ(tool("ID_Rev_Filter_DropDown")->Name(), tool(on)->Name());
        EXPECT_EQ(tool("ID_Rev_Filter_DropDown")->ToolTipText(), tool(on)->ToolTipText());
    }

    CmdOptionsHost options(m_host.get());
    m_ws->setHost(&options);
    {
        // The item bars hold neither "ID_Create_Hard_Copy" nor "ID_Modeler": passed over quietly.
        zyltest::LogCapture log;
        m_ws->setToolVisibilityByHost();
        EXPECT_TRUE(log.linesWith(QStringLiteral("setToolVisibilityByHost")).isEmpty()) << log.lines().join('\n').toStdString();
    }
    for (const char* id : {"ID_Selective_checkOut", "ID_Selective_checkOutMajor", "ID_AuthorizeTo", "ID_TopDownLoad"})
        EXPECT_TRUE(tool(id)->Visible()) << id;
    options.SelectiveCheckOut = false;
    options.ProjShareItem = true;
    options.deAddinsInstalled = false;
    m_ws->setToolVisibilityByHost();
    for (const char* id : {"ID_Selective_checkOut", "ID_Selective_checkOutMajor", "ID_AuthorizeTo", "ID_TopDownLoad"})
        EXPECT_FALSE(tool(id)->Visible()) << id;
    EXPECT_TRUE(tool("ID_UndoCheck_In")->Visible());
    m_ws->setHost(m_host.get());
}

// A multi-object tree: a folder row disables the whole bar, an object row enables it again; a
// row of another object type builds that type's bar on its holder and reloads its tables.
TEST_F(WorkspaceCommandsTest, MultiObjectTreeBarsByRow) {
    auto itemHolder = std::make_unique<ctlToolbar>();
    auto docHolder = std::make_unique<ctlToolbar>();
    itemHolder->setobjectType(QStringLiteral("ITEM"));
    m_ws = std::make_unique<CmdTestWorkspace>();
    m_ws->setHost(m_host.get());
    m_ws->setSpaceType(QStringLiteral("MULTI_OBJECT_TREE"));
    m_ws->setMainType(QStringLiteral("MULTI_OBJECT_TREE"));
    QString space = cmdSpace(QStringLiteral("mnuWsItem.xml"));
    space.replace("<SPACE_TYPE>STRUCTURE</SPACE_TYPE>", "<SPACE_TYPE>MULTI_OBJECT_TREE</SPACE_TYPE>");
    space.replace("</COMMANDBARS_FILE>", "</COMMANDBARS_FILE><COMMANDBARS_FILES><COMMANDBAR_FILE OBJECT_TYPE=\"ITEM\" "
                                         "FILE=\"mnuWsItem.xml\"/><COMMANDBAR_FILE OBJECT_TYPE=\"DOC\" "
                                         "FILE=\"mnuWsDoc.xml\"/></COMMANDBARS_FILES>");
    ASSERT_TRUE(m_ws->configuration()->loadXMLString(space, QStringLiteral("mot.zylmow")));
    m_ws->setSSActiveToolBars1(zyl::vbArray(
        zyl::VbArray::fromList({zyl::vbObject(itemHolder.get()), zyl::vbObject(docHolder.get())})));
    // The bars are built before the tree is loaded (building them applies the stored revision
    // filter, which clears the tree's cells).
    m_ws->buildWorkspaceToolBars();
    fillGrid({"ITEM.ITEM_KEY", "FLAGS.NODE_TYPE", "FLAGS.OBJECT_TYPE", "ITEM.STATUS"},
             {{"P-1100", "OBJECT_NODE", "ITEM", "RELEASED"}, {"", "FOLDER_NODE", "DOC", ""},
              {"D-100", "OBJECT_NODE", "DOC", "RELEASED"}});
    auto* itemBars = qobject_cast<IActiveToolBars*>(itemHolder->SSActiveToolBars());
    auto* docBars = qobject_cast<IActiveToolBars*>(docHolder->SSActiveToolBars());
    ASSERT_GT(itemBars->allTools()->Count(), 100);
    EXPECT_EQ(docBars->allTools()->Count(), 0);
    m_ws->loadActionStates();
    {
        // A tree without an item-class column: the class is empty, and not read (no log line).
        zyltest::LogCapture log;
        m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
        EXPECT_TRUE(log.linesWith(QStringLiteral("ITEM_CLASS")).isEmpty()) << log.lines().join('\n').toStdString();
    }
    EXPECT_TRUE(itemBars->allTools()->tool(QStringLiteral("ID_Display"))->Enabled());

    zyl::FlexGridModel* g = m_ws->mainPane()->TreeExplorer()->model();
    g->setRow(2);
    m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
    QWidget* itemWidget = itemBars->barsWidget();
    QWidget* docWidget = docBars->barsWidget();
    // The folder row is of type DOC: the DOC holder is in use now, built from its file.
    EXPECT_GT(docBars->allTools()->Count(), 50);
    EXPECT_FALSE(docWidget->isEnabledTo(docWidget->parentWidget()));
    EXPECT_EQ(docHolder->objectType(), "DOC");
    g->setRow(3);
    m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
    EXPECT_TRUE(docWidget->isEnabledTo(docWidget->parentWidget()));
    EXPECT_TRUE(docBars->allTools()->tool(QStringLiteral("ID_Create_Dataset"))->Enabled());
    EXPECT_EQ(modToolTablesRowOf(m_ws->StaticState(), "ID_Create_Dataset") > 0 ||
                  modToolTablesRowOf(m_ws->ActionState(), "ID_Create_Dataset") > 0,
              true);
    g->setRow(1);
    m_ws->ToggleMainState(QStringLiteral("ROW_SELECTED"));
    EXPECT_TRUE(itemWidget->isEnabledTo(itemWidget->parentWidget()));
    EXPECT_EQ(modToolTablesRowOf(m_ws->ActionState(), "ID_Create_Dataset"), -1);
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
    m_ws.reset();
}

// An attached workspace walks the tables itself: a static "2" enables; "ID_Create_Drp" is
// asked as "LINK_TO_CHILD" while one row is selected; a drop-down stands for the first
// enabled entry of its menu, or is disabled.
TEST_F(WorkspaceCommandsTest, AttachedWorkspaceStates) {
    open(QStringLiteral("cmdtest.xml"));
    CmdRecordingAuth auth;
    CmdOptionsHost options(m_host.get());
    options.auth = &auth;
    m_ws->setHost(&options);
    m_ws->setSpaceType(QStringLiteral("ITEM_ATTACHED_COLLECTION"));
    m_ws->setToolTables(QStringLiteral("test"),
                        cmdTable({{"ID_Counted", "0", "0", "2", "0"}, {"ID_First", "0", "0", "0", "0"},
                                  {"ID_Second", "1", "0", "1", "0"}},
                                 false),
                        cmdTable({{"ID_Create_Drp", "1", "0", "1", "0", "CREATE"},
                                  {"ID_Check_Out", "1", "0", "1", "0", "CHECK_OUT"}},
                                 true));
    fillGrid({"ITEM.ITEM_KEY", "ITEM.STATUS", "ITEM.RESPONSE"}, {{"P-1100", "RELEASED", "APPROVED"}});
    m_ws->selection = QStringLiteral("ROW_SELECTED");
    m_ws->ToggleSpaceState(3);
    EXPECT_TRUE(enabled("ID_Counted"));  // "2" enables here
    EXPECT_TRUE(tool("ID_Counted")->Visible());
    EXPECT_EQ(auth.asked, (QStringList{"LINK_TO_CHILD/MANAGER/RELEASED/APPROVED", "CHECK_OUT/MANAGER/RELEASED/APPROVED"}));
    EXPECT_TRUE(enabled("ID_Create_Drp"));
    EXPECT_EQ(tool("ID_Create_Drp")->TagVariant().split(';').value(1), "CountedCommand");
    EXPECT_EQ(tool("ID_Create_Drp")->Name(), "Second");

    auth.asked.clear();
    auth.refused = QStringList{"CREATE"};
    m_ws->ToggleSpaceState(1);
    EXPECT_FALSE(enabled("ID_Counted"));
    EXPECT_EQ(auth.asked.value(0), "CREATE/MANAGER/RELEASED/APPROVED");
    EXPECT_TRUE(enabled("ID_Create_Drp"));  // its menu still has an enabled entry
    m_ws->ToggleSpaceState(2);
    EXPECT_FALSE(enabled("ID_Second"));
    EXPECT_FALSE(enabled("ID_Create_Drp"));  // no enabled entry
    m_ws->setHost(m_host.get());
}

// The modification space: the four actions guarded by authorship are offered to the author
// of the selected modification and to administrators only; the rules decide the rest.
TEST_F(WorkspaceCommandsTest, ModificationActionsFollowTheirAuthor) {
    const QStringList guarded{"ID_Add_Action", "ID_Perform_Modification", "ID_Update_Modification",
                              "ID_Delete_Modification"};
    struct Case {
        const char* user;
        const char* type;
        int row;  // 1: MOD-1 by anna, 2: MOD-3 by ben
        QList<bool> expected;
    };
    const Case cases[] = {
        {"ben", "DESIGNER", 1, {false, false, false, false}},
        {"ben", "DESIGNER", 2, {true, false, true, true}},  // a designer does not perform
        // "Perform the modification" has no request on the server: never offered, whoever asks.
        {"admin", "GENERAL ADMINISTRATOR", 1, {true, false, true, true}},
        {"carl", "PROJECT ADMINISTRATOR", 1, {true, false, true, true}},
        {"anna", "MANAGER", 2, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.type + " row " + std::to_string(c.row));
        setUser(c.user, c.type);
        open(QStringLiteral("mnuWsModification.xml"));
        m_ws->setSpaceObject(QStringLiteral("MODIFICATION"));
        fillGrid({"MODIFICATION.MODIFICATION_ID", "MODIFICATION.AUTHOR", "MODIFICATION.MBC_STATUS"},
                 {{"MOD-1", "anna", "OPEN"}, {"MOD-3", "ben", "OPEN"}});
        m_ws->mainPane()->TreeExplorer()->model()->setRow(c.row);
        m_ws->selection = QStringLiteral("ROW_SELECTED");
        m_ws->ToggleSpaceState(3);
        QList<bool> states;
        for (const QString& id : guarded)
            states << enabled(id);
        EXPECT_EQ(states, c.expected);
        EXPECT_TRUE(enabled("ID_Display"));
    }
    // The rule itself: any other action is allowed; the misspelt administrator type is none.
    EXPECT_TRUE(m_ws->isModificationActionAllowed(QStringLiteral("UPDATE"), QStringLiteral("someone")));
    setUser(QStringLiteral("carl"), QStringLiteral("GEGERAL ADMINISTRATOR"));
    EXPECT_FALSE(m_ws->isModificationActionAllowed(QStringLiteral("DELETE_MODIFICATION"), QStringLiteral("anna")));
    setUser(QStringLiteral("carl"), QStringLiteral("GENERAL ADMINISTRATOR"));
    EXPECT_TRUE(m_ws->isModificationActionAllowed(QStringLiteral("DELETE_MODIFICATION"), QStringLiteral("anna")));
    EXPECT_TRUE(boxes().isEmpty()) << (boxes().isEmpty() ? "" : boxes().at(0).text.toStdString());
}

// Tables that cannot be used: one message naming the file and the table, the tools keep
// their states, and the workspace goes on.
TEST_F(WorkspaceCommandsTest, TablesThatCannotBeUsedAreReportedOnce) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("Workspace:loadActionStates"));
    open(QStringLiteral("cmdtest.xml"));
    m_ws->selection = QStringLiteral("ROW_SELECTED");
    m_ws->ToggleSpaceState(3);
    ASSERT_TRUE(enabled("ID_Counted"));
    struct Case {
        const char* name;
        QVariant statics;
        QVariant actions;
        const char* table;
    };
    const Case cases[] = {
        {"not a number", cmdTable({{"ID_Counted", "0", "0", "x", "0"}}, false), QVariant(), "STATIC_STATE"},
        {"no MRS", [] {
             zyl::VbArray t = zyl::VbArray::make2(0, 1, 0, 3);
             for (int c = 0; c < 4; ++c) t.set(0, c, QStringList{"ID", "NEW_EMPTY", "IN_PROCESS", "ROW_SELECTED"}.at(c));
             for (int c = 0; c < 4; ++c) t.set(1, c, QStringList{"ID_Counted", "0", "0", "0"}.at(c));
             return zyl::vbArray(t);
         }(), QVariant(), "STATIC_STATE"},
        {"no AUTH_ACTION", cmdTable({{"ID_Counted", "0", "0", "0", "0"}}, false),
         cmdTable({{"ID_Check_Out", "0", "0", "0", "0"}}, false), "ACTION_STATE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = boxes().size();
        m_ws->setToolTables(QStringLiteral("broken.xml"), c.statics, c.actions);
        ASSERT_EQ(boxes().size(), before + 1);
        EXPECT_NE(boxes().last().details.indexOf("broken.xml"), -1);
        EXPECT_NE(boxes().last().details.indexOf(QString::fromLatin1(c.table)), -1);
        m_ws->ToggleSpaceState(3);
        m_ws->ToggleSpaceState(2);
        EXPECT_EQ(boxes().size(), before + 1);
        EXPECT_TRUE(enabled("ID_Counted"));
    }
    // A file without tables: nothing to report, nothing changes.
    m_ws->setToolTables(QStringLiteral("none.xml"), QVariant(), QVariant());
    m_ws->ToggleSpaceState(2);
    EXPECT_TRUE(enabled("ID_Counted"));
}

// The stand-alone command opens the modification space in its own window: the current
// modifications as roots, the title and icon of the workspace, the window's tool bar built when
// the workspace has loaded, commands forwarded (a refused one leaves the window enabled), and
// closing stores the modification file.
TEST_F(WorkspaceCommandsTest, TheModificationSpaceWindow) {
    setUser(QStringLiteral("ben"), QStringLiteral("DESIGNER"));
    const QString fileName = zylsp::clsModSpace::modificationFileName(QStringLiteral("P100"));
    EXPECT_EQ(fileName, "Modifications_P100.zylmod");
    EXPECT_EQ(zylsp::clsModSpace::modificationFileName(QStringLiteral("../x")), "Modifications____x.zylmod");
    // The library offers the component (the plugin's own copy of the class).
    EXPECT_NE(zyl::CreateObject(QStringLiteral("zylsp.clsModSpace")), nullptr);
    auto component = std::make_shared<zylsp::clsModSpace>();
    zyl::SetProperty(component.get(), "Host", zyl::vbObject(m_host.get()));
    zyl::CallByName(component.get(), QStringLiteral("ShowModifications"));
    zylsp::clsModSpace* modSpace = component.get();
    QPointer<zylsp::frmModSpace> window = modSpace->window();
    ASSERT_TRUE(window) << (boxes().isEmpty() ? "" : boxes().last().text.toStdString());
    zylsp::ctlWorkspace* ws = window->workspace();
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->SpaceType(), "MODIF_MANAGER");
    EXPECT_EQ(ws->SpaceObject(), "MODIFICATION");
    EXPECT_EQ(ws->keysValuesList()->Count(), 2);  // MOD-1 and MOD-3; MOD-2 is not in the sample
    EXPECT_EQ(window->windowTitle(), ws->fullSpaceCaption());
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_NE(zyl::mousePointer(), 11);

    // The workspace's Load event builds the window's bars and hands their tables over.
    emit ws->Load();
    auto* winBars = qobject_cast<IActiveToolBars*>(window->SSActiveToolBars1());
    ASSERT_NE(winBars, nullptr);
    ASSERT_TRUE(winBars->allTools()->Exists(QStringLiteral("ID_Add_Action")));
    EXPECT_GT(modToolTablesRowOf(ws->ActionState(), "ID_Delete_Modification"), 0);
    EXPECT_TRUE(window->isEnabled());
    if (qEnvironmentVariableIsSet("ZYL_GRAB_DIR"))
        QCoreApplication::processEvents(), window->grab().save(qEnvironmentVariable("ZYL_GRAB_DIR") + QStringLiteral("/frmModSpace.png"));

    // A tool without an action runs nothing; a command runs through the window's workspace (the
    // attributes dialog of the display, cancelled here) and the window is enabled again.
    const qsizetype before = boxes().size();
    QMetaObject::invokeMethod(window, "toolClick", Q_ARG(QObject*, winBars->allTools()->tool("ID_Perform_Modification")->toolObject()));
    EXPECT_EQ(boxes().size(), before);  // no action: nothing runs
    bool displayShown = false;
    zyltest::whenModalShown([&displayShown](QDialog* dialog) {
        displayShown = true;
        dialog->reject();
    });
    QMetaObject::invokeMethod(window, "toolClick", Q_ARG(QObject*, winBars->allTools()->tool("ID_Display")->toolObject()));
    EXPECT_TRUE(displayShown);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(zyl::mousePointer(), 0);

    // Activation recomputes the tools without a state (the tree by itself: no error).
    QMetaObject::invokeMethod(window, "activated");
    // A second command shows the same window.
    zyl::CallByName(component.get(), QStringLiteral("ShowModifications"));
    EXPECT_EQ(modSpace->window(), window.data());

    // Closing saves the modification space: the stored file lists the roots.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    clsStoreWrapper store;
    const QVariant stored = store.IGetModificationFile(fileName, true);
    ASSERT_TRUE(zyl::IsArray(stored));
    const QString text = zyl::vbText(zyl::toArray(stored).at(0, 2));
    EXPECT_NE(text.indexOf("MOD-3"), -1);
    EXPECT_NE(text.indexOf("MOD-1"), -1);
    EXPECT_EQ(boxes().size(), before) << (boxes().isEmpty() ? std::string() : boxes().last().text.toStdString());
}

// The view-type combo: closed without a choice it changes nothing; a choice switches to the
// view of that row.
TEST_F(WorkspaceCommandsTest, TheViewTypeComboSwitchesToTheChosenView) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("Workspace:SSActiveToolBars1_ComboCloseUp"));
    open(QStringLiteral("cmdtest.xml"));
    CmdViewTypes views;
    m_ws->setViewType(&views);
    QObject* combo = zyl::toObject(zyl::GetProperty(tool("ID_ViewTypeList")->toolObject(), "ComboBox"));
    for (const char* label : {"Default", "Engineering", "Purchase"})
        zyl::CallByName(combo, "AddItem", {QString::fromLatin1(label)});
    zyl::SetProperty(combo, "ListIndex", -1);
    m_ws->SSActiveToolBars1_ComboCloseUp(0, tool("ID_ViewTypeList")->toolObject());
    EXPECT_TRUE(m_ws->selectedViews.isEmpty());
    zyl::SetProperty(combo, "ListIndex", 1);
    m_ws->SSActiveToolBars1_ComboCloseUp(0, tool("ID_ViewTypeList")->toolObject());
    EXPECT_EQ(m_ws->selectedViews, QStringList{"ENGINEERING"});
    // Without a view-type component: reported, not raised.
    m_ws->setViewType(nullptr);
    m_ws->SSActiveToolBars1_ComboCloseUp(0, tool("ID_ViewTypeList")->toolObject());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_NE(boxes().at(0).details.indexOf("Workspace:SSActiveToolBars1_ComboCloseUp"), -1);
}

// The function plug-in call with the demonstration component: it works on the workspace
// through CallingClass and reports success in LastResult.
TEST_F(WorkspaceCommandsTest, TheDemonstrationPluginWorksOnTheWorkspace) {
    open(QStringLiteral("cmdtest.xml"));
    QVariantList args{QStringLiteral("m_TaskName=through the plug-in")};
    const auto call = m_ws->callFunctionPlugin(QStringLiteral("zylfuncdemo.clsFunctions"),
                                               QStringLiteral("SetCallerProperty"), args);
    EXPECT_TRUE(call.created);
    EXPECT_EQ(zyl::CStr(call.LastResult), "OK");
    EXPECT_EQ(zyl::CStr(zyl::GetProperty(m_ws.get(), "m_TaskName")), "through the plug-in");
}

// Every shipped workspace command-bar file builds, its tables can be used, every tool's action
// has its row in the action table and every row is named by a tool; the attached workspaces'
// tables hold no "2"; the item file has the tools the workspace gives rules of their own.
TEST_F(WorkspaceCommandsTest, TheShippedWorkspaceCommandBarFiles) {
    const QString settings = modEnvironment::GetFolderPath("SETTINGS_DIR");
    for (const char* name : {"mnuWsItem.xml", "mnuWsDoc.xml", "mnuWsFolder.xml", "mnuWsEo.xml", "mnuWsFormula.xml",
                             "mnuWsMaterial.xml", "mnuWsAttachedItem.xml", "mnuWsAttachedDoc.xml",
                             "mnuWsModification.xml"}) {
        SCOPED_TRACE(name);
        auto control = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
        clsCbarsWrapper cbars;
        cbars.BuildCommandBars(settings + QString::fromLatin1(name), control.get(), QString(), false, QString(), true);
        IActiveTools* all = qobject_cast<IActiveToolBars*>(control.get())->allTools();
        EXPECT_GT(all->Count(), 10);
        EXPECT_EQ(zylsp::modToolTables::firstBadTable(cbars.StaticState(), cbars.ActionState()), "");
        EXPECT_GT(zylsp::modToolTables::columnOf(cbars.ActionState(), QStringLiteral("AUTH_ACTION")), 0);
        zyl::XmlDocument file;
        ASSERT_TRUE(file.load(settings + QString::fromLatin1(name)));
        QSet<QString> rows;
        for (const zyl::XmlNode& row : file.selectNodes(QStringLiteral("//ACTION_MAPPING/*"))) {
            rows << row.baseName();
            EXPECT_EQ(row.selectSingleNode(QStringLiteral("METHOD")).text(), row.baseName());
            EXPECT_EQ(row.selectSingleNode(QStringLiteral("TYPE")).text(), "InternalAction");
        }
        QSet<QString> actions;
        for (const zyl::XmlNode& tool : file.selectNodes(QStringLiteral("//TOOLS/TOOL[@ACTION]")))
            actions << tool.getAttribute(QStringLiteral("ACTION"));
        actions.remove(QString());
        EXPECT_EQ(actions, rows);
        // The commands without an effect are offered by no bar and no menu.
        for (const zyl::XmlNode& tool : file.selectNodes(QStringLiteral("//TOOLS/TOOL[@ACTION]"))) {
            const QString action = tool.getAttribute(QStringLiteral("ACTION"));
            if (!QStringList{"CreateRefFolderLink", "CreateRefFormulaLink", "CreateDataset", "CreateHardCopy"}
                     .contains(action))
                continue;
            const QString id = tool.getAttribute(QStringLiteral("ID"));
            EXPECT_EQ(file.selectNodes("//TOOLBAR/ITEM[@ID='" + id + "'] | //MENU/ITEM[@ID='" + id + "']").length(), 0)
                << action.toStdString();
        }
        // Every tool of the tables is a tool of the file.
        for (const QVariant& table : {cbars.StaticState(), cbars.ActionState()}) {
            const zyl::VbArray t = zyl::toArray(table);
            for (int r = 1; r <= t.ubound(1); ++r) {
                EXPECT_TRUE(all->Exists(zyl::vbText(t.at(r, 0)))) << zyl::vbText(t.at(r, 0)).toStdString();
                if (QByteArray(name).contains("Attached")) {
                    for (int c = 1; c <= 4; ++c)
                        EXPECT_NE(zyl::vbText(t.at(r, c)), "2");
                }
            }
        }
    }
    auto control = zyl::CreateObject(QStringLiteral("ActiveToolBars.SSActiveToolBars"));
    clsCbarsWrapper cbars;
    cbars.BuildCommandBars(settings + "mnuWsItem.xml", control.get(), QString(), false, QString(), true);
    IActiveTools* all = qobject_cast<IActiveToolBars*>(control.get())->allTools();
    for (const char* id :
         {"ID_ViewTypeList", "ID_Prop_Pane", "ID_Viewer", "ID_Trace_Pane", "ID_Rev_All", "ID_Rev_Effective",
          "ID_Rev_Filter_DropDown", "ID_Create_Drp", "ID_PopUpMain", "ID_PoPUpMainPanCol", "ID_PopUpMainEmpty",
          "ID_HideMainCol", "ID_Unlink_from_Prt", "ID_Update_Lnk_To_Prt", "ID_mnuEdit", "ID_Backward", "ID_Forward",
          "ID_PrintAttributesTab", "ID_Check_Out", "ID_UndoCheck_In", "ID_UndoCheck_Out", "ID_Check_Out_Major",
          "ID_Lnk_SelSrc_AsLocal_Alter", "ID_SendToIndProjForSelWBS", "ID_SendToIndProjForSelProjItem",
          "ID_SendGenericStructure", "ID_Selective_checkOut", "ID_Selective_checkOutMajor", "ID_AuthorizeTo",
          "ID_Prop_Update_Attributes", "ID_Lnk_Customer", "ID_Lnk_Supplier", "ID_TopDownLoad"})
        EXPECT_TRUE(all->Exists(QString::fromLatin1(id))) << id;
    EXPECT_EQ(all->tool(QStringLiteral("ID_Create_Drp"))->Type(), cbars::TypeDropDown);
    EXPECT_EQ(all->tool(QStringLiteral("ID_PopUpMain"))->Type(), cbars::TypeMenu);
}

// The clipboard toggle sets the edit menu's tools: by the selection's state when a row is
// selected, as in an empty workspace when none is (whatever the selection state says).
TEST_F(WorkspaceCommandsTest, TheClipboardToggleSetsTheEditToolsByTheSelection) {
    open(QStringLiteral("mnuWsItem.xml"));
    selectRow(QStringLiteral("P-1100"));
    tool(QStringLiteral("ID_Copy"))->setEnabled(false);
    m_ws->ToggleClipboard();
    EXPECT_TRUE(enabled("ID_Copy"));
    EXPECT_TRUE(enabled("ID_Select_Source"));

    // The current row hidden: no row the user sees selected.
    zyl::FlexGridModel* g = m_ws->mainPane()->TreeExplorer()->model();
    g->setRowHidden(g->Row(), true);
    ASSERT_FALSE(m_ws->mainPane()->IsRowSelected());
    m_ws->selection = QStringLiteral("ROW_SELECTED");
    m_ws->ToggleClipboard();
    EXPECT_FALSE(enabled("ID_Copy"));
    EXPECT_FALSE(enabled("ID_Select_Source"));
    EXPECT_TRUE(enabled("ID_Toggle_Clipboard"));
    EXPECT_TRUE(boxes().isEmpty());
}

// The export of a structure starts at its root: on the root row without a question, on a row
// below it as the user answers (Yes the whole structure, No the part below the row, Cancel
// nothing).
TEST_F(WorkspaceCommandsTest, TheExportStartsAtTheRootOrTheChosenRowAsTheUserSays) {
    open(QStringLiteral("mnuWsItem.xml"));
    const QVariant keys = m_ws->getKeysForObject(QStringLiteral("ITEM"));
    zyl::FlexGridModel* g = m_ws->mainPane()->TreeExplorer()->model();
    selectRow(QStringLiteral("P-1000"));
    const int root = g->Row();
    EXPECT_EQ(m_ws->exportRow(keys), root);
    EXPECT_TRUE(boxes().isEmpty()) << "no question on the root";
    selectRow(QStringLiteral("P-1100"));
    const int child = g->Row();
    const struct {
        int button;
        int row;
    } answers[] = {{zyl::vb::Yes, root}, {zyl::vb::No, child}, {zyl::vb::Cancel, -1}};
    for (const auto& a : answers) {
        zyltest::scriptedDialogs().clear();
        zyltest::scriptedDialogs().planButton(a.button);
        EXPECT_EQ(m_ws->exportRow(keys), a.row) << a.button;
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().at(0).text.startsWith(QStringLiteral("Export the whole structure, from its root item P-1000 B?")))
            << boxes().at(0).text.toStdString();
        EXPECT_TRUE(boxes().at(0).text.contains(QStringLiteral("the chosen item P-1100 A"))) << boxes().at(0).text.toStdString();
        EXPECT_EQ(boxes().at(0).buttons(), zyl::vb::YesNoCancel);
    }
    zyltest::scriptedDialogs().clear();
}

// Show clipboard shows the clipboard's window: what the clipboard holds, said in a sentence,
// and its objects by their type's caption and keys; the window follows the clipboard.
TEST_F(WorkspaceCommandsTest, ShowClipboardListsWhatTheClipboardHolds) {
    open(QStringLiteral("mnuWsItem.xml"));
    selectRow(QStringLiteral("P-1100"));
    m_ws->SelectSource();
    m_ws->ToggleClipboard();
    QPointer<zylsp::frmClipboard> window;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmClipboard") && w->isVisible()) window = qobject_cast<zylsp::frmClipboard*>(w);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->summary().startsWith(QStringLiteral("Selected as the link source: 1 object."))) << window->summary().toStdString();
    ASSERT_EQ(window->objectLines().size(), 1);
    EXPECT_TRUE(window->objectLines().first().startsWith(QStringLiteral("item P-1100 A | "))) << window->objectLines().first().toStdString();

    m_ws->CopyObject();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->summary().startsWith(QStringLiteral("Copied: 1 object."))) << window->summary().toStdString();

    QApplication::clipboard()->clear();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->summary().startsWith(QStringLiteral("The clipboard holds no objects."))) << window->summary().toStdString();
    EXPECT_TRUE(window->objectLines().isEmpty());
    window->close();
    EXPECT_TRUE(boxes().isEmpty());
}

// The quantitative calculation: the tools in "IN_PROCESS" while the balance runs, and back in
// the selection's state after it, whatever the plug-in answers (a refresh only after True).
TEST_F(WorkspaceCommandsTest, TheCalculationPutsTheToolsBackInTheSelectionsState) {
    zyltest::ExpectedCriticalError reported(QStringLiteral("ctlWorkspace:QuantitativeCalculations"));
    open(QStringLiteral("cmdtest.xml"));
    m_ws->selection = QStringLiteral("ROW_SELECTED");
    m_ws->ToggleSpaceState(3);
    ASSERT_TRUE(enabled("ID_Counted"));
    zyl::registerComponent(QStringLiteral("zylfuncobjs.Iclsfuncobjs"), [] { return std::make_shared<CmdBalanceProbe>(); });
    CmdBalanceProbe::watch = [this] { return enabled("ID_Counted"); };
    for (const char* answer : {"true", "false", "throw"}) {
        SCOPED_TRACE(answer);
        CmdBalanceProbe::answer = QString::fromLatin1(answer);
        CmdBalanceProbe::enabledWhileRunning = true;
        CmdBalanceProbe::calls = 0;
        zyltest::scriptedDialogs().clear();
        QSignalSpy events(m_ws.get(), &ctlWorkspace::WorkspaceEvent);
        m_ws->QuantitativeCalculations();
        EXPECT_EQ(CmdBalanceProbe::calls, 1);
        EXPECT_FALSE(CmdBalanceProbe::enabledWhileRunning);
        EXPECT_TRUE(enabled("ID_Counted"));
        EXPECT_EQ(zyl::mousePointer(), 0);
        int refreshes = 0;
        for (const QList<QVariant>& e : events) refreshes += e.value(0).toString().contains("UPDATE_TITLE_SPACE") ? 1 : 0;
        EXPECT_EQ(refreshes, QLatin1String(answer) == QLatin1String("true") ? 1 : 0);
        EXPECT_EQ(boxes().size(), QLatin1String(answer) == QLatin1String("throw") ? 1 : 0);
    }
}

#include "WorkspaceCommandsTest.moc"
