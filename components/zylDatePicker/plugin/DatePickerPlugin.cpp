// The date picker component as a plugin of the component registry.

#include "clsDatePicker.h"

#include "Automation.h"

#include <QObject>

namespace zyldatepicker {

class DatePickerPlugin : public QObject, public zyl::IComponentProvider {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "zylDatePicker.json")
    Q_INTERFACES(zyl::IComponentProvider)
public:
    QStringList progIds() const override { return {QStringLiteral("zylDatePicker.IclsDatePicker")}; }
    std::shared_ptr<QObject> create(const QString& progId) override {
        if (progId.compare(QLatin1String("zylDatePicker.IclsDatePicker"), Qt::CaseInsensitive) != 0) return nullptr;
        return std::make_shared<clsDatePicker>();
    }
};

}  // namespace zyldatepicker

#include "DatePickerPlugin.moc"
