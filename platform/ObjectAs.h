#pragma once
// Obtaining an object we are handed as one of our interfaces (declared with
// Q_DECLARE_INTERFACE): once, where the object is obtained, so that its members are then
// called through the interface and checked by the compiler, and an object that lacks the
// interface is one clear error there.
//
// Typed proxies. An object that answers calls by name itself (Dispatch.h's LateBoundObject:
// the proxy of an object that another program serves) implements no interface of ours; it
// offers one through a typed proxy, an object that implements the interface by handing each
// member to the same call by name, so what travels between the programs does not change. One
// factory is registered per interface the bus carries (shared/proxies/TypedProxies.cpp);
// the proxy is made at the first request for that object and interface, as the object's
// child, and serves until the object goes.

#include "VbError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zyl {

using TypedProxyFactory = std::function<QObject*(QObject* target)>;
void registerTypedProxy(const char* iid, TypedProxyFactory factory);
// The typed proxy of `object` for the interface `iid`, made on first use; null when the
// object answers no calls by name itself or no proxy is registered for the interface.
QObject* typedProxy(QObject* object, const char* iid);
// Error 13 "<where>: the object (class X) does not implement <iid>": every place that
// obtains an object as an interface reports a missing one in these words.
[[noreturn]] void raiseMissingInterface(const QObject* object, const char* iid, const QString& where = QString());

// The object as the interface I: the object itself when it implements I, else its typed
// proxy (another program's object). 91 for a null object, as a call on it would raise; 13
// (raiseMissingInterface) otherwise. `where` names what the object is to the caller ("the
// host's request builder").
template <class I>
I* objectAs(QObject* object, const QString& where = QString()) {
    if (!object) vbRaise(err::ObjectVariableNotSet);
    if (I* typed = qobject_cast<I*>(object)) return typed;
    const char* iid = qobject_interface_iid<I*>();
    if (I* typed = qobject_cast<I*>(typedProxy(object, iid))) return typed;
    raiseMissingInterface(object, iid, where);
}

// The same, or null where objectAs raises (a caller with a way of its own when the object
// is missing or lacks the interface).
template <class I>
I* objectAsOrNull(QObject* object) {
    if (!object) return nullptr;
    if (I* typed = qobject_cast<I*>(object)) return typed;
    return qobject_cast<I*>(typedProxy(object, qobject_interface_iid<I*>()));
}

// A component we share ownership of, as the interface I (objectAs's rules); the pointer
// shares the component's ownership.
template <class I>
std::shared_ptr<I> sharedAs(const std::shared_ptr<QObject>& object, const QString& where = QString()) {
    return std::shared_ptr<I>(object, objectAs<I>(object.get(), where));
}

}  // namespace zyl
