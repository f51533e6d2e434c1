// The integrity check as a plugin of the component registry.

#include "clsIntegrity.h"

#include "Automation.h"

#include <QObject>

namespace zylirun {

class IrunPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylirun.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylirun.clsIntegrity")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Letter case is ignored; any other id gives null.
        if (progId.compare(QLatin1String("zylirun.clsIntegrity"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsIntegrity>();
    }
};

}  // namespace zylirun

#include "IrunPlugin.moc"
