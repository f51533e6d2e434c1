#pragma once
// The versions function component "zylfuncversions.Iclsfuncversions".

// Registers the component's factory under "zylfuncversions.Iclsfuncversions".
void registerZylFuncVersionsComponent();
