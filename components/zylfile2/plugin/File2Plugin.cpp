// The file component as a plugin of the component registry.

#include "clsFile2.h"

#include "Automation.h"

#include <QObject>

namespace zylfile2 {

class File2Plugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfile2.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfile2.iclsfile")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Any other program id gets a null pointer, and the comparison ignores case. Each accepted
        // call makes a new clsFile2, so callers do not share its Host, Comm or last handled file.
        if (progId.compare(QLatin1String("zylfile2.iclsfile"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsFile2>();
    }
};

}  // namespace zylfile2

#include "File2Plugin.moc"
