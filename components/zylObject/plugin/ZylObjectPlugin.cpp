// The object component as a plugin of the component registry.

#include "ZylObject.h"

#include "Automation.h"

#include <QObject>

namespace zylobject {

// Answers for both identifiers with the same class; the object remembers which of the two it was
// made for.
class ZylObjectPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylObject.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return zylobject::progIds(); }
    std::shared_ptr<QObject> create(const QString& progId) override {
        // The object gets the listed spelling, not the caller's: "ZYLOBJECT1.IZYLOBJECT" gives an
        // object whose ProgID is "zylObject1.izylObject".
        for (const QString& known : zylobject::progIds())
            if (progId.compare(known, Qt::CaseInsensitive) == 0) return std::make_shared<ZylObject>(known);
        return nullptr;
    }
};

}  // namespace zylobject

#include "ZylObjectPlugin.moc"
