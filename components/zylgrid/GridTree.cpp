// The object trees of the grid component: a tree grid prepared for its fields, and the rows
// of tree replies added as the tree or below a node, with placeholder rows for the nodes
// whose children are not loaded yet.
#include "Grid.h"

#include "FlexGridModel.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"

#include <QHash>

namespace zylgrid {

namespace {

const QString kLevelField = QStringLiteral("FLAGS.LEVEL");
const QString kHasChildrenField = QStringLiteral("FLAGS.HAS_CHILDREN");

struct TreeRow {
    int level = 0;             // FLAGS.LEVEL: 0 the requested object
    bool hasChildren = false;  // FLAGS.HAS_CHILDREN, or children follow in the reply
    QStringList values;        // by field position
};

// The field names of a list: a two-dimensional list's first column, or a one-dimensional list.
QStringList fieldNames(const QVariant& list) {
    if (!zyl::IsArray(list)) return {};
    const zyl::VbArray array = zyl::toArray(list);
    QStringList names;
    if (array.dimensions() == 2) {
        for (int i = array.lbound(1); i <= array.ubound(1); ++i) names << zyl::vbText(array.at(i, array.lbound(2)));
    } else {
        for (int i = array.lbound(); i <= array.ubound(); ++i) names << zyl::vbText(array.at(i));
    }
    return names;
}

}  // namespace

void Grid::buildDefaultTree(QObject* grid, const QVariant& requiredFields) {
    zyl::FlexGridModel& g = gridModel(grid);
    const QStringList fields = fieldNames(requiredFields);
    g.Clear();
    g.setRows(1);
    g.setFixedRows(1);
    g.setCols(int(fields.size()));
    g.setFixedCols(0);
    for (int c = 0; c < fields.size(); ++c) applyColumn(g, c, ColumnSpec::fromKey(fields[c]), QString());
}

void Grid::insertTreeRows(zyl::FlexGridModel& g, const QVariant& picture, const QString& xml, int at, int baseLevel,
                          bool skipFirst, int levels, bool hidden) {
    const std::unique_ptr<zyl::Recordset> reply = zyl::Recordset::open(xml);
    if (!reply) return;  // no rowset: nothing to add

    const int fields = reply->Fields().Count();
    int levelField = -1, childrenField = -1;
    QHash<int, int> columnOfField;  // field position -> grid column
    for (int f = 0; f < fields; ++f) {
        const QString name = reply->Fields().Item(f).Name();
        if (name.compare(kLevelField, Qt::CaseInsensitive) == 0) levelField = f;
        if (name.compare(kHasChildrenField, Qt::CaseInsensitive) == 0) childrenField = f;
        const int col = g.ColIndex(name);
        if (col >= 0) columnOfField.insert(f, col);
    }

    QList<TreeRow> rows;
    rows.reserve(reply->RecordCount());
    for (; !reply->eof(); reply->MoveNext()) {
        TreeRow row;
        for (int f = 0; f < fields; ++f) row.values << zyl::vbText(reply->Fields().Item(f).Value());
        if (levelField >= 0) row.level = qMax(0, row.values[levelField].trimmed().toInt());
        row.hasChildren = childrenField >= 0 && row.values[childrenField].trimmed() == QLatin1String("1");
        rows << row;
    }
    // A row followed by a deeper one has children, whatever its flag says.
    for (int i = 0; i + 1 < rows.size(); ++i)
        if (rows[i + 1].level > rows[i].level) rows[i].hasChildren = true;

    auto included = [&](int i) { return !(skipFirst && i == 0) && (levels <= 0 || rows[i].level < levels); };

    QList<int> collapse;  // nodes given a placeholder child
    int position = at;
    for (int i = 0; i < rows.size(); ++i) {
        if (!included(i)) continue;
        const TreeRow& row = rows[i];
        const int level = baseLevel + row.level;
        g.AddItem(QString(), position);
        g.setIsSubtotal(position, true);
        g.setRowOutlineLevel(position, level);
        for (auto it = columnOfField.cbegin(); it != columnOfField.cend(); ++it)
            g.setTextMatrix(position, it.value(), row.values[it.key()]);
        if (picture.isValid() && !zyl::IsNothing(picture) && g.Cols() > 0) g.setCell(zyl::flex::cpPicture, position, 0, picture);
        if (hidden) g.setRowHidden(position, true);
        const int node = position++;

        // Children that are not added get a placeholder child.
        int next = i + 1;
        while (next < rows.size() && !included(next)) ++next;
        const bool childAdded = next < rows.size() && rows[next].level > row.level;
        if (row.hasChildren && !childAdded) {
            g.AddItem(QString(), position);
            g.setRowOutlineLevel(position, level + 1);
            for (int c = 0; c < g.Cols(); ++c) g.setTextMatrix(position, c, kDummyNodeText);
            if (hidden) g.setRowHidden(position, true);
            ++position;
            collapse << node;
        }
    }
    for (const int node : collapse) g.setIsCollapsed(node, zyl::flex::outlineCollapsed);
}

void Grid::AddTreeToMain(QObject* grid, const QVariant& picture, int row, const QString& strXml, int levels) {
    zyl::FlexGridModel& g = gridModel(grid);
    if (row < g.FixedRows() || row >= g.Rows()) {
        insertTreeRows(g, picture, strXml, g.Rows(), 0, false, levels, false);
        return;
    }
    // Below a node: its earlier descendants (a placeholder among them) make way for the reply's.
    const int end = g.subtreeEnd(row);
    for (int r = end - 1; r > row; --r) g.RemoveItem(r);
    const bool hidden = g.IsCollapsed(row) == zyl::flex::outlineCollapsed || g.RowHidden(row);
    insertTreeRows(g, picture, strXml, row + 1, g.RowOutlineLevel(row), true, levels, hidden);
}

void Grid::addChildToTree(QObject* grid, const QVariant& picture, int row, const QString& strXml) {
    zyl::FlexGridModel& g = gridModel(grid);
    if (row < g.FixedRows() || row >= g.Rows()) {
        insertTreeRows(g, picture, strXml, g.Rows(), 0, false, 0, false);
        return;
    }
    const bool hidden = g.IsCollapsed(row) == zyl::flex::outlineCollapsed || g.RowHidden(row);
    g.setIsSubtotal(row, true);
    insertTreeRows(g, picture, strXml, g.subtreeEnd(row), g.RowOutlineLevel(row) + 1, false, 0, hidden);
}

}  // namespace zylgrid
