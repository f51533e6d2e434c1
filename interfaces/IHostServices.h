#pragma once
// The contract between our hosts and the components they hand objects to.
//
// IHostServices is the Host: the program's host services (client/src/zyl/clsHostServices),
// the host-services component of the other hosts (components/zylhostservices), the tests'
// host, and another program's Host through its typed proxy. Through it a workspace, a pane,
// a tab, a dialog or a function plug-in reaches the host's shared objects: the request
// builder (`objRequest`, an IclsRequest), the shared resource texts (`objSharedRes`, an IRes)
// and the object definitions (`objOBJ_def`, an IObjectDefinitions), and the session's values
// every host keeps: the user, the project, the authorization (`Auth`, an IAuthorization), the
// folder for files taken out for editing and the files checked out for editing (`EditedFiles`,
// an IEditedFiles). The host-services component spells two of them `projectID` and `auth` for
// its callers by name; through the interface they are one name.
//
// IPluginCaller is the object a host hands a function plug-in as its `CallingClass` (the
// workspace): its `Host`, its communication wrapper (`Comm`, an IclsCommWrapper) and the
// parameters it hands the plug-in (`Buffer`, a Collection keyed by parameter name).
//
// The members are also Q_PROPERTYs of the implementing classes, for scripts and for the
// dispatcher where data names them. The helpers below are the one way our code reads them:
// typed when the object implements the interface (or answers through a typed proxy), by
// name otherwise, so an object made before these interfaces (a script's host) keeps working.

#include "Dispatch.h"
#include "ObjectAs.h"
#include "Variant.h"
#include "VbError.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtPlugin>

class IHostServices {
public:
    virtual ~IHostServices() = default;

    // The host's request builder; the same object until the host replaces it.
    virtual QObject* objRequest() = 0;
    // The host's shared resource texts.
    virtual QObject* objSharedRes() = 0;
    // The host's object definitions.
    virtual QObject* objOBJ_def() = 0;
    // The session's user name and user type.
    virtual QString UserName() const = 0;
    virtual QString UserType() const = 0;
    // The session's project; "" when the session has none.
    virtual QString ProjectID() const = 0;
    // The authorization component the host started (an IAuthorization).
    virtual QObject* Auth() = 0;
    // The folder for files taken out for editing.
    virtual QString WorkDirForEdit() const = 0;
    // The files checked out for editing (an IEditedFiles).
    virtual QObject* EditedFiles() = 0;
};

#define IHostServices_iid "org.zyl.core.IHostServices/1.0"
Q_DECLARE_INTERFACE(IHostServices, IHostServices_iid)

// The main program's own Host (clsHostServices) as its controller uses it: the server options
// read again, the request builder renewed after a login or a change of project, one option the
// main window shows a tool by, and the dialogs component. No other host has these.
class IProgramHost {
public:
    virtual ~IProgramHost() = default;

    // Reads the server options again; returns Empty.
    virtual QVariant GetPreferences() = 0;
    // Replaces the request builder by a new one.
    virtual void InitRequest() = 0;
    // Whether the modifications are shown (a server option).
    virtual bool ShowModifications() const = 0;
    // The workspace dialogs component (an IWorkspaceDialogs).
    virtual QObject* Dialogs() const = 0;
};

#define IProgramHost_iid "org.zyl.core.IProgramHost/1.0"
Q_DECLARE_INTERFACE(IProgramHost, IProgramHost_iid)

class IPluginCaller {
public:
    virtual ~IPluginCaller() = default;

    // The caller's Host (an IHostServices); null when it has none.
    virtual QObject* Host() const = 0;
    // The caller's communication wrapper; null when it has none.
    virtual QObject* PluginComm() = 0;
    // The parameters the caller hands its plug-ins (a Collection), Empty when none.
    virtual QVariant BufferValue() const = 0;
};

#define IPluginCaller_iid "org.zyl.core.IPluginCaller/1.0"
Q_DECLARE_INTERFACE(IPluginCaller, IPluginCaller_iid)

// A function plug-in, or another component a caller hands itself to as its `CallingClass`
// (the direct-link chooser, the file tool kit, ...).
class IPluginComponent {
public:
    virtual ~IPluginComponent() = default;

    virtual QObject* CallingClass() const = 0;
    virtual void setCallingClass(QObject* caller) = 0;
};

#define IPluginComponent_iid "org.zyl.core.IPluginComponent/1.0"
Q_DECLARE_INTERFACE(IPluginComponent, IPluginComponent_iid)

namespace zyl {

// The host's shared objects and session values. A host that implements IHostServices is asked
// through it; any other object by the member's name. No host raises 91 and a Variant that holds
// no object 424, as a read by name of the member would.
//
// The host as IHostServices; null for a host without it (asked by name then), 91 for no host.
inline IHostServices* hostServicesOf(QObject* host) {
    if (!host) vbRaise(err::ObjectVariableNotSet);
    return objectAsOrNull<IHostServices>(host);
}
inline QObject* hostRequest(QObject* host) {
    if (IHostServices* typed = hostServicesOf(host)) return typed->objRequest();
    return toObject(GetProperty(host, QStringLiteral("objRequest")));
}
inline QObject* hostSharedRes(QObject* host) {
    if (IHostServices* typed = hostServicesOf(host)) return typed->objSharedRes();
    return toObject(GetProperty(host, QStringLiteral("objSharedRes")));
}
inline QObject* hostObjDef(QObject* host) {
    if (IHostServices* typed = hostServicesOf(host)) return typed->objOBJ_def();
    return toObject(GetProperty(host, QStringLiteral("objOBJ_def")));
}
inline QString hostUserName(QObject* host) {
    if (IHostServices* typed = hostServicesOf(host)) return typed->UserName();
    return vbText(GetProperty(host, QStringLiteral("UserName")));
}
inline QString hostUserType(QObject* host) {
    if (IHostServices* typed = hostServicesOf(host)) return typed->UserType();
    return vbText(GetProperty(host, QStringLiteral("UserType")));
}
inline QString hostProjectID(QObject* host) {
    if (IHostServices* typed = hostServicesOf(host)) return typed->ProjectID();
    return vbText(GetProperty(host, QStringLiteral("ProjectID")));
}
inline QObject* hostAuth(QObject* host) {
    if (IHostServices* typed = hostServicesOf(host)) return typed->Auth();
    return toObject(GetProperty(host, QStringLiteral("Auth")));
}
inline QString hostWorkDirForEdit(QObject* host) {
    if (IHostServices* typed = hostServicesOf(host)) return typed->WorkDirForEdit();
    return vbText(GetProperty(host, QStringLiteral("WorkDirForEdit")));
}
inline QObject* hostEditedFiles(QObject* host) {
    if (IHostServices* typed = hostServicesOf(host)) return typed->EditedFiles();
    return toObject(GetProperty(host, QStringLiteral("EditedFiles")));
}
inline QObject* hostOf(const QVariant& host) {
    QObject* object = toObject(host);
    if (!object) vbRaise(IsNothing(host) ? err::ObjectVariableNotSet : err::ObjectRequired);
    return object;
}
// Hands a component its caller: through IPluginComponent when the component implements it, by
// the member's name otherwise (a plug-in of another maker, a script's object); 91 for no
// component.
inline void handCallingClass(QObject* component, QObject* caller) {
    if (!component) vbRaise(err::ObjectVariableNotSet);
    if (IPluginComponent* typed = objectAsOrNull<IPluginComponent>(component)) {
        typed->setCallingClass(caller);
        return;
    }
    SetProperty(component, QStringLiteral("CallingClass"), vbObject(caller));
}

inline QObject* hostRequest(const QVariant& host) { return hostRequest(hostOf(host)); }
inline QObject* hostSharedRes(const QVariant& host) { return hostSharedRes(hostOf(host)); }
inline QObject* hostObjDef(const QVariant& host) { return hostObjDef(hostOf(host)); }

// What a function plug-in reads of its calling object: its Host, the Host's shared objects,
// its communication wrapper and the parameters it handed over. A caller that implements
// IPluginCaller is asked through it; any other object by the members' names ("Host",
// "ZYLCommWrapper", "Buffer"), each when it is first asked for, so a caller without one of
// them fails only where that one is needed.
class PluginCaller {
public:
    explicit PluginCaller(QObject* callingClass)
        : m_caller(callingClass), m_typed(objectAsOrNull<IPluginCaller>(callingClass)) {}

    QObject* caller() const { return m_caller; }
    QObject* host() const {
        return m_typed ? m_typed->Host() : toObject(GetProperty(required(), QStringLiteral("Host")));
    }
    QObject* comm() const {
        return m_typed ? m_typed->PluginComm() : toObject(GetProperty(required(), QStringLiteral("ZYLCommWrapper")));
    }
    QVariant buffer() const {
        return m_typed ? m_typed->BufferValue() : GetProperty(required(), QStringLiteral("Buffer"));
    }
    QObject* request() const { return hostRequest(host()); }
    QObject* sharedRes() const { return hostSharedRes(host()); }
    QObject* objDef() const { return hostObjDef(host()); }

private:
    // The calling object; 91 when the plug-in was handed none.
    QObject* required() const {
        if (!m_caller)
            vbRaise(err::ObjectVariableNotSet, QStringLiteral("Object variable or With block variable not set (CallingClass)"));
        return m_caller;
    }

    QObject* m_caller;
    IPluginCaller* m_typed;
};

}  // namespace zyl
