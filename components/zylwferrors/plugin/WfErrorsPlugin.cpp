// The workflow-errors viewer as a plugin of the component registry.

#include "clswferrors.h"

#include "Automation.h"

#include <QObject>

namespace zylwferrors {

class WfErrorsPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylwferrors.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylwferrors.clswferrors")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // Null says that the identifier, compared without regard to letter case, is not this
        // plugin's. Otherwise the caller gets a new viewer, which may be released while its window
        // is open, because the dialog has no parent.
        if (progId.compare(QLatin1String("zylwferrors.clswferrors"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clswferrors>();
    }
};

}  // namespace zylwferrors

#include "WfErrorsPlugin.moc"
