// The command-bar component and the tool-bar control as a plugin of the component registry.

#include "ActiveToolBars.h"
#include "CommandBars.h"

#include "Automation.h"

#include <QObject>

namespace zylcbars {

// Offers both components by identifier. The comparison ignores case, so "zylcbars.icommandbars"
// also makes the command bars. An identifier added to progIds needs its own branch in create, or
// create answers null for it. Each successful call makes a new object, which the caller shares
// ownership of.
class CbarsPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylcbars.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override {
        return {QStringLiteral("zylcbars.ICommandBars"), QStringLiteral("ActiveToolBars.SSActiveToolBars")};
    }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylcbars.ICommandBars"), Qt::CaseInsensitive) == 0) {
            return std::make_shared<CommandBars>();
        }
        if (progId.compare(QLatin1String("ActiveToolBars.SSActiveToolBars"), Qt::CaseInsensitive) == 0) {
            return std::make_shared<ActiveToolBars>();
        }
        return nullptr;
    }
};

}  // namespace zylcbars

#include "CbarsPlugin.moc"
