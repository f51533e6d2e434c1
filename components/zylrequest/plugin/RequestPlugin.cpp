// The request builder as a plugin of the component registry.

#include "Request.h"

#include "Automation.h"

#include <QObject>

namespace zylrequest {

// Offers the request builder under one name and makes a new one per create call, so callers share
// no fragments or method numbers.
class RequestPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylrequest.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylrequest.IclsRequest")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Names match in any letter case; for another name the answer is null.
        if (progId.compare(QLatin1String("zylrequest.IclsRequest"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<Request>();
    }
};

}  // namespace zylrequest

#include "RequestPlugin.moc"
