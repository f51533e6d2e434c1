#pragma once
// Journeys: the real program used as a user uses it, against the sample server.
//
// Each journey is one test (TEST_F(Journey, <Name>)) and its own CTest entry
// "zyl_journeys/<Name>": its own process inside its own session bus (dbus-run-session), the
// sample server started fresh on loopback, a per-user tree copied from the build's shipped
// one (build/share/KvoPLM) into a temporary APPDATA with "ClientConfig.xml" naming the server,
// and the main program started in this process as zyl starts it (Start::StartApplication),
// with the build's plug-in folder (ZYL_PLUGIN_PATH = build/lib/zyl/plugins) and no component
// registered by hand: the program loads exactly what the installed program loads.
//
// A journey acts only as a user can:
//   - tools by what the user reads: `tool(scope, {"File", "New Workspace..."})` follows a menu
//     bar or tool bar of the window down its menus by caption (or a tool button by its tool
//     tip); `click(action)` first checks that the user can see and reach it, enabled;
//   - dialogs by `onDialog(name, act)` before the click that opens them: `act` runs on the
//     modal dialog once it shows (typing with QTest, pressing its buttons); a different dialog,
//     or none, fails the journey;
//   - grids by mouse and keys on their viewport (`clickCell`, `clickNodeButton`,
//     `clickLevelButton`, `doubleClickCell`, `key`);
//   - tabs by a click on the tab (`clickTab`).
// What it checks is what the user sees: the rows of a grid (`visibleRows`), cell texts, tool
// states, the status bar's panels, window titles, box texts; after a change, what the server
// holds (`ServerLook`, its own session over HTTP).
//
// Every message box, input box and file dialog goes through the journey's dialogs service:
// `expectBox(fragment, answer)` announces one (the fragment is found in its title or text) and
// gives the button the user presses; any box not announced fails the journey with its title and
// text (and is answered with Cancel, No or OK, the answer that changes least). `step(name)`
// starts the next step of the journey and fails it when an announced box or dialog of the
// step before never came.
//
// Pictures: at the end of every journey, and at its first failure, the main window (and the
// active workspace window and any open dialog) is saved as PNG in the test report folder:
// test-report/journeys/<Name>.png (-workspace.png, -dialog.png; -failure*.png at a failure).
//
// The programs the main program starts (the task list) run as programs of their own; the
// journey sees and works their windows from outside, on a desktop of its own (Desktop.h,
// hostTaskList), and their boxes are announced and answered as the main program's are.
//
// The program's start-up makes state only the process's end takes away, so one process runs
// one journey: `zyl_journeys` started with a filter that selects several (or none) runs each in
// a process of its own, one after the other (OneProcessPerJourney in JourneySupport.cpp).
//
// To add a journey: a new file <Topic>JourneyTest.cpp with TEST_F(Journey, <Name>) { ... };
// CMake finds it and registers its CTest entry. Names at file scope stay unique across the
// folder (one unity build); shared helpers belong here.

#include "Desktop.h"
#include "PdmTestServer.h"
#include "TestSupport.h"

#include "Dialogs.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>
#include <QPair>
#include <QProcessEnvironment>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class FrmMain;
class MainFrame;
class QAction;
class QPoint;
class QDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QMdiSubWindow;
class QMimeData;
class QMenu;
class QTabBar;
class QTableWidget;
class QTimer;
class QWidget;

namespace zyl {
class FlexGrid;
class SingleInstance;
}

namespace journeys {

// ---- The dialogs service of a journey ----------------------------------------------------

class JourneyDialogs : public zyl::DialogService {
public:
    enum class Kind { Box, Input, OpenFile, SaveFile, Directory };
    struct Expected {
        Kind kind = Kind::Box;
        QString fragment;              // found in the title or the text
        int button = zyl::vb::OK;      // message boxes
        std::optional<QString> text;   // input boxes and file dialogs (nothing: cancelled)
        bool repeatable = false;       // may come any number of times, also never
        int seen = 0;
        QString step;                  // the step that announced it
        std::function<void()> whileShown = {};  // what the user does elsewhere before he answers
    };
    struct Seen {
        Kind kind;
        QString title;
        QString text;
        int style = 0;
        bool expected = false;
        QString details;  // message boxes: the details below the text
    };

    // Every call is passed on to `recorder` (the test run's scripted service), which records it.
    explicit JourneyDialogs(zyl::ScriptedDialogs& recorder) : m_recorder(recorder) {}

    void expect(const Expected& expected) { m_expected.append(expected); }
    // While on, every box, input box and file dialog is taken as expected and answered with
    // what changes least (Cancel, No, OK; the dialogs cancelled), and recorded (the sweep of
    // every command).
    void setAnswerEverything(bool on) { m_answerEverything = on; }
    // The documents the program asked to open with their program (none is opened).
    int openedDocuments() const { return m_openedDocuments; }
    // The announced ones that have not come (not repeatable), and forgets every announcement.
    QStringList takeMissing();
    void setStep(const QString& step) { m_step = step; }
    const QList<Seen>& seen() const { return m_seen; }
    // The boxes seen since the mark, as "title: text".
    QStringList boxesSince(int mark) const;
    int mark() const { return int(m_seen.size()); }

    int msgBox(const QString& text, int style, const QString& title) override;
    int msgBoxWithDetails(const QString& text, int style, const QString& title, const QString& details) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString getOpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QStringList getOpenFileNames(const QString& title, const QString& dir, const QString& filter) override;
    QString getSaveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString getExistingDirectory(const QString& title, const QString& dir) override;
    using DialogService::openDocument;
    bool openDocument(const QUrl& url) override {
        ++m_openedDocuments;
        return m_recorder.openDocument(url);
    }

private:
    Expected* match(Kind kind, const QString& title, const QString& text);
    std::optional<QString> answerText(Kind kind, const QString& title, const QString& text);

    zyl::ScriptedDialogs& m_recorder;
    QList<Expected> m_expected;
    QList<Seen> m_seen;
    QString m_step;
    bool m_answerEverything = false;
    int m_openedDocuments = 0;
};

// What a box's title or text shows the user that he should never read there: a text of the run
// time's error table (every text of `zyl::vbErrorTableTexts`: "Application-defined or
// object-defined error"), a server's message code ("E-030407-OBJ-NOT_FOUND"), or a stored code
// where a caption exists: an object type as stored ("ITEM"), a field key ("ITEM.ITEM_KEY"), a
// layout box's name ("TRACEPANEL", "SpaceLayout1"), or a value of the shipped lists of statuses,
// item kinds, document types and a modification's states that reads otherwise ("RELEASED",
// "STD", "DRAWING", "OPEN"). Each finding once, as found.
QStringList storedTextsIn(const QString& text);

// ---- What the server holds ---------------------------------------------------------------

// Reads the server's data over HTTP with a session of its own (anna in P100, or the user
// named: "admin" sees every user's tasks), apart from the program's.
class ServerLook {
public:
    explicit ServerLook(const pdmtest::TestServer& server, const QString& user = QStringLiteral("anna"))
        : m_server(server), m_user(user) {}
    // The rows of a "SelkoQuery" on one object type with the conditions field = value (all
    // joined by AND), each row its fields by name ("ITEM.STATUS" -> "RELEASED").
    QList<QMap<QString, QString>> query(const QString& type, const QStringList& fields,
                                        const QList<QPair<QString, QString>>& equal);
    // One item revision's fields; empty when the server has none.
    QMap<QString, QString> item(const QString& key, const QString& revision, const QStringList& fields);
    // The revisions of an item with their status, in the server's order ("A RELEASED", ...).
    QStringList revisions(const QString& key);
    // Another desk (anna at a second program) changes the server's data: the method on one
    // object, named by its keys ("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"P-1700", "A"}),
    // with the parameters given (a "<PARAMS>" fragment or nothing). The reply's result code.
    QString changeElsewhere(const QString& method, const QString& type, const QStringList& keyNames,
                            const QStringList& keyValues, const QByteArray& params = QByteArray());

private:
    QString session();
    const pdmtest::TestServer& m_server;
    QString m_user;
    QString m_session;
};

// ---- Grids as the user sees them ---------------------------------------------------------

// The texts of the rows the grid shows (not hidden, not collapsed away), in order, of the
// columns named by key ("ITEM.ITEM_KEY"), joined by " | ".
QStringList visibleRows(zyl::FlexGrid* grid, const QStringList& columnKeys);
// The same rows as the user reads them: a date in his own form, a status or a list value by its
// caption (the cells keep the server's texts, which visibleRows gives).
QStringList shownRows(zyl::FlexGrid* grid, const QStringList& columnKeys);
// The first shown row whose cell in the column `columnKey` reads `text`; -1 when none.
int findRow(zyl::FlexGrid* grid, const QString& columnKey, const QString& text);
// The column headers the user reads, in order (hidden columns left out).
QStringList headers(zyl::FlexGrid* grid);
// The row's outline sign: '+' collapsed, '-' expanded, ' ' none.
QChar nodeSign(zyl::FlexGrid* grid, int row);

// The rows a search marked (shown in the mark colour), by their cell in the column `columnKey`.
QStringList markedRows(zyl::FlexGrid* grid, const QString& columnKey);
// In an attributes grid (the attributes tab, the attributes dialog): the values shown for the
// attributes of these captions, joined by " | " ("(no attributes shown)" without such a grid).
QString attributeValues(zyl::FlexGrid* grid, const QStringList& captions);
// The user changes the value of the attribute of that caption: a double click on its value
// opens the editor, the text typed replaces the old one (an empty text clears it), Enter ends
// the edit. False when no editor opened.
bool editAttribute(zyl::FlexGrid* grid, const QString& caption, const QString& text);
// The editor of the attribute with that caption, opened as the user opens it: the value's
// cell clicked, then double-clicked (after the double-click interval when `pause`, so that
// the two are not taken for one double click); null when the row or the editor is missing.
QWidget* openAttributeEditor(zyl::FlexGrid* grid, const QString& caption, bool pause);

// Mouse and keys on a grid (the row scrolled into sight first, as the user scrolls to it).
void clickCell(zyl::FlexGrid* grid, int row, const QString& columnKey = QString(),
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClickCell(zyl::FlexGrid* grid, int row, const QString& columnKey = QString());
void clickNodeButton(zyl::FlexGrid* grid, int row);
// The level button k of the header's outline cell (the tree shown down to depth k); false
// when the grid shows none.
bool clickLevelButton(zyl::FlexGrid* grid, int k);
int levelButtonCount(zyl::FlexGrid* grid);
void key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// ---- Tools, tabs and windows as the user finds them ---------------------------------------

// A caption as the user reads it ("&File" -> "File").
QString plainCaption(const QString& text);
// The tool the user reaches by following `path` from a menu bar or tool bar shown inside
// `scope` (not inside any of `skip`): the first element a bar's entry by caption or tool tip,
// each next one an entry of the menu the one before opens. Null when there is none.
QAction* tool(QWidget* scope, const QStringList& path, const QList<QWidget*>& skip = {});
// Every tool the user can reach on the bars shown inside `scope` (not inside any of `skip`),
// each with its path of captions (as `tool` takes it), bars first, then down the menus; an
// entry that only opens a menu is left out, its entries are in. Each tool once (a tool on a
// menu and a tool bar is one).
struct ReachableTool {
    QStringList path;
    QAction* action = nullptr;
    QList<QPointer<QMenu>> menus;  // the menus the user opens on the way, in order
    QWidget* widget = nullptr;     // a list or field standing on a bar in place of a button
    QPointer<QWidget> bar;         // the menu bar or tool bar it is reached from
    // Whether the user can reach it now: the action enabled, and the bar it is reached from
    // (with the windows around it) too.
    bool reachable() const;
};
QList<ReachableTool> reachableTools(QWidget* scope, const QList<QWidget*>& skip = {});
// The captions of the entries the user sees on the bars of `scope` (for failure texts).
QStringList toolCaptions(QWidget* scope, const QList<QWidget*>& skip = {});
// The tab's index by its caption; -1 when none.
int tabIndex(QTabBar* bar, const QString& caption);
QStringList tabCaptions(QTabBar* bar);
void clickTab(QTabBar* bar, int index);
// The texts of the visible labels, line edits and similar inside a widget (for checks of what
// a window shows).
QStringList shownTexts(QWidget* widget);

// Runs the events until the condition holds, at most `ms`.
bool waitFor(const std::function<bool()>& condition, int ms = 10000);
void settle(int ms = 50);

// A workspace window as the user sees it.
struct WorkspaceWindow {
    QPointer<QMdiSubWindow> window;
    QPointer<QWidget> form;        // the window's content (frmSpace)
    QPointer<QWidget> control;     // the workspace control
    QPointer<zyl::FlexGrid> tree;  // the main pane's grid
    QString title() const;
    QWidget* propertyPane() const;
    QTabBar* paneTabs() const;
    // The attributes grid the property pane shows (its attributes tab); null when none shows.
    zyl::FlexGrid* paneAttributes() const;
    bool isValid() const { return window && form && tree; }
};

// The property pane is hidden, or shows its tabs enabled: after a row is chosen the pane stays
// grey for the refresh delay of the preferences (a second) until it has followed the row.
bool paneReady(const WorkspaceWindow& workspace);
// The first widget of the pane still disabled while it loads (class and name), empty when ready.
QString paneBusyWith(const WorkspaceWindow& workspace);

// The values the property pane's attributes tab shows (see the grid's `attributeValues`).
QString attributeValues(const WorkspaceWindow& workspace, const QStringList& captions);

// ---- The journey ---------------------------------------------------------------------------

struct QueryManagerWindow;

class Journey : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program; `login` acts on the login dialog (see `typeLogin`). True when the main
    // window is shown.
    bool startProgram(const std::function<void(QDialog*)>& login);
    // Starts the program and logs in as anna in P100.
    bool startAsAnna();
    // Types user, password and project into the login dialog and presses Enter.
    static void typeLogin(QDialog* dialog, const QString& user, const QString& password, const QString& project);

    MainFrame* frame() const;
    FrmMain* mainWindow() const;
    // The shown text of a status-bar panel by its key ("keyUser"); "(hidden)" when the panel
    // or the bar is not shown.
    QString statusPanel(const QString& key) const;

    // The main window's tools (menus and tool bars, not the workspace windows').
    QAction* mainTool(const QStringList& path) const;
    // Tools > Query Manager...: the object and its field chosen, the search's conditions
    // cleared, the value typed and Enter, Find. The window as it then stands (not complete
    // when it did not open).
    QueryManagerWindow searchInQueryManager(const QString& object, const QString& field, const QString& value);
    // A workspace window's own tools (not its property pane's).
    QAction* workspaceTool(const WorkspaceWindow& workspace, const QStringList& path) const;
    // The main window becomes the active window, as when the user clicks into it.
    void activateMainWindow() const;
    // Clicks a tool the user sees, enabled; fails (returning false) otherwise.
    bool click(QAction* action, const QString& what);

    // The next modal dialog that shows must be the one named (object name or window title);
    // `act` runs on it once it takes the user's input (a dialog that loads its page first is
    // waited for). Call before the click that opens it.
    void onDialog(const QString& name, std::function<void(QDialog*)> act);
    // The same for a dialog of the task-list program: the next one that shows must have a title
    // that starts with `title`; `act` works it from outside.
    void onDialog(const QString& title, std::function<void(const Shown&)> act);
    // Presses a dialog's button by its text ("OK", "&Cancel" reads "Cancel").
    static bool pressButton(QDialog* dialog, const QString& text);
    // The same in a dialog of another program: a click on its button.
    static bool pressButton(const Shown& dialog, const QString& text);

    // The desktop where the programs the main program starts (the task list) show their windows,
    // where the journey sees and works them (Desktop.h): started here, before the first Task List.
    // Fails the journey with the reason when it cannot start.
    void hostTaskList();
    Desktop* desktop() const { return m_desktop.get(); }
    // The task list's window, opened by the main window's Task List when it does not show yet,
    // with the task of that order chosen (TaskListJourneySupport.h); null, and a failure, when
    // the window or the task does not show.
    Shown taskListOn(const QString& eoId);
    // The task-list program stops as a program that hangs does (SIGSTOP) until
    // continueTaskListProgram() or the journey's end. Meanwhile the journey does not look at its
    // windows: a stopped program answers nothing on the accessibility bus either, and each look
    // would hold the main program's thread for the bus's time-out. False when no task-list
    // program holds its bus name.
    bool stopTaskListProgram();
    void continueTaskListProgram();
    // Clicks a tool of another program's window that the user sees, enabled, opening the menus
    // on the way to it with clicks; fails (returning false) otherwise.
    bool click(const ShownTool& tool, const QString& what);
    // The user types the name into a save dialog's name field (in place of what it holds) and
    // presses OK; false when the dialog has no name field.
    static bool nameInSaveDialog(QDialog* dialog, const QString& name);

    // Announces a message box: `fragment` is found in its title or text; `button` is pressed,
    // after `whileShown` ran (what the user does elsewhere while the box waits: the server
    // started again in another terminal).
    void expectBox(const QString& fragment, int button = zyl::vb::OK, std::function<void()> whileShown = {});
    // Announces a box that may come, any number of times.
    void allowBox(const QString& fragment, int button = zyl::vb::OK);
    void expectInput(const QString& fragment, const std::optional<QString>& answer);
    void expectSaveFile(const QString& fragment, const std::optional<QString>& answer);
    // The boxes of the journey so far ("title: text").
    QStringList boxes() const { return m_dialogs ? m_dialogs->boxesSince(0) : QStringList(); }
    // The critical-error reports among them (the report's fixed form is a box's details), as
    // "title: text / details".
    QStringList criticalReports() const;
    JourneyDialogs& journeyDialogs() { return *m_dialogs; }

    // Starts a step of the journey (its name appears in failure texts), after checking the one
    // before: the announced boxes and dialogs came.
    void step(const QString& name);

    // The workspace window that is active; waits for it.
    WorkspaceWindow activeWorkspace(int ms = 10000) const;
    QList<WorkspaceWindow> workspaces() const;
    // File -> New Workspace..., in the dialog the type by its label, the mode, the root key; OK.
    // The new window when one opened.
    WorkspaceWindow newWorkspace(const QString& typeLabel, const QString& mode, const QString& rootKey);

    // Saves the pictures under test-report/journeys/<journey><suffix>.png.
    void savePictures(const QString& suffix);
    // The property pane shown (its tool, when it is off) and its tab of that caption chosen;
    // false when either does not come.
    bool showPaneTab(const WorkspaceWindow& workspace, const QString& caption);

    pdmtest::TestServer& server() { return m_server; }
    // More rows for the journey's data set, after the sample's (elements of the data-set format,
    // such as pdm::StructureSeed::append makes); set before SetUp starts the server (in the
    // fixture's constructor).
    void addToData(const QByteArray& rows) { m_moreData += rows; }
    // More options of the journey's server ("--client-version", "9.0.0"), also when it is started
    // again; set before SetUp starts it (in the fixture's constructor).
    void addServerArguments(const QStringList& arguments) { m_moreServerArguments += arguments; }
    ServerLook& serverLook() { return *m_look; }
    QString journeyName() const;
    QString currentStep() const { return m_step; }

    // A workspace of that type on the root key (column `keyColumn`, "DOC.DOC_KEY"), its root row
    // chosen and the property pane shown on the tab of that caption (see `openPaneTab`): the
    // window, and in `grid` the tab's grid (null when it lists nothing).
    WorkspaceWindow openOnPaneTab(const QString& typeLabel, const QString& mode, const QString& rootKey,
                                  const QString& keyColumn, const QString& tab, zyl::FlexGrid** grid);

    // ---- Parts played by other programs; the server stopped and started again ----------------

    // The part this process plays in its journey: empty for the journey itself, or the role a
    // journey handed to another program (playRole).
    static QString role();
    // Runs the journey's other part as another program, as a second user at his own desk or
    // the same user starting the program again: this test program, run again under a session bus
    // of its own and filtered to this journey (by its fixture's name, also a fixture derived
    // from Journey), with the role and the server's port in its
    // environment. It works in the per-user tree `appData` when one is given (the restart of a
    // program), otherwise in a fresh one of its own. The journey's body branches on role().
    // Returns when that program has ended; true when its part passed (a failure shows its
    // output); a program that ran no journey fails.
    bool playRole(const QString& role, const QString& appData = QString(), int timeoutMs = 90000);
    // As playRole, the other program with a sample server of its own (fresh sample data), which
    // its part may stop and start again (stopServer, restartServer).
    bool playRoleWithItsOwnServer(const QString& role, int timeoutMs = 90000);
    // The per-user tree this program works in (APPDATA).
    QString appDataPath() const { return m_appDataPath; }
    // The installation the per-user tree was made from: a machine-wide copy of the tree as SetUp
    // made it (so it names the journey's server), in `install`, found through ALLUSERSPROFILE
    // while `installation` lives. Its "KvoPLM" folder; empty, and a failure, when it cannot be made.
    QString makeInstallation(const QTemporaryDir& install, zyltest::EnvironmentScope& installation) const;
    // The server stops, as when its machine goes down; restartServer starts it again on the same
    // port with the same data (its database file). True when it answers.
    void stopServer();
    bool restartServer();

private:
    class FailurePictures;
    bool runRole(const QString& role, const QString& appData, int timeoutMs, bool ownServer);
    void closeProgram();
    bool startServer();
    std::unique_ptr<QTemporaryDir> m_serverData;
    QByteArray m_moreData;
    QStringList m_moreServerArguments;
    quint16 m_serverPort = 0;
    QString m_appDataPath;

    pdmtest::TestServer m_server;
    std::unique_ptr<QTemporaryDir> m_appData;
    std::unique_ptr<zyltest::AppDataScope> m_appDataScope;
    std::unique_ptr<zyltest::EnvironmentScope> m_environment;
    std::unique_ptr<JourneyDialogs> m_dialogs;
    std::unique_ptr<ServerLook> m_look;
    FailurePictures* m_failurePictures = nullptr;  // owned by GoogleTest's listeners while set
    struct DialogWait {
        QString name;
        QString step;
        bool shown = false;
        QString other;  // the title of a different dialog that showed instead
        std::function<void(const Shown&)> remoteAct;  // set: a dialog of the task-list program
    };
    QList<std::shared_ptr<DialogWait>> m_dialogWaits;
    // Watches for modal dialogs nobody announced: after a moment such a dialog fails the
    // journey with what it shows and is cancelled, so that a journey never waits for ever.
    void watchDialogs();
    // The same for the boxes and dialogs of the task-list program on the desktop: a box is
    // answered as announced (expectBox), a dialog announced (onDialog) is acted on.
    void watchOtherPrograms();
    void answerOtherProgramsBox(const Shown& box);
    std::unique_ptr<Desktop> m_desktop;
    // The main program's bus name "zyl.Application", held as the program holds it, for the
    // journey's life: the task list reaches this main program by it.
    std::shared_ptr<zyl::SingleInstance> m_instance;
    QProcessEnvironment m_beforeDesktop;  // the environment before the desktop's variables
    QStringList m_othersHandled;          // the boxes answered and dialogs acted on, by path
    // The boxes answered, by path: when, and the caption of the button pressed. A box still shown
    // a while after (its click lost on a loaded machine) has that button pressed again.
    QHash<QString, QPair<qint64, QString>> m_boxAnswers;
    void pressBoxAnswerAgain(const Shown& box);
    Shown m_strayOther;
    qint64 m_strayOtherSince = 0;
    bool m_watchingOthers = false;
    qint64 m_stoppedTaskList = 0;  // the process id of the task-list program while it is stopped
    bool m_actingOnOther = false;
    std::unique_ptr<QTimer> m_dialogGuard;
    QPointer<QDialog> m_strayDialog;
    qint64 m_straySince = 0;
    QList<QPointer<QDialog>> m_actingOn;
    QString m_name;
    QString m_step;
    bool m_started = false;
};


// ---- More helpers (create, print, files, queries, providers) -------------------------------

// The rows linked to one object on the server ("SelkoQueryLinks" over the link type `link`),
// each row its `fields` in that order, joined by " | "; read with an administrator's session of
// its own.
QStringList linkedLines(const pdmtest::TestServer& server, const QString& parentType,
                        const QList<QPair<QString, QString>>& keys, const QString& link, const QStringList& fields);
// The shown top-level window of that object name (a preview, the query manager); null when none.
QWidget* shownWindow(const QString& objectName);
// The user edits a cell of a table (the links dialog's find number, quantity): a double click
// opens the editor, the text replaces the old one, Enter ends the edit. False when no editor
// opened.
bool editTableCell(QTableWidget* table, int row, int column, const QString& text);
// The column of a table by its header text; -1 when none.
int tableColumn(QTableWidget* table, const QString& header);
// A right click at `at` inside `widget` opens a context menu; the entry `caption` of the
// menu that pops up is chosen (by the keys, as the user does). False when no menu showed or
// it had no such entry, enabled (the menu is then closed).
bool chooseFromContextMenu(QWidget* widget, const QPoint& at, const QString& caption);

// ---- Files from the desktop -------------------------------------------------------------------

// The user drags files from the desktop (a file manager) over `target` to the point `at` and,
// when the target shows it takes them there (the drag is accepted), drops them. True when the
// drop was offered and made; false when the target refused the drag (nothing is dropped).
bool dropFilesFromDesktop(QWidget* target, const QPoint& at, const QStringList& paths);

// ---- A document's files ---------------------------------------------------------------------

// The Files tab's grid the property pane shows (the grid with the column "FILE.FILE_ID");
// null when none shows.
zyl::FlexGrid* shownFilesGrid(QWidget* pane);
// The property pane (shown) on the tab of that caption, clicked as the user clicks it; the
// tab's grid once it has listed its rows (it is grey while the pane follows the row and while
// the tab loads them), after a moment more. Null when there is no such tab or it lists nothing.
zyl::FlexGrid* openPaneTab(const WorkspaceWindow& workspace, const QString& caption);
// The user types a value into a new object's attributes: the value cell clicked, F2 opens its
// editor, the text typed, Enter. False when no editor opened.
bool typeAttribute(zyl::FlexGrid* grid, const QString& caption, const QString& text);

// ---- The rest of the week: printing, saving, finding, exporting, customising, help ----------

// The property pane of the workspace shown, as the user makes it show: the tool "Property pane"
// of the workspace window is clicked when the pane is off (an item structure shows its pane
// from the start, most other types do not). False when the tool is missing or disabled, or the
// pane did not show.
bool showPropertyPane(const WorkspaceWindow& workspace);

// The field of that name (the preference's key, "CMB_PRINT_ORIENTATION") in the preferences
// dialog, its page brought to the front as the user clicks its tab; null when none.
QWidget* preferencesField(QDialog* preferences, const QString& name);

// The per-user tree's "zyl.xml" made to start the main window in its normal state, at the size
// it keeps (1024 by 720): the program as shipped starts maximised, and a journey's screen (the
// offscreen platform's) is smaller than that. Done for each fresh tree of a journey.
void startWithANormalWindow(const QString& appData);

// The recent-file entries of the File menu as the user reads them ("1 Pump (Item Structure)"),
// the menu brought up to date as it opens; and the entry of that number (null when none).
QStringList recentFileEntries(QWidget* mainWindow);
QAction* recentFileEntry(QWidget* mainWindow, int number);

// The lines of text of a PDF file's pages as its reader takes them from the page (each line
// blank-trimmed), page after page.
QStringList pdfLines(const QString& path);

// ---- Linking by hand, collections, keywords and providers ---------------------------------

// The workspace window becomes the active one, as when the user clicks into it.
void bringToFront(const WorkspaceWindow& workspace);
// The user drags a row of a tree out: the button pressed on the row (in its first column), the
// mouse moved onto the next row (the one before, from the last) with the button held, which
// starts the drag. The data the drag
// carries (null when no drag started). The platform of the tests runs no drag loop of its own,
// so the drop is the journey's next gesture (dropOnRow).
std::unique_ptr<QMimeData> dragRowOut(zyl::FlexGrid* grid, int row);
// The dragged data comes over a row of a tree (its first column) and is let go there: the drag
// entering, moving over the row, and the drop. True when the tree took the drop.
bool dropOnRow(zyl::FlexGrid* grid, int row, const QMimeData& data);
// The user opens the menu of a menu tool (and closes it again without a choice): the tools of
// a menu take their states as it opens. False when the tool has no menu.
bool openMenu(QAction* menuTool);
// An entry of a menu as the user finds it when he opens the menu: enabled or not, and the tip
// the menu shows while the mouse rests on it ("" when it shows none; a disabled entry's tip
// says why it is disabled).
struct ShownEntry {
    bool enabled = false;
    QString tip;
};
// The user opens the menu of a menu tool (its entries take their states as it opens), rests
// the mouse on each entry of these captions, and closes it again. Entries not found are left
// out.
QMap<QString, ShownEntry> openedMenu(QAction* menuTool, const QStringList& captions);
// The lines of an item revision on the server: "child | find number", sorted; the lines of
// the items in `notBelow` left out (the server lists the line above the revision too, where
// it is itself a child).
QStringList itemLinesOnServer(const pdmtest::TestServer& server, const QString& key, const QString& revision,
                              const QStringList& notBelow = {});
// The query manager's window, shown, with its fields; all null when it does not show.
struct QueryManagerWindow {
    QDialog* window = nullptr;
    QComboBox* object = nullptr;
    QComboBox* field = nullptr;
    QLineEdit* value = nullptr;
    QListWidget* conditions = nullptr;
    QTreeWidget* results = nullptr;
    QLabel* outcome = nullptr;
    bool complete() const { return window && object && field && value && conditions && results && outcome; }
};
QueryManagerWindow queryManagerWindow();
// The user chooses the entry of that text in a drop-down list; false when there is none.
bool chooseComboEntry(QComboBox* box, const QString& text);
// The rows of a table as the user reads them: the texts of the columns with these headers,
// joined by " | ".
QStringList tableRows(QTableWidget* table, const QStringList& columnHeaders);

// ---- Typed values ----------------------------------------------------------------------------

// The user enters a value of the attribute of that caption and ends with `endKey` (Tab moves
// on, as the user leaves the cell; Enter stays): a text is typed over the old one, an entry of
// a closed list is chosen from it. False when no editor opened, or the list has no such entry.
bool enterAttribute(zyl::FlexGrid* grid, const QString& caption, const QString& text, Qt::Key endKey = Qt::Key_Tab);
// The entries of the attribute's value list as its editor offers them (none: not a list).
QStringList attributeListEntries(zyl::FlexGrid* grid, const QString& caption);

// Acts on the modal dialog of that name once its page has loaded (the dialog host loads the
// page after the dialog shows, and keeps the dialog disabled until then). Start it before the
// click that opens the dialog; it acts once.
class WhenDialogReady {
public:
    WhenDialogReady(const QString& name, std::function<void(QDialog*)> act);
    ~WhenDialogReady();
    bool acted() const { return m_acted; }

private:
    QString m_name;
    std::function<void(QDialog*)> m_act;
    std::unique_ptr<QTimer> m_poll;
    bool m_acted = false;
};

}  // namespace journeys
