#pragma once
// Creation of components by programmatic identifier ("zylres.IRes"), as COM's
// CreateObject. Identifiers are looked up without regard to case.
//
// Where components come from:
//   - factories registered in the process: registerComponent(progId, factory),
//     or a namespace-scope ComponentRegistration in the component's own code;
//   - Qt plugins implementing zyl::IComponentProvider, found in these folders,
//     searched in this order (the first plugin offering an identifier wins):
//       1. each folder of the environment variable ZYL_PLUGIN_PATH (":"-separated),
//       2. <application dir>/plugins,
//       3. <application dir>/../lib/zyl/plugins (the program tree's own, installed or
//          in the build tree, which has the install tree's shape).
//     A plugin names its identifiers in its metadata file as {"progIds": [...]}
//     (read without loading the library); a plugin without that list is loaded
//     and asked for progIds(). The folders are searched again for new plugin files
//     when an identifier is not found, so a folder added to ZYL_PLUGIN_PATH later
//     is seen; an identifier not found is remembered until the folders change
//     (ZYL_PLUGIN_PATH, or a folder's modification time, as when a plugin file is
//     added) or a factory is registered, so asking again for a component that is
//     not there costs one look at each folder's time. Plugins are never unloaded.
//   A registered factory wins over a plugin offering the same identifier.
//
// Ownership is shared, as a COM reference count: CreateObject returns a
// std::shared_ptr<QObject>; the component lives while anyone holds it. A factory
// returns an object without a Qt parent. A component that must exist once per
// process hands out one instance from its factory, either for the program's life
// (the factory keeps a std::shared_ptr) or while anybody holds it (the factory
// keeps a std::weak_ptr, returns the live instance when lock() gives one and
// makes a new one otherwise).
//
// Errors: an identifier nobody offers, or a factory that returns nothing, raises
// 429 "ActiveX component can't create object" as CreateObject does; an error the
// factory raises reaches the caller unchanged. createObjectAs<I> raises 13 when
// the component does not implement I.

#include "VbError.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zyl {

using ComponentFactory = std::function<std::shared_ptr<QObject>()>;

// The interface a component plugin implements (besides being a QObject):
//   class MyPlugin : public QObject, public zyl::IComponentProvider {
//       Q_OBJECT
//       Q_PLUGIN_METADATA(IID ZylComponentProvider_iid FILE "myplugin.json")
//       Q_INTERFACES(zyl::IComponentProvider)
//       ...
//   };
// with myplugin.json holding {"progIds": ["zylres.IRes"]}.
class IComponentProvider {
public:
    virtual ~IComponentProvider() = default;
    // The identifiers this plugin creates, in their canonical spelling.
    virtual QStringList progIds() const = 0;
    // A new reference to the component (progId as spelt in progIds()); null when
    // the plugin cannot make it (the caller then gets 429).
    virtual std::shared_ptr<QObject> create(const QString& progId) = 0;
};

// Registers (or replaces) the factory for an identifier.
void registerComponent(const QString& progId, ComponentFactory factory);

// How long a call to another program waits for a member that shows nothing and answers at once
// (making an object, reading a flag, bringing a window forward): a program that has not answered
// by then hangs, or holds the name without serving it, and the caller is told within seconds
// rather than after the call time-out (RemoteBus::callTimeout(), kept for calls that may wait
// for a person answering a box over there).
inline constexpr int RemoteAnswerTimeout = 3000;

// A class that another program serves on the session bus (platform/remote/RemoteBus.h).
struct RemoteComponent {
    QString busName;        // the well-known name of the program that serves the class
    QString program;        // started when the name has no owner; empty: never started
    QStringList arguments;  // its arguments (no shell is involved)
    int startTimeout = 30000;  // milliseconds to wait for the started program to take the name
    // Milliseconds the owner of the name has to make the object: a program found running that
    // does not answer within them hangs, or is another program holding the name, and the
    // creation fails with the time-out error. A program this creation started has its
    // startTimeout. 0: the call time-out, for a class whose making may wait for a person (the
    // main program's first object runs its start-up and its login).
    int createTimeout = RemoteAnswerTimeout;
};
// Registers (or replaces) an identifier as a class of another program: CreateObject then
// starts that program when needed and returns a proxy of a new object of the class, or
// raises 429 when the program does not start or does not take its name in time.
void registerRemoteComponent(const QString& progId, const RemoteComponent& where);
// Removes a registered factory; true when there was one. Plugins stay offered.
bool unregisterComponent(const QString& progId);
// True when a factory or a plugin in the search folders offers the identifier.
bool componentAvailable(const QString& progId);

// Loads the libraries of the plugins that offer these identifiers, without making anything:
// for a thread of its own that loads, ahead of the program's start-up, the components it is
// about to make. Unknown identifiers and libraries that do not load are passed over (making the
// component reports them). Safe beside CreateObject on other threads.
void preloadComponents(const QStringList& progIds);

// A new reference to the component, or error 429.
std::shared_ptr<QObject> CreateObject(const QString& progId);

// The component as the interface I (declared with Q_DECLARE_INTERFACE, or a
// QObject subclass); the returned pointer shares ownership of the component.
// 429 when it cannot be created, 13 when it does not implement I.
template <class I>
std::shared_ptr<I> createObjectAs(const QString& progId) {
    std::shared_ptr<QObject> object = CreateObject(progId);
    I* typed = qobject_cast<I*>(object.get());
    if (!typed) vbRaise(err::TypeMismatch);
    return std::shared_ptr<I>(object, typed);
}

// The plugin folders in search order (existing or not).
QStringList pluginFolders();

// How often the plugin folders were searched in this process (for diagnostics and tests).
int pluginFolderSearches();

// Drops a reference to a component at the event loop's next turn when it is the last one
// (at once when others still hold the component, or when there is no application object):
// the last reference of a component whose own code is still running (a call into it, one of
// its events) must not go there, or the component is deleted from under its own call.
void releaseLater(std::shared_ptr<QObject> reference);

// Keeps a component alive while a call into it, or one of its events, is under way: whatever
// the call sets off (its window closed from inside it, the tab released by the container it
// raised an event to) cannot delete it before the call has returned. The guard holds one
// reference and gives it up with releaseLater, since the guard may itself sit inside the
// component's code (an event handler).
class ComponentGuard {
public:
    explicit ComponentGuard(std::shared_ptr<QObject> component) : m_component(std::move(component)) {}
    ~ComponentGuard() { releaseLater(std::move(m_component)); }
    ComponentGuard(const ComponentGuard&) = delete;
    ComponentGuard& operator=(const ComponentGuard&) = delete;

private:
    std::shared_ptr<QObject> m_component;
};

// Registers a factory when the program starts, from the component's own code:
//   static zyl::ComponentRegistration reg("zylres.IRes", [] { return std::make_shared<Res>(); });
// (In a static library the object file must be linked in for this to run.)
struct ComponentRegistration {
    ComponentRegistration(const QString& progId, ComponentFactory factory) {
        registerComponent(progId, std::move(factory));
    }
};

}  // namespace zyl

#define ZylComponentProvider_iid "org.zyl.IComponentProvider/1.0"
Q_DECLARE_INTERFACE(zyl::IComponentProvider, ZylComponentProvider_iid)
