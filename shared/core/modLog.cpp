#include "modLog.h"

#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

namespace modLog {

namespace {

const QString kRoot = QStringLiteral("ZYL_TRACE_LOG");

// The time in the user's format, seconds included, without a time-zone name.
QString userTime(const QTime& time) {
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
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
    }
}

void WriteTrace(const QString& action, const QString& component, const QString& module, const QString& procedure) {
    try {
        const QString path = GetTraceFilePath();
        if (!QFileInfo(path).isFile()) return;  // tracing is off

        clsXmlWrapper xml;
        QString errText;
        if (!xml.loadFile(path, errText)) {
            // No log yet (an empty file, or text that is not XML): start a new one.
            xml.DOMDocument().appendChild(xml.createNode(1, kRoot, QString()));
        }
        zyl::XmlNode root = xml.selectSingleNode(QStringLiteral("//") + kRoot);

        zyl::XmlNode trace = xml.createNode(1, QStringLiteral("TRACE"), QString());
        const QDateTime now = QDateTime::currentDateTime();
        SetAttribute(trace, QStringLiteral("DATE"), QLocale().toString(now.date(), QLocale::ShortFormat));
        SetAttribute(trace, QStringLiteral("TIME"), userTime(now.time()));
        SetAttribute(trace, QStringLiteral("COMPONENT"), component);
        SetAttribute(trace, QStringLiteral("MODULE"), module);
        SetAttribute(trace, QStringLiteral("SUB"), procedure);
        SetAttribute(trace, QStringLiteral("ACTION"), action);

        root.appendChild(trace);  // a file with another root has none: raises, file left as it is
        xml.saveFile(path);
    } catch (...) {
        // Tracing never disturbs the caller; the record is lost.
    }
}

}  // namespace modLog
