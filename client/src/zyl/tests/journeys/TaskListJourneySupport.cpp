/*
 * Drives the windows of a second program through a desktop's input and accessible objects, and
 * reads back what they show as plain text lines. Readers find the window by title, then its task
 * grid by a column caption taken from the shipped settings, then rows and cells; actions click or
 * type at an object's extents and poll with waitFor until the effect is seen. Other functions
 * arrange and query orders on a test server, rewrite settings files that must be in place before
 * the program starts, and work the QWidgets of the test's own process. A lookup that finds nothing
 * mostly gives a null Shown, -1, an empty list or a bracketed text, while failed steps are added
 * as non-fatal test failures or returned as false.
 */
#include "TaskListJourneySupport.h"

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"

namespace journeys {

namespace {

const QString kTaskListProgram = QStringLiteral("zyltasklist");
// ZYL_BUILD_DIR must be defined as a quoted string literal: the compiler joins it with the text
// beside it.
const QString kShippedTree = QStringLiteral(ZYL_BUILD_DIR "/share/KvoPLM");

// The caption the user reads above a column of the task grid, from the shipped settings (the
// column's LABEL) and texts, as the task list resolves them.
QString taskColumnCaption(const QString& columnKey) {
    // Kept for the life of the process, so the two files are parsed once and a later change to
    // them is not seen. If nothing could be read the hash stays empty, and the next call tries
    // again.
    static QHash<QString, QString> captions;
    if (captions.isEmpty()) {
        zyl::XmlDocument texts;
        texts.load(kShippedTree + QStringLiteral("/config/download/zylres.xml"));
        zyl::XmlDocument settings;
        settings.load(kShippedTree + QStringLiteral("/config/settings/zylTaskList.xml"));
        const zyl::XmlNode fields = settings.selectSingleNode(QStringLiteral("//TASK_LIST/FIELDS"));
        if (!fields.isNull()) {
            // The element's name is the column key, so a child named EO_USER_TASK.EO_ID gives the
            // caption for that key.
            for (const zyl::XmlNode& field : fields.elementChildren()) {
                const QString label = field.getAttribute(QStringLiteral("LABEL"));
                if (label.isEmpty()) continue;
                // LABEL holds the ID of a text, not the caption itself. When the texts have no
                // such ID, the label stands as the caption.
                const zyl::XmlNode text = texts.selectSingleNode(QStringLiteral("//TEXT[@ID='") + label + QStringLiteral("']"));
                captions.insert(field.nodeName(), text.isNull() ? label : text.text());
            }
        }
    }
    // A key without a caption is returned as it is, so a field without LABEL is looked for under
    // its own key.
    return captions.value(columnKey, columnKey);
}

// The column of a key in the task grid, -1 when it shows none.
int taskColumn(const Shown& grid, const QString& columnKey) { return grid.column(taskColumnCaption(columnKey)); }

// The environment variable replaces the build folder only when it is set; "/journeys/" is added in
// both cases. The result ends in a slash, so callers append the bare file name, and the folder is
// created here because saving an image does not create one.
QString reportFolder() {
    const QString folder = qEnvironmentVariable("ZYL_TEST_REPORT_DIR", QStringLiteral(ZYL_BUILD_DIR "/test-report")) +
                           QStringLiteral("/journeys/");
    QDir().mkpath(folder);
    return folder;
}

// The tables among these nodes' descendants.
QList<Shown> tablesIn(const Shown& scope) {
    // The result is grouped by role: plain tables come first, then tree tables, then trees.
    // Callers that take the first match therefore prefer a plain table.
    QList<Shown> tables;
    for (const QString& role : {QStringLiteral("table"), QStringLiteral("tree table"), QStringLiteral("tree")})
        tables << scope.findAll(role);
    return tables;
}

// With the header asked for, a table without rows still gives one line, which tells it apart from
// a table that was not found.
QStringList tableLines(const Shown& table, bool withHeader) {
    QStringList lines;
    const int columns = table.columnCount();
    if (withHeader) lines << table.columnHeaders().join(QStringLiteral(" | "));
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) cells << table.cellText(r, c);
        lines << cells.join(QStringLiteral(" | "));
    }
    return lines;
}

}  // namespace

// The first match wins and only the beginning is compared: "Workflow of EO-9" would also accept a
// window titled "Workflow of EO-90", so the title given must be long enough to be distinct.
Shown taskListProgramWindow(const QString& title) {
    Desktop* desktop = Desktop::current();
    // (An empty title names no window: every title begins with it.)
    if (!desktop || title.isEmpty()) return {};
    for (const Shown& window : desktop->windows(kTaskListProgram))
        if (window.name().startsWith(title)) return window;
    return {};
}

Shown taskListWindow() {
    Desktop* desktop = Desktop::current();
    if (!desktop) return {};
    // The role keeps out other windows of the same program, such as dialogs, whose title might
    // begin alike. Comparing only the start of the title leaves room for text after it.
    for (const Shown& window : desktop->windows(kTaskListProgram))
        if (window.role() == QLatin1String("frame") && window.name().startsWith(QLatin1String("Task List"))) return window;
    return {};
}

// The tool is clicked only when no task-list window shows, so repeated calls in one journey work
// on the same window. A null result means the failure is already recorded; the test itself runs
// on, so the caller has to check before using the window.
Shown Journey::taskListOn(const QString& eoId) {
    if (!taskListWindow()) click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    // Starting a whole program takes longer than filling a list, hence 20 seconds here against 10
    // for the row.
    waitFor([] { return taskListWindow() != nullptr; }, 20000);
    const Shown tasks = taskListWindow();
    if (!tasks) {
        ADD_FAILURE() << "Step \"" << currentStep().toStdString() << "\": the task-list window does not show";
        return {};
    }
    // clickTask waits for the row too, but waiting here first lets the failure name the journey's
    // step and return null instead of a window without the task.
    if (!waitFor([&] { return taskRowOf(tasks, eoId) >= 0; }, 10000)) {
        ADD_FAILURE() << "Step \"" << currentStep().toStdString() << "\": no task of " << eoId.toStdString() << ": "
                      << shownTasks(tasks).join('\n').toStdString();
        return {};
    }
    clickTask(tasks, eoId);
    return tasks;
}

// The window holds other tables as well, those of the detail tabs, so the grid is recognised by
// its order column and not by its position. It is looked up again on each call rather than kept.
Shown taskGrid(const Shown& window) {
    const QString order = taskColumnCaption(QStringLiteral("EO_USER_TASK.EO_ID"));
    for (const Shown& table : window.findAll(QStringLiteral("table")))
        if (table.column(order) >= 0) return table;
    return {};
}

QStringList shownTasks(const Shown& window) {
    const Shown grid = taskGrid(window);
    const int order = taskColumn(grid, QStringLiteral("EO_USER_TASK.EO_ID"));
    const int description = taskColumn(grid, QStringLiteral("EO_USER_TASK.DESCRIPTION"));
    QStringList tasks;
    for (int r = 0; r < grid.rowCount(); ++r)
        tasks << grid.cellText(r, order) + QStringLiteral(" | ") + grid.cellText(r, description);
    return tasks;
}

// The id must match the whole cell, so EO-9 does not find EO-90. With several tasks of one order,
// the topmost row is the one returned.
int taskRowOf(const Shown& window, const QString& eoId) {
    const Shown grid = taskGrid(window);
    const int order = taskColumn(grid, QStringLiteral("EO_USER_TASK.EO_ID"));
    // Without the order column there is nothing to compare, and -1 must not reach cellText as a
    // column.
    if (order < 0) return -1;
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.cellText(r, order) == eoId) return r;
    return -1;
}

// A missing column gives the same "(no task)" as a missing row, so a mistyped column key reads
// like an absent task.
QString taskCell(const Shown& window, const QString& eoId, const QString& columnKey) {
    const Shown grid = taskGrid(window);
    const int row = taskRowOf(window, eoId);
    const int column = taskColumn(grid, columnKey);
    return row < 0 || column < 0 ? QStringLiteral("(no task)") : grid.cellText(row, column);
}

void clickTask(const Shown& window, const QString& eoId) {
    int row = -1;
    // The row number is assigned inside the condition, so the click below uses the row of the very
    // look that succeeded and needs no further search.
    if (!waitFor([&] { return (row = taskRowOf(window, eoId)) >= 0; }, 10000)) {
        ADD_FAILURE() << "no task of " << eoId.toStdString() << " to click: " << shownTasks(window).join('\n').toStdString();
        return;
    }
    clickCell(taskGrid(window), row);
}

// The page tab is found by its caption and clicked only if it is not selected yet. The table is
// then sought below the parent of the tab list, because tab pages and their tables lie beside the
// tab list and not inside it.
Shown taskTab(const Shown& window, const QString& tab) {
    const Shown tabs = window.find(QStringLiteral("page tab list"));
    const Shown page = tabs.find(QStringLiteral("page tab"), tab);
    if (page.isNull()) return Shown();
    if (!page.isSelected()) {
        if (Desktop* desktop = Desktop::current()) desktop->click(page.extents().center());
        waitFor([&] { return page.isSelected(); }, 3000);
    }
    const Shown container = tabs.parent();
    const Shown grid = taskGrid(window);
    // The task grid can lie under the same parent and is skipped by comparison. The showing test
    // passes over tables belonging to tabs that are behind the selected one.
    for (const Shown& table : tablesIn(container))
        if (!(table == grid) && table.isShowing()) return table;
    return Shown();
}

Shown taskTabsPane(const Shown& window) { return window.find(QStringLiteral("page tab list")).parent(); }

bool chooseFromTaskListContextMenu(const Shown& table, int row, int index) {
    Desktop* desktop = Desktop::current();
    if (!desktop) return false;
    // The keys go to the menu once it is shown at the pointer. A right click that lands while
    // the program is still settling after a window closed may open no menu: the click is made
    // again (after an Escape for a menu that opened elsewhere) until one shows, for up to three
    // tries; no key is pressed before a menu is there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Filled by the condition below and then used twice: as the point of the click and as the
        // point near which the menu must appear.
        QRect place;
        if (!waitFor([&] { return !(place = table.cell(row, 0).extents()).isEmpty(); }, 3000)) return false;
        desktop->rightClick(place.center());
        // Only a popup at the pointer counts, with 8 pixels of tolerance because a menu may open
        // slightly beside it. With the click at 200,300, a menu whose corner is at 202,302 is
        // accepted, since its widened rectangle begins at 194,294; one that opened far away is
        // not.
        const auto menuShown = [&] {
            for (const QRect& popup : desktop->popups())
                if (popup.adjusted(-8, -8, 8, 8).contains(place.center())) return true;
            return false;
        };
        if (!waitFor(menuShown, 4000)) {
            desktop->pressKey(QStringLiteral("Escape"));
            continue;
        }
        // A freshly opened menu has no entry chosen, so the first Down reaches entry 0. Index 2
        // therefore takes three presses.
        for (int i = 0; i <= index; ++i) desktop->pressKey(QStringLiteral("Down"));
        desktop->pressKey(QStringLiteral("Return"));
        // True says that the keys were sent to a menu, not that the entry did its work; the caller
        // checks the outcome.
        return true;
    }
    return false;
}

// An empty list means that there is no such tab or table; a table without rows still gives its
// header line.
QStringList taskTabRows(const Shown& window, const QString& tab) {
    const Shown table = taskTab(window, tab);
    return table.isNull() ? QStringList() : tableLines(table, true);
}

void saveTaskListPicture(const Shown& window, const QString& name) {
    Desktop* desktop = Desktop::current();
    // A picture is only an aid for reading the report, so a missing desktop or window is passed
    // over without a failure. Saving under a name already used replaces the earlier picture.
    if (!desktop || window.isNull()) return;
    const QImage picture = desktop->picture(window.extents());
    if (!picture.isNull()) picture.save(reportFolder() + name + QStringLiteral(".png"));
}

void saveTaskListWindowPicture(const QString& title, const QString& name) {
    saveTaskListPicture(taskListProgramWindow(title), name);
}

// This and the next two functions read the status bar's labels by position: first the counts,
// second the hint, third the last action. Changing the order of the labels in the status bar
// breaks all three. An empty text means that the label is there with nothing to say, while the
// bracketed text means that the label is missing.
QString taskListCounts(const Shown& window) {
    const QList<Shown> labels = window.find(QStringLiteral("status bar")).findAll(QStringLiteral("label"));
    return labels.isEmpty() ? QStringLiteral("(no status shown)") : labels.first().name();
}

QString taskListHint(const Shown& window) {
    const QList<Shown> labels = window.find(QStringLiteral("status bar")).findAll(QStringLiteral("label"));
    return labels.size() > 1 ? labels.at(1).name() : QStringLiteral("(no hint shown)");
}

QString taskListDone(const Shown& window) {
    const QList<Shown> labels = window.find(QStringLiteral("status bar")).findAll(QStringLiteral("label"));
    return labels.size() > 2 ? labels.at(2).name() : QStringLiteral("(no line shown)");
}

QStringList taskListWindowLines(const QString& windowTitle, const QString& firstHeader) {
    const Shown window = taskListProgramWindow(windowTitle);
    // The header of column 0 picks the list, so the caption must match exactly as shown. The
    // header line is left out of the result.
    for (const Shown& table : tablesIn(window))
        if (table.isShowing() && table.columnHeader(0) == firstHeader) return tableLines(table, false);
    return {};
}

bool closeTaskListProgramWindows(const QStringList& titles, int ms) {
    Desktop* desktop = Desktop::current();
    // A title read from a window already gone is empty: it says nothing of what closed.
    if (!desktop || titles.contains(QString())) return false;
    // Not valid until started, which makes the first look send the close request at once; later
    // looks repeat it only when more than 1000 ms have passed since the last one. It lives outside
    // the lambda so that its state survives from one poll to the next.
    QElapsedTimer asked;
    return waitFor(
        [&] {
            // Collected anew on each poll, so windows that have gone are not asked again. With no
            // titles at all the result is true straight away.
            QStringList shown;
            for (const QString& title : titles)
                if (taskListProgramWindow(title)) shown << title;
            if (shown.isEmpty()) return true;
            if (!asked.isValid() || asked.elapsed() > 1000) {
                for (const QString& title : std::as_const(shown)) desktop->closeWindow(title);
                asked.start();
            }
            return false;
        },
        ms);
}

// A click counts only when the cell reports itself selected within 5 seconds. Both ways to fail
// are recorded as test failures here, and since nothing is returned the caller runs on.
void clickCell(const Shown& table, int row, const QString& columnHeader) {
    Desktop* desktop = Desktop::current();
    const int column = columnHeader.isEmpty() ? 0 : table.column(columnHeader);
    const QRect place = table.cell(row, column).extents();
    if (!desktop || place.isEmpty()) {
        ADD_FAILURE() << "the row " << row << " (column \"" << columnHeader.toStdString()
                      << "\") of the table is not in sight; the table: " << table.dump(0).toStdString();
        return;
    }
    desktop->click(place.center());
    // (The cell asked for anew: a grid that fills again makes new ones.)
    if (waitFor([&] { return table.cell(row, column).isSelected(); }, 5000)) return;
    QStringList windows;
    // The places of the windows go into the failure message to show whether another window lay
    // over the point that was clicked.
    for (const Shown& window : desktop->windows(kTaskListProgram)) {
        const QRect r = window.extents();
        windows << QStringLiteral("%1 '%2' at %3,%4 %5x%6").arg(window.role(), window.name()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    ADD_FAILURE() << "the row " << row << " is not chosen after the click at " << place.center().x() << "," << place.center().y()
                  << "; the windows of the task list: " << windows.join(QStringLiteral("; ")).toStdString();
}

bool typeInto(const Shown& field, const QString& text) {
    Desktop* desktop = Desktop::current();
    const QRect place = field.extents();
    if (!desktop || place.isEmpty()) return false;
    desktop->click(place.center());
    // Keys go to whatever holds the focus, so nothing is pressed until this field has it;
    // otherwise the deletions could land in another field.
    if (!waitFor([&] { return field.isFocused(); }, 3000)) return false;
    // What it holds goes first, as the user deletes it.
    desktop->pressKey(QStringLiteral("End"));
    // From the end of the text, one BackSpace per character empties the field: "R-ECO" takes five.
    // The count is read once, before the first deletion changes it.
    for (int i = field.characterCount(); i > 0; --i) desktop->pressKey(QStringLiteral("BackSpace"));
    desktop->typeText(text);
    // A password field hides what it holds (its text reads empty, or masked): it holds as many
    // characters as were typed.
    const auto hidden = [&] {
        const QString shown = field.text();
        return field.role() == QLatin1String("password text") || shown.isEmpty() || shown == QString(shown.size(), shown.front());
    };
    return waitFor([&] { return field.text() == text || (field.characterCount() == text.size() && hidden()); }, 3000);
}

// The entries are read from the accessible list without opening it, so the box on screen stays as
// it was.
QStringList entriesOf(const Shown& comboBox) {
    QStringList entries;
    for (const Shown& item : comboBox.find(QStringLiteral("list")).findAll(QStringLiteral("list item"))) entries << item.name();
    return entries;
}

bool chooseEntry(const Shown& comboBox, const QString& text) {
    Desktop* desktop = Desktop::current();
    if (!desktop) return false;
    // The box's accessible name is its current entry. When that is already the wanted one, nothing
    // is clicked and the list stays closed.
    if (comboBox.name() == text) return true;
    const Shown list = comboBox.find(QStringLiteral("list"));
    const Shown item = list.find(QStringLiteral("list item"), text);
    // Checked before the click, so that an unknown entry does not leave the list open.
    if (item.isNull()) return false;
    desktop->click(comboBox.extents().center());
    // The item exists before the list opens, but its place can be clicked only once it has an
    // extent and the list is showing.
    if (!waitFor([&] { return !item.extents().isEmpty() && list.isShowing(); }, 3000)) return false;
    desktop->click(item.extents().center());
    return waitFor([&] { return comboBox.name() == text; }, 3000);
}

// Logs in, sends the request and takes the new id from the reply. Each call makes a login of its
// own, which counts towards the server's sessions per user, so many orders by one user can end
// that user's older sessions. The route is fixed to R-ECO, the same one answerStep names.
QString dispatchOrder(const pdmtest::TestServer& server, const QString& user, const QString& itemKey,
                      const QString& revision, const QString& description) {
    const QString session = server.login(user, user + QStringLiteral("-pw"), QStringLiteral("P100"));
    // The values are put into the XML by hand, so each one from the caller must be escaped; a
    // description with "&" or "<" would otherwise break the request.
    const QByteArray objects = "<OBJECTS><IN_OBJECT ID='EO'><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID><EO.DESCRIPTION>" +
                               pdmtest::xmlEscape(description) + "</EO.DESCRIPTION></IN_OBJECT><IN_OBJECT2 ID='ITEM'><ITEM.ITEM_KEY>" +
                               pdmtest::xmlEscape(itemKey) + "</ITEM.ITEM_KEY><ITEM.REVISION>" + pdmtest::xmlEscape(revision) +
                               "</ITEM.REVISION></IN_OBJECT2></OBJECTS>";
    const QByteArray reply =
        server.call(pdmtest::request(pdmtest::sessionInfo(session), QStringLiteral("CreateDispatch"), objects));
    // The id needs at least one character, so an empty element counts as a refusal too. Without a
    // match captured(1) is empty, and that is what the caller receives after the recorded failure.
    const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("<EO.EO_ID>([^<]+)</EO.EO_ID>")).match(QString::fromUtf8(reply));
    EXPECT_TRUE(id.hasMatch()) << "CreateDispatch of " << itemKey.toStdString() << ": " << reply.toStdString();
    return id.captured(1);
}

// The step is addressed by order, route and step id together, with the route written in as R-ECO,
// so orders on another route cannot be answered through this.
void answerStep(const pdmtest::TestServer& server, const QString& user, const QString& method, const QString& eoId,
                const QString& stepId) {
    const QString session = server.login(user, user + QStringLiteral("-pw"), QStringLiteral("P100"));
    const QByteArray objects = "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>" + pdmtest::xmlEscape(eoId) +
                               "</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>" +
                               pdmtest::xmlEscape(stepId) + "</EO_USER_TASK.STEP_ID></IN_OBJECT></OBJECTS>";
    const QByteArray reply = server.call(pdmtest::request(pdmtest::sessionInfo(session), method, objects));
    EXPECT_TRUE(reply.contains("<ResultCode>OK</ResultCode>"))
        << user.toStdString() << " " << method.toStdString() << ": " << reply.toStdString();
}

QStringList orderState(const pdmtest::TestServer& server, const QString& eoId) {
    // One session for every look of the journey at its server: a login per look would soon pass
    // the server's sessions per user and end the oldest, the program's own among them.
    static QHash<const pdmtest::TestServer*, std::shared_ptr<ServerLook>> looks;
    // The lookup inserts an empty pointer for a server not seen before, and the reference lets the
    // next line fill that same entry. The key is the server object's address.
    std::shared_ptr<ServerLook>& kept = looks[&server];
    if (!kept) kept = std::make_shared<ServerLook>(server);
    ServerLook& look = *kept;
    QStringList state;
    // The order's own line comes first, then one line per step in the sequence the server returns
    // them; nothing is sorted here. An order the server does not find adds no line.
    for (const auto& row : look.query(QStringLiteral("EO"), {QStringLiteral("EO.STATUS")}, {{QStringLiteral("EO.EO_ID"), eoId}}))
        state << QStringLiteral("EO ") + row.value(QStringLiteral("EO.STATUS"));
    for (const auto& row : look.query(QStringLiteral("EO_ROUTE_STEP"),
                                      {QStringLiteral("EO_ROUTE_STEP.STEP_ID"), QStringLiteral("EO_ROUTE_STEP.STATUS")},
                                      {{QStringLiteral("EO_ROUTE_STEP.EO_ID"), eoId}}))
        state << row.value(QStringLiteral("EO_ROUTE_STEP.STEP_ID")) + QLatin1Char(' ') + row.value(QStringLiteral("EO_ROUTE_STEP.STATUS"));
    return state;
}

namespace {
// Rewrites one attribute of the first element of that name in an XML file of the tree.
void rewriteAttribute(const QString& path, const QString& xpathOfElement, const QString& attribute, const QString& value) {
    // The ASSERT macros return from this function only, so a caller carries on after a failed
    // rewrite with the file unchanged. They are also why it returns void.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QString::fromUtf8(file.readAll()))) << path.toStdString();
    // Closed before the document is saved, as the save goes to the same path.
    file.close();
    zyl::XmlNode element = doc.selectSingleNode(xpathOfElement);
    ASSERT_FALSE(element.isNull()) << xpathOfElement.toStdString() << " in " << path.toStdString();
    element.setAttribute(attribute, value);
    doc.save(path);
}
}  // namespace

// The settings file must already exist below appData with a REFRESH_LIST_EVERY element in it;
// nothing is created here, and a missing file or element is a test failure.
void setTaskListRefresh(const QString& appData, int seconds) {
    rewriteAttribute(appData + QStringLiteral("/KvoPLM/config/settings/zylTaskList.xml"), QStringLiteral("//REFRESH_LIST_EVERY"),
                     QStringLiteral("Interval"), QString::number(seconds));
}

void setTaskListMarkAsReadAfter(const QString& appData, int seconds) {
    rewriteAttribute(appData + QStringLiteral("/KvoPLM/config/settings/zylTaskList.xml"), QStringLiteral("//MARK_AS_READ_AFTER"),
                     QStringLiteral("Interval"), QString::number(seconds));
}

// Only a preference that already has its Record can be changed. The name is placed between single
// quotes in the XPath, so it must not contain one.
void setDownloadedPreference(const QString& appData, const QString& name, const QString& value) {
    rewriteAttribute(appData + QStringLiteral("/KvoPLM/config/download/prefs.xml"),
                     QStringLiteral("//Record[@PREF_NAME='") + name + QStringLiteral("']"), QStringLiteral("PREF_VALUE"), value);
}

// Works on the widgets of this process, unlike the pictures of the task list, which come from the
// desktop. When no visible window has the name nothing is saved, and no failure is recorded.
void saveWindowPicture(const QString& objectName, const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName && widget->isVisible()) widget->grab().save(reportFolder() + name + QStringLiteral(".png"));
}

// Only top-level items are read; the children of an item are left out. If several visible windows
// bear the name, their lines follow one another in a single list.
QStringList shownListLines(const QString& windowName, const QString& listName) {
    QStringList lines;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != windowName || !top->isVisible()) continue;
        auto* list = top->findChild<QTreeWidget*>(listName);
        if (!list) continue;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
            lines << cells.join(QStringLiteral(" | "));
        }
    }
    return lines;
}

bool pressEditorButton(zyl::FlexGrid* grid) {
    // The editor's input and its button stand side by side in the editor.
    QWidget* input = grid ? grid->editorWidget() : nullptr;
    QWidget* editor = input ? input->parentWidget() : nullptr;
    auto* button = editor ? editor->findChild<QToolButton*>() : nullptr;
    if (!button || !button->isVisible()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Selects the row, opens its editor by a double click, picks the entry and ends the edit with
// Return. A true result says that the entry was chosen and Return sent; the value the grid then
// holds is for the caller to check.
bool chooseAttribute(zyl::FlexGrid* grid, const QString& caption, const QString& value, QStringList* offered) {
    const int row = findRow(grid, QStringLiteral("LABEL"), caption);
    if (row < 0) return false;
    clickCell(grid, row, QStringLiteral("DISPLAY_VALUE"));
    // Lets the double-click time run out, so that the single click before and the double click
    // after are not taken together. With an interval of 400 ms the pause is 500 ms.
    settle(QApplication::doubleClickInterval() + 100);
    doubleClickCell(grid, row, QStringLiteral("DISPLAY_VALUE"));
    if (!waitFor([&] { return grid->editorWidget() && grid->editorWidget()->isVisible(); }, 1000)) return false;
    // The cell may open another kind of editor, for instance a plain input, and that has no list
    // to choose from.
    auto* list = qobject_cast<QComboBox*>(grid->editorWidget());
    if (!list) return false;
    // Filled before the value is looked up, so the caller sees the entries even when the wanted
    // one is missing. They are appended, and whatever the list held before stays.
    if (offered)
        for (int i = 0; i < list->count(); ++i) *offered << list->itemText(i);
    // The default match is exact and case-sensitive, so the value must be written just as the list
    // shows it.
    const int at = list->findText(value);
    if (at < 0) return false;
    list->setCurrentIndex(at);
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    return true;
}

}  // namespace journeys
