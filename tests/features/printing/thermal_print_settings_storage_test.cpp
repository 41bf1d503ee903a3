/*
 * Checks how thermal print settings turn into stored JSON text and back. The first two tests call
 * the static text functions directly, without any store. The fixture test then runs the same
 * conversions through load and save on a LocalStorageService kept in a temporary directory.
 * Expected settings are written as the defaults plus named changes, so each case shows just what
 * should differ.
 */
#include <gtest/gtest.h>

#include "core/services/local_storage_service.h"
#include "features/printing/data/services/thermal_print_settings_storage.h"
#include "platform/async/async.h"
#include "support/test_support.h"

namespace zk {
namespace {

using Settings = ThermalReceiptPrintSettings;
using Storage = LocalThermalPrintSettingsStorage;

// Starts from default settings and applies one change, so an expected value follows the defaults
// if these are altered.
Settings with(const std::function<void(Settings&)>& change) {
  Settings s;
  change(s);
  return s;
}

// Unreadable JSON, a non-object and unknown option names all yield defaults, and names must match
// exactly: "80MM" is refused. Copies of 25 are held to 10, 2.9 is cut to 2 and the string "3" is
// read as a number. The text "FALSE" switches a flag off, but 0, "no" and null leave it at its
// default.
TEST(ThermalPrintSettingsTest, StoredTextsLoadSanitised) {
  struct Case {
    const char* stored;
    Settings expected;
  };
  const Case cases[] = {
      {"", Settings{}},
      {"   ", Settings{}},
      {"[1,2]", Settings{}},
      {"not json", Settings{}},
      {R"({"copies":25})", with([](Settings& s) { s.copies = 10; })},
      {R"({"copies":0})", Settings{}},
      {R"({"copies":-4})", Settings{}},
      {R"({"copies":2.9})", with([](Settings& s) { s.copies = 2; })},
      {R"({"copies":"3"})", with([](Settings& s) { s.copies = 3; })},
      {R"({"copies":"three"})", Settings{}},
      {R"({"copies":true})", Settings{}},
      {R"({"paperSize":"80mm"})", with([](Settings& s) { s.paperSize = QStringLiteral("80mm"); })},
      {R"({"paperSize":"80MM"})", Settings{}},
      {R"({"paperSize":"80 mm"})", Settings{}},
      {R"({"density":"dark"})", Settings{}},
      {R"({"density":"Light","alignment":"Right"})", with([](Settings& s) { s.density = QStringLiteral("Light"); })},
      {R"({"alignment":"Left"})", with([](Settings& s) { s.alignment = QStringLiteral("Left"); })},
      {R"({"showLogo":"FALSE","showQrCode":0,"showDivider":"no"})", with([](Settings& s) { s.showLogo = false; })},
      {R"({"showLogo":false,"showQrCode":false,"showDivider":null,"extra":1})",
       with([](Settings& s) {
         s.showLogo = false;
         s.showQrCode = false;
       })},
  };
  for (const Case& c : cases) EXPECT_EQ(Storage::fromStoredText(QString::fromUtf8(c.stored)), c.expected) << c.stored;
}

TEST(ThermalPrintSettingsTest, SavedTextIsSanitisedAndOrdered) {
  const Settings odd = with([](Settings& s) {
    s.copies = 12;
    s.alignment = QStringLiteral("Right");
    s.paperSize = QStringLiteral("80mm");
    s.showDivider = false;
  });
  // Saving sanitises by itself: 12 copies become 10 and "Right" becomes "Center". Comparing whole
  // text also fixes the key order.
  EXPECT_EQ(Storage::toStoredText(odd),
            QStringLiteral(R"({"paperSize":"80mm","copies":10,"density":"Medium","alignment":"Center","showLogo":true,)"
                           R"("showQrCode":true,"showDivider":false})"));
  EXPECT_EQ(odd.posPaperSize(), escpos::PaperSize::mm80);
  EXPECT_EQ(Storage::sanitizedSettings(odd).posAlignment(), escpos::Align::center);
  EXPECT_EQ(with([](Settings& s) { s.alignment = QStringLiteral("Left"); }).posAlignment(), escpos::Align::left);
}

class ThermalPrintSettingsStoreTest : public test::TempDirTest {};

TEST_F(ThermalPrintSettingsStoreTest, RoundTripsThroughTheLocalStore) {
  auto local = std::make_shared<LocalStorageService>(path());
  Storage storage(local);
  EXPECT_EQ(blockingWait(storage.load()), Settings::defaults());
  const Settings chosen = with([](Settings& s) {
    s.copies = 3;
    s.density = QStringLiteral("Dark");
    s.showQrCode = false;
  });
  blockingWait(storage.save(chosen));
  EXPECT_EQ(blockingWait(storage.load()), chosen);
  // Writes under the storage's own key, bypassing save, to show that damaged text loads as
  // defaults.
  blockingWait(local->writeString(LocalStorageKeys::thermalPrinterSettings, QStringLiteral("{broken")));
  EXPECT_EQ(blockingWait(storage.load()), Settings::defaults());
}

}  // namespace
}  // namespace zk
