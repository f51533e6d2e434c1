#pragma once
// zylObjectWrapper: lazy access to the outside object component for the workspace.

#include <QObject>
#include <QString>

#include <memory>

class zylObjectWrapper {
public:
    zylObjectWrapper() = default;

    // The object component, created and initialised on first use: "zylObject.izylObject"
    // when initText is empty, "zylObject1.izylObject" otherwise, then its `Init` is
    // called with initText (by reference: what Init writes into it reaches the caller).
    // Later calls return the same component and do not use initText. On any failure the
    // error is reported (ModGeneral::ShowCriticalError, place "zylObjectWrapper:Get  zylObject")
    // and nothing is returned; a component whose Init failed stays held and is returned
    // by later calls. Releasing the wrapper releases the component.
    std::shared_ptr<QObject> zylObject(QString& initText);

private:
    std::shared_ptr<QObject> m_object;
};
