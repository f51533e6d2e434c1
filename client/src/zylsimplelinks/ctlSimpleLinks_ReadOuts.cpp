// ctlSimpleLinks: the read-outs of the grid (keys and values of the current, a given or
// every selected row; one cell by attribute; the vault-history lists).
#include "ctlSimpleLinks.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "modSimpleLinks.h"

#include "Dispatch.h"
#include "FlexGrid.h"
#include "Logging.h"
#include "Variant.h"

namespace {

// The text of the row in the column whose key is the field; "" for a field without a column.
QString simpleLinksCell(const zyl::FlexGrid& grid, int row, const QString& field) {
    const int col = grid.ColIndex(field);
    // ColIndex and the row are checked before TextMatrix is called, so a missing column or a row
    // outside 0 to Rows() - 1 reads as "" here.
    if (col < 0 || row < 0 || row >= grid.Rows()) return QString();
    return grid.TextMatrix(row, col);
}

}  // namespace

// Returns the key names of the tab's object type, whatever rows are selected; a failure is logged
// and gives an empty QVariant.
QVariant ctlSimpleLinks::SelectedKeys() {
    try {
        return zyl::objectAs<IObjectDefinitions>(objObj_Def())->getObjectKeys(m_objectType);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:SelectedKeys", QStringLiteral("keys"));
        return QVariant();
    }
}

// Covers the current row only, through getRowValues; the key names that call also delivers are
// discarded.
QVariant ctlSimpleLinks::SelectedValues() {
    try {
        QVariant names, values;
        getRowValues(names, values, m_fg->Row());
        return values;
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:SelectedValues", QStringLiteral("values"));
        return QVariant();
    }
}

QVariant ctlSimpleLinks::getValuesFromGrid(const QVariant& arrFields, int iRow) {
    // Row 0 stands for the current row: with row 5 current, 0 reads row 5 while 3 reads row 3.
    return getValuesFromGridByGrid(arrFields, iRow == 0 && m_fg ? m_fg->Row() : iRow);
}

QVariant ctlSimpleLinks::getValuesFromGridByGrid(const QVariant& arrFields, int iRow) {
    if (!zyl::IsArray(arrFields)) return QVariant();
    const zyl::VbArray fields = zyl::toArray(arrFields);
    // The result starts at 0 whatever the lower bound of the fields, so index i means the same
    // field in both arrays. Fields 1 to 2 give values 0 to 2, with slot 0 left "".
    zyl::VbArray values = zyl::VbArray::make1(0, fields.ubound());
    for (int i = 0; i <= fields.ubound(); ++i) {
        values.set(i, QString());
        if (m_fg && i >= fields.lbound()) values.set(i, simpleLinksCell(*m_fg, iRow, zyl::vbText(fields.at(i))));
    }
    return zyl::vbArray(values);
}

zyl::Collection ctlSimpleLinks::collSelectedObjects() {
    zyl::Collection selected;
    try {
        const QVariant keyNames = SelectedKeys();
        // The key names go in first, even without a grid or a selection; each later entry holds
        // one row's values in the same order. If a row throws, the entries gathered so far are
        // still returned.
        selected.Add(keyNames);
        if (!m_fg) return selected;
        for (int i = 0; i < m_fg->SelectedRows(); ++i) selected.Add(getValuesFromGrid(keyNames, m_fg->SelectedRow(i)));
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ctlSimpleLinks:collSelectedObjects", QStringLiteral("selected rows"));
    }
    return selected;
}

QString ctlSimpleLinks::getValueFromGridByKey(const QString& AttrName, QString& Retval) {
    // With object type FILE, "STATUS" becomes "FILE.STATUS"; a name that already has a dot is used
    // as it is.
    const QString key = AttrName.contains(QLatin1Char('.')) ? AttrName : m_objectType + QStringLiteral(".") + AttrName;
    // Cleared first and set to "OK" only once a cell was read, which lets the caller tell an empty
    // cell from a missing column or row.
    Retval.clear();
    if (!m_fg) return QString();
    const int col = m_fg->ColIndex(key);
    const int row = m_fg->Row();
    if (col < 0 || row < 0 || row >= m_fg->Rows()) return QString();
    const QString value = m_fg->TextMatrix(row, col);
    Retval = QStringLiteral("OK");
    return value;
}

QString ctlSimpleLinks::getValueFromGridByKey(const QString& AttrName) {
    QString retval;
    return getValueFromGridByKey(AttrName, retval);
}

// The grid must not be null. keyNames receives all the key names, but the values cover at most the
// first two, so the two arrays can differ in length.
QVariant ctlSimpleLinks::getRowValuesByGrid(zyl::FlexGrid* grid, const QString& objectType, QVariant& keyNames,
                                            int row) {
    keyNames = modSimpleLinks::getObjectKeys(objectType);
    const zyl::VbArray names = zyl::toArray(keyNames);
    zyl::VbArray values = zyl::VbArray::make1(0, 1);
    for (int i = 0; i < 2 && i <= names.ubound(); ++i)
        values.set(i, simpleLinksCell(*grid, row, zyl::vbText(names.at(i))));
    return zyl::vbArray(values);
}

zyl::Collection ctlSimpleLinks::getVaultHistoryEO() {
    zyl::Collection result;
    if (!m_fg) return result;
    const QVariant keyNames = modSimpleLinks::getObjectKeys(QStringLiteral("EO"));
    const QString column = m_objectType + QStringLiteral("_VAULT_HISTORY.EO_ID");
    for (int i = 0; i < m_fg->SelectedRows(); ++i) {
        const int row = m_fg->SelectedRow(i);
        if (row <= 0) continue;
        const QString eo = simpleLinksCell(*m_fg, row, column);
        if (zyl::Trim(eo).isEmpty()) continue;
        // The key names are added only with the first order found, so an empty collection means no
        // selected row has one. Orders "E1", blank, "E1" give three entries: keys, E1, E1.
        if (result.Count() == 0) result.Add(keyNames);
        result.Add(zyl::vbArray(zyl::VbArray::fromStrings({eo})));
    }
    return result;
}

zyl::Collection ctlSimpleLinks::getVaultHistoryValues(const QString& field) {
    zyl::Collection result;
    const QVariant keyNames = modSimpleLinks::getObjectKeys(m_objectType);
    result.Add(keyNames);
    if (!m_fg) return result;
    const QString firstKey = zyl::IsArray(keyNames) && zyl::toArray(keyNames).count() > 0
                                 ? zyl::vbText(zyl::toArray(keyNames).at(0))
                                 : QString();
    for (int i = 0; i < m_fg->SelectedRows(); ++i) {
        const int row = m_fg->SelectedRow(i);
        const QString value =
            row > 0 ? simpleLinksCell(*m_fg, row, m_objectType + QStringLiteral("_VAULT_HISTORY.") + field) : QString();
        // Unlike getVaultHistoryEO, no selected row is skipped: a blank field or a row of 0 or
        // less still adds a pair with "". The first half comes from getParamValue, not from the
        // grid row.
        result.Add(zyl::vbArray(zyl::VbArray::fromStrings({getParamValue(firstKey), value})));
    }
    return result;
}
