#pragma once
// The workflow-attachment component "zylwfattached.Iclswfattached". Programs find it as a
// plugin; tests link this library and register it.

// Registers the component's factory under "zylwfattached.Iclswfattached".
void registerZylWfAttachedComponent();
