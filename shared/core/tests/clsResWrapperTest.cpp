// The resource wrapper: what reaches the resource component, above all the splitting of a
// single substitution value at ";".
#include "clsResWrapper.h"

#include "Automation.h"
#include "Dispatch.h"
#include "IRes.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "zylres.h"

#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>


namespace {

// What the wrapper handed to the component, shared with the test.
struct ResCalls {
    QString key;
    // Holds the values exactly as the component received them, so a test can check the array and
    // its bounds as well as the texts.
    QVariant values;
    QStringList loadedFiles;
    QString partsPath;
    QVariant parts;
    // The one answer for icon, bitmap and cursor alike; a test may put something here that is no
    // picture.
    QVariant pictureAnswer;
    // Makes strResString raise before it records anything, so key and values keep their former
    // contents.
    bool raiseOnText = false;
};

// A resource component that records its calls.
class RecordingRes : public QObject, public IRes {
    Q_OBJECT
    Q_INTERFACES(IRes)
public:
    // The wrapper has its component created by the registered factory, so the test never holds the
    // component itself. The shared record is the way to see what arrived.
    explicit RecordingRes(std::shared_ptr<ResCalls> calls) : m_calls(std::move(calls)) {}
    void ILoadPartsFromXmlRes(const QString& strPath, const QVariant& parts) override {
        m_calls->partsPath = strPath;
        m_calls->parts = parts;
    }
    QString strResString(const QString& strResName, const QVariant& values) override {
        if (m_calls->raiseOnText) zyl::vbRaise(326, QStringLiteral("Resource with identifier '%1' not found").arg(strResName));
        m_calls->key = strResName;
        m_calls->values = values;
        return QStringLiteral("text of ") + strResName;
    }
    QVariant ipicResIcon(const QString&) override { return m_calls->pictureAnswer; }
    QVariant ipicResBitmap(const QString&) override { return m_calls->pictureAnswer; }
    QVariant ipicResCursor(const QString&) override { return m_calls->pictureAnswer; }
    QVariant iResaultArray(const QString& strResName) override {
        // The lower bound of 3 is unusual on purpose: an array copied into a new one starting at 0
        // would be noticed.
        return zyl::vbArray(zyl::VbArray::fromStrings({strResName, QStringLiteral("b")}, 3));
    }
    void LoadResFile(const QString& strPath) override { m_calls->loadedFiles << strPath; }

private:
    std::shared_ptr<ResCalls> m_calls;
};

class clsResWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory captures a copy of the shared pointer and not the fixture, so it stays valid
        // for as long as it is registered.
        auto calls = m_calls;
        zyl::registerComponent(QStringLiteral("zylres.IRes"), [calls] { return std::make_shared<RecordingRes>(calls); });
    }
    // Puts the real component back, since the registration is shared by the tests of the process.
    void TearDown() override { registerZylResComponent(); }

    // The values that reached the component, as texts; "<not an array>" otherwise.
    QStringList passedValues() const {
        // The marker keeps a missing array apart from an empty one, which gives an empty list.
        if (!zyl::IsArray(m_calls->values)) return {QStringLiteral("<not an array>")};
        return zyl::toArray(m_calls->values).toStringList();
    }

    std::shared_ptr<ResCalls> m_calls = std::make_shared<ResCalls>();
};

struct SplitCase {
    const char* name;
    QVariantList values;
    QStringList expected;
};

// Splitting depends on the number of values: exactly one value is cut at each ";", two or more
// pass untouched. So "a;b" alone gives a and b, while "a;b" followed by "c" gives "a;b" and c.
TEST_F(clsResWrapperTest, OneValueIsSplitAtSemicolonsAndSeveralValuesPassAsTheyAre) {
    // The edge cases are easy to get wrong: one empty value gives no pieces at all, a lone ";"
    // gives two empty pieces, and "a;;b" keeps the empty piece in the middle. An empty text among
    // several values also stays, and the number 42 arrives as the text "42".
    const SplitCase cases[] = {
        {"three pieces in one value", {QStringLiteral("a;b;c")}, {"a", "b", "c"}},
        {"two values, the first holding ;", {QStringLiteral("a;b"), QStringLiteral("c")}, {"a;b", "c"}},
        {"one empty value", {QString()}, {}},
        {"two ; in a row", {QStringLiteral("a;;b")}, {"a", "", "b"}},
        {"a lone ;", {QStringLiteral(";")}, {"", ""}},
        {"one value without ;", {QStringLiteral("x")}, {"x"}},
        {"one number", {42}, {"42"}},
        {"no value", {}, {}},
        {"three values", {QStringLiteral("1"), QStringLiteral("2;3"), QString()}, {"1", "2;3", ""}},
    };
    clsResWrapper wrapper;
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the values of the case before cannot pass for an answer.
        m_calls->values = QVariant();
        EXPECT_EQ(wrapper.strResString(QStringLiteral("MSG_X"), c.values), QStringLiteral("text of MSG_X"));
        EXPECT_EQ(m_calls->key, QStringLiteral("MSG_X"));
        EXPECT_EQ(passedValues(), c.expected);
        // Stops here if no array arrived, because the bounds below have a meaning for an array
        // only.
        ASSERT_TRUE(zyl::IsArray(m_calls->values));
        EXPECT_EQ(zyl::LBound(m_calls->values), 0);
        // The array starts at 0, so three pieces give an upper bound of 2 and an empty array gives
        // -1.
        EXPECT_EQ(zyl::UBound(m_calls->values), int(c.expected.size()) - 1);
    }
}

TEST_F(clsResWrapperTest, TheKeyAloneAndOneValueWorkDirectlyAndByName) {
    clsResWrapper wrapper;
    // Without a value the component still receives an array, an empty one, and not a missing
    // argument.
    wrapper.strResString(QStringLiteral("LBL_A"));
    EXPECT_EQ(passedValues(), QStringList());

    wrapper.strResString(QStringLiteral("LBL_B"), QStringLiteral("x;y"));
    EXPECT_EQ(passedValues(), (QStringList{"x", "y"}));

    // The call by name finds the member although its case differs, and the single value is split
    // just as in the direct call.
    QVariantList args{QStringLiteral("LBL_C"), QStringLiteral("p;q;r")};
    EXPECT_EQ(zyl::vbText(zyl::CallByName(&wrapper, QStringLiteral("strresstring"), args)), QStringLiteral("text of LBL_C"));
    EXPECT_EQ(passedValues(), (QStringList{"p", "q", "r"}));

    // By name, too, the values may be left out, and the result is again an empty array.
    QVariantList keyOnly{QStringLiteral("LBL_D")};
    zyl::CallByName(&wrapper, QStringLiteral("strResString"), keyOnly);
    EXPECT_EQ(m_calls->key, QStringLiteral("LBL_D"));
    EXPECT_EQ(passedValues(), QStringList());
}

TEST_F(clsResWrapperTest, AComponentErrorReachesTheCallerUnchanged) {
    clsResWrapper wrapper;
    m_calls->raiseOnText = true;
    try {
        wrapper.strResString(QStringLiteral("NOPE"), QStringLiteral("a"));
        FAIL() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), 326);
        // The key stands in the description, so the text shows that the wrapper passed both the
        // key and the error on as they were.
        EXPECT_EQ(e.description(), QStringLiteral("Resource with identifier 'NOPE' not found"));
    }
}

TEST_F(clsResWrapperTest, LoadResFileSkipsBlankPathsAndPassesOthersUnchanged) {
    clsResWrapper wrapper;
    wrapper.LoadResFile(QString());
    wrapper.LoadResFile(QStringLiteral("   "));
    EXPECT_TRUE(m_calls->loadedFiles.isEmpty());
    // Blanks matter only for deciding whether a path is empty. A path with other characters keeps
    // its leading and trailing blanks.
    wrapper.LoadResFile(QStringLiteral(" /x/zylres.xml "));
    EXPECT_EQ(m_calls->loadedFiles, QStringList{QStringLiteral(" /x/zylres.xml ")});
}

TEST_F(clsResWrapperTest, PartsAndArraysAreForwarded) {
    clsResWrapper wrapper;
    const QVariant parts = zyl::vbArray(zyl::VbArray::fromStrings({QStringLiteral("ZYLFIND")}));
    wrapper.ILoadPartsFromXmlRes(QStringLiteral("/x/res.xml"), parts);
    EXPECT_EQ(m_calls->partsPath, QStringLiteral("/x/res.xml"));
    EXPECT_EQ(zyl::toArray(m_calls->parts).toStringList(), QStringList{QStringLiteral("ZYLFIND")});

    const QVariant array = wrapper.iResaultArray(QStringLiteral("ARR_MODES"));
    // The bound of 3 set by the recording component survives, so the array comes back as it is and
    // is not renumbered from 0.
    EXPECT_EQ(zyl::LBound(array), 3);
    EXPECT_EQ(zyl::toArray(array).toStringList(), (QStringList{"ARR_MODES", "b"}));
}

TEST_F(clsResWrapperTest, PicturesArePicturesAndAnythingElseIsATypeMismatch) {
    clsResWrapper wrapper;
    // Width and height differ, so a mix-up of the two would show in the size.
    QPixmap pixmap(4, 3);
    pixmap.fill(Qt::red);
    m_calls->pictureAnswer = pixmap;
    EXPECT_EQ(wrapper.ipicResIcon(QStringLiteral("ICO")).value<QPixmap>().size(), QSize(4, 3));
    EXPECT_EQ(wrapper.ipicResBitmap(QStringLiteral("BMP")).value<QPixmap>().size(), QSize(4, 3));
    EXPECT_EQ(wrapper.ipicResCursor(QStringLiteral("CUR")).value<QPixmap>().size(), QSize(4, 3));

    m_calls->pictureAnswer = QStringLiteral("not a picture");
    // The three members share one signature, so a list of member pointers can run the same check
    // on each. The text answer must raise a type mismatch and not come back as a picture.
    for (auto member : {&clsResWrapper::ipicResIcon, &clsResWrapper::ipicResBitmap, &clsResWrapper::ipicResCursor}) {
        try {
            (wrapper.*member)(QStringLiteral("X"));
            ADD_FAILURE() << "no error";
        } catch (const zyl::VbError& e) {
            EXPECT_EQ(e.number(), zyl::err::TypeMismatch);
        }
    }
}

// With the real resource component, the pieces of one value fill the text's placeholders.
TEST(clsResWrapperRealComponentTest, PiecesOfOneValueFillThePlaceholders) {
    // This test stands outside the fixture, so it registers the real component itself.
    registerZylResComponent();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("res.xml"));
    zyltest::writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<RESOURCES VERSION="1"><TEXT ID="MSG_THREE">[%1][%2][%3]</TEXT></RESOURCES>)");
    clsResWrapper wrapper;
    wrapper.LoadResFile(path);
    EXPECT_EQ(wrapper.strResString(QStringLiteral("MSG_THREE"), QStringLiteral("a;b;c")), QStringLiteral("[a][b][c]"));
    // Two values are not split: "a;b" fills the first placeholder whole, "c" the second, and the
    // third, for which no value is left, becomes empty.
    EXPECT_EQ(wrapper.strResString(QStringLiteral("MSG_THREE"), QVariantList{QStringLiteral("a;b"), QStringLiteral("c")}),
              QStringLiteral("[a;b][c][]"));
    EXPECT_EQ(wrapper.strResString(QStringLiteral("MSG_THREE")), QStringLiteral("[][][]"));
}

}  // namespace

#include "clsResWrapperTest.moc"
