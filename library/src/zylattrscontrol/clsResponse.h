#pragma once
// clsResponse: the outcome of the attributes control's last create, update or display,
// handed to hosts as the control's LastActionResponse. Plain stores: six public
// properties (in interface order) and three kept for the deliverable's own use.

#include <QObject>
#include <QString>
#include <QVariant>

class clsResponse : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ResultCode READ ResultCode WRITE setResultCode)
    Q_PROPERTY(QVariant Errors READ Errors WRITE setErrors)
    Q_PROPERTY(QString strResult READ strResult WRITE setstrResult)
    Q_PROPERTY(QVariant arrObjectKeys READ arrObjectKeys WRITE setarrObjectKeys)
    Q_PROPERTY(QVariant arrObjectValues READ arrObjectValues WRITE setarrObjectValues)
    Q_PROPERTY(QString CategoryID READ CategoryID WRITE setCategoryID)
public:
    explicit clsResponse(QObject* parent = nullptr) : QObject(parent) {}

    QString ResultCode() const { return m_resultCode; }
    void setResultCode(const QString& value) { m_resultCode = value; }
    QVariant Errors() const { return m_errors; }
    void setErrors(const QVariant& value) { m_errors = value; }
    QString strResult() const { return m_strResult; }
    void setstrResult(const QString& value) { m_strResult = value; }
    QVariant arrObjectKeys() const { return m_arrObjectKeys; }
    void setarrObjectKeys(const QVariant& value) { m_arrObjectKeys = value; }
    QVariant arrObjectValues() const { return m_arrObjectValues; }
    void setarrObjectValues(const QVariant& value) { m_arrObjectValues = value; }
    QString CategoryID() const { return m_categoryID; }
    void setCategoryID(const QString& value) { m_categoryID = value; }

    // Internal: the object's (name, value) rows; the resource keys of the message text and
    // its title for known server codes; the server's message code of a failed reply.
    QVariant arrObjectData() const { return m_arrObjectData; }
    void setarrObjectData(const QVariant& value) { m_arrObjectData = value; }
    QVariant arrMessageKeys() const { return m_arrMessageKeys; }
    void setarrMessageKeys(const QVariant& value) { m_arrMessageKeys = value; }
    QString MessageCode() const { return m_messageCode; }
    void setMessageCode(const QString& value) { m_messageCode = value; }

private:
    QVariant m_errors;
    QString m_resultCode;
    QString m_strResult;
    QVariant m_arrObjectData;
    QVariant m_arrObjectKeys;
    QVariant m_arrObjectValues;
    QVariant m_arrMessageKeys;
    QString m_messageCode;
    QString m_categoryID;
};
