// Values turned into the texts printed on invoices.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "shared/models/date_time.h"

namespace zk {

class PdfInvoiceFormatters {
 public:
  // The currency symbol, a space and two decimals without grouping: "₹ 1180.00", "$ 12.50".
  static QString formatCurrency(const QString& currencyCode, double amount);
  // "18%" for a whole rate, "2.50%" otherwise.
  static QString formatPercentage(double value);
  // "3", or "3 kg" with a unit.
  static QString formatQuantity(std::int64_t quantity, const std::optional<QString>& unit = std::nullopt);
  // The date in local time by one of the invoice date patterns ("dd/MM/yyyy" for any other).
  static QString formatDate(const DateTime& date, const QString& pattern);
  // The trimmed number, "+91 " before a ten-character one; empty for none.
  static QString formatPhone(const std::optional<QString>& phone);
  // Two decimals after rounding to paise, "-0.00" written as "0.00".
  static QString fixed2(double amount);
};

}  // namespace zk
