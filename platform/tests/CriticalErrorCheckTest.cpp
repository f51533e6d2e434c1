// The test main's check of critical-error reports: a report the running test did not declare
// fails it, naming the place and the number; declared ones, and every other box, pass.
#include "Dialogs.h"
#include "ExpectedCriticalError.h"
#include "TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A report as ModGeneral::ShowCriticalError words it.
void showCriticalReport(const char* place, int number) {
    // The wording follows the layout that parseCriticalError reads: the place after the heading, a
    // blank line, then the number.
    zyl::MsgBox(QStringLiteral("A critical error occurred in: zyltest.%1\r\n\r\nError Number #:%2\r\n\r\nError "
                               "Description:Object doesn't support this property or method")
                    .arg(QString::fromLatin1(place))
                    .arg(number),
                zyl::vb::OKOnly | zyl::vb::Critical, QStringLiteral("ZYL Client-zyltest"));
}

}  // namespace

TEST(CriticalErrorCheckTest, AReportTheTestDidNotDeclareFailsIt) {
    zyltest::ScriptedDialogsScope dialogs;
    // The macro passes only if the statement adds exactly one non-fatal failure whose message
    // contains the given text, so the place and the number must both appear in it.
    EXPECT_NONFATAL_FAILURE(showCriticalReport("ctlWorkspace:CheckOutObject", 438),
                            "ctlWorkspace:CheckOutObject, error number 438");
    // A declaration of another place or number does not cover it.
    {
        // Each declaration misses in one respect: the first has the right number but another
        // place, the second accepts any place but wants 91. Both counts must therefore stay at 0.
        zyltest::ExpectedCriticalError other("ctlWorkspace:CheckInObject", 438);
        zyltest::ExpectedCriticalError number(91);
        EXPECT_NONFATAL_FAILURE(showCriticalReport("ctlWorkspace:CheckOutObject", 438), "error number 438");
        EXPECT_EQ(other.count(), 0);
        EXPECT_EQ(number.count(), 0);
    }
    // Other boxes are the program's business.
    zyl::MsgBox(QStringLiteral("The workspace was saved."), zyl::vb::Information);
    // The critical icon alone does not make a report; this text lacks the report's heading, so the
    // box passes.
    zyl::MsgBox(QStringLiteral("error in clsUtils:getKeys :Object required"), zyl::vb::Critical);
    // Two failing reports and two ordinary boxes make four: a report that fails the test is still
    // recorded.
    EXPECT_EQ(zyltest::scriptedDialogs().records().size(), 4);
}

TEST(CriticalErrorCheckTest, DeclaredReportsPass) {
    zyltest::ScriptedDialogsScope dialogs;
    // An empty place matches any place and a number of 0 matches any number, so all four rows
    // cover the same report.
    const struct {
        const char* place;
        int number;
    } declarations[] = {{"ctlWorkspace:CheckOutObject", 438}, {"ctlWorkspace:CheckOutObject", 0}, {"", 438}, {"", 0}};
    for (const auto& d : declarations) {
        SCOPED_TRACE(d.place);
        // Declared inside the loop so that each row starts from a count of 0 and ends its
        // declaration before the next.
        zyltest::ExpectedCriticalError expected(QString::fromLatin1(d.place), d.number);
        showCriticalReport("ctlWorkspace:CheckOutObject", 438);
        showCriticalReport("ctlWorkspace:CheckOutObject", 438);
        EXPECT_EQ(expected.count(), 2);
    }
    // Nested: the innermost matching one counts it.
    zyltest::ExpectedCriticalError outer(QString(), 91);
    {
        zyltest::ExpectedCriticalError inner(QStringLiteral("frmSpace:Load"));
        showCriticalReport("frmSpace:Load", 91);
        showCriticalReport("MainFrame:CmdManagerClick", 91);
        EXPECT_EQ(inner.count(), 1);
    }
    EXPECT_EQ(outer.count(), 1);
}

TEST(CriticalErrorCheckTest, ReadsThePlaceAndTheNumberOfAReport) {
    QString line;
    qint32 number = -1;
    ASSERT_TRUE(zyltest::parseCriticalError(
        QStringLiteral("A critical error occurred in: Space Component.ctlWorkspace:PropertyPane1_ExecuteEvent\r\n\r\n"
                       "Error Number #:438\r\n\r\nError Description:x"),
        &line, &number));
    EXPECT_EQ(line, "Space Component.ctlWorkspace:PropertyPane1_ExecuteEvent");
    EXPECT_EQ(number, 438);
    // The number still holds 438 from the first parse, so the 0 below shows that the parser resets
    // it.
    ASSERT_TRUE(zyltest::parseCriticalError(QStringLiteral("A critical error occurred in: x.y"), &line, &number));
    EXPECT_EQ(number, 0) << "a report without a number";
    // A number line without the heading is not a report.
    EXPECT_FALSE(zyltest::parseCriticalError(QStringLiteral("Error Number #:438"), &line, &number));
}
