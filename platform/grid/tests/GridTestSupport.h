#pragma once
// Small helpers shared by the grid tests.

#include "FlexGridModel.h"
#include "VbError.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace gridtest {

using Pairs = QList<QPair<int, int>>;

// A grid of `rows` rows (one fixed) by `cols` columns (none fixed), cell texts "r,c".
inline void fill(zyl::FlexGridModel& g, int rows, int cols) {
    g.setCols(cols);
    g.setRows(rows);
    g.setFixedRows(1);
    g.setFixedCols(0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) g.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
}

// The texts of one column from the first data row down.
inline QStringList column(const zyl::FlexGridModel& g, int col) {
    QStringList out;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) out << g.TextMatrix(r, col);
    return out;
}

// The rows shown (not hidden), from the first data row.
inline QList<int> shownRows(const zyl::FlexGridModel& g) {
    QList<int> out;
    for (int i = 0; i < g.visibleRowCount(); ++i) out << g.visibleRow(i);
    return out;
}

// The error number a call raises (0 when it raises none).
template <typename F>
int errorOf(F&& f) {
    try {
        f();
    } catch (const zyl::VbError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace gridtest
