// The HTTP adaptor as a plugin of the component registry.

#include "HttpAdaptor.h"

#include "Automation.h"

#include <QObject>

namespace zylhttp {

// Offers the HTTP adaptor to the component registry under the id the adaptor itself names.
class HttpPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylhttp.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {HttpAdaptor::progId()}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Uses the same id as progIds, so what is listed is also accepted, in whatever case it is
        // written.
        if (progId.compare(HttpAdaptor::progId(), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<HttpAdaptor>();
    }
};

}  // namespace zylhttp

#include "HttpPlugin.moc"
