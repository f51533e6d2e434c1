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

void clsTraceComm::recordReply(const QString& strReply) {
    zyl::XmlDocument doc;
    if (strReply.isEmpty() || !doc.loadXML(strReply))
        return;
    QVector<Entry> found;
    // Rowset rows: one attribute per field.
    const zyl::XmlNodeList rows = doc.selectNodes(QStringLiteral("//rs:data/z:row"));
    for (int i = 0; i < rows.length(); ++i) {
        const zyl::XmlNode row = rows.item(i);
        Entry e;
        const zyl::XmlNamedNodeMap attributes = row.attributes();
        for (int a = 0; a < attributes.length(); ++a) {
            const zyl::XmlNode attribute = attributes.item(a);
            e.fields.insert(attribute.nodeName(), attribute.nodeValue());
        }
        e.type = e.fields.value(QStringLiteral("FLAGS.OBJECT_TYPE"));
        if (e.type.isEmpty() && attributes.length() > 0)
            e.type = traceTypeOf(attributes.item(0).nodeName());
        if (!e.type.isEmpty())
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
    if (found.isEmpty())
        return;
    ++m_loads;
    for (Entry& e : found) {
        e.load = m_loads;
        m_entries << e;
    }
    if (m_entries.size() > kMaxEntries)
        m_entries.remove(0, m_entries.size() - kMaxEntries);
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
