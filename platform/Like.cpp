/*
 * Compiles a pattern once into a flat list of tokens, then walks texts against that list. The
 * constructor parses from left to right and puts the ranges of all bracket lists into one shared
 * vector, which set tokens address by index; matching only reads both. When case is ignored, the
 * pattern is upper-cased before parsing and the text one character at a time through the same
 * function, so both sides fold alike.
 */
#include "Like.h"

#include "VbError.h"

namespace zyl {

namespace {
[[noreturn]] void invalidPattern(const QString& pattern, const QString& why) {
    vbRaise(err::InvalidPatternString,
            QStringLiteral("Invalid pattern string: \"%1\" (%2)").arg(pattern, why));
}
}  // namespace

namespace {
inline char16_t upper(char16_t c) {
    if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
    return QChar::toUpper(c);
}
}  // namespace

LikePattern::LikePattern(const QString& givenPattern, Qt::CaseSensitivity caseSensitivity)
    : m_upper(caseSensitivity == Qt::CaseInsensitive) {
    // Parsing works on this copy, while errors quote the pattern as given. Folding replaces
    // characters one for one, so the column numbers fit both.
    QString pattern = givenPattern;
    if (m_upper)
        for (QChar& c : pattern) c = QChar(upper(c.unicode()));
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = pattern.at(i).unicode();
        Token token;
        switch (c) {
        case u'?': token.kind = Token::Any; ++i; break;
        case u'#': token.kind = Token::Digit; ++i; break;
        case u'*':
            ++i;
            // Stars side by side mean what one star means.
            if (!m_tokens.empty() && m_tokens.back().kind == Token::Star) continue;
            token.kind = Token::Star;
            break;
        case u'[': {
            const qsizetype open = i++;
            token.kind = Token::Set;
            if (i < n && pattern.at(i) == u'!') {
                token.negated = true;
                ++i;
            }
            // Indexes rather than pointers, because the vector may move its storage as later
            // ranges are appended.
            token.first = int(m_ranges.size());
            const qsizetype listStart = i;
            bool closed = false;
            while (i < n) {
                const char16_t d = pattern.at(i).unicode();
                if (d == u']') {
                    closed = true;
                    ++i;
                    break;
                }
                const bool atListEnd = i + 1 < n && pattern.at(i + 1) == u']';
                // In "[a-c-e]" the range a-c takes three characters, so the second hyphen is met
                // here, neither first nor last in its list. In "[a-]" the hyphen stands before the
                // bracket and is kept as a plain character.
                if (d == u'-' && i != listStart && !atListEnd) {
                    // A hyphen that joins no two characters: after a range ("[a-c-e]").
                    invalidPattern(givenPattern, QStringLiteral("a hyphen at column %1 stands between no two characters")
                                                .arg(i + 1));
                }
                if (i + 2 < n && pattern.at(i + 1) == u'-' && pattern.at(i + 2) != u']') {
                    const char16_t high = pattern.at(i + 2).unicode();
                    // Compared after folding: "[a-Z]" descends when case counts (97 to 90), but is
                    // A to Z when case is ignored.
                    if (high < d)
                        invalidPattern(givenPattern, QStringLiteral("the range at column %1 descends").arg(i + 1));
                    m_ranges.push_back({d, high});
                    i += 3;
                    continue;
                }
                m_ranges.push_back({d, d});
                ++i;
            }
            if (!closed)
                invalidPattern(givenPattern, QStringLiteral("the \"[\" at column %1 is not closed").arg(open + 1));
            // The end is exclusive. "[!]" leaves first equal to last with the negation set, so its
            // token is kept and accepts any one character.
            token.last = int(m_ranges.size());
            // "[]" is the zero-length text: it matches no character, so it adds nothing.
            if (!token.negated && token.first == token.last) continue;
            break;
        }
        default:
            token.kind = Token::Literal;
            token.ch = c;
            ++i;
            break;
        }
        m_tokens.push_back(token);
    }
}

bool LikePattern::tokenMatches(const Token& token, char16_t c) const {
    switch (token.kind) {
    case Token::Literal: return c == token.ch;
    case Token::Any: return true;
    case Token::Digit: return c >= u'0' && c <= u'9';
    case Token::Set: {
        bool inList = false;
        for (int r = token.first; r < token.last && !inList; ++r)
            inList = c >= m_ranges[size_t(r)].low && c <= m_ranges[size_t(r)].high;
        return inList != token.negated;
    }
    case Token::Star: break;
    }
    return false;
}

// Every token but the star matches exactly one character, so one way back suffices: to
// the last star, letting it take one character more. No recursion, no allocation.
bool LikePattern::matches(QStringView text) const {
    const size_t m = m_tokens.size();
    const qsizetype n = text.size();
    size_t p = 0;
    qsizetype t = 0;
    // The token count is no valid index, so it can mean that no star has been passed.
    size_t starToken = m;  // none yet
    qsizetype starText = 0;
    while (t < n) {
        if (p < m && m_tokens[p].kind == Token::Star) {
            starToken = p++;
            starText = t;
            continue;
        }
        if (p < m && tokenMatches(m_tokens[p], m_upper ? upper(text[t].unicode()) : text[t].unicode())) {
            ++p;
            ++t;
            continue;
        }
        // Also reached when the tokens run out before the text does; without a star to widen, the
        // match has failed.
        if (starToken == m) return false;
        // With "*ab" and "aab", the star first takes nothing, "a" matches and "b" fails on the
        // second "a". The star then takes one character, and "ab" matches from index 1.
        p = starToken + 1;
        t = ++starText;
    }
    while (p < m && m_tokens[p].kind == Token::Star) ++p;
    // Tokens still left here each need a character that the text no longer has.
    return p == m;
}

bool Like(QStringView text, const QString& pattern) { return LikePattern(pattern).matches(text); }

}  // namespace zyl
