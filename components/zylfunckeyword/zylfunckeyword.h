#pragma once
// The keyword plug-in "zylfunckeyword.Iclsfunckeyword" (Iclsfunckeyword.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the factory under "zylfunckeyword.Iclsfunckeyword". Each creation gives a new instance.
void registerZylFuncKeywordComponent();
