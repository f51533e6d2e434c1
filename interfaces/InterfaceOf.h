#pragma once
// One of our interfaces on an object handed over by a host, a control or a component: taken
// once where the object is obtained, so that an object of another kind is one clear error
// there (13, naming what was expected and the object's class) instead of a by-name failure
// at some later call.

#include "ObjectAs.h"
#include "Variant.h"
#include "VbError.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zyl {

// nullptr for no object; 13 when the object does not implement I. `what` names the object
// for the error ("the resources", "the edited files").
template <class I>
I* interfaceOf(QObject* object, const char* what) {
    if (!object) return nullptr;
    // Another program's object answers through its typed proxy (ObjectAs.h).
    if (I* typed = objectAsOrNull<I>(object)) return typed;
    raiseMissingInterface(object, qobject_interface_iid<I*>(), QString::fromLatin1(what));
}

// The same for a Variant: Empty, Null, Nothing and Missing give nullptr; any other value that
// holds no object raises 424, as a call on it would.
template <class I>
I* interfaceOf(const QVariant& object, const char* what) {
    if (IsEmpty(object) || IsNull(object) || IsNothing(object) || IsMissing(object)) return nullptr;
    QObject* held = toObject(object);
    if (!held) vbRaise(err::ObjectRequired);
    return interfaceOf<I>(held, what);
}

// An object that must be there: none raises 91, as a call on it would.
template <class I, class Object>
I& requireInterface(const Object& object, const char* what) {
    I* typed = interfaceOf<I>(object, what);
    if (!typed) vbRaise(err::ObjectVariableNotSet);
    return *typed;
}

}  // namespace zyl
