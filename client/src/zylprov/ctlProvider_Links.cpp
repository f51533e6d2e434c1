// The provider tab's link dialogs: the attributes of one link between the item and a provider
// (part numbers, priority, dates, comments) edited in the dialog host, and a manufacturer
// part's approved suppliers, whose steps come back through the host's OnOk and are sent as
// one "GeneralRequest". Before a link dialog opens, the link's stored attributes are merged
// after the values read from the grid (addLinkAttrs).

#include "ctlProvider.h"
#include "CommResponse.h"
#include "IHostServices.h"
#include "IObjectDefinitions.h"
#include "ICommWrapper.h"
#include "IRequest.h"

#include "ModGeneral.h"
#include "clsCommWrapper2.h"
#include "clsDate.h"
#include "clsUtils.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "Automation.h"
#include "ObjectAs.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "IComm.h"
#include "Iclsdialog.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridConstants.h"
#include "grid/FlexGridModel.h"
#include "xml/Xml.h"

namespace zylprov {

namespace {

struct LinkDialogKind {
    const char* section;
    const char* linkType;
    const char* linkedObject;
    const char* keyField;  // the field that identifies the link in the query
    const char* place;
    std::initializer_list<const char*> gridFields;  // read from the grid after the item's two keys
    int firstDate;                                  // index among gridFields of the first of two dates
};

const LinkDialogKind kLinkKinds[3] = {
    {"ITEM_MANUFACTURER", "ITEM_MNFS", "MANUFACTURERS", "ITEM_MNFS.MPN", "ctlProvider:UpdateProviderLink",
     {"MANUFACTURERS.FIRM_ID", "ITEM_MNFS.MPN", "ITEM_MNFS.PRIORITY", "ITEM_MNFS.DATE_EFF_FROM",
      "ITEM_MNFS.DATE_EFF_THRU", "ITEM_MNFS.COMMENTS"},
     3},
    {"ITEM_SUPPLIER", "ITEM_SUPPLIERS", "SUPPLIER", "ITEM_SUPPLIERS.VENDOR_CAT_NO", "ctlProvider:UpdateItemSupplierLink",
     {"SUPPLIER.SUPPLIER_ID", "ITEM_SUPPLIERS.VENDOR_CAT_NO", "ITEM_SUPPLIERS.PRIORITY", "ITEM_SUPPLIERS.DATE_EFF_FROM",
      "ITEM_SUPPLIERS.DATE_EFF_THRU", "ITEM_SUPPLIERS.COMMENTS"},
     3},
    {"ITEM_SUBCONTRACTOR", "ITEM_SUB_CONTRACTOR", "SUB_CONTRACTOR", "SUB_CONTRACTOR.SUB_CONTRACTOR_ID",
     "ctlProvider:UpdateItemSubContractorLink",
     {"SUB_CONTRACTOR.SUB_CONTRACTOR_ID", "ITEM_SUB_CONTRACTOR.PRIORITY", "ITEM_SUB_CONTRACTOR.DATE_EFF_FROM",
      "ITEM_SUB_CONTRACTOR.DATE_EFF_THRU", "ITEM_SUB_CONTRACTOR.COMMENTS"},
     2},
};

QVariant lnkParentValue(const QVariant& parentValues, int index) {
    const zyl::VbArray values = zyl::toArray(parentValues);
    return values.at(values.lbound(1) + index);
}

QVariant lnkOne(const QString& value) { return zyl::vbArray(zyl::VbArray::fromStrings({value})); }

// The dialog host answers False without a window for a section its settings file lacks, as
// it does for a cancelled dialog; the command asks first, so that the user learns why no
// dialog opens.
void lnkRequireSection(const QString& section) {
    clsXmlWrapper xml;
    QString error;
    const QString path = modEnvironment::GetFolderPath(QStringLiteral("SETTINGS_DIR")) + QStringLiteral("zyldialog.xml");
    if (!xml.loadFile(path, error) || xml.selectSingleNode(QStringLiteral("//") + section).isNull())
        zyl::vbRaise(zyl::err::UserError,
                     QStringLiteral("The dialog section ") + section + QStringLiteral(" is missing from ") + path + '.');
}

}  // namespace

void ctlProvider::AddToBuffer(zyl::Collection& buffer, const QString& key, const QVariant& value) {
    try {
        if (buffer.Exists(key)) buffer.Remove(key);
    } catch (...) {
        zyl::logSkippedStep(zyl::lcUi(), "ctlProvider:AddToBuffer", QStringLiteral("removing ") + key);
    }
    buffer.Add(value, key);
}

// ---- The manufacturer part's approved suppliers ---------------------------------------------

// A part without approved suppliers opens the dialog with the row of column names only, so
// its first supplier can be added (the original failed on the missing list and opened no
// dialog at all).
// Without a current manufacturer row (none clicked yet, or the rows read anew since) the
// command says which row it needs and ends; the original read the row -1 and ended in the
// critical-error box 381, as its tool stays enabled while the grid has rows.
void ctlProvider::UpdateItemManufSupplierLink() {
    const zyl::FlexGridModel* g = fgManufacturer()->model();
    const int row = g->Row();
    if (row < g->FixedRows() || row >= g->Rows()) {
        zyl::MsgBox(QStringLiteral("Choose the manufacturer part whose approved suppliers you want to change."),
                    zyl::vb::Information | zyl::vb::OKOnly, resString(QStringLiteral("LBL_DLG_ITEM_MANUFACTURER_SUPPLIER")));
        return;
    }
    zyl::setMousePointer(11);
    zyl::VbArray link = zyl::VbArray::make2(0, 1, 0, 3);
    link.set(0, 0, QStringLiteral("ITEM_SUPPLIERS.MANUF_ID"));
    link.set(1, 0, g->TextMatrix(row, g->ColIndex(QStringLiteral("MANUFACTURERS.FIRM_ID"))));
    link.set(0, 1, QStringLiteral("ITEM_SUPPLIERS.MANUF_CAT_NO"));
    link.set(1, 1, g->TextMatrix(row, g->ColIndex(QStringLiteral("ITEM_MNFS.MPN"))));
    link.set(0, 2, QStringLiteral("ITEM.ITEM_KEY"));
    link.set(1, 2, lnkParentValue(m_parentValues, 0));
    link.set(0, 3, QStringLiteral("ITEM.REVISION"));
    link.set(1, 3, lnkParentValue(m_parentValues, 1));
    getProviderListColumns(true);
    const QString firm = zyl::vbText(link.at(1, 0));
    const QString part = zyl::vbText(link.at(1, 1));
    m_approvedSupplier = QVariant();
    GetApprovedSupplier(firm, part);
    QVariant suppliers;
    if (zyl::IsArray(m_approvedSupplier)) {
        suppliers = getApprovedSupplierArray(firm, part);
    } else {
        zyl::VbArray names = zyl::VbArray::make2(0, 0, 0, int(m_arrApprovedSupplierCols.size()) - 1);
        for (int c = 0; c < m_arrApprovedSupplierCols.size(); ++c) names.set(0, c, m_arrApprovedSupplierCols[c]);
        suppliers = zyl::vbArray(names);
    }
    zyl::Collection buffer;
    zyl::setMousePointer(0);
    AddToBuffer(buffer, QStringLiteral("ARR_CHILD_LINK_DATA"), zyl::vbArray(link));
    AddToBuffer(buffer, QStringLiteral("ARR_SUPPIER_VALUE"), suppliers);
    AddToBuffer(buffer, QStringLiteral("PRM_MODE"), QStringLiteral("UPDATE"));
    AddToBuffer(buffer, QStringLiteral("BASE_OBJECT"), QStringLiteral("ITEM"));
    AddToBuffer(buffer, QStringLiteral("LINK_TYPE"), QStringLiteral("ITEM_SUPPLIERS"));
    AddToBuffer(buffer, QStringLiteral("LINKED_OBJECT"), QStringLiteral("SUPPLIER"));
    AddToBuffer(buffer, QStringLiteral("TYPE"), QStringLiteral("ITEM_MANUFACTURER_SUPPLIER"));

    lnkRequireSection(QStringLiteral("ITEM_MANUFACTURER_SUPPLIER"));
    m_objDialog = zyl::CreateObject(QStringLiteral("zyldialog.iclsdialog"));
    struct DialogRelease {
        std::shared_ptr<QObject>& dialog;
        ~DialogRelease() { dialog.reset(); }
    } release{m_objDialog};
    auto* dialog = qobject_cast<Iclsdialog*>(m_objDialog.get());
    if (!dialog) zyl::vbRaise(zyl::err::TypeMismatch, QStringLiteral("The dialog host has no Iclsdialog interface."));
    connect(m_objDialog.get(), SIGNAL(OnOk(QString)), this, SLOT(objDialog_OnOk(QString)));
    dialog->setCallingClass(this);
    dialog->setBuffer(buffer);
    const bool result = zyl::CBool(dialog->Showdialog(QStringLiteral("ITEM_MANUFACTURER_SUPPLIER")));
    m_objDialog.reset();
    if (result) Refresh(true);
}

// Lower-case "ok" and "warning" count as success; a refusal shows the first message of the
// first method response, or the reply's own message when it has no method response (the
// original then failed on the missing item and the error reached the dialog host).
void ctlProvider::objDialog_OnOk(const QString& strData) {
    const QString request = ManufSupplierLinkRequest(strData);
    if (!request.isEmpty()) {
        if (!m_comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab has no communication wrapper."));
        QVariantList args{request, QString(), QVariant()};
        SendRequestWith(*zyl::objectAs<IclsCommWrapper>(m_comm.data()), args);
        const QString code = zyl::vbText(args.value(1));
        if (!clsCommWrapper2::IsSuccessCode(code)) {
            zyl::setMousePointer(0);
            QString message;
            auto* response =
                qobject_cast<ICommResponse*>(zyl::commResponse(m_comm.data()));
            if (response && response->MethodResponses().Count() >= 1) {
                auto* first = qobject_cast<ICommMethodResponse*>(zyl::toObject(response->MethodResponses().item(1)));
                if (first && first->Messages().Count() >= 1)
                    message = zyl::vbText(
                        zyl::GetProperty(zyl::toObject(first->Messages().item(1)), QStringLiteral("Description")));
            }
            if (message.isEmpty()) message = zyl::vbText(args.value(2));
            if (message.isEmpty()) message = QStringLiteral("The server did not answer the request GeneralRequest.");
            zyl::MsgBox(message, zyl::vb::Exclamation | zyl::vb::OKOnly);
        }
    }
    zyl::setMousePointer(0);
}

QString ctlProvider::ManufSupplierLinkRequest(const QString& strData) {
    try {
        clsXmlWrapper xml;
        QString error;
        if (!xml.loadXml(strData, error)) return QString();
        const zyl::XmlNode root = xml.getRootNode();
        if (root.isNull()) return QString();
        QString body;
        const zyl::XmlNodeList steps = root.childNodes();
        for (int i = 0; i < steps.length(); ++i) {
            const zyl::XmlNodeList children = steps.item(i).childNodes();
            for (int j = 0; j < children.length(); ++j) body += children.item(j).xml();
        }
        const QString params =
            QStringLiteral("<PARAMS><RequestBody>") + xml.xmlEncode(body) + QStringLiteral("</RequestBody></PARAMS>");
        QObject* request = zyl::hostRequest(m_host.data());
        if (!request) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no request builder."));
        IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(request);
        requestBuilder->setparams(params);
        return requestBuilder->buildrequest(QStringLiteral("GeneralRequest"));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("clsfuncprov:ManufSupplierLinkRequest"));
        return QString();
    }
}

// ---- One link ------------------------------------------------------------------------------

void ctlProvider::UpdateProviderLink() { updateLink(0); }
void ctlProvider::UpdateItemSupplierLink() { updateLink(1); }
void ctlProvider::UpdateItemSubContractorLink() { updateLink(2); }

// When the link's stored attributes cannot be read, the command stops after the report
// instead of opening a dialog with no link data (the original put Empty into the buffer).
// A link attribute the grid shows no column of (the item collection's manufacturers show no
// "ITEM_MNFS.DATE_EFF_THRU") is left out of the rows read from the grid and comes with the
// link's stored attributes (addLinkAttrs); the original ended in the critical-error box 381,
// so the link of a row could not be changed at all. The provider's key and the link's key
// field still need their columns. After a manufacturer part got a new number, the suppliers
// are read again too: the server moved the part's supplier links to the new number.
void ctlProvider::updateLink(int which) {
    const LinkDialogKind& kind = kLinkKinds[which];
    try {
        zyl::FlexGrid* grid = which == 0 ? fgManufacturer() : which == 1 ? fgSupplier() : fgSubContractor();
        const zyl::FlexGridModel* g = grid->model();
        const int row = g->Row();
        const QString keyValue = g->TextMatrix(row, g->ColIndex(QString::fromLatin1(kind.keyField)));
        QStringList shown;  // the fields read from the grid
        int index = 0;
        for (const char* field : kind.gridFields) {
            const QString name = QString::fromLatin1(field);
            if (g->ColIndex(name) >= 0 || index == 0 || name == QLatin1String(kind.keyField)) shown << name;
            ++index;
        }
        const int count = 2 + int(shown.size());
        zyl::VbArray link = zyl::VbArray::make2(0, 1, 0, count - 1);
        link.set(0, 0, QStringLiteral("ITEM.ITEM_KEY"));
        link.set(1, 0, lnkParentValue(m_parentValues, 0));
        link.set(0, 1, QStringLiteral("ITEM.REVISION"));
        link.set(1, 1, lnkParentValue(m_parentValues, 1));
        clsDate date;
        int k = 2;
        index = 0;
        for (const char* field : kind.gridFields) {
            const QString name = QString::fromLatin1(field);
            if (!shown.contains(name)) {
                ++index;
                continue;
            }
            const int col = g->ColIndex(name);
            QVariant value = g->TextMatrix(row, col);
            if (index == kind.firstDate || index == kind.firstDate + 1) {
                // The subcontractor grid's dates are read as typed cell values.
                if (which == 2) value = g->Cell(zyl::flex::cpVariantValue, row, col);
                value = date.ToServerDate(value);
            }
            link.set(0, k, name);
            link.set(1, k, value);
            ++k;
            ++index;
        }
        const QVariant completed = addLinkAttrs(zyl::vbArray(link), m_parentKeys, m_parentValues,
                                                lnkOne(QString::fromLatin1(kind.keyField)), lnkOne(keyValue),
                                                QStringLiteral("ITEM"), QString::fromLatin1(kind.linkType));
        if (!zyl::IsArray(completed)) return;
        zyl::Collection buffer;
        AddToBuffer(buffer, QStringLiteral("ARR_CHILD_LINK_DATA"), completed);
        AddToBuffer(buffer, QStringLiteral("MODE_ACTION"), QStringLiteral("UPDATE"));
        AddToBuffer(buffer, QStringLiteral("PRM_WITHLOGIC"), true);
        AddToBuffer(buffer, QStringLiteral("PRM_MODE"), QStringLiteral("UPDATE"));
        AddToBuffer(buffer, QStringLiteral("BASE_OBJECT"), QStringLiteral("ITEM"));
        AddToBuffer(buffer, QStringLiteral("LINK_TYPE"), QString::fromLatin1(kind.linkType));
        AddToBuffer(buffer, QStringLiteral("LINKED_OBJECT"), QString::fromLatin1(kind.linkedObject));
        AddToBuffer(buffer, QStringLiteral("ARR_CHILD_LINK_DATA"), completed);
        lnkRequireSection(QString::fromLatin1(kind.section));
        std::shared_ptr<QObject> dialog = zyl::CreateObject(QStringLiteral("zyldialog.Iclsdialog"));
        Iclsdialog& host = zyl::dialogHost(dialog.get());
        host.setCallingClass(this);
        host.setBuffer(buffer);
        const QVariant done = host.Showdialog(QString::fromLatin1(kind.section));
        if (zyl::CBool(done)) {
            if (which == 0) {
                const QString firm = g->TextMatrix(row, g->ColIndex(QStringLiteral("MANUFACTURERS.FIRM_ID")));
                RefreshManufacturers();
                const int firmCol = g->ColIndex(QStringLiteral("MANUFACTURERS.FIRM_ID"));
                const int partCol = g->ColIndex(QString::fromLatin1(kind.keyField));
                bool samePart = false;
                for (int r = g->FixedRows(); r < g->Rows() && firmCol >= 0 && partCol >= 0; ++r)
                    if (g->TextMatrix(r, firmCol) == firm && g->TextMatrix(r, partCol) == keyValue) samePart = true;
                if (!samePart && m_supplierVisibility) RefreshSuppliers();
            } else if (which == 1) {
                RefreshSuppliers();
            } else {
                RefreshSubContractor();
            }
        }
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QString::fromLatin1(kind.place));
    }
}

// ---- The link's stored attributes ----------------------------------------------------------

// Three changes from the original, each because it handed the dialog wrong link data:
//   - every given row takes part in the merge, the last one too (the original left out the
//     last, so the stored comment replaced the one the grid shows);
//   - a request that fails or is refused is reported (the server's message) and the given
//     rows are answered alone (the original answered the attribute list itself as link data);
//   - names are compared without regard to case, so a stored attribute the grid shows is not
//     added a second time.
QVariant ctlProvider::addLinkAttrs(const QVariant& arrLinkData, const QVariant& arrParentKeys,
                                   const QVariant& arrParentValues, const QVariant& arrCondFields,
                                   const QVariant& arrCondValues, const QString& strBaseObject,
                                   const QString& strLinkType) {
    zyl::VbArray given;
    QString reply;
    QString code;
    QString message;
    try {
        QObject* objDef = zyl::hostObjDef(m_host.data());
        if (!objDef) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no object definitions."));
        const QVariant list = zyl::vbCollection(zyl::objectAs<IObjectDefinitions>(objDef)->getLinkAttrs(strBaseObject, strLinkType));
        const zyl::Collection attrs = list.value<zyl::Collection>();
        if (attrs.Count() < 1)
            zyl::vbRaise(zyl::err::SubscriptOutOfRange, QStringLiteral("The link ") + strLinkType + " has no attributes.");
        zyl::VbArray fields = zyl::VbArray::make2(0, attrs.Count() - 1, 0, 1);
        for (int i = 1; i <= attrs.Count(); ++i) {
            const zyl::VbArray entry = zyl::toArray(attrs.item(i));
            fields.set(i - 1, 0, entry.at(entry.lbound(1)));
        }
        given = zyl::toArray(arrLinkData);
        // A name given twice is refused before anything is sent.
        QStringList seen;
        for (int k = given.lbound(2); k <= given.ubound(2); ++k) {
            const QString name = zyl::vbText(given.at(given.lbound(1), k)).toUpper();
            if (seen.contains(name)) zyl::vbRaise(zyl::err::DuplicateKey, QStringLiteral("The field ") + name + " is given twice.");
            seen << name;
        }
        clsUtils utils;
        const QString objects = zyl::vbText(utils.getObjectsXmlForRequestWithSimpleCondition(
            strBaseObject, zyl::vbArray(fields), arrParentKeys, arrParentValues, strLinkType, arrCondFields, arrCondValues));
        QObject* request = zyl::hostRequest(m_host.data());
        if (!request) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The host has no request builder."));
        IclsRequest* requestBuilder = zyl::objectAs<IclsRequest>(request);
        requestBuilder->setobjects(objects);
        const QString built =
            requestBuilder->buildrequest(QStringLiteral("SelkoQueryLinkWithCondition"));
        if (!m_comm) zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The tab has no communication wrapper."));
        QVariantList args{built, QString(), QVariant()};
        reply = zyl::vbText(SendRequestWith(*zyl::objectAs<IclsCommWrapper>(m_comm.data()), args));
        code = zyl::vbText(args.value(1)).toUpper();
        message = zyl::vbText(args.value(2));
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlattchdoc:addLinkAttrs"));
        return QVariant();
    }

    QStringList names;
    QVariantList values;
    for (int k = given.lbound(2); k <= given.ubound(2); ++k) {
        names << zyl::vbText(given.at(given.lbound(1), k));
        values << given.at(given.lbound(1) + 1, k);
    }
    clsXmlWrapper xml;
    QString error;
    if (!clsCommWrapper2::IsSuccessCode(code)) {
        if (message.isEmpty()) message = QStringLiteral("The server did not answer the request SelkoQueryLinkWithCondition.");
        zyl::MsgBox(message, zyl::vb::Exclamation);
    } else if (xml.loadXml(reply, error)) {
        const zyl::XmlNode row = xml.selectSingleNode(QStringLiteral("//rs:data/z:row"));
        if (!row.isNull()) {
            const zyl::XmlNamedNodeMap attributes = row.attributes();
            for (int i = 0; i < attributes.length(); ++i) {
                const zyl::XmlNode attribute = attributes.item(i);
                const QString name = attribute.baseName();
                bool known = false;
                for (const QString& have : names)
                    if (have.compare(name, Qt::CaseInsensitive) == 0) known = true;
                if (known) continue;
                names << name;
                values << attribute.value();
            }
        }
    }
    zyl::VbArray result = zyl::VbArray::make2(0, 1, 0, int(names.size()) - 1);
    for (int j = 0; j < names.size(); ++j) {
        result.set(0, j, names[j]);
        result.set(1, j, values[j]);
    }
    return zyl::vbArray(result);
}

}  // namespace zylprov
