// The attributes dialog "zylAttrs.IclsAttributes" with the real control, against the server:
// update of one object, display, and the multi-object update's rows. The window is worked
// from a timer as a user works it (the values typed into the control, OK or Close clicked).

#include "AttrsTestSupport.h"
#include "FakeAttrsControl.h"

#include "IclsAttributes.h"
#include "ctlAttributes.h"
#include "zylAttrs.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "PdmTestServer.h"
#include "Variant.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace attrstest;

namespace {

// Works the attributes dialog through late-bound ShowByObject and ShowByData calls and checks its
// answer, the requests it made and the values the server holds afterwards. A test arms whenOpen
// first and makes the show call second, because that call returns only after the window has
// closed. In between, the timer changes values in the control and a button, or Esc, ends the
// showing. The communication object passed with the call records the requests, and the scripted
// dialogs record message boxes and give the planned answers. Stored values are read back through a
// further showing in mode 3.
QVariant adList(const QStringList& values) { return zyl::vbArray(zyl::VbArray::fromStrings(values)); }

class AttributesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several tests store changes on the server, so the data is put back before each test;
        // otherwise P-1000 B would not start with the name the first test expects.
        ASSERT_TRUE(host().server()->control(QStringLiteral("reseed")));
        // Both names must be registered before the dialog is created by name below; TearDown
        // removes the same two again.
        zyl::registerComponent(QStringLiteral("zylAttrsControl.ctlAttributes"),
                               [] { return std::make_shared<ctlAttributes>(); });
        registerZylAttrsComponent();
        m_dialog = zyl::CreateObject(QStringLiteral("zylAttrs.IclsAttributes"));
        m_host = zyl::CreateObject(QStringLiteral("zylhostservices.clshostservices"));
    }
    void TearDown() override {
        // The dialog is released while its component names are still registered, and before the
        // members it was handed are destroyed.
        m_dialog.reset();
        zyl::unregisterComponent(QStringLiteral("zylAttrs.IclsAttributes"));
        zyl::unregisterComponent(QStringLiteral("zylAttrsControl.ctlAttributes"));
    }
    // CreateObject hands back a plain QObject; the typed pointer is needed for window(),
    // arrGridData() and the other members called directly.
    zylattrs::IclsAttributes* dialog() { return qobject_cast<zylattrs::IclsAttributes*>(m_dialog.get()); }
    // Runs `user` once the window is shown (the control processes events while it loads, so
    // the window is waited for), then clicks the window's button named `button` (none: `user`
    // closes the window).
    void whenOpen(std::function<void(ctlAttributes&)> user, const char* button) {
        // The dialog owns the timer, so a timer whose window never appears goes away with the
        // dialog at the latest.
        auto* poll = new QTimer(m_dialog.get());
        poll->setInterval(5);
        // The callback and button name are copied into the timer's lambda, but what the callback
        // itself captures by reference must live until the show call returns. The tests meet this
        // by keeping those locals in the same function as the show call.
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, user, button] {
            QDialog* window = dialog()->window();
            // There is no window before the show call has made one, and it may exist before it is
            // visible; in both cases the next tick, 5 ms later, tries again.
            if (!window || !window->isVisible()) return;
            // Stopped before the callback runs: the callback may process events itself, as
            // openCellEditor does, and a timer still running would then start the same user
            // actions a second time.
            poll->stop();
            poll->deleteLater();
            auto* control = window->findChild<ctlAttributes*>();
            ASSERT_NE(control, nullptr);
            if (user) user(*control);
            if (button) window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        poll->start();
    }
    bool showByObject(int mode, const QString& flag, const QStringList& values) {
        // The two lists pair up by position: {"P-1000", "B"} gives ITEM.ITEM_KEY = P-1000 and
        // ITEM.REVISION = B. The values must therefore come as key first, revision second.
        QVariantList args{QStringLiteral("ITEM"), mode, flag, adList({"ITEM.ITEM_KEY", "ITEM.REVISION"}), adList(values),
                          true, 0, 0, 0, 0, 0, zyl::vbObject(&m_comm), zyl::vbObject(m_host.get())};
        return zyl::CBool(zyl::CallByName(m_dialog.get(), QStringLiteral("ShowByObject"), args));
    }

    // The value cell of the attribute's row clicked, then F2: the cell's editor, as the user
    // opens it.
    static QWidget* openCellEditor(ctlAttributes& control, const QString& attribute) {
        zyl::FlexGrid* grid = control.fg();
        const int row = rowOf(*grid->model(), attribute);
        const int col = grid->model()->ColIndex(QStringLiteral("DISPLAY_VALUE"));
        // An attribute without a row gives a null editor, which the callers check before they type
        // into it.
        if (row < 0) return nullptr;
        grid->ShowCell(row, col);
        // Lets the scrolling done by ShowCell take effect, so that cellRect below gives the place
        // where the cell really is and the click does not land on another row.
        QCoreApplication::processEvents();
        grid->setFocus();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, col).center());
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        return grid->editorWidget();
    }
    // Opens a showing of its own in mode 3, reads one value and closes with cmdCancel, so it must
    // not be called while another window is open. It returns VALUE, the stored form, which can
    // differ from the text the user sees: PURCHASED against the list entry "Purchased".
    QString shownValue(const QStringList& keys, const QString& attribute) {
        QString shown;
        whenOpen([&](ctlAttributes& control) { shown = control.GetAttributeProperty(attribute, QStringLiteral("VALUE")); },
                 "cmdCancel");
        showByObject(3, QStringLiteral("UI_ENABLED_CREATE"), keys);
        return shown;
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    AttrsEnvironment m_env;
    // Passed to the dialog by address, so it is declared before m_dialog and outlives it. Its
    // record runs through the whole test: a second showing adds its requests to those of the
    // first.
    RecordingAttrsComm m_comm;
    std::shared_ptr<QObject> m_dialog;
    std::shared_ptr<QObject> m_host;
};

TEST_F(AttributesDialogTest, UpdatingANameInModeTwoSavesItOnTheServer) {
    whenOpen(
        [](ctlAttributes& control) {
            // Shows that the window was loaded from the server before the value is replaced.
            EXPECT_EQ(control.GetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE")),
                      "Centrifugal pump assembly");
            // The ampersand has to come back unchanged from the server, which a value with plain
            // letters would not prove.
            control.SetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"),
                                         QStringLiteral("Pump & motor"));
        },
        "cmdOK");
    EXPECT_TRUE(showByObject(2, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "B"}));
    // Looks for the update among the recorded requests rather than comparing the full list, since
    // loading the window makes requests too.
    EXPECT_TRUE(m_comm.methods().contains(QStringLiteral("UpdateObj")));
    // Read back through a display.
    QString shown;
    whenOpen(
        [&shown](ctlAttributes& control) {
            shown = control.GetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"));
        },
        "cmdCancel");
    EXPECT_TRUE(showByObject(3, QStringLiteral("UI_ENABLED_CREATE"), {"P-1000", "B"}));
    EXPECT_EQ(shown, "Pump & motor");
    // No message box belongs to this run; if one appeared, its text becomes the failure message.
    for (const auto& box : zyltest::scriptedDialogs().records()) ADD_FAILURE() << box.text.toStdString();
}

TEST_F(AttributesDialogTest, DisplayAnswersOnCloseShowsEveryRowReadOnlyAndSendsNoUpdate) {
    // Starts at -1, so the 0 expected below also proves that the callback ran and counted.
    int editableRows = -1;
    whenOpen(
        [&editableRows](ctlAttributes& control) {
            editableRows = int(columnTexts(*control.fg()->model(), QStringLiteral("EDITABLE"))
                                   .filter(QStringLiteral("True"), Qt::CaseInsensitive)
                                   .size());
        },
        "cmdCancel");
    EXPECT_TRUE(showByObject(3, QStringLiteral("UI_ENABLED_CREATE"), {"P-1300", "C"}));
    EXPECT_EQ(editableRows, 0);
    // Compares the complete list: the one query that loads the window and nothing after it.
    EXPECT_EQ(m_comm.methods(), QStringList{"SelkoQuery"});
}

TEST_F(AttributesDialogTest, CancelAnUpdateSendsNothingAndAnswersFalse) {
    whenOpen(
        [](ctlAttributes& control) {
            // Gives the window a change that it could send, so the missing update below is due to
            // Cancel and not to an unchanged grid.
            control.SetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"), QStringLiteral("x"));
        },
        "cmdCancel");
    EXPECT_FALSE(showByObject(2, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "B"}));
    EXPECT_EQ(m_comm.methods(), QStringList{"SelkoQuery"});
}

TEST_F(AttributesDialogTest, TheMultiUpdateLeavesTheChangedRowsAndAnEmptyMethodBuffer) {
    whenOpen(
        [](ctlAttributes& control) {
            zyl::FlexGridModel& grid = *control.fg()->model();
            control.SetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"),
                                         QStringLiteral("Common name"));
            // The row is marked as changed by hand, because setting VALUE from code is not the
            // same as the user's edit in the cell. The result below is then read from the rows
            // that carry a change.
            grid.setTextMatrix(rowOf(grid, QStringLiteral("ITEM.ITEM_NAME")), grid.ColIndex(QStringLiteral("UI_UPDATED")),
                               QStringLiteral("1"));
        },
        "cmdOK");
    QVariantList args{QStringLiteral("ITEM"), 4, QStringLiteral("UI_ENABLED_MULTI"), zyl::vbMissing(), true, 0,
                      zyl::vbObject(&m_comm), zyl::vbObject(m_host.get())};
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(m_dialog.get(), QStringLiteral("ShowByData"), args)));
    // One entry for the one changed row; the rows left alone must not appear, as they would
    // overwrite the other objects' own values.
    EXPECT_EQ(nameValueRows(dialog()->arrGridData()), QStringList{"ITEM.ITEM_NAME=Common name"});
    EXPECT_EQ(dialog()->MethodBuffer().Count(), 0);
    // Not even a query goes out in this showing, unlike ShowByObject in mode 2, which records
    // SelkoQuery.
    EXPECT_TRUE(m_comm.requests.isEmpty());
}

// A create that only returns the values: OK with a mandatory value missing says which and
// keeps the window; OK with the values leaves them in arrGridData and sends nothing, and
// raises no created-object event. The mode holds for that one showing.
TEST_F(AttributesDialogTest, ACreateThatOnlyReturnsTheValuesChecksThemAndSendsNothing) {
    int choices = 0;
    // Counts the created-object event; the count must still be 0 after the successful OK.
    QObject::connect(dialog(), &zylattrs::IclsAttributes::UserChoiceExecuted, dialog(), [&choices](int*) { ++choices; });
    bool stayedOpen = false;
    QString refusal;
    whenOpen(
        [this, &stayedOpen, &refusal](ctlAttributes& control) {
            // The markup characters and quotes have to reach arrGridData unchanged. The value is
            // set before the first OK so that the refusal can be checked for not naming a field
            // already filled.
            control.SetAttributeProperty(QStringLiteral("EO.DESCRIPTION"), QStringLiteral("VALUE"), QStringLiteral("Seal <set> & \"ring\""));
            // This first OK is clicked inside the callback and must be refused. whenOpen clicks
            // the second one after the callback has filled in the missing values.
            dialog()->window()->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            // The window pointer is asked for again, since an accepted OK could have closed the
            // window and left none to query.
            stayedOpen = dialog()->window() && dialog()->window()->isVisible();
            const auto& boxes = zyltest::scriptedDialogs().records();
            refusal = boxes.isEmpty() ? QString() : boxes.last().text;
            control.SetAttributeProperty(QStringLiteral("EO.EO_ID"), QStringLiteral("VALUE"), QStringLiteral("EO-77"));
            control.SetAttributeProperty(QStringLiteral("EO.RESPONSIBLE"), QStringLiteral("VALUE"), QStringLiteral("anna"));
        },
        "cmdOK");
    // Has to be set before the show call, and again before the next one, because the showing puts
    // it back to true.
    dialog()->setSaveOnOK(false);
    // A new object has no key yet, so both key lists are passed as missing arguments. The same
    // argument list serves the second showing below.
    QVariantList args{QStringLiteral("EO"), 1, QStringLiteral("UI_ENABLED_CREATE"), zyl::vbMissing(), zyl::vbMissing(),
                      true, 0, 0, 0, true, 0, zyl::vbObject(&m_comm), zyl::vbObject(m_host.get())};
    EXPECT_TRUE(zyl::CBool(zyl::CallByName(m_dialog.get(), QStringLiteral("ShowByObject"), args)));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(refusal.contains(QStringLiteral("Engineering order"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Responsible"))) << "an order needs one to start: " << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("Description"))) << refusal.toStdString();
    const QStringList rows = nameValueRows(dialog()->arrGridData());
    EXPECT_TRUE(rows.contains(QStringLiteral("EO.EO_ID=EO-77"))) << rows.join(',').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("EO.DESCRIPTION=Seal <set> & \"ring\""))) << rows.join(',').toStdString();
    EXPECT_TRUE(m_comm.requests.isEmpty()) << m_comm.methods().join(',').toStdString();
    EXPECT_EQ(choices, 0);
    EXPECT_TRUE(dialog()->SaveOnOK()) << "for one showing only";

    // Cancel: no values.
    whenOpen([](ctlAttributes&) {}, "cmdCancel");
    dialog()->setSaveOnOK(false);
    EXPECT_FALSE(zyl::CBool(zyl::CallByName(m_dialog.get(), QStringLiteral("ShowByObject"), args)));
    // The rows left by the accepted showing must be gone as well; otherwise a caller could take
    // the earlier EO-77 for the result of the cancelled one.
    EXPECT_FALSE(zyl::IsArray(dialog()->arrGridData()));
    EXPECT_TRUE(m_comm.requests.isEmpty());
}

// A list entry chosen and OK clicked at once, the cell's editor still open: the entry is
// stored with the values changed before it (it was left out, the others stored).
TEST_F(AttributesDialogTest, AListEntryChosenAndOkClickedAtOnceIsStoredWithTheOtherValues) {
    bool chosen = false;
    whenOpen(
        [&chosen](ctlAttributes& control) {
            // This change is finished before the list is opened, so the test can tell a lost list
            // entry from a save that failed altogether.
            control.SetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"),
                                         QStringLiteral("Pump, bought in"));
            auto* list = qobject_cast<QComboBox*>(openCellEditor(control, QStringLiteral("ITEM.ITEM_CLASS")));
            ASSERT_NE(list, nullptr);
            const int entry = list->findText(QStringLiteral("Purchased"));
            ASSERT_GE(entry, 0);
            list->setCurrentIndex(entry);
            // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the
            // signal is sent by hand to complete the choice.
            emit list->activated(entry);
            // Records the condition the test depends on: had the editor closed here, OK would find
            // the value already stored in the cell and the test would prove nothing.
            chosen = control.fg()->editorWidget() != nullptr;
        },
        "cmdOK");
    EXPECT_TRUE(showByObject(2, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "B"}));
    EXPECT_TRUE(chosen) << "the list was still open when OK was clicked";
    EXPECT_EQ(shownValue({"P-1000", "B"}, QStringLiteral("ITEM.ITEM_CLASS")), "PURCHASED");
    EXPECT_EQ(shownValue({"P-1000", "B"}, QStringLiteral("ITEM.ITEM_NAME")), "Pump, bought in");
    for (const auto& box : zyltest::scriptedDialogs().records()) ADD_FAILURE() << box.text.toStdString();
}

// Esc inside a cell's editor ends that edit only; Esc on the window with changes asks, and
// "No" keeps the window and the changes, "Yes" closes it with nothing sent. Without changes Esc
// closes at once, and Cancel never asks.
TEST_F(AttributesDialogTest, EscAsksBeforeTheChangesAreThrownAwayAndAnEditorsEscEndsOnlyItsEdit) {
    auto& boxes = zyltest::scriptedDialogs();
    bool openAfterEditorEsc = false, openAfterNo = false;
    int asked = 0;
    whenOpen(
        [&](ctlAttributes& control) {
            QWidget* window = control.window();
            QWidget* editor = openCellEditor(control, QStringLiteral("ITEM.ITEM_NAME"));
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, QStringLiteral("dropped"));
            QTest::keyClick(editor, Qt::Key_Escape);
            QCoreApplication::processEvents();
            // All three must hold: the window is still there, the editor is gone, and no question
            // was asked, since a dropped edit leaves nothing to discard.
            openAfterEditorEsc = window->isVisible() && !control.fg()->editorWidget() && boxes.records().isEmpty();
            editor = openCellEditor(control, QStringLiteral("ITEM.ITEM_NAME"));
            ASSERT_NE(editor, nullptr);
            // Selects the present text so that the typing replaces it; Return then commits the
            // edit and leaves the grid with a real change.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("Kept name"));
            QTest::keyClick(editor, Qt::Key_Return);
            // The answer has to be planned before the key press, because the question is put and
            // answered inside that call.
            boxes.planButton(zyl::vb::No);
            QTest::keyClick(control.fg(), Qt::Key_Escape);
            openAfterNo = window->isVisible();
            // Taken between the two Esc presses: 1 here and 2 at the end show that each press
            // asked once and that "No" did not drop the changes.
            asked = int(boxes.records().size());
            boxes.planButton(zyl::vb::Yes);
            QTest::keyClick(control.fg(), Qt::Key_Escape);
        },
        nullptr);
    EXPECT_FALSE(showByObject(2, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "B"}));
    EXPECT_TRUE(openAfterEditorEsc) << "the editor's Esc ended its edit only";
    EXPECT_TRUE(openAfterNo);
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(boxes.records().first().text, "Do you want to discard your changes to item P-1000 B?");
    EXPECT_EQ(boxes.records().first().buttons(), zyl::vb::YesNo);
    EXPECT_EQ(boxes.records().size(), 2);
    EXPECT_EQ(m_comm.methods(), QStringList{"SelkoQuery"}) << "nothing sent";

    // Removes the two questions recorded above, so that the final check covers just the next two
    // showings.
    boxes.clear();
    whenOpen([](ctlAttributes& control) { QTest::keyClick(control.fg(), Qt::Key_Escape); }, nullptr);
    EXPECT_FALSE(showByObject(2, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "B"}));
    // The row carries a change and its mark, so Esc would have a reason to ask here; Cancel must
    // still close without a question.
    whenOpen([](ctlAttributes& control) {
        control.SetAttributeProperty(QStringLiteral("ITEM.ITEM_NAME"), QStringLiteral("VALUE"), QStringLiteral("y"));
        control.fg()->model()->setTextMatrix(rowOf(*control.fg()->model(), QStringLiteral("ITEM.ITEM_NAME")),
                                            control.fg()->model()->ColIndex(QStringLiteral("UI_UPDATED")),
                                            QStringLiteral("1"));
    }, "cmdCancel");
    EXPECT_FALSE(showByObject(2, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "B"}));
    // The streamed text is evaluated only when the check fails, so first() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.records().isEmpty()) << boxes.records().first().text.toStdString();
}

// A revision under change offers only the fields the server still takes: every other row is
// read-only, and a change of the one left is stored.
TEST_F(AttributesDialogTest, ARevisionUnderChangeOffersOnlyTheFieldsTheServerTakes) {
    QStringList editable;
    whenOpen(
        [&editable](ctlAttributes& control) {
            const zyl::FlexGridModel& grid = *control.fg()->model();
            // Row 0 holds the column captions, so the attributes start at row 1. The names are
            // gathered before the change below, as the window offered them.
            for (int r = 1; r < grid.Rows(); ++r)
                if (cell(grid, r, QStringLiteral("EDITABLE")).toUpper() == QLatin1String("TRUE"))
                    editable << cell(grid, r, QStringLiteral("ATTR_NAME"));
            control.SetAttributeProperty(QStringLiteral("ITEM.DESIGN_EXTERN"), QStringLiteral("VALUE"), QStringLiteral("Yes"));
        },
        "cmdOK");
    EXPECT_TRUE(showByObject(2, QStringLiteral("UI_ENABLED_UPDATE"), {"P-1000", "A"}));
    EXPECT_EQ(editable, QStringList{"ITEM.DESIGN_EXTERN"});
    // A fresh showing proves that the server took the change although the revision is under
    // change.
    EXPECT_EQ(shownValue({"P-1000", "A"}, QStringLiteral("ITEM.DESIGN_EXTERN")), "Yes");
    for (const auto& box : zyltest::scriptedDialogs().records()) ADD_FAILURE() << box.text.toStdString();
}

}  // namespace
