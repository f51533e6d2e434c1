// The provider tab as a plugin of the component registry: "zylprov.ctlProvider".

#include "ctlProvider.h"

#include "ModGeneral.h"

#include "Automation.h"

#include <QObject>

namespace zylprov {

class ZylProvPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylprov.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // The library's title in its critical-error boxes, set when the library is loaded.
    ZylProvPlugin() { ModGeneral::SetAppTitle(QStringLiteral(ZYL_LIBRARY_TITLE)); }

    QStringList progIds() const override { return {QStringLiteral("zylprov.ctlProvider")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylprov.ctlProvider"), Qt::CaseInsensitive) == 0)
            return std::make_shared<ctlProvider>();
        return nullptr;
    }
};

}  // namespace zylprov

#include "ZylProvPlugin.moc"
