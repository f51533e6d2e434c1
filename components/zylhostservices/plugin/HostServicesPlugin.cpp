// The host-services component as a plugin of the component registry.

#include "HostServices.h"

#include "Automation.h"

#include <QObject>

namespace zylhostservices {

// Offers the host-services object to the component registry by its id.
class HostServicesPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylhostservices.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylhostservices.clshostservices")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The comparison ignores case, so "ZylHostServices.clsHostServices" also matches; a
        // different id gives null.
        if (progId.compare(QLatin1String("zylhostservices.clshostservices"), Qt::CaseInsensitive) != 0)
            return nullptr;
        // Each call makes a new object, shared with nobody until the caller passes it on.
        return std::make_shared<clshostservices>();
    }
};

}  // namespace zylhostservices

#include "HostServicesPlugin.moc"
