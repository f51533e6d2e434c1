// The structure-line page as a plugin of the component registry.

#include "ctlitemlink.h"

#include "Automation.h"

#include <QObject>

namespace zylitemlink {

// Offers the page to the component registry: progIds names the one id served, and create compares
// the asked id without regard to case, answering a new ctlitemlink on each call or null for
// another id.
class ItemLinkPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylitemlink.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylitemlink.ctlitemlink")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylitemlink.ctlitemlink"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<ctlitemlink>();
    }
};

}  // namespace zylitemlink

#include "ItemLinkPlugin.moc"
