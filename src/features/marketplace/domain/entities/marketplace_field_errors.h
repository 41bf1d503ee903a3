// Field key -> message, in the order the keys were first entered: the field
// errors and warnings of the seller's forms.
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zk {

class MarketplaceFieldErrors {
 public:
  // Enters the message unless the key already has one.
  void add(const QString& key, const QString& message) {
    if (!contains(key)) entries_.emplace_back(key, message);
  }
  std::optional<QString> message(const QString& key) const {
    for (const auto& [k, m] : entries_)
      if (k == key) return m;
    return std::nullopt;
  }
  bool contains(const QString& key) const { return message(key).has_value(); }
  bool empty() const { return entries_.empty(); }
  std::optional<QString> firstMessage() const {
    if (entries_.empty()) return std::nullopt;
    return entries_.front().second;
  }
  const std::vector<std::pair<QString, QString>>& entries() const { return entries_; }
  friend bool operator==(const MarketplaceFieldErrors&, const MarketplaceFieldErrors&) = default;

 private:
  std::vector<std::pair<QString, QString>> entries_;
};

}  // namespace zk
