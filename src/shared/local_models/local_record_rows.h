// The collections of the records made on the device (bill and order drafts,
// app meta rows, sync queue items) and their rows in the local database.
#pragma once

#include <QString>

#include "platform/localdb/query.h"
#include "platform/localdb/schema.h"
#include "shared/local_models/local_app_meta.h"
#include "shared/local_models/local_bill_draft.h"
#include "shared/local_models/local_order_draft.h"
#include "shared/local_models/sync_queue_item.h"

namespace zk::localrecords {

inline const QString billDraftCollection = QStringLiteral("LocalBillDraft");
inline const QString orderDraftCollection = QStringLiteral("LocalOrderDraft");
inline const QString syncQueueCollection = QStringLiteral("SyncQueueItem");
inline const QString appMetaCollection = QStringLiteral("LocalAppMeta");

const localdb::CollectionSchema& billDraftSchema();
const localdb::CollectionSchema& orderDraftSchema();
const localdb::CollectionSchema& syncQueueSchema();
const localdb::CollectionSchema& appMetaSchema();

localdb::Row toRow(const LocalBillDraft& draft);
localdb::Row toRow(const LocalOrderDraft& draft);
localdb::Row toRow(const LocalAppMeta& meta);
// Stores canRetry, computed now, beside the item's fields.
localdb::Row toRow(const SyncQueueItem& item);

LocalBillDraft billDraftFromRow(const localdb::Row& row);
LocalOrderDraft orderDraftFromRow(const localdb::Row& row);
LocalAppMeta appMetaFromRow(const localdb::Row& row);
SyncQueueItem syncQueueItemFromRow(const localdb::Row& row);

}  // namespace zk::localrecords
