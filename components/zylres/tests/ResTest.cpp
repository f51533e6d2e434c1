// The resource component over resource files.
#include "Res.h"
#include "zylres.h"

#include "Automation.h"
#include "Dispatch.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "modEnvironment.h"
#include "xml/Xml.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using zyltest::errorOf;

namespace {

// Tests the resource component from the text helpers up to whole files. Most cases use a fixture
// that writes this XML and two picture files into a temporary directory and loads them into a
// component; others write their own files, or read the ones the installation ships. Expected
// errors are compared by their VB number. The XML holds one LBL_APP_NAME outside the parts and
// another in the part ZYLFIND, which lets the tests tell a plain load from a part load, so
// changing a text or key here changes what several tests expect.
const char* const kResources = R"(<?xml version="1.0" encoding="UTF-8"?>
<RESOURCES VERSION="1">
  <!-- a comment -->
  <TEXT ID="LBL_APP_NAME">ZYL Client</TEXT>
  <TEXT ID="MSG_ONE">Unable to create the component %1.</TEXT>
  <TEXT ID="MSG_TWO">Page %2 of %1 (100%%)</TEXT>
  <TEXT ID="LBL_SPACED">  two blanks before, one after </TEXT>
  <TEXT ID="LBL_MARKUP">R&amp;D &lt;"x"&gt;</TEXT>
  <PICTURE ID="BMP_LOGO" FILE="pictures/logo.png"/>
  <PICTURE ID="BMP_BROKEN" FILE="pictures/broken.png"/>
  <ARRAY ID="ARR_MODES"><ITEM>Work-in-progress</ITEM><ITEM>Released</ITEM></ARRAY>
  <FUTURE ID="X">later versions may add elements</FUTURE>
  <PART ID="ZYLFIND">
    <TEXT ID="LBL_FIND_CAPTION">Find</TEXT>
    <TEXT ID="LBL_APP_NAME">ZYL Find</TEXT>
  </PART>
  <PART ID="OTHER">
    <TEXT ID="LBL_OTHER">Other</TEXT>
  </PART>
</RESOURCES>
)";

// Gives a test a component that has already loaded kResources. Members are destroyed in reverse
// order, so the component goes before the temporary directory, which removes its files when it is
// destroyed.
class ResTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("zylres.xml"));
        zyltest::writeFile(m_path, kResources);
        QDir().mkpath(m_dir.filePath(QStringLiteral("pictures")));
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(m_dir.filePath(QStringLiteral("pictures/logo.png"))));
        // Plain text under a .png name: the key BMP_BROKEN is found and the file exists, yet no
        // picture can be made of it. That is a different error from an unknown key.
        zyltest::writeFile(m_dir.filePath(QStringLiteral("pictures/broken.png")), "not a picture");
        // Loading marks the component as loaded, so no test of this fixture falls back to the
        // per-user default file. The entries inside PART elements are not held yet.
        m_res.LoadResFile(m_path);
    }
    QTemporaryDir m_dir;
    QString m_path;
    zylres::Res m_res;
};

}  // namespace

TEST(ResPlaceholders, FillInOrderAndLeaveNoMarkerBehind) {
    struct Case {
        const char* text;
        QStringList values;
        const char* expected;
    };
    // Digits after "%" are read as far as they go, so "%10" is the tenth value and not the first
    // followed by "0". "%2" with one value adds nothing, which leaves both blanks around it. A "%"
    // at the end of the text, or before a character that is neither a digit nor "%", stays. Values
    // are copied without being scanned, so a "%2" inside a value survives.
    const Case cases[] = {
        {"Unable to create %1.", {"zylfoo.IFoo"}, "Unable to create zylfoo.IFoo."},
        {"Page %2 of %1", {"9", "3"}, "Page 3 of 9"},
        {"%1 and %1", {"a"}, "a and a"},
        {"missing %2 value", {"a"}, "missing  value"},
        {"no placeholder", {"a", "b"}, "no placeholder"},
        {"100%% done, %", {}, "100% done, %"},
        {"%x is not one", {"a"}, "%x is not one"},
        {"ten: %10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten: ten"},
        {"a value with %1", {"%2 stays"}, "a value with %2 stays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zylres::fillPlaceholders(QString::fromUtf8(c.text), c.values), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(ResSubstitutionValues, ArraysOneValueOrNone) {
    EXPECT_EQ(zylres::substitutionValues(QVariant()), QStringList());
    EXPECT_EQ(zylres::substitutionValues(zyl::vbMissing()), QStringList());
    EXPECT_EQ(zylres::substitutionValues(zyl::vbArray(zyl::VbArray())), QStringList());
    // The array starts at index 1 here; the elements come out in order whatever the lower bound
    // is.
    EXPECT_EQ(zylres::substitutionValues(zyl::vbArray(zyl::VbArray::fromStrings({"a", "b"}, 1))),
              QStringList({"a", "b"}));
    EXPECT_EQ(zylres::substitutionValues(QStringLiteral("a;b")), QStringList({"a;b"}))
        << "the component does not split a value: the resource wrapper does";
    // A single value that is no string goes through vbText and becomes a list of one.
    EXPECT_EQ(zylres::substitutionValues(42), QStringList({"42"}));
}

TEST_F(ResTest, TextsOfTheFileWithTheirValues) {
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_APP_NAME")), "ZYL Client");
    EXPECT_EQ(m_res.strResString(QStringLiteral("MSG_ONE"), QStringLiteral("zylfoo.IFoo")),
              "Unable to create the component zylfoo.IFoo.");
    // "Page %2 of %1 (100%%)" with the values 9 and 3: "%2" takes the 3, "%1" the 9, and "%%"
    // becomes one "%".
    EXPECT_EQ(m_res.strResString(QStringLiteral("MSG_TWO"), zyl::vbArray(zyl::VbArray::fromStrings({"9", "3"}))),
              "Page 3 of 9 (100%)");
    // Blanks at both ends belong to the text; trimming while reading the XML would break this.
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_SPACED")), "  two blanks before, one after ");
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_MARKUP")), "R&D <\"x\">");
}

TEST_F(ResTest, AnUnknownKeyAnswersItself) {
    // The key comes back before any placeholder work, so the value passed along has no effect.
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_NOT_THERE"), QStringLiteral("v")), "LBL_NOT_THERE");
    EXPECT_EQ(m_res.strResString(QStringLiteral("lbl_app_name")), "lbl_app_name") << "keys compare exactly";
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_FIND_CAPTION")), "LBL_FIND_CAPTION")
        << "texts of a part come only when the part is loaded";
}

TEST_F(ResTest, PartsAreAddedOnRequestAndReplaceTextsOfTheSameKey) {
    // The part is read into a table of its own and then merged over the one held: LBL_APP_NAME is
    // replaced, while MSG_ONE, which the part lacks, stays.
    m_res.ILoadPartsFromXmlRes(m_path, zyl::vbArray(zyl::VbArray::fromStrings({"ZYLFIND"})));
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_FIND_CAPTION")), "Find");
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_APP_NAME")), "ZYL Find");
    EXPECT_EQ(m_res.strResString(QStringLiteral("MSG_ONE"), QStringLiteral("x")), "Unable to create the component x.");
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_OTHER")), "LBL_OTHER");
    // A single string works as a list of one part name.
    m_res.ILoadPartsFromXmlRes(m_path, QStringLiteral("OTHER"));
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_OTHER")), "Other");

    // The table for the file without parts may come from the process-wide cache here. The merges
    // above went into the component's own table, so the cached one must still be without the texts
    // of the parts.
    m_res.LoadResFile(m_path);
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_FIND_CAPTION")), "LBL_FIND_CAPTION")
        << "loading a file replaces everything held";
}

TEST_F(ResTest, PicturesAndArrays) {
    const QVariant picture = m_res.ipicResBitmap(QStringLiteral("BMP_LOGO"));
    ASSERT_TRUE(picture.canConvert<QPixmap>());
    EXPECT_EQ(picture.value<QPixmap>().size(), QSize(4, 3));
    EXPECT_FALSE(m_res.ipicResIcon(QStringLiteral("BMP_LOGO")).value<QPixmap>().isNull());
    EXPECT_FALSE(m_res.ipicResCursor(QStringLiteral("BMP_LOGO")).value<QPixmap>().isNull());
    // An unknown picture key raises 326; it does not answer itself as an unknown text key does.
    EXPECT_EQ(errorOf([&] { m_res.ipicResIcon(QStringLiteral("ICO_NONE")); }), 326);
    // The key is known but its file gives a null pixmap, which raises 481 (invalid picture).
    EXPECT_EQ(errorOf([&] { m_res.ipicResBitmap(QStringLiteral("BMP_BROKEN")); }), 481);

    const QVariant modes = m_res.iResaultArray(QStringLiteral("ARR_MODES"));
    ASSERT_TRUE(zyl::IsArray(modes));
    EXPECT_EQ(zyl::LBound(modes), 0);
    EXPECT_EQ(zyl::toArray(modes).toStringList(), QStringList({"Work-in-progress", "Released"}));
    EXPECT_EQ(errorOf([&] { m_res.iResaultArray(QStringLiteral("ARR_NONE")); }), 326);
}

// A picture is read in the format its file name ends in; a name that names no format, or the
// wrong one, is read by its content.
TEST_F(ResTest, PicturesAreReadWhateverTheirFileNameSays) {
    struct Case {
        const char* id;
        const char* file;
        const char* format;  // the format the file is written in
    };
    const Case cases[] = {
        {"BMP_PNG", "a.png", "PNG"},
        {"BMP_BMP", "b.bmp", "BMP"},
        {"BMP_UPPER", "c.PNG", "PNG"},
        {"BMP_MISNAMED", "d.png", "BMP"},
        {"BMP_NO_SUFFIX", "e", "PNG"},
    };
    QByteArray xml = "<RESOURCES>";
    for (const Case& c : cases) {
        QImage image(5, 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // The format is passed explicitly, since QImage::save would otherwise choose it from the
        // suffix: "d.png" must hold BMP data, and "e" has no suffix to choose from.
        ASSERT_TRUE(image.save(m_dir.filePath(QString::fromLatin1(c.file)), c.format)) << c.file;
        xml += QByteArray("<PICTURE ID=\"") + c.id + "\" FILE=\"" + c.file + "\"/>";
    }
    const QString path = m_dir.filePath(QStringLiteral("pictures.xml"));
    zyltest::writeFile(path, xml + "</RESOURCES>");
    m_res.LoadResFile(path);
    for (const Case& c : cases) {
        // A picture that cannot be read raises an error here instead of giving a null pixmap.
        const QPixmap picture = m_res.ipicResBitmap(QString::fromLatin1(c.id)).value<QPixmap>();
        EXPECT_EQ(picture.size(), QSize(5, 2)) << c.file;
    }
}

// Every component reads the same file: each version of it is parsed once, and a file written
// anew since the last reading (here with the same size) is read again.
TEST_F(ResTest, AFileWrittenAnewIsReadAgain) {
    zylres::Res second;
    second.LoadResFile(m_path);
    EXPECT_EQ(second.strResString(QStringLiteral("LBL_APP_NAME")), "ZYL Client");
    // Both names have ten characters, so the file size stays the same and only the other fields of
    // the file version, modification time and inode, can show the change.
    zyltest::writeFile(m_path, QByteArray(kResources).replace("ZYL Client", "ZYL Klient"));
    zylres::Res third;
    third.LoadResFile(m_path);
    EXPECT_EQ(third.strResString(QStringLiteral("LBL_APP_NAME")), "ZYL Klient");
    // m_res keeps the table it was given at loading; a later change of the file reaches a
    // component only when it loads again.
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_APP_NAME")), "ZYL Client") << "a table read before stays";
    QFile::remove(m_path);
    // Without a file version readResourceFile goes past the cache to the parser, which raises the
    // error although a table for this path was read before.
    EXPECT_EQ(errorOf([&] { third.LoadResFile(m_path); }), zyl::err::FileNotFound) << "a file gone is not answered from memory";
}

TEST_F(ResTest, AFileThatCannotBeReadIsRefusedAndWhatWasHeldStays) {
    struct Case {
        const char* name;
        QByteArray content;  // empty: the file does not exist
        qint32 number;
        qint32 partsNumber;  // loading a part reads only that part
    };
    // In noid.xml a TEXT without ID stands both outside and inside the part. A load looks only at
    // its own entries, so each of the two kinds of load needs its own bad element to fail.
    const Case cases[] = {
        {"missing.xml", {}, zyl::err::FileNotFound, zyl::err::FileNotFound},
        {"broken.xml", "<RESOURCES><TEXT ID=\"A\">x</RESOURCES>", zyl::err::InvalidProcedureCall,
         zyl::err::InvalidProcedureCall},
        {"foreign.xml", "<OBJECT_DEFINITIONS/>", zyl::err::InvalidProcedureCall, zyl::err::InvalidProcedureCall},
        {"noid.xml", "<RESOURCES><TEXT>x</TEXT><PART ID=\"ZYLFIND\"><TEXT>y</TEXT></PART></RESOURCES>",
         zyl::err::InvalidProcedureCall, zyl::err::InvalidProcedureCall},
    };
    for (const Case& c : cases) {
        const QString path = m_dir.filePath(QString::fromUtf8(c.name));
        if (!c.content.isEmpty()) zyltest::writeFile(path, c.content);
        try {
            m_res.LoadResFile(path);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const zyl::VbError& e) {
            // The error must also name the full path, so that a user can tell which file was
            // refused.
            EXPECT_EQ(e.number(), c.number) << c.name;
            EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
        }
        // The part is read completely before anything is merged, so an error leaves the held table
        // untouched. LoadResFile likewise assigns only after a successful read, and the text check
        // below covers both.
        EXPECT_EQ(errorOf([&] { m_res.ILoadPartsFromXmlRes(path, QStringLiteral("ZYLFIND")); }), c.partsNumber)
            << c.name;
        EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_APP_NAME")), "ZYL Client") << c.name;
    }
}

// Threads that read one file at once (the start-up reads the resource file ahead beside the
// main thread): each gets the file's table, and of a file that cannot be read each gets the
// error; none waits for good.
TEST_F(ResTest, ThreadsReadingOneFileAtOnceEachGetItsTableOrItsError) {
    QByteArray big = "<RESOURCES>";
    // The 20,000 entries make one parse long enough for the other threads to arrive while it runs.
    for (int i = 0; i < 20000; ++i) big += "<TEXT ID=\"T" + QByteArray::number(i) + "\">text " + QByteArray::number(i) + "</TEXT>";
    const QString good = m_dir.filePath(QStringLiteral("big.xml"));
    zyltest::writeFile(good, big + "</RESOURCES>");
    const QString bad = m_dir.filePath(QStringLiteral("big-broken.xml"));
    // The unclosed element is at the very end, so the parser gets through all the entries before
    // it fails.
    zyltest::writeFile(bad, big + "<TEXT ID=\"open\">");
    for (const QString& path : {good, bad}) {
        constexpr int kThreads = 6;
        std::atomic<int> tables{0};
        std::atomic<int> errors{0};
        // For the good file one thread parses while the rest wait for its table. For the bad one
        // the failing thread clears its mark and wakes the others, and each then parses in turn
        // and meets the error itself. A missing wake-up would leave this call hanging.
        zyltest::runAtOnce(kThreads, [&] {
            try {
                const zylres::ResourceTable table = zylres::readResourceFile(path);
                // Looks for the last entry, so a table handed out half filled would not count.
                if (table.texts.value(QStringLiteral("T19999")) == QLatin1String("text 19999")) tables.fetch_add(1);
            } catch (const zyl::VbError& e) {
                // An error with another number is counted nowhere, and the total below then falls
                // short.
                if (e.number() == zyl::err::InvalidProcedureCall) errors.fetch_add(1);
            }
        });
        EXPECT_EQ(tables.load(), path == good ? kThreads : 0) << qPrintable(path);
        EXPECT_EQ(errors.load(), path == bad ? kThreads : 0) << qPrintable(path);
    }
}

// A resource file nested 200,000 levels deep (in a text, and in an element of a later
// version) is read, whole and by part, without recursion.
TEST_F(ResTest, AFileNested200000LevelsDeepIsReadWithoutRecursion) {
    const QByteArray open = QByteArray("<a>").repeated(200000);
    const QByteArray close = QByteArray("</a>").repeated(200000);
    const QString path = m_dir.filePath(QStringLiteral("deep.xml"));
    // The deep nesting stands in three places: in a TEXT, whose text must still be "deep"; in an
    // unknown element, which is skipped without going into it; and inside the part, beside the one
    // entry wanted from it.
    zyltest::writeFile(path, "<RESOURCES><TEXT ID=\"LBL_DEEP\">" + open + "deep" + close + "</TEXT><FUTURE>" + open +
                                 close + "</FUTURE><PART ID=\"ZYLFIND\"><TEXT ID=\"LBL_P\">p</TEXT>" + open + close +
                                 "</PART></RESOURCES>");
    m_res.LoadResFile(path);
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_DEEP")), "deep");
    m_res.ILoadPartsFromXmlRes(path, QStringLiteral("ZYLFIND"));
    EXPECT_EQ(m_res.strResString(QStringLiteral("LBL_P")), "p");
}

TEST_F(ResTest, MembersAreReachableByName) {
    // The member name is found in any letter case, and the values argument may be left out because
    // it has a default.
    EXPECT_EQ(zyl::vbText(zyl::CallByName(&m_res, QStringLiteral("STRRESSTRING"), {QStringLiteral("LBL_APP_NAME")})),
              "ZYL Client");
    EXPECT_EQ(zyl::vbText(zyl::CallByName(&m_res, QStringLiteral("strResString"),
                                          {QStringLiteral("MSG_ONE"), QStringLiteral("v")})),
              "Unable to create the component v.");
}

// A component given no file reads "zylres.xml" of the per-user download folder.
TEST(ResDefaultFile, ReadsThePerUserFileOnFirstUse) {
    // The fixture is not used here, since its component has already loaded a file and would never
    // read the default one.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const zyltest::AppDataScope appData(dir.path(), modEnvironment::ResetCache);
    zyltest::writeFile(dir.filePath(QStringLiteral("KvoPLM/config/download/zylres.xml")),
                       "<RESOURCES><TEXT ID=\"LBL_APP_NAME\">Per-user title</TEXT></RESOURCES>");

    registerZylResComponent();
    // Creating the component reads nothing; the first text asked for loads the file, so the file
    // has to be in place by then. The ProgID is in lower case to show that case does not matter.
    auto res = zyl::createObjectAs<IRes>(QStringLiteral("zylres.ires"));
    EXPECT_EQ(res->strResString(QStringLiteral("LBL_APP_NAME"), QVariant()), "Per-user title");

    QFile::remove(dir.filePath(QStringLiteral("KvoPLM/config/download/zylres.xml")));
    // A new component is needed: the first one keeps the table it has read. This one meets the
    // missing file at its first text, logs the skipped step and goes on with an empty table.
    auto withoutFile = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
    EXPECT_EQ(withoutFile->strResString(QStringLiteral("LBL_APP_NAME"), QVariant()), "LBL_APP_NAME")
        << "without a file every key answers itself";
}

// The file the installation ships holds every text the core library asks for.
TEST(ResShippedFile, HoldsTheTextsTheCoreLibraryUses) {
    zylres::Res res;
    res.LoadResFile(QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/download/zylres.xml"));
    for (const char* key : {"LBL_APP_NAME", "LBL_ZYL_NAME", "MSG_UNABLE_TO_CREATE_COMPONENT", "FONT_CHARSET", "FONT1",
                            "FONT_SMALL_SIZE"}) {
        const QString text = res.strResString(QString::fromUtf8(key), QStringLiteral("VALUE"));
        // A missing key answers itself, so a text equal to its key means the file lacks it.
        EXPECT_NE(text, QString::fromUtf8(key)) << key;
        EXPECT_FALSE(text.isEmpty()) << key;
    }
    // Holds only if the shipped text has a "%1", since a value without a placeholder is dropped.
    EXPECT_TRUE(res.strResString(QStringLiteral("MSG_UNABLE_TO_CREATE_COMPONENT"), QStringLiteral("zylfoo.IFoo"))
                    .contains(QStringLiteral("zylfoo.IFoo")));
}

// The file the installation ships holds every text the preferences dialog shows for the
// preferences file the installation ships (page titles, control labels, the connection page)
// and the texts of the list dialog, so neither falls back to its built-in English.
TEST(ResShippedFile, HoldsTheTextsOfThePreferencesAndListDialogs) {
    const QString data = QStringLiteral(ZYL_TEST_SOURCE_DIR "/../../data/KvoPLM/config/");
    zylres::Res res;
    res.LoadResFile(data + QStringLiteral("download/zylres.xml"));
    QStringList keys = {"TTL_PREFERENCES", "TTL_CONNECTION", "TTL_WORK_DIR", "MSG_PREF_NOT_SAVED", "BTN_OK",
                        "BTN_CANCEL", "LBL_PREF_CONNECTION", "LBL_PREF_SERVERNAME", "LBL_PREF_PORTNUMBER",
                        "LBL_PREF_SERVLETRELPATH"};
    zyl::XmlDocument preferences;
    ASSERT_TRUE(preferences.load(data + QStringLiteral("settings/zylpref.xml")));
    const zyl::XmlNode sections = preferences.selectSingleNode(QStringLiteral("//SECTIONS"));
    ASSERT_FALSE(sections.isNull());
    for (const zyl::XmlNode& section : sections.elementChildren()) {
        const QString label = section.getAttribute(QStringLiteral("LABEL"));
        // A LABEL attribute names the key directly; without one the key is built from the element
        // name. A section element ABC gives LBL_PREF_ABC, but a control element ABC gives LBL_ABC,
        // without PREF.
        keys << (label.isEmpty() ? QStringLiteral("LBL_PREF_") + section.nodeName() : label);
        for (const zyl::XmlNode& control : section.elementChildren()) {
            const QString controlLabel = control.getAttribute(QStringLiteral("LABEL"));
            keys << (controlLabel.isEmpty() ? QStringLiteral("LBL_") + control.nodeName() : controlLabel);
        }
    }
    // Ten keys are listed above, so at least 21 must come from the preferences file. Otherwise a
    // file with hardly any sections would let the loop below pass without checking much.
    EXPECT_GT(keys.size(), 30);
    for (const QString& key : keys) {
        const QString text = res.strResString(key, QVariant());
        EXPECT_NE(text, key) << key.toStdString();
        EXPECT_FALSE(text.isEmpty()) << key.toStdString();
    }
}
