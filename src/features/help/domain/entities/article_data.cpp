/*
 * Serves fixed help content and narrows it for a search. Each list is built once, on its first
 * call, and handed out as a const reference that stays valid until the program ends. The filter
 * functions work on whichever article list the caller passes and return copies. An article is tied
 * to a category card only by its category key.
 */
#include "features/help/domain/entities/article_data.h"

namespace zk {
namespace {

// Initialised at program start and copied into each article, so the two article lists must not be
// requested from another file's static initialiser, which could run before it.
const QString kArticleKind = QStringLiteral("Step-by-step Guide");

// Fills ArticleData by position. Several neighbouring members are strings, so two swapped
// arguments still compile and show up only as text in the wrong place; keep this order and the
// struct's in step. The colours are plain 0xRRGGBB values: QColor ignores the alpha bits of a QRgb
// and makes the colour opaque, so 0x2563EB needs no FF in front. addedAgo is ready-made text, not
// a date, and stays unset unless the caller gives it.
ArticleData article(const char* id, const char* title, const char* summary, const char* readTime, const char* category,
                    char16_t icon, QRgb accent, QRgb tint, QStringList steps,
                    std::optional<QString> addedAgo = std::nullopt) {
  return {QString::fromUtf8(id),  QString::fromUtf8(title), QString::fromUtf8(summary), kArticleKind,
          QString::fromUtf8(readTime), QString::fromUtf8(category), icon, QColor(accent), QColor(tint), std::move(steps),
          std::move(addedAgo)};
}

}  // namespace

const std::vector<ArticleCategoryData>& articleCategories() {
  // When a card's key is used as the filter, it is compared exactly, case included, with an
  // article's categoryKey. Renaming a key here means renaming it in the article rows too.
  static const std::vector<ArticleCategoryData> categories{
      {"getting_started", "Getting Started", 6, 0xeb9b, QColor(0x2563EB), QColor(0xEFF6FF)},
      {"billing_invoice", "Billing & Invoice", 8, 0xe873, QColor(0xEA580C), QColor(0xFFF7ED)},
      {"inventory", "Inventory", 10, 0xe1a1, QColor(0x16A34A), QColor(0xF0FDF4)},
      {"customers_khata", "Customers & Khata", 7, 0xe7fb, QColor(0x9333EA), QColor(0xFAF5FF)},
      {"marketplace", "Marketplace", 5, 0xe8cc, QColor(0xDB2777), QColor(0xFDF2F8)},
  };
  return categories;
}

const std::vector<ArticleData>& popularArticles() {
  // Row order carries through to the filtered result. These rows leave addedAgo unset, and the
  // payment article's icon is the rupee sign character instead of an icon code.
  static const std::vector<ArticleData> list{
      article("pop_1", "How to create an invoice",
              "Learn how to create and send professional invoices to your customers.", "5 min read", "billing_invoice",
              0xe037, 0x2563EB, 0xEFF6FF,
              {"Open the Billing section from the main navigation menu.",
               "Tap on \"Create New Invoice\" and select a customer or add a new one.",
               "Add items to the bill with prices, quantities, and GST rates.",
               "Review payment options, choose Cash, UPI, Bank Transfer, or Credit.",
               "Finish the bill (this needs the internet), then print it or save it as a PDF."}),
      article("pop_2", "How to add a new product", "Add new products, set prices, stock quantity and manage categories.",
              "4 min read", "inventory", 0xe1bd, 0xEA580C, 0xFFF7ED,
              {"Navigate to Inventory / Products tab from the sidebar.",
               "Click on \"+ Add Product\" button at top right.",
               "Enter Item Name, Selling Price, Purchase Price, Unit (Pcs, Kg, Box).",
               "Add Initial Stock Quantity and set Low Stock Alert threshold.",
               "Save product details. You can now add it to bills, also by scanning its barcode."}),
      article("pop_3", "How to add a customer", "Add customer details and manage your customer list easily.",
              "3 min read", "customers_khata", 0xe7fb, 0x16A34A, 0xF0FDF4,
              {"Go to Customers & Khata management screen.", "Tap \"Add New Customer\" button.",
               "Fill in Customer Name, Phone Number, and optional GSTIN/Address.",
               "Set opening credit or advance balance if applicable.",
               "Save customer. Their bills and payments now appear in their khata."}),
      article("pop_4", "How to record a payment", "Record payments received from customers and manage transactions.",
              "4 min read", "billing_invoice", 0x20B9, 0x9333EA, 0xFAF5FF,
              {"Open Customer Khata ledger or Payment Collection screen.",
               "Select the target customer and click \"Record Payment Received\".",
               "Enter payment amount, payment mode (Cash, UPI or Bank Transfer).",
               "Add transaction reference notes if needed.", "Submit payment; the customer's balance updates at once."}),
      article("pop_5", "How to view reports", "Understand your business performance with powerful reports.", "6 min read",
              "getting_started", 0xe26b, 0xD97706, 0xFFFBEB,
              {"Navigate to Analytics & Reports from main dashboard.",
               "Select date filter (Today, This Week, This Month, Custom Date Range).",
               "Explore the Sales, Payment, GST, Inventory, and Profit & Loss reports.",
               "Save a report as a PDF for your accountant or GST filing."}),
  };
  return list;
}

const std::vector<ArticleData>& recentArticles() {
  // These rows pass the last argument, addedAgo. Their ids start with rec_ rather than pop_, so
  // the two lists can be joined without a clash.
  static const std::vector<ArticleData> list{
      article("rec_1", "How to manage stock and inventory", "Track stock movement, low stock alerts, and batch management.",
              "4 min read", "inventory", 0xea19, 0x16A34A, 0xF0FDF4,
              {"Go to Inventory Management.", "Turn low stock alerts on or off in Settings > Inventory Settings.",
               "Set each product's minimum stock level; products at or below it are listed as low stock.",
               "Adjust a product's stock by hand when you count it."},
              QStringLiteral("3 days ago")),
      article("rec_2", "How data backup and restore works", "Where your records are kept and how to keep a copy.",
              "3 min read", "getting_started", 0xe8e8, 0x2563EB, 0xEFF6FF,
              {"Your records are kept in ZorviKavro's data folder on this computer, or on your shops' shared server.",
               "ZorviKavro makes no separate backups: copy the data folder while it is closed to keep one.",
               "With a shared server, sign in with the same account on another computer to see your records."},
              QStringLiteral("5 days ago")),
      article("rec_3", "How to update your business information",
              "Edit store name, address, logo, GST number, and print headers.", "2 min read", "getting_started", 0xe8b8,
              0xDB2777, 0xFDF2F8,
              {"Open Settings > Business Profile.",
               "Update the business name, address, phone and GSTIN.", "Upload the shop logo and your signature.",
               "Save changes to apply them to all future invoices."},
              QStringLiteral("1 week ago")),
  };
  return list;
}

bool articleMatchesFilters(const ArticleData& article, const QString& searchQuery,
                           const std::optional<QString>& category) {
  // The search text is lowered but not trimmed here, so a leading space becomes part of the
  // substring looked for. Steps are not searched: "barcode" finds nothing although a step of pop_2
  // mentions it.
  const QString query = searchQuery.toLower();
  const bool matches =
      query.isEmpty() || article.title.toLower().contains(query) || article.summary.toLower().contains(query);
  // nullopt lets every category through; otherwise both tests must pass. Across both lists "STOCK"
  // keeps pop_2, by its summary, and rec_1; adding inventory changes nothing, while adding
  // billing_invoice leaves none.
  return matches && (!category || *category == article.categoryKey);
}

std::vector<ArticleData> filteredArticles(const std::vector<ArticleData>& articles, const QString& searchQuery,
                                          const std::optional<QString>& category) {
  // Keeps the order of the input and stays empty when no article passes.
  std::vector<ArticleData> kept;
  for (const ArticleData& a : articles)
    if (articleMatchesFilters(a, searchQuery, category)) kept.push_back(a);
  return kept;
}

}  // namespace zk
