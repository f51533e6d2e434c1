#include "MainFrame.h"
#include "IHostServices.h"
#include "ServerReach.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"
#include "InterfaceOf.h"
#include "IAuthorization.h"
#include "clsMRUFiles.h"

#include "FrmMain.h"
#include "Report.h"
#include "StatusBar.h"
#include "clsAddinManager.h"
#include "clsHostServices.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "clsTimer.h"
#include "clsXmlWrapper.h"

#include "ICommandBars.h"

#include "Collection.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <functional>

namespace {

// One row of the command table: the tool's key and its setting in the columns of states 1,
// 2, 3 and 6: '1' enabled, '0' disabled, '-' untouched. The rows set by their own steps
// (authorization, the modifications' visibility) are not in the table.
struct CommandRow {
    const char* key;
    char state[4];
};

const CommandRow kCommandRows[] = {
    {"ID_mnuFile", {'1', '1', '1', '1'}},
    {"ID_New_WorkSpace", {'0', '1', '1', '1'}},
    {"ID_New_Multi_Object_WS", {'0', '1', '1', '1'}},
    {"ID_New_Drp", {'0', '1', '1', '1'}},
    {"ID_Open_WorkSpace", {'0', '1', '1', '1'}},
    {"ID_Close_WorkSpace", {'0', '0', '1', '0'}},
    {"ID_Close_All_WorkSpaces", {'0', '0', '1', '0'}},
    {"ID_Save_WorkSpace", {'0', '0', '1', '0'}},
    {"ID_Save_WorkSpace_As", {'0', '0', '1', '0'}},
    {"ID_Save_All_WorkSpace", {'0', '0', '1', '0'}},
    {"ID_Save_As_WorkSpace_Template", {'0', '0', '1', '0'}},
    {"ID_Disconnect", {'0', '1', '1', '1'}},
    {"ID_Connect", {'1', '0', '0', '0'}},
    {"ID_Change_Project", {'0', '1', '1', '1'}},
    {"ID_Exit", {'1', '1', '1', '1'}},
    {"ID_mnuView", {'1', '1', '1', '1'}},
    {"ID_Shortcut_Bar", {'0', '0', '0', '0'}},
    {"ID_Status_Bar", {'0', '1', '1', '1'}},
    {"ID_App_Toolbar", {'0', '1', '1', '1'}},
    {"ID_mnuTools", {'1', '1', '1', '1'}},
    {"ID_Query", {'0', '1', '1', '1'}},
    {"ID_TextSearch", {'0', '1', '1', '1'}},
    {"ID_TaskList", {'0', '1', '1', '1'}},
    {"ID_Directory_Manager", {'0', '0', '0', '0'}},
    {"ID_Preferences", {'1', '1', '1', '1'}},
    {"ID_mnuWindow", {'1', '1', '1', '1'}},
    {"ID_Tile_Ver", {'0', '0', '1', '0'}},
    {"ID_Tile_Hor", {'0', '0', '1', '0'}},
    {"ID_Cascade", {'0', '0', '1', '0'}},
    {"ID_mnuHelp", {'1', '1', '1', '1'}},
    {"ID_Help_Contents", {'1', '1', '1', '1'}},
    {"ID_Help_On_Web", {'1', '1', '1', '1'}},
    {"ID_Help_Technical_Support", {'1', '1', '1', '1'}},
    {"ID_Help_About", {'1', '1', '1', '1'}},
    {"ID_Help", {'1', '-', '1', '-'}},
    {"ID_z", {'-', '1', '-', '1'}},
};

const QString kChangePassword = QStringLiteral("ID_Change_Pwd");
const QString kUpdateContact = QStringLiteral("ID_Update_Contact_Info");

// Runs one step of the command states; a failing step is skipped (logged) and the next runs.
// A command that the command-bar file does not define is no fault: which keys "mnuzyl.xml"
// holds is the file's business, and the table also sets commands that the shipped file leaves
// out ("ID_Shortcut_Bar", "ID_TextSearch", "ID_Directory_Manager", "ID_z", ...), on every change
// of state. That skip is logged at debug level; every other failure is a warning.
void commandStep(const QString& what, const std::function<void()>& step) {
    try {
        step();
    } catch (const zyl::VbError& error) {
        if (error.number() == zyl::err::ToolNotFound) {
            qCDebug(zyl::lcCore).noquote() << "MainFrame:ToggleMainState: no tool" << what << "in the command bars";
            return;
        }
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ToggleMainState", what, error);
    }
}

IActiveTool* toolOf(QObject* toolBars, const QString& key) {
    auto* control = qobject_cast<IActiveToolBars*>(toolBars);
    if (!control) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No tool-bar control"));
    return control->allTools()->tool(key);
}

}  // namespace

MainFrame::MainFrame(QObject* parent) : QObject(parent) { watchServerReach(); }

MainFrame::~MainFrame() {
    zyl::ServerReach::instance().setLossToldByProgram(false);
    if (m_ownWorkspacesMgr && modGlobals::WorkspacesMgr() == m_ownWorkspacesMgr.get()) modGlobals::SetWorkspacesMgr(nullptr);
    if (m_addinManager && modGlobals::AddinManager() == m_addinManager.get()) modGlobals::SetAddinManager(nullptr);
}

QObject* MainFrame::host() const {
    clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull();
    if (!manager) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No workspace manager"));
    QObject* hostObject = manager->HostServices();
    if (!hostObject) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("No Host"));
    return hostObject;
}

void MainFrame::ToggleMainState(const QVariant& myState) {
    int state = 0;
    try {
        state = zyl::CInt(myState);
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ToggleMainState", QStringLiteral("a state that is no number"), error);
        return;
    }
    switch (state) {
    case 1:
        applyColumn(0);
        reloadRecentFiles();
        // The recent-file entries are hidden while not connected.
        commandStep(QStringLiteral("hiding the recent files"), [&] {
            auto* control = qobject_cast<IActiveToolBars*>(m_toolBars.data());
            if (!control) return;
            IActiveTools* tools = control->allTools();
            for (int position = 1; position <= tools->Count(); ++position) {
                IActiveTool* tool = tools->tool(position);
                if (tool->GroupName() == QLatin1String("RecentFilesGroup")) tool->setVisible(false);
            }
        });
        commandStep(QStringLiteral("the add-in commands"), [&] {
            if (m_addinManager) m_addinManager->RefreshCommands(false);
        });
        break;
    case 2:
        applyColumn(1);
        reloadRecentFiles();
        enterConnected();
        setShowModification();
        setAuthorizedRows(passwordChangeFlag());
        break;
    case 3:
        applyColumn(2);
        setAuthorizedRows(passwordChangeFlag());
        break;
    case 4: {
        // Without a workspace manager the count cannot be read: state 6.
        int open = 0;
        commandStep(QStringLiteral("counting the workspaces"), [&] {
            if (modGlobals::WorkspacesMgr())
                open = modGlobals::WorkspacesManager().workSpaces().Count();
        });
        ToggleMainState(open == 0 ? 6 : 3);
        break;
    }
    case 6:
        applyColumn(3);
        setShowModification();
        setAuthorizedRows(passwordChangeFlag());
        break;
    default:
        break;
    }
}

void MainFrame::reloadRecentFiles() {
    commandStep(QStringLiteral("the recent files"), [&] {
        if (m_mainWindow) m_mainWindow->MRUFiles()->Load();
    });
}

void MainFrame::applyColumn(int column) {
    for (const CommandRow& row : kCommandRows) {
        const char setting = row.state[column];
        if (setting == '-') continue;
        commandStep(QString::fromLatin1(row.key), [&] { toolOf(m_toolBars, QString::fromLatin1(row.key))->setEnabled(setting == '1'); });
    }
    if (column == 0) {
        for (const QString& key : {kChangePassword, kUpdateContact})
            commandStep(key, [&] { toolOf(m_toolBars, key)->setEnabled(false); });
    }
    // While the server cannot be reached, Connect stays offered whatever the workspaces do.
    if (column != 0 && m_connectionLost)
        commandStep(QStringLiteral("ID_Connect"), [&] { toolOf(m_toolBars, QStringLiteral("ID_Connect"))->setEnabled(true); });
}

void MainFrame::enterConnected() {
    commandStep(QStringLiteral("the workspace manager"), [&] {
        if (!modGlobals::WorkspacesMgr()) {
            m_ownWorkspacesMgr = std::make_unique<clsWorkspaceMgr>();
            modGlobals::SetWorkspacesMgr(m_ownWorkspacesMgr.get());
        }
    });
    commandStep(QStringLiteral("the add-in manager"), [&] {
        // The new manager replaces the previous one, which goes once nothing refers to it.
        std::unique_ptr<clsAddinManager> previous = std::move(m_addinManager);
        m_addinManager = std::make_unique<clsAddinManager>();
        modGlobals::SetAddinManager(m_addinManager.get());
        if (clsWorkspaceMgr* manager = modGlobals::WorkspacesManagerOrNull()) {
            manager->setMainFrame(this);
            manager->setAddinManager(m_addinManager.get());
        }
        if (m_mainWindow) m_mainWindow->setAddinManager(m_addinManager.get());
        // The stand-alone add-ins the installation ships.
        clsAddinManager::declareAddinComponent(QStringLiteral("zylsp.clsModSpace"));
        m_addinManager->Load();
    });
}

void MainFrame::setShowModification() {
    commandStep(QStringLiteral("ID_ShowModification"), [&] {
        const bool shown = zyl::objectAs<IProgramHost>(host(), QStringLiteral("the program's Host"))->ShowModifications();
        toolOf(m_toolBars, QStringLiteral("ID_ShowModification"))->setVisible(shown);
    });
}

// The user's authorization for a command. A call that fails gives False (the command is
// disabled): the original kept the command's previous state,
// which could leave a command enabled that the user may not use.
bool MainFrame::authorized(const QString& key) {
    try {
        QObject* authorization = modGlobals::Authorization();
        if (!authorization) return false;
        const QVariant missing = zyl::vbMissing();
        return zyl::requireInterface<IAuthorization>(authorization, "the authorization")
            .IAuthorization_Authorize(modGlobals::Session().userType, key, QString(), missing, missing, missing, missing,
                                      missing, missing, missing);
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcCore(), "MainFrame:ToggleMainState", QStringLiteral("the authorization of ") + key, error);
        return false;
    }
}

bool MainFrame::passwordChangeFlag() {
    bool flag = false;
    commandStep(QStringLiteral("ADMIN_PASSWORD_MODE"), [&] {
        IObjectDefinitions* definitions = zyl::objectAs<IObjectDefinitions>(zyl::hostObjDef(host()));
        const QString mode = zyl::vbText(
            definitions->getPrefValueByName(QStringLiteral("ADMIN_PASSWORD_MODE")));
        flag = mode.toUpper() != QLatin1String("YES");
    });
    return flag;
}

void MainFrame::setAuthorizedRows(bool passwordChangeAllowed) {
    commandStep(kChangePassword, [&] {
        IActiveTool* tool = toolOf(m_toolBars, kChangePassword);
        tool->setEnabled(authorized(kChangePassword) && passwordChangeAllowed);
    });
    commandStep(kUpdateContact, [&] { toolOf(m_toolBars, kUpdateContact)->setEnabled(authorized(kUpdateContact)); });
}
