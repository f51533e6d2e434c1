// Requests built to cost far more than their size, and values no XML parser accepts:
// each limit is refused with its own code, a query the client legitimately builds (a
// keyed query of thousands of objects) is answered, no database message ever reaches
// a reply, and every reply is well-formed XML 1.0.

#include "ServerFixture.h"

#include "Database.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace pdmtest;

namespace {

// A bare query for ITEM objects, without conditions. Tests append numbered conditions after it to
// narrow the result, and the keyed-query test sends it as it stands to learn which rows the data
// set holds.
const QByteArray kItemQuery = "<QUERIEID_OBJECTS_LINKS><Object>ITEM</Object></QUERIEID_OBJECTS_LINKS>";

// Well-formed XML 1.0: parsed by a strict reader, and no character reference to a
// character the standard forbids (some parsers let those through).
bool wellFormed(const QByteArray& reply, QString* why) {
    // The reader reports atEnd() after an error as well as at the end of the document, so the loop
    // stops at the first fault and only the hasError() check after it tells the two apart.
    QXmlStreamReader reader(reply);
    while (!reader.atEnd()) reader.readNext();
    if (reader.hasError()) {
        *why = reader.errorString();
        return false;
    }
    // The raw bytes are searched rather than the parsed text, because parsing has already turned
    // each reference into its character. The pattern takes both forms, hexadecimal with a
    // lower-case x and decimal.
    const QRegularExpression reference(QStringLiteral("&#(x[0-9a-fA-F]+|[0-9]+);"));
    for (auto it = reference.globalMatch(QString::fromUtf8(reply)); it.hasNext();) {
        const QString ref = it.next().captured(1);
        // The capture keeps the x, which selects the base: "x1F" is cut to "1F" and read in base
        // 16 as 31, while "8" is read in base 10 as 8. A number too large for uint converts to 0
        // and so falls under the check below.
        const uint code = ref.startsWith('x') ? ref.mid(1).toUInt(nullptr, 16) : ref.toUInt();
        if (code < 0x20 && code != 9 && code != 10 && code != 13) {
            *why = QStringLiteral("reference to U+%1").arg(code, 4, 16, QLatin1Char('0'));
            return false;
        }
    }
    // Raw bytes need a pass of their own, since the search above sees references only. The cast
    // matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be -61, count as
    // below 0x20 and fail a good reply.
    for (const char c : reply) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            *why = QStringLiteral("raw control character");
            return false;
        }
    }
    return true;
}

QString firstCode(const QByteArray& reply) { return replyText(reply, "Code"); }

// Tests on this fixture send their requests through the helpers of ServerSuite. The tests further
// down that damage the database or need a start option use plain TEST with a TestServer of their
// own, so that these are not affected.
class Limits : public ServerSuite {};

// Each request breaks one limit and is otherwise properly built, so that the expected code can
// come from that limit alone; the unclosed brackets are the exception and must still be reported
// as depth. The second half sends a nested query that has to succeed, which shows that brackets as
// such are not refused.
TEST_F(Limits, EachLimitIsRefusedWithItsOwnCode) {
    QByteArray fields;
    // Names run from F0 to F1000, which makes 1,001 different fields, so the count does not depend
    // on how repeated fields are treated.
    for (int i = 0; i < 1001; ++i) fields += "<ITEM.F" + QByteArray::number(i) + "></ITEM.F" + QByteArray::number(i) + ">";
    QByteArray conditions;
    // The first condition carries no relation, as there is nothing before it to join to; the other
    // 20,000 are joined with OR.
    for (int i = 0; i < 20001; ++i)
        conditions += condition(i, i ? "OR" : "", "ITEM", "ITEM.ITEM_KEY", "EQU", "K" + QString::number(i));
    QByteArray brackets;
    // Condition numbers run on through the three parts: 0 to 39 open a bracket, 40 is the
    // comparison and 41 to 80 close them again. The brackets balance, so the nesting of 40 is the
    // one thing to refuse.
    for (int i = 0; i < 40; ++i) brackets += condition(i, "(", "ITEM", "", "", "");
    brackets += condition(40, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1000");
    for (int i = 41; i < 81; ++i) brackets += condition(i, ")", "ITEM", "", "", "");
    QByteArray deepBrackets;  // five thousand open brackets, never closed
    for (int i = 0; i < 5000; ++i) deepBrackets += condition(i, "(", "ITEM", "", "", "");
    QByteArray methods = "<Request>" + sessionInfo(annaSession());
    // One Request with a single session header carries 10,001 small method calls, so it is their
    // number that counts and not the cost of one.
    for (int i = 0; i < 10001; ++i) methods += "<Method><Name>GetTaskCount</Name><MethodID>1</MethodID></Method>";
    methods += "</Request>";
    // Each x is replaced by one tag, giving 40 opening and 40 closing tags. The document is
    // well-formed and lies 43 elements deep, counting Request, Method and PARAMS, so a refusal
    // cannot be put down to a syntax error.
    const QByteArray deep = "<Request>" + sessionInfo(annaSession()) +
                            "<Method><Name>GetTaskCount</Name><MethodID>1</MethodID><PARAMS>" + QByteArray(40, 'x').replace("x", "<a>") +
                            QByteArray(40, 'x').replace("x", "</a>") + "</PARAMS></Method></Request>";

    // The flag envelope decides what the reply must look like: when true it must have no
    // MethodResponses element, when false the refusal must stand inside one.
    struct Case {
        const char* name;
        QByteArray request;
        QString code;
        bool envelope;  // refused before any method runs
    };
    const QList<Case> cases = {
        {"fields", asAnna("SelkoQuery", "<OBJECTS><SELECT_FIELDS>" + fields + "</SELECT_FIELDS>" + kItemQuery + "</OBJECTS>"),
         "E-000009-REQ-TOO_MANY_FIELDS", false},
        {"conditions", asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + kItemQuery + conditions + "</OBJECTS>"),
         "E-000010-REQ-TOO_MANY_CONDITIONS", false},
        {"bracket depth", asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + kItemQuery + brackets + "</OBJECTS>"),
         "E-000007-REQ-TOO_DEEP", false},
        {"unclosed brackets", asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + kItemQuery + deepBrackets + "</OBJECTS>"),
         "E-000007-REQ-TOO_DEEP", false},
        {"methods", methods, "E-000008-REQ-TOO_MANY_METHODS", true},
        {"document depth", deep, "E-000007-REQ-TOO_DEEP", true},
    };
    for (const Case& c : cases) {
        const QByteArray reply = send(c.request);
        EXPECT_EQ(firstCode(reply), c.code) << c.name << ": " << reply.left(600).toStdString();
        // The outcome has to be the very first thing in the reply, byte for byte, whether the
        // envelope or a method was refused. The two checks after it make sure that no method
        // answer accompanies an envelope refusal and that no row slips out with an error.
        EXPECT_TRUE(reply.startsWith("<Response><ResultCode>ERROR</ResultCode>")) << c.name;
        EXPECT_EQ(reply.contains("<MethodResponses>"), !c.envelope) << c.name;
        EXPECT_FALSE(reply.contains("<z:row")) << c.name;
    }
    // Just inside the limits, the same requests are answered.
    QByteArray thirtyTwo;
    // Here 31 brackets surround the comparison, numbered 0 to 30, 31 and 32 to 62. This stays
    // inside the depth at which the 40 brackets above are refused.
    for (int i = 0; i < 31; ++i) thirtyTwo += condition(i, "(", "ITEM", "", "", "");
    thirtyTwo += condition(31, "", "ITEM", "ITEM.ITEM_KEY", "EQU", "P-1000");
    for (int i = 32; i < 63; ++i) thirtyTwo += condition(i, ")", "ITEM", "", "", "");
    const QByteArray nested =
        send(asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + kItemQuery + thirtyTwo + "</OBJECTS>"));
    EXPECT_EQ(replyText(nested, "ResultCode"), "OK") << nested.toStdString();
    EXPECT_EQ(replyRows(nested).size(), 2);  // P-1000 A and B
}

// A search pattern (a value with "*" or "?") is bounded in bytes, below what the database
// compares at all: beyond the limit it is refused with a sentence naming the field, never
// answered as an internal error; a value without wildcards is no pattern.
TEST_F(Limits, SearchPatternsAreBoundedInBytes) {
    // The value is compared with ITEM_NAME and not with the key, and the refusal is later expected
    // to name exactly that field. Changing the field here means changing the expected sentence
    // too.
    const auto search = [](const QString& value) {
        return send(asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + kItemQuery +
                                             condition(0, "", "ITEM", "ITEM.ITEM_NAME", "EQU", value) + "</OBJECTS>"));
    };
    // Lengths include the wildcards: 9,998 letters and two stars are 10,000 bytes and pass, one
    // letter more makes 10,001 and fails. The accented letter takes two bytes in UTF-8, so 1 +
    // 5,000 * 2 is 10,001 bytes although a count of characters would pass it. The last value is
    // six times the limit and is answered because it has no wildcard.
    const struct {
        const char* what;
        QString value;
        const char* code;  // empty: answered
    } cases[] = {
        {"at the limit", "*" + QString(9998, 'a') + "*", ""},
        {"one byte beyond", "*" + QString(9999, 'a') + "*", "E-000015-REQ-PATTERN_TOO_LONG"},
        {"the database's own limit", "*" + QString(49998, 'a') + "*", "E-000015-REQ-PATTERN_TOO_LONG"},
        {"far beyond, with the characters the database escapes", QString(60000, '%') + "?", "E-000015-REQ-PATTERN_TOO_LONG"},
        {"two bytes a character: 5,001 characters are 10,001 bytes", "*" + QString(5000, QChar(0xE9)), "E-000015-REQ-PATTERN_TOO_LONG"},
        {"no wildcard: no pattern", QString(60000, 'a'), ""},
    };
    for (const auto& c : cases) {
        const QByteArray reply = search(c.value);
        // The code is a C string, so it is wrapped to test its content and not its address. For
        // answered cases the result code is all that counts; whether a row matches does not
        // matter.
        if (QByteArray(c.code).isEmpty()) {
            EXPECT_EQ(replyText(reply, "ResultCode"), "OK") << c.what << ": " << reply.left(300).toStdString();
            continue;
        }
        EXPECT_EQ(replyText(reply, "ResultCode"), "ERROR") << c.what;
        EXPECT_EQ(firstCode(reply), c.code) << c.what;
        // The sentence is compared up to "has", which leaves the figures that follow free to
        // differ from case to case.
        EXPECT_TRUE(replyText(reply, "Description").contains("the search pattern of ITEM.ITEM_NAME has "))
            << c.what << ": " << replyText(reply, "Description").toStdString();
    }
}

// The unfiltered query supplies the expected rows, and the keyed query has to return the same rows
// in the same order. The data set can therefore grow without changing this test.
TEST_F(Limits, KeyedQueryOfThousandsOfObjectsIsAnswered) {
    const QByteArray all = send(asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "ITEM.REVISION"}) + kItemQuery + "</OBJECTS>"));
    const QList<QStringList> expected = replyRows(all);
    // Without this guard an empty data set would make the final comparison of two empty lists
    // pass.
    ASSERT_GE(expected.size(), 5);
    // As the client writes it: key, then revision, one object after the other; the real
    // objects among 6,000 that do not exist.
    QList<QPair<QString, QString>> keys;
    // The fillers are reduced by the number of real objects, so the list ends at 6,000 keys
    // altogether: five real objects would leave 5,995 fillers.
    for (int i = 0; i < 6000 - expected.size(); ++i) keys.append({QStringLiteral("X-%1").arg(i), QStringLiteral("A")});
    // Real keys go to positions 0, 100, 200 and so on. Inserting in rising order keeps the earlier
    // ones in place. A cell reads "ITEM.ITEM_KEY=P-1000", and the part after the first equals sign
    // is the value.
    for (int i = 0; i < expected.size(); ++i)
        keys.insert(i * 100, {expected[i][0].section('=', 1), expected[i][1].section('=', 1)});
    QByteArray conditions;
    int n = 0;
    // An object takes two consecutive numbers, key then revision, so 6,000 objects give conditions
    // 0 to 11,999, below the 20,001 that are refused above. There are no brackets: the query
    // relies on AND binding tighter than OR, so that key and revision stay paired.
    for (const auto& [key, revision] : keys) {
        conditions += condition(n, n ? "OR" : "", "ITEM", "ITEM.ITEM_KEY", "EQU", key);
        ++n;
        conditions += condition(n, "AND", "ITEM", "ITEM.REVISION", "EQU", revision);
        ++n;
    }
    const QByteArray keyed =
        send(asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY", "ITEM.REVISION"}) + kItemQuery + conditions + "</OBJECTS>"));
    EXPECT_EQ(replyText(keyed, "ResultCode"), "OK") << keyed.left(500).toStdString();
    EXPECT_EQ(replyRows(keyed), expected);

    // Two thousand alternatives that are no key equality (wildcards) make a long OR run
    // too: answered, not refused by the database's expression depth.
    QByteArray patterns;
    for (int i = 0; i < 2000; ++i)
        patterns += condition(i, i ? "OR" : "", "ITEM", "ITEM.ITEM_KEY", "EQU", i == 1500 ? "P-10*" : QStringLiteral("Q%1*").arg(i));
    const QByteArray wild =
        send(asAnna("SelkoQuery", "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + kItemQuery + patterns + "</OBJECTS>"));
    EXPECT_EQ(replyText(wild, "ResultCode"), "OK") << wild.left(500).toStdString();
    // One alternative in 2,000 matches, far down the run at position 1500. P-1000 appears twice
    // because revisions A and B both match while the revision is not selected; equal rows must not
    // be merged.
    EXPECT_EQ(replyRows(wild), (QList<QStringList>{{"ITEM.ITEM_KEY=P-1000"}, {"ITEM.ITEM_KEY=P-1000"}}));
}

// A failure inside the database (here a table taken away under the running server) is answered
// with the fixed sentence, never with the database's message.
TEST(InternalErrors, NeverReachTheReply) {
    // The directory is declared before the server, so it is destroyed after it and the database
    // file outlives the server object that uses it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dbPath = dir.filePath("broken.sqlite");
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--db", dbPath};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    // The login has to come before the table is dropped, so that the session is made on an intact
    // database and the failure arises inside the query method.
    const QString anna = server.login("anna", "anna-pw", "P100");
    ASSERT_FALSE(anna.isEmpty());
    // A second handle on the same file removes the table. It is a temporary, gone at the end of
    // the statement and thus before the request is sent.
    pdm::Database(dbPath).exec("DROP TABLE \"ITEM\"");
    const QByteArray reply = server.call(request(sessionInfo(anna), "SelkoQuery",
                                                 "<OBJECTS>" + selectFields({"ITEM.ITEM_KEY"}) + kItemQuery + "</OBJECTS>"));
    EXPECT_EQ(firstCode(reply), "E-000005-SRV-INTERNAL") << reply.left(400).toStdString();
    // The word also occurs in the file name broken.sqlite, so this check catches a leaked path as
    // well as the library's own messages.
    EXPECT_FALSE(reply.contains("sqlite")) << reply.left(400).toStdString();
    EXPECT_FALSE(reply.contains("no such table")) << reply.left(400).toStdString();
    EXPECT_TRUE(reply.contains("the server failed inside the method"));
}

// The request builders here splice their arguments in unescaped, so that a character reference
// reaches the server as a reference and not as escaped text. Each case spoils a single slot of a
// request and expects the description to name the element that holds it.
TEST_F(Limits, ForbiddenCharactersAreRefusedNamingTheElement) {
    const QByteArray sf = selectFields({"ITEM.ITEM_KEY"});
    const QByteArray treeParams = "<PARAMS><Mode>WIP</Mode><Date></Date></PARAMS>";
    auto tree = [&](const QByteArray& key, const QByteArray& params) {
        return "<Request>" + sessionInfo(annaSession()) +
               "<Method><Name>SelkoQueryEffectiveTree</Name><MethodID>1</MethodID><OBJECTS>" + sf +
               "<IN_OBJECT ID=\"ITEM\" TYPE=\"\"><ITEM.ITEM_KEY>" + key +
               "</ITEM.ITEM_KEY><ITEM.REVISION>B</ITEM.REVISION></IN_OBJECT></OBJECTS>" + params + "</Method></Request>";
    };
    auto query = [&](const QByteArray& relation, const QByteArray& object, const QByteArray& op, const QByteArray& value) {
        return "<Request>" + sessionInfo(annaSession()) + "<Method><Name>SelkoQuery</Name><MethodID>1</MethodID><OBJECTS>" + sf +
               "<QUERIEID_OBJECTS_LINKS><Object>" + object + "</Object></QUERIEID_OBJECTS_LINKS><CONDITION0><Relation>" +
               relation + "</Relation><Object>ITEM</Object><Field>ITEM.ITEM_KEY</Field><Condition>" + op +
               "</Condition><Value>" + value + "</Value></CONDITION0></OBJECTS></Method></Request>";
    };
    // The connection header is written by hand because its own fields are to be spoiled; the
    // session in it stays valid, so that the bad character is the reason for the refusal.
    auto withInfo = [&](const QByteArray& project, const QByteArray& connection, const QByteArray& site) {
        return "<Request><ConnectInfo><PROJECT_ID>" + project + "</PROJECT_ID><CONNECTION_NAME>" + connection +
               "</CONNECTION_NAME><SITE_ID>" + site + "</SITE_ID><SESSION_ID>" + annaSession().toUtf8() +
               "</SESSION_ID></ConnectInfo><Method><Name>GetTaskCount</Name><MethodID>1</MethodID></Method></Request>";
    };
    auto method = [&](const QByteArray& name, const QByteArray& id) {
        return "<Request>" + sessionInfo(annaSession()) + "<Method><Name>" + name + "</Name><MethodID>" + id +
               "</MethodID></Method></Request>";
    };
    struct Case {
        const char* slot;
        QByteArray request;
        QString element;
        bool envelope;
    };
    // The forms vary on purpose: decimal and hexadecimal references, a raw byte 2 in the site, and
    // U+FFFE in the date, which is no control character but is excluded by XML 1.0 too. The three
    // header slots fail before any method runs. For an attribute, the element that carries it is
    // named, here LINK1.
    const QList<Case> cases = {
        {"project", withInfo("P100&#1;", "local", "1"), "PROJECT_ID", true},
        {"connection name", withInfo("P100", "lo&#x1F;cal", "1"), "CONNECTION_NAME", true},
        {"site", withInfo("P100", "local", "1\x02"), "SITE_ID", true},
        {"method name", method("GetTaskCount&#1;", "1"), "Name", false},
        {"method id", method("GetTaskCount", "1&#8;"), "MethodID", false},
        {"object", query("", "ITEM&#1;", "EQU", "P-1000"), "Object", false},
        {"condition value", query("", "ITEM", "EQU", "P-1000&#1;"), "Value", false},
        {"operator", query("", "ITEM", "EQU&#1;", "P-1000"), "Condition", false},
        {"relation", query("&#1;", "ITEM", "EQU", "P-1000"), "Relation", false},
        {"keys", tree("P-1000&#1;", treeParams), "ITEM.ITEM_KEY", false},
        {"mode", tree("P-1000", "<PARAMS><Mode>WIP&#1;</Mode></PARAMS>"), "Mode", false},
        {"date", tree("P-1000", "<PARAMS><Date>08/01/2025&#xFFFE;</Date></PARAMS>"), "Date", false},
        {"attribute", "<Request>" + sessionInfo(annaSession()) +
                          "<Method><Name>SelkoQueryLinks</Name><MethodID>1</MethodID><OBJECTS><LINK1 ID=\"RELATED_DOC&#1;\"></LINK1>"
                          "</OBJECTS></Method></Request>",
         "LINK1", false},
    };
    for (const Case& c : cases) {
        const QByteArray reply = send(c.request);
        QString why;
        // A refusal that echoed the offending character would itself be no XML, so the form of the
        // reply is checked before its content.
        EXPECT_TRUE(wellFormed(reply, &why)) << c.slot << ": " << why.toStdString() << ": " << reply.toStdString();
        EXPECT_EQ(firstCode(reply), "E-000006-REQ-BAD_VALUE") << c.slot << ": " << reply.toStdString();
        EXPECT_TRUE(replyText(reply, "Description").contains(c.element)) << c.slot << ": " << reply.toStdString();
        EXPECT_EQ(reply.contains("<MethodResponses>"), !c.envelope) << c.slot;
    }
    // A tab, a line feed and a carriage return are characters like any other.
    const QByteArray fine = send(query("", "ITEM", "EQU", "P-1000&#9;&#10;&#13;"));
    EXPECT_EQ(replyText(fine, "ResultCode"), "OK") << fine.toStdString();
}

// A server with a small reply limit: a rowset over it is refused, one under it answered.
TEST(ReplyLimit, RowsetOverTheLimitIsRefused) {
    TestServer server;
    TestServer::Options options;
    options.extraArguments = {"--limit", "reply=3000"};
    ASSERT_TRUE(server.start(options)) << server.errorString().toStdString();
    const QString session = server.login("anna", "anna-pw", "P100");
    ASSERT_FALSE(session.isEmpty());
    auto itemQuery = [&](const QStringList& fields) {
        return server.call(request(sessionInfo(session), "SelkoQuery", "<OBJECTS>" + selectFields(fields) + kItemQuery + "</OBJECTS>"));
    };
    const QByteArray small = itemQuery({"ITEM.ITEM_KEY"});
    EXPECT_EQ(replyText(small, "ResultCode"), "OK") << small.toStdString();
    QStringList many;
    // Thirty fields per row make the rowset wide; the server, the session and the object type are
    // the same as in the small query, so size is what separates the two.
    for (int i = 0; i < 30; ++i) many << QStringLiteral("ITEM.ITEM_NAME%1").arg(i);
    const QByteArray large = itemQuery(many);
    EXPECT_EQ(firstCode(large), "E-000011-REQ-REPLY_TOO_LARGE") << large.left(400).toStdString();
    // The result element must be present but empty: a rowset over the limit is dropped as a whole,
    // not cut short. The refusal itself has to fit within the 3,000 bytes.
    EXPECT_TRUE(large.contains("<DeResult></DeResult>"));
    EXPECT_LT(large.size(), 3000);
}

}  // namespace
