// Granting or refusing a wholesaler's marketplace approval: the operator's
// step, never the program's. One piece of code for both places an operator
// runs it: over a backend data folder (MarketplaceApprovalAdmin) and on the
// shared server's own database (zorvikavro-server approve / reject).
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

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

}  // namespace zk
