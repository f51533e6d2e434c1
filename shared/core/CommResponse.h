#pragma once
// The last reply of a communication wrapper a host handed over (its `Response`, the
// component's response object, an ICommResponse): asked of our wrapper (clsCommWrapper2 and
// the wrappers derived from it) through its type, of any other object (another program's
// wrapper, a script's) by the member's name. Null before the first reply; no wrapper raises
// 91 and a Variant that holds no object 424, as a read by name would.

#include "clsCommWrapper2.h"

#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"

#include <QObject>
#include <QVariant>

namespace zyl {

inline QObject* commResponse(QObject* comm) {
    if (!comm) vbRaise(err::ObjectVariableNotSet);
    if (auto* wrapper = qobject_cast<clsCommWrapper2*>(comm)) return wrapper->Response().get();
    return toObject(GetProperty(comm, QStringLiteral("Response")));
}

inline QObject* commResponse(const QVariant& comm) {
    QObject* object = toObject(comm);
    if (!object) vbRaise(IsNothing(comm) ? err::ObjectVariableNotSet : err::ObjectRequired);
    return commResponse(object);
}

}  // namespace zyl
