#pragma once
// A component offered by the test plugins: answers by name, raises on demand.

#include "VbError.h"

#include <QObject>
#include <QString>

class TestComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Origin READ origin CONSTANT)
public:
    explicit TestComponent(QString origin) : m_origin(std::move(origin)) {}
    QString origin() const { return m_origin; }
    Q_INVOKABLE QString Greet(const QString& name) const { return QStringLiteral("hello ") + name; }

private:
    QString m_origin;
};
