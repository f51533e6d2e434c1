// The property-pane container as a plugin of the component registry.

#include "ctlgenproperty.h"

#include "Automation.h"

#include <QObject>

namespace zylgenproperty {

class GenPropertyPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylgenproperty.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylgenproperty.ctlgenproperty")}; }
    // Compares the identifier without regard to case, so a differently cased spelling also gets a
    // container. An identifier of another component gives a null pointer, not an error. Each match
    // builds a new container, owned by the returned shared pointer alone.
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylgenproperty.ctlgenproperty"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<ctlgenproperty>();
    }
};

}  // namespace zylgenproperty

#include "GenPropertyPlugin.moc"
