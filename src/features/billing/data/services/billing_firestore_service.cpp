/*
 * Reads and lists one business's bills and supplies the pieces its bill transactions are built
 * from. Document paths are built under the business id given at construction, and raw documents
 * become models through the FromDoc helpers, which add the ids from the document's location. List
 * pages and searches share one base query and one page builder, so a caller continues by passing
 * back the page's last document. Stock changes are written into a transaction the caller has
 * opened, and the notice about them is sent separately, once that transaction has committed.
 */
#include "features/billing/data/services/billing_firestore_service.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>

#include "core/services/marketplace_product_listing.h"
#include "shared/models/app_exception.h"
#include "shared/models/invoice_settings_from_profile.h"
#include "shared/models/stock_movement.h"

namespace zk {

namespace {

const QString kBillingBusinessNotFound = QStringLiteral("Business profile was not found.");

// Keeps ASCII digits only, so "98765-432" becomes "98765432". Digits of other scripts are dropped
// as well.
QString billingDigitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  return digits;
}

// The last millisecond of today in the device's time zone, converted to UTC for the query. A bill
// due at 18:00 today is thus already listed at 09:00, matching the comparison by date in
// searchBillsPage.
Timestamp billingEndOfLocalDay(const DateTime& now) {
  const QDateTime end(now.toLocal().date(), QTime(23, 59, 59, 999), Qt::LocalTime);
  return Timestamp::fromDateTime(end.toUTC());
}

}  // namespace

// The clock is held as a plain pointer and not owned, so one passed in must outlive the service.
// The store and the notification service are shared, and without the latter stock notices are
// skipped.
BillingFirestoreService::BillingFirestoreService(std::shared_ptr<backend::DocumentStore> store, QString businessId,
                                                 QString userId, std::shared_ptr<NotificationService> notifications,
                                                 UpiQrService upiQrService, std::function<QString()> uuid,
                                                 Clock* clock)
    : store_(std::move(store)),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)),
      notifications_(std::move(notifications)),
      upiQrService_(upiQrService),
      uuid_(std::move(uuid)),
      clock_(clock ? clock : &defaultClock()) {}

DateTime BillingFirestoreService::now() const { return DateTime::fromMicrosecondsSinceEpoch(clock_->nowMicros(), true); }

QString BillingFirestoreService::newUuid() const {
  return uuid_ ? uuid_() : QUuid::createUuid().toString(QUuid::WithoutBraces);
}

backend::DocumentReference BillingFirestoreService::billRef(const QString& billId) const {
  return store_->doc(QStringLiteral("businesses/%1/bills/%2").arg(businessId_, billId));
}
backend::DocumentReference BillingFirestoreService::customerRef(const QString& customerId) const {
  return store_->doc(QStringLiteral("businesses/%1/customers/%2").arg(businessId_, customerId));
}
backend::DocumentReference BillingFirestoreService::productRef(const QString& productId) const {
  return store_->doc(QStringLiteral("businesses/%1/products/%2").arg(businessId_, productId));
}
backend::CollectionReference BillingFirestoreService::ledgerRef(const QString& customerId) const {
  return store_->collection(QStringLiteral("businesses/%1/customers/%2/ledger_transactions").arg(businessId_, customerId));
}
backend::DocumentReference BillingFirestoreService::movementRef(const QString& movementId) const {
  return store_->doc(QStringLiteral("businesses/%1/stock_movements/%2").arg(businessId_, movementId));
}

// Works on a copy of the data and adds the ids from the snapshot and the service, so the model
// carries them even when the document body does not.
Bill BillingFirestoreService::billFromDoc(const backend::DocumentSnapshot& snapshot) const {
  ValueMap data = snapshot.data;
  data.insert(QStringLiteral("billId"), snapshot.id);
  data.insert(QStringLiteral("businessId"), businessId_);
  return Bill::fromJson(data);
}

BusinessProfile BillingFirestoreService::businessProfileFromDoc(const backend::DocumentSnapshot& snapshot) const {
  ValueMap data = snapshot.data;
  data.insert(QStringLiteral("businessId"), businessId_);
  return BusinessProfile::fromJson(data);
}

Customer BillingFirestoreService::customerFromDoc(const backend::DocumentSnapshot& snapshot) const {
  ValueMap data = snapshot.data;
  data.insert(QStringLiteral("customerId"), snapshot.id);
  data.insert(QStringLiteral("businessId"), businessId_);
  return Customer::fromJson(data);
}

Product BillingFirestoreService::productFromDoc(const backend::DocumentSnapshot& snapshot) const {
  ValueMap data = snapshot.data;
  data.insert(QStringLiteral("productId"), snapshot.id);
  data.insert(QStringLiteral("businessId"), businessId_);
  // Derived fields are worked out again from the data read and not taken as stored, so later stock
  // changes start from a consistent product.
  return Product::fromJson(data).withDerivedFields();
}

QCoro::Task<BusinessProfile> BillingFirestoreService::getBusinessProfile() {
  const backend::DocumentSnapshot snapshot = co_await store_->doc(QStringLiteral("businesses/") + businessId_).get();
  if (!snapshot.exists) throw AppException(kBillingBusinessNotFound, QStringLiteral("business-not-found"));
  co_return businessProfileFromDoc(snapshot);
}

QCoro::Task<std::optional<Customer>> BillingFirestoreService::getCustomer(QString customerId) {
  const backend::DocumentSnapshot snapshot = co_await customerRef(customerId).get();
  if (!snapshot.exists) co_return std::nullopt;
  co_return customerFromDoc(snapshot);
}

QCoro::Task<InvoiceSettings> BillingFirestoreService::getInvoiceSettings() {
  const backend::DocumentSnapshot settings =
      co_await store_->doc(QStringLiteral("businesses/%1/settings/invoice").arg(businessId_)).get();
  // The profile is read even when settings are stored, because both go into the result. A missing
  // business document therefore makes this call fail with "business-not-found", while missing
  // settings do not.
  const BusinessProfile profile = co_await getBusinessProfile();
  co_return invoiceSettingsForBusiness(settings.exists ? std::optional<ValueMap>(settings.data) : std::nullopt,
                                       profile);
}

QCoro::Task<std::optional<Bill>> BillingFirestoreService::getBill(QString billId) {
  const backend::DocumentSnapshot snapshot = co_await billRef(billId).get();
  if (!snapshot.exists) co_return std::nullopt;
  co_return billFromDoc(snapshot);
}

backend::ListenerRegistration BillingFirestoreService::watchBill(
    QString billId, std::function<void(const std::optional<Bill>&)> onNext,
    std::function<void(std::exception_ptr)> onError) {
  // The listener can fire after this service is gone, so the callback captures a copy of the id
  // instead of this. That is also why the ids are added here by hand and not through billFromDoc.
  const QString businessId = businessId_;
  auto deliver = [businessId, onNext, onError](const backend::DocumentSnapshot& snapshot) {
    std::optional<Bill> bill;
    try {
      if (snapshot.exists) {
        ValueMap data = snapshot.data;
        data.insert(QStringLiteral("billId"), snapshot.id);
        data.insert(QStringLiteral("businessId"), businessId);
        bill = Bill::fromJson(data);
      }
    } catch (...) {
      if (onError) onError(std::current_exception());
      return;
    }
    // Called outside the try block, so an exception thrown by the receiver itself is not reported
    // to onError as an unreadable document. After a reading error the return above skips this
    // call, so the receiver does not mistake a broken bill for a missing one.
    onNext(bill);
  };
  auto fail = [onError](const BackendException& error) {
    if (onError) onError(std::make_exception_ptr(error));
  };
  return billRef(billId).onSnapshot(std::move(deliver), std::move(fail));
}

// The filters shared by pages and searches. With overdueOnly set, a given paymentStatus is
// ignored. The due date is not tested here: getBillsPage adds it to the query, and searchBillsPage
// tests it on the rows.
backend::Query BillingFirestoreService::billsQuery(bool overdueOnly, const std::optional<QString>& paymentStatus) const {
  backend::Query query = store_->collection(QStringLiteral("businesses/%1/bills").arg(businessId_))
                             .where(QStringLiteral("isDeleted"), backend::FilterOp::Equal, false);
  if (overdueOnly) {
    query = query.where(QStringLiteral("paymentStatus"), backend::FilterOp::In,
                        ValueList{QStringLiteral("partial"), QStringLiteral("unpaid")});
  } else if (paymentStatus && !paymentStatus->isEmpty()) {
    query = query.where(QStringLiteral("paymentStatus"), backend::FilterOp::Equal, *paymentStatus);
  }
  return query;
}

BillPage BillingFirestoreService::pageOf(const backend::QuerySnapshot& snapshot,
                                         const std::optional<backend::DocumentSnapshot>& given, int limit) const {
  BillPage page;
  for (const backend::DocumentSnapshot& doc : snapshot.docs) page.bills.push_back(billFromDoc(doc));
  // An empty page hands back the cursor it was given, so a caller that asks again stays at the end
  // and does not start over from the first page.
  page.lastDocument = snapshot.docs.empty() ? given : std::optional<backend::DocumentSnapshot>(snapshot.docs.back());
  // A full page is taken as a sign of more. With 50 bills and a limit of 25 the second page still
  // says so, and the third comes back empty and ends the list.
  page.hasMore = snapshot.size() == limit;
  return page;
}

QCoro::Task<BillPage> BillingFirestoreService::getBillsPage(std::optional<backend::DocumentSnapshot> lastDocument,
                                                             int limit, bool overdueOnly,
                                                             std::optional<QString> paymentStatus,
                                                             InvoiceSortMode sortMode) {
  backend::Query query = billsQuery(overdueOnly, paymentStatus);
  if (overdueOnly) {
    // Firestore expects the field of a range filter to be ordered first, so dueDate leads here.
    // The sort mode is then forced to oldest, which makes createdAt the second key for bills due
    // at the same time and overrides the caller's choice.
    query = query.where(QStringLiteral("dueDate"), backend::FilterOp::LessOrEqual, billingEndOfLocalDay(now()))
                .orderBy(QStringLiteral("dueDate"));
    sortMode = InvoiceSortMode::oldest;
  }
  switch (sortMode) {
    case InvoiceSortMode::newest: query = query.orderBy(QStringLiteral("createdAt"), true); break;
    case InvoiceSortMode::oldest: query = query.orderBy(QStringLiteral("createdAt")); break;
    case InvoiceSortMode::amountHigh: query = query.orderBy(QStringLiteral("grandTotal"), true); break;
    case InvoiceSortMode::amountLow: query = query.orderBy(QStringLiteral("grandTotal")); break;
  }
  query = query.limit(limit);
  // The cursor only fits a query with the same filters and order. A caller that changes either has
  // to start again without one.
  if (lastDocument) query = query.startAfter(*lastDocument);
  const backend::QuerySnapshot snapshot = co_await query.get();
  co_return pageOf(snapshot, lastDocument, limit);
}

QString BillingFirestoreService::searchFieldFor(const QString& text) {
  // One to twelve letters, an optional hyphen, then a digit. "INV-12" and "inv12" are searched as
  // invoice numbers, "Ravi 98" fails on the space and is searched by the phone digits 98, and
  // "INV" alone is searched as a name.
  static const QRegularExpression invoicePattern(QStringLiteral("^[A-Za-z]{1,12}-?\\d"));
  const QString trimmed = text.trimmed();
  if (invoicePattern.match(trimmed).hasMatch()) return QStringLiteral("invoiceNumberSearch");
  if (!billingDigitsOf(trimmed).isEmpty()) return QStringLiteral("customerPhoneSearch");
  return QStringLiteral("customerNameSearch");
}

// Has to be given the field chosen by searchFieldFor, since phone numbers are compared by digits
// alone and the other two fields by the normalised text.
QString BillingFirestoreService::searchValueFor(const QString& text, const QString& field) {
  if (field == QLatin1String("customerPhoneSearch")) return billingDigitsOf(text);
  return Bill::normalizeSearch(text).value_or(QString());
}

QCoro::Task<BillPage> BillingFirestoreService::searchBillsPage(std::optional<backend::DocumentSnapshot> lastDocument,
                                                                bool overdueOnly, std::optional<QString> paymentStatus,
                                                                QString text, InvoiceSortMode sortMode) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    BillPage plain = co_await getBillsPage(std::move(lastDocument), kSearchPageSize, overdueOnly,
                                           std::move(paymentStatus), sortMode);
    co_return plain;
  }
  const QString field = searchFieldFor(trimmed);
  const QString value = searchValueFor(trimmed, field);
  // The two bounds make a prefix search: U+F8FF sorts after ordinary letters and digits, so "ram"
  // finds "ramesh" but not "ravi". Rows come in the order of the searched field, and sortMode has
  // an effect only for a blank text.
  backend::Query query = billsQuery(overdueOnly, paymentStatus)
                             .orderBy(field)
                             .startAt(ValueList{value})
                             .endAt(ValueList{value + QChar(0xF8FF)})
                             .limit(kSearchPageSize);
  if (lastDocument) query = query.startAfter(*lastDocument);
  const backend::QuerySnapshot snapshot = co_await query.get();
  BillPage page = pageOf(snapshot, lastDocument, kSearchPageSize);
  // The query's range is already spent on the search field, so the due date is tested on the
  // fetched rows. The cursor and hasMore were set before this, so a page may hold fewer than 25
  // bills, or none, and still have more to follow.
  if (overdueOnly) {
    const QDate today = now().toLocal().date();
    std::vector<Bill> kept;
    for (Bill& bill : page.bills) {
      if (bill.dueDate && bill.dueAmount > 0 && bill.dueDate->toLocal().date() <= today) kept.push_back(std::move(bill));
    }
    page.bills = std::move(kept);
  }
  co_return page;
}

// Only adds writes to the transaction, so the caller must have finished its reads and must pass
// the product as read in that same transaction. The movement and the product's new stock commit
// together or not at all.
Product BillingFirestoreService::writeStockChange(backend::Transaction& tx, const backend::DocumentReference& ref,
                                                  const Product& product, std::int64_t quantity, const QString& type,
                                                  const QString& billId, const QString& notes, const DateTime& at) {
  StockMovement movement;
  movement.movementId = newUuid();
  movement.businessId = businessId_;
  movement.productId = product.productId;
  movement.type = type;
  movement.quantity = quantity;
  movement.previousStock = product.currentStock;
  // The stock after the change, kept beside the stock before it. From 12, a quantity of 3 gives 15
  // for an inward type and 9 for the others. No lower limit is applied here.
  movement.newStock = StockMovementTypes::isInward(type) ? product.currentStock + quantity : product.currentStock - quantity;
  movement.referenceId = billId;
  movement.referenceType = QStringLiteral("bill");
  movement.notes = notes;
  movement.createdBy = userId_;
  movement.createdAt = at;
  tx.set(movementRef(movement.movementId), movement.toJson());

  Product updated = product;
  updated.currentStock = movement.newStock;
  updated.version = product.version + 1;
  updated.updatedAt = at;
  updated.updatedBy = userId_;
  // Run after currentStock is set, because the low-stock flag and the stock value written below
  // depend on the new figure.
  updated = updated.withDerivedFields();
  // Only the fields a stock change touches are merged, so the name, prices and other details of
  // the product document stay as they are.
  tx.set(ref,
         ValueMap{{QStringLiteral("currentStock"), updated.currentStock},
                  {QStringLiteral("isLowStock"), updated.isLowStock},
                  {QStringLiteral("stockValue"), updated.stockValue},
                  {QStringLiteral("version"), updated.version},
                  {QStringLiteral("updatedAt"), at.toTimestamp()},
                  {QStringLiteral("updatedBy"), userId_}},
         backend::SetOptions::mergeAll());
  // Given the product both before and after the change, and placed in the same transaction so that
  // its writes commit with the stock.
  marketplace_listing::writeInTransaction(tx, ref, product, updated);
  return updated;
}

// The product is taken by value so that the coroutine owns it while suspended. Callers run this
// after the commit, when an exception could no longer undo the change.
QCoro::Task<void> BillingFirestoreService::notifyStockChangeSafely(Product product) {
  if (!notifications_) co_return;
  try {
    co_await notifications_->handleProductStockSnapshot(std::move(product));
  } catch (...) {
    // A low-stock notice never fails the change that caused it.
  }
}

}  // namespace zk
