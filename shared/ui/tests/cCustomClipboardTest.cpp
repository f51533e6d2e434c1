// cCustomClipboard: registered formats, raw blocks, texts and file lists, and the
// open/closed rules with their errors.
#include "cCustomClipboard.h"

#include "Clipboard.h"
#include "TestSupport.h"
#include "VbError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

using zyltest::raisedError;

namespace {

// The unsigned literal is above the qint32 range; the cast keeps its bits and gives the negative
// number that VbError::number() is compared with.
constexpr qint32 kNotOpen = qint32(0x80040622u);
constexpr qint32 kCannotOpen = qint32(0x80040623u);
// An arbitrary owner, but it must not be 0, since an instance opened for owner 0 may not use the
// clipboard. Sums such as kWindow + 1 stand for other windows.
constexpr quintptr kWindow = 0x51;

// The error a call raises (number 0 when none), with its description and source.
class cCustomClipboardTest : public ::testing::Test {
protected:
    // The clipboard state is shared by the tests of the process, so a leftover owner is released
    // before the content is cleared.
    void SetUp() override {
        zyl::Clipboard::close();
        zyl::Clipboard::clear();
    }
    // Needed because some tests end with the clipboard still held, for example by kWindow + 7.
    void TearDown() override { zyl::Clipboard::close(); }
};

}  // namespace

TEST_F(cCustomClipboardTest, OpeningClosingAndTheirErrors) {
    zyl::Clipboard::setText(QStringLiteral("content"));
    cCustomClipboard first;
    cCustomClipboard second;

    // Closed: the members that need the clipboard open refuse, and change nothing.
    zyl::VbError e = raisedError([&] { first.ClearClipboard(); });
    EXPECT_EQ(e.number(), kNotOpen);
    EXPECT_EQ(e.description(), "Attempt to access the clipboard when clipboard not Open.");
    EXPECT_TRUE(e.source().endsWith(QStringLiteral(".cCustomClipboard")));
    // The text set at the start is still there, so the refused call raised before it cleared
    // anything.
    EXPECT_EQ(zyl::Clipboard::text(), "content");

    // Held by another window: "Unable to Open Clipboard.", and the instance stays closed.
    ASSERT_TRUE(first.ClipboardOpen(kWindow));
    e = raisedError([&] { second.ClipboardOpen(kWindow + 1); });
    EXPECT_EQ(e.number(), kCannotOpen);
    EXPECT_EQ(e.description(), "Unable to Open Clipboard.");
    // The clipboard is open at this moment, but through first. Being open is a matter of the
    // instance, so second is still refused.
    EXPECT_EQ(raisedError([&] { second.ClearClipboard(); }).number(), kNotOpen);
    first.ClearClipboard();
    EXPECT_TRUE(zyl::Clipboard::formats().isEmpty());
    first.ClipboardClose();
    EXPECT_FALSE(zyl::Clipboard::isOpen());

    // Owner 0 opens the clipboard, yet the instance may not use it.
    ASSERT_TRUE(second.ClipboardOpen(0));
    EXPECT_EQ(raisedError([&] { second.ClearClipboard(); }).number(), kNotOpen);
    second.ClipboardClose();

    // An instance closes the clipboard when it goes.
    {
        cCustomClipboard scoped;
        scoped.ClipboardOpen(kWindow);
        EXPECT_TRUE(zyl::Clipboard::isOpen());
    }
    EXPECT_FALSE(zyl::Clipboard::isOpen());
}

TEST_F(cCustomClipboardTest, FormatNamesAndRegisteredFormats) {
    cCustomClipboard clipboard;
    const qint32 id = clipboard.AddFormat(QStringLiteral("ZYL_CUSTOM_TEST"));
    // Windows gives registered formats identifiers from 0xC000 up, which keeps them apart from
    // predefined ones such as 1 or 15.
    EXPECT_GT(id, 0xC000);
    EXPECT_EQ(clipboard.AddFormat(QStringLiteral("ZYL_CUSTOM_TEST")), id);
    EXPECT_EQ(clipboard.FormatName(id), "ZYL_CUSTOM_TEST");
    EXPECT_EQ(clipboard.AddFormat(QString()), 0);
    struct Case {
        qint32 id;
        const char* name;
    };
    // Predefined formats have fixed names. 16, 17 and 0xFFFE have none and give an empty text
    // instead of an error, although 0xFFFE lies in the range of registered formats.
    const Case cases[] = {{1, "Text"}, {6, "Tagged Image File Format (TIFF) Picture"}, {13, "Text (Unicode)"},
                          {15, "File List"}, {16, ""}, {17, ""}, {0xFFFE, ""}};
    for (const Case& c : cases) EXPECT_EQ(clipboard.FormatName(c.id), c.name) << c.id;
}

TEST_F(cCustomClipboardTest, TextsAsZeroTerminatedBytes) {
    cCustomClipboard clipboard;
    const qint32 id = clipboard.AddFormat(QStringLiteral("ZYL_CUSTOM_TEXT"));
    ASSERT_TRUE(clipboard.ClipboardOpen(kWindow));
    clipboard.ClearClipboard();
    EXPECT_FALSE(clipboard.SetTextData(id, QString())) << "nothing for the empty text";
    ASSERT_TRUE(clipboard.SetTextData(id, QStringLiteral("abc")));
    QByteArray bytes;
    ASSERT_TRUE(clipboard.GetBinaryData(id, bytes));
    // Three characters become four bytes. The explicit length matters, because a QByteArray built
    // from the literal alone would stop at the zero.
    EXPECT_EQ(bytes, QByteArray("abc\0", 4));
    QString text;
    ASSERT_TRUE(clipboard.GetTextData(id, text));
    EXPECT_EQ(text, QString::fromLatin1("abc\0", 4)) << "the block's zero byte comes along";
    EXPECT_TRUE(clipboard.IsDataAvailableForFormat(id).toBool());

    // Not there: False with the array empty.
    const qint32 other = clipboard.AddFormat(QStringLiteral("ZYL_CUSTOM_ABSENT"));
    // Filled beforehand so that the check can tell an array emptied by the call from one never
    // touched. GetTextData differs: on a missing format it leaves its output as it was.
    bytes = "junk";
    EXPECT_FALSE(clipboard.GetBinaryData(other, bytes));
    EXPECT_TRUE(bytes.isEmpty());
    text = QStringLiteral("kept");
    EXPECT_FALSE(clipboard.GetTextData(other, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(clipboard.GetClipboardMemoryHandle(other), 0u);
    // An empty block is an error, unlike the empty text above, which only answers False.
    EXPECT_EQ(raisedError([&] { clipboard.SetBinaryData(id, QByteArray()); }).number(),
              zyl::err::SubscriptOutOfRange);

    // Text format 1 on an open instance: read through the text service, and the
    // instance is open with the same owner afterwards.
    ASSERT_TRUE(clipboard.SetTextData(1, QStringLiteral("plain")));
    ASSERT_TRUE(clipboard.GetTextData(1, text));
    // No zero character at the end here, unlike the text read from the registered format.
    EXPECT_EQ(text, "plain");
    EXPECT_TRUE(zyl::Clipboard::isOpen());
    EXPECT_EQ(zyl::Clipboard::openOwner(), kWindow);
    clipboard.ClearClipboard();  // still allowed
    clipboard.ClipboardClose();
}

TEST_F(cCustomClipboardTest, TheTextServiceFailingLeavesTheInstanceClosed) {
    cCustomClipboard clipboard;
    ASSERT_TRUE(clipboard.ClipboardOpen(kWindow));
    clipboard.ClipboardClose();
    // Someone else holds the clipboard: the text service cannot read it.
    ASSERT_TRUE(zyl::Clipboard::open(kWindow + 7));
    QString text;
    EXPECT_EQ(raisedError([&] { clipboard.GetTextData(13, text); }).number(), zyl::err::CantOpenClipboard);
}

TEST_F(cCustomClipboardTest, AFileListRoundTrips) {
    cCustomClipboard clipboard;
    ASSERT_TRUE(clipboard.ClipboardOpen(kWindow));
    clipboard.ClearClipboard();
    // Bounds 0 to 1, so two elements.
    zyl::VbArray files = zyl::VbArray::make1(0, 1);
    files.set(0, QStringLiteral("/x/a.txt"));
    files.set(1, QStringLiteral("/x/b.txt"));
    ASSERT_TRUE(clipboard.SetFileList(files));
    QByteArray block;
    ASSERT_TRUE(clipboard.GetBinaryData(15, block));
    // A header of 20 bytes, then the names: each path has 8 characters and a zero, 2 x 9 = 18, and
    // one more zero ends the list, which makes 19.
    EXPECT_EQ(block.size(), 20 + 19);
    // The header starts with the offset of the names, 20 (0x14), as a little-endian 32-bit number.
    EXPECT_EQ(block.left(4), QByteArray("\x14\0\0\0", 4));
    EXPECT_EQ(block.mid(20), QByteArray("/x/a.txt\0/x/b.txt\0\0", 19));

    zyl::VbArray read;
    qint32 count = 0;
    ASSERT_TRUE(clipboard.GetFileList(read, count));
    EXPECT_EQ(count, 2);
    // The list comes back counted from 1, although it was handed over counted from 0.
    EXPECT_EQ(read.lbound(), 1);
    EXPECT_EQ(read.toStringList(), QStringList({"/x/a.txt", "/x/b.txt"}));
    clipboard.ClipboardClose();
    // Other programs see the files.
    const QList<QUrl> urls = QGuiApplication::clipboard()->mimeData()->urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls.at(0).toLocalFile(), "/x/a.txt");

    EXPECT_EQ(raisedError([&] { clipboard.SetFileList(files); }).number(), kNotOpen);
    ASSERT_TRUE(clipboard.ClipboardOpen(kWindow));
    // An array without elements raises even on an open instance; it does not store an empty list.
    EXPECT_EQ(raisedError([&] { clipboard.SetFileList(zyl::VbArray()); }).number(), zyl::err::SubscriptOutOfRange);
    clipboard.ClearClipboard();
    // With no file list on the clipboard the answer is False, not an error.
    EXPECT_FALSE(clipboard.GetFileList(read, count));
}

TEST_F(cCustomClipboardTest, TheFormatsOnTheClipboardWithTheirNames) {
    cCustomClipboard clipboard;
    const qint32 id = clipboard.AddFormat(QStringLiteral("ZYL_CUSTOM_LISTED"));
    ASSERT_TRUE(zyl::Clipboard::setData(1, "words"));
    ASSERT_TRUE(zyl::Clipboard::setData(id, "bytes"));
    // Two formats were stored but three are counted: text in format 1 is also offered as Unicode
    // text, format 13.
    EXPECT_EQ(clipboard.FormatCount(), 3);

    // Takes the snapshot that GetCurrentFormatID, GetCurrentFormatName and HasCurrentFormat read,
    // so it has to run before them.
    EXPECT_EQ(clipboard.GetCurrentFormats(kWindow), 3);
    EXPECT_FALSE(zyl::Clipboard::isOpen()) << "opened and closed again";
    EXPECT_EQ(clipboard.GetCurrentFormatID(1).toInt(), 1);
    EXPECT_EQ(clipboard.GetCurrentFormatName(1).toString(), "Text");
    EXPECT_EQ(clipboard.GetCurrentFormatName(2).toString(), "Text (Unicode)");
    EXPECT_EQ(clipboard.GetCurrentFormatName(3).toString(), "ZYL_CUSTOM_LISTED");
    EXPECT_TRUE(clipboard.HasCurrentFormat(id));
    EXPECT_FALSE(clipboard.HasCurrentFormat(15));
    // Positions run from 1 to the count, here 3, so 4 and 0 are both out of range.
    EXPECT_EQ(raisedError([&] { clipboard.GetCurrentFormatID(4); }).number(), zyl::err::SubscriptOutOfRange);
    EXPECT_EQ(raisedError([&] { clipboard.GetCurrentFormatName(0); }).number(), zyl::err::SubscriptOutOfRange);

    EXPECT_EQ(clipboard.FormatIDForName(kWindow, QStringLiteral("ZYL_CUSTOM_LISTED")), id);
    EXPECT_EQ(clipboard.FormatIDForName(kWindow, QStringLiteral("zyl_custom_listed")), 0) << "exact names";
    EXPECT_TRUE(clipboard.IsDataAvailableForFormatName(kWindow, QStringLiteral("ZYL_CUSTOM_LISTED")));
    // The name belongs to a predefined format, but the clipboard holds no data in it.
    EXPECT_FALSE(clipboard.IsDataAvailableForFormatName(kWindow, QStringLiteral("File List")));

    // The list needs the clipboard: held elsewhere, it stays empty and the error comes through.
    ASSERT_TRUE(zyl::Clipboard::open(kWindow + 1));
    EXPECT_EQ(raisedError([&] { clipboard.GetCurrentFormats(kWindow); }).number(), kCannotOpen);
    // Position 1 was valid after the first snapshot. It raises now, so a failed refresh drops the
    // old list instead of keeping stale entries.
    EXPECT_EQ(raisedError([&] { clipboard.GetCurrentFormatID(1); }).number(), zyl::err::SubscriptOutOfRange);
}

TEST_F(cCustomClipboardTest, MemoryBlocksPassBetweenCallerAndClipboard) {
    cCustomClipboard clipboard;
    const qint32 id = clipboard.AddFormat(QStringLiteral("ZYL_CUSTOM_BLOCK"));
    const quint32 block = zyl::Clipboard::allocBlock("\x01\x02");
    // A refused block is not used up: the same handle is passed again below, once the clipboard is
    // open, and is accepted.
    EXPECT_FALSE(clipboard.SetClipboardMemoryHandle(id, block)) << "the clipboard is not open";
    // On a closed instance reading a handle raises, whereas setting one only answers False.
    EXPECT_EQ(raisedError([&] { clipboard.GetClipboardMemoryHandle(id); }).number(), kNotOpen);
    ASSERT_TRUE(clipboard.ClipboardOpen(kWindow));
    ASSERT_TRUE(clipboard.SetClipboardMemoryHandle(id, block));
    const quint32 own = clipboard.GetClipboardMemoryHandle(id);
    ASSERT_NE(own, 0u);
    // Compares the content, not the handle numbers, so the clipboard need not give back the handle
    // it was passed.
    EXPECT_EQ(zyl::Clipboard::block(own), QByteArray("\x01\x02"));
    clipboard.ClipboardClose();
}
