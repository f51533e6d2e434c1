// The direct-link chooser "zyldirectlink.IclsDirectLink" as a plugin of the component registry.

#include "DirectLink.h"

#include "Automation.h"

#include <QObject>

namespace zyldirectlink {

// Offers the chooser to the registry: progIds() names what create() can make.
class DirectLinkPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zyldirectlink.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zyldirectlink.IclsDirectLink")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Identifiers match without regard to case; any other one gives a null pointer.
        if (progId.compare(QLatin1String("zyldirectlink.IclsDirectLink"), Qt::CaseInsensitive) != 0) return nullptr;
        // Each call makes a separate chooser, whose CallingClass is null until the caller sets it.
        return std::make_shared<DirectLink>();
    }
};

}  // namespace zyldirectlink

#include "DirectLinkPlugin.moc"
