// The date-picker control as a plugin of the component registry.

#include "datepickerctl.h"

#include "Automation.h"

#include <QObject>

namespace zyldatepickerctl {

class DatepickerCtlPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zyldatepicker.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zyldatepickerctl.datepickerctl")}; }
    // The ID is spelled out here, in progIds and in registerZylDatepickerCtlComponent, so the
    // three must change together. Case is ignored, another ID gives null, and each match makes a
    // new picker owned by the returned pointer.
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zyldatepickerctl.datepickerctl"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<datepickerctl>();
    }
};

}  // namespace zyldatepickerctl

#include "DatepickerCtlPlugin.moc"
