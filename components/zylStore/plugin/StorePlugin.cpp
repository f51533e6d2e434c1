// The store component as a plugin of the component registry.

#include "Store.h"

#include "Automation.h"

#include <QObject>

namespace zylstore {

// Offers the store to programs that load it from a plugin folder instead of linking it.
class StorePlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylStore.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylStore.IStore")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Any case of the identifier is accepted; another identifier gives null.
        if (progId.compare(QLatin1String("zylStore.IStore"), Qt::CaseInsensitive) != 0) return nullptr;
        // Each creation gives a separate store over the same files.
        return std::make_shared<Store>();
    }
};

}  // namespace zylstore

#include "StorePlugin.moc"
