// The integration tool kit as a plugin of the component registry.

#include "clsFuncToolkit.h"

#include "Automation.h"

#include <QObject>

namespace zylfunctoolkit {

// Offers the tool kit to the registry under one program id. progIds and create each hold the id
// and have to be kept equal.
class FuncToolkitPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfunctoolkit.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfunctoolkit.iclsfunctoolkit")}; }
    // Matches the id without regard to case and answers a null pointer for others. Each match gets
    // its own clsFuncToolkit.
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylfunctoolkit.iclsfunctoolkit"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsFuncToolkit>();
    }
};

}  // namespace zylfunctoolkit

#include "FuncToolkitPlugin.moc"
