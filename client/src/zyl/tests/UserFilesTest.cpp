// The files the start reads first: a client configuration, or a downloaded file of the start,
// that cannot be read (cut short, noise, deeply nested, with entities that expand, another
// root) is named in one sentence and replaced by the installation's copy; a sound one is left
// alone. The server preferences a login fetched are checked the same way. The installation is a
// machine-wide tree of the test (ALLUSERSPROFILE).

#include "ModUserFiles.h"
#include "Start.h"

#include "ZylTestSupport.h"
#include "zylres.h"

#include "PictureReadAhead.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

const QByteArray kUfConfig = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ClientConfig>\n  <ServerName>pdm.example</ServerName>\n"
                             "  <PortNumber>9911</PortNumber>\n  <ServletRelPath>/pdm/servlet</ServletRelPath>\n"
                             "  <CLIENT_IP></CLIENT_IP>\n</ClientConfig>\n";

// A document of `depth` nested elements below the root `root`.
QByteArray ufNested(const QByteArray& root, int depth) {
    return "<" + root + ">" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</" + root + ">";
}

// Entities that expand ten-fold at each of nine levels.
QByteArray ufEntities(const QByteArray& root) {
    QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n  <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        text += "  <!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j) text += "&lol" + (i > 1 ? QByteArray::number(i - 1) : QByteArray()) + ";";
        text += "\">\n";
    }
    return text + "]>\n<" + root + "><ServerName>&lol9;</ServerName></" + root + ">\n";
}

class UserFilesTest : public ::testing::Test {
protected:
    UserFilesTest() {
        // The installation: a machine-wide tree beside the per-user one, found through
        // ALLUSERSPROFILE and the per-user folder's last element.
        m_machine = m_install.path() + "/" + QDir(m_tree.root()).dirName() + "/KvoPLM/";
        QDir().mkpath(m_machine + "config/download");
        zyltest::writeFile(m_machine + "config/ClientConfig.xml", kUfConfig);
        zyltest::writeFile(m_machine + "config/download/pdmauth.xml", "<PDM_AUTHORIZATION></PDM_AUTHORIZATION>");
        zyltest::writeFile(m_machine + "config/download/zylres.xml", "<RESOURCES></RESOURCES>");
        m_allUsers.set("ALLUSERSPROFILE", m_install.path());
    }
    static QString config() { return zyltests::ProgramTree::folder("CONFIG_DIR") + "ClientConfig.xml"; }
    static QString download(const QString& name) { return zyltests::ProgramTree::folder("DOWNLOAD_DIR") + name; }
    static QStringList boxTexts() {
        QStringList texts;
        for (const auto& record : zyltest::scriptedDialogs().records()) texts << record.text;
        return texts;
    }

    zyltests::ProgramTree m_tree;
    QTemporaryDir m_install;
    QString m_machine;
    zyltest::EnvironmentScope m_allUsers;
    zyltest::ScriptedDialogsScope m_dialogs;
};

TEST_F(UserFilesTest, AnUnreadableConfigurationIsNamedAndTheInstallationsSettingsTakeItsPlace) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString reason;  // found in the sentence; empty: the file is sound and left alone
    };
    const QList<Case> cases = {
        {"cut short", kUfConfig.left(70), "not well-formed XML"},
        {"noise", QByteArray(600, '\xe9') + "\x01<<<", "not well-formed XML"},
        {"a million nested elements", ufNested("ClientConfig", 1000000), "more than such a file ever is"},
        {"deeply nested", ufNested("ClientConfig", 5000), "nests elements more than 8 deep"},
        {"entities that expand", ufEntities("ClientConfig"), "declares a document type"},
        {"another root", "<Settings><ServerName>x</ServerName></Settings>", "its root element is Settings"},
        {"a sound file", "<ClientConfig><ServerName>own.example</ServerName></ClientConfig>", {}},
        // The nesting is read from the bytes: markup that opens no element is passed over.
        {"eight deep with empty elements at the bottom",
         "<ClientConfig>" + QByteArray("<a>").repeated(7) + "<b/><b x=\"1\" /></a></a></a></a></a></a></a></ClientConfig>", {}},
        {"nine deep", ufNested("ClientConfig", 8), "nests elements more than 8 deep"},
        {"tags inside comments, character data, instructions and quoted values",
         "<?xml version=\"1.0\"?><!-- <a><a><a><a><a><a><a><a><a> --><ClientConfig><?pi <a><a><a><a><a><a><a><a> ?>"
         "<ServerName note='a>b' other=\"/>\"><![CDATA[<a><a><a><a><a><a><a><a><a>]]></ServerName></ClientConfig>",
         {}},
        {"nine deep, each element with a quoted \"/>\"",
         "<ClientConfig>" + QByteArray("<a x=\"/>\">").repeated(8) + QByteArray("</a>").repeated(8) + "</ClientConfig>",
         "nests elements more than 8 deep"},
        {"a comment that never ends", "<ClientConfig><!-- <a>", "not well-formed XML"},
        {"a start tag that never ends", "<ClientConfig><a x=\">", "not well-formed XML"},
    };
    for (const Case& c : cases) {
        zyltest::scriptedDialogs().clear();
        QFile::remove(config() + ".unreadable");
        zyltest::writeFile(config(), c.bytes);
        ModUserFiles::CheckClientConfig();
        const QStringList boxes = boxTexts();
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty()) << c.name;
            EXPECT_EQ(zyltest::readFile(config()), c.bytes) << c.name;
            EXPECT_FALSE(QFileInfo::exists(config() + ".unreadable")) << c.name;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1) << c.name;
        EXPECT_TRUE(boxes.first().startsWith("The client configuration " + config() + " cannot be read (")) << boxes.first().toStdString();
        EXPECT_TRUE(boxes.first().contains(c.reason)) << c.name << ": " << boxes.first().toStdString();
        EXPECT_TRUE(boxes.first().contains("(server pdm.example, port 9911)")) << boxes.first().toStdString();
        EXPECT_EQ(zyltest::readFile(config()), kUfConfig) << c.name;
        EXPECT_EQ(zyltest::readFile(config() + ".unreadable"), c.bytes) << c.name << ": the unreadable file is kept";
    }
    // Without an installation copy the settings every installation ships are used.
    zyltest::scriptedDialogs().clear();
    QFile::remove(m_machine + "config/ClientConfig.xml");
    zyltest::writeFile(config(), "noise");
    ModUserFiles::CheckClientConfig();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().contains("(server 127.0.0.1, port 8080)")) << boxTexts().first().toStdString();
    EXPECT_TRUE(zyltest::readFile(config()).contains("<ServletRelPath>/pdm/servlet</ServletRelPath>"));
    // A missing file is left to its readers.
    zyltest::scriptedDialogs().clear();
    QFile::remove(config());
    ModUserFiles::CheckClientConfig();
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(config()));
}

TEST_F(UserFilesTest, AnUnreadableDownloadedFileOfTheStartIsReplacedUntilTheLogin) {
    zyltest::writeFile(download("pdmauth.xml"), "noise \x01\x02");
    zyltest::writeFile(download("zylres.xml"), ufEntities("RESOURCES"));
    zyltest::writeFile(download("objdef.xml"), "noise");  // read after the login, which fetches it again
    ModUserFiles::CheckStartDownloads();
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('\n').toStdString();
    const QString sentence = boxTexts().first();
    EXPECT_TRUE(sentence.startsWith("The downloaded files in " + zyltests::ProgramTree::folder("DOWNLOAD_DIR") +
                                    " cannot be read: pdmauth.xml (it is not well-formed XML"))
        << sentence.toStdString();
    EXPECT_TRUE(sentence.contains("zylres.xml (it declares a document type")) << sentence.toStdString();
    EXPECT_TRUE(sentence.endsWith("the installation's copies are used until the login fetches them from the server again."))
        << sentence.toStdString();
    EXPECT_EQ(zyltest::readFile(download("pdmauth.xml")), "<PDM_AUTHORIZATION></PDM_AUTHORIZATION>");
    EXPECT_EQ(zyltest::readFile(download("zylres.xml")), "<RESOURCES></RESOURCES>");
    EXPECT_EQ(zyltest::readFile(download("objdef.xml")), "noise");

    // Sound files are left alone; without an installation copy an unreadable file is removed.
    zyltest::scriptedDialogs().clear();
    QFile::remove(m_machine + "config/download/zylres.xml");
    zyltest::writeFile(download("zylres.xml"), ufNested("RESOURCES", 100));
    ModUserFiles::CheckStartDownloads();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().contains("zylres.xml (it nests elements more than 64 deep); it was removed, and the login "
                                            "fetches it from the server again."))
        << boxTexts().first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(download("zylres.xml")));
    EXPECT_EQ(zyltest::readFile(download("pdmauth.xml")), "<PDM_AUTHORIZATION></PDM_AUTHORIZATION>");
}

// After a login: the server preferences it fetched, which the host services read at once.
TEST_F(UserFilesTest, AnUnreadablePreferencesFileTheLoginFetchedIsReplacedUntilTheNextLogin) {
    zyltest::writeFile(m_machine + "config/download/prefs.xml", "<SERVER_PREFERENCES VERSION=\"1\"/>");
    struct Case {
        const char* what;
        QByteArray fetched;
        bool installationCopy;
        QString told;  // "" for no box
    };
    const Case cases[] = {
        {"noise", "noise \x01\x02 <SERVER_PREFERENCES", true,
         "cannot be read: prefs.xml (it is not well-formed XML"},
        {"another root", "<RESOURCES/>", true, "prefs.xml (its root element is RESOURCES, not SERVER_PREFERENCES); "
                                              "the installation's copy is used until the next login fetches it from the server again."},
        {"no installation copy", "<SERVER_PREFERENCES", false,
         "; it was removed, and the next login fetches it from the server again."},
        {"a sound file", "<SERVER_PREFERENCES VERSION=\"1\"><Record CLASS_ID=\"*\" PREF_NAME=\"A\" PREF_VALUE=\"B\"/>"
                         "</SERVER_PREFERENCES>", true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::scriptedDialogs().clear();
        if (!c.installationCopy) QFile::remove(m_machine + "config/download/prefs.xml");
        zyltest::writeFile(download("prefs.xml"), c.fetched);
        ModUserFiles::CheckLoginDownloads();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
            EXPECT_EQ(zyltest::readFile(download("prefs.xml")), c.fetched) << "left alone";
            continue;
        }
        ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('\n').toStdString();
        EXPECT_TRUE(boxTexts().first().startsWith("The downloaded file in " + zyltests::ProgramTree::folder("DOWNLOAD_DIR")))
            << boxTexts().first().toStdString();
        EXPECT_TRUE(boxTexts().first().contains(c.told)) << boxTexts().first().toStdString();
        if (c.installationCopy)
            EXPECT_EQ(zyltest::readFile(download("prefs.xml")), "<SERVER_PREFERENCES VERSION=\"1\"/>");
        else
            EXPECT_FALSE(QFileInfo::exists(download("prefs.xml")));
        zyltest::writeFile(m_machine + "config/download/prefs.xml", "<SERVER_PREFERENCES VERSION=\"1\"/>");
    }
}

// The bytes of a picture of 4 by 3 points.
QByteArray ufPicture(QColor color) {
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    image.save(&bytes, "PNG");
    return bytes.data();
}

// A file of `bytes` bytes of which none is written (nothing reaches the disk).
void ufLongFile(const QString& path, qint64 bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(file.resize(bytes));
}

// The pictures of the download folder, checked after a login: one that cannot be read is named
// in a box with why; the installation's copy takes its place for good (no login fetches a
// picture), and without one it is removed. A sound picture is left alone.
TEST_F(UserFilesTest, AnUnreadablePictureOfTheDownloadFolderIsReplacedOrRemoved) {
    const QByteArray installed = ufPicture(Qt::green);
    struct Case {
        const char* what;
        QByteArray bytes;
        qint64 longFile;  // not 0: a file of that many bytes instead
        bool installationCopy;
        QString told;  // the end of the sentence; "" for no box
    };
    const Case cases[] = {
        {"noise", "noise \x01\x02", 0, true,
         "pictures/connect.png (it holds no picture in PNG format); the installation's copy is used in its place."},
        {"longer than any picture", {}, qint64(5) << 20, true,
         "pictures/connect.png (it is 5242880 bytes long, more than such a picture ever is); the installation's copy is used in "
         "its place."},
        {"no installation copy", "\x89PNG\r\n\x1a\n cut short", 0, false,
         "pictures/connect.png (it holds no picture in PNG format); it was removed, and the program shows no picture in its "
         "place."},
        {"a sound picture", ufPicture(Qt::red), 0, true, {}},
    };
    QDir().mkpath(download("pictures"));
    QDir().mkpath(m_machine + "config/download/pictures");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zyltest::scriptedDialogs().clear();
        zyl::clearPicturesReadAhead();
        const QString machineCopy = m_machine + "config/download/pictures/connect.png";
        if (c.installationCopy)
            zyltest::writeFile(machineCopy, installed);
        else
            QFile::remove(machineCopy);
        if (c.longFile)
            ufLongFile(download("pictures/connect.png"), c.longFile);
        else
            zyltest::writeFile(download("pictures/connect.png"), c.bytes);
        ModUserFiles::CheckLoginDownloads();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
            EXPECT_EQ(zyltest::readFile(download("pictures/connect.png")), c.bytes) << "left alone";
            continue;
        }
        ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(boxTexts().first(), "The picture in " + zyltests::ProgramTree::folder("DOWNLOAD_DIR") + " cannot be read: " + c.told);
        if (c.installationCopy)
            EXPECT_EQ(zyltest::readFile(download("pictures/connect.png")), installed);
        else
            EXPECT_FALSE(QFileInfo::exists(download("pictures/connect.png")));
    }

    // A downloaded file and a picture at once: one box, a sentence for each.
    zyltest::scriptedDialogs().clear();
    zyltest::writeFile(download("prefs.xml"), "noise");
    zyltest::writeFile(download("pictures/connect.png"), "noise");
    ModUserFiles::CheckLoginDownloads();
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(boxTexts().first().startsWith("The downloaded file in ")) << boxTexts().first().toStdString();
    EXPECT_TRUE(boxTexts().first().contains("from the server again. The picture in ")) << boxTexts().first().toStdString();
}

// The start-up's read-ahead parses no downloaded file that the start's check refuses: the checks
// made before parsing, and a resource file longer than any (300 MB, of which nothing is written)
// that costs the read-ahead no memory (parsed, it took more than a gigabyte).
TEST_F(UserFilesTest, TheReadAheadParsesNoDownloadedFileTheStartRefuses) {
    struct Case {
        const char* what;
        QByteArray bytes;
        qint64 longFile;
        QString refusal;  // found in the reason; "" when it may be parsed
    };
    const Case cases[] = {
        {"longer than any", {}, qint64(300) << 20, "it is 314572800 bytes long"},
        {"deeply nested", ufNested("RESOURCES", 100), 0, "nests elements more than 64 deep"},
        {"entities that expand", ufEntities("RESOURCES"), 0, "declares a document type"},
        {"a sound file", "<RESOURCES><TEXT ID=\"A\">a</TEXT></RESOURCES>", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.longFile)
            ufLongFile(download("zylres.xml"), c.longFile);
        else
            zyltest::writeFile(download("zylres.xml"), c.bytes);
        const QString refusal = ModUserFiles::DownloadParseRefusal(download("zylres.xml"));
        if (c.refusal.isEmpty())
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.contains(c.refusal)) << refusal.toStdString();
    }

    registerZylResComponent();
    ufLongFile(download("zylres.xml"), qint64(300) << 20);
    QFile peak(QStringLiteral("/proc/self/clear_refs"));
    if (!peak.open(QIODevice::WriteOnly) || peak.write("5") != 1) GTEST_SKIP() << "the peak of the process cannot be reset";
    peak.close();
    const auto peakKb = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return qint64(-1);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return qint64(-1);
    };
    const qint64 before = peakKb();
    ASSERT_GT(before, 0);
    Start::readFilesAhead(zyltests::ProgramTree::folder("DOWNLOAD_DIR"));
    EXPECT_LT(peakKb() - before, 100 * 1024) << "kB more at the peak";
}

}  // namespace
