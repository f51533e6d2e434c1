// ctlWorkspace: the link source and the copy (the selected rows put on the object
// clipboard), the object texts of given objects, the readers of key values in replies, and
// the link commands that link the selected source to the selected row.

#include "ctlWorkspace.h"

#include "ctlMainPane.h"

#include "ModGeneral.h"
#include "modUserText.h"
#include "clsClipboard.h"
#include "clsXmlWrapper.h"
#include "modOleDragDrop.h"

#include "Collection.h"
#include "Dialogs.h"
#include "Dispatch.h"
#include "ResourceTexts.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlNodeList.h"

namespace zylsp {

namespace {

// The object clipboard's source: what the link commands read before linking.
struct LinkSourceRead {
    bool present = false;  // a payload without the copy mark
    QString payload;
    QString type;
    QVariant keyNames;
    QVariant values;  // a collection of key-value arrays
};

// Reading-the-source steps 2 to 4: nothing when the clipboard holds no payload or a copy.
LinkSourceRead readLinkSource() {
    LinkSourceRead source;
    clsClipboard clipboard;
    QString format;
    if (!clipboard.GetClipboardFormat(format)) return source;
    clipboard.GetClipboardObjects(source.payload, format);
    QString status;
    const bool copy = clipboard.ParseFormatName(QString(), format, source.type, status);
    if (copy) return source;
    zyl::Collection values;
    QString type;
    modOleDragDrop::GetObjectsFromXML(source.payload, source.keyNames, values, type);
    // Deviation: a payload that holds no readable object ends the command with a message
    // (its trap) instead of linking with empty keys.
    if (type.isEmpty() || values.Count() == 0)
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("The selected source holds no object."));
    source.type = type;
    source.values = zyl::vbCollection(values);
    source.present = true;
    return source;
}

// The main pane's key names and values of the selected row; values Null when none is.
void linkSourceTarget(ctlMainPane* mainPane, const QString& type, QVariant& keys, QVariant& values) {
    QVariant labels;
    mainPane->GetKeysLabelsValuesForTree(type, keys, labels, values);
}

// The object element of the link source: the type and the key values are encoded once (the
// key names are element names).
QString linkSourceObjectElement(const QString& type, const zyl::VbArray& keys, const zyl::VbArray& values) {
    clsXmlWrapper xml;
    const QChar q = QLatin1Char('"');
    QString keyXml;
    for (int j = keys.lbound(); j <= keys.ubound(); ++j)
        keyXml += QStringLiteral("<") + zyl::vbText(keys.at(j)) + QStringLiteral(" Value = ") + q +
                  xml.xmlEncode(zyl::vbText(values.at(values.lbound() + j - keys.lbound()))) + q + QStringLiteral(" />");
    return QStringLiteral("<ZYL_PDM_OBJECT><SOURCE Value = ") + q + QStringLiteral("ZylSpace") + q +
           QStringLiteral(" /> <OBJECT_TYPE Value = ") + q + xml.xmlEncode(type) + q + QStringLiteral(" /> <KEYS>") + keyXml +
           QStringLiteral("</KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>");
}

}  // namespace

// ---- Link source and copy --------------------------------------------------------------------

void ctlWorkspace::SelectSource() { m_mainPane->SelectSourceFromMain(); }

void ctlWorkspace::CopyObject() { m_mainPane->SelectSourceFromMain(true); }

QString ctlWorkspace::createXmlBySelectedObject(const QVariant& arrKeys, const QVariant& colValues,
                                                const QString& strObjectType) {
    try {
        if (!zyl::IsArray(arrKeys))
            return m_mainPane->createXmlBySelObjFromMain();
        const zyl::VbArray keys = zyl::toArray(arrKeys);
        const zyl::Collection list = zyl::toCollection(colValues);
        QString result;
        for (int i = 2; i <= list.Count(); ++i) {
            const zyl::VbArray values = zyl::toArray(list.item(i));
            if (values.ubound() - values.lbound() < keys.ubound() - keys.lbound())
                zyl::vbRaise(zyl::err::SubscriptOutOfRange);
            result += linkSourceObjectElement(strObjectType, keys, values);
        }
        return result;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:createXmlBySelectedObject"));
        return QString();
    }
}

QString ctlWorkspace::getValuesFromXml(const QString& strXml, const QVariant& arrNames, QVariant& arrValues) {
    clsXmlWrapper doc;
    QString errText;
    if (!doc.loadXml(strXml, errText)) return QString();
    const zyl::VbArray names = zyl::toArray(arrNames);
    zyl::VbArray values = zyl::toArray(arrValues);
    for (int i = names.lbound(); i <= names.ubound(); ++i) {
        const zyl::XmlNode node = doc.selectSingleNode(QStringLiteral("//") + zyl::vbText(names.at(i)));
        if (!node.isNull()) values.set(i, node.text());
    }
    arrValues = zyl::vbArray(values);
    return QString();
}

QVariant ctlWorkspace::getMethodResultValues(const QString& strXml, const QString& strMethodID,
                                             const QVariant& arrNames) {
    clsXmlWrapper doc;
    QString errText;
    if (!doc.loadXml(strXml, errText)) return QVariant();
    const zyl::VbArray names = zyl::toArray(arrNames);
    zyl::VbArray result = zyl::VbArray::make1(0, names.ubound());
    const zyl::XmlNodeList responses = doc.selectNodes(QStringLiteral("//MethodResponse"));
    for (int i = 0; i < responses.length(); ++i) {
        const zyl::XmlNode response = responses.item(i);
        const zyl::XmlNode id = response.selectSingleNode(QStringLiteral("MethodID"));
        if (id.isNull() || id.text() != strMethodID) continue;
        const zyl::XmlNode deResult = response.selectSingleNode(QStringLiteral("DeResult"));
        if (deResult.isNull()) break;
        const zyl::XmlNode first = deResult.selectSingleNode(QStringLiteral("*"));
        for (int j = 0; j <= names.ubound() && !first.isNull(); ++j) {
            const zyl::XmlNode value = first.selectSingleNode(zyl::vbText(names.at(j)));
            if (!value.isNull()) result.set(j, value.text());
        }
        break;
    }
    return zyl::vbArray(result);
}

// ---- Linking the selected source -----------------------------------------------------------

void ctlWorkspace::LinkSourceAsChild() { LinkSelectedSource(QStringLiteral("parent-child")); }
void ctlWorkspace::LinkSourceAsMaterial() { LinkSelectedSource(QStringLiteral("material")); }
void ctlWorkspace::LinkSourceAsAttch() { LinkSelectedSource(QStringLiteral("Attch")); }
void ctlWorkspace::LinkSourceAsCustomer() { LinkSourceBusinessPartner(0); }
void ctlWorkspace::LinkSourceAsManufacturer() { LinkSourceBusinessPartner(1); }
void ctlWorkspace::LinkSourceAsSupplier() { LinkSourceBusinessPartner(2); }
void ctlWorkspace::LinkSourceAsSubContractor() { LinkSourceBusinessPartner(3); }

void ctlWorkspace::LinkSourceAsRef() {
    const LinkSourceRead source = readLinkSource();
    if (!source.present) return;
    if (refuseLinkFromFrozenRow()) return;
    LinkReference(source.keyNames, source.values, source.type);
}

// Deviation: the source is not linked to a row whose revision is not in work (the server
// refuses such a link after the link dialog was filled in): one sentence says why, nothing is
// asked. True when refused.
bool ctlWorkspace::refuseLinkFromFrozenRow() {
    const QString frozen = rowTakesNoNewLinks();
    if (frozen.isEmpty())
        return false;
    ModGeneral::SetMousePointer(0);
    zyl::MsgBox(strResString2(QStringLiteral("MSG_LINK_NOT_MADE"), {frozen}), zyl::vb::Exclamation | zyl::vb::OKOnly);
    return true;
}

// Deviation: the self-link check compares the key values that both objects have (one for a
// type with a single key, two otherwise) instead of failing on a second value that is not
// there.
void ctlWorkspace::LinkSelectedSource(const QString& strLinkType) {
    try {
        ModGeneral::SetMousePointer(11);
        const LinkSourceRead source = readLinkSource();
        if (!source.present) {
            ModGeneral::SetMousePointer(0);
            return;
        }
        const QString spaceObject = SpaceObject();
        QVariant targetKeys, targetValues;
        linkSourceTarget(m_mainPane, spaceObject, targetKeys, targetValues);
        if (!zyl::IsArray(targetValues)) {
            ModGeneral::SetMousePointer(0);
            return;
        }
        const zyl::Collection values = zyl::toCollection(source.values);
        const zyl::VbArray first = zyl::toArray(values.item(1));
        const zyl::VbArray target = zyl::toArray(targetValues);
        auto value = [](const zyl::VbArray& a, int i) { return zyl::vbText(a.at(a.lbound() + i)); };
        const int count = [&] {
            const int firstCount = first.ubound() - first.lbound() + 1;
            const int targetCount = target.ubound() - target.lbound() + 1;
            return std::min({firstCount, targetCount, spaceObject == QLatin1String("EO") ? 1 : 2});
        }();
        if (source.type == spaceObject && count > 0) {
            bool same = true;
            for (int i = 0; i < count && same; ++i) same = value(first, i) == value(target, i);
            if (same) {
                ModGeneral::SetMousePointer(0);
                QObject* res = zyl::toObject(hostValue("objSharedRes"));
                QVariantList textArgs;
                QVariantList titleArgs{QStringLiteral("MSG_IORLO_LINK_SELF")};
                if (spaceObject != QLatin1String("EO") && count == 2)
                    textArgs = {QStringLiteral("MSG_LINK_SELF5"), value(first, 0), value(first, 1), value(target, 0),
                                value(target, 1)};
                else
                    textArgs = {QStringLiteral("MSG_LINK_SELF"), value(first, 0), value(target, 0)};
                const QString text = zyl::resText(res, textArgs.takeFirst().toString(), textArgs);
                const QString title = zyl::resText(res, titleArgs.takeFirst().toString(), titleArgs);
                zyl::MsgBox(text, zyl::vb::Exclamation | zyl::vb::OKOnly, title);
                return;
            }
        }

        if (refuseLinkFromFrozenRow())
            return;
        // Deviation: "as child" links a child of the window's own type and "as material" a
        // material, exactly as the captions say: a source of another type is refused in a
        // sentence (the commands are disabled then, their tips saying why), where "as child"
        // made a reference of it and "as material" sent a material link to an item.
        const QString refusal =
            strLinkType == QLatin1String("parent-child") && source.type != spaceObject
                ? strResString2(QStringLiteral("MSG_LINK_TOOL_PARTNER_SOURCE"),
                                {modUserText::ObjectText(source.type, first.toStringList()), ownToolTip(QStringLiteral("ID_Lnk_SelSrc_AsRef"))})
            : strLinkType == QLatin1String("material") && source.type != QLatin1String("MATERIAL")
                ? strResString2(QStringLiteral("MSG_LINK_TOOL_OTHER_SOURCE"),
                                {modUserText::ObjectText(source.type, first.toStringList()), strResString2(QStringLiteral("LBL_LINK_TOOL_A_MATERIAL"))})
                : QString();
        if (!refusal.isEmpty()) {
            ModGeneral::SetMousePointer(0);
            zyl::MsgBox(strResString2(QStringLiteral("MSG_LINK_NOT_MADE"), {refusal}), zyl::vb::Exclamation | zyl::vb::OKOnly);
            return;
        }
        bool result = false;
        QString actionId;
        QString sourceType = source.type;
        if (strLinkType == QLatin1String("Attch")) {
            actionId = QStringLiteral("LinkSourceAsAttch");
            QVariant list = source.values;
            result = linkBpToObject(source.keyNames, list, sourceType);
        } else if (strLinkType == QLatin1String("material")) {
            actionId = QStringLiteral("LinkSourceAsMaterial");
            const QVariant linkData = getMaterialLinkDataFromXml(source.payload);
            const QVariant parentKeys = getKeysForObject(spaceObject);
            const QVariant parentValues = getValuesFromTree(parentKeys);
            result = LinkMaterial(parentKeys, parentValues, source.keyNames, source.values, sourceType, linkData);
        } else if (strLinkType == QLatin1String("parent-child")) {
            actionId = QStringLiteral("LinkSourceAsChild");
            if (sourceType == QLatin1String("ITEM")) {
                const QVariant linkData = getItemLinkDataFromXml(source.payload);
                const QVariant parentKeys = getKeysForObject(spaceObject);
                const QVariant parentValues = getValuesFromTree(source.keyNames);
                result = LinkItemAsChild(parentKeys, parentValues, source.keyNames, source.values, sourceType, linkData);
            } else {
                result = LinkAsChild(source.keyNames, source.values, sourceType);
            }
        }
        if (m_strMainType == QLatin1String("STRUCTURE") && strLinkType == QLatin1String("parent-child") && result) {
            GetNextLevel();
            m_mainPane->SelectRow(value(first, 0));
        }
        if (result) RefreshWorkSpace(ALL_REFRESH_RESTORE, rrObjectChanged, actionId);
        ModGeneral::SetMousePointer(0);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:LinkSelectedSource"));
        SetUIDefParam();
    }
}

// Deviation: each of the four commands links only the partner its caption names (0 a
// customer, 1 a manufacturer, 2 a supplier, 3 a subcontractor). They all linked the source by
// its type, whichever was chosen, so that "Link the source as manufacturer" made a
// subcontractor link without a word; a partner of another kind is now refused in a sentence
// (the commands are disabled then, with the reason in their tips, so this is met only through
// a call by name).
void ctlWorkspace::LinkSourceBusinessPartner(qint16 partnerKind) {
    static const char* const kinds[] = {"CUSTOMER", "MANUFACTURERS", "SUPPLIER", "SUB_CONTRACTOR"};
    try {
        ModGeneral::SetMousePointer(11);
        const LinkSourceRead source = readLinkSource();
        const QString wanted = partnerKind >= 0 && partnerKind < 4 ? QString::fromLatin1(kinds[partnerKind]) : QString();
        if (source.present && source.type != wanted && !partnerToolFor(source.type).isEmpty()) {
            ModGeneral::SetMousePointer(0);
            const zyl::VbArray first = zyl::toArray(zyl::toCollection(source.values).item(1));
            zyl::MsgBox(strResString2(QStringLiteral("MSG_LINK_PARTNER_OTHER_KIND"),
                                      {modUserText::ObjectText(source.type, first.toStringList()),
                                       strResString2(QStringLiteral("LBL_LINK_TOOL_A_") + wanted)}),
                        zyl::vb::Exclamation | zyl::vb::OKOnly);
            return;
        }
        if (source.present && source.type == wanted) {
            QVariant targetKeys, targetValues;
            linkSourceTarget(m_mainPane, SpaceObject(), targetKeys, targetValues);
            if (zyl::IsArray(targetValues)) {
                bool result = false;
                QString actionId;
                const bool supplierPartNo = zyl::CBool(hostValue("SupplierPartNo"));
                const int sourceCount = zyl::toCollection(source.values).Count();
                // The flags of the customer and the manufacturer follow SupplierPartNo, as
                // the link commands were written; LinkCustomerWizard itself requires
                // CustomerPartNo.
                if (source.type == QLatin1String("MANUFACTURERS")) {
                    actionId = QStringLiteral("LinkSourceAsManufacturer");
                    result = LinkManufacturerWizard(targetKeys, targetValues, source.keyNames, source.values, source.type,
                                                    supplierPartNo && sourceCount == 1);
                } else if (source.type == QLatin1String("CUSTOMER")) {
                    actionId = QStringLiteral("LinkSourceAsCustomer");
                    result = LinkCustomerWizard(targetKeys, targetValues, source.keyNames, source.values, source.type,
                                                supplierPartNo);
                } else if (source.type == QLatin1String("SUPPLIER")) {
                    actionId = QStringLiteral("LinkSourceAsSupplier");
                    result = LinkSupplier(targetKeys, targetValues, source.keyNames, source.values, source.type);
                } else if (source.type == QLatin1String("SUB_CONTRACTOR")) {
                    actionId = QStringLiteral("LinkSourceAsSubContractor");
                    result = LinkSubContractor(targetKeys, targetValues, source.keyNames, source.values, source.type);
                }
                if (result) RefreshWorkSpace(PROPERTYPANE_REFRESH_RESTORE, rrObjectChanged, actionId);
            }
        }
        ModGeneral::SetMousePointer(0);
    } catch (...) {
        ModGeneral::SetMousePointer(0);
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("ctlWorkspace:LinkSourceBusinessPartner"));
        SetUIDefParam();
    }
}

QVariant ctlWorkspace::CreateNewBusinessPartnerLink(const QString& strBusinessPartnerType) {
    try {
        if (strBusinessPartnerType == QLatin1String("MANUFACTURERS")) LinkSourceAsManufacturer();
        else if (strBusinessPartnerType == QLatin1String("CUSTOMER")) LinkSourceAsCustomer();
        else if (strBusinessPartnerType == QLatin1String("SUB_CONTRACTOR")) LinkSourceAsSubContractor();
        else if (strBusinessPartnerType == QLatin1String("SUPPLIER")) LinkSourceAsSupplier();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("CreateNewBusinessPartnerLink"));
    }
    return QVariant();
}

}  // namespace zylsp
