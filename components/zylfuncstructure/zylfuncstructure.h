#pragma once
// The structure function component "zylfuncstructure.Iclsfuncstructure".
void registerZylFuncStructureComponent();
