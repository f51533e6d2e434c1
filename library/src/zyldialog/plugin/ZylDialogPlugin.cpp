// The dialog host as a plugin of the component registry: "zyldialog.Iclsdialog" (found as
// "zyldialog.iclsdialog" too, identifiers being compared without regard to case).

#include "DialogFacade.h"

#include "ModGeneral.h"

#include "Automation.h"

#include <QObject>

namespace zyldialog {

class ZylDialogPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zyldialog.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    // The library's title in its critical-error boxes, set when the library is loaded.
    ZylDialogPlugin() { ModGeneral::SetAppTitle(QStringLiteral(ZYL_LIBRARY_TITLE)); }

    QStringList progIds() const override { return {QStringLiteral("zyldialog.Iclsdialog")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zyldialog.Iclsdialog"), Qt::CaseInsensitive) == 0)
            return std::make_shared<DialogFacade>();
        return nullptr;
    }
};

}  // namespace zyldialog

#include "ZylDialogPlugin.moc"
