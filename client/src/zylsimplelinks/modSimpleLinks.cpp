/*
 * Looks up object definitions through a wrapper that lives for one call, so no state is shared
 * between lookups; an exception ends in the log and an invalid QVariant, which callers must check
 * for.
 */
#include "modSimpleLinks.h"

#include "clsObjDefWrapper2.h"

#include "Logging.h"

Q_LOGGING_CATEGORY(lcSimpleLinks, "zyl.simplelinks")

namespace modSimpleLinks {

QVariant getObjectKeys(const QString& strObjectType) {
    try {
        clsObjDefWrapper2 objDef;
        return objDef.getObjectKeys(strObjectType);
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ModGeneral:getObjectKeys", QStringLiteral("keys of ") + strObjectType);
        return QVariant();
    }
}

QVariant getLinkBetween2ObjRef(const QString& strObjectType, const QString& strLinkedType) {
    try {
        clsObjDefWrapper2 objDef;
        // The link kind is fixed here, whereas ctlSimpleLinks::linkBetween takes it as an argument
        // and lets exceptions through.
        return objDef.getLinkBetween2Obj(strObjectType, strLinkedType, QStringLiteral("REFERENCE_LINK"));
    } catch (...) {
        zyl::logSkippedStep(lcSimpleLinks(), "ModGeneral:getLinkBetween2ObjRef",
                            QStringLiteral("link between ") + strObjectType + QStringLiteral(" and ") + strLinkedType);
        return QVariant();
    }
}

}  // namespace modSimpleLinks
