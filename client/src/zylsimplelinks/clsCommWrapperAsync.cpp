/*
 * Hands asynchronous requests to the held communication component and emits its answers again as a
 * signal of this object. The connection is checked before each send, because the component may
 * have been exchanged since the last one.
 */
#include "clsCommWrapperAsync.h"

#include "VbError.h"

clsCommWrapperAsync::clsCommWrapperAsync(QObject* parent) : clsCommWrapper2(parent) {
    m_methodCodeAsGiven = true;
    listen();
}

void clsCommWrapperAsync::listen() {
    const std::shared_ptr<Icomm> comm = component();
    // A cast across to QObject, null when the component is none; then nothing is connected and no
    // answer is relayed.
    QObject* object = dynamic_cast<QObject*>(comm.get());
    // Connecting the same component twice would deliver each answer twice.
    if (object == m_listened.data()) return;
    if (m_listened) disconnect(m_listened, nullptr, this, nullptr);
    m_listened = object;
    if (!object) return;
    // By signature: the component may come from a plugin of its own.
    connect(object, SIGNAL(RequestResult(qint32, qint32, QString, QString)), this,
            SLOT(relayRequestResult(qint32, qint32, QString, QString)));
}

bool clsCommWrapperAsync::SendAsyncRequest(const QString& strRequest) {
    const std::shared_ptr<Icomm> comm = component();
    if (!comm)
        zyl::vbRaise(zyl::err::CommNotInitialized, QStringLiteral("CommWrapper2 Not Initialized"),
                     QStringLiteral("clsCommWrapperAsync.SendAsyncRequest"));
    // Must come before the send, or the answer of a newly held component would find no receiver.
    listen();
    return comm->SendAsyncRequest(strRequest);
}

qint32 clsCommWrapperAsync::NextRequestId() const {
    const std::shared_ptr<Icomm> comm = component();
    return comm ? comm->NextRequestId() : 0;
}

void clsCommWrapperAsync::relayRequestResult(qint32 nRequestID, qint32 nHr, const QString& bstrErrors,
                                             const QString& bstrResponse) {
    emit RequestResult(nRequestID, nHr, bstrErrors, bstrResponse);
}
