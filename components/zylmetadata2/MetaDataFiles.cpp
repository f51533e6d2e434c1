/*
 * Turns four small XML files into immutable structures that are handed out as shared pointers to
 * const. Each read() has rootOf load the file and check its root element, then walks the child
 * elements, copies their attributes and stops at the first broken rule by way of refuse(). Results
 * are returned only after the whole file has passed, so a caller never sees a half-filled
 * structure. The lookup methods are plain scans that return the first match, which is why the
 * readers refuse duplicate keys.
 */
#include "MetaDataFiles.h"

#include "VbError.h"
#include "xml/Xml.h"

#include <QFileInfo>
#include <QSet>

namespace zylmetadata2 {

namespace {

// Marked [[noreturn]] so that the readers can go on after a check without an else or a return.
// This holds only as long as vbRaise itself never returns.
[[noreturn]] void refuse(const char* what, const QString& path, const QString& reason) {
    zyl::vbRaise(zyl::err::UserError, QStringLiteral("Unable to read the ") + QLatin1String(what) + QLatin1Char(' ') +
                                          path + QStringLiteral(": ") + reason);
}

// The root element of the file, or Nothing when the file does not exist.
zyl::XmlNode rootOf(zyl::XmlDocument& document, const char* what, const QString& path, const char* rootName) {
    // Has to come before the load, otherwise an absent file would be reported as unreadable
    // instead of counting as empty. isFile() is also false for a directory, so a path naming one
    // yields an empty result as well.
    if (!QFileInfo(path).isFile()) return zyl::XmlNode();
    if (!document.loadShared(path)) refuse(what, path, document.parseError());
    const zyl::XmlNode root = document.documentElement();
    // The comparison is case-sensitive: "Categories" is refused where "CATEGORIES" is expected. It
    // catches a path that points at one of the other metadata files.
    if (root.isNull() || root.nodeName() != QLatin1String(rootName))
        refuse(what, path, QStringLiteral("the root element is not ") + QLatin1String(rootName));
    return root;
}

QString attribute(const zyl::XmlNode& node, const char* name) { return node.getAttribute(QLatin1String(name)); }

}  // namespace

// Null means the preference is absent, while a pointer to an empty string means it is present
// without a value. The pointer leads into entries, so it is valid only while the caller holds the
// Preferences object.
const QString* Preferences::value(const QString& name) const {
    for (const auto& entry : entries)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

std::shared_ptr<const Preferences> Preferences::read(const QString& path) {
    constexpr const char* what = "server preferences";
    auto preferences = std::make_shared<Preferences>();
    zyl::XmlDocument document;
    const zyl::XmlNode root = rootOf(document, what, path, "SERVER_PREFERENCES");
    if (root.isNull()) return preferences;
    QSet<QString> names;
    for (const zyl::XmlNode& record : root.selectNodes(QStringLiteral("Record"))) {
        // Records of a single object class are not server-wide preferences.
        if (attribute(record, "CLASS_ID") != QLatin1String("*")) continue;
        // The name checks come after the CLASS_ID filter, so records of a single class may lack a
        // name or repeat one without the file being refused.
        const QString name = attribute(record, "PREF_NAME");
        if (name.isEmpty()) refuse(what, path, QStringLiteral("a Record without PREF_NAME"));
        // The set exists only for this check, since entries is a vector that keeps document order.
        // Without the check, value() would silently ignore the second entry.
        if (names.contains(name)) refuse(what, path, QStringLiteral("the preference \"") + name + QStringLiteral("\" is given twice"));
        names.insert(name);
        // PREF_VALUE is not checked, so a preference with an empty value is kept.
        preferences->entries.append({name, attribute(record, "PREF_VALUE")});
    }
    return preferences;
}

std::shared_ptr<const UdTypes> UdTypes::read(const QString& path) {
    constexpr const char* what = "user-defined types";
    auto udTypes = std::make_shared<UdTypes>();
    zyl::XmlDocument document;
    const zyl::XmlNode root = rootOf(document, what, path, "UD_TYPES");
    if (root.isNull()) return udTypes;
    for (const zyl::XmlNode& typeNode : root.selectNodes(QStringLiteral("UD_TYPE"))) {
        const QString id = attribute(typeNode, "ID");
        if (id.isEmpty()) refuse(what, path, QStringLiteral("a UD_TYPE without ID"));
        // Needed because QHash::insert replaces an existing entry, so a second definition would
        // silently wipe out the first one's values.
        if (udTypes->types.contains(id)) refuse(what, path, QStringLiteral("the UD_TYPE \"") + id + QStringLiteral("\" is defined twice"));
        QVector<UdTypeValue> values;
        // Created anew for each type: VALUE_ID "1" may occur in two types, but not twice in one.
        QSet<QString> ids;
        for (const zyl::XmlNode& valueNode : typeNode.selectNodes(QStringLiteral("VALUE"))) {
            // The braces fill UdTypeValue in its declared order, identifier first. Short
            // descriptions are not checked for duplicates, so a search by description can meet
            // several values.
            UdTypeValue value{attribute(valueNode, "VALUE_ID"), attribute(valueNode, "SHORT_DESCR")};
            if (value.valueId.isEmpty())
                refuse(what, path, QStringLiteral("a VALUE of \"") + id + QStringLiteral("\" without VALUE_ID"));
            if (ids.contains(value.valueId))
                refuse(what, path, QStringLiteral("the VALUE_ID \"") + value.valueId + QStringLiteral("\" of \"") + id +
                                       QStringLiteral("\" is given twice"));
            ids.insert(value.valueId);
            values.append(value);
        }
        // A type without VALUE elements is stored too, with an empty list, so it can be told apart
        // from an unknown type.
        udTypes->types.insert(id, values);
    }
    return udTypes;
}

// The key is the pair: SET_VALUE and REF_LIST for the same attribute are two separate
// dependencies. The pointer leads into the vector and lives as long as the Dependencies object.
const Dependency* Dependencies::find(const QString& attr, const QString& type) const {
    for (const Dependency& d : dependencies)
        if (d.attr == attr && d.type == type) return &d;
    return nullptr;
}

std::shared_ptr<const Dependencies> Dependencies::read(const QString& path) {
    constexpr const char* what = "dependencies";
    auto result = std::make_shared<Dependencies>();
    zyl::XmlDocument document;
    const zyl::XmlNode root = rootOf(document, what, path, "DEPENDENCIES");
    if (root.isNull()) return result;
    for (const zyl::XmlNode& node : root.selectNodes(QStringLiteral("DEPENDENCY"))) {
        Dependency dependency;
        dependency.attr = attribute(node, "ATTR");
        dependency.type = attribute(node, "TYPE");
        if (dependency.attr.isEmpty() || dependency.type.isEmpty())
            refuse(what, path, QStringLiteral("a DEPENDENCY without ATTR or TYPE"));
        // Searches what has been collected so far, so it has to run before this dependency is
        // appended, or it would find itself.
        if (result->find(dependency.attr, dependency.type))
            refuse(what, path, QStringLiteral("the ") + dependency.type + QStringLiteral(" dependency of \"") +
                                   dependency.attr + QStringLiteral("\" is defined twice"));
        // All PARAMs are read before the first CASE, wherever they stand in the element, because
        // the WHEN check below needs the full list.
        for (const zyl::XmlNode& param : node.selectNodes(QStringLiteral("PARAM"))) {
            const QString name = attribute(param, "NAME");
            if (name.isEmpty()) refuse(what, path, QStringLiteral("a PARAM of \"") + dependency.attr + QStringLiteral("\" without NAME"));
            dependency.params.append(name);
        }
        for (const zyl::XmlNode& caseNode : node.selectNodes(QStringLiteral("CASE"))) {
            DependencyCase c;
            for (const zyl::XmlNode& when : caseNode.selectNodes(QStringLiteral("WHEN"))) {
                const QString name = attribute(when, "NAME");
                // Also catches a WHEN whose NAME is empty, as empty names never get into params.
                if (!dependency.params.contains(name))
                    refuse(what, path, QStringLiteral("a WHEN of \"") + dependency.attr + QStringLiteral("\" names \"") +
                                           name + QStringLiteral("\", which is no PARAM"));
                // The value is taken as it is, even when empty. A CASE without a WHEN is kept with
                // an empty condition list.
                c.when.append({name, attribute(when, "VALUE")});
            }
            for (const zyl::XmlNode& r : caseNode.selectNodes(QStringLiteral("RESULT"))) {
                DependencyResult res{attribute(r, "ATTR"), attribute(r, "VALUE_ID"), attribute(r, "VALUE")};
                // For a dependency of "PART.COLOR", a RESULT without ATTR gets attr "PART.COLOR",
                // so readers of the results need no fallback of their own.
                if (res.attr.isEmpty()) res.attr = dependency.attr;
                c.results.append(res);
            }
            dependency.cases.append(c);
        }
        result->dependencies.append(dependency);
    }
    return result;
}

const Category* Categories::find(const QString& id) const {
    for (const Category& c : categories)
        if (c.id == id) return &c;
    return nullptr;
}

std::shared_ptr<const Categories> Categories::read(const QString& path) {
    constexpr const char* what = "categories";
    auto result = std::make_shared<Categories>();
    zyl::XmlDocument document;
    const zyl::XmlNode root = rootOf(document, what, path, "CATEGORIES");
    if (root.isNull()) return result;
    for (const zyl::XmlNode& node : root.selectNodes(QStringLiteral("CATEGORY"))) {
        // Follows the member order of Category. The element is stored because the ATTR children
        // are not copied into fields of their own.
        Category category{attribute(node, "ID"), attribute(node, "NAME"), attribute(node, "OBJECT"), node};
        if (category.id.isEmpty()) refuse(what, path, QStringLiteral("a CATEGORY without ID"));
        if (result->find(category.id))
            refuse(what, path, QStringLiteral("the CATEGORY \"") + category.id + QStringLiteral("\" is defined twice"));
        // Checks the children now, so code that later walks the stored element can count on every
        // ATTR having a name. Repeated names are accepted.
        for (const zyl::XmlNode& attr : node.selectNodes(QStringLiteral("ATTR")))
            if (attribute(attr, "ATTR_NAME").isEmpty())
                refuse(what, path, QStringLiteral("an ATTR of \"") + category.id + QStringLiteral("\" without ATTR_NAME"));
        result->categories.append(category);
    }
    return result;
}

}  // namespace zylmetadata2
