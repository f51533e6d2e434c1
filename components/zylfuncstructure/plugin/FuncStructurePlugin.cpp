// The function component "zylfuncstructure.Iclsfuncstructure" as a plugin of the component registry.

#include "FuncStructure.h"

#include "Automation.h"

#include <QObject>

namespace zylfuncstructure {

// Offers the structure component to the registry under one program id. The id stands both in
// progIds and in create and has to agree in the two places.
class FuncStructurePlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfuncstructure.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfuncstructure.Iclsfuncstructure")}; }
    // Any other id gives a null pointer; upper and lower case count as equal. Each match makes a
    // new instance, with its own caller and last result.
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylfuncstructure.Iclsfuncstructure"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<FuncStructure>();
    }
};

}  // namespace zylfuncstructure

#include "FuncStructurePlugin.moc"
