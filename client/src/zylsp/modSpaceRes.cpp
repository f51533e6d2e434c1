#include "modSpaceRes.h"

#include "ModGeneral.h"
#include "clsResWrapper.h"

#include "Dispatch.h"
#include "Variant.h"
#include "ResourceTexts.h"

namespace modSpaceRes {

QString strResString(const QString& key) {
    if (QObject* shared = ModGeneral::SharedRes())
        return zyl::resText(shared, key);
    clsResWrapper resources;
    return resources.strResString(key);
}

QString strResString(const QString& key, const QStringList& values) {
    QVariantList args;
    for (const QString& value : values) args << value;
    // The shared resources take up to eight values; the rest are left out.
    if (QObject* shared = ModGeneral::SharedRes()) return zyl::resText(shared, key, args.mid(0, 8));
    clsResWrapper resources;
    return resources.strResString(key, args);
}

}  // namespace modSpaceRes
