// The reading half of the workspace and tree methods: trees, plain queries with
// conditions, collections, task attachments, links, where-used, part lists, global
// alternates, effectivity, link attributes, the user's projects, object mappings.

#include "Methods.h"
#include "PdmServer.h"
#include "Rights.h"
#include "ServerLog.h"
#include "Values.h"

#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <limits>
#include <optional>
#include <vector>

namespace pdm {

namespace {

const QStringList kAttachmentLinks{QStringLiteral("RELATED_ITEM"), QStringLiteral("RELATED_DOC"),
                                   QStringLiteral("RELATED_FORMULA"), QStringLiteral("RELATED_MATERIAL")};
constexpr int kMaxTreeDepth = 64;

bool isYes(const QString& text) { return text.trimmed().compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0; }

QString linkId(const MethodContext& ctx) {
    const QList<Numbered> links = numberedChildren(ctx.call.objects, QStringLiteral("LINK"));
    return links.isEmpty() ? QString() : attributeNoCase(links.first().node, "ID").trimmed();
}

bool lessByKey(const ObjRow& a, const ObjRow& b) {
    if (a.type != b.type) return a.type->name < b.type->name;
    for (int i = 0; i < a.type->keys.size(); ++i) {
        if (a.values[i] == b.values[i]) continue;
        if (a.type->keys[i] == QLatin1String("REVISION")) return compareRevisions(a.values[i], b.values[i]) < 0;
        return a.values[i] < b.values[i];
    }
    return false;
}

}  // namespace

// Sorted through their positions, then moved once: a Linked is large to move, and rows
// often come sorted already (then nothing moves).
void sortLinkedByKey(QList<Linked>& rows) {
    auto less = [](const Linked& a, const Linked& b) { return lessByKey(a.obj, b.obj); };
    if (std::is_sorted(rows.cbegin(), rows.cend(), less)) return;
    std::vector<int> order(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i) order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(rows.at(a), rows.at(b)); });
    QList<Linked> sorted;
    sorted.reserve(rows.size());
    for (int i : order) sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

namespace {

// The line's find number as stored, by its place among the link's attributes (found once per
// link definition and thread: a tree asks it of every line).
const QString& findNumberText(const LinkRow& link) {
    static const QString none;
    thread_local const LinkDef* def = nullptr;
    thread_local int at = -1;
    if (!link.def) return none;
    if (def != link.def) {
        at = link.def->attrIndex(QStringLiteral("FIND_NO"));
        def = link.def;
    }
    return at >= 0 && at < link.attrs.size() ? link.attrs.at(at) : none;
}

double findNumber(const Linked& l) {
    const QString& text = findNumberText(l.link);
    // Whole numbers of a few digits (nearly every find number) without the general parser.
    if (!text.isEmpty() && text.size() <= 9) {
        int n = 0;
        bool digits = true;
        for (const QChar c : text) {
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            n = n * 10 + (c.unicode() - '0');
        }
        if (digits) return n;
    }
    bool ok = false;
    const double n = text.toDouble(&ok);
    return ok ? n : std::numeric_limits<double>::infinity();
}

// The positions of the rows in find-number order (rows without one last), then by key.
// `rowAt(i)`: the Linked of row i of `count`. Rows that come in that order already (a family's
// lines stored in find-number order, as most are) are not sorted.
template <class RowAt>
QList<int> findNumberOrder(qsizetype count, RowAt rowAt) {
    QList<QPair<double, int>> order;
    order.reserve(count);
    for (int i = 0; i < count; ++i) order.append({findNumber(rowAt(i)), i});
    const auto less = [&](const QPair<double, int>& a, const QPair<double, int>& b) {
        if (a.first != b.first) return a.first < b.first;
        return lessByKey(rowAt(a.second).obj, rowAt(b.second).obj);
    };
    if (!std::is_sorted(order.cbegin(), order.cend(), less)) std::stable_sort(order.begin(), order.end(), less);
    QList<int> positions;
    positions.reserve(order.size());
    for (const auto& o : order) positions.append(o.second);
    return positions;
}

QList<int> findNumberOrder(const QList<Linked>& rows) {
    return findNumberOrder(rows.size(), [&rows](qsizetype i) -> const Linked& { return rows[i]; });
}

void sortByFindNumber(QList<Linked>& rows) {
    const QList<int> order = findNumberOrder(rows);
    QList<Linked> sorted;
    sorted.reserve(rows.size());
    for (const int i : order) sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

ObjKey keyOf(const ObjRow& row) { return ObjKey{row.type, row.keyValues()}; }

// False when the key names objects of which the user may read none (a revision that does not
// exist by its master: Rights::mayReadThrough): a list from such an object is answered as from
// one that does not exist (no rows).
bool readableOrMissing(MethodContext& ctx, const ObjKey& key) { return Rights(ctx).mayReadThrough(key); }

}  // namespace

void writeLinkedRows(MethodContext& ctx, const QList<Linked>& rows, QStringList fields) {
    if (fields.isEmpty() && !rows.isEmpty()) fields = ctx.fieldsOrDefault(*rows.first().obj.type);
    RowsetWriter writer(ctx.deResult, fields);
    const RowValues values(writer.fields());
    for (const Linked& l : rows) writer.addRow(values.values(&l.obj, &l.link));
}

namespace {

// ---- trees -------------------------------------------------------------------------

// Rows below the root that the user may not read are left out, and do not count as
// children of their parent.
//
// The structure below an item is read by one LineReader (its statements made once, the flag of
// each child read with the line), a row is written from the places of its values (no copies;
// the flags put in their columns), and the ancestors are compared by type and key without making a text: at a million rows the
// builder had spent some 23 µs a row, most of it making the same statement texts, reading
// every column, and a second query per family for which children have children.
struct TreeBuilder {
    TreeBuilder(MethodContext& ctx, const RevisionRule& rule, int levels, bool checkLastLevel, RowsetWriter& writer)
        : ctx(ctx), rule(rule), levels(levels), checkLastLevel(checkLastLevel), writer(&writer), values(writer.fields()),
          rights(ctx), structure(*ctx.schema.link(QStringLiteral("CHILD_LINKS"))),
          lines(ctx.store, structure, rule, rights.viewer(), writer.fields()),
          alternateLines(ctx.store, *ctx.schema.link(QStringLiteral("ALTERNATE_LOCAL_ITEM")), exactRule(), rights.viewer(), {}) {
        for (int i = 0; i <= kMaxTreeDepth; ++i) levelTexts << QString::number(i);
        // The tree's flags are the last three fields (treeQuery), put in place per row.
        const QStringList& fields = writer.fields();
        levelColumn = int(fields.indexOf(QStringLiteral("FLAGS.LEVEL")));
        hasChildrenColumn = int(fields.indexOf(QStringLiteral("FLAGS.HAS_CHILDREN")));
        typeColumn = int(fields.indexOf(QStringLiteral("FLAGS.OBJECT_TYPE")));
    }

    MethodContext& ctx;
    RevisionRule rule;
    int levels;  // 0: the whole structure; n: the node and n - 1 levels below it
    bool checkLastLevel;
    RowsetWriter* writer;  // where the rows go (a thread's piece of a large tree: TreeThreads)
    RowValues values;
    Rights rights;
    const LinkDef& structure;
    ObjectStore::LineReader lines;
    ObjectStore::LineReader alternateLines;  // every revision
    // The column of "CHILD_LINKS.ALTERNATES" when the request asked for it, else -1.
    int alternatesColumn = -1;
    QStringList levelTexts;
    // The columns of the flags ("FLAGS.LEVEL", ...), -1 when not asked for.
    int levelColumn = -1, hasChildrenColumn = -1, typeColumn = -1;
    const QString yes = QStringLiteral("1"), no = QStringLiteral("0");
    struct Ancestor {
        const TypeDef* type;
        QString key;
    };
    QList<Ancestor> ancestors;
    // The row being written: the places of its values (its storage kept from row to row).
    QList<const QString*> row;

    // The children in find-number order, each with whether it has children of its own when
    // that is known (a structure's children: read with the line; an order's attachments: none).
    struct Child {
        Linked line;
        std::optional<bool> hasKids;
        QString alternates;  // of the line, when the request asked for them
    };

    // The local alternates of the structure lines of one family, each line's item keys joined
    // by ", " in key order: the alternates of a line are those of its parent revision (as the
    // line stores it) with the line's find number and child item. Read once per family and
    // parent end, where reading them per line had been a query per row.
    void addAlternates(QList<Child>& kids) {
        // The lines of one parent end (the lines of a family are nearly always stored alike).
        QString lastType;
        QStringList lastFrom;
        QHash<QString, QStringList> alternates;  // "find no|child" -> keys
        bool read = false;
        for (Child& kid : kids) {
            const LinkRow& via = kid.line.link;
            if (via.def != &structure) continue;
            if (!read || via.fromType != lastType || via.from != lastFrom) {
                const ObjKey parent{ctx.schema.type(via.fromType), via.from.mid(0, 2)};
                alternates.clear();
                if (parent.type && mayHaveAlternates(parent)) {
                    for (const ObjectStore::LineReader::Line& a : alternateLines.read(parent, false)) {
                        QStringList& keys = alternates[a.linked.link.attr(QStringLiteral("FIND_NO")) + QLatin1Char('|') +
                                                       a.linked.link.attr(QStringLiteral("CHILD_ITEM"))];
                        if (!keys.contains(a.linked.obj.key(0))) keys << a.linked.obj.key(0);
                    }
                }
                lastType = via.fromType;
                lastFrom = via.from;
                read = true;
            }
            if (alternates.isEmpty()) continue;
            QStringList keys = alternates.value(via.attr(QStringLiteral("FIND_NO")) + QLatin1Char('|') + kid.line.obj.key(0));
            keys.sort();
            kid.alternates = keys.join(QStringLiteral(", "));
        }
    }

    // Whether lines of local alternates may be stored from this parent. The first families are
    // read one statement each; from then on the parents that have any such line at all (by type
    // and first key) are read once, and a family of none asks nothing: the statement per family,
    // nearly always without a row, was a quarter of a large tree's time.
    static constexpr int kAlternateReadsOneByOne = 64;
    int alternateReads = 0;
    std::optional<QSet<QString>> alternateParents;
    bool mayHaveAlternates(const ObjKey& parent) {
        if (++alternateReads <= kAlternateReadsOneByOne) return true;
        if (!alternateParents) {
            alternateParents.emplace();
            const LinkDef& link = *ctx.schema.link(QStringLiteral("ALTERNATE_LOCAL_ITEM"));
            Statement st = ctx.store.db().prepare(QStringLiteral("SELECT DISTINCT \"FROM_TYPE\",\"FROM_K1\" FROM %1")
                                                      .arg(quoteIdent(link.table)));
            while (st.step()) alternateParents->insert(st.text(0) + QLatin1Char('|') + st.text(1));
        }
        return alternateParents->contains(parent.type->name + QLatin1Char('|') + parent.keys.value(0));
    }

    // Whether a child above the last level may have children of its own, from one read of the
    // parents that store lines of the structure at all (by type and first key) instead of a
    // search per child with its line: a superset of the flag (lines to objects the viewer does
    // not see, or from another revision, count), which is enough above the last level, where a
    // node said to have lines is read anyway and shows what it has. The per-child search was a
    // quarter of the server's time for every level of 100,000 rows; the read of the parents scans the link
    // table's index once, so it is made only when the tree has read a good share of that table's
    // size in lines (a few levels of a small structure in a large database never make it).
    // The parents are held as two bits each of a bit set 64 times their number, set from the hash
    // of their type and first key: a child whose both bits are set "may have" lines, which for a
    // child that has none (some 1 in 1,000) only means reading its (no) children. A set of the
    // texts compared a few stored keys a look-up, and a hash set of the hashes took two cache
    // misses a look-up (6 % of the server's time at a million rows, 4 % with the bit set, which
    // is 512 KB for the 62,000 parents of a million rows).
    static constexpr int kFlaggedRowsFirst = 4096;
    int flaggedRows = 0;
    qint64 storedLines = -1;  // the link table's largest line id: its size, near enough
    struct ParentBits {
        std::vector<quint64> words;
        int shift = 64;  // a hash's top bits pick a bit: 64 minus the set's size in bits, as a power of two
        // The two bits of a hash: its top bits, and the top bits of it mixed once more.
        std::pair<size_t, size_t> bits(size_t hash) const {
            const quint64 h = quint64(hash);
            return {size_t(h >> shift), size_t((h * 0x9E3779B97F4A7C15ull) >> shift)};
        }
        void build(const std::vector<size_t>& hashes) {
            int log2 = 16;
            while (log2 < 40 && (quint64(1) << log2) < quint64(hashes.size()) * 64) ++log2;
            shift = 64 - log2;
            words.assign(size_t(1) << (log2 - 6), 0);
            for (const size_t hash : hashes) {
                const auto [a, b] = bits(hash);
                words[a >> 6] |= quint64(1) << (a & 63);
                words[b >> 6] |= quint64(1) << (b & 63);
            }
        }
        bool mayContain(size_t hash) const {
            const auto [a, b] = bits(hash);
            return (words[a >> 6] >> (a & 63) & 1) && (words[b >> 6] >> (b & 63) & 1);
        }
    };
    // The threads of a large tree (TreeThreads) count their flagged rows together and read the
    // parents once, for all of them.
    struct Shared {
        std::atomic<int> flaggedRows{0};
        std::mutex mutex;
        bool reading = false;  // a thread reads the parents (under mutex)
        std::shared_ptr<const ParentBits> parents;  // once read (under mutex)
        std::atomic<bool> read{false};
    };
    Shared* shared = nullptr;
    void countFlagged(int rows) {
        if (shared)
            shared->flaggedRows.fetch_add(rows, std::memory_order_relaxed);
        else
            flaggedRows += rows;
    }
    std::shared_ptr<const ParentBits> storedParents;
    static size_t parentHash(QStringView type, QStringView key) { return qHashMulti(0, type, key); }
    bool storedParentsRead() {
        if (storedParents) return true;
        if (shared && shared->read.load(std::memory_order_acquire)) {
            const std::lock_guard lock(shared->mutex);
            storedParents = shared->parents;
            largeCache();
            return true;
        }
        const int flagged = shared ? shared->flaggedRows.load(std::memory_order_relaxed) : flaggedRows;
        if (flagged < kFlaggedRowsFirst) return false;
        if (storedLines < 0) {
            Statement st = ctx.store.db().prepare(
                QStringLiteral("SELECT max(\"LINK_ID\") FROM %1").arg(quoteIdent(structure.table)));
            storedLines = st.step() ? st.integer(0) : 0;
        }
        if (qint64(flagged) * 16 < storedLines) return false;
        if (shared) {
            // One thread reads them; the others go on without them meanwhile.
            const std::lock_guard lock(shared->mutex);
            if (shared->reading) return false;
            shared->reading = true;
        }
        auto parents = std::make_shared<ParentBits>();
        largeCache();
        Statement st = ctx.store.db().prepare(
            QStringLiteral("SELECT DISTINCT \"FROM_TYPE\",\"FROM_K1\" FROM %1").arg(quoteIdent(structure.table)));
        QByteArray typeUtf8;
        QString type;
        std::vector<size_t> hashes;
        while (st.step()) {
            if (st.utf8(0) != QByteArrayView(typeUtf8)) {
                typeUtf8 = st.utf8(0).toByteArray();
                type = QString::fromUtf8(typeUtf8);
            }
            hashes.push_back(parentHash(type, QString::fromUtf8(st.utf8(1))));
        }
        parents->build(hashes);
        storedParents = std::move(parents);
        if (shared) {
            const std::lock_guard lock(shared->mutex);
            shared->parents = storedParents;
            shared->read.store(true, std::memory_order_release);
        }
        return true;
    }
    // The larger page cache of a large tree, from its first read of the parents on.
    void largeCache() {
        if (cacheBefore) return;
        {
            Statement size = ctx.store.db().prepare(QStringLiteral("PRAGMA cache_size"));
            // Negative: in KiB, as the server sets it; a cache set larger is left as it is.
            if (size.step() && size.integer(0) < 0 && -size.integer(0) < kLargeTreeCacheKiB) cacheBefore = size.integer(0);
        }
        if (cacheBefore) ctx.store.db().exec(QStringLiteral("PRAGMA cache_size=-%1").arg(kLargeTreeCacheKiB));
    }
    // A large tree (the one that reads the stored parents) runs with a page cache of up to 256 MB
    // instead of the connection's 16 MB (Database's constructor), given back when the tree is
    // written: its lines are read depth first while they are stored level by level, so with the
    // small cache nearly every family read its pages again from the file (`pread`, and the
    // cache's pages allocated anew): every level of a million rows (a database of 294 MB) took a
    // fifth more CPU. The cache grows only by the pages read, so a smaller database costs less.
    static constexpr int kLargeTreeCacheKiB = 256 * 1024;
    std::optional<qint64> cacheBefore;  // the connection's cache size while the tree runs with more
    ~TreeBuilder() {
        if (!cacheBefore) return;
        try {
            ctx.store.db().exec(QStringLiteral("PRAGMA cache_size=%1").arg(*cacheBefore));
        } catch (const DbError& e) {
            // The connection keeps the larger cache until its next large tree; nothing is lost.
            qCWarning(lcServer) << "TreeBuilder: the page cache could not be set back:" << e.what();
        }
    }
    bool mayHaveLines(const ObjRow& child) const {
        return storedParents->mayContain(parentHash(child.type->name, child.values.isEmpty() ? QStringView() : child.values.first()));
    }

    // The children of an order: its attachments, each link's rows in key order.
    QList<Linked> attachments(const ObjRow& node) {
        QList<Linked> kids;
        RevisionRule exact;
        exact.all = true;
        for (const QString& name : kAttachmentLinks) {
            QList<Linked> part = ctx.store.follow(*ctx.schema.link(name), true, keyOf(node), exact, false, rights.readable());
            sortLinkedByKey(part);
            kids += part;
        }
        return kids;
    }

    bool hasChildren(const ObjRow& node) {
        const ObjKey key = keyOf(node);
        if (node.type->name == QLatin1String("EO")) {
            for (const QString& name : kAttachmentLinks)
                if (ctx.store.hasLinks(*ctx.schema.link(name), true, key, &rights.viewer())) return true;
            return false;
        }
        return ctx.store.hasLinks(structure, true, key, &rights.viewer());
    }

    static RevisionRule exactRule() {
        RevisionRule exact;
        exact.all = true;
        return exact;
    }

    bool expands(int level) const { return (levels == 0 || level < levels - 1) && level < kMaxTreeDepth; }

    bool isAncestor(const ObjRow& row) const {
        static const QString none;
        const QString& key = row.values.isEmpty() ? none : row.values.first();
        for (const Ancestor& a : ancestors)
            if (a.key == key && (a.type == row.type || a.type->name == row.type->name)) return true;
        return false;
    }

    QList<Child> children(const ObjRow& node, int level) {
        QList<Child> kids;
        if (node.type->name == QLatin1String("EO")) {
            QList<Linked> found = attachments(node);
            // Which of them have children of their own, in one go per type.
            QHash<const TypeDef*, QSet<QString>> withKids;
            const bool batch = expands(level + 1) || checkLastLevel;
            if (batch) {
                QHash<const TypeDef*, QList<ObjKey>> byType;
                for (const Linked& k : found)
                    if (k.obj.type->name != QLatin1String("EO")) byType[k.obj.type] << keyOf(k.obj);
                for (auto it = byType.cbegin(); it != byType.cend(); ++it)
                    withKids.insert(it.key(), ctx.store.withLinks(structure, true, it.value(), &rights.viewer()));
            }
            for (Linked& k : found) {
                if (isAncestor(k.obj)) continue;
                std::optional<bool> has;
                if (batch && k.obj.type->name != QLatin1String("EO"))
                    has = withKids.value(k.obj.type).contains(k.obj.keyValues().join(QLatin1Char('|')));
                kids.append({std::move(k), has, QString()});
            }
            return kids;
        }
        // Flags are read when a child's row needs them (the last level) or when they spare the
        // leaves among the children a query each (above it). Above the last level a large tree
        // takes them from the parents that store lines at all (storedParents).
        const bool above = expands(level + 1);
        const bool fromParents = above && storedParentsRead();
        const bool withFlags = (above && !fromParents) || (checkLastLevel && !above);
        QList<ObjectStore::LineReader::Line> found = lines.read(keyOf(node), withFlags);
        if (withFlags && above) countFlagged(int(found.size()));
        // Sorted by find number; the flags travel with their rows.
        found.removeIf([this](const ObjectStore::LineReader::Line& l) { return isAncestor(l.linked.obj); });
        const QList<int> order =
            findNumberOrder(found.size(), [&found](qsizetype i) -> const Linked& { return found[i].linked; });
        kids.reserve(order.size());
        for (const int i : order) {
            ObjectStore::LineReader::Line& l = found[i];
            std::optional<bool> has;
            if (l.linked.obj.type->name == QLatin1String("EO")) {
            } else if (withFlags) {
                has = l.farHasLines;
            } else if (fromParents) {
                has = mayHaveLines(l.linked.obj);
            }
            kids.append({std::move(l.linked), has, QString()});
        }
        return kids;
    }

    // `knownHasKids`: whether the node has links to children at all, found with its line: the
    // flag of a last-level row; above the last level, a node known to have none is not asked
    // for its children (a structure's leaves, most of its rows, cost no query each).
    void emitNode(const ObjRow& node, const LinkRow* via, int level, std::optional<bool> knownHasKids = std::nullopt,
                  const QString& alternates = QString()) {
        bool hasKids = false;
        const QList<Child> kids = shownChildren(node, level, knownHasKids, hasKids);
        writeNodeRow(node, via, level, hasKids, alternates);
        ancestors.append({node.type, node.key(0)});
        for (const Child& k : kids) emitNode(k.line.obj, &k.line.link, level + 1, k.hasKids, k.alternates);
        ancestors.removeLast();
    }

    // The children the tree shows below the node (none below its last level), and whether its
    // row says it has children. `ancestors` holds the nodes above it.
    QList<Child> shownChildren(const ObjRow& node, int level, std::optional<bool> knownHasKids, bool& hasKids) {
        QList<Child> kids;
        hasKids = false;
        if (expands(level) && knownHasKids && !*knownHasKids) {
            // no links to children: nothing to read
        } else if (expands(level)) {
            kids = children(node, level);
            hasKids = !kids.isEmpty();
            if (alternatesColumn >= 0) addAlternates(kids);
        } else if (knownHasKids) {
            hasKids = *knownHasKids;
        } else if (checkLastLevel) {
            hasKids = hasChildren(node);
        }
        return kids;
    }

    void writeNodeRow(const ObjRow& node, const LinkRow* via, int level, bool hasKids, const QString& alternates) {
        const QString levelText = level < levelTexts.size() ? levelTexts.at(level) : QString::number(level);
        values.places(row, &node, via, nullptr);
        const auto put = [this](int column, const QString& value) {
            if (column >= 0 && column < row.size()) row[column] = &value;
        };
        put(levelColumn, levelText);
        put(hasChildrenColumn, hasKids ? yes : no);
        put(typeColumn, node.type->name);
        if (via) put(alternatesColumn, alternates);
        writer->addRow(row);
    }
};

// A large tree written by several threads, each reading through a connection of its own that
// sees the data as the method's does (PdmServer::takeReaders). The method's thread cuts the top
// of the tree into pieces in the order the tree shows them, level by level: a node's row alone
// (its children follow as pieces of their own) or a node with everything below it. It writes the
// rows of the first kind; the threads, its own too, take the others in turn (the highest first,
// the largest as a rule), each written into a part of the reply of its own; the parts join the
// rowset in the pieces' order. At a million rows one thread spent nearly all of the tree's time
// reading SQLite, a family a statement; those reads run side by side.
class TreeThreads {
public:
    // Pieces cut for each thread: enough that the last ones to be taken are small.
    static constexpr int kPiecesPerThread = 8;
    // The top is cut no further than this many pieces (a wide top of leaves).
    static constexpr int kMostPieces = 1024;

    TreeThreads(TreeBuilder& main, std::vector<TreeBuilder*> helpers) : m_main(main), m_helpers(std::move(helpers)) {}

    void write(const ObjRow& root) {
        cut(root);
        // The rows of the first kind, each run of them into one part; a part for every subtree.
        std::vector<std::unique_ptr<RowsetWriter>> parts;
        std::vector<size_t> wholes;
        RowsetWriter* const rowset = m_main.writer;
        RowsetWriter* run = nullptr;
        for (size_t i = 0; i < m_pieces.size(); ++i) {
            Piece& p = m_pieces[i];
            if (p.whole) {
                parts.push_back(std::make_unique<RowsetWriter>(*rowset, *ReplyBudget::current()));
                p.rows = parts.back().get();
                wholes.push_back(i);
                run = nullptr;
                continue;
            }
            if (!run) {
                parts.push_back(std::make_unique<RowsetWriter>(*rowset, *ReplyBudget::current()));
                run = parts.back().get();
            }
            m_main.writer = run;
            m_main.writeNodeRow(p.line.obj, p.hasVia ? &p.line.link : nullptr, p.level, p.hasKids, p.alternates);
        }
        std::stable_sort(wholes.begin(), wholes.end(),
                         [this](size_t a, size_t b) { return m_pieces[a].level < m_pieces[b].level; });
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        std::vector<std::exception_ptr> errors(m_helpers.size() + 1);
        const auto work = [&](TreeBuilder& builder, std::exception_ptr& error) {
            try {
                for (size_t at = next++; at < wholes.size() && !failed; at = next++) {
                    Piece& p = m_pieces[wholes[at]];
                    builder.writer = p.rows;
                    builder.ancestors = p.above;
                    builder.emitNode(p.line.obj, p.hasVia ? &p.line.link : nullptr, p.level, p.knownHasKids, p.alternates);
                }
            } catch (...) {
                error = std::current_exception();
                failed = true;
            }
        };
        // Joined however this ends (a thread that could not be started throws here).
        std::vector<std::jthread> threads;
        const size_t helpers = std::min(m_helpers.size(), wholes.size() > 0 ? wholes.size() - 1 : 0);
        for (size_t h = 0; h < helpers; ++h)
            threads.emplace_back([&, h] { work(*m_helpers[h], errors[h + 1]); });
        work(m_main, errors[0]);
        for (std::jthread& t : threads) t.join();
        m_main.writer = rowset;
        for (const std::exception_ptr& e : errors)
            if (e) std::rethrow_exception(e);
        for (const auto& part : parts) rowset->adopt(*part);
    }

private:
    struct Piece {
        Linked line;  // the node, and the line it was reached by (hasVia)
        bool hasVia = false;
        int level = 0;
        std::optional<bool> knownHasKids;
        QString alternates;
        QList<TreeBuilder::Ancestor> above;
        bool whole = true;
        bool hasKids = false;  // of a row alone
        RowsetWriter* rows = nullptr;  // of a whole piece
    };

    // Cuts the highest whole pieces that have children to read into their row and their
    // children until there are enough pieces for the threads.
    void cut(const ObjRow& root) {
        Piece top;
        top.line.obj = root;
        m_pieces.push_back(std::move(top));
        const size_t wanted = (m_helpers.size() + 1) * kPiecesPerThread;
        size_t whole = 1;
        while (whole < wanted && m_pieces.size() < size_t(kMostPieces)) {
            size_t at = m_pieces.size();
            for (size_t i = 0; i < m_pieces.size(); ++i) {
                const Piece& p = m_pieces[i];
                if (p.whole && m_main.expands(p.level) && !(p.knownHasKids && !*p.knownHasKids) &&
                    (at == m_pieces.size() || p.level < m_pieces[at].level))
                    at = i;
            }
            if (at == m_pieces.size()) break;
            Piece& p = m_pieces[at];
            m_main.ancestors = p.above;
            QList<TreeBuilder::Child> kids = m_main.shownChildren(p.line.obj, p.level, p.knownHasKids, p.hasKids);
            p.whole = false;
            --whole;
            QList<TreeBuilder::Ancestor> above = p.above;
            above.append({p.line.obj.type, p.line.obj.key(0)});
            const int level = p.level + 1;
            std::vector<Piece> below;
            below.reserve(size_t(kids.size()));
            for (TreeBuilder::Child& k : kids) {
                Piece c;
                c.knownHasKids = k.hasKids;
                c.alternates = k.alternates;
                c.line = std::move(k.line);
                c.hasVia = true;
                c.level = level;
                c.above = above;
                below.push_back(std::move(c));
            }
            whole += below.size();
            m_pieces.insert(m_pieces.begin() + qsizetype(at) + 1, std::make_move_iterator(below.begin()),
                            std::make_move_iterator(below.end()));
        }
        m_main.ancestors.clear();
    }

    TreeBuilder& m_main;
    std::vector<TreeBuilder*> m_helpers;
    std::vector<Piece> m_pieces;
};

// The root checks of a structure opened in a mode (only for the first row of a space). A
// root the user may not read never gets here: it is answered as one that does not exist.
void checkTreeRoot(MethodContext& ctx, const ObjRow& root, const RevisionRule& rule) {
    if (!root.type->revisioned() || !root.type->hasStatus()) return;
    const QString status = root.value(QStringLiteral("STATUS"));
    const bool releasedStatus = status == QLatin1String("RELEASED") || status == QLatin1String("UNDER_CHANGE") ||
                                status == QLatin1String("OBSOLETE");
    if (rule.wip && releasedStatus)
        ctx.fail(rc::FAILED, code::WrongMode,
                 QStringLiteral("%1 is %2 and opens in the released mode").arg(root.keyValues().join(QLatin1Char(' ')), status));
    if (!rule.wip && status == QLatin1String("UNDEFINED"))
        ctx.fail(rc::FAILED, code::WrongMode,
                 QStringLiteral("%1 is UNDEFINED and opens in the work-in-progress mode").arg(root.keyValues().join(QLatin1Char(' '))));
    if (rule.wip) return;
    const QString from = root.value(QStringLiteral("DATE_EFF_FROM"));
    QString thru = root.value(QStringLiteral("DATE_EFF_THRU"));
    if (thru.isEmpty()) thru = QString::fromLatin1(kForeverIso);
    if (from.isEmpty()) {
        ctx.warn(code::NeverEffective,
                 QStringLiteral("%1 has never been effective").arg(root.keyValues().join(QLatin1Char(' '))));
        return;
    }
    if (ctx.param("Date").trimmed().isEmpty()) return;
    if (rule.dateIso < from)
        ctx.fail(rc::FAILED, code::BeforeEffective,
                 QStringLiteral("%1 is effective from %2").arg(root.keyValues().join(QLatin1Char(' ')), isoDateToWire(from)));
    if (rule.dateIso > thru)
        ctx.fail(rc::FAILED, code::AfterEffective,
                 QStringLiteral("%1 is effective through %2").arg(root.keyValues().join(QLatin1Char(' ')), isoDateToWire(thru)));
}

// Trees of every level, or of this many levels or more, are read by several threads.
constexpr int kThreadedTreeLevels = 4;
// The threads beside the method's own: one fewer than the cores the process may use, at most
// three, so that on a larger machine the other cores stay with the rest of the server and the
// client beside it (which parses the reply on several threads). Every level of a million rows
// on eight cores: 2.7 s with one thread, 1.1 s with four, 0.7 s with eight.
int treeHelperThreads() {
    static const int helpers = std::clamp(QThread::idealThreadCount() - 1, 0, 3);
    return helpers;
}

// "SelkoQueryEffectiveTree", "SelkoQueryTreeEo": the node and the levels below it, in
// pre-order, with the tree flags after the requested fields.
void treeQuery(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    const RevisionRule rule = ctx.revisionRule(false);
    bool ok = false;
    int levels = ctx.param("Levels").trimmed().toInt(&ok);
    if (!ok || levels < 0) levels = 0;
    // A deep tree is read by several threads (TreeThreads); their connections start reading
    // with this one's, before it reads anything.
    std::vector<std::unique_ptr<Worker>> readers;
    if (levels == 0 || levels >= kThreadedTreeLevels) readers = ctx.server.takeReaders(ctx.db, treeHelperThreads());
    const auto giveBack = qScopeGuard([&] {
        if (!readers.empty()) ctx.server.returnReaders(std::move(readers));
    });
    // A root the user may not read is answered as one that does not exist ("E-030407",
    // never a code of its own that would tell it exists).
    const QList<ObjRow> found = Rights(ctx).find(key);
    std::optional<ObjRow> root;
    if (key.full())
        root = found.isEmpty() ? std::nullopt : std::optional<ObjRow>(found.first());
    else
        root = ObjectStore::resolve(found, rule);
    if (!root) ctx.notFound(key);
    if (isYes(ctx.param("IsRoot"))) checkTreeRoot(ctx, *root, rule);

    const QStringList flags{QStringLiteral("FLAGS.LEVEL"), QStringLiteral("FLAGS.HAS_CHILDREN"),
                            QStringLiteral("FLAGS.OBJECT_TYPE")};
    QStringList fields;
    for (const QString& f : ctx.fieldsOrDefault(*root->type))
        if (!flags.contains(f)) fields << f;
    fields += flags;
    RowsetWriter writer(ctx.deResult, fields);
    const bool checkLastLevel = isYes(ctx.param("CheckLastLevel"));
    const int alternatesColumn = int(writer.fields().indexOf(QStringLiteral("CHILD_LINKS.ALTERNATES")));
    TreeBuilder tree(ctx, rule, levels, checkLastLevel, writer);
    tree.alternatesColumn = alternatesColumn;
    if (readers.empty() || !ReplyBudget::current()) {
        tree.emitNode(*root, nullptr, 0);
        return;
    }
    // Each helper thread's method context and builder, on its reader's connection.
    struct Helper {
        pugi::xml_document scratch;
        std::unique_ptr<MethodContext> ctx;
        std::unique_ptr<TreeBuilder> builder;
    };
    TreeBuilder::Shared shared;
    tree.shared = &shared;
    std::vector<std::unique_ptr<Helper>> helpers;
    std::vector<TreeBuilder*> builders;
    for (const auto& reader : readers) {
        auto h = std::make_unique<Helper>();
        h->ctx = std::make_unique<MethodContext>(ctx.server, *reader->store, ctx.auth, ctx.connectInfo, ctx.call, ctx.http,
                                                 h->scratch.append_child("DeResult"));
        h->builder = std::make_unique<TreeBuilder>(*h->ctx, rule, levels, checkLastLevel, writer);
        h->builder->alternatesColumn = alternatesColumn;
        h->builder->shared = &shared;
        builders.push_back(h->builder.get());
        helpers.push_back(std::move(h));
    }
    TreeThreads(tree, builders).write(*root);
    for (const auto& h : helpers)
        for (const Message& m : std::as_const(h->ctx->messages)) ctx.warn(m.code, m.text);
}

// ---- plain queries -----------------------------------------------------------------

// Conditions of "SelkoQuery" on the queried type (alias o): its own fields, the
// attributes of its links, the fields of linked objects, and link existence.
class ObjectConditions : public ConditionResolver {
public:
    ObjectConditions(MethodContext& ctx, const TypeDef& type) : m_ctx(ctx), m_type(type) {}

    SqlExpr predicate(const Condition& c) override {
        const QDate today = m_ctx.today();
        if (c.field == QLatin1String("LINK_EXISTANCE") || c.field.endsWith(QLatin1String(".LINK_EXISTANCE"))) {
            const bool negate = c.op.trimmed().compare(QLatin1String("NEQ"), Qt::CaseInsensitive) == 0;
            comparison(QStringLiteral("''"), FieldKind::Text, c.op, QString(), today);  // checks the operator
            SqlExpr any = existsOverLinks(c.link, nullptr, {});
            if (negate) any.sql = QStringLiteral("NOT (") + any.sql + QLatin1Char(')');
            return any;
        }
        if (c.category) {
            // Classification attributes are not part of the data model: no object carries
            // a category attribute, so a category condition matches nothing.
            comparison(QStringLiteral("''"), FieldKind::Text, c.op, c.value, today);
            return {QStringLiteral("0"), {}};
        }
        const int dot = c.field.indexOf(QLatin1Char('.'));
        const QString prefix = dot > 0 ? m_ctx.schema.canonicalType(c.field.left(dot)) : QString();
        const QString name = c.field.mid(dot + 1);
        if (prefix == m_type.name) {
            const FieldDef* f = m_type.field(name);
            if (!f || f->hidden) return comparison(QStringLiteral("''"), FieldKind::Text, c.op, c.value, today);
            return comparison(QStringLiteral("o.") + quoteIdent(f->name), f->kind, c.op, c.value, today);
        }
        if (!m_ctx.schema.linkUses(prefix, m_type.name).isEmpty()) {
            return existsOverLinks(prefix, nullptr, [&](const LinkDef& def, const TypeDef*) {
                const FieldDef* a = def.attr(name);
                if (!a) return comparison(QStringLiteral("''"), FieldKind::Text, c.op, c.value, today);
                return comparison(QStringLiteral("l.") + quoteIdent(a->name), a->kind, c.op, c.value, today);
            });
        }
        const TypeDef* other = m_ctx.schema.type(prefix);
        if (other && !c.link.isEmpty()) {
            return existsOverLinks(c.link, other, [&](const LinkDef&, const TypeDef* farType) {
                const FieldDef* f = farType->field(name);
                if (!f || f->hidden) return comparison(QStringLiteral("''"), FieldKind::Text, c.op, c.value, today);
                return comparison(QStringLiteral("x.") + quoteIdent(f->name), f->kind, c.op, c.value, today);
            });
        }
        return comparison(QStringLiteral("''"), FieldKind::Text, c.op, c.value, today);
    }

    QString keyColumn(const Condition& c) override {
        if (c.category || c.op.trimmed().compare(QLatin1String("EQU"), Qt::CaseInsensitive) != 0) return QString();
        if (c.value.contains(QLatin1Char('*')) || c.value.contains(QLatin1Char('?'))) return QString();
        const int dot = c.field.indexOf(QLatin1Char('.'));
        if (dot <= 0 || m_ctx.schema.canonicalType(c.field.left(dot)) != m_type.name) return QString();
        const FieldDef* f = m_type.field(c.field.mid(dot + 1));
        if (!f || f->hidden || f->kind != FieldKind::Text) return QString();
        return QStringLiteral("o.") + quoteIdent(f->name);
    }

private:
    using Inner = std::function<SqlExpr(const LinkDef&, const TypeDef*)>;

    // EXISTS over every use of the link from the queried type; with a far type, joined to
    // the far object as alias x; `inner` adds the compared column.
    SqlExpr existsOverLinks(const QString& linkId, const TypeDef* farType, const Inner& inner) {
        QStringList parts;
        SqlExpr result;
        for (const Schema::LinkUse& use : m_ctx.schema.linkUses(linkId, m_type.name)) {
            const QString near = use.forward ? QStringLiteral("FROM") : QStringLiteral("TO");
            const QString far = use.forward ? QStringLiteral("TO") : QStringLiteral("FROM");
            const QStringList& farTypes = use.forward ? use.def->toTypes : use.def->fromTypes;
            if (farType && !farTypes.contains(farType->name)) continue;
            QString sql = QStringLiteral("EXISTS (SELECT 1 FROM %1 l").arg(quoteIdent(use.def->table));
            if (farType)
                sql += QStringLiteral(" JOIN %1 x ON %2").arg(quoteIdent(farType->name),
                                                               ObjectStore::linkEndJoin(far, *farType, QStringLiteral("x")));
            sql += QStringLiteral(" WHERE l.\"%1_TYPE\"=?").arg(near);
            result.binds << m_type.name;
            for (int i = 0; i < m_type.keys.size() && i < kLinkKeyColumns; ++i) {
                const QString col = QStringLiteral("o.") + quoteIdent(m_type.keys[i]);
                if (i == 0)
                    sql += QStringLiteral(" AND l.\"%1_K1\"=%2").arg(near, col);
                else
                    sql += QStringLiteral(" AND (l.\"%1_K%2\"='' OR l.\"%1_K%2\"=%3)").arg(near).arg(i + 1).arg(col);
            }
            // Only linked objects the user may read count (a condition on one he may not
            // would tell what it holds).
            if (farType) {
                sql += QStringLiteral(" AND l.\"%1_TYPE\"=? AND ").arg(far);
                result.binds << farType->name;
                sql += m_ctx.store.visibilitySql(*farType, m_ctx.auth.viewer(), result.binds, QStringLiteral("x"));
            } else {
                sql += QStringLiteral(" AND ") + m_ctx.store.farVisibleSql(*use.def, far, m_ctx.auth.viewer(), result.binds);
            }
            if (inner) {
                const SqlExpr e = inner(*use.def, farType);
                sql += QStringLiteral(" AND ") + e.sql;
                result.binds += e.binds;
            }
            parts << sql + QLatin1Char(')');
        }
        result.sql = parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" OR "));
        return result;
    }

    MethodContext& m_ctx;
    const TypeDef& m_type;
};

QString queriedType(const MethodContext& ctx) {
    const pugi::xml_node q = childElement(ctx.call.objects, "QUERIEID_OBJECTS_LINKS");
    QString name = elementText(childElement(q, "Object")).trimmed();
    if (name.isEmpty()) {
        for (const Condition& c : readConditions(ctx.call.objects))
            if (!c.object.isEmpty()) return c.object;
        const QStringList fields = ctx.selectFields();
        if (!fields.isEmpty()) name = fields.first().section(QLatin1Char('.'), 0, 0);
    }
    return name;
}

// "SelkoQuery": the objects of one type that satisfy the conditions and are visible.
void selkoQuery(MethodContext& ctx) {
    const QString typeName = queriedType(ctx);
    const TypeDef* type = ctx.schema.type(typeName);
    if (!type)
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the query names no known object type (\"%1\")").arg(typeName));
    ObjectConditions resolver(ctx, *type);
    KeySets keySets(ctx.db);
    const SqlExpr where = conditionsToSql(readConditions(ctx.call.objects), resolver, &keySets);
    QVariantList binds = where.binds;
    const QString visibility = ctx.store.visibilitySql(*type, ctx.auth.viewer(), binds);
    QStringList order;
    for (const QString& k : type->keys) {
        if (k == QLatin1String("REVISION")) order << QStringLiteral("length(o.\"REVISION\")");
        order << QStringLiteral("o.") + quoteIdent(k);
    }
    Statement st = ctx.db.prepare(QStringLiteral("SELECT %1 FROM %2 o WHERE (%3) AND %4 ORDER BY %5")
                                      .arg(type->columnList(QStringLiteral("o")), quoteIdent(type->name), where.sql,
                                           visibility, order.join(QLatin1Char(','))));
    st.bindAll(binds);
    RowsetWriter writer(ctx.deResult, ctx.fieldsOrDefault(*type));
    const RowValues values(writer.fields());
    QString category;
    bool first = true;
    while (st.step()) {
        ObjRow row;
        row.type = type;
        for (int i = 0; i < type->fields.size(); ++i) row.values << st.text(i);
        writer.addRow(values.values(&row));
        if (first) category = row.value(QStringLiteral("CATEGORY_ID"));
        first = false;
    }
    if (!category.isEmpty())
        ctx.deResult.append_child("CATEGORY_ID").append_child(pugi::node_pcdata).set_value(u8(category).constData());
}

// "QueryCollectionWorkspace": one row per input object, in request order.
void queryCollection(MethodContext& ctx) {
    QList<ObjRow> rows;
    int missing = 0;
    QStringList missingKeys;
    for (const Numbered& n : numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"))) {
        const ObjKey key = ctx.objectKey(n.node);
        if (key.keys.isEmpty()) continue;
        const QList<ObjRow> found = Rights(ctx).find(key);  // one the user may not read: not found
        const auto row = key.full() ? (found.isEmpty() ? std::nullopt : std::optional<ObjRow>(found.first()))
                                    : ObjectStore::resolve(found, RevisionRule{});
        if (row) {
            rows << *row;
        } else {
            ++missing;
            missingKeys << key.keys.join(QLatin1Char(' '));
        }
    }
    QStringList fields = ctx.selectFields();
    if (fields.isEmpty() && !rows.isEmpty()) fields = ctx.fieldsOrDefault(*rows.first().type);
    RowsetWriter writer(ctx.deResult, fields);
    const RowValues values(writer.fields());
    for (const ObjRow& r : rows) writer.addRow(values.values(&r));
    if (missing > 0)
        ctx.warn(code::SomeNotFound,
                 QStringLiteral("%1 of the objects were not found: %2").arg(missing).arg(missingKeys.join(QStringLiteral(", "))));
}

// "QueryTaskRelatedObjects": the objects attached to the task's step, or to its order
// when the step has no attachments of its own.
void queryTaskRelatedObjects(MethodContext& ctx) {
    const ObjKey task = ctx.requiredInObject();
    if (task.type->name != QLatin1String("EO_USER_TASK") || !task.full())
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("the IN_OBJECT must be an EO_USER_TASK with EO_ID, ROUTE_ID and STEP_ID"));
    const LinkDef* link = ctx.schema.link(linkId(ctx));
    if (!link || !kAttachmentLinks.contains(link->name))
        ctx.fail(rc::ERROR, code::MissingPart,
                 QStringLiteral("LINK1 must name an attachment link (RELATED_ITEM, RELATED_DOC, ...)"));
    // The step of an order the user may not read lists nothing, as an unknown one; of the
    // attachments only those the user may read.
    const Rights rights(ctx);
    const ObjKey order{ctx.schema.type(QStringLiteral("EO")), {task.keys.first()}};
    ObjKey from{ctx.schema.type(QStringLiteral("EO_ROUTE_STEP")), task.keys};
    bool stepHasAttachments = false;
    for (const QString& name : kAttachmentLinks)
        if (ctx.store.hasLinks(*ctx.schema.link(name), true, from, &rights.viewer())) stepHasAttachments = true;
    if (!stepHasAttachments) from = order;
    RevisionRule exact;
    exact.all = true;
    QList<Linked> rows;
    if (readableOrMissing(ctx, order)) rows = ctx.store.follow(*link, true, from, exact, false, rights.readable());
    sortLinkedByKey(rows);
    writeLinkedRows(ctx, rows, ctx.selectFields());
}

}  // namespace

// ---- links ---------------------------------------------------------------------------

// "SelkoQueryLinks", "SelkoItemCustomers", "GAIQueryGlobalAlternateItems" (and the
// providers' link lists): the objects at the other end of the link, whichever end the
// input object is.
void linkQuery(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    const QString id = linkId(ctx);
    if (id.isEmpty()) ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request names no link"));
    const RevisionRule rule = ctx.revisionRule(true);
    const Rights rights(ctx);
    QList<Linked> rows;
    if (readableOrMissing(ctx, key))
        for (const Schema::LinkUse& use : ctx.schema.linkUses(id, key.type->name))
            rows += ctx.store.follow(*use.def, use.forward, key, rule, false, rights.readable());
    sortLinkedByKey(rows);
    writeLinkedRows(ctx, rows, ctx.selectFields());
}

namespace {

// "SelkoWhereUsed": the parents holding a structure line to the object (or, for a file, the
// documents holding it), filtered by the revision option; then, level by level, the parents of
// those up to the top objects, nearest level first, each revision once (each object's parents
// asked once, so a structure that holds the same part twice, or a loop, ends); above the first
// level only parents of the row's own type (an assembly's assemblies, a document's documents:
// not the folders that file a document). A request that
// names a link (LINK1, as a folder of a multi-object tree sends it: the tree nests the levels
// itself, each parent's node with a folder of its own) gets the first level only.
void whereUsed(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    const RevisionRule rule = ctx.revisionRule(true);
    const bool oneLevel = !numberedChildren(ctx.call.objects, QStringLiteral("LINK")).isEmpty();
    QString id = linkId(ctx);
    const auto structureUses = [&](const QString& type) {
        QList<Schema::LinkUse> uses;
        for (const Schema::LinkUse& u : ctx.schema.linkUses(QStringLiteral("PARENT_LINKS"), type)) uses << u;
        return uses;
    };
    QList<Schema::LinkUse> uses;
    if (id.isEmpty() || id == QLatin1String("PARENT_LINKS") || id == QLatin1String("CHILD_LINKS")) {
        uses = structureUses(key.type->name);
        if (uses.isEmpty()) uses = ctx.schema.linkUses(QStringLiteral("RELATED_DOCS"), key.type->name);
    } else {
        for (const Schema::LinkUse& u : ctx.schema.linkUses(id, key.type->name))
            if (!u.forward) uses << u;
    }
    const Rights rights(ctx);
    const auto parentsOf = [&](const ObjKey& child, const QList<Schema::LinkUse>& childUses, const TypeDef* onlyType) {
        QList<Linked> found;
        for (const Schema::LinkUse& use : childUses)
            found += ctx.store.follow(*use.def, false, child, rule, use.def->name == QLatin1String("CHILD_LINKS"),
                                      rights.readable(), onlyType);
        sortLinkedByKey(found);
        return found;
    };
    QList<Linked> rows;
    if (readableOrMissing(ctx, key)) {
        QList<Linked> level = parentsOf(key, uses, nullptr);
        QSet<QString> asked{key.type->name + QLatin1Char('|') + key.keys.value(0)};
        QSet<QString> listed;
        while (!level.isEmpty()) {
            QList<Linked> next;
            for (Linked& parent : level) {
                const QString master = parent.obj.type->name + QLatin1Char('|') + parent.obj.key(0);
                const QString revision = master + QLatin1Char('|') + parent.obj.keyValues().join(QLatin1Char('|'));
                if (listed.contains(revision)) continue;
                listed.insert(revision);
                if (!oneLevel && !asked.contains(master)) {
                    asked.insert(master);
                    for (Linked& above : parentsOf(ObjKey{parent.obj.type, parent.obj.keyValues()},
                                                   structureUses(parent.obj.type->name), parent.obj.type))
                        next.append(std::move(above));
                }
                rows.append(std::move(parent));
            }
            sortLinkedByKey(next);
            level = std::move(next);
        }
    }
    writeLinkedRows(ctx, rows, ctx.selectFields());
}

// "SelkoPartList": one level of children, revisions resolved by mode and date.
void partList(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    const RevisionRule rule = ctx.revisionRule(false);
    QList<Linked> rows;
    if (readableOrMissing(ctx, key))
        rows = ctx.store.follow(*ctx.schema.link(QStringLiteral("CHILD_LINKS")), true, key, rule, false,
                                Rights(ctx).readable());
    sortByFindNumber(rows);
    writeLinkedRows(ctx, rows, ctx.selectFields());
}

// Conditions of "SelkoQueryLinkWithCondition" on one link row (alias l) and its far
// object (alias o).
class LinkConditions : public ConditionResolver {
public:
    LinkConditions(MethodContext& ctx, const LinkDef& link, const TypeDef& farType)
        : m_ctx(ctx), m_link(link), m_farType(farType) {}
    SqlExpr predicate(const Condition& c) override {
        const QDate today = m_ctx.today();
        if (c.category) {
            comparison(QStringLiteral("''"), FieldKind::Text, c.op, c.value, today);
            return {QStringLiteral("0"), {}};
        }
        const int dot = c.field.indexOf(QLatin1Char('.'));
        const QString prefix = dot > 0 ? m_ctx.schema.canonicalType(c.field.left(dot)) : QString();
        const QString name = c.field.mid(dot + 1);
        if (prefix == m_link.name || (!m_link.reverseName.isEmpty() && prefix == m_link.reverseName)) {
            if (const FieldDef* a = m_link.attr(name))
                return comparison(QStringLiteral("l.") + quoteIdent(a->name), a->kind, c.op, c.value, today);
        } else if (prefix == m_farType.name) {
            const FieldDef* f = m_farType.field(name);
            if (f && !f->hidden) return comparison(QStringLiteral("o.") + quoteIdent(f->name), f->kind, c.op, c.value, today);
        }
        return comparison(QStringLiteral("''"), FieldKind::Text, c.op, c.value, today);
    }

private:
    MethodContext& m_ctx;
    const LinkDef& m_link;
    const TypeDef& m_farType;
};

// "SelkoQueryLinkWithCondition": the link rows of the object over the link that satisfy
// the conditions (a leading "AND" reads as "").
void linkQueryWithCondition(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    const QString id = linkId(ctx);
    if (id.isEmpty()) ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request names no link"));
    const QList<Condition> conditions = readConditions(ctx.call.objects);
    const Rights rights(ctx);
    QList<Linked> rows;
    if (readableOrMissing(ctx, key))
        for (const Schema::LinkUse& use : ctx.schema.linkUses(id, key.type->name)) {
            rows += ctx.store.follow(*use.def, use.forward, key, RevisionRule{}, false,
                                     rights.readable([&](const TypeDef& farType) {
                                         LinkConditions resolver(ctx, *use.def, farType);
                                         return conditionsToSql(conditions, resolver);
                                     }));
        }
    sortLinkedByKey(rows);
    writeLinkedRows(ctx, rows, ctx.selectFields());
}

// ---- single answers ------------------------------------------------------------------


// "GetEffectiveDate": the revision's effectivity and the date a new structure space shows.
void getEffectiveDate(MethodContext& ctx) {
    const ObjKey key = ctx.requiredInObject();
    const QList<ObjRow> found = Rights(ctx).find(key);  // one the user may not read: not found
    const auto row = key.full() ? (found.isEmpty() ? std::nullopt : std::optional<ObjRow>(found.first()))
                                : ObjectStore::resolve(found, RevisionRule{});
    if (!row) ctx.notFound(key);
    const QString from = row->value(QStringLiteral("DATE_EFF_FROM"));
    const QString thru = row->value(QStringLiteral("DATE_EFF_THRU"));
    const QString todayIso = dateToIso(ctx.today());
    QString display = todayIso;
    if (!ctx.modeIsWip()) {
        if (!from.isEmpty() && from > todayIso) display = from;
        if (!from.isEmpty() && !thru.isEmpty() && thru < todayIso) display = from;
    }
    textElement(ctx.deResult, "DATE_DISPLAY", isoDateToWire(display));
    textElement(ctx.deResult, "DATE", isoDateToWire(display));
    textElement(ctx.deResult, "DATE_EFF_FROM", isoDateToWire(from));
    textElement(ctx.deResult, "DATE_EFF_THRU", isoDateToWire(thru));
}

// "GetUserProjects": the projects in which the user holds at least DESIGNER level (the ones an
// object can be authorised to or given to), or with <PARAMS><LEVEL>VIEWER</LEVEL></PARAMS>
// every project the user is a member of (the ones the session's project can change to).
void getUserProjects(MethodContext& ctx) {
    const TypeDef* project = ctx.schema.type(QStringLiteral("PROJECT"));
    const QString lowest = ctx.param("LEVEL").trimmed().toUpper();
    if (!lowest.isEmpty() && lowest != QLatin1String("VIEWER") && lowest != QLatin1String("DESIGNER"))
        ctx.fail(rc::ERROR, code::BadValue,
                 QStringLiteral("the LEVEL \"%1\" is neither VIEWER nor DESIGNER").arg(lowest));
    const bool anyMember = lowest == QLatin1String("VIEWER");
    RowsetWriter writer(ctx.deResult, ctx.fieldsOrDefault(*project));
    const RowValues values(writer.fields());
    Statement st = ctx.db.prepare(QStringLiteral("SELECT %1 FROM \"PROJECT\" o ORDER BY o.\"PROJECT_ID\"")
                                      .arg(project->columnList(QStringLiteral("o"))));
    while (st.step()) {
        ObjRow row;
        row.type = project;
        for (int i = 0; i < project->fields.size(); ++i) row.values << st.text(i);
        const QString level = ctx.auth.memberships.value(row.key(0));
        if (ctx.auth.admin || level == QLatin1String("DESIGNER") || level == QLatin1String("MANAGER") ||
            (anyMember && level == QLatin1String("VIEWER")))
            writer.addRow(values.values(&row));
    }
}

// "QueryObjectMappings": the routes whose template association fits the object's type
// (and the order type, when given); exactly "null" when none does.
void queryObjectMappings(MethodContext& ctx) {
    const QList<Numbered> inObjects = numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"));
    if (inObjects.isEmpty())
        ctx.fail(rc::ERROR, code::MissingPart, QStringLiteral("the request has no IN_OBJECT"));
    const ObjKey object = ctx.objectKey(inObjects.first().node);
    QString eoType;
    for (const Numbered& n : numberedChildren(ctx.call.objects, QStringLiteral("IN_OBJECT"))) {
        if (n.number < 1) continue;
        const pugi::xml_node e = childElement(n.node, "EO.EO_TYPE");
        if (e) eoType = elementText(e).trimmed();
    }
    const TypeDef* route = ctx.schema.type(QStringLiteral("ROUTE"));
    Statement st = ctx.db.prepare(QStringLiteral("SELECT %1 FROM \"TEMPLATE_ASSOCIATION\" t JOIN \"ROUTE\" o ON "
                                                 "o.\"ROUTE_ID\"=t.\"ROUTE_ID\" WHERE t.\"OBJECT_TYPE\"=? AND "
                                                 "(?='' OR t.\"EO_TYPE\"=?) ORDER BY t.\"ASSOCIATION_ID\"")
                                      .arg(route->columnList(QStringLiteral("o"))));
    st.bind(1, object.type->name).bind(2, eoType).bind(3, eoType);
    QList<ObjRow> rows;
    while (st.step()) {
        ObjRow row;
        row.type = route;
        for (int i = 0; i < route->fields.size(); ++i) row.values << st.text(i);
        rows << row;
    }
    if (rows.isEmpty()) {
        ctx.deResult.append_child(pugi::node_pcdata).set_value("null");
        return;
    }
    // The client reads the route from the first attribute and the order type from the second.
    QStringList fields{QStringLiteral("ROUTE.ROUTE_ID"), QStringLiteral("ROUTE.EO_TYPE")};
    fields += ctx.selectFields();
    RowsetWriter writer(ctx.deResult, fields);
    const RowValues values(writer.fields());
    for (const ObjRow& r : rows) writer.addRow(values.values(&r));
}

}  // namespace

void addQueryMethods(MethodTable& table) {
    table.insert(QStringLiteral("SelkoQueryEffectiveTree"), {&treeQuery});
    table.insert(QStringLiteral("SelkoQueryTreeEo"), {&treeQuery});
    table.insert(QStringLiteral("SelkoQuery"), {&selkoQuery});
    table.insert(QStringLiteral("QueryCollectionWorkspace"), {&queryCollection});
    table.insert(QStringLiteral("QueryTaskRelatedObjects"), {&queryTaskRelatedObjects});
    table.insert(QStringLiteral("SelkoQueryLinks"), {&linkQuery});
    table.insert(QStringLiteral("SelkoItemCustomers"), {&linkQuery});
    table.insert(QStringLiteral("GAIQueryGlobalAlternateItems"), {&linkQuery});
    table.insert(QStringLiteral("SelkoWhereUsed"), {&whereUsed});
    table.insert(QStringLiteral("SelkoPartList"), {&partList});
    table.insert(QStringLiteral("SelkoQueryLinkWithCondition"), {&linkQueryWithCondition});
    table.insert(QStringLiteral("GetEffectiveDate"), {&getEffectiveDate});
    table.insert(QStringLiteral("GetUserProjects"), {&getUserProjects});
    table.insert(QStringLiteral("QueryObjectMappings"), {&queryObjectMappings});
}

}  // namespace pdm
