// The column customiser and the workspace customiser as a plugin of the component registry.

#include "CustomizeTL.h"
#include "CustomizeWS.h"

#include "Automation.h"

#include <QObject>

namespace zylcust {

// Only the ID passed to create decides which of the two dialogs is built.
class CustomizePlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylcust.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {CustomizeTL::progId(), CustomizeWS::progId()}; }
    // Case is ignored, so "zylcust.customizews" also yields a CustomizeWS. Each match makes a new
    // object owned by the returned pointer; an ID added to progIds needs its own branch here, or
    // it gets null.
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(CustomizeTL::progId(), Qt::CaseInsensitive) == 0) return std::make_shared<CustomizeTL>();
        if (progId.compare(CustomizeWS::progId(), Qt::CaseInsensitive) == 0) return std::make_shared<CustomizeWS>();
        return nullptr;
    }
};

}  // namespace zylcust

#include "CustomizePlugin.moc"
