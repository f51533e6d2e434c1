// The workspace control library as a plugin of the component registry: its creatable
// classes "zylsp.clsSpaceXmlConfiguration", "zylsp.cKeysValues" and "zylsp.clsKeysValue", and
// the workspace control "zylsp.ctlWorkspace" (a widget the workspace window places), and the
// stand-alone add-in of the modification space "zylsp.clsModSpace", the communication class of
// the trace "zylsp.clsTraceComm".

#include "cKeysValues.h"
#include "clsLinkDocDsetType.h"
#include "clsModSpace.h"
#include "clsKeysValue.h"
#include "clsTraceComm.h"
#include "clsSpaceXmlConfiguration.h"
#include "ctlWorkspace.h"
#include "frmWorkspaceParams.h"

#include "ModGeneral.h"

#include "Automation.h"

#include <QObject>

namespace zylsp {

class ZylSpPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylsp.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // The library's title in its critical-error boxes, set when the library is loaded.
    ZylSpPlugin() { ModGeneral::SetAppTitle(QStringLiteral(ZYL_LIBRARY_TITLE)); }

    QStringList progIds() const override {
        return {QStringLiteral("zylsp.clsSpaceXmlConfiguration"), QStringLiteral("zylsp.cKeysValues"),
                QStringLiteral("zylsp.clsKeysValue"), QStringLiteral("zylsp.ctlWorkspace"),
                QStringLiteral("zylsp.clsModSpace"), QStringLiteral("zylsp.clsTraceComm"),
                QStringLiteral("zylsp.IWorkSpaceParams"), QStringLiteral("zylsp.clsLinkDocDsetType")};
    }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylsp.clsSpaceXmlConfiguration"), Qt::CaseInsensitive) == 0)
            return std::make_shared<clsSpaceXmlConfiguration>();
        if (progId.compare(QLatin1String("zylsp.cKeysValues"), Qt::CaseInsensitive) == 0)
            return std::make_shared<cKeysValues>();
        if (progId.compare(QLatin1String("zylsp.clsKeysValue"), Qt::CaseInsensitive) == 0)
            return std::make_shared<clsKeysValue>();
        if (progId.compare(QLatin1String("zylsp.ctlWorkspace"), Qt::CaseInsensitive) == 0)
            return std::make_shared<ctlWorkspace>();
        if (progId.compare(QLatin1String("zylsp.clsModSpace"), Qt::CaseInsensitive) == 0)
            return std::make_shared<clsModSpace>();
        if (progId.compare(QLatin1String("zylsp.clsTraceComm"), Qt::CaseInsensitive) == 0)
            return std::make_shared<clsTraceComm>();
        if (progId.compare(QLatin1String("zylsp.IWorkSpaceParams"), Qt::CaseInsensitive) == 0)
            return std::make_shared<IWorkSpaceParams>();
        if (progId.compare(QLatin1String("zylsp.clsLinkDocDsetType"), Qt::CaseInsensitive) == 0)
            return std::make_shared<clsLinkDocDsetType>();
        return nullptr;
    }
};

}  // namespace zylsp

#include "ZylSpPlugin.moc"
