// The four business settings editors over the embedded backend, signed in
// as the owner of "b1", and the rules they apply to what is typed or scanned.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QLabel>
#include <QTest>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/connectivity/connectivity_platform.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/auto_location_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/photo_picker/app_photo_picker.h"
#include "core/widgets/signature_capture_card.h"
#include "core/widgets/signature_pad.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "core/notifications/notification_settings_providers.h"
#include "features/settings/presentation/screens/business_profile_edit_screen.h"
#include "features/settings/presentation/screens/inventory_settings_screen.h"
#include "features/settings/presentation/screens/invoice_settings_screen.h"
#include "features/settings/presentation/screens/payment_settings_screen.h"
#include "platform/backend/auth/task_runner.h"
#include "support/program_instance.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::runTask;

TEST(ScannedUpiQrTest, PaymentLinksGiveTheirPayeeAndOtherTextsMustBeAUpiId) {
  struct Case {
    const char* text;
    // Without a value the text must give no ID, and only then is `error` compared.
    std::optional<QString> id;
    const char* error;
  };
  const Case cases[] = {
      {"upi://pay?pa=asha@okaxis&pn=Asha%20Stores&am=10", QStringLiteral("asha@okaxis"), ""},
      {"UPI://PAY?pa=first@ybl&pa=%20second@ybl%20", QStringLiteral("second@ybl"), ""},
      {"upi://pay?pn=Asha", std::nullopt, "Could not find UPI ID (pa) in QR code."},
      {"upi://pay?pa=", std::nullopt, "Could not find UPI ID (pa) in QR code."},
      {"ravi@oksbi", QStringLiteral("ravi@oksbi"), ""},
      {"upi://collect?pa=asha@okaxis", std::nullopt, "Invalid UPI QR code: Invalid UPI username format"},
      {"upi://pay?pa=not%20an%20id", std::nullopt, "Invalid UPI QR code: Enter a valid UPI ID (e.g. name@okaxis)"},
      {"https://shop.example/pay", std::nullopt, "Invalid UPI QR code: Enter a valid UPI ID (e.g. name@okaxis)"},
      {"upi://pay?pa=a b%zz", std::nullopt, "Invalid QR code format."},
  };
  for (const Case& c : cases) {
    const ScannedUpiQr scanned = readScannedUpiQr(QString::fromUtf8(c.text));
    EXPECT_EQ(scanned.upiId, c.id) << c.text;
    if (!c.id) { EXPECT_EQ(scanned.error.toStdString(), c.error) << c.text; }
  }
}

// `parseProfileAddress` leaves out what it cannot tell, because the profile editor fills empty
// fields from the result and a wrong guess would end up in the saved profile.
TEST(ProfileAddressTest, OnlyAStandalonePincodeAndAListedStateAreTaken) {
  struct Case {
    const char* address;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> pincode;
  };
  // The city is the part before a recognised state. "Pune - 411001" therefore gives a pincode but
  // no city, and "Goa" alone gives a state with nothing before it to be the city. The letters "mp"
  // inside "Camp" and "Compound" name no state. "1234567" contains six digits in a row but is a
  // run of seven, so it is no pincode.
  const Case cases[] = {
      {"12 MG Road, Palasia, Indore, Madhya Pradesh 452001", QStringLiteral("Indore"),
       QStringLiteral("Madhya Pradesh"), QStringLiteral("452001")},
      {"Shop 4, Camp Road, Pune - 411001", std::nullopt, std::nullopt, QStringLiteral("411001")},
      {"Near Compound Gate, Mumbai", std::nullopt, std::nullopt, std::nullopt},
      {"Goa", std::nullopt, QStringLiteral("Goa"), std::nullopt},
      {"Flat 1234567, Sector 5, Gurgaon, Haryana", QStringLiteral("Gurgaon"), QStringLiteral("Haryana"), std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const ParsedProfileAddress parsed = parseProfileAddress(QString::fromUtf8(c.address));
    EXPECT_EQ(parsed.city, c.city) << c.address;
    EXPECT_EQ(parsed.state, c.state) << c.address;
    EXPECT_EQ(parsed.pincode, c.pincode) << c.address;
  }
}

// `indiaPhoneInput` gets the text before and after an edit and returns what the field keeps. It
// needs the earlier text because a number that is too long is refused by going back to it, not by
// cutting it off.
TEST(ProfilePhoneInputTest, KeepsTenDigitsAndRefusesLongerNumbers) {
  struct Case {
    const char* before;
    const char* after;
    const char* kept;
  };
  // "+91 98765 43210" has twelve digits and loses the country code, and "09876543210" loses its
  // leading zero. "98765432109" has eleven digits but neither of those prefixes, so the edit is
  // refused and the nine digits from before stay, not the first ten of the new text.
  const Case cases[] = {
      {"", "+91 98765 43210", "9876543210"}, {"", "09876543210", "9876543210"},
      {"98765", "98765abc", "98765"},        {"9876543210", "9876543210123", "9876543210"},
      {"987654321", "98765432109", "987654321"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(indiaPhoneInput(QString::fromUtf8(c.before), QString::fromUtf8(c.after)), QString::fromUtf8(c.kept))
        << c.after;
  // A stored number shows as the field would have taken it.
  const std::pair<const char*, const char*> stored[] = {
      {"+91 98765 43210", "9876543210"}, {"+91-98765-43210", "9876543210"}, {"98765-43210", "9876543210"},
      {"098765 43210", "9876543210"},    {"9876543210", "9876543210"},      {"+977 980-1234567", "+977 980-1234567"},
      {"12345", "12345"},                {"", ""},
  };
  // `profilePhoneForEditor` reduces a number only when ten Indian digits come out of it. The +977
  // number and the short "12345" come back unchanged, blanks and dashes included, so opening a
  // profile does not damage a number it cannot read as Indian.
  for (const auto& [text, shown] : stored)
    EXPECT_EQ(profilePhoneForEditor(QString::fromUtf8(text)), QString::fromUtf8(shown)) << text;
}

// The editors decide "unsaved" by comparing snapshots, so whatever normalising makes equal here is
// no change for the user.
TEST(SettingsSnapshotTest, NormalisedValuesDecideEquality) {
  EXPECT_EQ(normalizedInvoicePrefix("   "), "ZK");
  EXPECT_EQ(normalizedInvoicePrefix(" inv "), "INV");
  InvoiceSettingsSnapshot a;
  a.prefix = normalizedInvoicePrefix("zk");
  a.taxText = "18.00";
  InvoiceSettingsSnapshot b = a;
  // A blank prefix becomes "ZK", the same value that "zk" became in `a`, so both snapshots are
  // equal although the typed texts differ.
  b.prefix = normalizedInvoicePrefix(" ");
  EXPECT_EQ(a, b);
  // Equal snapshots must also hash alike, or a hash container would treat them as two entries.
  EXPECT_EQ(qHash(a), qHash(b));
  b.taxText = "18";  // the text counts, not the number
  EXPECT_NE(a, b);
  // The two snapshots differ in the last field alone, which shows that the IFSC code takes part in
  // the comparison.
  const PaymentSettingsSnapshot withIfsc{"a@ybl", "", "", "SBIN0001234"};
  EXPECT_NE(withIfsc, (PaymentSettingsSnapshot{"a@ybl", "", "", ""}));
  // A thermal template gives the same fallback as an unknown ID, so a stored value that the
  // invoice editor does not offer still leads to a template that can be selected.
  EXPECT_EQ(selectableInvoiceTemplateId("thermal_58mm"), "clean_retail_invoice");
  EXPECT_EQ(selectableInvoiceTemplateId("no_such_template"), "clean_retail_invoice");
  EXPECT_EQ(selectableInvoiceTemplateId("modern_gst_pro"), "modern_gst_pro");
}

// The loading view is built from a description alone, without a screen or backend. The test first
// counts its rows and then shrinks the window through two separate limits.
TEST(SettingsLoadingSkeletonTest, RowsFollowTheDescriptionAndTheWindowWidth) {
  using Kind = SettingsSkeletonBlock::Kind;
  SettingsSkeletonLayout layout;
  layout.badgeSize = 96;
  // The groups hold 3 and 1 rows, which makes the four rows counted below. Titles and the bar add
  // none. The group names are numbered among groups only, so `settingsSkeletonGroup2` is the
  // second group, although it is the fourth block.
  layout.blocks = {{Kind::title, 150}, {Kind::group, 0, 3}, {Kind::title, 70}, {Kind::group, 0, 1},
                   {Kind::bar, 0, 0, 48}};
  SettingsLoadingSkeleton skeleton(layout);
  skeleton.resize(1280, 800);
  // `isVisible` is false for children of a window that is not shown, so the visibility checks
  // below depend on this call.
  skeleton.show();
  EXPECT_EQ(skeleton.findChildren<QWidget*>("settingsSkeletonRow").size(), 4);
  EXPECT_EQ(skeleton.findChild<QFrame*>("settingsSkeletonGroup2")->findChildren<QWidget*>("settingsSkeletonRow").size(),
            1);
  auto* badge = skeleton.findChild<QWidget*>("settingsSkeletonBadge");
  EXPECT_TRUE(badge->isVisible());
  EXPECT_EQ(badge->width(), 96);
  // Gives the width of the first control that is visible, or 0 when there is none, so the
  // comparisons with 170 and 150 also prove that a control is on show.
  const auto shownControlWidth = [&] {
    for (QWidget* control : skeleton.findChildren<QWidget*>("settingsSkeletonControl"))
      if (control->isVisible()) return control->width();
    return 0;
  };
  EXPECT_EQ(shownControlWidth(), 170);
  // At 540 the badge is already gone while the layout is not yet narrow. At 500 it is narrow too,
  // and the controls shrink from 170 to 150. The badge therefore has a higher limit than the
  // narrow layout.
  skeleton.resize(540, 800);
  QCoreApplication::processEvents();
  EXPECT_FALSE(badge->isVisible());
  EXPECT_FALSE(skeleton.isNarrow());
  skeleton.resize(500, 800);
  QCoreApplication::processEvents();
  EXPECT_TRUE(skeleton.isNarrow());
  EXPECT_EQ(shownControlWidth(), 150);
}

// Runs one editor at a time against a complete program instance in a temporary folder. A test
// opens a screen with `open`, waits for `formShown`, drives the fields through `find` and `type`,
// and checks the outcome with `snackShows` and `stored`. `storeAs` plays the part of another
// device.
class BusinessSettingsScreensTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The lambda reads the member each time it is called, so a test that changes `online` alters
    // the answer for every later question without rebuilding the service.
    auto reachable = [this] { return online; };
    // The network reader and the reachability checker share the same flag, so they cannot disagree
    // about the connection.
    network = std::make_shared<NetworkStatusService>(
        std::make_shared<ConnectivityService>(std::make_shared<EmbeddedBackendNetworkReader>(reachable),
                                              std::make_shared<EmbeddedBackendReachabilityChecker>(reachable)));
    auto overrides = test::windowOverrides(file("a"));
    // The override has to be in the list before the program instance is built, since the list is
    // handed over in its constructor.
    overrides.push_back(override(networkStatusServiceProvider, network));
    app = std::make_unique<test::ProgramInstance>(file("backend"), file("a"), std::move(overrides));
    // "u1" must be signed in as the owner of "b1" first, because the editors save owner-only
    // documents of that business.
    app->signInOnThisDevice("u1", "Asha", "asha@example.com", "b1");
    // These values are the baseline of the editors: the tests type "Asha Stores" or "12 MG Road"
    // to get back to a form without changes.
    BusinessProfile business = test::sampleBusiness("b1", "u1", "retailer", "Asha Stores", "Indore");
    business.ownerName = "Asha";
    business.phone = "9876543210";
    business.email = "asha@example.com";
    business.address = "12 MG Road";
    business.state = "Madhya Pradesh";
    business.pincode = "452001";
    business.upiId = "asha@okaxis";
    app->openBusiness(business);
  }
  void TearDown() override {
    // The screen was built on the container of `app` and must be gone before the program that owns
    // this container.
    screen.reset();
    app.reset();
  }

  // Replaces the current screen and returns the new one by its real type. The reference lasts
  // until the next `open` or `screen.reset()`. The old screen is destroyed only after the new one
  // has been built, since the assignment comes last.
  template <typename T>
  T& open(int width = 1280) {
    screen = std::make_unique<T>(*app->container);
    screen->resize(width, 800);
    screen->show();
    return static_cast<T&>(*screen);
  }
  // Gives null when no screen is open, the name is unknown or the widget is not a `T`. Most
  // callers use the result directly, so the form has to be loaded before they ask.
  template <typename T = QWidget>
  T* find(const QString& name) {
    return screen ? screen->findChild<T*>(name) : nullptr;
  }
  // Tells whether the stored document has arrived: the save button counts as shown only when
  // neither it nor a parent below the screen is hidden. Tests wait for this before they touch a
  // field.
  bool formShown(const char* saveButton) {
    auto* save = find<AppButton>(QString::fromUtf8(saveButton));
    return save && save->isVisibleTo(screen.get());
  }
  // Searches the whole window, because a message need not be a child of the screen, and compares
  // the full text. A bar left from an earlier step would match as well, so each test waits for a
  // given text only once.
  bool snackShows(const QString& text) {
    for (auto* bar : screen->window()->findChildren<SnackBar*>())
      if (bar->message() == text) return true;
    return false;
  }
  // Replaces the whole content in one change, like a paste. Tests that need each key judged by
  // itself use `QTest::keyClicks` on the line edit. The assertion ends only this helper, not the
  // calling test.
  void type(const QString& field, const QString& text) {
    auto* edit = find<AppTextField>(field);
    ASSERT_NE(edit, nullptr) << field.toStdString();
    edit->setText(text);
  }
  // Reads from the store itself, past the screen and its providers, so it shows what was really
  // saved.
  ValueMap stored(const QString& path) { return runTask(app->store()->doc(path).get()).data; }
  // Merges, so fields that are not named keep their stored values. An open screen sees the result
  // as a change from elsewhere.
  void storeAs(const QString& path, const ValueMap& fields) {
    runTask(app->store()->doc(path).set(fields, backend::SetOptions::mergeAll()));
  }
  UnsavedChangesGuard* guard() { return screen->findChild<UnsavedChangesGuard*>(); }

  bool online = true;
  std::shared_ptr<NetworkStatusService> network;
  std::unique_ptr<test::ProgramInstance> app;
  // Declared after `app`, so it is destroyed first even without the reset in `TearDown`.
  std::unique_ptr<QWidget> screen;
};

// Follows one editor from loading through typing to a save, and checks at each step whether the
// form counts as changed.
TEST_F(BusinessSettingsScreensTest, ProfileEditorCountsOnlyNormalisedChangesAndSavesThem) {
  auto& editor = open<BusinessProfileEditScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return formShown("profileSave"); }, 5000));
  EXPECT_EQ(find<AppTextField>("profileBusinessName")->text(), "Asha Stores");
  EXPECT_FALSE(editor.hasUnsavedChanges());
  // The auto-location tooltip names this machine, as the button's own does.
  EXPECT_EQ(find("profileAutoLocation")->toolTip(), AutoLocationButton::disabledTip());
  EXPECT_TRUE(find("profileAutoLocation")->toolTip().contains(" " + thisMachine().system + ". "));
  // Without a logo the storefront drawing stands in its place.
  EXPECT_TRUE(find("profileLogoEmpty")->isVisibleTo(screen.get()));
  EXPECT_FALSE(find("profileLogo")->isVisibleTo(screen.get()));
  // Surrounding blanks and the GSTIN's letter case are no change.
  type("profileBusinessName", "Asha Stores  ");
  EXPECT_FALSE(editor.hasUnsavedChanges());
  type("profileBusinessName", "Asha General Stores");
  EXPECT_TRUE(editor.hasUnsavedChanges());
  EXPECT_TRUE(guard()->hasUnsavedChanges());
  // Typing the stored name again clears the unsaved state, because the form is compared with its
  // baseline. A flag set on the first edit would still be up here.
  type("profileBusinessName", "Asha Stores");
  EXPECT_FALSE(editor.hasUnsavedChanges());
  // The FSSAI number and the contact choices are stored, so they count.
  type("profileFssai", "12345678901234");
  EXPECT_TRUE(editor.hasUnsavedChanges());
  // The click unticks the box, which starts ticked. The choice is saved inside the nested
  // `contactPreferences` value, so it is read back through its own parser below.
  find<QCheckBox>("profileContactWhatsApp")->click();

  type("profileBusinessName", "Asha General Stores");
  QTest::mouseClick(find<AppButton>("profileSave"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Business profile saved."); }, 5000));
  const ValueMap doc = stored("businesses/b1");
  EXPECT_EQ(doc.value("businessName").toString(), "Asha General Stores");
  EXPECT_EQ(doc.value("fssaiNumber").toString(), "12345678901234");
  EXPECT_FALSE(BusinessContactPreferences::fromJson(doc.value("contactPreferences")).whatsApp);
  // The form becomes clean once the saved profile is its new baseline, which may come after the
  // message, hence the second wait.
  ASSERT_TRUE(test::waitUntil([&] { return !editor.hasUnsavedChanges(); }, 5000));
  EXPECT_FALSE(find<QCheckBox>("profileContactWhatsApp")->isChecked());
}

TEST_F(BusinessSettingsScreensTest, ProfileEditorHasNoDefaultStateAndFillsOnlyWhatTheAddressNames) {
  // The number is stored with its country code and a dash. The editor shows ten digits and must
  // still report no change, so the baseline has to be normalised in the same way as the field.
  storeAs("businesses/b1", ValueMap{{"state", ""}, {"city", ""}, {"pincode", ""}, {"phone", "+91 98765-43210"},
                                    {"address", "4 Lake View, Bhopal, Madhya Pradesh 462001"}});
  auto& editor = open<BusinessProfileEditScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return formShown("profileSave"); }, 5000));
  EXPECT_EQ(find<AppTextField>("profilePhone")->text(), "9876543210");
  auto* stateChoice = find<CustomDropdownField>("profileStateChoice");
  EXPECT_TRUE(stateChoice->showsHint());
  EXPECT_EQ(find<AppTextField>("profileState")->text(), "");
  EXPECT_EQ(editor.country(), "India");
  EXPECT_FALSE(editor.hasUnsavedChanges());

  // Going offline keeps the save from completing, so the test can look at what the form did on its
  // way to the connection check.
  online = false;
  QTest::mouseClick(find<AppButton>("profileSave"), Qt::LeftButton);
  // Required city and pincode stop the save before the address is read.
  EXPECT_TRUE(find<AppTextField>("profileCity")->errorText().has_value());
  type("profileCity", "Bhopal");
  type("profilePincode", "462001");
  QTest::mouseClick(find<AppButton>("profileSave"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Internet is required to save business profile."); }, 5000));
  // The address names its state, so the empty state takes it before the
  // connection is asked.
  EXPECT_EQ(find<AppTextField>("profileState")->text(), "Madhya Pradesh");
}

// A shop whose state is outside the list stands under "Other": its number shows as stored, takes
// more than ten digits, and a save keeps it.
TEST_F(BusinessSettingsScreensTest, ProfileEditorKeepsTheNumberOfAShopAbroad) {
  // "Bagmati" is not in the list of states, and that alone moves the editor to "Other", where the
  // ten-digit rule does not apply.
  storeAs("businesses/b1", ValueMap{{"state", "Bagmati"}, {"city", "Kathmandu"}, {"pincode", "440001"},
                                    {"phone", "+977 980-1234567"}});
  auto& editor = open<BusinessProfileEditScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return formShown("profileSave"); }, 5000));
  ASSERT_EQ(editor.country(), "Other");
  auto* phone = find<AppTextField>("profilePhone");
  EXPECT_EQ(phone->text(), "+977 980-1234567");
  EXPECT_EQ(find<QLabel>("profilePhoneNote")->text(), "Include country code if needed");
  EXPECT_FALSE(editor.hasUnsavedChanges());
  phone->lineEdit()->clear();
  // Sent key by key so that the filter judges each character. The thirteen digits, the plus sign
  // and the blank are accepted, and only the final "x" is refused.
  QTest::keyClicks(phone->lineEdit(), "+977 9801234568x");
  EXPECT_EQ(phone->text(), "+977 9801234568");

  QTest::mouseClick(find<AppButton>("profileSave"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Business profile saved."); }, 5000));
  const ValueMap doc = stored("businesses/b1");
  EXPECT_EQ(doc.value("phone").toString(), "+977 9801234568");
}

TEST_F(BusinessSettingsScreensTest, ProfileEditorAskedBeforeLeavingWithEditsAndAStoredStateOutsideTheListIsTyped) {
  // "MP" is not a name in the list, so the stored text goes into the free state field and is not
  // lost or turned into a listed state.
  storeAs("businesses/b1", ValueMap{{"state", "MP"}});
  auto& editor = open<BusinessProfileEditScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return formShown("profileSave"); }, 5000));
  EXPECT_EQ(editor.country(), "Other");
  EXPECT_TRUE(find<AppTextField>("profileState")->isVisibleTo(screen.get()));
  EXPECT_EQ(find<AppTextField>("profileState")->text(), "MP");

  bool asked = false;
  // Stands in for the dialog that asks about leaving: it records that it was asked and answers
  // "stay". It captures `asked` by reference, which holds because the guard is used only while
  // this test runs.
  guard()->setConfirmLeave([&](QWidget*) -> QCoro::Task<bool> {
    asked = true;
    co_return false;
  });
  type("profileOwnerName", "Asha Rao");
  runTask(guard()->handleBackRequest());
  EXPECT_TRUE(asked);
  // A change stored elsewhere replaces the edits and the baseline.
  storeAs("businesses/b1", ValueMap{{"ownerName", "Asha R."}, {"version", 7}, {"logoUrl", "file:///no/logo.jpg"}});
  ASSERT_TRUE(test::waitUntil([&] { return find<AppTextField>("profileOwnerName")->text() == "Asha R."; }, 5000));
  EXPECT_FALSE(editor.hasUnsavedChanges());
  EXPECT_TRUE(find("profileLogo")->isVisibleTo(screen.get()));
  EXPECT_FALSE(find("profileLogoEmpty")->isVisibleTo(screen.get()));
}

// The screen's own logo and signature raise the stored version but change no field: what is being
// typed stays, and still counts as unsaved. A text stored elsewhere still replaces it.
TEST_F(BusinessSettingsScreensTest, ProfileEditorKeepsTypedTextThroughItsOwnLogoAndSignature) {
  QImage photo(64, 64, QImage::Format_RGB32);
  photo.fill(QColor(0xF9, 0x73, 0x16));
  const QString photoFile = file("logo.png");
  ASSERT_TRUE(photo.save(photoFile, "PNG"));
  // Replaces the system file dialog, which a test cannot operate, with a task that returns the
  // prepared picture at once.
  photoPickerPlatform().chooseImageFile = [photoFile](QWidget*) -> QCoro::Task<std::optional<QString>> {
    std::optional<QString> chosen = photoFile;
    co_return chosen;
  };
  // The picker platform is shared by the whole process. The guard restores it even when an
  // `ASSERT` leaves the test early, so later tests do not get this picture.
  const auto resetPicker = qScopeGuard([] { resetPhotoPickerPlatform(); });
  auto& editor = open<BusinessProfileEditScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return formShown("profileSave"); }, 5000));
  // Kept to prove below that storing the logo really raised the version. Without that, the text
  // staying in place would show nothing.
  const qint64 version = stored("businesses/b1").value("version").toInt();
  type("profileBusinessName", "Asha General Stores");
  type("profileAddress", "14 MG Road, Indore");
  ASSERT_TRUE(editor.hasUnsavedChanges());
  // Run after the logo and again after the signature: both typed fields must be untouched, and
  // both the editor and its guard must still report them as unsaved.
  const auto keepsTyping = [&] {
    EXPECT_EQ(find<AppTextField>("profileBusinessName")->text(), "Asha General Stores");
    EXPECT_EQ(find<AppTextField>("profileAddress")->text(), "14 MG Road, Indore");
    EXPECT_TRUE(editor.hasUnsavedChanges());
    EXPECT_TRUE(guard()->hasUnsavedChanges());
  };

  QTest::mouseClick(find<QToolButton>("profileLogoCamera"), Qt::LeftButton);
  AppPhotoPickerSheet* sheet = nullptr;
  // The sheet opens asynchronously and belongs to the window, so the test waits until a visible
  // one is found and keeps its pointer for the next step.
  ASSERT_TRUE(test::waitUntil([&] {
    for (auto* s : screen->window()->findChildren<AppPhotoPickerSheet*>())
      if (s->isVisible()) sheet = s;
    return sheet != nullptr;
  }, 5000));
  // Sends the choice of the gallery directly, as if its entry had been tapped, and this leads to
  // the replaced file dialog.
  Q_EMIT sheet->selected(AppPhotoSource::gallery);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Logo updated."); }, 10000));
  ASSERT_TRUE(test::waitUntil([&] { return find("profileLogo")->isVisibleTo(screen.get()); }, 5000));
  EXPECT_GT(stored("businesses/b1").value("version").toInt(), version);
  keepsTyping();

  auto* signature = find<SignatureCaptureCard>("profileSignature");
  signature->pad()->setStrokes({{QPointF(5, 5), QPointF(50, 40)}});
  runTask(signature->save());
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Signature updated."); }, 10000));
  ASSERT_TRUE(test::waitUntil([&] { return stored("businesses/b1").value("signatureUrl").isString(); }, 5000));
  // Gives a late reload time to reach the fields. Checking at once could pass before the stored
  // change had arrived.
  test::runEventsFor(100);
  keepsTyping();
  // The stored name is still the old one, so the logo and signature saves did not carry the
  // unsaved text along.
  EXPECT_EQ(stored("businesses/b1").value("businessName").toString(), "Asha Stores");

  // Another device renames the shop: the stored name replaces the typed one, and nothing is unsaved.
  storeAs("businesses/b1", ValueMap{{"businessName", "Asha & Sons"}, {"address", "12 MG Road"}, {"version", 40}});
  ASSERT_TRUE(
      test::waitUntil([&] { return find<AppTextField>("profileBusinessName")->text() == "Asha & Sons"; }, 5000));
  EXPECT_EQ(find<AppTextField>("profileAddress")->text(), "12 MG Road");
  EXPECT_FALSE(editor.hasUnsavedChanges());
}

// `appliedCount` tells how often a stored document was put into the form, which makes an unwanted
// reload visible even when the fields look the same.
TEST_F(BusinessSettingsScreensTest, InvoiceSettingsReapplyOnlyForANewStoredDocument) {
  auto& invoice = open<InvoiceSettingsScreen>();
  // Until the document arrives: two sections of four rows.
  auto* skeleton = find<SettingsLoadingSkeleton>("settingsLoadingSkeleton");
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->findChildren<QWidget*>("settingsSkeletonRow").size(), 8);
  ASSERT_TRUE(test::waitUntil([&] { return formShown("invoiceSettingsSave"); }, 5000));
  const int applied = invoice.appliedCount();
  // The next number is worked out separately from the form and may come later, so it gets its own
  // wait.
  ASSERT_TRUE(test::waitUntil([&] { return find<QLabel>("invoiceNextNumber")->text().startsWith("ZK-"); }, 5000));

  type("invoicePrefixField", "inv");
  EXPECT_EQ(find<AppTextField>("invoicePrefixField")->text(), "inv");
  EXPECT_TRUE(invoice.hasUnsavedChanges());
  // The preview uses the normalised prefix "INV" while the field keeps "inv" as typed. The field
  // itself changes to capitals only after the save.
  ASSERT_TRUE(test::waitUntil([&] { return find<QLabel>("invoiceNextNumber")->text().startsWith("INV-"); }, 5000));
  type("invoicePrefixField", "inv.1");  // refused: only letters, digits, "_" and "-"
  EXPECT_EQ(find<AppTextField>("invoicePrefixField")->text(), "inv");

  // The same stored document again keeps the edit.
  app->container->invalidate(invoiceSettingsProvider);
  // Nothing is expected to happen, so there is no condition to wait for. The pause gives an
  // unwanted reload the time to show itself.
  QTest::qWait(200);
  EXPECT_EQ(invoice.appliedCount(), applied);
  EXPECT_EQ(find<AppTextField>("invoicePrefixField")->text(), "inv");

  // An emptied terms field stops the save; filled, it is stored with the prefix.
  type("invoiceTermsField", "  ");
  QTest::mouseClick(find<AppButton>("invoiceSettingsSave"), Qt::LeftButton);
  QTest::qWait(50);
  // Blanks alone count as empty, so the save stops with an error at the field.
  EXPECT_TRUE(find<AppTextField>("invoiceTermsField")->errorText().has_value());
  type("invoiceTermsField", "Goods once sold are not taken back.");
  QTest::mouseClick(find<QToolButton>("invoiceDueDaysPlus"), Qt::LeftButton);
  QTest::mouseClick(find<AppButton>("invoiceSettingsSave"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Invoice settings saved."); }, 5000));
  const ValueMap doc = stored("businesses/b1/settings/invoice");
  EXPECT_EQ(doc.value("invoicePrefix").toString(), "INV");
  EXPECT_EQ(doc.value("termsAndConditions").toString(), "Goods once sold are not taken back.");
  // One press of the plus button raises the default of 6 days to 7.
  EXPECT_EQ(doc.value("defaultDueDays").toInt(), 7);
  // A save also produces a new stored document, so the form is applied once more, and this gives
  // it the normalised prefix and a clean baseline.
  ASSERT_TRUE(test::waitUntil([&] { return invoice.appliedCount() > applied && !invoice.hasUnsavedChanges(); }, 5000));
  EXPECT_EQ(find<AppTextField>("invoicePrefixField")->text(), "INV");

  invoice.showPreview();
  EXPECT_NE(ModalOverlay::topOverlay(screen->window()), nullptr);
}

// Takes the payment editor through a refused scan, an accepted scan, a refused field, a refused
// connection and finally a save, with the values carried from step to step.
TEST_F(BusinessSettingsScreensTest, PaymentSettingsScanValidatesAndSaves) {
  auto& payment = open<PaymentSettingsScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return formShown("paymentSettingsSave"); }, 5000));
  EXPECT_EQ(find<AppTextField>("paymentUpiId")->text(), "asha@okaxis");
  type("paymentIfscCode", " sbin0001234 ");
  type("paymentIfscCode", "");
  // A code that was typed and then removed leaves the form equal to its baseline.
  EXPECT_FALSE(payment.hasUnsavedChanges());

  // A scan that fails shows its message and leaves the current ID alone, so a bad code cannot
  // erase a good one.
  payment.processScannedUpiQr("upi://pay?pa=wrong");
  EXPECT_TRUE(snackShows("Invalid UPI QR code: Enter a valid UPI ID (e.g. name@okaxis)"));
  EXPECT_EQ(find<AppTextField>("paymentUpiId")->text(), "asha@okaxis");
  // The encoded blank before the ID is decoded and trimmed. The scan only fills the field, so the
  // new ID still has to be saved.
  payment.processScannedUpiQr("upi://pay?pa=%20ravi@ybl&pn=Ravi");
  EXPECT_EQ(find<AppTextField>("paymentUpiId")->text(), "ravi@ybl");
  EXPECT_TRUE(snackShows("UPI ID detected: ravi@ybl"));
  EXPECT_TRUE(payment.hasUnsavedChanges());

  // An IFSC code has a zero as its fifth character. "SBIN1001234" has a one there and is refused,
  // while "sbin0001234" passes and is stored in capitals.
  type("paymentIfscCode", "SBIN1001234");
  QTest::mouseClick(find<AppButton>("paymentSettingsSave"), Qt::LeftButton);
  EXPECT_TRUE(test::waitUntil([&] { return find<AppTextField>("paymentIfscCode")->errorText().has_value(); }));
  EXPECT_EQ(find<AppTextField>("paymentIfscCode")->errorText(), "Enter a valid IFSC code");
  type("paymentIfscCode", "sbin0001234");
  online = false;
  QTest::mouseClick(find<AppButton>("paymentSettingsSave"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Internet is required to save payment settings."); }, 5000));
  online = true;
  // The second press saves the same entries without typing them again, which shows that the
  // refused attempt kept the form.
  QTest::mouseClick(find<AppButton>("paymentSettingsSave"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Payment settings saved."); }, 5000));
  const ValueMap doc = stored("businesses/b1");
  EXPECT_EQ(doc.value("upiId").toString(), "ravi@ybl");
  EXPECT_EQ(doc.value("ifscCode").toString(), "SBIN0001234");
  ASSERT_TRUE(test::waitUntil([&] { return !payment.hasUnsavedChanges(); }, 5000));
}

// The screen saves two things in different ways: the switch stores itself at once in the user's
// document, while the defaults wait for the button. Neither may disturb the other.
TEST_F(BusinessSettingsScreensTest, InventoryDefaultsSaveCleanAndTheAlertSwitchKeepsUnsavedDefaults) {
  auto& inventory = open<InventorySettingsScreen>();
  auto* skeleton = find<SettingsLoadingSkeleton>("settingsLoadingSkeleton");
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->findChildren<QWidget*>("settingsSkeletonRow").size(), 4);
  ASSERT_TRUE(test::waitUntil([&] { return formShown("inventorySettingsSave"); }, 5000));
  auto* category = find<QComboBox>("inventoryDefaultCategory");
  auto* minimum = find<AppTextField>("inventoryDefaultMinimumStock");
  EXPECT_EQ(category->currentData().toString(), "hardware");
  EXPECT_EQ(minimum->text(), "0");
  EXPECT_FALSE(find<AppButton>("inventorySettingsSave")->isEnabled());
  category->setCurrentIndex(category->findData("kirana"));
  // `setCurrentIndex` does not emit `activated`, which Qt reserves for a choice made by the user,
  // so the test emits it itself.
  Q_EMIT category->activated(category->currentIndex());
  EXPECT_TRUE(inventory.hasUnsavedChanges());
  category->setCurrentIndex(category->findData("hardware"));
  Q_EMIT category->activated(category->currentIndex());
  EXPECT_FALSE(inventory.hasUnsavedChanges());
  minimum->lineEdit()->clear();
  // The letter is refused and the field takes six digits at most, so from "12a34567" the "7" is
  // dropped as the seventh digit and "123456" remains.
  QTest::keyClicks(minimum->lineEdit(), "12a34567");
  EXPECT_EQ(minimum->text(), "123456");

  auto* unit = find<QComboBox>("inventoryDefaultUnit");
  unit->setCurrentIndex(unit->findData("kg"));
  Q_EMIT unit->activated(unit->currentIndex());
  auto* alerts = find<NeumorphicToggleSwitch>("inventoryLowStockAlerts");
  // The switch takes clicks only once it is interactive, so a click sent earlier would be lost.
  ASSERT_TRUE(test::waitUntil([&] { return alerts->isInteractive(); }, 5000));
  QTest::mouseClick(alerts, Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Notification settings saved."); }, 5000));
  ASSERT_TRUE(test::waitUntil([&] { return !find<NeumorphicToggleSwitch>("inventoryLowStockAlerts")->value(); }, 5000));
  // The low-stock switch is a field of its own: the marketplace one stays on.
  EXPECT_EQ(stored("users/u1/settings/notifications").value("lowStockAlerts"), Value(false));
  EXPECT_EQ(stored("users/u1/settings/notifications").value("marketplaceAlerts"), Value(true));
  // Storing the switch must not reload the defaults, or the unit chosen before it would fall back
  // to the stored one.
  EXPECT_TRUE(inventory.hasUnsavedChanges());
  EXPECT_EQ(find<QComboBox>("inventoryDefaultUnit")->currentData().toString(), "kg");

  // The notification screens' own copy of the switches is read afresh too.
  Subscription keepNotifications =
      app->container->listen(notificationSettingsProvider, [](const AsyncValue<NotificationSettings>&) {});
  const auto notificationsBefore = app->container->read(notificationSettingsProvider);
  minimum->lineEdit()->clear();
  // The leading zero disappears on saving: "012" is stored as the number 12, and the field then
  // shows "12".
  QTest::keyClicks(minimum->lineEdit(), "012");
  QTest::mouseClick(find<AppButton>("inventorySettingsSave"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return snackShows("Inventory settings saved."); }, 5000));
  EXPECT_NE(app->container->read(notificationSettingsProvider), notificationsBefore);
  EXPECT_EQ(stored("businesses/b1/settings/inventory").value("defaultMinimumStockAlert").toInt(), 12);
  ASSERT_TRUE(test::waitUntil([&] { return minimum->text() == "12" && !inventory.hasUnsavedChanges(); }, 5000));
}

// GoogleTest skips names that begin with `DISABLED_` unless told to run them. The test writes
// pictures for the eye: four editors in two themes and two widths, sixteen rounds in all.
TEST_F(BusinessSettingsScreensTest, DISABLED_Screenshots) {
  const QString folder = QDir::temp().filePath(QStringLiteral("zk_settings_shots"));
  QDir().mkpath(folder);
  ThemeController::instance().attach(qApp);
  const auto save = [&](QWidget* widget, const QString& name) { widget->grab().save(QDir(folder).filePath(name)); };
  for (AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    ThemeController::instance().setMode(mode);
    const QString theme = mode == AppThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // `make` opens the editor, because each one is a different type for `open`. A failed wait
    // leaves only this lambda, so the remaining editors are still tried.
    const auto shoot = [&](const QString& name, const char* saveButton, auto make) {
      for (int width : {1280, 599}) {
        // The name is built from editor, theme and width, for example `invoice_dark_599`, so the
        // rounds do not overwrite each other.
        const QString stem = QStringLiteral("%1_%2_%3").arg(name, theme).arg(width);
        make(width);
        // The first frame: the loading view.
        save(screen.get(), stem + QStringLiteral("_loading.png"));
        ASSERT_TRUE(test::waitUntil([&] { return formShown(saveButton); }, 5000));
        // Lets animations and late content settle, so the picture shows the finished form.
        QTest::qWait(300);
        save(screen.get(), stem + QStringLiteral(".png"));
        if (auto* logo = find("profileLogoEmpty"))  // the small drawing, enlarged
          logo->grab().scaled(420, 420).save(QDir(folder).filePath(stem + QStringLiteral("_logo.png")));
        // The whole page below the fold as well.
        for (auto* scroll : screen->findChildren<QScrollArea*>())
          if (scroll->isVisible() && scroll->widget()) save(scroll->widget(), stem + QStringLiteral("_page.png"));
        // Ends this screen before the next width is opened, so two screens never exist side by
        // side.
        screen.reset();
      }
    };
    shoot("profile", "profileSave", [&](int w) { open<BusinessProfileEditScreen>(w); });
    shoot("invoice", "invoiceSettingsSave", [&](int w) { open<InvoiceSettingsScreen>(w); });
    shoot("payment", "paymentSettingsSave", [&](int w) { open<PaymentSettingsScreen>(w); });
    shoot("inventory", "inventorySettingsSave", [&](int w) { open<InventorySettingsScreen>(w); });
  }
  // The theme controller is one shared instance, so a dark theme left here would carry over into
  // later tests.
  ThemeController::instance().setMode(AppThemeMode::light);
}

}  // namespace
}  // namespace zk
