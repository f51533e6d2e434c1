#include "FuncBp.h"

#include "zylfuncbp.h"

#include "Automation.h"

namespace zylfuncbp {

bool FuncBp::linkBpTobject() {
    const zylfunclink::LinkCaller caller(m_caller);
    const QString orderType = caller.spaceObject();
    const QVariant orderKeys = caller.rowKeys();
    const QVariant orderValues = caller.rowValues();
    const QString type = caller.text(QStringLiteral("REF_OBJ_TYPE"));
    const QString link = QStringLiteral("RELATED_") + type;
    QList<zylfunclink::LinkToMake> links;
    for (const QVariant& values : zylfunclink::valueArrays(caller.param(QStringLiteral("ARR_REF_VALUES"))))
        links << zylfunclink::LinkToMake{orderType, orderKeys, orderValues, type, caller.param(QStringLiteral("ARR_REF_KEYS")),
                                         values, link, {link + QStringLiteral(".LOCK_TYPE")}, {QStringLiteral("Unlocked")},
                                         zylfunclink::labelOf(values)};
    return send(caller, links);
}

}  // namespace zylfuncbp

void registerZylFuncBpComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncbp.Iclsfuncbp"), [] { return std::make_shared<zylfuncbp::FuncBp>(); });
}
