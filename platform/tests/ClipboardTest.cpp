// The clipboard layer: registered formats and their MIME types, the Windows
// format numbers on data objects, the file-list block, the system clipboard and
// holding it open.
#include "Clipboard.h"
#include "VbError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include "TestSupport.h"

using zyltest::errorOf;

using zyl::Clipboard;
namespace cf = zyl::cf;

namespace {


// Tests on this fixture share the one system clipboard, so each starts with nobody holding it and
// nothing on it, whatever ran before. The format tests need neither, since they work on names,
// blocks and QMimeData objects of their own.
class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clipboard::close();
        Clipboard::clear();
    }
    // Runs even when an ASSERT leaves the test body early, so a hold taken by one test is not
    // passed on to the next.
    void TearDown() override { Clipboard::close(); }
};

}  // namespace

TEST(ClipboardFormats, ANameKeepsItsNumberAndTravelsAsOurMimeType) {
    const int id = Clipboard::registerFormat(QStringLiteral("ZYL_TEST_ITEM_RELEASED+"));
    // Every number in this range has its top bit set, so a signed 16-bit variable shows it as
    // negative: 0xC001 reads as -16383. The check with qint16 below depends on the lower 16 bits
    // being enough to find the format.
    EXPECT_GE(id, 0xC001);
    EXPECT_LE(id, 0xFFFF);
    EXPECT_EQ(Clipboard::registerFormat(QStringLiteral("ZYL_TEST_ITEM_RELEASED+")), id);
    EXPECT_NE(Clipboard::registerFormat(QStringLiteral("ZYL_TEST_ITEM_UNDEFINED+")), id);
    EXPECT_NE(Clipboard::registerFormat(QStringLiteral("zyl_test_item_released+")), id) << "names compare exactly";
    EXPECT_EQ(Clipboard::formatName(id), "ZYL_TEST_ITEM_RELEASED+");
    EXPECT_EQ(Clipboard::mimeType(id), "application/x-zyl-format-ZYL_TEST_ITEM_RELEASED+");
    // The MIME type found on a drag from another program names the same format.
    EXPECT_EQ(Clipboard::formatOfMimeType(QStringLiteral("application/x-zyl-format-ZYL_TEST_ITEM_RELEASED+")), id);
    // An identifier kept in a signed 16-bit variable still names the format.
    EXPECT_EQ(Clipboard::mimeType(qint16(quint16(id))), Clipboard::mimeType(id));
    // 0 lies outside the registered range, so a caller can tell it from a format number.
    EXPECT_EQ(Clipboard::registerFormat(QString()), 0);
}

TEST(ClipboardFormats, StandardNumbersAndOddNames) {
    // Both text numbers share one MIME type and differ only in the bytes handed out, so the way
    // back from the type can give just one of them.
    EXPECT_EQ(Clipboard::mimeType(cf::Text), "text/plain");
    EXPECT_EQ(Clipboard::mimeType(cf::UnicodeText), "text/plain");
    EXPECT_EQ(Clipboard::mimeType(cf::FileList), "text/uri-list");
    EXPECT_EQ(Clipboard::mimeType(2), "") << "bitmaps are not carried";
    // Only registered formats have a name; a standard number gives an empty one.
    EXPECT_EQ(Clipboard::formatName(cf::Text), "");
    // The parameter after the semicolon does not hinder the match, and of the two text numbers
    // cf::Text is the answer.
    EXPECT_EQ(Clipboard::formatOfMimeType(QStringLiteral("text/plain;charset=utf-8")), cf::Text);
    EXPECT_EQ(Clipboard::formatOfMimeType(QStringLiteral("text/uri-list")), cf::FileList);
    // A name that is a MIME type stands for that type.
    const int html = Clipboard::registerFormat(QStringLiteral("text/html"));
    EXPECT_EQ(Clipboard::mimeType(html), "text/html");
    EXPECT_EQ(Clipboard::formatOfMimeType(QStringLiteral("text/html")), html);
    // Characters a MIME type cannot hold are escaped, and read back.
    const int odd = Clipboard::registerFormat(QStringLiteral("Rich Text/ä%"));
    EXPECT_EQ(Clipboard::mimeType(odd), "Rich Text/ä%") << "contains '/', so taken as a MIME type";
    const int spaced = Clipboard::registerFormat(QStringLiteral("Rich Text ä%"));
    // The space becomes %20, the ä its two UTF-8 bytes C3 A4, and the percent sign itself %25;
    // without the last, a name containing a literal %20 could not be told from one with a space.
    EXPECT_EQ(Clipboard::mimeType(spaced), "application/x-zyl-format-Rich%20Text%20%C3%A4%25");
    EXPECT_EQ(Clipboard::formatOfMimeType(Clipboard::mimeType(spaced)), spaced);
}

TEST(ClipboardFormats, BytesOfEachFormatOnADataObject) {
    const int ours = Clipboard::registerFormat(QStringLiteral("ZYL_TEST_BYTES"));
    QMimeData data;
    EXPECT_FALSE(Clipboard::hasFormat(&data, cf::Text));
    EXPECT_TRUE(Clipboard::dataOf(&data, cf::Text).isEmpty());

    // The length is passed because the bytes contain a zero, at which a plain C string would end.
    ASSERT_TRUE(Clipboard::setDataOf(&data, cf::Text, QByteArray("abc\0junk", 8)));
    EXPECT_EQ(data.text(), "abc") << "text ends at its zero byte";
    // Reading puts the closing zero back: three letters and one zero make 4 bytes here, and 3 * 2
    // + 2 = 8 bytes in the wide form, low byte first.
    EXPECT_EQ(Clipboard::dataOf(&data, cf::Text), QByteArray("abc\0", 4));
    EXPECT_EQ(Clipboard::dataOf(&data, cf::UnicodeText), QByteArray("a\0b\0c\0\0\0", 8));
    // The wide units are 00E4, 0078 and a closing 0000. Read as cf::Text they come out in UTF-8,
    // where ä takes two bytes: 2 + 1 + 1 = 4.
    ASSERT_TRUE(Clipboard::setDataOf(&data, cf::UnicodeText, QByteArray("\xe4\0x\0\0\0", 6)));
    EXPECT_EQ(data.text(), QString::fromUtf8("äx"));
    EXPECT_EQ(Clipboard::dataOf(&data, cf::Text), QByteArray("\xc3\xa4x\0", 4));

    // A registered format carries its bytes untouched: the zero in the middle does not end them
    // and no closing zero is added.
    ASSERT_TRUE(Clipboard::setDataOf(&data, ours, QByteArray("\x01\x00\x02", 3)));
    EXPECT_EQ(Clipboard::dataOf(&data, ours), QByteArray("\x01\x00\x02", 3));
    EXPECT_FALSE(Clipboard::setDataOf(&data, 0xFFF0, "x")) << "a number never registered names no format";

    ASSERT_TRUE(Clipboard::setDataOf(&data, cf::FileList, Clipboard::fileListBlock({"/x/a.txt", "/x/b.txt"})));
    ASSERT_EQ(data.urls().size(), 2);
    EXPECT_EQ(data.urls().at(1).toLocalFile(), "/x/b.txt");
    // Text set once is offered under both text numbers. The order is not that of setting, as the
    // file list was set last but stands before the registered format.
    EXPECT_EQ(Clipboard::formatsOf(&data), QList<int>({cf::Text, cf::UnicodeText, cf::FileList, ours}));
}

TEST(ClipboardFormats, FileListBlockLayout) {
    const QByteArray block = Clipboard::fileListBlock({"/x/a.txt", "/x/b.txt"});
    // A header of 20 bytes, then two names of 8 characters with a zero each (18) and one more zero
    // that ends the list: 19.
    ASSERT_EQ(block.size(), 20 + 19);
    // The first four bytes, low byte first, hold the offset of the names, 0x14 = 20. The last four
    // tell whether the names are wide, and are 0 here for byte names.
    EXPECT_EQ(block.left(20), QByteArray("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20));
    EXPECT_EQ(block.mid(20), QByteArray("/x/a.txt\0/x/b.txt\0\0", 19));
    EXPECT_EQ(Clipboard::filesOfFileListBlock(block), QStringList({"/x/a.txt", "/x/b.txt"}));

    // A block written with wide names, as other programs write it.
    QByteArray wide = QByteArray("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 20);
    // Each name is two characters and a zero, 3 * 2 = 6 bytes; two names and the closing wide zero
    // make 14.
    wide += QByteArray("/\0a\0\0\0/\0b\0\0\0\0\0", 14);
    EXPECT_EQ(Clipboard::filesOfFileListBlock(wide), QStringList({"/a", "/b"}));

    // Blocks that cannot be read give no names.
    EXPECT_TRUE(Clipboard::filesOfFileListBlock(block.left(19)).isEmpty());
    QByteArray badOffset = block;
    // The offset now points to byte 200 of a block of 39, so reading must stop at the header.
    badOffset[0] = char(200);
    EXPECT_TRUE(Clipboard::filesOfFileListBlock(badOffset).isEmpty());
    EXPECT_TRUE(Clipboard::filesOfFileListBlock(Clipboard::fileListBlock({})).isEmpty());
}

// A file list gives back every name exactly as it went in, whether absolute or not:
// through the MIME data's URL list, and through the URL list's own text as another
// program reads it.
TEST(ClipboardFormats, FileNamesComeBackAsTheyWentIn) {
    // Names that URL syntax could distort: # and ? start a fragment and a query, a literal %20
    // could decode to a space, C: looks like a scheme, //host like a server, and a leading space
    // could be trimmed.
    const QStringList names = {"/x/a b.txt", "a.txt",       "C:\\a.txt", "C:/x/a.txt", "dir/a#1.txt",
                               "a%20b.txt",  "//host/s/a", "x?y.txt",    " lead.txt"};
    for (const QString& name : names) {
        QMimeData data;
        ASSERT_TRUE(Clipboard::setDataOf(&data, cf::FileList, Clipboard::fileListBlock({name})));
        EXPECT_EQ(Clipboard::filesOfFileListBlock(Clipboard::dataOf(&data, cf::FileList)), QStringList{name});
        // Only the encoded text is carried over, so the name has to survive being written out and
        // parsed again, not just being kept in a QUrl.
        QMimeData reread;
        reread.setData(QStringLiteral("text/uri-list"), data.data(QStringLiteral("text/uri-list")));
        EXPECT_EQ(Clipboard::filesOfFileListBlock(Clipboard::dataOf(&reread, cf::FileList)), QStringList{name});
    }
    // A URL that is no local file comes back as its full text instead of being dropped.
    QMimeData other;
    other.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
    EXPECT_EQ(Clipboard::filesOfFileListBlock(Clipboard::dataOf(&other, cf::FileList)),
              QStringList{"https://example.org/a.txt"});
}

TEST_F(ClipboardTest, TextReplacesEverythingAndSetDataKeepsTheOtherFormats) {
    const int ours = Clipboard::registerFormat(QStringLiteral("ZYL_TEST_KEEP"));
    ASSERT_TRUE(Clipboard::setData(ours, "payload"));
    // setData puts its format beside those already there, while setText further down replaces the
    // whole content.
    ASSERT_TRUE(Clipboard::setData(cf::Text, "words"));
    EXPECT_EQ(Clipboard::text(), "words");
    EXPECT_EQ(Clipboard::data(ours), "payload");
    EXPECT_EQ(Clipboard::formats(), QList<int>({cf::Text, cf::UnicodeText, ours}));

    Clipboard::setText(QStringLiteral("only text"));
    EXPECT_FALSE(Clipboard::hasFormat(ours));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "only text");

    Clipboard::clear();
    EXPECT_TRUE(Clipboard::formats().isEmpty());
    EXPECT_EQ(Clipboard::text(), "");
}

TEST_F(ClipboardTest, OneOwnerAtATimeAndNoTextServiceWhileHeld) {
    Clipboard::setText(QStringLiteral("before"));
    ASSERT_TRUE(Clipboard::open(7));
    EXPECT_TRUE(Clipboard::open(7)) << "the holder may open again";
    EXPECT_FALSE(Clipboard::open(8));
    EXPECT_EQ(Clipboard::openOwner(), 7u);
    // These calls name no owner, so a hold shuts them out whoever took it. The refused setText
    // must also leave the content alone, which the read after close confirms.
    EXPECT_EQ(errorOf([] { Clipboard::text(); }), zyl::err::CantOpenClipboard);
    EXPECT_EQ(errorOf([] { Clipboard::setText(QStringLiteral("x")); }), zyl::err::CantOpenClipboard);
    Clipboard::close();
    EXPECT_FALSE(Clipboard::isOpen());
    EXPECT_EQ(Clipboard::text(), "before");
    EXPECT_TRUE(Clipboard::open(8));
}

TEST_F(ClipboardTest, BlocksMoveBetweenCallerAndClipboardOnlyWhileOpen) {
    const int ours = Clipboard::registerFormat(QStringLiteral("ZYL_TEST_BLOCK"));
    // The caller owns the block until setDataHandle succeeds; a refusal leaves it with the caller,
    // so the same handle can be offered again below.
    const quint32 handle = Clipboard::allocBlock("bytes");
    EXPECT_FALSE(Clipboard::setDataHandle(ours, handle)) << "not open";
    EXPECT_TRUE(Clipboard::isBlock(handle)) << "a refused block stays the caller's";

    ASSERT_TRUE(Clipboard::open(1));
    EXPECT_FALSE(Clipboard::setDataHandle(0xFFF1, handle)) << "no such format";
    ASSERT_TRUE(Clipboard::setDataHandle(ours, handle));
    EXPECT_FALSE(Clipboard::isBlock(handle)) << "the clipboard took the block";
    // The handle stopped naming a block when it was taken, so it cannot be handed over twice.
    EXPECT_FALSE(Clipboard::setDataHandle(ours, handle));

    // This block belongs to the clipboard: the caller may read it, but it lasts only until the
    // clipboard is emptied.
    const quint32 own = Clipboard::dataHandle(ours);
    ASSERT_NE(own, 0u);
    EXPECT_EQ(Clipboard::block(own), "bytes");
    EXPECT_EQ(Clipboard::dataHandle(cf::FileList), 0u) << "nothing in that format";
    Clipboard::clear();
    EXPECT_FALSE(Clipboard::isBlock(own)) << "emptying the clipboard ends its blocks";
    Clipboard::close();
    // setData needs no open, unlike the handle calls. The data is therefore present, and the 0
    // that follows comes from the clipboard not being open.
    ASSERT_TRUE(Clipboard::setData(ours, "x"));
    EXPECT_EQ(Clipboard::dataHandle(ours), 0u) << "not open";
}
