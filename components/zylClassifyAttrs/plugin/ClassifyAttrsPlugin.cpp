// The classification dialog as a plugin of the component registry.

#include "ClassifyAttributes.h"

#include "Automation.h"

#include <QObject>

namespace zylclassifyattrs {

// Offers one identifier through progIds and builds a fresh ClassifyAttributes for it in create,
// each handed out under shared ownership. Q_OBJECT sits in a .cpp here, so the closing moc include
// has to stay.
class ClassifyAttrsPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylClassifyAttrs.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylClassifyAttrs.IclsAttributes")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The comparison ignores case; a null pointer tells the caller that the identifier is not
        // served here.
        if (progId.compare(QLatin1String("zylClassifyAttrs.IclsAttributes"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<ClassifyAttributes>();
    }
};

}  // namespace zylclassifyattrs

#include "ClassifyAttrsPlugin.moc"
