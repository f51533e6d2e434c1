/*
 * Lays out, fills and restyles flex grids from XML column nodes, rowsets and name-value pairs, and
 * writes a grid's column layout back to XML. Each public method takes a grid widget or its model
 * and works on the model that gridModel finds. Column nodes become ColumnSpec values and pass
 * through applyColumn, which asks the UI definition and the resources for what the node leaves
 * open. It also leaves picture details in the column data, so a layout must be applied before
 * LoadIcons2GridRow can find them. Cells are found by column key, and fields without a column are
 * skipped.
 */
#include "Grid.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "zylgrid.h"

#include "modUserText.h"

#include "Automation.h"
#include "Dispatch.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"
#include "FlexGridNode.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"
#include "ResourceTexts.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace zylgrid {

namespace {

// Blank text and text that CBool can't convert both give the fallback, so a bad flag in a layout
// never stops the grid from being built. A VISIBLE of "maybe" with the fallback true leaves the
// column shown.
bool truthOf(const QString& text, bool fallback) {
    if (text.trimmed().isEmpty()) return fallback;
    try {
        return zyl::CBool(text.trimmed());
    } catch (const zyl::VbError&) {
        return fallback;
    }
}

// Case and outer blanks don't matter: " Number " gives dtDouble. A type not listed here gives
// dtEmpty, the same as no type.
int dataTypeOf(const QString& type) {
    const QString t = type.trimmed().toLower();
    if (t == QLatin1String("date")) return zyl::flex::dtDate;
    if (t == QLatin1String("long") || t == QLatin1String("integer")) return zyl::flex::dtLong;
    if (t == QLatin1String("double") || t == QLatin1String("number")) return zyl::flex::dtDouble;
    if (t == QLatin1String("string")) return zyl::flex::dtString;
    return zyl::flex::dtEmpty;
}

// The texts of a one-dimensional array, or one text.
QStringList textsOf(const QVariant& value) {
    // A single value is treated as a list of one, so a caller with one key need not build an
    // array. The loop runs from the array's own lower bound, since these arrays need not start at
    // 0.
    if (zyl::IsArray(value)) {
        const zyl::VbArray array = zyl::toArray(value);
        if (array.dimensions() != 1) zyl::vbRaise(zyl::err::TypeMismatch);
        QStringList texts;
        for (int i = array.lbound(); i <= array.ubound(); ++i) texts << zyl::vbText(array.at(i));
        return texts;
    }
    return {zyl::vbText(value)};
}

// The wire date at the start of a text ("MM/DD/YYYY", a time may follow); invalid when none.
QDate wireDate(const QString& text) {
    // The month comes first, with two digits for month and day. A text such as month 13 fits the
    // pattern but gives an invalid QDate, so callers test isValid and not just whether the pattern
    // matched.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})(?:\\s.*)?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return QDate();
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

}  // namespace

// ---- Helpers ----------------------------------------------------------------------------------

zyl::XmlNode selectedNodeOf(const QVariant& document, const QString& strXPath) {
    // A document is searched from the document itself, not from its root element as nodeOf would
    // give it, so a path that begins with the root's name finds its target. No document raises an
    // error; a path without a match gives a null node, which the caller has to handle.
    zyl::XmlNode root;
    if (document.metaType() == QMetaType::fromType<zyl::XmlDocument>()) root = document.value<zyl::XmlDocument>();
    else root = nodeOf(document);
    if (root.isNull()) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    return root.selectSingleNode(strXPath);
}

// An empty, missing or Nothing value is a null node, which columnElements turns into no columns. A
// value of another type is a caller's mistake and raises an error.
zyl::XmlNode nodeOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<zyl::XmlDocument>()) return value.value<zyl::XmlDocument>().documentElement();
    if (value.metaType() == QMetaType::fromType<zyl::XmlNode>()) return value.value<zyl::XmlNode>();
    if (zyl::IsEmpty(value) || zyl::IsNothing(value) || zyl::IsMissing(value)) return zyl::XmlNode();
    zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("A columns node must be an XML node"));
}

// m_resource is moved to the new object before the owned one is released, so it never points to
// deleted resources in between. Handing the grid's own resources back keeps them, because the
// pointers are compared first.
void Grid::setResource(QObject* resource) {
    m_resource = resource;
    if (m_ownResource.get() != resource) m_ownResource.reset();  // the caller's resources replace the file's
}

// Gives a reference into the caller's grid, valid only as long as that grid lives. Null and
// objects of another type raise an error, so the methods that start with this call need no check
// of their own.
zyl::FlexGridModel& gridModel(QObject* grid) {
    if (!grid) zyl::vbRaise(zyl::err::ObjectVariableNotSet);
    if (auto* widget = qobject_cast<zyl::FlexGrid*>(grid)) return *widget->model();
    if (auto* model = qobject_cast<zyl::FlexGridModel*>(grid)) return *model;
    zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The object is not a grid"));
}

// Skips text and comments between the columns as well as elements whose name begins with an
// underscore, so those can stand in the node without becoming columns.
QList<zyl::XmlNode> columnElements(const zyl::XmlNode& node) {
    QList<zyl::XmlNode> columns;
    if (node.isNull()) return columns;
    for (const zyl::XmlNode& child : node.childNodes())
        if (child.nodeType() == zyl::XmlNode::Element && !child.nodeName().startsWith(QLatin1Char('_'))) columns << child;
    return columns;
}

ColumnSpec ColumnSpec::fromElement(const zyl::XmlNode& element) {
    ColumnSpec column;
    column.key = element.nodeName();
    auto attribute = [&](const char* name) { return element.getAttribute(QString::fromLatin1(name)); };
    column.labelKey = attribute("LABEL");
    // Read only when the attribute is there. An invalid value thus means "not stated", which
    // UpdateGridByXML_OLD tells apart from a stated one; applyColumn shows the column in both the
    // unstated and the blank case.
    if (!element.getAttributeNode(QStringLiteral("VISIBLE")).isNull()) column.visible = attribute("VISIBLE");
    column.width = attribute("WIDTH");
    column.sort = attribute("SORT");
    column.type = attribute("TYPE");
    column.format = attribute("FORMAT");
    column.icon = attribute("ICON");
    column.pictures = truthOf(attribute("PICTURES"), false);
    column.resizeLock = truthOf(attribute("RESIZE_LOCK"), false);
    return column;
}

ColumnSpec ColumnSpec::fromKey(const QString& key) {
    ColumnSpec column;
    column.key = key;
    return column;
}

// Without resources the key itself is the text, so a heading is still readable.
QString Grid::resourceText(const QString& key) {
    if (!m_resource || key.isEmpty()) return key;
    return zyl::resText(m_resource.data(), key);
}

QVariant Grid::resourcePicture(const QString& key) {
    if (!m_resource || key.isEmpty()) return QVariant();
    try {
        return zyl::requireInterface<IRes>(m_resource.data(), "the resources").ipicResIcon(key);
    } catch (const zyl::VbError& error) {
        // A key without a picture shows none.
        zyl::logSkippedStep(zyl::lcGrid(), "zylgrid.IclsGrid:ipicResIcon", QStringLiteral("picture ") + key, error);
        return QVariant();
    }
}

// A property of a field in the UI definition: of the object named by the field's table, or,
// when that table is a link of the object type, of that link. "" when there is none.
QString Grid::uiProperty(const QString& field, const QString& property, const QString& objectType) {
    // For "DOC.REVISION" the table is DOC. A field without a dot, or with nothing before it, has
    // no table and gives an empty text. The link is asked only when the first look-up is empty and
    // the object type is a different table. A failing look-up is logged and counts as empty, so
    // callers go on to their next choice.
    if (!m_uiDef) return QString();
    const int dot = field.indexOf(QLatin1Char('.'));
    if (dot <= 0) return QString();
    const QString table = field.left(dot);
    try {
        QString value = zyl::vbText(zyl::CallByName(m_uiDef.data(), QStringLiteral("GetUIAttributeValue"),
                                                    QVariantList{table, field, property}));
        if (value.isEmpty() && !objectType.isEmpty() && objectType != table)
            value = zyl::vbText(zyl::CallByName(m_uiDef.data(), QStringLiteral("GetUILinkAttributeValue"),
                                                QVariantList{objectType, table, field, property}));
        return value;
    } catch (const zyl::VbError& error) {
        zyl::logSkippedStep(zyl::lcGrid(), "zylgrid.IclsGrid:uiProperty", property + QStringLiteral(" of ") + field, error);
        return QString();
    }
}

// The node's LABEL comes first, then the UI definition's label, then a name made from the key. The
// first two are resource keys and go through resourceText; the last is already display text and
// doesn't.
QString Grid::heading(const ColumnSpec& column, const QString& objectType) {
    QString label = column.labelKey;
    if (label.isEmpty()) label = uiProperty(column.key, QStringLiteral("UI_LABEL"), objectType);
    // A field the UI definition does not label is headed by its caption, never "TABLE.FIELD".
    if (label.isEmpty()) return column.key.contains(QLatin1Char('.')) ? modUserText::FieldCaption(column.key) : column.key;
    return resourceText(label);
}

// Sets every property of the column anew, so whatever the specification leaves out goes back to
// its default instead of keeping the old value; the server date format is the one exception. The
// column must already exist.
void Grid::applyColumn(zyl::FlexGridModel& grid, int col, const ColumnSpec& column, const QString& objectType) {
    grid.setColKey(col, column.key);
    if (grid.Rows() > 0) grid.setTextMatrix(0, col, heading(column, objectType));
    grid.setColHidden(col, !truthOf(zyl::vbText(column.visible), true));
    bool ok = false;
    const int width = column.width.trimmed().toInt(&ok);
    // Width "1800" is taken as 1800 and "0" stays 0, while blank, negative or unreadable text
    // becomes -1. The sort below is treated alike: a value outside the known range becomes 0.
    grid.setColWidth(col, ok && width >= 0 ? width : -1);
    const int sort = column.sort.trimmed().toInt(&ok);
    grid.setColSort(col, ok && sort >= zyl::flex::sortNone && sort <= zyl::flex::sortStringDescending ? sort : 0);
    // The node's own TYPE wins; the UI definition is asked only when there is none.
    const QString type = column.type.isEmpty() ? uiProperty(column.key, QStringLiteral("UI_TYPE"), objectType) : column.type;
    grid.setColDataType(col, dataTypeOf(type));
    // A tree's date column keeps the form its rows were given to be read in (a layout applied
    // again names no format).
    if (!column.format.isEmpty() || grid.ColFormat(col) != QLatin1String("Server date")) grid.setColFormat(col, column.format);
    // Four fixed places: label key, resize lock, pictures mark, icon. loadRowPictures reads places
    // 2 and 3 by number, so the order here and there must change together.
    zyl::VbArray data = zyl::VbArray::make1(0, 3);
    data.set(0, column.labelKey);
    data.set(1, column.resizeLock ? QStringLiteral("RESIZE_LOCK") : QString());
    data.set(2, column.pictures ? QStringLiteral("PICTURES") : QString());
    data.set(3, column.icon);
    grid.setColData(col, zyl::vbArray(data));
}

// A heading row gets the column's icon; a data row gets the picture named by the cell's own text,
// in columns marked PICTURES. A name without a picture sets an empty value, which also removes an
// earlier picture.
void Grid::loadRowPictures(zyl::FlexGridModel& grid, int row) {
    grid.checkRow(row);
    for (int c = 0; c < grid.Cols(); ++c) {
        const QVariant data = grid.ColData(c);
        if (!zyl::IsArray(data)) continue;
        const zyl::VbArray a = zyl::toArray(data);
        // Column data can be set by others too, so an array that doesn't cover places 0 to 3 is
        // passed over instead of being read out of bounds.
        if (a.dimensions() != 1 || a.lbound() > 0 || a.ubound() < 3) continue;
        if (row < grid.FixedRows()) {
            const QString icon = zyl::vbText(a.at(3));
            if (!icon.isEmpty()) grid.setCell(zyl::flex::cpPicture, row, c, resourcePicture(icon));
        } else if (zyl::vbText(a.at(2)) == QLatin1String("PICTURES")) {
            grid.setCell(zyl::flex::cpPicture, row, c, resourcePicture(grid.TextMatrix(row, c)));
        }
    }
}

// ---- Columns and list grids -----------------------------------------------------------------

bool Grid::InsertHeaders(QObject* grid, const QVariant& columnsNode) {
    zyl::FlexGridModel& g = gridModel(grid);
    const QList<zyl::XmlNode> columns = columnElements(nodeOf(columnsNode));
    // Returns before the grid is touched, so a node without columns leaves the old content in
    // place. Past this point the grid is cleared and keeps only its heading row.
    if (columns.isEmpty()) return false;
    g.Clear();
    g.setRows(1);
    g.setFixedRows(1);
    g.setCols(int(columns.size()));
    g.setFixedCols(0);
    for (int c = 0; c < columns.size(); ++c) applyColumn(g, c, ColumnSpec::fromElement(columns[c]), QString());
    return true;
}

// Keeps the rows and brings the named columns to the front in the node's order. With grid columns
// B, A and a node naming A, B, the first pass moves A from 1 to 0 and the second finds B already
// at 1. Columns the node doesn't name end up behind these, unchanged.
void Grid::UpdateGridByXML(QObject* grid, QVariant& columnsNode, QString& strResult, const QString& strObjectType,
                           const QString& strReserved1, const QString& strReserved2) {
    Q_UNUSED(strReserved1);
    Q_UNUSED(strReserved2);
    strResult.clear();
    zyl::FlexGridModel& g = gridModel(grid);
    const QList<zyl::XmlNode> columns = columnElements(nodeOf(columnsNode));
    if (g.Rows() == 0) g.setRows(1);
    if (g.FixedRows() == 0) g.setFixedRows(1);
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnSpec column = ColumnSpec::fromElement(columns[i]);
        // Looked up afresh on each pass, because every move shifts the positions of the columns
        // behind it.
        int col = g.ColIndex(column.key);
        if (col < 0) {
            g.setCols(g.Cols() + 1);
            col = g.Cols() - 1;
        }
        if (col != i) g.setColPosition(col, i);
        applyColumn(g, i, column, strObjectType);
    }
    strResult = QStringLiteral("OK");
}

// Unlike UpdateGridByXML it adds no columns and hides those the node doesn't name. The position
// counts only the fields found: with A, X, B and no X in the grid, A goes to 0, B to 1, and
// everything from 2 on is hidden.
void Grid::UpdateGridByXML_OLD(QObject* grid, QVariant& columnsNode, QString& strResult, const QString& strObjectType,
                               const QString& strReserved1, const QString& strReserved2) {
    Q_UNUSED(strReserved1);
    Q_UNUSED(strReserved2);
    strResult.clear();
    zyl::FlexGridModel& g = gridModel(grid);
    const QList<zyl::XmlNode> columns = columnElements(nodeOf(columnsNode));
    int position = 0;
    for (const zyl::XmlNode& element : columns) {
        const ColumnSpec column = ColumnSpec::fromElement(element);
        const int col = g.ColIndex(column.key);
        if (col < 0) continue;  // the grid shows no such field
        if (col != position) g.setColPosition(col, position);
        ColumnSpec shown = column;
        if (!shown.visible.isValid()) shown.visible = QStringLiteral("True");
        applyColumn(g, position, shown, strObjectType);
        ++position;
    }
    for (int c = position; c < g.Cols(); ++c) g.setColHidden(c, true);  // the fields the node does not name
    strResult = QStringLiteral("OK");
}

int Grid::fillFromRowset(zyl::FlexGridModel& g, zyl::Recordset* rows, int maxRecords) {
    g.Clear();
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    // No rowset leaves an empty heading row without columns, so rows of an earlier result never
    // remain.
    if (!rows) {
        g.setCols(0);
        return 0;
    }
    const int fields = rows->Fields().Count();
    g.setCols(fields);
    for (int c = 0; c < fields; ++c) applyColumn(g, c, ColumnSpec::fromKey(rows->Fields().Item(c).Name()), QString());
    // A negative maximum means all records. With a maximum of 50 and 12 records the count is 12,
    // so the loop never runs past the last record.
    const int count = maxRecords < 0 ? rows->RecordCount() : qMin(maxRecords, rows->RecordCount());
    g.setRows(1 + count);
    // Reads from the rowset's current record onward and leaves it moved on by `count` records; a
    // caller must not expect it back at the start.
    for (int r = 1; r <= count; ++r, rows->MoveNext())
        for (int c = 0; c < fields; ++c) g.setTextMatrix(r, c, zyl::vbText(rows->Fields().Item(c).Value()));
    return count;
}

void Grid::loadResults2Grid(QObject* grid, const QString& strXml) {
    zyl::FlexGridModel& g = gridModel(grid);
    const std::unique_ptr<zyl::Recordset> rows = zyl::Recordset::open(strXml);
    fillFromRowset(g, rows.get(), -1);
}

bool Grid::AddRow2Grid(QObject* grid, const QVariant& rowData, int row) {
    zyl::FlexGridModel& g = gridModel(grid);
    const zyl::VbArray pairs = zyl::toArray(rowData);
    // The second dimension holds the name and the value, so it needs at least two places. This is
    // checked before a row is added, so bad data leaves the grid as it was.
    if (pairs.dimensions() != 2 || pairs.count(2) < 2) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("Row data must be (name, value) pairs"));
    int target = row;
    // -1 appends a row. Any other number must be an existing data row; a heading row or a row past
    // the end gives false and changes nothing.
    if (row == -1) {
        g.setRows(g.Rows() + 1);
        target = g.Rows() - 1;
    } else if (row < g.FixedRows() || row >= g.Rows()) {
        return false;
    }
    // Names stand at the lower bound of the second dimension and values right behind, which holds
    // for arrays starting at 0 or 1. When a name occurs twice, the later value stays.
    const int nameCol = pairs.lbound(2);
    for (int i = pairs.lbound(1); i <= pairs.ubound(1); ++i) {
        const int col = g.ColIndex(zyl::vbText(pairs.at(i, nameCol)));
        if (col >= 0) g.setTextMatrix(target, col, zyl::vbText(pairs.at(i, nameCol + 1)));
    }
    return true;
}

bool Grid::RowFontOption(QObject* grid, int row, const QString& strFontName, qint16 intFontSize,
                         const QString& strFontStyle, qint32 lngColor, const QString& strBackColor) {
    Q_UNUSED(strFontName);
    Q_UNUSED(intFontSize);
    zyl::FlexGridModel& g = gridModel(grid);
    if (row < 0 || row >= g.Rows()) return false;
    if (g.Cols() == 0) return true;
    const int last = g.Cols() - 1;
    // An empty style leaves the weight as it is, while any style other than "Bold" switches bold
    // off. The text colour below is set on every call, and the back colour only when a text is
    // given.
    if (!strFontStyle.isEmpty())
        g.setCell(zyl::flex::cpFontBold, row, 0, row, last, strFontStyle.compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0);
    g.setCell(zyl::flex::cpForeColor, row, 0, row, last, quint32(lngColor));
    if (!strBackColor.trimmed().isEmpty()) g.setCell(zyl::flex::cpBackColor, row, 0, row, last, quint32(zyl::CLng(strBackColor)));
    return true;
}

// Relies on the column data that applyColumn stored. The row is passed by reference but isn't
// changed.
void Grid::LoadIcons2GridRow(QObject* grid, int& row) { loadRowPictures(gridModel(grid), row); }

// Takes icons and picture marks from the node given, not from the column data, so it also works on
// a grid whose columns were laid out without them.
void Grid::LoadIcons2Grid(QObject* grid, const QVariant& columnsNode) {
    zyl::FlexGridModel& g = gridModel(grid);
    for (const zyl::XmlNode& element : columnElements(nodeOf(columnsNode))) {
        const ColumnSpec column = ColumnSpec::fromElement(element);
        const int col = g.ColIndex(column.key);
        if (col < 0) continue;
        if (!column.icon.isEmpty() && g.FixedRows() > 0) g.setCell(zyl::flex::cpPicture, 0, col, resourcePicture(column.icon));
        if (column.pictures)
            for (int r = g.FixedRows(); r < g.Rows(); ++r)
                g.setCell(zyl::flex::cpPicture, r, col, resourcePicture(g.TextMatrix(r, col)));
    }
}

// Applies to columns whose data type is dtDate, so the layout must be set first. Cells are
// expected in wire form; a time behind the date is dropped, and text that is no wire date stays as
// it is.
void Grid::updateDateCols(QObject* grid) {
    zyl::FlexGridModel& g = gridModel(grid);
    const QLocale locale;
    for (int c = 0; c < g.Cols(); ++c) {
        if (g.ColDataType(c) != zyl::flex::dtDate) continue;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            const QDate date = wireDate(g.TextMatrix(r, c));
            if (date.isValid()) g.setTextMatrix(r, c, locale.toString(date, QLocale::ShortFormat));
        }
    }
}

QVariant Grid::SaveGridWithProperties(QObject* grid, const QVariant& document, const QString& strXPath) {
    zyl::FlexGridModel& g = gridModel(grid);
    zyl::XmlNode node = selectedNodeOf(document, strXPath);
    if (node.isNull()) return document;  // nothing to write into

    // The grid's columns in their order, after the node's other children.
    for (int c = 0; c < g.Cols(); ++c) {
        const QString key = g.ColKey(c);
        if (key.isEmpty()) continue;
        zyl::XmlNode element;
        for (const zyl::XmlNode& candidate : columnElements(node))
            if (candidate.nodeName() == key) {
                element = candidate;
                break;
            }
        // A reused element keeps its other attributes, such as LABEL and TYPE; only WIDTH and
        // VISIBLE are rewritten. Removing and appending puts it last, so the final order is the
        // grid's: with A, B in the node and B, A in the grid, moving B gives A, B and moving A
        // then gives B, A.
        if (element.isNull()) element = node.ownerDocument().createElement(key);
        else node.removeChild(element);
        element.setAttribute(QStringLiteral("WIDTH"), QString::number(g.ColWidth(c)));
        element.setAttribute(QStringLiteral("VISIBLE"), g.ColHidden(c) ? QStringLiteral("False") : QStringLiteral("True"));
        node.appendChild(element);
    }
    return document;
}

// ---- Rows of objects ------------------------------------------------------------------------

bool Grid::SelectObjectRowInGrid(QObject* grid, const QVariant& arrKeys, const QVariant& arrValues) {
    // All keys must match in the same row, compared as exact text, and the first such row is
    // taken. Lists of unequal length or a key without a column give false, and the selection stays
    // as it was.
    zyl::FlexGridModel& g = gridModel(grid);
    const QStringList keys = textsOf(arrKeys);
    const QStringList values = textsOf(arrValues);
    if (keys.isEmpty() || keys.size() != values.size()) return false;
    QList<int> columns;
    for (const QString& key : keys) {
        const int col = g.ColIndex(key);
        if (col < 0) return false;
        columns << col;
    }
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        bool match = true;
        for (int i = 0; i < columns.size() && match; ++i) match = g.TextMatrix(r, columns[i]) == values[i];
        if (!match) continue;
        // The row is made visible in its tree before it is selected and scrolled to, since it may
        // lie under a closed parent.
        zyl::FlexGridNode(&g, r).EnsureVisible();
        g.Select(r, g.FixedCols(), r, g.Cols() - 1);
        g.ShowCell(r, g.FixedCols());
        return true;
    }
    return false;
}

void Grid::IGetObjectKeysValues(QObject* grid, int row, const QString& strObjectType, QVariant& arrKeys,
                                QVariant& arrValues) {
    zyl::FlexGridModel& g = gridModel(grid);
    g.checkRow(row);
    // Keys passed as an array are used as they are. Otherwise they are fetched and handed back
    // through arrKeys, so a caller can pass them in again for the next row and spare the look-up.
    if (!zyl::IsArray(arrKeys)) {
        // The key fields of the type, from the metadata component.
        const std::shared_ptr<QObject> metadata = zyl::CreateObject(QStringLiteral("zylmetadata2.IMetaData"));
        arrKeys = zyl::objectAs<IObjectDefinitions>(metadata.get())->getObjectKeys(strObjectType);
    }
    const zyl::VbArray keys = zyl::toArray(arrKeys);
    // Has the same bounds as the keys, so both arrays pair by index. A key without a column gives
    // an empty text in its place.
    zyl::VbArray values = zyl::VbArray::make1(keys.lbound(), keys.ubound());
    for (int i = keys.lbound(); i <= keys.ubound(); ++i) {
        const int col = g.ColIndex(zyl::vbText(keys.at(i)));
        values.set(i, col >= 0 ? g.TextMatrix(row, col) : QString());
    }
    arrValues = zyl::vbArray(values);
}

void Grid::ReplaceNodeInGrid2(QObject* grid, int row, const QString& strXml, const QString& strXPath) {
    zyl::FlexGridModel& g = gridModel(grid);
    g.checkRow(row);
    zyl::XmlDocument reply;
    if (!reply.loadXML(strXml)) zyl::vbRaise(zyl::err::XmlFailure, QStringLiteral("The reply is not XML: %1").arg(reply.parseError()));
    const zyl::XmlNode object = reply.selectSingleNode(strXPath);
    if (object.isNull()) return;  // the reply holds no such object
    // An object may carry its fields as child elements or as attributes. One child element is
    // enough to settle on the first form, even if no column matches it, and the attributes are
    // then not read. Columns the reply doesn't name keep their text.
    bool fromElements = false;
    for (const zyl::XmlNode& field : object.childNodes()) {
        if (field.nodeType() != zyl::XmlNode::Element) continue;
        fromElements = true;
        const int col = g.ColIndex(field.nodeName());
        if (col >= 0) g.setTextMatrix(row, col, field.text());
    }
    if (fromElements) return;
    // A rowset row: one attribute per field.
    const zyl::XmlNamedNodeMap fields = object.attributes();
    for (int i = 0; !fields.isNull() && i < fields.length(); ++i) {
        const int col = g.ColIndex(fields.item(i).nodeName());
        if (col >= 0) g.setTextMatrix(row, col, fields.item(i).value());
    }
}

void Grid::ExpandTree(QObject* grid, int row) {
    zyl::FlexGridModel& g = gridModel(grid);
    g.checkRow(row);
    zyl::FlexGridNode(&g, row).EnsureVisible();
}

}  // namespace zylgrid

// Must run before the identifier is first asked for. Each creation gives a new Grid, so the
// resources and UI definition set on one are not shared with another.
void registerZylGridComponent() {
    zyl::registerComponent(QStringLiteral("zylgrid.IclsGrid"), [] { return std::make_shared<zylgrid::Grid>(); });
}
