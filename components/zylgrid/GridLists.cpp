// List grids of the grid component beyond the layouts: replies shown in other shapes,
// attribute grids, single columns, rows from and to arrays, saved contents, pictures by
// value, tool tips and a resource file of its own.
#include "Grid.h"

#include "Automation.h"
#include "FlexGridModel.h"
#include "IRes.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QRegularExpression>

namespace zylgrid {

namespace {

// The two column keys tie the attribute grid members together: loadResults2GridAttribute creates
// columns with them, and UpdateAttrGrid finds its columns by them and raises when either is
// absent.
const QString kAttrNameField = QStringLiteral("ATTR_NAME");
const QString kValueField = QStringLiteral("VALUE");

// The rowset held by an XML document or node, or given as text; nullptr when there is none.
std::unique_ptr<zyl::Recordset> rowsetOf(const QVariant& value) {
    // The held type decides the way in: a document is opened directly, a node through its XML
    // text, and other values through their text form. A null node gives no rowset.
    if (value.metaType() == QMetaType::fromType<zyl::XmlDocument>()) return zyl::Recordset::open(value.value<zyl::XmlDocument>());
    if (value.metaType() == QMetaType::fromType<zyl::XmlNode>()) {
        const zyl::XmlNode node = value.value<zyl::XmlNode>();
        return node.isNull() ? nullptr : zyl::Recordset::open(node.xml());
    }
    // Tested before the conversion to text, so an absent argument gives nullptr without being
    // parsed.
    if (zyl::IsEmpty(value) || zyl::IsNothing(value) || zyl::IsMissing(value)) return nullptr;
    return zyl::Recordset::open(zyl::vbText(value));
}

// With one fixed row and Rows() at 4, rows 1 to 3 qualify. addIcons2Grid takes a false answer to
// mean all data rows.
bool isDataRow(const zyl::FlexGridModel& g, int row) { return row >= g.FixedRows() && row < g.Rows(); }

// A name XML 1.0 allows for an attribute (ASCII letters, digits, "_", "-", "." and ":"
// after a letter or "_"): column keys that are not are left out of saved contents.
bool isXmlName(const QString& name) {
    // Static, so the pattern is compiled once. "FLAGS.NODE_TEXT" passes; an empty key, or one that
    // begins with a digit or holds a space, does not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.:-]*$"));
    return pattern.match(name).hasMatch();
}

// The text without the characters XML 1.0 forbids (controls other than tab, line feed and
// carriage return, U+FFFE, U+FFFF, unpaired surrogates): cell texts come from replies and
// users, and a saved document must stay readable.
QString xmlSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A valid pair is copied whole and the index moved past its second half. Without this
        // branch the range test below would drop both halves, since it refuses 0xD800 to 0xDFFF.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += ch;
            out += text.at(++i);
            continue;
        }
        const char16_t u = ch.unicode();
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800) || (u > 0xDFFF && u < 0xFFFE);
        if (allowed) out += ch;
    }
    return out;
}

// The table of an array value: raises 13 for anything that is not a one- or
// two-dimensional array.
zyl::VbArray tableOf(const QVariant& value) {
    if (!zyl::IsArray(value)) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("An array is expected"));
    const zyl::VbArray array = zyl::toArray(value);
    if (array.dimensions() != 1 && array.dimensions() != 2) zyl::vbRaise(zyl::err::TypeMismatch);
    return array;
}

// The rows of a table as texts: a one-dimensional array is one row.
QList<QStringList> rowsOf(const zyl::VbArray& array) {
    QList<QStringList> rows;
    if (array.dimensions() == 1) {
        QStringList row;
        for (int i = array.lbound(); i <= array.ubound(); ++i) row << zyl::vbText(array.at(i));
        // An empty one-dimensional array gives no rows at all, not one row without cells.
        if (!row.isEmpty()) rows << row;
        return rows;
    }
    // The first dimension counts rows, the second columns. The array's own bounds are used and the
    // lists start at 0, so an array (1 To 3, 1 To 2) becomes three lists with indexes 0 and 1.
    for (int r = array.lbound(1); r <= array.ubound(1); ++r) {
        QStringList row;
        for (int c = array.lbound(2); c <= array.ubound(2); ++c) row << zyl::vbText(array.at(r, c));
        rows << row;
    }
    return rows;
}

// The grid's texts of rows [first, Rows) as a 2-D array from 0; Empty when there are none.
QVariant textsFrom(const zyl::FlexGridModel& g, int first) {
    // Grid row `first` lands at index 0: with 4 rows and first = 1, the array runs from 0 to 2.
    // The test below keeps a grid without such rows or without columns from asking for an upper
    // bound of -1.
    const int rows = g.Rows() - first;
    if (rows <= 0 || g.Cols() == 0) return QVariant();
    zyl::VbArray array = zyl::VbArray::make2(0, rows - 1, 0, g.Cols() - 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < g.Cols(); ++c) array.set(r, c, g.TextMatrix(first + r, c));
    return zyl::vbArray(array);
}

}  // namespace

// ---- Replies in other shapes -------------------------------------------------------------

void Grid::DisplayResultsInGrid(QObject* grid, QVariant& xmlResults, QString& strResult) {
    // "OK" means that a rowset was opened, even one without records. Without a rowset the grid
    // still goes through fillFromRowset and the result text is empty.
    zyl::FlexGridModel& g = gridModel(grid);
    const std::unique_ptr<zyl::Recordset> rows = rowsetOf(xmlResults);
    fillFromRowset(g, rows.get(), -1);
    strResult = rows ? QStringLiteral("OK") : QString();
}

void Grid::loadResults2GridPartly(QObject* grid, const QString& strXml, QVariant& varMaxRows) {
    zyl::FlexGridModel& g = gridModel(grid);
    // Empty and a missing argument are settled before CLng is reached. They, zero and negative
    // numbers mean no limit, passed on as -1.
    const bool all = zyl::IsEmpty(varMaxRows) || zyl::IsMissing(varMaxRows) || zyl::CLng(varMaxRows) <= 0;
    const std::unique_ptr<zyl::Recordset> rows = zyl::Recordset::open(strXml);
    // varMaxRows goes in as the limit and comes back as the count of records loaded, so a caller
    // that needs the limit again has to keep its own copy.
    varMaxRows = fillFromRowset(g, rows.get(), all ? -1 : zyl::CLng(varMaxRows));
}

void Grid::ShowResult(QObject* grid, const QString& strXml) {
    zyl::FlexGridModel& g = gridModel(grid);
    if (const std::unique_ptr<zyl::Recordset> rows = zyl::Recordset::open(strXml)) {
        fillFromRowset(g, rows.get(), -1);
        return;
    }
    // The grid is laid out for no rowset before the text is examined, so the early returns below
    // leave no rows of an earlier reply under the new one.
    fillFromRowset(g, nullptr, -1);
    zyl::XmlDocument reply;
    if (!reply.loadXML(strXml)) return;  // not XML: nothing to show
    // The first element directly below a DeResult element, at whatever depth that stands, is taken
    // as the one object to show. Its child elements become the columns; text and comment nodes are
    // skipped.
    const zyl::XmlNode object = reply.selectSingleNode(QStringLiteral("//DeResult/*"));
    if (object.isNull()) return;
    QList<zyl::XmlNode> fields;
    for (const zyl::XmlNode& field : object.childNodes())
        if (field.nodeType() == zyl::XmlNode::Element) fields << field;
    if (fields.isEmpty()) return;
    // One column per field and two rows: row 0 is left for headings and row 1 takes the values.
    // Fields ID = 7 and NAME = A give two columns with 7 and A in row 1.
    g.setCols(int(fields.size()));
    g.setRows(2);
    for (int c = 0; c < fields.size(); ++c) {
        applyColumn(g, c, ColumnSpec::fromKey(fields[c].nodeName()), QString());
        g.setTextMatrix(1, c, fields[c].text());
    }
}

// ---- Attribute grids ---------------------------------------------------------------------

void Grid::loadResults2GridAttribute(QObject* grid, const QString& strXml) {
    zyl::FlexGridModel& g = gridModel(grid);
    const std::unique_ptr<zyl::Recordset> rows = zyl::Recordset::open(strXml);
    g.Clear();
    // The row has to exist before it can be fixed, and the two columns before they are laid out.
    // This happens ahead of the test for a reply, so an empty reply still leaves a proper
    // attribute grid that UpdateAttrGrid accepts.
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setCols(2);
    ColumnSpec name = ColumnSpec::fromKey(kAttrNameField);
    name.labelKey = QStringLiteral("LBL_ATTR_NAME");
    ColumnSpec value = ColumnSpec::fromKey(kValueField);
    value.labelKey = QStringLiteral("LBL_VALUE");
    applyColumn(g, 0, name, QString());
    applyColumn(g, 1, value, QString());
    if (!rows || rows->eof()) return;
    // The record is turned on its side: each field of the first record becomes a row with its name
    // and value, and further records are not read. Five fields give six rows, the heading row
    // included.
    const int fields = rows->Fields().Count();
    g.setRows(1 + fields);
    for (int f = 0; f < fields; ++f) {
        g.setTextMatrix(1 + f, 0, rows->Fields().Item(f).Name());
        g.setTextMatrix(1 + f, 1, zyl::vbText(rows->Fields().Item(f).Value()));
    }
}

void Grid::UpdateAttrGrid(QObject* grid, const QString& strXml) {
    zyl::FlexGridModel& g = gridModel(grid);
    const int nameCol = g.ColIndex(kAttrNameField);
    const int valueCol = g.ColIndex(kValueField);
    if (nameCol < 0 || valueCol < 0)
        zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("The grid is no attribute grid"));
    const std::unique_ptr<zyl::Recordset> rows = zyl::Recordset::open(strXml);
    if (!rows || rows->eof()) return;
    QHash<QString, int> rowOf;
    // insert replaces an earlier entry, so when a name stands in several rows the last of them is
    // the one updated.
    for (int r = g.FixedRows(); r < g.Rows(); ++r) rowOf.insert(g.TextMatrix(r, nameCol), r);
    const int fields = rows->Fields().Count();
    for (int f = 0; f < fields; ++f) {
        const QString name = rows->Fields().Item(f).Name();
        int row = rowOf.value(name, -1);
        // A field the grid does not list yet gets a new last row. Rows whose names are not in the
        // reply keep their values.
        if (row < 0) {
            g.setRows(g.Rows() + 1);
            row = g.Rows() - 1;
            g.setTextMatrix(row, nameCol, name);
            rowOf.insert(name, row);
        }
        g.setTextMatrix(row, valueCol, zyl::vbText(rows->Fields().Item(f).Value()));
    }
}

// ---- Columns -----------------------------------------------------------------------------

void Grid::AddColumn2Grid(QObject* grid, QVariant& columnNode) {
    zyl::FlexGridModel& g = gridModel(grid);
    const zyl::XmlNode element = nodeOf(columnNode);
    if (element.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("No column element"));
    const ColumnSpec column = ColumnSpec::fromElement(element);
    // A heading row is made sure of, and it must exist before it can be fixed. In a grid that has
    // rows but no fixed one, the present row 0 becomes the fixed row.
    if (g.Rows() == 0) g.setRows(1);
    if (g.FixedRows() == 0) g.setFixedRows(1);
    // A key the grid already has is laid out again in place; another key gets a new last column.
    int col = g.ColIndex(column.key);
    if (col < 0) {
        g.setCols(g.Cols() + 1);
        col = g.Cols() - 1;
    }
    applyColumn(g, col, column, QString());
}

void Grid::BuildGridByXmlDom(QObject* grid, QVariant& columnsNode, const QString& strObjectType, bool bolWithHeader) {
    zyl::FlexGridModel& g = gridModel(grid);
    // Read before the grid is cleared: an argument that is no node raises in nodeOf and leaves the
    // grid as it was.
    const QList<zyl::XmlNode> columns = columnElements(nodeOf(columnsNode));
    g.Clear();
    // Fixed rows and columns are released first, so that the counts can fall to 0 without going
    // below the fixed ones. The heading row is fixed again once it exists.
    g.setFixedCols(0);
    g.setFixedRows(0);
    g.setRows(bolWithHeader ? 1 : 0);
    g.setFixedRows(bolWithHeader ? 1 : 0);
    g.setCols(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) applyColumn(g, c, ColumnSpec::fromElement(columns[c]), strObjectType);
}

void Grid::BuildGridByXmlDomForUpdate(QObject* grid, const QVariant& columnsNode, const QString& strObjectType,
                                      bool bolHideOthers) {
    // The update members take the node and the result text by reference, hence the local copies.
    // The result is dropped, so the caller is not told whether the update reported "OK".
    QVariant node = columnsNode;
    QString result;
    if (bolHideOthers) UpdateGridByXML_OLD(grid, node, result, strObjectType, QString(), QString());
    else UpdateGridByXML(grid, node, result, strObjectType, QString(), QString());
}

bool Grid::UpdateGridByString(QObject* grid, const QString& strColumnsXml, const QString& strObjectType,
                              const QString& strReserved) {
    Q_UNUSED(strReserved);
    // Called for its check alone: a wrong grid argument raises here, before unreadable column XML
    // can answer False.
    gridModel(grid);
    zyl::XmlDocument columns;
    if (!columns.loadXML(strColumnsXml)) return false;
    QVariant node = QVariant::fromValue(columns.documentElement());
    QString result;
    UpdateGridByXML(grid, node, result, strObjectType, QString(), QString());
    return result == QLatin1String("OK");
}

// ---- Rows --------------------------------------------------------------------------------

void Grid::UpdateIntegrityGridByXML(QObject* grid, QVariant& xmlResults, QString& strResult) {
    // Cleared first, so the early returns leave an empty result. "OK" is set at the end, also when
    // the rowset has no records.
    strResult.clear();
    zyl::FlexGridModel& g = gridModel(grid);
    const std::unique_ptr<zyl::Recordset> rows = rowsetOf(xmlResults);
    if (!rows || rows->Fields().Count() == 0) return;
    const int fields = rows->Fields().Count();
    // The first field of the rowset is the key that matches records to rows. A grid without a
    // column for it is left untouched.
    const int keyCol = g.ColIndex(rows->Fields().Item(0).Name());
    if (keyCol < 0) return;
    // Looked up once per field. A field without a column has -1 here and is skipped; no columns
    // are added for it.
    QList<int> columnOfField;
    for (int f = 0; f < fields; ++f) columnOfField << g.ColIndex(rows->Fields().Item(f).Name());
    QHash<QString, int> rowOf;
    // When a key stands in several rows, the first of them takes the update; the others stay as
    // they are.
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (!rowOf.contains(g.TextMatrix(r, keyCol))) rowOf.insert(g.TextMatrix(r, keyCol), r);
    for (; !rows->eof(); rows->MoveNext()) {
        const QString key = zyl::vbText(rows->Fields().Item(0).Value());
        int row = rowOf.value(key, -1);
        if (row < 0) {
            g.setRows(g.Rows() + 1);
            row = g.Rows() - 1;
            // Remembered at once, so a later record with the same key updates this row instead of
            // adding another. The key cell itself is filled by the loop below, as field 0.
            rowOf.insert(key, row);
        }
        for (int f = 0; f < fields; ++f)
            if (columnOfField[f] >= 0) g.setTextMatrix(row, columnOfField[f], zyl::vbText(rows->Fields().Item(f).Value()));
    }
    strResult = QStringLiteral("OK");
}

bool Grid::AddArray2Grid(QObject* grid, const QVariant& arrData) {
    zyl::FlexGridModel& g = gridModel(grid);
    // Unlike tableOf, a value of the wrong shape answers False here and does not raise.
    if (!zyl::IsArray(arrData)) return false;
    const zyl::VbArray array = zyl::toArray(arrData);
    if (array.dimensions() != 1 && array.dimensions() != 2) return false;
    for (const QStringList& values : rowsOf(array)) {
        g.setRows(g.Rows() + 1);
        const int row = g.Rows() - 1;
        // Values go by position, not by key. In a grid of 3 columns a row of 5 values loses the
        // last two, and a row of 2 leaves the third cell unset.
        for (int c = 0; c < values.size() && c < g.Cols(); ++c) g.setTextMatrix(row, c, values[c]);
    }
    return true;
}

bool Grid::AddArray2Grid2(QObject* grid, const QVariant& arrData) {
    zyl::FlexGridModel& g = gridModel(grid);
    if (!zyl::IsArray(arrData)) return false;
    const zyl::VbArray array = zyl::toArray(arrData);
    if (array.dimensions() != 2) return false;
    const QList<QStringList> rows = rowsOf(array);
    if (rows.isEmpty()) return false;
    QList<int> columns;
    // The first array row holds column keys, not data: an array of 4 rows adds 3 to the grid.
    // Values under a key the grid lacks are dropped, as its index is -1.
    for (const QString& key : rows.first()) columns << g.ColIndex(key);
    for (int i = 1; i < rows.size(); ++i) {
        g.setRows(g.Rows() + 1);
        const int row = g.Rows() - 1;
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c] >= 0) g.setTextMatrix(row, columns[c], rows[i][c]);
    }
    return true;
}

// Fixed rows are included, so the headings come first; GetGridDataInArray starts after them.
QVariant Grid::GetGridInArray(QObject* grid) { return textsFrom(gridModel(grid), 0); }

QVariant Grid::GetGridDataInArray(QObject* grid) {
    const zyl::FlexGridModel& g = gridModel(grid);
    return textsFrom(g, g.FixedRows());
}

void Grid::SetGridDataFromArray(QObject* grid, const QVariant& arrData) {
    zyl::FlexGridModel& g = gridModel(grid);
    // Converted before the grid is touched, so a wrong argument raises 13 with the contents
    // intact. That includes Empty, which GetGridDataInArray answers for a grid without data rows.
    const QList<QStringList> rows = rowsOf(tableOf(arrData));
    // The data rows become as many as the array has, so surplus old rows go. Cells beyond the end
    // of an array row are set to empty text, because value(c) answers that for an index out of
    // range.
    g.setRows(g.FixedRows() + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < g.Cols(); ++c) g.setTextMatrix(g.FixedRows() + r, c, rows[r].value(c));
}

QVariant Grid::SaveGrid(QObject* grid, const QVariant& document, const QString& strXPath) {
    zyl::FlexGridModel& g = gridModel(grid);
    zyl::XmlNode node = selectedNodeOf(document, strXPath);
    if (node.isNull()) return document;  // nothing to write into

    // Old children go first, so saving again replaces the earlier rows instead of adding to them.
    // The attributes of the node itself stay.
    for (const zyl::XmlNode& child : node.childNodes()) node.removeChild(child);
    QList<int> columns;
    // Chosen once for all rows. A column left out here, such as one without a key, is missing from
    // the saved ROW elements.
    for (int c = 0; c < g.Cols(); ++c)
        if (isXmlName(g.ColKey(c))) columns << c;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        zyl::XmlNode element = node.ownerDocument().createElement(QStringLiteral("ROW"));
        for (const int c : columns) element.setAttribute(g.ColKey(c), xmlSafe(g.TextMatrix(r, c)));
        node.appendChild(element);
    }
    return document;
}

// ---- Pictures and tool tips --------------------------------------------------------------

void Grid::addIcons2Grid(QObject* grid, int row, const QVariant& picture) {
    zyl::FlexGridModel& g = gridModel(grid);
    // A row outside the data rows, such as -1 or a heading row, selects all data rows instead of
    // being refused.
    if (isDataRow(g, row)) {
        setRowPicture(g, row, picture);
        return;
    }
    for (int r = g.FixedRows(); r < g.Rows(); ++r) setRowPicture(g, r, picture);
}

void Grid::MapAndAddIcons2Grid(QObject* grid, QVariant& arrIconMap) {
    zyl::FlexGridModel& g = gridModel(grid);
    const zyl::VbArray map = tableOf(arrIconMap);
    if (map.dimensions() != 2 || map.count(1) < 2) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("An icon mapping has two rows"));
    // The first map row holds values and the second icon keys, whatever the lower bounds. The
    // first map column names the grid columns: (STATUS, ICON), (A, key1) reads STATUS and, where
    // it is A, puts the picture of key1 in ICON.
    const int values = map.lbound(1);
    const int icons = values + 1;
    const int first = map.lbound(2);
    const int fromCol = g.ColIndex(zyl::vbText(map.at(values, first)));
    const int toCol = g.ColIndex(zyl::vbText(map.at(icons, first)));
    if (fromCol < 0 || toCol < 0) return;  // the grid shows neither column
    QHash<QString, QString> iconOf;
    for (int c = first + 1; c <= map.ubound(2); ++c) {
        const QString value = zyl::vbText(map.at(values, c));
        // The first entry for a value wins; later duplicates are ignored.
        if (!iconOf.contains(value)) iconOf.insert(value, zyl::vbText(map.at(icons, c)));
    }
    QHash<QString, QVariant> pictures;  // each picture read once
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        const auto icon = iconOf.constFind(g.TextMatrix(r, fromCol));
        // Rows whose value is not mapped, or is mapped to an empty icon key, keep the picture they
        // have.
        if (icon == iconOf.cend() || icon->isEmpty()) continue;
        if (!pictures.contains(*icon)) pictures.insert(*icon, resourcePicture(*icon));
        g.setCell(zyl::flex::cpPicture, r, toCol, pictures.value(*icon));
    }
}

void Grid::ShowToolTip(QObject* grid) {
    zyl::FlexGridModel& g = gridModel(grid);
    const int row = g.MouseRow();
    const int col = g.MouseCol();
    // Off the cells the text is set to empty, which takes away the tip of the cell pointed at
    // before.
    const bool overCell = row >= 0 && row < g.Rows() && col >= 0 && col < g.Cols();
    g.setToolTipText(overCell ? g.TextMatrix(row, col) : QString());
}

// ---- Resources ---------------------------------------------------------------------------

void Grid::InitResFile(const QString& strResFile) {
    std::shared_ptr<QObject> resources = zyl::CreateObject(QStringLiteral("zylres.IRes"));
    auto* res = qobject_cast<IRes*>(resources.get());
    if (!res) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The resource component lacks IRes"));
    res->LoadResFile(strResFile);  // a missing or foreign file raises, and the resources stay as they were
    // m_resource does not own its object, so m_ownResource has to keep it alive. The pointer is
    // read from the member because the local one is empty after the move.
    m_ownResource = std::move(resources);
    m_resource = m_ownResource.get();
}

}  // namespace zylgrid
