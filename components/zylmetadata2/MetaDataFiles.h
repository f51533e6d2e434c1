#pragma once
// The metadata files beside the object definitions, each read and checked as a
// whole (formats: docs/FORMATS.md, section "Object definitions"):
//   "prefs.xml"          the server preferences (Record elements)
//   "udtypes.xml"        user-defined types and their values
//   "dependencies.xml"   dependencies between attribute values
//   "classification.xml" the categories and their attributes
// A file that does not exist holds nothing (the server may not have sent it yet);
// a file that exists but cannot be read or breaks its rules raises
// zyl::err::UserError "Unable to read the " + what + " " + path + ": " + the reason.

#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace zylmetadata2 {

struct Preferences {
    // The server-wide preferences (CLASS_ID "*"), name and value, in document order.
    QVector<QPair<QString, QString>> entries;
    const QString* value(const QString& name) const;  // null when absent

    static std::shared_ptr<const Preferences> read(const QString& path);
};

struct UdTypeValue {
    QString valueId;
    QString shortDescr;
};

struct UdTypes {
    QHash<QString, QVector<UdTypeValue>> types;  // type id -> values in document order

    static std::shared_ptr<const UdTypes> read(const QString& path);
};

struct DependencyResult {
    QString attr;     // the attribute to set (SET_VALUE), or the dependency's own attribute
    QString valueId;  // identifier of the value
    QString value;    // the value, or its short description
};

struct DependencyCase {
    QVector<QPair<QString, QString>> when;  // condition name and value; all must hold
    QVector<DependencyResult> results;
};

struct Dependency {
    QString attr;
    QString type;         // "REF_LIST", "SET_VALUE", ...
    QStringList params;   // the condition attributes
    QVector<DependencyCase> cases;
};

struct Dependencies {
    QVector<Dependency> dependencies;
    const Dependency* find(const QString& attr, const QString& type) const;

    static std::shared_ptr<const Dependencies> read(const QString& path);
};

struct Category {
    QString id;
    QString name;
    QString object;
    zyl::XmlNode element;  // the CATEGORY element: one ATTR child per attribute
};

struct Categories {
    QVector<Category> categories;
    const Category* find(const QString& id) const;

    static std::shared_ptr<const Categories> read(const QString& path);
};

}  // namespace zylmetadata2
