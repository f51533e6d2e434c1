#pragma once
// What the test server holds for an object's link, read as the administrator: the workspace
// tests that change links check the server's own record with it.

#include "HostEnvironment.h"
#include "PdmTestServer.h"

#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"

#include <QString>
#include <QStringList>

namespace zyltest {

// The rows the server lists for an object's link (every revision), each as its fields joined
// by "|", sorted.
inline QStringList serverLinkedRows(const QString& type, const QString& keysXml, const QString& link,
                                    const QStringList& fields) {
    pdmtest::TestServer& server = *HostEnvironment::host().server();
    const QString admin = server.login("admin", "admin-pw");
    QString sf;
    for (const QString& f : fields) sf += "<" + f + "></" + f + ">";
    const QString objects = "<OBJECTS><SELECT_FIELDS ID=\"\" TYPE=\"SELECT_FIELDS\">" + sf + "</SELECT_FIELDS><IN_OBJECT ID=\"" +
                            type + "\" TYPE=\"\">" + keysXml + "</IN_OBJECT><LINK1 ID=\"" + link + "\"></LINK1></OBJECTS>";
    const QByteArray reply = server.call(pdmtest::request(pdmtest::sessionInfo(admin), "SelkoQueryLinks", objects.toUtf8(),
                                                          "<PARAMS><REVISION_OPTION>ALL_REVISIONS</REVISION_OPTION></PARAMS>"));
    zyl::XmlDocument doc;
    if (!doc.loadXML(QString::fromUtf8(reply))) return {QStringLiteral("unreadable reply")};
    QStringList rows;
    const zyl::XmlNodeList found = doc.selectNodes(QStringLiteral("//z:row"));
    for (int i = 0; i < found.length(); ++i) {
        QStringList cells;
        for (const QString& f : fields) cells << found.item(i).getAttribute(f);
        rows << cells.join('|');
    }
    rows.sort();
    return rows;
}

// The key elements of an item revision, as the server's objects carry them.
inline QString itemKeysXml(const QString& key, const QString& rev) {
    return "<ITEM.ITEM_KEY>" + key + "</ITEM.ITEM_KEY><ITEM.REVISION>" + rev + "</ITEM.REVISION>";
}

}  // namespace zyltest
