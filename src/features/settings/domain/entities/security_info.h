// What the security screens show of the signed-in account and its active
// business.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zk {

struct SecurityInfo {
  std::optional<QString> email;
  std::optional<QString> displayName;
  std::optional<QString> photoUrl;
  std::optional<QDateTime> lastSignInAt;
  std::optional<QDateTime> accountCreatedAt;
  std::optional<QString> activeBusinessId;
  std::optional<QString> businessName;
  std::optional<QString> businessType;

  friend bool operator==(const SecurityInfo&, const SecurityInfo&) = default;
};

}  // namespace zk
