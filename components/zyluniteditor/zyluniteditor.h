#pragma once
// The unit editor component "zyluniteditor.IclsUnitEdit". Programs find it as a plugin;
// tests link this library and register it.

void registerZylUnitEditorComponent();
