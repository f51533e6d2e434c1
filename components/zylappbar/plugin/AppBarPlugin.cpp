// The application-bar control as a plugin of the component registry.

#include "AppBar.h"

#include "Automation.h"

#include <QObject>

namespace zylappbar {

class AppBarPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylappbar.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // create() compares with the same progId(), so the listed id and the accepted one cannot drift
    // apart.
    QStringList progIds() const override { return {AppBar::progId()}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The id is matched without regard to case; another id gives null and no bar is made.
        if (progId.compare(AppBar::progId(), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<AppBar>();
    }
};

}  // namespace zylappbar

#include "AppBarPlugin.moc"
