#pragma once
// Logging categories of the program's libraries, and the one helper for a step
// that is skipped on error. Switch categories on with QT_LOGGING_RULES, for example
//   QT_LOGGING_RULES="zyl.*.debug=true"        every category, every level
//   QT_LOGGING_RULES="zyl.grid.warning=true"  the grid's skipped steps only
// Warnings are on by default; see docs/ARCHITECTURE.md.

#include <QLoggingCategory>
#include <QString>

namespace zyl {
class VbError;

// The platform layer itself (registry, dispatcher, XML, dialogs).
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
// The core client library (shared/core).
Q_DECLARE_LOGGING_CATEGORY(lcCore)
// The shared user-interface library (shared/ui).
Q_DECLARE_LOGGING_CATEGORY(lcUi)
// The grid control and the grid component.
Q_DECLARE_LOGGING_CATEGORY(lcGrid)
// Requests and replies on the wire: the HTTP client, communication, metadata downloads.
Q_DECLARE_LOGGING_CATEGORY(lcComm)
// The outside components' stand-ins (resources, store, preferences, ...).
Q_DECLARE_LOGGING_CATEGORY(lcComponents)
// The workspace control library (client/src/zylsp): the control, its panes, the space document.
Q_DECLARE_LOGGING_CATEGORY(lcWorkspace)

// The program's log lines (every category, Qt's own included) appended to the file that the
// environment's ZYL_LOG_FILE names, instead of standard error: a program started from a
// terminal (scripts/run) keeps its terminal for what the user asked for. Each line is written
// whole (with the time and the program's name) and at once, so two programs may share a file.
// A fatal message reaches standard error too. Nothing changes when the variable is empty or
// unset, or when the file cannot be opened (then a line on standard error says so). Called
// first thing in main(); false when the lines stay on standard error.
bool logToFileNamedByEnvironment();

// Logs that a step was skipped because of the error being handled; call it inside a
// catch block: catch (...) { logSkippedStep(lcGrid(), "clsGrid:SaveGridLayout", "cache file"); }
// `place` names the procedure, `step` what was left undone. The error is read from the
// exception in flight (a VbError's number and description, a std::exception's text); called
// outside a catch block the line names no error.
void logSkippedStep(const QLoggingCategory& category, const char* place, const QString& step);

// The same with the error already caught.
void logSkippedStep(const QLoggingCategory& category, const char* place, const QString& step,
                    const VbError& error);

}  // namespace zyl
