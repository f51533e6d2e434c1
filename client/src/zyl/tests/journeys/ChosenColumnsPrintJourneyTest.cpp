// Journey: what a user prints is what the window shows. anna prints her pages in landscape (her
// preference). In an item collection Customize columns opens on the grid's columns, each ticked
// as the grid shows it and named by its caption; a column added there shows in the grid and on
// the printed page, and taken away again leaves both. The pages carry the project line and
// keep each date whole. Open in structure on an obsolete item opens a structure effective on
// the date its revision was in force, and its landscape pages have their rules across the
// page. Saved, the program started again: the collection shows and prints the columns it had;
// in another project the pages name that project.

#include "JourneySupport.h"

#include "FlexGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace journeys {

namespace {

// Both runs of the journey use this name: the first saves the collection under it, the restarted
// one looks for it in the first recent file entry.
const QString kChosenName = QStringLiteral("Chosen columns");
// One caption serves three exact comparisons: the entry in the Fields list, the heading in the
// grid and the text on the printed page.
const QString kOriginating = QStringLiteral("Originating application");

// The entries of the customiser's Fields list: "caption +" when ticked, "caption -" when not.
QStringList chosenEntries(QListWidget* list) {
    QStringList entries;
    // A null list gives an empty result instead of a crash, so a failure message can call this
    // freely.
    for (int i = 0; list && i < list->count(); ++i)
        entries << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? QStringLiteral(" +") : QStringLiteral(" -"));
    return entries;
}

// Takes the two-character mark off again, so "Name +" becomes "Name" while "Name -" is dropped.
// The order of the list is kept, which lets the caller compare the result with the grid's headings
// by ==, order included.
QStringList chosenTicked(const QStringList& entries) {
    QStringList ticked;
    for (const QString& entry : entries)
        if (entry.endsWith(QLatin1String(" +"))) ticked << entry.chopped(2);
    return ticked;
}

// The share of the page's width that its longest horizontal rule takes (its dark run of pixels
// along one line), and whether the page lies in landscape; -1 when the page cannot be read.
double chosenRuleShare(const QString& path, int page, bool* landscape) {
    QPdfDocument pdf;
    // The -1 fails the callers' "greater than 0.8" check, so an unreadable PDF is reported there.
    // On this path landscape is not written and keeps the value the caller had.
    if (pdf.load(path) != QPdfDocument::Error::None || page >= pdf.pageCount()) return -1;
    const QSizeF points = pdf.pagePointSize(page);
    if (landscape) *landscape = points.width() > points.height();
    // One and a half pixels per point: a page of 842 x 595 points becomes 1263 x 893 pixels. In
    // Grayscale8 each pixel is one byte, so the loop below can read brightness straight from the
    // line.
    const QImage image = pdf.render(page, (points * 1.5).toSize()).convertToFormat(QImage::Format_Grayscale8);
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            // A pixel at 140 or lighter sets the run back to 0, so letters add only short runs and
            // an interrupted rule counts by its longest piece. An unbroken run of 1100 pixels on a
            // page 1263 wide gives 0.87, which passes the 0.8 limit.
            run = line[x] < 140 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return image.width() > 0 ? double(longest) / image.width() : -1;
}

// A PDF's lines with the no-break spaces that bind a date read as blanks.
QStringList chosenPdfLines(const QString& path) {
    QStringList lines = pdfLines(path);
    // The expected texts are written with ordinary blanks and would not match otherwise. Lines
    // stay separate entries, so a date broken over two lines is still not found when they are
    // joined with a newline.
    for (QString& line : lines) line.replace(QChar(0x00A0), QLatin1Char(' '));
    return lines;
}

}  // namespace

// The body serves two runs of the program, told apart by role(). The first run sets landscape,
// adds and removes a column, prints, saves the collection and a structure, closes the program and
// starts the "restart" role; that second run takes the early branch, checks what was kept, and
// returns. The lambdas before the branch are shared by both, and the second run depends on the
// collection being the last workspace the first one saved.
TEST_F(Journey, PrintShowsTheChosenColumnsWholeDatesAndTheProjectLine) {
    // The path ends in a slash because the file names are appended to it directly.
    const QString reports = qEnvironmentVariable("ZYL_TEST_REPORT_DIR", QStringLiteral(ZYL_BUILD_DIR) + "/test-report") + "/journeys/";
    QDir().mkpath(reports);
    // Print: the preview, saved as a PDF beside the journey's pictures, read back; the preview
    // closed.
    const auto printed = [&](const WorkspaceWindow& workspace, const QString& name) {
        click(workspaceTool(workspace, {QStringLiteral("Print")}), QStringLiteral("Print"));
        QWidget* preview = nullptr;
        // The assignment inside the condition keeps the window found by the last poll; after a
        // timeout preview is null, which is handled below.
        EXPECT_TRUE(waitFor([&] { return (preview = shownWindow(QStringLiteral("zylReportPreview"))) != nullptr; }, 5000))
            << "the preview window shows";
        const QString path = reports + journeyName() + QStringLiteral("-") + name + QStringLiteral(".pdf");
        // A PDF left by an earlier run would satisfy the exists check below, so it goes first.
        QFile::remove(path);
        // Without a preview there is no tool to press. The path is still returned, but its file
        // has just been removed, so the content checks of the caller fail too.
        if (!preview) return path;
        // The answer to the file dialog is set up before the click that brings the dialog up.
        expectSaveFile(QStringLiteral("Save as PDF"), path);
        click(tool(preview, {QStringLiteral("Save as PDF")}), QStringLiteral("Save as PDF"));
        EXPECT_TRUE(QFileInfo::exists(path));
        preview->close();
        // The next print looks for a preview by the same window name, so this one has to be gone
        // before the lambda returns.
        EXPECT_TRUE(waitFor([&] { return !shownWindow(QStringLiteral("zylReportPreview")); }, 3000));
        return path;
    };
    // Customize > Customize columns...: the page it opens on and its entries; `act` changes them.
    const auto customizeColumns = [&](const WorkspaceWindow& workspace, QString* page, QStringList* entries,
                                      const std::function<void(QListWidget*)>& act) {
        // The handler is registered before the click that opens the dialog. The ASSERT inside it
        // leaves only the handler, not the journey.
        onDialog(QStringLiteral("frmCustomizeWS"), [&](QDialog* dialog) {
            auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabCustomize"));
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstFields"));
            ASSERT_TRUE(tabs && list);
            *page = tabs->tabText(tabs->currentIndex());
            *entries = chosenEntries(list);
            // The entries were read before this call, so the caller gets the ticks the dialog
            // opened with, not those that act sets.
            if (act) act(list);
            pressButton(dialog, QStringLiteral("OK"));
        });
        click(workspaceTool(workspace, {QStringLiteral("Customize"), QStringLiteral("Customize columns...")}),
              QStringLiteral("Customize > Customize columns..."));
    };
    const auto tickEntry = [](QListWidget* list, const QString& caption, bool on) {
        // The caption must match exactly, and the first match ends the search. Falling out of the
        // loop means the field is not offered, and the failure lists what is.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == caption) {
                list->setCurrentRow(i);
                list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                return;
            }
        ADD_FAILURE() << caption.toStdString() << " is offered: " << chosenEntries(list).join(", ").toStdString();
    };
    // The page header's line with the project.
    const auto projectLine = [](const QStringList& lines) {
        for (const QString& line : lines)
            if (line.contains(QLatin1String("Project: "))) return line;
        // An empty line fails the callers' endsWith check, so a missing project line is reported
        // without a test of its own.
        return QString();
    };

    if (role() == QLatin1String("restart")) {
        ASSERT_TRUE(startAsAnna());
        step("started again: the saved collection shows the columns chosen, and prints them");
        QAction* recent = recentFileEntry(mainWindow(), 1);
        ASSERT_TRUE(recent && plainCaption(recent->text()).contains(kChosenName)) << recentFileEntries(mainWindow()).join(", ").toStdString();
        click(recent, QStringLiteral("File > ") + plainCaption(recent->text()));
        const WorkspaceWindow collection = activeWorkspace(5000);
        ASSERT_TRUE(collection.isValid());
        ASSERT_TRUE(waitFor([&] { return findRow(collection.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-0900")) >= 0; }, 5000));
        const QStringList shown = headers(collection.tree);
        EXPECT_FALSE(shown.contains(kOriginating)) << shown.join(", ").toStdString();
        const QStringList lines = chosenPdfLines(printed(collection, QStringLiteral("restarted")));
        EXPECT_FALSE(lines.join('\n').contains(kOriginating)) << lines.join('\n').toStdString();
        // The headings come from the reopened grid, so the page is compared with what this run
        // shows and not with a fixed list.
        for (const QString& heading : shown) EXPECT_TRUE(lines.join('\n').contains(heading)) << heading.toStdString();

        step("File > Change Project... P200: the pages of a collection there name that project");
        onDialog(QStringLiteral("dlgChangeProject"), [](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstProjects"));
            ASSERT_TRUE(list);
            // The comma in "P200," keeps a longer key with the same beginning from matching. If no
            // entry matches, nothing is clicked and the wait for the status bar below stops the
            // run.
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->text().startsWith(QLatin1String("P200,")))
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(i)).center());
            pressButton(dialog, QStringLiteral("OK"));
        });
        click(mainTool({QStringLiteral("File"), QStringLiteral("Change Project...")}), QStringLiteral("File > Change Project..."));
        // The new collection must be created under P200, so the change has to be complete before
        // it.
        ASSERT_TRUE(waitFor([&] { return statusPanel(QStringLiteral("keyProject")).startsWith(QLatin1String("P200")); }, 5000));
        const WorkspaceWindow valves = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-3100"));
        ASSERT_TRUE(valves.isValid());
        const QStringList other = chosenPdfLines(printed(valves, QStringLiteral("other-project")));
        EXPECT_TRUE(projectLine(other).endsWith(QLatin1String("Project: Valve line"))) << other.join('\n').toStdString();
        savePictures(QString());
        // The return keeps the second run from playing the first part and starting yet another
        // run.
        return;
    }

    ASSERT_TRUE(startAsAnna());
    step("Tools > Preferences...: pages printed in landscape");
    // Set before the first print, since the checks further down expect every measured page to be
    // landscape.
    onDialog(QStringLiteral("frmPreferences"), [](QDialog* dialog) {
        auto* orientation = qobject_cast<QComboBox*>(preferencesField(dialog, QStringLiteral("CMB_PRINT_ORIENTATION")));
        ASSERT_TRUE(orientation);
        ASSERT_TRUE(chooseComboEntry(orientation, QStringLiteral("Landscape")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Preferences...")}), QStringLiteral("Tools > Preferences..."));

    step("an item collection on P-0900; Customize columns...: the grid's columns ticked, by their captions");
    const WorkspaceWindow collection = newWorkspace(QStringLiteral("Item collection"), QString(), QStringLiteral("P-0900"));
    ASSERT_TRUE(collection.isValid());
    ASSERT_TRUE(waitFor([&] { return findRow(collection.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-0900")) >= 0; }, 5000));
    // The headings before any change are the baseline: the dialog's ticks, the grid after the
    // column is removed and the printed page are all compared with them.
    const QStringList shownFirst = headers(collection.tree);
    EXPECT_FALSE(shownFirst.contains(kOriginating)) << "a field the user did not choose is not shown: " << shownFirst.join(", ").toStdString();
    QString page;
    QStringList entries;
    customizeColumns(collection, &page, &entries, [&](QListWidget* list) { tickEntry(list, kOriginating, true); });
    EXPECT_EQ(page, "Fields");
    // The entries date from before the tick, so they must equal the first headings although the
    // column has been added by now.
    EXPECT_EQ(chosenTicked(entries), shownFirst) << entries.join(", ").toStdString();
    // Stored names such as ITEM.ITEM_KEY contain a dot or an underscore, so either character gives
    // away an entry without a caption.
    for (const QString& entry : entries)
        EXPECT_FALSE(entry.contains(QLatin1Char('.')) || entry.contains(QLatin1Char('_'))) << "a caption, no stored name: " << entry.toStdString();
    ASSERT_TRUE(waitFor([&] { return headers(collection.tree).contains(kOriginating); }, 5000)) << headers(collection.tree).join(", ").toStdString();
    const QStringList withOriginating = chosenPdfLines(printed(collection, QStringLiteral("added")));
    EXPECT_TRUE(withOriginating.join('\n').contains(kOriginating)) << withOriginating.join('\n').toStdString();

    step("Customize columns... again: the added column ticked; taken away, OK: the grid and the pages follow");
    const QStringList shownSecond = headers(collection.tree);
    customizeColumns(collection, &page, &entries, [&](QListWidget* list) { tickEntry(list, kOriginating, false); });
    EXPECT_EQ(chosenTicked(entries), shownSecond) << entries.join(", ").toStdString();
    ASSERT_TRUE(waitFor([&] { return !headers(collection.tree).contains(kOriginating); }, 5000));
    EXPECT_EQ(headers(collection.tree), shownFirst);
    const QString collectionPdf = printed(collection, QStringLiteral("collection"));
    const QStringList lines = chosenPdfLines(collectionPdf);
    EXPECT_FALSE(lines.join('\n').contains(kOriginating)) << lines.join('\n').toStdString();
    for (const QString& heading : shownFirst) EXPECT_TRUE(lines.join('\n').contains(heading)) << heading.toStdString();

    step("the pages: the project line in the header; the date printed on, whole on its line");
    EXPECT_TRUE(projectLine(lines).endsWith(QLatin1String("Project: Pump line"))) << lines.join('\n').toStdString();
    QString footer;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("Printed on "))) footer = line;
    const QDate today = QDate::currentDate();
    // The year is looked for on the footer's own line; a date broken before its year would leave
    // it on the next one. With no footer the string is empty and the check fails.
    EXPECT_TRUE(footer.contains(QString::number(today.year()))) << "the date whole: " << lines.join('\n').toStdString();
    bool landscape = false;
    EXPECT_GT(chosenRuleShare(collectionPdf, 0, &landscape), 0.8)
        << "the rules of a landscape page run across it";
    EXPECT_TRUE(landscape);

    step("saved as \"Chosen columns\"");
    onDialog(QStringLiteral("dlgSave"), [](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, kChosenName)); });
    click(workspaceTool(collection, {QStringLiteral("Save as...")}), QStringLiteral("Save as..."));
    ASSERT_TRUE(waitFor([&] { return collection.title().startsWith(kChosenName); }, 5000)) << collection.title().toStdString();

    step("Open in structure on P-0900: the structure effective on the day its revision came into force");
    // The click selects the row, which the Open in structure tool then works on.
    clickCell(collection.tree, findRow(collection.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-0900")), QStringLiteral("ITEM.ITEM_KEY"));
    click(workspaceTool(collection, {QStringLiteral("Open in structure")}), QStringLiteral("Open in structure"));
    WorkspaceWindow structure;
    ASSERT_TRUE(waitFor([&] {
        structure = activeWorkspace(100);
        // The collection is itself a valid active workspace until the structure opens, so without
        // the comparison of windows the wait could end at once with the wrong one. The short 100
        // ms lookup lets the outer wait repeat it.
        return structure.isValid() && structure.window != collection.window;
    }, 5000));
    // P-0900 A was in force from 1 Jan 2020 to the end of 2023: the structure shows that day,
    // not today, when the revision is no longer in force.
    EXPECT_TRUE(structure.title().endsWith(QLatin1String("(Released mode - 1 Jan 2020)"))) << structure.title().toStdString();
    ASSERT_TRUE(waitFor([&] { return findRow(structure.tree, QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("P-0900")) >= 0; }, 5000));
    EXPECT_EQ(visibleRows(structure.tree, {QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.REVISION")}).value(0), "P-0900 | A");

    step("Print the structure: a landscape page, its rules across it, its dates whole");
    const QString structurePdf = printed(structure, QStringLiteral("structure"));
    const QStringList structureLines = chosenPdfLines(structurePdf);
    EXPECT_GT(chosenRuleShare(structurePdf, 0, &landscape), 0.8) << "the rules run across the page";
    EXPECT_TRUE(landscape);
    // Rows may lack one or both dates. SkipEmptyParts drops the empty ones, which would otherwise
    // pass unnoticed, as every text contains the empty string.
    for (const QString& row : shownRows(structure.tree, {QStringLiteral("ITEM.DATE_EFF_FROM"), QStringLiteral("ITEM.DATE_EFF_THRU")}))
        for (const QString& date : row.split(QStringLiteral(" | "), Qt::SkipEmptyParts))
            EXPECT_TRUE(structureLines.join('\n').contains(date)) << "the date " << date.toStdString() << " whole on its line:\n"
                                                                 << structureLines.join('\n').toStdString();
    // Saved under a name of its own, so that closing the program below raises no save question for
    // it.
    onDialog(QStringLiteral("dlgSave"), [](QDialog* dialog) { ASSERT_TRUE(nameInSaveDialog(dialog, QStringLiteral("Old pump part"))); });
    click(workspaceTool(structure, {QStringLiteral("Save as...")}), QStringLiteral("Save as..."));
    savePictures(QString());

    step("the program closed, and started again");
    ASSERT_TRUE(waitFor([&] { return structure.title().startsWith(QLatin1String("Old pump part")); }, 5000));
    // The saved collection is opened again from the recent files: the last one saved comes first.
    bringToFront(collection);
    click(workspaceTool(collection, {QStringLiteral("Save")}), QStringLiteral("Save"));
    mainWindow()->close();
    settle();
    ASSERT_FALSE(mainWindow() && mainWindow()->isVisible()) << "the program has closed without a question";
    // The second run gets this run's data path, because it expects to find the saved collection
    // and the recent files there. The main window is closed by this point.
    playRole(QStringLiteral("restart"), appDataPath());
}

}  // namespace journeys
