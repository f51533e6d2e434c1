// The reference-link function component as a plugin of the component registry.

#include "FuncRefs.h"

#include "Automation.h"

#include <QObject>

namespace zylfuncrefs {

// Lets the component registry create FuncRefs objects by program id: create() compares the id
// without regard to case, returns a new object for each matching call and null for any other id,
// so the registry can tell that it is not served here.
class FuncRefsPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfuncrefs.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfuncrefs.IclsfuncRefs")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylfuncrefs.IclsfuncRefs"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<FuncRefs>();
    }
};

}  // namespace zylfuncrefs

#include "FuncRefsPlugin.moc"
