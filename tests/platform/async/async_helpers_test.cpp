/*
 * Exercises the coroutine helpers mostly on a clock that moves only when a test advances it. A
 * probe holds a task and exposes its value or its exception, so the usual course is to start
 * tasks, advance the clock to a chosen instant and read the probes. The amounts advanced are part
 * of each test, since they decide which timer fires first. Only the blocking wait at the end runs
 * on real time.
 */
#include "platform/async/async.h"
#include "platform/async/virtual_clock.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>

using namespace std::chrono_literals;

namespace zk {
namespace {

// A QCoro task starts running when it is called, so the delay counts from the call and not from
// the first await. The clock is held by reference and must outlive the task.
QCoro::Task<int> answerAfter(Clock& clock, std::chrono::milliseconds after, int value) {
  co_await clock.delay(after);
  co_return value;
}

// The message is taken by value so that the coroutine keeps its own copy across the wait; a
// reference to a temporary would dangle by then.
QCoro::Task<int> failAfter(Clock& clock, std::chrono::milliseconds after, QString message) {
  co_await clock.delay(after);
  throw std::runtime_error(message.toStdString());
}

QCoro::Task<int> failAtOnce() {
  throw std::runtime_error("at once");
  // Never reached, but its presence makes the function a coroutine. Without it the exception would
  // leave the call itself instead of being kept in the task.
  co_return 0;
}

// Turns the outcome into text for comparison. A task that is still pending also yields an error
// text, because value() throws then too.
template <typename T>
std::string errorText(const TaskProbe<T>& p) {
  try {
    p.value();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

TEST(TaskProbeTest, ReportsValueAndRethrowsTheTasksException) {
  VirtualClock clock;
  auto ok = probe(answerAfter(clock, 10ms, 7));
  auto bad = probe(failAfter(clock, 10ms, "broken"));
  auto early = probe(failAtOnce());
  EXPECT_FALSE(ok.isDone());
  // Asking too early is a std::logic_error, which keeps it apart from the std::runtime_error the
  // tasks throw.
  EXPECT_THROW(ok.value(), std::logic_error);
  EXPECT_TRUE(early.hasError());
  EXPECT_EQ(errorText(early), "at once");
  clock.advance(10ms);
  EXPECT_EQ(ok.value(), 7);
  EXPECT_TRUE(bad.hasError());
  EXPECT_EQ(errorText(bad), "broken");
}

// complete() and failWith() report whether they settled the outcome. The first call returns true;
// later ones return false and change nothing, for waiters old and new.
TEST(CompleterTest, EveryWaiterGetsTheFirstOutcome) {
  Completer<QString> completer;
  auto first = probe(completer.wait());
  auto second = probe(completer.wait());
  EXPECT_FALSE(first.isDone());
  EXPECT_TRUE(completer.complete(QStringLiteral("done")));
  EXPECT_FALSE(completer.complete(QStringLiteral("again")));
  EXPECT_FALSE(completer.failWith(std::runtime_error("late")));
  EXPECT_EQ(first.value(), "done");
  EXPECT_EQ(second.value(), "done");
  EXPECT_EQ(probe(completer.wait()).value(), "done");  // a waiter after the fact
}

TEST(WithTimeoutTest, InTimeGivesTheValueOrTheCallsOwnError) {
  VirtualClock clock;
  auto ok = probe(withTimeout(answerAfter(clock, 100ms, 5), 200ms, clock));
  auto bad = probe(withTimeout(failAfter(clock, 100ms, "backend down"), 200ms, clock));
  // The answer and the deadline both fall due at 200 ms. The answer's timer was set first, since
  // the argument is evaluated before withTimeout() runs, and the answer is expected to win.
  auto atLimit = probe(withTimeout(answerAfter(clock, 200ms, 6), 200ms, clock));
  clock.advance(100ms);
  EXPECT_EQ(ok.value(), 5);
  EXPECT_EQ(errorText(bad), "backend down");
  clock.advance(100ms);
  EXPECT_EQ(atLimit.value(), 6);
  EXPECT_EQ(clock.pendingTimers(), 0);  // the deadlines were cancelled
}

TEST(WithTimeoutTest, TooLateThrowsTimeoutExceptionAndDropsTheLateAnswer) {
  VirtualClock clock;
  auto slow = probe(withTimeout(answerAfter(clock, 20s, 1), 10s, clock));
  auto slowFailure = probe(withTimeout(failAfter(clock, 20s, "late failure"), 10s, clock));
  // One millisecond short of the 10 s limit the call is still pending; the next millisecond ends
  // it.
  clock.advance(9999ms);
  EXPECT_FALSE(slow.isDone());
  clock.advance(1ms);
  ASSERT_TRUE(slow.hasError());
  try {
    slow.value();
    FAIL() << "expected a time-out";
  } catch (const TimeoutException& e) {
    EXPECT_EQ(e.limit(), 10s);
    EXPECT_EQ(TimeoutException::code(), "deadline-exceeded");
    EXPECT_FALSE(e.message().isEmpty());
  }
  clock.advance(20s);  // the late answers arrive and change nothing
  EXPECT_THROW(slow.value(), TimeoutException);
  EXPECT_THROW(slowFailure.value(), TimeoutException);
}

TEST(WithTimeoutTest, UsesTheDefaultClock) {
  VirtualClock clock;
  // The withTimeout() call below names no clock, so it takes the default one, which this override
  // replaces for the scope.
  ScopedClockOverride use(clock);
  auto slow = probe(withTimeout(answerAfter(clock, 5s, 1), 1s));
  clock.advance(1s);
  EXPECT_THROW(slow.value(), TimeoutException);
}

// Each result names the start it came from: the first start gives 10, the second 20. A caller that
// wrongly started its own call would show up in both the value and the count.
struct CountingCall {
  Clock& clock;
  int starts = 0;
  bool fail = false;
  QCoro::Task<int> perform() {
    // Copied before the wait, so a later start cannot change the result of this one.
    const int n = ++starts;
    co_await clock.delay(100ms);
    if (fail) throw std::runtime_error("stop failed");
    co_return n * 10;
  }
};

TEST(SharedCallTest, ConcurrentCallersShareOneCallAndLaterOnesStartAFreshOne) {
  VirtualClock clock;
  CountingCall call{clock};
  SharedCall<int> shared;
  auto a = probe(shared.run([&] { return call.perform(); }));
  clock.advance(50ms);
  // Joins the running call half way, so it ends at 100 ms with the first caller and not at 150 ms.
  auto b = probe(shared.run([&] { return call.perform(); }));
  EXPECT_TRUE(shared.isRunning());
  EXPECT_EQ(call.starts, 1);
  clock.advance(50ms);
  EXPECT_EQ(a.value(), 10);
  EXPECT_EQ(b.value(), 10);
  EXPECT_FALSE(shared.isRunning());

  auto c = probe(shared.run([&] { return call.perform(); }));
  EXPECT_EQ(call.starts, 2);
  clock.advance(100ms);
  EXPECT_EQ(c.value(), 20);
}

TEST(SharedCallTest, EveryCallerReceivesTheException) {
  VirtualClock clock;
  CountingCall call{clock};
  call.fail = true;
  SharedCall<int> shared;
  auto a = probe(shared.run([&] { return call.perform(); }));
  auto b = probe(shared.run([&] { return call.perform(); }));
  clock.advance(100ms);
  EXPECT_EQ(errorText(a), "stop failed");
  EXPECT_EQ(errorText(b), "stop failed");
  EXPECT_EQ(call.starts, 1);
  EXPECT_FALSE(shared.isRunning());
}

QCoro::Task<> finishAtOnce(int* runs) {
  ++*runs;
  co_return;
}

// A call can be over before run() returns. If it were kept as the running one, the next caller
// would get the old outcome and the count would stay at 1.
TEST(SharedCallTest, CallsThatEndWithoutWaitingOrThrowAtStartAreNotKept) {
  SharedCall<> shared;
  int runs = 0;
  auto first = probe(shared.run([&] { return finishAtOnce(&runs); }));
  EXPECT_TRUE(first.isDone());
  EXPECT_FALSE(shared.isRunning());
  auto second = probe(shared.run([&] { return finishAtOnce(&runs); }));
  EXPECT_EQ(runs, 2);

  // This lambda has no co_await or co_return, so it is a plain function that throws before any
  // task exists. run() still has to deliver that as a failed task.
  auto broken = probe(shared.run([]() -> QCoro::Task<> { throw std::runtime_error("no task"); }));
  EXPECT_TRUE(broken.hasError());
  EXPECT_FALSE(shared.isRunning());
}

TEST(SharedCallTest, ACallerReactingToTheEndCanStartTheNextCall) {
  VirtualClock clock;
  CountingCall call{clock};
  SharedCall<int> shared;
  std::optional<TaskProbe<int>> next;
  auto first = shared.run([&] { return call.perform(); });
  // Everything is passed as a parameter because parameters are copied into the coroutine frame,
  // while captures would die with the temporary lambda at the end of this statement.
  auto chained = probe([](QCoro::Task<int> t, SharedCall<int>* s, CountingCall* c,
                          std::optional<TaskProbe<int>>* out) -> QCoro::Task<> {
    co_await t;
    *out = probe(s->run([c] { return c->perform(); }));
  }(std::move(first), &shared, &call, &next));
  // The first call ends here and its waiter calls run() at once. If the finished call still
  // counted as running, the waiter would join it and starts would stay at 1.
  clock.advance(100ms);
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(call.starts, 2);
  clock.advance(100ms);
  EXPECT_EQ(next->value(), 20);
}

TEST(SharedCallTest, OutcomeStillReachesCallersAfterTheSharedCallIsGone) {
  VirtualClock clock;
  CountingCall call{clock};
  auto shared = std::make_unique<SharedCall<int>>();
  auto a = probe(shared->run([&] { return call.perform(); }));
  // Destroyed while the call is pending, so the waiting caller cannot depend on the object for its
  // outcome.
  shared.reset();
  clock.advance(100ms);
  EXPECT_EQ(a.value(), 10);
}

// A token stands for one number of one counter. It is current only while its counter has not moved
// on, and the same number from another counter does not match.
TEST(GenerationTest, NextMakesEarlierTokensStale) {
  Generation generation;
  EXPECT_EQ(generation.current(), 0u);
  const auto first = generation.next();
  EXPECT_EQ(first.value(), 1u);
  EXPECT_TRUE(generation.isCurrent(first));
  const auto second = generation.next();
  EXPECT_FALSE(generation.isCurrent(first));
  EXPECT_FALSE(first.isCurrent());
  EXPECT_TRUE(second.isCurrent());
  EXPECT_TRUE(generation.isCurrent(generation.token()));

  Generation other;
  other.next();
  EXPECT_FALSE(other.isCurrent(first));  // same number, another counter
  // A token made by default belongs to no counter.
  EXPECT_FALSE(GenerationToken().isCurrent());
}

TEST(GenerationTest, TokenOfADestroyedGenerationIsNeverCurrent) {
  GenerationToken token;
  {
    Generation generation;
    token = generation.next();
    EXPECT_TRUE(token.isCurrent());
  }
  EXPECT_FALSE(token.isCurrent());
}

// A controller shaped like the ones in the application: a load that is
// superseded or outlived must not write its late answer.
class Loader : public QObject {
 public:
  explicit Loader(Clock& clock) : clock_(clock) {}
  QCoro::Task<> load(std::chrono::milliseconds takes, int answer) {
    // Taken before the first wait. next() makes the tokens of earlier loads stale, and the guard
    // ties this load to both its number and the life of the object.
    const AsyncGuard guard(this, generation_.next());
    co_await clock_.delay(takes);
    // The object may be gone after the wait. The guard lives in the coroutine frame, so it can be
    // asked before any member is touched.
    if (!guard) co_return;
    value = answer;
  }
  int value = 0;

 private:
  Clock& clock_;
  Generation generation_;
};

TEST(AsyncGuardTest, DropsAnswersOfSupersededCallsAndOfDeadOwners) {
  VirtualClock clock;
  Loader loader(clock);
  // The older load takes longer: the newer one writes 2 at 100 ms, and the answer 1 arriving at
  // 300 ms must be dropped.
  auto slow = probe(loader.load(300ms, 1));
  auto fast = probe(loader.load(100ms, 2));
  clock.advance(100ms);
  EXPECT_EQ(loader.value, 2);
  clock.advance(200ms);
  EXPECT_TRUE(slow.isDone());
  EXPECT_EQ(loader.value, 2);  // the superseded load was dropped

  auto owner = std::make_unique<Loader>(clock);
  auto orphan = probe(owner->load(100ms, 3));
  owner.reset();
  clock.advance(100ms);
  EXPECT_TRUE(orphan.isDone());  // and did not touch the dead object

  QObject plain;
  // Without a token the guard checks only that the owner is alive.
  AsyncGuard onlyOwner(&plain);
  EXPECT_TRUE(onlyOwner.isValid());
}

TEST(FireAndForgetTest, RunsDetachedAndReportsFailures) {
  VirtualClock clock;
  int done = 0;
  // Nobody holds the detached task, so its inputs are parameters, which the frame keeps, and the
  // counter must outlive it.
  fireAndForget([](Clock& c, int* out) -> QCoro::Task<> {
    co_await c.delay(10ms);
    ++*out;
  }(clock, &done));
  std::exception_ptr reported;
  fireAndForget(failAfter(clock, 10ms, "lost?"), [&](std::exception_ptr e) { reported = e; });
  fireAndForget(failAfter(clock, 10ms, "logged"), QStringLiteral("Test task"));  // logs a warning
  clock.advance(10ms);
  EXPECT_EQ(done, 1);
  ASSERT_TRUE(reported);
  EXPECT_THROW(std::rethrow_exception(reported), std::runtime_error);
}

// Needs a real clock, because a virtual one would never move while the thread waits. The last call
// gives up after 20 ms, so its 10 s delay does not hold up the test.
TEST(BlockingWaitTest, WaitsOnRealTimeAndRethrows) {
  RealClock clock;
  EXPECT_EQ(blockingWait(answerAfter(clock, 5ms, 9)), 9);
  EXPECT_THROW(blockingWait(failAfter(clock, 5ms, "x")), std::runtime_error);
  EXPECT_THROW(blockingWait(answerAfter(clock, 10s, 1), 20ms), TimeoutException);
}

}  // namespace
}  // namespace zk
