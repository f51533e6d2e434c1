#pragma once
// The base of the tests' stand-ins for "the resources" (the host's shared resources, a
// control's Resource): it implements the resource interface, so code under test reaches a
// stand-in as it reaches the real resources (strResString by name too). A stand-in overrides
// text(); a picture or an array it does not override raises 326, as an unknown key does.

#include "IRes.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zyltest {

class ResourcesStandIn : public QObject, public IRes {
    Q_OBJECT
    Q_INTERFACES(IRes)
public:
    using QObject::QObject;

    // The text of a key with the values as the caller gave them; by default the key itself.
    virtual QString text(const QString& key, const QVariant& values) {
        Q_UNUSED(values);
        return key;
    }
    Q_INVOKABLE QString strResString(const QString& key, const QVariant& values = QVariant()) override {
        return text(key, values);
    }

    void ILoadPartsFromXmlRes(const QString&, const QVariant&) override {}
    QVariant ipicResIcon(const QString& key) override { return unknown(key); }
    QVariant ipicResBitmap(const QString& key) override { return unknown(key); }
    QVariant ipicResCursor(const QString& key) override { return unknown(key); }
    QVariant iResaultArray(const QString& key) override { return unknown(key); }
    void LoadResFile(const QString&) override {}

protected:
    [[noreturn]] static QVariant unknown(const QString& key);
};

}  // namespace zyltest
