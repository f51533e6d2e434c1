// A data set loaded into a database file: the load runs outside the log (WAL) when its
// connection is the only one and puts the file back into it, and makes the tables' own
// indexes again after the rows. Whatever the way, the file ends in the log's mode with every
// index, and a refused data set leaves the data and the indexes loaded before it.

#include "Database.h"
#include "Schema.h"
#include "SeedLoader.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

using pdm::Database;

namespace {

QString seedLoadQuery(Database& db, const QString& sql) {
    pdm::Statement st = db.prepare(sql);
    QStringList rows;
    while (st.step()) {
        QStringList columns;
        for (int i = 0; i < st.columnCount(); ++i) columns << st.text(i);
        rows << columns.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

// The indexes of the file with their definitions, and what the tables hold.
struct SeedLoadState {
    QString mode, indexes, items, lines;
};

SeedLoadState seedLoadState(Database& db) {
    return {seedLoadQuery(db, QStringLiteral("PRAGMA journal_mode")),
            seedLoadQuery(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' ORDER BY name")),
            seedLoadQuery(db, QStringLiteral("SELECT ITEM_KEY, REVISION, ITEM_NAME FROM ITEM ORDER BY ITEM_KEY, REVISION")),
            seedLoadQuery(db, QStringLiteral("SELECT FROM_K1, TO_K1, FIND_NO FROM L_CHILD_LINKS ORDER BY LINK_ID"))};
}

QString seedLoadWrite(const QTemporaryDir& dir, const QString& name, const QByteArray& rows) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write("<SEED>\n<PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"One\"/>\n" + rows + "</SEED>\n");
    return path;
}

QByteArray seedLoadItem(const char* key, const char* name) {
    return QByteArray("<ITEM ITEM_KEY=\"") + key + "\" REVISION=\"A\" ITEM_NAME=\"" + name +
           "\" STATUS=\"RELEASED\" DATE_EFF_FROM=\"01/01/2024\" PROJECT_ID=\"P1\"/>\n";
}

TEST(SeedLoad, TheFileEndsInTheLogsModeWithEveryIndexAndARefusedSetLeavesTheLoadedOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("seeded.sqlite"));
    const QString files = dir.filePath(QStringLiteral("files"));
    const QString good = seedLoadWrite(dir, QStringLiteral("good.xml"),
                                       seedLoadItem("P-1", "Pump") + seedLoadItem("P-2", "Shaft") +
                                           "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|P-1|A\" TO=\"ITEM|P-2\" FIND_NO=\"10\"/>\n");
    // A row of an unknown field after rows that went in: the whole load is refused.
    const QString refused = seedLoadWrite(dir, QStringLiteral("refused.xml"),
                                          seedLoadItem("Q-1", "Other") + "<ITEM ITEM_KEY=\"Q-2\" NO_SUCH_FIELD=\"x\"/>\n");
    ASSERT_FALSE(good.isEmpty());
    ASSERT_FALSE(refused.isEmpty());

    Database db(path);
    const pdm::Schema& schema = pdm::Schema::instance();
    for (const QString& sql : schema.ddl()) db.exec(sql);
    const SeedLoadState made = seedLoadState(db);
    ASSERT_EQ(made.mode, QStringLiteral("wal"));
    ASSERT_TRUE(made.indexes.contains(QStringLiteral("L_CHILD_LINKS_FIND"))) << made.indexes.toStdString();

    // The only connection (the server's start), then with another one open (a reload while
    // the workers' connections are open): the mode cannot change then, and the load runs in
    // the log.
    for (const bool otherConnection : {false, true}) {
        SCOPED_TRACE(otherConnection ? "another connection open" : "the only connection");
        std::optional<Database> other;
        if (otherConnection) {
            other.emplace(path);
            seedLoadQuery(*other, QStringLiteral("SELECT count(*) FROM ITEM"));
        }
        pdm::SeedLoader::load(db, schema, good, files, QDate(2025, 1, 1));
        const SeedLoadState loaded = seedLoadState(db);
        EXPECT_EQ(loaded.mode, QStringLiteral("wal"));
        EXPECT_EQ(loaded.indexes, made.indexes);
        EXPECT_EQ(loaded.items, QStringLiteral("P-1|A|Pump\nP-2|A|Shaft"));
        EXPECT_EQ(loaded.lines, QStringLiteral("P-1|P-2|10"));
        EXPECT_EQ(seedLoadQuery(db, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));

        EXPECT_THROW(pdm::SeedLoader::load(db, schema, refused, files, QDate(2025, 1, 1)), pdm::SeedError);
        const SeedLoadState after = seedLoadState(db);
        EXPECT_EQ(after.mode, QStringLiteral("wal"));
        EXPECT_EQ(after.indexes, made.indexes);
        EXPECT_EQ(after.items, loaded.items);
        EXPECT_EQ(after.lines, loaded.lines);
        if (other) {
            EXPECT_EQ(seedLoadQuery(*other, QStringLiteral("SELECT count(*) FROM ITEM")), QStringLiteral("2"));
        }
    }
}

// The rows' values are bound where the reader's piece holds them, never copied. A data set of
// 5 MB (two of the reader's pieces), its lines of two shapes of the same table interleaved:
// every value arrives whole, also across a piece's end, and the lines keep the data set's order
// (a line's id is its place). A duplicate key is refused as itself: the refusal gives its
// element's place in the file, not another row's.
TEST(SeedLoad, RowsKeepTheirValuesAndOrderAcrossPiecesAndARefusedRowIsNamed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kItems = 20000;
    const auto key = [](int n) { return QByteArray("B-") + QByteArray::number(n).rightJustified(6, '0'); };
    QByteArray rows, expectedItems, expectedLines;
    for (int n = 0; n < kItems; ++n) {
        rows += "<ITEM ITEM_KEY=\"" + key(n) + "\" REVISION=\"A\" ITEM_NAME=\"Name " + QByteArray::number(n) +
                "\" STATUS=\"RELEASED\" DATE_EFF_FROM=\"01/01/2024\" PROJECT_ID=\"P1\"/>\n";
        expectedItems += (n ? "\n" : "") + key(n) + "|Name " + QByteArray::number(n);
        if (n == 0) continue;
        // Every seventh line without a quantity: a shape of its own in the same table.
        const QByteArray quantity = n % 7 ? QByteArray::number(n % 13) : QByteArray();
        rows += "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|" + key(n / 10) + "|A\" TO=\"ITEM|" + key(n) + "\" FIND_NO=\"" +
                QByteArray::number(n) + "\"" + (n % 7 ? " QUANTITY=\"" + quantity + "\"" : QByteArray()) + "/>\n";
        expectedLines += (n > 1 ? "\n" : "") + key(n / 10) + "|" + key(n) + "|" + QByteArray::number(n) + "|" + quantity;
    }
    const QString large = seedLoadWrite(dir, QStringLiteral("large.xml"), rows);
    ASSERT_FALSE(large.isEmpty());
    ASSERT_GT(QFile(large).size(), qint64(4) << 20);

    Database db(dir.filePath(QStringLiteral("batches.sqlite")));
    const pdm::Schema& schema = pdm::Schema::instance();
    for (const QString& sql : schema.ddl()) db.exec(sql);
    pdm::SeedLoader::load(db, schema, large, dir.filePath(QStringLiteral("files")), QDate(2025, 1, 1));
    EXPECT_EQ(seedLoadQuery(db, QStringLiteral("SELECT ITEM_KEY, ITEM_NAME FROM ITEM ORDER BY ITEM_KEY")),
              QString::fromUtf8(expectedItems));
    EXPECT_EQ(seedLoadQuery(db, QStringLiteral("SELECT FROM_K1, TO_K1, FIND_NO, QUANTITY FROM L_CHILD_LINKS ORDER BY LINK_ID")),
              QString::fromUtf8(expectedLines));

    // The 51st item repeats the 11th.
    QByteArray twice;
    for (int n = 0; n < 100; ++n)
        twice += n == 50 ? seedLoadItem("B-000010", "Twin") : seedLoadItem(key(n).constData(), "Part");
    const QString refused = seedLoadWrite(dir, QStringLiteral("twice.xml"), twice);
    ASSERT_FALSE(refused.isEmpty());
    QFile text(refused);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const qsizetype twin = text.readAll().indexOf("<ITEM ITEM_KEY=\"B-000010\" REVISION=\"A\" ITEM_NAME=\"Twin\"");
    ASSERT_GT(twin, 0);
    try {
        pdm::SeedLoader::load(db, schema, refused, dir.filePath(QStringLiteral("files")), QDate(2025, 1, 1));
        ADD_FAILURE() << "a data set with a key twice was loaded";
    } catch (const pdm::SeedError& e) {
        const QString message = QString::fromUtf8(e.what());
        const QRegularExpressionMatch at = QRegularExpression(QStringLiteral("offset (\\d+), <ITEM>")).match(message);
        ASSERT_TRUE(at.hasMatch()) << e.what();
        EXPECT_GE(at.captured(1).toLongLong(), twin) << e.what();
        EXPECT_LE(at.captured(1).toLongLong(), twin + 1) << e.what();
        EXPECT_TRUE(message.contains(QLatin1String("UNIQUE"))) << e.what();
    }
    // The refused set left the loaded one.
    EXPECT_EQ(seedLoadQuery(db, QStringLiteral("SELECT count(*) FROM ITEM")), QString::number(kItems));
}

// Rows of one type whose attributes differ from the row before (another order, one fewer, one
// more) each go in by their own names, and a link's ID, FROM and TO are read in any letter case.
TEST(SeedLoad, EachRowGoesInByItsOwnAttributesAndALinksOwnNamesInAnyCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = seedLoadWrite(
        dir, QStringLiteral("shapes.xml"),
        "<ITEM ITEM_KEY=\"S-1\" REVISION=\"A\" ITEM_NAME=\"First\" PROJECT_ID=\"P1\"/>\n"
        "<ITEM REVISION=\"B\" ITEM_KEY=\"S-2\" PROJECT_ID=\"P1\"/>\n"  // another order, no name
        "<ITEM ITEM_KEY=\"S-3\" REVISION=\"A\" ITEM_NAME=\"Third\" PROJECT_ID=\"P1\"/>\n"
        "<ITEM ITEM_KEY=\"S-4\" REVISION=\"A\" ITEM_NAME=\"Fourth\"/>\n"  // the first names but one
        "<ITEM ITEM_KEY=\"S-5\" REVISION=\"A\" ITEM_NAME=\"Fifth\" PROJECT_ID=\"P1\" STATUS=\"RELEASED\"/>\n"
        "<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|S-1|A\" TO=\"ITEM|S-2\" FIND_NO=\"10\"/>\n"
        "<LINK id=\"CHILD_LINKS\" from=\"ITEM|S-1|A\" to=\"ITEM|S-3\" FIND_NO=\"20\"/>\n"
        "<LINK iD=\"CHILD_LINKS\" From=\"ITEM|S-3|A\" tO=\"ITEM|S-4\" FIND_NO=\"30\"/>\n");
    ASSERT_FALSE(path.isEmpty());
    Database db(dir.filePath(QStringLiteral("shapes.sqlite")));
    const pdm::Schema& schema = pdm::Schema::instance();
    for (const QString& sql : schema.ddl()) db.exec(sql);
    pdm::SeedLoader::load(db, schema, path, dir.filePath(QStringLiteral("files")), QDate(2025, 1, 1));
    EXPECT_EQ(seedLoadQuery(db, QStringLiteral("SELECT ITEM_KEY, REVISION, ITEM_NAME, PROJECT_ID, STATUS FROM ITEM ORDER BY ITEM_KEY")),
              QStringLiteral("S-1|A|First|P1|\nS-2|B||P1|\nS-3|A|Third|P1|\nS-4|A|Fourth||\nS-5|A|Fifth|P1|RELEASED"));
    EXPECT_EQ(seedLoadQuery(db, QStringLiteral("SELECT FROM_K1, FROM_K2, TO_K1, FIND_NO FROM L_CHILD_LINKS ORDER BY LINK_ID")),
              QStringLiteral("S-1|A|S-2|10\nS-1|A|S-3|20\nS-3|A|S-4|30"));
}

}  // namespace
