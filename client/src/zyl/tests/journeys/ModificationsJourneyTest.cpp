// Journey: the modifications window as anna, a manager, uses it. Each modification's states
// read as their captions in the list, the property pane and the print ("Open", never the
// stored "OPEN"); each tool of the window's bar either does what it says, as the server then
// holds it, or stands disabled with its tip saying why ("Perform the modification", which no
// request of the server performs).

#include "JourneySupport.h"
#include "PdmTestServer.h"

#include "FlexGrid.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>

namespace journeys {

// Works through the modifications window in one run, on MOD-1 and on a MOD-7 it creates and
// deletes again. What the user reads (list, property pane, print) is checked for captions, while
// the modification lambda asks the server for the stored values. Changes go through the attributes
// dialog, whose handler is set before the click that opens it, and are then looked for on the
// server and in the list. The tools follow the chosen row, so a row is clicked before they are
// checked or used.
TEST_F(Journey, TheModificationsReadTheirStatesByCaptionAndEachToolActsOrSaysWhyNot) {
    ASSERT_TRUE(startAsAnna());

    step("Modifications > Show Modifications...: the list reads each state by its caption");
    click(mainTool({QStringLiteral("Modifications"), QStringLiteral("Show Modifications...")}),
          QStringLiteral("Modifications > Show Modifications..."));
    QWidget* window = nullptr;
    // The pointer is set inside the condition, so the window found by the last try is the one used
    // afterwards.
    ASSERT_TRUE(waitFor([&] { return (window = shownWindow(QStringLiteral("frmModSpace"))) != nullptr; }, 5000));
    const QString id = QStringLiteral("MODIFICATION.MODIFICATION_ID");
    zyl::FlexGrid* list = nullptr;
    // The window has several grids. The list is the first visible one with a column for the
    // modification identifier.
    for (zyl::FlexGrid* g : window->findChildren<zyl::FlexGrid*>())
        if (g->isVisible() && !list && g->ColIndex(id) >= 0) list = g;
    ASSERT_TRUE(list);
    // The window can show before its rows have arrived, so nothing is read until MOD-1 is there.
    ASSERT_TRUE(waitFor([&] { return findRow(list, id, QStringLiteral("MOD-1")) >= 0; }, 5000));
    const QStringList columns{id, QStringLiteral("MODIFICATION.STATUS"), QStringLiteral("MODIFICATION.MBC_STATUS")};
    EXPECT_TRUE(headers(list).contains(QStringLiteral("Modification status"))) << headers(list).join(" / ").toStdString();
    // The row is compared as a whole and with its case, so a stored "OPEN" in either column would
    // not match.
    EXPECT_TRUE(shownRows(list, columns).contains(QStringLiteral("MOD-1 | Open | Open")))
        << shownRows(list, columns).join(" / ").toStdString();
    savePictures(QStringLiteral("-list"));

    step("MOD-1 chosen: the property pane reads its states by their captions");
    clickCell(list, findRow(list, id, QStringLiteral("MOD-1")), id);
    zyl::FlexGrid* pane = nullptr;
    const QStringList states{QStringLiteral("Status"), QStringLiteral("Modification status")};
    EXPECT_TRUE(waitFor(
        [&] {
            // The pane is known by its content, not by a name: any visible grid other than the
            // list that reads both states by caption will do.
            for (zyl::FlexGrid* g : window->findChildren<zyl::FlexGrid*>())
                if (g != list && g->isVisible() && attributeValues(g, states) == QLatin1String("Open | Open")) pane = g;
            return pane != nullptr;
        },
        5000))
        << "the property pane shows the states as the list does";

    step("Print: the states printed by their captions");
    click(tool(window, {QStringLiteral("Print")}), QStringLiteral("Print"));
    QWidget* preview = nullptr;
    ASSERT_TRUE(waitFor([&] { return (preview = shownWindow(QStringLiteral("zylReportPreview"))) != nullptr; }, 5000));
    // The folder and the PDF in it are deleted with this object, so the file has to be read before
    // the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("modifications.pdf"));
    // The answer to the file dialog is laid ready before the click that asks for it.
    expectSaveFile(QStringLiteral("Save as PDF"), pdf);
    click(tool(preview, {QStringLiteral("Save as PDF")}), QStringLiteral("Save as PDF"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString printed = pdfLines(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(printed.contains(QStringLiteral("Open"))) << printed.toStdString();
    // Finding "Open" is not enough, since a stored value could be printed beside it. This check
    // wants no stored text anywhere on the pages.
    EXPECT_TRUE(storedTextsIn(printed).isEmpty()) << storedTextsIn(printed).join(", ").toStdString() << " in\n" << printed.toStdString();
    preview->close();

    step("Perform the modification and Open in collection: shown, not offered, the tip says why");
    // Asks the server anew on each call, so it can be used before and after a change. For an
    // unknown identifier the result is empty, which later proves the deletion.
    const auto modification = [&](const QString& key) {
        return serverLook()
            .query(QStringLiteral("MODIFICATION"),
                   {id, QStringLiteral("MODIFICATION.DESCRIPTION"), QStringLiteral("MODIFICATION.STATUS"),
                    QStringLiteral("MODIFICATION.MBC_STATUS")},
                   {{id, key}})
            .value(0);
    };
    clickCell(list, findRow(list, id, QStringLiteral("MOD-1")), id);
    // Waiting for a tool that does become enabled shows that the bar has caught up with the chosen
    // row. Only then does a disabled tool below mean something.
    ASSERT_TRUE(waitFor([&] { return tool(window, {QStringLiteral("Update the modification")})->isEnabled(); }, 5000))
        << "anna's modification is hers to change";
    for (const auto& [caption, why] :
         {std::pair{QStringLiteral("Perform the modification"), QStringLiteral("the server takes no request")},
          std::pair{QStringLiteral("Open in collection"), QStringLiteral("no collection workspace shows them")}}) {
        QAction* shown = tool(window, {caption});
        ASSERT_TRUE(shown) << caption.toStdString() << " is on the bar";
        EXPECT_FALSE(shown->isEnabled()) << caption.toStdString();
        // Only a part of the tip is compared, the part that gives the reason.
        EXPECT_TRUE(shown->toolTip().contains(why)) << shown->toolTip().toStdString();
    }
    // The server still holds the stored form "OPEN", the same state the window shows as "Open".
    EXPECT_EQ(modification(QStringLiteral("MOD-1")).value(QStringLiteral("MODIFICATION.MBC_STATUS")), "OPEN");

    step("Update the modification: a new description, on the server and in the list");
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        // The edit waits until the old description is shown, so that it changes the loaded record
        // and not a grid still being filled.
        ASSERT_TRUE(waitFor([&] { return attributeValues(grid, {QStringLiteral("Description")}) == QLatin1String("Housing rework"); }, 5000));
        EXPECT_EQ(attributeValues(grid, states), "Open | Open");
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Description"), QStringLiteral("Housing rework, second issue")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(window, {QStringLiteral("Update the modification")}), QStringLiteral("Update the modification"));
    // Read without waiting, because the dialog has been answered and the change stored by the time
    // the click returns. The list gets a wait of its own, as it may refresh later.
    EXPECT_EQ(modification(QStringLiteral("MOD-1")).value(QStringLiteral("MODIFICATION.DESCRIPTION")), "Housing rework, second issue");
    EXPECT_TRUE(waitFor([&] { return shownRows(list, {id, QStringLiteral("MODIFICATION.DESCRIPTION")}).contains(QStringLiteral("MOD-1 | Housing rework, second issue")); }, 5000))
        << shownRows(list, columns).join(" / ").toStdString();

    step("Add an action: a new modification, open, on the server and in the list");
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        // Only the identifier and the description are typed. The state is left alone, so the
        // "OPEN" found later was given to the new modification without the user.
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Modification identifier"), QStringLiteral("MOD-7")));
        ASSERT_TRUE(editAttribute(grid, QStringLiteral("Description"), QStringLiteral("Seal kit change")));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(tool(window, {QStringLiteral("Add an action")}), QStringLiteral("Add an action"));
    EXPECT_EQ(modification(QStringLiteral("MOD-7")).value(QStringLiteral("MODIFICATION.STATUS")), "OPEN") << "the new modification is on the server";
    EXPECT_TRUE(waitFor([&] { return findRow(list, id, QStringLiteral("MOD-7")) >= 0; }, 5000)) << shownRows(list, columns).join(" / ").toStdString();
    // The new row has to follow the same rule as the loaded ones and read its state by the
    // caption.
    EXPECT_TRUE(shownRows(list, {id, QStringLiteral("MODIFICATION.STATUS")}).contains(QStringLiteral("MOD-7 | Open")))
        << shownRows(list, columns).join(" / ").toStdString();
    savePictures(QStringLiteral("-added"));

    step("Delete the modification: asked, naming it; gone from the server and the list");
    // MOD-7 has to be the chosen row, since the delete tool acts on the choice. MOD-1 must not be
    // the one removed.
    clickCell(list, findRow(list, id, QStringLiteral("MOD-7")), id);
    ASSERT_TRUE(waitFor([&] { return tool(window, {QStringLiteral("Delete the modification")})->isEnabled(); }, 5000));
    // The question has to name MOD-7, which confirms the target before OK is given.
    expectBox(QStringLiteral("Do you want to delete Modification MOD-7"), zyl::vb::OK);
    click(tool(window, {QStringLiteral("Delete the modification")}), QStringLiteral("Delete the modification"));
    // An empty result means the server found no such row. The list is checked separately, with a
    // wait.
    EXPECT_TRUE(modification(QStringLiteral("MOD-7")).isEmpty()) << "MOD-7 is deleted on the server";
    EXPECT_TRUE(waitFor([&] { return findRow(list, id, QStringLiteral("MOD-7")) < 0; }, 5000)) << shownRows(list, columns).join(" / ").toStdString();
    window->close();
}

}  // namespace journeys
