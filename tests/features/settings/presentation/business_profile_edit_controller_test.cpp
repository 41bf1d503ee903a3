/*
 * Saves edited business profiles through the controller, the real repository and an embedded
 * document store, then checks the state the controller publishes. Each test starts from the stored
 * profile `loaded` and a valid input(), changes what it is about and runs save(). The outcome is
 * either a savedProfile or an error with a message. The controller lives through the whole test,
 * so later saves also show that an earlier failure does not stick.
 */
#include "features/settings/domain/providers/business_profile_edit_controller.h"

#include <QDir>

#include <gtest/gtest.h>

#include "features/inventory/inventory_fixture.h"
#include "features/settings/data/repositories/settings_repository_impl.h"
#include "platform/backend/storage/embedded_file_storage.h"

namespace zk::test {
namespace {

class BusinessProfileEditControllerTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    localStorage = std::make_shared<LocalStorageService>(QDir(path()).filePath(QStringLiteral("documents")));
    // The storage is initialized before the repository and the controller that share it are built.
    runTask(localStorage->initialize());
    auto files = std::make_shared<EmbeddedFileStorage>(QDir(path()).filePath(QStringLiteral("files")));
    auto uploads = std::make_shared<BusinessFileUploadService>(files, &clock);
    auto service = std::make_shared<SettingsFirestoreService>(embedded, "b1", "u1", &clock);
    repository = std::make_shared<SettingsRepositoryImpl>(service, uploads, localStorage, network, "b1");
    loaded.businessId = "b1";
    loaded.ownerUid = "u1";
    loaded.businessName = "Sharma Traders";
    loaded.ownerName = "Ravi";
    loaded.phone = "9876543210";
    loaded.category = "hardware";
    loaded.businessType = "retailer";
    // Differs from the country a save of input() gives, so a test can tell that the loaded country
    // is not carried over.
    loaded.country = "Nepal";
    runTask(embedded->doc("businesses/b1").set(loaded.toJson()));
    controller = std::make_unique<BusinessProfileEditController>(
        [this]() -> QCoro::Task<std::shared_ptr<SettingsRepository>> {
          // The local copy is what co_return may move from, so the member stays set for the next
          // save in the same test.
          std::shared_ptr<SettingsRepository> current = repository;
          co_return current;
        },
        localStorage);
  }

  // Passes every validation rule as it stands. The padded name and phone test the trimming, and
  // the blank email and empty GST number stand for fields left out. The country is not set here,
  // so it keeps the default of the input type.
  static BusinessProfileEditInput input() {
    BusinessProfileEditInput in;
    in.businessName = "  Sharma & Sons ";
    in.ownerName = "Ravi Sharma";
    in.phone = " +91 98765 43210 ";
    in.email = "  ";
    in.gstNumber = "";
    in.address = "12 MG Road";
    in.city = "Indore";
    in.state = "Madhya Pradesh";
    in.pincode = "452001";
    in.fssaiNumber = "12345678901234";
    return in;
  }

  std::shared_ptr<LocalStorageService> localStorage;
  std::shared_ptr<SettingsRepositoryImpl> repository;
  BusinessProfile loaded;
  std::unique_ptr<BusinessProfileEditController> controller;
};

TEST_F(BusinessProfileEditControllerTest, ASaveStoresTheEditedFieldsAndTheLocalContext) {
  // Chosen before the save, this wins over the "hardware" of the loaded profile. The business type
  // is not touched and stays "retailer".
  controller->updateCategory("kirana");
  runTask(controller->save(loaded, input()));
  const BusinessProfileEditState& s = controller->state();
  ASSERT_FALSE(s.error) << s.error->message.toStdString();
  ASSERT_TRUE(s.savedProfile);
  EXPECT_EQ(s.savedProfile->businessName, "Sharma & Sons");
  EXPECT_EQ(s.savedProfile->phone, "+91 98765 43210");
  // Two blanks are stored as no value at all, not as an empty string.
  EXPECT_FALSE(s.savedProfile->email.has_value());
  EXPECT_FALSE(s.savedProfile->gstNumber.has_value());
  EXPECT_EQ(s.savedProfile->country, "India");
  EXPECT_EQ(s.selectedCategory, "kirana");
  EXPECT_EQ(s.selectedBusinessType, "retailer");
  // A save also updates the name kept on the device, in its trimmed form.
  EXPECT_EQ(localStorage->activeBusinessName(), "Sharma & Sons");
  const ValueMap stored = runTask(embedded->doc("businesses/b1").get()).data;
  EXPECT_EQ(stored.value("fssaiNumber").toString(), "12345678901234");
  // Neither `loaded` nor input() sets a language or contact preferences, so these two checks pin
  // the defaults that a save writes.
  EXPECT_EQ(stored.value("preferredLanguage").toString(), "English");
  EXPECT_EQ(BusinessContactPreferences::fromJson(stored.value("contactPreferences")), BusinessContactPreferences{});
}

TEST_F(BusinessProfileEditControllerTest, ValidationRulesInOrder) {
  struct Case {
    std::function<void(BusinessProfileEditInput&)> edit;
    const char* message;
  };
  // Each case spoils one field. The name of 121 characters is one over the limit and the pincode
  // has five digits. The refused GSTIN does have 15 characters, so it fails on its content and not
  // on its length.
  const std::vector<Case> cases{
      {[](BusinessProfileEditInput& in) { in.businessName = "  "; }, "Business name is required"},
      {[](BusinessProfileEditInput& in) { in.businessName = QString(121, 'a'); },
       "Business name cannot exceed 120 characters."},
      {[](BusinessProfileEditInput& in) { in.ownerName = ""; }, "Owner name is required"},
      {[](BusinessProfileEditInput& in) { in.phone = "12345"; }, "Enter a valid 10 digit mobile number"},
      {[](BusinessProfileEditInput& in) { in.email = "a@b"; }, "Enter a valid email address"},
      {[](BusinessProfileEditInput& in) { in.gstNumber = "23ABCDE1234F1Z6"; }, "Enter a valid 15-character GSTIN"},
      {[](BusinessProfileEditInput& in) { in.address = " "; }, "Address is required"},
      {[](BusinessProfileEditInput& in) { in.city = ""; }, "City is required"},
      {[](BusinessProfileEditInput& in) { in.state = ""; }, "State is required"},
      {[](BusinessProfileEditInput& in) { in.pincode = "45200"; }, "Enter a valid 6 digit pincode"},
  };
  for (const Case& c : cases) {
    // Starts from a fresh valid input, so the faults of earlier cases do not add up and hide the
    // message under test.
    BusinessProfileEditInput in = input();
    c.edit(in);
    runTask(controller->save(loaded, in));
    ASSERT_TRUE(controller->state().error) << c.message;
    EXPECT_EQ(controller->state().error->message, c.message);
    EXPECT_EQ(controller->state().error->code, "validation-failed");
    EXPECT_FALSE(controller->state().savedProfile);
  }
  BusinessProfile odd = loaded;
  // The category is not part of the input. Without a call to updateCategory() it comes from the
  // profile passed to save(), and it is checked there too.
  odd.category = "rockets";
  runTask(controller->save(odd, input()));
  ASSERT_TRUE(controller->state().error);
  EXPECT_EQ(controller->state().error->message, "Select a valid business category");
  // A lower-case GSTIN with blanks is stored without them, upper-cased.
  BusinessProfileEditInput gst = input();
  gst.gstNumber = " 27aapfu0939f1zv ";
  runTask(controller->save(loaded, gst));
  // Eleven saves have failed by now, and the controller still accepts a good one.
  ASSERT_TRUE(controller->state().savedProfile);
  EXPECT_EQ(controller->state().savedProfile->gstNumber, "27AAPFU0939F1ZV");
  setOnline(false);
  // The input is valid, so the error can only come from the missing connection.
  runTask(controller->save(loaded, input()));
  ASSERT_TRUE(controller->state().error);
  EXPECT_EQ(controller->state().error->message, "Internet is required to save business profile.");
}

TEST_F(BusinessProfileEditControllerTest, ThePhoneIsCheckedByTheRuleOfTheCountryTheFormShows) {
  struct Case {
    const char* country;
    const char* phone;
    const char* message;
  };
  // The first number is too short and the second, with 16 digits, too long for "Other". The third
  // has 12 digits and fails only under the Indian rule; the same number is accepted for "Other"
  // further down.
  const std::vector<Case> refused{
      {"Other", "12345", "Enter a valid phone number"},
      {"Other", "1234567890123456", "Enter a valid phone number"},
      {"India", "4420 7946 0958", "Enter a valid 10 digit mobile number"},
  };
  for (const Case& c : refused) {
    BusinessProfileEditInput in = input();
    in.country = c.country;
    in.phone = c.phone;
    runTask(controller->save(loaded, in));
    ASSERT_TRUE(controller->state().error) << c.country << " " << c.phone;
    EXPECT_EQ(controller->state().error->message, c.message);
  }
  // A number of another country that the form accepted is stored as typed.
  BusinessProfileEditInput abroad = input();
  abroad.country = "Other";
  abroad.phone = " 4420 7946 0958 ";
  runTask(controller->save(loaded, abroad));
  ASSERT_TRUE(controller->state().savedProfile) << controller->state().error->message.toStdString();
  // Only the outer blanks are removed; the ones between the groups of digits stay.
  EXPECT_EQ(controller->state().savedProfile->phone, "4420 7946 0958");
}

}  // namespace
}  // namespace zk::test
