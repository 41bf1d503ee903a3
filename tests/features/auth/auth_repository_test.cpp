/*
 * Checks how AuthRepository turns thrown failures into a message and a code, and how it keeps
 * sessions, profiles and logout in step with the store. The mapping tests need no backend: they
 * pass an exception_ptr through the mapping and compare the result with a table row. The fixture
 * tests seed documents with put, run a repository coroutine to its end with runTask, then read
 * documents back or look at what the fakes recorded. The fakes keep their state between calls, so
 * the order of steps inside a test matters.
 */
#include "features/auth/data/repositories/auth_repository.h"

#include <gtest/gtest.h>

#include "core/errors/error_handler.h"
#include "core/localization/app_ui_copy.h"
#include "features/auth/auth_fakes.h"
#include "features/auth/domain/sign_in_failures.h"
#include "platform/backend/auth/task_runner.h"
#include "platform/backend/remote/remote_http.h"
#include "platform/errors.h"
#include "platform/modules/module_loader.h"

namespace zk {
namespace {

// GoogleTest makes a new fixture object per test, so session ids start again at "session-1" and no
// test sees another's documents.
class AuthRepositoryTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    // The base goes first, because AuthWorld is built from path(), which belongs to the base.
    TempDirTest::SetUp();
    world = std::make_unique<test::AuthWorld>(path());
  }
  // Takes the full document path, such as "users/u1/sessions/w1". runTask drives the write to its
  // end, so the next statement can rely on it.
  void put(const QString& path, ValueMap data) { test::runTask(world->store->doc(path).set(std::move(data))); }
  // Reads from the store itself and not through the repository, so an expectation sees what was
  // really written.
  ValueMap get(const QString& path) { return test::runTask(world->store->doc(path).get()).data; }

  std::unique_ptr<test::AuthWorld> world;
};

// Exceptions that carry a code are mapped by that code, plain runtime errors by their text. An
// unlisted code passes through unchanged: "user-disabled" keeps its own message, while
// "invalid-credential" with an empty message gets the general Firebase sentence.
TEST(AuthErrorMappingTest, SignInFailuresMapToOneMessageAndCode) {
  struct Case {
    const char* name;
    // An exception_ptr keeps the thrown type, so one table can hold backend, platform, module and
    // plain runtime errors.
    std::exception_ptr error;
    QString message;
    QString code;
  };
  const auto authError = [](const char* code, const char* message) {
    // The component argument marks the error as the sign-in service's own.
    return std::make_exception_ptr(BackendException(code, message, auth_error::kComponent));
  };
  // The text "x" in the network and not-enabled rows must not show up in the result: for those
  // codes the fixed sentence wins over the message that came along. "The POPUP CLOSED early" has
  // to be recognised in spite of its capitals.
  const std::vector<Case> cases{
      {"auth cancelled code", authError("popup_closed_by_user", ""), "Google login was cancelled.", "sign-in-cancelled"},
      {"auth network", authError("network-request-failed", "x"),
       "A network error occurred. Please check your internet connection and try again.", "network-error"},
      {"auth not enabled", authError("operation-not-allowed", "x"),
       "Google sign-in is not enabled in Firebase Authentication yet.", "operation-not-allowed"},
      {"auth unlisted, no message", authError("invalid-credential", ""), "Firebase authentication failed.",
       "invalid-credential"},
      {"auth unlisted with message", authError("user-disabled", "Account switched off"), "Account switched off",
       "user-disabled"},
      {"module missing",
       std::make_exception_ptr(modules::ModuleUnavailableException("network", "The network is not available.")),
       "The network is not available.", "MODULE_UNAVAILABLE"},
      {"platform other", std::make_exception_ptr(PlatformException("sign_in_failed", "")),
       "Google sign-in failed. Please try again.", "sign_in_failed"},
      {"app exception", std::make_exception_ptr(AppException("Kept.", QStringLiteral("kept-code"))), "Kept.",
       "kept-code"},
      {"text popup closed", std::make_exception_ptr(std::runtime_error("The POPUP CLOSED early")),
       "Google login was cancelled.", "sign-in-cancelled"},
      {"text socket", std::make_exception_ptr(std::runtime_error("SocketException: refused")),
       "A connection error occurred. Please check your internet connection.", "network-error"},
      {"text unsupported", std::make_exception_ptr(std::runtime_error("No implementation found for method")),
       "Google login is not supported on this platform yet.", "unsupported-platform"},
      {"text other", std::make_exception_ptr(std::runtime_error("boom")),
       "An unexpected error occurred during Google sign-in.", "google-sign-in-failed"},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure report, which would otherwise give the same line for any
    // row.
    SCOPED_TRACE(c.name);
    const AppException e = AuthRepository::mapSignInFailure(c.error);
    EXPECT_EQ(e.message(), c.message);
    EXPECT_EQ(e.codeOr(), c.code);
  }
}

// What the sign-in says when the shared server fails it: the server by its
// address, and a sentence of the sign-in's own, in English and in Hindi.
TEST(AuthErrorMappingTest, SharedServerFailuresAreSaidInTheSignInsOwnWordsInBothLanguages) {
  const QString address = QStringLiteral("backend.shop.example:8443");
  const auto authError = [](const char* code, const char* message) {
    return std::make_exception_ptr(BackendException(code, message, auth_error::kComponent));
  };
  const auto storeError = [](const char* code, const QString& message) {
    // No component is given here, which sets these store errors apart from those made by
    // authError.
    return std::make_exception_ptr(BackendException(code, message));
  };
  // Putting a failure into words needs no store or auth backend, so the address is the one
  // dependency filled in.
  AuthRepository::Dependencies atServer;
  atServer.serverAddress = address;
  const AuthRepository overServer(atServer);
  // Has no server address, for the row whose sentence has to read well without naming the server.
  const AuthRepository builtIn{AuthRepository::Dependencies{}};
  struct Case {
    const char* name;
    // Made while the table is built, before the loop switches languages. The same Failure object
    // is therefore worded in English and then in Hindi.
    Failure failure;
    QString code;
    QString english;
    QString hindi;
  };
  // Here the address is an argument. With an empty one the same "network-request-failed" stays a
  // plain "network-error" instead of becoming "shared-server-unreachable".
  const auto signIn = [](std::exception_ptr e, const QString& at) {
    return ErrorHandler::handle(std::make_exception_ptr(AuthRepository::mapSignInFailure(e, at)));
  };
  // Here the address comes from the repository's own dependencies, as set in atServer or left out
  // in builtIn.
  const auto processing = [](const AuthRepository& r, std::exception_ptr e) {
    return ErrorHandler::handle(r.inSignInWords(e));
  };
  const QString unreachable =
      "The shared server at backend.shop.example:8443 cannot be reached. Check this computer's connection to it and "
      "try signing in again.";
  const QString unreachableHi =
      "साझा सर्वर backend.shop.example:8443 से संपर्क नहीं हो पा रहा। इस कंप्यूटर का उससे कनेक्शन जाँचें और फिर से "
      "साइन इन करके देखें।";
  const QString unconfirmed =
      "The shared server at backend.shop.example:8443 did not confirm your sign-in. It may or may not have been "
      "recorded: please try again.";
  const QString unconfirmedHi =
      "साझा सर्वर backend.shop.example:8443 ने आपके साइन इन की पुष्टि नहीं की। हो सकता है यह दर्ज हुआ हो, हो सकता है "
      "न हुआ हो: कृपया फिर से कोशिश करें।";
  // Two rows carry the same code, "unavailable", and differ in message alone:
  // kServerUnreachableMessage leads to "shared-server-unreachable", kServerNotServingMessage to
  // "shared-server-not-serving". The mapping depends on those two constants staying different.
  const std::vector<Case> cases{
      {"sign-in service over the shared server", signIn(authError("network-request-failed", "x"), address),
       "shared-server-unreachable", unreachable, unreachableHi},
      {"sign-in service of the built-in backend", signIn(authError("network-request-failed", "x"), {}),
       "network-error", "A network error occurred. Please check your internet connection and try again.",
       "नेटवर्क में गड़बड़ी हुई। कृपया अपना इंटरनेट कनेक्शन जाँचें और फिर कोशिश करें।"},
      {"store unreachable while processing",
       processing(overServer, storeError("unavailable", backend::remote::kServerUnreachableMessage)),
       "shared-server-unreachable", unreachable, unreachableHi},
      {"a call that never reached the server",
       processing(overServer, std::make_exception_ptr(backend::remote::ServerUnreachable{})),
       "shared-server-unreachable", unreachable, unreachableHi},
      {"server without its records",
       processing(overServer, storeError("unavailable", backend::remote::kServerNotServingMessage)),
       "shared-server-not-serving",
       "The shared server at backend.shop.example:8443 cannot reach its records just now. Try signing in again in a "
       "few minutes.",
       "साझा सर्वर backend.shop.example:8443 अभी अपने रिकॉर्ड तक नहीं पहुँच पा रहा। कुछ मिनट बाद फिर से साइन इन करके "
       "देखें।"},
      {"unconfirmed session batch",
       processing(overServer, storeError("deadline-exceeded", backend::remote::kChangeUnconfirmedMessage)),
       "sign-in-unconfirmed", unconfirmed, unconfirmedHi},
      {"unconfirmed, keyed call", processing(overServer, std::make_exception_ptr(backend::remote::AnswerNeverCame{})),
       "sign-in-unconfirmed", unconfirmed, unconfirmedHi},
      {"unconfirmed, address not known",
       processing(builtIn, storeError("deadline-exceeded", backend::remote::kChangeUnconfirmedMessage)),
       "sign-in-unconfirmed",
       "The shared server did not confirm your sign-in. It may or may not have been recorded: please try again.",
       "साझा सर्वर ने आपके साइन इन की पुष्टि नहीं की। हो सकता है यह दर्ज हुआ हो, हो सकता है न हुआ हो: कृपया फिर से "
       "कोशिश करें।"},
      {"another store error stays as it is", processing(overServer, storeError("permission-denied", "Not yours.")),
       "permission-denied", "Not yours.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.failure.code.value_or(QString()), c.code);
    EXPECT_EQ(c.failure.message, c.english);
    AppUiCopy::setActiveLocale(QStringLiteral("en"));
    EXPECT_EQ(signInFailureText(c.failure), c.english);
    // Nothing but the language changes between the two calls. The Failure still holds its English
    // message, so the Hindi sentence, address included, has to be worked out when the text is
    // asked for.
    AppUiCopy::setActiveLocale(QStringLiteral("hi"));
    // Empty: the copy table's sentence for any error.
    EXPECT_EQ(signInFailureText(c.failure),
              c.hindi.isEmpty() ? AppUiCopy::errorMessage(c.failure.code, c.failure.message) : c.hindi);
    AppUiCopy::setActiveLocale(QStringLiteral("en"));
  }
  // A bill's change the server did not confirm keeps its own sentence, now with its Hindi.
  AppUiCopy::setActiveLocale(QStringLiteral("hi"));
  // The same code and message that inSignInWords turns into "sign-in-unconfirmed" keep their
  // general meaning when they go straight to the copy table.
  EXPECT_EQ(AppUiCopy::errorMessage(QStringLiteral("deadline-exceeded"), backend::remote::kChangeUnconfirmedMessage),
            "साझा सर्वर ने इस बदलाव की पुष्टि नहीं की। हो सकता है यह सेव हो गया हो: दोबारा दर्ज करने से पहले इसे देख लें।");
  // The language outlives this test. Left at Hindi, it would make later tests that expect English
  // text depend on the order in which they run.
  AppUiCopy::setActiveLocale(QStringLiteral("en"));
}

// Four sign-ins in a row for one account: a new computer, the same one again, the same one after a
// logout, and then another computer. Each step starts from the sessions the step before left
// behind.
TEST_F(AuthRepositoryTest, ASignInOnAThirdWindowsComputerReplacesOnlyTheWindowsSessions) {
  const QString base = QStringLiteral("users/u1/sessions/");
  const ValueMap common{{"uid", "u1"}, {"isActive", true}, {"createdAt", Timestamp::fromMillis(1000)}};
  auto session = [&](const char* id, const char* device, const char* type) {
    ValueMap m = common;
    m.insert("sessionId", id);
    m.insert("deviceId", device);
    m.insert("deviceType", type);
    put(base + id, m);
  };
  session("w1", "pc-1", "windows");
  session("w2", "pc-2", "windows");
  session("a1", "phone-1", "android");

  // The fake device is a Windows computer that is neither pc-1 nor pc-2, so this sign-in finds two
  // other active Windows sessions.
  const DeviceSession created = test::runTask(world->repository->createOrReplaceDeviceSession("u1"));
  EXPECT_EQ(created.sessionId, "session-1");
  EXPECT_TRUE(get(base + "session-1").value("isActive").toBool());
  // Both older Windows sessions must end, not just one of them.
  for (const char* id : {"w1", "w2"}) {
    const ValueMap replaced = get(base + id);
    EXPECT_FALSE(replaced.value("isActive").toBool()) << id;
    EXPECT_EQ(replaced.value("logoutReason").toString(), "replaced_by_new_login");
  }
  // Replacement goes by device type, so the phone stays signed in.
  EXPECT_TRUE(get(base + "a1").value("isActive").toBool());
  // The comparison covers order and number: the new-login notice comes first, and a single
  // "replaced" notice stands for the two sessions that ended.
  EXPECT_EQ(world->notices->sent, (QStringList{"new:windows:u1", "replaced:windows:u1"}));
  // The id is also kept locally; logout later uses currentSessionId to find the session document
  // it has to end.
  EXPECT_EQ(world->state->values.value("currentSessionId"), "session-1");
  EXPECT_EQ(world->state->values.value("currentDeviceType"), "windows");

  // Signing in again on the same computer keeps the session and its first login time.
  world->notices->sent.clear();
  const DeviceSession again = test::runTask(world->repository->createOrReplaceDeviceSession("u1"));
  // The active session of this computer is reused, so the counter behind the ids does not move on
  // to "session-2".
  EXPECT_EQ(again.sessionId, "session-1");
  EXPECT_EQ(again.loginAt, created.loginAt);
  EXPECT_TRUE(world->notices->sent.isEmpty());

  // After a logout the next sign-in opens a new session, but the computer is not new to the
  // account: no "New device login".
  put(base + "session-1", [&] {
    // Starts from the stored document and changes two fields, so the write still carries the
    // device id by which the computer is recognised.
    ValueMap ended = get(base + "session-1");
    ended.insert("isActive", false);
    ended.insert("logoutReason", "manual_logout");
    return ended;
  }());
  const DeviceSession afterLogout = test::runTask(world->repository->createOrReplaceDeviceSession("u1"));
  // An ended session is not revived, even for the same computer; it does show that the computer
  // has been seen before.
  EXPECT_EQ(afterLogout.sessionId, "session-2");
  EXPECT_TRUE(world->notices->sent.isEmpty()) << world->notices->sent.join(",").toStdString();
  // Another computer is.
  world->device->info.deviceId = "pc-9";
  // pc-9 has no session yet, and session-2 is still active on the earlier computer, so both
  // notices are due. The list was empty just before, so they come from this call.
  test::runTask(world->repository->createOrReplaceDeviceSession("u1"));
  EXPECT_EQ(world->notices->sent, (QStringList{"new:windows:u1", "replaced:windows:u1"}));
}

TEST_F(AuthRepositoryTest, AnUnsupportedDeviceTypeFailsBeforeTheStoreIsRead) {
  world->device->info.deviceType = "linux";
  // Taking the store offline gives the test its point: the device type has to be refused without
  // the store's help.
  world->store->setOnline(false);
  try {
    test::runTask(world->repository->createOrReplaceDeviceSession("u1"));
    // FAIL() records the failure and returns from the test. By default it does not throw, so the
    // catch block cannot take it for the expected exception.
    FAIL();
  } catch (const AppException& e) {
    EXPECT_EQ(e.message(), "Unsupported device type: linux");
    EXPECT_EQ(e.codeOr(), "unsupported-device-type");
  }
}

// Goes through the outcomes for a profile: created when there is none, refused when the account is
// switched off, let through when it is marked deleted.
TEST_F(AuthRepositoryTest, ProfilesAreCreatedRefreshedOrRefused) {
  AuthUser user{"u1", QString("a@x.in"), QString("Asha"), std::nullopt, std::nullopt};
  const AppUser created = test::runTask(world->repository->getOrCreateUserProfile(user));
  EXPECT_FALSE(created.isBusinessProfileCompleted);
  // Pins the number of fields in a new profile document; adding one to the profile means changing
  // this count.
  EXPECT_EQ(get("users/u1").size(), 9);

  // The flag is text with spaces and a capital, and still has to be read as false, which blocks
  // the user.
  put("users/u2", test::userDoc("u2", {{"phone", "9876543210"}, {"isActive", " False "}}));
  try {
    test::runTask(world->repository->getOrCreateUserProfile(AuthUser{"u2"}));
    FAIL();
  } catch (const AppException& e) {
    EXPECT_EQ(e.codeOr(), "user-blocked");
  }
  // Inactive but also deleted: isDeleted lifts the refusal that a false isActive alone would
  // bring.
  put("users/u2", test::userDoc("u2", {{"phone", "9876543210"}, {"isActive", "false"}, {"isDeleted", true}}));
  const AppUser deleted = test::runTask(world->repository->getOrCreateUserProfile(AuthUser{"u2"}));
  EXPECT_EQ(deleted.phone, QString("9876543210"));  // no phone from the backend keeps the stored one
  // The stored document is checked as well as the returned user, since a write could lose the
  // number while the returned value still looked right.
  EXPECT_EQ(get("users/u2").value("phone").toString(), "9876543210");

  // A document holding just the text "true" does not count as completed, in contrast to isActive
  // above, whose text is read as a flag.
  put("users/u3", {{"isBusinessProfileCompleted", "true"}});
  EXPECT_FALSE(test::runTask(world->repository->isBusinessProfileCompleted("u3")));
  // An unknown user gives false, and a missing business profile an empty optional; neither throws.
  EXPECT_FALSE(test::runTask(world->repository->isBusinessProfileCompleted("nobody")));
  EXPECT_FALSE(test::runTask(world->repository->getBusinessProfile("missing")).has_value());
}

TEST_F(AuthRepositoryTest, AFreshSignInAfterALapsedSessionKeepsTheDrafts) {
  // These keys are left over from the earlier user while the auth backend has nobody signed in.
  // They are where the clean-up gets its user and business ids.
  world->state->values = {{"currentUserId", "old"}, {"activeBusinessId", "b-old"}};
  world->auth->nextUser = AuthUser{"u1"};
  WindowsGoogleOAuthService::Options o;
  // Answering false stands for a browser that could not be started, which stops the sign-in with
  // "google-login-window-failed".
  o.openUrl = [](const QUrl&, WindowsGoogleOAuthService::LaunchMode) { return false; };
  // The browser will not open; the clean-up before it still ran.
  test::AuthWorld& w = *world;
  // A repository of its own is needed to swap in this OAuth service. It shares the world's fakes,
  // so its calls are recorded there.
  AuthRepository::Dependencies d;
  d.auth = w.auth;
  d.store = w.store;
  d.localState = w.state;
  d.cleanup = w.cleanup;
  d.deviceInfo = w.device;
  d.oauth = std::make_shared<WindowsGoogleOAuthService>(o);
  AuthRepository repository(d);
  try {
    test::runTask(repository.signInWithGoogle());
    FAIL();
  } catch (const AppException& e) {
    EXPECT_EQ(e.codeOr(), "google-login-window-failed");
  }
  // The ids are those of the earlier user, not of "u1", and comparing the whole list shows that
  // the clean-up ran exactly once.
  EXPECT_EQ(w.cleanup->calls, QStringList{"logout:old:b-old:4:keepDrafts"});
}

// Local clean-up and sign-out both fail here, yet the remaining work has to be done before an
// exception leaves logout.
TEST_F(AuthRepositoryTest, LogoutRunsEveryStepAndThrowsTheFirstFailure) {
  world->auth->current = AuthUser{"u1"};
  world->state->values = {{"currentSessionId", "s1"}, {"activeBusinessId", "b1"}};
  put("users/u1/sessions/s1", {{"isActive", true}});
  world->cleanup->failLogout = true;
  world->auth->failSignOut = true;
  try {
    test::runTask(world->repository->logout(true, "admin_action"));
    FAIL();
  } catch (const std::runtime_error& e) {
    // Two failures were set up; the one reported is the clean-up's, not the sign-out's.
    EXPECT_STREQ(e.what(), "local clean-up failed");
  }
  EXPECT_EQ(world->cleanup->calls, QStringList{"logout:u1:b1:2:clearDrafts"});
  // The fake counts the attempt even though it fails, which shows that the failed clean-up did not
  // keep sign-out from being tried.
  EXPECT_EQ(world->auth->signOuts, 1);
  const ValueMap session = get("users/u1/sessions/s1");
  // The session document is ended despite both failures, with the caller's reason stored as given.
  EXPECT_FALSE(session.value("isActive").toBool());
  EXPECT_EQ(session.value("logoutReason").toString(), "admin_action");

  // Without any user id: stop sync and clear the keys; no session write.
  test::AuthWorld bare(path() + "/bare");
  // This world has its own folder and fresh fakes, so there is no user id from auth or local
  // state, and the failures set above do not apply.
  test::runTask(bare.repository->logout(true, "whatever"));
  EXPECT_EQ(bare.cleanup->calls, QStringList{"stopSync"});
  EXPECT_EQ(bare.state->calls, QStringList{"clearAuthData"});
  // An unknown reason is no error: it falls back to userInitiated.
  EXPECT_EQ(cleanupReasonForLogout("whatever"), SignInCleanupReason::userInitiated);
  EXPECT_EQ(cleanupReasonForLogout("replaced_by_new_login"), SignInCleanupReason::sessionInvalidated);
}

TEST_F(AuthRepositoryTest, LogoutOfflineStillCompletes) {
  world->auth->current = AuthUser{"u1"};
  world->state->values = {{"currentSessionId", "s1"}};
  world->store->setOnline(false);
  // Unlike the failures in the test above, a store that cannot be reached is not passed on to the
  // caller, and the sign-out still takes place.
  EXPECT_NO_THROW(test::runTask(world->repository->logout(true)));
  EXPECT_EQ(world->auth->signOuts, 1);
}

}  // namespace
}  // namespace zk
