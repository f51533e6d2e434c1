// Journeys: the task list's own settings and its changes of project, in the task-list program's
// window.
//   - Tools > Preferences...: the refresh interval and the word wrap changed; kept in the user's
//     task-list settings and shown again by the next Preferences...; Tools > Customize...: a
//     column cleared is gone from the list of tasks.
//   - anna, working in P200, has a task of an order of P100: File > Change to the Task's Project
//     moves the main program to P100 (its status bar says so); File > Change to Another
//     Project... offers her projects and moves it back to P200.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace journeys {

namespace {

// The task-list window shown from the main window's tool, its tasks listed.
Shown settingsTaskList(const std::function<bool(QAction*, const QString&)>& click, QAction* taskListTool) {
    // A task-list window that is already open is used again, so the main window's tool is clicked
    // only when there is none.
    if (!taskListWindow()) click(taskListTool, QStringLiteral("Task List"));
    // The window is looked up afresh at each poll, and the && keeps taskGrid() from being asked
    // about a window that is not there yet. The result of the wait is dropped: after 20 seconds
    // the function returns whatever window there is, possibly none, so callers assert on it.
    waitFor([] { return taskListWindow() && taskGrid(taskListWindow()).rowCount() > 0; }, 20000);
    return taskListWindow();
}

// The per-user task-list settings as the file holds them.
QString settingsFileText(const QString& appData) {
    // A file that cannot be opened reads as empty text, so a caller that polls for a setting
    // simply finds it not there yet.
    QFile file(appData + QStringLiteral("/KvoPLM/config/settings/zylTaskList.xml"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// The steps build on each other: the values entered in the first dialog are looked for in the
// settings file, then in the second dialog.
TEST_F(Journey, TaskListPreferencesAndColumnsKept) {
    // settingsTaskList() is a free function and cannot call the fixture's click(), so it gets it
    // wrapped in this lambda.
    const auto clicker = [this](QAction* action, const QString& what) { return click(action, what); };
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    const Shown tasks = settingsTaskList(clicker, mainTool({QStringLiteral("Task List")}));
    ASSERT_TRUE(tasks);

    step("Tools > Preferences...: the list refreshed every 45 seconds, long texts wrapped; OK");
    // Filled by the handler below and declared outside it, because it also proves that the handler
    // ran: an ASSERT inside the lambda leaves only the lambda, not the test.
    QStringList shownBefore;
    // The handler is set before the click that opens the dialog, so that it is ready when the
    // dialog shows.
    onDialog(QStringLiteral("Task List Preferences"), [&shownBefore](const Shown& dialog) {
        const QList<Shown> fields = dialog.findAll(QStringLiteral("text"));
        const Shown wrap = dialog.find(QStringLiteral("check box"));
        ASSERT_TRUE(fields.size() >= 2 && wrap) << dialog.dump().toStdString();
        // Read before anything is typed, since these are the values the dialog opened with.
        shownBefore << fields.at(0).text() << (wrap.isChecked() ? QStringLiteral("wrapped") : QStringLiteral("not wrapped"));
        // 60 becomes 45 without the field ever empty (an empty field is warned of and set to 0):
        // 4 typed in front, the 60 deleted behind it, 5 typed.
        Desktop* desktop = Desktop::current();
        ASSERT_TRUE(desktop);
        desktop->click(fields.at(0).extents().center());
        ASSERT_TRUE(waitFor([&] { return fields.at(0).isFocused(); }, 3000));
        desktop->pressKey(QStringLiteral("Home"));
        desktop->typeText(QStringLiteral("4"));
        // Waiting for 460 makes sure the 4 has arrived before the cursor moves to the end. From
        // there the two BackSpaces give 46 and 4, and the typed 5 gives 45.
        ASSERT_TRUE(waitFor([&] { return fields.at(0).text() == QLatin1String("460"); }, 3000)) << fields.at(0).text().toStdString();
        desktop->pressKey(QStringLiteral("End"));
        desktop->pressKey(QStringLiteral("BackSpace"));
        desktop->pressKey(QStringLiteral("BackSpace"));
        desktop->typeText(QStringLiteral("5"));
        ASSERT_TRUE(waitFor([&] { return fields.at(0).text() == QLatin1String("45"); }, 3000)) << fields.at(0).text().toStdString();
        // The click turns the check box over, so this step relies on the wrap being off at the
        // start; were it on, the click would clear it and the wait below would fail.
        desktop->click(wrap.extents().center());
        ASSERT_TRUE(waitFor([&] { return wrap.isChecked(); }, 3000));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Tools"), QStringLiteral("Preferences...")}), QStringLiteral("Tools > Preferences..."));
    // The dialog is the task-list program's: it shows a moment after the click.
    EXPECT_TRUE(waitFor([&] { return !shownBefore.isEmpty(); }, 20000)) << "the preferences dialog was shown";
    EXPECT_EQ(shownBefore, QStringList({"60", "not wrapped"}));
    // The file is polled because another program writes it. Both elements must be found in the
    // same reading, and the interval is matched with the blank in front of its number, as the file
    // holds it.
    EXPECT_TRUE(waitFor([&] {
        const QString text = settingsFileText(appDataPath());
        return text.contains(QStringLiteral("<REFRESH_LIST_EVERY Interval=\" 45\" TimeUnit=\"0\"/>")) &&
               text.contains(QStringLiteral("<WORDWRAP Active=\"1\"/>"));
    }, 5000)) << settingsFileText(appDataPath()).toStdString();

    step("Tools > Preferences... again: the values kept; Cancel");
    QStringList shownAgain;
    onDialog(QStringLiteral("Task List Preferences"), [&shownAgain](const Shown& dialog) {
        const QList<Shown> fields = dialog.findAll(QStringLiteral("text"));
        const Shown wrap = dialog.find(QStringLiteral("check box"));
        ASSERT_TRUE(fields.size() >= 2 && wrap) << dialog.dump().toStdString();
        // This time the values are only read, and Cancel leaves them as they were.
        shownAgain << fields.at(0).text() << (wrap.isChecked() ? QStringLiteral("wrapped") : QStringLiteral("not wrapped"));
        pressButton(dialog, QStringLiteral("Cancel"));
    });
    click(tool(tasks, {QStringLiteral("Tools"), QStringLiteral("Preferences...")}), QStringLiteral("Tools > Preferences..."));
    EXPECT_TRUE(waitFor([&] { return !shownAgain.isEmpty(); }, 20000)) << "the preferences dialog was shown again";
    // The field shows 45 without the blank that the file has in front of it.
    EXPECT_EQ(shownAgain, QStringList({"45", "wrapped"}));

    step("Tools > Customize...: the column Comment cleared, OK: the list shows it no more");
    // Without this check the wait for the column's absence further down would also pass if the
    // column had never been shown.
    const QStringList headersBefore = taskGrid(tasks).columnHeaders();
    ASSERT_TRUE(headersBefore.contains(QStringLiteral("Comment"))) << headersBefore.join(", ").toStdString();
    QStringList columnsOffered;
    onDialog(QStringLiteral("Customize the Task List"), [&columnsOffered](const Shown& dialog) {
        const Shown list = dialog.find(QStringLiteral("list"));
        ASSERT_TRUE(list) << dialog.dump().toStdString();
        Shown comment;
        // The loop goes on after the entry is found, so that a failure message can name all the
        // columns offered.
        for (const Shown& entry : list.findAll(QStringLiteral("list item"))) {
            columnsOffered << entry.name();
            if (entry.name() == QLatin1String("Comment")) comment = entry;
        }
        ASSERT_TRUE(comment) << columnsOffered.join(", ").toStdString();
        Desktop* desktop = Desktop::current();
        ASSERT_TRUE(desktop);
        desktop->click(comment.extents().center());
        // The click picks the entry and the space key turns its check mark over, so the entry has
        // to be checked beforehand.
        desktop->pressKey(QStringLiteral("space"));
        ASSERT_TRUE(waitFor([&] { return !comment.isChecked(); }, 3000)) << "the entry is cleared";
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Tools"), QStringLiteral("Customize...")}), QStringLiteral("Tools > Customize..."));
    EXPECT_TRUE(waitFor([&] { return !taskGrid(tasks).columnHeaders().contains(QStringLiteral("Comment")); }, 20000))
        << taskGrid(tasks).columnHeaders().join(", ").toStdString();
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-customised"));
}

// The project panel of the main window's status bar is the witness throughout: P200 at the start,
// P100 after the first change, P200 again after the second.
TEST_F(Journey, TaskListChangesToTheTasksProjectAndToAnother) {
    const auto clicker = [this](QAction* action, const QString& what) { return click(action, what); };
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("anna"), QStringLiteral("anna-pw"), QStringLiteral("P200")); }));
    EXPECT_EQ(statusPanel(QStringLiteral("keyProject")), "P200, Valve line");
    hostTaskList();
    Shown tasks = settingsTaskList(clicker, mainTool({QStringLiteral("Task List")}));
    ASSERT_TRUE(tasks);

    step("anna in P200, the task of EO-3 (an order of P100) chosen: File > Change to the Task's Project");
    // The order belongs to P100, so its row also shows that the list reaches beyond the project
    // anna is working in.
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, QStringLiteral("EO-3")) >= 0; }, 5000)) << shownTasks(tasks).join('\n').toStdString();
    clickTask(tasks, QStringLiteral("EO-3"));
    ShownTool change = tool(tasks, {QStringLiteral("File"), QStringLiteral("Change to the Task's Project")});
    // The tool is looked up again at each poll, so its state is the one after the task was chosen;
    // the copy in change serves only the failure message.
    EXPECT_TRUE(waitFor([&] { return tool(tasks, {QStringLiteral("File"), QStringLiteral("Change to the Task's Project")}).isEnabled(); }, 5000))
        << "offered for a task of another project: " << change.toolTip().toStdString();
    click(tool(tasks, {QStringLiteral("File"), QStringLiteral("Change to the Task's Project")}), QStringLiteral("File > Change to the Task's Project"));
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyProject")) == QLatin1String("P100, Pump line"); }, 10000))
        << "the status bar: " << statusPanel(QStringLiteral("keyProject")).toStdString();
    savePictures(QStringLiteral("-P100"));

    step("File > Change to Another Project...: her projects offered, P200 chosen");
    ASSERT_TRUE(waitFor([&] { return taskListWindow() != nullptr; }, 20000));
    // Taken again after the change of project, so that the steps below work on the window that
    // shows now and not on the earlier handle.
    tasks = taskListWindow();
    QStringList offered;
    onDialog(QStringLiteral("dlgChangeProject"), [&offered](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstProjects"));
        ASSERT_TRUE(list);
        // Stays -1 when no entry matches; the ASSERT_GE below then stops before item(row) would
        // give a null pointer.
        int row = -1;
        for (int i = 0; i < list->count(); ++i) {
            offered << list->item(i)->text();
            // The comma belongs to the match: an entry starting with "P2001," would not be taken
            // for P200.
            if (list->item(i)->text().startsWith(QStringLiteral("P200,"))) row = i;
        }
        ASSERT_GE(row, 0);
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not
        // to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    click(tool(tasks, {QStringLiteral("File"), QStringLiteral("Change to Another Project...")}), QStringLiteral("File > Change to Another Project..."));
    // The dialog is the task-list program's: it comes when that program has opened it.
    EXPECT_TRUE(waitFor([&] { return !offered.isEmpty(); }, 20000)) << "the project list shows";
    // Joined into one text first, because contains() on the list itself would want a whole entry
    // equal to "P100,".
    EXPECT_TRUE(offered.join(QLatin1Char('/')).contains(QStringLiteral("P100,"))) << offered.join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyProject")) == QLatin1String("P200, Valve line"); }, 10000))
        << "the status bar: " << statusPanel(QStringLiteral("keyProject")).toStdString();
}

}  // namespace journeys
