#pragma once
// MainFrame: the controller of the main window. Every main-menu command is one of its public
// methods; it owns the command states of the main window.
//
// Command states (ToggleMainState): the one table of the main window's fixed commands by
// main state (1 not connected, 2 connected, 3 with workspaces, 4 decide 3 or 6, 6 connected
// without workspaces; any other value does nothing). Each row and each step stands alone:
// a failing one (a tool the command bars lack, an object that does not exist yet) is skipped
// and the next runs; nothing reaches the caller.
//
// The main window hands the controller its tool-bar control (setToolBars). The controller
// keeps the main window's add-in manager (a new one on every entry into state 2, published
// as modGlobals::AddinManager) and, when the program has none, makes the workspace manager
// on the first entry into state 2 (published as modGlobals::WorkspacesMgr).

#include "ISplash.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class IWorkspaceDialogs;
class clsAddinManager;
class clsConnWrapper2;
class clsQueryWrapper;
class clsTimer;
class StatusBar;
class clsHostServices;
class clsWorkspaceMgr;
class clsXmlWrapper;
class FrmMain;
class Report;
namespace zyl {
class VbError;
}

class MainFrame : public QObject {
    Q_OBJECT
    // The commands a command key of the main window's command-bar file may name (read by
    // CmdManagerClick through clsActions, and checked when the file is read): the public
    // methods without required arguments. Nothing else is reachable from a command file (not
    // Qt's inherited slots such as deleteLater, nor members that take arguments).
    Q_CLASSINFO("zylActions",
                "ShowMainFrame;CloseStencilBar;ChangeProject;CreateToolBar;CreateStatusBar;CloseWorkSpace;"
                "TovoOnTheWeb;ShowConnect;setProjectByPreferences;ShowTaskList;loadTaskList;Disconnect;"
                "ShowQueryManager;ChangePassword;UpdateContactInfo;WindowsHorizontally;WindowsVertically;"
                "WindowsCascade;ShowPreferences;ShowAbout;ShowNewSpaceWizard;ShowNewMultiObjectSpace;"
                "ShowOpenSpaceWizard;ShowSaveTemplateSpaceWizard;ShowSaveAsSpaceWizard;ShowSaveSpaceWizard;"
                "SaveSpaceData;GetStringWithoutConnect;ClearCustomClipboard;VisibleStatusBar1;"
                "VisibleApplicationBar;RefreshStatusBar1;RefreshApplicationBar;LaunchHelpFile;CloseHelpFile;"
                "LaunchWebHelp;ShowTechnicalSupport;RefreshWindowList;CloseAllWorkspaces;SaveAll;"
                "RemoveFileFromTempFolder;CloseMainFrame")
    Q_PROPERTY(bool IsQueryOpen READ IsQueryOpen)
    Q_PROPERTY(QString TempDirWithSep READ TempDirWithSep)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QString OrloVersion READ OrloVersion WRITE setOrloVersion)
    Q_PROPERTY(QString OpdmVersion READ OpdmVersion WRITE setOpdmVersion)
    Q_PROPERTY(QString ZylClientVersion READ ZylClientVersion WRITE setZylClientVersion)
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE setDatabaseName)
    Q_PROPERTY(QString ProjectName READ ProjectName WRITE setProjectName)
    Q_PROPERTY(QString ServerNameInfo READ ServerNameInfo WRITE setServerNameInfo)
    Q_PROPERTY(QString ZylServerVersion READ ZylServerVersion WRITE setZylServerVersion)
    Q_PROPERTY(QString DatabaseInformation READ DatabaseInformation WRITE setDatabaseInformation)
    Q_PROPERTY(QString UserName READ UserName WRITE setUserName)
    Q_PROPERTY(QString UserType READ UserType WRITE setUserType)
    Q_PROPERTY(qint16 FormChildState READ FormChildState WRITE setFormChildState)
public:
    explicit MainFrame(QObject* parent = nullptr);
    ~MainFrame() override;

    // The main window's tool-bar control (IActiveToolBars); not owned.
    void setToolBars(QObject* toolBars) { m_toolBars = toolBars; }
    QObject* toolBars() const { return m_toolBars; }
    // The main window's add-in manager (nothing before the first connection).
    clsAddinManager* addinManager() const { return m_addinManager.get(); }

    // Puts every command of the main window into the state of myState.
    Q_INVOKABLE void ToggleMainState(const QVariant& myState);

    // ---- Start-up and shut-down -----------------------------------------------------
    // Starts the authorization and loads the client preferences ("MainFrame:Init" box on
    // failure); run by the program when it makes the controller.
    void Init();
    // The start-up behind the splash window; True when it completed and the window shows.
    Q_INVOKABLE bool ShowMainFrame();
    // The shut-down; True when the program may end.
    Q_INVOKABLE bool CloseMainFrame();
    // Closes workspaces, add-ins, query manager and task list without disconnecting.
    Q_INVOKABLE bool CloseAll();
    Q_INVOKABLE void CreateToolBar(bool bZYLMainWithSpace = false);
    Q_INVOKABLE void CreateStatusBar();
    Q_INVOKABLE void InitApplicObj(QObject* ApplicObject);
    QObject* storedApplication() const { return m_applicObj; }
    void setCallingClass(QObject* callingClass) { m_callingClass = callingClass; }

    // ---- Connection -----------------------------------------------------------------
    Q_INVOKABLE void ShowConnect();
    Q_INVOKABLE bool Disconnect();
    Q_INVOKABLE QString setProjectByPreferences() { return QString(); }
    // Changes the connection's project: the current one again (bByName False) when no name is
    // given, else the project of that name. Refused with a box while another program shares
    // the connection; quiet on errors.
    Q_INVOKABLE void ChangeProject(const QString& strProjectName = QString());
    // Hands the connection details to the status bar, refreshes the task count and switches
    // the commands to state 2; nothing without a status bar.
    Q_INVOKABLE void UpdateStatuseBar() { updateStatusBar(true); }

    // ---- Status bar and task count ----------------------------------------------------
    // The toggle of the status bar (check mark of "ID_Status_Bar", the task-count timer).
    Q_INVOKABLE void VisibleStatusBar1();
    // Builds the status bar when it is switched on and not built yet, then UpdateStatuseBar.
    Q_INVOKABLE void RefreshStatusBar1();
    // The task-count timer from the task list's settings ("REFRESH_LIST_EVERY" Interval, in
    // seconds); errors reach the caller, the timer then exists disabled.
    void InitTaskCountTimer();
    void StopTaskCountTimer();
    // Asks the server for the waiting tasks ("GetTaskCount") and writes the count into the
    // "keyTask" panel; never reports.
    void RefreshTaskCount();
    // Shows the task list (made and loaded first when there is none) or brings it to the
    // front; errors reach the caller.
    Q_INVOKABLE void ShowTaskList();
    // Makes and loads the task list without showing it and writes its count; nothing when it
    // exists. A failing load is reported and the main window enabled again.
    Q_INVOKABLE void loadTaskList();
    // A workspace changed the user's tasks (an order made, started, answered): the task count
    // is asked again and a loaded task list refreshed, so both follow at once instead of at
    // the next tick of their timers.
    Q_INVOKABLE void TasksChanged();
    // The task list's object (nothing while none is loaded).
    QObject* taskList() const { return m_taskList.get(); }
    // Registers the task-list program of the release folder as the class the task list is
    // made from (the program's start does this once), served under the bus name "zyl.TaskList"
    // (a test gives a name of its own).
    static void registerTaskListProgram(const QString& releaseFolder, const QString& busName = QStringLiteral("zyl.TaskList"));
    StatusBar* objStatusBar() const { return m_statusBar.get(); }
    clsTimer* taskCountTimer() const { return m_taskCountTimer.get(); }
    bool StatusBarCreated() const { return m_statusBarCreated; }
    void setConnectionFlag(bool connected) { m_connected = connected; }
    // The server stopped answering while connected and has not been reached again
    // (MainFrame_ConnectionLost.cpp).
    bool connectionLost() const { return m_connectionLost; }

    // ---- Bars, preferences, web site, window list --------------------------------------
    // The toggle of the application bar (check mark of "ID_App_Toolbar").
    Q_INVOKABLE void VisibleApplicationBar();
    // When the application bar is shown: its groups made first when not made since start-up or
    // the last disconnection (ShowStencilBar), "keyWorkSpaces" opened, both groups refilled.
    // Errors reach the caller.
    Q_INVOKABLE void RefreshApplicationBar();
    // The saved-workspaces group refilled (the main window's StencilBar); no trap of its own.
    Q_INVOKABLE void RefreshStencilSpaces();
    // A workspace file saved or opened goes first in the recent files (a name that is no saved
    // workspace, by its extension, is passed over); a list that cannot be written is logged.
    Q_INVOKABLE void AddRecentFile(const QString& strFileName);
    // Delete a saved workspace or query file through the store; on success the bar's group
    // is refilled. Errors: the critical-error box "MainFrame:" + the command's name.
    Q_INVOKABLE void DeleteWorkspace(const QString& strFileName);
    Q_INVOKABLE void DeleteQuery(const QString& strFileName);
    bool StencilBarShown() const { return m_stencilBarShown; }
    // The client-preferences dialog over a new preference wrapper.
    Q_INVOKABLE void ShowPreferences();
    // Opens the product's web site (resource "TCH_LBL_SITE1_" + "SPLASH_MODE") on the desktop.
    Q_INVOKABLE void TovoOnTheWeb();
    // Rebuilds the main window's window list.
    Q_INVOKABLE void RefreshWindowList();

    // ---- Commands -------------------------------------------------------------------
    // Calls the controller's own command of that name (a command of the main menu, without
    // arguments); "CloseMainFrame" returns the shut-down's answer. False for an empty key or
    // an error (reported).
    Q_INVOKABLE bool CmdManagerClick(const QString& CommandKey);
    Q_INVOKABLE void WindowsHorizontally();
    Q_INVOKABLE void WindowsVertically();
    Q_INVOKABLE void WindowsCascade();
    Q_INVOKABLE void ShowAbout();
    Q_INVOKABLE void ShowTechnicalSupport();
    Q_INVOKABLE void CloseStencilBar();
    // Forwarders to the active workspace control, by member name; a control without the member
    // fails with 438, which reaches the caller (CmdManagerClick reports it).
    Q_INVOKABLE void SaveSpaceData();
    Q_INVOKABLE void SetNewSpaceParameters(bool bSave, const QString& strSpacePath);
    // Shortens a text for a width in twips (120 twips a character): a text more than five
    // characters longer than the width is cut to the width with "..."; "" changes nothing.
    Q_INVOKABLE void TruncateLongString(const QString& LongString, qint32 WIDTH, QString& strTruncated);
    Q_INVOKABLE QString GetStringWithoutConnect();
    Q_INVOKABLE void ClearCustomClipboard();
    Q_INVOKABLE bool ClearCache();
    Q_INVOKABLE void CloseAllWorkspaces();
    Q_INVOKABLE void SaveAll();
    Q_INVOKABLE void CloseWorkSpace();
    // Empties the temporary folder except the two log switches.
    Q_INVOKABLE void RemoveFileFromTempFolder();

    // ---- Workspace files --------------------------------------------------------------
    // The new and open wizards of the Host's workspace dialogs; a confirmed wizard's workspace
    // opens through the workspace manager (the open wizard only when it names a type).
    Q_INVOKABLE void ShowNewSpaceWizard();
    Q_INVOKABLE void ShowNewMultiObjectSpace();
    Q_INVOKABLE void ShowOpenSpaceWizard();
    // Save as template, save as and save of the active workspace control; bSave is accepted
    // and not used. Without an active workspace: the command's critical box.
    Q_INVOKABLE void ShowSaveTemplateSpaceWizard();
    Q_INVOKABLE void ShowSaveAsSpaceWizard(bool bSave = false);
    Q_INVOKABLE void ShowSaveSpaceWizard(bool bSave = false);
    // Opens a saved workspace by its file name: the type from the extension (any other
    // extension does nothing), the text from the cache folder, else from the store, written
    // back to the cache, then opened through the workspace manager.
    Q_INVOKABLE void OpenWorkspace(const QString& strFileName);

    // ---- The user's own account ----------------------------------------------------
    // The password dialog ("zylpassword.iclsPassword": Init with the resource file,
    // "NOT_ADMIN", the user and the connection name of the connection details, then Show),
    // and the user's own record in the attributes dialog ("zylAttrs.IclsAttributes", mode 2).
    // Without a connection, or when a component cannot be made, the command's critical box.
    Q_INVOKABLE void ChangePassword();
    Q_INVOKABLE void UpdateContactInfo();
    // The connection details as the connection component returned them (set by the connection).
    void setConnectionDetails(const QVariant& details) { m_connectionDetails = details; }

    // ---- Help -----------------------------------------------------------------------
    // Opens the help file that "zyl.xml" names ("HELP_FILE") in the help folder, or tells
    // that it is missing; closes it (closing is also the first step of the shut-down).
    Q_INVOKABLE void LaunchHelpFile();
    Q_INVOKABLE void CloseHelpFile();
    // The address help ("XML_HELP") or the web help ("WEB_HELP") as "zylhelp.xml" chooses;
    // any other type does nothing. The menu passes no topic.
    Q_INVOKABLE void LaunchWebHelp(const QString& strTopic = QString());
    // Reads "zyl.xml" into the settings document, as the start-up does first (a file that does
    // not load leaves an empty document).
    void LoadSettings();

    // ---- Session flags and folders ---------------------------------------------------
    void CheckPrevSession(clsConnWrapper2& conn);
    void SetPrevSession(const QString& strValue);
    bool GetPrevSession();
    void ClearTempFiles();
    static QString sessionFilePath();
    static QString settingsFilePath();

    // The main window (nothing before the start-up loads it).
    FrmMain* mainWindow() const;
    // Hands the controller a main window made elsewhere, before the start-up (which otherwise
    // makes its own); not owned.
    void adoptMainWindow(FrmMain* window);
    // The program-wide Host: the workspace manager's, else the one the last connection made.
    QObject* Host() const;
    // Releases the program-wide workspace manager (the main window unloads).
    void releaseWorkspacesMgr();
    bool connectionFlag() const { return m_connected; }
    qint16 FormChildState() const { return m_formChildState; }
    bool AppBarVisible() const { return m_appBarVisible; }
    bool StatusBarVisible() const { return m_statusBarVisible; }
    QVariant ConnectionDetails() const { return m_connectionDetails; }
    Q_INVOKABLE QString StencilBarWidth() const;

    // ---- Properties offered to automation clients -------------------------------------
    // Texts of the first group ignore an empty value; those of the second group store the
    // resource text "STR_NOT_AVAILABLE" for an empty value.
    QString TempDirWithSep() const { return QString(); }
    QObject* CallingClass() const { return m_callingClass; }
    QString OrloVersion() const { return m_orloVersion; }
    void setOrloVersion(const QString& value);
    QString OpdmVersion() const { return m_opdmVersion; }
    void setOpdmVersion(const QString& value);
    QString ZylClientVersion() const { return m_zylClientVersion; }
    void setZylClientVersion(const QString& value);
    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& value);
    QString ProjectName() const { return m_projectName; }
    void setProjectName(const QString& value);
    QString ServerNameInfo() const { return m_serverNameInfo; }
    void setServerNameInfo(const QString& value);
    QString ZylServerVersion() const { return m_zylServerVersion; }
    void setZylServerVersion(const QString& value);
    QString DatabaseInformation() const { return m_databaseInformation; }
    void setDatabaseInformation(const QString& value);
    QString UserName() const { return m_userName; }
    void setUserName(const QString& value);
    QString UserType() const { return m_userType; }
    void setUserType(const QString& value);
    void setFormChildState(qint16 value) { m_formChildState = value; }
    // ---- Query manager ----------------------------------------------------------------
    // Shows the query manager modeless ("BP"), or brings a visible one to the front; a
    // hidden one is replaced. Errors: the critical-error box "MainFrame:ShowQueryManager".
    Q_INVOKABLE void ShowQueryManager();
    // Whether a query manager is held (a hidden one that has not reported closing counts).
    bool IsQueryOpen() const;
    // The query manager's wrapper (nothing while none is open).
    clsQueryWrapper* QueryManager() const { return m_objQueryManager.get(); }
    // Tells every running stand-alone add-in to close; errors reach the caller.
    void CloseRunningAddins();

    // ---- Client update (MainFrame_Update.cpp) ----------------------------------------
    // Run by ShowConnect when the connection reports that this client must be updated.
    // getLatestClientVersion: ok True when the update tool "zylupdatetool" of the release
    // folder was started (with "--params" and the downloaded parameter file when the server
    // names one, else without arguments); the program then closes. updatesFileExist asks the
    // server ("GetClientUpgrade"); ok True when an upgrade is available; strParamsFile gets
    // the local path of the downloaded parameter file, or stays empty. getAdminParamsFile
    // fetches the server path strFile into the download folder's "cpauadmin.prm" (a stale
    // one deleted first); strFile becomes the local path, ok True when that file exists.
    void getLatestClientVersion(bool& ok);
    void updatesFileExist(QString& strParamsFile, bool& ok);
    void getAdminParamsFile(const QString& strServer, const QString& strPort, QString& strFile, bool& ok);
    // The update tool's file name in the release folder.
    static QString updateToolName() { return QStringLiteral("zylupdatetool"); }

public slots:
    // The task list's IPrograssEvent: 47 its count, 112 and 113 a change of project, 114 its
    // window closed.
    void onTaskListEvent(qint32 ProgEventName);
    // The query manager's QueryAction: 3 it closed, 4 its saved queries changed.
    void objQueryManager_QueryAction(qint32 QueryAction);

private:
    // Makes the task list and listens to it; false, after a sentence, when it cannot be made
    // (tellTaskListUnreachable).
    bool createTaskList();
    // ShowTaskList's work: the object made and loaded when there is none, its window shown.
    void showTaskListWindow();
    // Lets go of the task list when its program has left the bus (closed, ended, crashed).
    void forgetGoneTaskList();
    // An error while a task list's event is answered: logged when its program went or did not
    // answer, otherwise reported.
    void taskListEventFailed(const zyl::VbError& error);
    // Says in one sentence why the task list cannot be reached (its program does not answer;
    // while `creating`, also: it cannot be started or does not serve it); false for any other
    // error.
    bool tellTaskListUnreachable(const zyl::VbError& error, bool creating);
    void SetQueryResultActions();
    void AddinFileExists(const QString& strFile, bool& bExists);
    // Asks the query manager to close (SetFocus, Unload); False when it refuses. Releases it.
    bool unloadQueryManager();
    // Closes and lets go of the task list when one is loaded; errors are logged.
    void closeTaskList();
    void ReadConnectionDetails(clsConnWrapper2& conn);
    // UpdateStatuseBar; without `setCommandStates` the commands are left as they are (the
    // connection's details have just switched them to state 2).
    void updateStatusBar(bool setCommandStates);
    void RefreshConnectionDetails(clsConnWrapper2& conn);
    void updateUserViesList();
    void restoreConnection(clsConnWrapper2& conn, bool& ok);
    void setConnHost(clsConnWrapper2& conn);
    // Tells the connection component to disconnect, clears the clipboard and resets the session
    // flag; False (reported) when the component did not disconnect.
    bool closeConnection(clsConnWrapper2& conn);
    void progress(const QString& key);
    void hideSplash(bool start);
    void writeSettingsOnClose();
    // Hands a status key to the program's status reporter (Report.WriteResource).
    void Report(const QString& statusKey);
    QString helpFileName() const;
    IWorkspaceDialogs& workspaceDialogs() const;
    void showNewWizard(bool multiObject, const QString& place);
    void saveActiveSpace(const QString& member, const QString& place);

    // ---- A server that stops answering (MainFrame_ConnectionLost.cpp) ----
    void watchServerReach();
    // The box of a saved workspace that no longer exists (MainFrame_Files.cpp).
    void workspaceFileGone(const QString& strFileName);
    void onServerLost(const QString& url, const QString& description);
    void onServerReached();
    void offerToConnectAgain(const QString& reason);
    bool regainConnection(bool logIn);

    void applyColumn(int column);
    void reloadRecentFiles();
    void setAuthorizedRows(bool passwordChangeAllowed);
    void setShowModification();
    void enterConnected();
    bool authorized(const QString& key);
    bool passwordChangeFlag();
    QObject* host() const;

    QPointer<QObject> m_toolBars;
    std::unique_ptr<clsAddinManager> m_addinManager;
    std::unique_ptr<::Report> m_objReport;  // the status reporter, from Init to CloseMainFrame
    std::unique_ptr<clsWorkspaceMgr> m_ownWorkspacesMgr;  // when this controller made it
    std::unique_ptr<clsXmlWrapper> m_settings;            // "zyl.xml"
    std::shared_ptr<ISplash> m_splash;
    std::shared_ptr<clsHostServices> m_host;              // the last connection's Host
    QPointer<FrmMain> m_mainWindow;
    QPointer<QObject> m_callingClass;
    QPointer<QObject> m_applicObj;
    QVariant m_connectionDetails;
    QString m_serverNameInfo;
    qint16 m_formChildState = 0;
    bool m_appBarVisible = false;
    bool m_statusBarVisible = false;
    bool m_stencilBarShown = false;
    void ShowStencilBar();
    bool m_connected = false;
    bool m_connectionLost = false;    // the server could not be reached since the last connection
    bool m_askingToConnect = false;   // the offer to connect again is open
    QString m_lostReason;             // what the status bar and the offer say of it

    std::unique_ptr<StatusBar> m_statusBar;
    std::unique_ptr<clsTimer> m_taskCountTimer;
    std::shared_ptr<QObject> m_taskList;
    std::shared_ptr<clsQueryWrapper> m_objQueryManager;
    bool m_statusBarCreated = false;
    QString m_orloVersion, m_opdmVersion, m_zylClientVersion, m_databaseName, m_projectName;
    QString m_zylServerVersion, m_databaseInformation, m_userName, m_userType;
    // ---- Client update (MainFrame_Update.cpp) ----
    bool m_closedForUpdate = false;  // the login started the update tool and the program closed
};
