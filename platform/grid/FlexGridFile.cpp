/*
 * Writes a grid model to one compact JSON document and builds a model back from such a document.
 * Saving encodes the whole grid in memory before the target file is opened, and loading decodes
 * into fresh containers before the grid is touched, so an error raised while encoding or checking
 * leaves the old file or the old grid as it was. Values and pictures pass through paired encoders
 * and decoders, so a new kind of value needs both sides. The model keeps row content by slot,
 * while the file lists rows in grid order; loading therefore numbers the slots afresh.
 */
#include "FlexGridFile.h"

#include "FlexGridModel.h"
#include "VbError.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QSaveFile>

namespace zyl {

namespace {

// Loading compares both the name and the version for equality, so raising the version makes every
// file written with the lower number unreadable unless load is taught to accept it.
const QString kFormat = QStringLiteral("zyl.flexgrid");
constexpr int kVersion = 1;

// Declared as not returning because callers rely on it: decodeValue ends in this call without a
// return value, and load uses what it has read right after a check.
[[noreturn]] void badFile(const QString& path, const QString& why) {
    vbRaise(flex::ErrBadFileFormat, QStringLiteral("Invalid file format: %1 (%2)").arg(path, why),
            QStringLiteral("FlexGrid"));
}

// Booleans, numbers and text become plain JSON values; the other kinds that are kept become an
// object with one telling key ("null", "array", "date", "dateTime"), by which decodeValue
// recognises them. An unset value becomes JSON null, which is why the database-style Null needs a
// tag of its own.
QJsonValue encodeValue(const QVariant& v) {
    if (!v.isValid()) return QJsonValue(QJsonValue::Null);
    if (IsNull(v)) return QJsonObject{{QStringLiteral("null"), true}};
    if (IsArray(v)) {
        const VbArray a = toArray(v);
        QJsonArray lb, ub, values;
        // Dimensions count from 1. Both bounds are stored for each, so a list running from 1 to 3
        // gives lb [1] and ub [3] and does not come back starting at 0.
        for (int d = 1; d <= a.dimensions(); ++d) {
            lb.append(a.lbound(d));
            ub.append(a.ubound(d));
        }
        for (const QVariant& e : a.values()) values.append(encodeValue(e));
        return QJsonObject{{QStringLiteral("array"),
                            QJsonObject{{QStringLiteral("lb"), lb}, {QStringLiteral("ub"), ub},
                                        {QStringLiteral("values"), values}}}};
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return double(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QDate: return QJsonObject{{QStringLiteral("date"), v.toDate().toString(Qt::ISODate)}};
    case QMetaType::QDateTime:
        return QJsonObject{{QStringLiteral("dateTime"), v.toDateTime().toString(Qt::ISODateWithMs)}};
    default: break;
    }
    // Raised while the document is still being built, before save opens the target, so a grid
    // holding an object leaves an existing file untouched.
    if (IsObject(v)) vbRaise(err::TypeMismatch, QStringLiteral("An object cannot be saved in a grid file"));
    // A type not handled above is reduced to its text and comes back as a string.
    return v.toString();
}

// A missing key reads as Undefined and gives an unset value, so load can pass in an optional
// "data" without testing for it first.
QVariant decodeValue(const QJsonValue& j, const QString& path) {
    switch (j.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QVariant();
    case QJsonValue::Bool: return j.toBool();
    // JSON has a single number type, so the original numeric type is not kept: a Double 2.0 comes
    // back as the int 2, while 2.5 stays a double.
    case QJsonValue::Double: {
        const double d = j.toDouble();
        if (d == double(int(d))) return int(d);
        return d;
    }
    case QJsonValue::String: return j.toString();
    case QJsonValue::Array: badFile(path, QStringLiteral("a value is a bare list"));
    case QJsonValue::Object: break;
    }
    const QJsonObject o = j.toObject();
    // Only the presence of the key counts here; its value is not looked at.
    if (o.contains(QStringLiteral("null"))) return vbNull();
    if (o.contains(QStringLiteral("date"))) {
        const QDate d = QDate::fromString(o.value(QStringLiteral("date")).toString(), Qt::ISODate);
        if (!d.isValid()) badFile(path, QStringLiteral("a date does not read"));
        return d;
    }
    if (o.contains(QStringLiteral("dateTime"))) {
        const QDateTime d = QDateTime::fromString(o.value(QStringLiteral("dateTime")).toString(), Qt::ISODateWithMs);
        if (!d.isValid()) badFile(path, QStringLiteral("a date does not read"));
        return d;
    }
    if (o.contains(QStringLiteral("array"))) {
        const QJsonObject a = o.value(QStringLiteral("array")).toObject();
        const QJsonArray lb = a.value(QStringLiteral("lb")).toArray();
        const QJsonArray ub = a.value(QStringLiteral("ub")).toArray();
        const QJsonArray values = a.value(QStringLiteral("values")).toArray();
        if (lb.size() != ub.size() || lb.isEmpty() || lb.size() > 2) badFile(path, QStringLiteral("bad array"));
        VbArray arr;
        // Bounds that the array class refuses are reported as a bad file, so the caller gets the
        // same error as for other unreadable content.
        try {
            arr = lb.size() == 1 ? VbArray::make1(lb[0].toInt(), ub[0].toInt())
                                 : VbArray::make2(lb[0].toInt(), ub[0].toInt(), lb[1].toInt(), ub[1].toInt());
        } catch (const VbError&) {
            badFile(path, QStringLiteral("bad array bounds"));
        }
        // This check keeps values[k++] within the list in the loops below.
        if (qsizetype(values.size()) != arr.values().size()) badFile(path, QStringLiteral("bad array size"));
        int k = 0;
        if (arr.dimensions() == 1) {
            for (int i = arr.lbound(1); i <= arr.ubound(1); ++i) arr.set(i, decodeValue(values[k++], path));
        } else {
            // The second index runs fastest: with lb [0,1] and ub [1,3] the six values fill (0,1),
            // (0,2), (0,3), (1,1), (1,2), (1,3).
            for (int i = arr.lbound(1); i <= arr.ubound(1); ++i)
                for (int jj = arr.lbound(2); jj <= arr.ubound(2); ++jj) arr.set(i, jj, decodeValue(values[k++], path));
        }
        return vbArray(arr);
    }
    badFile(path, QStringLiteral("an unknown value"));
}

// All three picture types are reduced to an image and stored as PNG, so load hands back a QImage
// whatever was set. An icon is stored at the single size of 16 by 16.
QJsonValue encodePicture(const QVariant& v) {
    QImage image;
    if (v.canConvert<QImage>() && v.metaType().id() == QMetaType::QImage) image = v.value<QImage>();
    else if (v.metaType().id() == QMetaType::QPixmap) image = v.value<QPixmap>().toImage();
    else if (v.metaType().id() == QMetaType::QIcon) image = v.value<QIcon>().pixmap(16, 16).toImage();
    // JSON null has no "png" key, so load leaves the picture of such a cell unset.
    if (image.isNull()) return QJsonValue(QJsonValue::Null);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QJsonObject{{QStringLiteral("png"), QString::fromLatin1(png.toBase64())}};
}

// Returns a whole number from lo to hi, or def when the key is absent or null. The default is not
// checked against the range, which lets callers pass -1 with lo 0 to detect a missing entry: an
// absent "cols" gives -1, whereas 2.5 or 70000 raises the file error.
int intIn(const QJsonObject& o, const char* name, int def, int lo, int hi, const QString& path) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull()) return def;
    if (!v.isDouble()) badFile(path, QStringLiteral("\"%1\" is not a number").arg(QLatin1String(name)));
    const double d = v.toDouble();
    if (d != double(qint64(d)) || d < lo || d > hi)
        badFile(path, QStringLiteral("\"%1\" is out of range").arg(QLatin1String(name)));
    return int(d);
}

}  // namespace

// With fixedCells false only the text of the fixed rows and columns is left out; their formats,
// row settings and column settings are still written.
void FlexGridFile::save(const FlexGridModel& g, const QString& path, bool fixedCells) {
    QJsonObject doc;
    doc.insert(QStringLiteral("format"), kFormat);
    doc.insert(QStringLiteral("version"), kVersion);
    doc.insert(QStringLiteral("size"), QJsonObject{{QStringLiteral("rows"), g.Rows()},
                                                   {QStringLiteral("cols"), g.Cols()},
                                                   {QStringLiteral("fixedRows"), g.m_fixedRows},
                                                   {QStringLiteral("fixedCols"), g.m_fixedCols}});
    doc.insert(QStringLiteral("fixedCells"), fixedCells);
    QJsonArray columns;
    for (const FlexGridModel::Column& c : g.m_columns) {
        QJsonObject o{{QStringLiteral("key"), c.key},           {QStringLiteral("width"), c.width},
                      {QStringLiteral("hidden"), c.hidden},     {QStringLiteral("dataType"), c.dataType},
                      {QStringLiteral("format"), c.format},     {QStringLiteral("alignment"), c.alignment},
                      {QStringLiteral("sort"), c.sort},         {QStringLiteral("comboList"), c.comboList},
                      {QStringLiteral("data"), encodeValue(c.data)}};
        columns.append(o);
    }
    doc.insert(QStringLiteral("columns"), columns);
    QJsonArray rows;
    QJsonArray formats;
    for (int r = 0; r < g.Rows(); ++r) {
        // Texts, heights and row data are looked up by the record's slot, not by the row's
        // position r; the two can differ in a live grid.
        const FlexGridModel::RowRec& rec = g.m_rows[size_t(r)];
        QJsonObject o;
        int last = g.Cols() - 1;
        // Trailing cells with nothing to write are cut off. Texts "a", "", "b", "", "" give last =
        // 2 and three entries; the empty one in the middle stays, because an entry's position is
        // its column. A row with nothing to write gets no "cells" at all.
        auto writeText = [&](int c) { return fixedCells || (r >= g.m_fixedRows && c >= g.m_fixedCols); };
        while (last >= 0 && (!writeText(last) || g.m_columns[size_t(last)].cells[rec.slot].isEmpty())) --last;
        if (last >= 0) {
            QJsonArray cells;
            for (int c = 0; c <= last; ++c)
                cells.append(writeText(c) ? g.m_columns[size_t(c)].cells[rec.slot] : QString());
            o.insert(QStringLiteral("cells"), cells);
        }
        // Row settings are written only where they differ from the default, and load takes a
        // missing key as level 0, flag off, or no height of its own.
        if (rec.level) o.insert(QStringLiteral("level"), rec.level);
        if (rec.flags & FlexGridModel::RowHiddenFlag) o.insert(QStringLiteral("hidden"), true);
        if (rec.flags & FlexGridModel::RowSubtotal) o.insert(QStringLiteral("subtotal"), true);
        if (rec.flags & FlexGridModel::RowCollapsed) o.insert(QStringLiteral("collapsed"), true);
        if (g.m_rowHeights.contains(rec.slot)) o.insert(QStringLiteral("height"), g.m_rowHeights.value(rec.slot));
        if (g.m_rowData.contains(rec.slot)) o.insert(QStringLiteral("data"), encodeValue(g.m_rowData.value(rec.slot)));
        rows.append(o);
        // Formats go in one list for the whole grid, each with its row and column, so cells
        // without a format take no space.
        for (int c = 0; c < g.Cols(); ++c) {
            const FlexGridModel::CellFormat* f = g.cellFormat(r, c);
            if (!f) continue;
            QJsonObject fo{{QStringLiteral("row"), r}, {QStringLiteral("col"), c}};
            // A colour of 0 stands for the grid's own colour and is left out. A double holds every
            // 32-bit colour value exactly.
            if (f->backColor) fo.insert(QStringLiteral("back"), double(f->backColor));
            if (f->foreColor) fo.insert(QStringLiteral("fore"), double(f->foreColor));
            if (f->bold) fo.insert(QStringLiteral("bold"), true);
            if (f->picture.isValid()) fo.insert(QStringLiteral("picture"), encodePicture(f->picture));
            if (f->data.isValid()) fo.insert(QStringLiteral("data"), encodeValue(f->data));
            formats.append(fo);
        }
    }
    doc.insert(QStringLiteral("rows"), rows);
    doc.insert(QStringLiteral("cellFormats"), formats);

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a full disk
    // or a failed write keeps the previous file. Commit also fails after an earlier write error,
    // which is why the result of write is not tested by itself.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        vbRaise(75, QStringLiteral("Path/File access error: %1 (%2)").arg(path, file.errorString()),
                QStringLiteral("FlexGrid"));
    }
    file.write(QJsonDocument(doc).toJson(QJsonDocument::Compact));
    if (!file.commit()) {
        vbRaise(75, QStringLiteral("Path/File access error: %1 (%2)").arg(path, file.errorString()),
                QStringLiteral("FlexGrid"));
    }
}

void FlexGridFile::load(FlexGridModel& g, const QString& path) {
    QFile file(path);
    // The isFile test turns away folders; a file that exists but cannot be opened gives this same
    // error.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        vbRaise(err::FileNotFound, QStringLiteral("File not found: %1").arg(path), QStringLiteral("FlexGrid"));
    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject()) badFile(path, parseError.errorString());
    const QJsonObject doc = json.object();
    if (doc.value(QStringLiteral("format")).toString() != kFormat) badFile(path, QStringLiteral("not a grid file"));
    // A missing version reads as 0 and is refused as well.
    if (doc.value(QStringLiteral("version")).toInt() != kVersion) badFile(path, QStringLiteral("unknown version"));
    const QJsonObject size = doc.value(QStringLiteral("size")).toObject();
    const int rows = intIn(size, "rows", -1, 0, 0x3FFFFFFF, path);
    const int cols = intIn(size, "cols", -1, 0, 0xFFFF, path);
    // The counts just read serve as the upper limits, so there can be no more fixed rows or
    // columns than there are rows or columns.
    const int fixedRows = intIn(size, "fixedRows", 0, 0, rows, path);
    const int fixedCols = intIn(size, "fixedCols", 0, 0, cols, path);
    if (rows < 0 || cols < 0) badFile(path, QStringLiteral("no size"));
    const QJsonArray columns = doc.value(QStringLiteral("columns")).toArray();
    const QJsonArray rowList = doc.value(QStringLiteral("rows")).toArray();
    // Has to come before the containers are sized from these counts: a file claiming a huge number
    // of rows must really list them. It also keeps the indexing in the loops below within both
    // lists.
    if (columns.size() != cols || rowList.size() != rows) badFile(path, QStringLiteral("size does not match"));

    // Read everything first; the grid changes only when the whole file reads.
    std::vector<FlexGridModel::Column> newColumns(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        const QJsonObject o = columns[c].toObject();
        FlexGridModel::Column& col = newColumns[size_t(c)];
        col.key = o.value(QStringLiteral("key")).toString();
        col.width = intIn(o, "width", -1, -1, 0x3FFFFFFF, path);
        col.hidden = o.value(QStringLiteral("hidden")).toBool();
        col.dataType = intIn(o, "dataType", 0, 0, 20, path);
        col.format = o.value(QStringLiteral("format")).toString();
        col.alignment = intIn(o, "alignment", flex::alignGeneral, 0, flex::alignGeneral, path);
        // A column's own sort stops at 8; sortUseColSort (10) is out of range here.
        col.sort = intIn(o, "sort", 0, 0, flex::sortStringDescending, path);
        col.comboList = o.value(QStringLiteral("comboList")).toString();
        col.data = decodeValue(o.value(QStringLiteral("data")), path);
        // Sized now because the row loop sets cells by index.
        col.cells.resize(size_t(rows));
    }
    FlexGridModel::ByRow<FlexGridModel::RowRec> newRows(static_cast<size_t>(rows));
    QHash<quint32, QVariant> rowData;
    QHash<quint32, int> rowHeights;
    for (int r = 0; r < rows; ++r) {
        const QJsonObject o = rowList[r].toObject();
        FlexGridModel::RowRec& rec = newRows[size_t(r)];
        // Slot and row position are the same in a freshly loaded grid. Row data, heights, cells
        // and formats below all rely on this, as do the slot count and the empty free list set at
        // the end.
        rec.slot = quint32(r);
        rec.level = qint16(intIn(o, "level", 0, 0, 32767, path));
        rec.flags = 0;
        if (o.value(QStringLiteral("hidden")).toBool()) rec.flags |= FlexGridModel::RowHiddenFlag;
        if (o.value(QStringLiteral("subtotal")).toBool()) rec.flags |= FlexGridModel::RowSubtotal;
        if (o.value(QStringLiteral("collapsed")).toBool()) rec.flags |= FlexGridModel::RowCollapsed;
        // -1 means no height of its own, and such a row gets no entry; a height of 0 is kept.
        const int height = intIn(o, "height", -1, -1, 0x3FFFFFFF, path);
        if (height >= 0) rowHeights.insert(rec.slot, height);
        const QVariant data = decodeValue(o.value(QStringLiteral("data")), path);
        if (data.isValid()) rowData.insert(rec.slot, data);
        const QJsonArray cells = o.value(QStringLiteral("cells")).toArray();
        // Fewer cells than columns is normal, since save cuts off trailing empty ones; the rest
        // stay empty.
        if (cells.size() > cols) badFile(path, QStringLiteral("a row has more cells than columns"));
        for (int c = 0; c < cells.size(); ++c) newColumns[size_t(c)].cells.set(size_t(r), cells[c].toString());
    }
    for (const QJsonValue& v : doc.value(QStringLiteral("cellFormats")).toArray()) {
        const QJsonObject o = v.toObject();
        // The limits keep a format from naming a cell outside the grid, and the -1 default exposes
        // an entry that lacks its row or column.
        const int r = intIn(o, "row", -1, 0, rows - 1, path);
        const int c = intIn(o, "col", -1, 0, cols - 1, path);
        if (r < 0 || c < 0) badFile(path, QStringLiteral("a cell format without its cell"));
        FlexGridModel::CellFormat f;
        // Going through a signed 64-bit number keeps the full unsigned range, so 4294967295
        // survives. A missing colour gives 0, the grid's own.
        f.backColor = quint32(qint64(o.value(QStringLiteral("back")).toDouble()));
        f.foreColor = quint32(qint64(o.value(QStringLiteral("fore")).toDouble()));
        f.bold = o.value(QStringLiteral("bold")).toBool();
        const QJsonObject picture = o.value(QStringLiteral("picture")).toObject();
        if (picture.contains(QStringLiteral("png"))) {
            QImage image;
            if (!image.loadFromData(QByteArray::fromBase64(picture.value(QStringLiteral("png")).toString().toLatin1()),
                                    "PNG"))
                badFile(path, QStringLiteral("a picture does not read"));
            f.picture = image;
        }
        f.data = decodeValue(o.value(QStringLiteral("data")), path);
        newColumns[size_t(c)].formats.set(quint32(r), f, size_t(rows));
        if (f.backColor != 0) newColumns[size_t(c)].backColoured = true;
    }

    // The file has been read and checked in full by now, and no format error is raised from here
    // on. Keep new checks above this point, or a bad file could leave the grid half replaced.
    g.m_editing = false;
    g.m_columns = std::move(newColumns);
    g.m_rows = std::move(newRows);
    g.m_freeSlots.clear();
    g.m_slotCount = quint32(rows);
    g.m_rowData = rowData;
    g.m_rowHeights = rowHeights;
    g.m_fixedRows = fixedRows;
    g.m_fixedCols = fixedCols;
    // The old selection names slots of the rows just discarded, so it is emptied and the per-slot
    // marks are sized to the new rows.
    g.m_listSelection.clear();
    g.m_slotSelected.assign(size_t(rows), 0);
    g.m_explorerSortCol = -1;
    g.m_explorerSortOrder = 0;
    // The current cell starts at the first cell that is not fixed: 10 rows with 1 fixed give row
    // 1. Where no such cell exists, row and column are both -1.
    const bool haveCell = rows > fixedRows && cols > fixedCols;
    g.m_row = g.m_rowSel = haveCell ? fixedRows : -1;
    g.m_col = g.m_colSel = haveCell ? fixedCols : -1;
    g.m_listAnchor = -1;
    g.m_topRow = -1;
    if (haveCell && g.m_selectionMode == flex::selListBox) {
        // In list-box mode the current row starts out selected. The selection is held twice, as a
        // mark per slot and as a list of slots, and both must be set together.
        g.m_slotSelected[g.m_rows[size_t(g.m_row)].slot] = 1;
        g.m_listSelection.push_back(g.m_rows[size_t(g.m_row)].slot);
    }
    // What the model derives from its rows still describes the old ones, so it is marked stale
    // before the change is announced; the announcement comes last, when all the new state is in
    // place.
    g.invalidateDepth(0);  // the depths and the tree's links (parents read from them) made again
    g.m_visibleDirty = true;
    g.m_slotMapDirty = true;
    g.changed(flexChange::Layout | flexChange::Content | flexChange::Current);
}

}  // namespace zyl
