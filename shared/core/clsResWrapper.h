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
// Members are Q_INVOKABLE so that components holding the wrapper as an object can call
// them by name (strResString with a key alone or with one value).

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class IRes;

class clsResWrapper : public QObject {
    Q_OBJECT
public:
    // Creates the resource component "zylres.IRes" (error 429 when it cannot be created,
    // 13 when what answers is no resource component).
    explicit clsResWrapper(QObject* parent = nullptr);
    ~clsResWrapper() override;

    // Adds the named parts of a resource file (parts: an array of part names).
    Q_INVOKABLE void ILoadPartsFromXmlRes(const QString& strPath, const QVariant& parts);

    // The text of a key: with no value, with one value (split at ";"), or with any
    // number of values given as a list (a list of exactly one value is split as well).
    Q_INVOKABLE QString strResString(const QString& strResName);
    Q_INVOKABLE QString strResString(const QString& strResName, const QVariant& value);
    QString strResString(const QString& strResName, const QVariantList& values);

    // Pictures by key. An answer of the component that is no picture raises 13.
    Q_INVOKABLE QPixmap ipicResIcon(const QString& strResName);
    Q_INVOKABLE QPixmap ipicResBitmap(const QString& strResName);
    Q_INVOKABLE QPixmap ipicResCursor(const QString& strResName);

    // The component's array for the key, unchanged.
    Q_INVOKABLE QVariant iResaultArray(const QString& strResName);

    // Reads a resource file; a path that is empty or blanks only does nothing.
    Q_INVOKABLE void LoadResFile(const QString& strPath);

private:
    static QPixmap toPicture(const QVariant& answer);

    std::shared_ptr<IRes> m_res;
};
