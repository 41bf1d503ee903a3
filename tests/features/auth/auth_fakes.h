// Small fakes of the services the sign-in feature talks to.
#pragma once

#include <QHash>
#include <QStringList>

#include <functional>
#include <stdexcept>

#include "features/auth/data/auth_service_adapters.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "shared/models/business_profile.h"
#include "platform/backend/embedded_document_store.h"
#include "support/test_support.h"

namespace zk::test {

// Holds the controller in a base of its own because bases are built in declaration order:
// TestAccountSession lists this one first, so the controller exists when AccountSessionSignIn's
// constructor receives it. As a plain member of TestAccountSession it would be built after both
// bases.
struct AccountSessionHolder {
  std::shared_ptr<AccountSessionController> controller = std::make_shared<AccountSessionController>();
};

// The application's own account session, as the sign-in feature sees it.
class TestAccountSession : public AccountSessionHolder, public AccountSessionSignIn {
 public:
  TestAccountSession() : AccountSessionSignIn(controller) {}
  // An empty string means that the session has no scope yet.
  QString readyBusiness() const {
    const auto& scope = controller->state().scope;
    return scope ? scope->businessId : QString();
  }
};

// nextUser is who the next sign-in yields and current is who is signed in now. A test that starts
// signed in sets current directly and skips the sign-in.
class FakeAuthBackend : public AuthBackend {
 public:
  QCoro::Task<AuthUser> signInWithCredential(QString, QString) override {
    // The credentials are ignored: an unset nextUser is what makes a sign-in fail. nextUser is
    // kept after a success, so a second sign-in yields the same user.
    if (!nextUser) throw BackendException(auth_error::kInvalidCredential, "bad", auth_error::kComponent);
    current = nextUser;
    co_return *current;
  }
  std::optional<AuthUser> currentUser() const override { return current; }
  QCoro::Task<void> signOut() override {
    // Counted before the failure, so signOuts also includes failed attempts. A failed sign-out
    // leaves current as it was.
    ++signOuts;
    if (failSignOut) throw std::runtime_error("sign-out failed");
    current.reset();
    co_return;
  }
  std::optional<AuthUser> current;
  std::optional<AuthUser> nextUser;
  bool failSignOut = false;
  int signOuts = 0;
};

class FakeLocalState : public AuthLocalState {
 public:
  std::optional<QString> readString(const QString& key) const override {
    // Keeps a missing key apart from a stored empty string, which values.value() alone would not.
    if (!values.contains(key)) return std::nullopt;
    return values.value(key);
  }
  QCoro::Task<void> saveAuthSession(QString userId, QString sessionId, QString deviceId, QString deviceType) override {
    values["currentUserId"] = userId;
    values["currentSessionId"] = sessionId;
    values["currentDeviceId"] = deviceId;
    values["currentDeviceType"] = deviceType;
    co_return;
  }
  QCoro::Task<void> saveBusinessContext(QString businessId, QString category, QString currencyCode, QString name,
                                        QString type) override {
    // clearBusinessContext removes these same five keys by name. A key added here must be added
    // there too, or it outlives the business it belongs to.
    values["activeBusinessId"] = businessId;
    values["businessCategory"] = category;
    values["businessCurrencyCode"] = currencyCode;
    values["activeBusinessName"] = name;
    values["businessType"] = type;
    co_return;
  }
  QCoro::Task<void> clearBusinessContext() override {
    for (const char* k : {"activeBusinessId", "activeBusinessName", "businessCategory", "businessType",
                          "businessCurrencyCode"})
      values.remove(k);
    co_return;
  }
  QCoro::Task<void> clearAuthData() override {
    // Recorded before the failure, so a test can see the attempt even when failClear leaves the
    // values in place.
    calls << "clearAuthData";
    if (failClear) throw std::runtime_error("clear failed");
    // Empties the whole map, including what a test put there by hand, unlike clearBusinessContext,
    // which leaves the user and session keys.
    values.clear();
    co_return;
  }
  QHash<QString, QString> values;
  QStringList calls;
  bool failClear = false;
};

class FakeCleanup : public AuthCleanup {
 public:
  QCoro::Task<void> stopSync() override {
    calls << "stopSync";
    if (failStop) throw std::runtime_error("stop failed");
    co_return;
  }
  QCoro::Task<void> prepareForUserLogout(std::optional<QString> businessId, SignInCleanupReason reason, QString userId,
                                         bool keepDrafts) override {
    // User u1 without a business, reason 3 and keepDrafts false gives "logout:u1:-:3:clearDrafts".
    // The reason is written as its enum number, so reordering SignInCleanupReason changes what
    // tests must look for.
    calls << QStringLiteral("logout:%1:%2:%3:%4")
                 .arg(userId, businessId.value_or("-"))
                 .arg(static_cast<int>(reason))
                 .arg(keepDrafts ? "keepDrafts" : "clearDrafts");
    // The real clean-up's first step ends the account session on this device.
    if (invalidateSession) invalidateSession();
    // Thrown after the session has ended but before the values are cleared: a failed clean-up
    // leaves a signed-out session beside the old local values.
    if (failLogout) throw std::runtime_error("local clean-up failed");
    if (state) state->values.clear();
    co_return;
  }
  std::function<void()> invalidateSession;
  QStringList calls;
  bool failLogout = false;
  bool failStop = false;
  // Not owned. It is null until fakeRepositoryDependencies sets it, and the clean-up then leaves
  // local values alone; once set, the local state must live as long as this pointer is used.
  FakeLocalState* state = nullptr;
};

class FakeDeviceInfo : public SignInDeviceInfoSource {
 public:
  QCoro::Task<SignInDeviceInfo> loadDeviceInfo() override {
    auto copy = info;
    co_return copy;
  }
  SignInDeviceInfo info{"pc-3", "Shop PC", "windows", "windows", "1.0.0+1"};
};

class FakeNotices : public SessionSecurityNotices {
 public:
  QCoro::Task<void> notifyNewDeviceLogin(QString type, QString uid) override {
    // One entry reads "new:type:uid"; a replaced session differs only in its first word, so a
    // single list shows both kinds in the order they were sent.
    sent << "new:" + type + ":" + uid;
    co_return;
  }
  QCoro::Task<void> notifySessionReplaced(QString type, QString uid) override {
    sent << "replaced:" + type + ":" + uid;
    co_return;
  }
  QStringList sent;
};

// A stored user document with its two times.
inline ValueMap userDoc(const QString& uid, ValueMap extra = {}) {
  // Both times are the same fixed 1000 ms, so a document does not depend on when the test runs.
  ValueMap m{{"uid", uid}, {"createdAt", Timestamp::fromMillis(1000)}, {"updatedAt", Timestamp::fromMillis(1000)}};
  for (const auto& [k, v] : extra) m.insert(k, v);
  return m;
}

// A retailer's stored business document.
inline ValueMap retailerBusinessDoc(const QString& businessId, const QString& ownerUid) {
  BusinessProfile business;
  business.businessId = businessId;
  business.ownerUid = ownerUid;
  business.businessName = "Shop";
  business.category = "kirana";
  business.businessType = "retailer";
  // Going through the model's own toJson gives the stored document the field names the model uses.
  return business.toJson();
}

// An embedded document store in a folder, open to every test's writes.
inline std::shared_ptr<backend::EmbeddedDocumentStore> openTestStore(const QString& folder) {
  backend::EmbeddedDocumentStore::Options o;
  o.dataFolder = folder;
  o.uncheckedAdminAccess = true;
  return std::make_shared<backend::EmbeddedDocumentStore>(o);
}

// The repository's dependencies over the fakes; session ids count up in counter.
inline AuthRepository::Dependencies fakeRepositoryDependencies(std::shared_ptr<FakeAuthBackend> auth,
                                                               std::shared_ptr<backend::DocumentStore> store,
                                                               std::shared_ptr<FakeLocalState> state,
                                                               std::shared_ptr<FakeCleanup> cleanup,
                                                               std::shared_ptr<SignInDeviceInfoSource> device,
                                                               std::shared_ptr<FakeNotices> notices, int* counter) {
  // Must come before state is moved into the dependencies below; afterwards state is null and the
  // clean-up would clear nothing.
  cleanup->state = state.get();
  AuthRepository::Dependencies d;
  d.auth = std::move(auth);
  d.store = std::move(store);
  d.localState = std::move(state);
  d.cleanup = std::move(cleanup);
  d.deviceInfo = std::move(device);
  d.notices = std::move(notices);
  // Counts before use, so a counter at 0 gives "session-1" and then "session-2". The counter is
  // held by address and must outlive each copy of this function.
  d.newSessionId = [counter] { return QStringLiteral("session-%1").arg(++*counter); };
  return d;
}

// A repository over an embedded document store in a temporary folder.
struct AuthWorld {
  explicit AuthWorld(const QString& folder) : store(openTestStore(folder)) {
    // Built in the body, when all members exist. sessionCounter is declared after repository, and
    // its address goes into the repository, so a world must not be copied or moved: the new
    // repository would go on using the old world's counter.
    repository = std::make_shared<AuthRepository>(
        fakeRepositoryDependencies(auth, store, state, cleanup, device, notices, &sessionCounter));
  }
  std::shared_ptr<FakeAuthBackend> auth = std::make_shared<FakeAuthBackend>();
  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  std::shared_ptr<FakeLocalState> state = std::make_shared<FakeLocalState>();
  std::shared_ptr<FakeCleanup> cleanup = std::make_shared<FakeCleanup>();
  std::shared_ptr<FakeDeviceInfo> device = std::make_shared<FakeDeviceInfo>();
  std::shared_ptr<FakeNotices> notices = std::make_shared<FakeNotices>();
  std::shared_ptr<AuthRepository> repository;
  int sessionCounter = 0;
};

}  // namespace zk::test
