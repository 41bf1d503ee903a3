#include "features/auth/presentation/screens/login_screen.h"

#include <gtest/gtest.h>

#include "platform/backend/auth/task_runner.h"

namespace zk {
namespace {

class ScriptedRepository : public AuthRepository {
 public:
  QCoro::Task<AuthUser> signInWithGoogle() override {
    ++calls;
    if (failure) throw *failure;
    co_return AuthUser{"u1"};
  }
  std::optional<AuthUser> currentUser() const override { return std::nullopt; }
  std::optional<AppException> failure;
  int calls = 0;
};

TEST(LoginScreenTest, AttemptsEndInTheProcessingRouteAnErrorOrTheOfflineNotice) {
  auto repository = std::make_shared<ScriptedRepository>();
  QStringList routes;
  QStringList snacks;
  bool online = true;
  LoginScreen::Dependencies d;
  d.repository = repository;
  d.isOnline = [&online]() -> QCoro::Task<bool> { co_return online; };
  d.go = [&routes](const QString& r) { routes << r; };
  d.showSnackBar = [&snacks](const QString& m, bool) { snacks << m; };
  LoginScreen screen(d);

  test::runTask(screen.continueWithGoogle());
  EXPECT_EQ(routes, QStringList{"/auth-processing"});
  EXPECT_FALSE(screen.isBusy());

  repository->failure = AppException("Google login was cancelled.", QStringLiteral("sign-in-cancelled"));
  test::runTask(screen.continueWithGoogle());
  EXPECT_EQ(screen.errorMessage(), "Google login was cancelled.");
  EXPECT_EQ(snacks.last(), "Google login was cancelled.");

  online = false;
  test::runTask(screen.continueWithGoogle());
  EXPECT_EQ(repository->calls, 2);
  EXPECT_EQ(snacks.last(), "Internet is required for Google login.");
  EXPECT_TRUE(screen.errorMessage().isEmpty());
}

}  // namespace
}  // namespace zk
