// The one rule for writing an amount in words, as every invoice, receipt and
// bill screen prints it beside the figure: Indian grouping (Thousand, Lakh,
// Crore), the rupees and the paise of the figure as printed (rounded to the
// paisa, halves away from zero), ending in "Only". Each document takes one of
// the two forms below; none spells an amount by a rule of its own.
#pragma once

#include <QString>

#include <cstdint>

namespace zk {

class AmountInWords {
 public:
  // "Nine Hundred Forty Five Rupees and Sixty Paise Only", "One Rupee Only",
  // "Seventy Five Paise Only", "Zero Rupees Only"; empty for a negative or
  // non-finite amount. The A4 invoices, the order invoice and the template
  // previews print this form.
  static QString convert(double amount);
  // The same words in brackets, as the receipts and the bill screens print
  // them under the total: "(Nine Hundred Forty Five Rupees and Sixty Paise
  // Only)"; empty where convert is.
  static QString bracketed(double amount);
  // The words of a whole number, capitalised, without "and" or hyphens; empty
  // for 0 and below: "One Lakh Twenty Thousand", "One Thousand Crore".
  static QString words(std::int64_t n);
};

}  // namespace zk
