// The function component "zylfuncstructitems.IclsfuncstructItem" as a plugin of the component registry.

#include "FuncStructItems.h"

#include "Automation.h"

#include <QObject>

namespace zylfuncstructitems {

// Offers the item-structure component to the registry under one program id. progIds announces the
// id and create has to accept the same one, so the two literals must be changed together.
class FuncStructItemsPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfuncstructitems.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfuncstructitems.IclsfuncstructItem")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The id is compared without regard to case; a foreign id gets a null pointer. Each
        // accepted request makes a new object, so callers share no state.
        if (progId.compare(QLatin1String("zylfuncstructitems.IclsfuncstructItem"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<FuncStructItems>();
    }
};

}  // namespace zylfuncstructitems

#include "FuncStructItemsPlugin.moc"
