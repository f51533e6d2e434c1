// Timer objects and the registry of their window timers.
//
// Expiries that the tests wait for use intervals of a few milliseconds and a bounded
// wait (QTest::qWaitFor); which object raises its event for which window timer is
// checked by handing the timer message to the callback directly.
#include "clsTimer.h"
#include "modTimer.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWaitMs = 5000;  // the bound of every wait; expiries come after a few ms

// Counts the Timer events of one object.
struct EventCounter {
    explicit EventCounter(clsTimer& timer) {
        QObject::connect(&timer, &clsTimer::Timer, [this] { ++count; });
    }
    int count = 0;
};

void deliver(qint32 id) { modTimer::TimerCallback(0, modTimer::WM_TIMER, id, 0); }

class clsTimerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Every test leaves no running timer behind.
        EXPECT_FALSE(modTimer::RegistryExists()) << modTimer::RegistryKeys().join(' ').toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(clsTimerTest, ANewTimerHasInterval1000AndIsNotEnabled) {
    clsTimer timer;
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.timerId(), 0);

    timer.setEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    ASSERT_NE(timer.timerId(), 0);
    EXPECT_EQ(modTimer::TimerInterval(timer.timerId()), 1000);
    EXPECT_EQ(modTimer::RegistryKeys(), QStringList{QStringLiteral("T") + QString::number(timer.timerId())});
    timer.setEnabled(false);
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(clsTimerTest, AnEnabledTimerRaisesItsEventAtItsInterval) {
    clsTimer timer;
    EventCounter events(timer);
    timer.setInterval(5);
    timer.setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return events.count >= 3; }, kWaitMs));
    timer.setEnabled(false);
}

TEST_F(clsTimerTest, EnablingTwiceKeepsOneWindowTimer) {
    clsTimer timer;
    timer.setEnabled(true);
    const qint32 id = timer.timerId();
    timer.setEnabled(true);
    EXPECT_EQ(timer.timerId(), id);
    EXPECT_EQ(modTimer::RegistryKeys().size(), 1);
    timer.setEnabled(false);
}

TEST_F(clsTimerTest, IntervalZeroStopsTheTimerAndEnablingThenStartsNothing) {
    clsTimer timer;
    timer.setEnabled(true);
    timer.setInterval(0);
    EXPECT_EQ(timer.Interval(), 0);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(modTimer::RegistryExists());

    timer.setEnabled(true);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_TRUE(modTimer::RegistryKeys().isEmpty());
    timer.setInterval(-5);
    EXPECT_EQ(timer.Interval(), 0);
    qint32 none = 0;
    modTimer::StopTimer(none);  // an identifier of 0 changes nothing
    EXPECT_EQ(none, 0);
    // (Starting nothing still made the registry, as every start does; the object drops it
    // when it is destroyed, which TearDown checks.)
}

TEST_F(clsTimerTest, SettingTheIntervalOfAStoppedTimerDoesNotStartIt) {
    clsTimer timer;
    timer.setInterval(250);
    EXPECT_EQ(timer.Interval(), 250);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(modTimer::RegistryExists());
}

TEST_F(clsTimerTest, AnIntervalChangeRestartsUnderANewIdentifierAndOnlyTheNewOneRaises) {
    clsTimer timer;
    EventCounter events(timer);
    timer.setEnabled(true);
    const qint32 oldId = timer.timerId();
    timer.setInterval(2000);
    const qint32 newId = timer.timerId();
    EXPECT_NE(newId, oldId);
    EXPECT_NE(newId, 0);
    EXPECT_EQ(timer.Interval(), 2000);
    EXPECT_EQ(modTimer::TimerInterval(newId), 2000);
    EXPECT_EQ(modTimer::TimerInterval(oldId), -1);
    EXPECT_EQ(modTimer::RegistryKeys().size(), 1);

    deliver(oldId);
    EXPECT_EQ(events.count, 0);
    deliver(newId);
    EXPECT_EQ(events.count, 1);
    timer.setEnabled(false);
}

TEST_F(clsTimerTest, TwoTimersEachRaiseOnlyTheirOwnEvents) {
    clsTimer fast, slow;
    EventCounter fastEvents(fast), slowEvents(slow);
    fast.setInterval(5);
    slow.setInterval(60000);
    fast.setEnabled(true);
    slow.setEnabled(true);
    EXPECT_EQ(modTimer::RegistryKeys().size(), 2);

    deliver(slow.timerId());
    EXPECT_EQ(slowEvents.count, 1);
    const int fastBefore = fastEvents.count;
    deliver(fast.timerId());
    EXPECT_EQ(fastEvents.count, fastBefore + 1);

    // The real expiries of the fast timer reach only the fast object.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fastEvents.count >= fastBefore + 3; }, kWaitMs));
    EXPECT_EQ(slowEvents.count, 1);
    fast.setEnabled(false);
    slow.setEnabled(false);
}

TEST_F(clsTimerTest, DestroyingARunningTimerKillsItAndLeavesTheRegistry) {
    auto first = std::make_unique<clsTimer>();
    auto second = std::make_unique<clsTimer>();
    first->setEnabled(true);
    second->setEnabled(true);
    const qint32 firstId = first->timerId();
    const qint32 secondId = second->timerId();

    first.reset();
    EXPECT_EQ(modTimer::RegistryKeys(), QStringList{QStringLiteral("T") + QString::number(secondId)});
    EXPECT_EQ(modTimer::TimerInterval(firstId), -1);
    deliver(firstId);  // a late message for the destroyed object reaches no one

    second.reset();
    EXPECT_FALSE(modTimer::RegistryExists());  // dropped with the last entry
}

TEST_F(clsTimerTest, AHandlerThatDisablesTheTimerStopsItsEvents) {
    clsTimer timer;
    int events = 0;
    QObject::connect(&timer, &clsTimer::Timer, [&] {
        ++events;
        timer.setEnabled(false);
    });
    timer.setInterval(5);
    timer.setEnabled(true);
    const qint32 id = timer.timerId();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events >= 1; }, kWaitMs));
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(modTimer::RegistryExists());
    deliver(id);
    EXPECT_EQ(events, 1);
}

TEST_F(clsTimerTest, AHandlerThatDestroysItsTimerEndsCleanly) {
    auto timer = std::make_unique<clsTimer>();
    clsTimer other;
    EventCounter otherEvents(other);
    other.setEnabled(true);
    int events = 0;
    QObject::connect(timer.get(), &clsTimer::Timer, [&] {
        ++events;
        timer.reset();
    });
    timer->setEnabled(true);
    deliver(timer ? timer->timerId() : 0);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(timer);
    EXPECT_EQ(modTimer::RegistryKeys().size(), 1);
    deliver(other.timerId());
    EXPECT_EQ(otherEvents.count, 1);
    other.setEnabled(false);
}

TEST_F(clsTimerTest, AFailingHandlerDoesNotKeepOtherTimersFromTheirEvents) {
    clsTimer failing, other;
    QObject::connect(&failing, &clsTimer::Timer, [] { throw std::runtime_error("handler failed"); });
    EventCounter otherEvents(other);
    failing.setEnabled(true);
    other.setEnabled(true);
    deliver(failing.timerId());  // the error stays inside the callback
    deliver(other.timerId());
    EXPECT_EQ(otherEvents.count, 1);
    failing.setEnabled(false);
    other.setEnabled(false);
}

// The failure is not lost: it leaves a line in the core library's log.
TEST_F(clsTimerTest, AFailingHandlerLeavesALineInTheLog) {
    zyltest::LogCapture log;
    clsTimer failing;
    QObject::connect(&failing, &clsTimer::Timer, [] { throw std::runtime_error("handler failed"); });
    failing.setEnabled(true);
    const qint32 id = failing.timerId();
    deliver(id);
    failing.setEnabled(false);
    EXPECT_EQ(log.linesWith(QStringLiteral("modTimer:")),
              QStringList{QStringLiteral("zyl.core: modTimer:TimerCallback: skipped handler of timer %1: error 5: "
                                         "handler failed")
                              .arg(id)});
}

TEST(modTimer, OnlyTheTimerMessageIsHandledAndOnlyWhenARegistryExists) {
    EXPECT_FALSE(modTimer::RegistryExists());
    deliver(1);  // no registry: nothing happens
    clsTimer timer;
    EventCounter events(timer);
    timer.setEnabled(true);
    modTimer::TimerCallback(0, 0x112, timer.timerId(), 0);
    EXPECT_EQ(events.count, 0);
    deliver(timer.timerId());
    EXPECT_EQ(events.count, 1);
    EXPECT_TRUE(modTimer::TimerIsRunning(timer.timerId()));
    EXPECT_FALSE(modTimer::TimerIsRunning(0));

    qint32 unknown = 999999;
    modTimer::StopTimer(unknown);  // names no running timer: stays
    EXPECT_EQ(unknown, 999999);
    timer.setEnabled(false);
    EXPECT_FALSE(modTimer::RegistryExists());
}

}  // namespace
