// A plugin without an identifier list in its metadata: it is loaded and asked.
#include "Automation.h"
#include "TestComponent.h"

class UnlistedPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid)
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zyltest.UnlistedComponent")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId != QLatin1String("zyltest.UnlistedComponent")) return nullptr;
        return std::make_shared<TestComponent>(QStringLiteral("unlisted plugin"));
    }
};

#include "UnlistedPlugin.moc"
