#pragma once
// What the link plug-ins share: the calling workspace's parameters and services, the target
// row's object, and the sending of links to the server.
//
// Each link is made by the server's one link code: one link as "CreateLink", several as one
// "MultiMethodsRequest" of "CreateLinkWithoutConnection" (each its own transaction, so the
// links made stay made when another is refused). Every request sets both fragments of the
// host's request builder itself (objects and parameters), so nothing of an earlier request
// rides along. The server's refusals are shown (the refused objects named) and kept in the
// plug-in's LastResult.

#include "Collection.h"

#include <QList>
#include "IHostServices.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zylfunclink {

// The calling workspace and what a plug-in reads through it.
class LinkCaller {
public:
    // Raises 91 when there is no calling object or it offers no Host, request builder or
    // communication object.
    explicit LinkCaller(QObject* caller);

    bool has(const QString& name) const { return m_buffer.Exists(name); }
    QVariant param(const QString& name) const;  // Empty when absent
    QString text(const QString& name) const;

    QObject* caller() const { return m_caller; }
    QObject* host() const { return m_host; }
    // The workspace's object type and the key names and values of its selected row.
    QString spaceObject() const;
    QVariant rowKeys() const;
    QVariant rowValues() const;
    // A field's value in the workspace's selected row ("DOC.STATUS"); "" when the tree has
    // no such column or no selected row.
    QString rowValue(const QString& field) const;
    // The object a new object is made for: "BASE_OBJECT", "ARR_PARENT_KEYS" and
    // "ARR_PARENT_VALUES" when the workspace set them, else the selected row's.
    struct Parent {
        QString type;
        QVariant keys, values;
    };
    Parent newObjectParent() const;
    // The link of a kind ("CHILD_LINKS", "REFERENCE_LINK") between two types; the kind when
    // the object definitions name none.
    QString linkBetween(const QString& parentType, const QString& childType, const QString& kind) const;
    // A resource text with up to two values; the key when the resources cannot answer.
    QString res(const QString& key, const QVariant& a = QVariant(), const QVariant& b = QVariant()) const;

    QObject* request() const { return m_request; }
    QObject* comm() const { return m_comm; }

private:
    QObject* m_caller = nullptr;
    QObject* m_host = nullptr;
    QObject* m_request = nullptr;
    QObject* m_comm = nullptr;
    zyl::Collection m_buffer;
};

// One link to make.
struct LinkToMake {
    QString parentType;
    QVariant parentKeys, parentValues;
    QString childType;
    QVariant childKeys, childValues;
    QString link;
    QStringList attrNames;   // "LINK.ATTR"
    QStringList attrValues;
    QString label;           // how the refusal names it ("P-1550 A")
};

struct LinkOutcome {
    int made = 0;
    QStringList refused;  // one line per refused link: its label and the server's text
    QList<int> refusedAt; // the refused links' places in the list sent, in order
    QString lastResult;   // the server's messages
};

// Sends the links (one "CreateLink", or one carrier for several) and shows the refusals in
// one box (unless `quiet`). `forceCarrier` sends even one link inside the carrier.
LinkOutcome makeLinks(const LinkCaller& caller, const QList<LinkToMake>& links, bool forceCarrier = false,
                      bool quiet = false);

// Sends link requests made elsewhere (whole request documents, one link each; a wizard page's
// step data) in one carrier ("MultiMethodsRequest", "GeneralRequest") and judges the reply as
// makeLinks does; `labels` name the links in the refusals.
LinkOutcome sendLinkRequests(const LinkCaller& caller, const QStringList& requests, const QStringList& labels,
                             const QString& carrier);

// One request of a method with an objects fragment and no parameters; True when the server
// answered "OK" or "WARNING", else `messageCode` and `messageText` hold its first message.
bool sendOne(const LinkCaller& caller, const QString& method, const QString& objects, QString& messageCode,
             QString& messageText);

// What every link plug-in offers: CallingClass (set before a member runs) and LastResult
// (the server's messages of the last refusal, "" after a link made).
class LinkPluginBase : public QObject, public IPluginComponent {
    Q_OBJECT
    Q_INTERFACES(IPluginComponent)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QString LastResult READ LastResult)
public:
    QObject* CallingClass() const override { return m_caller; }
    void setCallingClass(QObject* caller) override { m_caller = caller; }
    QString LastResult() const { return m_lastResult; }

protected:
    // Sends the links and keeps the outcome; True when the server made at least one.
    bool send(const LinkCaller& caller, const QList<LinkToMake>& links, bool forceCarrier = false);
    QObject* m_caller = nullptr;
    QString m_lastResult;
};

// The key values of an array as one label ("P-1550 A").
QString labelOf(const QVariant& values);
// The arrays of a values list (a collection, or one array).
QList<QVariant> valueArrays(const QVariant& values);

}  // namespace zylfunclink
