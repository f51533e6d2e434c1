// The document-file function component as a plugin of the component registry.

#include "FuncDocFile.h"

#include "Automation.h"

#include <QObject>

namespace zylfuncdocfile {

class FuncDocFilePlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfuncdocfile.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // The same id stands in create() and in registerZylFuncDocFileComponent(); a change has to
    // reach all three.
    QStringList progIds() const override { return {QStringLiteral("zylfuncdocfile.Iclsfuncdocfile")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // An id that differs only in case still matches; any other gives a null pointer.
        if (progId.compare(QLatin1String("zylfuncdocfile.Iclsfuncdocfile"), Qt::CaseInsensitive) != 0) return nullptr;
        // New for each call, so callers keep separate results.
        return std::make_shared<FuncDocFile>();
    }
};

}  // namespace zylfuncdocfile

#include "FuncDocFilePlugin.moc"
