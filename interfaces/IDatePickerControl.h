#pragma once
// The date-picker control "zyldatepickerctl.datepickerctl" (components/zyldatepickerctl) as
// a form places it: its value a date text "MM/DD/YYYY" (a text that is no date leaves it as it
// was), the bounds that move a value outside them to the nearer one, the font of the date and
// whether the user can change it. The members are also Q_PROPERTYs of the control (Value,
// mindate, maxdate, Font, Enabled), for scripts that name them.

#include <QFont>
#include <QString>
#include <QtPlugin>

class IDatePickerControl {
public:
    virtual ~IDatePickerControl() = default;
    virtual QString Value() const = 0;
    virtual void setValue(const QString& value) = 0;
    virtual void setMindate(const QString& value) = 0;
    virtual void setMaxdate(const QString& value) = 0;
    virtual void setFont_(const QFont& font) = 0;
    virtual void setEnabled_(bool enabled) = 0;
};

#define IDatePickerControl_iid "org.zyl.zyldatepickerctl.IDatePickerControl/1.0"
Q_DECLARE_INTERFACE(IDatePickerControl, IDatePickerControl_iid)
