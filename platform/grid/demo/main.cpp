// A window to try the grid by hand: a tree of 100,000 rows (1,000 assemblies, each
// with parts and sub-parts), sortable and movable columns, resizing, a list-box
// selection, editing of the description column, and nodes that load their
// children only when they are first opened.
//
//   flexgrid_demo [rows] [--grab picture.png]
//
// With --grab the window is drawn once, saved as a picture and the program ends (a look
// at the tree without a display: QT_QPA_PLATFORM=offscreen flexgrid_demo 1000 --grab x.png).

#include "FlexGrid.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

using namespace zyl;

namespace {

const QStringList kStatus{"Released", "In work", "Obsolete", "Frozen"};

void fillTree(FlexGrid& grid, int wanted) {
    QElapsedTimer timer;
    timer.start();
    grid.setRedraw(flex::redrawNone);
    grid.setCols(6);
    grid.setFixedCols(0);
    grid.setRows(1);
    grid.setFixedRows(1);
    const QStringList headers{"Item", "Type", "Revision", "Status", "Changed", "Description"};
    for (int c = 0; c < 6; ++c) {
        grid.setTextMatrix(0, c, headers[c]);
        grid.setColKey(c, "ITEM." + headers[c].toUpper());
    }
    grid.setColDataType(2, flex::dtLong);
    grid.setColDataType(4, flex::dtDate);
    grid.setColFormat(4, "Short date");
    // Every assembly: itself, 9 parts, 9 x 10 sub-parts = 100 rows; every tenth
    // assembly instead has one unloaded child that loads on demand.
    const int assemblies = std::max(1, wanted / 100);
    grid.setRows(1 + assemblies * 100);
    int r = 1;
    auto put = [&](int level, const QString& name, const QString& type, int i) {
        grid.setTextMatrix(r, 0, name);
        grid.setTextMatrix(r, 1, type);
        grid.setTextMatrix(r, 2, QString::number(i % 7 + 1));
        grid.setTextMatrix(r, 3, kStatus[i % kStatus.size()]);
        grid.setTextMatrix(r, 4, QDate(2020, 1, 1).addDays(i % 1500).toString("MM/dd/yyyy"));
        grid.setTextMatrix(r, 5, QStringLiteral("%1 %2, level %3").arg(type, name).arg(level));
        grid.setIsSubtotal(r, true);
        grid.setRowOutlineLevel(r, level);
        ++r;
    };
    for (int a = 0; a < assemblies; ++a) {
        const QString an = QStringLiteral("A-%1").arg(a, 5, 10, QLatin1Char('0'));
        put(0, an, "Assembly", a);
        if (a % 10 == 9) {
            put(1, "DUMMY_NODE_TEXT", "", 0);
            continue;
        }
        for (int p = 0; p < 9; ++p) {
            const QString pn = QStringLiteral("%1-P%2").arg(an).arg(p);
            put(1, pn, "Part", a * 9 + p);
            for (int s = 0; s < 10; ++s) put(2, QStringLiteral("%1-S%2").arg(pn).arg(s), "Component", a * 90 + s);
        }
    }
    grid.setRows(r);
    for (int row = 1; row < grid.Rows(); ++row)
        if (grid.RowOutlineLevel(row) == 1 || (grid.RowOutlineLevel(row) == 0 && grid.TextMatrix(row + 1, 0) == "DUMMY_NODE_TEXT"))
            grid.setIsCollapsed(row, flex::outlineCollapsed);
    grid.AutoSize(0, 5);
    grid.setRedraw(flex::redrawBuffered);
    qInfo("filled %d rows in %lld ms", grid.Rows() - 1, qint64(timer.elapsed()));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("FlexGrid demo");
    auto* grid = new FlexGrid(&window);
    window.setCentralWidget(grid);
    auto* status = new QLabel(&window);
    window.statusBar()->addWidget(status);

    grid->setOutlineBar(4);
    grid->setExplorerBar(flex::exSort | flex::exMove | flex::exShow);
    grid->setAllowUserResizing(flex::resizeBoth);
    grid->setExtendLastCol(true);
    grid->setSelectionMode(flex::selListBox);
    grid->setEditable(flex::editKbdMouse);
    grid->setAutoSearch(1);
    grid->setColComboList(3, "Released|In work|Obsolete|Frozen");

    // Only the description and status columns are edited.
    QObject::connect(grid, &FlexGrid::BeforeEdit, [grid](int, int col, bool* cancel) { *cancel = col != 5 && col != 3; });
    // Nodes with a dummy child load their children when first opened.
    QObject::connect(grid, &FlexGrid::BeforeCollapse, [grid](int row, int state, bool*) {
        if (state == flex::outlineCollapsed || row + 1 >= grid->Rows() || grid->TextMatrix(row + 1, 0) != "DUMMY_NODE_TEXT")
            return;
        grid->RemoveItem(row + 1);
        const QString name = grid->TextMatrix(row, 0);
        for (int i = 0; i < 25; ++i) {
            grid->AddItem(QStringLiteral("%1-L%2\tLoaded part\t1\tIn work\t\tloaded on demand").arg(name).arg(i), row + 1 + i);
            grid->setIsSubtotal(row + 1 + i, true);
            grid->setRowOutlineLevel(row + 1 + i, 1);
        }
    });
    QObject::connect(grid, &FlexGrid::MouseMove, [grid](int, int, double, double) {
        const int r = grid->MouseRow(), c = grid->MouseCol();
        grid->setToolTipText(r >= 1 && c >= 0 ? grid->Cell(flex::cpTextDisplay, r, c).toString() : QString());
    });
    QObject::connect(grid, &FlexGrid::AfterSelChange, [grid, status](int, int, int, int) {
        status->setText(QStringLiteral("Row %1 of %2, %3 selected").arg(grid->Row()).arg(grid->Rows() - 1).arg(grid->SelectedRows()));
    });

    QStringList args = app.arguments().mid(1);
    QString grabFile;
    if (const qsizetype at = args.indexOf(QStringLiteral("--grab")); at >= 0 && at + 1 < args.size()) {
        grabFile = args.at(at + 1);
        args.remove(at, 2);
    }
    const int rows = !args.isEmpty() ? std::max(100, args.first().toInt()) : 100'000;
    fillTree(*grid, rows);
    grid->Select(1, 0);
    window.resize(1000, 700);
    window.show();
    if (!grabFile.isEmpty()) {
        // The first assembly open down to its sub-parts, the second one level, the rest closed.
        grid->setIsCollapsed(1, flex::outlineExpanded);
        grid->setIsCollapsed(2, flex::outlineExpanded);
        grid->setIsCollapsed(101, flex::outlineExpanded);
        QCoreApplication::processEvents();
        return window.grab().save(grabFile) ? 0 : 1;
    }
    return app.exec();
}
