/*
 * Checks VB's Like operator in two forms: the function Like, which takes text and pattern
 * together, and LikePattern, which is built once and then asked about texts. A table of cases runs
 * through one parameterised test for the pattern language. Separate tests cover malformed
 * patterns, comparison without regard to case, and the cost of many stars on a long text.
 */
#include "Like.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Both strings are read as UTF-8 by the tests that use them.
struct LikeCase {
    const char* text;
    const char* pattern;
    bool matches;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LikeCase; without it a failing case would be shown as raw bytes.
void PrintTo(const LikeCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" Like \"" << c.pattern << '"';
}

class LikeMatches : public ::testing::TestWithParam<LikeCase> {};

// The result is compared with the expected one, so a row with false fails when the pattern matches
// too much.
TEST_P(LikeMatches, AsVbLikeAnswers) {
    const LikeCase& c = GetParam();
    EXPECT_EQ(zyl::Like(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, LikeMatches,
    ::testing::Values(
        // Plain characters: the whole text, letter case counts.
        LikeCase{"abc", "abc", true}, LikeCase{"abc", "ABC", false}, LikeCase{"abcd", "abc", false},
        LikeCase{"ab", "abc", false}, LikeCase{"", "", true}, LikeCase{"a", "", false},
        // ? one character, * any run, # one digit.
        LikeCase{"abc", "a?c", true}, LikeCase{"ac", "a?c", false}, LikeCase{"", "*", true},
        LikeCase{"ABC1", "A*1", true}, LikeCase{"A1B", "A*1", false}, LikeCase{"x7y3z", "*7?3*", true},
        LikeCase{"7a3", "*7?3*", true}, LikeCase{"73", "*7?3*", false}, LikeCase{"a5", "a#", true},
        LikeCase{"ab", "a#", false}, LikeCase{"a55", "a#", false}, LikeCase{"aXbXc", "a*b*c", true},
        LikeCase{"aXbXd", "a*b*c", false}, LikeCase{"mississippi", "*iss*ipp*", true},
        LikeCase{"abab", "**ab", true},
        // Lists, negated lists and ranges.
        LikeCase{"b", "[abc]", true}, LikeCase{"d", "[abc]", false}, LikeCase{"d", "[!abc]", true},
        LikeCase{"a", "[!abc]", false}, LikeCase{"Q", "[A-Z]", true}, LikeCase{"q", "[A-Z]", false},
        LikeCase{"Y", "[A-CX-Z]", true}, LikeCase{"M", "[A-CX-Z]", false}, LikeCase{"x1", "[!0-9]*", true},
        LikeCase{"1x", "[!0-9]*", false}, LikeCase{"", "[!0-9]*", false}, LikeCase{"z", "[!]", true},
        LikeCase{"", "[!]", false},
        // Special characters inside brackets stand for themselves; "]" and "!" outside too.
        LikeCase{"*", "[*]", true}, LikeCase{"a", "[*]", false}, LikeCase{"?", "[?]", true},
        LikeCase{"#", "[#]", true}, LikeCase{"[", "[[]", true}, LikeCase{"a]", "a]", true},
        LikeCase{"!", "!", true}, LikeCase{"-", "[-a]", true}, LikeCase{"-", "[a-]", true},
        LikeCase{"-", "[!-]", false}, LikeCase{"b", "[!-]", true},
        // [] is the zero-length text.
        LikeCase{"ab", "a[]b", true}, LikeCase{"", "[]", true}, LikeCase{"a", "[]", false}));

// The pattern is checked even where the text alone would settle the answer: the empty text already
// fails at the "x" of "x*[9-0]", yet the reversed range behind it must still raise.
TEST(LikeTest, AMalformedPatternRaises93WhateverTheText) {
    for (const char* pattern : {"a[", "[abc", "[!", "[Z-A]", "[a-c-e]", "x*[9-0]"}) {
        for (const char* text : {"", "a", "zzz"}) {
            try {
                zyl::Like(QString::fromUtf8(text), QString::fromUtf8(pattern));
                // Reached when Like returns normally; an exception of another type passes the
                // handler and fails the test through GoogleTest.
                ADD_FAILURE() << pattern << " did not raise";
            } catch (const zyl::VbError& e) {
                EXPECT_EQ(e.number(), zyl::err::InvalidPatternString) << pattern;
                EXPECT_TRUE(e.description().contains(QString::fromUtf8(pattern))) << e.description().toStdString();
            }
        }
    }
}

TEST(LikeTest, CompiledWithoutRegardToCaseBothSidesAreComparedUpperCased) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // Ranges follow the same rule: "b" becomes B and lies in [A-C], "d" becomes D and satisfies
    // [!A-C]. The bytes C3 A9 and C3 89 are é and É, so letters beyond ASCII are covered as well.
    for (const Case& c : {Case{"abc1", "A*1", true}, Case{"ABC1", "a*1", true}, Case{"b", "[A-C]", true},
                          Case{"B", "[a-c]", true}, Case{"d", "[!A-C]", true}, Case{"\xC3\xA9t\xC3\xA9", "\xC3\x89T?", true},
                          Case{"ab", "a", false}}) {
        const zyl::LikePattern pattern(QString::fromUtf8(c.pattern), Qt::CaseInsensitive);
        EXPECT_EQ(pattern.matches(QString::fromUtf8(c.text)), c.matches) << c.text << " / " << c.pattern;
    }
    // The default compares as it stands.
    EXPECT_FALSE(zyl::LikePattern(QStringLiteral("A*1")).matches(u"abc1"));
}

TEST(LikeTest, ACompiledPatternTestsLongTextsWithoutBlowingUp) {
    // Many stars against a long text that almost matches: the matcher stays linear per star.
    const QString text = QString(20000, QLatin1Char('a')) + QLatin1Char('b');
    // The text has no "c", so the match must fail. A matcher that tried each combination of places
    // for the stars would practically never finish; going back to the latest star alone is enough.
    const zyl::LikePattern pattern(QStringLiteral("*a*a*a*a*a*a*a*a*c"));
    EXPECT_FALSE(pattern.matches(text));
    EXPECT_TRUE(zyl::LikePattern(QStringLiteral("*a*a*a*b")).matches(text));
    // Characters outside the basic plane are UTF-16 units, as VB's strings are.
    EXPECT_TRUE(zyl::Like(QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("??")));
}

}  // namespace
