// The revision check as a plugin of the component registry.

#include "clschkrevision.h"

#include "Automation.h"

#include <QObject>

namespace zylchkrevision {

// Offers the revision check to the component registry under the single id that clschkrevision
// itself names. The id is compared without regard to case; any other gets null, and each match
// gets a new object.
class ChkRevisionPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylchkrevision.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {clschkrevision::progId()}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(clschkrevision::progId(), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clschkrevision>();
    }
};

}  // namespace zylchkrevision

#include "ChkRevisionPlugin.moc"
