/*
 * Pins the wording of the English and Hindi text sets and the rule that picks between them. The
 * first two tests build a set directly and compare chosen texts letter for letter. The third goes
 * through lookupAppLocalizations, by name or by QLocale, and reads localeName to see which set
 * came back. An unsupported language such as French raises an AppException instead of falling back
 * to English.
 */
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_hi.h"
#include "shared/models/app_exception.h"

namespace zk {
namespace {

TEST(AppLocalizationsTest, EnglishSetHoldsTheExactEnglishTexts) {
  const AppLocalizationsEn en;
  EXPECT_EQ(en.localeName(), QStringLiteral("en"));
  EXPECT_EQ(en.acceptOrder(), QStringLiteral("Accept order?"));
  EXPECT_EQ(en.continueLabel(), QStringLiteral("Continue"));
  EXPECT_EQ(en.logoutAction(), QStringLiteral("Logout"));
  EXPECT_EQ(en.quantityShort(), QStringLiteral("Qty"));
  EXPECT_EQ(en.khataLedger(), QStringLiteral("Khata / Ledger"));
  EXPECT_EQ(en.profitAndLoss(), QStringLiteral("Profit & Loss"));
  EXPECT_EQ(en.versusLastMonth(), QStringLiteral("vs last month"));
  EXPECT_EQ(en.exportingReport(), QStringLiteral("Exporting Report..."));
  // The AppUiCopy tests expect this same sentence as the general error message, so a change of
  // wording has to be made there too.
  EXPECT_EQ(en.somethingWentWrong(), QStringLiteral("Something went wrong. Please try again."));
  EXPECT_EQ(en.unsavedChangesMessage(),
            QStringLiteral("You have unsaved changes. Do you want to leave this screen?"));
  EXPECT_EQ(en.businessSetupCompleteMessage(),
            QStringLiteral("Your business has been set up successfully.\n"
                           "You're all set to manage your business with ZorviKavro."));
  EXPECT_EQ(en.wholesaler(), QStringLiteral("Wholesaler"));
}

TEST(AppLocalizationsTest, HindiSetKeepsBrandsCodesAndLineBreaks) {
  const AppLocalizationsHi hi;
  EXPECT_EQ(hi.localeName(), QStringLiteral("hi"));
  EXPECT_EQ(hi.upi(), QStringLiteral("UPI"));
  EXPECT_EQ(hi.continueWithGoogle(), QStringLiteral("Google से आगे बढ़ें"));
  EXPECT_EQ(hi.downloadPdf(), QStringLiteral("PDF डाउनलोड करें"));
  EXPECT_EQ(hi.sortAz(), QStringLiteral("क्रम: A से Z"));
  EXPECT_EQ(hi.sortZa(), QStringLiteral("क्रम: Z से A"));
  EXPECT_EQ(hi.totalGstCollected(), QStringLiteral("कुल GST"));
  EXPECT_EQ(hi.khataLedger(), QStringLiteral("खाता"));
  EXPECT_EQ(hi.businessSetupCompleteMessage(),
            QStringLiteral("आपका बिजनेस सफलतापूर्वक सेट हो गया है।\n"
                           "अब आप ZorviKavro से अपना बिजनेस मैनेज कर सकते हैं।"));
  // AppUiCopy::errorMessage gives this sentence and the next two in Hindi for codes such as
  // missing-auth-user, missing-customer and empty-bill.
  EXPECT_EQ(hi.pleaseSignInAgain(), QStringLiteral("कृपया फिर से साइन इन करें।"));
  EXPECT_EQ(hi.pleaseSelectCustomer(), QStringLiteral("कृपया ग्राहक चुनें।"));
  EXPECT_EQ(hi.addItemBeforeInvoice(),
            QStringLiteral("इनवॉइस बनाने से पहले कम से कम एक आइटम जोड़ें।"));
  EXPECT_EQ(hi.somethingWentWrong(), QStringLiteral("कुछ गलत हो गया। फिर कोशिश करें।"));
}

TEST(AppLocalizationsTest, LookupGoesByLanguageAloneAndRefusesOthers) {
  // Script, territory, separator and letter case must not affect the choice: "hi-Deva-IN", "hi_IN"
  // and "HI" all give the hi set.
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {{"en", "en"}, {"en_US", "en"}, {"en-GB", "en"}, {"hi", "hi"},
               {"hi_IN", "hi"}, {"hi-Deva-IN", "hi"}, {"HI", "hi"}};
  for (const auto& c : cases)
    EXPECT_EQ(lookupAppLocalizations(QString::fromLatin1(c.name))->localeName(),
              QString::fromLatin1(c.expected))
        << c.name;
  EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::Hindi, QLocale::India))->localeName(),
            QStringLiteral("hi"));
  EXPECT_EQ(lookupAppLocalizations(QLocale(QLocale::English, QLocale::UnitedKingdom))->localeName(),
            QStringLiteral("en"));

  // A try block rather than EXPECT_THROW, because the code and message of the exception are
  // checked as well. FAIL ends the test if the lookup returns.
  try {
    lookupAppLocalizations(QStringLiteral("fr_FR"));
    FAIL() << "an unsupported locale was accepted";
  } catch (const AppException& e) {
    EXPECT_EQ(e.code(), QStringLiteral("unsupported-locale"));
    // The message has to name the refused locale as it was passed in, underscore included.
    EXPECT_TRUE(e.message().contains(QStringLiteral("fr_FR")));
  }
  EXPECT_THROW(lookupAppLocalizations(QLocale(QLocale::Tamil)), AppException);
}

}  // namespace
}  // namespace zk
