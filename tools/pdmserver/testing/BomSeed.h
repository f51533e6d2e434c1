#pragma once
// The generated data set of the benchmarks: 100,000 items in a ten-level bill of material
// under the root B-000000 (project P1, user "bench"), and an item with 2,000 supplier links.
//   level 0   the root; level 1 ten assemblies; the first of them (the hub, B-000001) has
//             1,000 parts; the other nine branch three ways (four on the last level) down to
//             level 9, until the set holds 100,000 items; one part (the bolt, the last item)
//             is used by 1,000 assemblies of level 7.
// With `flatStructure` n > 1 a second structure of exactly n items is added under its own
// root (flatRootKey()): 49 assemblies of about a hundred parts each. With `openParents` n > 0,
// n work-in-progress assemblies (openParentKey(1..n), status UNDEFINED) are added, each with
// kOpenParentLines lines to the first of the hub's parts (find numbers 10, 20, ...), for the
// changes of a structure. The server benchmarks use the set without either.

#include <QByteArray>
#include <QString>

namespace pdmtest {

struct BomSeed {
    static constexpr int kItems = 100000;
    static constexpr int kLevels = 10;
    static constexpr int kHubChildren = 1000;
    static constexpr int kBoltUsers = 1000;
    static constexpr int kSupplierLinks = 2000;
    static constexpr const char* kSupplierItem = "SUP-ITEM";
    static constexpr int kOpenParentLines = 500;

    static QString itemKey(int n);      // "B-000123"
    static QString supplierKey(int n);  // "S-000123"
    static QString flatRootKey() { return QStringLiteral("F-ROOT"); }
    static QString openParentKey(int n) { return QStringLiteral("W-HUB-%1").arg(n); }

    // The seed document; `passwordHash` is the stored hash of the user's password
    // ("bench-pw"), as the server's password hashing writes it.
    static QByteArray generate(const QByteArray& passwordHash, int flatStructure = 0, int openParents = 0);
};

}  // namespace pdmtest
