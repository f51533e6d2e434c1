// The manual check-out component as a plugin of the component registry.

#include "clsManualCheckOut.h"

#include "Automation.h"

#include <QObject>

namespace zylmanualcheckout {

// Hands the component to the registry at run time, as an alternative to linking the library and
// registering a factory.
class ManualCheckOutPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylManualCheckOut.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylManualCheckOut.iclsManualCheckOut")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Spelling of case is ignored; a foreign identifier gives null, so no object is made for a
        // name that progIds() does not list.
        if (progId.compare(QLatin1String("zylManualCheckOut.iclsManualCheckOut"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsManualCheckOut>();
    }
};

}  // namespace zylmanualcheckout

#include "ManualCheckOutPlugin.moc"
