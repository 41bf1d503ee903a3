/*
 * Checks that a ProviderContainer builds values on demand, caches them, rebuilds them when
 * something they watched changes, and disposes of them in order. Many tests use one chain: the
 * session controller feeds the scope and the scope feeds the repository, whose recipe throws until
 * signIn has set a scope. Recipes and disposers report through note to the Log of the running
 * test, so tests can count builds and disposals instead of comparing values alone. Later groups
 * cover auto-dispose lifetimes, families and overrides, and listeners that follow a controller's
 * state across rebuilds; the final load test needs a virtual clock in place before its recipe
 * runs.
 */
#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "platform/state/state.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace zk {
namespace {

// Build and disposal counts, per test.
struct Log {
  QStringList events;
  int count(const QString& event) const { return events.count(event); }
};
// The shared providers live at namespace scope and their recipes cannot capture a fixture, so the
// log is reached through this pointer. It is null outside a test, and note then does nothing.
Log* g_log = nullptr;
void note(const QString& event) {
  if (g_log) g_log->events << event;
}

class ProviderTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  // Containers are locals of the test body, so they are torn down, and their disposals logged,
  // before the pointer is cleared.
  void TearDown() override { g_log = nullptr; }
  Log log;
};

// ---- a small graph shaped like the application's --------------------------

struct Scope {
  QString userId;
  QString businessId;
  friend bool operator==(const Scope&, const Scope&) = default;
};

struct SessionState {
  // Makes two sign-ins with the same scope unequal, so the controller still notifies while the
  // scope derived from it stays the same.
  int generation = 0;
  std::optional<Scope> scope;
  friend bool operator==(const SessionState&, const SessionState&) = default;
};

using SessionController = StateController<SessionState>;

inline const Provider<std::shared_ptr<SessionController>> sessionProvider{"session", [](Ref&) {
                                                                            note("build session");
                                                                            return std::make_shared<SessionController>();
                                                                          }};

// watchState follows the controller's state, not just the controller object. Any session change
// recomputes this value, but dependents are disturbed only if the resulting scope differs.
inline const Provider<std::optional<Scope>> scopeProvider{"scope", [](Ref& ref) {
                                                            note("build scope");
                                                            return ref.watchState(sessionProvider).scope;
                                                          }};

Scope requireScope(Ref& ref) {
  // The watch comes before the throw, so the dependency is already recorded when the build fails;
  // without it a later sign-in could not clear the error.
  auto scope = ref.watch(scopeProvider);
  if (!scope) throw std::runtime_error("account-session-not-ready");
  return *scope;
}

struct Repository {
  QString businessId;
};

inline const Provider<std::shared_ptr<Repository>> repositoryProvider{"repository", [](Ref& ref) {
                                                                         note("build repository");
                                                                         auto repo = std::make_shared<Repository>();
                                                                         // Throws when nobody is signed in, before the
                                                                         // disposer below is registered. A failed build
                                                                         // therefore logs "build repository" but no disposal.
                                                                         repo->businessId = requireScope(ref).businessId;
                                                                         ref.onDispose([] { note("dispose repository"); });
                                                                         return repo;
                                                                       }};

void signIn(ProviderContainer& c, QString business) {
  // Reads the controller afresh on each call, so it acts on the current one even after the session
  // provider was invalidated.
  auto session = c.read(sessionProvider);
  session->setState({session->state().generation + 1, Scope{"u1", business}});
}

TEST_F(ProviderTest, BuildsOnFirstReadAndCachesPerContainer) {
  ProviderContainer container;
  auto first = container.read(sessionProvider);
  auto second = container.read(sessionProvider);
  EXPECT_EQ(first, second);
  EXPECT_EQ(log.count("build session"), 1);
  EXPECT_TRUE(container.contains(sessionProvider));
  // contains only looks, it does not build. The scope was not read yet, so it is absent.
  EXPECT_FALSE(container.contains(scopeProvider));

  ProviderContainer other;
  EXPECT_NE(other.read(sessionProvider), first);
  EXPECT_EQ(log.count("build session"), 2);
}

TEST_F(ProviderTest, ABuilderErrorStaysUntilADependencyChanges) {
  ProviderContainer container;
  EXPECT_THROW(container.read(repositoryProvider), std::runtime_error);
  // Throws again from the cached error; the recipe does not run a second time, as the count below
  // shows.
  EXPECT_THROW(container.read(repositoryProvider), std::runtime_error);
  EXPECT_EQ(log.count("build repository"), 1);  // the error is cached too

  signIn(container, "b1");  // the scope it watched before throwing changed
  EXPECT_EQ(container.read(repositoryProvider)->businessId, "b1");
  EXPECT_EQ(log.count("build repository"), 2);
}

TEST_F(ProviderTest, ChangedDependencyDisposesDependentsAndRebuildsThemLazily) {
  ProviderContainer container;
  signIn(container, "b1");
  auto repo = container.read(repositoryProvider);
  EXPECT_EQ(repo->businessId, "b1");

  signIn(container, "b2");
  // Nobody listens: disposed at once, rebuilt on the next read.
  EXPECT_EQ(log.count("dispose repository"), 1);
  // Checks absence before the next read, because that read would build the value again. The build
  // count is still 1 here.
  EXPECT_FALSE(container.contains(repositoryProvider));
  EXPECT_EQ(log.count("build repository"), 1);
  EXPECT_EQ(container.read(repositoryProvider)->businessId, "b2");
  EXPECT_EQ(log.count("build repository"), 2);
  EXPECT_EQ(repo->businessId, "b1");  // a holder of the old value keeps it
}

TEST_F(ProviderTest, ListenedDependentsRebuildAtOnceButOnlyWhenTheirInputsReallyChanged) {
  ProviderContainer container;
  signIn(container, "b1");
  QStringList seen;
  // Listening builds the value at once but does not report it; only later changes reach the list.
  auto sub = container.listen(repositoryProvider, [&](const std::shared_ptr<Repository>& r) { seen << r->businessId; });
  EXPECT_EQ(log.count("build repository"), 1);

  // A new session state with the same scope: the scope is recomputed, equal,
  // so the repository is left alone.
  auto session = container.read(sessionProvider);
  // Generation goes from 1 to 2 with the scope copied unchanged. The scope recipe runs a second
  // time, gives an equal result, and the change stops there.
  session->setState({session->state().generation + 1, session->state().scope});
  EXPECT_EQ(log.count("build scope"), 2);
  EXPECT_EQ(log.count("build repository"), 1);
  EXPECT_TRUE(seen.isEmpty());

  signIn(container, "b2");
  EXPECT_EQ(log.count("build repository"), 2);
  EXPECT_EQ(log.count("dispose repository"), 1);
  EXPECT_EQ(seen, QStringList{"b2"});
}

TEST_F(ProviderTest, InvalidateAndRefresh) {
  ProviderContainer container;
  signIn(container, "b1");
  auto before = container.read(repositoryProvider);
  // Disposes the old value and builds a new one in one step, hence one disposal and a second
  // build.
  auto after = container.refresh(repositoryProvider);
  EXPECT_NE(before, after);
  EXPECT_EQ(log.count("dispose repository"), 1);
  EXPECT_EQ(log.count("build repository"), 2);

  container.invalidate(repositoryProvider);
  EXPECT_EQ(log.count("dispose repository"), 2);
  EXPECT_FALSE(container.contains(repositoryProvider));
  container.invalidate(repositoryProvider);  // nothing built: nothing to do
  EXPECT_EQ(log.count("dispose repository"), 2);

  container.read(repositoryProvider);
  // Only the scope is named, but the repository watches it and is disposed as well, for the third
  // time in this test.
  container.invalidate(scopeProvider);  // reaches the dependents too
  EXPECT_EQ(log.count("dispose repository"), 3);
}

inline const Provider<int> aProvider{"a", [](Ref&) { return 1; }};
inline const Provider<int> leftProvider{"left", [](Ref& ref) { return ref.watch(aProvider) + 1; }};
inline const Provider<int> rightProvider{"right", [](Ref& ref) { return ref.watch(aProvider) * 10; }};
inline const Provider<int> bottomProvider{"bottom", [](Ref& ref) {
                                            note("build bottom");
                                            return ref.watch(leftProvider) + ref.watch(rightProvider);
                                          }};

TEST_F(ProviderTest, DiamondRebuildsTheBottomOncePerChange) {
  int n = 0;
  // The override returns a new number on each build, so that invalidating it really changes the
  // input; the plain recipe would give 1 again.
  ProviderContainer container({override(aProvider, [&n](Ref&) { return ++n; })});
  QList<int> seen;
  auto sub = container.listen(bottomProvider, [&](int v) { seen << v; });
  EXPECT_EQ(container.read(bottomProvider), 2 + 10);
  container.invalidate(aProvider);
  // With the input at 2, left is 3 and right is 20. A bottom rebuilt after each branch separately
  // would also have reported a mix such as 3 + 10.
  EXPECT_EQ(seen, QList<int>{3 + 20});
  EXPECT_EQ(log.count("build bottom"), 2);
}

TEST_F(ProviderTest, OnDisposeRunsLastFirstAndOwnedResourcesAreReleased) {
  int released = 0;
  struct Resource {
    int* counter;
    Resource(int* c) : counter(c) {}
    // Moving clears the source pointer, so temporaries left behind by own do not count as
    // releases; only the final holder does.
    Resource(Resource&& o) noexcept : counter(std::exchange(o.counter, nullptr)) {}
    ~Resource() {
      if (counter) ++*counter;
    }
  };
  const Provider<int> holder{"holder", [&](Ref& ref) {
                               ref.onDispose([] { note("first"); });
                               ref.onDispose([] { note("second"); });
                               ref.own(Resource(&released));
                               // Registered last, so it runs first. Its exception must not keep
                               // the owned resource and the two earlier disposers from being
                               // handled.
                               ref.onDispose([] { throw std::runtime_error("a failing disposer is logged"); });
                               return 1;
                             }};
  {
    ProviderContainer container;
    container.read(holder);
    container.invalidate(holder);
    EXPECT_EQ(log.events, (QStringList{"second", "first"}));
    EXPECT_EQ(released, 1);
    // Builds once more, so that the end of the block also tests disposal by the container's
    // destructor, bringing the releases to 2.
    container.read(holder);
  }
  EXPECT_EQ(log.events, (QStringList{"second", "first", "second", "first"}));
  EXPECT_EQ(released, 2);
}

TEST_F(ProviderTest, ContainerTeardownDisposesDependentsFirst) {
  const Provider<int> base{"base", [](Ref& ref) {
                             ref.onDispose([] { note("dispose base"); });
                             return 1;
                           }};
  const Provider<int> top{"top", [&](Ref& ref) {
                            // top must go before base, because its disposer may still want to use
                            // what it was built from; creation order alone would give the reverse.
                            ref.onDispose([] { note("dispose top"); });
                            return ref.watch(base) + 1;
                          }};
  {
    ProviderContainer container;
    container.read(top);
  }
  EXPECT_EQ(log.events, (QStringList{"dispose top", "dispose base"}));
}

// The recipe may name the variable it initializes because it has static storage and is used only
// when the recipe runs. Reading it then asks for itself.
inline const Provider<int> loopA{"loopA", [](Ref& ref) { return ref.watch(loopA) + 1; }};

TEST_F(ProviderTest, ACycleIsAnError) {
  ProviderContainer container;
  // A cycle is reported as logic_error, which sets it apart from the runtime_error that an
  // unfinished sign-in gives.
  EXPECT_THROW(container.read(loopA), std::logic_error);
}

TEST_F(ProviderTest, AListenerOfAProviderInErrorHearsOfItOnceItRecovers) {
  ProviderContainer container;
  QStringList seen;
  // Before sign-in the repository throws; the error is logged, not delivered.
  auto sub = container.listen(repositoryProvider, [&](const std::shared_ptr<Repository>& r) { seen << r->businessId; },
                              Fire::Immediately);
  EXPECT_TRUE(seen.isEmpty());
  // The rebuild succeeds now, and the listener that registered during the error gets its first
  // value.
  signIn(container, "b1");
  EXPECT_EQ(seen, QStringList{"b1"});
}

TEST_F(ProviderTest, AListenerMayCancelItselfWhileBeingCalled) {
  ProviderContainer container;
  int calls = 0;
  // Declared first because the callback captures it by reference and cancels through it while that
  // same callback is still running.
  Subscription self;
  self = container.listen(sessionProvider, [&](const SessionState&) {
    ++calls;
    self.cancel();
  });
  auto other = container.listen(sessionProvider, [&](const SessionState&) { ++calls; });
  signIn(container, "b1");
  signIn(container, "b2");
  // The first sign-in calls both listeners, the second only the one that remains: 2 + 1.
  EXPECT_EQ(calls, 3);
}

// ---- auto-dispose ----------------------------------------------------------

inline const Provider<std::shared_ptr<int>> draftProvider{"draft",
                                                          [](Ref& ref) {
                                                            note("build draft");
                                                            // Logs the end of the value, which for this lifetime
                                                            // follows from losing the last user and needs no
                                                            // explicit invalidate.
                                                            ref.onDispose([] { note("dispose draft"); });
                                                            return std::make_shared<int>(5);
                                                          },
                                                          Lifetime::AutoDispose};

TEST_F(ProviderTest, AutoDisposeGoesWithItsLastListener) {
  ProviderContainer container;
  auto first = container.listen(draftProvider, [](const std::shared_ptr<int>&) {});
  auto second = container.listen(draftProvider, [](const std::shared_ptr<int>&) {});
  EXPECT_EQ(log.count("build draft"), 1);
  first.cancel();
  // One listener is left, so the value must stay; only the second cancel brings the use count to
  // nothing.
  EXPECT_TRUE(container.contains(draftProvider));
  second.cancel();
  EXPECT_FALSE(container.contains(draftProvider));
  EXPECT_EQ(log.count("dispose draft"), 1);
}

TEST_F(ProviderTest, AutoDisposeGoesWhenTheOwningScreenDies) {
  ProviderContainer container;
  auto screen = std::make_unique<QObject>();
  int calls = 0;
  // The screen object owns the subscription, so the handle can be ignored; deleting the screen
  // ends it and frees the draft with it.
  container.listen(draftProvider, screen.get(), [&](const std::shared_ptr<int>&) { ++calls; }, Fire::Immediately);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(container.contains(draftProvider));
  screen.reset();
  EXPECT_FALSE(container.contains(draftProvider));
  EXPECT_EQ(log.count("dispose draft"), 1);
}

TEST_F(ProviderTest, AutoDisposeGoesWhenItsLastWatcherStopsWatching) {
  ProviderContainer container;
  StateController<bool> wanted(true);
  const Provider<int> screenState{"screenState", [&](Ref& ref) {
                                    note("build screenState");
                                    // Reads the flag directly and does not watch it, so a flip
                                    // alone goes unnoticed and the test has to invalidate the
                                    // provider. While the flag is false, the draft is not watched
                                    // at all.
                                    return wanted.state() ? *ref.watch(draftProvider) : 0;
                                  }};
  auto sub = container.listen(screenState, [](int) {});
  EXPECT_TRUE(container.contains(draftProvider));

  // Rebuilding while still watching keeps the auto-dispose value: no rebuild.
  container.invalidate(screenState);
  // The listener makes screenState rebuild at once. Its old watch is dropped and renewed within
  // that rebuild, and the gap must not count as the draft's last use ending.
  EXPECT_EQ(log.count("build screenState"), 2);
  EXPECT_EQ(log.count("build draft"), 1);

  // The next rebuild takes the other branch and does not watch the draft, which then has no user
  // left and is disposed.
  wanted.setState(false);
  container.invalidate(screenState);
  EXPECT_FALSE(container.contains(draftProvider));
  EXPECT_EQ(log.count("dispose draft"), 1);
}

TEST_F(ProviderTest, KeepAliveLinkHoldsAnAutoDisposeValue) {
  ProviderContainer container;
  std::optional<KeepAliveLink> link;
  const Provider<int> cached{"cached",
                             [&](Ref& ref) {
                               note("build cached");
                               // The link is stored outside the recipe, so the test decides how
                               // long it lasts; while it exists, the value stays even with no
                               // listener.
                               link.emplace(ref.keepAlive());
                               return 7;
                             },
                             Lifetime::AutoDispose};
  {
    auto sub = container.listen(cached, [](int) {});
  }
  EXPECT_TRUE(container.contains(cached));
  EXPECT_EQ(container.read(cached), 7);
  EXPECT_EQ(log.count("build cached"), 1);
  // Nothing listens any more, so giving up the link removes the value straight away.
  link.reset();
  EXPECT_FALSE(container.contains(cached));
}

TEST_F(ProviderTest, AutoDisposeValueReadButNeverWatchedGoesAtTheNextEventLoopTurn) {
  ProviderContainer container;
  container.read(draftProvider);
  container.read(draftProvider);
  EXPECT_EQ(log.count("build draft"), 1);  // kept for the rest of this turn
  // A value that was only read is kept until the event loop next runs, so reads within one turn
  // share a build. Running the loop lets the cleanup happen.
  QCoreApplication::processEvents();
  EXPECT_FALSE(container.contains(draftProvider));
}

TEST_F(ProviderTest, HandlesMayOutliveTheContainer) {
  Subscription sub;
  std::optional<KeepAliveLink> link;
  const Provider<int> held{"held", [&](Ref& ref) {
                             link.emplace(ref.keepAlive());
                             return 1;
                           }};
  {
    ProviderContainer container;
    // Both handles are declared outside the block, so the container dies first. Cancelling and
    // resetting them afterwards must not touch it.
    sub = container.listen(held, [](int) {});
  }
  sub.cancel();
  link.reset();
}

// ---- families and overrides -------------------------------------------------

struct Filter {
  QString period;
  int year = 0;
  friend bool operator==(const Filter&, const Filter&) = default;  // no <: looked up by ==
};

inline const ProviderFamily<QString, Filter> reportProvider{"report",
                                                            [](Ref&, const Filter& f) {
                                                              // Logs the period only, so the counts tell month
                                                              // from year but not one year from another.
                                                              note("build report " + f.period);
                                                              return QStringLiteral("%1 %2").arg(f.period).arg(f.year);
                                                            },
                                                            Lifetime::AutoDispose};

inline const ProviderFamily<int, QString> lengthProvider{"length", [](Ref&, const QString& s) {
                                                           return static_cast<int>(s.size());
                                                         }};

TEST_F(ProviderTest, FamiliesGiveOneProviderPerKey) {
  // Compares addresses: equal keys must yield the same provider object, because a container tells
  // values apart by provider. The keys are separate temporaries, so equality of content decides.
  EXPECT_EQ(&reportProvider({"month", 2024}), &reportProvider({"month", 2024}));
  EXPECT_NE(&reportProvider({"month", 2024}), &reportProvider({"year", 2024}));
  // The literal is converted to a QString first, and the lookup then goes by content.
  EXPECT_EQ(&lengthProvider("abc"), &lengthProvider(QStringLiteral("abc")));

  ProviderContainer container;
  auto month = container.listen(reportProvider({"month", 2024}), [](const QString&) {});
  auto year = container.listen(reportProvider({"year", 2024}), [](const QString&) {});
  EXPECT_EQ(container.read(reportProvider({"month", 2024})), "month 2024");
  EXPECT_EQ(container.read(reportProvider({"year", 2024})), "year 2024");
  EXPECT_EQ(log.count("build report month"), 1);
  // The month member loses its only listener and goes, while the year member still has one; each
  // key has its own lifetime.
  month.cancel();  // each member goes on its own
  EXPECT_FALSE(container.contains(reportProvider({"month", 2024})));
  EXPECT_TRUE(container.contains(reportProvider({"year", 2024})));
  EXPECT_EQ(container.read(lengthProvider("hello")), 5);
}

struct FakeRepository : Repository {};

TEST_F(ProviderTest, OverridesReplaceValuesRecipesAndFamilies) {
  // Kept as a pointer to the derived type, so the override also shows that a shared_ptr to a
  // subclass is accepted where the provider holds the base.
  auto fake = std::make_shared<FakeRepository>();
  fake->businessId = "fake";
  ProviderContainer container({
      override(repositoryProvider, fake),
      override(scopeProvider, [](Ref&) { return std::optional<Scope>(Scope{"u9", "b9"}); }),
      override(reportProvider, [](Ref& ref, const Filter& f) {
        // Override recipes take part in the graph like ordinary ones: this one watches the scope,
        // finds the overridden b9, and gives "fake day for b9".
        return QStringLiteral("fake %1 for %2").arg(f.period, ref.watch(scopeProvider)->businessId);
      }),
      override(lengthProvider("x"), 100),
  });
  EXPECT_EQ(container.read(repositoryProvider), fake);
  EXPECT_EQ(container.read(scopeProvider)->userId, "u9");
  EXPECT_EQ(container.read(reportProvider({"day", 1})), "fake day for b9");
  EXPECT_EQ(container.read(lengthProvider("x")), 100);
  // Overriding the member for "x" leaves other keys with the normal recipe, so "xy" still gives
  // its length, 2.
  EXPECT_EQ(container.read(lengthProvider("xy")), 2);  // only that member
  EXPECT_EQ(log.count("build repository"), 0);

  // A second container without overrides runs the real recipes again, so with no session the
  // repository throws as usual.
  ProviderContainer plain;  // overrides belong to their container only
  EXPECT_THROW(plain.read(repositoryProvider), std::runtime_error);
}

// ---- listening to observable providers -------------------------------------

TEST_F(ProviderTest, ListeningToAnObservableProviderFollowsItsStateAcrossRebuilds) {
  ProviderContainer container;
  auto screen = std::make_unique<QObject>();
  QList<int> generations;
  // The callback gets the state, not the controller pointer. Starting to listen reports nothing,
  // which is why generation 0 is missing from the first list.
  container.listen(sessionProvider, screen.get(), [&](const SessionState& s) { generations << s.generation; });

  signIn(container, "b1");
  // Same business, but the generation moves to 2, so the states differ and the listener hears of
  // both sign-ins.
  signIn(container, "b1");
  EXPECT_EQ(generations, (QList<int>{1, 2}));

  auto old = container.read(sessionProvider);
  container.invalidate(sessionProvider);  // a new controller, generation 0 again
  EXPECT_NE(container.read(sessionProvider), old);
  // Must not add 99 to the list: after the rebuild the listener is attached to the new controller,
  // which reported its own generation 0.
  old->setState({99, std::nullopt});  // the old controller is no longer followed
  signIn(container, "b2");
  EXPECT_EQ(generations, (QList<int>{1, 2, 0, 1}));

  screen.reset();
  signIn(container, "b3");
  EXPECT_EQ(generations.size(), 4);
}

TEST_F(ProviderTest, AFutureProviderWatchedThroughItsState) {
  VirtualClock clock;
  // The recipe's load asks for defaultClock, so the virtual clock has to be installed before the
  // first build; otherwise the delay would run in real time.
  ScopedClockOverride useClock(clock);
  const Provider<std::shared_ptr<AsyncState<QString>>> profileProvider{
      "profile",
      [](Ref& ref) {
        const Scope scope = requireScope(ref);
        // The business id is a by-value parameter and not a capture. The lambda is a temporary
        // that is gone while the coroutine is still suspended, whereas parameters are copied into
        // the coroutine's own frame.
        return asyncStateOf([](QString business) -> QCoro::Task<QString> {
          co_await defaultClock().delay(100ms);
          co_return "Shop " + business;
        }(scope.businessId));
      },
      Lifetime::AutoDispose};
  const Provider<QString> titleProvider{"title", [&](Ref& ref) {
                                          // Watches the load's state, so the title is computed
                                          // once while loading and again when the load completes.
                                          auto profile = ref.watchState(profileProvider);
                                          return profile.isLoading() ? QStringLiteral("...") : profile.value();
                                        }};
  ProviderContainer container;
  signIn(container, "b1");
  QStringList titles;
  auto sub = container.listen(titleProvider, [&](const QString& t) { titles << t; }, Fire::Immediately);
  clock.advance(100ms);
  signIn(container, "b2");
  // The b2 load began at 100 ms and is halfway done at 150 ms. It would finish at 200 ms, within
  // the last advance, so "Shop b2" would appear if it were still followed.
  clock.advance(50ms);
  signIn(container, "b3");  // the b2 load is superseded and dropped
  clock.advance(100ms);
  // Replacing b2 by b3 leaves the title at "...", an equal value, so it is reported once for both
  // loads. The b3 load starts at 150 ms and ends at 250 ms.
  EXPECT_EQ(titles, (QStringList{"...", "Shop b1", "...", "Shop b3"}));
}

}  // namespace
}  // namespace zk
