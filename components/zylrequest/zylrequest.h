#pragma once
// The request builder "zylrequest.IclsRequest" (interfaces/IRequest.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylrequest.IclsRequest" with the
// component registry (platform/Automation.h). Each creation gives a new builder
// with its own fragments and its own method numbers.
void registerZylRequestComponent();
