#pragma once
// clsTraceComm ("zylsp.clsTraceComm"): the communication class of a workspace that keeps a
// trace. It is a communication wrapper (clsCommWrapper2, the same members, every request sent
// as that one sends it) that also records, for its workspace, the objects every reply
// returned, in order: the rows of a rowset reply ("z:row") and the objects of an object reply
// ("DeResult" children whose fields are "TYPE.FIELD" elements). A reply that returned objects
// is one load. The answers the workspace's property-pane tabs receive for their grids on
// wrappers of their own are handed to it (ICommReplyRecord) and recorded as loads too. A space document names the class in "DATASOURCE"; the workspace creates it and
// sets `KEY` and `Workspace`.
//
// GetTrace(spaceObject) answers the trace as a rowset (docs/PROTOCOL.md, section 6) with the
// columns "_OBJECT_ID" (the type and the key values, joined by ";"), "NO" (a running number
// from 1), "HISTORY" ("True" for the entries of the earlier loads, "False" for those of the last
// one) and the key fields and the name field ("TYPE.TYPE_NAME") of the space object, one row per
// recorded object of that type, oldest first. An object is recorded once: a later load that
// returns it again moves it to that load's place. The record keeps the last 2,000 objects, so a large
// reply of rowsets (kWholeReplyLength) is read from its end for its newest rows only, never as a
// second document of the whole reply. A reply received as bytes (ICommResponse::XmlBytes) is
// never made into text whole when it is large: the text of its end that holds its newest rows is.

#include "clsCommWrapper2.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zylsp {

class clsTraceComm : public clsCommWrapper2, public ICommReplyRecord {
    Q_OBJECT
    Q_INTERFACES(ICommReplyRecord)
    Q_PROPERTY(QString KEY READ KEY WRITE setKEY)
    Q_PROPERTY(QObject* Workspace READ Workspace WRITE setWorkspace)
public:
    explicit clsTraceComm(QObject* parent = nullptr);

    QString KEY() const { return m_key; }
    void setKEY(const QString& key) { m_key = key; }
    QObject* Workspace() const { return m_workspace; }
    void setWorkspace(QObject* workspace) { m_workspace = workspace; }

    Q_INVOKABLE QString GetTrace(QString& strObjectType);

    // Records the objects of a reply as one load: what a sent request does with its reply, and
    // what a property-pane tab does with the answer it received for its grid on its own wrapper
    // (the parents a Where used tab listed are objects the workspace loaded).
    void recordReply(const QString& strReply) override;
    // The same of a reply received as bytes (what SendRequestKeepingBytes records).
    void recordReplyBytes(const ICommResponse& response);
    // The number of objects recorded.
    int recordedCount() const { return int(m_entries.size()); }

    static constexpr int kMaxEntries = 2000;
    // Replies of at least this many characters whose objects are rowset rows are read from
    // their end (their newest kMaxEntries rows), not as a whole document.
    static constexpr qsizetype kWholeReplyLength = 256 * 1024;

protected:
    void replyReceived(const QString& strRequest, const QString& strReply) override;
    void replyBytesReceived(const QString& strRequest, const ICommResponse& response) override;

private:
    struct Entry {
        int load = 0;
        QString type;
        QMap<QString, QString> fields;  // "TYPE.FIELD" -> value
        // The type and the key values: one object. Made once, when the entry is recorded ("":
        // not made yet).
        QString identity;
    };
    // The key fields of each type met in one reply, asked of the workspace once per type.
    using KeysOfType = QHash<QString, QStringList>;
    QStringList keyFields(const QString& type) const;
    const QStringList& keyFieldsOf(const QString& type, KeysOfType& keysOfType) const;
    static void recordWholeReply(const QString& strReply, QVector<Entry>& found);
    // Reads only the fields the trace lists (the key fields and the name field of each row's
    // type) and gives each entry its identity.
    bool recordNewestRows(const QString& strReply, QVector<Entry>& found, KeysOfType& keysOfType) const;
    // The objects found, recorded as one load (nothing when none were found).
    void addLoad(QVector<Entry>& found, KeysOfType& keysOfType);

    QString m_key;
    QPointer<QObject> m_workspace;
    QVector<Entry> m_entries;
    int m_loads = 0;
};

}  // namespace zylsp
