// What a new revision keeps of the links of the revision it is made from, for every link kind
// of the schema. A small data set holds one released revision of each type that is checked
// out (item, document, folder, formula, material) and, for every link kind and every such
// type at either end, one link at that end (with a value in every attribute); each object is
// checked out, and the link tables of the database then show the rule of each kind:
//   Copied: the new revision holds a copy (the same other end, the same attributes) and the
//           old one keeps its own;
//   Shared: the link is kept on the master, so every revision has it, and nothing is copied;
//   Stays:  the link stays with the old revision only.
// On the sample data, the subcontractors of P-1210 and P-1110 follow their check-out.

#include "ServerFixture.h"

#include "Database.h"
#include "PasswordHash.h"
#include "Schema.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pdmtest;

namespace {

enum class End { None, Copied, Shared, Stays };

struct LinkRule {
    const char* link;
    End from;  // when a checked-out revision is the link's "from" end
    End to;    // when it is the "to" end
    const char* why;
};

// Every link kind of the schema, with its rule at each end (None: no type at that end is
// checked out).
const LinkRule kRules[] = {
    {"CHILD_LINKS", End::Copied, End::Shared, "the structure is the revision's; a line leads to the child's master"},
    {"GLOBAL_ALTERNATIVE", End::Shared, End::Shared, "an alternate of every revision"},
    {"ALTERNATIVE_MATERIAL", End::Shared, End::Shared, "an alternate of every revision"},
    {"LOGICAL_LINKS", End::Copied, End::Shared, "the revision's own, like its lines"},
    {"RELATED_KEYWORD", End::Shared, End::None, "kept on the master"},
    {"RELATED_CUSTOMER", End::Shared, End::None, "kept on the master"},
    {"ITEM_MNFS", End::Shared, End::None, "a provider, kept on the master"},
    {"RELATED_MNF", End::Shared, End::None, "a provider, kept on the master"},
    {"ITEM_SUPPLIERS", End::Shared, End::None, "a provider, kept on the master"},
    {"RELATED_SUPPLIERS", End::Shared, End::None, "a provider, kept on the master"},
    {"ITEM_SUB_CONTRACTOR", End::Copied, End::None, "who makes it: a provider of the new revision too"},
    {"RELATED_ITEM", End::None, End::Stays, "an order attaches the revision it names"},
    {"RELATED_DOC", End::Copied, End::Stays, "an item's documents go with it; a reference names its revision"},
    {"RELATED_FORMULA", End::Copied, End::Stays, "an item's formulas go with it; a reference names its revision"},
    {"RELATED_MATERIAL", End::Copied, End::Stays, "an item's materials go with it; a reference names its revision"},
    {"RELATED_FILES", End::Copied, End::None, "the same file records"},
    {"RELATED_HARD_COPIES", End::Stays, End::None, "a print of the revision as it was"},
    {"RELATED_MARKUPS", End::Copied, End::None, "drawn over the files the new revision keeps"},
    {"AUTHORIZED_PROJECTS", End::Shared, End::None, "kept on the master"},
    {"RELATED_USERS", End::None, End::None, "users and groups have no revisions"},
    {"AFFECTED_ITEMS", End::None, End::Stays, "a modification names the revision it affects"},
    {"ALTERNATE_LOCAL_ITEM", End::Copied, End::Shared, "belongs to its line; leads to the alternate's master"},
};

// The released revision "A" of each type a check-out makes a new revision of.
const QStringList kCheckedOut{"ITEM", "DOC", "FOLDER", "FORMULA", "MATERIAL"};

QString rlKey(const QString& type) { return QStringLiteral("RL-") + type; }

// An end "TYPE|k1|k2" as a data set writes it: the first key only on a master end, the
// other keys made up ("1") for a far end of several keys.
QString rlEnd(const pdm::TypeDef& type, const QString& first, bool master) {
    QStringList parts{type.name, first};
    if (!master)
        for (int i = 1; i < type.keys.size(); ++i) parts << (type.revisioned() ? QStringLiteral("A") : QStringLiteral("1"));
    return parts.join(QLatin1Char('|'));
}

QString rlAttrValue(const pdm::FieldDef& attr) {
    if (attr.name == QLatin1String("IS_OWNER")) return QStringLiteral("No");
    switch (attr.kind) {
    case pdm::FieldKind::Date: return QStringLiteral("02/03/2024");
    case pdm::FieldKind::Number: return QStringLiteral("7");
    default: return QStringLiteral("v-") + attr.name.toLower();
    }
}

// The stored rows of one end of a link: the other end and the attributes of each, sorted.
QStringList rlRows(pdm::Database& db, const pdm::LinkDef& link, const char* side, const QString& type, const QString& key,
                   const QString& revision) {
    const QString other = QLatin1String(side) == QLatin1String("FROM") ? QStringLiteral("TO") : QStringLiteral("FROM");
    QStringList columns{other + "_TYPE", other + "_K1", other + "_K2", other + "_K3"};
    for (const pdm::FieldDef& a : link.attrs) columns << a.name;
    for (QString& c : columns) c = '"' + c + '"';
    pdm::Statement st = db.prepare(QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"%3_TYPE\"=? AND \"%3_K1\"=? AND \"%3_K2\"=?")
                                       .arg(columns.join(','), link.table, QLatin1String(side)));
    st.bindAll({type, key, revision});
    QStringList rows;
    while (st.step()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) values << st.text(i);
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

TEST(RevisionLinks, ACheckOutKeepsEveryLinkKindByItsRule) {
    const pdm::Schema& schema = pdm::Schema::instance();
    QStringList named;
    for (const LinkRule& r : kRules) named << QString::fromLatin1(r.link);
    QStringList inSchema;
    for (const pdm::LinkDef& l : schema.links()) inSchema << l.name;
    named.sort();
    inSchema.sort();
    ASSERT_EQ(named, inSchema) << "every link kind of the schema needs its rule here";

    // The data set: the objects checked out, and one link per kind, end and type.
    QByteArray seed = "<SEED><PROJECT PROJECT_ID=\"P1\" PROJECT_NAME=\"One\"/><USERS USER_NAME=\"admin\" FULL_NAME=\"x\" "
                      "USER_TYPE=\"GENERAL ADMINISTRATOR\" PASSWORD_HASH=\"" +
                      pdm::hashPassword("admin-pw", 100).toUtf8() + "\"/>";
    for (const QString& name : kCheckedOut) {
        const pdm::TypeDef* type = schema.type(name);
        ASSERT_TRUE(type && type->revisioned() && type->hasStatus()) << name.toStdString();
        seed += "<" + name.toUtf8() + " " + type->keys[0].toUtf8() + "=\"" + rlKey(name).toUtf8() + "\" REVISION=\"A\" STATUS=\"RELEASED\"";
        if (type->projectOwned()) seed += " PROJECT_ID=\"P1\"";
        seed += "/>";
    }
    struct Placed {
        const pdm::LinkDef* link;
        bool atFrom;
        QString type;
        End rule;
        const char* why;
    };
    QList<Placed> placed;
    int far = 0;
    for (const LinkRule& rule : kRules) {
        const pdm::LinkDef* link = schema.link(QString::fromLatin1(rule.link));
        ASSERT_TRUE(link);
        for (const bool atFrom : {true, false}) {
            const QStringList& here = atFrom ? link->fromTypes : link->toTypes;
            const QStringList& there = atFrom ? link->toTypes : link->fromTypes;
            const End expected = atFrom ? rule.from : rule.to;
            QStringList types;
            for (const QString& t : here)
                if (kCheckedOut.contains(t)) types << t;
            EXPECT_EQ(types.isEmpty(), expected == End::None) << rule.link << (atFrom ? " from" : " to");
            const bool hereMaster = atFrom ? link->fromMaster : link->toMaster;
            if (!types.isEmpty()) {
                EXPECT_EQ(hereMaster, expected == End::Shared) << rule.link << (atFrom ? " from" : " to");
            }
            for (const QString& t : types) {
                const pdm::TypeDef* farType = schema.type(there.first());
                const QString mine = rlEnd(*schema.type(t), rlKey(t), hereMaster);
                const QString other = rlEnd(*farType, QStringLiteral("X-%1").arg(++far), atFrom ? link->toMaster : link->fromMaster);
                seed += "<LINK ID=\"" + link->name.toUtf8() + "\" FROM=\"" + (atFrom ? mine : other).toUtf8() + "\" TO=\"" +
                        (atFrom ? other : mine).toUtf8() + "\"";
                for (const pdm::FieldDef& a : link->attrs) seed += " " + a.name.toUtf8() + "=\"" + rlAttrValue(a).toUtf8() + "\"";
                seed += "/>";
                placed << Placed{link, atFrom, t, expected, rule.why};
            }
        }
    }
    seed += "</SEED>";
    ASSERT_GE(placed.size(), 40) << "a link for every kind, end and type checked out";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dbPath = dir.filePath("links.sqlite");
    TestServer server;
    TestServer::Options options;
    options.seed = TestServer::writeSeed(dir.filePath("links.xml"), seed);
    ASSERT_FALSE(options.seed.isEmpty());
    options.extraArguments = {"--db", dbPath};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString admin = server.login("admin", "admin-pw", "P1");
    ASSERT_FALSE(admin.isEmpty());
    for (const QString& name : kCheckedOut) {
        const pdm::TypeDef* type = schema.type(name);
        const QByteArray reply = server.call(request(
            sessionInfo(admin), "CheckOutObject",
            "<OBJECTS>" + inObject(name, {name + "." + type->keys[0], name + ".REVISION"}, {rlKey(name), "A"}) + "</OBJECTS>",
            "<PARAMS><Major>No</Major></PARAMS>"));
        ASSERT_EQ(replyText(reply, "ResultCode"), "OK") << name.toStdString() << ": " << reply.toStdString();
    }
    server.stop();

    pdm::Database db(dbPath);
    for (const Placed& p : placed) {
        const char* side = p.atFrom ? "FROM" : "TO";
        const bool master = p.rule == End::Shared;
        const QStringList old = rlRows(db, *p.link, side, p.type, rlKey(p.type), master ? QString() : QStringLiteral("A"));
        const QStringList made = rlRows(db, *p.link, side, p.type, rlKey(p.type), QStringLiteral("B"));
        const std::string what = p.link->name.toStdString() + (p.atFrom ? " from " : " to ") + p.type.toStdString() + " (" + p.why + ")";
        EXPECT_EQ(old.size(), 1) << what << ": the link of the old revision (or of the master) stays";
        if (p.rule == End::Copied) {
            EXPECT_EQ(made, old) << what << ": copied to the new revision";
        } else {
            EXPECT_TRUE(made.isEmpty()) << what << ": " << made.join(" / ").toStdString();
        }
    }
}

}  // namespace
