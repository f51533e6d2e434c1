// Journey: the attributes as the user reads and enters them in their windows. Display
// attributes on a row of a structure shows that row's object in a window that only shows it
// (no value opens an editor, Close is its one button) and leaves the tools as they were. With
// the grouping switched on in the preferences the Attributes tab shows the attributes under
// their groups; a group closed hides its attributes, opened again shows them. A new material
// offers the gravity units its unit allows, and litres as its unit set the volume gravity
// unit: the server keeps what was chosen.

#include "JourneySupport.h"
#include "WorkspacePathsJourneySupport.h"

#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "TestSupport.h"
#include "modEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace journeys {

namespace {

// The captions of the attribute rows the grid shows, in order; a group's header row as
// "[caption]".
QStringList shownAttributeRows(zyl::FlexGrid* grid) {
    // A missing grid gives an empty list, so the caller's comparison fails with a readable message
    // and nothing is dereferenced.
    QStringList rows;
    if (!grid) return rows;
    zyl::FlexGridModel* model = grid->model();
    const int label = grid->ColIndex(QStringLiteral("LABEL"));
    // The label test sits in the loop condition: without a LABEL column the loop never runs and
    // the list stays empty. Walking the visible positions, not all rows, is what makes the
    // attributes of a closed group drop out of the result.
    for (int i = 0; label >= 0 && i < model->visibleRowCount(); ++i) {
        const int r = model->visibleRow(i);
        // The fixed rows at the top are the grid's own headings, not attributes.
        if (r < grid->FixedRows()) continue;
        const QString caption = grid->TextMatrix(r, label);
        // The brackets keep a group apart from an attribute with the same caption: a header row
        // "Status" comes out as "[Status]", an attribute row as "Status".
        rows << (grid->IsSubtotal(r) ? QLatin1Char('[') + caption + QLatin1Char(']') : caption);
    }
    return rows;
}

// The entries of the value list the attribute's editor offers; the entry `choice` is then
// chosen from it, as the user picks it, and the cell left with Tab. Empty when the cell opens
// no list.
QStringList offeredThenChosen(zyl::FlexGrid* grid, const QString& caption, const QString& choice) {
    QStringList entries;
    const int row = findRow(grid, QStringLiteral("LABEL"), caption);
    if (row < 0) return entries;
    clickCell(grid, row, QStringLiteral("DISPLAY_VALUE"));
    // The pause outlasts the double-click interval, so the single click before it and the double
    // click after it are not taken together. With an interval of 400 ms it is 500 ms.
    settle(QApplication::doubleClickInterval() + 100);
    doubleClickCell(grid, row, QStringLiteral("DISPLAY_VALUE"));
    // The outcome of the wait is not tested here: with no editor, or one that is not a combo box,
    // the cast below yields null and the empty list is returned.
    waitFor([&] { return grid->editorWidget() != nullptr; }, 2000);
    auto* combo = qobject_cast<QComboBox*>(grid->editorWidget());
    if (!combo) return entries;
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemText(i).trimmed().isEmpty()) entries << combo->itemText(i);
    // The index comes from the combo box and not from the collected entries, which leave out blank
    // items and so may count differently. A choice that is not offered gives -1: nothing is
    // picked, and the cell is still left.
    const int index = combo->findText(choice);
    if (index >= 0) {
        combo->setFocus();
        combo->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand for whatever listens to it.
        emit combo->activated(index);
    }
    // Tab ends the editing, so the combo box is not touched after this; the entries were copied
    // before.
    QTest::keyClick(combo, Qt::Key_Tab);
    settle();
    return entries;
}

}  // namespace

// The steps share one session and depend on their order: the tools are compared before and after
// the display window, and the grouping must be switched on before the structure on P-1200 is
// opened to show it.
TEST_F(Journey, DisplayAttributesGroupsAndDependentValueLists) {
    ASSERT_TRUE(startAsAnna());

    step("Item structure on P-1000; P-1110 chosen, Display attributes: its values, nothing to edit, Close");
    const WorkspaceWindow pump = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1000"));
    ASSERT_TRUE(pump.isValid());
    const QString key = QStringLiteral("ITEM.ITEM_KEY");
    clickCell(pump.tree, findRow(pump.tree, key, QStringLiteral("P-1110")), key);
    ASSERT_TRUE(waitFor([&] { return paneReady(pump); }, 5000));
    QAction* update = workspaceTool(pump, {QStringLiteral("Update attributes")});
    const bool updateOffered = update && update->isEnabled();
    QString shown;
    QStringList buttons;
    // Starts as true so that the check below fails if the dialog never appears and the handler
    // never sets it.
    bool editorOpened = true;
    // The handler is set up before the click that opens the dialog. It leaves its findings in the
    // locals above, which are checked once the click has returned. A failed ASSERT inside it
    // leaves only the handler, not the test.
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        ASSERT_TRUE(waitFor([&] { return attributeValues(grid, {QStringLiteral("Item")}) == QLatin1String("P-1110"); }, 5000));
        // Read before the attempt to edit, so these are the values the window came up with.
        shown = attributeValues(grid, {QStringLiteral("Item"), QStringLiteral("Revision"), QStringLiteral("Name")});
        editorOpened = editAttribute(grid, QStringLiteral("Name"), QStringLiteral("Changed by a look"));
        // Only visible buttons count: one that exists in the dialog but is hidden would not be
        // offered to the user.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible()) buttons << plainCaption(button->text());
        savePictures(QStringLiteral("-display"));
        pressButton(dialog, QStringLiteral("Close"));
    });
    click(workspaceTool(pump, {QStringLiteral("Display attributes")}), QStringLiteral("Display attributes"));
    EXPECT_EQ(shown, "P-1110 | A | Electric motor 2.2 kW");
    EXPECT_FALSE(editorOpened) << "a displayed value opens no editor";
    EXPECT_EQ(buttons, QStringList{"Close"});
    // The server is asked as well, since an unchanged window alone would not prove that nothing
    // was stored.
    EXPECT_EQ(serverLook().item(QStringLiteral("P-1110"), QStringLiteral("A"), {QStringLiteral("ITEM.ITEM_NAME")}).value(QStringLiteral("ITEM.ITEM_NAME")),
              "Electric motor 2.2 kW");
    EXPECT_EQ(update && update->isEnabled(), updateOffered) << "the tools as they were before";

    step("Tools > Preferences...: the attributes shown in their groups");
    onDialog(QStringLiteral("frmPreferences"), [](QDialog* dialog) {
        auto* grouping = qobject_cast<QCheckBox*>(preferencesField(dialog, QStringLiteral("CHK_GROUPGING")));
        ASSERT_TRUE(grouping);
        // Setting the state, unlike clicking the box, gives the same result whether the grouping
        // was on or off before.
        grouping->setChecked(true);
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(mainTool({QStringLiteral("Tools"), QStringLiteral("Preferences...")}), QStringLiteral("Tools > Preferences..."));

    EXPECT_TRUE(QString::fromUtf8(zyltest::readFile(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylpref.xml")))
                    .contains(QStringLiteral("<CHK_GROUPGING VALUE=\"1\"/>")))
        << "the preferences file keeps the choice";

    step("a structure on P-1200 opened: its Attributes tab shows the groups; General closed hides its attributes, opened shows them");
    const WorkspaceWindow housing = newWorkspace(QStringLiteral("Item structure"), QStringLiteral("Released"), QStringLiteral("P-1200"));
    ASSERT_TRUE(housing.isValid());
    clickCell(housing.tree, findRow(housing.tree, key, QStringLiteral("P-1220")), key);
    ASSERT_TRUE(showPaneTab(housing, QStringLiteral("Attributes")));
    // Fetched anew at each poll, because the pane may have no attribute grid yet or still show
    // another item. After the wait it points to the grid that shows P-1220.
    zyl::FlexGrid* attributes = nullptr;
    ASSERT_TRUE(waitFor([&] {
        attributes = housing.paneAttributes();
        return attributes && attributeValues(attributes, {QStringLiteral("Item")}) == QLatin1String("P-1220");
    }, 8000));
    const QStringList grouped = shownAttributeRows(attributes);
    // The first four rows are checked in order, the other groups only for being there, so their
    // order and their attributes are left open.
    EXPECT_EQ(grouped.mid(0, 4), (QStringList{"[General]", "Item", "Revision", "Name"})) << grouped.join(", ").toStdString();
    for (const char* group : {"[Status]", "[Effectivity]", "[Classification]", "[History]"})
        EXPECT_TRUE(grouped.contains(QLatin1String(group))) << group << ": " << grouped.join(", ").toStdString();
    const int general = findRow(attributes, QStringLiteral("LABEL"), QStringLiteral("General"));
    ASSERT_GE(general, 0);
    clickNodeButton(attributes, general);
    const QStringList closed = shownAttributeRows(attributes);
    // Three things together show that only General closed: its header stays, its attribute Name is
    // gone, and the header of another group is still there.
    EXPECT_TRUE(closed.contains(QStringLiteral("[General]")) && !closed.contains(QStringLiteral("Name")) &&
                closed.contains(QStringLiteral("[Status]")))
        << closed.join(", ").toStdString();
    clickNodeButton(attributes, general);
    // The whole list is compared with the one taken before closing, so order and neighbouring
    // groups count too.
    EXPECT_EQ(shownAttributeRows(attributes), grouped);
    savePictures(QStringLiteral("-groups"));

    step("a material collection; New > New: litres and kilograms offer their own gravity units");
    const WorkspaceWindow materials = newWorkspace(QStringLiteral("Material collection"), QString(), QStringLiteral("MT-1"));
    ASSERT_TRUE(materials.isValid());
    QStringList forKilograms, forLitres;
    QString volumeUnit;
    onDialog(QStringLiteral("frmAttributes"), [&](QDialog* dialog) {
        auto* grid = dialog->findChild<zyl::FlexGrid*>(QStringLiteral("fg"));
        ASSERT_TRUE(grid);
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Material"), QStringLiteral("MT-20")));
        ASSERT_TRUE(typeAttribute(grid, QStringLiteral("Name"), QStringLiteral("Glycol coolant")));
        ASSERT_TRUE(enterAttribute(grid, QStringLiteral("Unit"), QStringLiteral("KG")));
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Unit")}), "Kilogram");
        forKilograms = offeredThenChosen(grid, QStringLiteral("Mass gravity unit"), QStringLiteral("Kilogram"));
        // The unit is changed in the same open window after a mass gravity unit was already
        // chosen, so the second list shows whether the offer follows the unit: first Kilogram and
        // Gram, then only Litre.
        ASSERT_TRUE(enterAttribute(grid, QStringLiteral("Unit"), QStringLiteral("L")));
        EXPECT_EQ(attributeValues(grid, {QStringLiteral("Unit")}), "Litre");
        forLitres = offeredThenChosen(grid, QStringLiteral("Mass gravity unit"), QStringLiteral("Litre"));
        // Kept for the failure message at the end; the check itself reads the server's value.
        volumeUnit = attributeValues(grid, {QStringLiteral("Volume gravity unit")});
        savePictures(QStringLiteral("-material"));
        pressButton(dialog, QStringLiteral("OK"));
    });
    click(workspaceTool(materials, {QStringLiteral("New"), QStringLiteral("New")}), QStringLiteral("New > New"));
    EXPECT_EQ(forKilograms, (QStringList{"Kilogram", "Gram"}));
    EXPECT_EQ(forLitres, QStringList{"Litre"});
    const auto stored = serverLook().query(QStringLiteral("MATERIAL"),
                                           {QStringLiteral("MATERIAL.UNIT"), QStringLiteral("MATERIAL.MASS_GRAVITY_UNIT"),
                                            QStringLiteral("MATERIAL.VOL_GRAVITY_UNIT")},
                                           {{QStringLiteral("MATERIAL.MATERIAL_ID"), QStringLiteral("MT-20")}});
    // Stops the test before first() is called on an empty result. The server holds the code "L"
    // where the window shows "Litre".
    ASSERT_EQ(stored.size(), 1) << "the new material is on the server";
    EXPECT_EQ(stored.first().value(QStringLiteral("MATERIAL.UNIT")), "L");
    EXPECT_EQ(stored.first().value(QStringLiteral("MATERIAL.MASS_GRAVITY_UNIT")), "L");
    EXPECT_EQ(stored.first().value(QStringLiteral("MATERIAL.VOL_GRAVITY_UNIT")), "L") << "litres set the volume gravity unit: "
                                                                                      << volumeUnit.toStdString();
}

}  // namespace journeys
