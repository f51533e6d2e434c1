/*
 * Holds the identifier an object was created under and the text of its latest Init, and registers
 * one factory per identifier.
 */
#include "ZylObject.h"

#include "zylObjectRegistration.h"

#include "Automation.h"

#include <memory>

namespace zylobject {

ZylObject::ZylObject(const QString& progId) : m_progId(progId) {}

void ZylObject::Init(QString& strInit) {
    // A repeated call replaces the text, even with an empty one.
    m_initText = strInit;
    m_initialized = true;
}

}  // namespace zylobject

void registerZylObjectComponent() {
    // The factory copies progId because it runs after the loop variable is gone.
    for (const QString& progId : zylobject::progIds())
        zyl::registerComponent(progId, [progId] { return std::make_shared<zylobject::ZylObject>(progId); });
}
