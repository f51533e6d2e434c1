// The batch load as a plugin of the component registry.

#include "iclsbatchload.h"

#include "Automation.h"

#include <QObject>

namespace zylbatchload {

// Offers the batch load to the registry: progIds tells which name the plugin serves, and create
// makes a new object for it.
class BatchLoadPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylbatchload.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylbatchload.iclsbatchload")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Upper and lower case do not matter in the name; any other name gives a null pointer, not
        // an error.
        if (progId.compare(QLatin1String("zylbatchload.iclsbatchload"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<iclsbatchload>();
    }
};

}  // namespace zylbatchload

#include "BatchLoadPlugin.moc"
