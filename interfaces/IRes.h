#pragma once
// The resource component "zylres.IRes": the user-visible texts, pictures and text
// arrays of the client, by key, read from resource files ("zylres.xml"; the file
// format is in docs/FORMATS.md, section "Resource texts").
//
// The members are declared in the order of the component's interface and are also
// Q_INVOKABLE on the implementing class, so callers may reach them by name.
//   - A key the component does not hold answers its own key as the text (so a
//     missing text shows where it is missing and never breaks the caller);
//     pictures and arrays of an unknown key raise 326 "Resource with identifier
//     '<key>' not found", as VB's resource functions do.
//   - Before any resource file was loaded, the component loads its default file
//     (see the component's own header) on the first look-up.

#include <QString>
#include <QVariant>
#include <QtPlugin>

class IRes {
public:
    virtual ~IRes() = default;

    // The parts of a resource file named in `parts` (a one-dimensional array of part
    // names, or one name as text) are added to the texts held; keys present already
    // are replaced. Raises 53 when the file is missing, 5 when it is no resource file.
    virtual void ILoadPartsFromXmlRes(const QString& strPath, const QVariant& parts) = 0;

    // The text of a key with the substitution values put into its placeholders
    // ("%1" is the first value, "%2" the second ...; "%%" is a "%"). `values` is an
    // array of values (lower bound any), one value, or Empty / Missing for none.
    // A placeholder without a value becomes the empty text; values without a
    // placeholder are not shown.
    virtual QString strResString(const QString& strResName, const QVariant& values) = 0;

    // Pictures by key, as a QPixmap held in a Variant.
    virtual QVariant ipicResIcon(const QString& strResName) = 0;
    virtual QVariant ipicResBitmap(const QString& strResName) = 0;
    virtual QVariant ipicResCursor(const QString& strResName) = 0;

    // A text array by key: a one-dimensional zyl::VbArray from index 0.
    virtual QVariant iResaultArray(const QString& strResName) = 0;

    // Reads a resource file: the texts, pictures and arrays outside its parts replace
    // everything held before. Raises 53 when the file is missing, 5 when it is no
    // resource file (what was held before is then kept).
    virtual void LoadResFile(const QString& strPath) = 0;
};

#define IRes_iid "org.zyl.zylres.IRes/1.0"
Q_DECLARE_INTERFACE(IRes, IRes_iid)
