#include "features/help/domain/entities/faq_data.h"

#include <algorithm>

namespace zk {

const std::vector<FaqData>& faqTable() {
  static const std::vector<FaqData> table{
      {"1", "getting_started", "What is ZorviKavro?",
       "ZorviKavro is a complete billing, inventory, khata and order management solution for retailers and "
       "wholesalers. It helps you manage your business easily and grow faster.",
       true, QStringLiteral("Popular")},
      {"2", "billing_invoice", "How do I create an invoice?",
       "Go to Billing > New Invoice, select items from inventory or add custom items, enter customer details, and tap "
       "Generate Invoice to print or share directly via WhatsApp.",
       false, std::nullopt},
      {"3", "inventory", "How can I add a new product?",
       "Open Inventory from the bottom menu, tap \"+ Add Product\", fill in details like product name, purchase price, "
       "selling price, stock quantity, and tax rate, then tap Save.",
       false, std::nullopt},
      {"4", "inventory", "How do I manage my stock?",
       "Stock levels update automatically with every sale and purchase. You can also manually adjust stock counts, set "
       "low-stock alert thresholds, and perform stock audits.",
       false, std::nullopt},
      {"5", "customers_khata", "How does Khata (Customer Ledger) work?",
       "Khata automatically tracks all credit (udhar) and debit (jama) transactions for every customer. You can set "
       "credit limits, send automatic WhatsApp payment reminders, and collect UPI payments.",
       true, std::nullopt},
      {"6", "billing_invoice", "How can I record a payment?",
       "Open Customer Khata or any unpaid invoice, click \"Record Payment\", enter the payment amount and payment mode "
       "(Cash, UPI, Card, Bank), and save to update balance immediately.",
       false, std::nullopt},
      {"7", "marketplace", "How do marketplace orders work?",
       "Connect your online store or marketplace channel. Incoming orders automatically sync to ZorviKavro for easy "
       "dispatch, automated stock deduction, and single-click billing.",
       false, std::nullopt},
      {"8", "getting_started", "Can I use ZorviKavro offline?",
       "Yes! ZorviKavro works seamlessly offline so you can create bills without internet. Once you reconnect to the "
       "internet, all offline data automatically syncs to the cloud.",
       true, std::nullopt},
      {"9", "getting_started", "How do I take a backup of my data?",
       "Your data is continuously and securely backed up to cloud servers automatically. You can also manually export "
       "backups or business reports to PDF/Excel anytime from Settings.",
       false, std::nullopt},
      {"10", "getting_started", "Is my business data secure?",
       "Yes. ZorviKavro uses bank-grade encryption, secure authentication, and protected cloud storage to ensure your "
       "business data is 100% safe and accessible only by you.",
       false, std::nullopt},
      {"11", "billing_invoice", "How can I customize my invoice format?",
       "Navigate to Settings > Invoice Settings to upload your business logo, shop address, terms & conditions, UPI "
       "payment QR code, and customize header/footer styles.",
       false, std::nullopt},
      {"12", "more", "Can I add staff members with limited permissions?",
       "Yes, you can create staff logins (Biller, Inventory Manager, Cashier) with role-based permissions so staff "
       "members only access what they need.",
       false, std::nullopt},
  };
  return table;
}

const std::vector<FaqCategoryChip>& faqCategoryChips() {
  static const std::vector<FaqCategoryChip> chips{
      {"All Categories", std::nullopt},
      {"Getting Started", QStringLiteral("getting_started")},
      {"Billing & Invoice", QStringLiteral("billing_invoice")},
      {"Inventory", QStringLiteral("inventory")},
      {"More", QStringLiteral("more")},
  };
  return chips;
}

std::vector<FaqData> filteredFaqs(const QString& searchQuery, const std::optional<QString>& category,
                                  const QString& sortBy) {
  const QString query = searchQuery.toLower();
  std::vector<FaqData> kept;
  for (const FaqData& faq : faqTable()) {
    const bool matches =
        query.isEmpty() || faq.question.toLower().contains(query) || faq.answer.toLower().contains(query);
    if (matches && (!category || *category == faq.categoryKey)) kept.push_back(faq);
  }
  if (sortBy == QLatin1String("Alphabetical")) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FaqData& a, const FaqData& b) { return a.question < b.question; });
  } else {
    std::stable_sort(kept.begin(), kept.end(), [](const FaqData& a, const FaqData& b) {
      if (a.isPopular != b.isPopular) return a.isPopular;
      return a.id < b.id;
    });
  }
  return kept;
}

}  // namespace zk
