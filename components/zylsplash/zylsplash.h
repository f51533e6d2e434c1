#pragma once
// The splash and about component (components/zylsplash/clsSplash.h, clsAbout.h). Programs find
// it as a plugin; tests link this library and register it.

// Registers "zylsplash.ISplash" and "zylsplash.IclsAboutHalvix" with the component registry.
void registerZylSplashComponent();
