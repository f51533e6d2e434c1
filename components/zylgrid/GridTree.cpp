// The object trees of the grid component: a tree grid prepared for its fields, and the rows
// of tree replies added as the tree or below a node, with placeholder rows for the nodes
// whose children are not loaded yet.
#include "Grid.h"

#include "modUserText.h"

#include "FlexGridModel.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/FieldTexts.h"
#include "rowset/Recordset.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlText.h"

#include <QHash>

#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zylgrid {

namespace {

const QString kLevelField = QStringLiteral("FLAGS.LEVEL");
const QString kHasChildrenField = QStringLiteral("FLAGS.HAS_CHILDREN");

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

// The row's level as QString::toInt reads its trimmed text (0 for a text that is no number);
// below 0 counts as 0.
int levelOf(const char* utf8) {
    if (!utf8) return 0;
    std::string_view text(utf8);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return qMax(0, level);
}

// Whether the children flag's trimmed text is "1".
bool flagSet(const char* utf8) {
    if (!utf8) return false;
    while (*utf8 == ' ' || *utf8 == '\t' || *utf8 == '\n' || *utf8 == '\r') ++utf8;
    if (*utf8++ != '1') return false;
    while (*utf8 == ' ' || *utf8 == '\t' || *utf8 == '\n' || *utf8 == '\r') ++utf8;
    return *utf8 == 0;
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
        const QHash<QString, QString> captions = modUserText::ListCaptions(g.ColKey(c));
        if (!captions.isEmpty()) g.setColCaptions(c, captions);
    }
}

// The reply (a fresh recordset, read from its first row) is read once when its rows go to the
// grid's end and all of them are kept (a tree opened with every level): a row's placeholder
// child is known at the next row, and the grid's storage is sized once by the rows the reply
// can hold at most. Otherwise (below a node, a limited depth or number of rows) two passes: the
// first reads each row's level and children flag and decides which rows and placeholder rows
// are added, so that they are inserted into the grid at once; the second writes the values
// straight into the grid's cells. (The tree of every level was read twice as well, its reply
// parsed once more than its rows needed: a fifth of the fill's instructions.)
int Grid::insertTreeRows(zyl::FlexGridModel& g, const QVariant& picture, zyl::Recordset* reply, int at, int baseLevel,
                         bool skipFirst, int levels, bool hidden, int maxRecords) {
    if (!reply) return at;  // no rowset: nothing to add
    showTreeColumnsAsRead(g);

    const int fields = reply->Fields().Count();
    int levelField = -1, childrenField = -1;
    std::vector<std::pair<int, int>> columnOfField;  // field position -> grid column
    for (int f = 0; f < fields; ++f) {
        const QString name = reply->Fields().Item(f).Name();
        if (name.compare(kLevelField, Qt::CaseInsensitive) == 0) levelField = f;
        if (name.compare(kHasChildrenField, Qt::CaseInsensitive) == 0) childrenField = f;
        const int col = g.ColIndex(name);
        if (col >= 0) columnOfField.emplace_back(f, col);
    }

    struct Shape {
        int level = 0;             // FLAGS.LEVEL: 0 the requested object
        bool hasChildren = false;  // FLAGS.HAS_CHILDREN, or children follow in the reply
        bool placeholder = false;  // added with a placeholder child
    };
    std::vector<const char*> values;  // the current row's, by field
    const auto shapeOfRow = [&] {
        Shape row;
        if (levelField >= 0) row.level = levelOf(values[size_t(levelField)]);
        row.hasChildren = childrenField >= 0 && flagSet(values[size_t(childrenField)]);
        return row;
    };
    std::vector<zyl::FieldTexts> texts(size_t(std::max(0, fields)));
    // The rows from `at` on are written through one writer: the grid makes its depths again and
    // tells its view once, after the last row, not at every cell.
    zyl::FlexGridModel::RowWriter writer(g, at);
    // The row's cells; its picture is given by the caller (a run of rows at once where it can).
    const auto writeRow = [&](int position, int level) {
        writer.setNode(position, level, hidden);
        for (const auto& [field, col] : columnOfField)
            writer.setText(position, col, texts[size_t(field)].take(values[size_t(field)]));
    };
    QList<int> collapse;  // nodes given a placeholder child
    const auto closeNodes = [&] {
        writer.finish();
        for (const int node : collapse) g.setIsCollapsed(node, zyl::flex::outlineCollapsed);
    };

    if (at == g.Rows() && levels <= 0 && maxRecords < 0) {
        if (reply->eof()) return at;
        // The rows at most, counted before the last reading gives the reply's pages back.
        const qsizetype most = reply->RowCountAtMost();
        reply->MoveFirstForLastRead();
        g.insertEmptyRows(at, int(qBound<qsizetype>(0, most, qsizetype(std::numeric_limits<int>::max() - at))));
        int position = at;
        // The last row written: its placeholder child, when its flag says it has children, is
        // added unless the next row is its child.
        int node = -1;
        Shape last;
        int pictured = at;  // the rows before have their picture; the reply's rows from here on not yet
        const auto placeholderAfter = [&](bool childFollows) {
            if (node < 0 || !last.hasChildren || childFollows) return;
            // More rows than the reply's row tags: its placeholders (a tree cut at its last level).
            if (position >= g.Rows()) g.insertEmptyRows(g.Rows(), qMax(1024, (position - at) / 8));
            setRowsPicture(g, pictured, position - 1, picture);
            fillPlaceholderRow(g, position++, baseLevel + last.level + 1, hidden);
            pictured = position;
            collapse << node;
        };
        try {
            for (bool first = true; !reply->eof(); reply->MoveNext(), first = false) {
                if (skipFirst && first) continue;
                reply->currentTexts(values);
                const Shape row = shapeOfRow();
                placeholderAfter(row.level > last.level);
                if (position >= g.Rows()) g.insertEmptyRows(g.Rows(), qMax(1024, (position - at) / 8));
                writeRow(position, baseLevel + row.level);
                node = position++;
                last = row;
            }
            placeholderAfter(false);
            setRowsPicture(g, pictured, position - 1, picture);
        } catch (...) {
            // A row that could not be read (a chunk that is not well-formed): the grid is left as
            // it was, not with a part of the tree and empty rows after it.
            g.setRows(at);
            throw;
        }
        if (g.Rows() > position) g.setRows(position);  // the row tags that were no rows
        closeNodes();
        return position;
    }

    // A million rows' shapes (8 MB, grown by doubling when the recordset does not know its
    // count) in the grid's storage by row: in huge pages, not page by page.
    zyl::FlexGridModel::ByRow<Shape> rows;
    rows.reserve(size_t(qMax(0, reply->RecordCount())));  // -1: a recordset read in chunks
    for (; !reply->eof() && (maxRecords < 0 || qsizetype(rows.size()) < maxRecords); reply->MoveNext()) {
        reply->currentTexts(values);
        rows.push_back(shapeOfRow());
    }
    // A row followed by a deeper one has children, whatever its flag says.
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        if (rows[i + 1].level > rows[i].level) rows[i].hasChildren = true;

    const auto included = [&](size_t i) { return !(skipFirst && i == 0) && (levels <= 0 || rows[i].level < levels); };
    int count = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!included(i)) continue;
        // Children that are not added get a placeholder child.
        size_t next = i + 1;
        while (next < rows.size() && !included(next)) ++next;
        const bool childAdded = next < rows.size() && rows[next].level > rows[i].level;
        rows[i].placeholder = rows[i].hasChildren && !childAdded;
        count += rows[i].placeholder ? 2 : 1;
    }
    if (count == 0) return at;
    g.insertEmptyRows(at, count);

    // The last reading of the rows: a reply read in chunks that the recordset alone holds shrinks
    // behind it as its rows become the grid's (a tree of a million rows: a reply of 340 MB and a
    // grid of 500 MB need not be held whole at once).
    reply->MoveFirstForLastRead();
    int position = at;
    for (size_t i = 0; i < rows.size(); ++i, reply->MoveNext()) {
        if (!included(i)) continue;
        const int level = baseLevel + rows[i].level;
        reply->currentTexts(values);
        writeRow(position, level);
        setRowPicture(g, position, picture);
        const int node = position++;
        if (rows[i].placeholder) {
            fillPlaceholderRow(g, position++, level + 1, hidden);
            collapse << node;
        }
    }
    closeNodes();
    return position;
}

void Grid::AddTreeToMain(QObject* grid, const QVariant& picture, int row, const QString& strXml, int levels) {
    AddTreeRowsToMain(grid, picture, row, zyl::Recordset::open(strXml).get(), levels);
}

void Grid::AddTreeRowsToMain(QObject* grid, const QVariant& picture, int row, zyl::Recordset* rows, int levels) {
    zyl::FlexGridModel& g = gridModel(grid);
    if (row < g.FixedRows() || row >= g.Rows()) {
        insertTreeRows(g, picture, rows, g.Rows(), 0, false, levels, false);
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
    insertTreeRows(g, picture, rows, row + 1, base, true, depth, hidden);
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
    fillPlaceholderRow(g, at, level, hidden);
}

void fillPlaceholderRow(zyl::FlexGridModel& g, int row, int level, bool hidden) {
    g.setRowOutlineLevel(row, level);
    for (int c = 0; c < g.Cols(); ++c) g.setTextMatrix(row, c, kDummyNodeText);
    if (hidden) g.setRowHidden(row, true);
}

void setRowPicture(zyl::FlexGridModel& g, int row, const QVariant& picture) {
    setRowsPicture(g, row, row, picture);
}

void setRowsPicture(zyl::FlexGridModel& g, int first, int last, const QVariant& picture) {
    if (last >= first && picture.isValid() && !zyl::IsNothing(picture) && !zyl::IsEmpty(picture) && g.Cols() > 0)
        g.setCell(zyl::flex::cpPicture, first, 0, last, 0, picture);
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
