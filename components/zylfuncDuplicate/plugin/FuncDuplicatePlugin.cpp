// The duplicate plug-in as a plugin of the component registry.

#include "IclsfuncDuplicate.h"

#include "Automation.h"

#include <QObject>

namespace zylfuncduplicate {

// Answers the component registry for one program id. The id is compared without regard to case; an
// id it does not serve gives a null pointer, and a match gives a fresh object, so no two creations
// share a CallingClass or LastResult.
class FuncDuplicatePlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfuncDuplicate.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfuncDuplicate.IclsfuncDuplicate")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylfuncDuplicate.IclsfuncDuplicate"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<IclsfuncDuplicate>();
    }
};

}  // namespace zylfuncduplicate

#include "FuncDuplicatePlugin.moc"
