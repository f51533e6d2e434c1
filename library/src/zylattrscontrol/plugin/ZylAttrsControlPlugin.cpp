// The attributes control library as a plugin of the component registry:
// "zylAttrsControl.ctlAttributes".

#include "ctlAttributes.h"

#include "ModGeneral.h"

#include "Automation.h"

#include <QObject>

namespace zylattrs {

class ZylAttrsControlPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylAttrsControl.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // The library's title in its critical-error boxes, set when the library is loaded.
    ZylAttrsControlPlugin() { ModGeneral::SetAppTitle(QStringLiteral(ZYL_LIBRARY_TITLE)); }

    QStringList progIds() const override { return {QStringLiteral("zylAttrsControl.ctlAttributes")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylAttrsControl.ctlAttributes"), Qt::CaseInsensitive) == 0)
            return std::make_shared<ctlAttributes>();
        return nullptr;
    }
};

}  // namespace zylattrs

#include "ZylAttrsControlPlugin.moc"
