// The ERP component as a plugin of the component registry.

#include "clserp.h"

#include "Automation.h"

#include <QObject>

namespace zylerp {

class ErpPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylerp.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {clserp::progId()}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(clserp::progId(), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clserp>();
    }
};

}  // namespace zylerp

#include "ErpPlugin.moc"
