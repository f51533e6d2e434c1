#include "modLogExchange.h"

#include "clsXmlWrapper.h"
#include "modEnvironment.h"

#include "VbError.h"
#include "xml/Xml.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace modLog {

namespace {

QString executableName() {
    if (QCoreApplication::instance()) return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
}

// The time in the user's format with seconds, without a time-zone name (as the trace log).
QString userTime(const QTime& time) {
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}

bool isSecretName(const QString& name) {
    return name.contains(QStringLiteral("PASSWORD"), Qt::CaseInsensitive) ||
           name.compare(QStringLiteral("SESSION_ID"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString GetExchangeLogPath() {
    return modEnvironment::GetFolderPath(QStringLiteral("TEMP_DIR")) + executableName() + QStringLiteral(".log");
}

// Empties more than the elements named exactly "PASSWORD" (which is all the exchange log of
// old emptied): a password under any other name or case, in an attribute, or a session would
// otherwise stand in a plain-text file for anyone who reads it.
void LogXml(const QString& text) {
    const QString path = GetExchangeLogPath();
    if (!QFileInfo::exists(path)) return;

    clsXmlWrapper xml;
    QString error;
    if (!xml.loadXml(text, error)) return;
    const zyl::XmlNodeList elements = xml.selectNodes(QStringLiteral("//*"));
    for (int i = 0; i < elements.length(); ++i) {
        zyl::XmlNode element = elements.item(i);
        if (isSecretName(element.nodeName())) element.setText(QString());
    }
    const zyl::XmlNodeList attributes = xml.selectNodes(QStringLiteral("//@*"));
    for (int i = 0; i < attributes.length(); ++i) {
        zyl::XmlNode attribute = attributes.item(i);
        if (isSecretName(attribute.nodeName())) attribute.setText(QString());
    }

    QString formatted = xml.formatXml(xml.getXml());
    while (formatted.endsWith(QLatin1Char('\n'))) formatted.chop(1);
    const QDateTime now = QDateTime::currentDateTime();
    const QString entry = QStringLiteral("\n<LOG Date=\"") +
                          zyl::xmlEncode(QLocale().toString(now.date(), QLocale::ShortFormat)) +
                          QStringLiteral("\" Time=\"") + zyl::xmlEncode(userTime(now.time())) + QStringLiteral("\"/>\n") +
                          formatted + QLatin1Char('\n');

    // Opened only when it exists (never created), for appending; its mode stays the user's.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
        zyl::vbRaise(zyl::err::PermissionDenied,
                     QStringLiteral("The exchange log %1 cannot be written: %2").arg(path, file.errorString()));
    const QByteArray bytes = entry.toUtf8();
    if (file.write(bytes) != bytes.size())
        zyl::vbRaise(zyl::err::PermissionDenied,
                     QStringLiteral("The exchange log %1 cannot be written: %2").arg(path, file.errorString()));
}

}  // namespace modLog
