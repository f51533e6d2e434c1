// The unit editor as a plugin of the component registry.

#include "clsUnitEdit.h"

#include "Automation.h"

#include <QObject>

namespace zyluniteditor {

// Hands the unit editor to the registry under a single name, which has to stay the same in the
// list and in the factory.
class UnitEditPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zyluniteditor.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zyluniteditor.IclsUnitEdit")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Case does not matter in the comparison, and another name gets null instead of an editor.
        if (progId.compare(QLatin1String("zyluniteditor.IclsUnitEdit"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsUnitEdit>();
    }
};

}  // namespace zyluniteditor

#include "UnitEditPlugin.moc"
