#pragma once
// The proxy of an object that another program serves (RemoteBus.h). The dispatcher treats
// it as a local object: CallByName, GetProperty and SetProperty reach the remote object by
// name, and by-reference arguments come back into the caller's argument list. Events of the
// remote object arrive as the signal Event(name, values).
//
// One proxy exists per remote object; it is made by the bus connection when a reference
// arrives and owned by it. It lives until release() (or, for the proxy that CreateObject
// returned, until the last std::shared_ptr to it goes), until the serving program leaves
// the bus, or until this program ends. After release() every call raises
// err::RemoteDisconnected; after its program has gone, err::RemoteServerUnavailable.

#include "Dispatch.h"
#include "RemoteBus.h"

#include <QPointer>
#include <functional>
#include <QString>
#include <QVariant>

class QDBusMessage;

namespace zyl {

class VbError;

class RemoteObject : public LateBoundObject {
    Q_OBJECT
public:
    ~RemoteObject() override;

    // The serving program's unique bus name and the object's path there.
    const QString& service() const { return m_service; }
    const QString& path() const { return m_path; }

    // The time-out of this proxy's calls in milliseconds (RemoteBus::callTimeout() unless set;
    // 0 or less returns to it).
    int timeout() const;
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

    // Gives the reference back to the serving program; the proxy is deleted when control
    // returns to the event loop. Calling it again does nothing.
    void release();
    bool isReleased() const { return m_released; }
    // True once the serving program has left the bus (ended, crashed): every call raises
    // err::RemoteServerUnavailable, and a new object must come from a new copy of the program.
    bool isGone() const { return m_gone; }

    // Sends the call of `member` and returns at once: `answered` runs with the member's result
    // when the answer arrives, `failed` with the error instead (the proxy's time-out passed, the
    // program went, the member raised). Neither runs once the proxy is gone. For the calls that
    // answer another program's event: the other program may be busy a while, and this program's
    // user goes on meanwhile.
    void callWithoutWaiting(const QString& member, const QVariantList& arguments, std::function<void(const QVariant&)> answered,
                            std::function<void(const VbError&)> failed);

    QVariant lateCall(const QString& member, QVariantList& args) override;
    QVariant lateGet(const QString& name) override;
    void lateSet(const QString& name, const QVariant& value) override;

signals:
    // An event of the remote object: its name and its values (objects among them as proxies).
    void Event(const QString& name, const QVariantList& values);

private:
    friend class RemoteBus;
    friend class RemoteBus::Private;
    friend class RemoteTimeoutScope;
    RemoteObject(RemoteBus* bus, const QString& service, const QString& path);
    void checkUsable() const;
    // The result of a "Call" answer; by-reference arguments the member changed go into `args`.
    QVariant callResult(const QDBusMessage& reply, QVariantList& args);

    RemoteBus* m_bus;
    QString m_service;
    QString m_path;
    int m_timeout = 0;
    // How many times the serving program has sent this reference: given back with the release.
    quint32 m_received = 0;
    bool m_released = false;
    bool m_gone = false;  // the serving program left the bus
};

// While it lives, the calls of the proxy `object` wait at most `milliseconds` (nothing changes
// when `object` is a local object): for the members that show nothing and answer at once, so
// that a program that hangs is given up within seconds, not after the call time-out.
//   zyl::RemoteTimeoutScope quick(taskList, zyl::RemoteAnswerTimeout);
//   zyl::CallByName(taskList, "BringToFront");
class RemoteTimeoutScope {
public:
    RemoteTimeoutScope(QObject* object, int milliseconds);
    ~RemoteTimeoutScope();
    RemoteTimeoutScope(const RemoteTimeoutScope&) = delete;
    RemoteTimeoutScope& operator=(const RemoteTimeoutScope&) = delete;

private:
    QPointer<RemoteObject> m_proxy;
    int m_before = 0;
};

// Calls `member` of `object` without waiting for its answer when `object` is the proxy of
// another program's object (RemoteObject::callWithoutWaiting); a local object is called at once,
// its result or error handed to `answered` or `failed` before this returns.
void callWithoutWaiting(QObject* object, const QString& member, const QVariantList& arguments,
                        std::function<void(const QVariant&)> answered = {}, std::function<void(const VbError&)> failed = {});

}  // namespace zyl
