/*
 * Supplies the guides, their category cards and the popular shortcuts, each table built on its
 * first call from shared icon and colour constants and kept until the program ends. A shortcut
 * names a guide by id, which guideById resolves to the entry in the table itself, while
 * filteredGuides returns copies that the caller may reorder or keep.
 */
#include "features/help/domain/entities/guide_data.h"

#include <algorithm>

namespace zk {
namespace {

// A very light tint of an accent colour.
QColor guideTint(const QColor& accent) {
  // Mixes one part accent with nine parts white, per channel in whole numbers: 0x2563EB (37, 99,
  // 235) gives (233, 239, 253). Results run from 229 to 255, so no clamping is needed.
  return QColor((accent.red() + 255 * 9) / 10, (accent.green() + 255 * 9) / 10, (accent.blue() + 255 * 9) / 10);
}

constexpr char16_t kRocket = 0xeb9b;
constexpr char16_t kDocument = 0xe873;
constexpr char16_t kInventory = 0xe1a1;
constexpr char16_t kPeople = 0xe7fb;
constexpr char16_t kCart = 0xe8cc;
constexpr char16_t kBarChart = 0xe26b;
constexpr char16_t kReceipt = 0xe8b0;
constexpr char16_t kAddBox = 0xe146;
constexpr char16_t kPersonAdd = 0xe7fe;

// Unlike the constexpr icons, these colours may be set up only during program start. The table
// functions copy them once, so they must not be first called from another file's static
// initialiser, which could run earlier.
const QColor kBlue(0x2563EB);
const QColor kOrange(0xEA580C);
const QColor kGreen(0x16A34A);
const QColor kViolet(0x7C3AED);
const QColor kPink(0xDB2777);
const QColor kAmber(0xD97706);

// Builds the id from the number: "2" becomes guide_2, the form the popular shortcuts use, so
// renumbering a guide means updating them. sections is given by hand and equals the number of
// steps in every row; change both when adding or removing a step.
GuideData guide(const char* number, const char* title, const char* description, int sections, const char* readTime,
                const char* category, char16_t icon, const QColor& accent, QStringList steps) {
  return {QStringLiteral("guide_") + QLatin1String(number), QString::fromUtf8(number), QString::fromUtf8(title),
          QString::fromUtf8(description), sections, QString::fromUtf8(readTime), QString::fromUtf8(category), icon,
          accent, guideTint(accent), std::move(steps)};
}

}  // namespace

const std::vector<GuideData>& guideTable() {
  // Row order matters twice: filteredGuides keeps it unless a sort is asked for, and the first row
  // is guideById's fallback.
  static const std::vector<GuideData> table{
      guide("1", "Getting Started with ZorviKavro", "Learn the basics and set up your business in just a few minutes.",
            5, "4 min read", "getting_started", kRocket, kBlue,
            {"Install ZorviKavro on your computer and open it.",
             "Choose \"Continue with Google\" and sign in with your account in the browser window that opens.",
             "Fill in your business name, business type, category and address.",
             "Add your GST number (optional), logo and signature.",
             "You are all set! Explore your dashboard and add your first product."}),
      guide("2", "Billing & Invoices", "Create, send and manage professional invoices easily.", 6, "6 min read",
            "billing_invoice", kDocument, kOrange,
            {"Tap on \"+ New Bill\" or \"Billing\" from the home dashboard.",
             "Select an existing customer or add a new customer quickly.",
             "Scan barcodes or select items from your inventory catalog.",
             "Apply a discount if applicable.",
             "Select payment mode: Cash, UPI, Bank Transfer, or Credit (Udhar).",
             "Finish the bill (this needs the internet), then print it or save it as a PDF."}),
      guide("3", "Inventory Management", "Add products, manage stock, prices and categories.", 5, "5 min read",
            "inventory", kInventory, kGreen,
            {"Go to \"Inventory\" tab and tap \"+ Add Product\".",
             "Enter item name, category, selling price, and cost price.",
             "Set opening stock count and minimum low-stock alert level.",
             "Add the product's barcode if it has one.",
             "Save the product; its stock goes down with every bill."}),
      guide("4", "Customers & Khata", "Manage customers and track payments using Khata.", 4, "5 min read",
            "customers_khata", kPeople, kViolet,
            {"Open \"Customers & Khata\" section from the menu.",
             "View customer balances, credit limits, and purchase history.",
             "Record credit given (Udhar) or payment collected (Jama).",
             "Tap WhatsApp on a customer's page to open a payment reminder you can send."}),
      guide("5", "Marketplace Orders", "Receive and manage orders from the marketplace.", 3, "4 min read",
            "marketplace", kCart, kPink,
            {"As a wholesaler, ask for marketplace approval from Manage Marketplace.",
             "Retailers' orders arrive in Orders, with a notification.",
             "Accept an order, then mark it packed, dispatched and delivered."}),
      guide("6", "Reports & Insights", "Analyze your business performance with smart reports.", 4, "5 min read",
            "getting_started", kBarChart, kAmber,
            {"Navigate to \"Reports\" tab on the main navigation bar.",
             "View the Sales, Payment, GST, Inventory, and Profit & Loss reports.",
             "Filter reports by date range (Today, This Week, Custom Range).",
             "Save a report as a PDF."}),
  };
  return table;
}

const std::vector<GuideCategoryData>& guideCategories() {
  // Keys, icons and accents repeat those of guides 1 to 5; guide 6 shares getting_started with
  // guide 1.
  static const std::vector<GuideCategoryData> categories{
      {"getting_started", "Getting Started", 5, kRocket, kBlue, guideTint(kBlue)},
      {"billing_invoice", "Billing & Invoice", 6, kDocument, kOrange, guideTint(kOrange)},
      {"inventory", "Inventory", 5, kInventory, kGreen, guideTint(kGreen)},
      {"customers_khata", "Customers & Khata", 4, kPeople, kViolet, guideTint(kViolet)},
      {"marketplace", "Marketplace", 3, kCart, kPink, guideTint(kPink)},
  };
  return categories;
}

const std::vector<PopularGuideData>& popularGuides() {
  // The last value is a guide id: guide_2 leads to Billing & Invoices. The pop_ ids belong to the
  // cards and are not known to guideById.
  static const std::vector<PopularGuideData> cards{
      {"pop_1", "How to Create an Invoice", "6 min read", kReceipt, kGreen, guideTint(kGreen), "guide_2"},
      {"pop_2", "How to Add a Product", "5 min read", kAddBox, kBlue, guideTint(kBlue), "guide_3"},
      {"pop_3", "How to Add a Customer", "4 min read", kPersonAdd, kViolet, guideTint(kViolet), "guide_4"},
  };
  return cards;
}

const GuideData& guideById(const QString& id) {
  for (const GuideData& g : guideTable())
    if (g.id == id) return g;
  // An unknown id yields guide 1 rather than an error, so a caller that must notice has to compare
  // the returned id. front() relies on the table having at least one row.
  return guideTable().front();
}

std::vector<GuideData> filteredGuides(const QString& searchQuery, const std::optional<QString>& category,
                                      const QString& sortBy) {
  const QString query = searchQuery.toLower();
  std::vector<GuideData> kept;
  for (const GuideData& g : guideTable()) {
    // Steps are not searched: "manage" keeps 2, 3, 4 and 5, while "barcode" keeps none.
    const bool matches = query.isEmpty() || g.title.toLower().contains(query) || g.description.toLower().contains(query);
    if (matches && (!category || *category == g.categoryKey)) kept.push_back(g);
  }
  if (sortBy == QLatin1String("Alphabetical")) {
    std::stable_sort(kept.begin(), kept.end(), [](const GuideData& a, const GuideData& b) { return a.title < b.title; });
  } else if (sortBy == QLatin1String("Read Time")) {
    // Compares the text, not the minutes: the full table gives 1, 5, 3, 4, 6, 2, with equal times
    // left in table order. This suits one-digit times; "10 min read" would sort before "4 min
    // read".
    std::stable_sort(kept.begin(), kept.end(),
                     [](const GuideData& a, const GuideData& b) { return a.readTime < b.readTime; });
  }
  // For any other sortBy neither branch runs and the copies stay in table order.
  return kept;
}

}  // namespace zk
