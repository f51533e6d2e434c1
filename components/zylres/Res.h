#pragma once
// The resource component "zylres.IRes" (interfaces/IRes.h) over resource files in
// the format of docs/FORMATS.md, section "Resource texts".

#include "IRes.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zylres {

// The entries read from a resource file.
struct ResourceTable {
    QHash<QString, QString> texts;
    QHash<QString, QString> pictures;  // key -> absolute path of the picture file
    QHash<QString, QStringList> arrays;

    // Puts every entry of `other` in, replacing entries of the same key.
    void merge(const ResourceTable& other);
};

// Reads a resource file: with no part names, the entries outside its parts; with
// part names, the entries of those parts (a part the file lacks adds nothing).
// Raises 53 when the file does not exist, 5 when it cannot be read or is no
// resource file, naming the file and the reason. Each version of a file is parsed once per
// process: a later call for the same file and parts, unchanged since, gets the table read then.
ResourceTable readResourceFile(const QString& path, const QStringList& parts = {});

// The text with the values put into its placeholders: "%1" the first value, "%2" the
// second ... ("%" followed by a number), "%%" a "%". A placeholder without a value
// becomes the empty text; values without a placeholder are not shown.
QString fillPlaceholders(const QString& text, const QStringList& values);

// The substitution values of a strResString call: the elements of an array (in
// order), one value, or none for Empty, Missing and Nothing.
QStringList substitutionValues(const QVariant& values);

// The resource file a component reads when it was given none: "zylres.xml" in the
// per-user download folder.
QString defaultResourceFile();

class Res : public QObject, public IRes {
    Q_OBJECT
    Q_INTERFACES(IRes)
public:
    Res() = default;

    Q_INVOKABLE void ILoadPartsFromXmlRes(const QString& strPath, const QVariant& parts) override;
    Q_INVOKABLE QString strResString(const QString& strResName, const QVariant& values = QVariant()) override;
    Q_INVOKABLE QVariant ipicResIcon(const QString& strResName) override;
    Q_INVOKABLE QVariant ipicResBitmap(const QString& strResName) override;
    Q_INVOKABLE QVariant ipicResCursor(const QString& strResName) override;
    Q_INVOKABLE QVariant iResaultArray(const QString& strResName) override;
    Q_INVOKABLE void LoadResFile(const QString& strPath) override;

private:
    const ResourceTable& table();
    QVariant picture(const QString& key);

    ResourceTable m_table;
    bool m_loaded = false;  // a file was read (the default file is then not read)
};

}  // namespace zylres
