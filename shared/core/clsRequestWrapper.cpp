#include "clsRequestWrapper.h"

#include "Automation.h"

clsRequestWrapper::clsRequestWrapper()
    : m_request(zyl::createObjectAs<IclsRequest>(QStringLiteral("zylrequest.IclsRequest"))) {}

bool clsRequestWrapper::setuserparams(const QString& strXml) { return m_request->setuserparams(strXml); }

bool clsRequestWrapper::setparams(const QString& strXml) { return m_request->setparams(strXml); }

bool clsRequestWrapper::setobjects(const QString& strXml) { return m_request->setobjects(strXml); }

void clsRequestWrapper::setrequestfile(const QString& strRequestFilePath) {
    m_request->setrequestfile(strRequestFilePath);
}

QString clsRequestWrapper::buildrequest(const QString& strRequestName) {
    return m_request->buildrequest(strRequestName);
}

void clsRequestWrapper::InitResFile(const QString& strResFilePath) { m_request->InitResFile(strResFilePath); }
