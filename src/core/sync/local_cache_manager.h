// The one entry to the local mirror of backend documents and to the drafts,
// bound to one business and one user. Every read and every lookup before a
// write keeps to the scope rule and the preferred row; every document written
// into the mirror passes the conflict rule; deletions arrive as tombstones.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "core/sync/local_page_cursor.h"
#include "platform/localdb/subscription.h"
#include "shared/models/bill.h"
#include "shared/models/business_profile.h"
#include "shared/models/customer.h"
#include "shared/models/date_time.h"
#include "shared/models/marketplace_business.h"
#include "shared/models/marketplace_product.h"
#include "shared/models/order.h"
#include "shared/models/product.h"

namespace zk {

namespace localdb {
class Database;
}
class LocalDatabaseService;

class LocalCacheManager {
 public:
  // Limits.
  static constexpr int maxBillsPerWrite = 500;
  static constexpr int maxLiveBillsKept = 1000;
  static constexpr int maxBillsListed = 500;
  static constexpr int defaultPageSize = 20;
  static constexpr int maxProductsListed = 1000;
  static constexpr int maxProductSearchResults = 30;
  static constexpr int maxOrdersPerWrite = 100;
  static constexpr int maxOrdersListed = 100;
  static constexpr int maxMarketplaceProductsPerWrite = 250;
  static constexpr int maxMarketplaceProductsListed = 250;
  static constexpr int maxMarketplaceCardsPerWrite = 100;
  static constexpr int maxMarketplaceCardsListed = 100;

  template <typename T>
  using ListCallback = std::function<void(const std::vector<T>&)>;
  using ErrorCallback = std::function<void(std::exception_ptr)>;

  // The manager checks neither id; with an empty user id it sees and writes
  // shared rows only.
  LocalCacheManager(LocalDatabaseService& database, QString businessId, QString ownerUserId);

  const QString& businessId() const { return businessId_; }
  const QString& ownerUserId() const { return ownerUserId_; }

  // ---- bills

  QCoro::Task<> upsertBill(Bill bill);
  // The first 500 bills; of one bill given twice, the copy the conflict rule
  // prefers. Keeps at most 1000 live bills of the business afterwards.
  QCoro::Task<> cacheBills(std::vector<Bill> bills);
  // Lands unless the cached row already holds a higher version.
  QCoro::Task<> markBillDeleted(QString billId, DateTime deletedAt, DateTime updatedAt, std::int64_t version);
  // Every row of the bill in the business, of any owner.
  QCoro::Task<> removeCachedBill(QString billId);
  QCoro::Task<std::optional<Bill>> getCachedBill(QString billId);
  // Newest first, at most 500.
  QCoro::Task<std::vector<Bill>> getCachedBills();
  // getCachedBills at once and after every commit to the bill collection,
  // until the subscription goes. A failing read goes to onError.
  localdb::Subscription watchCachedRecentBills(ListCallback<Bill> onData, ErrorCallback onError = {});
  // The latest bills made: newest created first, ties by bill id, at most
  // `limit`; with finalizedOnly, finalised bills alone. Every mirrored bill
  // counts, however long ago it last changed, and only those returned are
  // decoded.
  QCoro::Task<std::vector<Bill>> getCachedNewestBills(int limit, bool finalizedOnly = false);
  // getCachedNewestBills at once and after every commit to the bill collection.
  localdb::Subscription watchCachedNewestBills(int limit, ListCallback<Bill> onData, ErrorCallback onError = {});
  // Sort modes "newest" (default), "oldest", "amountHigh", "amountLow"; the
  // overdue-only flag forces "oldest". A page size of 0 or less means 20.
  QCoro::Task<LocalPage<Bill>> getCachedBillsPage(std::optional<LocalPageCursor> cursor, int pageSize,
                                                  bool overdueOnly, std::optional<QString> paymentStatus,
                                                  QString sortMode,
                                                  std::optional<QString> searchQuery = std::nullopt);

  // ---- products

  QCoro::Task<> cacheProducts(std::vector<Product> products);
  QCoro::Task<> markProductDeleted(QString productId, DateTime updatedAt, std::int64_t version,
                                   std::optional<DateTime> deletedAt = std::nullopt);
  QCoro::Task<> removeCachedProduct(QString productId);
  // Active or not.
  QCoro::Task<std::optional<Product>> getCachedProduct(QString productId);
  // Active products, newest first, at most 1000.
  QCoro::Task<std::vector<Product>> getCachedProducts();
  // Active products whose name, barcode, SKU or brand holds the text (any
  // case), newest first, at most 30; a blank text gives getCachedProducts.
  QCoro::Task<std::vector<Product>> searchCachedProducts(QString query);
  // The first active product, in list order, whose barcode is exactly the
  // text (no trimming, case-sensitive); none for an empty text. Every
  // mirrored product is looked at, not only the first search hits.
  QCoro::Task<std::optional<Product>> findCachedProductByBarcode(QString barcode);
  localdb::Subscription watchCachedProducts(ListCallback<Product> onData, ErrorCallback onError = {});

  // ---- customers and their ledger summaries

  QCoro::Task<> upsertCustomerCache(Customer customer);
  QCoro::Task<> markCustomerDeleted(QString customerId, DateTime deletedAt, DateTime updatedAt,
                                    std::int64_t version);
  QCoro::Task<> removeCachedCustomer(QString customerId);
  // Active customers in name order.
  QCoro::Task<std::vector<Customer>> getCachedCustomers();
  localdb::Subscription watchCachedCustomers(ListCallback<Customer> onData, ErrorCallback onError = {});
  QCoro::Task<bool> hasCachedCustomerRowsForSync();
  QCoro::Task<> upsertCustomerLedgerSummary(QString customerId, std::optional<DateTime> lastTransactionAt,
                                            DateTime updatedAt, std::int64_t version, double currentDueAmount,
                                            double totalCredit, double totalDebit);
  QCoro::Task<> markCustomerLedgerSummaryDeleted(QString customerId, DateTime deletedAt, DateTime updatedAt,
                                                 std::int64_t version);
  // The user's own and shared summary rows; other users' rows stay.
  QCoro::Task<> removeCachedCustomerLedgerSummary(QString customerId);

  // ---- business profile

  QCoro::Task<std::optional<BusinessProfile>> getCachedBusinessProfile();
  QCoro::Task<> upsertBusinessProfileCache(BusinessProfile profile);

  // ---- orders

  // The first 100 orders, cached for the manager's business.
  QCoro::Task<> cacheOrders(std::vector<Order> orders);
  QCoro::Task<> markOrderDeleted(QString orderId, DateTime deletedAt, DateTime updatedAt, std::int64_t version);
  QCoro::Task<std::optional<Order>> getCachedOrder(QString orderId);
  // Latest updated first, at most 100.
  QCoro::Task<std::vector<Order>> getCachedOrders();
  // The offline order list: viewType "retailer" keeps the orders the business
  // placed, any other the orders it received.
  QCoro::Task<LocalPage<Order>> getCachedOrdersPage(std::optional<LocalPageCursor> cursor,
                                                    std::optional<DateTime> fromDate, int pageSize,
                                                    std::optional<QString> paymentStatus,
                                                    std::optional<QString> viewType,
                                                    std::optional<QString> searchQuery,
                                                    std::optional<QString> status);
  localdb::Subscription watchCachedRecentOrders(ListCallback<Order> onData, ErrorCallback onError = {});

  // ---- drafts (kept under the manager's business, whoever saved them)

  QCoro::Task<> saveBillDraft(Bill bill);
  QCoro::Task<std::optional<Bill>> getBillDraft(QString billId);
  // Latest updated first.
  QCoro::Task<std::vector<Bill>> getBillDrafts();
  QCoro::Task<> deleteBillDraft(QString billId);
  QCoro::Task<> saveOrderDraft(Order order);
  QCoro::Task<std::optional<Order>> getOrderDraft(QString orderId);
  QCoro::Task<std::vector<Order>> getOrderDrafts();
  QCoro::Task<> deleteOrderDraft(QString orderId);

  // Deletes the business's downloaded rows of every user; drafts, the queue,
  // meta rows and other businesses stay.
  QCoro::Task<> clearDownloadedCache();

  // ---- marketplace (the manager's business is the browsing business)

  // The first 250; products of another seller are skipped.
  QCoro::Task<> cacheMarketplaceProducts(std::vector<MarketplaceProduct> products, QString sellerBusinessId);
  QCoro::Task<LocalPage<MarketplaceProduct>> getCachedMarketplaceProductsPage(std::optional<QString> category,
                                                                              QString sellerBusinessId);
  QCoro::Task<std::vector<MarketplaceProduct>> getCachedMarketplaceProducts(
      QString sellerBusinessId, std::optional<QString> category = std::nullopt);
  localdb::Subscription watchCachedMarketplaceProducts(std::optional<QString> category, QString sellerBusinessId,
                                                       ListCallback<MarketplaceProduct> onData,
                                                       ErrorCallback onError = {});
  QCoro::Task<> markMarketplaceProductDeleted(QString productId, QString sellerBusinessId, DateTime time);
  QCoro::Task<QStringList> getCachedMarketplaceProductCategories(QString sellerBusinessId);
  QCoro::Task<> cacheMarketplaceBusinesses(std::vector<MarketplaceBusiness> cards);
  // Visible cards, latest updated first: those matching the category and the
  // city (any case), at most 100.
  QCoro::Task<std::vector<MarketplaceBusiness>> getCachedMarketplaceBusinesses(
      QString category, std::optional<QString> city = std::nullopt);
  QCoro::Task<std::optional<MarketplaceBusiness>> getCachedMarketplaceBusinessById(QString businessId);

 private:
  std::shared_ptr<localdb::Database> db() const;
  QString ownerForWrite() const { return ownerUserId_.trimmed(); }
  template <typename T, typename Read>
  localdb::Subscription watchCollection(const QString& collection, Read read, ListCallback<T> onData,
                                        ErrorCallback onError) const;

  // Synchronous reads, shared by the tasks and the watch streams.
  std::vector<Bill> readCachedBills(localdb::Database& db) const;
  std::vector<Bill> readNewestBills(localdb::Database& db, int limit, bool finalizedOnly) const;
  std::vector<Product> readCachedProducts(localdb::Database& db, int limit) const;
  std::vector<Customer> readCachedCustomers(localdb::Database& db) const;
  std::vector<Order> readCachedOrders(localdb::Database& db) const;
  std::vector<MarketplaceProduct> readCachedMarketplaceProducts(localdb::Database& db, const QString& seller,
                                                                const std::optional<QString>& category,
                                                                int limit) const;
  void pruneStoredBillCache(localdb::Database& db) const;
  // The bill page read through the sorted indexes; none when the page needs
  // the full scan (a search text, a user id with blanks around it).
  std::optional<LocalPage<Bill>> indexedBillsPage(localdb::Database& db, const std::optional<LocalPageCursor>& cursor,
                                                  int pageSize, bool overdueOnly,
                                                  const std::optional<QString>& paymentStatus,
                                                  const QString& mode) const;
  bool isBillOverdueForCache(double dueAmount, const QString& paymentStatus,
                             const std::optional<DateTime>& dueDate) const;

  LocalDatabaseService* database_;
  QString businessId_;
  QString ownerUserId_;
};

// What the provider of the screens' manager reads of the account session.
struct LocalCacheSessionView {
  // 0 only in the initial state, before anything happened to the session.
  std::int64_t generation = 0;
  // The ready scope's user id and active business id.
  std::optional<QString> userId;
  std::optional<QString> businessId;
};

// The manager of the current account scope. Before the session has done
// anything it falls back to the ids kept in the key-value store
// ("activeBusinessId", "currentUserId"). Throws AppException
// "missing-business-context" without a business id.
LocalCacheManager buildLocalCacheManager(LocalDatabaseService& database, const LocalCacheSessionView& session,
                                         const std::function<std::optional<QString>(const QString&)>& readString);

}  // namespace zk
