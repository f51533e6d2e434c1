#pragma once
// The desktop on which the journey's other programs show their windows, and those windows as
// the desktop's accessibility bus (AT-SPI) shows them: the way a screen reader, or a user who
// works with the keyboard and a screen reader, finds and works another program's windows.
//
// A journey plays the main program in its own process (JourneySupport.h); the programs that the
// main program starts (the task list, `zyltasklist`) run as they run for a user: separate
// processes, started over the session bus. The journey reaches their windows only from outside:
//   - Desktop::start() starts an X server of the journey's own (Xvfb, a free display) and makes
//     the session bus start the desktop's accessibility bus (its service "org.a11y.Bus", the
//     at-spi2-core programs, with a runtime folder of the journey's own so that journeys run side
//     by side), and has the programs started from now on use that display (the xcb platform) with
//     Qt's accessibility bridge on;
//   - a program's windows and what they hold are `Shown` objects: their role ("frame", "dialog",
//     "alert", "push button", "menu item", "table", "table cell", "label", "combo box", "text",
//     "page tab", ...), their name (a caption, a label, a cell's text), description (a tool's
//     tip), states (enabled, showing, selected, focused) and place on the screen;
//   - the user's hands are the desktop's input (the accessibility registry's device events,
//     XTest on the journey's display): a click at a place on the screen, keys typed.
// Nothing is called inside the other program: it is asked only what it shows, through the
// accessibility interfaces every Qt program offers (and the grid's, FlexGridAccessible).
//
// A failure to start (no Xvfb, no at-spi2-core: scripts/setup installs them) says why.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>

class QProcess;
class QTemporaryDir;

namespace journeys {

class Desktop;

// One object of another program's windows (an AT-SPI accessible). A null one stands for nothing
// found; every member of a null one answers empty.
class Shown {
public:
    Shown() = default;
    Shown(QString service, QString path) : m_service(std::move(service)), m_path(std::move(path)) {}

    bool isNull() const { return m_service.isEmpty() || m_path.isEmpty() || m_path == QLatin1String("/org/a11y/atspi/null"); }
    explicit operator bool() const { return !isNull(); }
    bool operator==(std::nullptr_t) const { return isNull(); }
    bool operator==(const Shown& other) const { return m_service == other.m_service && m_path == other.m_path; }
    const QString& service() const { return m_service; }
    const QString& path() const { return m_path; }

    QString name() const;
    QString description() const;  // a tool's tip
    QString role() const;          // "push button", "menu item", "table cell", ...
    QList<Shown> children() const;
    Shown parent() const;

    // States.
    bool isEnabled() const;
    bool isShowing() const;  // shown on the screen (its window too)
    bool isSelected() const;
    bool isFocused() const;
    bool isChecked() const;
    bool isActive() const;  // an active window

    // The text it holds (a label's, a field's; its name where it offers no text).
    QString text() const;
    // How many characters a field holds: also for one that hides them (a password's text reads
    // empty or masked).
    int characterCount() const;
    // Its place on the screen; empty when it is not there.
    QRect extents() const;

    // Descendants (depth-first, in order) of that role ("" any) and name ("" any), not looking
    // inside tables (their cells are read through the table members below).
    QList<Shown> findAll(const QString& role, const QString& name = QString()) const;
    Shown find(const QString& role, const QString& name = QString()) const;
    // The field a label names, as the user finds it: a field named by its label (its buddy, or
    // an accessible name) takes the label's text as its name. Any role but a label's, so a
    // password field ("password text" or "text", by the toolkit) is found alike.
    Shown field(const QString& label) const;
    // The nearest ancestor of that role.
    Shown ancestor(const QString& role) const;

    // A table (a grid, a list with columns).
    int rowCount() const;
    int columnCount() const;
    QString columnHeader(int column) const;
    QStringList columnHeaders() const;
    Shown cell(int row, int column) const;
    QString cellText(int row, int column) const;
    // The column of that header, -1 when none.
    int column(const QString& header) const;

    // The actions it offers by name ("Press", "Toggle", "SetFocus", ...), and one done.
    QStringList actions() const;
    bool doAction(const QString& action) const;
    // The keyboard's focus moved here, as a click or Tab would.
    bool grabFocus() const;

    // The subtree as lines "role 'name' [states]" (for failure texts).
    QString dump(int depth = 6) const;

private:
    QString m_service;
    QString m_path;
};

// A tool of another program's window as the user reaches it: the entry itself, and the entries
// the user opens on the way to it (a menu bar's title, a submenu's entry), in order.
struct ShownTool {
    Shown item;
    QList<Shown> openers;
    QStringList path;  // the captions from the bar down (as `tool` takes them)

    bool isNull() const { return item.isNull(); }
    explicit operator bool() const { return !isNull(); }
    bool operator==(std::nullptr_t) const { return isNull(); }
    bool isEnabled() const { return item.isEnabled(); }
    QString toolTip() const { return item.description(); }
};

// The tool reached from a menu bar or tool bar inside `scope` by following `path` down its menus
// by caption or tool tip (as the in-process `tool` does); null when there is none.
ShownTool tool(const Shown& scope, const QStringList& path);
// Every tool on the bars inside `scope`, each once, bars first then down the menus (an entry that
// only opens a menu left out, its entries in).
QList<ShownTool> reachableTools(const Shown& scope);
// The captions of the entries on the bars of `scope` (for failure texts).
QStringList toolCaptions(const Shown& scope);

class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Starts the display and the accessibility bus, and sets the environment the programs started
    // from now on take (through `setEnvironment`, which the journey restores at its end). False
    // with the reason when it cannot.
    bool start(const std::function<void(const char*, const QString&)>& setEnvironment, QString* why);
    bool isStarted() const { return m_started; }
    // The desktop of the running journey (null while none was started).
    static Desktop* current();

    // The running program of that name (its application object), the newest when several run;
    // null when none shows on the accessibility bus.
    Shown application(const QString& programName) const;
    // Its top-level windows that show.
    QList<Shown> windows(const QString& programName) const;

    // The user's hands.
    void click(const QPoint& at) const;
    void doubleClick(const QPoint& at) const;
    // A click of the right button (a context menu).
    void rightClick(const QPoint& at) const;
    // Where the shown pop-up windows are (menus, tips: windows the window manager leaves alone);
    // Qt's pop-up menus are not shown to the accessibility bus, so a journey waits for one here.
    QList<QRect> popups() const;
    void typeText(const QString& text) const;
    // One key by its X name ("Return", "Escape", "Tab", "Down", "Home").
    void pressKey(const QString& keyName) const;

    // The user closes the top-level window of that title with its title bar's close button (the
    // message a window manager sends: WM_DELETE_WINDOW). False when no such window shows.
    bool closeWindow(const QString& title) const;

    // What the screen shows there.
    QImage picture(const QRect& area) const;

private:
    bool startDisplay(QString* why);
    bool startAccessibilityBus(QString* why);
    bool deviceEvent(const QString& method, const QVariantList& arguments) const;

    bool m_started = false;
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QTemporaryDir> m_runtime;
    QString m_display;
};

}  // namespace journeys
