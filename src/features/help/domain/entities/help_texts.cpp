#include "features/help/domain/entities/help_texts.h"

#include <set>

#include "core/widgets/material_icon_codes.h"

namespace zk {
namespace {

// A very light tint of an accent colour.
QColor guideTint(const QColor& accent) {
  return QColor((accent.red() + 255 * 9) / 10, (accent.green() + 255 * 9) / 10, (accent.blue() + 255 * 9) / 10);
}

const QColor kBlue(0x2563EB);
const QColor kOrange(0xEA580C);
const QColor kGreen(0x16A34A);
const QColor kViolet(0x7C3AED);
const QColor kPink(0xDB2777);
const QColor kAmber(0xD97706);

GuideData guide(const char* number, const char* title, const char* description, const char* readTime,
                const char* category, char16_t icon, const QColor& accent, QStringList steps) {
  const int sections = static_cast<int>(steps.size());
  return {QStringLiteral("guide_") + QLatin1String(number), QString::fromUtf8(number), QString::fromUtf8(title),
          QString::fromUtf8(description), sections, QString::fromUtf8(readTime), QString::fromUtf8(category), icon,
          accent, guideTint(accent), std::move(steps)};
}

const QString kArticleKind = QStringLiteral("Step-by-step Guide");

ArticleData article(const char* id, const char* title, const char* summary, const char* readTime, const char* category,
                    char16_t icon, QRgb accent, QRgb tint, QStringList steps,
                    std::optional<QString> addedAgo = std::nullopt) {
  return {QString::fromUtf8(id),  QString::fromUtf8(title), QString::fromUtf8(summary), kArticleKind,
          QString::fromUtf8(readTime), QString::fromUtf8(category), icon, QColor(accent), QColor(tint), std::move(steps),
          std::move(addedAgo)};
}

template <typename T>
int countInCategory(const std::vector<T>& items, const QString& key) {
  int n = 0;
  for (const T& item : items)
    if (item.categoryKey == key) ++n;
  return n;
}

// The third figure of every hero card: the help centre is built into the program.
const HelpHeroFigure kBuiltIn{QStringLiteral("Built in"), QStringLiteral("No internet needed")};

}  // namespace

// ---- FAQ ------------------------------------------------------------------------------------------

const std::vector<FaqData>& faqTable() {
  static const std::vector<FaqData> table{
      {"1", "getting_started", "What is ZorviKavro?",
       "ZorviKavro is a desktop program for retail and wholesale shops: bills and GST invoices, stock, customers' "
       "khata, orders between businesses, a marketplace for wholesalers, and reports.",
       true, QStringLiteral("Popular")},
      {"2", "billing_invoice", "How do I create an invoice?",
       "Open Billing and choose \"Create Invoice\", add products from your inventory or custom items, choose the "
       "customer and the payment mode, and finish the bill. You can then print it or save it as a PDF.",
       false, std::nullopt},
      {"3", "inventory", "How can I add a new product?",
       "Open Inventory from the menu, choose \"Add Product\", fill in details like product name, purchase price, "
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
       "Open the customer in Customers & Khata or any unpaid invoice, choose \"Record Payment\", enter the amount and "
       "the payment mode (Cash, UPI or Bank Transfer), and save. Recording a payment needs the internet.",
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
  static const std::vector<FaqCategoryChip> chips{
      {"All Categories", std::nullopt},
      {"Getting Started", QStringLiteral("getting_started")},
      {"Billing & Invoice", QStringLiteral("billing_invoice")},
      {"Inventory", QStringLiteral("inventory")},
      {"More", QStringLiteral("more")},
  };
  return chips;
}

std::vector<HelpHeroFigure> faqHeroFigures() {
  std::set<QString> categories;
  for (const FaqData& f : faqTable()) categories.insert(f.categoryKey);
  return {{QString::number(faqTable().size()), QStringLiteral("Questions")},
          {QString::number(categories.size()), QStringLiteral("Categories")},
          kBuiltIn};
}

// ---- User guide -----------------------------------------------------------------------------------

const std::vector<GuideData>& guideTable() {
  static const std::vector<GuideData> table{
      guide("1", "Getting Started with ZorviKavro", "Learn the basics and set up your business in just a few minutes.",
            "4 min read", "getting_started", MaterialIcons::rocketLaunch, kBlue,
            {"Install ZorviKavro on your computer and open it.",
             "Choose \"Continue with Google\" and sign in with your account in the browser window that opens.",
             "Fill in your business name, business type, category and address.",
             "Add your GST number (optional), your logo and your signature.",
             "You are all set! Explore your dashboard and add your first product."}),
      guide("2", "Billing & Invoices", "Create, print and manage invoices.", "6 min read", "billing_invoice",
            MaterialIcons::description, kOrange,
            {"Choose \"Create Invoice\" on the dashboard or in Billing.",
             "Select an existing customer or add a new customer quickly.",
             "Scan barcodes or select items from your inventory catalog.",
             "Apply a discount if applicable.",
             "Select payment mode: Cash, UPI, Bank Transfer, or Credit (Udhar).",
             "Finish the bill (this needs the internet), then print it or save it as a PDF."}),
      guide("3", "Inventory Management", "Add products, manage stock, prices and categories.", "5 min read",
            "inventory", MaterialIcons::inventory2, kGreen,
            {"Go to \"Inventory\" and choose \"Add Product\".",
             "Enter item name, category, selling price, and cost price.",
             "Set opening stock count and minimum low-stock alert level.",
             "Add the product's barcode if it has one.",
             "Save the product; its stock goes down with every bill."}),
      guide("4", "Customers & Khata", "Manage customers and track payments using Khata.", "5 min read",
            "customers_khata", MaterialIcons::people, kViolet,
            {"Open \"Customers & Khata\" section from the menu.",
             "View customer balances, credit limits, and purchase history.",
             "Record credit given (Udhar) or payment collected (Jama).",
             "Tap WhatsApp on a customer's page to open a payment reminder you can send."}),
      guide("5", "Marketplace Orders", "Receive and manage orders from the marketplace.", "4 min read", "marketplace",
            MaterialIcons::shoppingCart, kPink,
            {"As a wholesaler, ask for marketplace approval from Manage Marketplace.",
             "Retailers' orders arrive in Orders, with a notification.",
             "Accept an order, then mark it packed, dispatched and delivered."}),
      guide("6", "Reports & Insights", "See how your business is doing in its reports.", "5 min read",
            "getting_started", MaterialIcons::barChart, kAmber,
            {"Open \"Reports\" from the main navigation.",
             "View the Sales, Payment, GST, Inventory, and Profit & Loss reports.",
             "Filter reports by date range (Today, This Week, This Month, Custom).",
             "Save a report as a PDF."}),
  };
  return table;
}

const std::vector<GuideCategoryData>& guideCategories() {
  static const std::vector<GuideCategoryData> categories = [] {
    std::vector<GuideCategoryData> list{
        {"getting_started", "Getting Started", 0, MaterialIcons::rocketLaunch, kBlue, guideTint(kBlue)},
        {"billing_invoice", "Billing & Invoice", 0, MaterialIcons::description, kOrange, guideTint(kOrange)},
        {"inventory", "Inventory", 0, MaterialIcons::inventory2, kGreen, guideTint(kGreen)},
        {"customers_khata", "Customers & Khata", 0, MaterialIcons::people, kViolet, guideTint(kViolet)},
        {"marketplace", "Marketplace", 0, MaterialIcons::shoppingCart, kPink, guideTint(kPink)},
    };
    for (GuideCategoryData& c : list) c.guideCount = countInCategory(guideTable(), c.key);
    return list;
  }();
  return categories;
}

const std::vector<PopularGuideData>& popularGuides() {
  static const std::vector<PopularGuideData> cards{
      {"pop_1", "How to Create an Invoice", "6 min read", MaterialIcons::receipt, kGreen, guideTint(kGreen), "guide_2"},
      {"pop_2", "How to Add a Product", "5 min read", MaterialIcons::addBox, kBlue, guideTint(kBlue), "guide_3"},
      {"pop_3", "How to Add a Customer", "4 min read", MaterialIcons::personAdd, kViolet, guideTint(kViolet), "guide_4"},
  };
  return cards;
}

std::vector<HelpHeroFigure> guideHeroFigures() {
  // The average of the guides' read times ("4 min read"), rounded to whole minutes.
  int minutes = 0;
  for (const GuideData& g : guideTable()) minutes += g.readTime.section(QLatin1Char(' '), 0, 0).toInt();
  const int count = static_cast<int>(guideTable().size());
  const int average = count > 0 ? (minutes + count / 2) / count : 0;
  return {{QString::number(count), QStringLiteral("Guides")},
          {QStringLiteral("%1 min").arg(average), QStringLiteral("Avg. Read")},
          kBuiltIn};
}

// ---- Knowledge base -------------------------------------------------------------------------------

const std::vector<ArticleData>& popularArticles() {
  static const std::vector<ArticleData> list{
      article("pop_1", "How to create an invoice", "Learn how to create invoices for your customers.", "5 min read",
              "billing_invoice", 0xe037, 0x2563EB, 0xEFF6FF,
              {"Open Billing from the main navigation menu.",
               "Choose \"Create Invoice\" and select a customer or add a new one.",
               "Add items to the bill with their prices and quantities.",
               "Review payment options, choose Cash, UPI, Bank Transfer, or Credit.",
               "Finish the bill (this needs the internet), then print it or save it as a PDF."}),
      article("pop_2", "How to add a new product", "Add new products, set prices, stock quantity and manage categories.",
              "4 min read", "inventory", 0xe1bd, 0xEA580C, 0xFFF7ED,
              {"Open Inventory from the main navigation menu.", "Choose \"Add Product\".",
               "Enter Item Name, Selling Price, Purchase Price, Unit (Pcs, Kg, Box).",
               "Add Initial Stock Quantity and set Low Stock Alert threshold.",
               "Save product details. You can now add it to bills, also by scanning its barcode."}),
      article("pop_3", "How to add a customer", "Add customer details and manage your customer list easily.",
              "3 min read", "customers_khata", 0xe7fb, 0x16A34A, 0xF0FDF4,
              {"Go to Customers & Khata.", "Choose \"Add Customer\".",
               "Fill in Customer Name, Phone Number and the full address (billing address, state, city, "
               "pincode); GSTIN is optional.",
               "Set opening credit or advance balance if applicable.",
               "Save customer. Their bills and payments now appear in their khata."}),
      article("pop_4", "How to record a payment", "Record payments received from customers and manage transactions.",
              "4 min read", "billing_invoice", 0x20B9, 0x9333EA, 0xFAF5FF,
              {"Open Customers & Khata and choose the customer.",
               "Choose \"Record Payment / Collect\".",
               "Enter payment amount, payment mode (Cash, UPI or Bank Transfer).",
               "Add transaction reference notes if needed.",
               "Save the transaction; the customer's balance updates at once."}),
      article("pop_5", "How to view reports", "Understand your business performance with its reports.", "6 min read",
              "getting_started", 0xe26b, 0xD97706, 0xFFFBEB,
              {"Open Reports from the main navigation menu.",
               "Select date filter (Today, This Week, This Month, Custom).",
               "Explore the Sales, Payment, GST, Inventory, and Profit & Loss reports.",
               "Save a report as a PDF for your accountant or GST filing."}),
  };
  return list;
}

const std::vector<ArticleData>& recentArticles() {
  static const std::vector<ArticleData> list{
      article("rec_1", "How to manage stock and inventory", "Track stock movements and low stock alerts.",
              "4 min read", "inventory", 0xea19, 0x16A34A, 0xF0FDF4,
              {"Go to Inventory.", "Turn low stock alerts on or off in Settings > Inventory Settings.",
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
              "Edit store name, address, logo, GST number and signature.", "2 min read", "getting_started", 0xe8b8,
              0xDB2777, 0xFDF2F8,
              {"Open Settings > Business Profile.", "Update the business name, address, phone and GSTIN.",
               "Upload the shop logo and your signature.", "Save changes to apply them to all future invoices."},
              QStringLiteral("1 week ago")),
  };
  return list;
}

const std::vector<ArticleCategoryData>& articleCategories() {
  static const std::vector<ArticleCategoryData> categories = [] {
    std::vector<ArticleCategoryData> list{
        {"getting_started", "Getting Started", 0, 0xeb9b, QColor(0x2563EB), QColor(0xEFF6FF)},
        {"billing_invoice", "Billing & Invoice", 0, 0xe873, QColor(0xEA580C), QColor(0xFFF7ED)},
        {"inventory", "Inventory", 0, 0xe1a1, QColor(0x16A34A), QColor(0xF0FDF4)},
        {"customers_khata", "Customers & Khata", 0, 0xe7fb, QColor(0x9333EA), QColor(0xFAF5FF)},
        {"marketplace", "Marketplace", 0, 0xe8cc, QColor(0xDB2777), QColor(0xFDF2F8)},
    };
    for (ArticleCategoryData& c : list)
      c.articleCount = countInCategory(popularArticles(), c.key) + countInCategory(recentArticles(), c.key);
    return list;
  }();
  return categories;
}

std::vector<HelpHeroFigure> articleHeroFigures() {
  return {{QString::number(popularArticles().size() + recentArticles().size()), QStringLiteral("Articles")},
          {QString::number(articleCategories().size()), QStringLiteral("Categories")},
          kBuiltIn};
}

// ---- Help & Support: popular topics ---------------------------------------------------------------

const std::vector<HelpTopicData>& helpPopularTopics() {
  static const std::vector<HelpTopicData> topics{
      {"How to add a new product?", MaterialIcons::inventory, QColor(0x3B82F6),
       {"1. Go to the Inventory screen from the menu.", "2. Click the Add Product button at the top.",
        "3. Enter product name, category, price, and stock quantity.",
        "4. (Optional) Scan the barcode or upload a product photo.", "5. Click Save Product to store it."}},
      {"How to create an invoice?", MaterialIcons::description, QColor(0xF59E0B),
       {"1. Go to the Billing tab from the menu.", "2. Click Create Invoice.",
        "3. Search and select a customer or add a new customer.",
        "4. Select products from your inventory and specify quantities.", "5. Apply a discount or add a charge if necessary.",
        "6. Select payment mode (Cash, UPI, Bank Transfer, or Credit) and finish the bill (this needs the internet)."}},
      {"How to record a payment?", MaterialIcons::accountBalanceWallet, QColor(0x10B981),
       {"1. Navigate to the Customers screen and select the customer.", "2. Click Record Payment / Collect.",
        "3. Enter the received amount and select the payment mode.",
        "4. Write reference notes (e.g. UPI Transaction ID) for tracking.",
        "5. Click Save Transaction to update the customer balance."}},
      {"How to view reports?", MaterialIcons::barChart, QColor(0x8B5CF6),
       {"1. Select the Reports section from the bottom navigation or navigation drawer.",
        "2. Choose the Sales, Payment, GST, Inventory, or Profit & Loss report.",
        "3. Filter by date range (Today, This Week, This Month, or Custom).",
        "4. View charts and summary figures, and save the report as a PDF."}},
      {"How to add a customer?", MaterialIcons::people, QColor(0x3B82F6),
       {"1. Go to the Customers tab from the navigation menu.", "2. Click Add Customer in the top right.",
        "3. Enter customer name, mobile number, and billing address.",
        "4. Set a credit limit and payment terms if they buy on credit.",
        "5. Click Save Customer to add them to your directory."}},
  };
  return topics;
}

// ---- About ----------------------------------------------------------------------------------------

QString aboutDescription() {
  return QStringLiteral(
      "ZorviKavro is a complete business management solution for wholesalers, distributors and retailers.\nManage "
      "billing, inventory, orders, customers, khata, reports and more \u2013 all in one place.");
}

const std::vector<AboutFeatureData>& aboutFeatures() {
  static const std::vector<AboutFeatureData> features{
      {0xe873, "Complete Business Management", "Billing, Inventory, Orders, Customers, Khata & Reports"},
      {0xe8e8, "Owner-only Access", "Only your account reaches your business records"},
      {0xe1b1, "Shared Server", "With a shared server, each of your computers sees the same records"},
      {0xe4fc, "Reports", "Sales, payment, GST, stock and profit & loss reports"},
      {0xe310, "Support", "Call, chat on WhatsApp or write to us"},
  };
  return features;
}

}  // namespace zk
