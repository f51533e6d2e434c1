#pragma once
// The object component "zylObject.izylObject" (and "zylObject1.izylObject"): the object a
// workspace holds beside its communication wrapper, initialised once with the workspace's
// communication class (the data source of its space document; "" for the standard one).
// A workspace creates "zylObject.izylObject" for the empty text and "zylObject1.izylObject"
// for any other, and calls Init before any other use.
//
// The members are also Q_INVOKABLE (InitText, ProgID and Initialized as Q_PROPERTYs) on the
// implementing class, for callers that reach them by name.

#include <QObject>
#include <QString>
#include <QtPlugin>

class izylObject {
public:
    virtual ~izylObject() = default;

    // Initialises the object with the communication class text. The text is passed by
    // reference, as callers hand it; the component keeps it and leaves the caller's text as
    // it is. Init again with another text replaces the text kept.
    virtual void Init(QString& strInit) = 0;

    // The text of the last Init ("" before any).
    virtual QString InitText() const = 0;
    // True once Init was called.
    virtual bool Initialized() const = 0;
    // The identifier the object was created under ("zylObject.izylObject" or
    // "zylObject1.izylObject").
    virtual QString ProgID() const = 0;
};

#define izylObject_iid "org.zyl.zylObject.izylObject/1.0"
Q_DECLARE_INTERFACE(izylObject, izylObject_iid)
