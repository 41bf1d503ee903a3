// The default template over the invoice settings document and the device's key-value store.
#pragma once

#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "core/services/local_storage_service.h"
#include "features/templates/domain/repositories/invoice_template_repository.h"
#include "platform/async/clock.h"
#include "platform/backend/document_store.h"

namespace zk {

// What the providers watch; the catalogue itself is static.
class InvoiceTemplateService {};

class InvoiceTemplateRepositoryImpl : public InvoiceTemplateRepository,
                                      public std::enable_shared_from_this<InvoiceTemplateRepositoryImpl> {
 public:
  InvoiceTemplateRepositoryImpl(std::shared_ptr<backend::DocumentStore> store,
                                std::shared_ptr<const InvoiceTemplateService> service,
                                std::shared_ptr<LocalStorageService> localStorage,
                                std::shared_ptr<NetworkStatusService> network, QString userId,
                                Clock* clock = nullptr);

  QCoro::Task<InvoiceSettings> getInvoiceSettings(QString businessId) override;
  std::unique_ptr<InvoiceSettingsWatch> watchInvoiceSettings(QString businessId,
                                                             std::function<void(const InvoiceSettings&)> onNext,
                                                             std::function<void(std::exception_ptr)> onError) override;
  QCoro::Task<void> selectDefaultTemplate(QString businessId, QString templateId, QString userId) override;

  // The offline copy: the defaults with the cached template id, else "clean_retail_invoice".
  QCoro::Task<InvoiceSettings> cachedSettings(QString businessId);

 private:
  QCoro::Task<InvoiceSettings> settingsFromSnapshot(QString businessId, backend::DocumentSnapshot snapshot);
  QCoro::Task<InvoiceSettings> derivedSettings(QString businessId);
  QCoro::Task<std::optional<QString>> cachedTemplateId(QString businessId);
  // Reads only log a failing local store; the selection reports it.
  QCoro::Task<void> cacheSelectedTemplate(QString businessId, QString templateId);
  QCoro::Task<void> cacheQuietly(QString businessId, QString templateId);
  Clock& clock() const { return clock_ ? *clock_ : defaultClock(); }

  std::shared_ptr<backend::DocumentStore> store_;
  std::shared_ptr<const InvoiceTemplateService> service_;
  std::shared_ptr<LocalStorageService> localStorage_;
  std::shared_ptr<NetworkStatusService> network_;
  QString userId_;
  Clock* clock_;
};

}  // namespace zk
