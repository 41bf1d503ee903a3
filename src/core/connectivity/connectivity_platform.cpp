/*
 * Supplies the two signals, connection kinds and reachability, for Qt's interfaces, HTTP
 * endpoints, the embedded backend and the system's network information. The reachability base
 * class owns the timer, the last status and the listeners, and its subclasses only answer
 * hasInternetAccess. Readers that watch for changes share followKinds, which compares successive
 * readings. Work that may outlive a checker goes through a shared alive flag before it touches
 * members.
 */
#include "core/connectivity/connectivity_platform.h"

#include <QUrl>

#include "platform/async/completer.h"
#include "platform/async/fire_and_forget.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/network_module.h"

namespace zk {

// ---- ReachabilityChecker ----------------------------------------------------

ReachabilityChecker::ReachabilityChecker(Clock& clock) : clock_(clock) {}

// The flag goes down first, so that a suspended poll or a later cancel sees that the checker is
// gone.
ReachabilityChecker::~ReachabilityChecker() {
  *alive_ = false;
  statuses_.close();
  errors_.close();
}

Subscription ReachabilityChecker::onStatusChange(std::function<void(ReachabilityStatus)> onNext,
                                                 ErrorCallback onError) {
  auto statusSub = std::make_shared<Subscription>(statuses_.listen(onNext));
  auto errorSub = std::make_shared<Subscription>(onError ? errors_.listen(onError) : Subscription());
  ++listeners_;
  // The last status may date from an earlier listening period; it is replayed as it is, and the
  // next timer check corrects it.
  if (last_) onNext(*last_);
  startPolling();
  std::weak_ptr<bool> alive = alive_;
  return Subscription([this, alive, statusSub, errorSub] {
    statusSub->cancel();
    errorSub->cancel();
    // Both tests are needed: the flag is gone with the checker, unless a suspended poll still
    // holds it, and then it reads false.
    if (!alive.lock() || !*alive.lock()) return;
    --listeners_;
    stopPollingWhenIdle();
  });
}

void ReachabilityChecker::startPolling() {
  // Further listeners share the one running timer.
  if (timer_.isActive()) return;
  timer_ = clock_.periodic(kCheckInterval, [this] { fireAndForget(pollOnce(), QStringLiteral("Reachability check")); });
  // With no status yet, the first check runs at once instead of after 10 s. Once a status is
  // known, the timer alone brings the next one.
  if (!last_) fireAndForget(pollOnce(), QStringLiteral("Reachability check"));
}

void ReachabilityChecker::stopPollingWhenIdle() {
  if (listeners_ <= 0) timer_.cancel();
}

QCoro::Task<> ReachabilityChecker::pollOnce() {
  // This copy lives in the coroutine frame and so outlasts the checker; it must be taken before
  // the first suspension.
  auto alive = alive_;
  bool reachable = false;
  QString failure;
  try {
    reachable = co_await hasInternetAccess();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  // No member may be touched before this test, since the checker can be destroyed during the
  // await.
  if (!*alive) co_return;
  // A failed check goes to the error listeners only and leaves last_ as it was, so it does not
  // count as disconnected.
  if (!failure.isEmpty()) {
    errors_.add(failure);
    co_return;
  }
  const auto status = reachable ? ReachabilityStatus::connected : ReachabilityStatus::disconnected;
  // An empty last_ equals no status, so the first result is always reported.
  if (last_ == status) co_return;
  last_ = status;
  statuses_.add(status);
}

// ---- Qt network interfaces ----------------------------------------------------

QtNetworkInterfaceReader::QtNetworkInterfaceReader(Clock& clock) : clock_(clock) {}

// The module loads with the first look at the interfaces.
QStringList QtNetworkInterfaceReader::activeKinds() { return modules::network().activeConnectionKinds(); }

QCoro::Task<QStringList> QtNetworkInterfaceReader::checkConnectivity() { co_return activeKinds(); }

namespace {
// The changes of the kinds read() gives, looked for every 5 s.
Subscription followKinds(Clock& clock, std::function<QStringList()> read,
                         std::function<void(const QStringList&)> onNext) {
  // The first reading is only the baseline and is not reported. The lists are compared in order,
  // so {wifi, vpn} turning into {vpn, wifi} counts as a change.
  auto last = std::make_shared<QStringList>(read());
  auto timer = std::make_shared<TimerHandle>(clock.periodic(std::chrono::seconds(5), [read, last, onNext] {
    const QStringList now = read();
    if (now == *last) return;
    *last = now;
    onNext(now);
  }));
  return Subscription([timer] { timer->cancel(); });
}
}  // namespace

Subscription QtNetworkInterfaceReader::onConnectivityChanged(std::function<void(const QStringList&)> onNext,
                                                             ErrorCallback) {
  // activeKinds is static, so the subscription does not refer to the reader; the clock does have
  // to outlive it.
  return followKinds(clock_, &QtNetworkInterfaceReader::activeKinds, std::move(onNext));
}

// ---- HTTP reachability --------------------------------------------------------

struct HttpReachabilityChecker::Impl {
  // Made with the first check, which loads the network module.
  std::unique_ptr<modules::HttpClient> client;
};

QStringList HttpReachabilityChecker::defaultEndpoints() {
  return {QStringLiteral("https://www.google.com/generate_204"), QStringLiteral("https://www.cloudflare.com/"),
          QStringLiteral("https://www.microsoft.com/")};
}

HttpReachabilityChecker::HttpReachabilityChecker(QStringList endpoints, Clock& clock)
    : ReachabilityChecker(clock), endpoints_(std::move(endpoints)), d(std::make_unique<Impl>()) {}

HttpReachabilityChecker::~HttpReachabilityChecker() = default;

// Races all endpoints. With three of them pending starts at 3: two failures bring it to 1 and a
// success then answers true, while a third failure brings it to 0 and answers false.
QCoro::Task<bool> HttpReachabilityChecker::hasInternetAccess() {
  // Without endpoints nothing would ever complete the answer, and the await below would not end.
  if (endpoints_.isEmpty()) co_return false;
  Completer<bool> answer;
  auto pending = std::make_shared<int>(static_cast<int>(endpoints_.size()));
  if (!d->client) d->client = modules::network().newHttpClient(QString());
  std::vector<std::unique_ptr<modules::HttpCall>> calls;
  std::vector<std::shared_ptr<TimerHandle>> deadlines;
  for (const QString& endpoint : endpoints_) {
    modules::HttpRequest request;
    request.url = QUrl(endpoint);
    request.method = QByteArrayLiteral("HEAD");
    calls.push_back(d->client->send(std::move(request)));
    // The vector holds pointers, so this address stays valid when the vector grows.
    modules::HttpCall* call = calls.back().get();
    // One flag per endpoint: the reply and the deadline both call finish, and only the first may
    // count, or one endpoint could lower pending twice.
    auto settled = std::make_shared<bool>(false);
    auto finish = [answer, pending, settled](bool ok) mutable {
      if (*settled) return;
      *settled = true;
      // A success does not lower pending, so the count cannot reach 0 and give false after a true.
      if (ok) {
        answer.complete(true);
      } else if (--*pending == 0) {
        answer.complete(false);
      }
    };
    call->whenFinished([call, finish]() mutable { finish(!call->answer().failed); });
    deadlines.push_back(std::make_shared<TimerHandle>(clock().singleShot(kRequestLimit, [finish]() mutable {
      finish(false);
    })));
  }
  const bool reachable = co_await answer;
  // Ends the requests still running. If an abort reports back through finish, the answer stands:
  // after false every endpoint is settled, and after true pending stays above 0.
  for (auto& call : calls) call->abort();
  co_return reachable;
}

// ---- Embedded backend ---------------------------------------------------------

EmbeddedBackendNetworkReader::EmbeddedBackendNetworkReader(std::function<bool()> backendOnline)
    : backendOnline_(std::move(backendOnline)) {}

QCoro::Task<QStringList> EmbeddedBackendNetworkReader::checkConnectivity() {
  // Without a function to ask, the backend counts as online.
  const bool up = !backendOnline_ || backendOnline_();
  co_return up ? QStringList{QStringLiteral("other")} : QStringList{QStringLiteral("none")};
}

Subscription EmbeddedBackendNetworkReader::onConnectivityChanged(std::function<void(const QStringList&)>,
                                                                 ErrorCallback) {
  // Changes of the embedded store's state reach the service through the
  // reachability checker's periodic check.
  return {};
}

EmbeddedBackendReachabilityChecker::EmbeddedBackendReachabilityChecker(std::function<bool()> backendOnline,
                                                                       Clock& clock)
    : ReachabilityChecker(clock), backendOnline_(std::move(backendOnline)) {}

QCoro::Task<bool> EmbeddedBackendReachabilityChecker::hasInternetAccess() {
  co_return !backendOnline_ || backendOnline_();
}

// ---- The system's network information ------------------------------------------

modules::SystemNetworkState systemNetworkState() {
  // Only a module that cannot load is turned into the default state; other exceptions go on to the
  // caller.
  try {
    return modules::network().systemNetworkState();
  } catch (const modules::ModuleUnavailableException&) {
    return {};
  }
}

QStringList systemConnectionKinds(const modules::SystemNetworkState& state) {
  // A known disconnection wins over the kind: "wifi" with disconnected gives "none". An unknown
  // state with an empty kind gives "other", which counts as up.
  if (state.known && state.reachability == modules::SystemNetworkState::Reachability::disconnected)
    return {QStringLiteral("none")};
  return {state.kind.isEmpty() ? QStringLiteral("other") : state.kind};
}

SystemNetworkReader::SystemNetworkReader(SystemNetworkSource source, Clock& clock)
    : source_(std::move(source)), clock_(clock) {}

QCoro::Task<QStringList> SystemNetworkReader::checkConnectivity() { co_return systemConnectionKinds(source_()); }

Subscription SystemNetworkReader::onConnectivityChanged(std::function<void(const QStringList&)> onNext,
                                                        ErrorCallback) {
  // The lambda copies the source instead of holding the reader, so the subscription can outlive
  // the reader.
  return followKinds(clock_, [source = source_] { return systemConnectionKinds(source()); }, std::move(onNext));
}

SystemReachabilityChecker::SystemReachabilityChecker(SystemNetworkSource source, Clock& clock)
    : ReachabilityChecker(clock), source_(std::move(source)) {}

QCoro::Task<bool> SystemReachabilityChecker::hasInternetAccess() {
  // Derived from the same kinds the reader reports, so both signals agree for the same state.
  co_return systemConnectionKinds(source_()) != QStringList{QStringLiteral("none")};
}

}  // namespace zk
