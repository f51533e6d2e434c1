#pragma once
// The main program's own routines of the module ModGeneral (the core's ModGeneral.h holds the
// shared ones; these join the same namespace in the program's sources).

#include <QString>

class QObject;

namespace ModGeneral {

// Sets `state` (3 checked, 1 unchecked) on every menu entry one level below the first tool
// bar of the tool-bar control `bars` whose identifier equals `key` exactly; every match is
// set. Tools of the first bar itself, other bars and deeper sub-menus are not compared; a
// tool of the first bar that holds no menu has no entries and is passed over. Errors of the
// control reach the caller (13 when `bars` is no tool-bar control).
void SetToolsChecked(QObject* bars, const QString& key, qint16& state);

}  // namespace ModGeneral
