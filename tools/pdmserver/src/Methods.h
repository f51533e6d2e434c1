#pragma once
// The method table and what a method sees while it runs. Each group of methods lives
// in its own source file and adds its entries here; later increments add groups.

#include "Conditions.h"
#include "HttpServer.h"
#include "ObjectStore.h"
#include "Reply.h"
#include "Request.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <exception>
#include <functional>

namespace pdm {

class PdmServer;

struct AuthContext {
    QString userName;
    QString fullName;
    QString userType;
    bool admin = false;
    QString currentProject;              // empty: every project of the user
    QHash<QString, QString> memberships;  // project -> level (VIEWER, DESIGNER, MANAGER)
    QString sessionId;
    // The request's own ConnectInfo carried the user's password and it was checked (not a
    // session): only then does "Connect" open a session without checking it again.
    bool passwordChecked = false;

    Viewer viewer() const;
};

// Thrown by a method to end it with a result code and one message.
class MethodFailure : public std::exception {
public:
    MethodFailure(QString resultCode, Message message) : resultCode(std::move(resultCode)), message(std::move(message)) {}
    const char* what() const noexcept override { return "method failure"; }
    QString resultCode;
    Message message;
};

class MethodContext {
public:
    MethodContext(PdmServer& server, ObjectStore& store, AuthContext& auth, const ConnectInfo& connectInfo,
                  const MethodCall& call, const HttpRequest& http, pugi::xml_node deResult);

    PdmServer& server;
    ObjectStore& store;
    Database& db;
    const Schema& schema;
    AuthContext& auth;
    const ConnectInfo& connectInfo;
    const MethodCall& call;
    const HttpRequest& http;
    pugi::xml_node deResult;

    QString resultCode = rc::OK;
    QList<Message> messages;
    // What a method did outside the database (a file moved into the vault), undone in
    // reverse order when its transaction does not commit.
    QList<std::function<void()>> undoOnFailure;
    // What is done outside the database once the transaction has committed (a vault file no
    // record names any more removed), still under the write lock, in order.
    QList<std::function<void()>> afterCommit;

    QDate today() const;
    QString param(const char* name) const { return call.param(name); }
    void warn(const QString& code, const QString& text);
    [[noreturn]] void fail(const QString& resultCode, const QString& code, const QString& text);
    [[noreturn]] void notFound(const ObjKey& key);

    // The object element of that prefix ("IN_OBJECT", "IN_OBJECT0", ...) read as keys;
    // fails with E-000003 when it is missing or names no known type or no key.
    ObjKey objectKey(const pugi::xml_node& element);
    // The type an object element names: the prefix of its first "TYPE.FIELD" child when the
    // schema knows it, else its ID attribute; empty when neither names a type.
    QString elementTypeName(const pugi::xml_node& element) const;
    // A value sent for a field or link attribute in its stored form (dates as ISO, numbers
    // trimmed); fails with E-000006 when it is not of the field's kind.
    QString storedValue(const FieldDef& field, const QString& value, const QString& name);
    ObjKey requiredInObject();
    // The SELECT_FIELDS of the objects fragment, in order; empty when there is none.
    QStringList selectFields() const;
    // The fields of a query: the SELECT_FIELDS, or the keys and name field of the type.
    QStringList fieldsOrDefault(const TypeDef& type) const;
    // Mode and Date of the parameters, with REVISION_OPTION when asked.
    RevisionRule revisionRule(bool readOption);
    bool modeIsWip() const;
};

using MethodHandler = void (*)(MethodContext&);
struct MethodEntry {
    MethodHandler handler = nullptr;
    bool writes = false;  // runs in a writing transaction (one at a time)
    // A carrier of other methods ("MultiMethodsRequest"): it has no handler; the server
    // runs the methods of its RequestBody instead (CarrierBody).
    bool carrier = false;
    // A writing method's refusals that need no write and no lock (the user's rights, the sizes
    // of what was sent), made before the method waits for the write lock: a refused request
    // never waits for the writers under way nor holds up the ones after it. The handler makes
    // them again under the lock (the data may have changed in between).
    MethodHandler check = nullptr;
};
using MethodTable = QHash<QString, MethodEntry>;

void addProjectMethods(MethodTable& table);
void addSessionMethods(MethodTable& table);
void addQueryMethods(MethodTable& table);
void addChangeMethods(MethodTable& table);
void addAttachedItemMethods(MethodTable& table);
void addAttributeMethods(MethodTable& table);
void addProviderMethods(MethodTable& table);
void addAttachedItemQueries(MethodTable& table);
void addWorkflowMethods(MethodTable& table);
// The task-list window's methods (MethodsTaskWindow.cpp), added by addWorkflowMethods.
void addTaskWindowMethods(MethodTable& table);
void addObjectRequestMethods(MethodTable& table);
void addRouteMethods(MethodTable& table);
void addFileLockMethods(MethodTable& table);
void addHistoryMethods(MethodTable& table);
void addPasswordMethods(MethodTable& table);
void addLinkChangeMethods(MethodTable& table);
// "RecordErpSend" (MethodsErp.cpp).
void addErpMethods(MethodTable& table);
// The revision methods and the project changes (MethodsVersions.cpp).
void addVersionMethods(MethodTable& table);
void addLinkCreateMethods(MethodTable& table);
// The commands on an order as a whole (MethodsEoOrders.cpp).
void addEoOrderMethods(MethodTable& table);
// "CopyObject" and "DeleteObj" (MethodsObjectCopyDelete.cpp).
void addObjectCopyDeleteMethods(MethodTable& table);
// "CreateObjAndLink" (MethodsCreateAndLink.cpp).
void addCreateAndLinkMethods(MethodTable& table);
// "CreateAlternateItem" and "DeleteAlternateItem" (MethodsAlternates.cpp).
void addAlternateMethods(MethodTable& table);
// "CompleteFileEdit" (MethodsFileEdit.cpp).
void addFileEditMethods(MethodTable& table);
const MethodTable& methodTable();

// The file revisions of the list ({FILE_ID, REVISION}) that no document links any more
// (neither the revision nor the file's master), deleted with their mark-up links and, once
// the method commits, their vault files (MethodsFileEdit.cpp).
void deleteUnlinkedFileRevisions(MethodContext& ctx, const QList<QPair<QString, QString>>& files);
// The vault file of a file or mark-up record the method deleted ("/vault/F-6/2/pump.pdf"),
// removed once the method commits when no record names it any more; its emptied folders
// go with it. Never a file outside the vault.
void dropVaultFile(MethodContext& ctx, const QString& urlPath);
// The file revisions a revision links by its own revision ({FILE_ID, REVISION}), read
// before its links are removed.
QList<QPair<QString, QString>> linkedFileRevisions(MethodContext& ctx, const ObjRow& revision);

// An order that is COMPLETED or CANCELLED is closed: its fields, steps and attachments change no
// more, and its locks hold nothing.
bool orderClosed(const QString& status);
// The SQL list of the closed statuses, for "STATUS NOT IN (...)".
inline constexpr char kClosedOrderStatuses[] = "('COMPLETED','CANCELLED')";
// Refuses a change to an order of that status when it is closed: "FAILED" "W-002015-WF-EO-COMP".
void requireOpenOrder(MethodContext& ctx, const QString& eoId, const QString& status);

// Shared by several groups: the objects at the other end of the LINK1 from the IN_OBJECT
// (whichever end it is), with the link's attributes, sorted by the linked key.
void linkQuery(MethodContext& ctx);

// Linked rows sorted by the far object's key (type, then keys; revisions in their order),
// and written as a rowset of the fields (the keys and name of the first row's type when
// none are asked for).
void sortLinkedByKey(QList<Linked>& rows);
void writeLinkedRows(MethodContext& ctx, const QList<Linked>& rows, QStringList fields);

// Row values for the fields of a rowset, from an object, the link it was reached by,
// and the tree flags. "TABLE.FIELD": TABLE names the object's type, the link (or its
// name seen from the other end) or "FLAGS"; anything unknown is "".
class RowValues {
public:
    explicit RowValues(const QStringList& fields);
    QStringList values(const ObjRow* obj, const LinkRow* link = nullptr,
                       const QHash<QString, QString>* flags = nullptr) const;
    // The same into `out` (emptied first; its storage kept from row to row).
    void values(QStringList& out, const ObjRow* obj, const LinkRow* link, const QHash<QString, QString>* flags) const;
    // The same as the places of the values, not copies (a large tree's rows: a copy of every value
    // and the list of them made and dropped per row): valid while `obj`, `link`, the flags and this
    // object stay as they are.
    void places(QList<const QString*>& out, const ObjRow* obj, const LinkRow* link,
                const QHash<QString, QString>* flags) const;

private:
    struct Ref {
        QString table;
        QString name;
    };
    // Where each field's value comes from for one kind of row (object type, link, flags or
    // not), found once: the rows of a query are alike, and looking names up per value cost
    // more than the rest of the rowset.
    enum class From { Nothing, Object, Link, Flag };
    struct Source {
        From from = From::Nothing;
        int index = -1;
        const FieldDef* field = nullptr;
        // The last date converted, and its wire form: the rows of a rowset repeat their dates
        // (a million-row tree: a new text per date and row was a tenth of its time).
        QString lastStored, lastWire;
    };
    void resolve(const ObjRow* obj, const LinkRow* link, bool flags) const;
    void resolveFor(const ObjRow* obj, const LinkRow* link, const QHash<QString, QString>* flags) const;
    // The wire form of a stored value of this source (a date's kept from the row before).
    const QString& wire(Source& s, const QString& stored) const;

    QList<Ref> m_refs;
    mutable QList<Source> m_sources;
    mutable bool m_resolved = false;
    mutable const TypeDef* m_type = nullptr;
    mutable const LinkDef* m_link = nullptr;
    mutable bool m_flags = false;
};

// The text of a stored value on the wire (dates back to "MM/DD/YYYY" and "FOREVER").
QString wireValue(const FieldDef* field, const QString& stored);

}  // namespace pdm
