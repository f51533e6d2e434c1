// The view-type component as a plugin of the component registry.

#include "clsview.h"

#include "Automation.h"

#include <QObject>

namespace zylviewtype {

// An identifier matches in whatever case it is written, and one that does not match gets nullptr.
// Each match makes a new clsview, so callers do not share a loaded view.
class ViewTypePlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylviewtype.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {clsview::progId()}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(clsview::progId(), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsview>();
    }
};

}  // namespace zylviewtype

#include "ViewTypePlugin.moc"
