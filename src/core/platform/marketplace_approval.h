// Granting or refusing a wholesaler's marketplace approval: the operator's
// step, never the program's. One piece of code for both places an operator
// runs it: over a backend data folder (MarketplaceApprovalAdmin) and on the
// shared server's own database (zorvikavro-server approve / reject).
#pragma once

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

#include "platform/backend/document_store.h"

namespace zk {

// In one transaction over store, which must act past the access rules:
//  - businesses/{businessId}: approvalStatus "approved" with approvedAt, or
//    "rejected" with rejectedAt and rejectionReason; marketplaceVisible
//    (true when approved), marketplaceUpdatedAt, updatedAt, version + 1;
//  - its card marketplace_businesses/{businessId}, when there is one:
//    approvalStatus, marketplaceVisible (approved and the business active),
//    acceptOrders (the settings' canAcceptOrders), updatedAt;
//  - its businesses/{businessId}/marketplace_settings/main, when there is
//    one: approvalStatus, marketplaceVisible, updatedAt.
// False, with nothing written, when there is no such business.
QCoro::Task<bool> writeMarketplaceApproval(std::shared_ptr<backend::DocumentStore> store, QString businessId,
                                           bool approved, QString rejectionReason);

// A business waiting for the operator's answer: what the operator needs to
// recognise it and the full id the commands take.
struct PendingMarketplaceApproval {
  QString businessId;
  QString businessName;
  QString gstNumber;     // empty when the business gave none
  QDateTime requestedAt;  // UTC; invalid when the request carries no time
};

// Every business whose approvalStatus is "pending", the longest waiting
// first (those without a time last), read from store past the access rules.
QCoro::Task<std::vector<PendingMarketplaceApproval>> readPendingMarketplaceApprovals(
    std::shared_ptr<backend::DocumentStore> store);

}  // namespace zk
