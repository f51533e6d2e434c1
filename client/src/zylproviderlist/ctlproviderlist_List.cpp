// The list: its columns from "zylProvider.xml", the update mode's rows from the buffer, adding
// under each page key's duplicate rule, removing and updating with the new-row marks kept at
// their rows, the button states, the grid's click and tool tip.

#include "ctlproviderlist.h"

#include "ModGeneral.h"
#include "clsDate.h"
#include "clsGridWrapper.h"
#include "clsCommWrapper2.h"
#include "clsRequestWrapper.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"
#include "modUserText.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "HostedControl.h"
#include "Logging.h"
#include "Variant.h"
#include "ResourceTexts.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridConstants.h"
#include "grid/FlexGridModel.h"
#include "xml/Xml.h"
#include "xml/XmlDocument.h"
#include "xml/XmlText.h"

#include <QPushButton>

namespace zylproviderlist {

namespace {

// The key fields of each page key's duplicate rule; none for any other key.
QStringList duplicateKeys(const QString& pageKey) {
    if (pageKey == QLatin1String("MANUF_LIST_LINKS"))
        return {QStringLiteral("MANUFACTURERS.FIRM_ID"), QStringLiteral("ITEM_MNFS.MPN")};
    if (pageKey == QLatin1String("SUPPLIER_LIST_LINKS"))
        return {QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")};
    if (pageKey == QLatin1String("MATERIAL_SUPPL_LIST_LINKS"))
        return {QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("RELATED_SUPPLIERS.VENDOR_CAT_NO")};
    if (pageKey == QLatin1String("MANUF_SUPPLIER_LIST_LINKS") || pageKey == QLatin1String("MANUF_SUPPLIER_LIST_UPDATE_LINKS"))
        return {QStringLiteral("SUPPLIER.SUPPLIER_ID"), QStringLiteral("ITEM_SUPPLIERS.MANUF_ID"),
                QStringLiteral("ITEM_SUPPLIERS.MANUF_CAT_NO"), QStringLiteral("ITEM_SUPPLIERS.VENDOR_CAT_NO")};
    return {};
}

}  // namespace

void ctlproviderlist::setGridColumns() {
    clsXmlWrapper settings;
    QString error;
    if (!settings.loadFile(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylProvider.xml"),
                           error))
        return;
    SetGridDefault();
    zyl::FlexGridModel* g = m_fg->model();
    if (!zyl::isXmlName(m_pageKey)) return;
    const zyl::XmlNode columns = settings.selectSingleNode(QStringLiteral("//") + m_pageKey + QStringLiteral("/GRID_COLS"));
    if (columns.isNull()) return;  // a page key without a list: the grid stays reset
    clsGridWrapper grid;
    grid.setResource(Resource());
    grid.InsertHeaders(m_fg, QVariant::fromValue(columns));
    // The column-level setting reset after the headers is the column's sort.
    for (int c = 0; c < g->Cols(); ++c) g->setColSort(c, 0);
    if (g->Cols() > 0) g->AutoSize(0, g->Cols() - 1);
}

void ctlproviderlist::SetGridDefault() {
    try {
        zyl::FlexGridModel* g = m_fg->model();
        g->setRows(1);
        g->setCols(1);
        g->Clear();
        g->setFixedRows(1);
        g->setFixedCols(0);
        g->setBackColorBkg(0xFFFFFF);
        g->setSelectionMode(1);  // by row
        g->setRow(-1);
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlproviderlist:SetGridDefault"));
    }
}

// The text a cell shows for a value: a date in the user's short date in a "Short date" column,
// anything else as it came. A wire date ("MM/DD/YYYY") is read as one; a value that reads as
// a date in another form (a year-first "2025-03-01") is shown through its wire form. The
// original showed such a date empty, and the step data then left the empty attribute out of
// the update request: the stored date was lost. A value given to the page never shows empty:
// what reads as no date shows as it came (and the step data reports it).
QString ctlproviderlist::cellShown(int col, const QVariant& value) const {
    const QString text = zyl::vbText(value);
    if (text.isEmpty() || m_fg->model()->ColFormat(col) != QLatin1String("Short date")) return text;
    const clsDate date;
    QString wire;
    try {
        wire = date.ToServerDate(value);  // raises when the value reads as no date
    } catch (...) {
        return text;
    }
    QString shown = date.ToDisplayDate(value);
    if (shown.isEmpty()) shown = date.ToDisplayDate(wire);
    return shown.isEmpty() ? text : shown;
}

void ctlproviderlist::fillFromSupplierValues() {
    const QVariant value = getBufferValue(QStringLiteral("ARR_SUPPIER_VALUE"));
    if (!zyl::IsArray(value))
        zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("\"ARR_SUPPIER_VALUE\" holds no list of suppliers."));
    const zyl::VbArray a = zyl::toArray(value);
    if (a.dimensions() != 2) zyl::vbRaise(zyl::err::SubscriptOutOfRange);
    zyl::FlexGridModel* g = m_fg->model();
    const int header = a.lbound(1);
    // Only the row of column names (a part without an approved supplier yet): an empty list.
    for (int r = header + 1; r <= a.ubound(1); ++r) {
        g->setRows(g->Rows() + 1);
        const int row = g->Rows() - 1;
        m_newRows.append(false);
        for (int c = a.lbound(2); c <= a.ubound(2); ++c) {
            const int col = g->ColIndex(zyl::vbText(a.at(header, c)));
            if (col < 0) continue;
            // Each row shows its own manufacturer part number: getManufCatNo of the whole list
            // is not asked here (the original did, and gave every row the first row's).
            g->setTextMatrix(row, col, cellShown(col, a.at(r, c)));
        }
    }
}

QString ctlproviderlist::getManufCatNo(const QVariant& arr) {
    QString value;
    try {
        if (!zyl::IsArray(arr)) return value;
        const zyl::VbArray a = zyl::toArray(arr);
        for (int k = a.lbound(2); k <= a.ubound(2); ++k)
            if (zyl::vbText(a.at(a.lbound(1), k)) == QLatin1String("ITEM_SUPPLIERS.MANUF_CAT_NO"))
                value = zyl::vbText(a.at(a.lbound(1) + 1, k));
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlproviderlist:getManufCatNo", QStringLiteral("the manufacturer part number"));
    }
    return value;
}

int ctlproviderlist::getFieldIndex(const QVariant& arr, const QString& name) {
    try {
        const zyl::VbArray a = zyl::toArray(arr);
        for (int k = a.lbound(2); k <= a.ubound(2); ++k)
            if (zyl::vbText(a.at(a.lbound(1), k)).compare(name, Qt::CaseInsensitive) == 0) return k;
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlproviderlist:getFieldIndex", name);
    }
    return -1;
}

// True when the entry's key fields equal those of a data row other than skipRow (values
// compared exactly; a key the entry or the grid lacks reads as "").
bool ctlproviderlist::isDuplicate(const QVariant& entry, int skipRow) const {
    const QStringList keys = duplicateKeys(m_pageKey);
    if (keys.isEmpty()) return false;
    const zyl::VbArray a = zyl::toArray(entry);
    zyl::FlexGridModel* g = m_fg->model();
    QStringList entryValues;
    QList<int> cols;
    for (const QString& key : keys) {
        const int k = getFieldIndex(entry, key);
        entryValues << (k >= 0 ? zyl::vbText(a.at(a.lbound(1) + 1, k)) : QString());
        cols << g->ColIndex(key);
    }
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        if (r == skipRow) continue;
        bool same = true;
        for (int i = 0; i < keys.size() && same; ++i)
            same = (cols[i] >= 0 ? g->TextMatrix(r, cols[i]) : QString()) == entryValues[i];
        if (same) return true;
    }
    return false;
}

void ctlproviderlist::addRow(const QVariant& entry, bool mark) {
    const zyl::VbArray a = zyl::toArray(entry);
    zyl::FlexGridModel* g = m_fg->model();
    g->setRows(g->Rows() + 1);
    const int row = g->Rows() - 1;
    for (int k = a.lbound(2); k <= a.ubound(2); ++k) {
        const QString name = zyl::vbText(a.at(a.lbound(1), k));
        const int col = g->ColIndex(name);
        if (col < 0) continue;
        g->setTextMatrix(row, col, cellShown(col, a.at(a.lbound(1) + 1, k)));
        if (name == QLatin1String("ITEM_SUPPLIERS.MANUF_CAT_NO")) g->setTextMatrix(row, col, getManufCatNo(entry));
    }
    m_newRows.append(mark);
}

// The new row's mark is True in the update mode (a link to create) and kept with the row; the
// columns are fitted by the caller, which clears the entry whether or not the row was added.
bool ctlproviderlist::addUniqueRow(const QVariant& entry) {
    if (isDuplicate(entry, -1)) return false;
    addRow(entry, isUpdateMode());
    return true;
}

// The provider keys an entry holds: the provider the page links (its child) and the
// manufacturer a supplier's line names. A key is found as the server finds it, without regard
// to letter case.
struct ProviderKeyField {
    const char* field;     // the entry's field
    const char* type;      // the object it names
    const char* keyField;  // that object's key field
};
static const ProviderKeyField kProviderKeyFields[] = {
    {"SUPPLIER.SUPPLIER_ID", "SUPPLIER", "SUPPLIER.SUPPLIER_ID"},
    {"MANUFACTURERS.FIRM_ID", "MANUFACTURERS", "MANUFACTURERS.FIRM_ID"},
    {"ITEM_SUPPLIERS.MANUF_ID", "MANUFACTURERS", "MANUFACTURERS.FIRM_ID"},
    {"RELATED_SUPPLIERS.MANUF_ID", "MANUFACTURERS", "MANUFACTURERS.FIRM_ID"},
};

// Deviation: a provider's key typed into the entry ("s-03") is looked up on the server, which
// matches keys without regard to letter case, and the row takes the key as the server holds it
// ("S-03"); a key the server does not know is refused in a sentence naming the field, and the
// entry stays. The row kept the key as typed: it was listed, the server linked it under that
// spelling, and the part's approved suppliers (matched exactly) never showed it, so nothing
// seemed stored and nothing was said. False when a key was refused.
bool ctlproviderlist::takeServerKeys(QVariant& entry) {
    zyl::VbArray a = zyl::toArray(entry);
    const int values = a.lbound(1) + 1;
    for (const ProviderKeyField& key : kProviderKeyFields) {
        const int k = getFieldIndex(entry, QString::fromLatin1(key.field));
        if (k < 0) continue;
        const QString typed = zyl::vbText(a.at(values, k)).trimmed();
        if (typed.isEmpty()) continue;
        const QString found = serverKey(QString::fromLatin1(key.type), QString::fromLatin1(key.keyField), typed);
        if (found.isEmpty()) {
            zyl::MsgBox(zyl::resText(Resource(), QStringLiteral("MSG_PROVIDER_KEY_UNKNOWN"),
                                     {modUserText::FieldCaption(QString::fromLatin1(key.field)), typed}),
                        zyl::vb::Exclamation | zyl::vb::OKOnly, resText(QStringLiteral("TTL_PROVIDER_KEY_UNKNOWN")));
            return false;
        }
        a.set(values, k, found);
    }
    entry = zyl::vbArray(a);
    return true;
}

// The key of the object of that type whose key field the server matches with `typed` (the
// exact spelling first, when the server holds keys that differ in case only); "" when it holds
// none. A request that fails raises.
QString ctlproviderlist::serverKey(const QString& type, const QString& keyField, const QString& typed) {
    zyl::VbArray fields = zyl::VbArray::make2(0, 0, 0, 1);
    fields.set(0, 0, keyField);
    clsUtils utils;
    clsRequestWrapper request;
    request.setobjects(utils.getObjectsXmlForQueryByKeys(type, zyl::vbArray(fields), zyl::vbArray(zyl::VbArray::fromStrings({keyField})),
                                                         zyl::vbArray(zyl::VbArray::fromStrings({typed})), QString(), false));
    clsCommWrapper2 comm;
    QString code;
    QVariant message;
    const QString reply = zyl::vbText(comm.SendRequest(request.buildrequest(QStringLiteral("SelkoQuery")), code, message));
    if (!clsCommWrapper2::IsSuccessCode(code))
        zyl::vbRaise(zyl::err::UserError, modUserText::UserMessage(comm.FailureDescription()));
    zyl::XmlDocument rows;
    QString found;
    if (rows.loadXML(reply)) {
        for (const zyl::XmlNode& row : rows.selectNodes(QStringLiteral("//rs:data/z:row"))) {
            const QString key = row.getAttribute(keyField);
            if (key == typed) return key;
            if (found.isEmpty() && key.compare(typed, Qt::CaseInsensitive) == 0) found = key;
        }
    }
    return found;
}

void ctlproviderlist::enableAdd(bool flag) { m_cmdAdd->setEnabled(flag); }

void ctlproviderlist::cmdAdd_Click() {
    try {
        QVariant entry = zyl::CallByName(entryObject(), QStringLiteral("ControlDataAsArray"));
        if (!zyl::IsArray(entry)) {
            zyl::MsgBox(resText(QStringLiteral("MSG_MANDATORY_FIELDS_HEADER")), zyl::vb::Critical | zyl::vb::OKOnly,
                        resText(QStringLiteral("TITLE_MANDATORY_FIELED_REQ")));
            return;
        }
        if (!takeServerKeys(entry)) return;  // the entry stays, for the user to mend
        // A duplicate is dropped without a message; the entry is cleared all the same.
        addUniqueRow(entry);
        entryTaken();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlproviderlist:cmdAdd_Click"));
    }
}

// After the entry's values went into the grid (added or updated): the columns fitted, the entry
// cleared, no row selected, the buttons and the wizard's next step brought up to date.
void ctlproviderlist::entryTaken() {
    m_bolRowInEntry = false;
    zyl::FlexGridModel* g = m_fg->model();
    if (g->Cols() > 0) g->AutoSize(0, g->Cols() - 1);
    zyl::CallByName(entryObject(), QStringLiteral("clearme"));
    enableAdd(g->Rows() > g->FixedRows());
    g->setRow(-1);
    setButtonsState();
    raiseLockNextStep(true);
}

void ctlproviderlist::cmdRemove_Click() {
    zyl::FlexGridModel* g = m_fg->model();
    const int row = g->Row();
    if (row >= g->FixedRows() && row < g->Rows()) {
        const int index = row - g->FixedRows();
        try {
            if (isUpdateMode() && m_newRows.value(index)) zyl::CallByName(entryObject(), QStringLiteral("clearme"));
        } catch (...) {
            zyl::logSkippedStep(zyl::lcUi(), "ctlproviderlist:cmdRemove_Click", QStringLiteral("clearing the entry"));
        }
        g->RemoveItem(row);
        // The row's mark goes with it (the original kept the marks where they stood).
        if (index < m_newRows.size()) m_newRows.removeAt(index);
    }
    if (isUpdateMode()) {
        enableAdd(g->Rows() > g->FixedRows());
        g->setRow(-1);
    }
    m_bolRowInEntry = false;
    setButtonsState();
    if (g->Rows() == g->FixedRows()) raiseLockNextStep(false);
}

void ctlproviderlist::cmdUpdate_Click() {
    try {
        zyl::FlexGridModel* g = m_fg->model();
        const int row = g->Row();
        if (row < g->FixedRows() || row >= g->Rows()) return;
        QVariant entry = zyl::CallByName(entryObject(), QStringLiteral("ControlDataAsArray"));
        if (!zyl::IsArray(entry)) {
            // The row stays while a mandatory field is empty (the original removed it first).
            zyl::MsgBox(resText(QStringLiteral("MSG_MANDATORY_FIELDS_HEADER")), zyl::vb::Critical | zyl::vb::OKOnly,
                        resText(QStringLiteral("TITLE_MANDATORY_FIELED_REQ")));
            return;
        }
        if (!takeServerKeys(entry)) return;
        // Edited values that duplicate another row are refused and the row stays (the
        // original removed the row and then dropped the duplicate: the link was lost).
        if (isDuplicate(entry, row)) {
            qCInfo(zyl::lcUi) << "ctlproviderlist:cmdUpdate_Click: the edited values duplicate another row";
            return;
        }
        const int index = row - g->FixedRows();
        const bool mark = m_newRows.value(index);
        g->RemoveItem(row);
        if (index < m_newRows.size()) m_newRows.removeAt(index);
        // The updated row comes back at the end with its own mark.
        addRow(entry, mark);
        entryTaken();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlproviderlist:cmdUpdate_Click"));
    }
}

void ctlproviderlist::setButtonsState() {
    zyl::FlexGridModel* g = m_fg->model();
    const int row = g->Row();
    const bool dataRow = row >= g->FixedRows() && row < g->Rows();
    if (!isUpdateMode()) {
        m_cmdRemove->setEnabled(dataRow);
        return;
    }
    const bool mark = dataRow && m_newRows.value(row - g->FixedRows());
    m_cmdRemove->setEnabled(dataRow && mark);
    m_cmdUpdate->setEnabled(dataRow && !mark);
}

void ctlproviderlist::fg_Click() {
    try {
        zyl::FlexGridModel* g = m_fg->model();
        const bool dataRow = g->Row() >= g->FixedRows() && g->Row() < g->Rows();
        if (isUpdateMode() && dataRow) {
            m_bolRowInEntry = true;
            FillValuesForUpdate();
            enableAdd(false);
        }
        setButtonsState();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlproviderlist:fg_Click"));
    }
}

void ctlproviderlist::FillValuesForUpdate() {
    zyl::FlexGridModel* g = m_fg->model();
    const int cols = g->Cols();
    if (cols == 0) return;
    zyl::VbArray values = zyl::VbArray::make2(0, 1, 0, cols - 1);
    for (int c = 0; c < cols; ++c) {
        values.set(0, c, g->ColKey(c));
        values.set(1, c, g->TextMatrix(g->Row(), c));
    }
    zyl::CallByName(entryObject(), QStringLiteral("FillValuesForUpdate"), QVariantList{zyl::vbArray(values)});
}

void ctlproviderlist::fg_MouseMove() {
    zyl::FlexGridModel* g = m_fg->model();
    const int row = g->MouseRow();
    const int col = g->MouseCol();
    if (row < 0 || col < 0 || row >= g->Rows() || col >= g->Cols()) return;
    const bool picture = g->Cell(zyl::flex::cpPicture, row, col).isValid();
    const bool showText = row == 0 ? picture : !picture;
    const QString tip = showText ? g->TextMatrix(row, col) : QString();
    g->setToolTipText(tip);
    m_fg->setToolTip(tip);
}

}  // namespace zylproviderlist
