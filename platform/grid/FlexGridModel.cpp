#include "FlexGridModel.h"

#include "FlexGridFile.h"
#include "VbError.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zyl {

namespace {

const QString kSource = QStringLiteral("FlexGrid");

[[noreturn]] void raiseInvalidRowCol() {
    vbRaise(flex::ErrInvalidRowCol, QStringLiteral("Invalid row or column index"), kSource);
}

[[noreturn]] void raiseInvalidValue() {
    vbRaise(flex::ErrInvalidPropertyValue, QStringLiteral("Invalid property value"), kSource);
}

// Runs a function when the scope ends (also when a handler raised).
template <typename F>
struct ScopeExit {
    F f;
    ~ScopeExit() { f(); }
};
template <typename F>
ScopeExit(F) -> ScopeExit<F>;

// The text a Variant gives in a cell: dates in the short date form of the locale
// (with the time when it has one), everything else as string concatenation sees it.
QString cellTextOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate: return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0)) return QLocale().toString(dt.date(), QLocale::ShortFormat);
        return QLocale().toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               QLocale().toString(dt.time(), QLocale::LongFormat);
    }
    case QMetaType::QTime: return QLocale().toString(v.toTime(), QLocale::LongFormat);
    default: break;
    }
    if (IsArray(v) || IsObject(v)) vbRaise(err::TypeMismatch);
    return vbText(v);
}

// A date in a cell text: ISO, "MM/DD/YYYY" (with an optional time), or the locale's forms.
bool parseDateText(const QString& raw, QDateTime* out) {
    const QString text = raw.trimmed();
    if (text.isEmpty() || text.size() > 40) return false;
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    static const char* const patterns[] = {"MM/dd/yyyy", "M/d/yyyy", "MM/dd/yyyy hh:mm:ss", "M/d/yyyy h:mm:ss",
                                           "MM/dd/yyyy hh:mm", "M/d/yyyy h:mm"};
    for (const char* p : patterns) {
        if (dt.isValid()) break;
        dt = QDateTime::fromString(text, QLatin1String(p));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(text, QLatin1String(p));
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
    }
    const QLocale locale;
    if (!dt.isValid()) {
        const QDate d = locale.toDate(text, QLocale::ShortFormat);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) dt = locale.toDateTime(text, QLocale::ShortFormat);
    if (!dt.isValid()) {
        const QDate d = locale.toDate(text, QLocale::LongFormat);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) return false;
    if (out) *out = dt;
    return true;
}

bool isNumericType(int dataType) {
    return dataType == flex::dtShort || dataType == flex::dtLong || dataType == flex::dtSingle ||
           dataType == flex::dtDouble || dataType == flex::dtCurrency;
}

quint32 colourOf(const QVariant& v) {
    if (!v.isValid()) return 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) vbRaise(err::TypeMismatch);
    return quint32(n & 0xFFFFFFFF);
}

bool isNothingValue(const QVariant& v) {
    return !v.isValid() || IsNull(v) || IsNothing(v);
}

}  // namespace

// ---- Colours ---------------------------------------------------------------------

QColor flexColor(quint32 c, const QPalette& p) {
    if (c & 0x80000000u) {
        switch (c & 0xFF) {
        case 0: return p.color(QPalette::Button);          // scroll bars
        case 1: return p.color(QPalette::Dark);            // desktop
        case 2: return p.color(QPalette::Highlight);       // active caption
        case 3: return p.color(QPalette::Mid);             // inactive caption
        case 4: return p.color(QPalette::Window);          // menu
        case 5: return p.color(QPalette::Base);            // window background
        case 6: return p.color(QPalette::Shadow);          // window frame
        case 7: return p.color(QPalette::WindowText);      // menu text
        case 8: return p.color(QPalette::Text);            // window text
        case 9: return p.color(QPalette::HighlightedText); // caption text
        case 10: return p.color(QPalette::Mid);            // active border
        case 11: return p.color(QPalette::Midlight);       // inactive border
        case 12: return p.color(QPalette::Mid);            // application workspace
        case 13: return p.color(QPalette::Highlight);
        case 14: return p.color(QPalette::HighlightedText);
        case 15: return p.color(QPalette::Button);          // button face
        case 16: return p.color(QPalette::Dark);            // button shadow
        case 17: return p.color(QPalette::Disabled, QPalette::Text);  // grey text
        case 18: return p.color(QPalette::ButtonText);
        case 19: return p.color(QPalette::Disabled, QPalette::WindowText);
        case 20: return p.color(QPalette::Light);           // 3D highlight
        case 21: return p.color(QPalette::Shadow);          // 3D dark shadow
        case 22: return p.color(QPalette::Midlight);        // 3D light
        case 23: return p.color(QPalette::ToolTipText);
        case 24: return p.color(QPalette::ToolTipBase);
        default: return p.color(QPalette::Base);
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// ---- Construction -----------------------------------------------------------------

FlexGridModel::FlexGridModel(QObject* parent) : QObject(parent) {
    // A new grid is set up as the bought control came: 50 rows, 10 columns, one
    // fixed row and one fixed column, the first scrollable cell current.
    setCols(10);
    setRows(50);
    m_fixedRows = 1;
    m_fixedCols = 1;
    m_row = m_rowSel = 1;
    m_col = m_colSel = 1;
    m_topRow = 1;
    if (QGuiApplication::instance()) m_font = QGuiApplication::font();
}

FlexGridModel::~FlexGridModel() = default;

void FlexGridModel::changed(unsigned what) {
    if (m_observer) m_observer->gridModelChanged(what);
}

void FlexGridModel::checkRow(int row) const {
    if (row < 0 || row >= Rows()) raiseInvalidRowCol();
}

void FlexGridModel::checkCol(int col) const {
    if (col < 0 || col >= Cols()) raiseInvalidRowCol();
}

// ---- Slots and row storage -------------------------------------------------------

quint32 FlexGridModel::allocSlot() {
    if (!m_freeSlots.empty()) {
        const quint32 s = m_freeSlots.back();
        m_freeSlots.pop_back();
        return s;
    }
    return m_slotCount++;
}

void FlexGridModel::freeSlot(quint32 slot) {
    for (Column& c : m_columns) {
        c.cells[slot] = QString();
        if (!c.formats.isEmpty()) c.formats.remove(slot);
    }
    if (!m_rowData.isEmpty()) m_rowData.remove(slot);
    if (!m_rowHeights.isEmpty()) m_rowHeights.remove(slot);
    if (slot < m_slotSelected.size() && m_slotSelected[slot]) {
        m_slotSelected[slot] = 0;
        m_listSelection.erase(std::remove(m_listSelection.begin(), m_listSelection.end(), slot),
                              m_listSelection.end());
    }
    m_freeSlots.push_back(slot);
}

void FlexGridModel::insertRows(int at, int count) {
    if (count <= 0) return;
    std::vector<RowRec> recs(static_cast<size_t>(count));
    for (RowRec& r : recs) r = RowRec{allocSlot(), 0, 0, 0};
    for (Column& c : m_columns)
        if (c.cells.size() < m_slotCount) c.cells.resize(m_slotCount);
    if (m_slotSelected.size() < m_slotCount) m_slotSelected.resize(m_slotCount, 0);
    m_rows.insert(m_rows.begin() + at, recs.begin(), recs.end());
    auto shift = [&](int& r) {
        if (r >= at) r += count;
    };
    if (at < Rows() - count) {
        shift(m_row);
        shift(m_rowSel);
        shift(m_editRow);
        shift(m_topRow);
        if (m_listAnchor >= at) m_listAnchor += count;
    }
    invalidateDepth(at);
    m_visibleDirty = true;
    m_slotMapDirty = true;
    changed(flexChange::Layout | flexChange::Content);
}

void FlexGridModel::removeRows(int at, int count) {
    if (count <= 0) return;
    const int end = at + count;
    if (m_editing && m_editRow >= at && m_editRow < end) m_editing = false;
    if (at == 0 && end == Rows()) {
        // Everything goes: drop the storage as a whole.
        m_rows.clear();
        m_rows.shrink_to_fit();
        for (Column& c : m_columns) {
            std::vector<QString>().swap(c.cells);
            c.formats.clear();
        }
        m_freeSlots.clear();
        m_slotCount = 0;
        m_rowData.clear();
        m_rowHeights.clear();
        m_listSelection.clear();
        std::vector<quint8>().swap(m_slotSelected);
    } else {
        for (int r = at; r < end; ++r) freeSlot(m_rows[size_t(r)].slot);
        m_rows.erase(m_rows.begin() + at, m_rows.begin() + end);
    }
    auto adjust = [&](int& r) {
        if (r >= end) r -= count;
        else if (r >= at) r = std::min(at, Rows() - 1);
    };
    adjust(m_row);
    adjust(m_rowSel);
    adjust(m_editRow);
    adjust(m_topRow);
    adjust(m_listAnchor);
    if (m_fixedRows > Rows()) m_fixedRows = Rows();
    invalidateDepth(at);
    m_visibleDirty = true;
    m_slotMapDirty = true;
    changed(flexChange::Layout | flexChange::Content | flexChange::Current);
}

void FlexGridModel::rowsReordered(int from) {
    invalidateDepth(from);
    m_visibleDirty = true;
    m_slotMapDirty = true;
    changed(flexChange::Layout | flexChange::Content);
}

// ---- Size ---------------------------------------------------------------------------

void FlexGridModel::setRows(int rows) {
    if (rows < 0) raiseInvalidRowCol();
    if (rows > Rows()) insertRows(Rows(), rows - Rows());
    else if (rows < Rows()) removeRows(rows, Rows() - rows);
    if (m_fixedRows > rows) m_fixedRows = rows;
    if (m_row >= rows) m_row = rows - 1;
    if (m_rowSel >= rows) m_rowSel = rows - 1;
    if (m_row < 0) m_rowSel = -1;
}

void FlexGridModel::setCols(int cols) {
    if (cols < 0) raiseInvalidRowCol();
    if (m_editing && m_editCol >= cols) m_editing = false;
    if (cols > Cols()) {
        m_columns.reserve(size_t(cols));
        while (Cols() < cols) {
            m_columns.emplace_back();
            m_columns.back().cells.resize(m_slotCount);
        }
    } else {
        m_columns.resize(size_t(cols));
    }
    if (m_fixedCols > cols) m_fixedCols = cols;
    if (m_col >= cols) m_col = cols - 1;
    if (m_colSel >= cols) m_colSel = cols - 1;
    if (m_explorerSortCol >= cols) m_explorerSortCol = -1, m_explorerSortOrder = 0;
    changed(flexChange::Layout | flexChange::Content | flexChange::Current);
}

void FlexGridModel::setFixedRows(int fixedRows) {
    if (fixedRows < 0) raiseInvalidRowCol();
    if (fixedRows > Rows()) setRows(fixedRows);
    m_fixedRows = fixedRows;
    invalidateDepth(0);
    m_visibleDirty = true;
    changed(flexChange::Layout);
}

void FlexGridModel::setFixedCols(int fixedCols) {
    if (fixedCols < 0) raiseInvalidRowCol();
    if (fixedCols > Cols()) setCols(fixedCols);
    m_fixedCols = fixedCols;
    changed(flexChange::Layout);
}

// ---- Cells ----------------------------------------------------------------------------

QString FlexGridModel::TextMatrix(int row, int col) const {
    checkRow(row);
    checkCol(col);
    return m_columns[size_t(col)].cells[m_rows[size_t(row)].slot];
}

void FlexGridModel::setTextMatrix(int row, int col, const QString& text) {
    checkRow(row);
    checkCol(col);
    m_columns[size_t(col)].cells[m_rows[size_t(row)].slot] = text;
    changed(flexChange::Content);
}

void FlexGridModel::setTextMatrix(int row, int col, QString&& text) {
    checkRow(row);
    checkCol(col);
    m_columns[size_t(col)].cells[m_rows[size_t(row)].slot] = std::move(text);
    changed(flexChange::Content);
}

QString FlexGridModel::Text() const {
    if (m_row < 0 || m_col < 0) raiseInvalidRowCol();
    return TextMatrix(m_row, m_col);
}

void FlexGridModel::setText(const QString& text) {
    if (m_row < 0 || m_col < 0) raiseInvalidRowCol();
    setTextMatrix(m_row, m_col, text);
}

const FlexGridModel::CellFormat* FlexGridModel::cellFormat(int row, int col) const {
    const Column& c = m_columns[size_t(col)];
    if (c.formats.isEmpty()) return nullptr;
    auto it = c.formats.constFind(m_rows[size_t(row)].slot);
    return it == c.formats.constEnd() ? nullptr : &it.value();
}

FlexGridModel::CellFormat& FlexGridModel::formatFor(int row, int col) {
    return m_columns[size_t(col)].formats[m_rows[size_t(row)].slot];
}

void FlexGridModel::checkSetting(int setting) const {
    switch (setting) {
    case flex::cpText:
    case flex::cpPicture:
    case flex::cpBackColor:
    case flex::cpForeColor:
    case flex::cpFontBold:
    case flex::cpTextDisplay:
    case flex::cpData:
    case flex::cpVariantValue: return;
    default: raiseInvalidValue();
    }
}

QVariant FlexGridModel::Cell(int setting, int row, int col) const {
    checkSetting(setting);
    if (row == flex::Omitted) row = m_row;
    if (col == flex::Omitted) col = m_col;
    checkRow(row);
    checkCol(col);
    const CellFormat* f = cellFormat(row, col);
    switch (setting) {
    case flex::cpText: return TextMatrix(row, col);
    case flex::cpTextDisplay: return displayText(row, col);
    case flex::cpVariantValue: return typedValue(row, col);
    case flex::cpPicture: return f ? f->picture : QVariant();
    case flex::cpBackColor: return f ? qint64(f->backColor) : qint64(0);
    case flex::cpForeColor: return f ? qint64(f->foreColor) : qint64(0);
    case flex::cpFontBold: return f ? f->bold : false;
    case flex::cpData: return f ? f->data : QVariant();
    }
    raiseInvalidValue();
}

void FlexGridModel::setFormatValue(int setting, int row, int col, const QVariant& value) {
    Column& c = m_columns[size_t(col)];
    const quint32 slot = m_rows[size_t(row)].slot;
    auto it = c.formats.find(slot);
    CellFormat f = it == c.formats.end() ? CellFormat{} : it.value();
    switch (setting) {
    case flex::cpPicture: f.picture = isNothingValue(value) ? QVariant() : value; break;
    case flex::cpBackColor: f.backColor = colourOf(value); break;
    case flex::cpForeColor: f.foreColor = colourOf(value); break;
    case flex::cpFontBold: f.bold = value.isValid() && CBool(value); break;
    case flex::cpData: f.data = value; break;
    default: raiseInvalidValue();
    }
    if (f.isDefault()) {
        if (it != c.formats.end()) c.formats.erase(it);
    } else if (it != c.formats.end()) {
        it.value() = f;
    } else {
        c.formats.insert(slot, f);
    }
}

void FlexGridModel::setCell(int setting, const QVariant& value) {
    setCell(setting, flex::Omitted, flex::Omitted, flex::Omitted, flex::Omitted, value);
}

void FlexGridModel::setCell(int setting, int row1, int col1, int row2, int col2, const QVariant& value) {
    checkSetting(setting);
    if (setting == flex::cpTextDisplay || setting == flex::cpVariantValue) raiseInvalidValue();
    if (row1 == flex::Omitted) {
        row1 = m_row;
        if (row2 == flex::Omitted) row2 = m_rowSel;
    }
    if (col1 == flex::Omitted) {
        col1 = m_col;
        if (col2 == flex::Omitted) col2 = m_colSel;
    }
    if (row2 == flex::Omitted) row2 = row1;
    if (col2 == flex::Omitted) col2 = col1;
    checkRow(row1);
    checkRow(row2);
    checkCol(col1);
    checkCol(col2);
    if (row1 > row2) std::swap(row1, row2);
    if (col1 > col2) std::swap(col1, col2);

    if (setting == flex::cpText) {
        const QString text = cellTextOf(value);
        for (int c = col1; c <= col2; ++c)
            for (int r = row1; r <= row2; ++r) m_columns[size_t(c)].cells[m_rows[size_t(r)].slot] = text;
        changed(flexChange::Content);
        return;
    }
    // The value is checked here, once: a colour that is no number raises before anything changes.
    bool clearing = false;
    switch (setting) {
    case flex::cpBackColor:
    case flex::cpForeColor: clearing = colourOf(value) == 0; break;
    case flex::cpFontBold: clearing = !(value.isValid() && CBool(value)); break;
    case flex::cpPicture: clearing = isNothingValue(value); break;
    default: clearing = !value.isValid(); break;
    }
    const int blockRows = row2 - row1 + 1;
    for (int c = col1; c <= col2; ++c) {
        Column& column = m_columns[size_t(c)];
        if (clearing) {
            if (column.formats.isEmpty()) continue;
            if (column.formats.size() < blockRows) {
                // Few formatted cells in a big block: visit those, not the block.
                ensureSlotMap();
                std::vector<int> rows;
                for (auto it = column.formats.cbegin(); it != column.formats.cend(); ++it) {
                    const int r = m_slotToRow[it.key()];
                    if (r >= row1 && r <= row2) rows.push_back(r);
                }
                for (int r : rows) setFormatValue(setting, r, c, value);
                continue;
            }
        }
        for (int r = row1; r <= row2; ++r) setFormatValue(setting, r, c, value);
    }
    changed(flexChange::Content);
}

QString FlexGridModel::displayText(int row, int col) const {
    const QString text = TextMatrix(row, col);
    const Column& c = m_columns[size_t(col)];
    if (c.format.isEmpty() || text.isEmpty()) return text;
    const QString f = c.format.trimmed().toLower();
    QDateTime dt;
    const QLocale locale;
    if (f == QLatin1String("short date")) {
        if (parseDateText(text, &dt)) return locale.toString(dt.date(), QLocale::ShortFormat);
    } else if (f == QLatin1String("long date")) {
        if (parseDateText(text, &dt)) return locale.toString(dt.date(), QLocale::LongFormat);
    } else if (f == QLatin1String("short time")) {
        if (parseDateText(text, &dt)) return locale.toString(dt.time(), QLocale::ShortFormat);
    } else if (f == QLatin1String("long time")) {
        if (parseDateText(text, &dt)) return locale.toString(dt.time(), QLocale::LongFormat);
    } else if (f == QLatin1String("general date")) {
        if (parseDateText(text, &dt)) {
            if (dt.time() == QTime(0, 0)) return locale.toString(dt.date(), QLocale::ShortFormat);
            return locale.toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                   locale.toString(dt.time(), QLocale::LongFormat);
        }
    }
    return text;
}

QVariant FlexGridModel::typedValue(int row, int col) const {
    const QString text = TextMatrix(row, col);
    const int type = m_columns[size_t(col)].dataType;
    if (isNumericType(type)) {
        double d = 0;
        if (parseVbNumber(text, &d)) {
            if ((type == flex::dtLong || type == flex::dtShort) && d == std::floor(d) && std::fabs(d) < 2147483648.0)
                return int(d);
            return d;
        }
        return text;
    }
    if (type == flex::dtDate) {
        QDateTime dt;
        if (parseDateText(text, &dt)) return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        return text;
    }
    if (type == flex::dtBoolean && !text.isEmpty()) {
        try {
            return CBool(text);
        } catch (const VbError&) {
            return text;
        }
    }
    return text;
}

void FlexGridModel::LoadArray(const QVariant& table) {
    LoadArray(toArray(table));
}

void FlexGridModel::LoadArray(const VbArray& table) {
    if (table.dimensions() != 2) vbRaise(err::TypeMismatch, QString(), kSource);
    const int positions = table.count(1);
    const int records = table.count(2);
    // Convert first, so that a value without text leaves the grid as it was. Replies
    // repeat days a lot: each distinct date (and date with time) is formatted once.
    std::vector<QString> texts(static_cast<size_t>(positions) * size_t(std::max(records, 0)));
    QHash<qint64, QString> dayTexts;
    QHash<QPair<qint64, int>, QString> momentTexts;  // (instant, offset from UTC)
    auto textOf = [&](const QVariant& v) -> QString {
        const int type = v.metaType().id();
        if (type == QMetaType::QDate) {
            const qint64 day = v.toDate().toJulianDay();
            auto it = dayTexts.constFind(day);
            if (it == dayTexts.constEnd()) it = dayTexts.insert(day, cellTextOf(v));
            return it.value();
        }
        if (type == QMetaType::QDateTime && v.toDateTime().isValid()) {
            const QDateTime dt = v.toDateTime();
            const QPair<qint64, int> moment{dt.toMSecsSinceEpoch(), dt.offsetFromUtc()};
            auto it = momentTexts.constFind(moment);
            if (it == momentTexts.constEnd()) it = momentTexts.insert(moment, cellTextOf(v));
            return it.value();
        }
        return cellTextOf(v);
    };
    for (int j = 0; j < positions; ++j)
        for (int r = 0; r < records; ++r)
            texts[size_t(j) * records + r] = textOf(table.at(table.lbound(1) + j, table.lbound(2) + r));
    if (m_editing) cancelEdit();
    if (positions > Cols()) setCols(positions);
    // The records replace the data rows as a whole.
    removeRows(m_fixedRows, Rows() - m_fixedRows);
    insertRows(m_fixedRows, records);
    for (int j = 0; j < positions; ++j) {
        Column& c = m_columns[size_t(j)];
        for (int r = 0; r < records; ++r)
            c.cells[m_rows[size_t(m_fixedRows + r)].slot] = std::move(texts[size_t(j) * records + r]);
    }
    changed(flexChange::Content | flexChange::Layout);
}

void FlexGridModel::setDataSource(const QStringList& fieldNames, const QList<QStringList>& records) {
    if (m_editing) cancelEdit();
    setCols(int(fieldNames.size()));
    setRows(m_fixedRows + int(records.size()));
    for (int c = 0; c < Cols(); ++c) {
        Column& col = m_columns[size_t(c)];
        col.key = fieldNames[c];
        if (m_fixedRows > 0) col.cells[m_rows[0].slot] = fieldNames[c];
        for (int r = 0; r < records.size(); ++r)
            col.cells[m_rows[size_t(m_fixedRows + r)].slot] = c < records[r].size() ? records[r][c] : QString();
    }
    // Bound, the grid's current cell is the first cell of the first data row.
    if (Rows() > m_fixedRows && Cols() > m_fixedCols) {
        m_row = m_rowSel = m_fixedRows;
        m_col = m_colSel = m_fixedCols;
        if (m_selectionMode == flex::selListBox) applyListSelection(0, m_row, m_rowSel, -1);
    }
    changed(flexChange::Content | flexChange::Layout | flexChange::Current);
}

void FlexGridModel::Clear() {
    if (m_editing) cancelEdit();
    for (Column& c : m_columns) {
        for (const RowRec& r : m_rows) c.cells[r.slot] = QString();
        c.formats.clear();
    }
    changed(flexChange::Content);
}

// ---- Columns -----------------------------------------------------------------------------

QString FlexGridModel::ColKey(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].key;
}

void FlexGridModel::setColKey(int col, const QString& key) {
    checkCol(col);
    m_columns[size_t(col)].key = key;
}

int FlexGridModel::ColIndex(const QString& key) const {
    for (int c = 0; c < Cols(); ++c)
        if (m_columns[size_t(c)].key.compare(key, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

bool FlexGridModel::ColHidden(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].hidden;
}

void FlexGridModel::setColHidden(int col, bool hidden) {
    checkCol(col);
    m_columns[size_t(col)].hidden = hidden;
    changed(flexChange::Layout);
}

int FlexGridModel::ColWidth(int col) const {
    checkCol(col);
    const int w = m_columns[size_t(col)].width;
    return w < 0 ? m_defaultColWidth : w;
}

void FlexGridModel::setColWidth(int col, int twips) {
    checkCol(col);
    if (twips < -1) raiseInvalidValue();
    m_columns[size_t(col)].width = twips;
    changed(flexChange::Layout);
}

QVariant FlexGridModel::ColData(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].data;
}

void FlexGridModel::setColData(int col, const QVariant& data) {
    checkCol(col);
    m_columns[size_t(col)].data = data;
}

int FlexGridModel::ColDataType(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].dataType;
}

void FlexGridModel::setColDataType(int col, int dataType) {
    checkCol(col);
    if (dataType < 0 || dataType > 20) raiseInvalidValue();
    m_columns[size_t(col)].dataType = dataType;
    changed(flexChange::Content);
}

QString FlexGridModel::ColFormat(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].format;
}

void FlexGridModel::setColFormat(int col, const QString& format) {
    checkCol(col);
    m_columns[size_t(col)].format = format;
    changed(flexChange::Content);
}

int FlexGridModel::ColAlignment(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].alignment;
}

void FlexGridModel::setColAlignment(int col, int alignment) {
    checkCol(col);
    if (alignment < flex::alignLeftTop || alignment > flex::alignGeneral) raiseInvalidValue();
    m_columns[size_t(col)].alignment = alignment;
    changed(flexChange::Content);
}

int FlexGridModel::ColSort(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].sort;
}

void FlexGridModel::setColSort(int col, int order) {
    checkCol(col);
    if (order < flex::sortNone || order > flex::sortStringDescending) raiseInvalidValue();
    m_columns[size_t(col)].sort = order;
}

void FlexGridModel::setColPosition(int col, int position) {
    checkCol(col);
    checkCol(position);
    if (col == position) return;
    auto move = [&](int& c) {
        if (c < 0) return;
        if (c == col) c = position;
        else if (col < position && c > col && c <= position) --c;
        else if (col > position && c >= position && c < col) ++c;
    };
    if (col < position)
        std::rotate(m_columns.begin() + col, m_columns.begin() + col + 1, m_columns.begin() + position + 1);
    else
        std::rotate(m_columns.begin() + position, m_columns.begin() + col, m_columns.begin() + col + 1);
    move(m_col);
    move(m_colSel);
    move(m_editCol);
    move(m_explorerSortCol);
    changed(flexChange::Layout | flexChange::Content | flexChange::Current);
}

QString FlexGridModel::ColComboList(int col) const {
    checkCol(col);
    return m_columns[size_t(col)].comboList;
}

void FlexGridModel::setColComboList(int col, const QString& list) {
    checkCol(col);
    m_columns[size_t(col)].comboList = list;
    changed(flexChange::Content);
}

// ---- Rows ----------------------------------------------------------------------------------

bool FlexGridModel::RowHidden(int row) const {
    checkRow(row);
    return m_rows[size_t(row)].flags & RowHiddenFlag;
}

void FlexGridModel::setRowHidden(int row, bool hidden) {
    checkRow(row);
    quint8& f = m_rows[size_t(row)].flags;
    const quint8 before = f;
    f = hidden ? quint8(f | RowHiddenFlag) : quint8(f & ~RowHiddenFlag);
    if (f != before) {
        m_visibleDirty = true;
        changed(flexChange::Layout);
    }
}

QVariant FlexGridModel::RowData(int row) const {
    checkRow(row);
    return m_rowData.value(m_rows[size_t(row)].slot);
}

void FlexGridModel::setRowData(int row, const QVariant& data) {
    checkRow(row);
    const quint32 slot = m_rows[size_t(row)].slot;
    if (data.isValid()) m_rowData.insert(slot, data);
    else m_rowData.remove(slot);
}

int FlexGridModel::RowHeight(int row) const {
    checkRow(row);
    if (m_rowHeights.isEmpty()) return defaultRowHeight();
    return m_rowHeights.value(m_rows[size_t(row)].slot, defaultRowHeight());
}

void FlexGridModel::setRowHeight(int row, int twips) {
    checkRow(row);
    if (twips < -1) raiseInvalidValue();
    const quint32 slot = m_rows[size_t(row)].slot;
    if (twips < 0) m_rowHeights.remove(slot);
    else m_rowHeights.insert(slot, twips);
    changed(flexChange::Layout);
}

void FlexGridModel::setRowPosition(int row, int position) {
    checkRow(row);
    checkRow(position);
    if (row == position) return;
    if (row < position)
        std::rotate(m_rows.begin() + row, m_rows.begin() + row + 1, m_rows.begin() + position + 1);
    else
        std::rotate(m_rows.begin() + position, m_rows.begin() + row, m_rows.begin() + row + 1);
    rowsReordered(std::min(row, position));
}

void FlexGridModel::AddItem(const QString& item, int index) {
    if (index == flex::Omitted) index = Rows();
    if (index < 0 || index > Rows()) raiseInvalidRowCol();
    insertRows(index, 1);
    const quint32 slot = m_rows[size_t(index)].slot;
    if (!item.isEmpty()) {
        int c = 0;
        qsizetype from = 0;
        while (c < Cols()) {
            const qsizetype tab = item.indexOf(QLatin1Char('\t'), from);
            m_columns[size_t(c)].cells[slot] = item.mid(from, tab < 0 ? -1 : tab - from);
            ++c;
            if (tab < 0) break;
            from = tab + 1;
        }
    }
}

void FlexGridModel::RemoveItem(int row) {
    checkRow(row);
    removeRows(row, 1);
}

// ---- Outline -----------------------------------------------------------------------------------

void FlexGridModel::invalidateDepth(int fromRow) {
    if (fromRow < m_depthValid) m_depthValid = std::max(0, fromRow);
}

void FlexGridModel::ensureDepth(int uptoRow) const {
    uptoRow = std::min(uptoRow, Rows());
    if (m_depthValid >= uptoRow) return;
    if (m_depth.size() != m_rows.size()) m_depth.resize(m_rows.size());
    for (int r = m_depthValid; r < uptoRow; ++r) {
        if (r < m_fixedRows) {
            m_depth[size_t(r)] = Depth{0, -1};
            continue;
        }
        const qint16 prevSub = r == m_fixedRows ? qint16(-1) : m_depth[size_t(r - 1)].lastSub;
        const RowRec& rec = m_rows[size_t(r)];
        if (rec.flags & RowSubtotal) m_depth[size_t(r)] = Depth{rec.level, rec.level};
        else m_depth[size_t(r)] = Depth{std::max<qint16>(rec.level, qint16(prevSub + 1)), prevSub};
    }
    m_depthValid = uptoRow;
}

int FlexGridModel::depthOf(int row) const {
    ensureDepth(row + 1);
    return m_depth[size_t(row)].depth;
}

int FlexGridModel::nodeLevel(int row) const {
    checkRow(row);
    return row < m_fixedRows ? 0 : depthOf(row);
}

bool FlexGridModel::hasChildren(int row) const {
    checkRow(row);
    if (row < m_fixedRows || row + 1 >= Rows()) return false;
    return depthOf(row + 1) > depthOf(row);
}

int FlexGridModel::subtreeEnd(int row) const {
    checkRow(row);
    if (row < m_fixedRows) return row + 1;
    const int d = depthOf(row);
    int x = row + 1;
    const int n = Rows();
    while (x < n) {
        ensureDepth(std::min(n, x + 4096));
        if (m_depth[size_t(x)].depth <= d) break;
        ++x;
    }
    return x;
}

bool FlexGridModel::IsSubtotal(int row) const {
    checkRow(row);
    return m_rows[size_t(row)].flags & RowSubtotal;
}

void FlexGridModel::setIsSubtotal(int row, bool subtotal) {
    checkRow(row);
    quint8& f = m_rows[size_t(row)].flags;
    f = subtotal ? quint8(f | RowSubtotal) : quint8(f & ~RowSubtotal);
    invalidateDepth(row);
    changed(flexChange::Layout);
}

int FlexGridModel::RowOutlineLevel(int row) const {
    checkRow(row);
    return m_rows[size_t(row)].level;
}

void FlexGridModel::setRowOutlineLevel(int row, int level) {
    checkRow(row);
    if (level < 0 || level > 32767) raiseInvalidValue();
    m_rows[size_t(row)].level = qint16(level);
    invalidateDepth(row);
    changed(flexChange::Layout);
}

int FlexGridModel::IsCollapsed(int row) const {
    checkRow(row);
    return (m_rows[size_t(row)].flags & RowCollapsed) ? flex::outlineCollapsed : flex::outlineExpanded;
}

void FlexGridModel::setCollapsedState(int row, bool collapsed) {
    const int end = subtreeEnd(row);
    RowRec& rec = m_rows[size_t(row)];
    if (collapsed) {
        rec.flags |= RowCollapsed;
        for (int x = row + 1; x < end; ++x) m_rows[size_t(x)].flags |= RowHiddenFlag;
    } else {
        rec.flags &= quint8(~RowCollapsed);
        // A node that is itself out of sight (under a collapsed ancestor) keeps its
        // descendants hidden; they show when the ancestor opens.
        if (!(rec.flags & RowHiddenFlag)) {
            int x = row + 1;
            while (x < end) {
                RowRec& r = m_rows[size_t(x)];
                r.flags &= quint8(~RowHiddenFlag);
                x = (r.flags & RowCollapsed) ? subtreeEnd(x) : x + 1;
            }
        }
    }
    m_visibleDirty = true;
    changed(flexChange::Layout);
}

void FlexGridModel::setIsCollapsed(int row, int state) {
    checkRow(row);
    if (state != flex::outlineExpanded && state != flex::outlineCollapsed) raiseInvalidValue();
    if (IsCollapsed(row) == state) return;
    bool cancel = false;
    emit BeforeCollapse(row, state, &cancel);
    if (cancel || row >= Rows()) return;
    if (m_editing) cancelEdit();
    setCollapsedState(row, state == flex::outlineCollapsed);
    emit AfterCollapse(row, state);
}

int FlexGridModel::GetNodeRow(int row, int which) const {
    checkRow(row);
    if (which < flex::ntRoot || which > flex::ntPreviousSibling) raiseInvalidValue();
    if (row < m_fixedRows) return -1;
    auto parentOf = [&](int r) {
        const int d = depthOf(r);
        if (d == 0) return -1;
        for (int x = r - 1; x >= m_fixedRows; --x)
            if (m_depth[size_t(x)].depth < d) return x;
        return -1;
    };
    auto previousSibling = [&](int r) {
        const int d = depthOf(r);
        for (int x = r - 1; x >= m_fixedRows; --x) {
            const int dx = m_depth[size_t(x)].depth;
            if (dx < d) return -1;
            if (dx == d) return x;
        }
        return -1;
    };
    auto nextSibling = [&](int r) {
        const int e = subtreeEnd(r);
        return e < Rows() && depthOf(e) == depthOf(r) ? e : -1;
    };
    switch (which) {
    case flex::ntParent: return parentOf(row);
    case flex::ntRoot: {
        int r = row;
        for (int p = parentOf(r); p >= 0; p = parentOf(p)) r = p;
        return r;
    }
    case flex::ntFirstChild: return hasChildren(row) ? row + 1 : -1;
    case flex::ntLastChild: {
        if (!hasChildren(row)) return -1;
        const int end = subtreeEnd(row);
        int last = -1;
        for (int x = row + 1; x < end; x = subtreeEnd(x)) last = x;
        return last;
    }
    case flex::ntNextSibling: return nextSibling(row);
    case flex::ntPreviousSibling: return previousSibling(row);
    case flex::ntFirstSibling: {
        int r = row;
        for (int p = previousSibling(r); p >= 0; p = previousSibling(p)) r = p;
        return r;
    }
    case flex::ntLastSibling: {
        int r = row;
        for (int n = nextSibling(r); n >= 0; n = nextSibling(n)) r = n;
        return r;
    }
    }
    return -1;
}

FlexGridNode FlexGridModel::GetNode(int row) {
    checkRow(row);
    return FlexGridNode(this, row);
}

void FlexGridModel::setOutlineBar(int bar) {
    if (bar < 0 || bar > 6) raiseInvalidValue();
    m_outlineBar = bar;
    changed(flexChange::Settings | flexChange::Layout);
}

// ---- Visible rows -------------------------------------------------------------------------

void FlexGridModel::ensureVisibleMap() const {
    if (!m_visibleDirty) return;
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int r = m_fixedRows; r < Rows(); ++r)
        if (!(m_rows[size_t(r)].flags & RowHiddenFlag)) m_visible.push_back(r);
    m_visibleDirty = false;
}

int FlexGridModel::visibleRowCount() const {
    ensureVisibleMap();
    return int(m_visible.size());
}

int FlexGridModel::visibleRow(int index) const {
    ensureVisibleMap();
    return m_visible[size_t(index)];
}

int FlexGridModel::visibleIndexOf(int row) const {
    ensureVisibleMap();
    return int(std::lower_bound(m_visible.begin(), m_visible.end(), row) - m_visible.begin());
}

void FlexGridModel::ensureSlotMap() const {
    if (!m_slotMapDirty && m_slotToRow.size() == m_slotCount) return;
    m_slotToRow.assign(m_slotCount, -1);
    for (int r = 0; r < Rows(); ++r) m_slotToRow[m_rows[size_t(r)].slot] = r;
    m_slotMapDirty = false;
}

// ---- Current cell and selection ---------------------------------------------------------------

namespace {
enum ListAction { ListReset = 0, ListToggle = 1, ListExtend = 2, ListKeep = 3 };
}

void FlexGridModel::clearListSelection() {
    for (quint32 s : m_listSelection)
        if (s < m_slotSelected.size()) m_slotSelected[s] = 0;
    m_listSelection.clear();
}

void FlexGridModel::applyListSelection(int action, int row, int rowSel, int listRow) {
    auto addRange = [&](int a, int b) {
        if (a < 0 || b < 0) return;
        const int step = b >= a ? 1 : -1;
        m_listSelection.reserve(m_listSelection.size() + size_t(std::abs(b - a) + 1));
        for (int r = a;; r += step) {
            const quint32 s = m_rows[size_t(r)].slot;
            if (!m_slotSelected[s]) {
                m_slotSelected[s] = 1;
                m_listSelection.push_back(s);
            }
            if (r == b) break;
        }
    };
    switch (action) {
    case ListReset:
        clearListSelection();
        addRange(row, rowSel);
        m_listAnchor = row;
        break;
    case ListToggle: {
        if (listRow < 0) break;
        const quint32 s = m_rows[size_t(listRow)].slot;
        if (m_slotSelected[s]) {
            m_slotSelected[s] = 0;
            m_listSelection.erase(std::remove(m_listSelection.begin(), m_listSelection.end(), s),
                                  m_listSelection.end());
        } else {
            m_slotSelected[s] = 1;
            m_listSelection.push_back(s);
        }
        m_listAnchor = listRow;
        break;
    }
    case ListExtend:
        clearListSelection();
        addRange(m_listAnchor >= 0 && m_listAnchor < Rows() ? m_listAnchor : row, rowSel);
        break;
    default: break;
    }
}

bool FlexGridModel::changeCurrent(int row, int col, int rowSel, int colSel, int listAction, int listRow) {
    if (row < -1 || row >= Rows() || rowSel < -1 || rowSel >= Rows()) raiseInvalidRowCol();
    if (col < -1 || col >= Cols() || colSel < -1 || colSel >= Cols()) raiseInvalidRowCol();
    if (row < 0) rowSel = -1;
    if (col < 0) colSel = -1;
    if (rowSel < 0 && row >= 0) rowSel = row;
    if (colSel < 0 && col >= 0) colSel = col;

    const bool currentChanges = row != m_row || col != m_col;
    const bool listChanges = m_selectionMode == flex::selListBox && listAction != ListKeep;
    const bool selectionChanges = currentChanges || rowSel != m_rowSel || colSel != m_colSel || listChanges;
    if (!selectionChanges) return true;

    if (currentChanges && m_editing && !commitEdit()) return false;
    bool cancel = false;
    if (currentChanges) {
        emit BeforeRowColChange(m_row, m_col, row, col, &cancel);
        if (cancel) return false;
    }
    emit BeforeSelChange(m_rowSel, m_colSel, rowSel, colSel, &cancel);
    if (cancel) return false;
    // A handler may have changed the grid.
    if (row >= Rows() || rowSel >= Rows() || col >= Cols() || colSel >= Cols() || listRow >= Rows()) return false;

    if (currentChanges) emit LeaveCell();
    const int oldRow = m_row, oldCol = m_col, oldRowSel = m_rowSel, oldColSel = m_colSel;
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    if (m_selectionMode == flex::selListBox) applyListSelection(listAction, row, rowSel, listRow);
    changed(flexChange::Current);
    if (currentChanges) {
        emit EnterCell();
        emit AfterRowColChange(oldRow, oldCol, m_row, m_col);
    }
    emit AfterSelChange(oldRowSel, oldColSel, m_rowSel, m_colSel);
    return true;
}

void FlexGridModel::setRow(int row) {
    changeCurrent(row, row >= 0 && m_col < 0 && Cols() > 0 ? std::min(m_fixedCols, Cols() - 1) : m_col, row,
                  m_colSel, ListReset);
}

void FlexGridModel::setCol(int col) {
    changeCurrent(m_row, col, m_rowSel, col, ListKeep);
}

void FlexGridModel::setRowSel(int rowSel) {
    if (m_row < 0 && rowSel >= 0) raiseInvalidRowCol();
    changeCurrent(m_row, m_col, rowSel, m_colSel, ListReset);
}

void FlexGridModel::setColSel(int colSel) {
    if (m_col < 0 && colSel >= 0) raiseInvalidRowCol();
    changeCurrent(m_row, m_col, m_rowSel, colSel, ListKeep);
}

void FlexGridModel::Select(int row1, int col1, int row2, int col2) {
    if (row2 == flex::Omitted) row2 = row1;
    if (col2 == flex::Omitted) col2 = col1;
    changeCurrent(row1, col1, row2, col2, ListReset);
}

void FlexGridModel::toggleRowSelection(int row, int col) {
    if (m_selectionMode != flex::selListBox) {
        Select(row, col);
        return;
    }
    changeCurrent(row, col, row, col, ListToggle, row);
}

void FlexGridModel::extendSelection(int rowSel, int colSel) {
    if (m_row < 0) {
        Select(rowSel, colSel);
        return;
    }
    changeCurrent(m_row, m_col, rowSel, colSel, ListExtend);
}

void FlexGridModel::setSelectionMode(int mode) {
    if (mode < flex::selFree || mode > flex::selListBox) raiseInvalidValue();
    if (mode == m_selectionMode) return;
    clearListSelection();
    m_selectionMode = mode;
    if (mode == flex::selListBox && m_row >= 0) {
        if (m_slotSelected.size() < m_slotCount) m_slotSelected.resize(m_slotCount, 0);
        applyListSelection(ListReset, m_row, m_rowSel, -1);
    }
    changed(flexChange::Current | flexChange::Settings);
}

int FlexGridModel::SelectedRows() const {
    if (m_selectionMode == flex::selListBox) return int(m_listSelection.size());
    if (m_row < 0) return 0;
    return std::abs(m_rowSel - m_row) + 1;
}

int FlexGridModel::SelectedRow(int index) const {
    if (index < 0 || index >= SelectedRows()) raiseInvalidRowCol();
    if (m_selectionMode == flex::selListBox) {
        ensureSlotMap();
        return m_slotToRow[m_listSelection[size_t(index)]];
    }
    return m_rowSel >= m_row ? m_row + index : m_row - index;
}

bool FlexGridModel::IsSelected(int row) const {
    checkRow(row);
    if (m_selectionMode == flex::selListBox) {
        const quint32 s = m_rows[size_t(row)].slot;
        return s < m_slotSelected.size() && m_slotSelected[s];
    }
    if (m_row < 0) return false;
    return row >= std::min(m_row, m_rowSel) && row <= std::max(m_row, m_rowSel);
}

void FlexGridModel::setIsSelected(int row, bool selected) {
    checkRow(row);
    if (m_selectionMode != flex::selListBox) raiseInvalidValue();
    const quint32 s = m_rows[size_t(row)].slot;
    if (bool(m_slotSelected[s]) == selected) return;
    const int anchor = m_listAnchor;  // selecting by code is no click: the anchor stays
    applyListSelection(ListToggle, m_row, m_rowSel, row);
    m_listAnchor = anchor;
    changed(flexChange::Current);
}

void FlexGridModel::setAllowSelection(bool allow) {
    m_allowSelection = allow;
}

void FlexGridModel::setAllowBigSelection(bool allow) {
    m_allowBigSelection = allow;
}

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

void FlexGridModel::sortRange(int first, int last, const std::vector<std::pair<int, int>>& keys) {
    if (last <= first || keys.empty()) return;
    if (m_editing) cancelEdit();
    const int n = last - first + 1;
    ensureDepth(last + 1);

    // Keys, computed once per row (by its position in the range before the sort).
    struct KeyColumn {
        int order;
        std::vector<const QString*> texts;
        std::vector<KeyValue> values;
    };
    std::vector<KeyColumn> keyColumns;
    for (const auto& [col, order] : keys) {
        KeyColumn k{order, {}, {}};
        const Column& c = m_columns[size_t(col)];
        k.texts.resize(size_t(n));
        for (int i = 0; i < n; ++i) k.texts[size_t(i)] = &c.cells[m_rows[size_t(first + i)].slot];
        if (order <= flex::sortNumericDescending) {
            k.values.resize(size_t(n));
            const bool generic = order <= flex::sortGenericDescending;
            for (int i = 0; i < n; ++i) {
                double d = 0;
                KeyValue& v = k.values[size_t(i)];
                if (parseVbNumber(*k.texts[size_t(i)], &d)) {
                    v.number = d;
                    v.kind = 0;
                } else if (generic && c.dataType == flex::dtDate) {
                    QDateTime dt;
                    if (parseDateText(*k.texts[size_t(i)], &dt)) {
                        v.number = double(dt.date().toJulianDay()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
                        v.kind = 0;
                    } else {
                        v.kind = 1;
                    }
                } else {
                    v.number = 0;  // a text that is no number counts as 0 in a numeric sort
                    v.kind = generic ? 1 : 0;
                }
            }
        }
        keyColumns.push_back(std::move(k));
    }
    auto compareKey = [&](const KeyColumn& k, int a, int b) -> int {
        switch (k.order) {
        case flex::sortGenericAscending:
        case flex::sortGenericDescending: {
            const KeyValue& va = k.values[size_t(a)];
            const KeyValue& vb = k.values[size_t(b)];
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
    auto less = [&](int a, int b) {
        for (const KeyColumn& k : keyColumns) {
            const int c = compareKey(k, a, b);
            if (c != 0) return isDescending(k.order) ? c > 0 : c < 0;
        }
        return false;
    };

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
        std::function<void(int, int)> sortGroup = [&](int lo, int hi) {
            if (hi - lo < 2) return;
            int minDepth = INT_MAX;
            for (int i = lo; i < hi; ++i) minDepth = std::min(minDepth, int(depthAt(perm[size_t(i)])));
            int p = lo;
            while (depthAt(perm[size_t(p)]) != minDepth) ++p;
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
            scratch.clear();
            for (const auto& [b, e] : blocks)
                for (int i = b; i < e; ++i) scratch.push_back(perm[size_t(i)]);
            std::copy(scratch.begin(), scratch.end(), perm.begin() + p);
            int at = p;
            for (const auto& [b, e] : blocks) {
                sortGroup(at + 1, at + (e - b));
                at += e - b;
            }
        };
        sortGroup(0, n);
    }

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
    if (m_row >= 0 && m_rowSel != m_row) {
        first = std::max(std::min(m_row, m_rowSel), m_fixedRows);
        last = std::max(m_row, m_rowSel);
    }
    std::vector<std::pair<int, int>> keys;
    for (int c = c1; c <= c2; ++c) {
        const int o = order == flex::sortUseColSort ? m_columns[size_t(c)].sort : order;
        if (o != flex::sortNone) keys.emplace_back(c, o);
    }
    sortRange(first, last, keys);
}

void FlexGridModel::userSort(int col) {
    checkCol(col);
    int order = (m_explorerSortCol == col && m_explorerSortOrder == flex::sortGenericAscending)
                    ? flex::sortGenericDescending
                    : flex::sortGenericAscending;
    emit BeforeSort(col, &order);
    if (order <= flex::sortNone || order > flex::sortStringDescending || col >= Cols()) return;
    sortRange(m_fixedRows, Rows() - 1, {{col, order}});
    m_explorerSortCol = col;
    m_explorerSortOrder = order;
    changed(flexChange::Content);
    emit AfterSort(col, order);
}

void FlexGridModel::userMoveColumn(int col, int position) {
    checkCol(col);
    emit BeforeMoveColumn(col, &position);
    if (position < 0 || position >= Cols() || position == col || col >= Cols()) return;
    setColPosition(col, position);
    emit AfterMoveColumn(col, position);
}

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

// ---- Sizing ----------------------------------------------------------------------------

void FlexGridModel::setAutoSizeMode(int mode) {
    if (mode != flex::autoSizeColWidth && mode != flex::autoSizeRowHeight) raiseInvalidValue();
    m_autoSizeMode = mode;
}

void FlexGridModel::setFont(const QFont& font) {
    m_font = font;
    m_defaultRowHeight = -1;
    changed(flexChange::Layout);
}

int FlexGridModel::defaultRowHeight() const {
    if (m_defaultRowHeight < 0) {
        m_defaultRowHeight = QGuiApplication::instance()
                                 ? (QFontMetrics(m_font).height() + 4) * flex::TwipsPerPixel
                                 : 285;
    }
    return m_defaultRowHeight;
}

void FlexGridModel::AutoSize(int col1, int col2, bool equal, int extraSpace) {
    if (col2 == flex::Omitted) col2 = col1;
    checkCol(col1);
    checkCol(col2);
    if (col1 > col2) std::swap(col1, col2);
    // Texts are measured up to this length; a longer text fills the widest column anyway.
    constexpr int kMeasuredChars = 2000;
    const bool haveFonts = QGuiApplication::instance() != nullptr;
    QFont bold = m_font;
    bold.setBold(true);
    const QFontMetrics fm(m_font), fmBold(bold);
    auto textWidth = [&](const QString& t, bool isBold) {
        const QString s = t.size() > kMeasuredChars ? t.left(kMeasuredChars) : t;
        if (!haveFonts) return int(s.size()) * 7;
        return (isBold ? fmBold : fm).horizontalAdvance(s);
    };
    const bool tree = m_outlineBar != 0;
    if (m_autoSizeMode == flex::autoSizeColWidth) {
        const int outline = tree ? std::min(m_fixedCols, Cols() - 1) : -1;
        // Measuring every text exactly is slow (100,000 rows take seconds): each text's
        // width is first estimated as the sum of its characters' advances, and only
        // the widest few estimates are measured exactly.
        std::vector<int> advance(0x3000, -1);
        QHash<char16_t, int> otherAdvance;
        auto estimate = [&](const QString& t) {
            if (!haveFonts) return int(t.size()) * 7;
            int w = 0;
            const qsizetype n = std::min<qsizetype>(t.size(), kMeasuredChars);
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t ch = t.at(i).unicode();
                if (ch < advance.size()) {
                    int& a = advance[ch];
                    if (a < 0) a = std::max(fm.horizontalAdvance(QChar(ch)), fmBold.horizontalAdvance(QChar(ch)));
                    w += a;
                } else {
                    auto it = otherAdvance.constFind(ch);
                    if (it == otherAdvance.constEnd())
                        it = otherAdvance.insert(ch, std::max(fm.horizontalAdvance(QChar(ch)), fmBold.horizontalAdvance(QChar(ch))));
                    w += it.value();
                }
            }
            return w;
        };
        constexpr size_t kExact = 16;
        std::vector<int> widths;
        for (int c = col1; c <= col2; ++c) {
            const Column& column = m_columns[size_t(c)];
            QHash<QString, QString> shown;  // a formatted column's shown texts, by stored text
            auto shownText = [&](int r) -> QString {
                const QString& raw = column.cells[m_rows[size_t(r)].slot];
                if (column.format.isEmpty()) return raw;
                auto it = shown.constFind(raw);
                if (it == shown.constEnd()) it = shown.insert(raw, displayText(r, c));
                return it.value();
            };
            // (estimated width with extras, row), the widest kExact kept.
            std::vector<std::pair<int, int>> candidates;
            for (int r = 0; r < Rows(); ++r) {
                const CellFormat* f = column.formats.isEmpty() ? nullptr : cellFormat(r, c);
                int extra = 0;
                if (f && f->picture.isValid()) extra += 20;
                if (c == outline && r >= m_fixedRows) extra += 16 * (depthOf(r) + 1);
                const int w = estimate(shownText(r)) + extra;
                if (candidates.size() < kExact) {
                    candidates.emplace_back(w, r);
                    std::push_heap(candidates.begin(), candidates.end(), std::greater<>());
                } else if (w > candidates.front().first) {
                    std::pop_heap(candidates.begin(), candidates.end(), std::greater<>());
                    candidates.back() = {w, r};
                    std::push_heap(candidates.begin(), candidates.end(), std::greater<>());
                }
            }
            int best = 0;
            for (const auto& [estimated, r] : candidates) {
                const CellFormat* f = column.formats.isEmpty() ? nullptr : cellFormat(r, c);
                const int extra = estimated - estimate(shownText(r));
                best = std::max(best, textWidth(shownText(r), f && f->bold) + extra);
            }
            widths.push_back((best + 8) * flex::TwipsPerPixel + extraSpace);
        }
        const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
        for (int c = col1; c <= col2; ++c) m_columns[size_t(c)].width = equal ? widest : widths[size_t(c - col1)];
    } else {
        const int lineHeight = haveFonts ? fm.height() : 15;
        for (int r = 0; r < Rows(); ++r) {
            int lines = 1;
            for (int c = col1; c <= col2; ++c) {
                const Column& column = m_columns[size_t(c)];
                const QString& t = column.cells[m_rows[size_t(r)].slot];
                if (t.isEmpty()) continue;
                const int widthPx = std::max(1, ColWidth(c) / flex::TwipsPerPixel - 8);
                const QString s = t.size() > kMeasuredChars ? t.left(kMeasuredChars) : t;
                int h = lineHeight;
                if (haveFonts) h = fm.boundingRect(QRect(0, 0, widthPx, 1 << 20), Qt::TextWordWrap, s).height();
                else h = lineHeight * int(1 + s.count(QLatin1Char('\n')) + s.size() * 7 / widthPx);
                lines = std::max(lines, (h + lineHeight - 1) / lineHeight);
            }
            const quint32 slot = m_rows[size_t(r)].slot;
            if (lines > 1) m_rowHeights.insert(slot, (lines * lineHeight + 4) * flex::TwipsPerPixel + extraSpace);
            else m_rowHeights.remove(slot);
        }
    }
    changed(flexChange::Layout);
}

// ---- Scrolling --------------------------------------------------------------------------

int FlexGridModel::TopRow() const {
    const int count = visibleRowCount();
    if (count == 0) return m_fixedRows;
    const int maxIndex = std::max(0, count - m_pageRows);
    const int index = std::min(m_topRow < 0 ? 0 : visibleIndexOf(m_topRow), maxIndex);
    return visibleRow(std::min(index, count - 1));
}

void FlexGridModel::setTopRow(int row) {
    checkRow(row);
    m_topRow = row;
    changed(flexChange::Scroll);
}

void FlexGridModel::setPageRows(int rows) {
    m_pageRows = std::max(1, rows);
}

void FlexGridModel::ShowCell(int row, int col) {
    checkRow(row);
    checkCol(col);
    if (row >= m_fixedRows && !(m_rows[size_t(row)].flags & RowHiddenFlag)) {
        const int index = visibleIndexOf(row);
        const int top = visibleIndexOf(TopRow());
        if (index < top) m_topRow = row;
        else if (index >= top + m_pageRows) m_topRow = visibleRow(index - m_pageRows + 1);
    }
    m_showRow = row;
    m_showCol = col;
    changed(flexChange::Scroll);
}

// ---- Editing ---------------------------------------------------------------------------

void FlexGridModel::setEditable(int editable) {
    if (editable < flex::editNone || editable > flex::editKbdMouse) raiseInvalidValue();
    m_editable = editable;
    changed(flexChange::Settings);
}

void FlexGridModel::setComboList(const QString& list) {
    m_comboList = list;
    changed(flexChange::Edit);
}

void FlexGridModel::setEditMaxLength(int length) {
    if (length < 0) raiseInvalidValue();
    m_editMaxLength = length;
    changed(flexChange::Edit);
}

QString FlexGridModel::effectiveComboList(int col) const {
    if (!m_comboList.isEmpty()) return m_comboList;
    return col >= 0 && col < Cols() ? m_columns[size_t(col)].comboList : QString();
}

QString FlexGridModel::EditText() const {
    if (m_editing) return m_editText;
    if (m_row < 0 || m_col < 0) return QString();
    return TextMatrix(m_row, m_col);
}

void FlexGridModel::setEditText(const QString& text) {
    if (!m_editing || text == m_editText) return;
    m_editText = text;
    changed(flexChange::Edit);
    if (m_inChangeEdit) return;
    m_inChangeEdit = true;
    ScopeExit guard{[this] { m_inChangeEdit = false; }};
    emit ChangeEdit();
}

bool FlexGridModel::EditCell() {
    if (m_editing) return true;
    const int row = m_row, col = m_col;
    if (row < m_fixedRows || col < m_fixedCols || row >= Rows() || col >= Cols()) return false;
    if ((m_rows[size_t(row)].flags & RowHiddenFlag) || m_columns[size_t(col)].hidden) return false;
    bool cancel = false;
    emit BeforeEdit(row, col, &cancel);
    if (cancel) return false;
    emit StartEdit(row, col, &cancel);
    if (cancel || row >= Rows() || col >= Cols()) return false;
    m_editing = true;
    m_editRow = row;
    m_editCol = col;
    m_editText = TextMatrix(row, col);
    changed(flexChange::Edit);
    return true;
}

bool FlexGridModel::commitEdit() {
    if (!m_editing) return true;
    bool cancel = false;
    emit ValidateEdit(m_editRow, m_editCol, &cancel);
    if (cancel) return false;
    if (!m_editing) return true;  // the handler ended the edit itself
    const int row = m_editRow, col = m_editCol;
    m_editing = false;
    if (row >= 0 && row < Rows() && col >= 0 && col < Cols())
        m_columns[size_t(col)].cells[m_rows[size_t(row)].slot] = m_editText;
    changed(flexChange::Edit | flexChange::Content);
    emit AfterEdit(row, col);
    return true;
}

void FlexGridModel::cancelEdit() {
    if (!m_editing) return;
    m_editing = false;
    changed(flexChange::Edit);
}

// ---- Look and behaviour ------------------------------------------------------------------

void FlexGridModel::setExplorerBar(int bar) {
    if (bar < 0 || bar > 7) raiseInvalidValue();
    m_explorerBar = bar;
    changed(flexChange::Settings);
}

void FlexGridModel::setAllowUserResizing(int value) {
    if (value < flex::resizeNone || value > flex::resizeBoth) raiseInvalidValue();
    m_allowUserResizing = value;
}

void FlexGridModel::setExtendLastCol(bool extend) {
    m_extendLastCol = extend;
    changed(flexChange::Layout);
}

void FlexGridModel::setScrollBars(int bars) {
    if (bars < flex::scrollNone || bars > flex::scrollBoth) raiseInvalidValue();
    m_scrollBars = bars;
    changed(flexChange::Settings | flexChange::Layout);
}

void FlexGridModel::setScrollTrack(bool track) {
    m_scrollTrack = track;
    changed(flexChange::Settings);
}

void FlexGridModel::setAutoSearch(int mode) {
    if (mode < 0 || mode > 2) raiseInvalidValue();
    m_autoSearch = mode;
}

void FlexGridModel::setMergeCells(int mode) {
    if (mode != flex::mergeNever && mode != flex::mergeSpill) raiseInvalidValue();
    m_mergeCells = mode;
    changed(flexChange::Content);
}

void FlexGridModel::setRedraw(int redraw) {
    if (redraw < flex::redrawNone || redraw > flex::redrawBuffered) raiseInvalidValue();
    m_redraw = redraw;
    changed(flexChange::Redraw);
}

void FlexGridModel::setFocusRect(int focusRect) {
    if (focusRect < 0 || focusRect > 5) raiseInvalidValue();
    m_focusRect = focusRect;
    changed(flexChange::Content);
}

void FlexGridModel::setSheetBorder(quint32 colour) {
    m_sheetBorder = colour;
    changed(flexChange::Content);
}

void FlexGridModel::setGridColor(quint32 colour) {
    m_gridColor = colour;
    changed(flexChange::Content);
}

void FlexGridModel::setBackColorBkg(quint32 colour) {
    m_backColorBkg = colour;
    changed(flexChange::Content);
}

void FlexGridModel::setToolTipText(const QString& text) {
    if (text == m_toolTipText) return;
    m_toolTipText = text;
    changed(flexChange::ToolTip);
}

void FlexGridModel::setMouseCell(int row, int col) {
    m_mouseRow = row;
    m_mouseCol = col;
}

// ---- Files ----------------------------------------------------------------------------

void FlexGridModel::SaveGrid(const QString& path, int what, bool fixedCells) const {
    if (what != flex::fileAll) raiseInvalidValue();
    FlexGridFile::save(*this, path, fixedCells);
}

void FlexGridModel::LoadGrid(const QString& path, int what) {
    if (what != flex::fileAll) raiseInvalidValue();
    if (m_editing) cancelEdit();
    FlexGridFile::load(*this, path);
}

}  // namespace zyl
