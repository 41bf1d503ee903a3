// Which thermal PDF was saved last for a bill: one entry of the local
// key-value store per business and bill ("thermalPdfSignature.{businessId}.
// {billId}"), holding the text the billing repository computes from what it
// rendered. The text is opaque here.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/services/local_storage_service.h"

namespace zk {

class LocalThermalPdfSaveRecordStorage {
 public:
  explicit LocalThermalPdfSaveRecordStorage(std::shared_ptr<LocalStorageService> storage)
      : storage_(std::move(storage)) {}
  virtual ~LocalThermalPdfSaveRecordStorage() = default;

  // A blank signature removes the entry.
  virtual QCoro::Task<void> saveSignature(QString billId, QString businessId, QString signature);
  // Waits for the store to open first; none when absent.
  virtual QCoro::Task<std::optional<QString>> loadSignature(QString billId, QString businessId);
  virtual QCoro::Task<void> clear(QString billId, QString businessId);

 private:
  std::shared_ptr<LocalStorageService> storage_;
};

}  // namespace zk
