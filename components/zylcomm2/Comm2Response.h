#pragma once
// The response object of the communication component, read from a reply document
// (docs/PROTOCOL.md, "Reply document"). The synchronous send and the asynchronous
// sender of a later day both read their replies with readReply.
//
// Reading is linear in the reply's size and holds little beside the reply's bytes: the
// messages are kept compactly (their texts in one buffer) and become objects only when
// a caller asks for a Messages collection; texts that may be large (the reply's Xml, a
// method's DeResult) are made from the reply's bytes when asked for.

#include "IComm.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zylcomm2 {

// The messages of one reply: code, description and the outer XML of Data of each, as
// UTF-8 one after another in one buffer.
class Comm2MessageStore {
public:
    void add(const QByteArray& code, const QByteArray& description, const QByteArray& data);
    qsizetype size() const { return qsizetype(m_entries.size()); }
    QString code(qsizetype i) const;
    QString description(qsizetype i) const;
    QString data(qsizetype i) const;

private:
    struct Entry {
        qsizetype offset;
        int codeLength;
        int descriptionLength;
        int dataLength;
    };
    QByteArray m_text;
    std::vector<Entry> m_entries;
};

// A range of a reply's messages, made into message objects (owned by `owner`) at the
// first call of collection().
class Comm2Messages {
public:
    Comm2Messages() = default;
    Comm2Messages(std::shared_ptr<const Comm2MessageStore> store, qsizetype first, qsizetype count)
        : m_store(std::move(store)), m_first(first), m_count(count) {}
    int count() const { return int(m_count); }
    QString text(int index) const;  // from 1; "" outside
    zyl::Collection collection(QObject* owner) const;

private:
    std::shared_ptr<const Comm2MessageStore> m_store;
    qsizetype m_first = 0;
    qsizetype m_count = 0;
    mutable std::optional<zyl::Collection> m_collection;
};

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

    // The text of a message of that code and description (ICommMessage::Text).
    static QString textOf(const QString& code, const QString& description);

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
    // The DeResult's outer XML is the UTF-8 bytes [xmlStart, xmlStart + xmlLength) of xmlSource.
    Comm2MethodResponse(QString resultCode, Comm2Messages messages, QByteArray xmlSource, qsizetype xmlStart,
                        qsizetype xmlLength, QObject* parent);
    QString ResultCode() const override { return m_resultCode; }
    zyl::Collection Messages() const override;
    int MessageCount() const override { return m_messages.count(); }
    QString MessageText(int index) const override { return m_messages.text(index); }
    QString Xml() const override;
    void XmlBytes(QByteArray& source, qsizetype& start, qsizetype& length) const override {
        source = m_xmlSource;
        start = m_xmlStart;
        length = m_xmlLength;
    }

private:
    QString m_resultCode;
    Comm2Messages m_messages;
    QByteArray m_xmlSource;
    qsizetype m_xmlStart = 0;
    qsizetype m_xmlLength = 0;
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
    zyl::Collection Messages() const override;
    int MessageCount() const override { return m_messages.count(); }
    QString MessageText(int index) const override { return m_messages.text(index); }
    zyl::Collection MethodResponses() const override { return m_methodResponses; }
    QString Xml() const override { return QString::fromUtf8(m_body); }
    QByteArray XmlBytes() const override { return m_body; }

private:
    friend std::shared_ptr<Comm2Response> readReply(const QByteArray& body, const QString& url, qsizetype wholeDocumentBytes);
    QString m_resultCode;
    Comm2Messages m_messages;
    zyl::Collection m_methodResponses;
    QByteArray m_body;
};

// Reads a reply document. Raises zylcomm::errInvalidReply, naming `url`, when the text
// is not XML or its root element is not "Response". The response shares `body`.
// A reply of wholeDocumentBytes or more is parsed without the rows of its rowsets (they are
// checked a piece at a time and left in the bytes, where their method's Xml finds them), so that
// reading a tree of a million rows does not build a document of a million row nodes.
inline constexpr qsizetype kWholeDocumentBytes = qsizetype(4) << 20;
std::shared_ptr<Comm2Response> readReply(const QByteArray& body, const QString& url,
                                         qsizetype wholeDocumentBytes = kWholeDocumentBytes);

}  // namespace zylcomm2
