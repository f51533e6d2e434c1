// The shared resources over the real resource component: how the arguments reach the
// component, by name too, and that a blank resource path does nothing.

#include "clsSharedRes.h"

#include "HostTestSupport.h"

#include "zylres.h"

#include "Dispatch.h"
#include "ResourceTexts.h"
#include "Variant.h"

#include <gtest/gtest.h>

namespace {

using hosttest::UserTree;

class SharedResTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The component is registered before the object under test is made and loads its file.
        // ARGS shows each of three arguments in its own brackets, so a result tells which places
        // were filled.
        registerZylResComponent();
        m_file = m_tree.path("res.xml");
        zyltest::writeFile(m_file, "<RESOURCES VERSION=\"1\"><TEXT ID=\"ARGS\">[%1][%2][%3]</TEXT>"
                                   "<TEXT ID=\"FROM\">first file</TEXT></RESOURCES>");
        m_shared.emplace();
        m_shared->LoadResFile(m_file);
    }

    UserTree m_tree;
    QString m_file;
    // Optional so that the object is made in SetUp, after the registration, and not together with
    // the fixture.
    std::optional<clsSharedRes> m_shared;
    // A method that reads like a field; it may be used only once SetUp has filled m_shared.
    clsSharedRes& m_res() { return *m_shared; }
};

TEST_F(SharedResTest, ArgumentsReachTheComponentOneByOne) {
    struct Case {
        const char* what;
        QVariantList args;
        const char* text;
    };
    // A single "a;b" is split and fills two places, just like two arguments. An empty argument
    // keeps its place, so "c" stays third, and places without an argument become empty instead of
    // showing "%3".
    const QList<Case> cases = {
        {"two arguments", {"a", "b"}, "[a][b][]"},
        {"one argument holding ';'", {"a;b"}, "[a][b][]"},
        {"no argument", {}, "[][][]"},
        {"an empty argument between two", {"a", "", "c"}, "[a][][c]"},
        {"a number", {42}, "[42][][]"},
    };
    for (const Case& c : cases) EXPECT_EQ(m_res().strResString("ARGS", c.args), c.text) << c.what;
}

TEST_F(SharedResTest, ByNameTheArgumentsLeftOutAreNotPassed) {
    // The first entry is the text's id; only what follows it counts as arguments.
    QVariantList two{"ARGS", "a", "b"};
    EXPECT_EQ(zyl::CallByName(&m_res(), "strResString", two).toString(), "[a][b][]");
    QVariantList one{"ARGS", "x;y;z"};
    // The method is found in capital letters too, and splitting at ";" works the same on this way.
    EXPECT_EQ(zyl::CallByName(&m_res(), "STRRESSTRING", one).toString(), "[x][y][z]");
    QVariantList none{"ARGS"};
    EXPECT_EQ(zyl::CallByName(&m_res(), "strResString", none).toString(), "[][][]");
}

// Components reach the object through the resource interface: an array gives its elements
// one by one, one value is one argument (split at ";" as before), Empty and Nothing none.
TEST_F(SharedResTest, ThroughTheInterfaceTheValuesArriveAsByName) {
    // The interface is obtained from the object itself, so these calls use the file loaded in
    // SetUp.
    IRes* res = zyl::resourcesOf(&m_res());
    ASSERT_NE(res, nullptr);
    struct Case {
        const char* what;
        QVariant values;
        const char* text;
    };
    const QList<Case> cases = {
        {"an array of two", zyl::vbArray(zyl::VbArray::fromStrings({"a", "b"}, 1)), "[a][b][]"},
        {"one value holding ';'", QStringLiteral("x;y"), "[x][y][]"},
        {"Empty", QVariant(), "[][][]"},
        {"Nothing", zyl::vbObject(nullptr), "[][][]"},
    };
    for (const Case& c : cases) EXPECT_EQ(res->strResString("ARGS", c.values), c.text) << c.what;
    // The helper takes its arguments as a list and must fill the places in the same order.
    EXPECT_EQ(zyl::resText(*res, "ARGS", {"p", "q", "r"}), "[p][q][r]");
}

TEST_F(SharedResTest, ABlankPathLoadsNothingAndErrorsReachTheCaller) {
    // Neither call may raise an error or unload anything: FROM exists only in the file loaded by
    // SetUp, so its text proves that file is still in use.
    m_res().LoadResFile("   ");
    m_res().LoadResFile("");
    EXPECT_EQ(m_res().strResString("FROM"), "first file") << "the file loaded before is kept";
    // A path that is not blank is really tried, and the failure is raised to the caller, where
    // errorOf picks up its number.
    EXPECT_EQ(zyltest::errorOf([&] { m_res().LoadResFile(m_tree.path("missing.xml")); }), zyl::err::FileNotFound);
    EXPECT_EQ(zyltest::errorOf([&] { m_res().ipicResIcon("NO_SUCH_PICTURE"); }), 326);
}

}  // namespace
