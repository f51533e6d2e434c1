// The splash and about component as a plugin of the component registry.

#include "clsAbout.h"
#include "clsSplash.h"

#include "Automation.h"

#include <QObject>

namespace zylsplash {

// Offers both components under the names their classes give, so the list and the factory cannot
// drift apart.
class SplashPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylsplash.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {clsSplash::progId(), clsAbout::progId()}; }
    // Compares names without regard to case and answers null for a name it does not know. The
    // objects get no parent, because the shared pointer owns them.
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(clsSplash::progId(), Qt::CaseInsensitive) == 0) return std::make_shared<clsSplash>();
        if (progId.compare(clsAbout::progId(), Qt::CaseInsensitive) == 0) return std::make_shared<clsAbout>();
        return nullptr;
    }
};

}  // namespace zylsplash

#include "SplashPlugin.moc"
