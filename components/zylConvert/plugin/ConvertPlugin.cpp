// The unit conversion component as a plugin of the component registry.

#include "clsConvert.h"

#include "Automation.h"

#include <QObject>

namespace zylconvert {

// Answers the registry's request for the unit converter: progIds names the one identifier, and
// create returns a new clsConvert for it. The moc include at the end belongs to Q_OBJECT in a
// .cpp.
class ConvertPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylConvert.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylConvert.IclsConvert")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Letter case does not matter; any other identifier yields null.
        if (progId.compare(QLatin1String("zylConvert.IclsConvert"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsConvert>();
    }
};

}  // namespace zylconvert

#include "ConvertPlugin.moc"
