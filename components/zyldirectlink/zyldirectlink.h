#pragma once
// Registers "zyldirectlink.IclsDirectLink" with the component registry (tests).
void registerZylDirectLinkComponent();
