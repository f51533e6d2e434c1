// The provider tab's grids: the three loaders, FillGrid, the approved-supplier columns and
// the approved suppliers of a manufacturer part.

#include "ctlProvider.h"
#include "IHostServices.h"
#include "ICommWrapper.h"
#include "ObjectAs.h"
#include "IRequest.h"

#include "ctlManufacturer.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsGrid.h"
#include "clsObjDefWrapper.h"
#include "clsUI_DefWrapper.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Dialogs.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridModel.h"
#include "rowset/Recordset.h"
#include "xml/Xml.h"

#include <QLineEdit>

namespace zylprov {

namespace {

struct GridLoad {
    const char* columnNode;
    const char* target;
    const char* method;
    const char* gridName;
};

// Manufacturers, suppliers, subcontractors.
const GridLoad kLoads[3] = {
    {"GRID_COLS", "MANUFACTURERS", "ItemManufacturers", "Manufacturer"},
    {"GRID2_COLS", "SUPPLIER", "SelkoItemSuppliersLink", "Supplier"},
    {"GRID3_COLS", "SUB_CONTRACTOR", "ItemManufacturers", "SubContractor"},
};

const char* const kBuiltInSupplierCols[] = {
    "SUPPLIER.SUPPLIER_ID",           "ITEM_SUPPLIERS.VENDOR_CAT_NO",  "ITEM_SUPPLIERS.PRIORITY",
    "ITEM_SUPPLIERS.DATE_EFF_FROM",   "ITEM_SUPPLIERS.DATE_EFF_THRU",  "ITEM_SUPPLIERS.COMMENTS",
    "ITEM_SUPPLIERS.COMPLIANCE_STATUS", "ITEM_SUPPLIERS.CERTIFIED_DATE", "ITEM_SUPPLIERS.DIRECTIVE_CMNT",
    "ITEM_SUPPLIERS.EXEMPTION_REASON"};

QVariant gridOneValue(const QVariant& array) {
    if (!zyl::IsArray(array)) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The parent's keys are no array."));
    const zyl::VbArray source = zyl::toArray(array);
    zyl::VbArray one = zyl::VbArray::make1(0, 0);
    one.set(0, source.at(source.lbound(1)));
    return zyl::vbArray(one);
}

// The request and the reply's code and messages through the Comm's SendRequest (by name).
QString gridSend(QObject* comm, const QString& request, QString& code, QString& message) {
    if (!comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab has no communication wrapper."));
    QVariantList args{request, QString(), QVariant()};
    const QString reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(comm), args));
    code = zyl::vbText(args.value(1)).toUpper();
    message = zyl::vbText(args.value(2));
    return reply;
}

}  // namespace

zyl::XmlNode ctlProvider::columnNode(const QString& name) const {
    if (m_xmlSection.isNull()) return {};
    return m_xmlSection.selectSingleNode(name);
}

clsUI_DefWrapper* ctlProvider::uiDef() {
    if (!m_objUIDef) m_objUIDef = std::make_unique<clsUI_DefWrapper>();
    return m_objUIDef.get();
}

// One loader. A reply the server refuses ("FAILED", "ERROR", any code but "OK" and
// "WARNING") shows the server's message and empties the grid (the original dropped the
// reply without a word and kept the previous object's rows, so the tab showed providers
// that were not the selected object's). The request builder's parameters part is cleared
// first: the host's builder keeps its parts between requests.
void ctlProvider::loadGrid(int which) {
    const GridLoad& load = kLoads[which];
    zyl::FlexGrid* grid = which == 0 ? fgManufacturer() : which == 1 ? fgSupplier() : fgSubContractor();
    try {
        const zyl::XmlNode node = columnNode(QString::fromLatin1(load.columnNode));
        if (node.isNull())
            zyl::vbRaise(zyl::err::ObjectVariableNotSet,
                         QStringLiteral("The tab's configuration has no ") + QString::fromLatin1(load.columnNode) + '.');
        const QVariant fields = uiDef()->getFieldsForRequest(node);
        QString object;
        QVariant keys;
        QVariant values;
        if (which == 2) {
            object = QStringLiteral("ITEM");
            zyl::VbArray itemKeys = zyl::VbArray::make1(0, 1);
            itemKeys.set(0, QStringLiteral("ITEM.ITEM_KEY"));
            itemKeys.set(1, QStringLiteral("ITEM.REVISION"));
            keys = zyl::vbArray(itemKeys);
            values = m_parentValues;
        } else {
            object = m_parentType;
            keys = gridOneValue(m_parentKeys);
            values = gridOneValue(m_parentValues);
        }
        clsObjDefWrapper objDef;
        const QString link =
            zyl::vbText(objDef.getLinkBetween2Obj(object, QString::fromLatin1(load.target), QStringLiteral("REFERENCE_LINK")));
        clsUtils utils;
        const QString objects = utils.getObjectsXmlForQueryLinksByKeys(object, fields, keys, values, link);
        if (!m_objRequest) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no request builder."));
        IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(m_objRequest.data());
        requestBuilder->setparams(QString());
        requestBuilder->setobjects(objects);
        const QString request =
            requestBuilder->buildrequest(QString::fromLatin1(load.method));
        QString code;
        QString message;
        const QString reply = gridSend(m_comm.data(), request, code, message);
        if (clsCommWrapper2::IsSuccessCode(code)) {
            FillGrid(QString::fromLatin1(load.gridName), reply);
        } else {
            grid->model()->setRows(grid->model()->FixedRows());
            if (which == 0) {
                txtSupplier()->clear();
                txtSupplier()->setToolTip(QString());
            }
            if (message.isEmpty()) message = QStringLiteral("The server did not answer the request ") + load.method + '.';
            zyl::MsgBox(message, zyl::vb::Critical, ModGeneral::ProgramName());
        }
    } catch (...) {
        ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("ctlProvider:loadGrid"));
    }
}

void ctlProvider::FillGrid(const QString& strGridName, const QString& strResult) {
    zyl::FlexGrid* grid = nullptr;
    QString node;
    int which = -1;
    if (strGridName == QLatin1String("Manufacturer")) {
        grid = fgManufacturer();
        node = QStringLiteral("GRID_COLS");
        which = 0;
    } else if (strGridName == QLatin1String("Supplier")) {
        grid = fgSupplier();
        node = QStringLiteral("GRID2_COLS");
        which = 1;
    } else if (strGridName == QLatin1String("SubContractor")) {
        grid = fgSubContractor();
        node = QStringLiteral("GRID3_COLS");
        which = 2;
    } else {
        return;
    }
    try {
        clsGrid layout;
        if (m_host) layout.setResource(sharedRes());
        layout.setLayoutPrefix(cacheFilePrefix());
        if (which != 0) grid->model()->setRedraw(0);
        clsUI_DefWrapper* definition = qobject_cast<clsUI_DefWrapper*>(zyl::toObject(m_params.item(QStringLiteral("UI_DEF_OBJ"))));
        clsUI_DefWrapper* const sameDefinition = definition;  // the layout forgets its own
        layout.LoadGridLayout(*grid, columnNode(node), definition);
        // Deviation: a list without rows keeps its columns. The fill empties a grid whose reply
        // holds no row, and the subcontractors of an item without subcontractors stood as a
        // blank block with no grid at all; the layout is laid again, a header without rows.
        if (!layout.FillGridFromXml(*grid, strResult)) {
            definition = sameDefinition;
            layout.LoadGridLayout(*grid, columnNode(node), definition);
        }
        if (which == 0) {
            txtSupplier()->clear();
            txtSupplier()->setToolTip(QString());
            // Deviation: the manufacturer tools take the states of the rows now shown, as the
            // supplier and subcontractor tools do after their fills. The original left them as
            // they were, so "Select manufacturer" and "Approved suppliers" stayed enabled after
            // a reload that left no manufacturer row current.
            EnabledButtonManufacturerGrid(grid->model()->Row() > 0);
            keepDropDownFaces();
        } else if (which == 1) {
            grid->model()->setRow(-1);
            grid->model()->setRedraw(1);
            EnabledButtonSupplierGrid(false);
        } else {
            if (grid->model()->Row() != -1) grid->model()->setRow(-1);
            grid->model()->setRedraw(1);
            EnabledButtonSubContractorGrid(false);
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zylProvider:FillGrid"));
    }
}

// A section without children keeps the built-in columns (the original ended in an error on
// the empty list, which no caller traps).
void ctlProvider::getProviderListColumns(bool bReadSettings) {
    QStringList list;
    for (const char* column : kBuiltInSupplierCols) list << QString::fromLatin1(column);
    if (bReadSettings) {
        clsXmlWrapper xml;
        QString error;
        if (xml.loadFile(modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zylProvider.xml"),
                         error)) {
            QString path;
            if (m_parentType == QLatin1String("ITEM")) path = QStringLiteral("//MANUF_SUPPLIER_LIST_UPDATE_LINKS/GRID_COLS");
            else if (m_parentType == QLatin1String("MATERIAL")) path = QStringLiteral("//MATERIAL_SUPPL_LIST_LINKS/GRID_COLS");
            const zyl::XmlNode section = path.isEmpty() ? zyl::XmlNode() : xml.selectSingleNode(path);
            if (!section.isNull()) {
                QStringList fromFile;
                const zyl::XmlNodeList children = section.childNodes();
                for (int i = 0; i < children.length(); ++i) {
                    const zyl::XmlNode child = children.item(i);
                    if (child.nodeType() == zyl::XmlNode::Element) fromFile << child.nodeName();
                }
                if (!fromFile.isEmpty()) list = fromFile;
            }
        }
    }
    m_arrApprovedSupplierCols = list;
}

void ctlProvider::ManufacturerChangeSelected(const QString& MnufId, const QString& strmnfName,
                                             const QString& strManufCatNo) {
    if (!m_supplierVisibility) return;
    txtSupplier()->clear();
    txtSupplier()->setToolTip(QString());
    m_approvedSupplier = QVariant();
    getProviderListColumns(m_parentType == QLatin1String("MATERIAL"));
    GetApprovedSupplier(MnufId, strManufCatNo);
    m_ctlManufacturer->UpdatelblApprovedSupplier(strmnfName);
}

// The two values are escaped once (the original put them in raw, so a part number holding
// "&" or "<" broke the request).
void ctlProvider::GetApprovedSupplier(const QString& FirmID, const QString& strManufPartNo) {
    try {
        if (m_arrApprovedSupplierCols.isEmpty()) getProviderListColumns(false);
        zyl::VbArray fields = zyl::VbArray::make2(0, int(m_arrApprovedSupplierCols.size()) - 1, 0, 0);
        for (int i = 0; i < m_arrApprovedSupplierCols.size(); ++i) fields.set(i, 0, m_arrApprovedSupplierCols[i]);
        clsUtils utils;
        const QString objects =
            utils.getObjectsXmlByKeys(m_parentType, zyl::vbArray(fields), m_parentKeys, m_parentValues, QStringLiteral("IN_OBJECT"));
        clsXmlWrapper xml;
        const QString params = QStringLiteral("<PARAMS><MANUF_ID>") + xml.xmlEncode(FirmID) +
                               QStringLiteral("</MANUF_ID><MANUF_CAT_NO>") + xml.xmlEncode(strManufPartNo) +
                               QStringLiteral("</MANUF_CAT_NO></PARAMS>");
        const QString method = m_parentType == QLatin1String("ITEM") ? QStringLiteral("SelkoItemApprovedSuppliers")
                                                                     : QStringLiteral("SelkoMaterialApprovedSuppliers");
        IclsRequest* request = zyl::objectAs<IclsRequest>(zyl::hostRequest(m_host.data()));
        request->setobjects(objects);
        request->setparams(params);
        const QString built = request->buildrequest(method);
        QString code;
        QString message;
        const QString reply = gridSend(m_comm.data(), built, code, message);
        if (clsCommWrapper2::IsSuccessCode(code)) setArrApprovedSupplier(reply);
    } catch (...) {
        ModGeneral::ShowErrorBox(zyl::currentError(), QStringLiteral("ctlProvider:loadGrid"));
    }
}

// Values are placed by the reply's field names, each into the column of that name (the
// original placed them by position, so a row whose server left an empty value out had
// its later values under the wrong columns). A field no column names is not kept.
QVariant ctlProvider::setArrApprovedSupplier(const QString& strResult) {
    try {
        auto rowset = zyl::Recordset::open(strResult);
        if (!rowset) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The reply holds no rows."));
        const qint32 n = rowset->RecordCount();
        QVariant result;
        if (n > 0) {
            const qint32 columns = qint32(m_arrApprovedSupplierCols.size());
            zyl::VbArray rows = zyl::VbArray::make2(0, n - 1, 0, columns - 1);
            QList<int> fieldOfColumn;
            for (const QString& column : m_arrApprovedSupplierCols) {
                int found = -1;
                for (int f = 0; f < rowset->Fields().Count(); ++f)
                    if (rowset->Fields().Item(f).Name().compare(column, Qt::CaseInsensitive) == 0) found = f;
                fieldOfColumn << found;
            }
            rowset->MoveFirst();
            for (qint32 r = 0; r < n && !rowset->eof(); ++r, rowset->MoveNext())
                for (qint32 c = 0; c < columns; ++c)
                    rows.set(r, c, fieldOfColumn[c] >= 0 ? zyl::vbText(rowset->Fields().Item(fieldOfColumn[c]).Value())
                                                         : QString());
            result = zyl::vbArray(rows);
        }
        m_approvedSupplier = result;
        return result;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("PropertyPane:setArrApprovedSupplier"));
        return m_approvedSupplier;
    }
}

QVariant ctlProvider::getApprovedSupplierArray(const QString&, const QString&) {
    if (!zyl::IsArray(m_approvedSupplier)) zyl::vbRaise(zyl::err::TypeMismatch);
    const zyl::VbArray rows = zyl::toArray(m_approvedSupplier);
    const qint32 columns = qint32(m_arrApprovedSupplierCols.size());
    zyl::VbArray result = zyl::VbArray::make2(0, rows.count(1), 0, columns - 1);
    for (qint32 c = 0; c < columns; ++c) result.set(0, c, m_arrApprovedSupplierCols[c]);
    for (qint32 r = 0; r < rows.count(1); ++r)
        for (qint32 c = 0; c < columns && c < rows.count(2); ++c) result.set(r + 1, c, rows.at(rows.lbound(1) + r, c));
    return zyl::vbArray(result);
}

}  // namespace zylprov
