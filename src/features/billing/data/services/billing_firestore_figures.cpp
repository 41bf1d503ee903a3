// The dashboard's running totals kept by the bill transactions.
#include "features/billing/data/services/billing_firestore_service.h"

namespace zk {

// Turns a stored bill and its pending changes into the states the dashboard totals need, then
// reads those totals through the caller's transaction. Nothing is written here; the caller gets
// the change to write once its reads are done.
QCoro::Task<DashboardFiguresChange> BillingFirestoreService::readBillUpdateFigures(
    backend::Transaction& tx, const backend::DocumentSnapshot& stored, const ValueMap& changes) {
  DashboardFiguresChange::BillStates bills{DashboardFiguresChange::updateOf(stored.data, changes)};
  QCoro::Task<DashboardFiguresChange> reading = DashboardFiguresChange::read(tx, store_.get(), businessId_, std::move(bills));
  DashboardFiguresChange change = co_await reading;
  co_return change;
}

}  // namespace zk
