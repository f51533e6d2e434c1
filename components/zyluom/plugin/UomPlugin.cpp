// The unit picker as a plugin of the component registry.

#include "clsUom.h"

#include "Automation.h"

#include <QObject>

namespace zyluom {

// Hands the unit picker to the registry; the name stands in both methods and has to be changed in
// both together.
class UomPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zyluom.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zyluom.clsUom")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Accepts the name in any case and answers null for any other name.
        if (progId.compare(QLatin1String("zyluom.clsUom"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsUom>();
    }
};

}  // namespace zyluom

#include "UomPlugin.moc"
