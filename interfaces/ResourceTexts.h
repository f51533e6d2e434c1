#pragma once
// The resource texts of an object handed over as "the resources" (the host's objSharedRes, a
// control's Resource property, a component made from "zylres.IRes"), through the resource
// interface (IRes.h) that each of them implements. Header-only, so that every component
// reaches its resources the same way whether or not it uses the core library.
//
// resourcesOf() is called where the object is obtained: no object gives nullptr (a caller
// that has a fallback takes it); an object that does not implement the interface raises 13
// there, naming its class, instead of failing later at a call by name.

#include "Dispatch.h"
#include "IHostServices.h"
#include "IRes.h"
#include "InterfaceOf.h"
#include "Variant.h"
#include "VbError.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace zyl {

inline IRes* resourcesOf(QObject* object) { return interfaceOf<IRes>(object, "the resources"); }

// A Variant holding an object; Empty, Null, Nothing and Missing give nullptr, any other value
// raises 424 as a call on it would.
inline IRes* resourcesOf(const QVariant& object) { return interfaceOf<IRes>(object, "the resources"); }

// The text of `key` with its substitution values: none, one (passed as it is, so resources
// that split one text at ";" still do) or several (as an array from 0).
inline QString resText(IRes& res, const QString& key, const QVariantList& values = {}) {
    switch (values.size()) {
    case 0: return res.strResString(key, QVariant());
    case 1: return res.strResString(key, values.first());
    default: return res.strResString(key, vbArray(VbArray::fromList(values)));
    }
}

// The same for resources that must be there: no object raises 91, as a call on it would.
inline QString resText(QObject* resources, const QString& key, const QVariantList& values = {}) {
    return resText(requireInterface<IRes>(resources, "the resources"), key, values);
}

inline QString resText(const QVariant& resources, const QString& key, const QVariantList& values = {}) {
    return resText(requireInterface<IRes>(resources, "the resources"), key, values);
}

// The text from the shared resources of a host (its "objSharedRes"): 91 when the host or its
// resources are missing.
inline QString hostResText(QObject* host, const QString& key, const QVariantList& values = {}) {
    return resText(hostSharedRes(host), key, values);
}

inline QString hostResText(const QVariant& host, const QString& key, const QVariantList& values = {}) {
    return resText(hostSharedRes(host), key, values);
}

}  // namespace zyl
