// Editability, display values and units.

#include "clsAttributesGrid.h"

#include "modAttrsControl.h"
#include "modMultiUnit.h"

#include "Automation.h"
#include "Dispatch.h"
#include "FlexGridConstants.h"
#include "FlexGridModel.h"
#include "Logging.h"
#include "ModGeneral.h"
#include "VbError.h"
#include "clsDate.h"
#include "clsUI_DefWrapper.h"
#include "modEnvironment.h"
#include "modRegional.h"
#include "modUserText.h"
#include "xml/Xml.h"

#include <QDate>
#include <QHash>

#include <cmath>

using zyl::FlexGridModel;

namespace {

// The colour is widened to 64 bits so that a value with its top bit set stays positive in the
// variant.
void colourValueCell(FlexGridModel& grid, int row, int col, quint32 colour) {
    grid.setCell(zyl::flex::cpBackColor, row, col, QVariant(qint64(colour)));
}

// Relies on the cell data that insertHeaderRows leaves in the GROUP column. A grid without that
// column has no header rows by this test.
bool isHeaderRow(FlexGridModel& grid, int row, int groupCol) {
    return groupCol >= 0 && zyl::vbText(grid.Cell(zyl::flex::cpData, row, groupCol)) == QLatin1String("GROUP");
}

}  // namespace

// Writes the answer to the EDITABLE column and colours DISPLAY_VALUE to match; the grid's own
// editing is switched off in each state. Outside display, the UI definition is asked per attribute
// with the mode in strModeUI. Errors of the definition reach the caller.
void clsAttributesGrid::setEditability(const QString& strObjectType, FlexGridModel& grid, int intObjectState,
                                       const QString& strModeUI, bool blnSupportGrouping, const QString& strLinkType) {
    grid.setEditable(zyl::flex::editNone);
    const int valueCol = grid.ColIndex(QStringLiteral("DISPLAY_VALUE"));
    const int editableCol = grid.ColIndex(QStringLiteral("EDITABLE"));
    const int rows = grid.Rows();
    // Display needs no UI definition: the rows are marked not editable and the method returns
    // before it is asked for.
    if (intObjectState == ObjectStates::Display) {
        for (int r = 1; r < rows; ++r) {
            colourValueCell(grid, r, valueCol, kWindowBackground);
            grid.setTextMatrix(r, editableCol, QStringLiteral("False"));
        }
        return;
    }
    const int nameCol = grid.ColIndex(QStringLiteral("ATTR_NAME"));
    const int groupCol = grid.ColIndex(QStringLiteral("GROUP"));
    const QString createDate = strObjectType + QStringLiteral(".CREATE_DATE");
    for (int r = 1; r < rows; ++r) {
        const QString name = grid.TextMatrix(r, nameCol);
        // This row is greyed and passed over, so its EDITABLE cell keeps whatever it held.
        if (name == QLatin1String("ITEM.ELEMENT_ID")) {
            colourValueCell(grid, r, valueCol, kButtonFace);
            continue;
        }
        bool editable = false;
        // Rows without a name, such as group headers, are not looked up and end as "False".
        if (!name.isEmpty()) {
            clsUI_DefWrapper* uiDef = objUI_Def();
            if (!uiDef) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The UI definition cannot be read"));
            // An attribute of a link is looked up under the link type, with the object type passed
            // along as the last argument; without a link the object type fills both places.
            editable = zyl::CBool(uiDef->ReturnBooleanUIValue(strLinkType.isEmpty() ? strObjectType : strLinkType, name,
                                                              strModeUI, strObjectType));
        }
        grid.setTextMatrix(r, editableCol, editable ? QStringLiteral("True") : QStringLiteral("False"));
        quint32 colour = kWindowBackground;
        // Grey marks a row that cannot be edited, but only in a grouped grid. Without grouping
        // such a row keeps the window background, and so does the value cell of a header row.
        if (!editable && blnSupportGrouping && !isHeaderRow(grid, r, groupCol)) colour = kButtonFace;
        colourValueCell(grid, r, valueCol, colour);
        // A new object starts with today as its creation date. Passing the server form through
        // formatDisplayValues fills both cells: VALUE gets that text, and DISPLAY_VALUE its
        // display form if the row's ATTR_TYPE is a date.
        if (intObjectState == ObjectStates::Create && name == createDate)
            formatDisplayValues(grid, name, QStringLiteral("VALUE"), clsDate().ToServerDate(QDate::currentDate()), true);
    }
}

// The plain counterpart of setEditability for grids that show the VALUE column: the object state
// alone decides, the same for all rows, and no UI definition is read.
void clsAttributesGrid::setValueEditability(const QString& strObjectType, FlexGridModel& grid, int intObjectState) {
    Q_UNUSED(strObjectType);
    grid.setEditable(zyl::flex::editNone);
    const int valueCol = grid.ColIndex(QStringLiteral("VALUE"));
    const int editableCol = grid.ColIndex(QStringLiteral("EDITABLE"));
    const bool display = intObjectState == ObjectStates::Display;
    for (int r = 1; r < grid.Rows(); ++r) {
        grid.setTextMatrix(r, editableCol, display ? QStringLiteral("False") : QStringLiteral("True"));
        colourValueCell(grid, r, valueCol, kWindowBackground);
    }
}

void clsAttributesGrid::orderRowsByUIOrder(FlexGridModel& grid) {
    const int orderCol = grid.ColIndex(QStringLiteral("UI_ORDER"));
    const int rows = grid.Rows();
    for (int r = 1; r < rows; ++r) {
        const QString text = grid.TextMatrix(r, orderCol);
        if (text.isEmpty()) continue;
        const double number = zyl::CDbl(text);
        // The fraction is dropped first, so an order of 2.7 means position 2. An order below 1
        // moves nothing, which keeps the title row at position 0.
        const qint16 n = zyl::CInt(std::floor(number));
        if (n > 0) grid.setRowPosition(r, n);
    }
}

// Maps upper-case names to row numbers, so it holds only until rows are inserted, sorted or moved.
// Rows without a name are left out. A grid without ATTR_NAME gives an empty map, with which
// formatOne finds no row and changes nothing.
clsAttributesGrid::NameMap clsAttributesGrid::buildNameMap(FlexGridModel& grid) const {
    NameMap map;
    const int nameCol = grid.ColIndex(QStringLiteral("ATTR_NAME"));
    if (nameCol < 0) return map;
    map.rows.reserve(grid.Rows());
    for (int r = 1; r < grid.Rows(); ++r) {
        const QString name = grid.TextMatrix(r, nameCol);
        if (name.isEmpty()) continue;
        const QString folded = name.toUpper();
        if (map.rows.contains(folded)) {
            // The first repeated name is enough, as formatOne only tests whether there is one and
            // names it in its note. The map itself keeps the upper row of the pair.
            if (map.duplicate.isEmpty()) map.duplicate = name;
            continue;
        }
        map.rows.insert(folded, r);
    }
    return map;
}

// Scans the whole grid for one value. formatOne takes a ready map, so one map can serve many
// values as long as the rows stay where they are.
void clsAttributesGrid::formatDisplayValues(FlexGridModel& grid, const QString& strAttrName, const QString& strColumn,
                                            const QString& strValue, bool blnFromSystem) {
    const NameMap rows = buildNameMap(grid);
    formatOne(grid, rows, strAttrName, strColumn, strValue, blnFromSystem);
}

// Never raises and shows nothing. A column the grid lacks skips the steps that need it
// (the grid's error 381 passed over); any other error ends the call, and the row keeps
// what it held (traced once per build).
void clsAttributesGrid::formatOne(FlexGridModel& grid, const NameMap& rows, const QString& strAttrName,
                                  const QString& strColumn, QString strValue, bool blnFromSystem) {
    try {
        if (!rows.duplicate.isEmpty()) {
            // Two rows of one name: no row is changed, as a value could land in the wrong one.
            noteProblem(QStringLiteral("duplicate attribute ") + rows.duplicate, QStringLiteral("values not set"));
            return;
        }
        const auto found = rows.rows.constFind(strAttrName.toUpper());
        // An attribute the grid does not show is normal here and is passed over without a note.
        if (found == rows.rows.constEnd()) return;
        const int r = found.value();
        auto text = [&](const char* key) {
            // A missing column reads as empty text, so the branches that depend on it are not
            // taken.
            const int c = grid.ColIndex(QLatin1String(key));
            return c < 0 ? QString() : grid.TextMatrix(r, c);
        };
        const QString type = text("ATTR_TYPE");
        const QString baseUnit = text("BASE_UOM");
        const int displayCol = grid.ColIndex(QStringLiteral("DISPLAY_VALUE"));
        // From here two texts are kept: display is what the user sees, strValue what the target
        // column stores. Both start equal, and a branch that does not recognise the value leaves
        // them so.
        QString display = strValue;

        if (strColumn == QLatin1String("VALUE")) {
            if (text("CLASS_REFERENCE") == QLatin1String("ZZ_UDCDTYPE")) {
                // A list of a user-defined type shows the caption of the stored value, and
                // stores the value of the caption chosen or typed; a text the list does not
                // hold stays as it is, for the row's check to refuse.
                const auto list = modUserText::ListValues(text("ATTR_REFERENCE"));
                for (const auto& [stored, caption] : list)
                    if (stored == strValue) display = caption.isEmpty() ? stored : caption;
                // Captions are tried only for user input that no stored value has translated. With
                // the pair "10" and "Steel", "10" shows "Steel" and stays stored as "10"; a typed
                // "Steel" stays on display and is stored as "10".
                if (!blnFromSystem && display == strValue) {
                    for (const auto& [stored, caption] : list)
                        if (!caption.isEmpty() && caption == strValue) {
                            strValue = stored;
                            break;
                        }
                }
            } else if (type == QLatin1String("date") || type == QLatin1String("DATE_TYPE")) {
                // A value that is no wire date (typed so, or sent so) is shown as it is, never
                // as an empty cell.
                display = clsDate().ToDisplayDate(strValue);
                if (display.isEmpty()) display = strValue;
            } else if (type == QLatin1String("file")) {
                // The slashes are turned in a copy for the sake of the name lookup; VALUE keeps
                // the path as it came, backslashes included.
                display = ModGeneral::GetFileName(QString(strValue).replace(QLatin1Char('\\'), QLatin1Char('/')));
            } else if (!baseUnit.isEmpty()) {
                // A quantity: "VALUE" stays a server number in the base unit; only the text
                // shown is formatted and, in multi-unit mode, converted to the unit chosen.
                if (modRegional::IsNumberText(strValue, blnFromSystem)) {
                    // Typed text is in the user's number format, while both the converter and the
                    // VALUE column take the server's, so it is translated first.
                    if (!blnFromSystem) strValue = modRegional::DisplayToServerNumber(strValue);
                    QString unit = baseUnit;
                    QString number = strValue;
                    if (modMultiUnit::IsMultiUnit()) {
                        std::shared_ptr<QObject> convert = zyl::CreateObject(QStringLiteral("zylConvert.IclsConvert"));
                        // The last two arguments go in as the base unit and the unconverted
                        // number, and are read back after the call as the unit and number to show.
                        // A converter that leaves them alone therefore gives the base quantity.
                        QVariantList args{baseUnit, strValue, unit, number};
                        zyl::CallByName(convert.get(), QStringLiteral("Convert"), args);
                        unit = zyl::vbText(args.at(2));
                        number = zyl::vbText(args.at(3));
                    }
                    display = modRegional::ServerToDisplayNumber(number) + QLatin1Char(' ') +
                              zyl::vbText(GetUnitDescription(unit));
                }
            } else if (type == QLatin1String("double") || type == QLatin1String("DOUBLE_TYPE") ||
                       type == QLatin1String("long")) {
                if (modRegional::IsNumberText(strValue, blnFromSystem)) {
                    // Each side is translated once: a server number is formatted for display,
                    // whereas typed text is shown just as typed and only its stored form is
                    // converted. Text that is no number goes unchanged into both cells.
                    if (blnFromSystem) {
                        display = modRegional::ServerToDisplayNumber(strValue);
                    } else {
                        display = strValue;
                        strValue = modRegional::DisplayToServerNumber(strValue);
                    }
                }
            }
            // A status reads as its caption ("In work"); the row keeps the status itself.
            if (display == strValue && strAttrName.section(QLatin1Char('.'), -1) == QLatin1String("STATUS"))
                display = modUserText::ValueCaption(strAttrName, strValue);
            if (displayCol >= 0) grid.setTextMatrix(r, displayCol, display);
        } else if (strColumn == QLatin1String("VISIBLE")) {
            // Only the hidden flag changes here; the text itself is written to the VISIBLE column
            // by the common step at the end.
            grid.setRowHidden(r, !zyl::CBool(strValue));
        } else if (strColumn == QLatin1String("EDITABLE")) {
            if (displayCol >= 0)
                colourValueCell(grid, r, displayCol, zyl::CBool(strValue) ? kWindowBackground : kButtonFace);
        }
        // Common to all columns: by now strValue has its stored form, so a value typed as a
        // caption or in the user's number format arrives here translated.
        const int target = grid.ColIndex(strColumn);
        if (target >= 0) grid.setTextMatrix(r, target, strValue);
    } catch (...) {
        noteProblem(QStringLiteral("a value could not be set"),
                    strColumn + " of " + strAttrName + ": " + zyl::currentError().description());
    }
}

// Gives the text shown after a quantity. A blank identifier gives Empty without a lookup. The
// definition file is loaded anew for each unit that the cache does not hold.
QVariant clsAttributesGrid::GetUnitDescription(const QString& strUnitID) {
    if (strUnitID.trimmed().isEmpty()) return QVariant();
    // The cache is optional; while there is none, each call reads the file.
    if (m_unitCache) {
        const auto cached = m_unitCache->constFind(strUnitID);
        if (cached != m_unitCache->constEnd()) return cached.value();
    }
    QVariant description;
    zyl::XmlDocument units;
    if (!units.load(modEnvironment::GetFolderPath(QStringLiteral("DOWNLOAD_DIR")) + QStringLiteral("convert_def.xml"))) {
        // If the file cannot be loaded, the identifier itself serves as the description, so the
        // quantity still shows a unit.
        description = strUnitID;
    } else {
        // The identifier is quoted by xpathLiteral, since a quote mark inside it would otherwise
        // break the expression.
        const zyl::XmlNode unit = units.selectSingleNode(QStringLiteral("//UNITS/UNIT[@ID=") +
                                                         zyl::xpathLiteral(strUnitID) + QLatin1Char(']'));
        const zyl::XmlNode text = unit.isNull() ? zyl::XmlNode() : unit.getAttributeNode(QStringLiteral("DESCRIPTION"));
        if (text.isNull()) {
            // Written to the trace once per build instead of a box per quantity row; the
            // quantity shows its number and one blank.
            noteProblem(QStringLiteral("unit ") + strUnitID, QStringLiteral("not described in convert_def.xml"));
        } else {
            description = text.nodeValue();
        }
    }
    // An Empty result is cached as well, so an undescribed unit is searched for once and not again
    // for each row that uses it.
    if (m_unitCache) m_unitCache->insert(strUnitID, description);
    return description;
}
