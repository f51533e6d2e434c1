// The server's own building blocks that need no running server: password hashing,
// revision and version order, dates on the wire.

#include "Limits.h"
#include "KeyNumbers.h"
#include "LoginThrottle.h"
#include "PasswordHash.h"
#include "Reply.h"
#include "ServerConfig.h"
#include "Values.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string_view>

namespace {

TEST(PasswordHash, Pbkdf2MatchesPublishedVectors) {
    // PBKDF2-HMAC-SHA256 test vectors (RFC 7914, section 11).
    EXPECT_EQ(pdm::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(pdm::pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
    // A key longer than one block is hashed first.
    EXPECT_EQ(pdm::pbkdf2Sha256(QByteArray(100, 'k'), "salt", 2, 32).size(), 32);
}

TEST(PasswordHash, StoredFormVerifiesOnlyTheSamePassword) {
    const QString stored = pdm::hashPassword("anna-pw", 1000);
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$1000$"));
    EXPECT_FALSE(stored.contains("anna-pw"));
    EXPECT_NE(stored, pdm::hashPassword("anna-pw", 1000));  // salted
    EXPECT_TRUE(pdm::verifyPassword("anna-pw", stored));
    for (const QString& wrong : {QString("anna-pw "), QString("Anna-pw"), QString(), QString("ben-pw")})
        EXPECT_FALSE(pdm::verifyPassword(wrong, stored)) << wrong.toStdString();
    for (const QString& broken : {QString(), QString("anna-pw"), QString("md5$1$x$y"), QString("pbkdf2-sha256$0$AAAA$AAAA"),
                                  QString("pbkdf2-sha256$1000$$")})
        EXPECT_FALSE(pdm::verifyPassword("anna-pw", broken)) << broken.toStdString();
}

TEST(WireValues, RevisionVersionAndDateOrder) {
    EXPECT_LT(pdm::compareRevisions("A", "B"), 0);
    EXPECT_LT(pdm::compareRevisions("Z", "AA"), 0);
    EXPECT_LT(pdm::compareRevisions("2", "10"), 0);
    EXPECT_EQ(pdm::compareRevisions("C", "C"), 0);
    EXPECT_LT(pdm::compareVersions("6.2.1", "6.3.0"), 0);
    EXPECT_LT(pdm::compareVersions("6.9", "6.10"), 0);
    EXPECT_EQ(pdm::compareVersions("6.3", "6.3.0"), 0);

    const QDate today(2025, 8, 1);
    EXPECT_EQ(pdm::wireDateToIso("07/01/2025", today), QString("2025-07-01"));
    EXPECT_EQ(pdm::wireDateToIso("FOREVER", today), QString("9999-12-31"));
    EXPECT_EQ(pdm::wireDateToIso("(**Today**)", today), QString("2025-08-01"));
    EXPECT_EQ(pdm::wireDateToIso("", today), QString());
    EXPECT_FALSE(pdm::wireDateToIso("2025-07-01", today).has_value());
    EXPECT_FALSE(pdm::wireDateToIso("02/30/2025", today).has_value());
    EXPECT_EQ(pdm::isoDateToWire("9999-12-31"), "FOREVER");
    EXPECT_EQ(pdm::isoDateToWire("2024-01-01"), "01/01/2024");
    EXPECT_EQ(pdm::isoDateToWire("2024-12-31"), "12/31/2024");
    // A stored text that is no date travels as it is.
    for (const char* notADate : {"2024-02-30", "2024-1-01", "2024/01/01", "20x4-01-01", "01/01/2024", "2024-01-01x"})
        EXPECT_EQ(pdm::isoDateToWire(notADate), notADate) << notADate;
    EXPECT_EQ(pdm::normaliseMode("Work-In-Progress"), "WIP");
    EXPECT_EQ(pdm::normaliseMode(""), "WIP");
    EXPECT_EQ(pdm::normaliseMode("released"), "RELEASED");
}

// The reply writer itself never writes a character XML 1.0 forbids, whatever a stored
// value holds, and keeps tab, line feed and carriage return; in the tree and in rows
// written as text alike.
TEST(ReplyWriter, StoredControlCharactersNeverReachTheReply) {
    const QString stored = QStringLiteral("a\x01" "b\x1f" "\tc\nd\re") + QChar(0xFFFE) + QStringLiteral("<&\"");
    for (const bool asText : {false, true}) {
        pdm::ReplyDocument reply;
        pdm::ReplyBudget budget(1 << 20);
        std::optional<pdm::ReplyBudget::Scope> scope;
        if (asText) scope.emplace(budget);
        pugi::xml_node deResult = reply.addMethodResponse("1", "SelkoQuery");
        pdm::RowsetWriter writer(deResult, {"ITEM.ITEM_NAME"});
        writer.addRow({stored});
        deResult.append_child("NOTE").append_child(pugi::node_pcdata).set_value(pdm::u8(stored).constData());
        reply.finishMethodResponse(deResult, "WARNING", {pdm::Message{"W-1", stored, {}}});
        const QByteArray out = reply.serialise();
        for (const char c : out)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') << asText;
        EXPECT_FALSE(out.contains("&#1;")) << asText;
        EXPECT_FALSE(out.contains("\xEF\xBF\xBE")) << asText;  // U+FFFE
        EXPECT_TRUE(out.contains("ITEM.ITEM_NAME=\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "&#09;c&#10;d&#13;e\xEF\xBF\xBD" "&lt;&amp;&quot;\""))
            << asText << ": " << out.toStdString();
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_buffer(out.constData(), size_t(out.size()))) << asText;
        EXPECT_EQ(QString::fromUtf8(doc.select_node("//z:row").node().attribute("ITEM.ITEM_NAME").value()),
                  QStringLiteral("a\uFFFDb\uFFFD\tc\nd\re\uFFFD<&\""))
            << asText;
    }
}

TEST(ReplyWriter, RowsWrittenAsTextReadBackAsTheirValues) {
    // The text writer (the rows of every request, which has a budget) and pugixml (rows
    // without one) give every value back alike: ASCII, markup, quotes, other scripts, a
    // character outside the basic plane, and characters XML forbids (as U+FFFD), alone and
    // side by side.
    const QString bad = QString(QChar(0xFFFD));
    const QList<QPair<QString, QString>> values{
        {QString(), QString()},
        {QStringLiteral("P-1000"), QStringLiteral("P-1000")},
        {QStringLiteral("Lead time <4 weeks & stock > \"fast\" 'x'"), QStringLiteral("Lead time <4 weeks & stock > \"fast\" 'x'")},
        {QStringLiteral("M\u00fcller \u00e9t\u00e9 \u65e5\u672c<&>"), QStringLiteral("M\u00fcller \u00e9t\u00e9 \u65e5\u672c<&>")},
        {QStringLiteral("emoji \U0001F600 end"), QStringLiteral("emoji \U0001F600 end")},
        {QStringLiteral("\u00e9\x01\u00e9") + QChar(0xFFFF) + QStringLiteral("\t\u00e9\n"),
         QStringLiteral("\u00e9") + bad + QStringLiteral("\u00e9") + bad + QStringLiteral("\t\u00e9\n")},
        {QStringLiteral("\x7f\x1f") + QChar(0xFFFE) + QStringLiteral("\u00a0\r"),
         QStringLiteral("\x7f") + bad + bad + QStringLiteral("\u00a0\r")},
    };
    for (const bool asText : {false, true}) {
        pdm::ReplyDocument reply;
        pdm::ReplyBudget budget(1 << 20);
        std::optional<pdm::ReplyBudget::Scope> scope;
        if (asText) scope.emplace(budget);
        pugi::xml_node deResult = reply.addMethodResponse("1", "SelkoQuery");
        pdm::RowsetWriter writer(deResult, {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"});
        for (const auto& v : values) writer.addRow({v.first, v.first + v.first});
        reply.finishMethodResponse(deResult, "OK", {});
        const QByteArray out = reply.serialise();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(out.constData(), size_t(out.size()))) << asText;
        const pugi::xpath_node_set rows = doc.select_nodes("//z:row");
        ASSERT_EQ(rows.size(), size_t(values.size())) << asText;
        for (int i = 0; i < values.size(); ++i) {
            EXPECT_EQ(QString::fromUtf8(rows[size_t(i)].node().attribute("ITEM.ITEM_KEY").value()), values[i].second)
                << asText << " " << i;
            EXPECT_EQ(QString::fromUtf8(rows[size_t(i)].node().attribute("ITEM.ITEM_NAME").value()),
                      values[i].second + values[i].second)
                << asText << " " << i;
        }
    }
}

// A reply of several megabytes leaves as the pieces its rows were written in (never copied
// into one text), and those pieces in order are the reply the document writer makes of the
// same rows: two rowsets (the second beyond a chunk of 16 MB), values that need escaping and
// others that do not, the text between and after the rowsets. (The two writers differ only where the text writer escapes more: ">"
// and the line breaks, which these values leave out.)
TEST(ReplyWriter, ALargeReplyLeavesInPiecesThatMakeTheWholeReply) {
    const auto build = [](bool asText) {
        pdm::ReplyDocument reply;
        pdm::ReplyBudget budget(qint64(1) << 30);
        std::optional<pdm::ReplyBudget::Scope> scope;
        if (asText) scope.emplace(budget);
        for (const char* method : {"1", "2"}) {
            pugi::xml_node deResult = reply.addMethodResponse(QString::fromLatin1(method), "SelkoQuery");
            pdm::RowsetWriter writer(deResult, {"ITEM.ITEM_KEY", "ITEM.ITEM_NAME"});
            const int rows = method == std::string_view("1") ? 30000 : 300000;
            for (int i = 0; i < rows; ++i)
                writer.addRow({QStringLiteral("P-%1").arg(i), i % 7 ? QStringLiteral("Part %1 of the pump's housing").arg(i)
                                                                  : QStringLiteral("M\u00fcller <& \"%1\"").arg(i)});
            reply.finishMethodResponse(deResult, "OK", {});
        }
        return reply.serialiseParts();
    };
    const QList<QByteArray> pieces = build(true);
    const QList<QByteArray> whole = build(false);
    ASSERT_EQ(whole.size(), 1);
    // The rows of each rowset in chunks (the first of about 1 MB, the others of 16 MB), and the
    // text around them.
    EXPECT_GT(pieces.size(), 5);
    EXPECT_EQ(pdm::joined(pieces), whole.first());
    qint64 largest = 0;
    for (const QByteArray& p : pieces) {
        EXPECT_FALSE(p.isEmpty());
        largest = std::max(largest, qint64(p.size()));
    }
    EXPECT_GT(largest, qint64(15) << 20);
    EXPECT_LT(largest, qint64(17) << 20);
}

TEST(ReplyWriter, RowsBeyondTheBudgetAreRefused) {
    pdm::ReplyDocument reply;
    pdm::ReplyBudget budget(2000);
    const pdm::ReplyBudget::Scope scope(budget);
    pdm::RowsetWriter writer(reply.addMethodResponse("1", "SelkoQuery"), {"ITEM.ITEM_KEY"});
    int written = 0;
    try {
        for (; written < 1000; ++written) writer.addRow({QStringLiteral("P-%1").arg(written)});
    } catch (const pdm::RequestRefused& e) {
        EXPECT_EQ(e.code, "E-000011-REQ-REPLY_TOO_LARGE");
    }
    EXPECT_GT(written, 10);
    EXPECT_LT(written, 100);
}

// Failures per name and per address, each with its allowance; the waits double up to
// the ceiling; a login clears its name; a quiet spell clears an address; a flood of
// made-up names stays within the bound.
// The number assigned behind a prefix: one more than the largest below the bound, whatever
// else users stored; the smallest free one once the bound is taken.
TEST(KeyNumbers, TheNextNumberNeverOverflowsNorCollides) {
    struct Case {
        const char* what;
        QString prefix;
        QStringList keys;
        QString next;
    };
    const QList<Case> cases = {
        {"none yet", "D-", {}, "D-1"},
        {"one more than the largest", "D-", {"D-5", "D-130", "D-7"}, "D-131"},
        {"leading zeros count by value", "D-", {"D-0131"}, "D-132"},
        {"the prefix in another case", "D-", {"d-140", "D-131"}, "D-141"},
        {"far out: passed over", "D-", {"D-130", "D-9223372036854775807", "D-99999999999999999999"}, "D-131"},
        {"not a number behind the prefix", "D-", {"D--5", "D-12a", "D- 300", "D-+400", "D-"}, "D-1"},
        {"another prefix", "EO-", {"D-900", "EO-8"}, "EO-9"},
        {"the bound taken: the smallest free", "P-", {"P-1", "P-2", "P-4", "P-999999999999999"}, "P-3"},
        {"no prefix: a number alone", "", {"17", "x", "9223372036854775807"}, "18"},
    };
    for (const Case& c : cases) {
        pdm::KeyNumbers numbers(c.prefix);
        for (const QString& key : c.keys) numbers.take(key);
        EXPECT_EQ(numbers.next(), c.next) << c.what;
    }
}

// How late a wrong password is answered: at once within the allowances of its name and
// address, then after a delay that doubles up to the ceiling (the longer of the name's and the
// address's); a right password clears its name, a quiet spell forgets a count.
TEST(LoginThrottle, WrongPasswordsPastTheAllowanceAreAnsweredLate) {
    pdm::LoginThrottle::Settings settings;
    settings.userFailures = 2;
    settings.addressFailures = 3;
    settings.firstDelayMs = 100;
    settings.maxDelayMs = 400;
    settings.forgetMs = 10000;
    settings.maxEntries = 4;
    pdm::LoginThrottle throttle(settings);
    struct Step {
        const char* what;
        qint64 now;
        const char* user;
        const char* address;
        qint64 hold;  // how late its answer is given
    };
    const QList<Step> steps = {
        {"first failure of u1", 0, "u1", "a1", 0},
        {"second: the allowance of two", 10, "u1", "a1", 0},
        {"third: the first delay", 20, "u1", "a1", 100},
        {"fourth: doubled, a1 past its three", 30, "u1", "a1", 200},
        {"a fresh name from a1: the address's delay", 40, "u2", "a1", 200},
        {"u2 from another address: within both", 40, "u2", "a2", 0},
        {"u1 from a2: the name's delay", 50, "u1", "a2", 400},
        {"never beyond the ceiling", 60, "u1", "a2", 400},
        {"the key's name is another name", 60, "\x01u1", "", 0},
        {"a1 forgotten after a quiet spell", 20000, "u3", "a1", 0},
    };
    for (const Step& s : steps) EXPECT_EQ(throttle.failed(s.user, s.address, s.now), s.hold) << s.what;
    throttle.succeeded("u1", "a3");
    EXPECT_EQ(throttle.failed("u1", "a3", 20010), 0) << "a right password cleared the name";

    for (int i = 0; i < 1000; ++i) throttle.failed(QStringLiteral("made-up %1").arg(i), QStringLiteral("b%1").arg(i), 40000 + i);
    EXPECT_LE(throttle.remembered(), 2 * settings.maxEntries);
    // The newest are among those remembered.
    throttle.failed("made-up 999", "b0", 41000);
    EXPECT_EQ(throttle.failed("made-up 999", "b0", 41000), 100);

    // A session's checks never wait; past their own allowance they are refused for the delay.
    throttle.failed("\x02s", QString(), 300);
    EXPECT_EQ(throttle.blockedMs("\x02s", 300), 0);
    throttle.failed("\x02s", QString(), 300);
    EXPECT_EQ(throttle.blockedMs("\x02s", 310), 90);
    EXPECT_EQ(throttle.blockedMs("\x02s", 400), 0);
}

// Checks never wait for delays: within the allowances they all run at once; past the allowance
// of their name or address, a few at a time (one here), a further one waits for one to end. A
// check with the key of an earlier login, or from another address, shares no turn.
TEST(LoginThrottle, ChecksPastTheAllowanceTakeTurns) {
    pdm::LoginThrottle::Settings settings;
    settings.userFailures = 2;
    settings.addressFailures = 3;
    settings.checksAtOnce = 1;
    pdm::LoginThrottle throttle(settings);
    enum Op { Begin, Fail, Succeed, Cancel };
    struct Step {
        const char* what;
        Op op;
        const char* name;
        const char* address;
        bool waits = false;  // Begin: must wait for a check under way
    };
    const QList<Step> steps = {
        // The name u alone (no address).
        {"a first check", Begin, "u", ""},
        {"a second at once", Begin, "u", ""},
        {"a third at once: no failure yet", Begin, "u", ""},
        {"", Fail, "u", ""},
        {"", Fail, "u", ""},
        {"", Cancel, "u", ""},
        {"past the allowance: one at a time", Begin, "u", ""},
        {"a second waits for it", Begin, "u", "", true},
        {"the key's name does not", Begin, "\x01u", ""},
        {"", Fail, "u", ""},
        {"the turn is free again", Begin, "u", ""},
        {"", Succeed, "u", ""},
        {"a right password cleared the name", Begin, "u", ""},
        {"and a second at once", Begin, "u", ""},
        {"", Succeed, "u", ""},
        {"", Succeed, "u", ""},
        // The address b: three failures of other names spend its allowance.
        {"", Fail, "x", "b"},
        {"", Fail, "y", "b"},
        {"", Fail, "z", "b"},
        {"a fresh name from b goes", Begin, "fresh", "b"},
        {"another fresh name waits for it", Begin, "fresh2", "b", true},
        {"from another address it goes", Begin, "fresh2", "c"},
        {"", Cancel, "fresh", "b"},
        {"a cancelled check frees its turn", Begin, "fresh2", "b"},
    };
    for (const Step& s : steps) {
        switch (s.op) {
        case Begin: {
            const pdm::LoginThrottle::Wait wait = throttle.begin(s.name, s.address, 100);
            EXPECT_EQ(wait.untilSettled, s.waits) << s.what;
            if (s.waits) {
                EXPECT_GT(wait.ms, 0) << s.what;
            }
            break;
        }
        case Fail: throttle.failed(s.name, s.address, 100); break;
        case Succeed: throttle.succeeded(s.name, s.address); break;
        case Cancel: throttle.cancelled(s.name, s.address); break;
        }
    }
}

// The request limits a developer may change, and the one bound the database sets.
TEST(CommandLine, RequestLimits) {
    const struct {
        const char* assignment;
        bool accepted;
    } cases[] = {
        {"steps=5", true},  {"pattern=24999", true}, {"pattern=25000", false}, {"reply=3000", true},
        {"steps=0", false}, {"colours=3", false},    {"pattern", false},
    };
    for (const auto& c : cases) {
        pdm::RequestLimits limits;
        QString error;
        EXPECT_EQ(pdm::setRequestLimit(limits, QString::fromLatin1(c.assignment), &error), c.accepted) << c.assignment;
        EXPECT_EQ(error.isEmpty(), c.accepted) << c.assignment;
    }
    pdm::RequestLimits limits;
    QString error;
    ASSERT_TRUE(pdm::setRequestLimit(limits, "steps=5", &error));
    EXPECT_EQ(limits.maxSteps, 5);
}

TEST(CommandLine, AddressesOtherThanLoopbackOnlyWhenAllowed) {
    struct Case {
        QStringList args;
        bool accepted;
        bool warned;
    };
    const QList<Case> cases = {
        {{}, true, false},
        {{"--address", "127.0.0.1"}, true, false},
        {{"--address", "127.0.0.5"}, true, false},
        {{"--address", "::1"}, true, false},
        {{"--address", "0.0.0.0"}, false, false},
        {{"--address", "::"}, false, false},
        {{"--address", "192.168.1.10"}, false, false},
        {{"--address", "0.0.0.0", "--allow-remote"}, true, true},
        {{"--allow-remote", "--address", "10.1.2.3"}, true, true},
        {{"--allow-remote"}, true, false},
    };
    for (const Case& c : cases) {
        QString error;
        const auto config = pdm::parseCommandLine(c.args, &error);
        EXPECT_EQ(config.has_value(), c.accepted) << c.args.join(' ').toStdString() << ": " << error.toStdString();
        if (!c.accepted) {
            EXPECT_TRUE(error.contains("not a loopback address")) << error.toStdString();
            EXPECT_TRUE(error.contains("--allow-remote")) << error.toStdString();
        }
        if (!config) continue;
        const QStringList warnings = pdm::startupWarnings(*config);
        EXPECT_EQ(warnings.size(), c.warned ? 1 : 0) << c.args.join(' ').toStdString();
        if (c.warned) {
            EXPECT_TRUE(warnings.first().contains("travel in clear")) << warnings.first().toStdString();
        }
    }
}

TEST(CommandLine, SessionConnectionAndLoginSettings) {
    QString error;
    const auto defaults = pdm::parseCommandLine({}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->sessionIdleMs, 8LL * 3600 * 1000);
    EXPECT_EQ(defaults->sessionsPerUser, 16);
    EXPECT_EQ(defaults->loginFreeFailures, 5);
    EXPECT_EQ(defaults->loginDelayMs, 1000);
    EXPECT_EQ(defaults->maxConnections, 0);
    const auto set = pdm::parseCommandLine({"--session-idle", "90000", "--sessions-per-user", "2", "--login-failures", "7",
                                            "--login-delay", "250", "--max-connections", "30"},
                                           &error);
    ASSERT_TRUE(set) << error.toStdString();
    EXPECT_EQ(set->sessionIdleMs, 90000);
    EXPECT_EQ(set->sessionsPerUser, 2);
    EXPECT_EQ(set->loginFreeFailures, 7);
    EXPECT_EQ(set->loginDelayMs, 250);
    EXPECT_EQ(set->maxConnections, 30);
    for (const QStringList& bad : QList<QStringList>{{"--session-idle", "0"},
                                                     {"--sessions-per-user", "0"},
                                                     {"--login-failures", "-1"},
                                                     {"--login-delay", "3600001"},
                                                     {"--max-connections", "many"}})
        EXPECT_FALSE(pdm::parseCommandLine(bad, &error)) << bad.join(' ').toStdString();
}

}  // namespace
