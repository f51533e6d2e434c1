#pragma once

// One object for the whole process, whichever library asks for it.
//
// The code of shared/core is built into each component library that uses it, and so is every
// static of it: a table such a static keeps (the captions of the definition files, say) is made
// once per library that asks, from the same files. processShared() keeps one object per name
// for the process, made by the first caller. The object lives to the process's end and is never
// deleted: the library whose code made it may be gone by then.
//
// The type T must be the same definition in every library that names the object (one source
// built into each). Callers share the object as it is: one that is used from more than one
// thread brings its own lock.

#include <QByteArray>

namespace zyl {

namespace detail {
void* processShared(const QByteArray& name, void* (*make)());
}

template <class T>
T& processShared(const char* name) {
    return *static_cast<T*>(detail::processShared(QByteArray(name), []() -> void* { return new T(); }));
}

}  // namespace zyl
