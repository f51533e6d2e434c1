// Values out of the grid as name/value tables and back in; category attributes; the
// connected user; the UI-definition reader.

#include "clsAttributesGrid.h"
#include "ObjectAs.h"
#include "IConnect.h"

#include "modAttrsControl.h"

#include "Automation.h"
#include "Collection.h"
#include "Dispatch.h"
#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "clsObjDefWrapper.h"
#include "clsUI_DefWrapper.h"
#include "modRegional.h"
#include "xml/Xml.h"

using zyl::FlexGridModel;

namespace {

// The smallest result the name/value readers hand out: one row (0 to 0) by two columns (0 to 1),
// both cells empty strings. A receiver can always index row 0, and recognises "nothing selected"
// by the blank name, not by the row count.
zyl::VbArray emptyNameValueTable() {
    zyl::VbArray table = zyl::VbArray::make2(0, 0, 0, 1);
    table.set(0, 0, QString());
    table.set(0, 1, QString());
    return table;
}

}  // namespace

// Shared body of the two name/value readers. A first pass collects the numbers of the rows to
// keep, because the array must be sized before it is filled; a second pass copies name and value
// in grid order. "place" only labels the error message. A failure gives an invalid QVariant, which
// differs from the one-row blank table that stands for no matching rows.
QVariant clsAttributesGrid::nameValueTable(FlexGridModel& grid, bool updatedOnly, const char* place) {
    try {
        const int rows = grid.Rows();
        const int nameCol = grid.ColIndex(QStringLiteral("ATTR_NAME"));
        const int valueCol = grid.ColIndex(QStringLiteral("VALUE"));
        const int groupCol = grid.ColIndex(QStringLiteral("GROUP"));
        const int visibleCol = grid.ColIndex(QStringLiteral("VISIBLE"));
        const int requiredCol = grid.ColIndex(QStringLiteral("UI_REQUIRED"));
        const int updatedCol = grid.ColIndex(QStringLiteral("UI_UPDATED"));
        QList<int> kept;
        for (int r = grid.FixedRows(); r < rows; ++r) {
            bool keep = true;
            // In this mode the text "1" in "UI_UPDATED" is the sole test: group headers and
            // visibility are not looked at, so a hidden row marked as updated is still returned.
            if (updatedOnly) {
                keep = grid.TextMatrix(r, updatedCol) == QLatin1String("1");
            } else if (groupCol >= 0) {
                // Header rows are recognised by their cell data, not their text. An attribute row
                // stays out only when "VISIBLE" is exactly "False" and "UI_REQUIRED" is not "1"; a
                // hidden but required attribute is therefore returned, and a blank "VISIBLE"
                // counts as visible. Without a "GROUP" column this test is skipped and every row
                // below the fixed ones is kept.
                keep = zyl::vbText(grid.Cell(zyl::flex::cpData, r, groupCol)) != QLatin1String("GROUP") &&
                       (grid.TextMatrix(r, visibleCol) != QLatin1String("False") ||
                        grid.TextMatrix(r, requiredCol) == QLatin1String("1"));
            }
            if (keep) kept << r;
        }
        if (kept.isEmpty()) return zyl::vbArray(emptyNameValueTable());
        // Bounds are inclusive: three kept rows give rows 0 to 2, with column 0 for the name and
        // column 1 for the value.
        zyl::VbArray table = zyl::VbArray::make2(0, int(kept.size()) - 1, 0, 1);
        for (int k = 0; k < kept.size(); ++k) {
            table.set(k, 0, grid.TextMatrix(kept[k], nameCol));
            table.set(k, 1, grid.TextMatrix(kept[k], valueCol));
        }
        return zyl::vbArray(table);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QLatin1String(place));
        return QVariant();
    }
}

QVariant clsAttributesGrid::GetGridDataInArray(FlexGridModel& grid) {
    return nameValueTable(grid, false, "clsGrid:GetGridDataInArray");
}

QVariant clsAttributesGrid::GetUpdatedGridDataInArray(FlexGridModel& grid) {
    return nameValueTable(grid, true, "clsGrid:GetUpdatedGridDataInArray");
}

// Copies cell texts by position with no filtering, fixed rows, group headers and hidden columns
// included, so array indices equal the grid's own row and column numbers.
QVariant clsAttributesGrid::GetGridInArray(FlexGridModel& grid) {
    try {
        const int rows = grid.Rows();
        const int cols = grid.Cols();
        zyl::VbArray table = zyl::VbArray::make2(0, rows, 0, cols);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) table.set(r, c, grid.TextMatrix(r, c));
        return zyl::vbArray(table);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsGrid:GetGridInArray"));
        return QVariant();
    }
}

QVariant clsAttributesGrid::GetGridColInArray(FlexGridModel& grid, const QString& strColumn) {
    try {
        // Highest index of the result, fixed rows left out: 5 rows with 1 fixed give 3, for grid
        // rows 1 to 4. With no data rows the result is an invalid QVariant, not an empty array.
        const int upper = grid.Rows() - grid.FixedRows() - 1;
        if (upper < 0) return QVariant();
        const int col = grid.ColIndex(strColumn);
        // Raised inside the try, so an unknown column key ends in the catch below like any other
        // failure.
        if (col < 0) zyl::vbRaise(zyl::flex::ErrInvalidRowCol, QStringLiteral("No column ") + strColumn);
        const int typeCol = grid.ColIndex(QStringLiteral("ATTR_TYPE"));
        zyl::VbArray column = zyl::VbArray::make1(0, upper);
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
            const QString text = grid.TextMatrix(r, col);
            const QString type = typeCol < 0 ? QString() : grid.TextMatrix(r, typeCol);
            // Both conditions matter: a text attribute holding "007" keeps its zeros because its
            // type is not numeric, and non-numeric text in a numeric row passes through unchanged.
            // If the grid has no "ATTR_TYPE" column, nothing is converted.
            const bool number = modRegional::IsNumberText(text, false) &&
                                (type == QLatin1String("DOUBLE_TYPE") || type == QLatin1String("UNITS_TYPE"));
            // The index is the grid row minus 1, which lines up with the bounds when there is
            // exactly one fixed row: grid row 1 goes to index 0.
            if (r - 1 <= upper) column.set(r - 1, number ? modRegional::DisplayToServerNumber(text) : text);
        }
        return zyl::vbArray(column);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsGrid:GetGridColInArray"));
        return QVariant();
    }
}

// Every value is taken as server form. The name map is built once for the whole array
// (not once per value), so writing many attributes stays linear; unit descriptions are
// read once per unit within the write.
void clsAttributesGrid::SetGridDataFromArray(FlexGridModel& grid, const QVariant& arrData) {
    if (!zyl::IsArray(arrData)) return;
    QHash<QString, QVariant> units;
    // The member points at a local table, so it must be cleared before this method returns. The
    // reset stands after the catch so that a write that failed midway gets there too.
    m_unitCache = &units;
    try {
        const zyl::VbArray data = zyl::toArray(arrData);
        // The map holds row numbers, so rows must not be added, removed or reordered until the
        // loop is done.
        const NameMap rows = buildNameMap(grid);
        // The array's own lower bounds are used, so 0-based and 1-based tables both work: with
        // columns 1 to 2, the name is read from column 1 and the value from column 2. If one pair
        // throws, the pairs before it stay written.
        for (int i = data.lbound(1); i <= data.ubound(1); ++i)
            formatOne(grid, rows, zyl::CStr(data.at(i, data.lbound(2))), QStringLiteral("VALUE"),
                      zyl::CStr(data.at(i, data.lbound(2) + 1)), true);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsGrid:SetGridDataFromArray"));
    }
    m_unitCache = nullptr;
}

// Appends one record per child element of the category's XML to the caller's rowset. A blank
// category, text that does not parse or a missing root leaves the rowset as it was.
void clsAttributesGrid::addCategoryAtrrs(const QString& strCategory, RowsetTable& recordset) {
    try {
        clsObjDefWrapper metadata;
        if (strCategory.trimmed().isEmpty()) return;
        zyl::XmlDocument document;
        if (!document.loadXML(metadata.getCategoryAtrrs(strCategory))) return;
        const zyl::XmlNode root = document.documentElement();
        if (root.isNull()) return;
        const QList<zyl::XmlNode> children = root.elementChildren();
        // Field names match regardless of case. A name the rowset lacks raises an error that ends
        // the whole loop, while records appended up to then remain in the rowset.
        auto setField = [&](QStringList& record, const QString& name, const QString& value) {
            int index = -1;
            for (int f = 0; f < recordset.fields.size(); ++f)
                if (recordset.fields[f].compare(name, Qt::CaseInsensitive) == 0) index = f;
            if (index < 0) zyl::vbRaise(3265, QStringLiteral("The rowset has no field ") + name);
            record[index] = value;
        };
        for (const zyl::XmlNode& node : children) {
            recordset.records.append(QStringList());
            QStringList& record = recordset.records.last();
            // The record is padded to one empty text per field first, since setField assigns by
            // index and needs every position to exist.
            for (int f = 0; f < recordset.fields.size(); ++f) record << QString();
            // Order sets precedence, as later writes replace earlier ones: this default comes
            // first, then the attributes of "REF_LIST", then the element's own. If "REF_LIST" and
            // the element both carry the same attribute, the element's value stands.
            setField(record, QStringLiteral("EDITABLE"), QStringLiteral("True"));
            const zyl::XmlNode refList = node.selectSingleNode(QStringLiteral("REF_LIST"));
            if (!refList.isNull()) {
                const zyl::XmlNamedNodeMap attributes = refList.attributes();
                for (int a = 0; a < attributes.length(); ++a)
                    setField(record, attributes.item(a).nodeName(), attributes.item(a).nodeValue());
            }
            const zyl::XmlNamedNodeMap attributes = node.attributes();
            for (int a = 0; a < attributes.length(); ++a)
                setField(record, attributes.item(a).nodeName(), attributes.item(a).nodeValue());
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsGrid:addCategoryAtrrs"));
    }
}

// The row texts of a category's attributes. Values are written escaped (the document
// reports them decoded), so the text stays a well-formed rowset row whatever they hold.
QString clsAttributesGrid::getCategoryAttrsRows(const QString& strCategory) {
    try {
        clsObjDefWrapper metadata;
        zyl::XmlDocument document;
        if (!document.loadXML(metadata.getCategoryAtrrs(strCategory))) return QString();
        QString rows;
        // Only the element's own attributes are written; unlike addCategoryAtrrs, "REF_LIST" is
        // not read and no "EDITABLE" default is added. A value A&B comes out as A&amp;B between
        // the quotes.
        for (const zyl::XmlNode& child : document.documentElement().elementChildren()) {
            rows += QStringLiteral(" <z:row ");
            const zyl::XmlNamedNodeMap attributes = child.attributes();
            for (int a = 0; a < attributes.length(); ++a)
                rows += attributes.item(a).nodeName() + QStringLiteral(" = \"") +
                        zyl::xmlEncode(attributes.item(a).nodeValue()) + QStringLiteral("\" ");
            rows += QStringLiteral("/>");
        }
        return rows;
    } catch (...) {
        // A failure is logged, not shown to the user, and rows built so far are dropped: the
        // caller gets all rows or an empty string.
        zyl::logSkippedStep(lcAttrs(), "clsGrid:getCategoryAttrsRows", QStringLiteral("rows of ") + strCategory);
        return QString();
    }
}

// There is no catch here, so an exception from creating or asking the connection component reaches
// the caller. An empty string means the details were not a two-dimensional array or held no
// "USER_NAME".
QString clsAttributesGrid::getCurrentUserName() {
    std::shared_ptr<QObject> connection = zyl::CreateObject(QStringLiteral("zylconn2.IConnect"));
    const QVariant details =
        zyl::objectAs<IConnect>(connection.get(), QStringLiteral("the connection component"))->ConnectionDetails();
    if (!zyl::IsArray(details)) return QString();
    const zyl::VbArray array = zyl::toArray(details);
    if (array.dimensions() != 2) return QString();
    // This table lies the other way round from the name/value tables above: names fill the first
    // index of dimension 1, values the next, and entries run along dimension 2. With 0-based
    // bounds, "USER_NAME" at (0, 2) returns the text at (1, 2).
    for (int i = array.lbound(2); i <= array.ubound(2); ++i)
        if (zyl::vbText(array.at(array.lbound(1), i)) == QLatin1String("USER_NAME"))
            return zyl::vbText(array.at(array.lbound(1) + 1, i));
    return QString();
}

// The buffer is consulted on every call, so a definition placed there later replaces the reader in
// use. The host is asked, and a reader created, only while none is held; as the pointer is a
// QPointer, a destroyed shared reader reads as null and the search starts again. Each step logs
// its failure and lets the next one try, and the result is null if all of them fail.
clsUI_DefWrapper* clsAttributesGrid::objUI_Def() {
    try {
        if (zyl::IsCollection(m_buffer)) {
            const zyl::Collection buffer = zyl::toCollection(m_buffer);
            if (buffer.Exists(QStringLiteral("UI_DEF_OBJ"))) {
                // An entry of another type leaves the current reader in place.
                if (auto* shared = qobject_cast<clsUI_DefWrapper*>(zyl::toObject(buffer.item(QStringLiteral("UI_DEF_OBJ")))))
                    m_uiDef = shared;
            }
        }
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "clsGrid:objUI_Def", QStringLiteral("the buffer's UI definition"));
    }
    if (!m_uiDef && m_host) {
        try {
            m_uiDef = qobject_cast<clsUI_DefWrapper*>(zyl::toObject(zyl::GetProperty(m_host.data(), QStringLiteral("objUI_Def"))));
        } catch (...) {
            zyl::logSkippedStep(lcAttrs(), "clsGrid:objUI_Def", QStringLiteral("the host's UI definition"));
        }
    }
    if (!m_uiDef) {
        try {
            // Ownership stays in m_ownUiDef; m_uiDef only observes, so shared readers and our own
            // are used alike without deleting a shared one.
            m_ownUiDef = std::make_unique<clsUI_DefWrapper>();
            m_uiDef = m_ownUiDef.get();
        } catch (...) {
            zyl::logSkippedStep(lcAttrs(), "clsGrid:objUI_Def", QStringLiteral("a new UI definition reader"));
        }
    }
    return m_uiDef.data();
}
