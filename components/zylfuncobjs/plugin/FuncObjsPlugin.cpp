// The object-functions plug-in as a plugin of the component registry.

#include "Iclsfuncobjs.h"

#include "Automation.h"

#include <QObject>

namespace zylfuncobjs {

// Answers the registry for one identifier and builds a separate object-functions component per
// request, so selection results and LastResult of two workspaces do not mix.
class FuncObjsPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfuncobjs.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfuncobjs.Iclsfuncobjs")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The comparison ignores case, as COM does for ProgIDs; another identifier gets a null
        // pointer.
        if (progId.compare(QLatin1String("zylfuncobjs.Iclsfuncobjs"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<Iclsfuncobjs>();
    }
};

}  // namespace zylfuncobjs

#include "FuncObjsPlugin.moc"
