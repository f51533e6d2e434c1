#include "modSpaceRes.h"

#include "ModGeneral.h"
#include "clsResWrapper.h"

#include "Dispatch.h"
#include "Variant.h"

namespace modSpaceRes {

QString strResString(const QString& key) {
    if (QObject* shared = ModGeneral::SharedRes())
        return zyl::CStr(zyl::CallByName(shared, QStringLiteral("strResString"), QVariantList{key}));
    clsResWrapper resources;
    return resources.strResString(key);
}

}  // namespace modSpaceRes
