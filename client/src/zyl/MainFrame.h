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

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class clsAddinManager;
class clsConnWrapper2;
class clsHostServices;
class clsWorkspaceMgr;
class clsXmlWrapper;
class FrmMain;

class MainFrame : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool IsQueryOpen READ IsQueryOpen)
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
    // Whether the query manager is open; the query manager arrives with its own part of the
    // program, so it is never open yet.
    bool IsQueryOpen() const { return false; }

private:
    void ReadConnectionDetails(clsConnWrapper2& conn);
    void RefreshConnectionDetails(clsConnWrapper2& conn);
    void updateUserViesList();
    void restoreConnection(clsConnWrapper2& conn, bool& ok);
    void setConnHost(clsConnWrapper2& conn);
    void progress(const QString& key);
    void hideSplash(bool start);
    void writeSettingsOnClose();
    void Report(const QString& statusKey) { Q_UNUSED(statusKey); }
    QString helpFileName() const;
    QObject* workspaceDialogs() const;
    void showNewWizard(const QString& member, const QString& place);
    void saveActiveSpace(const QString& member, const QString& place);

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
    std::unique_ptr<clsWorkspaceMgr> m_ownWorkspacesMgr;  // when this controller made it
    std::unique_ptr<clsXmlWrapper> m_settings;            // "zyl.xml"
    std::shared_ptr<QObject> m_splash;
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
    bool m_connected = false;
};
