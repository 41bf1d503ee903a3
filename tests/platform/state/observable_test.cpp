/*
 * Checks how state holders notify their subscribers, how subscriptions end, and how AsyncValue and
 * asyncStateOf describe a load in progress. The holder compares old and new state where the type
 * has an equality operator and notifies without comparing where it has none, so the two small
 * structs differ in just that. Load tests run on a VirtualClock that is advanced by hand, which
 * makes the moment of completion exact.
 */
#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "platform/state/async_value.h"
#include "platform/state/observable.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <any>
#include <memory>

using namespace std::chrono_literals;

namespace zk {
namespace {

struct Counter {
  int count = 0;
  QString label;
  friend bool operator==(const Counter&, const Counter&) = default;
};

struct Uncomparable {
  int count = 0;
  // std::any has no equality operator, so a state holding one cannot be compared member by member
  // either.
  std::any details;  // like a failure's details: no ==
};

TEST(ObservableTest, EqualStatesDoNotNotifyWhenTheTypeHasEquality) {
  StateController<Counter> counter;
  QStringList seen;
  auto sub = counter.subscribe([&](const Counter& c) { seen << QString::number(c.count); });
  // The holder starts from a default Counter, so this is a change and returns true; the same value
  // again returns false and calls nobody.
  EXPECT_TRUE(counter.setState({1, "a"}));
  EXPECT_FALSE(counter.setState({1, "a"}));
  EXPECT_TRUE(counter.update([](Counter c) {
    c.count++;
    return c;
  }));
  EXPECT_EQ(seen, (QStringList{"1", "2"}));
  EXPECT_EQ(counter.state().count, 2);
  EXPECT_EQ(counter.value().label, "a");
}

TEST(ObservableTest, StatesWithoutEqualityAlwaysNotify) {
  StateController<Uncomparable> holder;
  int notified = 0;
  auto sub = holder.subscribe([&](const Uncomparable&) { ++notified; });
  // This equals the initial state in content, yet it counts as a change because the type gives no
  // way to tell.
  holder.setState({});
  holder.setState({});
  EXPECT_EQ(notified, 2);
}

TEST(ObservableTest, SubscriptionsEndWithTheirHandleOrTheirOwner) {
  StateController<int> value(0);
  int byHandle = 0;
  int byOwner = 0;
  int immediate = -1;
  auto handle = value.subscribe([&](int) { ++byHandle; });
  auto owner = std::make_unique<QObject>();
  // The returned handle is not needed, since the lifetime of this subscription is tied to the
  // owner object.
  value.subscribe(owner.get(), [&](int) { ++byOwner; });
  // With Fire::Immediately the callback runs once inside subscribe with the current value, 0,
  // before any change.
  value.subscribe(owner.get(), [&](int v) { immediate = v; }, Fire::Immediately);
  EXPECT_EQ(immediate, 0);

  value.setState(1);
  EXPECT_EQ(byHandle, 1);
  EXPECT_EQ(byOwner, 1);
  EXPECT_EQ(immediate, 1);

  handle.cancel();
  owner.reset();
  value.setState(2);
  EXPECT_EQ(byHandle, 1);
  EXPECT_EQ(byOwner, 1);
  EXPECT_EQ(immediate, 1);

  // A handle that outlives its observable is harmless.
  Subscription late;
  {
    StateController<int> shortLived(0);
    // The handle is moved out of the block and cancelled after the controller is gone, so it must
    // not reach for the destroyed object.
    late = shortLived.subscribe([](int) {});
  }
  late.cancel();
}

TEST(ObservableTest, ACallbackThatSetsStateAgainSeesConsistentValues) {
  StateController<int> value(0);
  QList<int> seen;
  auto sub = value.subscribe([&](int v) {
    // Recorded before the nested setState, so 1 comes ahead of 2 in the list even though the
    // second change starts inside the callback for the first.
    seen << v;
    if (v == 1) value.setState(2);
  });
  value.setState(1);
  EXPECT_EQ(seen, (QList<int>{1, 2}));
  EXPECT_EQ(value.state(), 2);
}

// A controller in the application's shape: its own QObject class over an
// immutable state, with setState kept to itself.
class CounterController : public Observable<Counter> {
  Q_OBJECT
 public:
  void increment() {
    // Works on a copy: setState needs the old state untouched to compare with. The signal follows
    // setState, so its receivers already see the new count.
    auto next = state();
    next.count++;
    setState(next);
    Q_EMIT incremented();
  }
 Q_SIGNALS:
  void incremented();
};

TEST(ObservableTest, ControllersDeriveWithTheirOwnMetaObject) {
  CounterController controller;
  int changed = 0;
  int incremented = 0;
  QObject::connect(&controller, &ObservableBase::changed, [&] { ++changed; });
  QObject::connect(&controller, &CounterController::incremented, [&] { ++incremented; });
  controller.increment();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(incremented, 1);
  EXPECT_TRUE(controller.inherits("zk::ObservableBase"));
  // Shows that Q_OBJECT gave the derived class its own meta-object, which its signal needs,
  // although a template stands between it and ObservableBase.
  EXPECT_NE(controller.metaObject(), &ObservableBase::staticMetaObject);
}

TEST(AsyncValueTest, LoadingDataAndError) {
  auto loading = AsyncValue<int>::loading();
  EXPECT_TRUE(loading.isLoading());
  EXPECT_THROW(loading.value(), std::logic_error);
  EXPECT_EQ(loading.valueOr(4), 4);

  auto data = AsyncValue<int>::data(7);
  EXPECT_TRUE(data.hasValue());
  EXPECT_EQ(data.value(), 7);
  // Gives a pointer to the value, or null when there is none, so it must be tested before use
  // unless the state is known.
  EXPECT_EQ(*data.valueOrNull(), 7);

  auto error = AsyncValue<int>::error(std::make_exception_ptr(std::runtime_error("offline")));
  EXPECT_TRUE(error.hasError());
  EXPECT_THROW(error.value(), std::runtime_error);
  EXPECT_EQ(error.errorText(), "offline");
  EXPECT_EQ(error.valueOrNull(), nullptr);

  EXPECT_EQ(data.when([](int v) { return v; }, [](std::exception_ptr) { return -1; }, [] { return 0; }), 7);
  EXPECT_EQ(error.when([](int v) { return v; }, [](std::exception_ptr) { return -1; }, [] { return 0; }), -1);
  EXPECT_EQ(loading.when([](int v) { return v; }, [](std::exception_ptr) { return -1; }, [] { return 0; }), 0);

  EXPECT_EQ(loading, AsyncValue<int>::loading());
  EXPECT_EQ(data, AsyncValue<int>::data(7));
  EXPECT_FALSE(data == AsyncValue<int>::data(8));
  // Two errors are equal only when they hold the same exception object; a second exception with
  // the same text, as in the next check, counts as different.
  EXPECT_EQ(error, error);
  EXPECT_FALSE(error == AsyncValue<int>::error(std::make_exception_ptr(std::runtime_error("offline"))));
}

// The clock is held by reference across the suspension, so it must outlive the task; the test
// declares its clock first for that reason.
QCoro::Task<int> loadAfter(Clock& clock, std::chrono::milliseconds after, bool fail) {
  co_await clock.delay(after);
  if (fail) throw std::runtime_error("not found");
  co_return 42;
}

TEST(AsyncStateTest, FollowsATaskFromLoadingToItsOutcome) {
  VirtualClock clock;
  auto ok = asyncStateOf(loadAfter(clock, 100ms, false));
  auto bad = asyncStateOf(loadAfter(clock, 100ms, true));
  auto dropped = asyncStateOf(loadAfter(clock, 100ms, false));
  int changes = 0;
  auto sub = ok->subscribe([&](const AsyncValue<int>&) { ++changes; });
  EXPECT_TRUE(ok->state().isLoading());
  // Drops the state while its load is still waiting. Advancing the clock afterwards must not write
  // to the destroyed object.
  dropped.reset();
  clock.advance(100ms);
  EXPECT_EQ(ok->state().value(), 42);
  // One change in all, from loading to data; subscribing did not itself call the callback.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(bad->state().errorText(), "not found");
}

}  // namespace
}  // namespace zk

#include "observable_test.moc"
