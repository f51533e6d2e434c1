#pragma once
// The response object of the communication component, read from a reply document
// (docs/PROTOCOL.md, "Reply document"). The synchronous send and the asynchronous
// sender of a later day both read their replies with readReply.

#include "IComm.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace zylcomm2 {

class Comm2Message : public QObject, public ICommMessage {
    Q_OBJECT
    Q_INTERFACES(ICommMessage)
    Q_PROPERTY(QString Code READ Code CONSTANT)
    Q_PROPERTY(QString Description READ Description CONSTANT)
    Q_PROPERTY(QString Data READ Data CONSTANT)
    Q_PROPERTY(QString Text READ Text CONSTANT)
public:
    Comm2Message(QString code, QString description, QString data, QObject* parent);
    QString Code() const override { return m_code; }
    QString Description() const override { return m_description; }
    QString Data() const override { return m_data; }
    QString Text() const override;

private:
    QString m_code, m_description, m_data;
};

class Comm2MethodResponse : public QObject, public ICommMethodResponse {
    Q_OBJECT
    Q_INTERFACES(ICommMethodResponse)
    Q_PROPERTY(QString ResultCode READ ResultCode CONSTANT)
    Q_PROPERTY(zyl::Collection Messages READ Messages CONSTANT)
    Q_PROPERTY(QString Xml READ Xml CONSTANT)
public:
    Comm2MethodResponse(QString resultCode, zyl::Collection messages, QString xml, QObject* parent);
    QString ResultCode() const override { return m_resultCode; }
    zyl::Collection Messages() const override { return m_messages; }
    QString Xml() const override { return m_xml; }

private:
    QString m_resultCode;
    zyl::Collection m_messages;
    QString m_xml;
};

class Comm2Response : public QObject, public ICommResponse {
    Q_OBJECT
    Q_INTERFACES(ICommResponse)
    Q_PROPERTY(QString ResultCode READ ResultCode CONSTANT)
    Q_PROPERTY(zyl::Collection Messages READ Messages CONSTANT)
    Q_PROPERTY(zyl::Collection MethodResponses READ MethodResponses CONSTANT)
    Q_PROPERTY(QString Xml READ Xml CONSTANT)
public:
    Comm2Response() = default;
    QString ResultCode() const override { return m_resultCode; }
    zyl::Collection Messages() const override { return m_messages; }
    zyl::Collection MethodResponses() const override { return m_methodResponses; }
    QString Xml() const override { return m_xml; }

private:
    friend std::shared_ptr<Comm2Response> readReply(const QByteArray& body, const QString& url);
    QString m_resultCode;
    zyl::Collection m_messages;
    zyl::Collection m_methodResponses;
    QString m_xml;
};

// Reads a reply document (UTF-8). Raises zylcomm::errInvalidReply, naming `url`,
// when the text is not XML or its root element is not "Response".
std::shared_ptr<Comm2Response> readReply(const QByteArray& body, const QString& url);

}  // namespace zylcomm2
