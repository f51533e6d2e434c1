// ctlWorkspace: business-partner links (manufacturers, customers, suppliers, subcontractors
// of the selected object, through the provider plug-in) and the link-data lists that the
// item and material link routines hand to their plug-ins.

#include "ctlWorkspace.h"
#include "ObjectAs.h"
#include "IObjectDefinitions.h"

#include "ModGeneral.h"
#include "clsXmlWrapper.h"
#include "modOleDragDrop.h"

#include "Collection.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlNodeList.h"

namespace zylsp {

namespace {

// Prepares and runs partner links, and builds the tables that describe dropped items and
// materials. A partner command passes through runPartnerLink, which has setReferenceLinkParams
// fill Buffer, calls the provider plug-in only if that succeeded, and resets Buffer in either
// case. The link-data methods touch no Buffer: they cut the payload into one piece per object and
// return a collection with one table per piece, in payload order. LinkItemAsChild and LinkMaterial
// depend on that order, since they pair the tables with the key values by position.
const QString kProvPlugin = QStringLiteral("zylfuncprov.Iclsfuncprov");

// A two-row table (row 0 names, row 1 values) of the columns given.
QVariant linkDataTable(const QStringList& names, const QStringList& values) {
    // The bounds are inclusive: two names give rows 0 to 1 and columns 0 to 1. Both lists must
    // have the same length, because the loop counts the names and reads the values at the same
    // index.
    zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, int(names.size()) - 1);
    for (int c = 0; c < names.size(); ++c) {
        table.set(0, c, names.at(c));
        table.set(1, c, values.at(c));
    }
    return zyl::vbArray(table);
}

// The "FIELDS" elements of a dropped-objects text, in document order. A text that is not
// XML raises (the calling command reports it), so a broken payload links nothing.
QStringList linkDataFieldsOf(const QString& xmlData) {
    clsXmlWrapper doc;
    QString errText;
    // XML allows a single root element, so the added <x> lets a payload of several sibling
    // elements load. The payload must therefore not start with an XML declaration, which is only
    // valid at the very beginning of a text.
    if (!doc.loadXml(QStringLiteral("<x>") + xmlData + QStringLiteral("</x>"), errText))
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("The dropped objects cannot be read: ") + errText);
    QStringList fields;
    const zyl::XmlNodeList nodes = doc.selectNodes(QStringLiteral("//FIELDS"));
    // Every element is returned as a text of its own, so a later search for a field stays within
    // one object. The node list counts from 0, unlike the collections.
    for (int i = 0; i < nodes.length(); ++i) fields << nodes.item(i).xml();
    return fields;
}

QString linkDataValue(const QString& fieldsXml, const QString& name) {
    // Starts empty, so a field for which GetNodeText sets nothing reads as empty text.
    QString value;
    modOleDragDrop::GetNodeText(fieldsXml, name, value);
    return value;
}

}  // namespace

// ---- Partner links ---------------------------------------------------------------------

namespace {

// One partner operation: the precondition was checked by the caller; parameters, plug-in,
// member (with the flag by reference where it takes one), reset on every way out.
bool runPartnerLink(ctlWorkspace* ws, const QVariant& baseKeys, const QVariant& baseValues,
                    const QVariant& linkedKeys, const QVariant& linkedValues, const QString& linkedType,
                    const QString& member, const bool* flag, const QString& place) {
    bool result = false;
    try {
        // On false the plug-in is not called and no message appears, since setReferenceLinkParams
        // has already logged the reason.
        if (ws->setReferenceLinkParams(baseKeys, baseValues, linkedKeys, linkedValues, linkedType)) {
            QVariantList args;
            // A null flag means that the member takes no argument, which is different from passing
            // false.
            if (flag) args << *flag;
            result = ws->callFunctionPlugin(kProvPlugin, member, args).done;
        }
        // Also needed after a failed preparation, which may have stored some of the parameters.
        ws->SetUIDefParam();
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), place);
        ws->SetUIDefParam();
        result = false;
    }
    return result;
}

}  // namespace

bool ctlWorkspace::LinkCustomerWizard(const QVariant& baseKeys, const QVariant& baseValues,
                                      const QVariant& linkedKeys, const QVariant& linkedValues,
                                      const QString& linkedType, bool flag) {
    // The host's setting decides before anything is stored. This line is outside the trap of
    // runPartnerLink, so an error in reading the setting goes to the caller.
    if (!zyl::CBool(hostValue("CustomerPartNo")))
        return false;
    return runPartnerLink(this, baseKeys, baseValues, linkedKeys, linkedValues, linkedType,
                          QStringLiteral("LinkCustomer"), &flag, QStringLiteral("ctlworkspace:LinkCustomerWizard"));
}

// Unlike customers and suppliers, manufacturers are linked without asking a host setting first.
bool ctlWorkspace::LinkManufacturerWizard(const QVariant& baseKeys, const QVariant& baseValues,
                                          const QVariant& linkedKeys, const QVariant& linkedValues,
                                          const QString& linkedType, bool flag) {
    return runPartnerLink(this, baseKeys, baseValues, linkedKeys, linkedValues, linkedType,
                          QStringLiteral("LinkManufacture"), &flag, QStringLiteral("ctlworkspace:LinkCustomerWizard"));
}

bool ctlWorkspace::LinkSupplier(const QVariant& baseKeys, const QVariant& baseValues, const QVariant& linkedKeys,
                                const QVariant& linkedValues, const QString& linkedType) {
    // Same kind of gate as for customers, with the supplier's own setting; when it is off the
    // result is false, without a message.
    if (!zyl::CBool(hostValue("SupplierPartNo")))
        return false;
    return runPartnerLink(this, baseKeys, baseValues, linkedKeys, linkedValues, linkedType,
                          QStringLiteral("LinkSupplier"), nullptr, QStringLiteral("ctlworkspace:LinkSupplier"));
}

// Neither a host setting nor a flag is involved; the outcome depends on the parameters and the
// plug-in alone.
bool ctlWorkspace::LinkSubContractor(const QVariant& baseKeys, const QVariant& baseValues,
                                     const QVariant& linkedKeys, const QVariant& linkedValues,
                                     const QString& linkedType) {
    return runPartnerLink(this, baseKeys, baseValues, linkedKeys, linkedValues, linkedType,
                          QStringLiteral("LinkSubContractor"), nullptr, QStringLiteral("ctlworkspace:LinkSubContractor"));
}

// Fills Buffer for one partner or several and returns whether that worked. It never calls the
// plug-in and does not reset Buffer; both are left to the caller.
bool ctlWorkspace::setReferenceLinkParams(const QVariant& baseKeys, const QVariant& baseValues,
                                          const QVariant& linkedKeys, const QVariant& linkedValues,
                                          const QString& linkedType) {
    try {
        const QString linkType = zyl::CStr(zyl::objectAs<IObjectDefinitions>(zyl::toObject(hostValue("objOBJ_def")))
                                               ->getLinkBetween2Obj(SpaceObject(), linkedType, QStringLiteral("REFERENCE_LINK")));
        const zyl::VbArray names = zyl::toArray(baseKeys);
        const zyl::VbArray values = zyl::toArray(baseValues);
        const zyl::VbArray linkedNames = zyl::toArray(linkedKeys);
        const zyl::Collection linked = zyl::toCollection(linkedValues);
        // The partner-link table of one partner: the base object's first two keys and the
        // partner's first key.
        auto table = [&](const QVariant& partnerValues) {
            const zyl::VbArray partner = zyl::toArray(partnerValues);
            // With base keys K1, K2 holding A, 3 and a partner key P holding V, row 0 is K1, K2, P
            // and row 1 is A, 3, V. The base object must have at least two keys; further ones are
            // ignored.
            zyl::VbArray t = zyl::VbArray::make2(0, 1, 0, 2);
            t.set(0, 0, names.at(names.lbound()));
            t.set(0, 1, names.at(names.lbound() + 1));
            t.set(0, 2, linkedNames.at(linkedNames.lbound()));
            t.set(1, 0, values.at(values.lbound()));
            t.set(1, 1, values.at(values.lbound() + 1));
            t.set(1, 2, partner.at(partner.lbound()));
            return zyl::vbArray(t);
        };
        if (linked.Count() < 2) {
            const QVariant first = table(linked.item(1));  // an empty list fails here: nothing is linked
            SetWorkspaceParam(QStringLiteral("ARR_CHILD_LINK_DATA"), first);
            SetWorkspaceParam(QStringLiteral("PRM_MODE"), QStringLiteral("CREATE"));
            SetWorkspaceParam(QStringLiteral("BASE_OBJECT"), SpaceObject());
            SetWorkspaceParam(QStringLiteral("LINK_TYPE"), linkType);
            SetWorkspaceParam(QStringLiteral("LINKED_OBJECT"), linkedType);
        } else {
            // All collections are built before the one call that stores them, so an error at the
            // third partner leaves none of the first two in Buffer.
            zyl::Collection buffers;
            for (int i = 1; i <= linked.Count(); ++i) {
                zyl::Collection one;
                one.Add(table(linked.item(i)), QStringLiteral("ARR_CHILD_LINK_DATA"));
                one.Add(QStringLiteral("CREATE"), QStringLiteral("PRM_MODE"));
                one.Add(SpaceObject(), QStringLiteral("BASE_OBJECT"));
                one.Add(linkType, QStringLiteral("LINK_TYPE"));
                one.Add(linkedType, QStringLiteral("LINKED_OBJECT"));
                // Set only in the collections for several partners; the single case has no such
                // entry.
                one.Add(true, QStringLiteral("PRM_MULTI_BUFFERS"));
                buffers.Add(zyl::vbCollection(one));
            }
            SetWorkspaceParam(QStringLiteral("MULTI_BUFFERS"), zyl::vbCollection(buffers));
        }
        return true;
    } catch (...) {
        // The error ends here as a log entry, and the caller sees nothing but false.
        qCInfo(zyl::lcWorkspace()) << "ctlWorkspace:setReferenceLinkParams: no parameters stored:"
                                   << zyl::currentError().description();
        return false;
    }
}

// ---- Link data ---------------------------------------------------------------------------

QVariant ctlWorkspace::getItemLinkDataFromXml(const QString& xmlData) {
    // One table per FIELDS element; a payload without any gives an empty collection.
    zyl::Collection list;
    for (const QString& fields : linkDataFieldsOf(xmlData)) {
        QStringList names{QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.ITEM_NAME")};
        QStringList values{linkDataValue(fields, names.at(0)), linkDataValue(fields, names.at(1))};
        // Blank optional fields get no column, so a table has two to four columns. With no find
        // number and a quantity of 4, QUANTITY is in column 2, where FIND_NO would otherwise be:
        // look these columns up by the names in row 0, not by position.
        for (const QString& optional : {QStringLiteral("CHILD_LINKS.FIND_NO"), QStringLiteral("CHILD_LINKS.QUANTITY")}) {
            const QString value = linkDataValue(fields, optional);
            if (!value.trimmed().isEmpty()) {
                names << optional;
                // Trimming serves only the test for blank; the value is stored as it was read.
                values << value;
            }
        }
        list.Add(linkDataTable(names, values));
    }
    return zyl::vbCollection(list);
}

QVariant ctlWorkspace::getMaterialLinkDataFromXml(const QString& xmlData) {
    zyl::Collection list;
    // A material without a unit still gets its table, with an empty value, so that position i
    // keeps matching the i-th object. LinkMaterial reads the unit from column 0, so this column
    // must stay first.
    for (const QString& fields : linkDataFieldsOf(xmlData))
        list.Add(linkDataTable({QStringLiteral("MATERIAL.UNIT")}, {linkDataValue(fields, QStringLiteral("MATERIAL.UNIT"))}));
    return zyl::vbCollection(list);
}

// Builds the same shape from known key values instead of a payload: a collection of one table,
// which fits the single-object branch of LinkItemAsChild. Only the first key value is used, and
// there are no find number or quantity columns.
QVariant ctlWorkspace::getItemLinkDataFromValues(const QVariant& keyValues, const QString& itemName) {
    const zyl::VbArray values = zyl::toArray(keyValues);
    zyl::Collection list;
    list.Add(linkDataTable({QStringLiteral("ITEM.ITEM_KEY"), QStringLiteral("ITEM.ITEM_NAME")},
                           {zyl::vbText(values.at(values.lbound())), itemName}));
    return zyl::vbCollection(list);
}

}  // namespace zylsp
