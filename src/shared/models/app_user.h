// The document of a signed-in person, users/{uid}.
#pragma once

#include <QString>

#include <optional>

#include "platform/value/value.h"
#include "shared/models/date_time.h"

namespace zk {

struct AppUser {
  QString uid;
  std::optional<QString> email;
  std::optional<QString> displayName;
  std::optional<QString> photoUrl;
  std::optional<QString> phone;
  bool isBusinessProfileCompleted = false;
  std::optional<QString> activeBusinessId;
  DateTime createdAt;
  DateTime updatedAt;

  // Other keys of the user document are ignored. Throws ModelReadError.
  static AppUser fromJson(const ValueMap& map);
  // All nine keys, nulls included.
  ValueMap toJson() const;
  QString toString() const;
  friend bool operator==(const AppUser&, const AppUser&) = default;
};

}  // namespace zk
