// Journeys: what a user types reaches the server as typed, or is refused in the window with a
// sentence that names the field and the rule, the text staying in the window to be corrected.
// Dates are typed and shown in the user's own form; a date that is no date, a name past its
// length, a quantity that is no number never leave the window; a list offers every value.

#include "JourneySupport.h"

#include "FlexGrid.h"
#include "clsDate.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

namespace journeys {

namespace {

// Types values into the attributes, link and dialog-host windows and compares them at up to three
// places: the cell, the server's record and the window that shows the value again. A handler is
// set for a dialog before the click that opens it and acts inside that dialog; the lines after the
// click then check what it left behind. Boxes are announced with expectBox before the key or
// button that raises them. An ASSERT inside a handler leaves only that handler, so results that
// matter are checked again in the test body.
const QString kTvSealSet = QStringLiteral("P-1550");
const QString kTvItemKey = QStringLiteral("ITEM.ITEM_KEY");

// A date in the user's own form, as the user types it and reads it.
QString userDate(const QString& wire) { return clsDate().ToDisplayDate(wire); }

}  // namespace

// Takes one effective date through refusal in the cell, refusal on OK, a dispatch the server turns
// down and a second dispatch that succeeds, then reads it back from the order in a collection
// window.
TEST_F(Journey, DispatchDateReachesTheOrderOrIsRefused) {
    ASSERT_TRUE(startAsAnna());
    step("an item collection on the seal set, in work");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), kTvSealSet);
    ASSERT_TRUE(workspace.isValid());
    clickCell(workspace.tree, findRow(workspace.tree, kTvItemKey, kTvSealSet), kTvItemKey);
    const QString description = QStringLiteral("Seal set, effective in March");
    // Asks the server anew on each call and finds the order by the description typed in the
    // dialog: no row as long as nothing was sent, one row after the dispatch.
    const auto orders = [&] {
        return serverLook().query(QStringLiteral("EO"), {QStringLiteral("EO.EO_ID"), QStringLiteral("EO.DATE_EFF_FROM")},
                                  {{QStringLiteral("EO.DESCRIPTION"), description}});
    };
    // The server's form is month/day/year, so this is the first of March. The user's form made
    // from it is what gets typed and what the cells must show; the server's record is compared
    // with the literal instead.
    const QString march = userDate(QStringLiteral("03/01/2027"));

    step("dispatch: a date that is no date is refused in the dialog with a sentence, the text stays; a date is taken; "
         "a refused dispatch opens the dialog again with the values given");
    // Stays false if the dialog never opens. Without it the checks inside the handler would be
    // skipped without a word.
    bool inDialog = false;
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        inDialog = true;
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        ASSERT_TRUE(enterAttribute(grid, QStringLiteral("Engineering order"), QStringLiteral("EO-30")));
        ASSERT_TRUE(enterAttribute(grid, QStringLiteral("Route"), QStringLiteral("R-ECO")));
        ASSERT_TRUE(enterAttribute(grid, QStringLiteral("Description"), description));
        // February has no such day in either reading: 31/02 fails with the day first and has no
        // month 31 with the month first, and 02/30 fails the same way.
        for (const QString& bad : {QStringLiteral("31/02/2026"), QStringLiteral("02/30/2026")}) {
            expectBox(QStringLiteral("Effective from: \"") + bad + QStringLiteral("\" is not a date. Type a date such as "));
            ASSERT_TRUE(enterAttribute(grid, QStringLiteral("Effective from"), bad));
            EXPECT_EQ(attributeValues(grid, {QStringLiteral("Effective from")}), bad) << "the text stays in the cell";
        }
        savePictures(QStringLiteral("-date-refused"));
        // OK checks every value again: the same sentence, the dialog stays, nothing is sent.
        expectBox(QStringLiteral("Effective from: \"02/30/2026\" is not a date."));
        // The loop left its second value in the cell, so this press meets "02/30/2026" again, and
        // the sentence expected just above names that text.
        pressButton(dialog, QStringLiteral("OK"));
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open with the text";
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Effective from")}), "02/30/2026");
        // Asked while the dialog is still open, so the server is known to have no order before a
        // valid date is entered.
        EXPECT_TRUE(orders().isEmpty()) << "nothing is sent";
        ASSERT_TRUE(enterAttribute(grid, QStringLiteral("Effective from"), march));
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Effective from")}), march);
        // The server refuses the dispatch (its workflow engine stopped): after the message the
        // dialog opens again with what the user gave, to send it again.
        ASSERT_TRUE(server().control(QStringLiteral("engine off")));
        expectBox(QStringLiteral("The workflow engine is not running"));
        // Set before OK is pressed below, because the dialog it waits for opens as a result of
        // that press. It uses its own argument and the test's variables, not the outer handler's
        // grid or dialog, which belong to the first opening.
        onDialog(QStringLiteral("frmAttributes"), [&](QDialog* again) {
            auto* values = again->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
            ASSERT_TRUE(values);
            // The values come back joined in the order asked for, so one comparison covers the
            // four fields: "EO-30 | R-ECO | ", then the description, then the date in the user's
            // form.
            EXPECT_EQ(attributeValues(values, {QStringLiteral("Engineering order"), QStringLiteral("Route"), QStringLiteral("Description"),
                                               QStringLiteral("Effective from")}),
                      QStringLiteral("EO-30 | R-ECO | ") + description + QStringLiteral(" | ") + march)
                << "the values given stay";
            savePictures(QStringLiteral("-again"));
            // The engine must run again before OK is pressed in this second dialog, or the
            // repeated dispatch would be refused like the first.
            ASSERT_TRUE(server().control(QStringLiteral("engine on")));
            expectBox(QStringLiteral("The engineering order EO-30 is started"));
            pressButton(again, QStringLiteral("OK"));
        });
        // Sends the dispatch that is refused. The first OK above stopped at the date; this one
        // passes the window's check and reaches the server.
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(workspace, {QStringLiteral("Send"), QStringLiteral("Dispatch to a business process...")}),
          QStringLiteral("Send > Dispatch to a business process..."));
    EXPECT_TRUE(inDialog);
    const auto made = orders();
    // Two dispatches were sent and one order exists: the refused one left nothing behind. This
    // also guards the reads of the first row below.
    ASSERT_EQ(made.size(), 1) << "the order was made once";
    EXPECT_EQ(made.first().value(QStringLiteral("EO.DATE_EFF_FROM")), "03/01/2027") << "the order carries the date";
    // Taken from the server's record rather than repeated as a literal, so the window below opens
    // on the order that was really made.
    const QString order = made.first().value(QStringLiteral("EO.EO_ID"));

    step("the order in a collection: its effective date in the user's form, as typed");
    const WorkspaceWindow orderWindow = newWorkspace(QStringLiteral("Engineering order collection"), QString(), order);
    ASSERT_TRUE(orderWindow.isValid());
    clickCell(orderWindow.tree, findRow(orderWindow.tree, QStringLiteral("EO.EO_ID"), order), QStringLiteral("EO.EO_ID"));
    EXPECT_TRUE(showPropertyPane(orderWindow)) << "the property pane shows";
    // The same date in its third place: typed in the user's form, stored as 03/01/2027, and now
    // shown in the user's form again by another window.
    EXPECT_TRUE(waitFor([&] { return attributeValues(orderWindow, {QStringLiteral("Effective from")}) == march; }, 5000))
        << attributeValues(orderWindow, {QStringLiteral("Effective from")}).toStdString();
}

// Two values break a rule of their field, a name that is too long and a quantity that is not
// numeric. For both, the server is read while the refusing dialog is still open, then the
// corrected value is sent and read back.
TEST_F(Journey, LongNameAndBadQuantityStayInTheWindow) {
    ASSERT_TRUE(startAsAnna());
    step("an item collection on the seal set, in work");
    const WorkspaceWindow workspace = newWorkspace(QStringLiteral("Item collection"), QString(), kTvSealSet);
    ASSERT_TRUE(workspace.isValid());
    zyl::FlexGrid* list = workspace.tree;
    clickCell(list, findRow(list, kTvItemKey, kTvSealSet), kTvItemKey);
    // Reads revision A of the seal set from the server on each call, so it tells the stored name
    // apart from the one the window shows.
    const auto storedName = [&] {
        return serverLook().item(kTvSealSet, QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")}).value(QStringLiteral("ITEM.ITEM_NAME"));
    };

    step("Update attributes: a name of 200 characters is refused with its limit, stays in the cell, and nothing is sent");
    // The opening words are 40 characters long, and 160 more make the 200 named in the sentence.
    // The first 80 are exactly the limit, so the corrected name also shows that the limit itself
    // is allowed.
    const QString longName = QStringLiteral("Seal set for the centrifugal pump line, ") + QString(160, QLatin1Char('x'));
    const QString name = longName.left(80);
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        expectBox(QStringLiteral("Name holds at most 80 characters; the text typed has 200."));
        ASSERT_TRUE(enterAttribute(grid, QStringLiteral("Name"), longName));
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Name")}), longName) << "nothing is cut";
        // Expected a second time: entering the text raised the sentence once, and OK checks the
        // cell again and raises it once more.
        expectBox(QStringLiteral("Name holds at most 80 characters; the text typed has 200."));
        pressButton(dialog, QStringLiteral("OK"));
        EXPECT_TRUE(dialog->isVisible());
        // "Seal set" is the name the part had before, so neither the long text nor a shortened
        // piece of it has been stored.
        EXPECT_EQ(storedName(), "Seal set") << "nothing is sent";
        savePictures(QStringLiteral("-long-name"));
        ASSERT_TRUE(enterAttribute(grid, QStringLiteral("Name"), name, Qt::Key_Return));
        pressButton(dialog, QStringLiteral("OK"));
        EXPECT_FALSE(dialog->isVisible()) << "the name within its length is saved";
    });
    click(workspaceTool(workspace, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes"));
    EXPECT_EQ(storedName(), name) << "the server holds the whole name the window showed";
    // The list catches up after the dialog has closed, hence the wait. The row is looked up again
    // on each try, as a refresh may move it.
    EXPECT_TRUE(waitFor([&] { return list->TextMatrix(findRow(list, kTvItemKey, kTvSealSet), list->ColIndex(QStringLiteral("ITEM.ITEM_NAME"))) == name; }, 5000));

    step("Link an existing child: the results are headed by captions; a quantity \"abc\" is refused by the line's dialog");
    // Reads the seal set's child lines from the server as "item | find number | quantity", with
    // the quantity last; the check at the end relies on that order.
    const auto lines = [&] {
        return linkedLines(server(), QStringLiteral("ITEM"), {{kTvItemKey, kTvSealSet}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("A")}},
                           QStringLiteral("CHILD_LINKS"),
                           {kTvItemKey, QStringLiteral("CHILD_LINKS.FIND_NO"), QStringLiteral("CHILD_LINKS.QUANTITY")});
    };
    // Taken before the dialog opens, both to show that the refused quantity changed nothing and to
    // count the one line added afterwards.
    const QStringList linesBefore = lines();
    // Filled inside the handler and compared after the click; if the handler did not get that far,
    // the list stays empty and the comparison fails.
    QStringList headers;
    onDialog(QStringLiteral("frmDirectLink"), [&](QDialog* chooser) {
        auto* key = chooser->findChild<QLineEdit*>(QStringLiteral("txtKey"));
        auto* results = chooser->findChild<QTableWidget*>(QStringLiteral("grdResults"));
        ASSERT_TRUE(key && results);
        key->setFocus();
        QTest::keyClicks(key, QStringLiteral("P-1700"));
        QTest::keyClick(key, Qt::Key_Return);
        // The search has to deliver a row first, since the first row is selected below and OK
        // links the selected item.
        ASSERT_TRUE(waitFor([&] { return results->rowCount() > 0; }, 5000)) << "the search finds the gasket kit";
        for (int c = 0; c < results->columnCount(); ++c) headers << results->horizontalHeaderItem(c)->text();
        results->selectRow(0);
        // Set inside the chooser's handler and before the chooser's OK, because that press is what
        // opens the line's dialog.
        onDialog(QStringLiteral("frmItemLink"), [&](QDialog* line) {
            auto* table = line->findChild<QTableWidget*>(QStringLiteral("grdChildren"));
            ASSERT_TRUE(table);
            // One box is announced for typing and OK together, whereas the attributes dialog above
            // raises its sentence at both moments.
            expectBox(QStringLiteral("Quantity: \"abc\" is not a number."));
            ASSERT_TRUE(editTableCell(table, 0, tableColumn(table, QStringLiteral("Quantity")), QStringLiteral("abc")));
            pressButton(line, QStringLiteral("OK"));
            EXPECT_TRUE(line->isVisible()) << "the dialog stays with the quantity typed";
            EXPECT_EQ(table->item(0, tableColumn(table, QStringLiteral("Quantity")))->text(), "abc");
            EXPECT_EQ(lines(), linesBefore) << "nothing is sent";
            savePictures(QStringLiteral("-quantity"));
            // A fraction rather than a whole number, so a quantity cut to 2 on its way to the
            // server would be noticed.
            ASSERT_TRUE(editTableCell(table, 0, tableColumn(table, QStringLiteral("Quantity")), QStringLiteral("2.5")));
            pressButton(line, QStringLiteral("OK"));
        });
        // Opens the line's dialog, where the handler set above takes over.
        pressButton(chooser, QStringLiteral("OK"));
    });
    click(workspaceTool(workspace, {QStringLiteral("Link"), QStringLiteral("Link an existing child...")}),
          QStringLiteral("Link > Link an existing child..."));
    EXPECT_EQ(headers, QStringList({"Item", "Revision", "Name"})) << "captions, never TABLE.FIELD";
    const QStringList after = lines();
    EXPECT_EQ(after.size(), linesBefore.size() + 1) << after.join(QStringLiteral(", ")).toStdString();
    // The find number between the two pieces is left out of the comparison, because the test
    // neither types nor fixes it.
    EXPECT_TRUE(after.join(QLatin1Char('\n')).contains(QStringLiteral("P-1700 | ")) &&
                after.join(QLatin1Char('\n')).contains(QStringLiteral(" | 2.5")))
        << after.join(QStringLiteral(", ")).toStdString();
}

}  // namespace journeys

namespace journeys {

namespace {

// One value entered in a dialog: the caption, what the user enters, what the server stores,
// what the dialog shows when it opens again. A refused value: `stored` empty, `sentence` the
// box's text (or a piece of it), and the text stays in the cell.
struct TvEntry {
    QString caption;
    QString entered;
    // Empty for a refused value: such an entry is left out of the server query, of the comparison
    // with the stored values and of the check in the reopened dialog.
    QString field;     // the server's field ("ITEM.ITEM_NAME")
    // Can differ from what the user sees: the class entered as "Assembly" is stored as "ASSEMBLY",
    // and a date is stored as month/day/year.
    QString stored;    // the wire form the server holds
    QString shown;     // shown again after the refresh
    // Filled, it makes the handler announce a box before typing and then check that the cell kept
    // the text; empty, the value has to be accepted silently.
    QString sentence;  // a refusal's sentence
};

}  // namespace

// Every kind of editor in the attributes dialogs and the dialog host: texts to their length,
// closed lists, dates typed in the user's form, numbers; each value reaches the server in
// the wire's form and comes back shown as the user entered it, or is refused in the window
// with a sentence naming the field, the text staying in its cell.
TEST_F(Journey, EveryEditorKindRoundTripsOrIsRefused) {
    ASSERT_TRUE(startAsAnna());
    // An accepted value. Its empty sentence is what marks it as one.
    const auto entryTable = [](const QString& caption, const QString& entered, const QString& field, const QString& stored,
                               const QString& shown) { return TvEntry{caption, entered, field, stored, shown, QString()}; };
    // A refused value. Field, stored and shown stay empty, so only the part of the check that runs
    // inside the dialog looks at it.
    const auto refusal = [](const QString& caption, const QString& entered, const QString& sentence) {
        return TvEntry{caption, entered, QString(), QString(), QString(), sentence};
    };
    // Opens the workspace's "Update attributes" on the current row, enters the values in order
    // (a refused value is answered, and corrected by the entry after it: the current cell stays
    // in its row until then), presses OK; then the server's values and, in the dialog opened
    // again, the values shown.
    const auto roundTrip = [&](const WorkspaceWindow& workspace, const QString& type, const QStringList& keyFields,
                               const QStringList& keys, const QList<TvEntry>& entries,
                               const QList<QPair<QString, QStringList>>& lists = {}) {
        onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
            auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
            ASSERT_TRUE(grid);
            // A list offers every value of its field, by caption.
            for (const auto& [caption, offered] : lists)
                EXPECT_EQ(attributeListEntries(grid, caption), offered) << caption.toStdString();
            // The order counts: a refused value has to be followed by a good one for the same
            // caption, or the wrong text would still be in its cell when OK is pressed and the
            // dialog would stay open.
            for (const TvEntry& e : entries) {
                // Names the entry in each failure below. The text is cut to 40 characters because
                // one of the values is 2000 long.
                SCOPED_TRACE((type + QStringLiteral(" ") + e.caption + QStringLiteral(" = ") + e.entered.left(40)).toStdString());
                // Announced before the value is entered, since leaving the entry is what raises
                // the box.
                if (!e.sentence.isEmpty()) expectBox(e.sentence);
                ASSERT_TRUE(enterAttribute(grid, e.caption, e.entered))
                    << "among " << visibleRows(grid, {QStringLiteral("LABEL")}).join(QStringLiteral(", ")).toStdString();
                if (!e.sentence.isEmpty()) {
                    EXPECT_EQ(attributeValues(grid, {e.caption}), e.entered) << "a refused text stays in its cell";
                }
            }
            savePictures(QStringLiteral("-") + type.toLower());
            pressButton(dialog, QStringLiteral("OK"));
            EXPECT_FALSE(dialog->isVisible()) << "the values are saved";
        });
        click(workspaceTool(workspace, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes"));
        QStringList fields;
        // Collects the accepted fields only; the same condition guards both comparisons below, so
        // a field is compared only if it was asked for.
        for (const TvEntry& e : entries)
            if (!e.field.isEmpty()) fields << e.field;
        QList<QPair<QString, QString>> equal;
        // The two lists are paired by position and need the same length: an item takes key and
        // revision, an engineering order its number alone.
        for (int i = 0; i < keyFields.size(); ++i) equal << qMakePair(keyFields.at(i), keys.at(i));
        const auto rows = serverLook().query(type, fields, equal);
        // The keys must single out one object. With no row, reading the first one below would be
        // invalid, so the helper stops here; the test itself goes on with its next step.
        ASSERT_EQ(rows.size(), 1);
        for (const TvEntry& e : entries)
            if (!e.field.isEmpty()) {
                EXPECT_EQ(rows.first().value(e.field), e.stored) << "the server's " << e.field.toStdString();
            }
        // The second opening only reads. It shows that the values come back from storage in the
        // user's form, and Cancel closes it without sending anything.
        onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
            auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
            ASSERT_TRUE(grid);
            for (const TvEntry& e : entries)
                if (!e.field.isEmpty()) {
                    EXPECT_EQ(attributeValues(grid, {e.caption}), e.shown) << "shown again: " << e.caption.toStdString();
                }
            pressButton(dialog, QStringLiteral("Cancel"));
        });
        click(workspaceTool(workspace, {QStringLiteral("Update attributes")}), QStringLiteral("Update attributes"));
    };

    step("an item in work: a name at its length, two lists, two dates typed in the user's form; a longer name and a "
         "date that is no date refused");
    const WorkspaceWindow items = newWorkspace(QStringLiteral("Item collection"), QString(), kTvSealSet);
    ASSERT_TRUE(items.isValid());
    clickCell(items.tree, findRow(items.tree, kTvItemKey, kTvSealSet), kTvItemKey);
    // Ten characters and 71 more make 81, one past the limit of 80. Its first 80 are the accepted
    // value that follows, so both sides of the limit are tried.
    const QString eightyOne = QStringLiteral("Seal set, ") + QString(71, QLatin1Char('s'));
    // Both refusals, the name and the first date, are followed directly by their correction. Dates
    // are typed in the user's form and expected on the server as month/day/year. The two lists at
    // the end are compared whole and in order, so a missing, added or moved choice fails.
    roundTrip(items, QStringLiteral("ITEM"), {kTvItemKey, QStringLiteral("ITEM.REVISION")}, {kTvSealSet, QStringLiteral("A")},
              {refusal(QStringLiteral("Name"), eightyOne, QStringLiteral("Name holds at most 80 characters; the text typed has 81.")),
               entryTable(QStringLiteral("Name"), eightyOne.left(80), QStringLiteral("ITEM.ITEM_NAME"), eightyOne.left(80), eightyOne.left(80)),
               entryTable(QStringLiteral("Class"), QStringLiteral("Assembly"), QStringLiteral("ITEM.ITEM_CLASS"), QStringLiteral("ASSEMBLY"),
                          QStringLiteral("Assembly")),
               entryTable(QStringLiteral("Generic"), QStringLiteral("Yes"), QStringLiteral("ITEM.GENERIC"), QStringLiteral("Yes"),
                          QStringLiteral("Yes")),
               refusal(QStringLiteral("Effective from"), QStringLiteral("31/02/2026"), QStringLiteral("Effective from: \"31/02/2026\" is not a date.")),
               entryTable(QStringLiteral("Effective from"), userDate(QStringLiteral("04/15/2026")), QStringLiteral("ITEM.DATE_EFF_FROM"),
                          QStringLiteral("04/15/2026"), userDate(QStringLiteral("04/15/2026"))),
               entryTable(QStringLiteral("Effective thru"), userDate(QStringLiteral("12/31/2030")), QStringLiteral("ITEM.DATE_EFF_THRU"),
                          QStringLiteral("12/31/2030"), userDate(QStringLiteral("12/31/2030")))},
              {{QStringLiteral("Class"), {"Part", "Assembly", "Purchased", "Standard", "WBS", "WP"}},
               {QStringLiteral("Generic"), {"Yes", "No"}}});

    step("an order in its collection: a description at its length, a list of priorities, a long reason, a date");
    const WorkspaceWindow orders = newWorkspace(QStringLiteral("Engineering order collection"), QString(), QStringLiteral("EO-2"));
    ASSERT_TRUE(orders.isValid());
    clickCell(orders.tree, findRow(orders.tree, QStringLiteral("EO.EO_ID"), QStringLiteral("EO-2")), QStringLiteral("EO.EO_ID"));
    // 21 characters and 234 more make 255.
    const QString description = QStringLiteral("New gasket supplier: ") + QString(234, QLatin1Char('d'));
    // 1999 letters and a full stop make 2000. The full stop differs from the rest, so a text that
    // lost its end would be seen at a glance.
    const QString reason = QString(1999, QLatin1Char('r')) + QStringLiteral(".");
    // No refusals and no lists this time: the long texts must pass unchanged, and the priority
    // entered as "High" must be stored as "HIGH".
    roundTrip(orders, QStringLiteral("EO"), {QStringLiteral("EO.EO_ID")}, {QStringLiteral("EO-2")},
              {entryTable(QStringLiteral("Description"), description, QStringLiteral("EO.DESCRIPTION"), description, description),
               entryTable(QStringLiteral("Priority"), QStringLiteral("High"), QStringLiteral("EO.PRIORITY"), QStringLiteral("HIGH"),
                          QStringLiteral("High")),
               entryTable(QStringLiteral("Reason for change"), reason, QStringLiteral("EO.REASON_FOR_CHANGE"), reason, reason),
               entryTable(QStringLiteral("Effective from"), userDate(QStringLiteral("09/30/2026")), QStringLiteral("EO.DATE_EFF_FROM"),
                          QStringLiteral("09/30/2026"), userDate(QStringLiteral("09/30/2026")))});

    step("the dialog host's line of a structure: a quantity that is no number and a disposition past its length refused; "
         "a number and a text within the length stored");
    const WorkspaceWindow structure = newWorkspace(QStringLiteral("Item structure"), QString(), QStringLiteral("P-1000"));
    ASSERT_TRUE(structure.isValid());
    const int line = findRow(structure.tree, kTvItemKey, QStringLiteral("P-1100"));
    // Data rows start at 1, so anything lower means the part was not found; the message then lists
    // the rows that are there.
    ASSERT_GT(line, 0) << visibleRows(structure.tree, {kTvItemKey}).join(QStringLiteral(", ")).toStdString();
    clickCell(structure.tree, line, kTvItemKey);
    bool paged = false;
    // The dialog host loads its page once it shows: the user acts once the page is there.
    WhenDialogReady lineDialog(QStringLiteral("frmDialog"), [&](QDialog* dialog) {
        // Checked after the click: if the page never became ready, none of the checks in here
        // would have run, and the test must not pass on that account.
        paged = true;
        // The page's input fields are found by the server's field names, not by their captions.
        auto* quantity = dialog->findChild<QLineEdit*>(QStringLiteral("CHILD_LINKS.QUANTITY"));
        auto* disposition = dialog->findChild<QLineEdit*>(QStringLiteral("CHILD_LINKS.DISPOSITION"));
        ASSERT_TRUE(quantity && disposition);
        // Selecting the old text first makes the typing replace it. Without that, the "3" typed
        // later would be added to "abc" and the quantity refused again.
        const auto typeInto = [](QLineEdit* edit, const QString& text) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        typeInto(quantity, QStringLiteral("abc"));
        // Announced after the typing, unlike in the attributes dialog: here the sentence is
        // expected from OK, not from leaving the field.
        expectBox(QStringLiteral("Quantity: \"abc\" is not a number."));
        pressButton(dialog, QStringLiteral("OK"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(quantity->text(), "abc");
        // Corrected before the next OK, so that the refusal which follows is about the disposition
        // alone.
        typeInto(quantity, QStringLiteral("3"));
        // One character past the limit of 20.
        typeInto(disposition, QString(21, QLatin1Char('u')));
        expectBox(QStringLiteral("Disposition holds at most 20 characters; the text typed has 21."));
        pressButton(dialog, QStringLiteral("OK"));
        EXPECT_TRUE(dialog->isVisible());
        typeInto(disposition, QStringLiteral("Use up"));
        // The quantity was not typed again after the second refusal; the "3" found on the server
        // below shows that the dialog kept it.
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(structure, {QStringLiteral("Update the link to the parent")}), QStringLiteral("Update the link to the parent"));
    EXPECT_TRUE(paged);
    // Looks for the complete line under revision B of the pump, so quantity and disposition must
    // have arrived together on the link to P-1100.
    EXPECT_TRUE(linkedLines(server(), QStringLiteral("ITEM"), {{kTvItemKey, QStringLiteral("P-1000")}, {QStringLiteral("ITEM.REVISION"), QStringLiteral("B")}},
                            QStringLiteral("CHILD_LINKS"), {kTvItemKey, QStringLiteral("CHILD_LINKS.QUANTITY"), QStringLiteral("CHILD_LINKS.DISPOSITION")})
                    .contains(QStringLiteral("P-1100 | 3 | Use up")));
}

}  // namespace journeys
