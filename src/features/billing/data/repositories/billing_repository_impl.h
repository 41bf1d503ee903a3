// The billing repository over the backend service, the local mirror and
// drafts, the connectivity service and the invoice PDF service.
#pragma once

#include <QString>

#include <memory>

#include "core/connectivity/connectivity_service.h"
#include "core/services/app_cache_cleanup_service.h"
#include "core/sync/local_cache_manager.h"
#include "features/billing/data/services/billing_firestore_service.h"
#include "features/billing/data/services/invoice_pdf_service.h"
#include "features/billing/data/services/thermal_pdf_save_record_storage.h"
#include "features/billing/domain/repositories/billing_repository.h"
#include "platform/async/clock.h"
#include "shared/models/business_profile.h"
#include "shared/models/invoice_settings.h"

namespace zk {

// Must be owned by a std::shared_ptr: watchBill() calls shared_from_this(), which throws
// std::bad_weak_ptr for an object on the stack or in a unique_ptr. Methods are coroutines that use
// the members after suspending, so the owner has to keep the repository alive until a started task
// ends; only the bill watch holds its own reference.
class BillingRepositoryImpl : public BillingRepository, public std::enable_shared_from_this<BillingRepositoryImpl> {
 public:
  BillingRepositoryImpl(std::shared_ptr<BillingFirestoreService> service, std::shared_ptr<InvoicePdfService> pdfService,
                        LocalCacheManager cache, std::shared_ptr<NetworkStatusService> network, QString businessId,
                        std::shared_ptr<LocalThermalPdfSaveRecordStorage> thermalRecords,
                        std::shared_ptr<AppDownloadService> downloads, Clock* clock = nullptr);

  // Gives nullopt for an unknown bill and for a deleted one alike; callers cannot tell the two
  // apart.
  QCoro::Task<std::optional<Bill>> getBill(QString billId) override;
  // The returned state has no value yet. The caller must keep the pointer for as long as it wants
  // updates.
  std::shared_ptr<LiveState<std::optional<Bill>>> watchBill(QString billId) override;
  QCoro::Task<BillPage> getBillsPage(int limit, InvoiceSortMode sortMode,
                                     std::optional<backend::DocumentSnapshot> lastDocument = std::nullopt,
                                     std::optional<LocalPageCursor> localCursor = std::nullopt, bool overdueOnly = false,
                                     std::optional<QString> paymentStatus = std::nullopt) override;
  // Takes the cursor before the limit, the reverse of getBillsPage(), and does not use the limit.
  QCoro::Task<BillPage> searchBillsPage(std::optional<backend::DocumentSnapshot> lastDocument, int limit,
                                        std::optional<LocalPageCursor> localCursor, bool overdueOnly,
                                        std::optional<QString> paymentStatus, QString searchQuery,
                                        InvoiceSortMode sortMode) override;
  QCoro::Task<std::vector<Bill>> getDraftBills() override;
  // The returned bill differs from the argument: status, business, number, time and totals are set
  // on the way.
  QCoro::Task<Bill> updateDraftBill(Bill bill) override;
  QCoro::Task<void> deleteDraftBill(QString billId) override;
  std::shared_ptr<LiveState<std::vector<Bill>>> watchRecentBills() override;
  // Throws when the backend call fails. Once that has succeeded, failures in the local upkeep are
  // only logged and the finalized bill is still returned.
  QCoro::Task<Bill> finalizeBill(Bill bill) override;
  QCoro::Task<Bill> recordInvoicePayment(QString billId, QString note, QString paymentMode, double amount) override;
  // Gives back the deleted bill, and throws when offline instead of returning nullopt.
  QCoro::Task<std::optional<Bill>> deleteFinalizedBill(QString billId) override;

  QCoro::Task<QString> generateBillPdf(QString billId) override;
  QCoro::Task<QString> generateThermalBillPdf(QString billId, bool saveToDownloads,
                                              ThermalPdfSettings settings) override;
  QCoro::Task<bool> isThermalBillPdfCurrent(QString billId, ThermalPdfSettings settings) override;
  QCoro::Task<QString> saveTempPdfToDownloads(QString file, QString billId) override;
  QCoro::Task<bool> checkPdfExists(QString billId) override;
  QCoro::Task<bool> checkThermalPdfExists(QString billId) override;
  QCoro::Task<void> shareBillPdf(QString billId) override;
  QCoro::Task<void> printBill(QString billId) override;
  QCoro::Task<void> openBillPdf(QString billId) override;

  // The signature of a thermal PDF: SHA-256 (lower-case hex) of the JSON of
  // the recalculated bill, the profile, the settings and the thermal options.
  static QString thermalPdfSignature(const Bill& bill, const BusinessProfile& profile,
                                     const InvoiceSettings& settings, const ThermalPdfSettings& thermal);

 private:
  // The stored inputs of an invoice PDF; thermalPdfSignature() takes the same three, with the
  // thermal options passed separately.
  struct BillPdfContext {
    Bill bill;
    BusinessProfile profile;
    InvoiceSettings settings;
  };
  // The saved thermal PDF as recorded: what it was rendered from and the
  // SHA-256 of the bytes that were saved.
  struct ThermalSaveRecord {
    QString signature;
    QString fileHash;
  };

  QCoro::Task<Bill> requireBill(QString billId);
  QCoro::Task<BillPdfContext> pdfContext(QString billId);
  QCoro::Task<QString> generatePdf(QString billId, bool saveToDownloads, std::optional<QString> templateIdOverride,
                                   std::optional<ThermalPdfSettings> thermalPdfSettings);
  QCoro::Task<QString> computeThermalSignature(QString billId, ThermalPdfSettings settings);
  QCoro::Task<std::optional<ThermalSaveRecord>> loadThermalRecord(QString billId);
  QCoro::Task<std::optional<QString>> savedInvoiceFile(QString billId, InvoicePdfKind kind);
  static std::optional<QString> fileHash(const QString& path);
  // Static, with the repository as a parameter, so that the coroutine frame itself owns a
  // reference across every suspension.
  static QCoro::Task<void> followBill(std::shared_ptr<BillingRepositoryImpl> self, QString billId,
                                      std::weak_ptr<LiveState<std::optional<Bill>>> target);

  std::shared_ptr<BillingFirestoreService> service_;
  std::shared_ptr<InvoicePdfService> pdfService_;
  // Handed by value to the bill watch and the customer mirroring, so copies have to work on the
  // same local store.
  LocalCacheManager cache_;
  // Asked again on each call that depends on it; no answer is stored in this class.
  std::shared_ptr<NetworkStatusService> network_;
  // Written into each draft by updateDraftBill(), replacing whatever business id the bill carried.
  QString businessId_;
  std::shared_ptr<LocalThermalPdfSaveRecordStorage> thermalRecords_;
  std::shared_ptr<AppDownloadService> downloads_;
  // Not owned, so a clock passed in must outlive the repository. The constructor puts
  // defaultClock() in place of null, so it can be used without a check.
  Clock* clock_;
};

}  // namespace zk
