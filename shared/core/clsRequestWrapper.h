#pragma once
// clsRequestWrapper: turns the fragments a component has built into one complete
// server request document, through the request builder "zylrequest.IclsRequest"
// (docs/PROTOCOL.md, "Request document" and "Request builder state").
//
// Calling order: setobjects and setparams (either order), then buildrequest with the
// server method's name; its result goes to clsCommWrapper2::SendRequest or SendRequest2.
// No member traps errors: a failure of the builder reaches the caller unchanged.
//
// The builder takes each request's ConnectInfo from the connection component
// "zylconn2.IConnect". Where none is installed, the requests carry an empty ConnectInfo;
// the first buildrequest of the deliverable says so in the log (category "zyl.core",
// a warning), once.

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

    // The identifier of the connection component.
    static QString connectionProgId() { return QStringLiteral("zylconn2.IConnect"); }
    // Lets the next buildrequest report a missing connection component again (for tests).
    static void resetMissingConnectionReport();

private:
    std::shared_ptr<IclsRequest> m_request;
};
