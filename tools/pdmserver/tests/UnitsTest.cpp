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

TEST(LoginThrottle, WaitsGrowPerNameAndAddressAndEnd) {
    pdm::LoginThrottle::Settings settings;
    settings.userFailures = 2;
    settings.addressFailures = 3;
    settings.firstDelayMs = 100;
    settings.maxDelayMs = 400;
    settings.forgetMs = 10000;
    settings.maxEntries = 4;
    pdm::LoginThrottle throttle(settings);
    struct Step {
        qint64 now;
        const char* failedUser;  // nullptr: no failure at this step
        const char* failedAddress;
        const char* user;  // then asked: how long must this name from this address wait?
        const char* address;
        qint64 wait;
    };
    const QList<Step> steps = {
        {0, "u1", "a1", "u1", "a1", 0},
        {10, "u1", "a1", "u1", "a1", 100},    // second failure of u1: its allowance is spent
        {10, nullptr, nullptr, "u2", "a1", 0},  // a1 has one failure of its allowance left
        {110, "u1", "a1", "u1", "a1", 200},   // doubled
        {110, nullptr, nullptr, "u2", "a1", 0},    // a1's allowance is spent too, but u2 never failed
        {110, "u2", "a2", "u2", "a1", 100},        // once u2 failed, a1 holds it back
        {110, nullptr, nullptr, "u2", "a2", 0},
        {310, "u1", "a2", "u1", "a2", 400},
        {710, "u1", "a2", "u1", "a2", 400},   // never beyond the ceiling
        {1109, nullptr, nullptr, "u1", "a2", 1},
        {1110, nullptr, nullptr, "u1", "a2", 0},
        {20000, "u3", "a1", "u4", "a1", 0},   // a1's old failures are forgotten
    };
    for (const Step& s : steps) {
        if (s.failedUser) throttle.failed(s.failedUser, s.failedAddress, s.now);
        EXPECT_EQ(throttle.waitFor(s.user, s.address, s.now).ms, s.wait) << s.now << " " << s.user << " " << s.address;
    }
    throttle.failed("u5", "a5", 30000);
    throttle.failed("u5", "a5", 30000);
    EXPECT_EQ(throttle.waitFor("u5", "a6", 30000).ms, 100);
    throttle.succeeded("u5", "a6");
    EXPECT_TRUE(throttle.waitFor("u5", "a6", 30000).none());
    for (int i = 0; i < 1000; ++i) throttle.failed(QStringLiteral("made-up %1").arg(i), QStringLiteral("b%1").arg(i), 40000 + i);
    EXPECT_LE(throttle.remembered(), 2 * settings.maxEntries);
    // The newest are among those remembered.
    throttle.failed("made-up 999", "b999", 41000);
    EXPECT_EQ(throttle.waitFor("made-up 999", "b0", 41000).ms, 100);
}

// A check counts from its start: while checks of a name are under way they take its
// allowance, and the checks beyond wait for one to end (never refused: the caller parks
// them); past the allowance one check at a time, each after its delay. An address past its
// allowance lets one check at a time through, those of fresh names too. A check for a
// session counts only its own failures.
TEST(LoginThrottle, ChecksWaitForTheirTurn) {
    pdm::LoginThrottle::Settings settings;
    settings.userFailures = 2;
    settings.addressFailures = 3;
    settings.firstDelayMs = 100;
    settings.maxDelayMs = 400;
    pdm::LoginThrottle throttle(settings);
    enum Op { Begin, Fail, Succeed, Cancel, Ask };
    constexpr qint64 kSettle = -1;  // expected: wait for a check under way to end
    struct Step {
        const char* what;
        Op op;
        const char* name;
        const char* address;
        qint64 now;
        qint64 wait;  // Begin, Ask: 0 go, kSettle, or the time to wait
    };
    const QList<Step> steps = {
        {"a first check", Begin, "u", "a", 0, 0},
        {"a second, side by side", Begin, "u", "a", 0, 0},
        {"a third waits: two under way take the allowance of two", Begin, "u", "a", 0, kSettle},
        {"", Fail, "u", "a", 10, 0},
        {"one failed, one under way: still waits for it", Begin, "u", "a", 10, kSettle},
        {"", Fail, "u", "a", 20, 0},
        {"two failed: the first delay", Begin, "u", "a", 20, 100},
        {"the delay is over: one check", Begin, "u", "a", 120, 0},
        {"and no second while it runs", Begin, "u", "a", 120, kSettle},
        {"", Succeed, "u", "a", 130, 0},
        {"a right password clears the name", Ask, "u", "a", 130, 0},
        {"the name with a key is another name", Ask, "\x01u", "", 130, 0},
        // The address b: three failures of other names spend its allowance.
        {"", Fail, "x", "b", 200, 0},
        {"", Fail, "y", "b", 200, 0},
        {"", Fail, "z", "b", 200, 0},
        {"a fresh name goes, one at a time", Begin, "fresh", "b", 200, 0},
        {"another fresh name waits for it", Begin, "fresh2", "b", 200, kSettle},
        {"", Cancel, "fresh", "b", 200, 0},
        {"a cancelled check counts for nothing", Ask, "fresh2", "b", 200, 0},
        {"a name that failed waits the address's delay too", Ask, "x", "b", 200, 100},
        {"another address is not held back", Ask, "x", "c", 200, 0},
    };
    for (const Step& s : steps) {
        pdm::LoginThrottle::Wait wait;
        switch (s.op) {
        case Begin: wait = throttle.begin(s.name, s.address, s.now); break;
        case Ask: wait = throttle.waitFor(s.name, s.address, s.now); break;
        case Fail: throttle.failed(s.name, s.address, s.now); continue;
        case Succeed: throttle.succeeded(s.name, s.address); continue;
        case Cancel: throttle.cancelled(s.name, s.address); continue;
        }
        if (s.wait == kSettle) EXPECT_TRUE(wait.untilSettled && wait.ms > 0) << s.what;
        else EXPECT_TRUE(!wait.untilSettled && wait.ms == s.wait) << s.what << ": " << wait.ms;
    }
    // A session's checks: only its own failures hold it back, never its checks under way.
    throttle.failed("\x02s", QString(), 300);
    EXPECT_EQ(throttle.blockedMs("\x02s", 300), 0);
    throttle.failed("\x02s", QString(), 300);
    EXPECT_EQ(throttle.blockedMs("\x02s", 310), 90);
    EXPECT_EQ(throttle.blockedMs("\x02s", 400), 0);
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
