/*
 * Drives the settings repository against a real embedded store and checks what it writes, what it
 * refuses and what it reads back. Each test saves through a repository and then reads the raw
 * document, so a normalised value or a refused write is seen in the store and not only in the
 * returned object. Saves depend on what was read before: once a document has moved on, an older
 * copy is refused with a conflict code. A second repository on the same store stands for another
 * device, and the fixture's connection switch and hand-driven clock provide offline saves and
 * distinct times.
 */
#include "features/settings/data/repositories/settings_repository_impl.h"

#include <QDir>

#include <gtest/gtest.h>

#include "core/services/business_repository.h"
#include "core/sync/cache_scope.h"
#include "features/inventory/inventory_fixture.h"
#include "features/marketplace/data/services/marketplace_approval_admin.h"
#include "platform/backend/storage/embedded_file_storage.h"

namespace zk::test {
namespace {

// The settings of business "b1" (owner "u1") on the embedded backend, with a
// switchable connection and the local key-value store in the same folder.
class SettingsRepositoryTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    // The store folders lie inside the fixture's own folder, so no test finds settings left by
    // another.
    localStorage = std::make_shared<LocalStorageService>(QDir(path()).filePath(QStringLiteral("documents")));
    runTask(localStorage->initialize());
    files = std::make_shared<EmbeddedFileStorage>(QDir(path()).filePath(QStringLiteral("files")));
    uploads = std::make_shared<BusinessFileUploadService>(files, &clock);
    // Written past the repository, so the business exists at its first version before any rule is
    // tried.
    runTask(embedded->doc("businesses/b1").set(profile().toJson()));
    settings = repositoryFor(QStringLiteral("u1"));
  }

  // Every repository made here shares the store, uploads, local storage and connection but has its
  // own service. Two of them for "u1" act as two devices, and one for "u2" acts as a stranger. The
  // `uid` is what the repository believes, while `signedInUid` is the user the backend sees.
  std::shared_ptr<SettingsRepositoryImpl> repositoryFor(const QString& uid) {
    auto settingsService = std::make_shared<SettingsFirestoreService>(embedded, "b1", uid, &clock);
    return std::make_shared<SettingsRepositoryImpl>(settingsService, uploads, localStorage, network, "b1");
  }

  // Sets no version, so it matches the stored document only until the first profile save. After
  // that a test takes `current`, unless it wants a stale copy.
  static BusinessProfile profile(const QString& type = QStringLiteral("retailer")) {
    BusinessProfile p;
    p.businessId = "b1";
    p.ownerUid = "u1";
    p.businessName = "Sharma Traders";
    p.ownerName = "Ravi Sharma";
    p.phone = "9876543210";
    p.category = "hardware";
    p.businessType = type;
    p.address = "12 MG Road";
    p.city = "Indore";
    p.state = "Madhya Pradesh";
    p.pincode = "452001";
    p.upiId = "ravi@okaxis";
    p.createdAt = at(0);
    p.updatedAt = at(0);
    return p;
  }

  ValueMap doc(const QString& path) { return runTask(embedded->doc(path).get()).data; }
  // profile(type) as the editor reads it now: at the stored version.
  BusinessProfile current(const QString& type) {
    BusinessProfile p = profile(type);
    // Only the version comes from the store. The other fields are those of `profile`, so a change
    // stored by an earlier step has to be set again by the test.
    p.version = doc("businesses/b1").value("version").toInt();
    return p;
  }
  bool exists(const QString& path) { return runTask(embedded->doc(path).get()).exists; }

  std::shared_ptr<LocalStorageService> localStorage;
  std::shared_ptr<EmbeddedFileStorage> files;
  std::shared_ptr<BusinessFileUploadService> uploads;
  std::shared_ptr<SettingsRepositoryImpl> settings;
};

// The edited profile mixes fields the editor may change with fields it may not, and the stored
// document shows which ones got through.
TEST_F(SettingsRepositoryTest, ProfileSaveWritesOnlyTheEditedFieldsAndKeepsOwnedOnes) {
  BusinessProfile edited = profile();
  edited.businessName = "Sharma Hardware";
  // Country and currency are not open to the caller: whatever is passed, "India" and "INR" are
  // stored.
  edited.country = "Nepal";
  edited.currencyCode = "USD";
  // Blanks are removed inside the number too, not just at its ends, and letters become capitals: "
  // 27aapfu 0939f1zv " is stored as "27AAPFU0939F1ZV".
  edited.gstNumber = " 27aapfu 0939f1zv ";
  edited.approvalStatus = "approved";  // a reviewer's field: never from the client
  edited.upiId = "other@okaxis";       // not the editor's field
  // Fields outside the profile type travel in this map and are written in the same save.
  ValueMap extra{{"fssaiNumber", "12345678901234"}};
  const BusinessProfile saved = runTask(settings->updateBusinessProfile(edited, extra));

  const ValueMap stored = doc("businesses/b1");
  EXPECT_EQ(stored.value("businessName").toString(), "Sharma Hardware");
  EXPECT_EQ(stored.value("country").toString(), "India");
  EXPECT_EQ(stored.value("currencyCode").toString(), "INR");
  EXPECT_EQ(stored.value("gstNumber").toString(), "27AAPFU0939F1ZV");
  EXPECT_EQ(stored.value("approvalStatus").toString(), "not_requested");
  EXPECT_EQ(stored.value("upiId").toString(), "ravi@okaxis");
  EXPECT_EQ(stored.value("fssaiNumber").toString(), "12345678901234");
  EXPECT_EQ(stored.value("version").toInt(), 2);
  EXPECT_EQ(saved.version, 2);
  // The returned profile carries the stored approval status, not the "approved" that was passed
  // in, so the caller can continue with the result.
  EXPECT_EQ(saved.approvalStatus, "not_requested");
  EXPECT_FALSE(exists("marketplace_businesses/b1"));  // a retailer has no card
}

TEST_F(SettingsRepositoryTest, ProfileSaveKeepsAVisibilityChangeMadeElsewhere) {
  runTask(embedded->doc("businesses/b1").set(profile("wholesaler").toJson()));
  // Taken before the changes below, so it plays the editor that still holds the old state.
  BusinessProfile stale = profile("wholesaler");
  stale.approvalStatus = "approved";
  runTask(embedded->doc("businesses/b1").set(ValueMap{{"approvalStatus", "pending"}}, backend::SetOptions::mergeAll()));
  // The card is made here by hand, since the approval and the later name check both concern an
  // existing marketplace card.
  runTask(embedded->doc("marketplace_businesses/b1")
              .set(marketplaceBusinessFromProfile(profile("wholesaler"), std::nullopt).toJson()));
  // Approval is the operator's step, outside the owner's rights.
  runTask(MarketplaceApprovalAdmin::setApproval(QDir(path()).filePath(QStringLiteral("backend")), "b1", true));
  // Another program turns the listing on after this editor read the profile.
  runTask(embedded->doc("businesses/b1").set(ValueMap{{"marketplaceVisible", true}}, backend::SetOptions::mergeAll()));
  stale.businessName = "Sharma Wholesale";
  // The profile changed meanwhile: the stale save is refused and overwrites nothing.
  EXPECT_THROW(runTask(settings->updateBusinessProfile(stale)), AppException);
  EXPECT_TRUE(doc("businesses/b1").value("marketplaceVisible").toBool());
  // Saved again over what is stored now, the change made elsewhere stays.
  BusinessProfile fresh = current("wholesaler");
  fresh.approvalStatus = "approved";
  fresh.businessName = "Sharma Wholesale";
  runTask(settings->updateBusinessProfile(fresh));
  EXPECT_TRUE(doc("businesses/b1").value("marketplaceVisible").toBool());
  EXPECT_EQ(doc("businesses/b1").value("businessName").toString(), "Sharma Wholesale");
  // A profile save also carries the new name over to the marketplace card, so the two documents do
  // not drift apart.
  EXPECT_EQ(doc("marketplace_businesses/b1").value("businessName").toString(), "Sharma Wholesale");
}

// Walks one business through the states that decide about its card. Each step builds on the
// document left by the one before, so the order matters.
TEST_F(SettingsRepositoryTest, MarketplaceCardRules) {
  // A wholesaler that never asked for approval gets no card.
  runTask(embedded->doc("businesses/b1").set(profile("wholesaler").toJson()));
  runTask(settings->updateBusinessProfile(profile("wholesaler")));
  EXPECT_FALSE(exists("marketplace_businesses/b1"));
  // With a pending request a card is made.
  runTask(embedded->doc("businesses/b1").set(ValueMap{{"approvalStatus", "pending"}}, backend::SetOptions::mergeAll()));
  // The save above moved the version on, so from here the profile has to be read at its stored
  // version or it would be refused as stale.
  runTask(settings->updateBusinessProfile(current("wholesaler")));
  ASSERT_TRUE(exists("marketplace_businesses/b1"));
  // The operator's approval lists the card.
  runTask(MarketplaceApprovalAdmin::setApproval(QDir(path()).filePath(QStringLiteral("backend")), "b1", true));
  ASSERT_TRUE(doc("marketplace_businesses/b1").value("marketplaceVisible").toBool());
  // Turning retailer takes the card off the marketplace.
  runTask(settings->updateBusinessProfile(current("retailer")));
  // The card still exists after the change to retailer: it is hidden and gets the new type, but it
  // is not deleted.
  const ValueMap card = doc("marketplace_businesses/b1");
  EXPECT_FALSE(card.value("marketplaceVisible").toBool());
  EXPECT_EQ(card.value("businessType").toString(), "retailer");
}

// Both edits start from the same read. They touch different fields, name and city, and still the
// second is refused as a whole and not merged.
TEST_F(SettingsRepositoryTest, ProfileSaveRefusedWhenTheProfileChangedSinceItWasRead) {
  const BusinessProfile loadedHere = profile();
  BusinessProfile elsewhere = loadedHere;
  elsewhere.businessName = "Sharma Hardware";
  runTask(repositoryFor("u1")->updateBusinessProfile(elsewhere));
  BusinessProfile edited = loadedHere;
  edited.city = "Bhopal";
  const AppException conflict = failureOf(settings->updateBusinessProfile(edited));
  EXPECT_EQ(conflict.codeOr(), "profile-version-conflict");
  EXPECT_TRUE(conflict.message().startsWith("The business profile was changed on another device"));
  const ValueMap stored = doc("businesses/b1");
  EXPECT_EQ(stored.value("businessName").toString(), "Sharma Hardware");
  EXPECT_EQ(stored.value("city").toString(), "Indore");
  EXPECT_EQ(stored.value("version").toInt(), 2);
  // Read again, the same edit goes through.
  edited = current("retailer");
  // `current` brings the original name with it, so the name from the other device is set again.
  // Otherwise this save would put the old one back.
  edited.businessName = "Sharma Hardware";
  edited.city = "Bhopal";
  EXPECT_EQ(runTask(settings->updateBusinessProfile(edited)).version, 3);
}

TEST_F(SettingsRepositoryTest, ProfileSaveRefusedForOthersAndOffline) {
  // Signed in as another user, the store itself refuses the read of the
  // business; the user still reads the owner rule, for every owner-only save.
  signedInUid = QStringLiteral("u2");
  auto other = repositoryFor(QStringLiteral("u2"));
  AppException refused = failureOf(other->updateBusinessProfile(profile()));
  EXPECT_EQ(refused.codeOr(), "permission-denied");
  EXPECT_EQ(refused.message(), "Only the business owner can edit this profile.");
  InvoiceSettings invoice;
  // Blank terms are refused with "validation-failed", so they are filled in to let the owner rule
  // be the one that answers.
  invoice.termsAndConditions = "Pay within a week.";
  for (AppException settingsRefused : {failureOf(other->saveInvoiceSettings(invoice)),
                                       failureOf(other->saveInventorySettings(InventorySettings{}))}) {
    EXPECT_EQ(settingsRefused.codeOr(), "permission-denied");
    EXPECT_EQ(settingsRefused.message(), "Only the business owner can edit these settings.");
  }
  signedInUid = QStringLiteral("u1");

  BusinessProfile otherOwner = profile();
  // The owner named in the passed profile counts as well: "u1" is signed in, but a profile that
  // belongs to "u2" is refused.
  otherOwner.ownerUid = "u2";
  EXPECT_EQ(failureOf(settings->updateBusinessProfile(otherOwner)).codeOr(), "permission-denied");

  setOnline(false);
  AppException offline = failureOf(settings->updateBusinessProfile(profile()));
  EXPECT_EQ(offline.codeOr(), "network-offline");
  EXPECT_EQ(offline.message(), "Internet is required to save business profile.");
  // Still the first version, so none of the refused saves above wrote anything.
  EXPECT_EQ(doc("businesses/b1").value("version").toInt(), 1);
}

TEST_F(SettingsRepositoryTest, PaymentDetailsRules) {
  // The arguments are account number, bank name, IFSC code, the profile as it was read, and the
  // UPI ID. Blank bank details become absent values and are stored as null, while the UPI ID is
  // trimmed.
  const BusinessProfile saved =
      runTask(settings->updatePaymentDetails("  ", " ", "", profile(), "  shop@okhdfc "));
  EXPECT_EQ(saved.upiId, "shop@okhdfc");
  EXPECT_FALSE(saved.bankName || saved.accountNumber || saved.ifscCode);
  const ValueMap stored = doc("businesses/b1");
  EXPECT_TRUE(stored.value("bankName").isNull());
  EXPECT_EQ(stored.value("upiId").toString(), "shop@okhdfc");

  // Passes the profile returned by the first save. The original one holds payment details that are
  // no longer stored and would be refused as stale.
  runTask(settings->updatePaymentDetails("1234567890", "State Bank", "sbin0001234", saved, "shop@okhdfc"));
  EXPECT_EQ(doc("businesses/b1").value("ifscCode").toString(), "SBIN0001234");

  AppException longName =
      failureOf(settings->updatePaymentDetails("", QString(101, QLatin1Char('b')), "", profile(), "shop@okhdfc"));
  EXPECT_EQ(longName.codeOr(), "validation-failed");
  // The UPI ID is the one detail that must be given. The original profile is out of date by now,
  // yet the answer is "validation-failed", so the entries are checked before staleness.
  EXPECT_EQ(failureOf(settings->updatePaymentDetails("", "", "", profile(), "")).codeOr(), "validation-failed");
  // Two saves succeeded, which takes the version from 1 to 3. The two refused ones left it alone.
  EXPECT_EQ(doc("businesses/b1").value("version").toInt(), 3);

  setOnline(false);
  AppException offline = failureOf(settings->updatePaymentDetails("", "", "", profile(), "shop@okhdfc"));
  EXPECT_EQ(offline.message(), "Internet is required to save payment settings.");
}

// Two devices read the same settings; the one that saves second is refused
// instead of undoing the first one's change, and goes through once it has
// read them again.
TEST_F(SettingsRepositoryTest, AStaleSettingsSaveIsRefused) {
  auto otherDevice = repositoryFor("u1");
  // Checks both the code and the full message, because the three kinds of settings share one code
  // and differ only in the words put into the text.
  auto refusedAs = [](const AppException& e, const char* which, const char* look) {
    EXPECT_EQ(e.codeOr(), "settings-version-conflict") << which;
    EXPECT_EQ(e.message(), QString("The %1 settings were changed on another device while you edited them. "
                                   "Check the %2 shown now and save again.")
                               .arg(which, look));
  };

  InvoiceSettings first;
  first.termsAndConditions = "Pay within a week.";
  runTask(settings->saveInvoiceSettings(first));
  const InvoiceSettings invoiceRead = runTask(settings->getInvoiceSettings());
  // The clock stands still unless a test moves it. One second makes the next save carry a
  // different time from the one that was read.
  clock.advance(std::chrono::seconds(1));
  InvoiceSettings elsewhere = invoiceRead;
  elsewhere.defaultDueDays = 30;
  runTask(otherDevice->saveInvoiceSettings(elsewhere));
  InvoiceSettings here = invoiceRead;
  // Turns the value round, whatever it is, so the edit is a real change and the final check does
  // not rest on a default.
  here.showQrCode = !invoiceRead.showQrCode;
  refusedAs(failureOf(settings->saveInvoiceSettings(here)), "invoice", "settings");
  EXPECT_EQ(doc("businesses/b1/settings/invoice").value("defaultDueDays").toInt(), 30);
  // The fresh read includes the 30 days from the other device, so saving it with the QR choice
  // loses neither change.
  here = runTask(settings->getInvoiceSettings());
  here.showQrCode = !invoiceRead.showQrCode;
  clock.advance(std::chrono::seconds(1));
  runTask(settings->saveInvoiceSettings(here));
  EXPECT_EQ(doc("businesses/b1/settings/invoice").value("showQrCode").toBool(), here.showQrCode);

  InventorySettings stock;
  runTask(settings->saveInventorySettings(stock));
  const InventorySettings stockRead = InventorySettings::fromJson(doc("businesses/b1/settings/inventory"));
  clock.advance(std::chrono::seconds(1));
  InventorySettings stockElsewhere = stockRead;
  stockElsewhere.defaultMinimumStockAlert = 9;
  runTask(otherDevice->saveInventorySettings(stockElsewhere));
  InventorySettings stockHere = stockRead;
  stockHere.defaultUnit = "kg";
  refusedAs(failureOf(settings->saveInventorySettings(stockHere)), "inventory", "settings");
  EXPECT_EQ(doc("businesses/b1/settings/inventory").value("defaultMinimumStockAlert").toInt(), 9);

  // The payment details are judged by themselves: the invoice settings saved
  // above moved the profile on, and still the first payment save passes.
  const BusinessProfile profileRead = profile();
  runTask(otherDevice->updatePaymentDetails("", "State Bank", "", profileRead, "ravi@okaxis"));
  refusedAs(failureOf(settings->updatePaymentDetails("", "", "", profileRead, "shop@okhdfc")), "payment", "details");
  EXPECT_EQ(doc("businesses/b1").value("upiId").toString(), "ravi@okaxis");
  EXPECT_EQ(doc("businesses/b1").value("bankName").toString(), "State Bank");
}

// The preview joins prefix, year and the counter's number plus one. It takes the prefix from the
// settings passed in, so a prefix that has not been saved can be previewed.
TEST_F(SettingsRepositoryTest, NextInvoiceNumberPreview) {
  // The clock says 2024.
  struct Case {
    const char* prefix;
    std::optional<ValueMap> counter;
    const char* expected;
  };
  // A counter at 42 for 2024 gives 000043, with the year stored as text or as a number, and 42.9
  // counts as 42. A counter for another year or without a year starts again at 1. Six digits are a
  // minimum: 1234566 is followed by 1234567 in full. A blank prefix becomes "ZK".
  const std::vector<Case> cases{
      {"INV", ValueMap{{"financialYear", "2024"}, {"currentNumber", 42}}, "INV-2024-000043"},
      {"INV", ValueMap{{"financialYear", 2024}, {"currentNumber", 42.9}}, "INV-2024-000043"},
      {"INV", ValueMap{{"financialYear", "2023"}, {"currentNumber", 42}}, "INV-2024-000001"},
      {"INV", ValueMap{{"currentNumber", 42}}, "INV-2024-000001"},
      {"INV", std::nullopt, "INV-2024-000001"},
      {"  ", std::nullopt, "ZK-2024-000001"},
      {" inv", ValueMap{{"financialYear", "2024"}, {"currentNumber", 1234566}}, "INV-2024-1234567"},
  };
  for (const Case& c : cases) {
    // Each row sets the counter document completely or removes it, so no row sees the counter of
    // the row before.
    if (c.counter) {
      runTask(embedded->doc("businesses/b1/bill_counters/main").set(*c.counter));
    } else {
      runTask(embedded->doc("businesses/b1/bill_counters/main").remove());
    }
    InvoiceSettings s;
    s.invoicePrefix = c.prefix;
    EXPECT_EQ(runTask(settings->getNextInvoiceNumberPreview(s)), c.expected) << c.expected;
  }
}

TEST_F(SettingsRepositoryTest, InvoiceSettingsChecksAndStoredForm) {
  InvoiceSettings base;
  base.currencyCode = "USD";
  struct Case {
    std::function<void(InvoiceSettings&)> change;
    const char* code;
  };
  // Every row changes one field of a fresh copy of `base`, and a valid form of each check appears
  // in `good` or in the defaults. The tax row has three decimals, and the due days row lies just
  // beyond a full year.
  const std::vector<Case> bad{
      {[](InvoiceSettings& s) { s.defaultTaxPercentage = 12.345; }, "validation-failed"},
      {[](InvoiceSettings& s) { s.primaryColorHex = "#2563eb"; }, "invalid-primary-color"},
      {[](InvoiceSettings& s) { s.defaultDueDays = 366; }, "invalid-default-due-days"},
      {[](InvoiceSettings& s) { s.termsAndConditions = "  "; }, "validation-failed"},
      {[](InvoiceSettings& s) { s.defaultPaperSize = "a5"; }, "invalid-invoice-paper-size"},
      {[](InvoiceSettings& s) { s.defaultInvoiceTemplateId = "nope"; }, "invalid-invoice-template"},
  };
  for (const Case& c : bad) {
    InvoiceSettings s = base;
    c.change(s);
    EXPECT_EQ(failureOf(settings->saveInvoiceSettings(s)).codeOr(), c.code) << c.code;
  }
  // All the refused saves together must not have created the document.
  EXPECT_FALSE(exists("businesses/b1/settings/invoice"));

  InvoiceSettings good = base;
  good.invoicePrefix = "  inv ";
  good.termsAndConditions = "  Pay within a week.  ";
  good.defaultTaxPercentage = 18.5;
  runTask(settings->saveInvoiceSettings(good));
  const ValueMap stored = doc("businesses/b1/settings/invoice");
  EXPECT_EQ(stored.value("invoicePrefix").toString(), "INV");
  EXPECT_EQ(stored.value("currencyCode").toString(), "INR");  // always the business's
  EXPECT_EQ(stored.value("termsAndConditions").toString(), "Pay within a week.");
  EXPECT_DOUBLE_EQ(stored.value("defaultTaxPercentage").toDouble(), 18.5);
  EXPECT_EQ(stored.value("updatedBy").toString(), "u1");
  const ValueMap business = doc("businesses/b1");
  EXPECT_EQ(business.value("invoicePrefix").toString(), "INV");
  // The prefix is kept in the business document too, so saving invoice settings raises the version
  // of the profile as well.
  EXPECT_EQ(business.value("version").toInt(), 2);
  // The chosen template is also written to local storage under a key of this business, where it
  // can be read without the backend.
  EXPECT_EQ(localStorage->readString(CacheKeys::invoiceTemplateDefault("b1")), good.defaultInvoiceTemplateId);
  EXPECT_EQ(runTask(settings->getInvoiceSettings()).currencyCode, "INR");

  // The backend still sees "u1" here, so the refusal comes from comparing the repository's own
  // user with the owner.
  AppException refused = failureOf(repositoryFor("u2")->saveInvoiceSettings(good));
  EXPECT_EQ(refused.codeOr(), "permission-denied");
  EXPECT_EQ(refused.message(), "Only the business owner can edit these settings.");
}

// One object is corrected step by step: every value that was refused is replaced by a valid one
// before the next field is broken, so each code has a single cause.
TEST_F(SettingsRepositoryTest, InventorySettingsLimits) {
  InventorySettings s;
  s.defaultMinimumStockAlert = 1000000;
  EXPECT_EQ(failureOf(settings->saveInventorySettings(s)).codeOr(), "invalid-default-minimum-stock");
  s.defaultMinimumStockAlert = 0;
  s.defaultCategory = "rockets";
  EXPECT_EQ(failureOf(settings->saveInventorySettings(s)).codeOr(), "invalid-default-category");
  s.defaultCategory = "hardware";
  s.defaultUnit = "parsec";
  EXPECT_EQ(failureOf(settings->saveInventorySettings(s)).codeOr(), "invalid-default-unit");
  s.defaultUnit = "piece";
  EXPECT_EQ(failureOf(repositoryFor("u2")->saveInventorySettings(s)).codeOr(), "permission-denied");
  EXPECT_FALSE(exists("businesses/b1/settings/inventory"));
  runTask(settings->saveInventorySettings(s));
  // Zero is a valid minimum and is stored as such, not treated as missing.
  EXPECT_EQ(doc("businesses/b1/settings/inventory").value("defaultMinimumStockAlert").toInt(), 0);
  setOnline(false);
  EXPECT_EQ(failureOf(settings->saveInventorySettings(s)).message(), "Internet is required to save inventory settings.");
}

// Follows the watch through four sources in turn: nothing stored, the user's document, the older
// document of the business, and the user's document again after a save.
TEST_F(SettingsRepositoryTest, NotificationSettingsFallBackAndSaveToTheUser) {
  std::vector<NotificationSettings> seen;
  QString lastError;
  // Declared after `seen` and `lastError`, which the callbacks capture by reference, so it is
  // destroyed before them.
  backend::ListenerRegistration watch = settings->watchNotificationSettings(
      [&](const NotificationSettings& s) { seen.push_back(s); },
      [&](const BackendException& e) { lastError = e.code() + ": " + e.message(); });
  ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen.back(), NotificationSettings{});  // nothing stored: every switch on

  // With no user document, the business's older document is read.
  runTask(embedded->doc("businesses/b1/notification_settings/main").set(ValueMap{{"soundEnabled", false}}));
  // The user's document is added and then removed to show the fallback at work: while it exists,
  // the older document is not used.
  runTask(embedded->doc("users/u1/settings/notifications").set(ValueMap{{"pushEnabled", false}}));
  ASSERT_TRUE(waitUntil([&] { return !seen.back().pushEnabled; }));
  runTask(embedded->doc("users/u1/settings/notifications").remove());
  ASSERT_TRUE(waitUntil([&] { return !seen.back().soundEnabled; })) << lastError.toStdString();
  // The push switch is on again, so the older document replaces the user's values and is not mixed
  // with them.
  EXPECT_TRUE(seen.back().pushEnabled);

  NotificationSettings quiet;
  quiet.pushEnabled = false;
  setOnline(false);
  EXPECT_EQ(failureOf(settings->saveNotificationSettings(quiet)).message(),
            "Internet is required to save notification settings.");
  setOnline(true);
  runTask(settings->saveNotificationSettings(quiet));
  // Sound is on although the older document turns it off, which shows that the saved user document
  // has taken over completely.
  ASSERT_TRUE(waitUntil([&] { return !seen.back().pushEnabled && seen.back().soundEnabled; }));
  EXPECT_TRUE(seen.back().updatedAt.has_value());
  // The switches belong to the user, so a save must leave no copy under the business.
  EXPECT_FALSE(exists("businesses/b1/settings/notifications"));
}

TEST_F(SettingsRepositoryTest, InvoiceSettingsWatchCarriesTheBusinessCurrency) {
  std::vector<InvoiceSettings> seen;
  backend::ListenerRegistration watch =
      settings->watchInvoiceSettings([&](const InvoiceSettings& s) { seen.push_back(s); });
  // The watch reports defaults even though no invoice document exists yet, so a screen gets
  // something to show.
  ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen.back().defaultInvoiceTemplateId, "clean_retail_invoice");
  EXPECT_EQ(seen.back().defaultDueDays, 6);
  InvoiceSettings stored = seen.back();
  stored.currencyCode = "USD";
  stored.defaultDueDays = 9;
  // Written past the repository, whose save would have replaced "USD". The watch must therefore
  // put in the currency of the business itself when it reads.
  runTask(embedded->doc("businesses/b1/settings/invoice").set(stored.toJson()));
  ASSERT_TRUE(waitUntil([&] { return seen.back().defaultDueDays == 9; }));
  EXPECT_EQ(seen.back().currencyCode, "INR");
}

}  // namespace
}  // namespace zk::test
