// The catalogue of codes (Codes.h) against what it describes: the server's sources, which
// spell no code outside it, and docs/PROTOCOL.md, which documents each code in the section the
// catalogue names and no code the catalogue lacks.

#include "Codes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

using pdm::Code;

// A code as the server writes it: "E-030407-OBJ-NOT_FOUND", "S-040201-LINK-EXISTS",
// "E-00CNT-1207", "E-080006".
const QRegularExpression& codePattern() {
    static const QRegularExpression pattern(QStringLiteral("\\b[EWS]-[0-9A-Z]{5,}(?:-[A-Za-z0-9_]+)*"));
    return pattern;
}

QString codesReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text with its comments blanked (line and block comments; string literals kept).
QString codesWithoutComments(const QString& text) {
    QString out;
    out.reserve(text.size());
    enum { Code, Line, Block, String, Char } state = Code;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == QLatin1Char('/') && next == QLatin1Char('/')) { state = Line; continue; }
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) { state = Block; ++i; continue; }
            if (c == QLatin1Char('"')) state = String;
            if (c == QLatin1Char('\'')) state = Char;
            out += c;
            break;
        case Line:
            if (c == QLatin1Char('\n')) { state = Code; out += c; }
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) { state = Code; ++i; }
            else if (c == QLatin1Char('\n')) out += c;
            break;
        case String:
        case Char:
            out += c;
            if (c == QLatin1Char('\\')) { if (i + 1 < text.size()) out += text.at(++i); }
            else if (c == QLatin1Char(state == String ? '"' : '\'')) state = Code;
            break;
        }
    }
    return out;
}

// docs/PROTOCOL.md as its sections: "5.3" -> the text from its heading to the next heading.
QMap<QString, QString> protocolSections() {
    QMap<QString, QString> sections;
    static const QRegularExpression heading(QStringLiteral("^#+ (\\d+(?:\\.\\d+)*)\\.? "));
    QString current;
    for (const QString& line : codesReadText(QStringLiteral(ZYL_PROTOCOL_DOC)).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = heading.match(line);
        if (m.hasMatch()) current = m.captured(1);
        sections[current] += line + QLatin1Char('\n');
    }
    return sections;
}

TEST(CodeCatalogue, EachCodeOnceWithItsSentenceAndSection) {
    QSet<QString> seen;
    for (const Code* code : pdm::allCodes()) {
        SCOPED_TRACE(code->text);
        EXPECT_FALSE(seen.contains(code->str())) << "listed twice";
        seen.insert(code->str());
        EXPECT_TRUE(codePattern().match(code->str()).captured(0) == code->str()) << "not written as a code";
        EXPECT_GT(qstrlen(code->sentence), 0u);
        EXPECT_GT(qstrlen(code->section), 0u);
    }
    // A code converts to the text the reply carries.
    EXPECT_EQ(QString(pdm::code::NotFound), QStringLiteral("E-030407-OBJ-NOT_FOUND"));
}

TEST(CodeCatalogue, TheProtocolDocumentsTheSameCodesEachInItsSection) {
    const QMap<QString, QString> sections = protocolSections();
    ASSERT_TRUE(sections.contains(QStringLiteral("5.3"))) << "docs/PROTOCOL.md not read";
    QSet<QString> documented;
    for (const QString& text : sections) {
        QRegularExpressionMatchIterator it = codePattern().globalMatch(text);
        while (it.hasNext()) documented.insert(it.next().captured(0));
    }
    QSet<QString> catalogued;
    for (const Code* code : pdm::allCodes()) {
        catalogued.insert(code->str());
        EXPECT_TRUE(sections.value(QString::fromLatin1(code->section)).contains(code->str()))
            << code->text << " is not in section " << code->section << " of docs/PROTOCOL.md";
    }
    // A code named by its number alone ("E-010108", as the client looks for it) is that code.
    for (const QString& named : QSet<QString>(documented)) {
        for (const QString& code : std::as_const(catalogued))
            if (code.startsWith(named + QLatin1Char('-'))) {
                documented.remove(named);
                documented.insert(code);
            }
    }
    const QSet<QString> undocumented = catalogued - documented;
    const QSet<QString> notAnswered = documented - catalogued;
    EXPECT_TRUE(undocumented.isEmpty()) << "answered, not in docs/PROTOCOL.md: "
                                        << QStringList(undocumented.values()).join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(notAnswered.isEmpty()) << "in docs/PROTOCOL.md, not in the catalogue: "
                                       << QStringList(notAnswered.values()).join(QStringLiteral(", ")).toStdString();
}

TEST(CodeCatalogue, NoSourceOfTheServerSpellsACodeOutsideIt) {
    const QDir src(QStringLiteral(PDMSERVER_SOURCE_DIR "/src"));
    const QStringList files = src.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 10);
    QStringList spelled;
    for (const QString& name : files) {
        if (name == QLatin1String("Codes.h")) continue;
        const QString code = codesWithoutComments(codesReadText(src.filePath(name)));
        // Only in string literals: a code in a comment names what the code does.
        static const QRegularExpression literal(QStringLiteral("\"(?:[^\"\\\\\\n]|\\\\.)*\""));
        QRegularExpressionMatchIterator it = literal.globalMatch(code);
        while (it.hasNext()) {
            const QString text = it.next().captured(0);
            if (codePattern().match(text).hasMatch()) spelled << name + QStringLiteral(": ") + text;
        }
    }
    EXPECT_TRUE(spelled.isEmpty()) << spelled.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
