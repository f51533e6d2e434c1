#pragma once
// The request builder "zylrequest.IclsRequest": keeps the fragments of the next
// server request and assembles the whole request document (docs/PROTOCOL.md,
// "Request document").
//
// The members are declared in the order of the component's interface. Every request builder a
// host hands out (its `objRequest`) implements this interface, and callers obtain it as
// IclsRequest (zyl::objectAs, platform/ObjectAs.h); the members are also Q_INVOKABLE on the
// implementing classes, for scripts that reach them by name.

#include <QString>
#include <QtPlugin>

class IclsRequest {
public:
    virtual ~IclsRequest() = default;

    // The user-parameters fragment of the session ("<ConnectInfo>...</ConnectInfo>"),
    // kept for every later request. True when accepted.
    virtual bool setuserparams(const QString& strXml) = 0;
    // The parameters fragment "<PARAMS>...</PARAMS>" of the next request. True when accepted.
    virtual bool setparams(const QString& strXml) = 0;
    // The objects fragment "<OBJECTS>...</OBJECTS>" of the next request. True when accepted.
    virtual bool setobjects(const QString& strXml) = 0;
    // Names the request definition file to build from.
    virtual void setrequestfile(const QString& strRequestFilePath) = 0;
    // The whole request document for the server method named, holding the fragments set before.
    virtual QString buildrequest(const QString& strRequestName) = 0;
    // Names the resource file the builder reads.
    virtual void InitResFile(const QString& strResFilePath) = 0;
};

#define IclsRequest_iid "org.zyl.zylrequest.IclsRequest/1.0"
Q_DECLARE_INTERFACE(IclsRequest, IclsRequest_iid)
