#pragma once
// The typed proxies of the interfaces that travel between programs (TypedProxies.cpp). They
// implement our interfaces, so they live above them: the platform (ObjectAs.h) only keeps the
// factories it is given, and each program registers these once, at its start, before the
// first object of another program can arrive. A program that does not register them obtains
// another program's objects by name only (objectAs raises 13 for them).

namespace zyl {

// Registers the typed proxy of each interface that travels; a second call does nothing.
void registerTypedProxies();

}  // namespace zyl
