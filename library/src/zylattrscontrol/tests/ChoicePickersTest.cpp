// The pickers that choose rather than type, through a fake of the control: the query
// manager (a fake under its identifier, raising DialogCompleted on demand), the file picker,
// the distribution-step lists (the real list dialog against the host's server) and the
// events of the kept components.

#include "AttrsTestSupport.h"
#include "EditorComponentFakes.h"
#include "FakeAttrsControl.h"

#include "clsAttributes.h"
#include "clsQueryWrapper.h"
#include "zylquery.h"

#include "Automation.h"
#include "Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// Drives clsAttributes through a FakeAttrsControl and reads the outcome back from the VALUE cells
// of the control's grid. A case loads an object type, makes the row under test current, and
// arranges the answer: a payload, a planned file or a handler for the next modal dialog. The list
// dialogs block until they are closed, so their handler is registered before the picker is called,
// while the query manager returns at once and delivers its choice later. The call log and the
// component registry outlive a single test, so the fixture resets what it uses of them.
class ChoicePickersTest : public ::testing::Test {
protected:
    // The rules get their control before a test body runs, since the pickers read and write the
    // grid through it. The call log is static and is compared as a whole list, so entries left by
    // an earlier test would break those comparisons.
    void SetUp() override {
        m_env.setPreferences(false, false);
        m_rules.setControl(&m_control);
        EditorCallLog::calls.clear();
        // Registered as a factory under the identifier the wrapper itself supplies, so the code
        // under test creates the fake without knowing it. The tests reach the created instance
        // through FakeQueryManager::last.
        zyl::registerComponent(clsQueryWrapper::queryManagerProgId(), [] { return std::make_shared<FakeQueryManager>(); });
    }
    // Removes the registration by identifier, whichever component stands there at the end, so it
    // does not leak into the next test.
    void TearDown() override { zyl::unregisterComponent(clsQueryWrapper::queryManagerProgId()); }
    // Fills the grid as for updating an object of the given type. It has to run before put, select
    // or value, because these look up their row by attribute name in the loaded grid.
    void load(const char* type) {
        m_control.objectType = QLatin1String(type);
        m_control.attributesGrid.LoadObjectGrid(m_control.grid, attrsSettings(), QLatin1String(type), ObjectStates::Update,
                                                QStringLiteral("UI_ENABLED_UPDATE"), false);
    }
    zyl::FlexGridModel& grid() { return m_control.grid; }
    int row(const char* name) { return rowOf(grid(), QLatin1String(name)); }
    // Writes a grid cell directly, without running any rule. The key names a column, so the same
    // helper sets values, length limits and editor actions.
    void put(const char* name, const char* key, const QString& text) {
        grid().setTextMatrix(row(name), grid().ColIndex(QLatin1String(key)), text);
    }
    // Reads VALUE, which is a separate cell from DISPLAY_VALUE. A test that needs both to agree
    // has to set both.
    QString value(const char* name) { return cell(grid(), QLatin1String(name), QStringLiteral("VALUE")); }
    // The pickers take no attribute name and work on the grid's current cell, so a test moves
    // there first.
    void select(const char* name) {
        grid().setRow(row(name));
        grid().setCol(grid().ColIndex(QStringLiteral("DISPLAY_VALUE")));
    }
    // Checks the list dialog's rows whose first column is among `names` and confirms (or
    // cancels); `checked` receives the rows checked when the dialog opened.
    static void checkInList(const QStringList& names, bool confirm, QStringList* checked = nullptr) {
        // Registers the handler for a dialog that opens later, so this call must precede the
        // picker. The names are captured by copy, but `checked` is a plain pointer whose target
        // must live until the picker returns.
        zyltest::whenModalShown([=](QDialog* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lstObjects"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = list->topLevelItem(i);
                // Read before the next statement overwrites the state, otherwise the list would
                // show the test's choice instead of the picker's pre-selection.
                if (checked && item->checkState(0) == Qt::Checked) *checked << item->text(0);
                // Sets unlisted rows to unchecked as well, so a pre-checked name does not survive:
                // with anna and carla checked and {anna, ben} asked for, carla is cleared.
                item->setCheckState(0, names.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
            }
            // Closing the dialog ends its modal loop and lets the waiting picker continue with the
            // accepted or rejected result.
            if (confirm) dialog->accept();
            else dialog->reject();
        });
    }

    AttrsEnvironment m_env;
    zyltest::ScriptedDialogsScope m_dialogs;
    FakeAttrsControl m_control;
    // Declared after the control whose address it is given, so it is destroyed first and does not
    // outlive that control.
    clsAttributes m_rules;
};

// The picker works in two phases: the call opens the manager and returns, and the attribute
// changes when the manager reports completion. The fake lets the test trigger that second phase
// with payloads of its own.
TEST_F(ChoicePickersTest, TheQueryManagerOffersItemsAndWritesTheFirstKeyOfTheChoice) {
    load("ITEM");
    select("ITEM.ITEM_NAME");
    EXPECT_EQ(m_rules.ShowQueryManager(), "");
    ASSERT_NE(FakeQueryManager::last, nullptr);
    EXPECT_EQ(FakeQueryManager::last->criteria.visibleKeys(), QStringList{"ITEM"});
    // Compares the whole log, so the order counts too: the object is set before the manager is
    // shown, and the criterion's field, operator and value are in place before it is applied.
    EXPECT_EQ(EditorCallLog::calls, (QStringList{"multi 0", "object ITEM 1", "show BP", "field ITEM.ITEM_CLASS",
                                                 "operator is", "value 5, Tool", "apply"}));
    struct Case {
        const char* what;
        const char* payload;
        const char* value;
    };
    // The order of the cases matters, because the grid is not reset between them. The first writes
    // P-1100, and the others must leave it there. Its payload carries two keys, of which the first
    // is written and the revision A is ignored.
    const Case cases[] = {
        {"a choice", "<ZYL_PDM_OBJECT><KEYS><ITEM.ITEM_KEY VALUE=\"P-1100\"/><ITEM.REVISION VALUE=\"A\"/></KEYS></ZYL_PDM_OBJECT>",
         "P-1100"},
        {"no choice", "", "P-1100"},
        {"no keys", "<ZYL_PDM_OBJECT><ATTRS/></ZYL_PDM_OBJECT>", "P-1100"},
        {"not XML", "<ZYL_PDM_OBJECT><KEYS>", "P-1100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opens the picker again for each payload, so that the completion belongs to a request
        // that is still waiting for its answer.
        m_rules.ShowQueryManager();
        ASSERT_NE(FakeQueryManager::last, nullptr);
        FakeQueryManager::last->complete(QLatin1String(c.payload));
        EXPECT_EQ(value("ITEM.ITEM_NAME"), QLatin1String(c.value));
    }

    // The loop above has logged several openings, which would spoil the exact comparison below.
    EditorCallLog::calls.clear();
    load("MODIFICATION");
    m_rules.ShowQueryManagerForModification();
    EXPECT_EQ(FakeQueryManager::last->criteria.visibleKeys(), QStringList{"MODIFICATION"});
    // No criterion is preset for a modification, so the log ends after the manager is shown,
    // without field, operator, value or apply.
    EXPECT_EQ(EditorCallLog::calls, (QStringList{"multi 0", "object MODIFICATION 1", "show BP"}));
    // Covers the whole test: payloads without keys and text that is not XML are ignored without a
    // message box.
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// The item picker through the real query manager, against the host's server: only "ITEM"
// is offered, the preset criterion shows as "Tool"; the user searches for P-1000 instead,
// chooses its row, and its first key is written into the attribute.
TEST_F(ChoicePickersTest, TheItemPickerThroughTheQueryManagerWritesTheChosenKey) {
    registerZylQueryComponent();  // in place of the fake
    load("ITEM");
    select("ITEM.ITEM_NAME");
    // A known old value makes it visible that the choice replaces the content.
    put("ITEM.ITEM_NAME", "VALUE", QStringLiteral("old"));
    EXPECT_EQ(m_rules.ShowQueryManager(), "");
    QDialog* window = nullptr;
    // The picker does not hand out its window, so it is searched among the application's top-level
    // widgets. The visibility check skips a hidden window of the same name.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmQueryManager") && widget->isVisible()) window = qobject_cast<QDialog*>(widget);
    ASSERT_NE(window, nullptr);
    // The window is modal, yet the call has already returned, so the test can operate its controls
    // directly and needs no modal handler.
    EXPECT_TRUE(window->isModal());
    auto* objects = window->findChild<QComboBox*>(QStringLiteral("cboObject"));
    ASSERT_EQ(objects->count(), 1);
    EXPECT_EQ(objects->itemText(0), "Item");  // by its caption
    auto* conditions = window->findChild<QListWidget*>(QStringLiteral("lstConditions"));
    ASSERT_EQ(conditions->count(), 1);
    EXPECT_EQ(conditions->item(0)->text(), "Class is Tool");

    // Drops the preset class condition first, otherwise the search for P-1000 would also be
    // limited to tools.
    window->findChild<QPushButton*>(QStringLiteral("cmdClear"))->click();
    auto* field = window->findChild<QComboBox*>(QStringLiteral("cboField"));
    // Selects by the stored field name, not by the caption. findData gives -1 for an unknown name,
    // which the assertion after it catches.
    field->setCurrentIndex(field->findData(QStringLiteral("ITEM.ITEM_KEY")));
    ASSERT_GE(field->currentIndex(), 0);
    window->findChild<QLineEdit*>(QStringLiteral("txtValue"))->setText(QStringLiteral("P-1000"));
    window->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
    window->findChild<QPushButton*>(QStringLiteral("cmdFind"))->click();
    auto* rows = window->findChild<QTreeWidget*>(QStringLiteral("grdResults"));
    ASSERT_GE(rows->topLevelItemCount(), 1);  // one row per revision
    // Since the rows agree on the key, selecting the first one gives the same result whatever the
    // order of the revisions.
    for (int i = 0; i < rows->topLevelItemCount(); ++i) EXPECT_EQ(rows->topLevelItem(i)->text(0), "P-1000");
    rows->topLevelItem(0)->setSelected(true);
    window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(value("ITEM.ITEM_NAME"), "P-1000");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
    // Deferred deletions wait for an event loop that the test does not run. Sending them here
    // destroys the manager while the fixture's objects still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the released manager
}

// The refused and the cancelled attempt come before the successful one, so "old" must survive both
// before it is replaced.
TEST_F(ChoicePickersTest, TheFilePickerWritesAnExistingFileOnly) {
    load("ITEM");
    select("ITEM.ELEMENT_ID");
    put("ITEM.ELEMENT_ID", "VALUE", QStringLiteral("old"));
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/drawing.pdf");
    // The file has to exist on disk, because existence is what separates it from missing.pdf in
    // the same folder.
    zyltest::writeFile(file, "%PDF");

    m_control.plannedFile = dir.path() + QStringLiteral("/missing.pdf");
    m_rules.ShowFileName();
    EXPECT_EQ(value("ITEM.ELEMENT_ID"), "old");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].text, "Illegal file name");

    m_control.plannedFile.clear();  // cancelled: the value stays
    m_rules.ShowFileName();
    EXPECT_EQ(value("ITEM.ELEMENT_ID"), "old");

    // The full path is stored exactly as the control returned it.
    m_control.plannedFile = file;
    m_rules.ShowFileName();
    EXPECT_EQ(value("ITEM.ELEMENT_ID"), file);
}

// A list is stored as one text with "; " after each name, the last included. Reading "anna; carla;
// " therefore pre-checks two names, and confirming anna and ben writes "anna; ben; ".
TEST_F(ChoicePickersTest, DistributionListsJoinTheCheckedNames) {
    load("EO_ROUTE_DISTRIBUTION_STEP");
    const char* usersRow = "EO_ROUTE_DISTRIBUTION_STEP.DISTRIBUTION_USERS";
    select(usersRow);
    put(usersRow, "DISPLAY_VALUE", QStringLiteral("anna; carla; "));
    put(usersRow, "VALUE", QStringLiteral("anna; carla; "));
    QStringList checked;
    checkInList({"anna", "ben"}, true, &checked);
    m_rules.ShowUsersListForDistributeStep();
    EXPECT_EQ(checked, (QStringList{"anna", "carla"}));
    EXPECT_EQ(value(usersRow), "anna; ben; ");

    // Checks dave before rejecting, so an unchanged value proves that the check marks of a
    // cancelled dialog are dropped.
    checkInList({"dave"}, false);  // cancelled
    m_rules.ShowUsersListForDistributeStep();
    EXPECT_EQ(value(usersRow), "anna; ben; ");

    // A list longer than the attribute is refused whole, not cut in a name.
    put(usersRow, "VALUE_LEN", QStringLiteral("8"));
    // "anna; ben; " has 11 characters against a limit of 8, and cutting it would leave "anna; be".
    // The same names are already stored, so the refusal shows in the message rather than in the
    // value.
    checkInList({"anna", "ben"}, true);
    m_rules.ShowUsersListForDistributeStep();
    EXPECT_EQ(value(usersRow), "anna; ben; ");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_TRUE(zyltest::scriptedDialogs().records()[0].text.contains(QStringLiteral("at most 8")));

    // The groups list; a length that is no number shows the picker's place.
    zyltest::scriptedDialogs().clear();
    const char* groupsRow = "EO_ROUTE_DISTRIBUTION_STEP.DISTRIBUTION_GROUPS";
    select(groupsRow);
    checkInList({"REVIEWERS"}, true);
    m_rules.ShowGroupsListForDistributeStep();
    EXPECT_EQ(value(groupsRow), "REVIEWERS; ");
    // The length cannot be converted to a number, so the picker fails before it writes. The error
    // is reported with class and method in the details, and the earlier group stays.
    put(groupsRow, "VALUE_LEN", QStringLiteral("x"));
    checkInList({"DESIGNERS"}, true);
    m_rules.ShowGroupsListForDistributeStep();
    EXPECT_EQ(value(groupsRow), "REVIEWERS; ");
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].details, "clsAttributes:ShowGroupsListForDistributeStep");

    // The pre-selection of a text without a separator is empty.
    put(groupsRow, "DISPLAY_VALUE", QStringLiteral("REVIEWERS"));
    EXPECT_EQ(zyl::toArray(m_rules.splitDisplayValue()).toStringList(), QStringList{""});
    put(groupsRow, "DISPLAY_VALUE", QString());
    // An empty display value gives no array at all, unlike the one-element array above, so a
    // caller has to check for a valid result before reading elements.
    EXPECT_FALSE(m_rules.splitDisplayValue().isValid());
}

// Each component runs from the row's action cell and leaves its request in the control. The second
// request replaces the first instead of being appended to it.
TEST_F(ChoicePickersTest, KeptComponentsHandTheirRequestToTheNextSave) {
    load("EO");
    zyl::registerComponent(QStringLiteral("zylwfmaxduration.Iclsmaxduration"), [] { return std::make_shared<FakeMaxDuration>(); });
    zyl::registerComponent(QStringLiteral("zylerp.iclserp"), [] { return std::make_shared<FakeSendToProduction>(); });
    select("EO.PRIORITY");
    // With an empty editor action no picker runs first, so the request can come only from the
    // component.
    put("EO.PRIORITY", "UI_EDITOR_ACTION", QString());
    put("EO.PRIORITY", "UI_COMPONENT_ACTION", QStringLiteral("zylwfmaxduration.Iclsmaxduration"));
    m_rules.runEditorAction();
    EXPECT_EQ(m_control.invokeRequest, "<Method><Name>SetMaxDuration</Name></Method>");
    put("EO.PRIORITY", "UI_COMPONENT_ACTION", QStringLiteral("zylerp.iclserp"));
    m_rules.runEditorAction();
    EXPECT_EQ(m_control.invokeRequest, "<Method><Name>SendToErp</Name></Method>");
    // The log was not cleared between the two actions, so it also proves that each identifier ran
    // its own component once and in this order.
    EXPECT_EQ(EditorCallLog::calls, (QStringList{"maxduration control 1", "erp 7 EO control"}));
    // TearDown removes the query manager alone, so these two registrations are taken back here.
    zyl::unregisterComponent(QStringLiteral("zylwfmaxduration.Iclsmaxduration"));
    zyl::unregisterComponent(QStringLiteral("zylerp.iclserp"));
}

}  // namespace
