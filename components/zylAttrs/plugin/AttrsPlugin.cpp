// The attributes dialog as a plugin of the component registry: "zylAttrs.IclsAttributes".

#include "IclsAttributes.h"

#include "Automation.h"

#include <QObject>

namespace zylattrs {

// Offers the dialog to the registry by identifier: progIds names what create can make, so the two
// must list the same identifiers.
class ZylAttrsPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylAttrs.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylAttrs.IclsAttributes")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Case is ignored, so "ZYLATTRS.ICLSATTRIBUTES" also gives a new dialog.
        if (progId.compare(QLatin1String("zylAttrs.IclsAttributes"), Qt::CaseInsensitive) == 0)
            return std::make_shared<IclsAttributes>();
        // Null tells the caller that this plugin does not make the component.
        return nullptr;
    }
};

}  // namespace zylattrs

#include "AttrsPlugin.moc"
