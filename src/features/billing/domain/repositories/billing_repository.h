// The one entry to bills for the billing screens and controllers: reads
// routed between the backend (online) and the local mirror (offline), drafts
// kept on the device, the three bill transactions with the upkeep of the
// mirror, and the bill's PDF files. Files are paths on this machine.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/sync/local_page_cursor.h"
#include "features/billing/domain/models/bill_page.h"
#include "features/billing/domain/models/live_state.h"
#include "features/billing/domain/models/thermal_pdf_settings.h"
#include "platform/backend/document_store.h"
#include "shared/models/bill.h"

namespace zk {

class BillingRepository {
 public:
  virtual ~BillingRepository() = default;

  // The local draft of the id first; then the backend (online) or the mirror
  // (offline); none when missing or deleted.
  virtual QCoro::Task<std::optional<Bill>> getBill(QString billId) = 0;
  // Offline: one value (getBill), then done. Online: every backend snapshot,
  // each written into the mirror first; none while missing or deleted.
  virtual std::shared_ptr<LiveState<std::optional<Bill>>> watchBill(QString billId) = 0;

  virtual QCoro::Task<BillPage> getBillsPage(int limit, InvoiceSortMode sortMode,
                                             std::optional<backend::DocumentSnapshot> lastDocument = std::nullopt,
                                             std::optional<LocalPageCursor> localCursor = std::nullopt,
                                             bool overdueOnly = false,
                                             std::optional<QString> paymentStatus = std::nullopt) = 0;
  // Pages of at most 25 rows, whatever limit says.
  virtual QCoro::Task<BillPage> searchBillsPage(std::optional<backend::DocumentSnapshot> lastDocument, int limit,
                                                std::optional<LocalPageCursor> localCursor, bool overdueOnly,
                                                std::optional<QString> paymentStatus, QString searchQuery,
                                                InvoiceSortMode sortMode) = 0;

  // The business's drafts, most recently updated first.
  virtual QCoro::Task<std::vector<Bill>> getDraftBills() = 0;
  // Stores the bill as the draft of its id (no invoice number, status
  // "draft", updatedAt now, recalculated) and returns it.
  virtual QCoro::Task<Bill> updateDraftBill(Bill bill) = 0;
  virtual QCoro::Task<void> deleteDraftBill(QString billId) = 0;
  // The mirrored recent bills, at once and after every change of the mirror.
  virtual std::shared_ptr<LiveState<std::vector<Bill>>> watchRecentBills() = 0;

  virtual QCoro::Task<Bill> finalizeBill(Bill bill) = 0;
  // "network-offline" while offline.
  virtual QCoro::Task<Bill> recordInvoicePayment(QString billId, QString note, QString paymentMode, double amount) = 0;
  // "network-offline" while offline.
  virtual QCoro::Task<std::optional<Bill>> deleteFinalizedBill(QString billId) = 0;

  // The A4 invoice in the temporary invoice folder.
  virtual QCoro::Task<QString> generateBillPdf(QString billId) = 0;
  // The roll-width receipt PDF, rendered or (saving to downloads) reused when
  // the one saved last would come out the same.
  virtual QCoro::Task<QString> generateThermalBillPdf(QString billId, bool saveToDownloads,
                                                      ThermalPdfSettings settings) = 0;
  virtual QCoro::Task<bool> isThermalBillPdfCurrent(QString billId, ThermalPdfSettings settings) = 0;
  // Copies a rendered PDF into the downloads folder under the bill's name of
  // its kind (a thermal receipt under the receipt's, anything else the A4's).
  virtual QCoro::Task<QString> saveTempPdfToDownloads(QString file, QString billId) = 0;
  // Whether the A4 invoice, or the thermal receipt, of the bill is saved in
  // the downloads folder.
  virtual QCoro::Task<bool> checkPdfExists(QString billId) = 0;
  virtual QCoro::Task<bool> checkThermalPdfExists(QString billId) = 0;
  virtual QCoro::Task<void> shareBillPdf(QString billId) = 0;
  virtual QCoro::Task<void> printBill(QString billId) = 0;
  virtual QCoro::Task<void> openBillPdf(QString billId) = 0;
};

}  // namespace zk
