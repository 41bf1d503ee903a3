/*
 * Checks how stored settings maps become typed records and how those records are written back. The
 * fromJson readers fill missing keys with defaults, look under former key names, and repair or
 * replace odd values. A wrong type in a strict field throws ModelReadError instead. Most round
 * trips feed toJson into fromJson and compare whole records with ==. The tests share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/value/value.h"
#include "shared/models/invoice_formats.h"
#include "shared/models/invoice_settings.h"
#include "shared/models/inventory_settings.h"
#include "shared/models/model_read_error.h"
#include "shared/models/notification_settings.h"
#include "shared/models/sync_settings.h"

namespace zk {
namespace {

TEST(InvoiceSettingsTest, EmptyMapIsTheDefaultRecord) {
  const InvoiceSettings s = InvoiceSettings::fromJson({});
  EXPECT_EQ(s, InvoiceSettings{});
  // Comparing two default records would still pass if a default changed, so the literal values are
  // pinned as well.
  EXPECT_EQ(s.defaultInvoiceTemplateId, "clean_retail_invoice");
  EXPECT_EQ(s.defaultDueDays, 6);
  EXPECT_EQ(s.primaryColorHex, "#2563EB");
  const ValueMap m = s.toJson();
  // The exact count makes a field added to or dropped from the written form fail here.
  EXPECT_EQ(m.size(), 18);
  EXPECT_FALSE(m.contains("showGstOnInvoice"));
  EXPECT_EQ(InvoiceSettings::fromJson(m), s);
}

TEST(InvoiceSettingsTest, FormerSwitchKeys) {
  // A former key counts only when the current one is absent or null. A stored null is therefore
  // not read as false: with showGstDetails null and showGstOnInvoice false, the false comes from
  // the former key. With neither key the switch is on.
  struct Case { const char* name; ValueMap stored; bool expected; };
  const Case cases[] = {
      {"former only", {{"showGstOnInvoice", false}}, false},
      {"current null", {{"showGstDetails", Value()}, {"showGstOnInvoice", false}}, false},
      {"current wins", {{"showGstDetails", true}, {"showGstOnInvoice", false}}, true},
      {"neither", {}, true},
  };
  for (const auto& c : cases) {
    // All rows share one expectation, so the trace tells which row failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InvoiceSettings::fromJson(c.stored).showGstDetails, c.expected);
  }
  EXPECT_FALSE(InvoiceSettings::fromJson({{"showLogoOnInvoice", false}}).showLogo);
  EXPECT_FALSE(InvoiceSettings::fromJson({{"showSignatureOnInvoice", false}}).showSignature);
  EXPECT_FALSE(InvoiceSettings::fromJson({{"showQrCodeOnInvoice", false}}).showQrCode);
  // Former keys are as strict about type as current ones: the text "false" throws and does not
  // become a bool.
  EXPECT_THROW(InvoiceSettings::fromJson({{"showLogoOnInvoice", "false"}}), ModelReadError);
}

TEST(InvoiceSettingsTest, NormalisingReaders) {
  struct DueCase { Value stored; std::int64_t expected; };
  // Both ends of the range, 0 and 365, are accepted. Values outside it return to the default 6 and
  // are not clamped, so 366 gives 6, not 365. Numeric text is parsed, and fractions are cut, not
  // rounded: 7.9 gives 7.
  const DueCase due[] = {{Value(366), 6}, {Value(-1), 6}, {Value("abc"), 6}, {Value("30"), 30},
                         {Value(7.9), 7}, {Value(0), 0}, {Value(365), 365}};
  for (const auto& c : due) {
    EXPECT_EQ(InvoiceSettings::fromJson({{"defaultDueDays", c.stored}}).defaultDueDays,
              c.expected)
        << qPrintable(c.stored.toString());
  }
  struct TextCase { const char* key; Value stored; QString expected; };
  // Text is tidied before it is judged: "#16a34a" is upper-cased, "thermal58 " is trimmed, and "
  // usd" gets both treatments. What is still unknown after that, such as "#abc" or "no_such",
  // falls back to the field's default.
  const TextCase texts[] = {
      {"primaryColorHex", Value("2563eb"), "#2563EB"},
      {"primaryColorHex", Value("#abc"), "#2563EB"},
      {"primaryColorHex", Value(""), "#2563EB"},
      {"primaryColorHex", Value("#16a34a"), "#16A34A"},
      {"defaultPaperSize", Value("A4"), "a4"},
      {"defaultPaperSize", Value("thermal58 "), "thermal58"},
      {"defaultInvoiceTemplateId", Value("no_such"), "clean_retail_invoice"},
      {"defaultInvoiceTemplateId", Value(" qr_payment_pro "), "qr_payment_pro"},
      {"invoiceDateFormat", Value("dd/MM/yyyy"), "dd/MM/yyyy"},
      {"invoiceDateFormat", Value("dd-MM-yyyy"), "dd MMM yyyy"},
      {"currencyCode", Value(" usd"), "USD"},
  };
  for (const auto& c : texts) {
    const InvoiceSettings s = InvoiceSettings::fromJson({{c.key, c.stored}});
    const QString key = QString::fromLatin1(c.key);
    // The last branch takes every key not named above it, so a row with a new key needs its own
    // branch or it is compared with the template id.
    const QString actual = key == "primaryColorHex"    ? s.primaryColorHex
                           : key == "defaultPaperSize" ? s.defaultPaperSize
                           : key == "invoiceDateFormat" ? s.invoiceDateFormat
                           : key == "currencyCode"      ? s.currencyCode
                                                        : s.defaultInvoiceTemplateId;
    EXPECT_EQ(actual, c.expected) << c.key << " " << qPrintable(c.stored.toString());
  }
  // An empty prefix is a real choice and is kept, unlike the empty colour above.
  EXPECT_EQ(InvoiceSettings::fromJson({{"invoicePrefix", ""}}).invoicePrefix, "");
  // Unlike defaultDueDays, the tax rate does not parse text, though it accepts an integer and
  // widens it to 5.0.
  EXPECT_THROW(InvoiceSettings::fromJson({{"defaultTaxPercentage", "5"}}), ModelReadError);
  EXPECT_EQ(InvoiceSettings::fromJson({{"defaultTaxPercentage", 5}}).defaultTaxPercentage, 5.0);
}

TEST(InvoiceFormatsTest, Vocabularies) {
  EXPECT_EQ(InvoiceDateFormats::label("dd MMM yyyy"), "22 May 2024");
  EXPECT_EQ(InvoiceDateFormats::label("MM/dd/yyyy"), "05/22/2024");
  // A pattern outside the vocabulary is its own label.
  EXPECT_EQ(InvoiceDateFormats::label("dd-MM-yyyy"), "dd-MM-yyyy");
  EXPECT_TRUE(InvoicePaperSizes::isValid("thermal80"));
  // These checks match exactly. "A4" and "#16a34a" fail here although fromJson accepts both,
  // because the reader changes their case.
  EXPECT_FALSE(InvoicePaperSizes::isValid("A4"));
  EXPECT_TRUE(InvoicePrimaryColors::isValidHex("#16A34A"));
  EXPECT_FALSE(InvoicePrimaryColors::isValidHex("#16a34a"));
}

TEST(InventorySettingsTest, NormalisingReaders) {
  struct Case { Value stored; std::int64_t expected; };
  // Negative numbers and unreadable text both end at 0, and 7.6 is cut to 7.
  const Case alerts[] = {{Value(-5), 0}, {Value("12"), 12}, {Value(7.6), 7}, {Value("x"), 0}};
  for (const auto& c : alerts) {
    EXPECT_EQ(InventorySettings::fromJson({{"defaultMinimumStockAlert", c.stored}})
                  .defaultMinimumStockAlert,
              c.expected);
  }
  EXPECT_EQ(InventorySettings::fromJson({{"defaultCategory", "toys"}}).defaultCategory,
            "hardware");
  EXPECT_EQ(InventorySettings::fromJson({{"defaultCategory", "medical"}}).defaultCategory,
            "medical");
  EXPECT_EQ(InventorySettings::fromJson({{"defaultUnit", "  kg "}}).defaultUnit, "kg");
  InventorySettings s;
  s.updatedAt = DateTime::local(2024, 5, 22, 9);
  s.updatedBy = QString("u1");
  // The keys are compared as a list, so their order is pinned along with their names.
  EXPECT_EQ(s.toJson().keys(), (QStringList{"defaultCategory", "defaultUnit",
                                            "defaultMinimumStockAlert", "updatedAt", "updatedBy"}));
  EXPECT_EQ(InventorySettings::fromJson(s.toJson()), s);
}

TEST(NotificationSettingsTest, FormerKeys) {
  // This one former key feeds two switches, so a stored false turns off both marketplace and low
  // stock alerts. Comparing the whole record also shows that no other switch moved.
  const NotificationSettings onlyFormer =
      NotificationSettings::fromJson({{"enableLowStockAlerts", false}});
  NotificationSettings expected;
  expected.marketplaceAlerts = false;
  expected.lowStockAlerts = false;
  EXPECT_EQ(onlyFormer, expected);
  // Each switch has its own key now: one never moves the other.
  const NotificationSettings lowStockOff = NotificationSettings::fromJson({{"lowStockAlerts", false}});
  EXPECT_FALSE(lowStockOff.lowStockAlerts);
  EXPECT_TRUE(lowStockOff.marketplaceAlerts);
  EXPECT_TRUE(NotificationSettings::fromJson({{"marketplaceAlerts", false}}).lowStockAlerts);
  EXPECT_EQ(NotificationSettings::fromJson(lowStockOff.toJson()), lowStockOff);
  // With both keys stored, the current one wins.
  EXPECT_TRUE(NotificationSettings::fromJson(
                  {{"pushEnabled", true}, {"enablePushNotifications", false}})
                  .pushEnabled);
  EXPECT_FALSE(NotificationSettings::fromJson({{"enableOrderUpdates", false}}).orderStatusAlerts);
  EXPECT_FALSE(NotificationSettings::fromJson({{"enableSystemAlerts", false}}).adminAnnouncements);
  EXPECT_EQ(NotificationSettings::fromJson({}), NotificationSettings{});
  EXPECT_THROW(NotificationSettings::fromJson({{"soundEnabled", "false"}}), ModelReadError);
  EXPECT_FALSE(NotificationSettings{}.toJson().contains("enablePushNotifications"));
}

TEST(NotificationSettingsTest, CacheFormKeepsUtcTimes) {
  NotificationSettings s;
  s.soundEnabled = false;
  // The microseconds are not a whole number of milliseconds, so a cache form that kept only
  // milliseconds would fail.
  s.updatedAt = DateTime::utc(2024, 5, 22, 10, 0, 0, 123456);
  const ValueMap cache = s.toCacheJson();
  EXPECT_EQ(cache["updatedAt"], Value("2024-05-22T10:00:00.123456Z"));
  EXPECT_EQ(NotificationSettings::fromJson(cache), s);
  // Through the backend form the same instant comes back as local time.
  const NotificationSettings back = NotificationSettings::fromJson(s.toJson());
  // Instants are compared, not records, because the time comes back local where the original was
  // UTC.
  EXPECT_EQ(back.updatedAt->microsecondsSinceEpoch(), s.updatedAt->microsecondsSinceEpoch());
  EXPECT_FALSE(back.updatedAt->isUtc());
  EXPECT_TRUE(NotificationSettings{}.toCacheJson()["updatedAt"].isNull());
}

TEST(SyncSettingsTest, TextFormAndRoundTrip) {
  EXPECT_EQ(SyncSettings{}.toString(), "SyncSettings(showSyncStatus: true, autoSyncOnAppOpen: true)");
  // The two switches differ, so a reader that swapped their keys would fail the round trip.
  const SyncSettings s{false, true};
  EXPECT_EQ(SyncSettings::fromJson(s.toJson()), s);
  // The number 1 is not taken as true.
  EXPECT_THROW(SyncSettings::fromJson({{"showSyncStatus", 1}}), ModelReadError);
}

}  // namespace
}  // namespace zk
