/*
 * Sorts rows by one or more key columns and carries out the user's sorting, column moving and
 * resizing. setSort and userSort turn a request into pairs of column and order for sortRange,
 * which works out a permutation of row positions and then rearranges the row records in one pass.
 * The cells stay where they are, because each record carries the slot that finds them. The user
 * methods first emit a Before signal whose handler can alter or refuse the action, and an After
 * signal once it is done.
 */
#include "FlexGridModel_p.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace zyl {

using namespace gridModel;

// ---- Sorting ------------------------------------------------------------------------------

namespace {

struct KeyValue {
    double number = 0;
    int kind = 0;  // generic: 0 number, 1 text
};

bool isDescending(int order) {
    return order == flex::sortGenericDescending || order == flex::sortNumericDescending ||
           order == flex::sortStringNoCaseDescending || order == flex::sortStringDescending;
}

}  // namespace

// Both bounds are inclusive and the keys come in order of priority. Fewer than two rows, or no
// keys, leave everything as it is, an open edit included.
void FlexGridModel::sortRange(int first, int last, const std::vector<std::pair<int, int>>& keys) {
    if (last <= first || keys.empty()) return;
    if (m_editing) cancelEdit();
    const int n = last - first + 1;
    // depthAt reads m_depth further down, so the depths up to last have to be there.
    ensureDepth(last + 1);

    // Keys, computed once per row (by its position in the range before the sort).
    struct KeyColumn {
        int order;
        // Points at the cell strings instead of copying them; the cells are not touched while the
        // sort runs.
        std::vector<const QString*> texts;
        std::vector<KeyValue> values;
    };
    std::vector<KeyColumn> keyColumns;
    for (const auto& [col, order] : keys) {
        KeyColumn k{order, {}, {}};
        const Column& c = m_columns[size_t(col)];
        k.texts.resize(size_t(n));
        for (int i = 0; i < n; ++i) k.texts[size_t(i)] = &c.cells[m_rows[size_t(first + i)].slot];
        // Relies on the generic and numeric orders having smaller constants than the string
        // orders, which need no parsed values.
        if (order <= flex::sortNumericDescending) {
            k.values.resize(size_t(n));
            const bool generic = order <= flex::sortGenericDescending;
            // A date column is read as dates first: "25.03.2024" is a day, not a number
            // with thousands separators.
            const bool dates = generic && c.dataType == flex::dtDate;
            for (int i = 0; i < n; ++i) {
                double d = 0;
                QDateTime dt;
                KeyValue& v = k.values[size_t(i)];
                if (dates && parseDateText(*k.texts[size_t(i)], &dt)) {
                    // Day number plus the fraction of the day, so 06:00 adds 21600000 / 86400000 =
                    // 0.25.
                    v.number = double(dt.date().toJulianDay()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
                    v.kind = 0;
                } else if (parseNumberText(*k.texts[size_t(i)], &d)) {
                    v.number = d;
                    v.kind = 0;
                } else if (dates) {
                    v.kind = 1;
                } else {
                    v.number = 0;  // a text that is no number counts as 0 in a numeric sort
                    v.kind = generic ? 1 : 0;
                }
            }
        }
        keyColumns.push_back(std::move(k));
    }
    // Three-way comparison in ascending sense; a and b are positions before the sort, as in the
    // key arrays.
    auto compareKey = [&](const KeyColumn& k, int a, int b) -> int {
        switch (k.order) {
        case flex::sortGenericAscending:
        case flex::sortGenericDescending: {
            const KeyValue& va = k.values[size_t(a)];
            const KeyValue& vb = k.values[size_t(b)];
            // Numbers come before texts when ascending, and after them when descending, as less
            // reverses the result.
            if (va.kind != vb.kind) return va.kind < vb.kind ? -1 : 1;
            if (va.kind == 0) return va.number < vb.number ? -1 : (va.number > vb.number ? 1 : 0);
            return k.texts[size_t(a)]->compare(*k.texts[size_t(b)], Qt::CaseInsensitive);
        }
        case flex::sortNumericAscending:
        case flex::sortNumericDescending: {
            const double x = k.values[size_t(a)].number, y = k.values[size_t(b)].number;
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case flex::sortStringNoCaseAscending:
        case flex::sortStringNoCaseDescending:
            return k.texts[size_t(a)]->compare(*k.texts[size_t(b)], Qt::CaseInsensitive);
        default: return k.texts[size_t(a)]->compare(*k.texts[size_t(b)], Qt::CaseSensitive);
        }
    };
    // The first key that differs decides. A full tie gives false in both directions, so the stable
    // sort keeps the earlier order of such rows.
    auto less = [&](int a, int b) {
        for (const KeyColumn& k : keyColumns) {
            const int c = compareKey(k, a, b);
            if (c != 0) return isDescending(k.order) ? c > 0 : c < 0;
        }
        return false;
    };

    // perm[i] is the old position of the row that ends up at i.
    std::vector<int> perm(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) perm[size_t(i)] = i;
    auto depthAt = [&](int i) { return m_depth[size_t(first + i)].depth; };
    bool flat = true;
    for (int i = 1; i < n && flat; ++i) flat = depthAt(i) == depthAt(0);

    if (flat) {
        std::stable_sort(perm.begin(), perm.end(), less);
    } else {
        // An outline: siblings are sorted, each keeping its descendants below it.
        std::vector<int> scratch;
        // Sorts perm[lo, hi). Each row of the smallest depth heads a block with the deeper rows
        // after it; blocks are ordered by their heads, then sorted inside. Depths 0 1 1 0 1 give
        // blocks 0..2 and 3..4; if the second sorts first, perm becomes 3 4 0 1 2 and the inner
        // groups are [1, 2) and [3, 5).
        std::function<void(int, int)> sortGroup = [&](int lo, int hi) {
            if (hi - lo < 2) return;
            int minDepth = INT_MAX;
            for (int i = lo; i < hi; ++i) minDepth = std::min(minDepth, int(depthAt(perm[size_t(i)])));
            int p = lo;
            while (depthAt(perm[size_t(p)]) != minDepth) ++p;
            // A range can begin in the middle of a branch; the deeper rows ahead of the first head
            // stay in front as a group of their own.
            if (p > lo) sortGroup(lo, p);
            std::vector<std::pair<int, int>> blocks;
            for (int i = p; i < hi;) {
                int j = i + 1;
                while (j < hi && depthAt(perm[size_t(j)]) > minDepth) ++j;
                blocks.emplace_back(i, j);
                i = j;
            }
            std::stable_sort(blocks.begin(), blocks.end(), [&](const auto& x, const auto& y) {
                return less(perm[size_t(x.first)], perm[size_t(y.first)]);
            });
            // One buffer serves all levels of the recursion, since its content is copied back
            // before the inner calls reuse it.
            scratch.clear();
            for (const auto& [b, e] : blocks)
                for (int i = b; i < e; ++i) scratch.push_back(perm[size_t(i)]);
            std::copy(scratch.begin(), scratch.end(), perm.begin() + p);
            int at = p;
            for (const auto& [b, e] : blocks) {
                // Skips the head, which is already in place.
                sortGroup(at + 1, at + (e - b));
                at += e - b;
            }
        };
        sortGroup(0, n);
    }

    // Collected apart first, as writing straight into m_rows would overwrite records still to be
    // moved.
    std::vector<RowRec> sorted(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) sorted[size_t(i)] = m_rows[size_t(first + perm[size_t(i)])];
    std::copy(sorted.begin(), sorted.end(), m_rows.begin() + first);
    rowsReordered(first);
}

void FlexGridModel::setSort(int order) {
    if (order < flex::sortNone || order > flex::sortUseColSort || order == 9) raiseInvalidValue();
    if (order == flex::sortNone || Rows() <= m_fixedRows || m_col < 0) return;
    const int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
    int first = m_fixedRows, last = Rows() - 1;
    // A selection of several rows limits the sort, less its fixed rows: 0..6 with two fixed rows
    // sorts 2..6.
    if (m_row >= 0 && m_rowSel != m_row) {
        first = std::max(std::min(m_row, m_rowSel), m_fixedRows);
        last = std::max(m_row, m_rowSel);
    }
    std::vector<std::pair<int, int>> keys;
    for (int c = c1; c <= c2; ++c) {
        // With sortUseColSort each column brings its own order, and those set to sortNone drop
        // out. The leftmost key weighs most.
        const int o = order == flex::sortUseColSort ? m_columns[size_t(c)].sort : order;
        if (o != flex::sortNone) keys.emplace_back(c, o);
    }
    sortRange(first, last, keys);
}

void FlexGridModel::userSort(int col) {
    checkCol(col);
    // A repeated request on a column last sorted generic ascending turns it descending; any other
    // case starts ascending.
    int order = (m_explorerSortCol == col && m_explorerSortOrder == flex::sortGenericAscending)
                    ? flex::sortGenericDescending
                    : flex::sortGenericAscending;
    emit BeforeSort(col, &order);
    // The handler may have set order to sortNone to refuse the sort, or removed the column.
    if (order <= flex::sortNone || order > flex::sortStringDescending || col >= Cols()) return;
    sortRange(m_fixedRows, Rows() - 1, {{col, order}});
    // Stored after the sort, so a refused one does not affect the direction of the next request.
    m_explorerSortCol = col;
    m_explorerSortOrder = order;
    changed(flexChange::Content);
    emit AfterSort(col, order);
}

void FlexGridModel::userMoveColumn(int col, int position) {
    checkCol(col);
    emit BeforeMoveColumn(col, &position);
    // The handler may have changed position, so it is checked only now.
    if (position < 0 || position >= Cols() || position == col || col >= Cols()) return;
    setColPosition(col, position);
    emit AfterMoveColumn(col, position);
}

// The callers here pass -1 for the dimension that is not being resized.
bool FlexGridModel::beginUserResize(int row, int col) {
    bool cancel = false;
    emit BeforeUserResize(row, col, &cancel);
    return !cancel;
}

void FlexGridModel::endUserResize(int row, int col) {
    emit AfterUserResize(row, col);
}

void FlexGridModel::userResizeColumn(int col, int twips) {
    checkCol(col);
    if (!beginUserResize(-1, col)) return;
    setColWidth(col, std::max(0, twips));
    endUserResize(-1, col);
}

void FlexGridModel::userResizeRow(int row, int twips) {
    checkRow(row);
    if (!beginUserResize(row, -1)) return;
    setRowHeight(row, std::max(0, twips));
    endUserResize(row, -1);
}
}  // namespace zyl
