// The grid loading and the cell editors, through a fake of the control: the settings file
// and the template defaults, the list and button of a value cell, the length limit, the
// typing rules, and the date picker on a cell.

#include "AttrsTestSupport.h"
#include "FakeAttrsControl.h"

#include "clsAttributes.h"
#include "clsAttributesGrid.h"

#include "Dialogs.h"
#include "Variant.h"
#include "clsSharedRes.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QFile>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// The resource is created on the first call and then shared, so expected texts come from the same
// strings as the messages and need no copy here.
QString ceText(const QString& key) {
    static clsSharedRes resource;
    return resource.strResString(key);
}

class CellEditorsTest : public ::testing::Test {
protected:
    // The rules work through the control, so it must be set before load asks them to fill the
    // grid. Cache and grouping are off, which means each load builds a plain grid.
    void SetUp() override {
        m_env.setPreferences(false, false);
        m_rules.setControl(&m_control);
        load("ITEM", "UI_ENABLED_UPDATE");
    }
    // Sets what the rules read from the control, then loads. The call counter is cleared just
    // before, so it counts this load alone and not the one SetUp made.
    void load(const char* type, const char* mode, const QString& defaultId = QString()) {
        m_control.objectType = QLatin1String(type);
        m_control.modeUI = QLatin1String(mode);
        m_control.defaultId = defaultId;
        m_control.supportGrouping = false;
        m_control.setValuesCalls = 0;
        m_rules.LoadAttributesGrid();
    }
    zyl::FlexGridModel& grid() { return m_control.grid; }
    int row(const char* name) { return rowOf(grid(), QLatin1String(name)); }
    void put(int r, const char* key, const QString& text) { grid().setTextMatrix(r, grid().ColIndex(QLatin1String(key)), text); }
    // The editor opened on the value cell of the row.
    void edit(int r) {
        // The cell has to be the current one before EditCell opens the editor on it. A failed
        // assertion here leaves only this helper; the test itself goes on.
        grid().setRow(r);
        grid().setCol(grid().ColIndex(QStringLiteral("DISPLAY_VALUE")));
        ASSERT_TRUE(grid().EditCell());
    }
    // Replaces the editor's whole text in one go and runs the typing rules by a direct call, so
    // the text is the full content so far and not one key. Open the editor with edit first.
    void type(const QString& text) {
        grid().setEditText(text);
        m_rules.setCellEditor();
    }

    AttrsEnvironment m_env;
    zyltest::ScriptedDialogsScope m_dialogs;
    // The rules hold a pointer to the control, so the control is declared first and is destroyed
    // after them.
    FakeAttrsControl m_control;
    clsAttributes m_rules;
};

TEST_F(CellEditorsTest, LoadingAppliesTemplateDefaultsByMode) {
    struct Case {
        const char* mode;
        const char* defaultId;
        int calls;
        const char* itemClass;  // ITEM.ITEM_CLASS afterwards
    };
    // Creating applies defaults even without a template name, and multi-update ignores a name it
    // is given. Editing the defaults applies them only for a named template: "Standard" gives
    // "PART", an empty name leaves the class empty.
    const Case cases[] = {{"UI_ENABLED_CREATE", "", 1, "PURCHASED"},
                          {"UI_ENABLED_MULTI", "Standard", 0, ""},
                          {"UI_ENABLED_DEFAULTS", "", 0, ""},
                          {"UI_ENABLED_DEFAULTS", "Standard", 1, "PART"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.defaultId);
        load("ITEM", c.mode, QLatin1String(c.defaultId));
        EXPECT_EQ(m_control.setValuesCalls, c.calls);
        EXPECT_EQ(cell(grid(), QStringLiteral("ITEM.ITEM_CLASS"), QStringLiteral("VALUE")), QLatin1String(c.itemClass));
    }
    // The row count is that of the last load in the loop.
    EXPECT_EQ(columnTexts(grid(), QStringLiteral("ATTR_NAME")).size(), 18);
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

TEST_F(CellEditorsTest, AMissingSettingsFileIsReportedAndTheGridStillBuilt) {
    const QString path = AttrsEnvironment::settingsFolder() + QStringLiteral("zylAttrsControl.xml");
    // Restores the settings file in its destructor, so the other tests find it again even when an
    // assertion ends this one early.
    struct PutBack {
        QString path;
        // Initialised from the member path, which must therefore stay declared above it. It reads
        // the file at construction, so the object has to exist before the file is removed.
        QByteArray shipped = zyltest::readFile(path);
        ~PutBack() { zyltest::writeFile(path, shipped); }
    } putBack{path};
    QFile::remove(path);
    load("ITEM", "UI_ENABLED_UPDATE");
    // Only the fixed rows remain, so there are no attribute rows.
    EXPECT_EQ(grid().Rows(), grid().FixedRows());  // an empty grid, no second error
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    const auto box = zyltest::scriptedDialogs().records()[0];
    // The message is the resource text with the full path joined on directly, and it is an
    // information box, not an error report.
    EXPECT_EQ(box.text, ceText(QStringLiteral("MSG_UNABLE_TO_LOAD_XML_FILE")) + path);
    EXPECT_EQ(box.title, ceText(QStringLiteral("LBL_ZYL_TITLE")));
    EXPECT_EQ(box.icon(), zyl::vb::Information);
}

TEST_F(CellEditorsTest, TheLengthLimitFollowsTypeAndLengthAndCutsNothing) {
    struct Case {
        const char* type;
        const char* length;
        int limit;
    };
    const int r = row("ITEM.ITEM_NAME");
    // The type matches in either case, and a length of "20.7" is cut to 20. An empty length or a
    // type other than string gives 0, which stands for no limit.
    for (const Case& c : {Case{"STRING", "20", 20}, Case{"string", "20.7", 20}, Case{"STRING", "", 0}, Case{"long", "20", 0}}) {
        // A leftover limit of 99 makes the later check meaningful: setMaxLength has to clear it
        // actively, whichever case runs.
        grid().setEditMaxLength(99);
        put(r, "ATTR_TYPE", QLatin1String(c.type));
        put(r, "VALUE_LEN", QLatin1String(c.length));
        grid().setRow(r);
        m_rules.setMaxLength();
        EXPECT_EQ(clsAttributes::textLimit(grid(), r), c.limit) << c.type << " " << c.length;
        EXPECT_EQ(grid().EditMaxLength(), 0) << "the editor itself is never limited";
    }
    // The value 7 is neither 0 nor a limit from the cases, so it shows that setMaxLength left the
    // editor alone on the header row.
    grid().setEditMaxLength(7);
    grid().setRow(0);  // the header row: nothing changes
    m_rules.setMaxLength();
    EXPECT_EQ(grid().EditMaxLength(), 7);

    // Typing up to the limit and past it keeps every character: nothing is cut.
    put(r, "ATTR_TYPE", QStringLiteral("STRING"));
    // With a limit of 20, the typed lengths 19, 20 and 25 lie below, at and above it.
    put(r, "VALUE_LEN", QStringLiteral("20"));
    grid().setRow(r);
    m_rules.setMaxLength();
    edit(r);
    type(QString(19, QLatin1Char('a')));
    EXPECT_EQ(grid().EditText().size(), 19);
    type(QString(20, QLatin1Char('b')));
    EXPECT_EQ(grid().EditText(), QString(20, QLatin1Char('b')));
    // Five characters past the limit are still all there, because the editor's own maximum was set
    // to 0 and the typing rules do not shorten the text.
    type(QString(25, QLatin1Char('c')));
    EXPECT_EQ(grid().EditText(), QString(25, QLatin1Char('c')));
}

TEST_F(CellEditorsTest, ValueCellsGetTheirListOrButton) {
    const int r = row("ITEM.UNIT");
    const int valueCol = grid().ColIndex(QStringLiteral("DISPLAY_VALUE"));
    struct Case {
        const char* what;
        const char* button;
        const char* reference;
        const char* shown;
        const char* cellList;
        const char* columnList;
    };
    // A button, where there is one, decides first and sets the list of the column: the tool button
    // shows "..." although the row also has a reference. A reference without a button fills the
    // list of the cell instead, and a drop-down without a shown text gets a single blank, not an
    // empty list.
    const Case cases[] = {
        {"a tool button with a reference", "TOOL", "ZZ_UDCDTYPE", "", "", "..."},
        {"a drop-down of an empty text", "DROPDOWN", "", "", "", " "},
        {"a drop-down of the shown text", "DROPDOWN", "", "PCS", "", "PCS"},
        {"a reference list", "", "ZZ_UDCDTYPE", "", "High|Normal|Low|", ""},
        {"plain text", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(r, "UI_EDITOR_BUTTON", QLatin1String(c.button));
        put(r, "CLASS_REFERENCE", QLatin1String(c.reference));
        put(r, "ATTR_REFERENCE", QStringLiteral("EO_PRIORITY"));
        put(r, "DISPLAY_VALUE", QLatin1String(c.shown));
        // The stale cell list must be replaced or cleared in each case. The column list is left
        // over from the case before, so the last two cases also prove that it is not touched by
        // accident: "PCS" has to be gone.
        grid().setComboList(QStringLiteral("stale|"));
        m_rules.setCellButton(r, valueCol);
        EXPECT_EQ(grid().ComboList(), QLatin1String(c.cellList));
        EXPECT_EQ(grid().ColComboList(valueCol), QLatin1String(c.columnList));
    }
}

TEST_F(CellEditorsTest, TypingRulesOfItemClassStorageAndEndItem) {
    // The item class moves the element identifier's mark as it is typed.
    edit(row("ITEM.ITEM_CLASS"));
    // "WP" is a class that needs the element identifier, so the mark appears while the editor is
    // still open.
    type(QStringLiteral("WP"));
    EXPECT_EQ(cell(grid(), QStringLiteral("ITEM.ELEMENT_ID"), QStringLiteral("MANDATORY_INDICATION")), "*");
    // "WPX" begins with "WP" but is another class, so the rule compares the whole text and takes
    // the mark away again.
    type(QStringLiteral("WPX"));
    EXPECT_EQ(cell(grid(), QStringLiteral("ITEM.ELEMENT_ID"), QStringLiteral("MANDATORY_INDICATION")), "");
    grid().commitEdit();

    // The storage and end-item rules name bare attributes: the grid's "TABLE.FIELD" rows
    // never fire them, and no other row is written.
    load("HARD_COPY", "UI_ENABLED_UPDATE");
    // A snapshot of the whole value column, to show that typing in one row writes to no other.
    const QStringList before = columnTexts(grid(), QStringLiteral("VALUE"));
    edit(row("HARD_COPY.STORAGE_ID"));
    type(QStringLiteral("ST-02"));
    grid().commitEdit();
    QStringList after = columnTexts(grid(), QStringLiteral("VALUE"));
    // The edited row may change, so its old text is put back before the lists are compared. The
    // list starts at row 1, hence the index of row - 1.
    after[row("HARD_COPY.STORAGE_ID") - 1] = before.value(row("HARD_COPY.STORAGE_ID") - 1);
    EXPECT_EQ(after, before);

    // A row that does carry the bare name: the row directly above takes the typed text.
    const int storage = row("HARD_COPY.STORAGE_ID");
    // The row number was looked up beforehand, because the search by "HARD_COPY.STORAGE_ID" no
    // longer finds the row once it is renamed.
    put(storage, "ATTR_NAME", QStringLiteral("STORAGE_ID"));
    edit(storage);
    type(QStringLiteral("ST-01"));
    EXPECT_EQ(grid().TextMatrix(storage - 1, grid().ColIndex(QStringLiteral("VALUE"))), "ST-01");
    grid().commitEdit();

    // The end-item question: asked while the row above is not "Yes" and differs; both rows
    // take the answer, after which nothing is asked.
    load("ITEM", "UI_ENABLED_UPDATE");
    const int flag = row("ITEM.GENERIC");
    put(flag, "ATTR_NAME", QStringLiteral("END_ITEM_FLG"));
    const int valueCol = grid().ColIndex(QStringLiteral("DISPLAY_VALUE"));
    // The starting position for the question: the row above says "No", which is neither "Yes" nor
    // the text about to be typed.
    grid().setTextMatrix(flag - 1, valueCol, QStringLiteral("No"));
    grid().setTextMatrix(flag, valueCol, QStringLiteral("Yes"));
    // The answer is planned before typing, because the question comes up inside that call and
    // needs its button there.
    zyltest::scriptedDialogs().planButton(zyl::vb::Yes);
    edit(flag);
    // "Ye" differs from the "No" above, so the question is asked once. The answer then replaces
    // the half-typed text, and both rows read "Yes".
    type(QStringLiteral("Ye"));
    ASSERT_EQ(zyltest::scriptedDialogs().records().size(), 1);
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].text, ceText(QStringLiteral("MSG_ITEM_IS_NOT_SERIELZED_CONTINUE")));
    EXPECT_EQ(zyltest::scriptedDialogs().records()[0].buttons(), zyl::vb::YesNo);
    EXPECT_EQ(grid().TextMatrix(flag - 1, valueCol), "Yes");
    EXPECT_EQ(grid().TextMatrix(flag, valueCol), "Yes");
    // The row above now says "Yes", so further typing asks nothing, although "Y" differs from it:
    // the count stays at 1.
    type(QStringLiteral("Y"));
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 1);
}

TEST_F(CellEditorsTest, TheDatePickerWritesTheChosenDayIntoTheSelectedCell) {
    const int r = row("ITEM.DATE_EFF_THRU");
    const int valueCol = grid().ColIndex(QStringLiteral("DISPLAY_VALUE"));
    put(r, "UI_EDITOR_ACTION", QStringLiteral("ShowDatePicker"));
    // The text is read month first, so the calendar has to open on 31 December 2024.
    grid().setTextMatrix(r, valueCol, QStringLiteral("12/31/2024"));
    grid().setRow(r);
    grid().setCol(valueCol);
    // The handler is installed before the picker is called, because the dialog is modal and the
    // call does not return until it is closed.
    zyltest::whenModalShown([](QDialog* dialog) {
        auto* calendar = dialog->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), QDate(2024, 12, 31));
        calendar->setSelectedDate(QDate(2026, 1, 2));
        dialog->accept();
    });
    m_rules.showDatePickerForCell();
    // The second of January comes back as "01/02/2026", month first and with leading zeros, the
    // same form as the text it started from.
    EXPECT_EQ(grid().TextMatrix(r, valueCol), "01/02/2026");

    // Cancelled: the text stays; another editor action: no picker.
    zyltest::whenModalShown([](QDialog* dialog) { dialog->reject(); });
    m_rules.showDatePickerForCell();
    EXPECT_EQ(grid().TextMatrix(r, valueCol), "01/02/2026");
    // With another action on the row the picker stays closed, so no handler is installed for this
    // call and the text from the first choice remains.
    put(r, "UI_EDITOR_ACTION", QStringLiteral("SelectUOM"));
    m_rules.showDatePickerForCell();
    EXPECT_EQ(grid().TextMatrix(r, valueCol), "01/02/2026");
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

}  // namespace
