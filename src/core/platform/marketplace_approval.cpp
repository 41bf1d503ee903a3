/*
 * Writes the approval or rejection of a business for the marketplace, and lists the businesses
 * still waiting for one. A decision goes through one transaction that reads the business, its
 * marketplace card and its settings, then merges the result into those that exist, so the copies
 * of the status change together. The list is a query for the pending approvalStatus, the field a
 * decision overwrites, so a decided business drops out of it.
 */
#include "core/platform/marketplace_approval.h"

#include <algorithm>

#include "platform/async/clock.h"
#include "shared/models/marketplace_settings.h"

namespace zk {

QCoro::Task<bool> writeMarketplaceApproval(std::shared_ptr<backend::DocumentStore> store, QString businessId,
                                           bool approved, QString rejectionReason) {
  // Taken once, outside the transaction body, so all stamps of one decision are equal.
  const Timestamp now = defaultClock().nowTimestamp();
  const backend::DocumentReference businessRef = store->doc(QStringLiteral("businesses/") + businessId);
  const backend::DocumentReference cardRef = store->doc(QStringLiteral("marketplace_businesses/") + businessId);
  const backend::DocumentReference settingsRef =
      store->doc(QStringLiteral("businesses/") + businessId + QStringLiteral("/marketplace_settings/main"));
  const QString status = approved ? MarketplaceApprovalStatuses::approved : MarketplaceApprovalStatuses::rejected;

  // Not a coroutine itself: the body, which keeps the store alive, is held
  // by the transaction's own frame.
  auto body = [=, keep = store](backend::Transaction& tx) -> QCoro::Task<bool> {
    const backend::DocumentSnapshot business = co_await tx.get(businessRef);
    const backend::DocumentSnapshot card = co_await tx.get(cardRef);
    const backend::DocumentSnapshot settings = co_await tx.get(settingsRef);
    // Without a business nothing is written and the caller gets false; a missing card or missing
    // settings are just passed over.
    if (!business.exists) co_return false;
    const Value& active = business.data.value(QStringLiteral("isActive"));
    const Value& deleted = business.data.value(QStringLiteral("isDeleted"));
    // Only a stored false in isActive or a stored true in isDeleted makes it not live; missing
    // fields or other types count as live.
    const bool live = !(active.isBool() && !active.toBool()) && !(deleted.isBool() && deleted.toBool());
    const Value& storedVersion = business.data.value(QStringLiteral("version"));
    // A missing or non-integer version counts as 1, so this write stores 2; a stored 7 becomes 8.
    const std::int64_t version = storedVersion.isInt() ? storedVersion.toInt() : 1;

    ValueMap businessKeys{{QStringLiteral("approvalStatus"), status},
                          {QStringLiteral("marketplaceVisible"), approved},
                          {QStringLiteral("marketplaceUpdatedAt"), now},
                          {QStringLiteral("updatedAt"), now},
                          {QStringLiteral("version"), version + 1}};
    if (approved) {
      businessKeys.insert(QStringLiteral("approvedAt"), now);
    } else {
      businessKeys.insert(QStringLiteral("rejectedAt"), now);
      businessKeys.insert(QStringLiteral("rejectionReason"), rejectionReason.trimmed());
    }
    tx.set(businessRef, std::move(businessKeys), backend::SetOptions::mergeAll());

    // What the settings say of taking orders, once approved and visible.
    bool acceptOrders = approved && live;
    // Settings outrank the card even when they lack acceptOrders, and a missing value means yes.
    // Approving a live business with acceptOrders false in the settings and true on the card gives
    // false.
    if (settings.exists) {
      const Value& accept = settings.data.value(QStringLiteral("acceptOrders"));
      acceptOrders = acceptOrders && !(accept.isBool() && !accept.toBool());
    } else if (card.exists) {
      const Value& accept = card.data.value(QStringLiteral("acceptOrders"));
      acceptOrders = acceptOrders && !(accept.isBool() && !accept.toBool());
    }
    if (card.exists) {
      // Visibility here also needs a live business, unlike in the other two documents. Approving
      // one whose isActive is false stores marketplaceVisible true there but false on the card,
      // with acceptOrders false.
      ValueMap cardKeys{{QStringLiteral("approvalStatus"), status},
                        {QStringLiteral("marketplaceVisible"), approved && live},
                        {QStringLiteral("acceptOrders"), acceptOrders},
                        {QStringLiteral("updatedAt"), now}};
      tx.set(cardRef, std::move(cardKeys), backend::SetOptions::mergeAll());
    }
    if (settings.exists) {
      ValueMap settingsKeys{{QStringLiteral("approvalStatus"), status},
                            {QStringLiteral("marketplaceVisible"), approved},
                            {QStringLiteral("updatedAt"), now}};
      tx.set(settingsRef, std::move(settingsKeys), backend::SetOptions::mergeAll());
    }
    co_return true;
  };
  return store->runTransaction(std::move(body));
}

QCoro::Task<std::vector<PendingMarketplaceApproval>> readPendingMarketplaceApprovals(
    std::shared_ptr<backend::DocumentStore> store) {
  const backend::Query pending = store->collection(QStringLiteral("businesses"))
                                     .where(QStringLiteral("approvalStatus"), "==", MarketplaceApprovalStatuses::pending);
  QCoro::Task<backend::QuerySnapshot> reading = pending.get();
  const backend::QuerySnapshot found = co_await reading;
  std::vector<PendingMarketplaceApproval> out;
  for (const backend::DocumentSnapshot& doc : found.docs) {
    const auto text = [&doc](const char* key) {
      const Value& v = doc.data.value(QLatin1String(key));
      return v.isString() ? v.toString().trimmed() : QString();
    };
    out.push_back({doc.id, text("businessName"), text("gstNumber"),
                   doc.data.value(QStringLiteral("approvalRequestedAt")).toDateTime()});
  }
  // Oldest request first, those without a valid date last: 3 May, none, 1 May becomes 1 May, 3
  // May, none. Validity is compared first so that the order stays consistent, and the stable sort
  // keeps the query's order among equals.
  std::stable_sort(out.begin(), out.end(), [](const PendingMarketplaceApproval& a, const PendingMarketplaceApproval& b) {
    if (a.requestedAt.isValid() != b.requestedAt.isValid()) return a.requestedAt.isValid();
    return a.requestedAt < b.requestedAt;
  });
  co_return out;
}

}  // namespace zk
