// The printing library as a plugin of the component registry: "zylprint.IclsPrint".

#include "PrintFacade.h"

#include "ModGeneral.h"

#include "Automation.h"

#include <QObject>

namespace zylprint {

class ZylPrintPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylprint.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // The library's title in its critical-error boxes, set when the library is loaded.
    ZylPrintPlugin() { ModGeneral::SetAppTitle(QStringLiteral(ZYL_LIBRARY_TITLE)); }

    QStringList progIds() const override { return {QStringLiteral("zylprint.IclsPrint")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylprint.IclsPrint"), Qt::CaseInsensitive) == 0)
            return std::make_shared<PrintFacade>();
        return nullptr;
    }
};

}  // namespace zylprint

#include "ZylPrintPlugin.moc"
