// xmlEncode / xmlDecode / xpathLiteral: texts placed into XML and XPath.
#include "VbError.h"
#include "xml/Xml.h"

#include <gtest/gtest.h>

using namespace zyl;

namespace {

// Every entry must come back unchanged from the round trip below. The entry with a lone "\r" is
// the strictest: a parser that normalises line ends turns a raw carriage return into a line feed,
// and tabs or line breaks inside an attribute value into spaces, so these survive only when
// written as character references. The null QString() compares equal to the empty text read back.
const QString kAwkwardTexts[] = {
    QStringLiteral("a<b & c \"d\" 'e' > f"),
    QStringLiteral("plain"),
    QString(),
    QStringLiteral("line1\nline2\r\n\ttab\rcr"),
    QStringLiteral("Gr\u00f6\u00dfe \u6f22\u5b57 \U0001F600"),
    QStringLiteral("&amp; already encoded &#65;"),
    QStringLiteral("]]> and <![CDATA[ x"),
    QStringLiteral(" "),
};

}  // namespace

TEST(XmlTextTest, EncodedTextStandsAsContentAndAsAttributeAndDecodesBack) {
    for (const QString& value : kAwkwardTexts) {
        SCOPED_TRACE(value.toStdString());
        // One encoded string serves element content and both kinds of quoted attribute, so the
        // encoder has to cover the needs of all three places at once: "<" and "&" everywhere, and
        // both quote characters.
        const QString encoded = xmlEncode(value);

        XmlDocument content;
        ASSERT_TRUE(content.loadXML(QStringLiteral("<Value>") + encoded + QStringLiteral("</Value>")))
            << content.parseError().toStdString();
        // The entry " " is an element's whole content here, which the parser has to keep although
        // it drops blank text between elements.
        EXPECT_EQ(content.documentElement().text(), value);

        XmlDocument doubleQuoted;
        ASSERT_TRUE(doubleQuoted.loadXML(QStringLiteral("<X Value=\"") + encoded + QStringLiteral("\"/>")))
            << doubleQuoted.parseError().toStdString();
        EXPECT_EQ(doubleQuoted.documentElement().getAttribute(QStringLiteral("Value")), value);

        XmlDocument singleQuoted;
        ASSERT_TRUE(singleQuoted.loadXML(QStringLiteral("<X Value='") + encoded + QStringLiteral("'/>")));
        EXPECT_EQ(singleQuoted.documentElement().getAttribute(QStringLiteral("Value")), value);

        // The decoder must undo the encoder without a parser's help, including the references that
        // stand for line breaks.
        EXPECT_EQ(xmlDecode(encoded), value);
    }
}

// One pass means that the output of a replacement is not read again: "&amp;lt;" becomes "&lt;" and
// stops there, where a second pass would give "<". What is not a known entity or a reference to an
// allowed character stays as written, so "&#0;" and "&nbsp;" come out unchanged.
TEST(XmlTextTest, DecodeReplacesEntitiesAndCharacterReferencesInOnePass) {
    const struct {
        const char* in;
        QString out;
    } cases[] = {
        {"&lt;&gt;&amp;&quot;&apos;", QStringLiteral("<>&\"'")},
        {"&#233;&#xE9;&#x1F600;", QStringLiteral("\u00e9\u00e9\U0001F600")},
        {"&amp;lt;", QStringLiteral("&lt;")},
        {"&nbsp; &unknown; & alone &#; &#xZZ; &#0; &#xD800;", QStringLiteral("&nbsp; &unknown; & alone &#; &#xZZ; &#0; &#xD800;")},
        {"a&b;c&", QStringLiteral("a&b;c&")},
        {"no references", QStringLiteral("no references")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmlDecode(QString::fromUtf8(c.in)), c.out) << c.in;
    }
}

// XPath 1.0 has no escape inside a literal, so the quote is chosen by the text: single quotes by
// default, double quotes when the text holds an apostrophe, and concat() when it holds both kinds.
// it's "x" is split at the apostrophe into 'it', "'" and 's "x"'. A text that begins with an
// apostrophe gets no empty first piece.
TEST(XmlTextTest, XPathLiteralQuotesAnyText) {
    const struct {
        QString text;
        QString literal;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("'abc'")},
        {QString(), QStringLiteral("''")},
        {QStringLiteral("it's"), QStringLiteral("\"it's\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("'say \"hi\"'")},
        {QStringLiteral("it's \"x\""), QStringLiteral("concat('it',\"'\",'s \"x\"')")},
        {QStringLiteral("'\""), QStringLiteral("concat(\"'\",'\"')")},
    };
    for (const auto& c : cases) EXPECT_EQ(xpathLiteral(c.text), c.literal) << c.text.toStdString();

    // Each literal selects exactly the element whose attribute holds that text.
    XmlDocument doc;
    QString xml = QStringLiteral("<R>");
    // The texts differ from one another and from "other", so a literal that matched too much or
    // too little would show as a count other than 1.
    for (const auto& c : cases) xml += QStringLiteral("<A V=\"") + xmlEncode(c.text) + QStringLiteral("\"/>");
    xml += QStringLiteral("<A V=\"other\"/></R>");
    ASSERT_TRUE(doc.loadXML(xml)) << doc.parseError().toStdString();
    for (const auto& c : cases) {
        const XmlNodeList found = doc.selectNodes(QStringLiteral("//A[@V=") + xpathLiteral(c.text) + QLatin1Char(']'));
        // ASSERT stops the test here, since item(0) says nothing useful about a list of the wrong
        // length.
        ASSERT_EQ(found.length(), 1) << c.text.toStdString();
        EXPECT_EQ(found.item(0).getAttribute(QStringLiteral("V")), c.text);
    }
}

// XML 1.0 allows tab, line feed and carriage return below U+0020 and nothing else there,
// nor U+FFFE, U+FFFF or a surrogate without its pair: xmlEncode refuses a text holding
// one, naming the text and the character, rather than writing "&#1;", which no parser
// of XML reads.
TEST(XmlTextTest, EncodeRefusesCharactersXmlDoesNotAllow) {
    const struct {
        const char* name;
        QString text;
        const char* character;  // nullptr: allowed
    } cases[] = {
        {"U+0001", QStringLiteral("R&D\u0001x"), "U+0001"},
        {"NUL", QString(QChar(u'\0')) + QStringLiteral("a"), "U+0000"},
        {"U+001F", QStringLiteral("a\u001Fb"), "U+001F"},
        {"escape", QStringLiteral("\u001B[0m"), "U+001B"},
        {"U+FFFE", QStringLiteral("a\uFFFE"), "U+FFFE"},
        {"U+FFFF", QStringLiteral("\uFFFFb"), "U+FFFF"},
        {"high surrogate alone", QString(QChar(0xD83D)) + QStringLiteral("x"), "U+D83D"},
        {"low surrogate alone", QStringLiteral("x") + QChar(0xDE00), "U+DE00"},
        {"surrogates in the wrong order", QString(QChar(0xDE00)) + QChar(0xD83D), "U+DE00"},
        {"tab, line feed, carriage return", QStringLiteral("a\tb\nc\rd"), nullptr},
        {"U+FFFD and U+E000", QStringLiteral("\uFFFD\uE000"), nullptr},
        {"a pair (U+1F600)", QStringLiteral("\U0001F600"), nullptr},
        {"U+007F and U+0085", QStringLiteral("\u007F\u0085"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Allowed characters must pass three checks: the encoder accepts them, the parser gives
        // them back unchanged from an attribute, and the scan for forbidden characters reports -1.
        if (!c.character) {
            XmlDocument doc;
            ASSERT_TRUE(doc.loadXML(QStringLiteral("<V a=\"") + xmlEncode(c.text) + QStringLiteral("\"/>")));
            EXPECT_EQ(doc.documentElement().getAttribute(QStringLiteral("a")), c.text);
            EXPECT_EQ(forbiddenXmlCharacter(c.text), -1);
            continue;
        }
        try {
            xmlEncode(c.text);
            // Reached only when nothing was thrown. The failure is recorded without leaving the
            // loop, so the check after the catch block still runs for this case.
            ADD_FAILURE() << "not refused";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), err::XmlFailure);
            EXPECT_TRUE(e.description().contains(QLatin1String(c.character))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QLatin1String("XML 1.0 does not allow"))) << e.description().toStdString();
        }
        // The expected number comes from the label: "U+D83D" without its first two characters is
        // "D83D", read as base 16. With two surrogates in the wrong order the first one, U+DE00,
        // is the one reported.
        EXPECT_EQ(forbiddenXmlCharacter(c.text), QString::fromLatin1(c.character).mid(2).toLongLong(nullptr, 16));
    }
    // The text is named in the description, the refused character shown by its number and
    // a long text cut.
    try {
        // The text has 208 characters (7, then U+0001, then 200 times "z"), so a description that
        // quoted it whole could not stay below the 200 checked at the end.
        xmlEncode(QStringLiteral("R&D \"x\"\u0001") + QString(200, QLatin1Char('z')));
        ADD_FAILURE() << "not refused";
    } catch (const VbError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("The text \"R&D \"x\"[U+0001]zzz")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("zzz...\""))) << e.description().toStdString();
        EXPECT_LT(e.description().size(), 200);
    }
}

// Markup made elsewhere (a request fragment) may carry such a character as it is or as a
// character reference, which the parser takes as text: both are found.
TEST(XmlTextTest, ForbiddenCharactersAreFoundInMarkupRawOrAsReferences) {
    // A result of -1 means that nothing forbidden was found. Numbers past U+10FFFF are reported as
    // 0x110000, even one with twenty digits, so a huge reference cannot overflow into an allowed
    // value. Leading zeros do not hide a number, and "&amp;#1;" is an escaped ampersand followed
    // by plain text, not a reference.
    const struct {
        const char* markup;
        qint64 found;
    } cases[] = {
        {"<A>&#1;</A>", 1},
        {"<A>&#x1F;</A>", 0x1F},
        {"<A>&#X1;</A>", 1},  // no reference in XML, but a lenient parser may read it as one
        {"<A v=\"&#0000000000000000000011;\"/>", 11},
        {"<A>&#xFFFE;</A>", 0xFFFE},
        {"<A>&#xD800;</A>", 0xD800},
        {"<A>&#x110000;</A>", 0x110000},
        {"<A>&#99999999999999999999;</A>", 0x110000},
        {"<A>&#9;&#10;&#13;&#x1F600;&#65;</A>", -1},
        {"<A>&#1</A>", -1},  // no ";": the parser's affair
        {"<A>&amp;#1;</A>", -1},
        {"<A>\x01</A>", 1},
        {"<A>ok</A>", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(forbiddenXmlCharacter(QString::fromLatin1(c.markup)), c.found) << c.markup;
}

// A digit or "-" may follow the first character but a digit may not be the first: "_a-1" passes,
// "1A" fails. Characters above U+FFFF are judged as whole code points, not as halves: U+10000 is
// allowed, U+F0000 lies beyond the name range, and a surrogate without its pair is refused.
TEST(XmlTextTest, XmlNamesAreThoseAnElementMayHave) {
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {QStringLiteral("ITEM.ITEM_KEY"), true},
        {QStringLiteral("z:row"), true},
        {QStringLiteral("_a-1"), true},
        {QStringLiteral("\u00c4rger"), true},
        {QStringLiteral("a\U00010000"), true},
        {QString(), false},
        {QStringLiteral("1A"), false},
        {QStringLiteral("R&D"), false},
        {QStringLiteral("A B"), false},
        {QStringLiteral("a\"b"), false},
        {QStringLiteral("a'b"), false},
        {QStringLiteral("a<b"), false},
        {QStringLiteral("a") + QChar(0xD800), false},
        {QStringLiteral("a\U000F0000"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isXmlName(c.name), c.valid) << c.name.toStdString();
}
