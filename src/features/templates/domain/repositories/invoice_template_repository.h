// The business's default invoice template, kept in its invoice settings document with a copy on
// this device for offline use.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include <exception>
#include "shared/models/invoice_settings.h"

namespace zk {

// Ends a watch: nothing more is delivered once it goes.
class InvoiceSettingsWatch {
 public:
  virtual ~InvoiceSettingsWatch() = default;
};

class InvoiceTemplateRepository {
 public:
  virtual ~InvoiceTemplateRepository() = default;

  // The stored settings online (a missing document reads as the settings derived from the
  // business profile and is not created); offline, the defaults with the cached template id.
  virtual QCoro::Task<InvoiceSettings> getInvoiceSettings(QString businessId) = 0;
  // The same, following the document while online.
  virtual std::unique_ptr<InvoiceSettingsWatch> watchInvoiceSettings(
      QString businessId, std::function<void(const InvoiceSettings&)> onNext,
      std::function<void(std::exception_ptr)> onError) = 0;
  // Makes the template the business's default, changing only the template, the paper size when
  // the template cannot print on it, and who changed it when. Completes when saved and cached.
  virtual QCoro::Task<void> selectDefaultTemplate(QString businessId, QString templateId, QString userId) = 0;
};

}  // namespace zk
