#pragma once
// clsRequestWrapper: turns the fragments a component has built into one complete
// server request document, through the request builder "zylrequest.IclsRequest"
// (docs/PROTOCOL.md, "Request document" and "Request builder state").
//
// Calling order: setobjects and setparams (either order), then buildrequest with the
// server method's name; its result goes to clsCommWrapper2::SendRequest or SendRequest2.
// No member traps errors: a failure of the builder reaches the caller unchanged.

#include "IRequest.h"

#include <QString>

#include <memory>

class clsRequestWrapper {
public:
    // Creates the builder; raises 429 when it cannot be created.
    clsRequestWrapper();

    bool setuserparams(const QString& strXml);
    bool setparams(const QString& strXml);
    bool setobjects(const QString& strXml);
    void setrequestfile(const QString& strRequestFilePath);
    QString buildrequest(const QString& strRequestName);
    void InitResFile(const QString& strResFilePath);

private:
    std::shared_ptr<IclsRequest> m_request;
};
