// A plugin that names its identifiers in its metadata file.
#include "Automation.h"
#include "TestComponent.h"

class ListedPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "listed.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zyltest.PluginComponent")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // An identifier that progIds does not list yields a null pointer, not an error, so the
        // caller has to check the result.
        if (progId != QLatin1String("zyltest.PluginComponent")) return nullptr;
        // The origin text tells this component from the one UnlistedPlugin makes of the same
        // class.
        return std::make_shared<TestComponent>(QStringLiteral("listed plugin"));
    }
};

#include "ListedPlugin.moc"
