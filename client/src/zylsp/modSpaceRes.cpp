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

QString strResString(const QString& key, const QStringList& values) {
    QVariantList args;
    for (const QString& value : values) args << value;
    if (QObject* shared = ModGeneral::SharedRes()) {
        // By name: up to eight values, the rest left out.
        QVariantList call{key};
        for (int i = 0; i < 8; ++i) call << (i < args.size() ? args.at(i) : zyl::vbMissing());
        return zyl::CStr(zyl::CallByName(shared, QStringLiteral("strResString"), call));
    }
    clsResWrapper resources;
    return resources.strResString(key, args);
}

}  // namespace modSpaceRes
