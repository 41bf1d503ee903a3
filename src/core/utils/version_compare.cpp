/*
 * Reads each version text into a list of numbers and compares the two lists from the left. The
 * first differing part decides, so 1.10.0 ranks above 1.9.9 because 10 is greater than 9.
 */
#include "core/utils/version_compare.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace zk {

namespace {

std::optional<std::vector<std::int64_t>> parseVersion(const QString& text) {
  QString core = text.trimmed();
  // "1.4.2-beta+45" is cut to "1.4.2-beta" here and to "1.4.2" by the next line.
  if (const qsizetype build = core.indexOf(QLatin1Char('+')); build >= 0) core.truncate(build);
  if (const qsizetype label = core.indexOf(QLatin1Char('-')); label >= 0) core.truncate(label);
  if (core.isEmpty()) return std::nullopt;
  std::vector<std::int64_t> parts;
  for (const QString& rawPart : core.split(QLatin1Char('.'))) {
    const QString part = rawPart.trimmed();
    qsizetype digits = 0;
    // Only a part's leading digits count: "3rc1" gives 3, while "v1" or an empty part, as in
    // "1..2", makes the whole version unreadable.
    while (digits < part.size() && part.at(digits) >= QLatin1Char('0') &&
           part.at(digits) <= QLatin1Char('9'))
      ++digits;
    if (digits == 0) return std::nullopt;
    bool ok = false;
    const qlonglong value = part.left(digits).toLongLong(&ok);
    parts.push_back(ok ? value : 0);
  }
  return parts;
}

}  // namespace

int compareAppVersions(const QString& a, const QString& b) {
  const auto left = parseVersion(a);
  const auto right = parseVersion(b);
  if (!left || !right) return 0;
  const size_t length = std::max(left->size(), right->size());
  for (size_t i = 0; i < length; ++i) {
    // The shorter list is padded with zeros, so "1.2" equals "1.2.0" and is lower than "1.2.1".
    const std::int64_t x = i < left->size() ? (*left)[i] : 0;
    const std::int64_t y = i < right->size() ? (*right)[i] : 0;
    if (x < y) return -1;
    if (x > y) return 1;
  }
  return 0;
}

bool isAppVersionLowerThan(const QString& a, const QString& b) {
  return compareAppVersions(a, b) < 0;
}

}  // namespace zk
