#pragma once
// Automation between programs over the user's session bus: one connection per program.
// docs/ARCHITECTURE.md ("Automation between programs") has the whole mapping; in short:
//
// Serving. An object of ours reaches another program only as a reference in a value it is
// handed (a call's result, a by-reference argument, an event's value, or an object made by a
// served class): it is then published under "/zyl/o/<n>" for that program alone, and that
// program's calls to it go through the by-name dispatcher on the GUI thread (members and
// properties without regard to case, omitted optional arguments, by-reference arguments
// returned). Only the classes given to serveClass() can be created from outside, through
// "/zyl/Factory". Its signals travel to each program that holds it as the bus signal
// "Event" with the signal's name and values.
//
// Lifetime. A published object stays reachable while a program holds it: until that program
// gives it back (RemoteObject::release) or leaves the bus. An object made by a served class for
// a caller is kept alive for as long. While any program holds any of our objects, this program
// does not end by itself (a QEventLoopLocker): a program whose windows have closed ends once the
// last holder has let go.
//
// Calls. A call to another program made on the GUI thread waits in a local event loop that
// serves incoming calls and posted events but no user input, so two programs calling each other
// never deadlock and the program keeps painting; a call that arrives while a modal dialog is
// open is served too. Every call has a time-out (callTimeout(), five minutes by default, long
// enough for a person to answer a box the call shows; ZYL_REMOTE_TIMEOUT in seconds overrides
// the default). A call of a member that shows nothing waits RemoteAnswerTimeout instead (a
// creation, RemoteComponent::createTimeout; a call, RemoteTimeoutScope): a program that hangs,
// or another program holding the name in silence, is given up within seconds.
//
// Without a session bus (a console login) the program runs alone: isConnected() is false,
// creating a class of another program raises 429, and the reason is logged once.

#include "Automation.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zyl {

class RemoteObject;

class RemoteBus : public QObject {
    Q_OBJECT
public:
    // Names on the bus.
    static const QString AutomationInterface;  // "zyl.Automation": Call, GetProperty, SetProperty, Release, Event
    static const QString FactoryInterface;     // "zyl.Factory": CreateInstance
    static const QString InstanceInterface;    // "zyl.Instance": Activate
    static const QString FactoryPath;          // "/zyl/Factory"
    static const QString InstancePath;         // "/zyl/Instance"
    static const QString ObjectPathPrefix;     // "/zyl/o/"
    static const QString ErrorName;            // "zyl.Error": number, description, source

    static constexpr int DefaultCallTimeout = 5 * 60 * 1000;

    // The program's connection, made on first use (a QCoreApplication must exist). It is
    // deleted with the application.
    static RemoteBus& instance();
    // Opens the connection to the bus on another thread (its handshake with the bus daemon takes
    // some milliseconds of waiting), so that a start-up can go on with its own steps; the first
    // instance() waits for it. Nothing once the instance exists.
    static void connectAhead();
    // True while the connection object exists (made and not yet deleted with the application).
    static bool hasInstance();
    // Connects to the bus at `address` instead of the session bus; only before the first
    // instance() (tests and benchmarks start a private bus).
    static void useBusAddress(const QString& address);

    ~RemoteBus() override;

    bool isConnected() const;
    // This program's unique name on the bus (":1.42"); empty when not connected.
    QString uniqueName() const;

    int callTimeout() const;
    void setCallTimeout(int milliseconds);

    // Makes the class creatable by other programs through the factory (each creation calls
    // `factory` and publishes the object for the creator). Identifiers without regard to case.
    void serveClass(const QString& progId, ComponentFactory factory);
    bool stopServingClass(const QString& progId);

    // Objects of ours that other programs hold now.
    int heldObjectCount() const;
    // A program that ends when the last holder lets go gives up `busName` first: a program that
    // asks for the name from then on starts a new copy, never reaching this one while it ends.
    // A creation that reached it before it gave the name up keeps it running (without the
    // name) until that holder lets go too.
    void giveUpNameWhenUnheld(const QString& busName);

    // Takes a well-known bus name; false when another program owns it (or without a bus).
    bool registerName(const QString& busName);
    void unregisterName(const QString& busName);
    bool nameHasOwner(const QString& busName);
    // Waits up to `milliseconds` for a program to take the name; true when one has it.
    bool waitForName(const QString& busName, int milliseconds);
    // The program that owns the name, as its user finds it among his programs
    // ("zyltasklist, process 4242"); empty when the name has no owner or the bus does not say.
    QString ownerDescription(const QString& busName);
    // Calls the activation member of the program that owns `busName` (its activation handler
    // runs) and waits at most `milliseconds` for its answer. The answer names the single-instance
    // name the owner holds and says whether a window of it came forward.
    enum class Activation {
        Activated,    // a copy of ours owns the name and brought its window forward
        NoOwner,      // nobody owns the name (any more), or there is no bus
        NotAnswered,  // the owner did not answer in time, or answered with an error (it serves
                      // no activation member: another program holds the name)
        NotForward,   // the owner answered, but not as a copy of ours holding that name (another
                      // program that answers every call), or no window of it came forward (a
                      // copy started for another program, with no window of its own)
    };
    Activation activate(const QString& busName, int milliseconds);
    // What the activation member does for callers of `busName`: the handler brings this program
    // forward and answers whether a window came forward. A program that holds no such handler
    // for the name answers that none came forward. Removed with an empty handler.
    void setActivationHandler(const QString& busName, std::function<bool()> handler);

    // A new object of the class that the program owning `where.busName` serves, as a proxy:
    // the program is started first when the name has no owner (program and arguments, never a
    // shell) and the name awaited for `where.startTimeout`. 429 when it cannot be created. The
    // returned reference releases the proxy when the last copy goes.
    std::shared_ptr<QObject> createObject(const QString& progId, const RemoteComponent& where);

public:
    class Private;  // the connection's state (RemoteBus.cpp)

private:
    explicit RemoteBus(QObject* parent);
    friend class RemoteObject;
    std::unique_ptr<Private> d;
};

}  // namespace zyl
