// The invoice number rule: PREFIX-YEAR-SERIAL, one series per calendar year
// (UTC) kept in businesses/{businessId}/bill_counters/main.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/value/value.h"

namespace zk {

// The prefix trimmed and upper-cased, or "ZK" when that is blank.
QString normalizedInvoicePrefix(const QString& prefix);

// The normalised prefix, "-", the year, "-" and the serial left-padded with
// "0" to six digits (longer serials are kept whole): (" zk ", 2026, 42) gives
// "ZK-2026-000042".
QString formatInvoiceNumber(const QString& prefix, int year, std::int64_t serial);

// The last serial issued in year according to the counter document's data
// (none when the document is missing): 0 for a missing document or another
// (or absent) financialYear; else currentNumber when it is a whole number of
// 0 or more. Anything else throws AppException "invoice-counter-failure".
std::int64_t currentCounterNumber(const std::optional<ValueMap>& counter, const QString& year);

}  // namespace zk
