#pragma once
// clswfattached ("zylwfattached.Iclswfattached"): the route steps of an engineering order to
// which an attached object is attached, as the attached-items tab asks for them.
//
// Show(objectType, keyNames, keyValues, eoId, routeId, mode) opens a modal dialog
// ("frmWfAttached") that lists every step of the order's route (the order's own route when
// routeId is empty) with whether the object is attached to it, its lock and response (the
// server's "EoObjectSteps"), the step's state and the response as the user reads them
// ("Waiting", "Approved"; the route's other windows show a state the same way):
//   mode 0  the steps the object is not attached to carry a check box; "Attach" attaches it
//           to the steps checked ("EoAttachObjectToSteps");
//   mode 1  the steps it is attached to carry a check box; "Detach" detaches it from the
//           steps checked ("EoDetachObjectFromSteps");
//   mode 2  the steps only, with "Close".
// The button that changes something is offered once a step is checked. A refusal shows the
// server's sentence and leaves the dialog open.
//
// EoDetachObjFromSingleStep(objectType, keyNames, selectedObjects, parentKeys, parentValues)
// asks once, then detaches every selected object (the collection: item 1 the key names,
// items 2 onward the key values of each) from the step the parent names (its keys ending in
// ".EO_ID", ".ROUTE_ID" and ".STEP_ID"); each refusal is shown with the server's sentence.
// True when at least one object was detached.
//
// CloseMe ends what is open (nothing stays open between calls).

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zylwfattached {

class clswfattached : public QObject {
    Q_OBJECT
public:
    static QString progId() { return QStringLiteral("zylwfattached.Iclswfattached"); }

    explicit clswfattached(QObject* parent = nullptr);

    Q_INVOKABLE void Show(const QVariant& objectType, const QVariant& keyNames, const QVariant& keyValues, const QVariant& eoId,
                          const QVariant& routeId, const QVariant& mode);
    Q_INVOKABLE bool EoDetachObjFromSingleStep(const QVariant& objectType, const QVariant& keyNames, const QVariant& selectedObjects,
                                               const QVariant& parentKeys, const QVariant& parentValues);
    Q_INVOKABLE void CloseMe();

    // One step of the route as the server lists it for the object.
    struct Step {
        QString id, name, performer, status, lockType, response;
        bool attached = false;
    };
    // The objects fragment of a request about the object's steps: the order (and route) as
    // "IN_OBJECT" ID "EO", the object with every key as "IN_OBJECT1". Raises when a key
    // name is no element name or the names and values differ in number.
    static QString stepsObjects(const QString& eoId, const QString& routeId, const QString& objectType, const QStringList& keyNames,
                                const QStringList& keyValues);

private:
    // The steps of the route for the object; raises with the server's sentence on a refusal.
    static QList<Step> steps(const QString& objects);
    // Sends a change ("EoAttachObjectToSteps", "EoDetachObjectFromSteps") for those steps;
    // "" when done, else the server's sentence.
    static QString change(const QString& method, const QString& objects, const QStringList& stepIds);
};

}  // namespace zylwfattached
