/*
 * Forwards request building to two places: the setters, InitResFile and buildrequest go to the one
 * clsRequestWrapper held in m_request, while the link and update fragments come from a temporary
 * clsUtils made for each call. The fragment methods therefore neither read nor change the held
 * parts; their text goes back to the caller and is not added to the request.
 */
#include "HostRequest.h"

#include "clsRequestWrapper.h"
#include "clsUtils.h"

namespace zylhostservices {

// The wrapper is made here and not on first use, so the forwarding methods use m_request without a
// null check; if making it throws, no HostRequest exists.
HostRequest::HostRequest(QObject* parent) : QObject(parent), m_request(std::make_unique<clsRequestWrapper>()) {}

// Defaulted here because the header only forward-declares clsRequestWrapper, and unique_ptr needs
// the complete type to delete it.
HostRequest::~HostRequest() = default;

bool HostRequest::setobjects(const QString& strXml) { return m_request->setobjects(strXml); }

bool HostRequest::setparams(const QString& strXml) { return m_request->setparams(strXml); }

bool HostRequest::setuserparams(const QString& strXml) { return m_request->setuserparams(strXml); }

void HostRequest::setrequestfile(const QString& strRequestFilePath) { m_request->setrequestfile(strRequestFilePath); }

QString HostRequest::buildrequest(const QString& strRequestName) { return m_request->buildrequest(strRequestName); }

void HostRequest::InitResFile(const QString& strResFilePath) { m_request->InitResFile(strResFilePath); }

QString HostRequest::getObjectsXmlForCreateLink2(const QString& strParentObject, const QString& strChildObject,
                                                 const QVariant& arrParentKeys, const QVariant& arrParentValues,
                                                 const QVariant& arrChildKeys, const QVariant& arrChildValues,
                                                 const QString& strLink, const QVariant& arrLinkAttrs) {
    return clsUtils().getObjectsXmlForCreateLink2(strParentObject, strChildObject, arrParentKeys, arrParentValues,
                                                  arrChildKeys, arrChildValues, strLink, arrLinkAttrs);
}

QString HostRequest::getObjectsXmlForCreateRefLink(const QString& strParentObject, const QString& strChildObject,
                                                   const QVariant& arrParentKeys, const QVariant& arrParentValues,
                                                   const QVariant& arrChildKeys, const QVariant& arrChildValues,
                                                   const QString& strLink, const QVariant& arrLinkAttrs) {
    return clsUtils().getObjectsXmlForCreateRefLink(strParentObject, strChildObject, arrParentKeys, arrParentValues,
                                                    arrChildKeys, arrChildValues, strLink, arrLinkAttrs);
}

QString HostRequest::getObjByKeysValuesAndArrayAsXml(const QString& strObject, const QVariant& arrKeys,
                                                     const QVariant& arrValues, const QVariant& arrValuesToUpdate,
                                                     const QString& strObjectKey) {
    // The clsUtils method has a different name but takes the same arguments in the same order;
    // strObjectKey is IN_OBJECT when the caller omits it.
    return clsUtils().getObjByKeysValuesToUpdateAsXml(strObject, arrKeys, arrValues, arrValuesToUpdate, strObjectKey);
}

}  // namespace zylhostservices
