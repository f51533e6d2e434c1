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

}  // namespace
