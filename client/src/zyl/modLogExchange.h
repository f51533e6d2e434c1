#pragma once
// The exchange log of the main program (the trace log's module modLog holds it too): every
// text that the HTTP transfer wrapper posts or receives, written to the file the running
// program's executable name + ".log" in the temporary folder ("zyl.log" for the main program).
//
// The file is a switch the user creates: entries are written only while it exists, and the
// program never creates it, never widens its permissions and never removes it. Each entry is
// one write, appended: a line break, `<LOG Date="…" Time="…"/>` (the user's short date and
// time), a line break, the text laid out for reading, a line break. A text that is not XML
// writes nothing.
//
// Secrets never reach the log: in the logged copy (never in the text that is sent) every
// element and every attribute whose name contains "PASSWORD" in any letter case, and every
// SESSION_ID (a session is as good as a password), is emptied.

#include <QString>

namespace modLog {

// The temporary folder ("TEMP_DIR") + the executable's name + ".log".
QString GetExchangeLogPath();

// Appends one entry for the text when the log file exists. An error writing the file (the
// file cannot be opened for appending) reaches the caller.
void LogXml(const QString& text);

}  // namespace modLog
