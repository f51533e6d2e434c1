#pragma once
// The reply document of docs/PROTOCOL.md: envelope, method responses, messages,
// rowsets. Written raw: no declaration, no whitespace, no empty-element tags.

#include "Codes.h"
#include "Xml.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

namespace pdm {

namespace rc {
inline const QString OK = QStringLiteral("OK");
inline const QString WARNING = QStringLiteral("WARNING");
inline const QString FAILED = QStringLiteral("FAILED");
inline const QString ERROR = QStringLiteral("ERROR");
}  // namespace rc

struct DataElement {
    QString name;  // "Replace", "ROW"
    QList<QPair<QString, QString>> attributes;
};

struct Message {
    QString code;
    QString text;  // the sentence; the description is code + ": " + text
    QList<DataElement> data;
    QString description() const { return text.isEmpty() ? code : code + QStringLiteral(": ") + text; }
};

class ReplyDocument {
public:
    ReplyDocument();

    // Adds a method response and returns its (empty) DeResult element to fill.
    pugi::xml_node addMethodResponse(const QString& methodId, const QString& name);
    // Writes the result code and messages of the method response whose DeResult is given.
    void finishMethodResponse(pugi::xml_node deResult, const QString& resultCode, const QList<Message>& messages);
    // An envelope-level outcome: no method responses at all.
    void setEnvelopeFailure(const QString& resultCode, const Message& message);

    // The reply's bytes in pieces, in order: the rows of a large rowset stay in the pieces they
    // were written to and are sent one after the other, never copied into one buffer (at a
    // million rows that copy was a fifth of the request's time and 336 MB more held).
    QList<QByteArray> serialiseParts();
    // The same as one text (the pieces joined).
    QByteArray serialise();

private:
    pugi::xml_document m_doc;
    pugi::xml_node m_response;
    pugi::xml_node m_methodResponses;
    QStringList m_codes;
    QList<Message> m_methodMessages;
    bool m_envelopeFailure = false;
    QString m_envelopeCode;
    Message m_envelopeMessage;
};

void appendMessage(pugi::xml_node messages, const Message& message);
// The pieces of a reply as one text.
QByteArray joined(const QList<QByteArray>& parts);
// The envelope code of several method results (docs/PROTOCOL.md, section 5.3).
QString combineResultCodes(const QStringList& codes);

// What the reply being built holds besides its tree (one per request and thread,
// installed by Scope): the bytes it may still take (requestLimits().maxReplyBytes for a
// whole reply), charged by the rowset writer for every row and refused with
// E-000011-REQ-REPLY_TOO_LARGE beyond; and the rows themselves, written as text (a
// tree node per value would cost several times the reply's size in memory and time)
// and put in place of their marker when the reply is serialised.
class ReplyBudget {
public:
    explicit ReplyBudget(qint64 bytes) : m_left(bytes) {}
    // Safe from several threads at once (the helper threads of a large tree).
    void charge(qint64 bytes);
    static void chargeCurrent(qint64 bytes);
    static ReplyBudget* current();

    // A new text part; its marker is the processing instruction "<?zylrows N?>". Only while no
    // other thread appends to a part (the parts' list may move).
    int addPart();
    // The text to append the next row of a part to: a part is a list of chunks (the first of
    // about 1 MB, the others of 16 MB in huge pages), so a reply of tens of MB is never copied
    // to grow it.
    QByteArray& appendTo(int index);
    // Moves the text of part `from` to the end of part `to` (its chunks, not copied).
    void movePart(int from, int to);
    // The serialised reply with every marker replaced by its part: the pieces in order (the
    // chunks shared, not copied).
    QList<QByteArray> splice(const QByteArray& serialised) const;

    class Scope {
    public:
        explicit Scope(ReplyBudget& budget);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReplyBudget* m_previous;
    };

private:
    std::atomic<qint64> m_left;
    std::vector<QList<QByteArray>> m_parts;
};

// Writes the rowset of a query into DeResult. Fields are deduplicated (first place wins).
class RowsetWriter {
public:
    RowsetWriter(pugi::xml_node deResult, const QStringList& fields);
    // A writer of rows of the same fields into a part of its own of `budget` (made here), for
    // another thread: its rows join `rowset`'s, in order, with adopt().
    RowsetWriter(const RowsetWriter& rowset, ReplyBudget& budget);
    // Appends the rows of a writer made by the constructor above to this one's.
    void adopt(RowsetWriter& segment);
    const QStringList& fields() const { return m_fields; }
    void addRow(const QStringList& values);  // one value per field, in field order
    void addRow(const QList<const QString*>& values);  // the same, by their places
    int rowCount() const { return m_rows; }

    static QStringList uniqueFields(const QStringList& fields);

private:
    template <class ValueAt>
    void writeRow(qsizetype count, ValueAt valueAt);

    QStringList m_fields;
    QList<QByteArray> m_names;
    pugi::xml_node m_data;
    int m_rows = 0;
    int m_part = -1;  // the text part of the rows, when a budget is installed
    ReplyBudget* m_budget = nullptr;  // a segment's budget (else the thread's current one)
};

}  // namespace pdm
