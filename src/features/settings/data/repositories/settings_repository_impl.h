// The settings repository of one business over the document store.
#pragma once

#include <QString>

#include <memory>

#include "features/settings/domain/repositories/settings_repository.h"
#include "platform/backend/document_store.h"

namespace zk {

class SettingsRepositoryImpl : public SettingsRepository {
 public:
  SettingsRepositoryImpl(std::shared_ptr<backend::DocumentStore> store, QString businessId)
      : store_(std::move(store)), businessId_(std::move(businessId)) {}

  QCoro::Task<InvoiceSettings> getInvoiceSettings() override;

  const QString& businessId() const { return businessId_; }

 private:
  std::shared_ptr<backend::DocumentStore> store_;
  QString businessId_;
};

}  // namespace zk
