#pragma once
// A component our hosts hand their Host and communication wrapper to (the file component,
// the workflow editor, the property-pane container, ...): the two members every such
// component offers, called through this interface.
//
// The members are also Q_PROPERTYs ("Host", "Comm") of the implementing classes, for
// scripts. zyl::handHostAndComm is the one way our code hands them: through the interface
// when the component implements it, by the members' names otherwise (a component of
// another maker, a script's object).

#include "Dispatch.h"
#include "ObjectAs.h"
#include "Variant.h"

#include <QObject>
#include <QtPlugin>

class IHostedComponent {
public:
    virtual ~IHostedComponent() = default;

    // The Host the component reaches the program through (an IHostServices).
    virtual void setHost(QObject* host) = 0;
    // The communication wrapper the component sends its requests through.
    virtual void setComm(QObject* comm) = 0;
};

#define IHostedComponent_iid "org.zyl.core.IHostedComponent/1.0"
Q_DECLARE_INTERFACE(IHostedComponent, IHostedComponent_iid)

namespace zyl {

// The component as the interface; 91 for none, 13 for an object of another kind.
inline IHostedComponent& hostedComponent(QObject* component) {
    return *objectAs<IHostedComponent>(component, QStringLiteral("the hosted component"));
}

// Hands the component the host and the communication wrapper, in that order; 91 for no
// component.
inline void handHostAndComm(QObject* component, QObject* host, QObject* comm) {
    if (IHostedComponent* typed = objectAsOrNull<IHostedComponent>(component)) {
        typed->setHost(host);
        typed->setComm(comm);
        return;
    }
    SetProperty(component, QStringLiteral("Host"), vbObject(host));
    SetProperty(component, QStringLiteral("Comm"), vbObject(comm));
}

}  // namespace zyl
