// The resource component as a plugin of the component registry.

#include "Res.h"

#include "Automation.h"

#include <QObject>

namespace zylres {

// Offers the resource component to the registry under one ProgID; create gives a new Res on each
// call, so callers share no table.
class ResPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylres.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylres.IRes")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The ProgID matches in any letter case; another name gives a null pointer.
        if (progId.compare(QLatin1String("zylres.IRes"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<Res>();
    }
};

}  // namespace zylres

#include "ResPlugin.moc"
