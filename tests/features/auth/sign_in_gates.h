// The sign-in's awaited steps, each of which a test can hold up: the store's
// reads and writes by collection, and the calls of the fakes around it. A
// held step waits on the virtual clock far past every limit, so the test sees
// what the sign-in does when a step does not come back.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "features/auth/auth_fakes.h"
#include "platform/async/virtual_clock.h"
#include "support/forwarding_store.h"

namespace zk::test {

class StepGates {
 public:
  explicit StepGates(Clock& clock) : clock_(clock) {}

  // Holds the nth call of the named step from now on.
  void hold(const QString& step, int nth = 1) {
    held_ = step;
    nth_ = nth;
    reachedHeld_ = false;
    seen_.clear();
  }
  // The nth call of the named step fails with error instead.
  void fail(const QString& step, std::exception_ptr error, int nth = 1) {
    failing_ = step;
    failNth_ = nth;
    failure_ = std::move(error);
  }
  void releaseAll() {
    held_.clear();
    failing_.clear();
  }
  bool reached(const QString& step) const { return reachedHeld_ && held_ == step; }
  QStringList passed() const { return passed_; }

  // Every gated call goes through here first.
  QCoro::Task<void> pass(QString step) {
    passed_ << step;
    const int n = ++seen_[step];
    if (!failing_.isEmpty() && step == failing_ && n == failNth_) std::rethrow_exception(failure_);
    if (held_.isEmpty() || step != held_ || n != nth_) co_return;
    reachedHeld_ = true;
    // Long past every limit: the answer that comes after it changes nothing.
    co_await clock_.delay(std::chrono::hours(1));
  }

 private:
  Clock& clock_;
  QString held_;
  int nth_ = 1;
  bool reachedHeld_ = false;
  QHash<QString, int> seen_;
  QStringList passed_;
  QString failing_;
  int failNth_ = 1;
  std::exception_ptr failure_;
};

// "get users", "query sessions", "commit notifications": the operation and
// the collection its document or query is in; "answer commit sessions" is the
// answer of a commit that the store has made.
inline QString collectionOf(const QString& path, bool documentPath) {
  QStringList parts = path.split(QLatin1Char('/'));
  if (documentPath && !parts.isEmpty()) parts.removeLast();
  return parts.isEmpty() ? QString() : parts.last();
}

class GatedStore : public ForwardingStore {
 public:
  GatedStore(std::shared_ptr<backend::DocumentStore> inner, std::shared_ptr<StepGates> gates)
      : ForwardingStore(std::move(inner)), gates_(std::move(gates)) {}

  QCoro::Task<backend::DocumentSnapshot> getDocument(QString path, backend::Source source) override {
    QCoro::Task<void> wait = gates_->pass(QStringLiteral("get ") + collectionOf(path, true));
    co_await wait;
    QCoro::Task<backend::DocumentSnapshot> read = inner()->getDocument(path, source);
    backend::DocumentSnapshot snapshot = co_await read;
    co_return snapshot;
  }
  QCoro::Task<backend::QuerySnapshot> runQuery(backend::QueryPlan plan, backend::Source source) override {
    QCoro::Task<void> wait = gates_->pass(QStringLiteral("query ") + collectionOf(plan.collectionPath, false));
    co_await wait;
    QCoro::Task<backend::QuerySnapshot> read = inner()->runQuery(plan, source);
    backend::QuerySnapshot snapshot = co_await read;
    co_return snapshot;
  }
  QCoro::Task<void> commitWrites(std::vector<backend::WriteOp> writes) override {
    const QString where = writes.empty() ? QString() : collectionOf(writes.front().path, true);
    QCoro::Task<void> wait = gates_->pass(QStringLiteral("commit ") + where);
    co_await wait;
    QCoro::Task<void> commit = inner()->commitWrites(std::move(writes));
    co_await commit;
    QCoro::Task<void> answer = gates_->pass(QStringLiteral("answer commit ") + where);
    co_await answer;
  }

 private:
  std::shared_ptr<StepGates> gates_;
};

// Waits at the named gate, then makes the call and hands on its outcome.
template <typename T>
QCoro::Task<T> afterGate(std::shared_ptr<StepGates> gates, QString step, std::function<QCoro::Task<T>()> call) {
  QCoro::Task<void> wait = gates->pass(std::move(step));
  co_await wait;
  QCoro::Task<T> made = call();
  if constexpr (std::is_void_v<T>) {
    co_await made;
  } else {
    T value = co_await made;
    co_return value;
  }
}

class GatedAuthBackend : public FakeAuthBackend {
 public:
  explicit GatedAuthBackend(std::shared_ptr<StepGates> gates) : gates_(std::move(gates)) {}
  QCoro::Task<void> bindDeviceSession(QString uid, QString sessionId) override {
    return afterGate<void>(gates_, QStringLiteral("bind device session"),
                           [this, uid, sessionId] { return AuthBackend::bindDeviceSession(uid, sessionId); });
  }
  QCoro::Task<void> signOut() override {
    return afterGate<void>(gates_, QStringLiteral("sign out"), [this] { return FakeAuthBackend::signOut(); });
  }

 private:
  std::shared_ptr<StepGates> gates_;
};

class GatedLocalState : public FakeLocalState {
 public:
  explicit GatedLocalState(std::shared_ptr<StepGates> gates) : gates_(std::move(gates)) {}
  QCoro::Task<void> saveAuthSession(QString userId, QString sessionId, QString deviceId, QString deviceType) override {
    return afterGate<void>(gates_, QStringLiteral("save auth session"), [=, this] {
      return FakeLocalState::saveAuthSession(userId, sessionId, deviceId, deviceType);
    });
  }
  QCoro::Task<void> saveBusinessContext(QString businessId, QString category, QString currencyCode, QString name,
                                        QString type) override {
    return afterGate<void>(gates_, QStringLiteral("save business context"), [=, this] {
      return FakeLocalState::saveBusinessContext(businessId, category, currencyCode, name, type);
    });
  }
  QCoro::Task<void> clearBusinessContext() override {
    return afterGate<void>(gates_, QStringLiteral("clear business context"),
                           [this] { return FakeLocalState::clearBusinessContext(); });
  }
  QCoro::Task<void> clearAuthData() override {
    return afterGate<void>(gates_, QStringLiteral("clear sign-in keys"),
                           [this] { return FakeLocalState::clearAuthData(); });
  }

 private:
  std::shared_ptr<StepGates> gates_;
};

class GatedCleanup : public FakeCleanup {
 public:
  explicit GatedCleanup(std::shared_ptr<StepGates> gates) : gates_(std::move(gates)) {}
  QCoro::Task<void> stopSync() override {
    return afterGate<void>(gates_, QStringLiteral("stop sync"), [this] { return FakeCleanup::stopSync(); });
  }
  QCoro::Task<void> prepareForUserLogout(std::optional<QString> businessId, SignInCleanupReason reason, QString userId,
                                         bool keepDrafts) override {
    return afterGate<void>(gates_, QStringLiteral("local clean-up"), [=, this] {
      return FakeCleanup::prepareForUserLogout(businessId, reason, userId, keepDrafts);
    });
  }

 private:
  std::shared_ptr<StepGates> gates_;
};

class GatedDeviceInfo : public FakeDeviceInfo {
 public:
  explicit GatedDeviceInfo(std::shared_ptr<StepGates> gates) : gates_(std::move(gates)) {}
  QCoro::Task<SignInDeviceInfo> loadDeviceInfo() override {
    return afterGate<SignInDeviceInfo>(gates_, QStringLiteral("device info"),
                                       [this] { return FakeDeviceInfo::loadDeviceInfo(); });
  }

 private:
  std::shared_ptr<StepGates> gates_;
};

class GatedNotices : public FakeNotices {
 public:
  explicit GatedNotices(std::shared_ptr<StepGates> gates) : gates_(std::move(gates)) {}
  QCoro::Task<void> notifyNewDeviceLogin(QString type, QString uid) override {
    return afterGate<void>(gates_, QStringLiteral("new device notice"),
                           [this, type, uid] { return FakeNotices::notifyNewDeviceLogin(type, uid); });
  }

 private:
  std::shared_ptr<StepGates> gates_;
};

}  // namespace zk::test
