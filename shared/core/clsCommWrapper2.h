#pragma once
// clsCommWrapper2: sends a finished request document to the server through the
// communication component "zylcomm2.Icomm" and hands back the reply: its result code,
// its first message and its XML text (docs/PROTOCOL.md, "Reply document").
//
// Public in the libraries that compile it; callers that are handed a wrapper obtain it as
// IclsCommWrapper (ICommWrapper.h). Members reachable by name: Init, SendRequest,
// SendRequest2, Response.
//
// Judging the result is the callers' work, by one rule for the whole client
// (IsSuccessCode): "OK" and "WARNING" are success; "ERROR", "FAILED" and any other code
// (the "Failed" of a send that failed, an empty or unknown code) are failure, and the
// server's description of it (FailureDescription) is what the user is shown.

#include "IComm.h"
#include "ICommWrapper.h"
#include "VbError.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class clsCommWrapper2 : public QObject, public IclsCommWrapper {
    Q_OBJECT
    Q_INTERFACES(IclsCommWrapper)
    Q_PROPERTY(QObject* Response READ responsePointer)
public:
    // The identifier of the communication component.
    static QString commProgId() { return QStringLiteral("zylcomm2.Icomm"); }

    // Creates the communication component; when it cannot be created the wrapper holds
    // none (SendRequest then reports "CommWrapper2 Not Initialized").
    explicit clsCommWrapper2(QObject* parent = nullptr);

    // Creates a new communication component in place of the held one and prepares it for
    // the server (the servlet path is converted to text). True on success, and
    // LastCommError is cleared; on any failure False, and LastCommError is 0x80040001
    // "Unable to Create :" + CommClassID, source "clsCommWrapper2.Init".
    Q_INVOKABLE bool Init(const QString& strServerName, int intPortNumber, const QVariant& strServletRelativePath,
                          const QString& CommClassID);

    // Sends the request and returns the reply's XML text. strResultCode becomes the
    // reply's result code in upper case; for "WARNING" the first method response's code
    // (upper case; "WARNING" when the reply has no method response), whose messages are
    // then the ones looked at, else the reply's own. arrMessages becomes the text of the
    // first message looked at, or Empty when there is none.
    // Without a component: LastCommError 0x8004000A "CommWrapper2 Not Initialized" (source
    // "clsCommWrapper2.SendRequest"), "" returned, strResultCode and arrMessages untouched.
    // On any failure (transport, reply): LastCommError takes the error, strResultCode
    // "Failed", arrMessages "", "" returned. Never raises. strServerName is not used.
    Q_INVOKABLE QString SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                                    const QVariant& strServerName = QVariant()) override;

    // SendRequest without making the reply's text: for a reply that may be very large (a tree of
    // every level), whose results the caller reads from the response's bytes (Response(), each
    // method's XmlBytes). The codes, messages and failures are those of SendRequest; the reply
    // is recorded from its bytes (replyBytesReceived). True when a reply was received.
    bool SendRequestKeepingBytes(const QString& strRequest, QString& strResultCode, QVariant& arrMessages);

    // Sends the request and returns the component's success flag; the reply is read
    // through Response. Nothing is trapped and LastCommError is not touched.
    Q_INVOKABLE bool SendRequest2(const QString& strRequest);

    // What SendRequest does with a reply it received: sets strResultCode and arrMessages
    // as SendRequest describes and returns the reply's XML text. Raises 91 when the first
    // method response is not one.
    static QString judgeReply(const ICommResponse& response, QString& strResultCode, QVariant& arrMessages,
                              bool methodCodeAsGiven = false);
    // The same without the reply's text.
    static void judgeCodes(const ICommResponse& response, QString& strResultCode, QVariant& arrMessages,
                           bool methodCodeAsGiven = false);

    // The one rule of the client for the result code of a reply or of one method's response:
    // True for the success codes "OK" and "WARNING" (in any case), False for every other code.
    // Every reader of a result code judges it here, so a code no branch names ("ERROR" where
    // only "FAILED" was looked for, an unknown code) is never taken for success.
    static bool IsSuccessCode(const QString& strResultCode);

    // The server's description of a failure, as shown to the user: the description of the
    // method response's first message (its code when the description is empty); "" when it
    // has no message.
    static QString FailureDescription(const ICommMethodResponse& method);
    // The same of a whole reply: that of its first method response that failed and has a
    // message, else of its first method response that has one, else of the reply's own first
    // message; "" when there is none.
    static QString FailureDescription(const ICommResponse& response);
    // The same of the last reply this wrapper received; for a send that failed (no reply),
    // the description of LastCommError.
    QString FailureDescription() const;

    // The last failure of Init or SendRequest (number 0 when there is none).
    zyl::VbError LastCommError() const { return m_lastCommError; }
    void setLastCommError(const zyl::VbError& error) { m_lastCommError = error; }

    // The component's response object of the last request (implements ICommResponse);
    // null before the first reply.
    std::shared_ptr<QObject> Response() const;
    // Lets the component's response of the last request go (Response() is then null): called
    // by a caller that has read what it needs of a large reply (Icomm::ReleaseResponse).
    void ReleaseResponse();

protected:
    // Called with every request SendRequest sent and the reply's whole text, once the reply
    // was judged (a wrapper that keeps a record of the replies overrides it).
    virtual void replyReceived(const QString& strRequest, const QString& strReply) {
        Q_UNUSED(strRequest);
        Q_UNUSED(strReply);
    }
    // Called instead with every request SendRequestKeepingBytes sent and its response, once the
    // reply was judged; by default the text is made and handed to replyReceived.
    virtual void replyBytesReceived(const QString& strRequest, const ICommResponse& response) {
        replyReceived(strRequest, response.Xml());
    }
    // The held communication component (null when none could be created).
    std::shared_ptr<Icomm> component() const { return m_comm; }
    // True: a "WARNING" reply takes the first method response's code exactly as the
    // component gives it (the tabs' asynchronous wrapper), instead of in upper case.
    bool m_methodCodeAsGiven = false;

private:
    QObject* responsePointer() const;
    // SendRequest's work: the reply judged and handed to `received`; false after a failure
    // (recorded as SendRequest describes, a failure of `received` included).
    bool send(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
              const std::function<void(const ICommResponse&)>& received);

    std::shared_ptr<Icomm> m_comm;
    zyl::VbError m_lastCommError{0, QString(), QString()};
};
