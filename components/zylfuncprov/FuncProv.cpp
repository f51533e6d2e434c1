#include "FuncProv.h"

#include "zylfuncprov.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Variant.h"

namespace zylfuncprov {

bool FuncProv::LinkCustomer(QVariant& flag) {
    return linkPartners(zyl::CBool(flag) ? QStringLiteral("CUSTOMER_CAT_NO") : QString());
}
bool FuncProv::LinkManufacture(QVariant& flag) {
    return linkPartners(zyl::CBool(flag) ? QStringLiteral("MPN") : QString());
}
bool FuncProv::LinkSupplier() { return linkPartners(QString()); }
bool FuncProv::LinkSubContractor() { return linkPartners(QString()); }

bool FuncProv::linkPartners(const QString& partNoAttr) {
    const zylfunclink::LinkCaller caller(m_caller);
    QList<zyl::Collection> partners;
    if (caller.has(QStringLiteral("MULTI_BUFFERS"))) {
        const zyl::Collection buffers = zyl::toCollection(caller.param(QStringLiteral("MULTI_BUFFERS")));
        for (int i = 1; i <= buffers.Count(); ++i) partners << zyl::toCollection(buffers.item(i));
    } else {
        zyl::Collection one;
        for (const char* name : {"ARR_CHILD_LINK_DATA", "BASE_OBJECT", "LINK_TYPE", "LINKED_OBJECT"})
            one.Add(caller.param(QString::fromLatin1(name)), QString::fromLatin1(name));
        partners << one;
    }
    QList<zylfunclink::LinkToMake> links;
    for (const zyl::Collection& p : partners) {
        const zyl::VbArray table = zyl::toArray(p.item(QStringLiteral("ARR_CHILD_LINK_DATA")));
        const QString baseType = zyl::vbText(p.item(QStringLiteral("BASE_OBJECT")));
        const QString type = zyl::vbText(p.item(QStringLiteral("LINKED_OBJECT")));
        QString link = zyl::vbText(p.item(QStringLiteral("LINK_TYPE")));
        if (link.isEmpty()) link = QStringLiteral("REFERENCE_LINK");
        const QVariant baseKeys = zyl::vbArray(zyl::VbArray::fromList({table.at(0, 0), table.at(0, 1)}));
        const QVariant baseValues = zyl::vbArray(zyl::VbArray::fromList({table.at(1, 0), table.at(1, 1)}));
        const QVariant partnerKeys = zyl::vbArray(zyl::VbArray::fromList({table.at(0, 2)}));
        const QVariant partnerValues = zyl::vbArray(zyl::VbArray::fromList({table.at(1, 2)}));
        zylfunclink::LinkToMake l{baseType, baseKeys, baseValues, type, partnerKeys, partnerValues, link, {}, {},
                                  zyl::vbText(table.at(1, 2))};
        if (!partNoAttr.isEmpty()) {
            const std::optional<QString> partNo = zyl::dialogs().inputBox(
                caller.res(QStringLiteral("MSG_PARTNER_PART_NO"), l.label, zylfunclink::labelOf(baseValues)),
                caller.res(QStringLiteral("TTL_PARTNER_PART_NO")), QString());
            if (!partNo) return false;
            if (!partNo->trimmed().isEmpty()) {
                l.attrNames << link + QLatin1Char('.') + partNoAttr;
                l.attrValues << partNo->trimmed();
            }
        }
        links << l;
    }
    return send(caller, links, true);
}

}  // namespace zylfuncprov

void registerZylFuncProvComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncprov.Iclsfuncprov"), [] { return std::make_shared<zylfuncprov::FuncProv>(); });
}
