// The grid component as a plugin of the component registry.

#include "Grid.h"

#include "Automation.h"

#include <QObject>

namespace zylgrid {

// Offers Grid to the component registry under one program id and hands out a new Grid for each
// matching request.
class GridPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylgrid.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylgrid.IclsGrid")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Any case of the id matches; for another id the caller gets a null pointer instead of an
        // error.
        if (progId.compare(QLatin1String("zylgrid.IclsGrid"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<Grid>();
    }
};

}  // namespace zylgrid

#include "GridPlugin.moc"
