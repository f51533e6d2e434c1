// xmlEncode / xmlDecode / xpathLiteral: texts placed into XML and XPath.
#include "xml/Xml.h"

#include <gtest/gtest.h>

using namespace zyl;

namespace {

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
        const QString encoded = xmlEncode(value);

        XmlDocument content;
        ASSERT_TRUE(content.loadXML(QStringLiteral("<Value>") + encoded + QStringLiteral("</Value>")))
            << content.parseError().toStdString();
        EXPECT_EQ(content.documentElement().text(), value);

        XmlDocument doubleQuoted;
        ASSERT_TRUE(doubleQuoted.loadXML(QStringLiteral("<X Value=\"") + encoded + QStringLiteral("\"/>")))
            << doubleQuoted.parseError().toStdString();
        EXPECT_EQ(doubleQuoted.documentElement().getAttribute(QStringLiteral("Value")), value);

        XmlDocument singleQuoted;
        ASSERT_TRUE(singleQuoted.loadXML(QStringLiteral("<X Value='") + encoded + QStringLiteral("'/>")));
        EXPECT_EQ(singleQuoted.documentElement().getAttribute(QStringLiteral("Value")), value);

        EXPECT_EQ(xmlDecode(encoded), value);
    }
}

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
    for (const auto& c : cases) xml += QStringLiteral("<A V=\"") + xmlEncode(c.text) + QStringLiteral("\"/>");
    xml += QStringLiteral("<A V=\"other\"/></R>");
    ASSERT_TRUE(doc.loadXML(xml)) << doc.parseError().toStdString();
    for (const auto& c : cases) {
        const XmlNodeList found = doc.selectNodes(QStringLiteral("//A[@V=") + xpathLiteral(c.text) + QLatin1Char(']'));
        ASSERT_EQ(found.length(), 1) << c.text.toStdString();
        EXPECT_EQ(found.item(0).getAttribute(QStringLiteral("V")), c.text);
    }
}
