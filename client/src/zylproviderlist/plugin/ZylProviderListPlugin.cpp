// The providers-list page as a plugin of the component registry:
// "zylproviderlist.ctlproviderlist".

#include "ctlproviderlist.h"

#include "ModGeneral.h"

#include "Automation.h"

#include <QObject>

namespace zylproviderlist {

class ZylProviderListPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylproviderlist.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // The library's title in its critical-error boxes, set when the library is loaded.
    ZylProviderListPlugin() { ModGeneral::SetAppTitle(QStringLiteral(ZYL_LIBRARY_TITLE)); }

    QStringList progIds() const override { return {QStringLiteral("zylproviderlist.ctlproviderlist")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylproviderlist.ctlproviderlist"), Qt::CaseInsensitive) == 0)
            return std::make_shared<ctlproviderlist>();
        return nullptr;
    }
};

}  // namespace zylproviderlist

#include "ZylProviderListPlugin.moc"
