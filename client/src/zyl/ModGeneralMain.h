#pragma once
// The main program's own routines of the module ModGeneral (the core's ModGeneral.h holds the
// shared ones; these join the same namespace in the program's sources).

#include <QString>
#include <QVariant>

class QObject;
class QPixmap;
class clsSharedRes;
class clsXmlWrapper;

namespace ModGeneral {

// Sets `state` (3 checked, 1 unchecked) on every menu entry one level below the first tool
// bar of the tool-bar control `bars` whose identifier equals `key` exactly; every match is
// set. Tools of the first bar itself, other bars and deeper sub-menus are not compared; a
// tool of the first bar that holds no menu has no entries and is passed over. Errors of the
// control reach the caller (13 when `bars` is no tool-bar control).
void SetToolsChecked(QObject* bars, const QString& key, qint16& state);

// The download folder's resource file "zylres.xml".
QString GetResFilePath();
// The shared resources' picture of that key for a panel or an entry of the main window; a
// picture that cannot be read (481) gives none and a log line under `place`: the start named
// it to the user once and took the installation's copy (ModUserFiles), and the window goes on
// without it rather than with a critical box at each panel, entry and login. Other errors
// reach the caller.
QPixmap ShownPicture(clsSharedRes& res, const QString& key, const char* place);
// The main window's mouse pointer (its ChangeMouse): 0 the default, any other number the hourglass.
void SetMainWindowPointer(const QVariant& pointer);
// Stops and resumes the drawing of the main window (setUpdatesEnabled); the window id is
// accepted for the callers' sake, the main window is the one locked.
void LockWindow(qint64& hWnd);
void UnlockWindow();
// Deletes every file that matches the pattern (a folder and a file pattern with "*" and "?",
// "/tmp/x/*.*"); sub-folders stay. True when done or nothing matched, False when a file could
// not be deleted.
bool DeleteFiles(const QString& strPattern);
// The text after the last "."; the whole text without "."; "" when it ends with ".".
QString GetFileExtension(const QString& strFile);
// The text of the node the path selects; "" when it selects none.
QString GetNodeText(const clsXmlWrapper& xml, const QString& xpath);

}  // namespace ModGeneral
