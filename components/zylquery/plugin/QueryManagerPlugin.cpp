// The query-manager component as a plugin of the component registry.

#include "QueryManager.h"

#include "Automation.h"

#include <QObject>

namespace zylquery {

// Offers one program id to the component registry and builds a QueryManager for it. The id is
// matched without regard to case, a different id gets a null pointer, and each successful call
// makes a new, separate instance.
class QueryManagerPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylquery.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylquery.QueryManager")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylquery.QueryManager"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<QueryManager>();
    }
};

}  // namespace zylquery

#include "QueryManagerPlugin.moc"
