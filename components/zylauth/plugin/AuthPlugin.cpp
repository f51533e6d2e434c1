// The authorization component as a plugin of the component registry.

#include "Authorization.h"

#include "Automation.h"

#include <QObject>

namespace zylauth {

// Offers a single component id and leaves the new component without Init, so it reads the default
// rules file unless its user calls Init first.
class AuthPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylauth.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylauth.Authorization")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Case does not matter, so "zylauth.authorization" works too; another id gives null.
        if (progId.compare(QLatin1String("zylauth.Authorization"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<Authorization>();
    }
};

}  // namespace zylauth

#include "AuthPlugin.moc"
