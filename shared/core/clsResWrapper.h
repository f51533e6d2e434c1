#pragma once
// The user-visible texts, pictures and resource arrays of a component, by key, from the
// resource component "zylres.IRes" (interfaces/IRes.h).
//
// The wrapper holds one instance of the component, created with the wrapper (a creation
// error reaches whoever creates the wrapper) and released with it. Every member forwards
// to the component's member of the same name; an error the component raises reaches the
// caller unchanged, with no retry and no default text. Nothing is cached here.
//
// Substitution values: strResString takes any number of values. Exactly one value is
// taken as text and split at every ";" into as many values (an empty text gives none,
// ";;" gives an empty value between its neighbours), so a caller can carry any number of
// values in one text, as the host's shared resources do. With no value, or with two or
// more, the values reach the component as they are (a value holding ";" is then not
// split). The component receives the values as a one-dimensional array from 0.
//
// The wrapper implements the resource interface (interfaces/IRes.h), so whoever is handed it
// as "the resources" calls it as it calls the component; under the interface, an array value
// gives its elements as the values (a one-element array is then split as one value is). The
// members are Q_INVOKABLE as well, for scripts and settings that name them (strResString with
// a key alone or with one value).

#include "IRes.h"

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class clsResWrapper : public QObject, public IRes {
    Q_OBJECT
    Q_INTERFACES(IRes)
public:
    // Creates the resource component "zylres.IRes" (error 429 when it cannot be created,
    // 13 when what answers is no resource component).
    explicit clsResWrapper(QObject* parent = nullptr);
    ~clsResWrapper() override;

    // Adds the named parts of a resource file (parts: an array of part names).
    Q_INVOKABLE void ILoadPartsFromXmlRes(const QString& strPath, const QVariant& parts) override;

    // The text of a key: with no value, with one value (split at ";"; an array gives its
    // elements), or with any number of values given as a list (a list of exactly one value
    // is split as well).
    Q_INVOKABLE QString strResString(const QString& strResName);
    Q_INVOKABLE QString strResString(const QString& strResName, const QVariant& value) override;
    QString strResString(const QString& strResName, const QVariantList& values);

    // Pictures by key, as a QPixmap held in a Variant. An answer of the component that is no
    // picture raises 13.
    Q_INVOKABLE QVariant ipicResIcon(const QString& strResName) override;
    Q_INVOKABLE QVariant ipicResBitmap(const QString& strResName) override;
    Q_INVOKABLE QVariant ipicResCursor(const QString& strResName) override;

    // The component's array for the key, unchanged.
    Q_INVOKABLE QVariant iResaultArray(const QString& strResName) override;

    // Reads a resource file; a path that is empty or blanks only does nothing.
    Q_INVOKABLE void LoadResFile(const QString& strPath) override;

private:
    static QVariant toPicture(const QVariant& answer);

    std::shared_ptr<IRes> m_res;
};
