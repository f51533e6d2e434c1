#include "clsTraceComm.h"

#include "ctlWorkspace.h"

#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNamedNodeMap.h"
#include "xml/XmlNode.h"
#include "xml/XmlNodeList.h"
#include "xml/XmlText.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <pugixml.hpp>

#include <cstring>

namespace zylsp {

namespace {

// The type of a field name "TYPE.FIELD"; "" when it has no type.
QString traceTypeOf(const QString& field) {
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    return dot > 0 ? field.left(dot) : QString();
}

QString traceRowset(const QStringList& columns, const QList<QStringList>& rows) {
    QString out = QStringLiteral(
        "<DeResult><xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
        "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
        "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" content=\"eltOnly\">");
    for (int i = 0; i < columns.size(); ++i)
        out += QStringLiteral("<s:AttributeType name=\"%1\" rs:number=\"%2\"><s:datatype dt:type=\"string\"></s:datatype>"
                              "</s:AttributeType>")
                   .arg(zyl::xmlEncode(columns.at(i)))
                   .arg(i + 1);
    out += QStringLiteral("</s:ElementType></s:Schema><rs:data>");
    for (const QStringList& row : rows) {
        out += QStringLiteral("<z:row");
        for (int i = 0; i < columns.size(); ++i)
            out += QLatin1Char(' ') + zyl::xmlEncode(columns.at(i)) + QStringLiteral("=\"") +
                   zyl::xmlEncode(row.value(i)) + QLatin1Char('"');
        out += QStringLiteral("></z:row>");
    }
    out += QStringLiteral("</rs:data></xml></DeResult>");
    return out;
}

}  // namespace

clsTraceComm::clsTraceComm(QObject* parent) : clsCommWrapper2(parent) {}

void clsTraceComm::replyReceived(const QString& strRequest, const QString& strReply) {
    Q_UNUSED(strRequest);
    recordReply(strReply);
}

namespace {

// The entry of one rowset row: one attribute per field; the type from "FLAGS.OBJECT_TYPE" or
// the first field's name.
bool traceRowEntry(const zyl::XmlNode& row, QMap<QString, QString>& fields, QString& type) {
    const zyl::XmlNamedNodeMap attributes = row.attributes();
    for (int a = 0; a < attributes.length(); ++a) {
        const zyl::XmlNode attribute = attributes.item(a);
        fields.insert(attribute.nodeName(), attribute.nodeValue());
    }
    type = fields.value(QStringLiteral("FLAGS.OBJECT_TYPE"));
    if (type.isEmpty() && attributes.length() > 0)
        type = traceTypeOf(attributes.item(0).nodeName());
    return !type.isEmpty();
}

bool traceIsNameEnd(QStringView text, qsizetype at) {
    if (at >= text.size())
        return false;
    const QChar c = text.at(at);
    return c == QLatin1Char('>') || c == QLatin1Char('/') || c.isSpace();
}

// The end of the start tag that begins at `at` (just after its ">"), with ">" inside quoted
// attribute values skipped; -1 when the text ends first.
qsizetype traceStartTagEnd(QStringView text, qsizetype at) {
    QChar quote;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i + 1;
        }
    }
    return -1;
}

// Whether a method result ("DeResult") holds objects rather than a rowset or nothing.
bool traceHoldsObjects(QStringView text) {
    static const QString tag = QStringLiteral("<DeResult");
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(tag, from);
        if (at < 0)
            return false;
        from = at + tag.size();
        if (!traceIsNameEnd(text, from))
            continue;
        const qsizetype end = traceStartTagEnd(text, at);
        if (end < 0)
            return true;  // not read as expected: the caller reads the reply whole
        if (text.at(end - 2) == QLatin1Char('/'))
            continue;
        qsizetype content = end;
        while (content < text.size() && text.at(content).isSpace()) ++content;
        const QStringView rest = text.mid(content);
        if (rest.startsWith(QLatin1String("</DeResult")))
            continue;
        if (rest.startsWith(QLatin1String("<xml")) && traceIsNameEnd(text, content + 4))
            continue;
        return true;
    }
}

}  // namespace

void clsTraceComm::recordReply(const QString& strReply) {
    if (strReply.isEmpty())
        return;
    QVector<Entry> found;
    KeysOfType keysOfType;
    // Only the newest kMaxEntries objects are kept: a large reply whose objects are rowset rows
    // is read from its end, its last rows only, so that a reply of 100,000 rows costs what one
    // of 2,000 does instead of a second document of the whole reply.
    if (strReply.size() < kWholeReplyLength || !recordNewestRows(strReply, found, keysOfType)) {
        found.clear();
        recordWholeReply(strReply, found);
    }
    addLoad(found, keysOfType);
}

void clsTraceComm::replyBytesReceived(const QString& strRequest, const ICommResponse& response) {
    Q_UNUSED(strRequest);
    recordReplyBytes(response);
}

void clsTraceComm::recordReplyBytes(const ICommResponse& response) {
    const QByteArray bytes = response.XmlBytes();
    if (bytes.size() < kWholeReplyLength) {
        recordReply(QString::fromUtf8(bytes));
        return;
    }
    // A large reply is never made into text whole: whether its results are rowsets is read from
    // the start of each, and its newest rows from the text of its end that holds them.
    const zyl::Collection methods = response.MethodResponses();
    for (int i = 1; i <= methods.Count(); ++i) {
        auto* method = qobject_cast<ICommMethodResponse*>(zyl::toObject(methods.item(i)));
        QByteArray source;
        qsizetype start = 0, length = 0;
        if (method)
            method->XmlBytes(source, start, length);
        if (!method || traceHoldsObjects(QString::fromUtf8(source.constData() + start, qMin<qsizetype>(length, 4096)))) {
            recordReply(QString::fromUtf8(bytes));
            return;
        }
    }
    static const QByteArray rowTag = QByteArrayLiteral("<z:row");
    qsizetype from = bytes.size();
    for (int rows = 0; rows < kMaxEntries && from > 0; ++rows) {
        const qsizetype at = bytes.lastIndexOf(rowTag, from - 1);
        if (at < 0)
            break;
        from = at;
    }
    QVector<Entry> found;
    KeysOfType keysOfType;
    if (from >= bytes.size() ||
        !recordNewestRows(QString::fromUtf8(bytes.constData() + from, bytes.size() - from), found, keysOfType)) {
        recordReply(QString::fromUtf8(bytes));
        return;
    }
    addLoad(found, keysOfType);
}

const QStringList& clsTraceComm::keyFieldsOf(const QString& type, KeysOfType& keysOfType) const {
    auto keys = keysOfType.find(type);
    if (keys == keysOfType.end())
        keys = keysOfType.insert(type, keyFields(type));
    return *keys;
}

namespace {

// The identity of an object: its type and key values.
QString traceIdentity(const QString& type, const QStringList& keys, const QMap<QString, QString>& fields) {
    QString id = type;
    for (const QString& key : keys) id += QChar(0x1f) + fields.value(key);
    return id;
}

}  // namespace

void clsTraceComm::addLoad(QVector<Entry>& found, KeysOfType& keysOfType) {
    if (found.isEmpty())
        return;
    ++m_loads;
    // An object the trace holds already moves to its newest place: the trace lists each object
    // once. (Choosing a row asks for its object's attributes, one load each time: the object was
    // listed again for every time the user came back to it.) Each entry's identity is made once,
    // when it is recorded: the entries held are compared by the identity they keep.
    QSet<QString> loaded;
    loaded.reserve(found.size());
    QVector<Entry> newest;
    newest.reserve(found.size());
    for (Entry& e : found) {
        e.load = m_loads;
        if (e.identity.isEmpty())
            e.identity = traceIdentity(e.type, keyFieldsOf(e.type, keysOfType), e.fields);
        if (!loaded.contains(e.identity)) {
            loaded.insert(e.identity);
            newest << std::move(e);
        }
    }
    m_entries.removeIf([&](const Entry& e) { return loaded.contains(e.identity); });
    m_entries << std::move(newest);
    if (m_entries.size() > kMaxEntries)
        m_entries.remove(0, m_entries.size() - kMaxEntries);
}

void clsTraceComm::recordWholeReply(const QString& strReply, QVector<Entry>& found) {
    zyl::XmlDocument doc;
    if (!doc.loadXML(strReply))
        return;
    // Rowset rows: one attribute per field.
    const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
    for (int i = 0; i < rows.length(); ++i) {
        Entry e;
        if (traceRowEntry(rows.item(i), e.fields, e.type))
            found << e;
    }
    // Object replies: "<DeResult><ITEM><ITEM.ITEM_KEY>…</ITEM.ITEM_KEY>…</ITEM></DeResult>".
    const zyl::XmlNodeList results = doc.selectNodes(QStringLiteral("//DeResult"));
    for (int i = 0; i < results.length(); ++i) {
        for (const zyl::XmlNode& object : results.item(i).elementChildren()) {
            const QString type = object.nodeName();
            if (type == QLatin1String("xml") || type.contains(QLatin1Char('.')))
                continue;
            Entry e;
            e.type = type;
            for (const zyl::XmlNode& field : object.elementChildren())
                if (traceTypeOf(field.nodeName()) == type)
                    e.fields.insert(field.nodeName(), field.text());
            if (!e.fields.isEmpty())
                found << e;
        }
    }
}

namespace {

// The fields of a type the trace lists (its key fields and its name field), as UTF-8 to be
// compared with a parsed row's attribute names.
struct TraceListedFields {
    QStringList names;
    QList<QByteArray> utf8;
};

// The value of the last attribute of that name ("" when the row has none), as a map of every
// attribute keeps the last one.
const char* traceAttribute(const pugi::xml_node& row, const char* name) {
    const char* value = "";
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(a.name(), name) == 0)
            value = a.value();
    return value;
}

}  // namespace

// The newest rows of a reply whose method results are rowsets, read from the reply's end:
// the start tags of its last rows are found in the text and only those rows are read. False
// when the reply is not of that kind (a method result holding objects, rows that do not read
// as XML): the caller then reads it whole.
// A row's entry is what the trace lists of it: its type (as the whole reading finds it), its key
// fields and its name field, read from the parsed rows' attributes in place. A map of every
// field of every row, made and thrown away, was most of the cost of recording a large reply (a
// hub of 1,000 parts opened in a structure).
bool clsTraceComm::recordNewestRows(const QString& strReply, QVector<Entry>& found, KeysOfType& keysOfType) const {
    const QStringView text(strReply);
    if (traceHoldsObjects(text))
        return false;
    static const QString rowTag = QStringLiteral("<z:row");
    static const QString rowEnd = QStringLiteral("</z:row>");
    static const char* const typeField = "FLAGS.OBJECT_TYPE";
    QHash<QString, TraceListedFields> listed;
    const auto listedOf = [&](const QString& type) -> const TraceListedFields& {
        auto it = listed.find(type);
        if (it == listed.end()) {
            TraceListedFields fields;
            fields.names = keyFieldsOf(type, keysOfType);
            const QString nameField = type + QLatin1Char('.') + type + QStringLiteral("_NAME");
            if (!fields.names.contains(nameField))
                fields.names << nameField;
            for (const QString& name : std::as_const(fields.names)) fields.utf8 << name.toUtf8();
            it = listed.insert(type, fields);
        }
        return *it;
    };
    qsizetype before = text.size();
    QVector<Entry> newest;  // newest first
    while (newest.size() < kMaxEntries && before > 0) {
        // The next batch of rows towards the start of the reply, in document order.
        QList<QStringView> batch;
        while (batch.size() < kMaxEntries - newest.size() && before > 0) {
            const qsizetype at = text.lastIndexOf(rowTag, before - 1);
            if (at < 0) {
                before = 0;
                break;
            }
            before = at;
            if (!traceIsNameEnd(text, at + rowTag.size()))
                continue;
            qsizetype end = traceStartTagEnd(text, at);
            if (end < 0)
                return false;
            if (text.at(end - 2) != QLatin1Char('/')) {
                const qsizetype close = text.indexOf(rowEnd, end);
                if (close < 0)
                    return false;
                end = close + rowEnd.size();
            }
            batch.prepend(text.mid(at, end - at));
        }
        if (batch.isEmpty())
            break;
        QString fragment = QStringLiteral("<TRACE_ROWS xmlns:z=\"#RowsetSchema\">");
        for (const QStringView row : std::as_const(batch)) fragment += row;
        fragment += QStringLiteral("</TRACE_ROWS>");
        // Parsed as the program's documents parse a text (references read, blanks in values as
        // the whole reading reads them).
        QByteArray utf8 = fragment.toUtf8();
        fragment.clear();
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(utf8.data(), size_t(utf8.size()), pugi::parse_full | pugi::parse_ws_pcdata_single,
                                     pugi::encoding_utf8))
            return false;
        std::vector<pugi::xml_node> rows;
        for (pugi::xml_node row = doc.document_element().first_child(); row; row = row.next_sibling())
            if (row.type() == pugi::node_element)
                rows.push_back(row);
        for (auto row = rows.rbegin(); row != rows.rend() && newest.size() < kMaxEntries; ++row) {
            Entry e;
            e.type = QString::fromUtf8(traceAttribute(*row, typeField));
            if (e.type.isEmpty() && row->first_attribute())
                e.type = traceTypeOf(QString::fromUtf8(row->first_attribute().name()));
            if (e.type.isEmpty())
                continue;
            const TraceListedFields& fields = listedOf(e.type);
            for (qsizetype f = 0; f < fields.names.size(); ++f)
                e.fields.insert(fields.names.at(f), QString::fromUtf8(traceAttribute(*row, fields.utf8.at(f).constData())));
            e.identity = traceIdentity(e.type, keyFieldsOf(e.type, keysOfType), e.fields);
            newest << std::move(e);
        }
    }
    found.reserve(newest.size());
    for (qsizetype i = newest.size() - 1; i >= 0; --i) found << std::move(newest[i]);
    return true;
}

// The key fields of a type, from the workspace's object definitions; without a workspace, the
// fields of the type whose name ends in "_KEY" and "REVISION".
QStringList clsTraceComm::keyFields(const QString& type) const {
    if (m_workspace) {
        try {
            auto* workspace = qobject_cast<ctlWorkspace*>(m_workspace.data());
            if (!workspace)
                zyl::vbRaise(zyl::err::ObjectVariableNotSet, QStringLiteral("The trace's workspace is no workspace control"));
            const QVariant keys = workspace->getKeysForObject(type);
            if (zyl::IsArray(keys))
                return zyl::toArray(keys).toStringList();
        } catch (const zyl::VbError& e) {
            zyl::logSkippedStep(zyl::lcWorkspace(), "clsTraceComm:GetTrace", QStringLiteral("the key fields"), e);
        }
    }
    return {type + QStringLiteral(".") + type + QStringLiteral("_KEY"), type + QStringLiteral(".REVISION")};
}

QString clsTraceComm::GetTrace(QString& strObjectType) {
    const QString type = strObjectType;
    const QStringList keys = keyFields(type);
    QStringList columns{QStringLiteral("_OBJECT_ID"), QStringLiteral("NO"), QStringLiteral("HISTORY")};
    columns << keys;
    const QString nameField = type + QLatin1Char('.') + type + QStringLiteral("_NAME");
    if (!keys.contains(nameField))
        columns << nameField;
    QList<QStringList> rows;
    int number = 0;
    for (const Entry& e : std::as_const(m_entries)) {
        if (e.type != type)
            continue;
        QStringList id{type};
        QStringList row{QString(), QString::number(++number), e.load == m_loads ? QStringLiteral("False") : QStringLiteral("True")};
        for (const QString& key : keys) {
            id << e.fields.value(key);
            row << e.fields.value(key);
        }
        if (!keys.contains(nameField))
            row << e.fields.value(nameField);
        row[0] = id.join(QLatin1Char(';'));
        rows << row;
    }
    return traceRowset(columns, rows);
}

}  // namespace zylsp
