// Which business the settings screens work on: the user's active business
// when the user owns it, else the first business the user owns. Opening the
// settings can therefore switch the device's active business.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/local_storage_service.h"
#include "platform/backend/document_store.h"

namespace zk {

struct SettingsBusinessContext {
  QString businessId;
  QString uid;
  friend bool operator==(const SettingsBusinessContext&, const SettingsBusinessContext&) = default;
};

struct SettingsBusinessAccess {
  std::shared_ptr<backend::DocumentStore> store;
  std::shared_ptr<LocalStorageService> localStorage;
  QString uid;
  QString scopeBusinessId;
  // Clears what belonged to the previously stored business when it differs
  // from the found one (new id, stored id).
  std::function<QCoro::Task<>(std::optional<QString>, std::optional<QString>)> businessScopeChanged;
};

// Reads from the server only (never the local cache). Fails with
// "business-access-denied" when the businesses of the user cannot be listed
// and "missing-business-context" when the user owns none; other backend
// errors pass through.
QCoro::Task<SettingsBusinessContext> resolveSettingsBusinessContext(SettingsBusinessAccess access);

// A refused read that a moment later may succeed (the sign-in's access
// claims still on their way).
bool isRetryableSettingsAccessError(const std::exception_ptr& error);

}  // namespace zk
