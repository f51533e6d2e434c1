#pragma once
// VB's Like operator: does a text match a pattern? The whole text must match the whole
// pattern, character by character, as Option Compare Binary compares: letter case counts,
// and ranges compare UTF-16 code units (callers that ignore case upper-case both sides).
//
//   ?        any one character
//   *        zero or more characters
//   #        any one digit 0-9
//   [list]   any one character of the list; "A-Z" in a list stands for the characters
//            from A to Z (the ends in ascending order); several ranges and characters
//            may stand side by side ("[A-CX-Z_]")
//   [!list]  any one character not in the list ("[!]" any one character)
//   []       the zero-length text: matches no character
// Inside brackets ?, *, # and [ stand for themselves, and a hyphen at the start of the
// list (after the "!") or at its end stands for itself. Outside brackets "]" and "!"
// stand for themselves; every other character matches itself.
//
// A malformed pattern raises error 93 "Invalid pattern string" (zyl::err::InvalidPatternString)
// when it is compiled, before any text is looked at: a "[" without its "]", a descending
// range ("[Z-A]"), or a hyphen that is neither a range's nor at an end of its list
// ("[a-c-e]").
//
// Compiled with Qt::CaseInsensitive, the pattern and every text are compared upper-cased,
// character by character (as VB's UCase(text) Like UCase(pattern), without making the
// upper-cased copy of each text).
//
// A compiled pattern matches a text in at most (text length x pattern length) steps,
// without recursion and without allocating; compile once to test many texts.

#include <QString>
#include <QStringView>

#include <vector>

namespace zyl {

class LikePattern {
public:
    // Compiles the pattern; raises 93 when it is malformed.
    explicit LikePattern(const QString& pattern, Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive);

    bool matches(QStringView text) const;

private:
    struct Token {
        enum Kind : unsigned char { Literal, Any, Digit, Set, Star };
        Kind kind = Literal;
        bool negated = false;  // Set: [!list]
        char16_t ch = 0;       // Literal
        int first = 0;         // Set: its ranges are m_ranges[first, last)
        int last = 0;
    };
    struct Range {
        char16_t low;
        char16_t high;
    };

    bool tokenMatches(const Token& token, char16_t c) const;

    std::vector<Token> m_tokens;
    std::vector<Range> m_ranges;
    bool m_upper = false;  // texts are compared upper-cased
};

// text Like pattern (the pattern compiled for this one test).
bool Like(QStringView text, const QString& pattern);

}  // namespace zyl
