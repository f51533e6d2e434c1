#pragma once
// ModGeneral: the one message box through which the program reports an unexpected
// error (the critical-error report), the resource fonts of a form, the creation of
// an outside component with the standard failure message, and small helpers for the
// mouse pointer, window redrawing, tool states, file names and XML attributes.
//
// Module state (once per deliverable, as this code is compiled into each):
//   - the deliverable's title ("Space Component", "Client Application",
//     "Task List Component"), set by the deliverable when it starts;
//   - the deliverable's shared-resources object (the host's `objSharedRes`), set when
//     the deliverable is given its host. It is called by member name:
//     strResString(key) or strResString(key, value) answers a resource text.

#include "VbError.h"
#include "xml/XmlNode.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace ModGeneral {

// The deliverable's title. Before SetAppTitle it is the application's name.
void SetAppTitle(const QString& title);
QString AppTitle();

// The shared-resources object (held as a guarded pointer, not owned); nullptr clears it.
void SetSharedRes(QObject* sharedRes);
QObject* SharedRes();

// Reports an error that the procedure named by `place` ("ctlMainPane:RefreshAttachedMP")
// could not handle, in a box with an OK button titled with the resource text "LBL_APP_NAME"
// (the program's name; the deliverable's title stands in the details):
//   number 0x800403E8 (a text meant for the user): the description alone, exclamation icon;
//     a description that begins with a server's message code shows the sentence after the
//     code (modUserText::ServerSentence), and the whole description goes to the log;
//   any other: the sentence of ErrorSentence (what the user was doing and why it failed, in
//   the user's words), critical icon, and as the box's details the report's fixed form:
//   "A critical error occurred in: " + title + "." + place, two line breaks,
//   "Error Number #:" + the number in decimal, two line breaks, "Error Description:" +
//   the description (a line break is CR LF). The report is also written to the log (a warning
//   of "zyl.core": "critical-error report in <title>.<place>, error <number>: <description>").
//   Deviation: the fixed form was the box's text; a user read "Application-defined or
//   object-defined error" and a number, and nothing of what failed. It stays whole in the
//   details, where whoever looks into the failure finds it.
// While the server cannot be reached and the program tells its user so in one message
// (zyl::ServerReach::failureToldElsewhere), no box is shown: the report goes to the log only.
// Resets the mouse pointer to the default. When the resource component cannot give
// "LBL_APP_NAME", the box is titled with the built-in application name instead, so
// the error is still shown (never raises).
void ShowCriticalError(const zyl::VbError& error, const QString& place);

// What a box built from a caught error says: one sentence of what the user was doing (the
// command running, zyl::currentUserActivity, else the part of the program that `place` names)
// and why it failed, by the error's kind (the server cannot be reached, a file is missing, a
// fault inside the program, ...). Never a text of the run time's error table.
QString ErrorSentence(const zyl::VbError& error, const QString& place);
// The details of that box: the critical-error report's fixed form (above), with the
// deliverable's title and the place.
QString ErrorDetails(const zyl::VbError& error, const QString& place);
// A box for an error the program caught that is not a critical-error report (a window's own box
// of a failure): ErrorSentence with ErrorDetails, titled `title` or, when it is empty, with the
// program's name; `icon` as zyl::vb. The error goes to the log. An error of the program's own
// number 0x800403E8 shows its description (as ShowCriticalError). `details`, when given, stand
// in place of ErrorDetails (a fixed text of the failure that a window's procedure gives).
// Never raises.
void ShowErrorBox(const zyl::VbError& error, const QString& place, const QString& title = QString(), int icon = 16,
                  const QString& details = QString());

// The program's name as its user knows it: the resource text "LBL_APP_NAME" ("ZYL Client").
QString ProgramName();

// The screen's mouse pointer: 11 the hourglass, 0 the default.
void SetMousePointer(int pointer);

// Sets `state` on every tool of the tool-bar control's `Tools` collection (counted
// from 1 to its `Count`) whose `ID` equals `key` exactly. Members are reached by name.
void SetToolStateByKey(QObject* toolBar, const QString& key, int state);

// Gives every control of the form the resource font: family "FONT1" and point size
// "FONT_SMALL_SIZE" from the shared-resources object. Each step that fails (no
// shared-resources object, a text the resources do not hold, a size that is no
// number) is skipped; never raises. "FONT_CHARSET" has no counterpart in Qt's fonts.
void ApplyResourceFonts(QWidget* form);

// The part of a path after its last separator ("\" or "/"); the whole text when it has none.
QString GetFileName(const QString& path);

// Stops redrawing the window until UnlockWindowUpdates; one window at a time (while
// a window is locked, locking another does nothing).
void LockWindowUpdates(QWidget* window);
void UnlockWindowUpdates();

// Creates an outside component by its programmatic identifier. On any failure shows
// a critical box with the resource text "MSG_UNABLE_TO_CREATE_COMPONENT" (the
// identifier as its value) titled with "LBL_ZYL_NAME", and returns nothing.
std::shared_ptr<QObject> CreateComponent(const QString& progId);

// A resource text by key: from the shared-resources object, else from the deliverable's own
// resource component; "" when neither holds the key (never raises).
QString ResourceText(const QString& key);

// The value of the element's attribute of that name; "" when the attribute is absent,
// the node is Nothing or anything fails.
QString GetAttributeValue(const zyl::XmlNode& element, const QString& name);

}  // namespace ModGeneral
