// Editing in the attributes control with real mouse and key events on its grid: which cell
// may be edited, the numeric check of a row, the marking of changed rows, the values after
// an edit, the keys, the tool tip and template values.

#include "AttrsTestSupport.h"
#include "FakeAttrsControl.h"

#include "ctlAttributes.h"

#include "Dialogs.h"
#include "FlexGrid.h"
#include "PdmTestServer.h"
#include "Variant.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// Drives the control the way a user would and judges it by what its grid model holds afterwards.
// Before each test the fixture reseeds the server, shows the control in an exposed window and
// loads P-1000 B for Update. The helpers send mouse and key events to the grid's viewport, where a
// click has to make a cell current before a key or an edit can act on it. Cells are then read back
// by attribute name and column key. Message boxes pile up in the scripted dialogs, so a test that
// counts them clears the records first.
QVariant aeList(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

// The control is a child of m_window but is deleted in TearDown, while the window, the environment
// and the scripted dialogs still exist. The null initial value keeps that delete harmless when
// SetUp stops at its first assertion.
class AttributesControlEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host().server()->control(QStringLiteral("reseed")));
        m_window.resize(700, 600);
        m_control = new ctlAttributes(&m_window);
        m_control->resize(700, 600);
        m_window.show();
        // Focus, key events and cell rectangles need a window that is really on screen, so no
        // event is sent before it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        load(ctlAttributes::Update, QStringLiteral("UI_ENABLED_UPDATE"));
    }
    void TearDown() override {
        delete m_control;
        // The default locale is process-wide and the numeric check switches it to German for one
        // case. Resetting it here also covers a test that ended early on an assertion.
        QLocale::setDefault(QLocale::c());
    }
    // Load prepares the rows for the type and state, and DisplayObject then fills in the object's
    // values, so the order matters. A test may call this again on the same control; it should look
    // its row numbers up again afterwards. A failed assertion leaves only this helper, not the
    // calling test.
    void load(int state, const QString& mode, const QString& revision = QStringLiteral("B")) {
        ASSERT_TRUE(m_control->Load(QStringLiteral("ITEM"), state, QVariant(), aeList({"P-1000", revision}), mode,
                                    false, true, false));
        m_control->DisplayObject();
    }
    zyl::FlexGridModel& grid() { return *m_control->fg()->model(); }
    int col(const char* key) { return grid().ColIndex(QString::fromLatin1(key)); }
    int row(const QString& attr) { return rowOf(grid(), attr); }
    void click(int r, int c) {
        QWidget* view = m_control->fg()->viewport();
        m_control->fg()->setFocus();
        // The centre of the cell rectangle is used as a viewport position. The click only asks for
        // the cell: the control may refuse to leave the current one, so tests check Row() where
        // that matters.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, m_control->fg()->cellRect(r, c).center());
    }
    // Types a text into the value cell of the row and commits it with Enter.
    void type(int r, const QString& text) {
        // F2 opens the editor on the current cell, so the value cell has to be made current first.
        click(r, col("DISPLAY_VALUE"));
        QTest::keyClick(m_control->fg()->viewport(), Qt::Key_F2);
        // The open editor holds the keyboard focus, which is how it is found here; the following
        // keys go to it and not to the viewport.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        // Selecting everything makes the typed text replace the old value instead of being added
        // to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    void key(Qt::Key qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_control->fg()->viewport(), qtKey, modifiers);
    }
    QList<zyl::ScriptedDialogs::Record> boxes() const { return zyltest::scriptedDialogs().records(); }

    zyltest::ScriptedDialogsScope m_dialogs;
    AttrsEnvironment m_env;
    QWidget m_window;
    ctlAttributes* m_control = nullptr;
};

TEST_F(AttributesControlEditTest, OnlyTheValueCellOfAnEditableRowIsEditableAndItsEditorIsPreparedOnce) {
    const int name = row(QStringLiteral("ITEM.ITEM_NAME"));
    // Row 0 is the header, so an attribute that was found has a row above 0.
    ASSERT_GT(name, 0);
    ASSERT_EQ(cell(grid(), name, QStringLiteral("EDITABLE")).toUpper(), "TRUE");
    click(name, col("DISPLAY_VALUE"));
    // Editable changes with the current cell: 2 on the value cell of an editable row, 0 on its
    // label and on a read-only row.
    EXPECT_EQ(grid().Editable(), 2);
    click(name, col("LABEL"));
    EXPECT_EQ(grid().Editable(), 0);
    const int key = row(QStringLiteral("ITEM.ITEM_KEY"));
    click(key, col("DISPLAY_VALUE"));  // a key is read-only in Update
    EXPECT_EQ(grid().Editable(), 0);
}

TEST_F(AttributesControlEditTest, TheNumericCheckFollowsTheRowsType) {
    // The row is only a carrier: each case overwrites its type, value and class reference in the
    // model, so no edit takes place and the check is called directly.
    const int r = row(QStringLiteral("ITEM.ITEM_NAME"));
    struct Case {
        const char* name;
        QString type;
        QString value;
        QString reference;
        bool legal;
        // Cases that name no locale are checked with the C locale, where the decimal sign is a
        // point.
        QLocale locale = QLocale::c();
    };
    // The long range is that of 32 bits: 2147483648 is one above the top and refused, -2147483648
    // is the lowest value and accepted. "12,5" passes because the German locale reads the comma as
    // the decimal sign. A long accepts "1.5" and blanks, and "abc" passes once the class reference
    // is ZZ_UDCDTYPE.
    const Case cases[] = {
        {"double", "double", "12.5", "", true},
        {"double with $", "double", "$12", "", false},
        {"double, user's decimal comma", "DOUBLE_TYPE", "12,5", "", true, QLocale(QLocale::German)},
        {"long above the range", "long", "2147483648", "", false},
        {"long at the bottom", "LONG_TYPE", "-2147483648", "", true},
        {"long with decimals (kept)", "long", "1.5", "", true},
        {"long, no number", "long", "abc", "", false},
        {"blank", "long", "   ", "", true},
        {"user-defined list", "long", "abc", "ZZ_UDCDTYPE", true},
        {"text", "string", "$ anything", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(c.locale);
        // The box of an earlier refused case would otherwise be counted against this one.
        zyltest::scriptedDialogs().clear();
        grid().setTextMatrix(r, col("ATTR_TYPE"), c.type);
        grid().setTextMatrix(r, col("DISPLAY_VALUE"), c.value);
        grid().setTextMatrix(r, col("CLASS_REFERENCE"), c.reference);
        EXPECT_EQ(m_control->CheckLegalFieldType(grid(), r), c.legal);
        if (c.legal) {
            EXPECT_TRUE(boxes().isEmpty());
        } else {
            // Stops here when there is no box, as the next lines read the first record.
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].icon(), zyl::vb::Exclamation);
            EXPECT_TRUE(boxes()[0].text.contains(cell(grid(), r, QStringLiteral("LABEL"))));
        }
    }
}

TEST_F(AttributesControlEditTest, AnIllegalValueKeepsTheCurrentCellAndValidateFieldsStopsAtTheFirst) {
    const int r = row(QStringLiteral("ITEM.ITEM_NAME"));
    grid().setTextMatrix(r, col("ATTR_TYPE"), QStringLiteral("double"));
    zyltest::scriptedDialogs().clear();
    // "$5" is no legal double, so committing it with Enter brings up the message at once.
    type(r, QStringLiteral("$5"));
    EXPECT_EQ(cell(grid(), r, QStringLiteral("DISPLAY_VALUE")), "$5");  // what the user typed stays
    EXPECT_EQ(boxes().size(), 1) << "the end of the edit says why the value is refused";
    zyltest::scriptedDialogs().clear();
    // Leaving the row is refused as well, but silently, because the box for this value was already
    // shown when the edit ended.
    click(row(QStringLiteral("ITEM.ITEM_KEY")), col("DISPLAY_VALUE"));
    EXPECT_EQ(grid().Row(), r);
    EXPECT_TRUE(boxes().isEmpty()) << "the same refusal is not said twice";
    // Another row's value that breaks its rule is said when its row is left.
    grid().setTextMatrix(r, col("DISPLAY_VALUE"), QStringLiteral("5"));
    // This click gets through because "5" is a legal double, so the row may be left again.
    click(row(QStringLiteral("ITEM.UNIT")), col("DISPLAY_VALUE"));
    const int unit = row(QStringLiteral("ITEM.UNIT"));
    ASSERT_EQ(grid().Row(), unit);
    grid().setTextMatrix(unit, col("ATTR_TYPE"), QStringLiteral("long"));
    // Written straight into the model, the bad value never passed the end of an edit. No message
    // has been given for it yet, so the attempt to leave the row has to give one.
    grid().setTextMatrix(unit, col("DISPLAY_VALUE"), QStringLiteral("x"));
    click(r, col("DISPLAY_VALUE"));
    EXPECT_EQ(grid().Row(), unit);
    EXPECT_EQ(boxes().size(), 1);
    // Makes the row legal again and drops its message, so that the count after ValidateFields
    // starts from zero.
    grid().setTextMatrix(unit, col("DISPLAY_VALUE"), QString());
    grid().setTextMatrix(unit, col("ATTR_TYPE"), QStringLiteral("string"));
    zyltest::scriptedDialogs().clear();
    // A second illegal row after it: one message, False.
    const int later = row(QStringLiteral("ITEM.UNIT"));
    grid().setTextMatrix(later, col("ATTR_TYPE"), QStringLiteral("long"));
    grid().setTextMatrix(later, col("DISPLAY_VALUE"), QStringLiteral("x"));
    EXPECT_FALSE(m_control->ValidateFields());
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(AttributesControlEditTest, AnEditMarksTheRowOnlyForAnotherTextAndStoresTheValue) {
    const int r = row(QStringLiteral("ITEM.ITEM_NAME"));
    const QString before = cell(grid(), r, QStringLiteral("DISPLAY_VALUE"));
    // The edit is committed with the text the cell already had; going through the editor alone
    // must not mark the row.
    type(r, before);
    EXPECT_NE(cell(grid(), r, QStringLiteral("UI_UPDATED")), "1");
    // The angle brackets and the ampersand are special in XML; both value columns must hold them
    // exactly as typed, without escaping.
    type(r, QStringLiteral("Pump <bronze> & seal"));
    EXPECT_EQ(cell(grid(), r, QStringLiteral("UI_UPDATED")), "1");
    EXPECT_EQ(cell(grid(), r, QStringLiteral("VALUE")), "Pump <bronze> & seal");
    EXPECT_EQ(cell(grid(), r, QStringLiteral("DISPLAY_VALUE")), "Pump <bronze> & seal");
}

TEST_F(AttributesControlEditTest, DeleteAndCtrlDActOnlyWhereAllowedAndCtrlCCopiesInEveryState) {
    const int r = row(QStringLiteral("ITEM.ITEM_NAME"));
    const QString name = cell(grid(), r, QStringLiteral("DISPLAY_VALUE"));
    // Ctrl+D in "UI_ENABLED_UPDATE": nothing.
    click(r, col("DISPLAY_VALUE"));
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(cell(grid(), r, QStringLiteral("DISPLAY_VALUE")), name);
    // Ctrl+C copies the shown value.
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), name);
    // Delete on a read-only cell: nothing.
    const int keyRow = row(QStringLiteral("ITEM.ITEM_KEY"));
    click(keyRow, col("DISPLAY_VALUE"));
    key(Qt::Key_Delete);
    EXPECT_EQ(cell(grid(), keyRow, QStringLiteral("VALUE")), "P-1000");
    // Checked before the permitted Delete below, which does leave unsaved changes.
    EXPECT_FALSE(m_control->HasUnsavedChanges());
    // Delete on an editable cell in Update empties both values and marks the row changed.
    click(r, col("DISPLAY_VALUE"));
    key(Qt::Key_Delete);
    EXPECT_EQ(cell(grid(), r, QStringLiteral("DISPLAY_VALUE")), "");
    EXPECT_EQ(cell(grid(), r, QStringLiteral("VALUE")), "");
    EXPECT_EQ(cell(grid(), r, QStringLiteral("UI_UPDATED")), "1");
    EXPECT_TRUE(m_control->HasUnsavedChanges());

    // In Display: Delete does nothing, Ctrl+C still copies.
    load(ctlAttributes::Display, QStringLiteral("UI_ENABLED_UPDATE"));
    const int shown = row(QStringLiteral("ITEM.ITEM_NAME"));
    // Editable is forced to 2 so that the Display state has to be what stops Delete, not a locked
    // cell.
    grid().setEditable(2);
    grid().setRow(shown);
    key(Qt::Key_Delete);
    EXPECT_EQ(cell(grid(), shown, QStringLiteral("DISPLAY_VALUE")), name);
    // The clipboard still holds the same name from the first Ctrl+C; without clearing it the next
    // check would pass even if nothing were copied.
    QApplication::clipboard()->clear();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), name);
}

TEST_F(AttributesControlEditTest, CtrlDInCreateWritesTheAttributesDefault) {
    load(ctlAttributes::Create, QStringLiteral("UI_ENABLED_CREATE"));
    const int r = row(QStringLiteral("ITEM.UNIT"));
    ASSERT_GT(r, 0);
    // Both values are emptied first, so "PCS" can only come from the key.
    grid().setTextMatrix(r, col("VALUE"), QString());
    grid().setTextMatrix(r, col("DISPLAY_VALUE"), QString());
    grid().setRow(r);
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(cell(grid(), r, QStringLiteral("VALUE")), "PCS");
    EXPECT_EQ(cell(grid(), r, QStringLiteral("DISPLAY_VALUE")), "PCS");
    EXPECT_EQ(cell(grid(), r, QStringLiteral("UI_UPDATED")), "1");
}

TEST_F(AttributesControlEditTest, TheToolTipOverTheHeaderIsEmptyAndOverACellItsText) {
    const int r = row(QStringLiteral("ITEM.ITEM_NAME"));
    QWidget* view = m_control->fg()->viewport();
    auto moveTo = [view](const QPoint& at) {
        // A move without buttons is delivered straight to the viewport. sendEvent returns after
        // the event is handled, so the tip can be read at once.
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    };
    // The cell comes before the header, so that the empty tip afterwards shows that an existing
    // text was taken away.
    moveTo(m_control->fg()->cellRect(r, col("DISPLAY_VALUE")).center());
    EXPECT_EQ(grid().ToolTipText(), cell(grid(), r, QStringLiteral("DISPLAY_VALUE")));
    moveTo(m_control->fg()->cellRect(0, col("DISPLAY_VALUE")).center());
    EXPECT_EQ(grid().ToolTipText(), "");
}

// The rows the server keeps on a revision under change are read-only, the reason in the value
// cell's tip; shown again for a revision in work, the same rows are editable again.
TEST_F(AttributesControlEditTest, ARevisionUnderChangeKeepsItsRowsReadOnlyWithTheReasonInTheTip) {
    load(ctlAttributes::Update, QStringLiteral("UI_ENABLED_UPDATE"), QStringLiteral("A"));
    const int name = row(QStringLiteral("ITEM.ITEM_NAME"));
    ASSERT_GT(name, 0);
    EXPECT_EQ(cell(grid(), name, QStringLiteral("EDITABLE")), "False");
    // The lock works per row: on the same revision this attribute stays editable while the name
    // does not.
    EXPECT_EQ(cell(grid(), row(QStringLiteral("ITEM.DESIGN_EXTERN")), QStringLiteral("EDITABLE")), "True");
    QWidget* view = m_control->fg()->viewport();
    const QPoint at = m_control->fg()->cellRect(name, col("DISPLAY_VALUE")).center();
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    // The tip keeps the cell's text on the first line and adds the reason on a second one.
    EXPECT_EQ(grid().ToolTipText(), cell(grid(), name, QStringLiteral("DISPLAY_VALUE")) +
                                        "\nItem P-1000 A is under change: its Name does not change.");
    click(name, col("DISPLAY_VALUE"));
    key(Qt::Key_F2);
    EXPECT_EQ(m_control->fg()->editorWidget(), nullptr) << "no editor opens";

    load(ctlAttributes::Update, QStringLiteral("UI_ENABLED_UPDATE"));
    EXPECT_EQ(cell(grid(), row(QStringLiteral("ITEM.ITEM_NAME")), QStringLiteral("EDITABLE")), "True");
    // The same event is sent again at the old position, which counts on the name row lying in the
    // same place after the reload.
    QApplication::sendEvent(view, &move);
    EXPECT_EQ(grid().ToolTipText(), cell(grid(), row(QStringLiteral("ITEM.ITEM_NAME")), QStringLiteral("DISPLAY_VALUE")));
}

TEST_F(AttributesControlEditTest, TemplateValuesAreAppliedAndDefaultDataEscapesValuesOnce) {
    // The entity in the template is decoded once, giving "A & B" in the grid, and DefaultData
    // encodes it once on the way out. Escaping twice would give "A &amp;amp; B" and fail the
    // second check.
    m_control->setTemplateValues(
        QStringLiteral("<ATTRS><ATTR ATTR_NAME=\"ITEM.ITEM_NAME\" DEFAULT_VALUE=\"A &amp; B\" /></ATTRS>"));
    EXPECT_EQ(m_control->GetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE")), "A & B");
    EXPECT_TRUE(m_control->DefaultData().contains(
        QStringLiteral("<ATTR ATTR_NAME=\"ITEM.ITEM_NAME\" DEFAULT_VALUE=\"A &amp; B\" />")))
        << m_control->DefaultData().toStdString();
}

}  // namespace
