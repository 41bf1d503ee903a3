/*
 * Reads and writes the per-bill signature through the shared local store, under the same key in
 * all three operations.
 */
#include "features/billing/data/services/thermal_pdf_save_record_storage.h"

namespace zk {

QCoro::Task<void> LocalThermalPdfSaveRecordStorage::saveSignature(QString billId, QString businessId,
                                                                  QString signature) {
  // The key takes the business before the bill, the reverse of this method's parameters. Both are
  // plain strings, so the compiler would not notice a swap.
  co_await storage_->writeString(LocalStorageKeys::thermalPdfSignature(businessId, billId), signature);
}

QCoro::Task<std::optional<QString>> LocalThermalPdfSaveRecordStorage::loadSignature(QString billId,
                                                                                    QString businessId) {
  co_await storage_->initialize();
  co_return storage_->readString(LocalStorageKeys::thermalPdfSignature(businessId, billId));
}

QCoro::Task<void> LocalThermalPdfSaveRecordStorage::clear(QString billId, QString businessId) {
  co_await storage_->writeString(LocalStorageKeys::thermalPdfSignature(businessId, billId), std::nullopt);
}

}  // namespace zk
