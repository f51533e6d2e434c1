#include "zylObjectWrapper.h"

#include "ModGeneral.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Variant.h"

std::shared_ptr<QObject> zylObjectWrapper::zylObject(QString& initText) {
    try {
        if (!m_object) {
            m_object = zyl::CreateObject(initText.isEmpty() ? QStringLiteral("zylObject.izylObject")
                                                            : QStringLiteral("zylObject1.izylObject"));
            QVariantList args{initText};
            try {
                zyl::CallByName(m_object.get(), QStringLiteral("Init"), args);
            } catch (...) {
                initText = zyl::vbText(args.value(0));
                throw;
            }
            initText = zyl::vbText(args.value(0));
        }
        return m_object;
    } catch (...) {
        ModGeneral::ShowCriticalError(zyl::currentError(), QStringLiteral("zylObjectWrapper:Get  zylObject"));
        return nullptr;
    }
}
