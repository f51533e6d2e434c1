#pragma once
// The connection component "zylconn2.Iconnect" (interfaces/IConnect.h).
// Programs find it as a plugin; tests link this library and register it.

// Registers the component's factory under "zylconn2.Iconnect" with the component registry
// (platform/Automation.h); the registry finds it under "zylconn2.IConnect" too. Each creation
// gives a new object; the connection itself is the shared record.
void registerZylConn2Component();
