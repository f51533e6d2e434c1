// The workflow-attachment component as a plugin of the component registry.

#include "clswfattached.h"

#include "Automation.h"

#include <QObject>

namespace zylwfattached {

// The identifier is matched without regard to letter case, and one that belongs to another
// component gives null. Each successful call makes a new object, which lives as long as the shared
// pointer handed back is held.
class WfAttachedPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylwfattached.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {clswfattached::progId()}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(clswfattached::progId(), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clswfattached>();
    }
};

}  // namespace zylwfattached

#include "WfAttachedPlugin.moc"
