#pragma once
// The client's multi-unit switch: the server preference "CATEGORY_MULTI_UNITS_IN_USE"
// (remembered per thread once it answers something) and "//MULTI_UNIT" of the client
// settings file "zyl.xml" (read on every call while the preference is on).

namespace modMultiUnit {

// True exactly when the preference answers "Yes" (letter case included). An empty answer
// is not remembered, so the next call asks again. Errors reach the caller.
bool IsMultiUnitsInUse();
// Multi-unit mode: the preference is on and "//MULTI_UNIT" of "zyl.xml" reads True (a
// missing element, or a text that is no Boolean, is an error that reaches the caller).
// When the file does not load, the text kept from an earlier call in this thread decides.
bool IsMultiUnit();
// Forgets what this thread remembered, as a newly loaded library starts.
void Reset();

}  // namespace modMultiUnit
