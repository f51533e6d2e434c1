/*
 * Finds out whether a viewer may download a file by climbing from the records that name its path
 * to the objects that own them. mayDownload first collects those records from each non-internal
 * type with a path field, then follows links backwards, level by level. Owners that are file
 * records are climbed through; other owners are put to store.visible, and the first visible one
 * ends the search.
 */
#include "FileRights.h"

#include <QSet>

namespace pdm {

namespace {

const QString kUrlPathField = QStringLiteral("FILE_URL_PATH");

bool holdsFiles(const TypeDef& type) { return type.hasField(kUrlPathField); }

// The type name is part of the text because two types may share key values: MARKUP with keys 7 and
// B gives "MARKUP|7|B".
QString keyText(const ObjKey& key) { return key.type->name + QLatin1Char('|') + key.keys.join(QLatin1Char('|')); }

}  // namespace

bool mayDownload(ObjectStore& store, const Viewer& viewer, const QString& serverPath) {
    const Schema& schema = store.schema();
    QList<ObjKey> records;
    for (const TypeDef& type : schema.types()) {
        if (type.internal || !holdsFiles(type)) continue;
        QStringList keyColumns;
        for (const QString& k : type.keys) keyColumns << quoteIdent(k);
        Statement st = store.db().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                              .arg(keyColumns.join(QLatin1Char(',')), quoteIdent(type.name),
                                                   quoteIdent(kUrlPathField)));
        st.bind(1, serverPath);
        while (st.step()) {
            ObjKey key{&type, {}};
            for (int i = 0; i < type.keys.size(); ++i) key.keys << st.text(i);
            records << key;
        }
    }
    // Placed before the administrator's test, so that an administrator too gets false for a path
    // without a record.
    if (records.isEmpty()) return false;
    if (viewer.admin) return true;

    // Up the ownership, one level at a time, without recursion; each record once.
    RevisionRule everyRevision;
    everyRevision.all = true;
    // Holds the starting records as well, so links that form a circle cannot queue a record again
    // and the climb ends.
    QSet<QString> seen;
    for (const ObjKey& r : std::as_const(records)) seen.insert(keyText(r));
    while (!records.isEmpty()) {
        QList<ObjKey> next;
        for (const ObjKey& record : std::as_const(records)) {
            for (const LinkDef& link : schema.links()) {
                if (!link.toTypes.contains(record.type->name)) continue;
                for (const Linked& owner : store.follow(link, false, record, everyRevision)) {
                    if (!owner.obj.type) continue;
                    // A file record is not tested for visibility itself; it only leads on to its
                    // own owners.
                    if (holdsFiles(*owner.obj.type)) {
                        const ObjKey up{owner.obj.type, owner.obj.keyValues()};
                        if (!seen.contains(keyText(up))) {
                            seen.insert(keyText(up));
                            next << up;
                        }
                    } else if (store.visible(owner.obj, viewer)) {
                        return true;
                    }
                }
            }
        }
        records = next;
    }
    return false;
}

}  // namespace pdm
