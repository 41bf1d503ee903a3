// The invoice content every on-screen template preview draws: the business's last bill, or a fixed
// demo record when there is none. Amounts are in the business currency, taken over unchanged.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zk {

struct SampleInvoiceItem {
  QString name;
  QString hsnCode;
  double quantity = 0.0;
  QString unit;
  double rate = 0.0;
  double discount = 0.0;
  double taxPercent = 0.0;
  double amount = 0.0;  // before tax

  // "3 pcs", "1.50 kg".
  QString quantityLabel() const;
  friend bool operator==(const SampleInvoiceItem&, const SampleInvoiceItem&) = default;
};

struct SampleInvoiceData {
  QString businessName;
  QString businessPhone;
  QString businessAddress;
  QString businessGstin;
  QString invoiceNumber;
  QDateTime invoiceDate;
  QString customerName;
  QString customerPhone;
  QString customerAddress;
  std::vector<SampleInvoiceItem> items;
  double subtotal = 0.0;
  double discount = 0.0;
  double taxAmount = 0.0;
  double grandTotal = 0.0;
  double paidAmount = 0.0;
  double balanceDue = 0.0;
  QString upiId;
  QString termsAndConditions;
  std::optional<QString> businessEmail;
  std::optional<QDateTime> dueDate;
  std::optional<QString> paymentTerms;
  std::optional<QString> reference;
  std::optional<QString> bankName;
  std::optional<QString> accountHolderName;
  std::optional<QString> accountNumber;
  std::optional<QString> ifscCode;
  QStringList notes;
  // What a real bill says of itself; the demo has none of these and draws fixed decoration.
  std::optional<QString> paymentStatus;  // "paid", "partial", "unpaid"
  std::optional<QString> paymentMode;    // "cash", "upi", "bank_transfer", ...
  QString customerGstin;
  std::optional<QString> ownerName;
  // What a bill made from a marketplace order recorded of the order in its notes.
  std::optional<QString> orderId;
  std::optional<QString> orderStatus;
  std::optional<QString> expectedDelivery;
  QString currencyCode = QStringLiteral("INR");
  bool isDemo = false;

  static const SampleInvoiceData& demo();

  QString formattedDate() const { return formatDate(invoiceDate); }
  QString formattedDueDate() const { return dueDate ? formatDate(*dueDate) : QString(); }

  // "05 Mar 2024", from the date's own fields.
  static QString formatDate(const QDateTime& date);
  // Two decimals with Indian grouping, no symbol: 12,34,567.80.
  static QString formatCurrency(double amount);
  // "₹" and formatCurrency: ₹-1,500.00.
  static QString money(double amount);
  // "Net 15 Days" when the due date lies that many days after the invoice date, "Due on receipt"
  // otherwise; none without a due date. Days are whole 24-hour spans, or calendar dates when asked.
  static std::optional<QString> paymentTermsFor(const QDateTime& invoiceDate, const std::optional<QDateTime>& dueDate,
                                                bool calendarDays = false);

  // The tax rate every line shares, none when the lines differ or there are none.
  std::optional<double> sharedTaxPercent() const;
  // The UPI payment link for the amount still due: only for an INR business with a UPI id.
  std::optional<QString> upiPaymentLink() const;

  friend bool operator==(const SampleInvoiceData&, const SampleInvoiceData&) = default;
};

}  // namespace zk
