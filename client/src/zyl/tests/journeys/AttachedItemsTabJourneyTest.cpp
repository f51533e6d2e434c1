// Journey: the Files tab as the general administrator uses it. A released document's file
// viewed with its mark-ups and opened for mark-up (the desktop's program is asked to open the
// fetched file: the journey's dialogs service records it and opens nothing); the lock of a file
// anna holds, in the lock-information window as the server holds it; the server's refusal of
// a lock on that file, in a box titled with the program's name; several files chosen with
// Ctrl+click and Shift+click, and the unlink offered for each of them.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QTabBar>
#include <QUrl>

namespace journeys {

namespace {

// Works through the Files tab in one session as admin, on two documents: the released D-100 for
// viewing and mark-up, then D-110 in work for locks and multiple selection. A step selects rows in
// the grid, presses a tool of the property pane and reads what the scripted dialogs recorded.
// Those records add up over the whole test, so counts are either running totals or taken from a
// mark set just before the click. Answers and dialog handlers are registered before the click that
// needs them.
const QString kTabFileName = QStringLiteral("FILE.FILE_NAME");

// Rows are found by file name right before each click, so the journey depends on no fixed row
// order. findRow gives a negative number when nothing matches.
int tabFileRow(zyl::FlexGrid* files, const QString& name) { return findRow(files, kTabFileName, name); }

}  // namespace

TEST_F(Journey, TheFilesTabMarksUpShowsLocksAndTakesSeveralRows) {
    ASSERT_TRUE(startProgram([](QDialog* dialog) { typeLogin(dialog, QStringLiteral("admin"), QStringLiteral("admin-pw"), QStringLiteral("P100")); }));

    step("Document structure on D-100, released; the Files tab, pump.pdf");
    // Filled in by openOnPaneTab; starting from null lets the check below tell whether the tab was
    // found.
    zyl::FlexGrid* files = nullptr;
    const WorkspaceWindow released = openOnPaneTab(QStringLiteral("Document structure"), QStringLiteral("Released"),
                                                     QStringLiteral("D-100"), QStringLiteral("DOC.DOC_KEY"), QStringLiteral("Files"), &files);
    ASSERT_TRUE(released.isValid());
    ASSERT_TRUE(files);
    // The pane's tools work on the selected row, so the file is chosen before any of them is
    // pressed.
    clickCell(files, tabFileRow(files, QStringLiteral("pump.pdf")), kTabFileName);

    step("View with mark-ups: the fetched file handed to the desktop's program");
    click(tool(released.propertyPane(), {QStringLiteral("View with mark-ups")}), QStringLiteral("View with mark-ups"));
    QList<QUrl> opened = zyltest::scriptedDialogs().openedDocuments();
    ASSERT_EQ(opened.size(), 1) << boxes().join(" / ").toStdString();
    EXPECT_EQ(QFileInfo(opened.last().toLocalFile()).fileName(), "pump.pdf");

    step("Mark up: the same, for the mark-up");
    click(tool(released.propertyPane(), {QStringLiteral("Mark up")}), QStringLiteral("Mark up"));
    opened = zyltest::scriptedDialogs().openedDocuments();
    // The list of opened documents still holds the one from the viewing step, so the total is now
    // two and last() is the mark-up.
    ASSERT_EQ(opened.size(), 2) << boxes().join(" / ").toStdString();
    EXPECT_EQ(QFileInfo(opened.last().toLocalFile()).fileName(), "pump.pdf");
    // The path has to lead to a file on disk, not just carry the right name.
    EXPECT_TRUE(QFileInfo(opened.last().toLocalFile()).isFile()) << "fetched from the server";
    savePictures(QStringLiteral("-1-mark-ups"));

    step("Document structure on D-110; Lock information of motor.pdf, which anna holds");
    // `files` is pointed at the grid of this second workspace; from here on the D-100 grid is out
    // of use.
    const WorkspaceWindow inWork = openOnPaneTab(QStringLiteral("Document structure"), QStringLiteral("Work-in-progress"),
                                                     QStringLiteral("D-110"), QStringLiteral("DOC.DOC_KEY"), QStringLiteral("Files"), &files);
    ASSERT_TRUE(inWork.isValid());
    ASSERT_TRUE(files);
    QWidget* pane = inWork.propertyPane();
    clickCell(files, tabFileRow(files, QStringLiteral("motor.pdf")), kTabFileName);
    QStringList lockShown;
    // Registered before the click, which opens the dialog. The handler copies the texts out while
    // the dialog exists and then rejects it, so `lockShown` is filled when the click returns.
    onDialog(QStringLiteral("frmLockInformation"), [&](QDialog* dialog) {
        lockShown = shownTexts(dialog);
        savePictures(QStringLiteral("-2-lock-information"));
        dialog->reject();
    });
    click(tool(pane, {QStringLiteral("Lock information")}), QStringLiteral("Lock information"));
    // The server holds the lock flag "Y", anna, the 3rd of February 2026 at 09:30:00.
    for (const QString& expected : {QStringLiteral("Y"), QStringLiteral("anna"), QStringLiteral("09:30:00")})
        EXPECT_TRUE(lockShown.contains(expected)) << expected.toStdString() << " in " << lockShown.join(" / ").toStdString();
    // Two spellings of the same day are accepted, the second with the month first.
    EXPECT_TRUE(lockShown.contains(QStringLiteral("3 Feb 2026")) || lockShown.contains(QStringLiteral("02/03/2026")))
        << lockShown.join(" / ").toStdString();

    step("Lock file on motor.pdf: the server's refusal, titled with the program's name");
    clickCell(files, tabFileRow(files, QStringLiteral("motor.pdf")), kTabFileName);
    // The mark separates this step's boxes from earlier ones, so the refusal can be counted as
    // exactly one.
    const int mark = journeyDialogs().mark();
    expectBox(QStringLiteral("The file F-3 is locked by anna."));
    click(tool(pane, {QStringLiteral("Lock file")}), QStringLiteral("Lock file"));
    const QStringList refusal = journeyDialogs().boxesSince(mark);
    // An ASSERT, because the lines below call first(), which needs a non-empty list.
    ASSERT_EQ(refusal.size(), 1);
    // A recorded box reads as its title, a colon and its text, so the start of the string shows
    // the title.
    EXPECT_TRUE(refusal.first().startsWith(QStringLiteral("ZYL Client: "))) << refusal.first().toStdString();
    EXPECT_TRUE(refusal.first().contains(QStringLiteral("anna"))) << refusal.first().toStdString();
    EXPECT_FALSE(refusal.first().contains(QStringLiteral("E-050001"))) << "the code stays for the log";

    step("Ctrl+click and Shift+click: two, then three files; Unlink and delete file offers each");
    files = shownFilesGrid(pane);
    ASSERT_TRUE(files);
    clickCell(files, tabFileRow(files, QStringLiteral("motor.pdf")), kTabFileName);
    // Ctrl adds this row to the one already chosen, which makes two.
    clickCell(files, tabFileRow(files, QStringLiteral("motor-wiring.dwg")), kTabFileName, Qt::ControlModifier);
    EXPECT_EQ(files->SelectedRows(), 2);
    // Shift+click back on motor.pdf takes the whole range between the two files, including the one
    // in the middle, which makes three.
    clickCell(files, tabFileRow(files, QStringLiteral("motor.pdf")), kTabFileName, Qt::ShiftModifier);
    EXPECT_EQ(files->SelectedRows(), 3);
    savePictures(QStringLiteral("-3-three-files"));
    const int before = journeyDialogs().mark();
    // One question is expected per selected file, such as "Delete File F-3", and each is answered
    // Cancel.
    for (const char* file : {"F-3", "F-4", "F-5"}) expectBox(QStringLiteral("Delete File ") + QLatin1String(file), zyl::vb::Cancel);
    click(tool(pane, {QStringLiteral("Unlink and delete file")}), QStringLiteral("Unlink and delete file"));
    // Three boxes also show that a Cancel on one file doesn't stop the questions for the others.
    EXPECT_EQ(journeyDialogs().boxesSince(before).size(), 3) << journeyDialogs().boxesSince(before).join(" / ").toStdString();
    // Read from the server for revision A of D-110, so a file unlinked there despite the Cancel
    // would be noticed even if the tab still showed it.
    EXPECT_EQ(linkedLines(server(), QStringLiteral("DOC"), {{QStringLiteral("DOC.DOC_KEY"), QStringLiteral("D-110")}, {QStringLiteral("DOC.REVISION"), QStringLiteral("A")}},
                          QStringLiteral("RELATED_FILES"), {kTabFileName})
                  .size(),
              3)
        << "every unlink was cancelled";
}

}  // namespace journeys
