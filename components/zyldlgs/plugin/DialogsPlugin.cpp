// The workspace-dialogs component as a plugin of the component registry.

#include "clsDialogs.h"

#include "Automation.h"

#include <QObject>

namespace zyldlgs {

// Offers the workspace dialogs to the component registry under one program id, building a separate
// clsDialogs per request, so results and progress windows are not shared between holders.
class DialogsPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zyldlgs.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zyldlgs.clsDialogs")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Letter case is ignored, so "ZYLDLGS.CLSDIALOGS" also matches; any other id gives a null
        // pointer.
        if (progId.compare(QLatin1String("zyldlgs.clsDialogs"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsDialogs>();
    }
};

}  // namespace zyldlgs

#include "DialogsPlugin.moc"
