#include "Comm2.h"

#include "Comm2Response.h"
#include "zylcomm2.h"

#include "Automation.h"
#include "Logging.h"
#include "VbError.h"

#include <QMutex>
#include <QMutexLocker>

namespace zylcomm2 {

namespace {
QMutex g_settingsMutex;
Settings g_settings;
}  // namespace

void setDefaultSettings(const Settings& settings) {
    QMutexLocker lock(&g_settingsMutex);
    g_settings = settings;
}

Settings defaultSettings() {
    QMutexLocker lock(&g_settingsMutex);
    return g_settings;
}

void Comm2::SetDefaultSettings(const QString& strServerName, int intPortNumber, const QString& strServletRelativePath,
                               int timeoutMs) {
    setDefaultSettings({strServerName, intPortNumber, strServletRelativePath, timeoutMs});
}

HttpTarget makeTarget(const QString& serverName, int port, const QString& servletPath) {
    HttpTarget target;
    QString host = serverName.trimmed();
    const qsizetype schemeEnd = host.indexOf(QStringLiteral("://"));
    if (schemeEnd >= 0) {
        const QString scheme = host.left(schemeEnd).toLower();
        if (scheme == QStringLiteral("https"))
            target.tls = true;
        else if (scheme != QStringLiteral("http"))
            zyl::vbRaise(zylcomm::errNoServer,
                         QStringLiteral("The server \"%1\" names the scheme \"%2\"; only http and https are spoken.")
                             .arg(serverName, scheme));
        host = host.mid(schemeEnd + 3);
    }
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    if (host.isEmpty()) zyl::vbRaise(zylcomm::errNoServer, QStringLiteral("No server name is given."));
    if (port < 1 || port > 65535)
        zyl::vbRaise(zylcomm::errNoServer,
                     QStringLiteral("The port %1 of the server \"%2\" is not a port (1 to 65535).").arg(port).arg(host));
    target.host = host;
    target.port = quint16(port);
    QString path = servletPath.trimmed();
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    target.path = path;
    return target;
}

Comm2::Comm2() {
    const Settings settings = defaultSettings();
    m_timeoutMs = settings.timeoutMs;
    if (!settings.serverName.trimmed().isEmpty()) {
        try {
            m_target = makeTarget(settings.serverName, settings.port, settings.servletPath);
            m_hasServer = true;
        } catch (const zyl::VbError&) {
            // A bad configured address leaves the component without a server; a send says so.
            zyl::logSkippedStep(zyl::lcComm(), "Comm2:Comm2", QStringLiteral("the configured server address"));
        }
    }
}

namespace {
const QString kSource = QStringLiteral("zylcomm2.Icomm");

// Errors of the component carry it as their source.
[[noreturn]] void rethrowWithSource() {
    zyl::VbError error = zyl::currentError();
    if (error.source().isEmpty()) error.setSource(kSource);
    throw error;
}
}  // namespace

bool Comm2::Init(const QString& strServerName, int intPortNumber, const QString& strServletRelativePath) {
    m_hasServer = false;
    try {
        m_target = makeTarget(strServerName, intPortNumber, strServletRelativePath);
    } catch (...) {
        rethrowWithSource();
    }
    m_hasServer = true;
    return true;
}

bool Comm2::SendRequest(const QString& strRequest) {
    m_response.reset();
    try {
        if (!m_hasServer)
            zyl::vbRaise(zylcomm::errNoServer,
                         QStringLiteral("No server is set for the communication component: neither Init nor the "
                                        "configuration named one."));
        const QByteArray reply = m_http.post(m_target, strRequest.toUtf8(), "text/xml; charset=utf-8", m_timeoutMs);
        m_response = readReply(reply, m_target.url());
    } catch (...) {
        rethrowWithSource();
    }
    return true;
}

}  // namespace zylcomm2

void registerZylComm2Component() {
    zyl::registerComponent(QStringLiteral("zylcomm2.Icomm"),
                           [] { return std::make_shared<zylcomm2::Comm2>(); });
}
