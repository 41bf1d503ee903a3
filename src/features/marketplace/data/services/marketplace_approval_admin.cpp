/*
 * Opens the backend data folder directly, hands the approval change to writeMarketplaceApproval
 * and turns its "not found" answer into an exception.
 */
#include "features/marketplace/data/services/marketplace_approval_admin.h"

#include "core/platform/marketplace_approval.h"
#include "platform/backend/embedded_document_store.h"
#include "shared/models/app_exception.h"

namespace zk {

QCoro::Task<void> MarketplaceApprovalAdmin::setApproval(QString backendDataFolder, QString businessId, bool approved,
                                                        QString rejectionReason) {
  // The id becomes one segment of a document path; "a/b" would address a different, deeper path,
  // so a slash is refused like an empty id.
  if (businessId.isEmpty() || businessId.contains(QLatin1Char('/')))
    throw AppException(QStringLiteral("Business id is required."), QStringLiteral("missing-business-context"));
  backend::EmbeddedDocumentStore::Options options;
  options.dataFolder = backendDataFolder;
  options.uncheckedAdminAccess = true;
  auto store = std::make_shared<backend::EmbeddedDocumentStore>(std::move(options));

  // The store is moved into the call, so this function keeps no handle on the folder of its own.
  QCoro::Task<bool> written =
      writeMarketplaceApproval(std::move(store), std::move(businessId), approved, std::move(rejectionReason));
  const bool found = co_await written;
  if (!found) throw AppException(QStringLiteral("Business profile was not found."), QStringLiteral("business-not-found"));
}

}  // namespace zk
