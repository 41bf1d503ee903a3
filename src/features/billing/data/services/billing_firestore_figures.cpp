// The dashboard's running totals kept by the bill transactions.
#include "features/billing/data/services/billing_firestore_service.h"

namespace zk {

QCoro::Task<DashboardFiguresChange> BillingFirestoreService::readBillUpdateFigures(
    backend::Transaction& tx, const backend::DocumentSnapshot& stored, const ValueMap& changes) {
  ValueMap updated = stored.data;
  for (const auto& [field, value] : changes) updated.insert(field, value);
  const std::optional<ValueMap> before(stored.data);
  const std::optional<ValueMap> after(std::move(updated));
  DashboardFiguresChange change = co_await DashboardFiguresChange::read(tx, store_.get(), businessId_, before, after);
  co_return change;
}

}  // namespace zk
