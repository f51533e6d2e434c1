#pragma once
// Generated item structures in the data-set format (README, "Data sets"), for measuring the
// client and the server with structures of any size: `pdmserver --generate-structure N` prints
// a data set, and the benchmarks load several structures into one server.
//
// A structure of n rows (every use of an item is a row, as a tree shows it) has the shape of a
// product's bill of material:
//   - a root assembly and up to five levels below it, every assembly with the same number of
//     children (the smallest that holds the rows), filled level by level;
//   - a hub: the first assembly of level 1 has n / 10 parts (at most 1,000) right below it;
//   - repeated parts: standard parts (one per 50 uses, at most 20) each used by many assemblies,
//     one row per use, n / 100 rows in all;
//   - documents: every 25th item has a drawing (DOC, linked as "RELATED_DOC"), which the item
//     structure does not show.
// Items are released, effective from 01/01/2024 for ever. Keys: "<prefix>-000000" (the root),
// "<prefix>-000001" on; standard parts "<prefix>-S00"; documents "<prefix>-D000025".
// The same arguments give the same text.

#include <QByteArray>
#include <QList>
#include <QString>

namespace pdm {

struct StructureSeedUser {
    QByteArray name;          // also the full name's first word
    QByteArray passwordHash;  // the stored form (pdm::hashPassword)
};

class StructureSeed {
public:
    static constexpr int kLevels = 6;  // the root and five levels below it
    static constexpr int kMaxHub = 1000;
    static constexpr const char* kProject = "P100";

    static QByteArray rootKey(const QByteArray& prefix) { return prefix + "-000000"; }
    // The key of the n-th item made ("<prefix>-000001": the root's first child, the hub).
    static QByteArray itemKey(const QByteArray& prefix, int n);

    // The shape of a structure of `rows` rows: the children of every assembly, the hub's parts
    // (0: no hub), the further uses of standard parts.
    struct Shape {
        int fanout = 0;
        int hub = 0;
        int repeats = 0;
        int rootChildren = 0;  // the rows of the first level
    };
    static Shape shape(int rows);

    // The items, lines and documents of one structure of `rows` rows (at least 1), appended to
    // `xml`, owned by the project kProject. Returns the number of rows its tree shows.
    static int append(QByteArray& xml, int rows, const QByteArray& prefix);
    // The number of rows append's structure of `rows` rows shows in its tree, without its text
    // (append's own count, from the same walk).
    static int treeRows(int rows);

    // A whole data set: the project kProject ("Generated structures"), the users (designers,
    // members of the project) and one structure per entry of `rows`, the first with the prefix
    // "G1", the second "G2", and so on.
    static QByteArray generate(const QList<int>& rows, const QList<StructureSeedUser>& users);
};

}  // namespace pdm
