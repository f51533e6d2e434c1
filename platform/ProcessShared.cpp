#include "ProcessShared.h"

#include <QHash>
#include <QMutex>

namespace zyl::detail {

void* processShared(const QByteArray& name, void* (*make)()) {
    static QMutex mutex;
    // Never deleted (see the header): a pointer each, made on first use.
    static auto* objects = new QHash<QByteArray, void*>();
    const QMutexLocker lock(&mutex);
    void*& object = (*objects)[name];
    if (!object) object = make();
    return object;
}

}  // namespace zyl::detail
