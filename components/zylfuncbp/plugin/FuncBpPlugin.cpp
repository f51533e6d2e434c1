// The function component "zylfuncbp.Iclsfuncbp" as a plugin of the component registry.

#include "FuncBp.h"

#include "Automation.h"

#include <QObject>

namespace zylfuncbp {

// Offers the attachment component to the registry under one program id, compared without regard to
// case. Another id gives a null pointer; a match gives a new object each time, so each user sets
// its own CallingClass.
class FuncBpPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfuncbp.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfuncbp.Iclsfuncbp")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylfuncbp.Iclsfuncbp"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<FuncBp>();
    }
};

}  // namespace zylfuncbp

#include "FuncBpPlugin.moc"
