#pragma once
// The date picker "zylDatePicker.IclsDatePicker": a modal calendar for one date
// (components/zylDatePicker/clsDatePicker.h tells the texts). The attributes control and the
// order's effective-date command make it by identifier and show it through this interface.

#include "ObjectAs.h"

#include <QObject>
#include <QString>
#include <QtPlugin>

class IDatePicker {
public:
    virtual ~IDatePicker() = default;

    // Offer the "FOREVER" token beside the calendar.
    virtual void setShowForever(bool value) = 0;
    // The text shown when the picker opens: a date "MM/DD/YYYY" selects that day.
    virtual void setstrDatePicker(const QString& value) = 0;
    // Shows the dialog; the chosen day "MM/DD/YYYY", "FOREVER", or strDatePicker unchanged
    // when cancelled.
    virtual QString ShowDatePicker() = 0;
};

#define IDatePicker_iid "org.zyl.zylDatePicker.IDatePicker/1.0"
Q_DECLARE_INTERFACE(IDatePicker, IDatePicker_iid)

namespace zyl {

// The picker as the interface; 91 for none, 13 for an object of another kind.
inline IDatePicker& datePicker(QObject* picker) {
    return *objectAs<IDatePicker>(picker, QStringLiteral("the date picker"));
}

}  // namespace zyl
