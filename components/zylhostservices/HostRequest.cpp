#include "HostRequest.h"

#include "clsRequestWrapper.h"

namespace zylhostservices {

HostRequest::HostRequest(QObject* parent) : QObject(parent), m_request(std::make_unique<clsRequestWrapper>()) {}

HostRequest::~HostRequest() = default;

bool HostRequest::setobjects(const QString& strXml) { return m_request->setobjects(strXml); }

bool HostRequest::setparams(const QString& strXml) { return m_request->setparams(strXml); }

bool HostRequest::setuserparams(const QString& strXml) { return m_request->setuserparams(strXml); }

QString HostRequest::buildrequest(const QString& strRequestName) { return m_request->buildrequest(strRequestName); }

}  // namespace zylhostservices
