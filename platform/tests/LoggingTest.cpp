// The helper for a step skipped on error: what its line says, and when there is none.
#include "Logging.h"

#include "TestSupport.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// The helper under test reads the exception being handled, so it has to be called inside the catch
// block. A callable that raises nothing gives an empty list.
QStringList linesOfSkip(const QLoggingCategory& category, const std::function<void()>& raise) {
    // Must exist before the step is logged, since it collects the lines written during its
    // lifetime.
    zyltest::LogCapture log;
    try {
        raise();
    } catch (...) {
        zyl::logSkippedStep(category, "clsExample:Member", QStringLiteral("the cache file"));
    }
    return log.lines();
}

}  // namespace

TEST(LogSkippedStep, OneLineInTheCategoryWithPlaceStepAndTheErrorInFlight) {
    // Read as a signed 32-bit number, 0x800403E8 is -2147220504. What is not a program error is
    // reported as 5, with the exception's text if it has one.
    const struct {
        const char* what;
        std::function<void()> raise;
        QString error;
    } cases[] = {
        {"program error", [] { zyl::vbRaise(qint32(0x800403E8u), QStringLiteral("disk full")); },
         QStringLiteral("error -2147220504: disk full")},
        {"std::exception", [] { throw std::runtime_error("bad size"); }, QStringLiteral("error 5: bad size")},
        {"anything else", [] { throw 42; }, QStringLiteral("error 5: Unknown error")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = linesOfSkip(zyl::lcCore(), c.raise);
        // Ends the test before lines[0] is read from an empty list.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0], QStringLiteral("zyl.core: clsExample:Member: skipped the cache file: ") + c.error);
    }
}

TEST(LogSkippedStep, TheErrorAlreadyCaughtAndACallOutsideACatchBlock) {
    zyltest::LogCapture log;
    zyl::logSkippedStep(zyl::lcUi(), "frmExample:Load", QStringLiteral("the layout"),
                        zyl::VbError(91, QStringLiteral("Object variable not set")));
    // Outside a catch block there is no error to read; the program goes on.
    zyl::logSkippedStep(zyl::lcPlatform(), "Example:Member", QStringLiteral("nothing in flight"));
    // One capture spans both calls, so this checks their order too, and that the second line ends
    // without an error part.
    EXPECT_EQ(log.lines(), QStringList({"zyl.ui: frmExample:Load: skipped the layout: error 91: Object variable not set",
                                        "zyl.platform: Example:Member: skipped nothing in flight"}));
}

TEST(LogSkippedStep, ACategoryWithWarningsOffWritesNothing) {
    // Enabled from critical upwards, which leaves warnings off. Both ways are then tried, with an
    // exception in flight and without one.
    QLoggingCategory quiet("zyl.test.quiet", QtCriticalMsg);
    EXPECT_TRUE(linesOfSkip(quiet, [] { zyl::vbRaise(5); }).isEmpty());
    zyltest::LogCapture log;
    zyl::logSkippedStep(quiet, "Example:Member", QStringLiteral("outside"));
    EXPECT_TRUE(log.lines().isEmpty());
}
