// The operator's step that grants or refuses a wholesaler's marketplace
// approval. The program itself only ever asks for approval ("pending"); the
// access rules refuse any other change of the status from inside it. This
// runs outside the program, on the machine that holds the backend data
// folder, and skips the access rules.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class MarketplaceApprovalAdmin {
 public:
  // In one transaction over the backend data folder:
  //  - businesses/{businessId}: approvalStatus "approved" with approvedAt, or
  //    "rejected" with rejectedAt and rejectionReason; marketplaceVisible
  //    (true when approved), marketplaceUpdatedAt, updatedAt, version + 1;
  //  - its card marketplace_businesses/{businessId}, when there is one:
  //    approvalStatus, marketplaceVisible (approved and the business active),
  //    acceptOrders (the settings' canAcceptOrders), updatedAt;
  //  - its businesses/{businessId}/marketplace_settings/main, when there is
  //    one: approvalStatus, marketplaceVisible, updatedAt.
  // Throws AppException "business-not-found" for a missing business.
  static QCoro::Task<void> setApproval(QString backendDataFolder, QString businessId, bool approved,
                                       QString rejectionReason = {});
};

}  // namespace zk
