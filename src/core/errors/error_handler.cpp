/*
 * Converts exceptions into Failure values that carry a message for the user, an optional code and
 * details. The overloads of handle() recognise the application, backend and platform types and
 * share one converter for each. Backend and platform errors are first tested for a missing
 * Firestore index, which gets its own message. Whatever is not recognised gets the general
 * message.
 */
#include "core/errors/error_handler.h"

#include "platform/errors.h"

namespace zk {

namespace {

Failure fromAppException(const AppException& e) { return Failure{e.message(), e.code(), e.details()}; }

// A missing index replaces the message but keeps the code and component. Otherwise an empty
// message is replaced by a general one, so the user does not see a blank error.
Failure fromBackend(const BackendException& e, bool missingIndex) {
  if (missingIndex) return Failure{ErrorHandler::missingIndexMessage(), e.code(), e.component()};
  const QString message =
      e.message().isEmpty() ? QStringLiteral("Firebase operation failed.") : e.message();
  return Failure{message, e.code(), e.component()};
}

Failure fromPlatform(const PlatformException& e, bool missingIndex) {
  if (missingIndex) return Failure{ErrorHandler::missingIndexMessage(), e.code(), e.details()};
  const QString message =
      e.message().isEmpty() ? QStringLiteral("Platform operation failed.") : e.message();
  return Failure{message, e.code(), e.details()};
}

}  // namespace

const QString& ErrorHandler::missingIndexMessage() {
  static const QString text = QStringLiteral(
      "Required Firestore indexes are not ready yet. Deploy indexes, wait until Firebase "
      "finishes building them, then try again.");
  return text;
}

const QString& ErrorHandler::unknownErrorMessage() {
  static const QString text = QStringLiteral("Something went wrong. Please try again.");
  return text;
}

// Both parts must match, ignoring case: the code "failed-precondition" with "The query requires an
// index" is accepted, while the same code with another message is not, because that code also
// covers other refusals.
bool ErrorHandler::isMissingFirestoreIndex(const QString& code, const QString& message) {
  const QString c = code.toLower();
  if (c != QLatin1String("failed-precondition") && c != QLatin1String("firebase_firestore"))
    return false;
  return message.toLower().contains(QLatin1String("requires an index"));
}

Failure ErrorHandler::handle(const Failure& failure) noexcept { return failure; }

// Works on a reference, so the type is found with dynamic_cast instead of a rethrow. The catch-all
// is needed because copying strings can throw, and an exception leaving a noexcept function ends
// the program.
Failure ErrorHandler::handle(const std::exception& error) noexcept {
  try {
    if (auto* app = dynamic_cast<const AppException*>(&error)) return fromAppException(*app);
    if (auto* backend = dynamic_cast<const BackendException*>(&error))
      return fromBackend(*backend, isMissingFirestoreIndex(backend->code(), backend->message()));
    if (auto* platform = dynamic_cast<const PlatformException*>(&error))
      return fromPlatform(*platform, isMissingFirestoreIndex(platform->code(), platform->message()));
    // The object itself cannot be copied through a base reference; keep its text.
    return Failure{unknownErrorMessage(), std::nullopt, QString::fromUtf8(error.what())};
  } catch (...) {
    return Failure{unknownErrorMessage(), std::nullopt, {}};
  }
}

// Two try blocks are nested on purpose. The inner one sorts the rethrown error by type; the outer
// one catches anything thrown while a Failure is being built inside those handlers, which the
// inner clauses cannot catch. A thrown Failure comes back as it is.
Failure ErrorHandler::handle(std::exception_ptr error) noexcept {
  try {
    if (!error) return Failure{unknownErrorMessage(), std::nullopt, {}};
    try {
      std::rethrow_exception(error);
    } catch (const Failure& failure) {
      return failure;
    } catch (const AppException& e) {
      return fromAppException(e);
    } catch (const BackendException& e) {
      return fromBackend(e, isMissingFirestoreIndex(e.code(), e.message()));
    } catch (const PlatformException& e) {
      return fromPlatform(e, isMissingFirestoreIndex(e.code(), e.message()));
    } catch (...) {
      // Anything else keeps the thrown object itself as the details.
      return Failure{unknownErrorMessage(), std::nullopt, error};
    }
  } catch (...) {
    return Failure{unknownErrorMessage(), std::nullopt, {}};
  }
}

}  // namespace zk
