#pragma once
// The reference-link function component "zylfuncrefs.IclsfuncRefs".
void registerZylFuncRefsComponent();
