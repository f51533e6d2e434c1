/*
 * Builds the benchmark data set as one XML string, with no randomness, so equal arguments give
 * equal bytes. The main structure grows level by level, each level's new items becoming the
 * parents of the next, and the running item count doubles as the next item number. The supplier
 * item, the optional flat structure and the optional open assemblies follow and are not part of
 * that count. The open assemblies link to hub parts by number, so they depend on the numbering of
 * the main structure.
 */
#include "BomSeed.h"

#include <QList>

#include <algorithm>

namespace pdmtest {

QString BomSeed::itemKey(int n) { return QStringLiteral("B-%1").arg(n, 6, 10, QLatin1Char('0')); }

QString BomSeed::supplierKey(int n) { return QStringLiteral("S-%1").arg(n, 6, 10, QLatin1Char('0')); }

// `passwordHash` goes into a quoted attribute unescaped, so it must hold no double quote,
// ampersand or less-than sign.
QByteArray BomSeed::generate(const QByteArray& passwordHash, int flatStructure, int openParents) {
    QByteArray xml = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"Bench\"/>";
    xml += "<USERS USER_NAME=\"bench\" FULL_NAME=\"Bench User\" USER_TYPE=\"DESIGNER\" PASSWORD_HASH=\"" + passwordHash + "\"/>";
    xml += "<PROJECT_MEMBER PROJECT_ID=\"P1\" USER_NAME=\"bench\" AUTH_LEVEL=\"DESIGNER\"/>";
    auto addItemKey = [&](const QByteArray& key, const QByteArray& name, const char* cls) {
        xml += "<ITEM ITEM_KEY=\"" + key + "\" REVISION=\"A\" ITEM_NAME=\"" + name + "\" STATUS=\"RELEASED\" ITEM_CLASS=\"" +
               cls + "\" DATE_EFF_FROM=\"01/01/2024\" DATE_EFF_THRU=\"FOREVER\" PROJECT_ID=\"P1\"/>";
    };
    auto addLineKeys = [&](const QByteArray& parent, const QByteArray& child, int findNo) {
        // The FROM end names the parent with its revision A, the TO end names the child by key
        // alone.
        xml += "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|" + parent + "|A\" TO=\"ITEM|" + child + "\" FIND_NO=\"" +
               QByteArray::number(findNo) + "\" QUANTITY=\"1\"/>";
    };
    int count = 0;
    auto addItem = [&](int n, const char* cls) {
        addItemKey(itemKey(n).toUtf8(), "Generated item " + QByteArray::number(n), cls);
        ++count;
    };
    auto addLine = [&](int parent, int child, int findNo) {
        addLineKeys(itemKey(parent).toUtf8(), itemKey(child).toUtf8(), findNo);
    };
    addItem(0, "ASSEMBLY");
    QList<int> level{0};
    QList<int> levelSeven;
    // Levels 0 to 8 take 30,522 items: the root, 10, the hub's 1,000 with 27 others, then 81, 243,
    // 729, 2,187, 6,561 and 19,683. The last level is cut short by the item limit.
    for (int depth = 1; depth < kLevels && count < kItems; ++depth) {
        QList<int> next;
        for (int parent : level) {
            int fanout = depth == 1 ? 10 : (depth == kLevels - 1 ? 4 : 3);
            if (depth == 2 && parent == 1) fanout = kHubChildren;
            // Stopping at kItems - 1 leaves one number for the bolt. The last level therefore gets
            // 69,477 parts: 17,369 parents have four, the next has one and the rest have none.
            for (int i = 0; i < fanout && count < kItems - 1; ++i) {
                const int child = count;
                addItem(child, depth == kLevels - 1 ? "PART" : "ASSEMBLY");
                addLine(parent, child, 10 * (i + 1));
                if (!(depth == 2 && parent == 1)) next << child;  // the hub's parts stay leaves
            }
        }
        if (depth == 7) levelSeven = next;
        level = next;
    }
    // The bolt takes the next free number, 99999, which brings the count to exactly kItems.
    const int bolt = count;
    addItem(bolt, "STD");
    for (int i = 0; i < kBoltUsers && i < levelSeven.size(); ++i) addLine(levelSeven[i], bolt, 999);
    // An item with 2,000 suppliers, each link with all eleven attributes.
    xml += "<ITEM ITEM_KEY=\"" + QByteArray(kSupplierItem) +
           "\" REVISION=\"A\" ITEM_NAME=\"Widely sourced part\" STATUS=\"RELEASED\" ITEM_CLASS=\"PART\" "
           "DATE_EFF_FROM=\"01/01/2024\" DATE_EFF_THRU=\"FOREVER\" PROJECT_ID=\"P1\"/>";
    for (int i = 0; i < kSupplierLinks; ++i) {
        const QByteArray id = supplierKey(i).toUtf8();
        xml += "<SUPPLIER SUPPLIER_ID=\"" + id + "\" DESCRIPTION=\"Supplier " + QByteArray::number(i) + "\"/>";
        // Catalogue numbers repeat every 50 links and priorities run from 1 to 5: link 57 has
        // MPN-7, V-57 and priority 3. The comment text is written already escaped, since nothing
        // escapes it later.
        xml += "<LINK ID=\"ITEM_SUPPLIERS\" FROM=\"ITEM|" + QByteArray(kSupplierItem) + "\" TO=\"SUPPLIER|" + id +
               "\" MANUF_ID=\"M-1\" MANUF_CAT_NO=\"MPN-" + QByteArray::number(i % 50) + "\" VENDOR_CAT_NO=\"V-" +
               QByteArray::number(i) + "\" PRIORITY=\"" + QByteArray::number(i % 5 + 1) +
               "\" DATE_EFF_FROM=\"01/01/2024\" DATE_EFF_THRU=\"FOREVER\" COMMENTS=\"Lead time &lt;4 weeks\" "
               "COMPLIANCE_STATUS=\"Compliant\" CERTIFIED_DATE=\"03/15/2024\" DIRECTIVE_CMNT=\"RoHS\" "
               "EXEMPTION_REASON=\"\"/>";
    }
    // The second structure: the root, 49 assemblies, and the parts spread over them.
    if (flatStructure > 1) {
        const QByteArray root = flatRootKey().toUtf8();
        addItemKey(root, "Flat structure", "ASSEMBLY");
        // For 5,000 items this gives 49 assemblies and 4,950 parts, which with the root make
        // 5,000. For 10 it gives 9 assemblies and no parts.
        const int assemblies = std::min(49, flatStructure - 1);
        const int parts = flatStructure - 1 - assemblies;
        for (int a = 0; a < assemblies; ++a) {
            const QByteArray key = "F-A" + QByteArray::number(a).rightJustified(3, '0');
            addItemKey(key, "Flat assembly " + QByteArray::number(a), "ASSEMBLY");
            addLineKeys(root, key, 10 * (a + 1));
        }
        for (int p = 0; p < parts; ++p) {
            const QByteArray key = "F-P" + QByteArray::number(p).rightJustified(5, '0');
            addItemKey(key, "Flat part " + QByteArray::number(p), "PART");
            // Parts are dealt out in turn, and the find number rises by 10 with each round: part
            // 50 goes to F-A001 with find number 20. `assemblies` is at least 1 here, because
            // flatStructure is above 1.
            addLineKeys("F-A" + QByteArray::number(p % assemblies).rightJustified(3, '0'), key, 10 * (p / assemblies + 1));
        }
    }
    // Work-in-progress assemblies over the hub's parts (items 11 on, leaves of the hub).
    for (int n = 1; n <= openParents; ++n) {
        const QByteArray key = openParentKey(n).toUtf8();
        xml += "<ITEM ITEM_KEY=\"" + key + "\" REVISION=\"A\" ITEM_NAME=\"Open assembly " + QByteArray::number(n) +
               "\" STATUS=\"UNDEFINED\" ITEM_CLASS=\"ASSEMBLY\" PROJECT_ID=\"P1\"/>";
        // The 500 lines use items 11 to 510, well inside the hub's range of 11 to 1010. All open
        // assemblies share these same parts.
        for (int i = 0; i < kOpenParentLines; ++i) addLineKeys(key, itemKey(11 + i).toUtf8(), 10 * (i + 1));
    }
    return xml + "</SEED>";
}

}  // namespace pdmtest
