// The workspace customiser as a plugin of the component registry.

#include "CustomizeWS.h"

#include "Automation.h"

#include <QObject>

namespace zylCust {

// Connects CustomizeWS to the registry, taking the identifier from CustomizeWS::progId() in both
// methods so that the name offered and the name accepted cannot drift apart.
class CustomizeWSPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylCust.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {CustomizeWS::progId()}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Null for a foreign identifier; case is ignored.
        if (progId.compare(CustomizeWS::progId(), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<CustomizeWS>();
    }
};

}  // namespace zylCust

#include "CustomizeWSPlugin.moc"
