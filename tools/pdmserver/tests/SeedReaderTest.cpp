// The data set read a piece at a time: every child of the root comes once, in order, whole,
// with its place in the file, whatever the pieces' size; text that is no data set is refused
// with the reason and the offset.

#include "SeedLoader.h"
#include "SeedReader.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// The root's children as the reader gives them (name and file offset), in pieces of `pieceBytes`.
struct SeedReaderChild {
    QByteArray name;
    qint64 offset;
};

QList<SeedReaderChild> seedReaderChildren(const QByteArray& text, qsizetype pieceBytes, int* pieces = nullptr) {
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    pdm::SeedReader reader(in, QStringLiteral("set.xml"), pieceBytes);
    pugi::xml_document piece;
    QList<SeedReaderChild> out;
    int count = 0;
    while (reader.next(piece)) {
        ++count;
        for (pugi::xml_node node = piece.first_child(); node; node = node.next_sibling())
            if (node.type() == pugi::node_element)
                out.append({QByteArray(node.name()), reader.pieceOffset() + qint64(node.offset_debug())});
    }
    if (pieces) *pieces = count;
    return out;
}

QString seedReaderError(const QByteArray& text) {
    try {
        seedReaderChildren(text, 8);
    } catch (const pdm::SeedError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

TEST(SeedReader, EveryChildComesOnceInOrderWithItsPlaceWhateverThePieces) {
    const QByteArray text =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a <SEED> in a comment -->\n"
        "<!DOCTYPE SEED [<!ELEMENT SEED ANY><!ATTLIST ITEM NOTE CDATA \"a > [b]\">]>\n<SEED VERSION=\"1\">\n"
        "  <ITEM ITEM_KEY=\"P-1\" ITEM_NAME=\"a > b / c\" COMMENT='it&apos;s \"x\"'/>\n"
        "  <!-- </SEED> in a comment --><?note in between?>\n"
        "  <DOC DOC_KEY=\"D-1\"><![CDATA[ </DOC> ]]><NOTE>inner</NOTE></DOC>\n"
        "  text between\n"
        "  <LINK ID=\"CHILD_LINKS\" FROM=\"ITEM|P-1|A\" TO=\"ITEM|P-2\"></LINK>\n"
        "</SEED>\n<!-- after -->\n";
    const QList<QByteArray> names{"ITEM", "DOC", "LINK"};
    for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(40), qsizetype(1) << 20}) {
        SCOPED_TRACE(pieceBytes);
        int pieces = 0;
        const QList<SeedReaderChild> children = seedReaderChildren(text, pieceBytes, &pieces);
        ASSERT_EQ(children.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            EXPECT_EQ(children[i].name, names[i]);
            // The offset of the element's name (as the parser gives it, and a refused row names it).
            EXPECT_EQ(text.mid(children[i].offset - 1, names[i].size() + 1), "<" + names[i]);
        }
        if (pieceBytes < text.size()) EXPECT_GT(pieces, 1);
        else EXPECT_EQ(pieces, 1);
    }
    EXPECT_TRUE(seedReaderChildren("<SEED/>", 8).isEmpty());
    EXPECT_TRUE(seedReaderChildren("<SEED></SEED>", 8).isEmpty());
}

// The loader reads the next piece while it stores the rows of the last one: a piece's names and
// values must stay as they were until the call after the next one.
TEST(SeedReader, APieceStaysReadableWhileTheNextOneIsRead) {
    QByteArray text = "<SEED>";
    for (int i = 0; i < 12; ++i)
        text += "<ITEM ITEM_KEY=\"P-" + QByteArray::number(i) + "\" ITEM_NAME=\"part " + QByteArray::number(i) + "\"/>";
    text += "</SEED>";
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    pdm::SeedReader reader(in, QStringLiteral("set.xml"), 30);
    pugi::xml_document pieces[2];
    const auto keys = [](const pugi::xml_document& piece) {
        QByteArray out;
        for (pugi::xml_node node = piece.first_child(); node; node = node.next_sibling())
            out += QByteArray(node.attribute("ITEM_KEY").value()) + '/' + node.attribute("ITEM_NAME").value() + ' ';
        return out;
    };
    QByteArray all;
    int turn = 0;
    ASSERT_TRUE(reader.next(pieces[turn]));
    for (;;) {
        const QByteArray before = keys(pieces[turn]);
        const bool more = reader.next(pieces[turn ^ 1]);
        EXPECT_EQ(keys(pieces[turn]), before);
        all += before;
        if (!more) break;
        turn ^= 1;
    }
    QByteArray expected;
    for (int i = 0; i < 12; ++i) expected += "P-" + QByteArray::number(i) + "/part " + QByteArray::number(i) + ' ';
    EXPECT_EQ(all, expected);
}

TEST(SeedReader, TextThatIsNoDataSetIsRefusedWithTheReasonAndItsOffset) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "no root element at offset 0"},
        {"x<SEED/>", "text before the root element at offset 0"},
        {"</SEED>", "an end tag before the root element at offset 0"},
        {"<DATA/>", "the root element must be SEED"},
        {"<SEED><ITEM A=\"1\"", "a markup not closed at the end of the file at offset 6"},
        {"<SEED><!-- open", "a markup not closed at the end of the file at offset 6"},
        {"<SEED><ITEM/>", "the root element SEED not closed at offset 13"},
        {"<SEED><ITEM></DOC></SEED>", "Start-end tags mismatch at offset "},
        {"<SEED><A></A></B></SEED>", "the root element SEED closed by another end tag at offset 13"},
        {"<SEED/><ITEM/>", "an element after the root element at offset 7"},
        {"<SEED></SEED>x", "text after the root element at offset 13"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(seedReaderError(c.text).contains(QLatin1String(c.error))) << c.text << ": " << seedReaderError(c.text).toStdString();
}

}  // namespace
