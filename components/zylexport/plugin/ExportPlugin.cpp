// The export as a plugin of the component registry.

#include "IclsExport.h"

#include "Automation.h"

#include <QObject>

namespace zylexport {

class ExportPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylexport.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {IclsExport::progId()}; }
    // The id is compared without regard to letter case, so "ZYLEXPORT.ICLSEXPORT" is answered too,
    // and another id gets null. Each call makes a new export object, held by the returned pointer.
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(IclsExport::progId(), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<IclsExport>();
    }
};

}  // namespace zylexport

#include "ExportPlugin.moc"
