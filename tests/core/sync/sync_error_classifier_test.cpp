/*
 * Feeds exceptions and failures to two translators of sync errors and checks what comes out.
 * classify gives a category, a normalised code and a display message: the context is judged first,
 * then the error's code, then phrases in its text. resolve gives a conflict type with a message
 * and a code, and compares codes exactly as they were written. Errors are packed into exception
 * pointers, so the tests themselves throw nothing, and the table rows do not depend on one
 * another.
 */
#include "core/sync/conflict_resolver.h"
#include "core/sync/sync_error_classifier.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace zk {
namespace {

using C = SyncErrorCategory;

// Baseline in which no context rule applies, so the result depends on the error alone. Tests copy
// it and switch single flags off. The values are given by position: reordering the bool fields of
// SyncErrorContext would still compile here and change what is tested.
SyncErrorContext running() {
  return {"syncManager", QString("products.business.latest"), true, true, true, true};
}

// The exception is stored under its static type E. Pass the concrete exception, since a base class
// reference would slice off the code that the classifier looks at.
template <typename E>
std::exception_ptr err(E e) {
  return std::make_exception_ptr(std::move(e));
}

TEST(SyncErrorClassifierTest, ContextRulesComeFirst) {
  // With the baseline context this error is a userSession error, so a different category below
  // shows that the context overruled it.
  const auto session = err(AppException("x", QString("session-invalid")));
  struct Case {
    SyncErrorContext context;
    C category;
    const char* code;
  };
  SyncErrorContext noUser = running(), noBusiness = running(), stale = running(), offline = running();
  noUser.hasUserScope = false;
  // Offline as well as without a user: the expected "missing-user-scope" shows that the missing
  // user is judged before the lost connection, which would give "offline-startup".
  noUser.isOnline = false;
  noBusiness.hasBusinessScope = false;
  stale.isCurrent = false;
  offline.isOnline = false;
  for (const Case& c : std::vector<Case>{{noUser, C::ignoredLifecycle, "missing-user-scope"},
                                         {noBusiness, C::ignoredLifecycle, "missing-business-scope"},
                                         {stale, C::ignoredLifecycle, "stale-listener-callback"},
                                         {offline, C::transientRetryable, "offline-startup"}}) {
    const auto r = SyncErrorClassifier::classify(session, c.context);
    EXPECT_EQ(r.category, c.category);
    EXPECT_EQ(r.code, c.code);
    // The context decides category and code, but the message still comes from the error.
    EXPECT_EQ(r.message, "x");
  }
  // Online, this timeout has the code "timeout" of its own; offline, the context replaces it.
  SyncErrorContext offlineTimeout = running();
  offlineTimeout.isOnline = false;
  EXPECT_EQ(SyncErrorClassifier::classify(err(TimeoutException(std::chrono::milliseconds(10), "slow")), offlineTimeout).code,
            "offline-startup");
}

TEST(SyncErrorClassifierTest, ErrorsTable) {
  struct Case {
    std::exception_ptr error;
    C category;
    QString code;
  };
  // Expected codes are in normal form: " Session_Invalid " is trimmed, put in lower case and its
  // underscore becomes a hyphen. An error without a code gets one from a phrase in its text,
  // whatever the case of the letters, so "Lost CONNECTION to host" gives "transient-network". When
  // neither code nor text says anything, the result is persistentTechnical with
  // "unknown-sync-error".
  const std::vector<Case> cases = {
      {err(AppException("Session gone", QString(" Session_Invalid "))), C::userSession, "session-invalid"},
      {err(BackendException("permission-denied", "Missing or insufficient permissions.")),
       C::persistentTechnical, "permission-denied"},
      {err(BackendException("unavailable", "")), C::transientRetryable, "unavailable"},
      {err(AppException("stop", QString("CANCELLED"))), C::ignoredLifecycle, "cancelled"},
      {err(AppException("Bill not found.", QString("bill-not-found"))), C::persistentTechnical,
       "bill-not-found"},
      // An unlisted code with a phrase in its message keeps its own code.
      {err(AppException("The Network dropped", QString("Odd_Code"))), C::transientRetryable, "odd-code"},
      {err(TimeoutException(std::chrono::milliseconds(10), "took too long")), C::transientRetryable, "timeout"},
      // The local database's own failures.
      {err(PlatformException("open-failed", "cannot create folder")), C::persistentTechnical, "open-failed"},
      {err(PlatformException("invalid-schema", "bills: bad index")), C::persistentTechnical, "invalid-schema"},
      {err(std::runtime_error("SQLite error: disk I/O")), C::persistentTechnical, "persistent-technical"},
      {err(std::runtime_error("Lost CONNECTION to host")), C::transientRetryable, "transient-network"},
      {err(std::runtime_error("listener disposed")), C::ignoredLifecycle, "lifecycle-cancelled"},
      {err(std::runtime_error("token expired")), C::userSession, "session-error"},
      {err(std::runtime_error("requires an INDEX")), C::persistentTechnical, "persistent-technical"},
      {err(std::runtime_error("something odd")), C::persistentTechnical, "unknown-sync-error"},
      {err(AppException("", QString(""))), C::persistentTechnical, "unknown-sync-error"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto r = SyncErrorClassifier::classify(cases[i].error, running());
    // An exception pointer prints nothing useful, so the row's index is what identifies a failing
    // case.
    EXPECT_EQ(r.category, cases[i].category) << "case " << i;
    EXPECT_EQ(r.code, cases[i].code) << "case " << i;
  }
}

TEST(SyncErrorClassifierTest, FailureCarriesItsCode) {
  // A Failure is handed over directly, not through an exception pointer, and its code is
  // normalised in the same way.
  const auto r = SyncErrorClassifier::classify(Failure{"Offline", QString("network_offline"), {}}, running());
  EXPECT_EQ(r.category, C::transientRetryable);
  EXPECT_EQ(r.code, "network-offline");
}

TEST(SyncErrorClassifierTest, DiagnosticMessage) {
  // Backend errors without a message show their code.
  EXPECT_EQ(SyncErrorClassifier::classify(err(BackendException("aborted", "")), running()).message,
            "aborted");
  // An empty text gives the type name, which here matches no phrase.
  const auto empty = SyncErrorClassifier::classify(err(std::runtime_error("  ")), running());
  // Text made of blanks counts as empty, and the type name is shown without its std:: prefix.
  EXPECT_EQ(empty.message, "runtime_error");
  EXPECT_EQ(empty.code, "unknown-sync-error");
  EXPECT_EQ(SyncErrorClassifier::classify(err(AppException("", std::nullopt)), running()).message,
            "AppException");
  // White space is collapsed before the text is cut to 180 characters.
  QString longText = QStringLiteral("  a \n\t b ") + QString(500, QLatin1Char('x'));
  const QString message =
      SyncErrorClassifier::classify(err(std::runtime_error(longText.toStdString())), running()).message;
  // The raw start has 9 characters and collapses to the 4 of "a b ", so 504 remain and the cut
  // keeps those 4 and 176 of the x. Cutting first would keep 9 + 171 and then collapse to 175.
  EXPECT_EQ(message.size(), 180);
  EXPECT_TRUE(message.startsWith("a b xxx"));
  // A blank code has the same fallback as an error that nothing recognises, so callers do not
  // receive an empty code.
  EXPECT_EQ(SyncErrorClassifier::normalizeCode("  "), "unknown-sync-error");
}

TEST(ConflictResolverTest, Table) {
  const ConflictResolver resolver;
  struct Case {
    std::optional<QString> code;
    ConflictType type;
    QString message;
    QString resultCode;
  };
  // Several codes share one type, but the result keeps the code it was given, so they can still be
  // told apart. The message "m" passes through, except for session-invalid, which has a fixed text
  // for the user.
  const std::vector<Case> cases = {
      {QString("inventory-conflict"), ConflictType::versionMismatch, "m", "inventory-conflict"},
      {QString("product-version-conflict"), ConflictType::versionMismatch, "m", "product-version-conflict"},
      {QString("version-conflict"), ConflictType::versionMismatch, "m", "version-conflict"},
      {QString("product-deleted-conflict"), ConflictType::softDeletedDocumentUpdate, "m", "product-deleted-conflict"},
      {QString("deleted-document-conflict"), ConflictType::softDeletedDocumentUpdate, "m", "deleted-document-conflict"},
      {QString("stale-local-draft"), ConflictType::staleLocalDraft, "m", "stale-local-draft"},
      {QString("duplicate-barcode"), ConflictType::duplicateBarcode, "m", "duplicate-barcode"},
      {QString("insufficient-stock"), ConflictType::stockUnavailable, "m", "insufficient-stock"},
      {QString("invalid-stock"), ConflictType::stockUnavailable, "m", "invalid-stock"},
      {QString("session-invalid"), ConflictType::sessionInvalid,
       "You were logged out because this account was opened on another device.", "session-invalid"},
      {QString("Session_Invalid"), ConflictType::unknown, "m", "Session_Invalid"},  // raw compare
      {QString(" version-conflict"), ConflictType::unknown, "m", " version-conflict"},
      {std::nullopt, ConflictType::unknown, "m", "sync-conflict"},
  };
  for (const Case& c : cases) {
    const ConflictResolution r = resolver.resolve(std::make_exception_ptr(AppException("m", c.code)));
    EXPECT_EQ(r, (ConflictResolution{c.type, c.message, c.resultCode})) << c.code.value_or("<none>").toStdString();
  }
  EXPECT_EQ(resolver.resolve(Failure{"f", QString("duplicate-barcode"), {}}).type, ConflictType::duplicateBarcode);
  // A BackendException loses both its code and its text here and gets the general ones. An
  // AppException without a code, the last row of the table, keeps its own message.
  const ConflictResolution backend =
      resolver.resolve(std::make_exception_ptr(BackendException("permission-denied", "no")));
  EXPECT_EQ(backend, (ConflictResolution{ConflictType::unknown,
                                         "Sync conflict detected. Please refresh and try again.",
                                         "sync-conflict"}));
}

}  // namespace
}  // namespace zk
