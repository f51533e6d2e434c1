#pragma once
// The engineering-order attachment component "zylfuncbp.Iclsfuncbp".
void registerZylFuncBpComponent();
