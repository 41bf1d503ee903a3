/*
 * Finds the business the settings work on and makes it the device's stored one. The user document
 * and the scope id give a candidate, which counts only if the user owns it; otherwise a query
 * looks for an owned business. The found business goes first to the scope change hook and then to
 * local storage. A refused read is soft in the first two steps and an error in the last, where no
 * other source is left to try.
 */
#include "features/settings/domain/providers/settings_business_context.h"

#include <QDebug>

#include "core/utils/active_business_id_resolver.h"
#include "platform/errors.h"
#include "shared/models/app_exception.h"
#include "shared/models/business_profile.h"

namespace zk {

namespace {

// The pointer must not be null, since rethrowing a null one is undefined; callers test it first.
bool isPermissionDeniedError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    return e.code() == QStringLiteral("permission-denied");
  } catch (...) {
    return false;
  }
}

BusinessProfile accessibleProfileOf(const backend::DocumentSnapshot& snapshot) {
  ValueMap data = snapshot.data;
  // The id is the document's name, so it is added to the data before the profile is built from it.
  data.insert(QStringLiteral("businessId"), snapshot.id);
  return BusinessProfile::fromJson(data);
}

// The stored active business of the user document; none when the document
// or the key is missing or the read is refused.
QCoro::Task<Value> serverActiveBusinessId(std::shared_ptr<backend::DocumentStore> store, QString uid) {
  backend::DocumentSnapshot user;
  std::exception_ptr failure;
  try {
    QCoro::Task<backend::DocumentSnapshot> read = store->doc(QStringLiteral("users/") + uid).get(backend::Source::Server);
    user = co_await read;
  } catch (...) {
    failure = std::current_exception();
  }
  Value none;
  if (failure) {
    // A refusal counts as no stored choice, which lets the search go on to the scope id and the
    // owner query. Other errors, such as a lost connection, end it.
    if (isPermissionDeniedError(failure)) co_return none;
    std::rethrow_exception(failure);
  }
  if (!user.exists) co_return none;
  Value stored = user.data.value(QStringLiteral("activeBusinessId"));
  co_return stored;
}

// The candidate when the user owns it; none when it is missing, another
// owner's or refused.
QCoro::Task<std::optional<BusinessProfile>> ownedCandidate(std::shared_ptr<backend::DocumentStore> store, QString uid,
                                                           QString candidate) {
  std::optional<BusinessProfile> none;
  // A blank id would leave the path as "businesses/" with no document named, so it is answered
  // without a read. This is also how a missing candidate arrives, as an empty string.
  if (candidate.trimmed().isEmpty()) co_return none;
  backend::DocumentSnapshot snapshot;
  std::exception_ptr failure;
  try {
    QCoro::Task<backend::DocumentSnapshot> read =
        store->doc(QStringLiteral("businesses/") + candidate).get(backend::Source::Server);
    snapshot = co_await read;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (isPermissionDeniedError(failure)) co_return none;
    std::rethrow_exception(failure);
  }
  if (!snapshot.exists) co_return none;
  BusinessProfile profile = accessibleProfileOf(snapshot);
  // Being able to read a business is not enough: a readable one with another owner is passed over.
  if (profile.ownerUid != uid) co_return none;
  std::optional<BusinessProfile> found = profile;
  co_return found;
}

// The first business the user owns; none when the user owns none.
QCoro::Task<std::optional<BusinessProfile>> firstOwnedBusiness(std::shared_ptr<backend::DocumentStore> store,
                                                               QString uid) {
  backend::QuerySnapshot owned;
  std::exception_ptr failure;
  try {
    // The query sets no order, so with several owned businesses the store decides which one comes
    // first.
    const backend::Query query =
        store->collection(QStringLiteral("businesses")).where(QStringLiteral("ownerUid"), "==", Value(uid)).limit(1);
    QCoro::Task<backend::QuerySnapshot> read = query.get(backend::Source::Server);
    owned = co_await read;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The refusal gets its own code here, which isRetryableSettingsAccessError also accepts, so
    // callers can still tell it from a user without a business.
    if (isPermissionDeniedError(failure)) {
      throw AppException(QStringLiteral("We could not access your business profile. Please sign in again."),
                         QStringLiteral("business-access-denied"));
    }
    std::rethrow_exception(failure);
  }
  std::optional<BusinessProfile> found;
  if (!owned.empty()) found = accessibleProfileOf(owned.docs.front());
  co_return found;
}

}  // namespace

bool isRetryableSettingsAccessError(const std::exception_ptr& error) {
  // No exception means nothing to retry, and a null pointer must not be rethrown.
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    return e.code() == QStringLiteral("permission-denied");
  } catch (const AppException& e) {
    // The translated form of a refused owner query. "missing-business-context" is not retryable:
    // the query was answered and found nothing.
    return e.code() == QStringLiteral("business-access-denied");
  } catch (...) {
    return false;
  }
}

QCoro::Task<SettingsBusinessContext> resolveSettingsBusinessContext(SettingsBusinessAccess access) {
  QCoro::Task<Value> activeRead = serverActiveBusinessId(access.store, access.uid);
  const Value serverActive = co_await activeRead;
  const std::optional<QString> candidate = resolveActiveBusinessId(access.scopeBusinessId, serverActive);

  QCoro::Task<std::optional<BusinessProfile>> candidateRead =
      ownedCandidate(access.store, access.uid, candidate.value_or(QString()));
  std::optional<BusinessProfile> found = co_await candidateRead;
  // Reached for a missing, foreign or refused candidate alike. If the candidate "b2" belongs to
  // someone else and the user owns "b1", the settings open on "b1".
  if (!found) {
    QCoro::Task<std::optional<BusinessProfile>> ownerQuery = firstOwnedBusiness(access.store, access.uid);
    found = co_await ownerQuery;
  }
  if (!found) {
    throw AppException(QStringLiteral("Business setup is required before opening settings."),
                       QStringLiteral("missing-business-context"));
  }

  // Must be read before saveBusinessContext below records the found business; afterwards the
  // previous id could no longer be handed to the hook.
  const std::optional<QString> stored = access.localStorage->activeBusinessId();
  // The hook is optional and is called even when both ids are equal; comparing them is left to it.
  // It is awaited outside the try, so a failure in it fails the whole call before the new context
  // is written.
  if (access.businessScopeChanged) {
    QCoro::Task<> scopeChange = access.businessScopeChanged(found->businessId, stored);
    co_await scopeChange;
  }
  // The business was found on the server; a local write that fails only
  // costs the next start-up a lookup, so it does not fail the settings.
  bool contextStored = true;
  QString localFailure;
  // Both handlers only note the failure, and the warning is logged once after them.
  try {
    QCoro::Task<void> contextWrite =
        access.localStorage->saveBusinessContext(found->businessId, found->category, found->currencyCode,
                                                 found->businessName, found->businessType);
    co_await contextWrite;
  } catch (const std::exception& error) {
    contextStored = false;
    localFailure = QString::fromUtf8(error.what());
  } catch (...) {
    contextStored = false;
    localFailure = QStringLiteral("unknown error");
  }
  if (!contextStored) qWarning() << "Settings business found, but its local context could not be stored:" << localFailure;
  SettingsBusinessContext context{found->businessId, access.uid};
  co_return context;
}

}  // namespace zk
