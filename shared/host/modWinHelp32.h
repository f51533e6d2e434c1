#pragma once
// The help routines of the main program and the task-list program: the help file of the help
// folder, the address help whose templates "zylhelp.xml" of the settings folder holds, and the
// web help whose pages "webhelp.xml" of the help folder names (formats: docs/FORMATS.md,
// "Help files").
//
// A help page of this machine (an HTML file: the help that ships with the program) is shown in
// the program's own help window (frmHelp), which follows the links between the help's pages;
// closing the help closes that window. Anything else (a compiled help file, a WinHelp file, a
// web address) is opened with the desktop's program through the dialogs service's
// openDocument, never through a command line; every routine returns as soon as the desktop has
// been asked. When the desktop has no program for it, a message box names what could not be
// opened.

#include <QString>

class QWidget;

namespace modWinHelp32 {

// Which help viewer a help file's extension chooses.
enum class HelpFileKind { None, WinHelp, HtmlHelp };

// The extension as the help routines see it: the text after the last "." of the path, at
// most three characters ("a.chmx" gives "chm"); a path without "." gives its first three
// characters.
QString HelpFileExtension(const QString& filePath);

// Opens a help file: extension "HLP", "CHM" or "HTM" in any letter case opens it (WinHelpFinder
// or HtmlHelpShow); any other extension does nothing. Returns the kind acted on. The help this
// program ships is HTML ("zyl.xml" names a page ending in ".htm" or ".html", whose extension
// reads "htm"), which opens as HTML Help files do; compiled help and WinHelp files open only
// where the desktop has a viewer for them.
HelpFileKind ShowHelpFile(QWidget* owner, const QString& filePath);

// Closes a help file: the extension is compared unchanged with "hlp", "chm" and "htm", so a file whose
// extension is written in capitals is opened by ShowHelpFile but not closed here (both
// programs rely on that pairing). Returns the kind acted on.
HelpFileKind CloseHelpFile(QWidget* owner, const QString& filePath);

// Opens the web help page: "webhelp.xml" of the help folder + prefix ("client/") gives the
// base address ("URL", else "file://" + help folder + prefix) and the page ("MAINPAGE" when
// the topic is empty, else the child named by the topic). A file that cannot be loaded shows
// "Unable to load: " + path + " file." (critical icon, "ZYL - Error"); any later failing step
// is skipped and the next runs with the values it has.
void ShowWebHelp(const QString& prefix, const QString& topic);

// Opens the address of the key's template ("//HELP/" + key of "zylhelp.xml"), unescaped and
// with "%SERVER%", "%PORT%", "%USER%" and "%LANGUAGE%" filled from the client configuration
// and the login name. An empty key, a file that does not load or any error ends it silently.
void ShowHelpURL(const QString& key);

// The "TYPE" attribute of "//HELP" in "zylhelp.xml"; "" when the file does not load or has no
// such element or attribute.
QString GetHelpType();

// Replaces "&amp;", "&lt;", "&gt;", "&apos;" and "&quot;" by their characters, in this order,
// each on the result of the one before ("&amp;lt;" ends as "<"); stores and returns the result.
QString UnescapeXml(QString& text);

// One viewer call each. The desktop's viewer opens the file; a viewer the desktop started
// is not this program's, so the two closing calls have nothing they could close.
void WinHelpFinder(QWidget* owner, const QString& filePath);
void WinHelpQuit(QWidget* owner, const QString& filePath);
void HtmlHelpShow(QWidget* owner, const QString& filePath);
void HtmlHelpCloseAll(QWidget* owner, const QString& filePath);

}  // namespace modWinHelp32
