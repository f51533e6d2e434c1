#pragma once
// modLog: the trace of long operations, "zyltrace.log" in the temporary folder.
//
// Tracing is off unless someone creates that file: the writer never creates it, it
// only appends a record to a file that is already there. The file is an XML document
// with the root "ZYL_TRACE_LOG" and one empty "TRACE" element per record, whose
// attributes are, in this order, "DATE" (the user's short date), "TIME" (the user's
// time), "COMPONENT", "MODULE", "SUB" and "ACTION" as the caller gives them.
//
// Tracing never disturbs the caller: any failure ends the call (logged in the category
// "zyl.core") and the record is lost. A file that holds no XML (an empty file, for
// instance) is replaced by a new log holding the record; a file with another root
// element is left unchanged.
//
// A record is appended in place: the record and the closing root tag are written over
// the old closing tag in one write, under an exclusive lock of the file (deliverables
// trace into the same file), so the file is a well-formed log after every record and a
// record costs the same however long the log is. This is the one file the program
// writes in place rather than whole: rewriting it for every record made tracing cost
// the square of the run's length. A file that does not end with the closing root tag
// (or does not begin as a log) is read and rewritten whole, as a new log's first record is.

#include "xml/XmlNode.h"

#include <QString>

namespace modLog {

// Appends one record when the trace file exists.
void WriteTrace(const QString& action, const QString& component, const QString& module, const QString& procedure);

// The folder of "TEMP_DIR" + "zyltrace.log".
QString GetTraceFilePath();

// Creates an attribute of that name through the element's owner document, sets its value
// and puts it on the element (replacing an attribute of that name). Never raises.
void SetAttribute(const zyl::XmlNode& element, const QString& name, const QString& value);

}  // namespace modLog
