// The find library as a plugin of the component registry: "zylFind.IclsFind",
// "zylFind.IclsTreeFind" and "zylFind.IclsQueryFind".

#include "FindFacade.h"
#include "QueryFindFacade.h"
#include "TreeFindFacade.h"

#include "ModGeneral.h"

#include "Automation.h"

#include <QObject>

namespace zylfind {

class ZylFindPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylFind.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // The library's title in its critical-error boxes, set when the library is loaded.
    ZylFindPlugin() { ModGeneral::SetAppTitle(QStringLiteral(ZYL_LIBRARY_TITLE)); }

    QStringList progIds() const override {
        return {QStringLiteral("zylFind.IclsFind"), QStringLiteral("zylFind.IclsTreeFind"),
                QStringLiteral("zylFind.IclsQueryFind")};
    }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylFind.IclsFind"), Qt::CaseInsensitive) == 0)
            return std::make_shared<FindFacade>();
        if (progId.compare(QLatin1String("zylFind.IclsTreeFind"), Qt::CaseInsensitive) == 0)
            return std::make_shared<TreeFindFacade>();
        if (progId.compare(QLatin1String("zylFind.IclsQueryFind"), Qt::CaseInsensitive) == 0)
            return std::make_shared<QueryFindFacade>();
        return nullptr;
    }
};

}  // namespace zylfind

#include "ZylFindPlugin.moc"
