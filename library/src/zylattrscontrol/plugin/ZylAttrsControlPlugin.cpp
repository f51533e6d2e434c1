// The attributes control library as a plugin of the component registry. The library's
// engines are reached through the control, which registers its identifier here.

#include "ModGeneral.h"

#include "Automation.h"

#include <QObject>

namespace zylattrs {

class ZylAttrsControlPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylAttrsControl.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // The library's title in its critical-error boxes, set when the library is loaded.
    ZylAttrsControlPlugin() { ModGeneral::SetAppTitle(QStringLiteral(ZYL_LIBRARY_TITLE)); }

    QStringList progIds() const override { return {}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        Q_UNUSED(progId);
        return nullptr;
    }
};

}  // namespace zylattrs

#include "ZylAttrsControlPlugin.moc"
