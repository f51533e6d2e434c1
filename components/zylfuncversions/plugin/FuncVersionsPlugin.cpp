// The versions function component as a plugin of the component registry.

#include "clsFuncVersions.h"

#include "Automation.h"

#include <QObject>

namespace zylfuncversions {

// Qt loads this class from the plugin binary, and it hands out the component by its program id;
// the moc include at the end supplies the meta-object code.
class FuncVersionsPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfuncversions.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfuncversions.Iclsfuncversions")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The id matches in any letter case; another id gives null.
        if (progId.compare(QLatin1String("zylfuncversions.Iclsfuncversions"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsFuncVersions>();
    }
};

}  // namespace zylfuncversions

#include "FuncVersionsPlugin.moc"
