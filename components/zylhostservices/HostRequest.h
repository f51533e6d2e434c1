#pragma once
// The request object that the host-services component hands out as its objRequest: one
// request builder "zylrequest.IclsRequest" (through the core library's clsRequestWrapper)
// for the component's life, and the link bodies that hosts hand to their controls. Callers
// reach it by name (setobjects, setparams, buildrequest, also written BuildRequest).
//
// The builder keeps the parts it was given between requests, as every host's builder does:
// a caller sets the parts its request needs before each buildrequest.
//
// Nothing is trapped: errors of the builder and of the fragment builders reach the caller.

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class clsRequestWrapper;

namespace zylhostservices {

class HostRequest : public QObject {
    Q_OBJECT
public:
    // Creates the request builder; 429 reaches the caller when it cannot be created.
    explicit HostRequest(QObject* parent = nullptr);
    ~HostRequest() override;

    Q_INVOKABLE bool setobjects(const QString& strXml);
    Q_INVOKABLE bool setparams(const QString& strXml);
    Q_INVOKABLE bool setuserparams(const QString& strXml);
    // The complete request document of the server method from the parts held.
    Q_INVOKABLE QString buildrequest(const QString& strRequestName);

private:
    std::unique_ptr<clsRequestWrapper> m_request;
};

}  // namespace zylhostservices
