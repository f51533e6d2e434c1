#include "modLog.h"

#include "Logging.h"
#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include <sys/file.h>

namespace modLog {

namespace {

const QString kRoot = QStringLiteral("ZYL_TRACE_LOG");
constexpr qint64 kEdgeBytes = 512;  // how much of the file's start and end the append looks at

// The time in the user's format, seconds included, without a time-zone name.
QString userTime(const QTime& time) {
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

// One record: a TRACE element with its six attributes in order, built in `xml`.
zyl::XmlNode makeRecord(clsXmlWrapper& xml, const QString& action, const QString& component, const QString& module,
                        const QString& procedure) {
    zyl::XmlNode trace = xml.createNode(1, QStringLiteral("TRACE"), QString());
    const QDateTime now = QDateTime::currentDateTime();
    SetAttribute(trace, QStringLiteral("DATE"), QLocale().toString(now.date(), QLocale::ShortFormat));
    SetAttribute(trace, QStringLiteral("TIME"), userTime(now.time()));
    SetAttribute(trace, QStringLiteral("COMPONENT"), component);
    SetAttribute(trace, QStringLiteral("MODULE"), module);
    SetAttribute(trace, QStringLiteral("SUB"), procedure);
    SetAttribute(trace, QStringLiteral("ACTION"), action);
    return trace;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when the file's start is a log's: an optional UTF-8 byte-order mark, an optional
// XML declaration naming no encoding but UTF-8, blanks and comments, then the start tag
// of "ZYL_TRACE_LOG".
bool startsAsLog(const QByteArray& head) {
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    auto skipBlanks = [&] {
        while (i < head.size() && isBlank(head.at(i))) ++i;
    };
    skipBlanks();
    if (head.mid(i, 5) == "<?xml") {
        const qsizetype end = head.indexOf("?>", i);
        if (end < 0) return false;
        const QByteArray declaration = head.mid(i, end - i).toLower();
        const qsizetype encoding = declaration.indexOf("encoding");
        if (encoding >= 0 && !declaration.mid(encoding).contains("utf-8")) return false;
        i = end + 2;
    }
    for (;;) {
        skipBlanks();
        if (head.mid(i, 4) != "<!--") break;
        const qsizetype end = head.indexOf("-->", i + 4);
        if (end < 0) return false;
        i = end + 3;
    }
    const QByteArray tag = "<" + kRoot.toLatin1();
    if (head.mid(i, tag.size()) != tag || i + tag.size() >= head.size()) return false;
    const char next = head.at(i + tag.size());
    return isBlank(next) || next == '>';
}

// Appends the record in place: the record and the closing root tag are written over
// the old closing tag, in one write, under an exclusive lock of the file. False (nothing
// written) when the file does not look like a log that ends with its closing tag; the
// caller then reads and rewrites it whole.
bool appendInPlace(const QString& path, const QByteArray& record) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    // Deliverables trace into the same file: one appends at a time.
    if (::flock(file.handle(), LOCK_EX) != 0) return false;
    const qint64 size = file.size();
    const QByteArray head = file.read(qMin(size, kEdgeBytes));
    if (!startsAsLog(head)) return false;
    const qint64 tailStart = qMax<qint64>(0, size - kEdgeBytes);
    if (!file.seek(tailStart)) return false;
    const QByteArray tail = file.read(size - tailStart);
    qsizetype end = tail.size();
    while (end > 0 && isBlank(tail.at(end - 1))) --end;
    const QByteArray closing = "</" + kRoot.toLatin1() + ">";
    if (end < closing.size() || tail.mid(end - closing.size(), closing.size()) != closing) return false;
    const qint64 at = tailStart + end - closing.size();
    // The new tail: record, closing tag, and the blanks that followed the tag before.
    const QByteArray newTail = record + closing + tail.mid(end);
    return file.seek(at) && file.write(newTail) == newTail.size() && file.flush();
    // The lock ends when the file is closed.
}

}  // namespace

QString GetTraceFilePath() { return modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + QStringLiteral("zyltrace.log"); }

void SetAttribute(const zyl::XmlNode& element, const QString& name, const QString& value) {
    try {
        zyl::XmlNode attribute = element.ownerDocument().createAttribute(name);
        attribute.setValue(value);
        element.attributes().setNamedItem(attribute);
    } catch (...) {
        // The record goes without this attribute.
        zyl::logSkippedStep(zyl::lcCore(), "modLog:SetAttribute", QStringLiteral("the attribute ") + name);
    }
}

// Each record is appended in place: only the end of the file is read and rewritten, so
// a record costs the same however long the trace has grown (reading and rewriting the
// whole file made a long run's tracing cost the square of its length). The record is the
// same TRACE element, with the same attributes in the same order, that the whole-file
// path appends. Only a file that does not look like a log ending with its closing tag
// (an empty file, text that is not XML, another root, another encoding) is read whole,
// as before: a new log replaces what is not XML, another root is left as it is.
void WriteTrace(const QString& action, const QString& component, const QString& module, const QString& procedure) {
    try {
        const QString path = GetTraceFilePath();
        if (!QFileInfo(path).isFile()) return;  // tracing is off

        {
            clsXmlWrapper recordXml;
            zyl::XmlNode trace = makeRecord(recordXml, action, component, module, procedure);
            if (appendInPlace(path, trace.xml().toUtf8())) return;
        }

        clsXmlWrapper xml;
        QString errText;
        if (!xml.loadFile(path, errText)) {
            // No log yet (an empty file, or text that is not XML): start a new one.
            xml.DOMDocument().appendChild(xml.createNode(1, kRoot, QString()));
        }
        zyl::XmlNode root = xml.selectSingleNode(QStringLiteral("//") + kRoot);
        zyl::XmlNode trace = makeRecord(xml, action, component, module, procedure);
        root.appendChild(trace);  // a file with another root has none: raises, file left as it is
        xml.saveFile(path);
    } catch (...) {
        // Tracing never disturbs the caller; the record is lost.
        zyl::logSkippedStep(zyl::lcCore(), "modLog:WriteTrace", QStringLiteral("the trace record \"%1\"").arg(action));
    }
}

}  // namespace modLog
