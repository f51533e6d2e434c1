// The resource texts through the resource interface: what the values become for each kind of
// resources, and the one clear error for an object handed over as resources that is none.
#include "ResourceTexts.h"

#include "Automation.h"
#include "TestSupport.h"
#include "Variant.h"
#include "VbError.h"
#include "clsResWrapper.h"
#include "zylres.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The one text in the file has three placeholders, each in its own brackets, so a placeholder that
// gets no value shows up as [] and a value in the wrong place is seen at once.
class ResourceTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration has to come before a test creates the component by its name "zylres.IRes".
        registerZylResComponent();
        m_file = m_dir.filePath(QStringLiteral("res.xml"));
        zyltest::writeFile(m_file, R"(<?xml version="1.0" encoding="UTF-8"?>
<RESOURCES VERSION="1"><TEXT ID="ARGS">[%1][%2][%3]</TEXT></RESOURCES>)");
    }

    // The directory and the file in it last as long as the fixture object, and googletest makes a
    // new one for each test.
    QTemporaryDir m_dir;
    QString m_file;
};

TEST_F(ResourceTextsTest, TheValuesReachEachKindOfResourcesAsByName) {
    const std::shared_ptr<IRes> component = zyl::createObjectAs<IRes>(QStringLiteral("zylres.IRes"));
    component->LoadResFile(m_file);
    clsResWrapper wrapper;
    wrapper.LoadResFile(m_file);
    // The pointer leads into the wrapper on the stack and not to a copy, which the assertion below
    // checks, so it is valid only while the wrapper lives.
    IRes* wrapperResources = zyl::resourcesOf(&wrapper);
    ASSERT_EQ(wrapperResources, static_cast<IRes*>(&wrapper));

    struct Case {
        const char* what;
        QVariantList values;
        const char* componentText;  // the component takes one value as it is
        const char* wrapperText;    // the wrapper splits one value at ";"
    };
    // With "a;b" the component fills only %1 and gives [a;b][][], while the wrapper fills %1 with
    // a and %2 with b and gives [a][b][].
    const Case cases[] = {
        {"no value", {}, "[][][]", "[][][]"},
        {"one value", {QStringLiteral("a")}, "[a][][]", "[a][][]"},
        {"one value holding ;", {QStringLiteral("a;b")}, "[a;b][][]", "[a][b][]"},
        {"two values", {QStringLiteral("a"), QStringLiteral("b")}, "[a][b][]", "[a][b][]"},
        {"three values, one a number", {QStringLiteral("a"), 2, QStringLiteral("c")}, "[a][2][c]", "[a][2][c]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zyl::resText(*component, QStringLiteral("ARGS"), c.values), QString::fromUtf8(c.componentText));
        EXPECT_EQ(zyl::resText(*wrapperResources, QStringLiteral("ARGS"), c.values), QString::fromUtf8(c.wrapperText));
        // The wrapper is asked a second time as an object in a variant, and must give the same
        // text as through its interface pointer.
        EXPECT_EQ(zyl::resText(zyl::vbObject(&wrapper), QStringLiteral("ARGS"), c.values), QString::fromUtf8(c.wrapperText));
    }
}

TEST_F(ResourceTextsTest, WhatIsNoResourcesFailsWhereItIsObtained) {
    QObject plain;
    plain.setObjectName(QStringLiteral("plain"));
    try {
        zyl::resourcesOf(&plain);
        FAIL() << "no error";
    } catch (const zyl::VbError& e) {
        EXPECT_EQ(e.number(), zyl::err::TypeMismatch);
        // The description has to name the class of the object handed over, so that the caller can
        // tell what was passed by mistake.
        EXPECT_TRUE(e.description().contains(QStringLiteral("QObject"))) << e.description().toStdString();
    }
    // Nothing at all is not an error here: a null pointer, an empty variant and a variant holding
    // a null object all give nullptr. A variant holding text is refused, and the error for a
    // missing object comes only when a text is asked of it.
    EXPECT_EQ(zyl::resourcesOf(static_cast<QObject*>(nullptr)), nullptr);
    EXPECT_EQ(zyl::resourcesOf(QVariant()), nullptr);
    EXPECT_EQ(zyl::resourcesOf(zyl::vbObject(nullptr)), nullptr);
    EXPECT_EQ(zyltest::errorOf([] { zyl::resourcesOf(QVariant(QStringLiteral("text"))); }), zyl::err::ObjectRequired);
    EXPECT_EQ(zyltest::errorOf([] { zyl::resText(static_cast<QObject*>(nullptr), QStringLiteral("ARGS")); }),
              zyl::err::ObjectVariableNotSet);
    EXPECT_EQ(zyltest::errorOf([] { zyl::hostResText(static_cast<QObject*>(nullptr), QStringLiteral("ARGS")); }),
              zyl::err::ObjectVariableNotSet);
}

}  // namespace
