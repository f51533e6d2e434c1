#include "StructureSeed.h"

#include <algorithm>
#include <vector>

namespace pdm {

namespace {


void seedItem(QByteArray& xml, const QByteArray& key, const QByteArray& name, const char* itemClass) {
    xml += "<ITEM ITEM_KEY=\"" + key + "\" REVISION=\"A\" ITEM_NAME=\"" + name + "\" STATUS=\"RELEASED\" ITEM_CLASS=\"" +
           itemClass + "\" GENERIC=\"No\" DATE_EFF_FROM=\"01/01/2024\" DATE_EFF_THRU=\"FOREVER\" CREATE_DATE=\"10/01/2023\" "
           "PROJECT_ID=\"" + StructureSeed::kProject + "\" UNIT=\"PCS\"/>\n";
}

void seedLine(QByteArray& xml, const QByteArray& parent, const QByteArray& child, int findNo) {
    xml += "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|" + parent + "|A\" TO=\"ITEM|" + child + "\" FIND_NO=\"" +
           QByteArray::number(findNo) + "\" QUANTITY=\"1\" AS_REQUIRED=\"No\"/>\n";
}

// The rows a structure of that many children per assembly holds, filled level by level as
// append fills it (the hub's parts have no children), up to `limit`.
qint64 seedCapacity(int fanout, int hub, int levels, qint64 limit) {
    qint64 held = 1, width = 1;  // the root
    for (int depth = 1; depth < levels && held < limit; ++depth) {
        qint64 next = width * fanout;
        if (depth == 2 && hub > 0) next += hub - fanout;  // the first assembly holds the hub
        held += next;
        width = depth == 2 && hub > 0 ? next - hub : next;
    }
    return held;
}

// The smallest number of children per assembly with which the levels hold `rows` rows.
int seedFanout(int rows, int hub, int levels) {
    int fanout = 2;
    while (seedCapacity(fanout, hub, levels, rows) < rows) ++fanout;
    return fanout;
}

}  // namespace

QByteArray StructureSeed::itemKey(const QByteArray& prefix, int n) {
    return prefix + '-' + QByteArray::number(n).rightJustified(6, '0');
}

StructureSeed::Shape StructureSeed::shape(int rows) {
    rows = std::max(1, rows);
    Shape s;
    s.repeats = rows / 100;                                   // further uses of standard parts
    s.hub = rows >= 20 ? std::min(kMaxHub, rows / 10) : 0;  // parts of the first assembly
    const int items = rows - s.repeats;                       // rows of items used once
    s.fanout = seedFanout(items, s.hub, kLevels);
    s.rootChildren = std::min(s.fanout, items - 1);
    return s;
}

namespace {

// The one walk over a structure's shape: its items, lines and documents appended to `*xml`, or,
// with no text (xml null), only counted. append and treeRows both come here, so the count is
// always that of the text.
int walkStructure(QByteArray* xml, int rows, const QByteArray& prefix) {
    constexpr const char* kProject = StructureSeed::kProject;
    constexpr int kLevels = StructureSeed::kLevels;
    rows = std::max(1, rows);
    const StructureSeed::Shape form = StructureSeed::shape(rows);
    const int repeats = form.repeats;
    const int standardParts = std::clamp(repeats / 50, 1, 20);
    const int hub = form.hub;
    const int items = rows - repeats;  // rows of items used once
    const int fanout = form.fanout;

    int count = 0;
    const auto addItem = [&](const char* itemClass, const char* name) {
        const int n = count++;
        if (!xml) return n;
        seedItem(*xml, StructureSeed::itemKey(prefix, n), name + QByteArray::number(n), itemClass);
        if (n > 0 && n % 25 == 0) {
            const QByteArray doc = prefix + "-D" + QByteArray::number(n).rightJustified(6, '0');
            *xml += "<DOC DOC_KEY=\"" + doc + "\" REVISION=\"A\" DOC_NAME=\"Drawing of item " + QByteArray::number(n) +
                   "\" STATUS=\"RELEASED\" ORIGINATING_APP=\"CAD\" DATE_EFF_FROM=\"01/01/2024\" DATE_EFF_THRU=\"FOREVER\" "
                   "CREATE_DATE=\"10/01/2023\" PROJECT_ID=\"" + kProject + "\" DOC_TYPE=\"DRAWING\"/>\n";
            *xml += "<LINK ID=\"RELATED_DOC\" FROM=\"ITEM|" + StructureSeed::itemKey(prefix, n) + "|A\" TO=\"DOC|" + doc + "\"/>\n";
        }
        return n;
    };

    addItem("ASSEMBLY", "Product ");
    std::vector<int> level{0};
    std::vector<int> parents;  // the assemblies that got children, in the order made
    for (int depth = 1; depth < kLevels && count < items; ++depth) {
        std::vector<int> next;
        for (const int parent : level) {
            const bool isHub = depth == 2 && parent == 1 && hub > 0;
            const int children = isHub ? hub : fanout;
            for (int i = 0; i < children && count < items; ++i) {
                const bool leaf = isHub || depth == kLevels - 1;
                const int child = addItem(leaf ? "PART" : "ASSEMBLY", leaf ? "Part " : "Assembly ");
                if (xml) seedLine(*xml, StructureSeed::itemKey(prefix, parent), StructureSeed::itemKey(prefix, child), 10 * (i + 1));
                if (i == 0) parents.push_back(parent);
                if (!leaf) next.push_back(child);
            }
        }
        level = std::move(next);
    }

    // Standard parts, each used by many assemblies (the deepest first), one row per use.
    int used = 0;
    if (repeats > 0) {
        std::vector<QByteArray> standard;
        for (int s = 0; s < standardParts && xml; ++s) {
            standard.push_back(prefix + "-S" + QByteArray::number(s).rightJustified(2, '0'));
            seedItem(*xml, standard.back(), "Standard part " + QByteArray::number(s), "STD");
        }
        const int owners = int(parents.size());
        for (int r = 0; r < repeats && r / owners < standardParts; ++r) {
            const int parent = parents[size_t(owners - 1 - r % owners)];
            const int s = r / owners;
            if (xml) seedLine(*xml, StructureSeed::itemKey(prefix, parent), standard[size_t(s)], 900 + 10 * s);
            ++used;
        }
    }
    return count + used;
}

}  // namespace

int StructureSeed::append(QByteArray& xml, int rows, const QByteArray& prefix) { return walkStructure(&xml, rows, prefix); }

int StructureSeed::treeRows(int rows) { return walkStructure(nullptr, rows, QByteArray()); }

QByteArray StructureSeed::generate(const QList<int>& rows, const QList<StructureSeedUser>& users) {
    QByteArray xml = "<SEED>\n<PROJECT PROJECT_ID=\"" + QByteArray(kProject) + "\" PROJECT_NAME=\"Generated structures\"/>\n";
    // Room for the text at once (some 350 bytes a row), and the end appended in place: grown
    // step by step and copied once more at the end, a million rows' text was as many page
    // faults again as its pages.
    qsizetype expected = 0;
    for (const int n : rows) expected += 360 * qsizetype(std::max(1, n));
    xml.reserve(xml.size() + expected + 1024 * users.size());
    for (const StructureSeedUser& user : users) {
        xml += "<USERS USER_NAME=\"" + user.name + "\" FULL_NAME=\"" + user.name + " Generated\" USER_TYPE=\"DESIGNER\" "
               "PASSWORD_HASH=\"" + user.passwordHash + "\"/>\n";
        xml += "<PROJECT_MEMBER PROJECT_ID=\"" + QByteArray(kProject) + "\" USER_NAME=\"" + user.name +
               "\" AUTH_LEVEL=\"DESIGNER\"/>\n";
    }
    for (int i = 0; i < rows.size(); ++i) append(xml, rows.at(i), "G" + QByteArray::number(i + 1));
    xml += "</SEED>\n";
    return xml;
}

}  // namespace pdm
