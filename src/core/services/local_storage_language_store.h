// The language choice kept in the local settings store: what the program's
// wiring puts in place of the in-memory language store.
#pragma once

#include "core/localization/language_store.h"
#include "core/services/local_storage_service.h"

namespace zk {

class LocalStorageLanguageStore final : public LanguageStore {
 public:
  explicit LocalStorageLanguageStore(std::shared_ptr<LocalStorageService> storage) : storage_(std::move(storage)) {}
  QCoro::Task<void> initialize() override { return storage_->initialize(); }
  std::optional<QString> readString(const QString& key) const override { return storage_->readString(key); }
  QCoro::Task<void> writeString(const QString& key, const QString& value) override {
    return storage_->writeString(key, value);
  }

 private:
  std::shared_ptr<LocalStorageService> storage_;
};

}  // namespace zk
