#pragma once
// The object component "zylObject.izylObject" and "zylObject1.izylObject"
// (interfaces/IzylObject.h). Programs find it as a plugin; tests link this library and
// register it.

// Registers the component's factories under both identifiers with the component registry
// (platform/Automation.h). Each creation gives a new instance.
void registerZylObjectComponent();
