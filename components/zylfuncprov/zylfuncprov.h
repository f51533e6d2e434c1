#pragma once
// The provider-link component "zylfuncprov.Iclsfuncprov".
void registerZylFuncProvComponent();
