// The entry control as a plugin of the component registry.

#include "GenLinksCtl.h"
#include "LinkPage.h"

#include "Automation.h"

#include <QObject>

namespace zylgenlinks {

// Offers both controls of the library to the registry. A program ID added to progIds needs its own
// branch in create, or asking for it yields null.
class GenLinksPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylgenlinks.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override {
        return {QStringLiteral("zylgenlinks.zylgenlinksctl"), QStringLiteral("zylgenlinks.ctlLinkPage")};
    }
    // Program IDs match in any letter case. Each call builds a new control without a parent, which
    // lives as long as its shared pointers.
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylgenlinks.zylgenlinksctl"), Qt::CaseInsensitive) == 0)
            return std::make_shared<zylgenlinksctl>();
        if (progId.compare(QLatin1String("zylgenlinks.ctlLinkPage"), Qt::CaseInsensitive) == 0)
            return std::make_shared<ctlLinkPage>();
        return nullptr;
    }
};

}  // namespace zylgenlinks

#include "GenLinksPlugin.moc"
