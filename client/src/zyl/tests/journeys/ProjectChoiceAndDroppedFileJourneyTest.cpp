// Journeys: two dialogs of a workspace that choose what a command does.
//
// The row's menu, Versions > Authorize to projects...: a folder authorised to P200, the project
// chosen in the project list; the dialog's OK waits for a choice. Items are shared by every
// project under the server's preferences: for them the command is not offered, while Change the
// owner project... is.
//
// A file dragged from the desktop onto a document of a document structure: the question how to
// register it answered Cancel (nothing made), then "a new child document": the new document's
// key and name typed, it holds the file and is a child of the one it was dropped on.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>

namespace journeys {

namespace {

// Both tests drive a dialog through acts registered before the click, menu choice or drop that
// opens it, and then ask the server what came of it. A small lambda reads the links of one object
// afresh at each call, so the same question is put before and after the command. The acts run
// while the opening call is still under way and pass what they saw back through local variables,
// which the test checks afterwards. These two column names serve both to find rows in the tree and
// as keys in the server queries.
const QString kChoiceItem = QStringLiteral("ITEM.ITEM_KEY");
const QString kChoiceDoc = QStringLiteral("DOC.DOC_KEY");

}  // namespace

// Starts from a folder with no authorised project, so that P200 alone in the final list can only
// come from this command. The second half opens another workspace and only reads its menu; nothing
// is chosen there.
TEST_F(Journey, ProjectsChosenToAuthoriseAFolder) {
    ASSERT_TRUE(startAsAnna());
    const QString project = QStringLiteral("PROJECT.PROJECT_ID");
    const QString folderKey = QStringLiteral("FOLDER.FOLDER_ID");
    const QList<QPair<QString, QString>> folderKeys{{folderKey, QStringLiteral("FD-1")}, {QStringLiteral("FOLDER.REVISION"), QStringLiteral("A")}};
    const auto folderProjects = [&] { return linkedLines(server(), QStringLiteral("FOLDER"), folderKeys, QStringLiteral("AUTHORIZED_PROJECTS"), {project}); };
    ASSERT_EQ(folderProjects(), QStringList());
    // What the user does in the project list: the rows of these projects ticked, OK. The
    // projects it offered go to `offered`.
    const auto chooseProjectsAct = [](const QStringList& projects, QStringList* offered) -> std::function<void(QDialog*)> {
        // The list of projects is copied into the act because the act runs later, after this call
        // has returned. The pointer is copied too, but not what it points to: the caller's list
        // must live until the dialog has been handled.
        return [projects, offered](QDialog* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
            ASSERT_TRUE(list) << "the project list";
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = list->topLevelItem(i);
                // Every row is noted, ticked or not, so the caller can tell a project that was not
                // offered from one that was not ticked. A null pointer skips the noting.
                if (offered) *offered << row->text(0);
                if (projects.contains(row->text(0))) row->setCheckState(0, Qt::Checked);  // the tick box of the row
            }
            // An ASSERT in here leaves only the act, not the test; the test notices through the
            // values it checks afterwards.
            ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
        };
    };

    step("Folder structure on FD-1 (folders are authorised one by one here): the row's menu, Versions > Authorize to projects...; OK waits for a project");
    const WorkspaceWindow folders = newWorkspace(QStringLiteral("Folder structure"), QStringLiteral("Released"), QStringLiteral("FD-1"));
    ASSERT_TRUE(folders.isValid());
    const QPoint folderRow = cellPoint(folders.tree, findRow(folders.tree, folderKey, QStringLiteral("FD-1")), folderKey);
    clickCell(folders.tree, findRow(folders.tree, folderKey, QStringLiteral("FD-1")), folderKey);
    QStringList offered;
    bool okWaited = false;
    QString chosenText;
    // Registered before the menu entry is chosen. The checks after that choice read okWaited,
    // offered and chosenText without waiting, so the act has to be finished by the time the choice
    // returns.
    onDialog(QStringLiteral("Authorize to projects"), [&](QDialog* dialog) {
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        auto* choose = dialog->findChild<QPushButton*>(QStringLiteral("cmdProjects"));
        auto* chosen = dialog->findChild<QLineEdit*>(QStringLiteral("txtProjects"));
        ASSERT_TRUE(ok && choose && chosen);
        // Must be read before a project is chosen, as OK is enabled from then on. The variable
        // starts as false, so the later check also fails if this dialog never shows.
        okWaited = !ok->isEnabled();
        // The act for the project list is registered inside the act of the outer dialog, and
        // before the click that opens the list. The text field is read straight after that click,
        // when the list has been answered and closed.
        onDialog(QStringLiteral("frmListForm"), chooseProjectsAct({QStringLiteral("P200")}, &offered));
        QTest::mouseClick(choose, Qt::LeftButton);
        chosenText = chosen->text();
        ASSERT_TRUE(ok->isEnabled()) << "a project chosen: OK is offered";
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_TRUE(chooseFromContextMenuPath(folders.tree->viewport(), folderRow, {QStringLiteral("Versions"), QStringLiteral("Authorize to projects...")}))
        << contextMenuEntries(folders.tree->viewport(), folderRow).join(", ").toStdString();
    EXPECT_TRUE(okWaited) << "OK is not offered before a project is chosen";
    EXPECT_TRUE(offered.contains(QStringLiteral("P200"))) << offered.join(", ").toStdString();
    EXPECT_EQ(chosenText, QStringLiteral("P200"));
    // The server is asked again until it lists exactly P200; a further project would fail this as
    // well as a missing one.
    EXPECT_TRUE(waitFor([&] { return folderProjects() == QStringList{"P200"}; }, 5000)) << folderProjects().join(" / ").toStdString();

    step("An item structure on P-1000: items are shared by every project here, Authorize to projects... is not offered");
    const WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    const QPoint pumpRow = cellPoint(pump.tree, findRow(pump.tree, kChoiceItem, QStringLiteral("P-1000")), kChoiceItem);
    const QStringList pumpMenu = contextMenuEntries(pump.tree->viewport(), pumpRow);
    EXPECT_TRUE(pumpMenu.filter(QStringLiteral("Authorize to projects")).isEmpty()) << pumpMenu.join(", ").toStdString();
    // This entry has to be there, which also shows that the menu was really read: an empty list of
    // entries would satisfy the check above by itself.
    EXPECT_FALSE(pumpMenu.filter(QStringLiteral("Versions > Change the owner project...")).isEmpty()) << pumpMenu.join(", ").toStdString();
}

// The same file is dropped twice on the same row. The first drop, cancelled, must leave both the
// child links and the file records as they were; the second must add exactly one of each. The
// child list taken at the start is the measure for both.
TEST_F(Journey, AFileDroppedOnADocumentCancelledThenMadeANewChildDocument) {
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    const QString file = desktop.filePath(QStringLiteral("pump-curve-2.txt"));
    {
        // The block ends the life of the QFile, which writes out its buffer and closes it before
        // the file is dropped.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("flow;head\n10;42\n20;38\n");
    }
    ASSERT_TRUE(startAsAnna());
    const QList<QPair<QString, QString>> datasheetKeys{{kChoiceDoc, QStringLiteral("D-110")}, {QStringLiteral("DOC.REVISION"), QStringLiteral("A")}};
    const auto children = [&] { return linkedLines(server(), QStringLiteral("DOC"), datasheetKeys, QStringLiteral("CHILD_LINKS"), {kChoiceDoc}); };
    // D-110 may have children already, so the later checks compare with this list and not with an
    // empty one.
    const QStringList before = children();

    step("Document structure on D-110 in work: the file dragged onto D-110, the question answered Cancel: nothing made");
    const WorkspaceWindow datasheet =
        newWorkspace(QStringLiteral("Document structure"), QStringLiteral("Work-in-progress"), QStringLiteral("D-110"));
    ASSERT_TRUE(datasheet.isValid());
    const int row = findRow(datasheet.tree, kChoiceDoc, QStringLiteral("D-110"));
    ASSERT_GE(row, 0);
    clickCell(datasheet.tree, row, kChoiceDoc);
    QStringList options;
    onDialog(QStringLiteral("frmLinkDocDsetType"), [&](QDialog* dialog) {
        // The preselected option is marked in the text, so one comparison covers the captions,
        // their order and the default: the first entry has to read "... (chosen)" and the other
        // two must not.
        for (QRadioButton* option : dialog->findChildren<QRadioButton*>())
            options << option->text() + (option->isChecked() ? QStringLiteral(" (chosen)") : QString());
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("Cancel")));
    });
    ASSERT_TRUE(dropFilesFromDesktop(datasheet.tree->viewport(), datasheet.tree->cellRect(row, 0).center(), {file}));
    EXPECT_EQ(options, QStringList({"Add the file to the selected document (chosen)", "Make a new child document holding the file",
                                    "Make a new reference document holding the file"}));
    EXPECT_EQ(children(), before);
    // Unchanged links alone would not show a file stored without a document, so the file records
    // are searched by name too.
    EXPECT_TRUE(serverLook().query(QStringLiteral("FILE"), {QStringLiteral("FILE.FILE_ID")}, {{QStringLiteral("FILE.FILE_NAME"), QStringLiteral("pump-curve-2.txt")}}).isEmpty());

    step("Dragged again, \"a new child document\" chosen: a new document holding the file, a child of D-110");
    // This act and the next are both registered before the drop, because the second dialog follows
    // from OK in the first, within the same drop.
    onDialog(QStringLiteral("frmLinkDocDsetType"), [&](QDialog* dialog) {
        auto* child = dialog->findChild<QRadioButton*>(QStringLiteral("optAddChildDoc"));
        ASSERT_TRUE(child);
        // The click goes 5 pixels in from the left edge at half height, onto the button's mark.
        // The middle of a radio button that is wider than its caption can lie outside the area
        // that takes clicks.
        QTest::mouseClick(child, Qt::LeftButton, Qt::NoModifier, QPoint(5, child->height() / 2));
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    onDialog(QStringLiteral("frmNewDocFile"), [&](QDialog* dialog) {
        auto* key = dialog->findChild<QLineEdit*>(QStringLiteral("txtKey"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("txtName"));
        ASSERT_TRUE(key && name);
        key->setFocus();
        QTest::keyClicks(key, QStringLiteral("D-701"));
        name->setFocus();
        // Selecting everything first makes the typed name replace whatever the field already
        // holds, instead of being added to it.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Pump curve, second test"));
        ASSERT_TRUE(pressButton(dialog, QStringLiteral("OK")));
    });
    allowBox(QStringLiteral("pump-curve-2"));
    // The row number from the first drop is used again, which holds because the cancelled drop
    // added no row.
    ASSERT_TRUE(dropFilesFromDesktop(datasheet.tree->viewport(), datasheet.tree->cellRect(row, 0).center(), {file}));
    QStringList now;
    // The condition keeps the list it has just read, so the check for D-701 and the failure texts
    // speak of the same answer that ended the wait.
    EXPECT_TRUE(waitFor([&] { return (now = children()).size() == before.size() + 1; }, 5000)) << now.join(" / ").toStdString();
    const QString added = QStringLiteral("D-701");
    EXPECT_TRUE(now.contains(added)) << now.join(" / ").toStdString();
    EXPECT_EQ(serverLook().query(QStringLiteral("DOC"), {QStringLiteral("DOC.DOC_NAME")}, {{kChoiceDoc, added}}).value(0).value(QStringLiteral("DOC.DOC_NAME")),
              QStringLiteral("Pump curve, second test"));
    const auto files = serverLook().query(QStringLiteral("FILE"), {QStringLiteral("FILE.FILE_ID")}, {{QStringLiteral("FILE.FILE_NAME"), QStringLiteral("pump-curve-2.txt")}});
    // One record after two drops: the cancelled one left nothing behind, and the second stored the
    // file a single time.
    EXPECT_EQ(files.size(), 1) << "the file is on the server once";
    EXPECT_EQ(linkedLines(server(), QStringLiteral("DOC"), {{kChoiceDoc, added}}, QStringLiteral("RELATED_FILES"), {QStringLiteral("FILE.FILE_NAME")}),
              QStringList{"pump-curve-2.txt"})
        << "the new document " << added.toStdString() << " holds it";
    // The server already has the link at this point; this waits for the open tree to show it
    // without the test asking for a refresh.
    EXPECT_TRUE(waitFor([&] { return findRow(datasheet.tree, kChoiceDoc, added) >= 0; }, 5000))
        << "the structure shows the new child: " << visibleRows(datasheet.tree, {kChoiceDoc}).join(' ').toStdString();
}

}  // namespace journeys
