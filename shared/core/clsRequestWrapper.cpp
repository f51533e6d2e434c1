#include "clsRequestWrapper.h"

#include "Automation.h"
#include "Logging.h"

#include <atomic>

namespace {

// Whether the missing connection component was reported in this deliverable.
std::atomic<bool> g_missingConnectionReported{false};

// Without a connection component every request carries an empty ConnectInfo (no user,
// project or session), which the server then refuses or answers for nobody: said once
// in the log, so that whoever reads it after a failed request sees why.
void reportMissingConnection() {
    if (g_missingConnectionReported.load(std::memory_order_relaxed)) return;
    const QString progId = clsRequestWrapper::connectionProgId();
    if (zyl::componentAvailable(progId)) return;
    if (g_missingConnectionReported.exchange(true)) return;
    qCWarning(zyl::lcCore).noquote() << QStringLiteral(
        "No connection component (\"%1\") is installed: requests carry an empty ConnectInfo (no user, project "
        "or session).").arg(progId);
}

}  // namespace

clsRequestWrapper::clsRequestWrapper()
    : m_request(zyl::createObjectAs<IclsRequest>(QStringLiteral("zylrequest.IclsRequest"))) {}

bool clsRequestWrapper::setuserparams(const QString& strXml) { return m_request->setuserparams(strXml); }

bool clsRequestWrapper::setparams(const QString& strXml) { return m_request->setparams(strXml); }

bool clsRequestWrapper::setobjects(const QString& strXml) { return m_request->setobjects(strXml); }

void clsRequestWrapper::setrequestfile(const QString& strRequestFilePath) {
    m_request->setrequestfile(strRequestFilePath);
}

QString clsRequestWrapper::buildrequest(const QString& strRequestName) {
    reportMissingConnection();
    return m_request->buildrequest(strRequestName);
}

void clsRequestWrapper::resetMissingConnectionReport() {
    g_missingConnectionReported.store(false, std::memory_order_relaxed);
}

void clsRequestWrapper::InitResFile(const QString& strResFilePath) { m_request->InitResFile(strResFilePath); }
