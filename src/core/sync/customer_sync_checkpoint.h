// How far the customer batch sync got: the update time and id of the last
// customer document applied, kept as compact JSON in the key-value store.
#pragma once

#include <QString>

#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct CustomerSyncCheckpoint {
  DateTime updatedAt;  // UTC
  QString documentId;  // trimmed, never empty

  // {"updatedAt":"2024-05-01T04:45:30.250Z","documentId":"c1"}; microseconds
  // appear only when they are not zero.
  QString toJsonString() const;
  // None for absent or blank text, text that is not a JSON object, members
  // that are not texts, a date that does not parse or a blank id.
  static std::optional<CustomerSyncCheckpoint> fromJsonString(const std::optional<QString>& text);

  friend bool operator==(const CustomerSyncCheckpoint&, const CustomerSyncCheckpoint&) = default;
};

// One document of a customer page as the caching step receives it.
struct CustomerSyncBatchDocument {
  QString customerId;
  ValueMap data;
};

}  // namespace zk
