// The typed proxies of the interfaces that travel between programs: the objects a host hands
// out (its request builder, its communication wrapper, its object definitions, the Host itself),
// the main program's application object and workspace manager, and the task list's object reach
// another program as proxies of RemoteObject, and the callers there obtain them as the interface
// (zyl::objectAs). Each member forwards to the remote call by its own name, with the arguments
// in their order.

#include "TypedProxies.h"

#include "ObjectAs.h"
#include "Variant.h"
#include "remote/TypedProxy.h"

#include "Collection.h"
#include "ICommWrapper.h"
#include "IHostServices.h"
#include "IMainProgram.h"
#include "IObjectDefinitions.h"
#include "IRequest.h"

namespace zyl {
namespace {

// Each override packs its arguments into a variant list, sends it under the quoted name and
// converts the reply to the declared return type. The compiler does not compare that name with the
// override, so a rename must change both. Q_INTERFACES is what lets qobject_cast find the
// interface on the proxy.
class RequestProxy : public TypedProxy, public IclsRequest {
    Q_OBJECT
    Q_INTERFACES(IclsRequest)
public:
    using TypedProxy::TypedProxy;
    bool setuserparams(const QString& strXml) override { return CBool(forward(QStringLiteral("setuserparams"), {strXml})); }
    bool setparams(const QString& strXml) override { return CBool(forward(QStringLiteral("setparams"), {strXml})); }
    bool setobjects(const QString& strXml) override { return CBool(forward(QStringLiteral("setobjects"), {strXml})); }
    // A member without a result drops the reply. Its argument list is a temporary, which suits
    // inputs only: nothing can be read back from it after the call.
    void setrequestfile(const QString& strRequestFilePath) override {
        forward(QStringLiteral("setrequestfile"), {strRequestFilePath});
    }
    QString buildrequest(const QString& strRequestName) override {
        return vbText(forward(QStringLiteral("buildrequest"), {strRequestName}));
    }
    void InitResFile(const QString& strResFilePath) override { forward(QStringLiteral("InitResFile"), {strResFilePath}); }
};

class CommWrapperProxy : public TypedProxy, public IclsCommWrapper {
    Q_OBJECT
    Q_INTERFACES(IclsCommWrapper)
public:
    using TypedProxy::TypedProxy;
    // strResultCode and arrMessages travel both ways: their present values go out with the call,
    // and the caller's variables are replaced afterwards.
    QString SendRequest(const QString& strRequest, QString& strResultCode, QVariant& arrMessages,
                        const QVariant& strServerName) override {
        // The list is named, unlike in the other proxies, because it is read again after the call.
        // Its order fixes the positions used below: 0 request, 1 result code, 2 messages, 3 server
        // name.
        QVariantList args{strRequest, strResultCode, arrMessages, strServerName};
        const QVariant reply = forward(QStringLiteral("SendRequest"), args);
        // These assignments run only once forward has returned, so if it throws, the caller's
        // result code and messages stay as they were.
        strResultCode = vbText(args.at(1));
        arrMessages = args.at(2);
        return vbText(reply);
    }
};

// The two members declared as QVariant pass the reply on untouched, so their callers must deal
// with whatever type it holds. The others convert it first.
class ObjectDefinitionsProxy : public TypedProxy, public IObjectDefinitions {
    Q_OBJECT
    Q_INTERFACES(IObjectDefinitions)
public:
    using TypedProxy::TypedProxy;
    QVariant getObjectKeys(const QString& strObject) override { return forward(QStringLiteral("getObjectKeys"), {strObject}); }
    QVariant getLinkBetween2Obj(const QString& strObject, const QString& strLinkedobject,
                                const QString& strLinkedType) override {
        return forward(QStringLiteral("getLinkBetween2Obj"), {strObject, strLinkedobject, strLinkedType});
    }
    bool ObjectAttrExist(const QString& strObject, const QString& strAttribute) override {
        return CBool(forward(QStringLiteral("ObjectAttrExist"), {strObject, strAttribute}));
    }
    // The reply arrives as a variant and is turned into a Collection returned by value.
    Collection getLinkAttrs(const QString& strObject, const QString& strLink) override {
        return toCollection(forward(QStringLiteral("getLinkAttrs"), {strObject, strLink}));
    }
    QString getPrefValueByName(const QString& strPrefName) override {
        return vbText(forward(QStringLiteral("getPrefValueByName"), {strPrefName}));
    }
    // strLink is a variant despite its prefix and enters the list without a conversion to text.
    bool LinkAttrExist(const QString& strObject, const QVariant& strLink, const QString& strAttribute) override {
        return CBool(forward(QStringLiteral("LinkAttrExist"), {strObject, strLink, strAttribute}));
    }
};

// Nothing is cached here, so each read of a property such as UserName is another forwarded call.
// Code that needs one value several times does better to keep it.
class HostServicesProxy : public TypedProxy, public IHostServices {
    Q_OBJECT
    Q_INTERFACES(IHostServices)
public:
    using TypedProxy::TypedProxy;
    // The result is a plain QObject, so the caller still has to ask it for the interface it needs.
    // The proxy itself neither stores nor deletes it.
    QObject* objRequest() override { return toObject(forward(QStringLiteral("objRequest"))); }
    QObject* objSharedRes() override { return toObject(forward(QStringLiteral("objSharedRes"))); }
    QObject* objOBJ_def() override { return toObject(forward(QStringLiteral("objOBJ_def"))); }
    QString UserName() const override { return vbText(forward(QStringLiteral("UserName"))); }
    QString UserType() const override { return vbText(forward(QStringLiteral("UserType"))); }
    QString ProjectID() const override { return vbText(forward(QStringLiteral("ProjectID"))); }
    QObject* Auth() override { return toObject(forward(QStringLiteral("Auth"))); }
    QString WorkDirForEdit() const override { return vbText(forward(QStringLiteral("WorkDirForEdit"))); }
    QObject* EditedFiles() override { return toObject(forward(QStringLiteral("EditedFiles"))); }
};

class MainApplicationProxy : public TypedProxy, public IMainApplication {
    Q_OBJECT
    Q_INTERFACES(IMainApplication)
public:
    using TypedProxy::TypedProxy;
    // The answer describes the moment of the reply; the application may have become busy or idle
    // by the time the caller acts on it.
    bool IsBusy() override { return CBool(forward(QStringLiteral("IsBusy"))); }
    QObject* WorkspacesMgr() const override { return toObject(forward(QStringLiteral("WorkspacesMgr"))); }
};

class WorkspaceOpenerProxy : public TypedProxy, public IWorkspaceOpener {
    Q_OBJECT
    Q_INTERFACES(IWorkspaceOpener)
public:
    using TypedProxy::TypedProxy;
    void AddWorkspace(const QString& strWorkspaceInfo) override { forward(QStringLiteral("AddWorkspace"), {strWorkspaceInfo}); }
};

class TaskListProxy : public TypedProxy, public ITaskList {
    Q_OBJECT
    Q_INTERFACES(ITaskList)
public:
    using TypedProxy::TypedProxy;
    void load() override { forward(QStringLiteral("load")); }
    void Refresh() override { forward(QStringLiteral("Refresh")); }
    bool isFormLoaded() const override { return CBool(forward(QStringLiteral("isFormLoaded"))); }
    void BringToFront() override { forward(QStringLiteral("BringToFront")); }
    // The flag goes into the list as a Boolean variant, so the argument keeps its type and does
    // not become a number.
    void Visible(bool bVisible) override { forward(QStringLiteral("Visible"), {bVisible}); }
    // The result has 16 bits, so the largest count it can carry is 32767.
    qint16 TasksCount() override { return CInt(forward(QStringLiteral("TasksCount"))); }
    void CloseMe() override { forward(QStringLiteral("CloseMe")); }
};

// Gives a factory for one proxy class. The lambda captures nothing and makes a new proxy at each
// call without keeping it, so whoever calls the factory receives the pointer to look after. Proxy
// must be constructible from a QObject pointer, which the inherited constructors provide.
template <class Proxy>
TypedProxyFactory make() {
    return [](QObject* target) -> QObject* { return new Proxy(target); };
}

}  // namespace

void registerTypedProxies() {
    // The initialiser of a local static runs once, even when threads arrive together. If a
    // registration throws, the static stays uninitialised and the next call runs the whole list
    // again.
    static const bool registered = [] {
        // Each line ties an interface identifier to the class that implements it. The compiler
        // does not check the pair, so a new interface needs its class above and a matching line
        // here.
        registerTypedProxy(IclsRequest_iid, make<RequestProxy>());
        registerTypedProxy(IclsCommWrapper_iid, make<CommWrapperProxy>());
        registerTypedProxy(IObjectDefinitions_iid, make<ObjectDefinitionsProxy>());
        registerTypedProxy(IHostServices_iid, make<HostServicesProxy>());
        registerTypedProxy(IMainApplication_iid, make<MainApplicationProxy>());
        registerTypedProxy(IWorkspaceOpener_iid, make<WorkspaceOpenerProxy>());
        registerTypedProxy(ITaskList_iid, make<TaskListProxy>());
        return true;
    }();
    (void)registered;
}

}  // namespace zyl

#include "TypedProxies.moc"
