// Journeys: the items an engineering order holds, worked in the order's Items tab, and the items
// of a step answered in the task list's Items tab. The installation's order structures show that
// tab (the shipped template shows none; an installation adds it to its template), and its task
// list offers a step's commands in its Items tab (the shipped one offers Display and Open in
// collection there).
//
// The gasket P-1220 A, attached to the new order EO-2 and to none of its steps: attached to the
// steps 10 and 30 in the route-step dialog (Attach to steps, from the row's menu), which View
// steps then shows; detached from step 30 again (Detach from steps); attached to every step
// (Attach to all steps, the tab's tool bar); locked to the business process and unlocked again
// (Lock to business process), the tab showing the lock; and at last detached from the order
// (Detach from order), answered Yes; the route-step dialog shows each step's state in words. In
// ben's task list, the impeller of the review of EO-1 approved, rejected and detached from that
// step, the tab's Response column showing each answer. Each checked in the tab and on the server.

#include "JourneySupport.h"
#include "PdmTestServer.h"
#include "TaskListJourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QXmlStreamReader>

namespace journeys {

namespace {

const QString kOrderItemKey = QStringLiteral("ITEM.ITEM_KEY");
const QString kOrderItemLock = QStringLiteral("RELATED_ITEM.LOCK_TYPE");

// The installation's order structures show the Items tab: the items attached to the order,
// with the lock of each attachment.
void showTheOrderItemsTab(const QString& appData) {
    addTabsToTemplate(appData, QStringLiteral("Engineering order structure.zyleost"),
                      QStringLiteral("<ITEM><ORDER>1</ORDER><LABEL>LBL_LINK_RELATED_ITEM</LABEL><BASE_CLASS>ITEM</BASE_CLASS>"
                                     "<COMPONENT_ID>zylsimplelinks.ctlSimpleLinks</COMPONENT_ID>"
                                     "<COMMANDBARS_FILE>mnuSimpleLinks.xml</COMMANDBARS_FILE><COMMANDBAR_NAME>ITEM</COMMANDBAR_NAME>"
                                     "<GRID_COLS ID=\"SP_EO_ITEM\" BASE_OBJECT=\"EO\" RELATED_OBJECTS=\"RELATED_ITEM\">"
                                     "<ITEM.ITEM_KEY WIDTH=\"1200\"/><ITEM.REVISION WIDTH=\"700\"/><ITEM.ITEM_NAME WIDTH=\"2400\"/>"
                                     "<RELATED_ITEM.LOCK_TYPE WIDTH=\"1000\"/></GRID_COLS></ITEM>"));
}

// The steps of an order as the server holds an object's attachment to each, read by an
// administrator: "10 No", "20 Yes Locked", "20 Yes Locked APPROVED" (step, attached, lock and
// response when there are).
QStringList attachedSteps(const pdmtest::TestServer& server, const QString& eo, const QString& key, const QString& revision) {
    const QString admin = server.login(QStringLiteral("admin"), QStringLiteral("admin-pw"));
    const QByteArray objects = "<OBJECTS><IN_OBJECT ID='EO'><EO.EO_ID>" + pdmtest::xmlEscape(eo) +
                               "</EO.EO_ID></IN_OBJECT><IN_OBJECT1 ID='ITEM'><ITEM.ITEM_KEY>" + pdmtest::xmlEscape(key) +
                               "</ITEM.ITEM_KEY><ITEM.REVISION>" + pdmtest::xmlEscape(revision) + "</ITEM.REVISION></IN_OBJECT1></OBJECTS>";
    const QByteArray reply = server.call(pdmtest::request(pdmtest::sessionInfo(admin), QStringLiteral("EoObjectSteps"), objects));
    QStringList lines;
    QXmlStreamReader xml(reply);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.qualifiedName() != QLatin1String("z:row")) continue;
        const QXmlStreamAttributes a = xml.attributes();
        QStringList line;
        for (const char* field : {"EO_ROUTE_STEP.STEP_ID", "ATTACHED", "LOCK_TYPE", "RESPONSE"}) {
            const QString value = a.value(QString::fromLatin1(field)).toString();
            if (!value.isEmpty()) line << value;
        }
        lines << line.join(QLatin1Char(' '));
    }
    return lines;
}
QStringList gasketSteps(const pdmtest::TestServer& server) { return attachedSteps(server, QStringLiteral("EO-2"), QStringLiteral("P-1220"), QStringLiteral("A")); }

// The route-step dialog's lines as the user reads them: "step | name | attached".
QStringList stepLines(QTreeWidget* list) {
    QStringList lines;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        lines << QStringList{item->text(0), item->text(1), item->text(4)}.join(QStringLiteral(" | "));
    }
    return lines;
}

// In the route-step dialog: the steps of these identifiers checked with the keys (the line
// chosen, Space), then the dialog's button of that caption pressed. The lines shown and the
// steps that could not be checked go to `shown` and `missing`.
std::function<void(QDialog*)> checkStepsAct(const QStringList& ids, const QString& button, QStringList* shown, QStringList* missing) {
    return [=](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstSteps"));
        ASSERT_TRUE(list) << "the dialog's list of steps";
        *shown = stepLines(list);
        auto* doIt = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_TRUE(doIt);
        EXPECT_FALSE(doIt->isEnabled()) << "nothing checked yet";
        for (const QString& id : ids) {
            const QList<QTreeWidgetItem*> found = list->findItems(id, Qt::MatchExactly, 0);
            if (found.size() != 1 || !(found.first()->flags() & Qt::ItemIsEnabled)) {
                *missing << id;
                continue;
            }
            list->setFocus(Qt::TabFocusReason);
            list->setCurrentItem(found.first());
            QTest::keyClick(list, Qt::Key_Space);
            if (found.first()->checkState(0) != Qt::Checked) *missing << id;
        }
        EXPECT_EQ(doIt->text(), button);
        EXPECT_TRUE(doIt->isEnabled()) << "offered once a step is checked";
        QTest::mouseClick(doIt, Qt::LeftButton);
        if (dialog->isVisible()) dialog->reject();
    };
}

// The installation's task list shows the items of the chosen task with the commands of a step's
// items (Approve, Reject, Detach from this step).
void showTheStepItemsCommands(const QString& appData) {
    const QString path = appData + QStringLiteral("/KvoPLM/config/settings/zylTaskList.xml");
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    QString text = QString::fromUtf8(in.readAll());
    in.close();
    // The shipped columns stay: the key, the revision, the name and the step's answer.
    const QString shipped = QStringLiteral("<GRID_COLS ID=\"TL_ATTACHED_ITEM\" BASE_OBJECT=\"EO\" RELATED_OBJECTS=\"RELATED_ITEM\">");
    ASSERT_EQ(text.count(shipped), 1) << path.toStdString();
    text.replace(shipped, QStringLiteral("<COMMANDBAR_NAME>ATTACHED_STEP_ITEM</COMMANDBAR_NAME>") + shipped);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text.toUtf8());
}

}  // namespace

TEST_F(Journey, AnOrdersItemAttachedToStepsLockedAndDetachedInTheItemsTab) {
    showTheOrderItemsTab(appDataPath());
    ASSERT_TRUE(startAsAnna());
    const auto orderItems = [&] {
        return linkedLines(server(), QStringLiteral("EO"), {{QStringLiteral("EO.EO_ID"), QStringLiteral("EO-2")}},
                           QStringLiteral("RELATED_ITEM"), {kOrderItemKey, QStringLiteral("ITEM.REVISION"), kOrderItemLock});
    };
    const QStringList tabColumns{kOrderItemKey, QStringLiteral("ITEM.REVISION"), kOrderItemLock};

    step("Engineering order structure on EO-2: its Items tab lists the gasket P-1220 A, unlocked, on none of the steps");
    const WorkspaceWindow order = newWorkspace(QStringLiteral("Engineering order structure"), QString(), QStringLiteral("EO-2"));
    ASSERT_TRUE(order.isValid());
    zyl::FlexGrid* items = rowTab(order, QStringLiteral("EO.EO_ID"), QStringLiteral("EO-2"), QStringLiteral("Items"));
    ASSERT_TRUE(items);
    ASSERT_EQ(visibleRows(items, tabColumns), QStringList{"P-1220 | A | Unlocked"});
    ASSERT_EQ(gasketSteps(server()), QStringList({"10 No", "20 No", "30 No"}));
    // The gasket's row chosen, then right-clicked: the point of the menu.
    const auto gasketPoint = [&] {
        clickCell(items, findRow(items, kOrderItemKey, QStringLiteral("P-1220")), kOrderItemKey);
        return cellPoint(items, findRow(items, kOrderItemKey, QStringLiteral("P-1220")), kOrderItemKey);
    };

    step("Right click on the gasket, Attach to steps: the steps 10 and 30 checked, Attach");
    QStringList shown, missing;
    onDialog(QStringLiteral("frmWfAttached"), checkStepsAct({QStringLiteral("10"), QStringLiteral("30")}, QStringLiteral("Attach"), &shown, &missing));
    ASSERT_TRUE(chooseFromContextMenu(items->viewport(), gasketPoint(), QStringLiteral("Attach to steps")))
        << contextMenuEntries(items->viewport(), gasketPoint()).join(" / ").toStdString();
    EXPECT_EQ(shown, QStringList({"10 | Engineering check | No", "20 | Design review | No", "30 | Release | No"}));
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    EXPECT_EQ(gasketSteps(server()), QStringList({"10 Yes Unlocked", "20 No", "30 Yes Unlocked"}));

    step("View steps: the dialog shows the gasket on the steps 10 and 30, each step's state as the user reads it; Close");
    QStringList viewed, states;
    onDialog(QStringLiteral("frmWfAttached"), [&](QDialog* dialog) {
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstSteps"));
        viewed = stepLines(list);
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            states << list->headerItem()->text(3) + QStringLiteral(": ") + list->topLevelItem(i)->text(3);
        EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))) << "nothing to change here";
        savePictures(QStringLiteral("-1-view-steps"));
        pressButton(dialog, QStringLiteral("Close"));
    });
    ASSERT_TRUE(chooseFromContextMenu(items->viewport(), gasketPoint(), QStringLiteral("View steps")));
    EXPECT_EQ(viewed, QStringList({"10 | Engineering check | Yes", "20 | Design review | No", "30 | Release | Yes"}));
    // The order is new: every step waits, and the dialog says so in words, not by the code "WAITING".
    EXPECT_EQ(states, QStringList({"Status: Waiting", "Status: Waiting", "Status: Waiting"}));

    step("Detach from steps: step 30 checked (step 20, which it is not on, cannot be), Detach");
    missing.clear();
    onDialog(QStringLiteral("frmWfAttached"), checkStepsAct({QStringLiteral("30"), QStringLiteral("20")}, QStringLiteral("Detach"), &shown, &missing));
    ASSERT_TRUE(chooseFromContextMenu(items->viewport(), gasketPoint(), QStringLiteral("Detach from steps")));
    EXPECT_EQ(missing, QStringList{"20"});
    EXPECT_EQ(gasketSteps(server()), QStringList({"10 Yes Unlocked", "20 No", "30 No"}));
    EXPECT_EQ(orderItems(), QStringList{"P-1220 | A | Unlocked"}) << "still attached to the order";

    step("Attach to all steps (the tab's tool bar): the gasket on every step");
    clickCell(items, findRow(items, kOrderItemKey, QStringLiteral("P-1220")), kOrderItemKey);
    ASSERT_TRUE(click(tool(order.propertyPane(), {QStringLiteral("Attach to all steps")}), QStringLiteral("Items: Attach to all steps")));
    EXPECT_TRUE(waitFor([&] { return gasketSteps(server()) == QStringList({"10 Yes Unlocked", "20 Yes Unlocked", "30 Yes Unlocked"}); }, 5000))
        << gasketSteps(server()).join(" / ").toStdString();

    step("Lock to business process: locked on the order and every step, and the tab says so");
    items = openPaneTab(order, QStringLiteral("Items"));
    ASSERT_TRUE(items);
    clickCell(items, findRow(items, kOrderItemKey, QStringLiteral("P-1220")), kOrderItemKey);
    ASSERT_TRUE(click(tool(order.propertyPane(), {QStringLiteral("Lock to business process")}), QStringLiteral("Items: Lock to business process")));
    EXPECT_TRUE(waitFor([&] { return orderItems() == QStringList{"P-1220 | A | Locked"}; }, 5000)) << orderItems().join(" / ").toStdString();
    EXPECT_EQ(gasketSteps(server()), QStringList({"10 Yes Locked", "20 Yes Locked", "30 Yes Locked"}));
    EXPECT_TRUE(waitFor([&] { return visibleRows(items, tabColumns) == QStringList{"P-1220 | A | Locked"}; }, 5000))
        << visibleRows(items, tabColumns).join(" / ").toStdString();

    step("Lock to business process again: unlocked");
    clickCell(items, findRow(items, kOrderItemKey, QStringLiteral("P-1220")), kOrderItemKey);
    ASSERT_TRUE(click(tool(order.propertyPane(), {QStringLiteral("Lock to business process")}), QStringLiteral("Items: Lock to business process")));
    EXPECT_TRUE(waitFor([&] { return orderItems() == QStringList{"P-1220 | A | Unlocked"}; }, 5000)) << orderItems().join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return visibleRows(items, tabColumns) == QStringList{"P-1220 | A | Unlocked"}; }, 5000))
        << visibleRows(items, tabColumns).join(" / ").toStdString();

    step("Detach from order, answered Yes: the gasket leaves the order, its steps and the tab");
    expectBox(QStringLiteral("P-1220"), zyl::vb::Yes);
    ASSERT_TRUE(chooseFromContextMenu(items->viewport(), gasketPoint(), QStringLiteral("Detach from order")));
    EXPECT_TRUE(waitFor([&] { return orderItems().isEmpty(); }, 5000)) << orderItems().join(" / ").toStdString();
    EXPECT_EQ(gasketSteps(server()), QStringList({"10 No", "20 No", "30 No"}));
    EXPECT_TRUE(waitFor([&] { return findRow(items, kOrderItemKey, QStringLiteral("P-1220")) < 0; }, 5000))
        << visibleRows(items, tabColumns).join(" / ").toStdString();
}

// ben answers the review of EO-1 for the impeller P-1300 C, which is attached to that step:
// the offer accepted, the impeller approved, then rejected, then detached from the step (it
// stays on the order), each from the Items tab of his task list.
TEST_F(Journey, AStepsItemApprovedRejectedAndDetachedInTheTaskList) {
    showTheStepItemsCommands(appDataPath());
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("ben"), QStringLiteral("ben-pw"), QStringLiteral("P100")); }));
    hostTaskList();
    const auto impellerSteps = [&] { return attachedSteps(server(), QStringLiteral("EO-1"), QStringLiteral("P-1300"), QStringLiteral("C")); };
    ASSERT_EQ(impellerSteps(), QStringList({"10 No", "20 Yes Locked", "30 No"}));

    step("ben's task list: the review of EO-1 offered, Actions > Accept");
    const Shown tasks = taskListOn(QStringLiteral("EO-1"));
    ASSERT_TRUE(tasks);
    click(tool(tasks, {QStringLiteral("Actions"), QStringLiteral("Accept")}), QStringLiteral("Actions > Accept"));
    ASSERT_TRUE(waitFor([&] { return taskListHint(tasks).isEmpty(); }, 10000)) << taskListHint(tasks).toStdString();

    step("the Items tab lists the impeller; Approve (the tab's tool bar): the step's answer APPROVED");
    ASSERT_TRUE(waitFor([&] { return taskRowOf(tasks, QStringLiteral("EO-1")) >= 0; }, 10000));
    clickTask(tasks, QStringLiteral("EO-1"));
    Shown items;
    ASSERT_TRUE(waitFor([&] { return (items = taskTab(tasks, QStringLiteral("Items"))) && items.rowCount() == 1; }, 10000))
        << taskTabRows(tasks, QStringLiteral("Items")).join('\n').toStdString();
    EXPECT_TRUE(taskTabRows(tasks, QStringLiteral("Items")).value(1).startsWith(QStringLiteral("P-1300 | C")))
        << taskTabRows(tasks, QStringLiteral("Items")).join('\n').toStdString();
    const Shown pane = taskTabsPane(tasks);
    const auto answer = [&](const QString& caption) {
        clickCell(items, 0);
        EXPECT_TRUE(waitFor([&] { return tool(pane, {caption}).isEnabled(); }, 5000)) << toolCaptions(pane).join(", ").toStdString();
        click(tool(pane, {caption}), QStringLiteral("Items: ") + caption);
    };
    answer(QStringLiteral("Approve"));
    EXPECT_TRUE(waitFor([&] { return impellerSteps().value(1) == QLatin1String("20 Yes Locked APPROVED"); }, 10000))
        << impellerSteps().join(" / ").toStdString();
    // The tab, refreshed, lists the impeller with the step's answer in its Response column.
    EXPECT_TRUE(waitFor([&] { return taskTabRows(tasks, QStringLiteral("Items")).value(1).startsWith(QStringLiteral("P-1300 | C")) &&
                                     taskTabRows(tasks, QStringLiteral("Items")).value(1).endsWith(QStringLiteral(" | Approved")); }, 10000))
        << taskTabRows(tasks, QStringLiteral("Items")).join('\n').toStdString();
    EXPECT_TRUE(taskTabRows(tasks, QStringLiteral("Items")).value(0).endsWith(QStringLiteral(" | Response")))
        << taskTabRows(tasks, QStringLiteral("Items")).join('\n').toStdString();
    saveTaskListPicture(tasks, journeyName() + QStringLiteral("-1-approved"));

    step("Reject: the answer REJECTED");
    answer(QStringLiteral("Reject"));
    EXPECT_TRUE(waitFor([&] { return impellerSteps().value(1) == QLatin1String("20 Yes Locked REJECTED"); }, 10000))
        << impellerSteps().join(" / ").toStdString();
    EXPECT_TRUE(waitFor([&] { return taskTabRows(tasks, QStringLiteral("Items")).value(1).endsWith(QStringLiteral(" | Rejected")); }, 10000))
        << taskTabRows(tasks, QStringLiteral("Items")).join('\n').toStdString();

    step("Detach from this step, answered Yes: the impeller leaves step 20 and stays on the order");
    expectBox(QStringLiteral("Detach P-1300 C from the step 20 of EO-1?"), zyl::vb::Yes);
    answer(QStringLiteral("Detach from this step"));
    EXPECT_TRUE(waitFor([&] { return impellerSteps() == QStringList({"10 No", "20 No", "30 No"}); }, 10000))
        << impellerSteps().join(" / ").toStdString();
    EXPECT_EQ(linkedLines(server(), QStringLiteral("EO"), {{QStringLiteral("EO.EO_ID"), QStringLiteral("EO-1")}}, QStringLiteral("RELATED_ITEM"),
                          {kOrderItemKey}),
              QStringList{"P-1300"});
}

}  // namespace journeys
