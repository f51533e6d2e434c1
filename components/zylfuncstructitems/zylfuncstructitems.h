#pragma once
// The item-structure component "zylfuncstructitems.IclsfuncstructItem".
void registerZylFuncStructItemsComponent();
