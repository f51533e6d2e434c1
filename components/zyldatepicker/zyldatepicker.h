#pragma once
// The date-picker control "zyldatepickerctl.datepickerctl". Programs find it as a plugin;
// tests link this library and register it.

void registerZylDatepickerCtlComponent();
