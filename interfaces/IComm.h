#pragma once
// The communication component "zylcomm2.Icomm": sends a request document to the
// server by HTTP POST (HTTPS where the server name says so) and reads the reply
// document into a response object (docs/PROTOCOL.md, "Transport" and "Reply document").
//
// The members are declared in the order of the component's interface and are also
// reachable by name on the implementing classes (Q_INVOKABLE members, Q_PROPERTYs).
//
// Failures of a send are raised as zyl::VbError with one of the numbers below and a
// description that names the server and what went wrong.

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <QtPlugin>

#include <memory>

#include "Collection.h"
#include "HttpClient.h"

// The numbers are those of the program's HTTP client (platform/HttpClient.h).
namespace zylcomm {
// The server cannot be reached (nothing listens on the port, connection refused).
inline constexpr qint32 errCannotConnect = zyl::http::errCannotConnect;
// The server's name does not resolve.
inline constexpr qint32 errNameNotResolved = zyl::http::errNameNotResolved;
// No complete reply within the time-out (a deadline for the whole send).
inline constexpr qint32 errTimeout = zyl::http::errTimeout;
// The server closed the connection before its reply was complete.
inline constexpr qint32 errConnectionClosed = zyl::http::errConnectionClosed;
// HTTPS: the secure connection could not be made (handshake, certificate).
inline constexpr qint32 errSecureFailure = zyl::http::errSecureFailure;
// The reply is no HTTP reply, or not a reply document (not XML, or its root is not "Response").
inline constexpr qint32 errInvalidReply = zyl::http::errInvalidReply;
// No server to send to: no server name, or a port outside 1..65535.
inline constexpr qint32 errNoServer = zyl::http::errNoServer;
// The reply is larger than the reply limit (zyl::HttpClient::setDefaultReplyLimit, 384 MB by default).
inline constexpr qint32 errReplyTooLarge = zyl::http::errReplyTooLarge;
// A final HTTP status other than 200, redirects included: 0x80190000 + the status (0x801901F4 for 500).
inline constexpr qint32 errHttpStatusBase = zyl::http::errHttpStatusBase;
inline constexpr qint32 httpStatusError(int status) { return zyl::http::statusError(status); }
}  // namespace zylcomm

// One message of a reply ("Message" element).
class ICommMessage {
public:
    virtual ~ICommMessage() = default;
    virtual QString Code() const = 0;         // "E-000039-WF-PROGRESS"
    virtual QString Description() const = 0;  // "E-000039-WF-PROGRESS: the route of EO-2 is not complete"
    virtual QString Data() const = 0;         // outer XML of "Data" when it has element children, else ""
    // The message as one text: the description when it begins with the code, else
    // code + ": " + description (or whichever of the two is not empty).
    virtual QString Text() const = 0;
};

// The reply of one server method ("MethodResponse" element).
class ICommMethodResponse {
public:
    virtual ~ICommMethodResponse() = default;
    virtual QString ResultCode() const = 0;
    // Items (QObject* implementing ICommMessage) counted from 1. The message objects are
    // made at the first call; the same collection is given at every call.
    virtual zyl::Collection Messages() const = 0;
    // The number of messages, and the Text of one (from 1; "" outside), without making
    // the message objects: what a caller judging a reply of many messages needs.
    virtual int MessageCount() const = 0;
    virtual QString MessageText(int index) const = 0;
    // The outer XML of the method's "DeResult" element ("<DeResult>7</DeResult>"); "" without one.
    virtual QString Xml() const = 0;
    // The same as UTF-8: the bytes [start, start + length) of `source`, which shares the reply's
    // bytes (nothing is copied): a result of many rows is read from here without its text.
    virtual void XmlBytes(QByteArray& source, qsizetype& start, qsizetype& length) const = 0;
};

// The whole reply ("Response" element).
class ICommResponse {
public:
    virtual ~ICommResponse() = default;
    virtual QString ResultCode() const = 0;
    // Items (QObject* implementing ICommMessage) counted from 1, made at the first call.
    virtual zyl::Collection Messages() const = 0;
    // As on ICommMethodResponse.
    virtual int MessageCount() const = 0;
    virtual QString MessageText(int index) const = 0;
    // Items (QObject* implementing ICommMethodResponse) counted from 1.
    virtual zyl::Collection MethodResponses() const = 0;
    // The reply's whole XML text, as received (made from the reply's bytes at each call).
    virtual QString Xml() const = 0;
    // The same as the reply's UTF-8 bytes (shared, not copied).
    virtual QByteArray XmlBytes() const = 0;
};

class Icomm {
public:
    virtual ~Icomm() = default;

    // Prepares the component for a server: its name (a host name or address; "https://"
    // before it asks for HTTPS, "http://" is the default), port and servlet path.
    // Nothing is sent. True; a name that is empty or has another scheme, or a port
    // outside 1..65535, raises errNoServer (the component then keeps no server).
    virtual bool Init(const QString& strServerName, int intPortNumber, const QString& strServletRelativePath) = 0;

    // The synchronous send: posts the request and blocks the calling thread, without
    // running its event loop, until the reply is in or the time-out has passed.
    // True when a reply document was received and read; it is then the response.
    // Every failure raises (numbers above); the response is then Nothing.
    virtual bool SendRequest(const QString& strRequest) = 0;

    // The response object of the last send (implements ICommResponse); null before
    // the first send and after a failed one.
    virtual std::shared_ptr<QObject> Response() const = 0;
    // Lets the response of the last send go (Response() is then null until the next send): a
    // caller done with a large reply gives its bytes back at once rather than at the next send.
    virtual void ReleaseResponse() = 0;

    // The time-out of a send in milliseconds: a deadline for the whole send, from
    // connecting to the reply's last byte.
    virtual int Timeout() const = 0;
    virtual void setTimeout(int msecs) = 0;

    // The asynchronous send: hands the request to the network and returns True at once.
    // Each call is answered exactly once, later, on the thread that called it, by the
    // component's signal
    //   RequestResult(qint32 nRequestID, qint32 nHr, QString bstrErrors, QString bstrResponse)
    // (connect by signature): the id this call was given (NextRequestId() just before the
    // call; increasing per component from 1), 0 and "" and the reply's XML text on
    // success, the failure's number and text and "" otherwise (no server, transport
    // failure, time-out, a reply that is no reply document: the numbers above). The reply
    // is read by the same reader as the synchronous send's, and does not replace Response.
    // Answers are raised in the order of the sends, whatever order the network finishes
    // them in (a later answer waits for the earlier ones; the time-out bounds each).
    // No Init is needed: a component starts from the process-wide settings.
    virtual bool SendAsyncRequest(const QString& strRequest) = 0;
    // The id the next asynchronous send will carry.
    virtual qint32 NextRequestId() const = 0;
};

// The settings every new communication component starts from, for the whole process: a
// program sets them from its client configuration ("ClientConfig.xml") at start-up, so a
// component that is never initialised (Init) sends to that server with that time-out.
// Implemented by the communication component's objects; a program creates one component
// to reach it. Components made before keep their own settings.
class ICommDefaults {
public:
    virtual ~ICommDefaults() = default;
    // The server as Init takes it, and the time-out of a send in milliseconds.
    virtual void SetDefaultSettings(const QString& strServerName, int intPortNumber,
                                    const QString& strServletRelativePath, int timeoutMs) = 0;
};

// A communication object that keeps a record of the replies its workspace received (the
// workspace's trace). A reply that another wrapper received on the workspace's behalf (the
// answer a property-pane tab asked for with a wrapper of its own) is handed to it, so that the
// record holds what the workspace's windows loaded, whichever wrapper carried it.
class ICommReplyRecord {
public:
    virtual ~ICommReplyRecord() = default;
    // Records the objects of a reply's text as one load (nothing when it returned none).
    virtual void recordReply(const QString& strReply) = 0;
};

#define ICommMessage_iid "org.zyl.zylcomm2.ICommMessage/1.0"
#define ICommMethodResponse_iid "org.zyl.zylcomm2.ICommMethodResponse/1.0"
#define ICommResponse_iid "org.zyl.zylcomm2.ICommResponse/1.0"
#define Icomm_iid "org.zyl.zylcomm2.Icomm/1.0"
#define ICommDefaults_iid "org.zyl.zylcomm2.ICommDefaults/1.0"
#define ICommReplyRecord_iid "org.zyl.zylcomm2.ICommReplyRecord/1.0"
Q_DECLARE_INTERFACE(ICommMessage, ICommMessage_iid)
Q_DECLARE_INTERFACE(ICommMethodResponse, ICommMethodResponse_iid)
Q_DECLARE_INTERFACE(ICommResponse, ICommResponse_iid)
Q_DECLARE_INTERFACE(Icomm, Icomm_iid)
Q_DECLARE_INTERFACE(ICommDefaults, ICommDefaults_iid)
Q_DECLARE_INTERFACE(ICommReplyRecord, ICommReplyRecord_iid)
