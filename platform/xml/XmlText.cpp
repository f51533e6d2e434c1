#include "xml/XmlText.h"

#include "VbError.h"
#include "xml/XmlNode.h"

#include <QStringList>

namespace zyl {

namespace {

// A character of a UTF-16 text at i: a surrogate pair gives its code point and a width
// of 2; a surrogate without its pair gives itself (a character XML does not allow).
char32_t codePointAt(QStringView text, qsizetype i, qsizetype* width) {
    const char16_t u = text[i].unicode();
    *width = 1;
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        *width = 2;
        return QChar::surrogateToUcs4(u, text[i + 1].unicode());
    }
    return u;
}

// A UTF-16 unit that is a character XML allows on its own, with no further look: the
// common case of every text, so the scans below look at nothing else for it.
inline bool plainXmlUnit(char16_t u) { return (u >= 0x20 && u < 0xD800) || (u >= 0xE000 && u < 0xFFFE); }

// "U+0001".
QString codeText(char32_t c) {
    return QStringLiteral("U+") + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// The text as a description shows it: characters XML does not allow named ("[U+0001]"),
// at most 80 characters of it.
QString shownText(QStringView text) {
    QString out;
    const qsizetype shown = qMin<qsizetype>(text.size(), 80);
    for (qsizetype i = 0; i < shown;) {
        qsizetype width = 1;
        const char32_t c = codePointAt(text, i, &width);
        if (isXmlChar(c) && c >= 0x20) out += text.mid(i, width);
        else out += QLatin1Char('[') + codeText(c) + QLatin1Char(']');
        i += width;
    }
    if (shown < text.size()) out += QStringLiteral("...");
    return out;
}

[[noreturn]] void refuseText(QStringView text, char32_t c) {
    vbRaise(err::XmlFailure, QStringLiteral("The text \"%1\" cannot be written into XML: it holds the character %2, "
                                           "which XML 1.0 does not allow.")
                                 .arg(shownText(text), codeText(c)));
}

}  // namespace

QString xmlEncode(const QString& text) {
    qsizetype extra = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (plainXmlUnit(u)) {
            if (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'') extra += 6;
            continue;
        }
        qsizetype width = 1;
        const char32_t c = codePointAt(text, i, &width);
        if (!isXmlChar(c)) refuseText(text, c);
        if (c < 0x20) extra += 5;  // tab, line feed, carriage return
        i += width - 1;
    }
    if (extra == 0) return text;

    QString out;
    out.reserve(text.size() + extra);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '\t': out += QLatin1String("&#9;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

qint64 forbiddenXmlCharacter(QStringView markup) {
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const char16_t u = markup[i].unicode();
        if (u == '&' && i + 2 < markup.size() && markup[i + 1] == QLatin1Char('#')) {
            // A character reference: its number up to ";" (a malformed one is the parser's
            // affair); any number of leading zeros, a value past U+10FFFF held there.
            const bool hex = markup[i + 2] == QLatin1Char('x') || markup[i + 2] == QLatin1Char('X');
            qsizetype j = i + (hex ? 3 : 2);
            quint32 code = 0;
            bool digits = false;
            for (; j < markup.size(); ++j) {
                const char16_t h = markup[j].unicode();
                int value = -1;
                if (h >= '0' && h <= '9') value = h - '0';
                else if (hex && h >= 'a' && h <= 'f') value = h - 'a' + 10;
                else if (hex && h >= 'A' && h <= 'F') value = h - 'A' + 10;
                if (value < 0) break;
                code = qMin<quint32>(code * (hex ? 16 : 10) + quint32(value), 0x110000);
                digits = true;
            }
            if (digits && j < markup.size() && markup[j] == QLatin1Char(';') &&
                !isXmlChar(char32_t(code)))
                return qint64(code);
            continue;
        }
        if (plainXmlUnit(u)) continue;
        qsizetype width = 1;
        const char32_t c = codePointAt(markup, i, &width);
        if (!isXmlChar(c)) return qint64(c);
        i += width - 1;
    }
    return -1;
}

namespace {
// XML 1.0 (fifth edition) NameStartChar and NameChar; a surrogate pair stands for a
// character from U+10000, all of which are name characters up to U+EFFFF.
bool isNameStart(char16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xDFFF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD);
}
bool isNameChar(char16_t c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}
}  // namespace

bool isXmlName(QStringView name) {
    if (name.isEmpty() || !isNameStart(name.front().unicode())) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (!isNameChar(u)) return false;
        if (QChar::isSurrogate(u)) {
            // Only as a pair, for a character from U+10000 to U+EFFFF.
            qsizetype width = 1;
            const char32_t c = codePointAt(name, i, &width);
            if (width != 2 || c > 0xEFFFF) return false;
            ++i;
        }
    }
    return true;
}

namespace {

// Reads the reference starting at text[pos] == '&'. On success appends the
// replacement to out and returns the index after ';'; otherwise returns -1.
qsizetype decodeReference(const QString& text, qsizetype pos, QString& out) {
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'), pos + 1);
    if (semicolon < 0 || semicolon - pos > 12) return -1;
    const QStringView name = QStringView(text).mid(pos + 1, semicolon - pos - 1);
    if (name.isEmpty()) return -1;
    if (name == QLatin1String("amp")) out += QLatin1Char('&');
    else if (name == QLatin1String("lt")) out += QLatin1Char('<');
    else if (name == QLatin1String("gt")) out += QLatin1Char('>');
    else if (name == QLatin1String("quot")) out += QLatin1Char('"');
    else if (name == QLatin1String("apos")) out += QLatin1Char('\'');
    else if (name.front() == QLatin1Char('#') && name.size() > 1) {
        const bool hex = name.at(1) == QLatin1Char('x');
        const QStringView digits = name.mid(hex ? 2 : 1);
        if (digits.isEmpty()) return -1;
        for (const QChar c : digits) {
            if (!(c.isDigit() || (hex && ((c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                                          (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))))
                return -1;
        }
        bool ok = false;
        const uint code = digits.toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
        const char32_t c32 = char32_t(code);
        out += QString::fromUcs4(&c32, 1);
    } else {
        return -1;
    }
    return semicolon + 1;
}

}  // namespace

QString xmlDecode(const QString& text) {
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0) return text;

    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (amp >= 0) {
        out += QStringView(text).mid(pos, amp - pos);
        const qsizetype next = decodeReference(text, amp, out);
        if (next < 0) {
            out += QLatin1Char('&');
            pos = amp + 1;
        } else {
            pos = next;
        }
        amp = text.indexOf(QLatin1Char('&'), pos);
    }
    out += QStringView(text).mid(pos);
    return out;
}

QString xpathLiteral(const QString& text) {
    if (!text.contains(QLatin1Char('\''))) return QLatin1Char('\'') + text + QLatin1Char('\'');
    if (!text.contains(QLatin1Char('"'))) return QLatin1Char('"') + text + QLatin1Char('"');

    // Both quote kinds: runs without apostrophes in single quotes, apostrophes in double quotes.
    QStringList parts;
    const QStringList runs = text.split(QLatin1Char('\''));
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (i > 0) parts << QStringLiteral("\"'\"");
        if (!runs[i].isEmpty()) parts << QLatin1Char('\'') + runs[i] + QLatin1Char('\'');
    }
    return QStringLiteral("concat(") + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace zyl
