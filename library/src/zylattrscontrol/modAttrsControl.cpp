#include "modAttrsControl.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Logging.h"
#include "VbError.h"

Q_LOGGING_CATEGORY(lcAttrs, "zyl.attrs", QtWarningMsg)

namespace modAttrsControl {

std::shared_ptr<QObject> myCreateObject(const QString& strClassName) {
    try {
        std::shared_ptr<QObject> object = zyl::CreateObject(strClassName);
        if (object) return object;
    } catch (...) {
        zyl::logSkippedStep(lcAttrs(), "modAttrsControl:myCreateObject", QStringLiteral("component ") + strClassName);
    }
    zyl::MsgBox(QStringLiteral("Error in: zylAttrsControl\r\nUnable to Create Component: (strClassName=") +
                    strClassName + QLatin1Char(')'),
                zyl::vb::Critical | zyl::vb::OKOnly, QStringLiteral("ZYL Client - Error"));
    return nullptr;
}

}  // namespace modAttrsControl
