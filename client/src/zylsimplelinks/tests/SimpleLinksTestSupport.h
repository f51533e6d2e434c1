#pragma once
// What the attached-items library's tests share: the one shared host of the program
// (testsupport/host: the per-user tree, the server with the sample data, the login), and
// waiting for asynchronous answers while the event loop runs.

#include "HostEnvironment.h"
#include "LibraryHost.h"
#include "TestSupport.h"

#include <QString>

#include <functional>

namespace simplelinkstest {

inline zyltest::LibraryHost& host() { return zyltest::HostEnvironment::host(); }

// Runs the event loop until `done` is true or `timeoutMs` have passed; whether it is.
bool runUntil(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace simplelinkstest
