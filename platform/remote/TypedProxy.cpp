/*
 * Passes a typed proxy's member on to its target by name.
 */
#include "remote/TypedProxy.h"

#include "Dispatch.h"

namespace zyl {

QVariant TypedProxy::forward(const QString& member, QVariantList& args) const {
    return CallByName(m_target, member, args);
}

}  // namespace zyl
