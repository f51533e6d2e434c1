#pragma once
// clsRequest: one create, update or display request of the attributes control: the
// request document built for the method from the parameter collection, an optional
// invoke body inserted, sent through the control's communication wrapper (by member name:
// SendRequest and Response), and the reply read into a new clsResponse.
//
// Parameters (keys of colParams): "ObjectType", "arrObjectData" (name/value table),
// "InvokeRequest" (a body that may hold "%METHOD_ID%"), "arrObjectKeys",
// "arrObjectValues", "LAST_CREATE_OBJ_RESULT" (the stored reply of a create, read instead
// of asking the server).

#include "Collection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class clsResponse;

class clsRequest {
public:
    clsRequest();
    ~clsRequest();

    // Builds, sends and reads one request; the new response is also kept as Response().
    // Errors before the reply is judged reach the caller.
    std::shared_ptr<clsResponse> ExecuteRequest(const QString& strMethod, zyl::Collection& colParams);
    static QVariant GetCollectionValue(const zyl::Collection& colItems, const QString& strKey);
    QString BuildRequest(const QString& strMethod, const zyl::Collection& colParams);
    static QString ApplyInvokeRequest(const QString& strRequest, const zyl::Collection& colParams);
    QString getObjectsXmlForCreate(const zyl::Collection& colParams);
    QString getObjectsXmlForUpdate(const zyl::Collection& colParams);
    QString getObjectsXmlForQuery(const zyl::Collection& colParams, const QString& strMethod);

    QObject* Comm() const { return m_comm.data(); }
    void setComm(QObject* comm) { m_comm = comm; }
    std::shared_ptr<clsResponse> Response() const { return m_response; }

private:
    void readFailure(clsResponse& response);

    QPointer<QObject> m_comm;
    std::shared_ptr<clsResponse> m_response;
};
