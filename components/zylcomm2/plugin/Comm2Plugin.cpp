// The communication component as a plugin of the component registry.

#include "Comm2.h"

#include "Automation.h"

#include <QObject>

namespace zylcomm2 {

class Comm2Plugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylcomm2.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylcomm2.Icomm")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The identifier is compared without regard to case, so "ZYLCOMM2.ICOMM" gives a component
        // too; another identifier gives null. Each match makes a new Comm2, so two callers do not
        // share one component's response.
        if (progId.compare(QLatin1String("zylcomm2.Icomm"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<Comm2>();
    }
};

}  // namespace zylcomm2

#include "Comm2Plugin.moc"
