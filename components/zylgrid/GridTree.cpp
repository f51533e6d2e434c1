// The object trees of the grid component: a tree grid prepared for its fields, and the rows
// of tree replies added as the tree or below a node, with placeholder rows for the nodes
// whose children are not loaded yet.
#include "Grid.h"

#include "modUserText.h"

#include "FlexGridModel.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlText.h"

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

// The tree's cells keep the server's texts, which the workspace reads back and compares
// (effectivity dates, statuses among them); what the user reads is his own form of a date and
// the caption of a status or list value, as every other window shows them.
void Grid::showTreeColumnsAsRead(zyl::FlexGridModel& g) {
    for (int c = 0; c < g.Cols(); ++c) {
        const bool date = g.ColDataType(c) == zyl::flex::dtDate ||
                          modUserText::KindOfType(modUserText::FieldType(g.ColKey(c))) == modUserText::ValueKind::Date;
        if (date && g.ColFormat(c).isEmpty()) g.setColFormat(c, QStringLiteral("Server date"));
        if (g.hasColCaptions(c)) continue;
        const QString list = modUserText::ListTypeOf(g.ColKey(c));
        if (list.isEmpty()) continue;
        QHash<QString, QString> captions;
        for (const auto& [value, caption] : modUserText::ListValues(list))
            if (!caption.isEmpty()) captions.insert(value, caption);
        g.setColCaptions(c, captions);
    }
}

int Grid::insertTreeRows(zyl::FlexGridModel& g, const QVariant& picture, zyl::Recordset* reply, int at, int baseLevel,
                         bool skipFirst, int levels, bool hidden, int maxRecords) {
    if (!reply) return at;  // no rowset: nothing to add
    showTreeColumnsAsRead(g);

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
    for (; !reply->eof() && (maxRecords < 0 || rows.size() < maxRecords); reply->MoveNext()) {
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
        setRowPicture(g, position, picture);
        if (hidden) g.setRowHidden(position, true);
        const int node = position++;

        // Children that are not added get a placeholder child.
        int next = i + 1;
        while (next < rows.size() && !included(next)) ++next;
        const bool childAdded = next < rows.size() && rows[next].level > row.level;
        if (row.hasChildren && !childAdded) {
            addPlaceholderRow(g, position++, level + 1, hidden);
            collapse << node;
        }
    }
    for (const int node : collapse) g.setIsCollapsed(node, zyl::flex::outlineCollapsed);
    return position;
}

void Grid::AddTreeToMain(QObject* grid, const QVariant& picture, int row, const QString& strXml, int levels) {
    zyl::FlexGridModel& g = gridModel(grid);
    if (row < g.FixedRows() || row >= g.Rows()) {
        insertTreeRows(g, picture, zyl::Recordset::open(strXml).get(), g.Rows(), 0, false, levels, false);
        return;
    }
    // Below a node: its earlier descendants (a placeholder among them) make way for the reply's.
    const int end = g.subtreeEnd(row);
    for (int r = end - 1; r > row; --r) g.RemoveItem(r);
    const bool hidden = g.IsCollapsed(row) == zyl::flex::outlineCollapsed || g.RowHidden(row);
    // Below a node the depth is the outline level the added rows reach (the node's level + 1
    // for its children), so the root's next level shows its children too; read as a count of
    // the reply's levels it left nothing below the root, whose reply level 0 is the node itself.
    const int base = g.RowOutlineLevel(row);
    const int depth = levels <= 0 ? 0 : qMax(1, levels - base + 1);
    insertTreeRows(g, picture, zyl::Recordset::open(strXml).get(), row + 1, base, true, depth, hidden);
}

// The workspace hands a new child as a "FIELDS" element whose attributes are the row's
// fields; a tree reply's rows are taken as they are. The element is read as a rowset of one
// row: read as a reply, it has no rows, and the new child never showed below its parent.
void Grid::addChildToTree(QObject* grid, const QVariant& picture, int row, const QString& strXml) {
    zyl::FlexGridModel& g = gridModel(grid);
    const std::unique_ptr<zyl::Recordset> reply = zyl::Recordset::open(childRowsetOf(strXml));
    if (row < g.FixedRows() || row >= g.Rows()) {
        insertTreeRows(g, picture, reply.get(), g.Rows(), 0, false, 0, false);
        return;
    }
    const bool hidden = g.IsCollapsed(row) == zyl::flex::outlineCollapsed || g.RowHidden(row);
    g.setIsSubtotal(row, true);
    insertTreeRows(g, picture, reply.get(), g.subtreeEnd(row), g.RowOutlineLevel(row) + 1, false, 0, hidden);
}

QString Grid::childRowsetOf(const QString& strXml) {
    zyl::XmlDocument document;
    if (!document.loadXML(strXml)) return strXml;
    const zyl::XmlNode fields = document.documentElement();
    if (fields.nodeName() != QLatin1String("FIELDS")) return strXml;
    QString row = QStringLiteral("<z:row");
    const zyl::XmlNamedNodeMap attributes = fields.attributes();
    for (int i = 0; !attributes.isNull() && i < attributes.length(); ++i)
        row += QLatin1Char(' ') + attributes.item(i).nodeName() + QStringLiteral("=\"") +
               zyl::xmlEncode(attributes.item(i).value()) + QLatin1Char('"');
    return QStringLiteral("<xml><rs:data>") + row + QStringLiteral("/></rs:data></xml>");
}

}  // namespace zylgrid

namespace zylgrid {

bool isEmptied(const zyl::FlexGridModel& g) {
    if (g.Rows() <= g.FixedRows() && g.Cols() <= 1) return true;
    for (int c = 0; c < g.Cols(); ++c)
        if (!g.ColKey(c).isEmpty()) return false;
    return true;
}

void addPlaceholderRow(zyl::FlexGridModel& g, int at, int level, bool hidden) {
    g.AddItem(QString(), at);
    g.setRowOutlineLevel(at, level);
    for (int c = 0; c < g.Cols(); ++c) g.setTextMatrix(at, c, kDummyNodeText);
    if (hidden) g.setRowHidden(at, true);
}

void setRowPicture(zyl::FlexGridModel& g, int row, const QVariant& picture) {
    if (picture.isValid() && !zyl::IsNothing(picture) && !zyl::IsEmpty(picture) && g.Cols() > 0)
        g.setCell(zyl::flex::cpPicture, row, 0, picture);
}

bool isTreeControlField(const QString& name) {
    return name.compare(kLevelField, Qt::CaseInsensitive) == 0 || name.compare(kHasChildrenField, Qt::CaseInsensitive) == 0;
}

int Grid::ensureColumn(zyl::FlexGridModel& g, const QString& key, const zyl::XmlNode& typeColumns, bool hideUnlisted) {
    const int existing = g.ColIndex(key);
    if (existing >= 0) return existing;
    zyl::XmlNode element;
    for (const zyl::XmlNode& candidate : columnElements(typeColumns))
        if (candidate.nodeName() == key) {
            element = candidate;
            break;
        }
    ColumnSpec column = element.isNull() ? ColumnSpec::fromKey(key) : ColumnSpec::fromElement(element);
    if (element.isNull() && hideUnlisted && !typeColumns.isNull()) column.visible = QStringLiteral("False");
    if (g.Rows() == 0) g.setRows(1);
    if (g.FixedRows() == 0) g.setFixedRows(1);
    g.setCols(g.Cols() + 1);
    const int col = g.Cols() - 1;
    applyColumn(g, col, column, QString());
    return col;
}

void Grid::ensureFieldColumns(zyl::FlexGridModel& g, const zyl::Recordset& reply, const zyl::XmlNode& typeColumns,
                              bool hideUnlisted) {
    if (isEmptied(g)) {
        g.setCols(0);
        g.setFixedCols(0);
    }
    const int fields = reply.Fields().Count();
    for (int f = 0; f < fields; ++f) {
        const QString name = reply.Fields().Item(f).Name();
        if (!isTreeControlField(name)) ensureColumn(g, name, typeColumns, hideUnlisted);
    }
}

void Grid::addNodes(zyl::FlexGridModel& g, int row, const QString& xml, const QVariant& picture, int maxRecords) {
    const std::unique_ptr<zyl::Recordset> reply = zyl::Recordset::open(xml);
    if (!reply) return;  // no rowset: nothing to add
    ensureFieldColumns(g, *reply, zyl::XmlNode(), false);
    if (row < g.FixedRows() || row >= g.Rows()) {
        insertTreeRows(g, picture, reply.get(), g.Rows(), 0, false, 0, false, maxRecords);
        return;
    }
    const bool hidden = g.IsCollapsed(row) == zyl::flex::outlineCollapsed || g.RowHidden(row);
    g.setIsSubtotal(row, true);
    insertTreeRows(g, picture, reply.get(), g.subtreeEnd(row), g.RowOutlineLevel(row) + 1, false, 0, hidden, maxRecords);
}

void Grid::ReplaceNodeInGrid(QObject* grid, int row, const QString& strXml) {
    zyl::FlexGridModel& g = gridModel(grid);
    g.checkRow(row);
    const std::unique_ptr<zyl::Recordset> reply = zyl::Recordset::open(strXml);
    if (!reply) {
        ReplaceNodeInGrid2(grid, row, strXml, QStringLiteral("//DeResult/*"));  // an object reply
        return;
    }
    if (reply->eof()) return;  // no object
    const int fields = reply->Fields().Count();
    for (int f = 0; f < fields; ++f) {
        const int col = g.ColIndex(reply->Fields().Item(f).Name());
        if (col >= 0) g.setTextMatrix(row, col, zyl::vbText(reply->Fields().Item(f).Value()));
    }
}

void Grid::addNodesToMain(QObject* grid, int row, const QString& strXml, const QVariant& picture, QVariant& KeysValues) {
    Q_UNUSED(KeysValues);
    addNodes(gridModel(grid), row, strXml, picture, -1);
}

void Grid::addNodeToMain(QObject* grid, int row, const QString& strXml, const QVariant& picture) {
    addNodes(gridModel(grid), row, strXml, picture, 1);
}

}  // namespace zylgrid
