#pragma once
// zylObjectWrapper: lazy access to the object component for the workspace
// (interfaces/IzylObject.h, components/zylObject).

#include <QObject>
#include <QString>

#include <memory>

class zylObjectWrapper {
public:
    zylObjectWrapper() = default;

    // The object component, created and initialised on first use: "zylObject.izylObject"
    // when initText is empty, "zylObject1.izylObject" otherwise, then its `Init` is
    // called through izylObject with initText (by reference: what Init writes into it
    // reaches the caller); an object that is no izylObject fails with 13.
    // Later calls return the same component and do not use initText. On any failure the
    // error is reported (ModGeneral::ShowCriticalError, place "zylObjectWrapper:Get  zylObject")
    // and nothing is returned; a component whose Init failed stays held and is returned
    // by later calls. Releasing the wrapper releases the component.
    std::shared_ptr<QObject> zylObject(QString& initText);

private:
    std::shared_ptr<QObject> m_object;
};
