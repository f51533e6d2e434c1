// The password component as a plugin of the component registry.

#include "clsPassword.h"

#include "Automation.h"

#include <QObject>

namespace zylpassword {

// Offers a single identifier, clsPassword::progId(), to the registry through progIds() and
// create().
class PasswordPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylpassword.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {clsPassword::progId()}; }
    // Matching ignores case. An identifier other than clsPassword::progId() gives a null pointer,
    // and each match gives a new object.
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(clsPassword::progId(), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsPassword>();
    }
};

}  // namespace zylpassword

#include "PasswordPlugin.moc"
