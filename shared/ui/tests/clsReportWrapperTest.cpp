// The printing wrapper against a small printing component of the test folder.
#include "clsReportWrapper.h"

#include "FakePrint.h"

#include "Automation.h"
#include "FlexGridModel.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"

using zyltest::errorOf;

namespace {


// Checks that clsReportWrapper hands print orders to its component and brings answers, errors and
// a changed collection back to the caller. The wrapper creates the component at the first print
// call, not in its constructor, so a test can still change the registration or FakePrint's static
// settings after the wrapper exists. FakePrint keeps its log and settings in statics, which SetUp
// resets before registering the factory. Tests set answer, failure or replacement, call the
// wrapper, then compare the log.
class clsReportWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakePrint::reset();
        zyl::registerComponent(clsReportWrapper::progId(), [] { return std::make_shared<FakePrint>(); });
        // The log shows a grid by its object name, so this name turns up in the expected calls.
        m_grid.setObjectName(QStringLiteral("TreeExplorer"));
    }
    void TearDown() override { zyl::unregisterComponent(clsReportWrapper::progId()); }
    zyl::FlexGridModel m_grid;
};

TEST_F(clsReportWrapperTest, TheComponentIsCreatedOnTheFirstPrintAndThenReused) {
    clsReportWrapper wrapper;
    EXPECT_EQ(FakePrint::created, 0);  // creating the wrapper does nothing
    EXPECT_TRUE(wrapper.printGridContents(&m_grid, QStringLiteral("Preview"), QStringLiteral("Report"), QStringLiteral("Page"),
                                          QStringLiteral("Footer"), QStringLiteral("End"), false, 1, false));
    // A different method from the first call, to show that the one component serves the whole
    // wrapper and not a single method.
    EXPECT_TRUE(wrapper.printGridStructure(&m_grid, QStringLiteral("Structure"), QString(), QString(), QString(), QString(),
                                           true, 3, true));
    EXPECT_EQ(FakePrint::created, 1);
    // Empty strings show as nothing between commas: Structure,,,,,True is the title, four empty
    // texts and the first flag.
    EXPECT_EQ(FakePrint::calls, (QStringList{"printGridContents(TreeExplorer,Preview,Report,Page,Footer,End,False,1,False)",
                                             "printGridStructure(TreeExplorer,Structure,,,,,True,3,True)"}));
}

TEST_F(clsReportWrapperTest, APrintErrorReachesTheCallerUnchanged) {
    clsReportWrapper wrapper;
    FakePrint::failure = QStringLiteral("layout printGridContents.rpx not found");
    try {
        wrapper.printGridContents(&m_grid, QString(), QString(), QString(), QString(), QString(), false, 1, false);
        // Reached when no error was thrown; without it the test would pass silently, since the
        // checks sit in the catch block.
        ADD_FAILURE() << "no error";
    } catch (const zyl::VbError& e) {
        // The cast is needed because error numbers are signed: 0x800401F4 does not fit a positive
        // qint32 and becomes -2147221004.
        EXPECT_EQ(e.number(), qint32(0x800401F4u));
        EXPECT_EQ(e.description(), QStringLiteral("printError(layout printGridContents.rpx not found)"));
        EXPECT_EQ(e.source(), QStringLiteral("zylprint.IclsPrint"));
    }
}

TEST_F(clsReportWrapperTest, AComponentThatCannotBeCreatedIsTheCallersError) {
    zyl::unregisterComponent(clsReportWrapper::progId());
    clsReportWrapper wrapper;  // nothing created yet, so nothing fails yet
    // Creation is put off until the first print, so the missing registration surfaces here and not
    // at the declaration above.
    EXPECT_EQ(errorOf([&] { wrapper.printGrid(&m_grid, QString(), QString(), QString(), QString(), QString(), false, 1, false); }),
              zyl::err::CannotCreateObject);
}

TEST_F(clsReportWrapperTest, AnswersAreConvertedOrHandedOnAsGiven) {
    clsReportWrapper wrapper;
    FakePrint::answer = false;
    EXPECT_FALSE(wrapper.printsaveCategoryAttrs(QVariant(), QStringLiteral("Attributes"), QString(), QString(), QString(),
                                                QString(), QString(), QString(), QString(), QString(), QString(),
                                                QStringLiteral("Attrs"), true));
    // The classification tree's answer is the component's Variant, unconverted.
    FakePrint::answer = QStringLiteral("saved");
    // Compared with a QVariant holding the text: a wrapper that turned the answer into a bool
    // would return true and fail here.
    EXPECT_EQ(wrapper.printsaveClassificationTree(QVariant(), QStringLiteral("Tree"), QString(), QString(), QString(),
                                                  QString(), QStringLiteral("Classes"), true),
              QVariant(QStringLiteral("saved")));
    // The answer is still the text from the step above, so it is set back to a bool for a method
    // that returns one.
    FakePrint::answer = true;
    QVariant objects;
    EXPECT_TRUE(wrapper.printsaveCategoryObjs(objects, QStringLiteral("ID"), QString(), QString(), QString(), QString(),
                                              QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                              QString(), QString(), QStringLiteral("Objects"), false));
    // Skips the entry of the printsaveCategoryAttrs call, whose answer alone is checked above.
    EXPECT_EQ(FakePrint::calls.mid(1), (QStringList{"printsaveClassificationTree(Tree,Classes,True)",
                                                    "printsaveCategoryObjs(ID,Objects,False)"}));
}

TEST_F(clsReportWrapperTest, TheCollectionIsTheCallersOwnVariable) {
    clsReportWrapper wrapper;
    zyl::FlexGridModel second;
    zyl::Collection grids;
    grids.Add(zyl::vbObject(&m_grid), QStringLiteral("Manufacturers"));
    grids.Add(zyl::vbObject(&second), QStringLiteral("Suppliers"));
    // A copied Collection still counts as the same one for isSameAs, so this copy serves as the
    // mark of identity for the check after the print.
    const zyl::Collection original = grids;
    EXPECT_TRUE(wrapper.printMultiGridsContents(grids, QStringLiteral("Providers"), QString(), QString(), QString(), QString(),
                                                false, 1, false));
    EXPECT_TRUE(grids.isSameAs(original));  // left as it was

    // With one entry instead of two, the replacement differs from the caller's collection in
    // content as well as identity.
    FakePrint::replacement.Add(zyl::vbObject(&second));
    EXPECT_TRUE(wrapper.printMultiGridsContents(grids, QStringLiteral("Providers"), QString(), QString(), QString(), QString(),
                                                false, 1, false));
    EXPECT_TRUE(grids.isSameAs(FakePrint::replacement));  // what the component left in it
    // Both entries show 2: the second call also received the caller's two grids, and the
    // replacement took their place during that call.
    EXPECT_EQ(FakePrint::calls, (QStringList{"printMultiGridsContents(2,Providers)", "printMultiGridsContents(2,Providers)"}));
}

}  // namespace

// The fake printing component is declared in a header of this folder.
#include "moc_FakePrint.cpp"
#include "TestSupport.h"
