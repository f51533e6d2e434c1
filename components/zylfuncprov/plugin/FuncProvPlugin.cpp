// The function component "zylfuncprov.Iclsfuncprov" as a plugin of the component registry.

#include "FuncProv.h"

#include "Automation.h"

#include <QObject>

namespace zylfuncprov {

class FuncProvPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfuncprov.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfuncprov.Iclsfuncprov")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The id is compared without regard to case, so "ZYLFUNCPROV.ICLSFUNCPROV" also matches;
        // any other id gets null. Each match makes a new FuncProv, so two callers do not share one
        // object's LastResult.
        if (progId.compare(QLatin1String("zylfuncprov.Iclsfuncprov"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<FuncProv>();
    }
};

}  // namespace zylfuncprov

#include "FuncProvPlugin.moc"
