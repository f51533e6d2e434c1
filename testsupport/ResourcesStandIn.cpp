/*
 * Raises error 326 with the requested key in its text and never returns.
 */
#include "ResourcesStandIn.h"

#include "VbError.h"

namespace zyltest {

QVariant ResourcesStandIn::unknown(const QString& key) {
    zyl::vbRaise(326, QStringLiteral("Resource with identifier '%1' not found").arg(key));
}

}  // namespace zyltest
