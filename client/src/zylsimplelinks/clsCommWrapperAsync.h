#pragma once
// clsCommWrapperAsync ("zylsimplelinks.clsCommWrapperAsync"): the core communication
// wrapper (clsCommWrapper2: Init, SendRequest, SendRequest2, Response, LastCommError)
// plus the asynchronous send of the communication component. Every answer the component
// gives to an asynchronous send is passed on unchanged as RequestResult, on the GUI
// thread, later than the send returned.
//
// One difference from the core wrapper: a "WARNING" reply takes the first method
// response's code as the component gives it (not upper-cased).

#include "clsCommWrapper2.h"

#include <QPointer>

class clsCommWrapperAsync : public clsCommWrapper2 {
    Q_OBJECT
public:
    explicit clsCommWrapperAsync(QObject* parent = nullptr);

    // The component's asynchronous send; True at once (the answer comes as RequestResult).
    // Needs no Init. Raises 0x8004000A when no component could be created.
    Q_INVOKABLE bool SendAsyncRequest(const QString& strRequest);
    // The id the next asynchronous send will carry (the component's numbering); 0 without
    // a component.
    qint32 NextRequestId() const;

signals:
    void RequestResult(qint32 nRequestID, qint32 nHr, const QString& bstrErrors, const QString& bstrResponse);

private slots:
    void relayRequestResult(qint32 nRequestID, qint32 nHr, const QString& bstrErrors, const QString& bstrResponse);

private:
    void listen();  // connects to the component held now (Init may have replaced it)

    QPointer<QObject> m_listened;
};
