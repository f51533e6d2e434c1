/*
 * Turns a text into Code 39 symbol characters, and those into a string of bar and space modules.
 * Both steps use one pattern table: symbols asks it whether a text can stay as it is, and modules
 * draws each character from it. Call symbols first and pass its result to modules, which adds the
 * start and stop characters itself. Either step answers nothing for input it cannot write.
 */
#include "Code39.h"

namespace zyl {

namespace {

// The 44 characters of Code 39 and their elements (bar, space, bar, ...; n narrow, w wide).
struct Pattern {
    char ch;
    const char* elements;
};
constexpr Pattern kPatterns[] = {
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'*', "nwnnwnwnn"},
    {'$', "nwnwnwnnn"}, {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"},
};

const char* elementsOf(QChar c) {
    for (const Pattern& p : kPatterns)
        if (c == QLatin1Char(p.ch)) return p.elements;
    return nullptr;
}

// The star has a pattern but is kept for start and stop, so it does not count as text.
bool isBasic(QChar c) { return c != QLatin1Char('*') && elementsOf(c) != nullptr; }

// The full-ASCII form of one character from 0 to 127.
QString fullAsciiOf(int c) {
    if (c >= '0' && c <= '9') return QString(QChar(c));
    if (c >= 'A' && c <= 'Z') return QString(QChar(c));
    if (c == ' ' || c == '-' || c == '.') return QString(QChar(c));
    if (c == 0) return QStringLiteral("%U");
    // Tab, character 9, becomes "$I".
    if (c >= 1 && c <= 26) return QStringLiteral("$") + QChar('A' + c - 1);
    if (c >= 27 && c <= 31) return QStringLiteral("%") + QChar('A' + c - 27);
    // The signs that introduce pairs, such as "$" and "+", are themselves written as pairs here
    // ("$" as "/D"), so that they cannot be mistaken for the start of one. The star becomes "/J".
    if (c >= '!' && c <= ',') return QStringLiteral("/") + QChar('A' + c - '!');
    if (c == '/') return QStringLiteral("/O");
    if (c == ':') return QStringLiteral("/Z");
    if (c >= ';' && c <= '?') return QStringLiteral("%") + QChar('F' + c - ';');
    if (c == '@') return QStringLiteral("%V");
    if (c >= '[' && c <= '_') return QStringLiteral("%") + QChar('K' + c - '[');
    if (c == '`') return QStringLiteral("%W");
    if (c >= 'a' && c <= 'z') return QStringLiteral("+") + QChar('A' + c - 'a');
    // The last range runs from "%P" for "{" to "%T" for 127.
    if (c >= '{' && c <= 127) return QStringLiteral("%") + QChar('P' + c - '{');
    return QString();
}

}  // namespace

std::optional<QString> Code39::symbols(const QString& text, bool fullAscii) {
    // One character outside the basic set changes the form of the whole text: "A$" stays "A$", but
    // "a$" becomes "+A/D".
    bool basic = !fullAscii;
    if (basic)
        for (QChar c : text)
            if (!isBasic(c)) {
                basic = false;
                break;
            }
    if (basic) return text;
    QString out;
    for (QChar c : text) {
        // Checked first, because fullAsciiOf answers an empty string beyond 127 and the character
        // would vanish from the code unnoticed.
        if (c.unicode() > 127) return std::nullopt;
        out += fullAsciiOf(c.unicode());
    }
    return out;
}

std::optional<QString> Code39::modules(const QString& symbols) {
    const QString all = QLatin1Char('*') + symbols + QLatin1Char('*');
    QString out;
    // A character takes 15 modules, three wide elements of 3 and six narrow ones of 1, and the gap
    // makes 16. The symbol text "A" becomes "*A*" with 47 modules, as no gap precedes the first.
    out.reserve(all.size() * 16);
    for (qsizetype i = 0; i < all.size(); ++i) {
        const char* elements = elementsOf(all[i]);
        // A star inside the text would read as the stop character, so it is accepted only at the
        // two ends added above.
        if (!elements || (all[i] == QLatin1Char('*') && i != 0 && i != all.size() - 1)) return std::nullopt;
        if (i > 0) out += QLatin1Char('0');  // the gap between characters
        for (int e = 0; e < 9; ++e) {
            // Even elements are bars, odd ones spaces: "nwnnwnwnn" gives 100010111011101.
            const QChar module = e % 2 == 0 ? QLatin1Char('1') : QLatin1Char('0');
            out += QString(elements[e] == 'w' ? 3 : 1, module);
        }
    }
    return out;
}

}  // namespace zyl
