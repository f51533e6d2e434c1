#pragma once
// The object component (interfaces/IzylObject.h).

#include "IzylObject.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zylobject {

// The identifiers the component is created under: the first for a workspace with the
// standard communication class, the second for one that names its own.
inline QStringList progIds() {
    return {QStringLiteral("zylObject.izylObject"), QStringLiteral("zylObject1.izylObject")};
}

class ZylObject : public QObject, public izylObject {
    Q_OBJECT
    Q_INTERFACES(izylObject)
    Q_PROPERTY(QString InitText READ InitText)
    Q_PROPERTY(bool Initialized READ Initialized)
    Q_PROPERTY(QString ProgID READ ProgID)
public:
    explicit ZylObject(const QString& progId);

    Q_INVOKABLE void Init(QString& strInit) override;
    QString InitText() const override { return m_initText; }
    bool Initialized() const override { return m_initialized; }
    QString ProgID() const override { return m_progId; }

private:
    QString m_progId;
    QString m_initText;
    bool m_initialized = false;
};

}  // namespace zylobject
