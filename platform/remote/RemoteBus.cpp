/*
 * Lets programs on one D-Bus bus use each other's QObjects. Local objects are published under
 * numbered paths and served by a BusHandler, while objects of other programs appear here as
 * RemoteObject proxies. A call on a proxy is encoded through a PeerContext, sent and awaited. The
 * owner decodes it, runs it through late binding and replies; signals come back as events through
 * an EventForwarder. Both sides keep reference counts per object and program, which Release
 * messages or a program's exit bring down, and a serving program stays alive while such holds
 * exist.
 */
#include "RemoteBus.h"

#include <thread>

#include "Dispatch.h"
#include "Logging.h"
#include "RemoteCodec.h"
#include "RemoteError.h"
#include "RemoteObject.h"
#include "Variant.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QEventLoopLocker>
#include <QFile>
#include <QHash>
#include <QMetaMethod>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <QTimer>

namespace zyl {

const QString RemoteBus::AutomationInterface = QStringLiteral("zyl.Automation");
const QString RemoteBus::FactoryInterface = QStringLiteral("zyl.Factory");
const QString RemoteBus::InstanceInterface = QStringLiteral("zyl.Instance");
const QString RemoteBus::FactoryPath = QStringLiteral("/zyl/Factory");
const QString RemoteBus::InstancePath = QStringLiteral("/zyl/Instance");
const QString RemoteBus::ObjectPathPrefix = QStringLiteral("/zyl/o/");
// An error reply under this name carries three arguments: description, number and source.
// raiseReplyError rebuilds the VbError from them; other error names are treated as failures of the
// bus or the connection.
const QString RemoteBus::ErrorName = QStringLiteral("zyl.Error");

namespace {

// Empty means the session bus. Besides choosing the connection, it is passed on to the programs
// that createInstance starts, so that both sides meet on the same bus.
QString busAddressOverride;
// Set by instance() and cleared by the destructor. The bus is a child of the application object
// and goes with it.
RemoteBus* theBus = nullptr;

const QString ConnectionName = QStringLiteral("zyl.remote");

// The introspection data of the paths we serve (what tools such as busctl show).
const char AutomationXml[] =
    "  <interface name=\"zyl.Automation\">\n"
    "    <method name=\"Call\"><arg name=\"member\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"args\" type=\"ay\" direction=\"in\"/><arg name=\"reply\" type=\"ay\" direction=\"out\"/></method>\n"
    "    <method name=\"GetProperty\"><arg name=\"name\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"value\" type=\"ay\" direction=\"out\"/></method>\n"
    "    <method name=\"SetProperty\"><arg name=\"name\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"value\" type=\"ay\" direction=\"in\"/></method>\n"
    "    <method name=\"Release\"><arg name=\"count\" type=\"u\" direction=\"in\"/></method>\n"
    "    <signal name=\"Event\"><arg name=\"name\" type=\"s\"/><arg name=\"values\" type=\"ay\"/></signal>\n"
    "  </interface>\n";
const char FactoryXml[] =
    "  <interface name=\"zyl.Factory\">\n"
    "    <method name=\"CreateInstance\"><arg name=\"progId\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"object\" type=\"ay\" direction=\"out\"/></method>\n"
    "  </interface>\n";
const char InstanceXml[] =
    "  <interface name=\"zyl.Instance\">\n"
    "    <method name=\"Activate\"><arg name=\"name\" type=\"s\" direction=\"out\"/>"
    "<arg name=\"cameForward\" type=\"b\" direction=\"out\"/></method>\n"
    "  </interface>\n";

using ProxyKey = QPair<QString, QString>;  // service, path

}  // namespace

// ---- The program's side of the connection ---------------------------------------------------

class RemoteBus::Private {
public:
    // One object of ours published for other programs.
    struct Entry {
        QString path;
        // Becomes null by itself when the object is deleted, which serveObjectCall and
        // importObject test before using it.
        QPointer<QObject> object;
        std::shared_ptr<QObject> keeper;  // made by a served class for a caller: kept alive here
        QObject* raw = nullptr;           // the key of pathOf, also after the object was deleted
        // A program is removed from here when its count is used up, so contains(peer) doubles as
        // the check whether a caller may use the object.
        QHash<QString, quint32> holders;  // program -> references sent and not yet given back
        QObject* forwarder = nullptr;     // forwards the object's signals as events
        // Cut before the entry is deleted, so that the end of the object does not lead back to an
        // entry already being taken down.
        QMetaObject::Connection destroyed;
    };

    explicit Private(RemoteBus* q) : q(q), connection(QStringLiteral("")) {}

    RemoteBus* q;
    QDBusConnection connection;
    // Set once by the RemoteBus constructor and not updated when the connection is lost later,
    // which is why raiseReplyError also asks the connection itself.
    bool connected = false;
    // The name the bus gave this connection. References carry it, so comparing it with a
    // reference's service tells our own objects from those of other programs.
    QString unique;
    int timeout = DefaultCallTimeout;
    QObject* handler = nullptr;  // the virtual object serving "/zyl"
    // Also the context object for the queued calls in watch and updateKeepAlive. It stays null
    // when there is no bus.
    QObject* events = nullptr;   // receives the Event signals of remote objects
    QDBusServiceWatcher* watcher = nullptr;
    quint64 nextId = 0;

    // Owns the entries: they are deleted by dropEntry or by the RemoteBus destructor.
    QHash<QString, Entry*> byPath;
    // The reverse of byPath, keyed by address. It gives an object one path however often it is
    // sent.
    QHash<QObject*, QString> pathOf;
    // Mirrors Entry::holders from the program's side, so that peerGone finds its objects without
    // searching all entries. Whoever changes one must change the other, and holds with them.
    QHash<QString, QSet<QString>> heldBy;  // program -> paths it holds
    // Counts pairs, not references: one object held by two programs and another held by one of
    // them make 3, however many references each was sent.
    int holds = 0;                         // (object, program) pairs
    // While it exists, Qt does not quit the application merely because its last window closed.
    std::unique_ptr<QEventLoopLocker> keepAlive;
    QStringList namesGivenUpWhenUnheld;
    bool lettingGo = false;  // the names are given up; the end waits for the calls already queued

    // One proxy for each service and path, so the same remote object received twice is the same
    // QObject here. The proxies are children of the bus, not owned by this table.
    QHash<ProxyKey, RemoteObject*> proxies;
    QHash<QString, ComponentFactory> served;  // folded identifier -> factory
    QHash<QString, std::function<bool()>> activationHandlers;  // single-instance name -> handler

    // ---- Publishing ----
    Entry* publish(QObject* object, std::shared_ptr<QObject> keeper = {});
    void hold(Entry* entry, const QString& peer);
    void releaseHold(const QString& path, const QString& peer, quint32 count);
    void dropEntry(Entry* entry);
    void peerGone(const QString& peer);
    void watch(const QString& peer);
    void updateKeepAlive();
    void forwardEvent(const QString& path, const QMetaMethod& signal, void** argv);

    // ---- Serving ----
    bool handle(const QDBusMessage& message);
    void serveObjectCall(const QDBusMessage& message);
    void serveCreate(const QDBusMessage& message);
    void serveActivation(const QDBusMessage& message);
    void replyError(const QDBusMessage& message, const VbError& error);

    // ---- Calling ----
    QDBusMessage callAndWait(const QDBusMessage& message, int timeout);
    QDBusMessage createInstance(const QString& progId, const RemoteComponent& where);
    // With creating set, an absent program is reported as a failure to create the object instead
    // of as an unavailable server.
    [[noreturn]] void raiseReplyError(const QDBusMessage& reply, const QString& service, bool creating = false);
    QDBusMessage callObject(RemoteObject* proxy, const QString& member, const QVariantList& arguments);
    RemoteObject* proxyFor(const QString& service, const QString& path);
    void handleEvent(const QDBusMessage& message);
};

namespace {

// The codec's view of one program at the other end of a call.
class PeerContext : public RemoteCodec::ObjectContext {
public:
    PeerContext(RemoteBus::Private* d, const QString& peer) : d(d), peer(peer) {}

    // Turns an object into the service and path that name it on the wire. A local object is
    // published on first use, and one reference is counted for the peer each time it is encoded.
    void exportObject(QObject* object, QString* service, QString* path) override {
        if (auto* proxy = qobject_cast<RemoteObject*>(object)) {
            // A proxy handed back to its owner names the original object there.
            if (proxy->isReleased()) remoteRaise(err::RemoteDisconnected);
            // The owner answers only programs on its holder list. A proxy for an object of program
            // B can therefore go back to B, but program C would not be known there as a holder.
            if (proxy->service() != peer)
                vbRaise(err::TypeMismatch, QStringLiteral("An object of a third program cannot be passed on."));
            *service = proxy->service();
            *path = proxy->path();
            return;
        }
        RemoteBus::Private::Entry* entry = d->publish(object);
        // Counted before the message leaves, so that the peer is already a holder when its first
        // call on the path comes in.
        d->hold(entry, peer);
        *service = d->unique;
        *path = entry->path;
    }

    // The reverse of exportObject: a reference from the wire becomes either our original object or
    // a proxy. The path and service come from another program, so they are checked before they are
    // looked up.
    QObject* importObject(const QString& service, const QString& path) override {
        if (!path.startsWith(RemoteBus::ObjectPathPrefix))
            remoteRaise(err::RemoteBadData, QStringLiteral("(an object path outside the objects)"));
        if (service == d->unique) {
            // One of ours, handed back: only by a program that holds it.
            RemoteBus::Private::Entry* entry = d->byPath.value(path);
            if (!entry || !entry->object || !entry->holders.contains(peer)) remoteRaise(err::RemoteDisconnected);
            // The original object, not a proxy to ourselves: a member that receives its own
            // program's object works on it directly.
            return entry->object;
        }
        if (service != peer)
            remoteRaise(err::RemoteBadData, QStringLiteral("(a reference to an object of a third program)"));
        // Each decoded reference raises the proxy's received count by one, matching the one the
        // owner counted when encoding it.
        return d->proxyFor(service, path);
    }

private:
    RemoteBus::Private* d;
    QString peer;
};

// Serves every path under "/zyl". Qt delivers each incoming call on the GUI thread as a posted
// event, so calls are served by whatever event loop runs: the main loop, a modal dialog's, or
// the local loop of an outgoing call.
class BusHandler : public QDBusVirtualObject {
public:
    BusHandler(RemoteBus::Private* d, QObject* parent) : QDBusVirtualObject(parent), d(d) {}

    QString introspect(const QString& path) const override {
        if (path.startsWith(RemoteBus::ObjectPathPrefix)) return QString::fromLatin1(AutomationXml);
        if (path == RemoteBus::FactoryPath) return QString::fromLatin1(FactoryXml);
        if (path == RemoteBus::InstancePath) return QString::fromLatin1(InstanceXml);
        return QString();
    }

    // A false result leaves the message to QtDBus, which then answers introspection and the
    // standard interfaces or reports an unknown object.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override { return d->handle(message); }

private:
    RemoteBus::Private* d;
};

// Receives the Event signals of remote objects (a slot, as QtDBus connects by name).
class EventSink : public QObject {
    Q_OBJECT
public:
    EventSink(RemoteBus::Private* d, QObject* parent) : QObject(parent), d(d) {}
public slots:
    // Takes the whole message because handleEvent needs the sender and the path to find the proxy.
    void onEvent(const QDBusMessage& message) { d->handleEvent(message); }

private:
    RemoteBus::Private* d;
};

// Connected to every signal that the published object's classes declare; each emission
// becomes an event for the programs that hold the object. A receiver without a meta-object
// of its own: the signals arrive through qt_metacall with the index they were connected with.
class EventForwarder : public QObject {
public:
    EventForwarder(RemoteBus::Private* d, QObject* source, const QString& path)
        : QObject(nullptr), d(d), path(path) {
        const QMetaObject* mo = source->metaObject();
        // The receiver's indexes start behind QObject's own methods. The first signal connected
        // gets slotBase + 0, the next slotBase + 1, and qt_metacall takes the base off again to
        // find the signal in m_signals.
        const int slotBase = QObject::staticMetaObject.methodCount();
        // Starts behind QObject's own methods, so destroyed and objectNameChanged are not sent as
        // events.
        for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
            const QMetaMethod method = mo->method(i);
            if (method.methodType() != QMetaMethod::Signal) continue;
            // Appended only when the connection was made, so the index it was connected with and
            // its place in m_signals stay equal. The connection is direct because argv points to
            // arguments that live only during the emission.
            if (QMetaObject::connect(source, i, this, slotBase + int(m_signals.size()), Qt::DirectConnection))
                m_signals.append(method);
        }
    }

    int qt_metacall(QMetaObject::Call call, int id, void** argv) override {
        // QObject handles its own methods and subtracts their number. What is left is the place in
        // m_signals, or a negative value when the call was already dealt with.
        id = QObject::qt_metacall(call, id, argv);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
        if (id < m_signals.size()) d->forwardEvent(path, m_signals[id], argv);
        return -1;
    }

private:
    RemoteBus::Private* d;
    QString path;
    QList<QMetaMethod> m_signals;
};

// The values of a signal's arguments. A pointer to a value (a by-reference event argument)
// travels as the value; a change made by the other program's handler does not come back.
QVariantList signalValues(const QMetaMethod& signal, void** argv) {
    QVariantList values;
    for (int i = 0; i < signal.parameterCount(); ++i) {
        const QMetaType type = signal.parameterMetaType(i);
        // argv[0] is the place for a return value, so argument i is at i + 1.
        void* data = argv[i + 1];
        if (type.isValid() && !(type.flags() & QMetaType::IsPointer)) {
            values.append(QVariant(type, data));
            continue;
        }
        if (type.flags() & QMetaType::PointerToQObject) {
            // data points to the argument, which is itself a pointer, hence the extra step of
            // reading through it.
            values.append(vbObject(*static_cast<QObject**>(data)));
            continue;
        }
        // The type name shows what the pointer leads to. For a parameter of type int* pointing at
        // 7, the name "int*" is cut to "int" and the value 7 is appended.
        QByteArray name = signal.parameterTypes().value(i);
        if (name.endsWith('*')) {
            name.chop(1);
            const QMetaType pointee = QMetaType::fromName(name);
            void* target = *static_cast<void**>(data);
            if (pointee.isValid() && target) {
                values.append(QVariant(pointee, target));
                continue;
            }
        }
        // A null pointer or an unknown type still takes its place as an empty value, so the
        // arguments after it keep their positions.
        values.append(QVariant());
    }
    return values;
}

}  // namespace

// Gives the object a path, or returns the entry it already has. It counts no holder: the caller
// must follow with hold, directly or by encoding the object, or the entry stays without anyone to
// release it.
RemoteBus::Private::Entry* RemoteBus::Private::publish(QObject* object, std::shared_ptr<QObject> keeper) {
    const QString existing = pathOf.value(object);
    if (!existing.isEmpty()) {
        Entry* entry = byPath.value(existing);
        // An object published earlier without a keeper gains one here; an existing keeper is left
        // as it is.
        if (keeper && !entry->keeper) entry->keeper = std::move(keeper);
        return entry;
    }
    auto* entry = new Entry;
    // The counter is raised first, so the first object ends in 1 and the next in 2. It never goes
    // back, so an old path held by some program cannot come to name a newer object.
    entry->path = ObjectPathPrefix + QString::number(++nextId);
    entry->object = object;
    entry->raw = object;
    entry->keeper = std::move(keeper);
    entry->forwarder = new EventForwarder(this, object, entry->path);
    const QString path = entry->path;
    // Captures the path, not the entry, so a late call for an entry already dropped simply finds
    // nothing.
    entry->destroyed = QObject::connect(object, &QObject::destroyed, q, [this, path] {
        // The object was deleted by its owner: its path names nothing from now on.
        if (Entry* gone = byPath.value(path)) {
            // A kept object deleted directly (deleteLater) must not be deleted a second time by
            // its last shared_ptr: that control block is left behind instead.
            if (gone->keeper && gone->keeper.use_count() == 1) new std::shared_ptr<QObject>(std::move(gone->keeper));
            gone->keeper.reset();
            dropEntry(gone);
        }
    });
    byPath.insert(entry->path, entry);
    pathOf.insert(object, entry->path);
    return entry;
}

// Counts one more reference for the program. Only the first makes a new pair, starts the watch and
// may lock the event loop: after three references the count is 3 while holds went up by 1.
void RemoteBus::Private::hold(Entry* entry, const QString& peer) {
    quint32& count = entry->holders[peer];
    if (count == 0) {
        ++holds;
        heldBy[peer].insert(entry->path);
        watch(peer);
        updateKeepAlive();
    }
    ++count;
}

// Takes back references that the program has returned. An unknown path or a program that is no
// holder is ignored, so a Release that comes late does no harm to the counts.
void RemoteBus::Private::releaseHold(const QString& path, const QString& peer, quint32 count) {
    Entry* entry = byPath.value(path);
    if (!entry) return;
    auto it = entry->holders.find(peer);
    if (it == entry->holders.end()) return;
    // The count matters when messages cross. If three references were sent and the proxy gives
    // back the two it had received, one is left, and the object is still there when the third
    // arrives.
    if (count < *it) {
        *it -= count;
        return;
    }
    entry->holders.erase(it);
    --holds;
    auto held = heldBy.find(peer);
    if (held != heldBy.end()) {
        held->remove(path);
        if (held->isEmpty()) heldBy.erase(held);
    }
    // Deletes the entry, so nothing below may touch it. An object without a keeper is only
    // unpublished and lives on with its owner.
    if (entry->holders.isEmpty()) dropEntry(entry);
    updateKeepAlive();
}

// Unpublishes the object: its path names nothing from now on (paths are never reused). An
// object kept for its creator is released here, which may delete it.
void RemoteBus::Private::dropEntry(Entry* entry) {
    // Finds nothing to do when releaseHold removed the last holder first. It matters when the
    // object was deleted while programs still held it: their pairs must leave holds and heldBy
    // too.
    for (auto it = entry->holders.cbegin(); it != entry->holders.cend(); ++it) {
        --holds;
        auto held = heldBy.find(it.key());
        if (held != heldBy.end()) {
            held->remove(entry->path);
            if (held->isEmpty()) heldBy.erase(held);
        }
    }
    byPath.remove(entry->path);
    // Removed only while it still names this entry, since the key is an address and an address can
    // be used again by another object.
    if (pathOf.value(entry->raw) == entry->path) pathOf.remove(entry->raw);
    QObject::disconnect(entry->destroyed);
    delete entry->forwarder;
    std::shared_ptr<QObject> keeper = std::move(entry->keeper);
    delete entry;
    updateKeepAlive();
    keeper.reset();  // last: the object's destructor may call back into the bus
}

// Undoes both directions of a lost connection: the references the program held to our objects, and
// our proxies for its objects.
void RemoteBus::Private::peerGone(const QString& peer) {
    if (watcher) watcher->removeWatchedService(peer);
    // Its references to our objects.
    const QSet<QString> paths = heldBy.value(peer);
    // Works on a copy of the set, as releaseHold changes heldBy. The largest count is at least as
    // high as any held, so each pair goes whole, whatever its number.
    for (const QString& path : paths) releaseHold(path, peer, std::numeric_limits<quint32>::max());
    heldBy.remove(peer);
    // Our proxies of its objects.
    for (auto it = proxies.begin(); it != proxies.end();) {
        if (it.key().first == peer) {
            // The proxy is not deleted, because callers may still hold it. From now on checkUsable
            // raises RemoteServerUnavailable, and the proxy sends no Release.
            it.value()->m_gone = true;
            it = proxies.erase(it);
        } else {
            ++it;
        }
    }
}

// Reports the end of a program through peerGone, once for each program however often it is asked.
// For one that has already left, peerGone is queued: hold calls this halfway through its counting
// and must finish first.
void RemoteBus::Private::watch(const QString& peer) {
    if (!watcher || watcher->watchedServices().contains(peer)) return;
    watcher->addWatchedService(peer);
    // A program that left before the watch began is never reported by it.
    if (!connection.interface()->isServiceRegistered(peer).value())
        QMetaObject::invokeMethod(events, [this, peer] { peerGone(peer); }, Qt::QueuedConnection);
}

// Brings the event loop lock in line with holds after each change. A first hold takes the lock;
// the last one gone releases it, at once when there are no names to give up, otherwise after one
// more turn of the event loop.
void RemoteBus::Private::updateKeepAlive() {
    if (holds > 0 && !keepAlive) {
        keepAlive = std::make_unique<QEventLoopLocker>();
    } else if (holds == 0 && keepAlive && !namesGivenUpWhenUnheld.isEmpty()) {
        // The queued check is already on its way and will look at holds itself, so a second round
        // is not started.
        if (lettingGo) return;
        // The names go first (each a round trip to the bus): a creation the bus routed here
        // before that is already among the posted calls, and is served before the check below,
        // which then finds it held again and keeps the program running for it.
        lettingGo = true;
        for (const QString& name : std::as_const(namesGivenUpWhenUnheld))
            if (connected) connection.interface()->unregisterService(name);
        QMetaObject::invokeMethod(
            events,
            [this] {
                // Cleared whether or not the lock goes, so that the next fall to zero can start
                // the steps again.
                lettingGo = false;
                if (holds == 0) keepAlive.reset();  // may end the program: the last holder let go
            },
            Qt::QueuedConnection);
    } else if (holds == 0 && keepAlive) {
        keepAlive.reset();  // may end a program without windows: the last holder let go
    }
}

void RemoteBus::Private::forwardEvent(const QString& path, const QMetaMethod& signal, void** argv) {
    Entry* entry = byPath.value(path);
    // Without holders the arguments are not even converted.
    if (!entry || entry->holders.isEmpty()) return;
    const QString name = QString::fromLatin1(signal.name());
    const QVariantList values = signalValues(signal, argv);
    // A copy of the keys, because encoding an object argument can add holders while the loop runs.
    const QStringList peers = entry->holders.keys();
    for (const QString& peer : peers) {
        try {
            // Encoded anew for each program, since the object references inside are counted for
            // the one that receives them. A failure is logged and the other programs still get the
            // event.
            PeerContext context(this, peer);
            QDBusMessage event = QDBusMessage::createTargetedSignal(peer, path, AutomationInterface,
                                                                    QStringLiteral("Event"));
            event << name << RemoteCodec::encode(values, &context);
            connection.send(event);
        } catch (...) {
            logSkippedStep(lcPlatform(), "RemoteBus:forwardEvent", QStringLiteral("event %1 of %2").arg(name, path));
        }
    }
}

// ---- Serving ----

bool RemoteBus::Private::handle(const QDBusMessage& message) {
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    const QString& path = message.path();
    const QString iface = message.interface();
    try {
        // The interface is optional in a D-Bus method call, so an empty one is accepted and the
        // path decides alone.
        if (path.startsWith(ObjectPathPrefix) && (iface.isEmpty() || iface == AutomationInterface)) {
            serveObjectCall(message);
            return true;
        }
        if (path == FactoryPath && (iface.isEmpty() || iface == FactoryInterface) &&
            message.member() == QLatin1String("CreateInstance")) {
            serveCreate(message);
            return true;
        }
        if (path == InstancePath && (iface.isEmpty() || iface == InstanceInterface) &&
            message.member() == QLatin1String("Activate")) {
            serveActivation(message);
            return true;
        }
    } catch (...) {
        // Nothing a caller sends may end this program: every failure becomes the caller's error.
        replyError(message, currentError());
        return true;
    }
    return false;  // introspection and the standard interfaces, or UnknownObject
}

void RemoteBus::Private::replyError(const QDBusMessage& message, const VbError& error) {
    // A caller that asked for no reply gets none, not even an error.
    if (!message.isReplyRequired()) return;
    QDBusMessage reply = message.createErrorReply(ErrorName, error.description());
    // The description is already the first argument, so the number becomes the second and the
    // source the third, the positions raiseReplyError reads.
    reply << int(error.number()) << error.source();
    connection.send(reply);
}

// The answer names the single-instance name this program holds (the one a caller reaches it
// by) and says whether its handler brought a window forward: a later copy ends only when both
// hold. A program that holds no such name answers none, and no window forward.
void RemoteBus::Private::serveActivation(const QDBusMessage& message) {
    QString name;
    bool forward = false;
    for (auto it = activationHandlers.constBegin(); it != activationHandlers.constEnd(); ++it) {
        // Asks the bus who owns the name instead of relying on the table: a handler may be set for
        // a name that another program has. The first name found to be ours is the one answered.
        if (connection.interface()->serviceOwner(it.key()).value() != unique) continue;
        name = it.key();
        forward = (*it)();
        break;
    }
    QDBusMessage reply = message.createReply();
    reply << name << forward;
    connection.send(reply);
}

void RemoteBus::Private::serveCreate(const QDBusMessage& message) {
    const QString peer = message.service();
    if (message.signature() != QLatin1String("s"))
        remoteRaise(err::RemoteBadData, QStringLiteral("(CreateInstance takes one text)"));
    const QString progId = message.arguments().value(0).toString();
    // Identifiers are stored and looked up case-folded, so "App.Item" and "APP.ITEM" find the same
    // factory.
    const ComponentFactory factory = served.value(progId.toCaseFolded());
    if (!factory) vbRaise(err::CannotCreateObject);
    std::shared_ptr<QObject> object = factory();
    if (!object) vbRaise(err::CannotCreateObject);
    // Kept alive here while the creator holds it; the encoding counts the creator's reference.
    const QString path = publish(object.get(), object)->path;
    QByteArray bytes;
    try {
        PeerContext context(this, peer);
        bytes = RemoteCodec::encode({vbObject(object.get())}, &context);
    } catch (...) {
        // The encoding failed, so the creator got no reference and no Release will come. Without
        // this the keeper would hold the object on. It is looked up by path again because the
        // entry may be gone by now.
        Entry* entry = byPath.value(path);
        if (entry && entry->holders.isEmpty()) dropEntry(entry);
        throw;
    }
    connection.send(message.createReply(QVariant(bytes)));
}

void RemoteBus::Private::serveObjectCall(const QDBusMessage& message) {
    const QString peer = message.service();
    const QString& path = message.path();
    const QString member = message.member();
    const QVariantList wire = message.arguments();

    Entry* entry = byPath.value(path);
    if (!entry || !entry->object || !entry->holders.contains(peer)) {
        // The same answer for a path never handed to this caller as for one that is gone, so
        // guessing paths tells nothing.
        if (member == QLatin1String("Release")) {
            if (message.isReplyRequired()) connection.send(message.createReply());
            return;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownObject,
                                                 QStringLiteral("No object at %1 for this caller").arg(path)));
        return;
    }
    if (member == QLatin1String("Release")) {
        // A Release with another signature changes nothing, yet is answered. The count is limited
        // by releaseHold to what this caller holds.
        if (message.signature() == QLatin1String("u")) releaseHold(path, peer, wire.value(0).toUInt());
        if (message.isReplyRequired()) connection.send(message.createReply());
        return;
    }

    // Kept alive for the call, whatever the call or a call it makes releases meanwhile.
    QPointer<QObject> target = entry->object;
    // This copy keeps an object made by serveCreate alive when the last hold is released during
    // the call. Other objects belong to their owner, and the QPointer above follows them.
    const std::shared_ptr<QObject> keeper = entry->keeper;
    PeerContext context(this, peer);

    if (member == QLatin1String("Call")) {
        // "say" is a text followed by an array of bytes: the member name and the encoded argument
        // list.
        if (message.signature() != QLatin1String("say"))
            remoteRaise(err::RemoteBadData, QStringLiteral("(Call takes a text and bytes)"));
        const QString name = wire.value(0).toString();
        QVariantList args = RemoteCodec::decode(wire.value(1).toByteArray(), &context);
        // Kept to find out afterwards which arguments the member changed.
        const QVariantList before = args;
        QVariantList out;
        try {
            // The result is the first value of the answer, before any changed arguments.
            out << CallByName(target.data(), name, args);
        } catch (const VbError& e) {
            replyError(message, e);
            return;
        }
        // The arguments the member changed (its by-reference ones), by position.
        for (int i = 0; i < args.size() && i < before.size(); ++i) {
            const QVariant& now = args.at(i);
            const QVariant& was = before.at(i);
            // The same storage and type mean an untouched argument, which spares a comparison.
            // Otherwise the values are compared below; a changed type always counts as a change.
            if (now.constData() == was.constData() && now.metaType() == was.metaType()) continue;
            if (now.metaType() == was.metaType() && now == was) continue;
            // Each change adds a position and a value. If a call with (5, "a") turns the second
            // argument into "b", the answer is the result, 1, "b". The length is therefore odd,
            // which callResult checks.
            out << QVariant(i) << now;
        }
        connection.send(message.createReply(QVariant(RemoteCodec::encode(out, &context))));
        return;
    }
    if (member == QLatin1String("GetProperty")) {
        if (message.signature() != QLatin1String("s"))
            remoteRaise(err::RemoteBadData, QStringLiteral("(GetProperty takes a text)"));
        const QVariant value = GetProperty(target.data(), wire.value(0).toString());
        connection.send(message.createReply(QVariant(RemoteCodec::encode({value}, &context))));
        return;
    }
    if (member == QLatin1String("SetProperty")) {
        if (message.signature() != QLatin1String("say"))
            remoteRaise(err::RemoteBadData, QStringLiteral("(SetProperty takes a text and bytes)"));
        const QVariantList value = RemoteCodec::decode(wire.value(1).toByteArray(), &context);
        // The codec carries lists, so a property value travels as a list of exactly one.
        if (value.size() != 1) remoteRaise(err::RemoteBadData, QStringLiteral("(SetProperty takes one value)"));
        SetProperty(target.data(), wire.value(0).toString(), value.first());
        connection.send(message.createReply());
        return;
    }
    connection.send(message.createErrorReply(QDBusError::UnknownMethod,
                                             QStringLiteral("No member %1 in %2").arg(member, AutomationInterface)));
}

// ---- Calling ----

QDBusMessage RemoteBus::Private::callAndWait(const QDBusMessage& message, int timeout) {
    // Another thread simply blocks. The bus's own thread must not: a program that calls back
    // before it answers would wait for us while we wait for it, so the code below runs a local
    // event loop.
    if (QThread::currentThread() != q->thread()) return connection.call(message, QDBus::Block, timeout);
    QDBusPendingCall pending = connection.asyncCall(message, timeout);
    if (!pending.isFinished()) {
        // Incoming calls and posted events are served meanwhile; user input waits.
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // The answer may have come since the first test; the loop is entered only while there is
        // something left to wait for.
        if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return pending.reply();
}

// Never returns: it turns an error reply into a raised error. An error from the member itself
// keeps its number, text and source; failures of the bus are sorted by name into a few remote
// errors.
void RemoteBus::Private::raiseReplyError(const QDBusMessage& reply, const QString& service, bool creating) {
    const QString name = reply.errorName();
    if (name == ErrorName) {
        const QVariantList args = reply.arguments();
        bool ok = false;
        const int number = args.value(1).toInt(&ok);
        // All three arguments must be there and the second must be a number, or the reply counts
        // as bad data.
        if (!ok || args.size() != 3) remoteRaise(err::RemoteBadData, QStringLiteral("(an error reply without its number)"));
        throw VbError(number, args.value(0).toString(), args.value(2).toString());
    }
    const QString detail = QStringLiteral("(%1: %2)").arg(name, reply.errorMessage());
    const bool gone = name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                      name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
                      name == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
    if (gone) remoteRaise(creating ? err::CannotCreateObject : err::RemoteServerUnavailable, detail);
    if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
        name == QLatin1String("org.freedesktop.DBus.Error.TimedOut")) {
        // Either the time-out passed or the program ended without answering.
        const bool alive = connected && connection.isConnected() &&
                           connection.interface()->isServiceRegistered(service).value();
        // The bus tells the two apart: if the name still has an owner the program is merely slow,
        // otherwise it is no longer there.
        remoteRaise(alive ? err::RemoteTimeout : err::RemoteServerUnavailable, detail);
    }
    // serveObjectCall also answers UnknownObject to a program that is not a holder, so here it
    // means that the reference is no longer good, not that the server is down.
    if (name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        remoteRaise(err::RemoteDisconnected, detail);
    remoteRaise(err::AutomationError, detail);
}

// Sends one member of the automation interface and waits for the answer. An error reply is raised,
// so the caller gets back only a normal reply, whose signature it still has to check.
QDBusMessage RemoteBus::Private::callObject(RemoteObject* proxy, const QString& member, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(proxy->service(), proxy->path(), AutomationInterface, member);
    message.setArguments(arguments);
    // The bus must not start a program to answer this: a new copy would not know the path.
    // Starting programs is left to createInstance.
    message.setAutoStartService(false);
    // Copied because events are served during the wait, and the proxy may be let go by one of them
    // before the error is raised.
    const QString service = proxy->service();
    const QDBusMessage reply = callAndWait(message, proxy->timeout());
    if (reply.type() == QDBusMessage::ErrorMessage) raiseReplyError(reply, service);
    if (reply.type() != QDBusMessage::ReplyMessage) remoteRaise(err::AutomationError);
    return reply;
}

RemoteObject* RemoteBus::Private::proxyFor(const QString& service, const QString& path) {
    const ProxyKey key(service, path);
    RemoteObject* proxy = proxies.value(key);
    if (!proxy) {
        proxy = new RemoteObject(q, service, path);
        proxies.insert(key, proxy);
        watch(service);
    }
    // One for each reference received, also when the proxy already existed. The sum is what
    // Release gives back, so a missed count would leave the object held in the other program.
    ++proxy->m_received;
    return proxy;
}

void RemoteBus::Private::handleEvent(const QDBusMessage& message) {
    // Keyed by the sender, so an event reaches a proxy only when it comes from the program that
    // owns the object. Events for a proxy already released find nothing.
    RemoteObject* proxy = proxies.value(ProxyKey(message.service(), message.path()));
    if (!proxy || message.signature() != QLatin1String("say")) return;
    const QString name = message.arguments().value(0).toString();
    try {
        PeerContext context(this, message.service());
        const QVariantList values = RemoteCodec::decode(message.arguments().value(1).toByteArray(), &context);
        // Handlers run inside the try block, so an exception from one is logged and does not reach
        // the event loop.
        emit proxy->Event(name, values);
    } catch (...) {
        logSkippedStep(lcPlatform(), "RemoteBus:handleEvent", QStringLiteral("event %1 of %2").arg(name, message.path()));
    }
}

// ---- RemoteBus ----

namespace {
// The connection made ahead (connectAhead), joined by the first instance().
std::jthread& connectingThread() {
    static std::jthread thread;
    return thread;
}
}  // namespace

void RemoteBus::connectAhead() {
    // Makes the connection on a thread of its own while the caller goes on starting up. It does
    // nothing when the bus exists or such a thread was already started. The address is copied, so
    // the thread does not read the shared text.
    std::jthread& thread = connectingThread();
    if (theBus || thread.joinable()) return;
    // QtDBus keeps the connection by its name: the constructor's own connectToBus then finds it.
    thread = std::jthread([address = busAddressOverride] {
        if (address.isEmpty())
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName);
        else
            QDBusConnection::connectToBus(address, ConnectionName);
    });
}

RemoteBus& RemoteBus::instance() {
    if (!theBus) {
        // The connection must be complete before the constructor asks for it by name. After the
        // join the thread is no longer joinable, so this happens once.
        if (connectingThread().joinable()) connectingThread().join();
        Q_ASSERT(QCoreApplication::instance());
        theBus = new RemoteBus(QCoreApplication::instance());
    }
    return *theBus;
}

bool RemoteBus::hasInstance() { return theBus != nullptr; }

void RemoteBus::useBusAddress(const QString& address) {
    if (theBus) qCWarning(lcPlatform, "RemoteBus: the bus address is set after the connection was made");
    // Read when the connection is made, so it has to be set before connectAhead or the first
    // instance(). A later value no longer moves this program, only the programs started from it.
    busAddressOverride = address;
}

RemoteBus::RemoteBus(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this)) {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("ZYL_REMOTE_TIMEOUT", &ok);
    // The variable is in seconds: 5 becomes 5000 ms. Text that is no number, zero or a negative
    // value leaves the default.
    if (ok && seconds > 0) d->timeout = seconds * 1000;

    d->connection = busAddressOverride.isEmpty()
                        ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName)
                        : QDBusConnection::connectToBus(busAddressOverride, ConnectionName);
    d->connected = d->connection.isConnected();
    if (!d->connected) {
        qCWarning(lcPlatform, "RemoteBus: no session bus (%s): this program runs alone",
                  qUtf8Printable(d->connection.lastError().message()));
        // From here on handler, events and watcher stay null, so code that uses them or the bus
        // interface has to depend on connected.
        return;
    }
    d->unique = d->connection.baseService();
    d->events = new EventSink(d.get(), this);
    d->handler = new BusHandler(d.get(), this);
    // SubPath hands over everything below "/zyl" too, so publishing an object needs only an entry
    // in byPath and no registration of its own.
    d->connection.registerVirtualObject(QStringLiteral("/zyl"), static_cast<BusHandler*>(d->handler),
                                        QDBusConnection::SubPath);
    // The empty service and path match any sender and any object. One connection serves all
    // proxies, and handleEvent picks the right one.
    d->connection.connect(QString(), QString(), AutomationInterface, QStringLiteral("Event"), d->events,
                          SLOT(onEvent(QDBusMessage)));
    d->watcher = new QDBusServiceWatcher(this);
    d->watcher->setConnection(d->connection);
    d->watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(d->watcher, &QDBusServiceWatcher::serviceUnregistered, d->events,
            [this](const QString& service) { d->peerGone(service); });
}

RemoteBus::~RemoteBus() {
    // First of all, so that no new call reaches the tables while they are taken down.
    if (d->connected) d->connection.unregisterObject(QStringLiteral("/zyl"), QDBusConnection::UnregisterTree);
    // The proxies are children and are deleted after this destructor has run, when d is gone. With
    // a null m_bus their own destructor leaves it alone.
    for (RemoteObject* proxy : std::as_const(d->proxies)) proxy->m_bus = nullptr;
    // Released proxies and those of programs that ended are no longer in the table but may still
    // exist, so the children are searched as well.
    for (QObject* child : children())
        if (auto* proxy = qobject_cast<RemoteObject*>(child)) proxy->m_bus = nullptr;
    const QList<Private::Entry*> entries = d->byPath.values();
    for (Private::Entry* entry : entries) {
        // Deleting the entry may delete a kept object. Its destroyed signal would then find the
        // entry still in byPath and delete it a second time.
        QObject::disconnect(entry->destroyed);
        delete entry->forwarder;
        delete entry;
    }
    d->byPath.clear();
    d->keepAlive.reset();
    if (d->connected) QDBusConnection::disconnectFromBus(ConnectionName);
    if (theBus == this) theBus = nullptr;
}

bool RemoteBus::isConnected() const { return d->connected; }
QString RemoteBus::uniqueName() const { return d->unique; }
int RemoteBus::callTimeout() const { return d->timeout; }
// Zero or less goes back to DefaultCallTimeout, not to a value taken from the environment at the
// start.
void RemoteBus::setCallTimeout(int milliseconds) { d->timeout = milliseconds > 0 ? milliseconds : DefaultCallTimeout; }

void RemoteBus::serveClass(const QString& progId, ComponentFactory factory) {
    d->served.insert(progId.toCaseFolded(), std::move(factory));
}

bool RemoteBus::stopServingClass(const QString& progId) { return d->served.remove(progId.toCaseFolded()) > 0; }

void RemoteBus::giveUpNameWhenUnheld(const QString& busName) {
    // Only notes the name. It is given up by updateKeepAlive when the last hold goes, before the
    // program may end.
    if (!d->namesGivenUpWhenUnheld.contains(busName)) d->namesGivenUpWhenUnheld << busName;
}

// Counts objects, unlike holds: one object held by two programs is 1 here and 2 there.
int RemoteBus::heldObjectCount() const {
    int count = 0;
    for (const Private::Entry* entry : std::as_const(d->byPath))
        if (!entry->holders.isEmpty()) ++count;
    return count;
}

void RemoteBus::setActivationHandler(const QString& busName, std::function<bool()> handler) {
    if (handler)
        d->activationHandlers.insert(busName, std::move(handler));
    else
        d->activationHandlers.remove(busName);
}

bool RemoteBus::registerName(const QString& busName) {
    if (!d->connected) return false;
    // If another program has the name, the request fails at once instead of queueing, and later
    // programs cannot take the name away. The caller learns directly whether it is the one
    // instance.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = d->connection.interface()->registerService(
        busName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

void RemoteBus::unregisterName(const QString& busName) {
    if (d->connected) d->connection.interface()->unregisterService(busName);
}

bool RemoteBus::nameHasOwner(const QString& busName) {
    if (!d->connected) return false;
    const QDBusReply<bool> reply = d->connection.interface()->isServiceRegistered(busName);
    return reply.isValid() && reply.value();
}

bool RemoteBus::waitForName(const QString& busName, int milliseconds) {
    if (!d->connected) return false;
    QElapsedTimer clock;
    clock.start();
    // The name is looked at before the time, so even a wait of zero milliseconds checks once.
    while (!nameHasOwner(busName)) {
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0) return false;
        // Polled: the started program takes its name once; the local loop keeps serving calls.
        QEventLoop loop;
        // Waits 25 ms between looks, or less near the end: with 60 ms allowed and 50 gone, only
        // the last 10.
        QTimer::singleShot(int(std::min<qint64>(left, 25)), &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

QString RemoteBus::ownerDescription(const QString& busName) {
    if (!d->connected) return QString();
    const QDBusReply<uint> pid = d->connection.interface()->servicePid(busName);
    if (!pid.isValid() || pid.value() == 0) return QString();
    // On Linux this file holds the short name of the process. If it cannot be read, the answer
    // falls back to the process number alone.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.value()));
    const QString program = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readLine(256)).trimmed() : QString();
    return program.isEmpty() ? QStringLiteral("process %1").arg(pid.value())
                             : QStringLiteral("%1, process %2").arg(program).arg(pid.value());
}

RemoteBus::Activation RemoteBus::activate(const QString& busName, int milliseconds) {
    if (!d->connected) return Activation::NoOwner;
    QDBusMessage message = QDBusMessage::createMethodCall(busName, InstancePath, InstanceInterface,
                                                          QStringLiteral("Activate"));
    message.setAutoStartService(false);
    const QDBusMessage reply = d->callAndWait(message, milliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        const QVariantList answer = reply.arguments();
        // An answer alone is not enough: it must have the right form, name the same bus name and
        // report a window brought forward. Anything else that was answered becomes NotForward.
        if (reply.signature() == QLatin1String("sb") && answer.value(0).toString() == busName && answer.value(1).toBool())
            return Activation::Activated;
        qCWarning(lcPlatform, "RemoteBus: the owner of %s answered the activation %s", qUtf8Printable(busName),
                  reply.signature() == QLatin1String("sb") && answer.value(0).toString() == busName
                      ? "with no window brought forward"
                      : "as no program of ours holding that name");
        return Activation::NotForward;
    }
    qCWarning(lcPlatform, "RemoteBus: activating %s failed: %s %s", qUtf8Printable(busName),
              qUtf8Printable(reply.errorName()), qUtf8Printable(reply.errorMessage()));
    const QString name = reply.errorName();
    // The name is looked up again because the owner may have ended without answering. A name still
    // owned means a program that is there but silent.
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") || !nameHasOwner(busName))
        return Activation::NoOwner;
    return Activation::NotAnswered;
}

// Starts the serving program when the name has no owner, then asks the owner for a new object:
// the raw reply, an error reply included.
QDBusMessage RemoteBus::Private::createInstance(const QString& progId, const RemoteComponent& where) {
    // A program found running has createTimeout to make the object (it shows nothing); one
    // started here may still be loading what it needs before it serves its first call.
    int answerTimeout = where.createTimeout > 0 ? where.createTimeout : timeout;
    if (!q->nameHasOwner(where.busName)) {
        if (where.program.isEmpty()) vbRaise(err::CannotCreateObject);
        QProcess starter;
        starter.setProgram(where.program);
        starter.setArguments(where.arguments);
        if (!busAddressOverride.isEmpty()) {
            // Started on the bus this program is on.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // A program that connects to the session bus takes its address from this variable, so
            // the new one registers its name where we look for it.
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddressOverride);
            starter.setProcessEnvironment(environment);
        }
        // Detached, so the started program does not end with this one.
        if (!starter.startDetached()) {
            qCWarning(lcPlatform, "RemoteBus: %s could not be started for %s", qUtf8Printable(where.program),
                      qUtf8Printable(progId));
            vbRaise(err::CannotCreateObject);
        }
        if (!q->waitForName(where.busName, where.startTimeout)) {
            qCWarning(lcPlatform, "RemoteBus: %s did not take the name %s in %d ms", qUtf8Printable(where.program),
                      qUtf8Printable(where.busName), where.startTimeout);
            vbRaise(err::CannotCreateObject);
        }
        // With 2000 ms to create and 10000 ms to start, a freshly started program gets 10000 ms to
        // answer, one already running 2000. Without a createTimeout the general time-out stays.
        if (where.createTimeout > 0) answerTimeout = std::max(answerTimeout, where.startTimeout);
    }
    QDBusMessage message = QDBusMessage::createMethodCall(where.busName, FactoryPath, FactoryInterface,
                                                          QStringLiteral("CreateInstance"));
    message << progId;
    message.setAutoStartService(false);
    return callAndWait(message, answerTimeout);
}

std::shared_ptr<QObject> RemoteBus::createObject(const QString& progId, const RemoteComponent& where) {
    if (!d->connected) vbRaise(err::CannotCreateObject, QStringLiteral("ActiveX component can't create object (no session bus)"));
    // A program that ends when its last client lets go gives up its name first: it may do so
    // between the look at the name and the creation, which then finds no owner. Once more,
    // starting a new copy; a name that goes again the second time is a program that cannot serve.
    QDBusMessage reply;
    for (int attempt = 0; attempt < 2; ++attempt) {
        reply = d->createInstance(progId, where);
        // Any reply other than an error gives an empty name, which ends the loop like an error of
        // another kind. Only a missing owner is worth the second attempt.
        const QString error = reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
        if (error != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") &&
            error != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            break;
    }
    if (reply.type() == QDBusMessage::ErrorMessage) d->raiseReplyError(reply, where.busName, true);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("ay"))
        remoteRaise(err::RemoteBadData, QStringLiteral("(CreateInstance answered no object)"));
    // The reply's sender is the owner's unique name, not busName. References inside the answer
    // carry that unique name, and importObject rejects any service that differs from the peer.
    PeerContext context(d.get(), reply.service());
    const QVariantList values = RemoteCodec::decode(reply.arguments().value(0).toByteArray(), &context);
    auto* proxy = values.size() == 1 ? qobject_cast<RemoteObject*>(toObject(values.first())) : nullptr;
    if (!proxy) remoteRaise(err::RemoteBadData, QStringLiteral("(CreateInstance answered no object)"));
    const QPointer<RemoteObject> guard(proxy);
    // The last shared_ptr gives the reference back through release and does not delete the proxy
    // itself. The guard covers a proxy already deleted by its parent, the bus.
    return std::shared_ptr<QObject>(proxy, [guard](QObject*) {
        if (guard) guard->release();
    });
}

// ---- RemoteObject ----

RemoteObject::RemoteObject(RemoteBus* bus, const QString& service, const QString& path)
    : LateBoundObject(bus), m_bus(bus), m_service(service), m_path(path) {}

RemoteObject::~RemoteObject() {
    if (!m_bus) return;
    RemoteBus::Private* d = m_bus->d.get();
    // Gives back what was received when nobody called release. Nothing is sent to a program that
    // ended, as it has no counts left. The message is not waited for.
    if (!m_released && !m_gone && d->connected && m_received > 0) {
        QDBusMessage message = QDBusMessage::createMethodCall(m_service, m_path, RemoteBus::AutomationInterface,
                                                              QStringLiteral("Release"));
        message << m_received;
        message.setAutoStartService(false);
        d->connection.send(message);
    }
    const ProxyKey key(m_service, m_path);
    // After a release a new proxy may stand under the same key, and that one must stay.
    if (d->proxies.value(key) == this) d->proxies.remove(key);
}

int RemoteObject::timeout() const {
    // A time-out set on the proxy itself comes first, then the bus's. Zero or less means that the
    // proxy has none of its own.
    if (m_timeout > 0) return m_timeout;
    return m_bus ? m_bus->callTimeout() : RemoteBus::DefaultCallTimeout;
}

void RemoteObject::release() {
    // Calling it again does nothing, so the references are not given back twice.
    if (m_released) return;
    if (m_bus) {
        RemoteBus::Private* d = m_bus->d.get();
        if (!m_gone && d->connected && m_received > 0) {
            QDBusMessage message = QDBusMessage::createMethodCall(m_service, m_path, RemoteBus::AutomationInterface,
                                                                  QStringLiteral("Release"));
            message << m_received;
            message.setAutoStartService(false);
            d->connection.send(message);
        }
        const ProxyKey key(m_service, m_path);
        // Taken out now, not at the deletion: a new reference to the object that arrives in
        // between must get a fresh proxy, not this released one.
        if (d->proxies.value(key) == this) d->proxies.remove(key);
    }
    m_released = true;
    // Together with m_released this keeps the destructor from sending a second Release.
    m_received = 0;
    // Deferred because the proxy may still be in use further up, for example in a handler of its
    // own Event signal.
    deleteLater();
}

RemoteTimeoutScope::RemoteTimeoutScope(QObject* object, int milliseconds) : m_proxy(qobject_cast<RemoteObject*>(object)) {
    if (!m_proxy) return;
    // The earlier value is put back at the end, so scopes can be nested: with 5000 outside and
    // 1000 inside, 5000 holds again after the inner one. An object that is no proxy is left alone.
    m_before = m_proxy->m_timeout;
    m_proxy->setTimeout(milliseconds);
}

RemoteTimeoutScope::~RemoteTimeoutScope() {
    if (m_proxy) m_proxy->setTimeout(m_before);
}

void RemoteObject::checkUsable() const {
    // Tells a reference that was let go here from a program that ended, so the caller gets a
    // different error for each.
    if (m_released || !m_bus) remoteRaise(err::RemoteDisconnected);
    if (m_gone) remoteRaise(err::RemoteServerUnavailable);
}

QVariant RemoteObject::lateCall(const QString& member, QVariantList& args) {
    checkUsable();
    RemoteBus::Private* d = m_bus->d.get();
    QVariantList sent;
    {
        // Encoding can publish objects among the arguments and count them for the other program,
        // which may then call them while we wait.
        PeerContext context(d, m_service);
        sent << member << RemoteCodec::encode(args, &context);
    }
    const QDBusMessage reply = d->callObject(this, QStringLiteral("Call"), sent);
    return callResult(reply, args);
}

// Takes the result out of the answer to Call and writes changed arguments back into args, the
// reverse of the list built in serveObjectCall.
QVariant RemoteObject::callResult(const QDBusMessage& reply, QVariantList& args) {
    RemoteBus::Private* d = m_bus->d.get();
    if (reply.signature() != QLatin1String("ay")) remoteRaise(err::RemoteBadData, QStringLiteral("(Call answered no value)"));
    PeerContext context(d, m_service);
    const QVariantList values = RemoteCodec::decode(reply.arguments().value(0).toByteArray(), &context);
    // One result plus pairs is always an odd number: 1 without changes, 3 with one changed
    // argument.
    if (values.isEmpty() || values.size() % 2 != 1)
        remoteRaise(err::RemoteBadData, QStringLiteral("(Call answered no result)"));
    // By-reference arguments the member changed, by position.
    for (int i = 1; i + 1 < values.size(); i += 2) {
        const QVariant& index = values.at(i);
        if (index.metaType().id() != QMetaType::Int) remoteRaise(err::RemoteBadData, QStringLiteral("(an argument position)"));
        const int at = index.toInt();
        // For the values result, 1, "b" this sets args[1] to "b". A position outside the list is
        // passed over, which also covers callWithoutWaiting, where the list is empty.
        if (at >= 0 && at < args.size()) args[at] = values.at(i + 1);
    }
    return values.first();
}

void RemoteObject::callWithoutWaiting(const QString& member, const QVariantList& arguments,
                                      std::function<void(const QVariant&)> answered, std::function<void(const VbError&)> failed) {
    // QDBusPendingCall cannot be constructed empty, so it starts as a finished call and is
    // replaced once the message is sent.
    QDBusPendingCall pending = QDBusPendingCall::fromCompletedCall(QDBusMessage());
    try {
        checkUsable();
        RemoteBus::Private* d = m_bus->d.get();
        QVariantList sent;
        {
            PeerContext context(d, m_service);
            QVariantList args = arguments;
            sent << member << RemoteCodec::encode(args, &context);
        }
        QDBusMessage message = QDBusMessage::createMethodCall(m_service, m_path, RemoteBus::AutomationInterface, QStringLiteral("Call"));
        message.setArguments(sent);
        message.setAutoStartService(false);
        pending = d->connection.asyncCall(message, timeout());
    } catch (const VbError& error) {
        // A failure before sending, such as a released proxy, is reported at once, before this
        // method returns. Later failures come through the event loop.
        if (failed) failed(error);
        return;
    }
    // The watcher is the proxy's: once the proxy is gone, nobody hears the answer.
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, answered, failed] {
        watcher->deleteLater();
        if (m_released) return;  // let go meanwhile: the answer is nobody's
        const QDBusMessage reply = watcher->reply();
        QVariant result;
        try {
            if (reply.type() == QDBusMessage::ErrorMessage) m_bus->d->raiseReplyError(reply, m_service);
            if (reply.type() != QDBusMessage::ReplyMessage) remoteRaise(err::AutomationError);
            // The caller has moved on, so there are no variables to write changed arguments back
            // to; only the result is passed on.
            QVariantList args = QVariantList();
            result = callResult(reply, args);
        } catch (const VbError& error) {
            if (failed) failed(error);
            return;
        }
        // Outside the try block, so an error raised by the answered callback is not mistaken for a
        // failure of the call.
        if (answered) answered(result);
    });
}

void callWithoutWaiting(QObject* object, const QString& member, const QVariantList& arguments,
                        std::function<void(const QVariant&)> answered, std::function<void(const VbError&)> failed) {
    if (auto* remote = qobject_cast<RemoteObject*>(object)) {
        remote->callWithoutWaiting(member, arguments, std::move(answered), std::move(failed));
        return;
    }
    QVariant result;
    try {
        // A local object is called right here, so the callback runs before this function returns.
        // Callers must not count on the answer coming later.
        result = CallByName(object, member, arguments);
    } catch (const VbError& error) {
        if (failed) failed(error);
        return;
    }
    if (answered) answered(result);
}

QVariant RemoteObject::lateGet(const QString& name) {
    checkUsable();
    RemoteBus::Private* d = m_bus->d.get();
    // Copied before the wait, as events served meanwhile may let the proxy go, and the name is
    // still needed to decode the answer.
    const QString service = m_service;
    const QDBusMessage reply = d->callObject(this, QStringLiteral("GetProperty"), {name});
    if (reply.signature() != QLatin1String("ay")) remoteRaise(err::RemoteBadData, QStringLiteral("(GetProperty answered no value)"));
    PeerContext context(d, service);
    const QVariantList values = RemoteCodec::decode(reply.arguments().value(0).toByteArray(), &context);
    if (values.size() != 1) remoteRaise(err::RemoteBadData, QStringLiteral("(GetProperty answered no value)"));
    return values.first();
}

void RemoteObject::lateSet(const QString& name, const QVariant& value) {
    checkUsable();
    RemoteBus::Private* d = m_bus->d.get();
    QByteArray bytes;
    {
        PeerContext context(d, m_service);
        bytes = RemoteCodec::encode({value}, &context);
    }
    // The answer is empty but still waited for: an error raised by the property in the other
    // program is raised here, at the assignment.
    d->callObject(this, QStringLiteral("SetProperty"), {name, bytes});
}

}  // namespace zyl

#include "RemoteBus.moc"
