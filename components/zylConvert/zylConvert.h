#pragma once
// The unit conversion component "zylConvert.IclsConvert". Programs find it as a plugin;
// tests link this library and register it.

void registerZylConvertComponent();
