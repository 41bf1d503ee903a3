#include "core/connectivity/connectivity_service.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "shared/models/app_exception.h"
#include "support/test_support.h"

namespace zk {
namespace {

using namespace std::chrono_literals;

// Scripted interface reader. Tests set the list or the failure before a check, and play the
// platform by calling the stored callbacks themselves.
class FakeInterfaces : public NetworkInterfaceReader {
 public:
  QStringList kinds{"wifi"};
  bool throws = false;
  int calls = 0;
  std::function<void(const QStringList&)> onNext;
  ErrorCallback onError;

  QCoro::Task<QStringList> checkConnectivity() override {
    ++calls;
    // The function is a coroutine, so the exception is kept in the task and appears where the task
    // is awaited, as a failing platform call would.
    if (throws) throw std::runtime_error("platform failed");
    auto copy = kinds;
    co_return copy;
  }
  Subscription onConnectivityChanged(std::function<void(const QStringList&)> next, ErrorCallback error) override {
    onNext = std::move(next);
    onError = std::move(error);
    // Cancelling empties onNext, which lets a test see whether the service is still subscribed.
    // The lambda holds a plain pointer to this fake, so the fake must outlive the subscription.
    return Subscription([this] { onNext = nullptr; });
  }
};

// Scripted internet probe. The call counter shows whether the service probed at all, which the
// resulting state alone can't tell.
class FakeReachability : public ReachabilityChecker {
 public:
  explicit FakeReachability(Clock& clock) : ReachabilityChecker(clock) {}
  bool reachable = true;
  bool throws = false;
  int calls = 0;
  QCoro::Task<bool> hasInternetAccess() override {
    ++calls;
    if (throws) throw std::runtime_error("probe failed");
    co_return reachable;
  }
};

class ConnectivityServiceTest : public ::testing::Test {
 protected:
  // Declared first because the reachability fake is built with a reference to it. The service
  // comes last, so it is destroyed before the fakes and the clock it works with.
  VirtualClock clock;
  std::shared_ptr<FakeInterfaces> interfaces = std::make_shared<FakeInterfaces>();
  std::shared_ptr<FakeReachability> reachability = std::make_shared<FakeReachability>(clock);
  ConnectivityService service{interfaces, reachability};

  // Runs the guard to its end and hands back its AppException as a value, or nullopt when the
  // guard let the action through. Other exception types are not caught and fail the test.
  std::optional<AppException> guardError(const QString& message) {
    try {
      blockingWait(service.requireOnlineAction(message));
    } catch (const AppException& e) {
      return e;
    }
    return std::nullopt;
  }
};

TEST_F(ConnectivityServiceTest, StartsCheckingAndDerivesEachState) {
  EXPECT_EQ(service.lastState(), ConnectivityState::checking());
  struct Case {
    QStringList kinds;
    bool reachable;
    bool probeThrows;
    ConnectivityState expected;
  };
  // Repeated interface kinds are merged in order of first appearance: wifi, ethernet, wifi becomes
  // "wifi, ethernet". An empty list means the same as "none", and a probe that throws counts as
  // one that found no internet.
  const Case cases[] = {
      {{"wifi", "ethernet", "wifi"}, true, false, ConnectivityState::online("wifi, ethernet")},
      {{"none"}, true, false, ConnectivityState::offline()},
      {{}, true, false, ConnectivityState::offline()},
      {{"wifi"}, false, false, ConnectivityState::unstable("wifi", ConnectivityMessages::notReachable)},
      {{"ethernet"}, true, true, ConnectivityState::unstable("ethernet", ConnectivityMessages::notReachable)},
  };
  for (const Case& c : cases) {
    interfaces->kinds = c.kinds;
    reachability->reachable = c.reachable;
    reachability->throws = c.probeThrows;
    EXPECT_EQ(blockingWait(service.checkStatus()), c.expected) << c.kinds.join(",").toStdString();
    // The returned state must also be stored, since lastState is read without a new check.
    EXPECT_EQ(service.lastState(), c.expected);
  }
}

TEST_F(ConnectivityServiceTest, OfflineNeedsNoProbeAndTheGuardSaysOffline) {
  interfaces->kinds = {"none"};
  EXPECT_FALSE(blockingWait(service.isOnline()));
  // The probe would have answered true, so the offline result comes from the interface list alone.
  EXPECT_EQ(reachability->calls, 0);
  const auto error = guardError("Internet is required to place orders.");
  ASSERT_TRUE(error);
  // The caller's text becomes the message, while the reason for the refusal travels in the
  // details. They must hold a QString exactly, or any_cast throws.
  EXPECT_EQ(error->message(), "Internet is required to place orders.");
  EXPECT_EQ(error->code(), "network-offline");
  EXPECT_EQ(std::any_cast<QString>(error->details()), "No network connection.");
}

TEST_F(ConnectivityServiceTest, UnreachableOrFailedChecksAreUnstable) {
  reachability->reachable = false;
  EXPECT_EQ(guardError("x")->code(), "network-unstable");

  // No checkStatus call stands between this change and the guard, so the guard has to run its own
  // check instead of trusting the last state.
  reachability->reachable = true;
  EXPECT_FALSE(guardError("x").has_value());

  // Not being able to read the interfaces is no proof of being offline, so the state becomes
  // unstable and the guard still refuses.
  interfaces->throws = true;
  const ConnectivityState failed = blockingWait(service.checkStatus());
  EXPECT_EQ(failed.status, ConnectivityStatus::unstable);
  EXPECT_EQ(failed.message, "Connection check failed. Please try again.");
  EXPECT_EQ(failed.connectionType, "wifi");  // kept from the state before
  EXPECT_EQ(guardError("x")->code(), "network-unstable");
}

TEST_F(ConnectivityServiceTest, WatchersGetAFreshCheckThenEveryChange) {
  std::vector<ConnectivityState> seen;
  std::vector<bool> online;
  auto states = service.watchStatus([&](const ConnectivityState& s) { seen.push_back(s); });
  auto onlineSub = service.watchOnlineStatus([&](bool o) { online.push_back(o); });
  ASSERT_EQ(seen.size(), 2u);  // its own check, then the second watcher's check
  EXPECT_EQ(seen[0].status, ConnectivityStatus::online);

  // The fake's list and the event's argument are kept equal, so the outcome is the same whether
  // the service uses the list it is handed or reads it again.
  interfaces->kinds = {"none"};
  // Calling an empty std::function would throw, so the test stops here if the service did not
  // subscribe.
  ASSERT_TRUE(interfaces->onNext);
  interfaces->onNext({"none"});
  interfaces->onNext({"none"});
  interfaces->kinds = {"wifi"};
  interfaces->onNext({"wifi"});
  EXPECT_EQ(seen.back(), ConnectivityState::online("wifi"));
  // Online watchers hear changes only. The start gives true, the first "none" false, the second
  // "none" nothing, and the return of wifi true.
  EXPECT_EQ(online, (std::vector<bool>{true, false, true}));

  // A failing update stream changes the message but keeps the connection type last known.
  interfaces->onError("gone");
  EXPECT_EQ(seen.back().message, "Connectivity updates are unavailable.");
  EXPECT_EQ(seen.back().connectionType, "wifi");
}

TEST_F(ConnectivityServiceTest, ReachabilityIsRecheckedEveryTenSecondsWhileWatched) {
  std::vector<ConnectivityState> seen;
  auto states = service.watchStatus([&](const ConnectivityState& s) { seen.push_back(s); });
  // Starting to watch already runs a probe, so the baseline is taken after it.
  const int afterStart = reachability->calls;
  reachability->reachable = false;
  // No interface event is sent here. Only the timer on the virtual clock can notice that the
  // internet went away.
  clock.advance(10s);
  EXPECT_GT(reachability->calls, afterStart);
  EXPECT_EQ(seen.back().status, ConnectivityStatus::unstable);
  const auto count = seen.size();
  clock.advance(10s);  // no change: nothing new reported
  EXPECT_EQ(seen.size(), count);

  states.cancel();
  service.dispose();
  const int calls = reachability->calls;
  // Thirty seconds would cover three intervals, so a timer that survived the shutdown would raise
  // the count.
  clock.advance(30s);
  EXPECT_EQ(reachability->calls, calls);
}

TEST_F(ConnectivityServiceTest, DisposedServicesBroadcastNothing) {
  std::vector<ConnectivityState> seen;
  auto states = service.watchStatus([&](const ConnectivityState& s) { seen.push_back(s); });
  service.dispose();
  // A check on a disposed service still completes, but its result no longer reaches watchers: the
  // one entry is from the start of watching.
  blockingWait(service.checkStatus());
  EXPECT_EQ(seen.size(), 1u);
}

// ---- HTTP probe against a loopback server ---------------------------------------

class LoopbackServer {
 public:
  // Listens on a free port picked by the system. It writes the same bytes whenever a request's
  // data arrives, and with an empty response it reads the request and stays silent. The signals
  // need a running event loop.
  explicit LoopbackServer(QByteArray response) : response_(std::move(response)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      // The queue is emptied until nextPendingConnection returns null, so connections that arrived
      // together are all served.
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          socket->readAll();
          if (!response_.isEmpty()) socket->write(response_);
          socket->flush();
        });
      }
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }

 private:
  QByteArray response_;
  // Declared after the response, so the server and the sockets it owns are destroyed while the
  // bytes they use still exist.
  QTcpServer server_;
};

// Binds a port to learn a free number and closes it again, so that a connection to the returned
// address finds no listener and is refused.
QString closedPortUrl() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const auto port = probe.serverPort();
  probe.close();
  return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

// With a shared server the online state is this machine's own network as the
// system tells it: down only when it says disconnected, up where it tells
// nothing, and no host is asked.
TEST(SystemNetworkReaderTest, TheOnlineStateFollowsTheSystemsNetworkInformation) {
  using Reachability = modules::SystemNetworkState::Reachability;
  VirtualClock clock;
  modules::SystemNetworkState state;
  // The source reads the variable by reference, so assigning a new state is enough for the next
  // check to see it. The variable is declared before the service and therefore outlives it.
  const SystemNetworkSource source = [&state] { return state; };
  ConnectivityService service(std::make_shared<SystemNetworkReader>(source, clock),
                              std::make_shared<SystemReachabilityChecker>(source, clock));
  struct Case {
    modules::SystemNetworkState state;
    ConnectivityState expected;
  };
  const Case cases[] = {
      {{}, ConnectivityState::online("other")},  // no backend of the system's network information
      {{true, Reachability::unknown, "other"}, ConnectivityState::online("other")},
      {{true, Reachability::online, "wifi"}, ConnectivityState::online("wifi")},
      // A network without the internet: the shared server may stand on it.
      {{true, Reachability::site, "ethernet"}, ConnectivityState::online("ethernet")},
      {{true, Reachability::local, "ethernet"}, ConnectivityState::online("ethernet")},
      {{true, Reachability::disconnected, "ethernet"}, ConnectivityState::offline()},
  };
  for (const Case& c : cases) {
    state = c.state;
    EXPECT_EQ(blockingWait(service.checkStatus()), c.expected) << c.state.kind.toStdString();
  }

  // A change is seen within five seconds while someone listens.
  state = {true, Reachability::online, "wifi"};
  std::vector<ConnectivityState> seen;
  Subscription watching = service.watchStatus([&](const ConnectivityState& s) { seen.push_back(s); });
  ASSERT_EQ(seen, std::vector<ConnectivityState>{ConnectivityState::online("wifi")});
  // Nothing announces this change. It is found by the repeated reading that the clock sets off.
  state.reachability = Reachability::disconnected;
  clock.advance(5s);
  EXPECT_EQ(seen.back(), ConnectivityState::offline());
}

TEST(HttpReachabilityCheckerTest, ReachableWhenOneEndpointAnswers) {
  // The zero length and the closing connection tell the client that the reply is complete without
  // a body.
  LoopbackServer ok("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  // The refused endpoint comes first, so one failure must not decide the result for the whole
  // list.
  HttpReachabilityChecker checker({closedPortUrl(), ok.url()});
  EXPECT_TRUE(blockingWait(checker.hasInternetAccess()));
}

TEST(HttpReachabilityCheckerTest, NotReachableWhenEveryEndpointFails) {
  HttpReachabilityChecker checker({closedPortUrl(), closedPortUrl()});
  EXPECT_FALSE(blockingWait(checker.hasInternetAccess()));
}

TEST(HttpReachabilityCheckerTest, AnEndpointThatNeverAnswersTimesOutAfterThreeSeconds) {
  LoopbackServer silent{QByteArray()};
  VirtualClock clock;
  HttpReachabilityChecker checker({silent.url()}, clock);
  auto call = probe(checker.hasInternetAccess());
  // Real events run here, so the connection and request can go through the sockets while virtual
  // time stands still. The call must still be open afterwards.
  test::runEventsFor(200);
  EXPECT_FALSE(call.isDone());
  // Only the virtual clock moves, so the test doesn't wait three real seconds.
  clock.advance(3s);
  ASSERT_TRUE(call.isDone());
  EXPECT_FALSE(call.value());
}

}  // namespace
}  // namespace zk

#include "core/connectivity/guard_online_action.h"

namespace zk {
namespace {

TEST_F(ConnectivityServiceTest, TheScreenGuardRunsTheActionOnlyOnline) {
  // The screen guard takes the service as a shared pointer, which the fixture's plain member can't
  // provide. This one uses the same fakes, so changing them steers it too.
  auto shared = std::make_shared<ConnectivityService>(interfaces, reachability);
  QWidget screen;
  int runs = 0;
  auto action = [&]() -> QCoro::Task<int> {
    ++runs;
    co_return 7;
  };
  EXPECT_EQ(blockingWait(guardOnlineAction(&screen, shared, action, "Internet is required to finalize bills.")), 7);
  interfaces->kinds = {"none"};
  EXPECT_EQ(blockingWait(guardOnlineAction(&screen, shared, action, "Internet is required to finalize bills.")),
            std::nullopt);
  // The offline call returned nullopt without starting the action, so the counter stays at the one
  // online run.
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace zk
