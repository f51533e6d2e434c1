#pragma once
// FrmMain: the main window. A QMainWindow with a multiple-document area for the workspace
// windows, the command-bar component's tool-bar control (menus and tool bars), a status bar
// and the frame of the application bar at its left. Every command the user picks enters in
// one place (the tool click): a window-list entry goes to the workspace manager, an add-in
// command to the add-in manager, an "EXTERNAL" command to a program started without a shell,
// and every other ACTION to MainFrame::CmdManagerClick.
//
// The window is busy (hourglass, disabled) from its creation until the controller shows it.
// Closing it asks the controller to shut down (MainFrame::CloseMainFrame through the stored
// application object); a False answer keeps it open.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class MainFrame;
class clsStencilBar;
class clsMRUFiles;
class clsAddinManager;
class clsAddinMenuItem;
class QFrame;
class QMdiArea;

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    void setMainFrame(MainFrame* frame);
    MainFrame* mainFrame() const { return m_mainFrame; }
    QMdiArea* mdiArea() const { return m_mdi; }
    QObject* toolBarControl() const { return m_toolBars.get(); }
    QFrame* picAppBar() const { return m_appBar; }
    // The application-bar control inside picAppBar, made with the bar logic on the first use
    // of StencilBar (null before, or when the control cannot be created).
    QObject* appbar1() const { return m_appBar1.get(); }
    // The application-bar logic, made on the first call with the control "zylappbar.appbar"
    // inside picAppBar; every call first sets the bar's font (resource texts "FONT1" and
    // "FONT_CHARSET", size 8). Raises when the control cannot be created.
    clsStencilBar* StencilBar();
    // The recent-files list of the File menu (made with the window); its announcements fill
    // the tools "Recent1" ... of the menu.
    clsMRUFiles* MRUFiles() const { return m_mruFiles; }

    // The busy switch: True the default pointer and the window enabled; False the hourglass
    // and the window disabled.
    Q_INVOKABLE void SetBusy(bool bDefault);
    // The mouse pointer: 0 the default, any other number the hourglass (the callers pass 11).
    Q_INVOKABLE void ChangeMouse(const QVariant& pointer);

    // Opens a saved query file in the query manager (shown first); a text-search file
    // (".zylqTextSearch") is not opened. Errors give the box "StencilBar:OpenQuery".
    Q_INVOKABLE void OpenQuery(const QString& path);

    // Runs a tool's tag as a click does ("key;ACTION;kind[;menu]"); errors reach the caller.
    void runToolTag(const QString& tag, const QString& groupName = QString());
    // The same with the click's error report ("frmMain:SSActiveToolBars1_ToolClick").
    void handleToolTag(const QString& tag, const QString& groupName = QString());
    // Runs the command of an add-in: CLASS.ACTION through the add-in manager.
    void RunAddinCommand(const QString& strClass, const QString& strAction);

    // Splits an "EXTERNAL" command line into the program and its arguments: words separated
    // by blanks, double quotes group words (the quotes are dropped), nothing else is special.
    static QStringList splitCommandLine(const QString& commandLine);
    // Starts the command line detached, as program and arguments, never through a shell.
    // False when it could not be started.
    static bool startExternal(const QString& commandLine);

    // The window's size in its normal state (kept while it is maximised or minimised).
    QSize normalSize() const { return m_normalSize; }
    void setNormalSize(const QSize& size) { m_normalSize = size; }

    // Rebuilds the window list of the Window menu ("ID_mnuWindow"): one entry per open
    // workspace (group "WindowListGroup", the workspace's KEY as identifier and tag), the
    // active one checked, and the separator "ID_SEP" before the first entry (it stays).
    // Errors give the box "frmMain:RefreshWindowList".
    Q_INVOKABLE void RefreshWindowList();
    // The add-in manager whose command announcements (MenuItemChanged) the window turns into
    // tools; not owned.
    void setAddinManager(clsAddinManager* manager);
    // The add-in tools: action 0 a new command (added once per KEY; an existing separator of
    // that KEY is placed again), 1 enables and 2 disables the tool of that KEY.
    void onAddinMenuItemChanged(int Action, clsAddinMenuItem* MenuItem);

    // Lets the next close event through without asking the controller (the controller is
    // the one closing).
    void setClosingByController(bool closing) { m_closingByController = closing; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

public slots:
    // A double click on a status panel: "keyTask" shows the task list.
    void onStatusPanelDblClick(const QString& key);

private slots:
    void appbar1_ItemChosen(const QString& group, const QString& item);
    void appbar1_ItemDelete(const QString& group, const QString& item);
    void onToolClick(QObject* tool);
    void MRUFiles_MenuItemChanged(const QString& key, const QString& fileName, const QString& caption, bool flag);
    void onToolDropDown(QObject* tool, int x, int y);

private:
    // Closes the program's other windows that are still open, once the main window closed.
    void closeOtherWindows();

    QPointer<MainFrame> m_mainFrame;
    std::shared_ptr<QObject> m_toolBars;
    // Declared after nothing that outlives it: destroyed (and so taken out of picAppBar) before
    // QWidget deletes the frame's children, so the control is deleted once.
    std::shared_ptr<QObject> m_appBar1;
    clsStencilBar* m_stencilBar = nullptr;
    // True while an entry of the application bar is being opened; further choices are ignored.
    bool m_itemOpening = false;
    QMdiArea* m_mdi = nullptr;
    QFrame* m_appBar = nullptr;
    clsMRUFiles* m_mruFiles = nullptr;
    QSize m_normalSize;
    QPointer<clsAddinManager> m_addinManager;
    bool m_closingByController = false;
};
