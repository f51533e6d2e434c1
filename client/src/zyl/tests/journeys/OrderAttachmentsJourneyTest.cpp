// Journey: what an engineering order is given, and what stops it. On the new order EO-2 the
// Order menu attaches a document, a formula and a material by their requests, the Link menu
// attaches the item made the source and an existing item found in the search window, and
// Change the effective date... moves its date: the server holds each. The datasheet attached
// has a file locked for editing, so Initiate refuses in the locked-files window, naming the
// file and who holds it, and the order stays new. The suspended order EO-4 resumed and given the
// same datasheet: in the task list the approval of its step is refused in the same window, and
// the task waits.

#include "JourneySupport.h"
#include "TaskListJourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace journeys {

namespace {

// Serves both as the column that finds an order's row and as the field that selects the order on
// the server.
const QString kOrderKey = QStringLiteral("EO.EO_ID");

}  // namespace

// The attachments on EO-2 are not only checked in themselves: D-110, attached first, is what makes
// Initiate fail later. EO-4 then gets the same document, to show the refusal from the task list.
TEST_F(Journey, OrderAttachmentsEffectiveDateAndLockedFiles) {
    ASSERT_TRUE(startAsAnna());
    hostTaskList();
    // What the user does in the request's search window: the key typed, Search, the first row
    // found chosen, OK.
    const auto requestedAct = [](const QString& key) {
        // The key is captured by value, because the returned handler runs later, when requestedAct
        // has already returned and its argument is gone.
        return [key](QDialog* dialog) {
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("txtKey"));
            auto* results = dialog->findChild<QTableWidget*>(QStringLiteral("grdResults"));
            ASSERT_TRUE(field && results) << shownTexts(dialog).join(" / ").toStdString();
            field->setText(key);
            pressButton(dialog, QStringLiteral("Search"));
            // The search fills the table in its own time. Choosing the first row and pressing OK
            // make sense only once there is a row.
            ASSERT_TRUE(waitFor([&] { return results->rowCount() > 0; }, 5000)) << key.toStdString() << " is found";
            results->selectRow(0);
            pressButton(dialog, QStringLiteral("OK"));
        };
    };
    const auto attached = [&](const QString& eo, const QString& link, const QString& keyField) {
        // Follows one kind of link from the order and returns the keys found there. They are
        // sorted so that comparisons do not depend on the order in which the server lists them.
        QStringList lines = linkedLines(server(), QStringLiteral("EO"), {{kOrderKey, eo}}, link, {keyField});
        lines.sort();
        return lines;
    };
    // The Order menu (or another menu) opened on the order's row, and one of its entries chosen.
    const auto orderCommand = [&](const WorkspaceWindow& orders, const QString& eo, const QStringList& path) {
        // The commands act on the current row, so the order is selected again for each one, even
        // if it was selected before.
        clickCell(orders.tree, findRow(orders.tree, kOrderKey, eo), kOrderKey);
        // The top menu, the first entry of the path, is opened before the entry itself is looked
        // up. The path {"Order", "Initiate"} also gives the label "Order > Initiate".
        openMenu(workspaceTool(orders, {path.first()}));
        return click(workspaceTool(orders, path), path.join(QStringLiteral(" > ")));
    };

    step("an order collection on EO-2; Order > Attach document request: the datasheet D-110 attached");
    const WorkspaceWindow orders = newWorkspace(QStringLiteral("Engineering order collection"), QString(), QStringLiteral("EO-2"));
    ASSERT_TRUE(orders.isValid());
    // The items the order holds already, and with one more.
    const QStringList itemsBefore = attached(QStringLiteral("EO-2"), QStringLiteral("RELATED_ITEM"), QStringLiteral("ITEM.ITEM_KEY"));
    // Gives the full expected list, sorted in the same way as the one from the server. It adds to
    // the starting items only, so the second check has to name P-1700 again beside P-1550.
    const auto itemsWith = [&](const QStringList& more) {
        QStringList items = itemsBefore + more;
        items.sort();
        return items;
    };
    // Each search handler is set up just before the command that opens the window, and serves that
    // one request.
    onDialog(QStringLiteral("frmDirectLink"), requestedAct(QStringLiteral("D-110")));
    orderCommand(orders, QStringLiteral("EO-2"), {QStringLiteral("Order"), QStringLiteral("Attach document request")});
    // The whole list is compared, so the order must have had no documents before this step. The
    // formula and material checks below work the same way.
    EXPECT_EQ(attached(QStringLiteral("EO-2"), QStringLiteral("RELATED_DOC"), QStringLiteral("DOC.DOC_KEY")), QStringList{"D-110"});

    step("Order > Attach formula request and Attach material request: FR-2 and MT-2 attached");
    onDialog(QStringLiteral("frmDirectLink"), requestedAct(QStringLiteral("FR-2")));
    orderCommand(orders, QStringLiteral("EO-2"), {QStringLiteral("Order"), QStringLiteral("Attach formula request")});
    EXPECT_EQ(attached(QStringLiteral("EO-2"), QStringLiteral("RELATED_FORMULA"), QStringLiteral("FORMULA.FORMULA_ID")), QStringList{"FR-2"});
    onDialog(QStringLiteral("frmDirectLink"), requestedAct(QStringLiteral("MT-2")));
    orderCommand(orders, QStringLiteral("EO-2"), {QStringLiteral("Order"), QStringLiteral("Attach material request")});
    EXPECT_EQ(attached(QStringLiteral("EO-2"), QStringLiteral("RELATED_MATERIAL"), QStringLiteral("MATERIAL.MATERIAL_ID")), QStringList{"MT-2"});

    step("P-1700 made the source in a collection; on EO-2: Link > Attach the source");
    const WorkspaceWindow items = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-1700"));
    ASSERT_TRUE(items.isValid());
    clickCell(items.tree, findRow(items.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-1700")), QStringLiteral("ITEM.ITEM_KEY"));
    // The source is chosen in one workspace and used in another, so the order's window has to be
    // brought back to the front before its Link menu is opened.
    click(workspaceTool(items, {QStringLiteral("Select as source")}), QStringLiteral("Select as source"));
    bringToFront(orders);
    orderCommand(orders, QStringLiteral("EO-2"), {QStringLiteral("Link"), QStringLiteral("Attach the source")});
    EXPECT_EQ(attached(QStringLiteral("EO-2"), QStringLiteral("RELATED_ITEM"), QStringLiteral("ITEM.ITEM_KEY")), itemsWith({"P-1700"}));

    step("Link > Attach an existing object...: the item P-1550 found and attached");
    onDialog(QStringLiteral("frmDirectLink"), [requestedAct](QDialog* dialog) {
        // This window can offer several types of object, so the type is set to Item first where
        // there is a choice. The common search steps are then run directly on the same dialog.
        if (auto* type = dialog->findChild<QComboBox*>(QStringLiteral("cboType"))) chooseComboEntry(type, QStringLiteral("Item"));
        requestedAct(QStringLiteral("P-1550"))(dialog);
    });
    orderCommand(orders, QStringLiteral("EO-2"), {QStringLiteral("Link"), QStringLiteral("Attach an existing object...")});
    EXPECT_EQ(attached(QStringLiteral("EO-2"), QStringLiteral("RELATED_ITEM"), QStringLiteral("ITEM.ITEM_KEY")), itemsWith({"P-1550", "P-1700"}));

    step("Order > Change the effective date...: 1 March 2027 chosen, the order's date on the server");
    onDialog(QStringLiteral("frmDatePicker"), [](QDialog* dialog) {
        auto* calendar = dialog->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
        ASSERT_TRUE(calendar);
        calendar->setSelectedDate(QDate(2027, 3, 1));
        pressButton(dialog, QStringLiteral("OK"));
    });
    orderCommand(orders, QStringLiteral("EO-2"), {QStringLiteral("Order"), QStringLiteral("Change the effective date...")});
    // The server gives the date as text with the month first: the chosen QDate(2027, 3, 1) comes
    // back as "03/01/2027".
    EXPECT_EQ(serverLook().query(QStringLiteral("EO"), {QStringLiteral("EO.DATE_EFF_FROM")}, {{kOrderKey, QStringLiteral("EO-2")}})
                  .value(0)
                  .value(QStringLiteral("EO.DATE_EFF_FROM")),
              "03/01/2027");

    step("Order > Initiate: refused in the locked-files window, the file and who holds it named; the order stays new");
    // Collected while the window is open and compared once it has closed, so that a mismatch does
    // not keep the handler from pressing OK.
    QString prompt, title;
    QStringList lockedRows;
    onDialog(QStringLiteral("frmmsg"), [&](QDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblPrompt"))) prompt = label->text();
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fgPrompt"));
        // Starts at row 0, so the captions are collected as the first line. Without a grid the
        // loop does not run, and the comparison below fails on an empty list.
        for (int r = 0; grid && r < grid->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->Cols(); ++c) cells << grid->TextMatrix(r, c);
            lockedRows << cells.join(QStringLiteral(" | "));
        }
        savePictures(QStringLiteral("-locked"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    orderCommand(orders, QStringLiteral("EO-2"), {QStringLiteral("Order"), QStringLiteral("Initiate")});
    EXPECT_TRUE(title.startsWith(QLatin1String("Locked files"))) << title.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("EO-2"))) << prompt.toStdString();
    // One heading and one file, so nothing else attached to EO-2 is reported. The lock is held by
    // anna, the user of this session: a user's own lock stops the order too.
    EXPECT_EQ(lockedRows, (QStringList{"Document | File name | Locked by", "D-110 | motor.pdf | anna"}));
    // The first entry of orderState is the state of the order itself; the second, used at the end
    // of the test, is that of its step.
    EXPECT_EQ(orderState(server(), QStringLiteral("EO-2")).value(0), "EO NEW");

    step("an order collection on EO-4: Order > Resume; the datasheet attached by its request");
    const WorkspaceWindow held = newWorkspace(QStringLiteral("Engineering order collection"), QString(), QStringLiteral("EO-4"));
    ASSERT_TRUE(held.isValid());
    orderCommand(held, QStringLiteral("EO-4"), {QStringLiteral("Order"), QStringLiteral("Resume")});
    // Must hold before going on, as the approval below needs an order that is running with an
    // active step.
    ASSERT_EQ(orderState(server(), QStringLiteral("EO-4")).value(0), "EO IN_PROGRESS");
    onDialog(QStringLiteral("frmDirectLink"), requestedAct(QStringLiteral("D-110")));
    orderCommand(held, QStringLiteral("EO-4"), {QStringLiteral("Order"), QStringLiteral("Attach document request")});
    EXPECT_EQ(attached(QStringLiteral("EO-4"), QStringLiteral("RELATED_DOC"), QStringLiteral("DOC.DOC_KEY")), QStringList{"D-110"});

    step("the task list: Approve on EO-4's check refused in the locked-files window; the task waits");
    click(mainTool({QStringLiteral("Task List")}), QStringLiteral("Task List"));
    // The task list is given longer than the workspaces to appear, and its rows are waited for
    // separately, since the window can be there before its tasks are.
    ASSERT_TRUE(waitFor([] { return taskListWindow() != nullptr; }, 20000));
    const Shown tasks = taskListWindow();
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, QStringLiteral("EO-4")) >= 0; }, 10000)) << shownTasks(tasks).join('\n').toStdString();
    clickTask(tasks, QStringLiteral("EO-4"));
    QString refusal, shown;
    QStringList taskLocks;
    // The handler receives a Shown here and not a QDialog, so the parts are found by their kind,
    // "label" and "table", and read through the Shown functions.
    onDialog(QStringLiteral("Locked Files"), [&](const Shown& dialog) {
        // Taken first, because the wait below ends when this text is no longer empty, and because
        // it is the message for each comparison that fails.
        shown = dialog.dump();
        const Shown label = dialog.find(QStringLiteral("label"));
        // The label's text may be given as its name or as its text, so the name is used when there
        // is one and the text otherwise.
        refusal = label.name().isEmpty() ? label.text() : label.name();
        const Shown table = dialog.find(QStringLiteral("table"));
        // As in the order's window, row 0 holds the captions. This table has no Document column,
        // so a line reads "motor.pdf | anna".
        for (int r = 0; r < table.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table.columnCount(); ++c) cells << table.cellText(r, c);
            taskLocks << cells.join(QStringLiteral(" | "));
        }
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(tasks, {QStringLiteral("Approve")}), QStringLiteral("Approve"));
    // The window is the task list's own: it shows when that program gets to it.
    EXPECT_TRUE(waitFor([&] { return !shown.isEmpty(); }, 15000)) << "the locked-files window shows";
    EXPECT_EQ(refusal, "The task cannot be approved: these files are locked.") << shown.toStdString();
    EXPECT_EQ(taskLocks, (QStringList{"File name | Locked by", "motor.pdf | anna"})) << shown.toStdString();
    // The row must still be listed after the refusal; an approved task would have left its step,
    // which the server check below rules out as well.
    EXPECT_TRUE(waitFor([&] { return taskRowOf(tasks, QStringLiteral("EO-4")) >= 0; }, 5000)) << "the task waits";
    // Step 10 is still active on the server, so the refused approval did not move the order on.
    EXPECT_EQ(orderState(server(), QStringLiteral("EO-4")).value(1), "10 ACTIVE");
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-tasklist"));
}

}  // namespace journeys
