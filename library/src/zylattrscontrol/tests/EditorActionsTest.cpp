// The editor actions behind a cell's button, through a fake of the control against the
// host's server: the date, unit and density pickers, the storage and route-template lists
// (the real list dialog), the requests they build, and the component actions with their
// allow-list.

#include "AttrsTestSupport.h"
#include "EditorComponentFakes.h"
#include "FakeAttrsControl.h"

#include "clsAttributes.h"
#include "modAttrsControl.h"

#include "Automation.h"
#include "Dialogs.h"
#include "modEnvironment.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// Runs clsAttributes::runEditorAction the way a click on a cell's button does and checks what
// reaches the grid, the control and the call log. A test loads an object type, registers a handler
// that will answer the next modal dialog, and then clicks. The click stores the picker's name and
// the component's identifier in the row, and the rules read them from there, running the picker
// before the component. The request builders are called directly and compared as text. Component
// registrations and the log are shared between tests, so they are reset or undone.
class EditorActionsTest : public ::testing::Test {
protected:
    // The rules need the control before the first click. The log is emptied because the tests
    // compare it as a whole.
    void SetUp() override {
        m_env.setPreferences(false, false);
        m_rules.setControl(&m_control);
        EditorCallLog::calls.clear();
    }
    // Loads the rows of one object type as for an update. A test may load a second type later,
    // after which names of the first can no longer be expected in the grid.
    void load(const char* type) {
        m_control.objectType = QLatin1String(type);
        m_control.attributesGrid.LoadObjectGrid(m_control.grid, attrsSettings(), QLatin1String(type), ObjectStates::Update,
                                                QStringLiteral("UI_ENABLED_UPDATE"), false);
    }
    zyl::FlexGridModel& grid() { return m_control.grid; }
    int row(const char* name) { return rowOf(grid(), QLatin1String(name)); }
    void put(const char* name, const char* key, const QString& text) {
        grid().setTextMatrix(row(name), grid().ColIndex(QLatin1String(key)), text);
    }
    QString value(const char* name) { return cell(grid(), QLatin1String(name), QStringLiteral("VALUE")); }
    // A click on the button of the row's value cell.
    void click(const char* name, const QString& action, const QString& component = QString()) {
        // Both cells are written even when empty, so a component or picker left by an earlier
        // click on the same row does not run again.
        put(name, "UI_EDITOR_ACTION", action);
        put(name, "UI_COMPONENT_ACTION", component);
        // The action is taken from the current row, so the cell is made current before the action
        // runs.
        grid().setRow(row(name));
        grid().setCol(grid().ColIndex(QStringLiteral("DISPLAY_VALUE")));
        m_rules.runEditorAction();
    }
    // Chooses the list dialog's row whose first column is `first` ("" chooses nothing).
    static void chooseInList(const QString& first, QStringList* offered = nullptr) {
        // The handler runs later, inside the picker's modal loop. `first` is therefore copied,
        // while `offered` points to a list that must outlive the click.
        zyltest::whenModalShown([first, offered](QDialog* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                if (offered) *offered << list->topLevelItem(i)->text(0);
                // Sets the selection of each row explicitly, which also clears a row the dialog
                // had selected itself.
                list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == first);
            }
            // Accepts even when no row matched, so an empty choice can be tested apart from a
            // cancelled dialog.
            dialog->accept();
        });
    }

    AttrsEnvironment m_env;
    zyltest::ScriptedDialogsScope m_dialogs;
    FakeAttrsControl m_control;
    // Holds on to the control declared above it, so it has to be destroyed before that control.
    clsAttributes m_rules;
};

TEST_F(EditorActionsTest, DateAndUnitPickersWriteTheChosenValueOrNothing) {
    load("ITEM");
    // Dates are stored as text with the month first, so 3 February 2025 chosen in the calendar
    // becomes "02/03/2025".
    put("ITEM.DATE_EFF_THRU", "VALUE", QStringLiteral("12/31/2024"));
    zyltest::whenModalShown([](QDialog* dialog) {
        dialog->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2025, 2, 3));
        dialog->accept();
    });
    click("ITEM.DATE_EFF_THRU", QStringLiteral("ShowDatePicker"));
    EXPECT_EQ(value("ITEM.DATE_EFF_THRU"), "02/03/2025");
    // Cancelling the second variant of the date picker must leave the date written by the first.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    click("ITEM.DATE_EFF_THRU", QStringLiteral("ShowDatePickerWithoutForever"));
    EXPECT_EQ(value("ITEM.DATE_EFF_THRU"), "02/03/2025");

    put("ITEM.UNIT", "VALUE", QStringLiteral("KG"));
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstUnits"));
        // Finds the unit by the code in the item's user data, because that code is what ends up in
        // the cell, not the visible text.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == QLatin1String("T")) list->setCurrentRow(i);
        dialog->accept();
    });
    click("ITEM.UNIT", QStringLiteral("SelectUOM"));
    EXPECT_EQ(value("ITEM.UNIT"), "T");
    // The list is rejected this time, so T must stay.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    click("ITEM.UNIT", QStringLiteral("SelectUOM"));
    EXPECT_EQ(value("ITEM.UNIT"), "T");

    // An action no picker has, without a component: nothing happens.
    click("ITEM.UNIT", QStringLiteral("NoSuchPicker"));
    EXPECT_EQ(value("ITEM.UNIT"), "T");
    // Neither a cancelled dialog nor the unknown action may raise a message box.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// One dialog fills three rows: the density and its two units. The units are looked up by attribute
// name, and a row that is not found is skipped without stopping the others.
TEST_F(EditorActionsTest, DensityWritesValueAndUnitsInOrderAndSkipsAMissingUnitRow) {
    load("MATERIAL");
    put("MATERIAL.DENSITY", "VALUE", QStringLiteral("7.8"));
    put("MATERIAL.MASS_GRAVITY_UNIT", "VALUE", QStringLiteral("KG"));
    put("MATERIAL.VOL_GRAVITY_UNIT", "VALUE", QStringLiteral("L"));
    // Prepares the answer for one dialog, so it is called again before each click that should be
    // confirmed. The texts are captured by copy because the handler runs after the lambda has
    // returned.
    auto answer = [](const QString& density, const QString& mass, const QString& volume) {
        zyltest::whenModalShown([=](QDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("txtValue"))->setText(density);
            dialog->findChild<QLineEdit*>(QStringLiteral("txtUnit1"))->setText(mass);
            dialog->findChild<QLineEdit*>(QStringLiteral("txtUnit2"))->setText(volume);
            dialog->accept();
        });
    };
    answer(QStringLiteral("7.85"), QStringLiteral("G"), QStringLiteral("ML"));
    click("MATERIAL.DENSITY", QStringLiteral("DefineMaterialDensity"));
    EXPECT_EQ(value("MATERIAL.DENSITY"), "7.85");
    EXPECT_EQ(value("MATERIAL.MASS_GRAVITY_UNIT"), "G");
    EXPECT_EQ(value("MATERIAL.VOL_GRAVITY_UNIT"), "ML");

    // Renaming the row hides the volume unit from the picker while its cell, still holding ML, can
    // be read under the new name.
    put("MATERIAL.VOL_GRAVITY_UNIT", "ATTR_NAME", QStringLiteral("MATERIAL.OTHER"));
    answer(QStringLiteral("2.7"), QStringLiteral("KG"), QStringLiteral("L"));
    click("MATERIAL.DENSITY", QStringLiteral("DefineMaterialDensity"));
    EXPECT_EQ(value("MATERIAL.DENSITY"), "2.7");
    EXPECT_EQ(value("MATERIAL.MASS_GRAVITY_UNIT"), "KG");
    // The answer's L has nowhere to go, and the renamed row keeps ML. Density and mass unit were
    // written all the same.
    EXPECT_EQ(cell(grid(), QStringLiteral("MATERIAL.OTHER"), QStringLiteral("VALUE")), "ML");

    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    click("MATERIAL.DENSITY", QStringLiteral("DefineMaterialDensity"));
    EXPECT_EQ(value("MATERIAL.DENSITY"), "2.7");
}

// A chosen row may fill more than one attribute. Without a choice none of them is touched, even
// though the dialog was accepted.
TEST_F(EditorActionsTest, StorageAndRouteListsWriteOnlyWhatWasChosen) {
    load("HARD_COPY");
    put("HARD_COPY.STORAGE_ID", "VALUE", QStringLiteral("ST-01"));
    QStringList offered;
    chooseInList(QStringLiteral("ST-02"), &offered);
    click("HARD_COPY.STORAGE_ID", QStringLiteral("ShowStorageLocation"));
    // The complete list is offered whatever the cell already contains, here ST-01.
    EXPECT_EQ(offered, (QStringList{"ST-01", "ST-02"}));
    // The identifier and the name come from the same row, so the two cells stay consistent.
    EXPECT_EQ(value("HARD_COPY.STORAGE_ID"), "ST-02");
    EXPECT_EQ(value("HARD_COPY.STORAGE_NAME"), "Archive room 2");
    chooseInList(QString());  // nothing chosen
    // Writes a marker the list does not contain, so any write to the name would be noticed even if
    // the same location were written again.
    put("HARD_COPY.STORAGE_NAME", "VALUE", QStringLiteral("kept"));
    click("HARD_COPY.STORAGE_ID", QStringLiteral("ShowStorageLocation"));
    EXPECT_EQ(value("HARD_COPY.STORAGE_ID"), "ST-02");
    EXPECT_EQ(value("HARD_COPY.STORAGE_NAME"), "kept");

    // The routes of the order's type, through "WFQueryRoutes"; only the identifier is written.
    load("EO");
    // The order type has to be in the grid before the click, because the routes are queried by it.
    put("EO.EO_TYPE", "VALUE", QStringLiteral("ECO"));
    // The handler appends to this list, so the storage locations must be removed first.
    offered.clear();
    chooseInList(QStringLiteral("R-ECO"), &offered);
    click("EO.ROUTE_ID", QStringLiteral("ShowTemplatesList"));
    EXPECT_EQ(offered, QStringList{"R-ECO"});
    EXPECT_EQ(value("EO.ROUTE_ID"), "R-ECO");
    // The description stays empty: choosing a route does not fill the order's own description.
    EXPECT_EQ(value("EO.DESCRIPTION"), "");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// Checks the request texts directly, without sending them. The comparison covers a literal
// fragment, so element order, quote style and empty attributes count as well.
TEST_F(EditorActionsTest, RouteRequestsAreBuiltAsTheServerReadsThem) {
    load("EO");
    zyl::Collection col;
    // The value comes first and the key second. The ampersand tests the escaping: E&CO must appear
    // as E&amp;CO in the request.
    col.Add(QStringLiteral("E&CO"), QStringLiteral("EO_TYPE"));
    // A two by two array with a field name in column 0 of each row. Column 1 stays unset, and the
    // fields appear as empty elements in SELECT_FIELDS.
    zyl::VbArray fields = zyl::VbArray::make2(0, 1, 0, 1);
    fields.set(0, 0, QStringLiteral("ROUTE.ROUTE_ID"));
    fields.set(1, 0, QStringLiteral("ROUTE.DESCRIPTION"));
    col.Add(zyl::vbArray(fields), QStringLiteral("FIELDS"));
    const QString routes = m_rules.buildQueryRoutesRequest(col);
    EXPECT_TRUE(routes.contains(QStringLiteral("<Name>WFQueryRoutes</Name>"))) << routes.toStdString();
    EXPECT_TRUE(routes.contains(QStringLiteral(
        "<OBJECTS><IN_OBJECT ID=\"EO\" TYPE=\"\"><EO.EO_TYPE>E&amp;CO</EO.EO_TYPE></IN_OBJECT><OUT_OBJECT id='ROUTE'/>"
        "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\"><ROUTE.ROUTE_ID></ROUTE.ROUTE_ID><ROUTE.DESCRIPTION>"
        "</ROUTE.DESCRIPTION></SELECT_FIELDS></OBJECTS><PARAMS><MODE>Type</MODE></PARAMS>")))
        << routes.toStdString();

    // The dispatched object's mappings, from the workspace's "TempObjData.xml".
    const QString data = modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("TempObjData.xml");
    // The file pairs names with values: OBJECT_KEY1 supplies the element name ITEM.ITEM_KEY and
    // OBJECT_VALUE1 its content P-1000, and the second pair gives the revision B in the same way.
    zyltest::writeFile(data, "<ROOT><OBJECT_TYPE>ITEM</OBJECT_TYPE><OBJECT_KEY1>ITEM.ITEM_KEY</OBJECT_KEY1>"
                             "<OBJECT_KEY2>ITEM.REVISION</OBJECT_KEY2><OBJECT_VALUE1>P-1000</OBJECT_VALUE1>"
                             "<OBJECT_VALUE2>B</OBJECT_VALUE2></ROOT>");
    const QString mappings = m_rules.buildObjectMappingsRequest(col);
    // Removes the test's file and at the same time sets up the failure case below.
    QFile::remove(data);
    EXPECT_TRUE(mappings.contains(QStringLiteral("<Name>QueryObjectMappings</Name>"))) << mappings.toStdString();
    // The dispatched item comes first as IN_OBJECT, the order with its type follows as IN_OBJECT1,
    // and the route as IN_OBJECT2.
    EXPECT_TRUE(mappings.contains(QStringLiteral(
        "<OBJECTS><IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>P-1000</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION>"
        "</IN_OBJECT><IN_OBJECT1 ID=\"EO\" TYPE=\"\"><EO.EO_TYPE>E&amp;CO</EO.EO_TYPE></IN_OBJECT1><IN_OBJECT2 ID='ROUTE'/>"
        "<SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">")))
        << mappings.toStdString();
    // Without the data file the builder gives an empty request and names the file in an
    // information box, so a caller has to be ready for an empty text.
    EXPECT_EQ(m_rules.buildObjectMappingsRequest(col), "");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.endsWith(QStringLiteral("TempObjData.xml")));
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].icon(), zyl::vb::Information);
}

TEST_F(EditorActionsTest, ComponentsRunAfterThePickerEachByItsOwnIdentifierAndOnlyWhenAllowed) {
    load("ITEM");
    const QString a = QStringLiteral("test.editorA"), b = QStringLiteral("test.editorB");
    // An editor component needs two registrations: one so that it can be created, and one that
    // puts it on the list of allowed identifiers.
    for (const QString& id : {a, b}) {
        zyl::registerComponent(id, [id] { return std::make_shared<FakeEditorComponent>(id); });
        modAttrsControl::registerEditorComponent(id);
    }
    // Registered for creation only. That it runs below shows that its identifier is already
    // allowed without the test adding it.
    zyl::registerComponent(QStringLiteral("zylmodspace.clsRun"), [] { return std::make_shared<FakeModSpaceRun>(); });
    // It could be created, so when it does not run, the allow-list is the reason and not a missing
    // registration.
    zyl::registerComponent(QStringLiteral("evil.thing"), [] { return std::make_shared<FakeEditorComponent>(QStringLiteral("evil")); });

    // The picker first, then the component; no category: state 1.
    m_control.objectState = ObjectStates::Update;
    // The state handed to the component depends on this cell: 1 while the category is empty,
    // otherwise the control's own state, which arrives as 2 for Update.
    put("ITEM.CATEGORY_ID", "VALUE", QString());
    // The dialog writes its own entry into the log, which makes the order of picker and component
    // visible. It is rejected, and the component runs nevertheless.
    zyltest::whenModalShown([](QDialog* dialog) {
        EditorCallLog::calls << QStringLiteral("picker");
        dialog->reject();
    });
    click("ITEM.UNIT", QStringLiteral("SelectUOM"), a);
    EXPECT_EQ(EditorCallLog::calls, (QStringList{"picker", "test.editorA.Invoke AObjectState=1"}));
    EXPECT_EQ(m_control.invokeRequest, "<Method><Name>test.editorA</Name></Method>");
    // The component also finds the clicked attribute's value among the control's parameters, under
    // the name CategoryNAME.
    EXPECT_EQ(zyl::vbText(m_control.params.item(QStringLiteral("CategoryNAME"))), value("ITEM.UNIT"));

    // Another identifier runs its own component; with a category the control's state.
    EditorCallLog::calls.clear();
    put("ITEM.CATEGORY_ID", "VALUE", QStringLiteral("C-7"));
    // An empty action means no dialog opens, so no handler is registered for this click.
    click("ITEM.ITEM_NAME", QString(), b);
    EXPECT_EQ(EditorCallLog::calls, QStringList{"test.editorB.Invoke AObjectState=2"});

    // The modification space runs only the methods it offers as editor actions.
    EditorCallLog::calls.clear();
    // For this component the editor action is the name of the method to run. OpenSpace is offered
    // and logged, while DeleteAll is refused with a message naming it.
    click("ITEM.ITEM_NAME", QStringLiteral("OpenSpace"), QStringLiteral("zylmodspace.clsRun"));
    click("ITEM.ITEM_NAME", QStringLiteral("DeleteAll"), QStringLiteral("zylmodspace.clsRun"));
    EXPECT_EQ(EditorCallLog::calls, QStringList{"clsRun.OpenSpace"});
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.contains(QStringLiteral("DeleteAll")));

    // A component that is not an editor component is refused, not created.
    zyltest::scriptedDialogs().clear();
    click("ITEM.ITEM_NAME", QString(), QStringLiteral("evil.thing"));
    // The log still holds just the entry from before, so the refused component was not invoked.
    EXPECT_EQ(EditorCallLog::calls, QStringList{"clsRun.OpenSpace"});
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.contains(QStringLiteral("evil.thing")));

    // Both registrations are undone, otherwise later tests would find these identifiers still
    // allowed.
    for (const QString& id : {a, b}) {
        zyl::unregisterComponent(id);
        modAttrsControl::unregisterEditorComponent(id);
    }
    zyl::unregisterComponent(QStringLiteral("zylmodspace.clsRun"));
    zyl::unregisterComponent(QStringLiteral("evil.thing"));
}

}  // namespace
