#pragma once
// Start: the program's entry. One copy runs per user: the copy that owns the bus name
// "zyl.Application" runs; a later copy asks it to come forward (its main window is restored
// or shown, raised and activated) and ends without showing anything, once the owner answered as a
// copy of ours whose main window came forward; otherwise it runs on its own and says so on its
// error output (another program holds the name in silence or answers every call, or the owner
// was started for another program and has no main window). Started by the bus for
// another program ("zyl --automation", the bus's service file) the program only serves
// "zyl.Application" and lives while a program holds one of its objects; started by the user,
// it makes the first Application object, which runs the start-up.
//
// The name is claimed once the start-up has read its files, before its first window (the
// splash): the bus is connected on another thread meanwhile. A copy that finds its files
// spoilt names them in a box before it learns of the running copy, as the running one did.
//
// Without a session bus the program starts alone and writes that to the trace log.

#include <QLoggingCategory>
#include <QString>

#include <thread>

class Application;
class QWidget;

// The start-up's milestones at debug level, off unless asked for
// (QT_LOGGING_RULES="zyl.startup.debug=true"): each with the milliseconds since the process
// entered Main. The start-up benchmark (bench/bench_startup.cpp) reads the first painting of
// the login dialog from it.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace Start {

// Writes a milestone of the start-up (nothing unless zyl.startup's debug level is on).
void milestone(const char* what);

inline const QString BusName = QStringLiteral("zyl.Application");

// Qt's global thread pool held to one thread, once the application object exists (Main does it,
// and so does the start-up benchmark's login, which runs the program's start-up in its own
// process). Qt's raster painting hands its larger fills (the tool bars' lines among them) to
// that pool's threads in pieces and waits for them: after the login the main window's repaint,
// enabled again, spent most of its time waking those threads — offscreen 5.9 ms, 1.5 with one
// thread; under X 1.6 ms less of the main thread's time. With one thread the pieces still go to
// the pool, but to a single thread that stays awake between them, not to a new sleeper for each.
// Nothing of the program's own uses the pool.
void limitPaintingThreads();

// The bus name's claim of the program's own start: Main asks for it, and it is made at the
// latest before the first window (MainFrame::ShowMainFrame calls it first). False when another
// copy of ours holds the name and came forward: this copy then shows nothing and ends. True
// otherwise, and always where Main did not ask (tests, the start-up benchmark's login). Claimed
// after the start-up read its files (not first thing) for the time the bus's handshake takes: a
// second copy whose files are spoilt names them in a box before it hands over.
bool claimBusName();
// The process entry (argc/argv for QApplication; the only argument read is "--automation").
int Main(int argc, char** argv);
// Makes the Application object unless one exists.
void StartApplication();
// Lets the Application object go, once the program's event loop has ended (Main's last step).
void EndApplication();
// Restores a minimised window, otherwise shows it; then raises and activates it.
void ActivateWindow(QWidget* window);
// What a second start of the program asks of the running one: its main window brought forward
// (ActivateWindow), noted in the trace log. False when the program has no main window to bring
// forward (started for another program): the second start then runs on its own.
bool ActivateMainWindow();
// The Application object StartApplication made (nothing before).
Application* application();
// The start-up's read-ahead of the download folder (Main runs it on a thread of its own while the
// main thread does its steps): the resource file parsed and the pictures read, each only after
// the checks the main thread makes of it, so that what the main thread refuses (a resource file
// of 300 MB) costs this thread nothing either.
void readFilesAhead(const QString& downloads);
// What the start-up does on other cores while the main thread reads its files and makes its
// windows: the font database read, the libraries of the start-up's components and Qt's image
// plug-ins loaded, and with `files` the download folder read (readFilesAhead). Made once the
// application object exists (Main makes it there, and so does the start-up benchmark's login,
// which runs the program's start-up in its own process); its threads are joined when it goes,
// before the application object.
class ReadAhead {
public:
    explicit ReadAhead(bool files);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

private:
    std::jthread m_fonts;
    std::jthread m_components;
    std::jthread m_files;
};
// After the login: the libraries of the components a workspace window makes when it first opens
// (the workspace, its tree's grid, the property pane and its tabs) loaded on a thread of their
// own while the user chooses what to open; the window then finds them loaded. Once per process;
// the thread is joined when the Application object goes (EndApplication) or at the process's end.
void loadWorkspaceComponentsAhead();

}  // namespace Start
