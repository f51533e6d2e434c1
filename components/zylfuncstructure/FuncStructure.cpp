#include "FuncStructure.h"

#include "zylfuncstructure.h"

#include "Automation.h"

namespace zylfuncstructure {

bool FuncStructure::LinkAsChild() {
    const zylfunclink::LinkCaller caller(m_caller);
    const QString parentType = caller.spaceObject();
    const QVariant parentKeys = caller.rowKeys();
    const QVariant parentValues = caller.rowValues();
    const QString childType = caller.text(QStringLiteral("CHILD_OBJ_TYPE"));
    const QString link = caller.linkBetween(parentType, childType, QStringLiteral("CHILD_LINKS"));
    QList<zylfunclink::LinkToMake> links;
    for (const QVariant& values : zylfunclink::valueArrays(caller.param(QStringLiteral("ARR_CHILD_VALUES"))))
        links << zylfunclink::LinkToMake{parentType, parentKeys, parentValues, childType,
                                         caller.param(QStringLiteral("ARR_CHILD_KEYS")), values, link, {}, {},
                                         zylfunclink::labelOf(values)};
    return send(caller, links);
}

}  // namespace zylfuncstructure

void registerZylFuncStructureComponent() {
    zyl::registerComponent(QStringLiteral("zylfuncstructure.Iclsfuncstructure"),
                           [] { return std::make_shared<zylfuncstructure::FuncStructure>(); });
}
