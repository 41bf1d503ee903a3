// The two platform signals the connectivity service combines: which
// connection kinds are up, and whether the backend can be reached.
#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/event_stream.h"
#include "platform/async/clock.h"
#include "platform/modules/network_module.h"
#include "platform/state/subscription.h"

namespace zk {

using ErrorCallback = std::function<void(const QString& error)>;

class NetworkInterfaceReader {
 public:
  virtual ~NetworkInterfaceReader() = default;
  // The active connection kinds now ("wifi", "ethernet", "mobile", "vpn",
  // "other"; "none" when nothing is up). May throw.
  virtual QCoro::Task<QStringList> checkConnectivity() = 0;
  // Every later change of the kinds; onError when the change source fails.
  virtual Subscription onConnectivityChanged(std::function<void(const QStringList&)> onNext,
                                             ErrorCallback onError) = 0;
};

enum class ReachabilityStatus { connected, disconnected };

// Answers whether the backend is reachable. Its status stream re-checks every
// 10 s while someone listens and reports only changes; a new listener first
// receives the last known status.
class ReachabilityChecker {
 public:
  static constexpr std::chrono::milliseconds kCheckInterval{10000};

  explicit ReachabilityChecker(Clock& clock = defaultClock());
  virtual ~ReachabilityChecker();

  virtual QCoro::Task<bool> hasInternetAccess() = 0;

  Subscription onStatusChange(std::function<void(ReachabilityStatus)> onNext, ErrorCallback onError = {});

 protected:
  Clock& clock() const { return clock_; }

 private:
  void startPolling();
  void stopPollingWhenIdle();
  QCoro::Task<> pollOnce();

  Clock& clock_;
  EventStream<ReachabilityStatus> statuses_;
  EventStream<QString> errors_;
  std::optional<ReachabilityStatus> last_;
  TimerHandle timer_;
  int listeners_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The network interfaces of this machine (Qt's view of them); changes are
// looked for every few seconds while someone listens.
class QtNetworkInterfaceReader : public NetworkInterfaceReader {
 public:
  explicit QtNetworkInterfaceReader(Clock& clock = defaultClock());
  QCoro::Task<QStringList> checkConnectivity() override;
  Subscription onConnectivityChanged(std::function<void(const QStringList&)> onNext, ErrorCallback onError) override;
  static QStringList activeKinds();

 private:
  Clock& clock_;
};

// The reachability of a remote backend: HEAD requests to a few HTTPS
// endpoints at once, each limited to 3 s; reachable as soon as one answers.
class HttpReachabilityChecker : public ReachabilityChecker {
 public:
  static constexpr std::chrono::milliseconds kRequestLimit{3000};
  static QStringList defaultEndpoints();

  explicit HttpReachabilityChecker(QStringList endpoints = defaultEndpoints(), Clock& clock = defaultClock());
  ~HttpReachabilityChecker() override;
  QCoro::Task<bool> hasInternetAccess() override;

 private:
  QStringList endpoints_;
  struct Impl;
  std::unique_ptr<Impl> d;
};

// The embedded backend lives on this machine: its "network" is up and it is
// reachable exactly while the store counts as online (tests switch it off).
class EmbeddedBackendNetworkReader : public NetworkInterfaceReader {
 public:
  explicit EmbeddedBackendNetworkReader(std::function<bool()> backendOnline);
  QCoro::Task<QStringList> checkConnectivity() override;
  Subscription onConnectivityChanged(std::function<void(const QStringList&)> onNext, ErrorCallback onError) override;

 private:
  std::function<bool()> backendOnline_;
};

class EmbeddedBackendReachabilityChecker : public ReachabilityChecker {
 public:
  explicit EmbeddedBackendReachabilityChecker(std::function<bool()> backendOnline, Clock& clock = defaultClock());
  QCoro::Task<bool> hasInternetAccess() override;

 private:
  std::function<bool()> backendOnline_;
};

// With a shared server the online state is this machine's own network, as
// the system tells it: never the server's answers (its own strip tells of
// those) and never a call to another host. Down only when the system says
// disconnected; a network without the internet counts as up, since the
// shared server may stand on the shop's own network. Where the system tells
// nothing (no backend of its network information), the network counts as up.
using SystemNetworkSource = std::function<modules::SystemNetworkState()>;
// The network module's answer; unknown when the module cannot load.
modules::SystemNetworkState systemNetworkState();
QStringList systemConnectionKinds(const modules::SystemNetworkState& state);

// The kinds as the system tells them; changes are looked for every few
// seconds while someone listens.
class SystemNetworkReader : public NetworkInterfaceReader {
 public:
  explicit SystemNetworkReader(SystemNetworkSource source, Clock& clock = defaultClock());
  QCoro::Task<QStringList> checkConnectivity() override;
  Subscription onConnectivityChanged(std::function<void(const QStringList&)> onNext, ErrorCallback onError) override;

 private:
  SystemNetworkSource source_;
  Clock& clock_;
};

class SystemReachabilityChecker : public ReachabilityChecker {
 public:
  explicit SystemReachabilityChecker(SystemNetworkSource source, Clock& clock = defaultClock());
  QCoro::Task<bool> hasInternetAccess() override;

 private:
  SystemNetworkSource source_;
};

}  // namespace zk
