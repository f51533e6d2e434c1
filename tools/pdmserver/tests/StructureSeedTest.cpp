// The generated item structures (StructureSeed): the data set of `--generate-structure` loads,
// its structure's tree answers exactly the rows the generator counted, with the shape the
// benchmarks rely on (a hub of parts, standard parts used many times, documents, a few
// levels), and the same arguments give the same text.

#include "ServerFixture.h"
#include "StructureSeed.h"

#include "PasswordHash.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace pdmtest;

namespace {

int seedCount(const QByteArray& xml, const QString& pattern) {
    int n = 0;
    for (auto it = QRegularExpression(pattern).globalMatch(QString::fromUtf8(xml)); it.hasNext(); it.next()) ++n;
    return n;
}

// The generated structure's lines by the parent's key: (find number, the child's key).
QHash<QString, QList<QPair<int, QString>>> linesByParent(const QByteArray& seed) {
    QHash<QString, QList<QPair<int, QString>>> lines;
    const QRegularExpression line(QStringLiteral("ID=\"CHILD_LINKS\" FROM=\"ITEM\\|([^|]+)\\|A\" TO=\"ITEM\\|([^\"]+)\" FIND_NO=\"(\\d+)\""));
    for (auto it = line.globalMatch(QString::fromUtf8(seed)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        lines[m.captured(1)].append({m.captured(3).toInt(), m.captured(2)});
    }
    return lines;
}

// Every level of the released tree below the generated root G1-000000 with the fields given, as
// "gen" reads it from a server of its own loaded with `seed`; empty, and a failure, without one.
QByteArray releasedTree(const QByteArray& seed, const QStringList& fields) {
    QTemporaryDir dir;
    TestServer server;
    TestServer::Options options;
    options.seed = TestServer::writeSeed(dir.filePath(QStringLiteral("seed.xml")), seed);
    if (options.seed.isEmpty() || !server.start(options)) {
        ADD_FAILURE() << "the server did not start with the data set: " << server.errorString().toStdString();
        return {};
    }
    const QString session = server.login(QStringLiteral("gen"), QStringLiteral("gen-pw"), QStringLiteral("P100"));
    if (session.isEmpty()) {
        ADD_FAILURE() << "gen could not log in";
        return {};
    }
    return server.call(request(
        sessionInfo(session), QStringLiteral("SelkoQueryEffectiveTree"),
        "<OBJECTS>" + selectFields(fields) + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"G1-000000", "A"}) +
            "</OBJECTS>",
        params({{"Mode", "RELEASED"}, {"Date", ""}, {"Levels", "0"}, {"CheckLastLevel", "Yes"}, {"IsRoot", "Yes"},
                {"LINK_CRITERIA", ""}})));
}

}  // namespace

TEST(StructureSeedTest, TheTreeOfAGeneratedStructureHasTheRowsCountedAndItsShape) {
    struct Case {
        int rows;
        int hub;       // parts right below the hub
        int standard;  // rows that are further uses of standard parts
    };
    const Case cases[] = {{100, 10, 1}, {1000, 100, 10}, {10000, 1000, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        QByteArray one;
        EXPECT_EQ(pdm::StructureSeed::append(one, c.rows, "T"), c.rows);
        QByteArray again;
        pdm::StructureSeed::append(again, c.rows, "T");
        EXPECT_EQ(one, again);
        EXPECT_EQ(seedCount(one, QStringLiteral("FROM=\"ITEM\\|T-000001\\|A\"")), c.hub);
        EXPECT_EQ(seedCount(one, QStringLiteral("TO=\"ITEM\\|T-S\\d\\d\"")), c.standard);
        EXPECT_EQ(seedCount(one, QStringLiteral("<DOC ")), seedCount(one, QStringLiteral("ID=\"RELATED_DOC\"")));
        EXPECT_GE(seedCount(one, QStringLiteral("<DOC ")), c.rows / 30);
    }
    // The count without the text is the text's, also where the shape does not reach the rows asked for.
    for (const int rows : {0, 1, 7, 20, 99, 12345}) {
        QByteArray text;
        EXPECT_EQ(pdm::StructureSeed::treeRows(rows), pdm::StructureSeed::append(text, rows, "C")) << rows;
    }
    // 100,000 rows: the hub stops at 1,000 parts.
    QByteArray large;
    EXPECT_EQ(pdm::StructureSeed::append(large, 100000, "L"), 100000);
    EXPECT_EQ(pdm::StructureSeed::treeRows(1000000), 1000000);
    EXPECT_EQ(seedCount(large, QStringLiteral("FROM=\"ITEM\\|L-000001\\|A\"")), pdm::StructureSeed::kMaxHub);

    // Loaded into the server: the whole tree of the 1,000-row structure answers 1,000 rows,
    // at most six levels deep, with standard parts standing in several rows.
    QTemporaryDir dir;
    const QByteArray seed = pdm::StructureSeed::generate(
        {100, 1000}, {{"gen", pdm::hashPassword(QStringLiteral("gen-pw"), 1000).toUtf8()}});
    TestServer server;
    TestServer::Options options;
    options.seed = TestServer::writeSeed(dir.filePath(QStringLiteral("generated.xml")), seed);
    ASSERT_FALSE(options.seed.isEmpty());
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString session = server.login(QStringLiteral("gen"), QStringLiteral("gen-pw"), QStringLiteral("P100"));
    ASSERT_FALSE(session.isEmpty());
    const QByteArray reply = server.call(request(
        sessionInfo(session), QStringLiteral("SelkoQueryEffectiveTree"),
        "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "ITEM.REVISION"}) +
            inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"G2-000000", "A"}) + "</OBJECTS>",
        params({{"Mode", "RELEASED"}, {"Date", ""}, {"Levels", "0"}, {"CheckLastLevel", "Yes"}, {"IsRoot", "Yes"},
                {"LINK_CRITERIA", ""}})));
    ASSERT_EQ(resultOf(reply), "OK") << reply.left(400).toStdString();
    const QList<QStringList> rows = replyRows(reply);
    EXPECT_EQ(rows.size(), 1000);
    int deepest = 0, standardRows = 0;
    for (const QStringList& row : rows) {
        for (const QString& field : row) {
            if (field.startsWith("FLAGS.LEVEL="))
                deepest = std::max(deepest, field.mid(12).toInt());
            if (field.startsWith("ITEM.ITEM_KEY=G2-S"))
                ++standardRows;
        }
    }
    EXPECT_EQ(deepest, pdm::StructureSeed::kLevels - 1);
    EXPECT_EQ(standardRows, 10);

    // One level below the root (as a node's expansion asks): the root's assemblies, each
    // flagged as having children of its own.
    const QByteArray level = server.call(request(
        sessionInfo(session), QStringLiteral("SelkoQueryEffectiveTree"),
        "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "FLAGS.HAS_CHILDREN"}) +
            inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"G2-000000", "A"}) + "</OBJECTS>",
        params({{"Mode", "RELEASED"}, {"Date", ""}, {"Levels", "2"}, {"CheckLastLevel", "Yes"}, {"IsRoot", "Yes"},
                {"LINK_CRITERIA", ""}})));
    ASSERT_EQ(resultOf(level), "OK") << level.left(400).toStdString();
    const QList<QStringList> levelRows = replyRows(level);
    ASSERT_EQ(levelRows.size(), 1 + pdm::StructureSeed::shape(1000).rootChildren);
    for (const QStringList& row : levelRows)
        EXPECT_TRUE(row.contains(QStringLiteral("FLAGS.HAS_CHILDREN=1"))) << row.join(QStringLiteral(", ")).toStdString();

    // The server prints the same kind of data set on its command line.
    QProcess generator;
    generator.start(TestServer::executable(), {QStringLiteral("--generate-structure"), QStringLiteral("100")});
    ASSERT_TRUE(generator.waitForFinished(30000));
    EXPECT_EQ(generator.exitCode(), 0);
    const QByteArray printed = generator.readAllStandardOutput();
    EXPECT_TRUE(printed.contains("USER_NAME=\"anna\"")) << printed.left(300).toStdString();
    EXPECT_TRUE(printed.contains("ITEM_KEY=\"G1-000098\""));
    EXPECT_FALSE(printed.contains("ITEM_KEY=\"G1-000099\""));  // 99 items and one further use of a standard part
}

// The local alternates of a line show in its row in every family of a large tree: the first
// families are asked for them one by one, the later ones only where the parent has alternates
// at all. Two alternates: one in the family the tree
// reaches third (the first line of the root's second assembly, after the root's and the hub's),
// one in the family it reaches last (its last line followed down from the root), far past them.
TEST(StructureSeedTest, LocalAlternatesShowInTheFirstAndTheLastFamilyOfALargeTree) {
    QByteArray seed = pdm::StructureSeed::generate({1000}, {{"gen", pdm::hashPassword(QStringLiteral("gen-pw"), 1000).toUtf8()}});
    // The lines by parent, in find-number order.
    QHash<QString, QList<QPair<int, QString>>> lines = linesByParent(seed);
    QString parent = QStringLiteral("G1-000000");
    QPair<int, QString> last;
    while (lines.contains(parent)) {
        QList<QPair<int, QString>>& kids = lines[parent];
        std::sort(kids.begin(), kids.end());
        last = kids.last();
        if (!lines.contains(last.second)) break;
        parent = last.second;
    }
    ASSERT_GT(lines.size(), 100) << "families enough to pass the ones asked one by one";
    const auto alternate = [](const QString& from, int findNo, const QString& child, const QString& to) {
        return QStringLiteral("<LINK ID=\"ALTERNATE_LOCAL_ITEM\" FROM=\"ITEM|%1|A\" TO=\"ITEM|%2\" FIND_NO=\"%3\" CHILD_ITEM=\"%4\"/>\n")
            .arg(from, to, QString::number(findNo), child)
            .toUtf8();
    };
    QList<QPair<int, QString>>& second = lines[QStringLiteral("G1-000002")];
    ASSERT_FALSE(second.isEmpty());
    std::sort(second.begin(), second.end());
    const QString firstAlternate = QStringLiteral("G1-000003"), lastAlternate = QStringLiteral("G1-000002");
    seed.replace("</SEED>", alternate(QStringLiteral("G1-000002"), second.first().first, second.first().second, firstAlternate) +
                                alternate(parent, last.first, last.second, lastAlternate) + "</SEED>");

    const QByteArray reply = releasedTree(seed, {"ITEM.ITEM_KEY", "CHILD_LINKS.ALTERNATES"});
    ASSERT_EQ(resultOf(reply), "OK") << reply.left(400).toStdString();
    const QList<QStringList> rows = replyRows(reply);
    ASSERT_EQ(rows.size(), 1000);
    // Each row that shows alternates: its item and them.
    QStringList withAlternates;
    for (const QStringList& row : rows) {
        QString key, alternates;
        for (const QString& field : row) {
            if (field.startsWith(QStringLiteral("ITEM.ITEM_KEY="))) key = field.mid(14);
            if (field.startsWith(QStringLiteral("CHILD_LINKS.ALTERNATES="))) alternates = field.mid(23);
        }
        if (!alternates.isEmpty()) withAlternates << key + QLatin1Char(':') + alternates;
    }
    EXPECT_EQ(withAlternates, QStringList({second.first().second + QLatin1Char(':') + firstAlternate, last.second + QLatin1Char(':') + lastAlternate}))
        << "the last family's parent " << parent.toStdString() << ", its line to " << last.second.toStdString();
}

// Far into a large tree (past the rows after which the tree takes whether a child has lines from
// the parents that store any), three leaves of the last family get a line each: to an item of a
// project the user is no member of, from a revision of the leaf that the tree does not show, and
// to an item the user reads. Only the last shows a child; the other two stay leaves.
TEST(StructureSeedTest, LateLeavesOfALargeTreeShowOnlyTheChildrenTheUserReads) {
    QByteArray seed = pdm::StructureSeed::generate({6000}, {{"gen", pdm::hashPassword(QStringLiteral("gen-pw"), 1000).toUtf8()}});
    QHash<QString, QList<QPair<int, QString>>> lines = linesByParent(seed);
    // The family the tree reaches last: the last line followed down from the root.
    QString parent = QStringLiteral("G1-000000");
    for (;;) {
        QList<QPair<int, QString>>& kids = lines[parent];
        std::sort(kids.begin(), kids.end());
        if (!lines.contains(kids.last().second)) break;
        parent = kids.last().second;
    }
    QStringList leaves;  // its own items (a standard item stands in many families)
    for (const auto& kid : std::as_const(lines[parent]))
        if (!kid.second.contains(QLatin1String("-S"))) leaves << kid.second;
    ASSERT_GE(leaves.size(), 3);
    const QString hidden = leaves.at(leaves.size() - 3), otherRevision = leaves.at(leaves.size() - 2), shown = leaves.last();
    const auto item = [](const char* key, const char* project) {
        return QByteArray("<ITEM ITEM_KEY=\"") + key + "\" REVISION=\"A\" ITEM_NAME=\"Added\" STATUS=\"RELEASED\" "
               "ITEM_CLASS=\"PART\" DATE_EFF_FROM=\"01/01/2024\" DATE_EFF_THRU=\"FOREVER\" PROJECT_ID=\"" + project + "\"/>\n";
    };
    const auto link = [](const QString& from, const char* to) {
        return QStringLiteral("<LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|%1\" TO=\"ITEM|%2\" FIND_NO=\"10\" QUANTITY=\"1\"/>\n")
            .arg(from, QLatin1String(to))
            .toUtf8();
    };
    seed.replace("</SEED>", "<PROJECT PROJECT_ID=\"P200\" PROJECT_NAME=\"Other\"/>\n" + item("X-HIDDEN", "P200") +
                                item("X-SHOWN", "P100") + link(hidden + QStringLiteral("|A"), "X-HIDDEN") +
                                link(otherRevision + QStringLiteral("|B"), "X-SHOWN") + link(shown + QStringLiteral("|A"), "X-SHOWN") +
                                "</SEED>");

    const QByteArray reply = releasedTree(seed, {"ITEM.ITEM_KEY", "FLAGS.LEVEL", "FLAGS.HAS_CHILDREN"});
    ASSERT_EQ(resultOf(reply), "OK") << reply.left(400).toStdString();
    const QList<QStringList> rows = replyRows(reply);
    ASSERT_EQ(rows.size(), 6001);
    const auto field = [](const QStringList& row, const QString& name) {
        for (const QString& f : row)
            if (f.startsWith(name + QLatin1Char('='))) return f.mid(name.size() + 1);
        return QString();
    };
    QHash<QString, int> at;  // the row of each key (a standard item: its last)
    for (int i = 0; i < rows.size(); ++i) at.insert(field(rows[i], QStringLiteral("ITEM.ITEM_KEY")), i);
    EXPECT_FALSE(at.contains(QStringLiteral("X-HIDDEN")));
    struct Case {
        QString key;
        QString hasChildren;
    };
    for (const Case& c : {Case{hidden, QStringLiteral("0")}, Case{otherRevision, QStringLiteral("0")},
                          Case{shown, QStringLiteral("1")}, Case{QStringLiteral("X-SHOWN"), QStringLiteral("0")}}) {
        SCOPED_TRACE(c.key.toStdString());
        ASSERT_TRUE(at.contains(c.key));
        EXPECT_EQ(field(rows[at[c.key]], QStringLiteral("FLAGS.HAS_CHILDREN")), c.hasChildren);
    }
    // The added child right below its parent.
    ASSERT_EQ(at[QStringLiteral("X-SHOWN")], at[shown] + 1);
    EXPECT_EQ(field(rows[at[QStringLiteral("X-SHOWN")]], QStringLiteral("FLAGS.LEVEL")).toInt(),
              field(rows[at[shown]], QStringLiteral("FLAGS.LEVEL")).toInt() + 1);
}

// Every level of a structure large enough that the server reads it on several threads, each
// taking whole subtrees: the rows come in the order of the lines (depth first, each family by
// find number) with their levels and flags, as one reader would give them. With a reply limit
// the tree passes halfway, the whole answer is the refusal, and the server goes on answering.
TEST(StructureSeedTest, EveryLevelOfALargeTreeComesInTheOrderOfItsLines) {
    const int size = 20000;
    const QByteArray seed = pdm::StructureSeed::generate({size}, {{"gen", pdm::hashPassword(QStringLiteral("gen-pw"), 1000).toUtf8()}});
    QHash<QString, QList<QPair<int, QString>>> lines = linesByParent(seed);
    for (auto& family : lines) std::sort(family.begin(), family.end());
    QStringList expected;  // "level key children" per row
    const std::function<void(const QString&, int)> walk = [&](const QString& key, int level) {
        const auto family = lines.constFind(key);
        const bool kids = family != lines.cend() && !family->isEmpty();
        expected << QStringLiteral("%1 %2 %3").arg(level).arg(key).arg(kids ? 1 : 0);
        if (kids)
            for (const auto& kid : *family) walk(kid.second, level + 1);
    };
    walk(QStringLiteral("G1-000000"), 0);
    ASSERT_EQ(expected.size(), size);

    QTemporaryDir dir;
    const QString seedFile = TestServer::writeSeed(dir.filePath(QStringLiteral("seed.xml")), seed);
    ASSERT_FALSE(seedFile.isEmpty());
    const auto tree = [&](TestServer& server) {
        const QString session = server.login(QStringLiteral("gen"), QStringLiteral("gen-pw"), QStringLiteral("P100"));
        return server.call(request(
            sessionInfo(session), QStringLiteral("SelkoQueryEffectiveTree"),
            "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "FLAGS.LEVEL", "FLAGS.HAS_CHILDREN"}) +
                inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"G1-000000", "A"}) + "</OBJECTS>",
            params({{"Mode", "RELEASED"}, {"Date", ""}, {"Levels", "0"}, {"CheckLastLevel", "Yes"}, {"IsRoot", "Yes"},
                    {"LINK_CRITERIA", ""}})));
    };

    TestServer server;
    TestServer::Options options;
    options.seed = seedFile;
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    QByteArray whole;
    for (int round = 0; round < 2; ++round) {  // the second time on the connections the first kept
        SCOPED_TRACE(round);
        const QByteArray reply = tree(server);
        ASSERT_EQ(resultOf(reply), "OK") << reply.left(400).toStdString();
        QStringList got;
        for (const QString& line : rowLines(reply)) {
            const QStringList v = line.split(QLatin1Char(' '));
            got << QStringLiteral("%1 %2 %3").arg(v.value(1), v.value(0), v.value(2));
        }
        ASSERT_EQ(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "row " << i;
        if (round == 0)
            whole = reply;
        else
            EXPECT_EQ(reply, whole);
    }

    TestServer limited;
    options.extraArguments = {"--limit", QStringLiteral("reply=%1").arg(whole.size() / 2)};
    ASSERT_TRUE(limited.start(options)) << limited.errorString().toStdString();
    const QByteArray refused = tree(limited);
    EXPECT_EQ(codeOf(refused), "E-000011-REQ-REPLY_TOO_LARGE") << refused.left(400).toStdString();
    EXPECT_TRUE(refused.contains("<DeResult></DeResult>"));
    EXPECT_LT(refused.size(), 2000);
    const QString session = limited.login(QStringLiteral("gen"), QStringLiteral("gen-pw"), QStringLiteral("P100"));
    const QByteArray after = limited.call(request(
        sessionInfo(session), QStringLiteral("SelkoQueryEffectiveTree"),
        "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + inObject("ITEM", {"ITEM.ITEM_KEY", "ITEM.REVISION"}, {"G1-000000", "A"}) +
            "</OBJECTS>",
        params({{"Mode", "RELEASED"}, {"Date", ""}, {"Levels", "2"}, {"CheckLastLevel", "Yes"}, {"IsRoot", "Yes"},
                {"LINK_CRITERIA", ""}})));
    EXPECT_EQ(resultOf(after), "OK") << after.left(400).toStdString();
}
