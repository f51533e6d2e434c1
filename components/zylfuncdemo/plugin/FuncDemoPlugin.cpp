// The demonstration function component as a plugin of the component registry.

#include "DemoFunctions.h"

#include "Automation.h"

#include <QObject>

namespace zylfuncdemo {

// Serves a single id; progIds() announces the same text that create() checks.
class FuncDemoPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfuncdemo.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfuncdemo.clsFunctions")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Case does not matter here, and an id of another component gives a null pointer.
        if (progId.compare(QLatin1String("zylfuncdemo.clsFunctions"), Qt::CaseInsensitive) != 0) return nullptr;
        // A new object each time, so CallingClass and the results are not shared.
        return std::make_shared<DemoFunctions>();
    }
};

}  // namespace zylfuncdemo

#include "FuncDemoPlugin.moc"
