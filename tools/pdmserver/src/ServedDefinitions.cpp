/*
 * Turns the two stored XML definitions, ui_def.xml and dependencies.xml, into lookup data: the
 * fields that stay editable on released objects, and the values one field allows depending on
 * another. Callers of current get a shared, read-only set that is parsed again only when the
 * stored version of either file changes. Field names pass through canonicalField on the way in, so
 * whatever is compared with them must use the stored type names too.
 */
#include "ServedDefinitions.h"

#include "Schema.h"
#include "ServerLog.h"
#include "Xml.h"

#include <cstring>
#include <mutex>

namespace pdm {

namespace {

// "TYPE.FIELD" with the type in its stored name (a step kind becomes EO_ROUTE_STEP).
QString canonicalField(const QString& name, const Schema& schema) {
    // Splits at the first dot and keeps it in the second half: "A.B" gives the type "A" and the
    // rest ".B". A name with no dot, or with nothing before it, comes back unchanged.
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot <= 0) return name;
    return schema.canonicalType(name.left(dot)) + name.mid(dot);
}

bool named(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

}  // namespace

std::shared_ptr<const ServedDefinitions> ServedDefinitions::parse(const QByteArray& uiDef,
                                                                  const QByteArray& dependencies,
                                                                  const Schema& schema) {
    auto defs = std::make_shared<ServedDefinitions>();
    pugi::xml_document ui;
    // Empty input skips both branches, so an absent definition gives no editable fields and no
    // warning; only text that fails to parse is logged.
    if (!uiDef.isEmpty() && ui.load_buffer(uiDef.constData(), size_t(uiDef.size()))) {
        // UI_DEF > OBJ > ATTRS > ATTR; links' attributes (LINK_DEF > ATTRS > ATTR) are not
        // fields of the object.
        for (pugi::xml_node obj : ui.document_element().children("OBJ"))
            for (pugi::xml_node attr : obj.child("ATTRS").children("ATTR"))
                if (std::strcmp(attr.attribute("UI_RELEASED_EDIT").value(), "1") == 0)
                    defs->m_releasedEditable.insert(canonicalField(qs(attr.attribute("ID").value()), schema));
    } else if (!uiDef.isEmpty()) {
        qCWarning(lcServer) << "ServedDefinitions:parse: ui_def.xml is not well-formed; no field is editable when released";
    }
    pugi::xml_document deps;
    if (!dependencies.isEmpty() && deps.load_buffer(dependencies.constData(), size_t(dependencies.size()))) {
        for (pugi::xml_node d = deps.document_element().first_child(); d; d = d.next_sibling()) {
            if (!named(d, "DEPENDENCY")) continue;
            // A dependency that sets values when another changes is the client's editing aid,
            // not a rule of stored objects.
            if (qs(d.attribute("TYPE").value()) == QLatin1String("SET_VALUE")) continue;
            Dependency dep;
            dep.attribute = canonicalField(qs(d.attribute("ATTR").value()), schema);
            dep.when = canonicalField(qs(d.child("PARAM").attribute("NAME").value()), schema);
            for (pugi::xml_node c : d.children("CASE")) {
                const pugi::xml_node when = c.child("WHEN");
                // Both sides are in canonical form here, so a case matches even if it spells the
                // type differently from PARAM. Cases that test another field are dropped.
                if (canonicalField(qs(when.attribute("NAME").value()), schema) != dep.when) continue;
                Case one;
                one.value = qs(when.attribute("VALUE").value());
                // A case without RESULT elements is still kept, with an empty list of allowed
                // values.
                for (pugi::xml_node r : c.children("RESULT")) one.allowed << qs(r.attribute("VALUE_ID").value());
                dep.cases << one;
            }
            // Incomplete entries are dropped here, including those whose cases were all skipped
            // above.
            if (!dep.attribute.isEmpty() && !dep.when.isEmpty() && !dep.cases.isEmpty()) defs->m_dependencies << dep;
        }
    } else if (!dependencies.isEmpty()) {
        qCWarning(lcServer) << "ServedDefinitions:parse: dependencies.xml is not well-formed; no dependency is checked";
    }
    return defs;
}

std::shared_ptr<const ServedDefinitions> ServedDefinitions::current(Database& db, const Schema& schema) {
    static std::mutex lock;
    static QString loadedVersions;  // "ui_def version|dependencies version" of `loaded`
    static std::shared_ptr<const ServedDefinitions> loaded;

    QHash<QString, QString> versions;
    {
        Statement st = db.prepare(QStringLiteral(
            "SELECT \"NAME\",\"VERSION\" FROM \"DOWNLOAD_FILE\" WHERE \"NAME\" IN ('ui_def.xml','dependencies.xml')"));
        while (st.step()) versions.insert(st.text(0), st.text(1));
    }
    // A file with no row adds an empty part: version "3" of ui_def.xml alone gives "3|".
    const QString key = versions.value(QStringLiteral("ui_def.xml")) + QLatin1Char('|') +
                        versions.value(QStringLiteral("dependencies.xml"));
    // Held through the parse as well, so threads that find a new version together parse it once.
    // Callers holding the earlier set keep it alive through their own pointer.
    std::lock_guard guard(lock);
    if (loaded && key == loadedVersions) return loaded;
    auto content = [&](const char* name) {
        Statement st = db.prepare(QStringLiteral("SELECT \"CONTENT\" FROM \"DOWNLOAD_FILE\" WHERE \"NAME\"=?"));
        st.bind(1, QString::fromLatin1(name));
        // A missing row yields empty bytes, which parse accepts as no definitions.
        return st.step() ? st.blob(0) : QByteArray();
    };
    loaded = parse(content("ui_def.xml"), content("dependencies.xml"), schema);
    loadedVersions = key;
    return loaded;
}

}  // namespace pdm
