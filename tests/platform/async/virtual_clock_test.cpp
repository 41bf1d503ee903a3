#include "platform/async/async.h"
#include "platform/async/virtual_clock.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

using namespace std::chrono_literals;

namespace zk {
namespace {

TEST(VirtualClockTest, TimeMovesOnlyWhenTold) {
  VirtualClock clock;
  EXPECT_EQ(clock.now(), VirtualClock::defaultStart());
  EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
  EXPECT_EQ(clock.nowTimestamp().toMicros(), VirtualClock::defaultStart().toMSecsSinceEpoch() * 1000);
  clock.advance(1500ms);
  EXPECT_EQ(clock.now(), VirtualClock::defaultStart().addMSecs(1500));
  clock.advanceTo(VirtualClock::defaultStart());  // the past: stays put
  EXPECT_EQ(clock.now(), VirtualClock::defaultStart().addMSecs(1500));
}

TEST(VirtualClockTest, FiresTimersInTimeOrderWithTheirDueTimeAsNow) {
  VirtualClock clock;
  const QDateTime start = clock.now();
  QStringList fired;
  auto record = [&](const char* name) {
    return [&, name] { fired << QStringLiteral("%1@%2").arg(name).arg(start.msecsTo(clock.now())); };
  };
  auto late = clock.singleShot(300ms, record("late"));
  auto early = clock.singleShot(100ms, record("early"));
  auto tieA = clock.singleShot(200ms, record("tieA"));
  auto tieB = clock.singleShot(200ms, record("tieB"));

  clock.advance(99ms);
  EXPECT_TRUE(fired.isEmpty());
  clock.advance(1000ms);
  EXPECT_EQ(fired, (QStringList{"early@100", "tieA@200", "tieB@200", "late@300"}));
  EXPECT_FALSE(early.isActive());
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(VirtualClockTest, TimersScheduledByACallbackFireWithinTheSameAdvance) {
  VirtualClock clock;
  QStringList fired;
  TimerHandle second;
  auto first = clock.singleShot(100ms, [&] {
    fired << "first";
    second = clock.singleShot(50ms, [&] { fired << "second"; });
  });
  clock.advance(149ms);
  EXPECT_EQ(fired, QStringList{"first"});
  clock.advance(1ms);
  EXPECT_EQ(fired, (QStringList{"first", "second"}));
}

TEST(VirtualClockTest, PeriodicTimerTicksUntilItsHandleGoes) {
  VirtualClock clock;
  int ticks = 0;
  {
    auto timer = clock.periodic(120s, [&] { ++ticks; });
    clock.advance(119s);
    EXPECT_EQ(ticks, 0);
    clock.advance(1s);
    EXPECT_EQ(ticks, 1);
    clock.advance(360s);
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(timer.isActive());
  }
  clock.advance(600s);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(VirtualClockTest, CancellationStopsTimersIncludingFromTheirOwnCallback) {
  VirtualClock clock;
  int oneShot = 0;
  int periodic = 0;
  auto cancelled = clock.singleShot(10ms, [&] { ++oneShot; });
  cancelled.cancel();
  cancelled.cancel();  // twice is harmless
  EXPECT_FALSE(cancelled.isActive());

  TimerHandle self;
  self = clock.periodic(10ms, [&] {
    if (++periodic == 3) self.cancel();
  });
  // Reassigning a handle cancels the timer it held.
  auto replaced = clock.singleShot(5ms, [&] { ++oneShot; });
  replaced = clock.singleShot(1000ms, [&] { oneShot += 10; });

  clock.advance(100ms);
  EXPECT_EQ(oneShot, 0);
  EXPECT_EQ(periodic, 3);
  clock.advance(1000ms);
  EXPECT_EQ(oneShot, 10);
}

TEST(VirtualClockTest, HandlesOutliveTheClockSafely) {
  TimerHandle handle;
  {
    VirtualClock clock;
    handle = clock.singleShot(10ms, [] {});
    EXPECT_TRUE(handle.isActive());
  }
  EXPECT_FALSE(handle.isActive());
  handle.cancel();
}

QCoro::Task<> sleeper(Clock& clock, std::chrono::milliseconds ms, QString name, QStringList* log) {
  co_await clock.delay(ms);
  *log << name;
}

TEST(VirtualClockTest, DelaysResumeInTimeOrder) {
  VirtualClock clock;
  QStringList log;
  auto a = probe(sleeper(clock, 350ms, "a", &log));
  auto b = probe(sleeper(clock, 100ms, "b", &log));
  auto c = probe(sleeper(clock, 0ms, "c", &log));
  EXPECT_FALSE(c.isDone());  // even a zero delay waits for the clock
  clock.advance(0ms);
  EXPECT_EQ(log, QStringList{"c"});
  clock.advance(349ms);
  EXPECT_EQ(log, (QStringList{"c", "b"}));
  EXPECT_FALSE(a.isDone());
  clock.advance(1ms);
  EXPECT_EQ(log, (QStringList{"c", "b", "a"}));
  EXPECT_TRUE(a.isDone());
}

TEST(VirtualClockTest, ThrowingCallbackDoesNotStopTheOthers) {
  VirtualClock clock;
  int after = 0;
  auto bad = clock.singleShot(10ms, [] { throw std::runtime_error("boom"); });
  auto good = clock.singleShot(20ms, [&] { ++after; });
  clock.advance(30ms);
  EXPECT_EQ(after, 1);
}

TEST(DefaultClockTest, OverrideNestsAndRestores) {
  Clock& real = defaultClock();
  VirtualClock outer;
  {
    ScopedClockOverride o1(outer);
    EXPECT_EQ(&defaultClock(), &outer);
    VirtualClock inner;
    {
      ScopedClockOverride o2(inner);
      EXPECT_EQ(&defaultClock(), &inner);
    }
    EXPECT_EQ(&defaultClock(), &outer);
  }
  EXPECT_EQ(&defaultClock(), &real);
}

TEST(RealClockTest, DelaysAndTimersRunOnTheEventLoop) {
  RealClock clock;
  const auto before = clock.nowMicros();
  EXPECT_LE(std::abs(clock.now().toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()), 1000);
  int ticks = 0;
  auto periodic = clock.periodic(5ms, [&] { ++ticks; });
  int cancelledRuns = 0;
  auto cancelled = clock.singleShot(1ms, [&] { ++cancelledRuns; });
  cancelled.cancel();
  blockingWait(clock.delay(30ms));
  EXPECT_GE(clock.nowMicros() - before, 30'000);
  EXPECT_GE(ticks, 1);
  EXPECT_EQ(cancelledRuns, 0);
  periodic.cancel();
  const int stoppedAt = ticks;
  blockingWait(clock.delay(20ms));
  EXPECT_EQ(ticks, stoppedAt);
}

}  // namespace
}  // namespace zk
