// The keyword plug-in as a plugin of the component registry.

#include "Iclsfunckeyword.h"

#include "Automation.h"

#include <QObject>

namespace zylfunckeyword {

// Answers the registry for one identifier and builds a separate keyword component per request, so
// CallingClass and LastResult are not shared between two creations.
class FuncKeywordPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylfunckeyword.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylfunckeyword.Iclsfunckeyword")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The comparison ignores case, as COM does for ProgIDs; another identifier gets a null
        // pointer.
        if (progId.compare(QLatin1String("zylfunckeyword.Iclsfunckeyword"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<Iclsfunckeyword>();
    }
};

}  // namespace zylfunckeyword

#include "FuncKeywordPlugin.moc"
