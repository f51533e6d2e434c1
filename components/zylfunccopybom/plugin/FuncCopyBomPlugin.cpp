// The structure-copy component as a plugin of the component registry.

#include "IclsfuncCopyBom.h"

#include "Automation.h"

#include <QObject>

namespace zylfunccopybom {

// Makes the structure copy available to the registry under its program id, whatever the case of
// the letters. Any other id gives a null pointer. Every match builds a separate object, so a
// CallingClass set on one does not affect another.
class FuncCopyBomPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfunccopybom.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfunccopybom.IclsfuncCopyBom")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylfunccopybom.IclsfuncCopyBom"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<IclsfuncCopyBom>();
    }
};

}  // namespace zylfunccopybom

#include "FuncCopyBomPlugin.moc"
