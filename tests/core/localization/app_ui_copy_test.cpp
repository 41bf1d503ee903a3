#include "core/localization/app_ui_copy.h"

#include <QSet>

#include <gtest/gtest.h>

#include "core/constants/product_units.h"
#include "core/localization/app_ui_copy_rows.h"
#include "core/localization/business_form_sample_hints.h"
#include "core/platform/device_info_service.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_hi.h"
#include "shared/models/product_categories.h"

namespace zk {
namespace {

// The copy language is process-wide; every test leaves it at English.
class AppUiCopyTest : public ::testing::Test {
 protected:
  void TearDown() override { AppUiCopy::setActiveLocale(QLocale(QLocale::English)); }
  static QString hi(const QString& text) { return AppUiCopy::translate(hindi, text); }
  // Back in English, the texts built from codes read in English again.
  static void expectEnglishAgain() {
    AppUiCopy::setActiveLocale(QLocale(QLocale::English));
    EXPECT_EQ(ProductUnits::badgeFor(QStringLiteral("pcs")), "PCS");
    EXPECT_EQ(ProductUnits::badgeFor(QStringLiteral(" kg ")), "KG");
    EXPECT_EQ(ProductUnits::shownFor(QStringLiteral("pcs")), "pcs");
    EXPECT_EQ(deviceKindLabel(QStringLiteral("Linux")), "Linux Device");
  }

  static inline const AppLocalizationsEn english;
  static inline const AppLocalizationsHi hindi;
};

TEST_F(AppUiCopyTest, ActiveLocaleFollowsTheLanguageOnly) {
  AppUiCopy::setActiveLocale(QLocale(QLocale::Hindi, QLocale::India));
  EXPECT_EQ(AppUiCopy::activeLanguageCode(), QStringLiteral("hi"));
  EXPECT_EQ(AppUiCopy::activeLocalizations().localeName(), QStringLiteral("hi"));
  AppUiCopy::setActiveLocale(QLocale(QLocale::French));
  EXPECT_EQ(AppUiCopy::activeLanguageCode(), QStringLiteral("en"));
  AppUiCopy::setActiveLocale(QStringLiteral("hi-IN"));
  EXPECT_EQ(AppUiCopy::active(QStringLiteral("Retry")), hindi.retry());
  AppUiCopy::setActiveLocale(QStringLiteral("en_GB"));
  EXPECT_EQ(AppUiCopy::active(QStringLiteral("Retry")), QStringLiteral("Retry"));
}

TEST_F(AppUiCopyTest, EnglishReturnsEveryTextUnchanged) {
  for (const QString& text : {QStringLiteral("  Retry "), QStringLiteral("5 items"),
                              QStringLiteral("Qty 3"), QStringLiteral("Cancel"), QString()}) {
    EXPECT_EQ(AppUiCopy::active(text), text);
    EXPECT_EQ(AppUiCopy::translate(english, text), text);
  }
}

TEST_F(AppUiCopyTest, HindiKeepsTheSurroundingWhiteSpace) {
  EXPECT_EQ(hi(QStringLiteral("  Retry ")), QStringLiteral("  ") + hindi.retry() + u' ');
  EXPECT_EQ(hi(QStringLiteral("\tCancel\n")), QStringLiteral("\tरद्द करें\n"));
  EXPECT_EQ(hi(QStringLiteral("   ")), QStringLiteral("   "));
  EXPECT_EQ(hi(QString()), QString());
}

TEST_F(AppUiCopyTest, KeysMatchExactlyOrNotAtAll) {
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      // Exact rows return the named text, including the extra capitalisations.
      {QStringLiteral("Save Settings"), hindi.saveSettings()},
      {QStringLiteral("Logout"), hindi.logoutAction()},
      {QStringLiteral("Invoices"), hindi.invoices()},
      {QStringLiteral("INVOICE"), hindi.invoice()},
      {QStringLiteral("PAYMENT MODE"), hindi.paymentMode()},
      {QStringLiteral("Items"), hindi.items()},
      {QStringLiteral("Qty"), hindi.quantityShort()},
      // Both an exact row and a general row: the exact row decides.
      {QStringLiteral("Sales trend"), hindi.salesTrend()},
      {QStringLiteral("vs last month"), hindi.versusLastMonth()},
      // Printer rows, then the general rows.
      {QStringLiteral("Refresh USB"), QStringLiteral("USB रीफ़्रेश करें")},
      {QStringLiteral("Tue"), QStringLiteral("मंगल")},
      {QStringLiteral("% of Total"), QStringLiteral("कुल का %")},
      {QStringLiteral("18% GST"), QStringLiteral("18% GST")},
      // Another capitalisation, an extra full stop or other spacing finds nothing.
      {QStringLiteral("retry"), QStringLiteral("retry")},
      {QStringLiteral("Retry."), QStringLiteral("Retry.")},
      {QStringLiteral("Save  Settings"), QStringLiteral("Save  Settings")},
      {QStringLiteral("No internet connection. Please try again."),
       QStringLiteral("No internet connection. Please try again.")},
  };
  for (const auto& c : cases) EXPECT_EQ(hi(c.text), c.expected) << c.text.toStdString();
  expectEnglishAgain();
}

TEST_F(AppUiCopyTest, RowsWithLineBreaksMatchTheSameBreaks) {
  EXPECT_EQ(hi(QStringLiteral("Scan to Pay\nUPI / QR")),
            QStringLiteral("पेमेंट करने के लिए स्कैन करें\nUPI/QR"));
  EXPECT_FALSE(hi(QStringLiteral("Sign in to manage your business\nand grow with us")).contains(u'\n'));
  EXPECT_EQ(hi(QStringLiteral("Scan to Pay UPI / QR")), QStringLiteral("Scan to Pay UPI / QR"));
  EXPECT_EQ(hi(english.businessSetupCompleteMessage()), hindi.businessSetupCompleteMessage());
}

TEST_F(AppUiCopyTest, CountsAndPrefixesFollowThePatterns) {
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {QStringLiteral("5 items"), QStringLiteral("5 आइटम")},
      {QStringLiteral("1 item"), QStringLiteral("1 आइटम")},
      {QStringLiteral("0 items"), QStringLiteral("कोई आइटम नहीं")},
      {QStringLiteral("12 item"), QStringLiteral("12 आइटम")},
      {QStringLiteral("007 items"), QStringLiteral("7 आइटम")},
      {QStringLiteral("123456789012345678901234567890 items"),
       QStringLiteral("123456789012345678901234567890 आइटम")},
      {QStringLiteral("5 Items"), QStringLiteral("5 Items")},
      {QStringLiteral("5 itemss"), QStringLiteral("5 itemss")},
      {QStringLiteral("-5 items"), QStringLiteral("-5 items")},
      {QStringLiteral("Qty 12"), QStringLiteral("मात्रा 12")},
      {QStringLiteral("Qty 2.5 kg"), QStringLiteral("मात्रा 2.5 kg")},
      {QStringLiteral("Due: ₹1,250.00"), QStringLiteral("बकाया: ₹1,250.00")},
      {QStringLiteral("Total: ₹99.50"), QStringLiteral("कुल: ₹99.50")},
      {QStringLiteral("Amount: ₹10"), QStringLiteral("रकम: ₹10")},
      {QStringLiteral("Due:₹5"), QStringLiteral("Due:₹5")},
      {QStringLiteral("5 min"), QStringLiteral("5 मिनट")},
      {QStringLiteral("05 min"), QStringLiteral("5 मिनट")},
      {QStringLiteral("5 mins"), QStringLiteral("5 mins")},
      {QStringLiteral("5 min read"), QStringLiteral("5 मिनट पढ़ें")},
  };
  for (const auto& c : cases) EXPECT_EQ(hi(c.text), c.expected) << c.text.toStdString();
  expectEnglishAgain();
  // Surrounding white space stays around a pattern too.
  EXPECT_EQ(hi(QStringLiteral(" 3 items ")), QStringLiteral(" 3 आइटम "));
}

TEST_F(AppUiCopyTest, EnglishErrorMessagesAreTrimmedOrASentenceAnOwnerCanActOn) {
  const QString wrong = QStringLiteral("Something went wrong. Please try again.");
  const struct {
    std::optional<QString> code;
    QString message;
    QString expected;
  } cases[] = {
      // A plain sentence is the owner's to read, whatever its code.
      {QStringLiteral("offline"), QStringLiteral("  You are offline. "), QStringLiteral("You are offline.")},
      {QStringLiteral("unknown"), QStringLiteral("The printer is warming up."), QStringLiteral("The printer is warming up.")},
      {std::nullopt, QStringLiteral("   "), wrong},
      // A technical text is never shown: the sentence of its code, else the general one.
      {std::nullopt, QStringLiteral("Bad state: StateError"), wrong},
      {QStringLiteral("unknown"), QStringLiteral("FormatException: bad input"), wrong},
      {std::nullopt, QStringLiteral("[firebase_auth/internal] oops"), wrong},
      {std::nullopt, QStringLiteral("#0 main (file.dart:1)"), wrong},
      {QStringLiteral("offline"), QStringLiteral("SocketException: failed host lookup"),
       QStringLiteral("No internet connection. Please try again.")},
      {QStringLiteral("account-session-not-ready"), QStringLiteral("Null check operator used on a null value"),
       english.pleaseSignInAgain()},
      {QStringLiteral("missing-customer"), QString(), english.pleaseSelectCustomer()},
      {QStringLiteral("empty_bill"), QStringLiteral("type 'Null' is not a subtype"), english.addItemBeforeInvoice()},
      {QStringLiteral("invalid-amount"), QStringLiteral("StateError: NaN"), QStringLiteral("Please enter a valid amount.")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppUiCopy::errorMessage(c.code, c.message), c.expected)
        << c.code.value_or(QStringLiteral("<none>")).toStdString() << " / " << c.message.toStdString();
  }
}

TEST_F(AppUiCopyTest, HindiErrorMessagesHideTechnicalTexts) {
  AppUiCopy::setActiveLocale(QLocale(QLocale::Hindi));
  const QString wrong = hindi.somethingWentWrong();
  const struct {
    std::optional<QString> code;
    QString message;
    QString expected;
  } cases[] = {
      {QStringLiteral("account-session-not-ready"), QStringLiteral("x"), hindi.pleaseSignInAgain()},
      {QStringLiteral("missing-auth-user"), QString(), hindi.pleaseSignInAgain()},
      {QStringLiteral("missing-auth-session"), QString(), hindi.pleaseSignInAgain()},
      {QStringLiteral("missing-customer"), QString(), hindi.pleaseSelectCustomer()},
      {QStringLiteral("customer_required_for_due"), QString(), hindi.pleaseSelectCustomer()},
      {QStringLiteral("empty-bill"), QString(), hindi.addItemBeforeInvoice()},
      {QStringLiteral("empty_bill"), QString(), hindi.addItemBeforeInvoice()},
      // No row holds these two sentences, so they stay English.
      {QStringLiteral("offline"), QStringLiteral("Network down"),
       QStringLiteral("No internet connection. Please try again.")},
      {QStringLiteral("invalid-amount"), QString(), QStringLiteral("Please enter a valid amount.")},
      {QStringLiteral("invalid-paid-amount"), QString(), QStringLiteral("Please enter a valid amount.")},
      {QStringLiteral("invalid-payment-amount"), QString(), QStringLiteral("Please enter a valid amount.")},
      // A specific reason with a Hindi row is shown in Hindi instead.
      {QStringLiteral("invalid-paid-amount"), QStringLiteral("Paid amount cannot be greater than bill total."),
       QStringLiteral("भुगतान की गई रकम बिल के कुल से ज़्यादा नहीं हो सकती।")},
      {QStringLiteral("invalid-amount"), QStringLiteral("Amount cannot exceed outstanding dues of ₹5.00."),
       QStringLiteral("Please enter a valid amount.")},
      // A message with a translation is shown translated, whatever its code.
      {QStringLiteral("bill-not-found"), QStringLiteral(" Bill was not found. "),
       QStringLiteral("बिल नहीं मिला।")},
      {std::nullopt, QStringLiteral("Retry"), hindi.retry()},
      // Without a code: a plain sentence stays, a technical one or nothing does not.
      {std::nullopt, QStringLiteral("The printer is warming up."), QStringLiteral("The printer is warming up.")},
      {QString(), QStringLiteral("The printer is warming up."), QStringLiteral("The printer is warming up.")},
      {std::nullopt, QStringLiteral("FormatException: bad input"), wrong},
      {std::nullopt, QStringLiteral("Null check operator used on a null value"), wrong},
      {std::nullopt, QStringLiteral("type 'int' is not a subtype"), wrong},
      {std::nullopt, QStringLiteral("#0 main (file.dart:1)"), wrong},
      {std::nullopt, QStringLiteral("[firebase_auth/internal] oops"), wrong},
      {std::nullopt, QString(), wrong},
      // A code that matched nothing, with an untranslated message.
      {QStringLiteral("unknown"), QStringLiteral("The printer is warming up."), wrong},
      // Codes match exactly.
      {QStringLiteral("OFFLINE"), QString(), wrong},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppUiCopy::errorMessage(c.code, c.message), c.expected)
        << c.code.value_or(QStringLiteral("<none>")).toStdString() << " / "
        << c.message.toStdString();
  }
}

TEST_F(AppUiCopyTest, EveryLayerHasDistinctKeysAndTheCountsAreComplete) {
  using namespace copy_rows;
  ASSERT_EQ(namedTexts().size(), 237u);
  ASSERT_EQ(extraExactRows().size(), 22u);
  ASSERT_EQ(legacyPrinterCopy().size(), 41u);
  // The landed rows; every feature's block adds to them.
  ASSERT_GE(legacyCopy().size(), 927u);

  QSet<QString> exact;
  for (NamedText text : namedTexts()) exact.insert((english.*text)());
  for (const auto& row : extraExactRows()) exact.insert(row.english.toString());
  EXPECT_EQ(exact.size(), 259);

  const auto keysOf = [](std::span<const CopyRow> rows) {
    QSet<QString> keys;
    for (const auto& row : rows) keys.insert(row.english.toString());
    return keys;
  };
  const QSet<QString> printer = keysOf(legacyPrinterCopy());
  const QSet<QString> legacy = keysOf(legacyCopy());
  EXPECT_EQ(printer.size(), 41);
  EXPECT_EQ(static_cast<size_t>(legacy.size()), legacyCopy().size()) << "a key is repeated";
  EXPECT_FALSE(printer.intersects(legacy));

  int withLineBreak = 0;
  for (const auto& row : legacyCopy()) {
    const QString key = row.english.toString();
    EXPECT_EQ(key, key.trimmed()) << key.toStdString();
    EXPECT_FALSE(row.hindi.isEmpty()) << key.toStdString();
    if (key.contains(u'\n')) ++withLineBreak;
  }
  EXPECT_GE(withLineBreak, 4);
  for (const auto& row : legacyPrinterCopy()) EXPECT_FALSE(row.hindi.isEmpty());
}

TEST_F(AppUiCopyTest, EveryNamedTextAndRowIsFoundInHindi) {
  using namespace copy_rows;
  for (NamedText text : namedTexts()) {
    const QString source = (english.*text)();
    EXPECT_EQ(hi(source), (hindi.*text)()) << source.toStdString();
    EXPECT_FALSE((hindi.*text)().isEmpty()) << source.toStdString();
  }
  for (const auto& row : legacyPrinterCopy())
    EXPECT_EQ(hi(row.english.toString()), row.hindi.toString());
  // Rows that are also exact keys are answered by the exact row.
  for (const auto& row : legacyCopy()) {
    if (row.english == u"Sales trend" || row.english == u"vs last month") continue;
    EXPECT_EQ(hi(row.english.toString()), row.hindi.toString()) << row.english.toString().toStdString();
  }
}

// Texts the program builds itself (messages kept in English by a controller, labels made from
// stored ids) read in Hindi where they are shown, and agree with the rows for the same words.
TEST_F(AppUiCopyTest, TextsTheProgramWritesReadInHindi) {
  // Some texts are made while Hindi is the copy language (a unit translated before it is put in
  // capitals).
  AppUiCopy::setActiveLocale(QLocale(QLocale::Hindi));
  const struct {
    QString text;
    QString expected;
  } cases[] = {
      {QStringLiteral("Enable location for nearby wholesalers."),
       QStringLiteral("आस-पास के होलसेलर देखने के लिए लोकेशन चालू करें।")},
      {QStringLiteral("Could not determine your location. Try searching by city."),
       QStringLiteral("आपकी लोकेशन पता नहीं चल सकी। शहर से खोजकर देखें।")},
      {QStringLiteral("Location is unavailable. Please search by city."),
       QStringLiteral("लोकेशन उपलब्ध नहीं है। कृपया शहर से खोजें।")},
      {QStringLiteral("Location permission not granted. Enable location in system settings or search by city."),
       QStringLiteral("लोकेशन की अनुमति नहीं मिली। सिस्टम सेटिंग्स में लोकेशन चालू करें या शहर से खोजें।")},
      {QStringLiteral("Location services are disabled. Enable location in system settings or search by city."),
       QStringLiteral("लोकेशन सेवाएँ बंद हैं। सिस्टम सेटिंग्स में लोकेशन चालू करें या शहर से खोजें।")},
      // "pcs" and "grocery" are not among the form's ids; their made labels still read in Hindi,
      // a piece as the other piece rows say it.
      {ProductUnits::labelFor(QStringLiteral("pcs")), hi(QStringLiteral("Piece"))},
      {ProductCategories::labelFor(QStringLiteral("grocery")), QStringLiteral("ग्रॉसरी")},
      {QStringLiteral("%1 OFF"), QStringLiteral("%1 की छूट")},
      {QStringLiteral("%1% OFF up to %2"), QStringLiteral("%1% छूट, अधिकतम %2")},
      // A product's unit badge: the stored code in capitals, or its Hindi name.
      {ProductUnits::badgeFor(QStringLiteral("pcs")), QStringLiteral("पीस")},
      {ProductUnits::badgeFor(QStringLiteral("kg")), QStringLiteral("किलो")},
      {ProductUnits::badgeFor(QStringLiteral("ml")), QStringLiteral("ML")},
      {ProductUnits::badgeFor(QStringLiteral("paper_bag")), QStringLiteral("PAPER_BAG")},
      // A shop's minimum order names the unit in the same words.
      {ProductUnits::shownFor(QStringLiteral("pcs")), QStringLiteral("पीस")},
      // The appearance choices and the language screen's system row.
      {QStringLiteral("Modern Card"), QStringLiteral("आधुनिक कार्ड")},
      {QStringLiteral("Compact Card"), QStringLiteral("कॉम्पैक्ट कार्ड")},
      {QStringLiteral("PDF Preview First"), QStringLiteral("PDF प्रीव्यू पहले")},
      {QStringLiteral("Summary First"), QStringLiteral("सारांश पहले")},
      {QStringLiteral("System Default"), QStringLiteral("सिस्टम डिफॉल्ट")},
      // The security screen names this computer by its system.
      {deviceKindLabel(QStringLiteral("Linux")), QStringLiteral("Linux डिवाइस")},
      {QStringLiteral("Windows Device"), QStringLiteral("Windows डिवाइस")},
      // The sync screen names no platform the program does not use.
      {QStringLiteral("Downloaded products, bills and orders can be cleared without deleting your saved business data."),
       QStringLiteral("डाउनलोड किए गए प्रोडक्ट, बिल और ऑर्डर आपका सेव किया गया बिज़नेस डेटा हटाए बिना साफ़ किए जा सकते हैं।")},
      // The auto-location tooltip names the machine.
      {QStringLiteral("Auto location is disabled on %1. Enter address manually."),
       QStringLiteral("%1 पर ऑटो लोकेशन बंद है। पता खुद डालें।")},
  };
  for (const auto& c : cases) EXPECT_EQ(hi(c.text), c.expected) << c.text.toStdString();
  expectEnglishAgain();
  // Every unit and category the form offers has its row ("ML" stays in Latin letters).
  for (const auto& unit : ProductUnits::all()) {
    if (unit.label != u"ML") {
      EXPECT_NE(hi(unit.label), unit.label);
    }
  }
  for (const auto& category : ProductCategories::all()) EXPECT_NE(hi(category.label), category.label);
}

TEST_F(AppUiCopyTest, TheBusinessFormSampleHintsHaveRows) {
  EXPECT_EQ(hi(BusinessFormSampleHints::city.toString()), QStringLiteral("इंदौर"));
  EXPECT_EQ(hi(BusinessFormSampleHints::upiId.toString()), QStringLiteral("उदा. yourname@okaxis"));
  EXPECT_NE(hi(BusinessFormSampleHints::address.toString()), BusinessFormSampleHints::address.toString());
  EXPECT_EQ(hi(BusinessFormSampleHints::email.toString()), BusinessFormSampleHints::email.toString());
}

}  // namespace
}  // namespace zk
