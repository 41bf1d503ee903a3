/*
 * Holds the FAQ content and picks from it: filteredFaqs walks the table, copies the questions that
 * pass the search and the category, then sorts the copies, so the table itself keeps its order. A
 * chip's id is the category value to pass in, and a chip without one turns the category filter
 * off. Both tables are built on first use and live until the program ends.
 */
#include "features/help/domain/entities/faq_data.h"

#include <algorithm>

namespace zk {

const std::vector<FaqData>& faqTable() {
  // Rows follow FaqData's member order. Long answers are adjacent literals that are joined with
  // nothing between them, so each piece but the last has to end in its own space. Sorting reads
  // isPopular, set on 1, 5 and 8; the tag text plays no part in it.
  static const std::vector<FaqData> table{
      {"1", "getting_started", "What is ZorviKavro?",
       "ZorviKavro is a desktop program for retail and wholesale shops: bills and GST invoices, stock, customers' "
       "khata, orders between businesses, a marketplace for wholesalers, and reports.",
       true, QStringLiteral("Popular")},
      {"2", "billing_invoice", "How do I create an invoice?",
       "Open Billing and start a new bill, add products from your inventory or custom items, choose the customer "
       "and the payment mode, and finish the bill. You can then print it or save it as a PDF.",
       false, std::nullopt},
      {"3", "inventory", "How can I add a new product?",
       "Open Inventory from the menu, choose \"+ Add Product\", fill in details like product name, purchase price, "
       "selling price, stock quantity, and tax rate, then Save.",
       false, std::nullopt},
      {"4", "inventory", "How do I manage my stock?",
       "Stock goes down with every finished bill. You can adjust a product's stock by hand and set its minimum stock "
       "level; products at or below it are listed as low stock.",
       false, std::nullopt},
      {"5", "customers_khata", "How does Khata (Customer Ledger) work?",
       "Khata keeps every customer's credit (udhar) and payments (jama) with the running balance. You can set a "
       "credit limit, and from the customer's page open WhatsApp with a payment reminder ready for you to send.",
       true, std::nullopt},
      {"6", "billing_invoice", "How can I record a payment?",
       "Open Customer Khata or any unpaid invoice, click \"Record Payment\", enter the payment amount and payment mode "
       "(Cash, UPI or Bank Transfer), and save. Recording a payment needs the internet.",
       false, std::nullopt},
      {"7", "marketplace", "How do marketplace orders work?",
       "Wholesalers list their products on the ZorviKavro marketplace once their request is approved; retailers "
       "order from them inside ZorviKavro. The wholesaler accepts an order and marks it packed, dispatched and "
       "delivered.",
       false, std::nullopt},
      {"8", "getting_started", "Can I use ZorviKavro offline?",
       "Partly. Without internet you can look at the records already on this computer and keep bills as drafts on "
       "this device. Finishing a bill, recording a payment and saving settings need the internet; your drafts wait "
       "on this device until you finish them online.",
       true, std::nullopt},
      {"9", "getting_started", "How do I take a backup of my data?",
       "ZorviKavro keeps your records in its own data folder on this computer, or on your shops' shared server when "
       "one is set up. It makes no separate backups: to keep one, copy that folder while ZorviKavro is closed. "
       "Reports can be saved as PDF.",
       false, std::nullopt},
      {"10", "getting_started", "Is my business data secure?",
       "Every read and write of a business's records is checked against its owner: only the owner's account reaches "
       "them. You sign in through your account in the browser, and ZorviKavro keeps no password.",
       false, std::nullopt},
      {"11", "billing_invoice", "How can I customize my invoice format?",
       "Open Settings > Invoice Settings for the invoice prefix, terms & conditions, default template, paper size, "
       "colour and due days. The logo, signature and address are in Business Profile, the UPI details in Payment "
       "Settings.",
       false, std::nullopt},
      {"12", "more", "Can I add staff members with limited permissions?",
       "No. A business has one account, its owner's; ZorviKavro has no staff logins or roles. Whoever signs in with "
       "that account can do everything the owner can.",
       false, std::nullopt},
  };
  return table;
}

const std::vector<FaqCategoryChip>& faqCategoryChips() {
  // The ids must match the table's category keys exactly. Questions 5 and 7 have the keys
  // customers_khata and marketplace, which are not among the chips, so through the chips they are
  // reached only with the first one.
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
    // A plain substring test, with the query's spaces kept. "khata" finds 1, 5 and 6, the first
    // and last by their answers; with billing_invoice as the category just 6 is left.
    const bool matches =
        query.isEmpty() || faq.question.toLower().contains(query) || faq.answer.toLower().contains(query);
    if (matches && (!category || *category == faq.categoryKey)) kept.push_back(faq);
  }
  if (sortBy == QLatin1String("Alphabetical")) {
    // QString's < compares code units, so capitals sort before small letters. The full table
    // starts with 12 and 8 ("Can I ...") and ends with 10 and 1.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FaqData& a, const FaqData& b) { return a.question < b.question; });
  } else {
    // Taken for any sortBy other than "Alphabetical". As ids compare as text, the full table gives
    // 1, 5, 8, then 10, 11, 12, 2, 3, 4, 6, 7, 9.
    std::stable_sort(kept.begin(), kept.end(), [](const FaqData& a, const FaqData& b) {
      // Popularity decides only when the two differ. Returning it for two popular questions would
      // put each before the other, and the sort needs a consistent order.
      if (a.isPopular != b.isPopular) return a.isPopular;
      return a.id < b.id;
    });
  }
  return kept;
}

}  // namespace zk
