#pragma once
// The unit picker component "zyluom.clsUom". Programs find it as a plugin; tests link this
// library and register it.

void registerZylUomComponent();
