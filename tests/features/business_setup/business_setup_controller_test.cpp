/*
 * Checks business setup below the user interface: the input rules, the controller's submission and
 * the repository's writes. The fixture signs in user u1 with a local session id and an unfinished
 * user document, then builds the controller on that store with fake uploads, a fake account
 * session and counted business ids. A test changes one part of that world, submits, and reads back
 * the controller state, the stored documents and the session. Tasks are run to their end by
 * runTask, except the sync start, which a test has to wait for.
 */
#include "features/business_setup/domain/providers/business_setup_controller.h"

#include <gtest/gtest.h>

#include "features/auth/auth_fakes.h"
#include "platform/backend/auth/task_runner.h"

namespace zk {
namespace {

// Logo uploads fail until a test clears the flag, while signature uploads succeed either way.
// Input without a logo, as validInput gives it, is not affected by the flag.
class FailingUploads : public BusinessAssetUploads {
 public:
  QCoro::Task<QString> uploadBusinessLogo(QString, QString) override {
    if (fail) throw AppException("Upload failed.", QStringLiteral("upload-failed"));
    co_return QStringLiteral("https://files/logo.jpg");
  }
  QCoro::Task<QString> uploadSignatureBytes(QString, QByteArray) override { co_return QStringLiteral("https://files/sig.png"); }
  bool fail = true;
};

// Valid but untidy on purpose: padded name and currency, a phone with country code and spaces, a
// lower-case IFSC. The upload test expects these stored as USD, 9876543210 and SBIN0001234, so
// tidying the values here would remove that check.
BusinessSetupFormInput validInput() {
  BusinessSetupFormInput in;
  in.businessName = " Ravi Traders ";
  in.ownerName = "Ravi";
  in.phone = "+91 98765 43210";
  in.address = "12 MG Road";
  in.city = "Patna";
  in.state = "Bihar";
  in.pincode = "800001";
  in.upiId = "ravi@okaxis";
  in.currencyCode = " usd ";
  in.ifscCode = "sbin0001234";
  return in;
}

class BusinessSetupTest : public test::TempDirTest {
 protected:
  // The base set-up runs first because the world is built on path(). The session id and the user
  // document are both needed for a submission to succeed; the tests further down remove one or the
  // other.
  void SetUp() override {
    TempDirTest::SetUp();
    world = std::make_unique<test::AuthWorld>(path());
    world->auth->current = AuthUser{"u1"};
    world->state->values["currentSessionId"] = "s1";
    put("users/u1", test::userDoc("u1", {{"isBusinessProfileCompleted", false}}));
    repository = std::make_shared<BusinessRepositoryImpl>(world->store);
    controller = makeController();
  }
  // May be called again within a test to get a controller with fresh state on the same store,
  // session and id counter. The category is set here because it is not part of the form input and
  // validation refuses a submission without it.
  std::unique_ptr<BusinessSetupController> makeController() {
    BusinessSetupController::Dependencies d;
    d.auth = world->auth;
    d.businesses = repository;
    d.store = world->store;
    d.uploads = uploads;
    d.localState = world->state;
    d.accountSession = session;
    // Records the business id instead of syncing, so a test can tell whether and for which
    // business the sync was started.
    d.startSync = [this](QString, QString businessId, QString) -> QCoro::Task<void> {
      syncStarted << businessId;
      co_return;
    };
    // The counter is raised before use, so the first id is biz-1 and ids tells how many were asked
    // for.
    d.newBusinessId = [this] { return QStringLiteral("biz-%1").arg(++ids); };
    auto c = std::make_unique<BusinessSetupController>(d);
    c->updateCategory("kirana");
    return c;
  }
  void put(const QString& path, ValueMap data) { test::runTask(world->store->doc(path).set(std::move(data))); }
  ValueMap get(const QString& path) { return test::runTask(world->store->doc(path).get()).data; }
  void submit(BusinessSetupFormInput in = validInput()) { test::runTask(controller->submitBusinessProfile(in)); }

  std::unique_ptr<test::AuthWorld> world;
  std::shared_ptr<BusinessRepositoryImpl> repository;
  std::shared_ptr<test::TestAccountSession> session = std::make_shared<test::TestAccountSession>();
  std::shared_ptr<FailingUploads> uploads = std::make_shared<FailingUploads>();
  std::unique_ptr<BusinessSetupController> controller;
  QStringList syncStarted;
  int ids = 0;
};

TEST(BusinessSetupValidationTest, TheFirstFailingRuleIsReported) {
  struct Case {
    const char* name;
    std::function<void(BusinessSetupFormInput&)> change;
    std::optional<QString> category;
    QString message;
  };
  // Each row breaks valid input in one respect, so the message must come from that rule. The GST
  // row needs two changes: the number starts with 10, the code of Bihar, and only conflicts once
  // the state is Delhi. The long owner name has 101 characters, one over the limit.
  const std::vector<Case> cases{
      {"blank name", [](auto& i) { i.businessName = "  "; }, "kirana", "Business name is required"},
      {"long owner", [](auto& i) { i.ownerName = QString(101, 'a'); }, "kirana",
       "Owner name cannot exceed 100 characters."},
      {"bad phone", [](auto& i) { i.phone = "12345"; }, "kirana", "Enter a valid 10 digit mobile number"},
      {"bad email", [](auto& i) { i.email = "a@b"; }, "kirana", "Enter a valid email address"},
      {"no category", [](auto&) {}, std::nullopt, "Select a valid business category"},
      {"gst of another state", [](auto& i) { i.gstNumber = "10AABCU9603R1Z2"; i.state = "Delhi"; }, "kirana",
       "GST state code does not match selected business state"},
      {"bad currency", [](auto& i) { i.currencyCode = "EUR"; }, "kirana", "Select a valid business currency"},
      {"bad pincode", [](auto& i) { i.pincode = "8000"; }, "kirana", "Enter a valid 6 digit pincode"},
      {"no upi", [](auto& i) { i.upiId = ""; }, "kirana", "UPI ID is required"},
      {"bad ifsc", [](auto& i) { i.ifscCode = "SBIN1234567"; }, "kirana", "Enter a valid IFSC code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BusinessSetupFormInput in = validInput();
    c.change(in);
    EXPECT_EQ(validateBusinessSetupInput(in, c.category, QStringLiteral("retailer")), c.message);
  }
  // Shows that the untouched input passes, so the messages above come from the rows' changes. An
  // unknown business type is then refused with the same input.
  BusinessSetupFormInput ok = validInput();
  EXPECT_EQ(validateBusinessSetupInput(ok, QStringLiteral("kirana"), QStringLiteral("retailer")), std::nullopt);
  EXPECT_EQ(validateBusinessSetupInput(ok, QStringLiteral("kirana"), QStringLiteral("shop")),
            QStringLiteral("Select a valid business type"));
}

TEST_F(BusinessSetupTest, AFailedUploadIsRetriedAsAnUpdateOfTheSameBusiness) {
  BusinessSetupFormInput in = validInput();
  in.logoFile = QStringLiteral("/tmp/logo.jpg");
  // Puts the account session into initialization before the submission, unlike the next test,
  // which submits from a signed-out session.
  session->beginInitialization();
  submit(in);
  ASSERT_TRUE(controller->state().error);
  EXPECT_EQ(controller->state().error->code, QString("upload-failed"));
  // The business was written before the logo upload failed, and its id stays in the state. The
  // retry depends on this id to update biz-1 and not create another business.
  EXPECT_EQ(controller->state().businessId, QString("biz-1"));
  const ValueMap first = get("businesses/biz-1");
  EXPECT_EQ(first.value("phone").toString(), "9876543210");
  EXPECT_EQ(first.value("currencyCode").toString(), "USD");
  EXPECT_EQ(first.value("ifscCode").toString(), "SBIN0001234");
  // A bank name left blank is stored as null and not as an empty string.
  EXPECT_TRUE(first.value("bankName").isNull());
  EXPECT_EQ(get("users/u1").value("activeBusinessId").toString(), "biz-1");

  uploads->fail = false;
  submit(in);
  EXPECT_FALSE(controller->state().error);
  EXPECT_TRUE(controller->state().isSuccess);
  EXPECT_EQ(controller->state().successRoute, QString("/dashboard"));
  EXPECT_EQ(ids, 1);  // no second business id
  const ValueMap stored = get("businesses/biz-1");
  // Creation gives version 1, the retry's update 2 and the write of the logo address 3.
  EXPECT_EQ(stored.value("version").toInt(), 3);  // update on retry, then the logo
  EXPECT_EQ(stored.value("createdAt"), first.value("createdAt"));
  EXPECT_EQ(stored.value("logoUrl").toString(), "https://files/logo.jpg");
  EXPECT_EQ(session->readyBusiness(), "biz-1");
  // The sync may start after submit has returned, hence the wait. The list must equal a single
  // entry, so a start during the failed first try would show up here too.
  EXPECT_TRUE(test::waitUntil([this] { return syncStarted == QStringList{"biz-1"}; }, 2000));
}

TEST_F(BusinessSetupTest, AnAlreadyCompletedSetupContinuesWithTheActiveBusiness) {
  // An earlier create committed although the client saw an error.
  BusinessProfile earlier = controller->profileFromInput("biz-old", "retailer", "kirana", validInput(), "u1", std::nullopt);
  put("businesses/biz-old", earlier.toJson());
  put("users/u1", test::userDoc("u1", {{"isBusinessProfileCompleted", true}, {"activeBusinessId", "biz-old"}}));
  // And the program restarted at the wizard: the session is signed out.
  submit();
  EXPECT_FALSE(controller->state().error) << controller->state().error->message.toStdString();
  EXPECT_EQ(controller->state().businessId, QString("biz-old"));
  EXPECT_EQ(controller->state().successRoute, QString("/dashboard"));
  EXPECT_EQ(world->state->values.value("activeBusinessId"), "biz-old");
  EXPECT_EQ(session->phase(), SignInAccountSession::Phase::ready);
  EXPECT_EQ(session->readyBusiness(), "biz-old");
  // The submission adopted biz-old, so nothing may be written under a newly generated id.
  EXPECT_FALSE(test::runTask(world->store->doc("businesses/biz-1").get()).exists);
}

TEST_F(BusinessSetupTest, MissingSessionAndMissingUserFailTheSubmission) {
  world->state->values.remove("currentSessionId");
  submit();
  ASSERT_TRUE(controller->state().error);
  EXPECT_EQ(controller->state().error->code, QString("missing-auth-session"));
  EXPECT_TRUE(get("businesses/biz-1").size() > 0);  // stored before the session check
  EXPECT_TRUE(syncStarted.isEmpty());

  // A second controller is made so that the business id and error left by the first submission
  // cannot influence this one.
  world->auth->current.reset();
  controller = makeController();
  submit();
  EXPECT_EQ(controller->state().error->code, QString("missing-auth-user"));
}

TEST_F(BusinessSetupTest, CreationNeedsTheUserDocument) {
  test::runTask(world->store->doc("users/u1").remove());
  submit();
  ASSERT_TRUE(controller->state().error);
  EXPECT_EQ(controller->state().error->code, QString("missing-user-profile"));
  // The refusal must leave no business behind, or it would exist without a user document that
  // points to it.
  EXPECT_FALSE(test::runTask(world->store->doc("businesses/biz-1").get()).exists);
}

TEST_F(BusinessSetupTest, WholesalerUpdatesKeepTheMarketplaceCardInStep) {
  BusinessProfile p = controller->profileFromInput("w1", "wholesaler", "kirana", validInput(), "u1", std::nullopt);
  test::runTask(repository->createBusinessProfile(p));
  test::runTask(repository->updateBusinessProfile(p));
  // Without an approval status an update publishes no marketplace card; the card appears once the
  // status is pending.
  EXPECT_FALSE(test::runTask(world->store->doc("marketplace_businesses/w1").get()).exists);

  p.approvalStatus = "pending";
  const BusinessProfile updated = test::runTask(repository->updateBusinessProfile(p));
  // Creation and two updates make 3. The returned profiles are not copied back into p, so the
  // count has to come from the stored document.
  EXPECT_EQ(updated.version, 3);
  const ValueMap card = get("marketplace_businesses/w1");
  EXPECT_EQ(card.value("approvalStatus").toString(), "pending");
  EXPECT_EQ(card.value("deliveryType").toString(), "both");

  // An owner other than the stored one must be refused. FAIL is reached only when the update does
  // not throw.
  p.ownerUid = "intruder";
  try {
    test::runTask(repository->updateBusinessProfile(p));
    FAIL();
  } catch (const AppException& e) {
    EXPECT_EQ(e.codeOr(), "invalid-business-owner");
  }
}

}  // namespace
}  // namespace zk
