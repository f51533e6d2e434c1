#pragma once
// The date picker component "zylDatePicker.IclsDatePicker". Programs find it as a plugin;
// tests link this library and register it.

void registerZylDatePickerComponent();
