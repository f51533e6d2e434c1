/*
 * Joins a component's signal to a handler slot, both looked up by signature at run time.
 */
#include "clsAttributesEvents.h"

#include <QMetaMethod>

bool clsAttributesEvents::connectByName(QObject* sender, const char* signalName, const char* slotName) {
    if (!sender) return false;
    const QMetaObject* meta = sender->metaObject();
    const int signal = meta->indexOfSignal(QMetaObject::normalizedSignature(signalName).constData());
    const int slot = metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slotName).constData());
    if (signal < 0 || slot < 0) return false;
    // UniqueConnection refuses a duplicate, so repeating a successful call returns False and the
    // slot still runs once per signal.
    return bool(QObject::connect(sender, meta->method(signal), this, metaObject()->method(slot), Qt::UniqueConnection));
}
