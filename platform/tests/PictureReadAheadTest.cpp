// Pictures read ahead on another thread: handed over once, only while the file is the one that
// was read, and found under the path as any reader spells it.

#include "PictureReadAhead.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <thread>

namespace {

QString writePicture(const QString& path, QColor color, const char* format = "PNG") {
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(color);
    return image.save(path, format) ? path : QString();
}

class PictureReadAheadTest : public ::testing::Test {
protected:
    void TearDown() override { zyl::clearPicturesReadAhead(); }
    QTemporaryDir m_folder;
};

TEST_F(PictureReadAheadTest, AnImageReadAheadIsHandedOverOnceWhileItsFileIsUnchanged) {
    const QString red = writePicture(m_folder.filePath(QStringLiteral("red.png")), Qt::red);
    const QString blue = writePicture(m_folder.filePath(QStringLiteral("blue.png")), Qt::blue);
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty());
    std::thread ahead([&] { zyl::readPicturesAhead({red, blue, m_folder.filePath(QStringLiteral("missing.png"))}); });
    ahead.join();

    // Asked for under another spelling of the same path.
    const QString spelled = m_folder.path() + QStringLiteral("/./sub/../red.png");
    const QImage image = zyl::takePictureReadAhead(spelled, *zyl::fileVersion(red));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::red));
    EXPECT_TRUE(zyl::takePictureReadAhead(red, *zyl::fileVersion(red)).isNull()) << "handed over twice";

    // The file written again after it was read: the reader reads the new file itself.
    const zyl::FileVersion before = *zyl::fileVersion(blue);
    ASSERT_TRUE(QFile::remove(blue));
    ASSERT_FALSE(writePicture(blue, Qt::green).isEmpty());
    ASSERT_FALSE(*zyl::fileVersion(blue) == before);
    EXPECT_TRUE(zyl::takePictureReadAhead(blue, *zyl::fileVersion(blue)).isNull());

    EXPECT_TRUE(zyl::takePictureReadAhead(m_folder.filePath(QStringLiteral("missing.png")), before).isNull());
}

TEST_F(PictureReadAheadTest, AFileIsReadInTheFormatOfItsNameOrElseOfItsContent) {
    struct Case {
        const char* name;
        const char* format;
        bool readable;
    };
    const Case cases[] = {
        {"named.png", "PNG", true},
        {"named.bmp", "BMP", true},
        {"png-named.bmp", "PNG", true},  // the content decides when the name's format fails
        {"no-suffix", "PNG", true},
        {"broken.png", nullptr, false},
    };
    for (const Case& c : cases) {
        const QString path = m_folder.filePath(QLatin1String(c.name));
        if (c.format) {
            ASSERT_FALSE(writePicture(path, Qt::yellow, c.format).isEmpty()) << c.name;
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        const QImage image = zyl::readPictureFile(path);
        EXPECT_EQ(!image.isNull(), c.readable) << c.name;
        if (c.readable) {
            EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::yellow)) << c.name;
        }
    }
}

// A PNG that declares an image of width by height points and holds no data for it: its header
// chunk with its checksum, an empty data chunk, and the end.
QByteArray claimedPicture(quint32 width, quint32 height) {
    const auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    const auto be32 = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return be32(quint32(data.size())) + type + data + be32(crc(type + data));
    };
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", {}) + chunk("IEND", {});
}

// Every picture is read within the same bounds, on whichever thread: a file longer than any
// picture of the program is refused before it is read, a small file that claims a huge image
// before the image is made; each refusal says why.
TEST_F(PictureReadAheadTest, PicturesBeyondTheBoundsAreRefusedBeforeTheyAreRead) {
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 longFile;  // not 0: a file of that many bytes (none written) instead
        QString refusal;
    };
    const Case cases[] = {
        {"long.png", {}, zyl::PictureMaxBytes + 1, QStringLiteral("it is 4194305 bytes long, more than such a picture ever is")},
        {"claims.png", claimedPicture(100000, 100000), 0,
         QStringLiteral("its picture of 100000 by 100000 points is larger than any picture of the program")},
        {"noise.png", "noise", 0, QStringLiteral("it holds no picture in PNG format")},
        {"noise", "noise", 0, QStringLiteral("it holds no picture")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_folder.filePath(QLatin1String(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (c.longFile)
            ASSERT_TRUE(file.resize(c.longFile));
        else
            file.write(c.bytes);
        file.close();
        QImage image;
        EXPECT_EQ(zyl::pictureFileRefusal(path, &image), c.refusal);
        EXPECT_TRUE(image.isNull());
        zyl::readPicturesAhead({path});
        EXPECT_TRUE(zyl::takePictureReadAhead(path, *zyl::fileVersion(path)).isNull()) << "nothing kept";
    }
}

// What the readings of the process found of a picture is its answer while the file stays as it
// was read; a file written anew is read again.
TEST_F(PictureReadAheadTest, WhatAReadingFoundFollowsTheFile) {
    const QString path = m_folder.filePath(QStringLiteral("panel.png"));
    QFile noise(path);
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write("noise");
    noise.close();
    zyl::readPicturesAhead({path});
    EXPECT_EQ(zyl::knownPictureRefusal(path), QStringLiteral("it holds no picture in PNG format"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_FALSE(writePicture(path, Qt::red).isEmpty());
    EXPECT_EQ(zyl::knownPictureRefusal(path), QString());
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(zyl::knownPictureRefusal(path).startsWith("it cannot be opened: "));
}

}  // namespace
