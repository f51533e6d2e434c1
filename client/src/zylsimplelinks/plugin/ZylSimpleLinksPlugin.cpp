// The attached-items library as a plugin of the component registry:
// "zylsimplelinks.ctlSimpleLinks" (the attached-items tab) and
// "zylsimplelinks.clsCommWrapperAsync".

#include "clsCommWrapperAsync.h"
#include "ctlSimpleLinks.h"

#include "ModGeneral.h"

#include "Automation.h"

#include <QObject>

namespace zylsimplelinks {

class ZylSimpleLinksPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylsimplelinks.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // The library's title in the details of its reports, set when the library is loaded.
    ZylSimpleLinksPlugin() { ModGeneral::SetAppTitle(QStringLiteral(ZYL_LIBRARY_TITLE)); }

    QStringList progIds() const override {
        return {QStringLiteral("zylsimplelinks.ctlSimpleLinks"), QStringLiteral("zylsimplelinks.clsCommWrapperAsync")};
    }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylsimplelinks.clsCommWrapperAsync"), Qt::CaseInsensitive) == 0)
            return std::make_shared<clsCommWrapperAsync>();
        if (progId.compare(QLatin1String("zylsimplelinks.ctlSimpleLinks"), Qt::CaseInsensitive) == 0)
            return std::make_shared<ctlSimpleLinks>();
        return nullptr;
    }
};

}  // namespace zylsimplelinks

#include "ZylSimpleLinksPlugin.moc"
