/*
 * Pins how raised errors become a Failure holding a user-facing message, an optional code and
 * loosely typed details. Errors go through handleThrown, which really throws them, so the handler
 * receives an exception_ptr; some tests instead call the overloads for a std::exception reference
 * or a Failure directly. What details holds depends on the kind of error, so an any_cast here must
 * name exactly the stored type, as a wrong one throws std::bad_any_cast and fails the test.
 */
#include "core/errors/error_handler.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace zk {
namespace {

const QString kIndexSentence = QStringLiteral(
    "Required Firestore indexes are not ready yet. Deploy indexes, wait until Firebase finishes "
    "building them, then try again.");

// The throw copies the error with E as its type, and handle() is called inside the catch block
// because std::current_exception() is null once no exception is being handled.
template <typename E>
Failure handleThrown(E error) {
  try {
    throw error;
  } catch (...) {
    return ErrorHandler::handle(std::current_exception());
  }
}

TEST(ErrorHandlerTest, AppExceptionKeepsMessageCodeAndDetails) {
  const Failure withCode = handleThrown(AppException(QStringLiteral("Business not found."),
                                                     QStringLiteral("business-not-found"),
                                                     QStringLiteral("b1")));
  EXPECT_EQ(withCode.message, QStringLiteral("Business not found."));
  EXPECT_EQ(withCode.code, QStringLiteral("business-not-found"));
  EXPECT_EQ(std::any_cast<QString>(withCode.details), QStringLiteral("b1"));

  // A missing code stays an empty optional, and the message is not trimmed: its two leading spaces
  // and the trailing one must survive.
  const Failure withoutCode = handleThrown(AppException(QStringLiteral("  Exactly this. ")));
  EXPECT_EQ(withoutCode.message, QStringLiteral("  Exactly this. "));
  EXPECT_FALSE(withoutCode.code.has_value());
}

TEST(ErrorHandlerTest, AppExceptionTextForm) {
  EXPECT_EQ(AppException(QStringLiteral("Offline."), QStringLiteral("network-offline")).toString(),
            QStringLiteral("AppException(network-offline): Offline."));
  EXPECT_EQ(AppException(QStringLiteral("Offline.")).toString(),
            QStringLiteral("AppException: Offline."));
}

TEST(ErrorHandlerTest, BackendExceptions) {
  // The index sentence depends on the message wording, matched without regard to case. The code
  // failed-precondition with "Document was changed." keeps its own message, while
  // firebase_firestore with "requires an index" gets the sentence. An empty message falls back to
  // the general Firebase text.
  struct Case {
    QString code, message, expectedMessage;
  } cases[] = {
      {"FAILED-PRECONDITION", "The query Requires An Index. Create it here.", kIndexSentence},
      {"firebase_firestore", "this query requires an index", kIndexSentence},
      {"failed-precondition", "Document was changed.", "Document was changed."},
      {"not-found", "", "Firebase operation failed."},
      {"permission-denied", "Missing permissions.", "Missing permissions."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code.toStdString() + " / " + c.message.toStdString());
    const Failure failure =
        handleThrown(BackendException(c.code, c.message, QStringLiteral("cloud_firestore")));
    EXPECT_EQ(failure.message, c.expectedMessage);
    EXPECT_EQ(failure.code, c.code);  // kept as raised, capitals and all
    EXPECT_EQ(std::any_cast<QString>(failure.details), QStringLiteral("cloud_firestore"));
  }
}

TEST(ErrorHandlerTest, PlatformChannelExceptions) {
  // A null message brings the platform fallback, while details keep the 7 as an int.
  const Failure noMessage = handleThrown(PlatformException(QStringLiteral("bt-off"), QString(), 7));
  EXPECT_EQ(noMessage.message, QStringLiteral("Platform operation failed."));
  EXPECT_EQ(noMessage.code, QStringLiteral("bt-off"));
  EXPECT_EQ(std::any_cast<int>(noMessage.details), 7);

  const Failure index = handleThrown(
      PlatformException(QStringLiteral("failed-precondition"), QStringLiteral("requires an index")));
  EXPECT_EQ(index.message, kIndexSentence);

  const Failure own = handleThrown(
      PlatformException(QStringLiteral("io"), QStringLiteral("Printer is busy.")));
  EXPECT_EQ(own.message, QStringLiteral("Printer is busy."));
}

TEST(ErrorHandlerTest, AnythingElseKeepsTheErrorAsDetails) {
  const Failure fromString = handleThrown(QStringLiteral("boom"));
  EXPECT_EQ(fromString.message, QStringLiteral("Something went wrong. Please try again."));
  EXPECT_FALSE(fromString.code.has_value());
  // A thrown QString is no std::exception, so details carry the exception itself, and rethrowing
  // it recovers the value.
  const auto thrown = std::any_cast<std::exception_ptr>(fromString.details);
  try {
    std::rethrow_exception(thrown);
  } catch (const QString& s) {
    EXPECT_EQ(s, QStringLiteral("boom"));
  }

  // Through the std::exception overload, details hold the what() text as a QString, not an
  // exception_ptr as above.
  const Failure fromStd = ErrorHandler::handle(std::runtime_error("bad state"));
  EXPECT_EQ(fromStd.message, QStringLiteral("Something went wrong. Please try again."));
  EXPECT_FALSE(fromStd.code.has_value());
  EXPECT_EQ(std::any_cast<QString>(fromStd.details), QStringLiteral("bad state"));

  // Rethrowing a null exception_ptr is undefined, so the handler has to answer it without a
  // rethrow.
  EXPECT_EQ(ErrorHandler::handle(std::exception_ptr()).message,
            QStringLiteral("Something went wrong. Please try again."));
}

TEST(ErrorHandlerTest, ReferenceOverloadDispatchesOnTheDynamicType) {
  const BackendException backend(QStringLiteral("unavailable"), QString(), QStringLiteral("firebase_auth"));
  // Behind the base reference, the Firebase fallback and the code can be reached only by looking
  // at the dynamic type.
  const std::exception& asBase = backend;
  const Failure failure = ErrorHandler::handle(asBase);
  EXPECT_EQ(failure.message, QStringLiteral("Firebase operation failed."));
  EXPECT_EQ(failure.code, QStringLiteral("unavailable"));
}

TEST(ErrorHandlerTest, FailurePassesThroughUnchanged) {
  const Failure original{QStringLiteral("Kept."), QStringLiteral("kept-code"), 42};
  const Failure direct = ErrorHandler::handle(original);
  EXPECT_EQ(direct.message, original.message);
  EXPECT_EQ(direct.code, original.code);
  EXPECT_EQ(std::any_cast<int>(direct.details), 42);

  // A Failure that is itself thrown must not be wrapped as an unknown error.
  const Failure thrown = handleThrown(original);
  EXPECT_EQ(thrown.message, original.message);
  EXPECT_EQ(thrown.code, original.code);
}

}  // namespace
}  // namespace zk
