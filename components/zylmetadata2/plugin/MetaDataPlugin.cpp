// The metadata component as a plugin of the component registry.

#include "MetaData.h"

#include "Automation.h"

#include <QObject>

namespace zylmetadata2 {

// Lets the component registry create the metadata component by name: progIds announces a single
// name, and create compares the requested name with it regardless of case, handing out a new
// MetaData on a match and null otherwise.
class MetaDataPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylmetadata2.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylmetadata2.IMetaData")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylmetadata2.IMetaData"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<MetaData>();
    }
};

}  // namespace zylmetadata2

#include "MetaDataPlugin.moc"
