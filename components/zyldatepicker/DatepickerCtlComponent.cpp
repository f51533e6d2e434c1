/*
 * Registers a factory that makes a new date picker on each call.
 */
#include "zyldatepicker.h"

#include "datepickerctl.h"

#include "Automation.h"

void registerZylDatepickerCtlComponent() {
    zyl::registerComponent(QStringLiteral("zyldatepickerctl.datepickerctl"), [] { return std::make_shared<datepickerctl>(); });
}
