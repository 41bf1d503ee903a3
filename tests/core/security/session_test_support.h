// Fakes shared by the session-security tests.
#pragma once

#include "core/platform/device_info_service.h"
#include "platform/backend/auth/auth_backend.h"
#include "platform/backend/embedded_document_store.h"

namespace zk::test {

class FakeAuthBackend : public AuthBackend {
 public:
  std::optional<AuthUser> user;
  int signOuts = 0;
  QCoro::Task<AuthUser> signInWithCredential(QString, QString) override {
    // The throw ends the call before any user is made. The co_return after it is never reached,
    // but it makes the function a coroutine, so the exception is carried in the task and comes out
    // at the await instead of at the call.
    throw BackendException("invalid-credential", "not in tests", "firebase_auth");
    co_return AuthUser{};
  }
  std::optional<AuthUser> currentUser() const override { return user; }
  QCoro::Task<void> signOut() override {
    ++signOuts;
    // The user is dropped before the signal, so a slot that runs directly on authStateChanged()
    // already reads an empty currentUser().
    user.reset();
    Q_EMIT authStateChanged();
    co_return;
  }
};

class FakeDeviceInfoReader : public DeviceInfoReader {
 public:
  QString deviceId = "d1";
  bool throws = false;
  QCoro::Task<PackageInfo> packageInfo() override { co_return PackageInfo{"1.0.0", "1"}; }
  QCoro::Task<DesktopDeviceInfo> deviceInfo() override {
    // The flag is read on each call, so a test can switch it midway; packageInfo() ignores it and
    // still answers.
    if (throws) throw std::runtime_error("device info unavailable");
    co_return DesktopDeviceInfo{deviceId, "PC"};
  }
};

inline std::shared_ptr<backend::EmbeddedDocumentStore> makeAdminStore(const QString& folder) {
  backend::EmbeddedDocumentStore::Options options;
  options.dataFolder = folder;
  options.uncheckedAdminAccess = true;
  options.pollIntervalMs = 20;
  return std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));
}

}  // namespace zk::test
