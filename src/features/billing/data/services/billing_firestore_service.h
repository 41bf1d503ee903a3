// The one part of billing that knows the backend paths: bill reads, live
// bill documents, list pages and prefix search, the business profile and
// invoice settings, and the three bill transactions (finalise, record a
// payment, delete a finalised bill). One service per account scope.
//
// Every transaction takes its time once from the clock, before its first run,
// and uses that instant for every time it writes and every id that holds a
// time. Errors of the backend and of the document readers pass through; the
// service's own failures are AppException with the codes named below.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/notifications/notification_service.h"
#include "core/services/dashboard_figures_summary.h"
#include "features/billing/data/services/upi_qr_service.h"
#include "features/billing/domain/models/bill_page.h"
#include "platform/async/clock.h"
#include "platform/backend/document_store.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/customer.h"
#include "shared/models/invoice_settings.h"
#include "shared/models/product.h"

namespace zk {

class BillingFirestoreService {
 public:
  static constexpr int kSearchPageSize = 25;
  static constexpr int kMaxBillLines = 50;
  static constexpr int kMaxLineQuantity = 50;

  // uuid: the source of movement ids (random version-4 UUIDs when empty);
  // clock: the default clock when null.
  BillingFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId, QString userId,
                          std::shared_ptr<NotificationService> notifications = nullptr,
                          UpiQrService upiQrService = {}, std::function<QString()> uuid = {},
                          Clock* clock = nullptr);
  virtual ~BillingFirestoreService() = default;

  const QString& businessId() const { return businessId_; }
  const QString& userId() const { return userId_; }

  // "business-not-found" when the business document is missing.
  virtual QCoro::Task<BusinessProfile> getBusinessProfile();
  // The stored settings with the profile's currency, or the settings derived
  // from the profile when the business has none.
  virtual QCoro::Task<InvoiceSettings> getInvoiceSettings();
  // The customer document as stored, or none.
  virtual QCoro::Task<std::optional<Customer>> getCustomer(QString customerId);
  // As stored (a deleted bill too); none when there is no document.
  virtual QCoro::Task<std::optional<Bill>> getBill(QString billId);
  // Every snapshot of the bill document, none while it does not exist.
  // Backend and reader errors go to onError.
  virtual backend::ListenerRegistration watchBill(QString billId,
                                                  std::function<void(const std::optional<Bill>&)> onNext,
                                                  std::function<void(std::exception_ptr)> onError = {});

  // Bills not deleted; overdue-only: partial or unpaid, due by the end of the
  // local day, by due date and then oldest first; otherwise of the given
  // payment status (when not empty) in the sort order.
  virtual QCoro::Task<BillPage> getBillsPage(std::optional<backend::DocumentSnapshot> lastDocument, int limit,
                                             bool overdueOnly, std::optional<QString> paymentStatus,
                                             InvoiceSortMode sortMode);
  // A prefix search of at most 25 rows on the invoice number, the phone
  // digits or the customer name; a blank text gives the plain page of 25.
  virtual QCoro::Task<BillPage> searchBillsPage(std::optional<backend::DocumentSnapshot> lastDocument,
                                                bool overdueOnly, std::optional<QString> paymentStatus,
                                                QString text, InvoiceSortMode sortMode);

  // Numbers and stores the draft as a finalised invoice, moving stock and the
  // customer's dues, in one transaction; returns the bill as stored.
  virtual QCoro::Task<Bill> finalizeBill(Bill bill);
  // Records money received later against a finalised invoice; returns the
  // updated bill.
  virtual QCoro::Task<Bill> recordInvoicePayment(QString billId, std::optional<QString> notes,
                                                 QString paymentMode, double amount);
  // Cancels a finalised invoice within its window, giving back stock and the
  // part still due; an already deleted bill comes back as read, untouched.
  virtual QCoro::Task<Bill> deleteFinalizedBill(QString billId);

  // The checks a bill passes before finalisation (on the bill recalculated);
  // throws the first failure.
  static void validateFinalBill(const Bill& bill);
  // "invoiceNumberSearch", "customerPhoneSearch" or "customerNameSearch".
  static QString searchFieldFor(const QString& text);
  static QString searchValueFor(const QString& text, const QString& field);
  // Whether a line moves stock: not manual, stock-tracked, not from "manual".
  static bool shouldTrackStock(const BillItem& line);

 protected:
  DateTime now() const;
  QString newUuid() const;
  backend::DocumentReference billRef(const QString& billId) const;
  backend::DocumentReference customerRef(const QString& customerId) const;
  backend::DocumentReference productRef(const QString& productId) const;
  backend::CollectionReference ledgerRef(const QString& customerId) const;
  backend::DocumentReference movementRef(const QString& movementId) const;

  Bill billFromDoc(const backend::DocumentSnapshot& snapshot) const;
  BusinessProfile businessProfileFromDoc(const backend::DocumentSnapshot& snapshot) const;
  Customer customerFromDoc(const backend::DocumentSnapshot& snapshot) const;
  Product productFromDoc(const backend::DocumentSnapshot& snapshot) const;

  // Writes the stock movement of a bill line (a "sale" takes the quantity
  // off, a "return" puts it back) and the product's new stock; returns the
  // product as written.
  Product writeStockChange(backend::Transaction& tx, const backend::DocumentReference& ref, const Product& product,
                           std::int64_t quantity, const QString& type, const QString& billId, const QString& notes,
                           const DateTime& at);

  // The dashboard's running totals as fields of a stored bill change: read
  // among the transaction's reads, then written with its writes. (A bill
  // first stored reads them with its own documents: see finalizeBill.)
  QCoro::Task<DashboardFiguresChange> readBillUpdateFigures(backend::Transaction& tx,
                                                            const backend::DocumentSnapshot& stored,
                                                            const ValueMap& changes);

  // The low-stock check of one changed product; never fails.
  QCoro::Task<void> notifyStockChangeSafely(Product product);

  std::shared_ptr<backend::DocumentStore> store_;
  QString businessId_;
  QString userId_;
  std::shared_ptr<NotificationService> notifications_;
  UpiQrService upiQrService_;
  std::function<QString()> uuid_;
  Clock* clock_;

 private:
  backend::Query billsQuery(bool overdueOnly, const std::optional<QString>& paymentStatus) const;
  BillPage pageOf(const backend::QuerySnapshot& snapshot, const std::optional<backend::DocumentSnapshot>& given,
                  int limit) const;
};

}  // namespace zk
