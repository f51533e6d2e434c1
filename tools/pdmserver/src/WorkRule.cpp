/*
 * Refuses writes that would alter a revision no longer in work. The public checks find the objects
 * concerned, through the store or by following stored links backwards, and hand each to
 * requireInWork, which passes it or fails the request. For a file, hard copy or mark-up that
 * function turns to requireRecordChangeable, which looks up the keepers and calls requireInWork on
 * each, so the two recurse until they reach objects with a status of their own. m_depth bounds
 * that recursion.
 */
#include "WorkRule.h"

namespace pdm {

namespace {

constexpr int kMaxKeeperDepth = 4;  // a mark-up kept by a file kept by a document: two levels

QString workRuleText(const ObjRow& row) { return row.type->name + QLatin1Char(' ') + row.keyValues().join(QLatin1Char(' ')); }


}  // namespace

bool WorkRule::keptByDocuments(const TypeDef& type) {
    return type.name == QLatin1String("FILE") || type.name == QLatin1String("HARD_COPY") ||
           type.name == QLatin1String("MARKUP_FILE");
}

void WorkRule::requireInWork(const ObjRow& row, const LinkDef* link) {
    const TypeDef& type = *row.type;
    if (keptByDocuments(type)) {
        requireRecordChangeable(row);
        return;
    }
    if (!type.revisioned() || !type.hasStatus()) return;
    const QString status = row.value(QStringLiteral("STATUS"));
    if (status == QLatin1String("UNDEFINED")) return;
    // The order of the three refusals picks the code: a structure line is reported as such
    // whatever the parent's type, then a document's other links, then the rest.
    if (link && link->kind == LinkKind::Structure)
        m_ctx.fail(rc::FAILED, code::ParentNotWip,
                   QStringLiteral("the structure of %1 changes only in a work-in-progress revision (it is %2)")
                       .arg(workRuleText(row), status));
    if (type.name == QLatin1String("DOC"))
        m_ctx.fail(rc::FAILED, code::DocumentNotWip,
                   QStringLiteral("the document %1 %2 is %3: its files and links change only in a new revision (a check-out)")
                       .arg(row.key(0), row.key(1), status));
    m_ctx.fail(rc::FAILED, code::NotEditable,
               QStringLiteral("%1 is %2: its links change only in a new revision (a check-out)").arg(workRuleText(row), status));
}

// An item's providers (manufacturers, suppliers: kept on the master; subcontractors: kept on
// the revision) change while it is released, as the provider tab changes them.
bool WorkRule::providerLink(const LinkDef& link) { return link.name == QLatin1String("ITEM_SUB_CONTRACTOR"); }

void WorkRule::requireLinksChangeable(const LinkDef& link, const ObjKey& fromEnd) {
    if (link.fromMaster || providerLink(link) || !fromEnd.type || fromEnd.keys.isEmpty()) return;
    // The key may find several revisions, and one out of work is enough to refuse the change.
    for (const ObjRow& row : m_ctx.store.find(fromEnd)) requireInWork(row, &link);
}

QList<ObjKey> WorkRule::fromEnds(const LinkDef& link, const ObjRow& row, bool everyRevision) {
    const TypeDef& type = *row.type;
    QString sql = QStringLiteral("SELECT \"FROM_TYPE\",\"FROM_K1\",\"FROM_K2\",\"FROM_K3\" FROM %1 WHERE \"TO_TYPE\"=? AND \"TO_K1\"=?")
                      .arg(quoteIdent(link.table));
    QVariantList binds{type.name, row.key(0)};
    if (type.revisioned()) {
        // A link with an empty TO_K2 names the master. For revision B, everyRevision matches links
        // to "" and to "B", but not those to "A".
        sql += everyRevision ? QStringLiteral(" AND (\"TO_K2\"='' OR \"TO_K2\"=?)") : QStringLiteral(" AND \"TO_K2\"=?");
        binds << row.key(1);
    }
    Statement st = m_ctx.db.prepare(sql);
    st.bindAll(binds);
    QList<ObjKey> ends;
    while (st.step()) {
        const ObjKey end = ObjectStore::storedEnd(m_ctx.schema, st.text(0), {st.text(1), st.text(2), st.text(3)});
        if (end.type) ends << end;
    }
    return ends;
}

QList<ObjRow> WorkRule::keepers(const ObjRow& record) {
    QList<ObjRow> found;
    for (const LinkDef& link : m_ctx.schema.links()) {
        if (!link.toTypes.contains(record.type->name)) continue;
        // Links to the master count as well, since they keep this revision too. A keeper linked
        // twice is listed twice, which only repeats its check.
        for (const ObjKey& end : fromEnds(link, record, true)) found += m_ctx.store.find(end);
    }
    return found;
}

void WorkRule::requireRecordChangeable(const ObjRow& record) {
    // At the depth limit the record passes, which also ends a ring of records that keep each
    // other.
    if (!keptByDocuments(*record.type) || m_depth >= kMaxKeeperDepth) return;
    ++m_depth;
    for (const ObjRow& keeper : keepers(record)) {
        // A record linked to itself is no keeper; following it would only use up the depth.
        if (keeper.type == record.type && keeper.keyValues() == record.keyValues()) continue;
        requireInWork(keeper, nullptr);
    }
    --m_depth;
}

void WorkRule::requireNoLinkFromFrozen(const ObjRow& row, bool everyRevision) {
    for (const LinkDef& link : m_ctx.schema.links()) {
        if (link.fromMaster || providerLink(link) || !link.toTypes.contains(row.type->name)) continue;
        // The link is passed on so that a frozen parent's structure line gets the structure
        // refusal.
        for (const ObjKey& end : fromEnds(link, row, everyRevision))
            for (const ObjRow& from : m_ctx.store.find(end)) requireInWork(from, &link);
    }
}

}  // namespace pdm
