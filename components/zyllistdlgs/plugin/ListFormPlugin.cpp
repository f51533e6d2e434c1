// The list-dialog component as a plugin of the component registry.

#include "ListForm.h"

#include "Automation.h"

#include <QObject>

namespace zyllistdlgs {

// Makes ListForm available to the component registry: progIds lists its single id, and create
// matches that id in any case and hands out a fresh form per call, or null when asked for
// something else.
class ListFormPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zyllistdlgs.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zyllistdlgs.clsListForm")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zyllistdlgs.clsListForm"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<ListForm>();
    }
};

}  // namespace zyllistdlgs

#include "ListFormPlugin.moc"
