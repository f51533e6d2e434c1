/*
 * Builds the argument tables and unsent request texts that the changing tests pass on, and reads a
 * reply back method by method. nameValueTable and attributeColumns lay out the same pairs, one by
 * rows and the other by columns. methodOutcomes and envelopeCode each parse the whole reply text
 * again, so they share no state.
 */
#include "ChangeSupport.h"

#include "clsRequestWrapper.h"
#include "clsXmlWrapper.h"

#include "Variant.h"
#include "xml/Xml.h"

namespace e2e {

QVariant nameValueTable(const NameValues& rows) {
    // Without rows the upper bound would be -1, so the builder gets an empty Variant instead of an
    // array.
    if (rows.isEmpty()) return zyl::vbEmpty();
    zyl::VbArray table = zyl::VbArray::make2(0, int(rows.size()) - 1, 0, 1);
    for (int i = 0; i < rows.size(); ++i) {
        table.set(i, 0, rows[i].first);
        table.set(i, 1, rows[i].second);
    }
    return zyl::vbArray(table);
}

QVariant attributeColumns(const NameValues& columns) {
    zyl::VbArray table = zyl::VbArray::make2(0, 1, 0, int(columns.size()) - 1);
    for (int j = 0; j < columns.size(); ++j) {
        table.set(0, j, columns[j].first);
        table.set(1, j, columns[j].second);
    }
    return zyl::vbArray(table);
}

QString builtRequest(const QString& method, const QString& objects, const QString& params) {
    clsRequestWrapper request;
    if (!objects.isEmpty()) {
        EXPECT_TRUE(request.setobjects(objects)) << objects.toStdString();
    }
    if (!params.isEmpty()) {
        EXPECT_TRUE(request.setparams(params)) << params.toStdString();
    }
    return request.buildrequest(method);
}

QList<MethodOutcome> methodOutcomes(const ClientReply& reply) {
    QList<MethodOutcome> outcomes;
    clsXmlWrapper xml;
    QString error;
    // A reply that does not parse gives an empty list, the same as a reply without method
    // responses.
    if (!xml.loadXml(reply.xml, error)) return outcomes;
    for (const zyl::XmlNode& response : xml.selectNodes(QStringLiteral("/Response/MethodResponses/MethodResponse"))) {
        MethodOutcome o;
        o.methodId = response.selectSingleNode(QStringLiteral("MethodID")).text();
        o.resultCode = response.selectSingleNode(QStringLiteral("ResultCode")).text();
        const zyl::XmlNode first = response.selectSingleNode(QStringLiteral("Messages/Message/Description"));
        // The path takes the first message's description; a method without messages keeps the
        // empty default.
        if (!first.isNull()) o.description = first.text();
        outcomes << o;
    }
    return outcomes;
}

QString envelopeCode(const ClientReply& reply) {
    clsXmlWrapper xml;
    QString error;
    if (!xml.loadXml(reply.xml, error)) return QString();
    return xml.getNodeValue(QStringLiteral("/Response/ResultCode"));
}

}  // namespace e2e
