#pragma once
// The base of the typed proxies (Automation.h, "Typed proxies"): an object that implements
// one of our interfaces for an object answering calls by name (the proxy of another
// program's object, RemoteObject.h). Each member hands its name and arguments to that
// object's call by name, so the wire carries what it carried before; by-reference arguments
// come back into the caller's variables, and errors reach the caller unchanged.
//
// A proxy is the child of the object it serves and goes with it.

#include <QObject>
#include <QString>
#include <QVariant>

namespace zyl {

class TypedProxy : public QObject {
    Q_OBJECT
public:
    explicit TypedProxy(QObject* target) : m_target(target) {}

    QObject* target() const { return m_target; }

protected:
    QVariant forward(const QString& member, QVariantList& args) const;
    QVariant forward(const QString& member, QVariantList&& args = {}) const { return forward(member, args); }

private:
    QObject* m_target;
};

}  // namespace zyl
