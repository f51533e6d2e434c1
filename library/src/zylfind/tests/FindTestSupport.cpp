/*
 * Drives the real modal find window while Show blocks, and reads back what a search left behind. A
 * test first hands its actions to whenFindWindowShown or planSearch and then calls Show; the
 * actions run inside that call, so what they capture by reference must live until Show returns.
 * FindEvents has to be connected before Show too, or it misses the opening event. The results are
 * then read from the grid's model and from the records of the scripted dialogs, which the readers
 * leave unchanged.
 */
#include "FindTestSupport.h"

#include "Dialogs.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

// One host for the whole program: the server starts once.
[[maybe_unused]] static ::testing::Environment* const kFindHostEnvironment =
    ::testing::AddGlobalTestEnvironment(new zyltest::HostEnvironment);

namespace findtest {

// The pointers are borrowed from the dialog. A control whose name is not found stays null here
// without failing the test.
FindWindow::FindWindow(QDialog* window)
    : dialog(window),
      condition(window->findChild<QComboBox*>(QStringLiteral("cmbCondition"))),
      text(window->findChild<QLineEdit*>(QStringLiteral("txtSearchText"))),
      caseSensitive(window->findChild<QCheckBox*>(QStringLiteral("chkCaseSensitive"))),
      find(window->findChild<QPushButton*>(QStringLiteral("cmdFind"))),
      close(window->findChild<QPushButton*>(QStringLiteral("cmdClose"))) {}

void typeSearch(FindWindow& window, const Search& search) {
    const QStringList keywords{QStringLiteral("Contains"), QStringLiteral("Exact"), QStringLiteral("Starts"),
                               QStringLiteral("WildCard")};
    // Keywords count from 0 and the item data from 1: "Starts" is at 2 and looks up 3. An unknown
    // keyword gives -1 + 1 = 0, which no item carries, so the assertion reports it; that ends
    // typeSearch, not its caller.
    const int index = window.condition->findData(int(keywords.indexOf(search.condition)) + 1);
    ASSERT_GE(index, 0) << search.condition.toStdString();
    window.condition->setCurrentIndex(index);
    window.text->setFocus();
    // Qt Test types ASCII keys only: a text with other characters is put in as an input method
    // commits it, then a key (End) is released as the user's last key is.
    bool ascii = true;
    for (const QChar c : search.text) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(window.text, search.text);
    } else {
        window.text->insert(search.text);
        QTest::keyClick(window.text, Qt::Key_End);
    }
    // The space bar toggles the box, so it is pressed only when the state differs from the one
    // wanted.
    if (search.caseSensitive != window.caseSensitive->isChecked()) QTest::keyClick(window.caseSensitive, Qt::Key_Space);
}

void whenFindWindowShown(std::function<void(FindWindow&)> act) {
    zyltest::whenModalShown(
        [act = std::move(act)](QDialog* dialog) {
            FindWindow window(dialog);
            ASSERT_EQ(dialog->objectName(), QStringLiteral("frmFind"));
            act(window);
        },
        [](QDialog* dialog) {
            // Show waits until the window is gone, so a window that the action left open must be
            // closed here. The reject covers a dialog without that button or one that the click
            // did not close.
            if (auto* close = dialog->findChild<QPushButton*>(QStringLiteral("cmdClose"))) QTest::mouseClick(close, Qt::LeftButton);
            if (dialog->isVisible()) dialog->reject();
        });
}

void planSearch(const Search& search, std::function<void(FindWindow&)> after) {
    whenFindWindowShown([search, after = std::move(after)](FindWindow& window) {
        typeSearch(window, search);
        // An empty text cannot be typed: the box is emptied without the keyboard, as with
        // the mouse, which leaves Find as the last key left it.
        if (search.text.isEmpty()) {
            QTest::keyClicks(window.text, QStringLiteral("x"));
            window.text->clear();
        }
        // The click is delivered at once, so the search has run when `after` looks at the window.
        QTest::mouseClick(window.find, Qt::LeftButton);
        if (after) after(window);
    });
}

FindEvents::FindEvents(QObject* facade) {
    // The facade is a plain QObject here, so the signals are matched by their text at run time; a
    // facade without them would leave the list empty.
    connect(facade, SIGNAL(OpenFind()), this, SLOT(onOpenFind()));
    connect(facade, SIGNAL(CloseFind()), this, SLOT(onCloseFind()));
}

bool findWindowShown() {
    // A window that was hidden can still be among the top-level widgets, hence the test for
    // visibility.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("frmFind") && window->isVisible()) return true;
    return false;
}

void FindEvents::onOpenFind() { events << (findWindowShown() ? QStringLiteral("OpenFind:shown") : QStringLiteral("OpenFind:hidden")); }
void FindEvents::onCloseFind() { events << (findWindowShown() ? QStringLiteral("CloseFind:shown") : QStringLiteral("CloseFind:hidden")); }

// The longest row sets the number of columns, at least 1, and shorter rows leave their last cells
// unwritten. {{"a"}, {"b", "c"}} gives 2 columns and 3 rows, with "a" in row 1 below the headings.
std::unique_ptr<zyl::FlexGrid> makeGrid(const QList<QStringList>& rows) {
    auto grid = std::make_unique<zyl::FlexGrid>();
    int cols = 1;
    for (const QStringList& row : rows) cols = std::max(cols, int(row.size()));
    grid->setCols(cols);
    grid->setRows(int(rows.size()) + 1);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    for (int c = 0; c < cols; ++c) grid->setTextMatrix(0, c, QStringLiteral("C%1").arg(c));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) grid->setTextMatrix(r + 1, c, rows[r][c]);
    grid->resize(400, 300);
    return grid;
}

// The numbers are grid rows, so below one heading the first data row is 1. A row marked in part
// fails the test but is still listed.
QList<int> markedRows(zyl::FlexGridModel& grid) {
    QList<int> marked;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        int cells = 0;
        for (int c = grid.FixedCols(); c < grid.Cols(); ++c)
            if (grid.Cell(zyl::flex::cpBackColor, r, c).toLongLong() == kMarked) ++cells;
        if (cells == 0) continue;
        EXPECT_EQ(cells, grid.Cols() - grid.FixedCols()) << "row " << r << " is marked in part";
        marked << r;
    }
    return marked;
}

QList<QStringList> textsOf(zyl::FlexGridModel& grid) {
    QList<QStringList> texts;
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.Cols(); ++c) row << grid.TextMatrix(r, c);
        texts << row;
    }
    return texts;
}

QStringList boxes() {
    QStringList out;
    for (const zyl::ScriptedDialogs::Record& record : zyltest::scriptedDialogs().records()) {
        if (record.kind != zyl::ScriptedDialogs::Kind::MsgBox) continue;
        // Details would add a fourth part, so an expected text of three parts also shows that the
        // box had none.
        QString box = QStringLiteral("%1|%2|%3").arg(record.title, record.text).arg(record.icon());
        if (!record.details.isEmpty()) box += QLatin1Char('|') + record.details;
        out << box;
    }
    return out;
}

bool boxOverFindWindow(int index) {
    int i = 0;
    for (const zyl::ScriptedDialogs::Record& record : zyltest::scriptedDialogs().records()) {
        if (record.kind != zyl::ScriptedDialogs::Kind::MsgBox) continue;
        if (i++ == index) return record.visibleWindows.contains(QStringLiteral("frmFind"));
    }
    // A missing box must fail by itself: the false returned would satisfy a test that expects the
    // window to be closed.
    ADD_FAILURE() << "no box " << index;
    return false;
}

}  // namespace findtest
