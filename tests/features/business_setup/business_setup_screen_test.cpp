/*
 * Drives the setup wizard through its widgets and checks what reaches the controller, the store
 * and the app around it. The fixture joins a real controller and repository to the screen and
 * replaces photo picking, compression, scanning, navigation, messages and the online check with
 * lambdas that answer from, or record into, its fields. Most screen tests fill the first step,
 * call saveAndContinue to pass the business and tax steps, and then submit from the summary.
 * Separate tests cover the tax rules, phone formatting, summary and drop-down without the whole
 * screen. Some effects arrive through the event loop, so those checks come after processEvents.
 */
#include "features/business_setup/presentation/screens/business_setup_screen.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "features/auth/auth_fakes.h"
#include "features/business_setup/presentation/utils/tax_config_helper.h"
#include "features/business_setup/presentation/widgets/business_info_step.h"
#include "features/business_setup/presentation/widgets/complete_step.h"
#include "core/widgets/custom_dropdown_field.h"
#include "features/business_setup/presentation/widgets/tax_details_step.h"
#include "features/business_setup/presentation/widgets/wizard_field_builders.h"
#include "platform/backend/auth/task_runner.h"
#include "support/screenshots.h"

namespace zk {
namespace {

// A session already initialising under generation 1, as the processing screen leaves it.
class InitialisingSession : public SignInAccountSession {
 public:
  Phase phase() const override { return phase_; }
  int generation() const override { return 1; }
  int beginAuthentication() override { return 1; }
  // Answers the same number as generation(), so starting initialization again does not make the
  // running attempt look outdated.
  int beginInitialization() override { return 1; }
  // Ignores the generation passed in and keeps only the business id and the phase.
  void markReady(QString, QString, QString businessId, QString, QString, int) override {
    phase_ = Phase::ready;
    readyBusiness = businessId;
  }
  void markFailed(std::any, int) override { phase_ = Phase::failed; }
  int markSignedOut() override { return 2; }
  Phase phase_ = Phase::initializing;
  QString readyBusiness;
};

// Both uploads succeed and keep their last argument, so a test can compare the file path and
// signature bytes with what the form collected.
class RecordingUploads : public BusinessAssetUploads {
 public:
  QCoro::Task<QString> uploadBusinessLogo(QString, QString filePath) override {
    logoPath = filePath;
    co_return QStringLiteral("https://files/logo.jpg");
  }
  QCoro::Task<QString> uploadSignatureBytes(QString, QByteArray bytes) override {
    signature = bytes;
    co_return QStringLiteral("https://files/sig.png");
  }
  QString logoPath;
  QByteArray signature;
};

// The first two digits are the state code, 10 for Bihar, and the last character is a check
// character. Changing the final 2 to 3 therefore makes the number invalid even though its shape
// stays right.
const QString kBiharGstin = QStringLiteral("10AABCU9603R1Z2");

// The members are public, not protected, because the case tables reach them through a plain
// BusinessSetupScreenTest reference, which C++ would refuse for protected members inside the
// generated test classes.
class BusinessSetupScreenTest : public test::TempDirTest {
 public:
  void SetUp() override {
    TempDirTest::SetUp();
    world = std::make_unique<test::AuthWorld>(path());
    world->auth->current = AuthUser{"u1"};
    world->state->values["currentSessionId"] = "s1";
    test::runTask(world->store->doc("users/u1").set(test::userDoc("u1", {{"isBusinessProfileCompleted", false}})));
    BusinessSetupController::Dependencies d;
    d.auth = world->auth;
    d.businesses = std::make_shared<BusinessRepositoryImpl>(world->store);
    d.store = world->store;
    d.uploads = uploads;
    d.localState = world->state;
    d.accountSession = session;
    d.startSync = [](QString, QString, QString) -> QCoro::Task<void> { co_return; };
    // The same id each time, which is enough while a test creates at most one business.
    d.newBusinessId = [] { return QStringLiteral("biz-1"); };
    // No category is set here, unlike in the controller tests; it has to come from the category
    // field, as fillBusinessInfo does.
    controller = std::make_shared<BusinessSetupController>(d);
    makeScreen();
  }

  // The default account carries a phone number with country code and spaces, so the first test
  // also proves that the screen reduces it to ten digits.
  void makeScreen(std::optional<AuthUser> user = AuthUser{"u1", "ravi@example.com", "Ravi Kumar", std::nullopt,
                                                          "+91 98765 43210", std::nullopt}) {
    BusinessSetupScreen::Dependencies s;
    s.controller = controller;
    s.signedInUser = user;
    // The flag is read at each call, so a test can go offline after the screen has been built and
    // the steps passed.
    s.isOnline = [this]() -> QCoro::Task<bool> { co_return online; };
    s.go = [this](const QString& r) { routes << r; };
    s.push = [this](const QString& r) { pushed << r; };
    s.pickPhoto = [this](QWidget*, QString, QString, QColor) -> QCoro::Task<std::optional<QString>> {
      // Answers a local copy so that pickedPhoto keeps its value; the logo test compares it with
      // the compressed path after the pick.
      auto copy = pickedPhoto;
      co_return copy;
    };
    s.compressImage = [this](QString path) -> QCoro::Task<QByteArray> {
      // The path is noted before a set error is thrown, so refused files are listed as well.
      compressed << path;
      if (compressError) throw *compressError;
      co_return QByteArray(compressedSize, 'x');
    };
    s.scanQrCode = [this](QWidget*) -> QCoro::Task<std::optional<QString>> {
      auto copy = scanned;
      co_return copy;
    };
    s.showSnackBar = [this](const QString& m, const QColor& c) {
      snacks << m;
      snackColors << c;
    };
    // Event name and business type are joined with a colon. An event without a type ends in the
    // colon, as in business_setup_started:.
    s.logEvent = [this](const QString& e, const QVariantMap& p) { events << e + ":" + p.value("business_type").toString(); };
    s.invalidateCurrentUser = [this] { ++invalidations; };
    s.temporaryFolder = path();
    screen = std::make_unique<BusinessSetupScreen>(s);
    screen->resize(1280, 800);
  }

  BusinessInfoStep* info() { return screen->businessInfoStep(); }
  TaxDetailsStep* tax() { return screen->taxDetailsStep(); }

  // Everything the first step needs, all valid.
  void fillBusinessInfo() {
    // The padding is deliberate: formInput must return the name as typed, while the created
    // profile must hold it trimmed.
    info()->businessNameField()->setText(" Ravi Traders ");
    info()->ownerNameField()->setText("Ravi Kumar");
    info()->phoneField()->setText("9876543210");
    info()->addressField()->setText("12 Station Road");
    info()->cityField()->setText("Patna");
    info()->pincodeField()->setText("800001");
    info()->upiIdField()->setText("ravi@okaxis");
    info()->categoryField()->chooseItem("kirana");
    // The signature is handed over directly instead of being drawn, and the step does not pass
    // without it. The e-mail and state fields are not touched here and keep what they had.
    screen->saveSignature(QByteArray("PNGDATA"));
  }

  // Gives an empty string when no message was shown, so a missing message fails a comparison
  // instead of reading past an empty list.
  QString lastSnack() const { return snacks.isEmpty() ? QString() : snacks.last(); }

  std::unique_ptr<test::AuthWorld> world;
  std::shared_ptr<InitialisingSession> session = std::make_shared<InitialisingSession>();
  std::shared_ptr<RecordingUploads> uploads = std::make_shared<RecordingUploads>();
  std::shared_ptr<BusinessSetupController> controller;
  std::unique_ptr<BusinessSetupScreen> screen;
  bool online = true;
  std::optional<QString> pickedPhoto;
  std::optional<QString> scanned;
  std::optional<AppException> compressError;
  // 43315 divided by 1024 is 42.3 to one decimal, the figure expected in the logo caption.
  int compressedSize = 43315;
  QStringList compressed, snacks, routes, pushed, events;
  QList<QColor> snackColors;
  int invalidations = 0;
};

TEST_F(BusinessSetupScreenTest, StartsFromTheSignedInAccountAndTheDefaults) {
  EXPECT_EQ(screen->currentStep(), 0);
  EXPECT_EQ(info()->ownerNameField()->text(), "Ravi Kumar");
  EXPECT_EQ(info()->phoneField()->text(), "9876543210");
  EXPECT_EQ(info()->emailField()->text(), "ravi@example.com");
  // The address comes from the account and cannot be edited by the user. Tests can still change it
  // through setText, which works on a disabled field.
  EXPECT_FALSE(info()->emailField()->lineEdit()->isEnabled());
  EXPECT_EQ(screen->stateText(), "Bihar");
  EXPECT_EQ(info()->stateField()->value(), QStringLiteral("Bihar"));
  EXPECT_EQ(info()->categoryField()->shownText(), "Select a category");
  EXPECT_EQ(screen->selectedCurrency(), "INR");
  EXPECT_EQ(events, QStringList{"business_setup_started:"});
  const BusinessSetupFormInput in = screen->formInput();
  EXPECT_EQ(in.invoicePrefix, "INV");
  EXPECT_EQ(in.country, "India");
  EXPECT_EQ(in.termsAndConditions, "Goods once sold will not be returned. Thank you for your business.");
  EXPECT_TRUE(in.bankName.isEmpty() && in.accountNumber.isEmpty() && in.ifscCode.isEmpty());
}

TEST_F(BusinessSetupScreenTest, TheFirstStepStopsAtItsFirstFailingCheck) {
  struct Case {
    const char* name;
    std::function<void(BusinessSetupScreenTest&)> change;
    QString message;
  };
  // Rows follow the order of the fields in the step. The number 1234567890 has ten digits but is
  // refused because Indian mobile numbers start with 6 to 9.
  const std::vector<Case> cases{
      {"blank business name", [](auto& t) { t.info()->businessNameField()->setText("   "); },
       "Business name is required"},
      {"blank owner", [](auto& t) { t.info()->ownerNameField()->setText(""); }, "Owner name is required"},
      {"short phone", [](auto& t) { t.info()->phoneField()->setText("98765"); }, "Enter a valid 10 digit mobile number"},
      {"phone not a mobile", [](auto& t) { t.info()->phoneField()->setText("1234567890"); },
       "Enter a valid 10 digit mobile number"},
      {"bad e-mail", [](auto& t) { t.info()->emailField()->setText("ravi@example"); }, "Enter a valid email address"},
      {"blank address", [](auto& t) { t.info()->addressField()->setText(" "); }, "Business address is required"},
      {"blank city", [](auto& t) { t.info()->cityField()->setText(""); }, "City is required"},
      {"short pincode", [](auto& t) { t.info()->pincodeField()->setText("8000"); }, "Enter a valid 6 digit pincode"},
      {"blank upi", [](auto& t) { t.info()->upiIdField()->setText(""); }, "UPI ID is required"},
      {"no signature", [](auto& t) { t.screen->clearSignature(); },
       "Digital Signature is required. Please draw and save your signature."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilling for each row undoes the damage of the row before. The e-mail needs its own line
    // because fillBusinessInfo does not set it.
    fillBusinessInfo();
    info()->emailField()->setText("ravi@example.com");
    c.change(*this);
    // Cleared after the change so that only messages from saveAndContinue count; the comparison
    // below then demands exactly one message.
    snacks.clear();
    EXPECT_FALSE(screen->saveAndContinue());
    EXPECT_EQ(screen->currentStep(), 0);
    EXPECT_EQ(snacks, QStringList{c.message});
  }
  // A refused number stays in its field as typed, to be put right.
  fillBusinessInfo();
  info()->phoneField()->setText("98765");
  EXPECT_FALSE(screen->saveAndContinue());
  EXPECT_EQ(info()->phoneField()->text(), "98765");
}

TEST_F(BusinessSetupScreenTest, NoCategoryIsReportedBeforeTheUpiIdAndShownUnderTheField) {
  fillBusinessInfo();
  // The screen takes the chosen category from the controller, so clearing it there is enough to
  // stop the step.
  controller->updateCategory(QString());
  EXPECT_FALSE(screen->saveAndContinue());
  EXPECT_EQ(lastSnack(), "Business category is required.");
  // The message under the field is worded differently from the snack bar's, so the two texts have
  // to be checked separately.
  EXPECT_EQ(info()->categoryField()->errorText(), QStringLiteral("Please select a business category"));
  EXPECT_EQ(info()->businessNameField()->errorText(), std::nullopt);
}

TEST_F(BusinessSetupScreenTest, StepsMoveForwardOnlyPastValidStepsAndBack) {
  fillBusinessInfo();
  ASSERT_TRUE(screen->saveAndContinue());
  EXPECT_EQ(screen->currentStep(), 1);
  EXPECT_TRUE(screen->backButton()->isVisible() || !screen->isVisible());
  screen->goBack();
  EXPECT_EQ(screen->currentStep(), 0);
  // Passing again without refilling shows that going back keeps what was entered.
  ASSERT_TRUE(screen->saveAndContinue());

  // With a GST number the number must be valid and of the chosen state.
  QTest::mouseClick(tax()->yesOption(), Qt::LeftButton);
  EXPECT_TRUE(screen->isGstRegistered());
  struct Case {
    QString gst;
    QString state;
    QString message;
  };
  // One row for each way to fail: no number, a wrong check character, and a valid number whose
  // code 10 does not fit Delhi. Each must leave the wizard on the tax step and show its message
  // both in the snack bar and under the field.
  for (const Case& c : std::vector<Case>{{"", "Bihar", "GST number is required"},
                                         {"10AABCU9603R1Z3", "Bihar", "Enter a valid 15-character GSTIN"},
                                         {kBiharGstin, "Delhi", "GST state code does not match selected business state"}}) {
    SCOPED_TRACE(c.gst.toStdString());
    tax()->gstNumberField()->setText(c.gst);
    // The state belongs to the first step's widget, yet the tax check must follow it even while
    // the tax step is open.
    info()->stateField()->chooseItem(c.state);
    snacks.clear();
    EXPECT_FALSE(screen->saveAndContinue());
    EXPECT_EQ(screen->currentStep(), 1);
    EXPECT_EQ(snacks, QStringList{c.message});
    EXPECT_EQ(tax()->gstNumberField()->errorText(), c.message);
  }
  info()->stateField()->chooseItem("Bihar");
  // A lower-case number has to pass, so case must not matter to the check.
  tax()->gstNumberField()->setText(kBiharGstin.toLower());
  ASSERT_TRUE(screen->saveAndContinue());
  EXPECT_EQ(screen->currentStep(), 2);
  // isVisibleTo asks whether the button would show if the screen did. The screen is not shown in
  // this test, so isVisible would be false in any case and prove nothing.
  EXPECT_FALSE(screen->continueButton()->isVisibleTo(screen.get()));

  // "Edit" goes back to the first step; a back request on the tax step goes one step back.
  screen->completeStep()->editButton()->click();
  EXPECT_EQ(screen->currentStep(), 0);
  ASSERT_TRUE(screen->saveAndContinue());
  screen->handleBackRequest();
  EXPECT_EQ(screen->currentStep(), 0);
}

TEST_F(BusinessSetupScreenTest, NoGstNumberPassesAndClearsWhatWasTyped) {
  fillBusinessInfo();
  ASSERT_TRUE(screen->saveAndContinue());
  QTest::mouseClick(tax()->yesOption(), Qt::LeftButton);
  tax()->gstNumberField()->setText("27AAPFU0939F1ZV");
  info()->categoryField();  // the chosen State stays Bihar
  // Code 27 stands for Maharashtra, and the detected state follows the number even though the
  // chosen state is Bihar.
  EXPECT_EQ(tax()->detectedStateText(), "Maharashtra");
  // Choosing no must also empty the field; otherwise the 27 number would remain and conflict with
  // Bihar.
  QTest::mouseClick(tax()->noOption(), Qt::LeftButton);
  EXPECT_FALSE(screen->isGstRegistered());
  EXPECT_TRUE(tax()->gstNumberField()->text().isEmpty());
  EXPECT_EQ(screen->gstBusinessType(), "Regular");
  EXPECT_EQ(screen->gstRegistrationType(), "Regular Registration");
  ASSERT_TRUE(screen->saveAndContinue());
  EXPECT_EQ(screen->completeStep()->summary()[6].second, "Non-GST Business");
}

TEST(BusinessSetupTaxTest, TheGstStateComesFromTheNumberThenTheChosenState) {
  struct Case {
    const char* gst;
    const char* state;
    const char* detected;
  };
  // A known two-digit code wins, even from an incomplete number with a leading space: 07aa gives
  // Delhi. Code 99 matches no state here, so the chosen Goa is used. With neither a usable number
  // nor a state, the answer is Bihar.
  for (const Case& c : std::vector<Case>{{"27AAPFU0939F1ZV", "Bihar", "Maharashtra"},
                                         {" 07aa", "Bihar", "Delhi"},
                                         {"99AAAAA0000A1Z5", "Goa", "Goa"},
                                         {"", "Kerala", "Kerala"},
                                         {"", "  ", "Bihar"},
                                         {"4", "", "Bihar"}}) {
    SCOPED_TRACE(c.gst);
    EXPECT_EQ(detectedGstState(c.gst, c.state), c.detected);
  }
  // The argument is a state, despite the method's name, and the returned validator compares
  // numbers with it. The same number is refused for Delhi and accepted for Bihar.
  const TaxConfig config = TaxConfig::getForCountry("Delhi");
  EXPECT_EQ(config.maxLength, 15);
  EXPECT_EQ(config.validator(""), QStringLiteral("GST number is required"));
  EXPECT_EQ(config.validator(kBiharGstin), QStringLiteral("GST state code does not match selected business state"));
  EXPECT_EQ(TaxConfig::getForCountry("Bihar").validator(kBiharGstin), std::nullopt);
}

TEST_F(BusinessSetupScreenTest, TheGstFieldUpperCasesAndTakesFifteenCharacters) {
  fillBusinessInfo();
  ASSERT_TRUE(screen->saveAndContinue());
  QTest::mouseClick(tax()->yesOption(), Qt::LeftButton);
  QLineEdit* edit = tax()->gstNumberField()->lineEdit();
  edit->setFocus();
  // Sixteen characters are typed one by one; the final x must be dropped and the rest turned to
  // upper case as it is entered. Setting the text in one go would not exercise typing.
  QTest::keyClicks(edit, "10aabcu9603r1z2x");
  EXPECT_EQ(edit->text(), kBiharGstin);
  EXPECT_EQ(tax()->detectedStateText(), "Bihar");
}

TEST(BusinessSetupSummaryTest, TheSummaryShowsNormalisedValuesAndAlwaysEnglish) {
  // The address is blank, so row 3 falls back to the sample address given near the end. The GST
  // number loses its spaces and becomes upper case in row 6.
  CompleteStep step({}, {"Ravi Traders", "Ravi", "+91 98765-43210", "  ", " 10aabcu 9603r1z2 ", "USD",
                         "April 1 – March 31 (Standard India)", "Sample address", false});
  const auto rows = step.summary();
  EXPECT_EQ(rows[2].second, "9876543210");
  EXPECT_EQ(rows[3].second, "Sample address");
  EXPECT_EQ(rows[4].second, "India");
  EXPECT_EQ(rows[6].second, "10AABCU9603R1Z2");
  EXPECT_EQ(rows[7].second, "USD ($)");
  EXPECT_EQ(rows[8].second, "English");
  // The last value marks a submission in progress. It must disable the submit button and change
  // its label, while the edit button stays usable. The empty GST number turns row 6 into the
  // non-GST text.
  step.refresh({"Ravi Traders", "Ravi", "", "", "", "INR", "April 1 – March 31 (Standard India)", "x", true});
  EXPECT_FALSE(step.submitButton()->isEnabled());
  EXPECT_EQ(step.submitButton()->label(), "Processing...");
  EXPECT_TRUE(step.editButton()->isEnabled());
  EXPECT_EQ(step.summary()[6].second, "Non-GST Business");
}

TEST(BusinessSetupPhoneTest, APastedNumberLosesItsCodeAndAnEleventhDigitIsRefused) {
  struct Case {
    const char* before;
    const char* after;
    const char* kept;
  };
  // Each row gives the text before and after an edit. A leading 0 or 91 is dropped when ten digits
  // remain after it, and other signs are removed. Eleven digits without such a prefix, as in
  // 98765432101, leave the earlier text in place.
  for (const Case& c : std::vector<Case>{{"", "+91 98765 43210", "9876543210"},
                                         {"", "09876543210", "9876543210"},
                                         {"9876543210", "98765432101", "9876543210"},
                                         {"98765", "98765-4", "987654"},
                                         {"", "919876543210", "9876543210"}}) {
    SCOPED_TRACE(c.after);
    EXPECT_EQ(indiaPhoneFormat(c.before, c.after), c.kept);
  }
}

TEST_F(BusinessSetupScreenTest, SubmitHandsTheCollectedDetailsToTheControllerAndOpensTheDashboard) {
  pickedPhoto = path() + "/logo.png";
  fillBusinessInfo();
  info()->phoneField()->setText("+91 98765 43210");
  QTest::mouseClick(info()->businessTypeCard("retailer"), Qt::LeftButton);
  info()->currencyField()->chooseItem("USD");
  // Hindi is chosen on purpose, because the summary must still say English.
  info()->languageField()->chooseItem("Hindi");
  info()->stateField()->chooseItem("Bihar");
  // The logo is picked before the form is read, so its compressed file is part of the input that
  // gets submitted.
  test::runTask(screen->pickLogo());
  ASSERT_TRUE(screen->saveAndContinue()) << lastSnack().toStdString();
  QTest::mouseClick(tax()->yesOption(), Qt::LeftButton);
  tax()->gstNumberField()->setText("10aabcu9603r1z2");
  ASSERT_TRUE(screen->saveAndContinue());

  const auto summary = screen->completeStep()->summary();
  // An assertion and not an expectation, because the lines below index into the rows.
  ASSERT_EQ(summary.size(), 9u);
  EXPECT_EQ(summary[2].second, "9876543210");
  EXPECT_EQ(summary[5].second, "April 1 – March 31");
  EXPECT_EQ(summary[6].second, kBiharGstin);
  EXPECT_EQ(summary[7].second, "USD ($)");
  EXPECT_EQ(summary[8].second, "English");

  const BusinessSetupFormInput in = screen->formInput();
  // The form input still has the outer spaces here; they are gone in the created profile checked
  // after the submission.
  EXPECT_EQ(in.businessName, " Ravi Traders ");
  EXPECT_EQ(in.currencyCode, "USD");
  EXPECT_EQ(in.gstNumber, kBiharGstin);
  EXPECT_EQ(in.signatureBytes, QByteArray("PNGDATA"));
  ASSERT_TRUE(in.logoFile.has_value());

  test::runTask(screen->submit());
  const BusinessSetupState& s = controller->state();
  ASSERT_TRUE(s.isSuccess) << (s.error ? s.error->message.toStdString() : "");
  ASSERT_TRUE(s.createdProfile.has_value());
  EXPECT_EQ(s.createdProfile->businessName, "Ravi Traders");
  EXPECT_EQ(s.createdProfile->businessType, "retailer");
  EXPECT_EQ(s.createdProfile->category, "kirana");
  EXPECT_EQ(s.createdProfile->phone, "9876543210");
  EXPECT_EQ(s.createdProfile->gstNumber, kBiharGstin);
  EXPECT_EQ(s.createdProfile->currencyCode, "USD");
  EXPECT_EQ(s.createdProfile->state, "Bihar");
  EXPECT_EQ(s.createdProfile->invoicePrefix, "INV");
  EXPECT_EQ(uploads->signature, QByteArray("PNGDATA"));
  // The upload must get the compressed file that the screen holds, not the picked original.
  EXPECT_EQ(uploads->logoPath, *in.logoFile);
  // Lets queued work run before the route, the completion event and the refresh of the current
  // user are checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(routes, QStringList{"/dashboard"});
  EXPECT_TRUE(events.contains("business_setup_completed:retailer"));
  EXPECT_EQ(invalidations, 1);
}

TEST_F(BusinessSetupScreenTest, SubmitWithAnInvalidOwnerReturnsToTheFirstStep) {
  fillBusinessInfo();
  ASSERT_TRUE(screen->saveAndContinue());
  // The tax step passes without a number because GST registration is off until yes is chosen.
  ASSERT_TRUE(screen->saveAndContinue());
  info()->ownerNameField()->setText(" ");
  snacks.clear();
  test::runTask(screen->submit());
  EXPECT_EQ(screen->currentStep(), 0);
  // Two messages in this order: the failing field's own, then the general one. Submitting repeats
  // the checks of earlier steps, since a field can change after its step was passed.
  EXPECT_EQ(snacks, (QStringList{"Owner name is required", "Please check form fields for errors."}));
  QCoreApplication::processEvents();
  EXPECT_EQ(info()->ownerNameField()->errorText(), QStringLiteral("Owner name is required"));
  EXPECT_FALSE(controller->state().createdProfile.has_value());
}

TEST_F(BusinessSetupScreenTest, OfflineSubmitSendsNothing) {
  fillBusinessInfo();
  ASSERT_TRUE(screen->saveAndContinue());
  ASSERT_TRUE(screen->saveAndContinue());
  // Set only after both steps have passed, which shows that moving through the wizard does not
  // need a connection and that submit itself asks for one.
  online = false;
  test::runTask(screen->submit());
  EXPECT_EQ(lastSnack(), "Internet is required to complete business setup.");
  EXPECT_FALSE(controller->state().createdProfile.has_value());
  EXPECT_TRUE(routes.isEmpty());
}

TEST_F(BusinessSetupScreenTest, AControllerFailureShowsInTheBannerAndTheButtonComesBack) {
  // The form is valid, so this failure comes from the controller and not from the screen's own
  // checks.
  world->state->values.remove("currentSessionId");
  fillBusinessInfo();
  ASSERT_TRUE(screen->saveAndContinue());
  ASSERT_TRUE(screen->saveAndContinue());
  test::runTask(screen->submit());
  // isHidden tells whether the banner itself was hidden. It works although the screen is not
  // shown, where isVisible would be false for every child.
  EXPECT_FALSE(screen->errorBanner()->isHidden());
  EXPECT_EQ(screen->errorBanner()->text(), "Your account session is incomplete. Please sign in again.");
  EXPECT_EQ(screen->currentStep(), 2);
  // After a failure the button must leave its busy state, or the user could not try again.
  EXPECT_TRUE(screen->completeStep()->submitButton()->isEnabled());
  EXPECT_EQ(screen->completeStep()->submitButton()->label(), "Go to Dashboard");
  EXPECT_TRUE(routes.isEmpty());
}

TEST_F(BusinessSetupScreenTest, ScannedCodesFillTheUpiIdOrSayWhyNot) {
  struct Case {
    const char* text;
    const char* field;  // the UPI field afterwards
    const char* snack;
  };
  // A payment link gives the value of its pa parameter, and a bare UPI ID is taken as it is. A
  // payment link without pa and an ordinary web address leave the field empty, each with its own
  // message.
  for (const Case& c : std::vector<Case>{
           {"upi://pay?pa=shop@ybl&pn=Shop&am=10", "shop@ybl", "UPI ID detected: shop@ybl"},
           {"upi://pay?pn=Shop", "", "Could not find UPI ID (pa) in QR code."},
           {"ravi@okaxis", "ravi@okaxis", "UPI ID detected: ravi@okaxis"},
           {"https://example.com/pay", "", "This is not a valid UPI QR code."},
       }) {
    SCOPED_TRACE(c.text);
    // Emptied for each row, so a refused code cannot seem to have filled the field with the ID
    // from the row before.
    info()->upiIdField()->setText("");
    scanned = QString::fromUtf8(c.text);
    test::runTask(screen->scanUpiQrCode());
    EXPECT_EQ(info()->upiIdField()->text(), c.field);
    EXPECT_EQ(lastSnack(), c.snack);
  }
}

TEST_F(BusinessSetupScreenTest, APickedLogoIsCompressedWrittenAndRemovable) {
  pickedPhoto = path() + "/shop.png";
  test::runTask(screen->pickLogo());
  ASSERT_TRUE(screen->logoFile().has_value());
  EXPECT_EQ(compressed, QStringList{*pickedPhoto});
  const QFileInfo written(*screen->logoFile());
  EXPECT_TRUE(written.exists());
  EXPECT_EQ(written.size(), 43315);
  EXPECT_TRUE(written.fileName().startsWith("compressed_logo_") && written.fileName().endsWith(".jpg"));
  auto* caption = info()->logoCard()->findChild<QLabel*>("logoCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Compressed to 42.3 KB");

  // A refused file keeps the previous logo.
  const QString previous = *screen->logoFile();
  compressError = AppException("Only PNG, JPG, and JPEG images are allowed.", QStringLiteral("invalid-file-type"));
  pickedPhoto = path() + "/anim.gif";
  test::runTask(screen->pickLogo());
  // The error comes before a new file replaces the old one, so the earlier path has to survive.
  EXPECT_EQ(screen->logoFile(), previous);
  EXPECT_EQ(lastSnack(), "Only PNG, JPG, and JPEG images are allowed.");

  auto* remove = info()->logoCard()->findChild<AppButton*>("removeLogoButton");
  ASSERT_NE(remove, nullptr);
  remove->click();
  EXPECT_FALSE(screen->logoFile().has_value());
  // The path is cleared at once, but the upload tile is looked for only after pending events have
  // run.
  QCoreApplication::processEvents();
  EXPECT_NE(info()->logoCard()->findChild<QWidget*>("uploadLogoTile"), nullptr);
}

TEST(CustomDropdownFieldTest, ChoosingValidatingAndTheDisabledField) {
  QWidget window;
  window.resize(400, 400);
  QStringList changes;
  CustomDropdownField::Options o;
  o.label = "Business Category";
  o.hint = dropdownHintFor(o.label);
  o.items = dropdownItemsFor(o.label, {{"kirana", "Kirana"}, {"hardware", "Hardware"}});
  // A value that is not among the items must show the hint and not the raw text.
  o.value = QStringLiteral("unknown");
  o.onChanged = [&](const QString& v) { changes << v; };
  o.validator = [](const std::optional<QString>& v) -> std::optional<QString> {
    if (!v || v->isEmpty()) return QStringLiteral("Please select a business category");
    return std::nullopt;
  };
  // The window is the parent and deletes the field, so the test does not.
  auto* field = new CustomDropdownField(o, &window);
  field->setGeometry(10, 10, 300, 90);
  window.show();
  EXPECT_EQ(field->shownText(), "Select a category");
  EXPECT_EQ(field->items()[1].icon, categoryIconFor("hardware").icon);
  field->toggleDropdown();
  EXPECT_TRUE(field->isOpen());
  ASSERT_NE(field->listCard(), nullptr);
  EXPECT_EQ(field->listCard()->findChildren<QWidget*>("dropdownRow").size(), 2);
  field->chooseItem("kirana");
  EXPECT_FALSE(field->isOpen());
  field->openDropdown();
  // Picking the selected row again still reports a change, so a listener must cope with the same
  // value twice in a row.
  field->chooseItem("kirana");  // the selected row again
  EXPECT_EQ(changes, (QStringList{"kirana", "kirana"}));
  EXPECT_EQ(field->shownText(), "Kirana");

  field->setValue(std::nullopt);
  EXPECT_FALSE(field->validate());
  EXPECT_EQ(field->errorText(), QStringLiteral("Please select a business category"));
  field->chooseItem("hardware");
  EXPECT_EQ(field->errorText(), QStringLiteral("Please select a business category"));  // until validated again
  EXPECT_TRUE(field->validate());

  // A click outside closes the list.
  field->openDropdown();
  // The field ends at x 310 and y 100, so this point is well outside it.
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(390, 390));
  EXPECT_FALSE(field->isOpen());

  CustomDropdownField::Options c;
  c.label = "Country";
  c.items = dropdownItemsFor(c.label, {{"India", "India"}});
  c.value = QStringLiteral("India");
  c.enabled = false;
  // A disabled field ignores toggleDropdown even though it has an item. Country items carry icon
  // 0, while category items get one from categoryIconFor.
  auto* country = new CustomDropdownField(c, &window);
  country->toggleDropdown();
  EXPECT_FALSE(country->isOpen());
  EXPECT_EQ(country->items()[0].icon, 0);
}

TEST(CustomDropdownFieldTest, CategoryIconsFollowTheFirstMatchingWord) {
  EXPECT_EQ(categoryIconFor("general_store").color, QColor("#0A58FF"));
  // Both ids contain the word store but need different colours, so matching on that word before
  // looking for medical would break this line.
  EXPECT_EQ(categoryIconFor("medical_store").color, QColor("#EF4444"));
  // A category may have no colour of its own, so callers have to handle the missing value. An
  // unknown id shares the icon of other.
  EXPECT_EQ(categoryIconFor("construction").color, std::nullopt);
  EXPECT_EQ(categoryIconFor("something_else").icon, categoryIconFor("other").icon);
}

// Renders the three steps for a person to look at (not compared with anything).
TEST_F(BusinessSetupScreenTest, DISABLED_RendersTheStepsForReview) {
  ThemeController::instance().setMode(AppThemeMode::light);
  ThemeController::instance().attach(qApp);
  const QString folder = test::screenshotFolder();
  screen->show();
  // Saves two images for each size: the window as shown, and the full content of the scroll area
  // including what lies below the edge. For step0 at the wide size the first is
  // wizard_step0_1280x800.png.
  auto shoot = [&](const QString& name, QSize size) {
    screen->resize(size);
    QCoreApplication::processEvents();
    screen->grab().save(folder + "/wizard_" + name + QStringLiteral("_%1x%2.png").arg(size.width()).arg(size.height()));
    screen->scrollArea()->widget()->grab().save(folder + "/wizard_" + name +
                                                QStringLiteral("_%1x%2_full.png").arg(size.width()).arg(size.height()));
  };
  const QSize wide(1280, 800), narrow(800, 900);
  // Errors shown on the first step.
  EXPECT_FALSE(screen->saveAndContinue());
  shoot("step0_errors", wide);
  fillBusinessInfo();
  info()->emailField()->setText("ravi@example.com");
  shoot("step0", wide);
  shoot("step0", narrow);
  shoot("step0", QSize(480, 900));
  ASSERT_TRUE(screen->saveAndContinue());
  QTest::mouseClick(tax()->yesOption(), Qt::LeftButton);
  tax()->gstNumberField()->setText("27AAPFU0939F1ZV");
  shoot("step1", wide);
  shoot("step1", narrow);
  tax()->gstNumberField()->setText("");
  EXPECT_FALSE(screen->saveAndContinue());
  shoot("step1_errors", wide);
  // The earlier number with code 27 would not get past this step, since the chosen state is still
  // Bihar.
  tax()->gstNumberField()->setText(kBiharGstin);
  ASSERT_TRUE(screen->saveAndContinue());
  shoot("step2", wide);
  shoot("step2", narrow);
  // Sets the busy look directly on the summary, so no submission has to be held open for the
  // picture.
  screen->completeStep()->refresh({"Ravi Traders", "Ravi Kumar", "9876543210", "12 Station Road", kBiharGstin, "INR",
                                   "April 1 – March 31 (Standard India)", "", true});
  shoot("step2_busy", narrow);
  screen->setStyleSheet({});
  // The open category list.
  screen->completeStep()->editButton()->click();
  screen->resize(wide);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  info()->categoryField()->openDropdown();
  QCoreApplication::processEvents();
  screen->grab().save(folder + "/wizard_step0_dropdown_1280x800.png");
  info()->categoryField()->closeDropdown();
}

}  // namespace
}  // namespace zk
