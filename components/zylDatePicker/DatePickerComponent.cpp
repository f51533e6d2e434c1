/*
 * Registers a factory that makes a new clsDatePicker for each creation.
 */
#include "zylDatePicker.h"

#include "clsDatePicker.h"

#include "Automation.h"

void registerZylDatePickerComponent() {
    zyl::registerComponent(QStringLiteral("zylDatePicker.IclsDatePicker"), [] { return std::make_shared<clsDatePicker>(); });
}
