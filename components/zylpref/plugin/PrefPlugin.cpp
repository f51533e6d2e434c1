// The preferences component as a plugin of the component registry.

#include "Preferences.h"

#include "Automation.h"

#include <QObject>

namespace zylpref {

class PrefPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylpref.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylpref.iclsPreferences")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Program ids match without regard to case; any other id gives a null pointer, not an
        // error.
        if (progId.compare(QLatin1String("zylpref.iclsPreferences"), Qt::CaseInsensitive) != 0) return nullptr;
        // Each call makes its own instance, so preferences loaded by one caller are not seen by
        // another.
        return std::make_shared<Preferences>();
    }
};

}  // namespace zylpref

#include "PrefPlugin.moc"
