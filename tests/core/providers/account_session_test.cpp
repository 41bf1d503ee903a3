/*
 * Drives the account session through its phases and checks what other code derives from it. Each
 * attempt carries a generation number, and a result is taken only if it belongs to the attempt in
 * progress, so late answers from an earlier one fall away. Providers that need an account read the
 * scope of the ready session and throw without one. The active business context is built from that
 * scope, with the stored profile read only when the scope has no business type.
 */
#include "core/providers/account_session_providers.h"

#include <gtest/gtest.h>

#include "platform/async/task_probe.h"
#include "support/test_support.h"

namespace zk {
namespace {

// The ids stay the same and only the generation varies, so a test can match or miss the current
// attempt at will.
AccountScope scopeFor(int generation) { return {"u1", "s1", "b1", "grocery", "retailer", generation}; }

TEST(AccountSessionControllerTest, PhasesAndGenerations) {
  AccountSessionController session;
  EXPECT_EQ(session.state().phase, AccountSessionPhase::signedOut);
  EXPECT_EQ(session.state().generation, 0);

  const int g1 = session.beginAuthentication();
  EXPECT_EQ(g1, 1);
  EXPECT_EQ(session.beginInitialization(), 1);  // kept after authenticating
  // The scope must carry the generation of the running initialization, here 1.
  session.markReady(scopeFor(1));
  EXPECT_TRUE(session.state().isReady());
  EXPECT_EQ(session.beginInitialization(), 2);  // raised after ready
  EXPECT_FALSE(session.state().scope.has_value());

  // A failure keeps generation 2, which is why the retry below goes on with the same number.
  session.markFailed(QString("boom"), 2);
  EXPECT_EQ(session.state().phase, AccountSessionPhase::failed);
  EXPECT_TRUE(session.state().error);
  EXPECT_EQ(session.beginInitialization(), 2);  // a retry can still become ready
  session.markReady(scopeFor(2));
  EXPECT_EQ(session.state().scope, scopeFor(2));
  // Signing out raises the number from 2 to 3, so anything still running for 2 is stale at once.
  EXPECT_EQ(session.markSignedOut(), 3);
  EXPECT_EQ(session.beginInitialization(), 4);  // raised after signing out
}

TEST(AccountSessionControllerTest, StaleResultsAreIgnored) {
  AccountSessionController session;
  session.beginAuthentication();
  const int generation = session.beginInitialization();
  session.markSignedOut();
  // The attempt had generation 1 and the sign-out made it 2, so both late results name an attempt
  // that is over.
  session.markReady(scopeFor(generation));
  session.markFailed(QString("late"), generation);
  EXPECT_EQ(session.state().phase, AccountSessionPhase::signedOut);
  EXPECT_EQ(session.state().generation, generation + 1);
  EXPECT_FALSE(session.isCurrentGeneration(generation));

  // markReady outside the initializing phase changes nothing either.
  session.markReady(scopeFor(session.state().generation));
  EXPECT_EQ(session.state().phase, AccountSessionPhase::signedOut);
}

TEST(AccountSessionControllerTest, RestoreReadyOnlyWhenNotAlreadyReady) {
  AccountSessionController session;
  session.restoreReady("u1", "s1", "b1", "grocery", "retailer");
  EXPECT_EQ(session.state().generation, 1);
  EXPECT_EQ(session.state().scope->generation, 1);
  // A ready session ignores a second restore, so changing the account needs a sign-out first.
  session.restoreReady("u2", "s2", "b2", "x", "y");
  EXPECT_EQ(session.state().scope->userId, "u1");
  EXPECT_EQ(session.state().generation, 1);
}

TEST(AccountSessionProvidersTest, RequireAccountScopeFollowsTheSession) {
  ProviderContainer container;
  // The scope is read through the ref, which ties this provider to the session: the error of the
  // first read gives way to a value once the session is ready.
  const Provider<QString> scopedProvider{"scoped", [](Ref& ref) { return requireAccountScope(ref).businessId; }};
  try {
    container.read(scopedProvider);
    FAIL() << "expected account-session-not-ready";
  } catch (const AppException& e) {
    EXPECT_EQ(e.code(), "account-session-not-ready");
  }
  container.read(accountSessionProvider)->restoreReady("u1", "s1", "b7", "grocery", "retailer");
  EXPECT_EQ(container.read(scopedProvider), "b7");
}

// Only the one read is used here; the store is never touched.
class FakeBusinessRepository : public BusinessRepositoryImpl {
 public:
  FakeBusinessRepository() : BusinessRepositoryImpl(nullptr) {}
  std::optional<BusinessProfile> profile;
  int reads = 0;
  QCoro::Task<std::optional<BusinessProfile>> getBusinessProfile(QString) override {
    ++reads;
    // Returning a copy leaves the field set for the next read.
    auto copy = profile;
    co_return copy;
  }
};

class ActiveBusinessContextTest : public test::TempDirTest {};

TEST_F(ActiveBusinessContextTest, AScopeWithoutTypeReadsTheProfileAndStoresTheContext) {
  auto storage = std::make_shared<LocalStorageService>(path());
  auto repository = std::make_shared<FakeBusinessRepository>();
  BusinessProfile profile;
  profile.businessId = "b1";
  profile.businessName = "Shop";
  profile.category = "grocery";
  profile.businessType = "wholesaler";
  profile.currencyCode = "USD";
  repository->profile = profile;

  // The scope already names "retailer", so the profile's differing "wholesaler" is never looked
  // at.
  const auto full = blockingWait(loadActiveBusinessContext(scopeFor(1), repository, storage));
  EXPECT_EQ(full, (ActiveBusinessContext{"b1", "retailer"}));
  EXPECT_EQ(repository->reads, 0);

  AccountScope partial = scopeFor(1);
  // Without the type the profile has to be read, and its type and currency are then stored
  // locally.
  partial.businessType.clear();
  const auto loaded = blockingWait(loadActiveBusinessContext(partial, repository, storage));
  EXPECT_EQ(loaded, (ActiveBusinessContext{"b1", "wholesaler"}));
  EXPECT_EQ(storage->businessType(), "wholesaler");
  EXPECT_EQ(storage->businessCurrencyCode(), "USD");

  repository->profile.reset();
  try {
    blockingWait(loadActiveBusinessContext(partial, repository, storage));
    FAIL() << "expected business-not-found";
  } catch (const AppException& e) {
    EXPECT_EQ(e.code(), "business-not-found");
  }
  // No scope gives no context instead of an error, although the repository is still without a
  // profile.
  EXPECT_EQ(blockingWait(loadActiveBusinessContext(std::nullopt, repository, storage)), std::nullopt);
}

}  // namespace
}  // namespace zk
