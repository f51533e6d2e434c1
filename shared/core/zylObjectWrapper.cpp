/*
 * Creates the component on the first request, keeps it for later ones, and turns every exception
 * into a reported error and a null result.
 */
#include "zylObjectWrapper.h"

#include "ModGeneral.h"

#include "IzylObject.h"

#include "Automation.h"
#include "VbError.h"

std::shared_ptr<QObject> zylObjectWrapper::zylObject(QString& initText) {
    try {
        if (!m_object) {
            // Stored before the cast and Init, so a failure in either leaves m_object set and
            // later calls skip this block.
            m_object = zyl::CreateObject(initText.isEmpty() ? QStringLiteral("zylObject.izylObject")
                                                            : QStringLiteral("zylObject1.izylObject"));
            // An object that is no izylObject stays held, as one whose Init failed does.
            auto* object = qobject_cast<izylObject*>(m_object.get());
            if (!object) zyl::vbRaise(zyl::err::TypeMismatch);
            object->Init(initText);
        }
        return m_object;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zylObjectWrapper:Get  zylObject"));
        return nullptr;
    }
}
