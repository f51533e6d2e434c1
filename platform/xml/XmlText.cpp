#include "xml/XmlText.h"

#include <QStringList>

namespace zyl {

QString xmlEncode(const QString& text) {
    qsizetype extra = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'' || u < 0x20) extra += 6;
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
        default:
            if (c.unicode() < 0x20) {
                out += QLatin1String("&#") + QString::number(c.unicode()) + QLatin1Char(';');
            } else {
                out += c;
            }
        }
    }
    return out;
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
