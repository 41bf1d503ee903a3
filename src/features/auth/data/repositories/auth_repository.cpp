/*
 * Carries a Google sign-in from the browser to a recorded device session, and undoes it on logout.
 * signInWithGoogle first cleans up after an earlier user, then exchanges the browser's tokens for
 * a backend user; the profile and the device session are read or written for that user afterwards.
 * Session records live under the user's document, while their ids are also kept in the local
 * state. opened_ bridges the moments in which a session may exist on the server but is not yet
 * saved locally, so that logout can still end it. Backend steps run under time limits, and sign-in
 * failures leave as AppException with a sentence for the person.
 */
#include "features/auth/data/repositories/auth_repository.h"

#include <QUuid>
#include <QtDebug>

#include "features/auth/domain/sign_in_failures.h"
#include "features/auth/domain/sign_in_time_limits.h"
#include "platform/errors.h"
#include "platform/modules/module_loader.h"

namespace zk {

namespace {

const QString kCancelled = QStringLiteral("Google login was cancelled.");
const QString kNetwork = QStringLiteral("A network error occurred. Please check your internet connection and try again.");

// Brings codes from different sources to one spelling: "POPUP_CLOSED_BY_USER" becomes
// "popup-closed-by-user". Texts to compare with must therefore be in lower case and use hyphens,
// not underscores.
QString normalize(const QString& text) { return text.toLower().replace(QLatin1Char('_'), QLatin1Char('-')); }

// The code has to match the list exactly, while the message is searched for parts of sentences.
// Either is enough, so an unknown code with the message "The popup closed early" still counts as a
// cancellation.
bool isCancellation(const QString& code, const QString& message) {
  static const QStringList codes{"cancelled",       "canceled",           "cancelled-popup-request",
                                 "popup-closed-by-user", "sign-in-canceled", "sign-in-cancelled",
                                 "user-cancelled",  "web-context-cancelled"};
  const QString m = normalize(message);
  return codes.contains(normalize(code)) || m.contains("cancelled") || m.contains("canceled") ||
         m.contains("popup closed") || m.contains("user closed");
}

// Callers test for a cancellation first, so a text that holds both "cancelled" and "network" is
// reported as cancelled.
bool isNetworkFailure(const QString& code, const QString& message) {
  const QString c = normalize(code);
  const QString m = normalize(message);
  return c == "network-error" || c == "network-request-failed" || m.contains("network") ||
         m.contains("socketexception") || m.contains("failed host lookup") || m.contains("connection refused");
}

bool looksUnsupported(const QString& text) {
  const QString t = normalize(text);
  return t.contains("missingpluginexception") || t.contains("non-mobile") || t.contains("non mobile") ||
         t.contains("not supported") || t.contains("no implementation found");
}

Value ts(const QDateTime& dt) { return Value(Timestamp::fromDateTime(dt)); }

// Answers nothing for a missing value or one of another type, which lets the caller fall back to
// another key instead of using a wrong time.
std::optional<QDateTime> storedTime(const Value& v) {
  if (v.isTimestamp() || v.isDateTime()) return v.toDateTime().toUTC();
  return std::nullopt;
}

// True only for an explicit no: the bool false, or a text such as " False ". A missing value, a
// null or the number 0 is not a no, so an old profile without the flag is not taken for a blocked
// one.
bool isFalseFlag(const Value& v) {
  if (v.isBool()) return !v.toBool();
  if (v.isString()) return v.toString().trimmed().toLower() == QLatin1String("false");
  return false;
}

// Whether a write that failed with error may still have been applied: its
// answer did not come in time, or the store could not confirm it.
bool mayHaveLanded(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    // Any other AppException means that the write did not happen, just as a backend code such as
    // "permission-denied" does. Only an unanswered write is left in doubt.
    return e.code() == kSignInTimeoutCode;
  } catch (const BackendException& e) {
    return e.code() == QLatin1String("deadline-exceeded");
  } catch (...) {
  }
  return false;
}

// Runs one clean-up step, keeping the first failure; a step that does not end
// in time counts as failed, so that the steps after it still run.
QCoro::Task<void> runCleanupStep(QCoro::Task<void> step, std::exception_ptr& firstFailure, Clock& clock) {
  // firstFailure is a reference into the caller's frame, so the caller has to await this task
  // before that variable goes away. The exception ends here; the caller must look at firstFailure
  // to learn of it.
  try {
    QCoro::Task<void> limited = withinSignInLimit(std::move(step), kSignInStepLimit, clock);
    co_await limited;
  } catch (...) {
    // A later failure is dropped, as it is often just a consequence of the first one.
    if (!firstFailure) firstFailure = std::current_exception();
  }
}

}  // namespace

// Translates the stored reason text into the clean-up's own terms. An unknown or empty text falls
// through to userInitiated, so a newly added reason needs a line here if it is to be treated
// differently.
SignInCleanupReason cleanupReasonForLogout(const QString& logoutReason) {
  if (logoutReason == logout_reason::kAdminAction) return SignInCleanupReason::accountDisabled;
  if (logoutReason == logout_reason::kSessionInvalid || logoutReason == logout_reason::kReplacedByNewLogin) {
    return SignInCleanupReason::sessionInvalidated;
  }
  return SignInCleanupReason::userInitiated;
}

AuthRepository::AuthRepository(Dependencies dependencies) : deps_(std::move(dependencies)) {
  // The other methods use the clock and the id generator without a check, so both must be set
  // before the constructor ends. The default id is a random UUID without braces, 36 characters
  // long, fit for a document path.
  if (!deps_.clock) deps_.clock = &defaultClock();
  if (!deps_.newSessionId) deps_.newSessionId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

QDateTime AuthRepository::nowUtc() const { return deps_.clock->now().toUTC(); }

// Answers whether the task ended in time and leaves it to the caller what a late one means: the
// profile refresh logs it, the heartbeat throws, and logout ignores it.
QCoro::Task<bool> AuthRepository::followUp(QCoro::Task<void> task) { return followUpInTime(std::move(task), *deps_.clock); }

// Turns a failure into the sentence the person reads plus a code the program can test. The error
// must not be null, since it is rethrown to find its type. The specific types stand before
// std::exception, which would otherwise catch those derived from it and lose their codes. An
// AppException already has its wording and passes unchanged.
AppException AuthRepository::mapSignInFailure(std::exception_ptr error, const QString& serverAddress) {
  // The shared server's own refusals come first, because the general rules below would describe
  // them in Google's or Firebase's terms.
  if (auto own = sharedServerSignInFailure(error, serverAddress)) return *own;
  try {
    std::rethrow_exception(error);
  } catch (const AppException& e) {
    return e;
  } catch (const BackendException& e) {
    const QString code = e.code();
    const QString message = e.message();
    // Over the shared server the sign-in service is that server: the network
    // that failed is the way to it, not the internet.
    const bool viaServer = !serverAddress.isEmpty();
    // Only the authentication component gets the Firebase sentences below. Example:
    // "network-request-failed" becomes kNetwork with the code "network-error" when serverAddress
    // is empty, and the answer of sharedServerUnreachable when it is set.
    if (e.component() == auth_error::kComponent) {
      if (isCancellation(code, message)) return AppException(kCancelled, QStringLiteral("sign-in-cancelled"), message);
      if (isNetworkFailure(code, message))
        return viaServer ? sharedServerUnreachable(serverAddress, message)
                         : AppException(kNetwork, QStringLiteral("network-error"), message);
      if (code == "operation-not-allowed")
        return AppException(QStringLiteral("Google sign-in is not enabled in Firebase Authentication yet."), code,
                            message);
      if (code == "unauthorized-domain")
        return AppException(QStringLiteral("This app domain is not authorized for Firebase Google sign-in."), code,
                            message);
      if (code == "app-not-authorized")
        return AppException(QStringLiteral("This Firebase app is not authorized for Google sign-in. Check the app "
                                           "registration and OAuth client setup."),
                            code, message);
      // For a code without a sentence of its own the backend's message is shown, and the fixed
      // text only if that message is empty. The code is kept, so the caller can still tell the
      // cases apart.
      return AppException(message.isEmpty() ? QStringLiteral("Firebase authentication failed.") : message, code);
    }
    // Another backend component answers like a platform channel error.
    if (isCancellation(code, message)) return AppException(kCancelled, QStringLiteral("sign-in-cancelled"), message);
    if (isNetworkFailure(code, message))
      return viaServer ? sharedServerUnreachable(serverAddress, message)
                       : AppException(kNetwork, QStringLiteral("network-error"), message);
    return AppException(message.isEmpty() ? QStringLiteral("Google sign-in failed. Please try again.") : message, code);
  } catch (const modules::ModuleUnavailableException& e) {
    // A part of the program is missing: its own sentence says so, whatever words it holds.
    return AppException(e.message(), e.code());
  } catch (const PlatformException& e) {
    if (isCancellation(e.code(), e.message()))
      return AppException(kCancelled, QStringLiteral("sign-in-cancelled"), e.message());
    if (isNetworkFailure(e.code(), e.message()))
      return AppException(kNetwork, QStringLiteral("network-error"), e.message());
    return AppException(e.message().isEmpty() ? QStringLiteral("Google sign-in failed. Please try again.") : e.message(),
                        e.code(), e.details());
  } catch (const std::exception& e) {
    const QString text = QString::fromStdString(e.what());
    // A plain exception has no code, so its text alone decides. The order matters: a text with
    // both "SocketException" and "not supported" counts as a connection error, not as a missing
    // platform feature.
    if (isCancellation({}, text)) return AppException(kCancelled, QStringLiteral("sign-in-cancelled"), text);
    if (isNetworkFailure({}, text))
      return AppException(QStringLiteral("A connection error occurred. Please check your internet connection."),
                          QStringLiteral("network-error"), text);
    if (looksUnsupported(text))
      return AppException(QStringLiteral("Google login is not supported on this platform yet."),
                          QStringLiteral("unsupported-platform"), text);
    return AppException(QStringLiteral("An unexpected error occurred during Google sign-in."),
                        QStringLiteral("google-sign-in-failed"), text);
  } catch (...) {
    return AppException(QStringLiteral("An unexpected error occurred during Google sign-in."),
                        QStringLiteral("google-sign-in-failed"));
  }
}

// Replaces an error only when the shared server has words for it; otherwise the same exception
// comes back, type and code intact, for later handlers to examine.
std::exception_ptr AuthRepository::inSignInWords(std::exception_ptr error) const {
  if (auto own = sharedServerSignInFailure(error, deps_.serverAddress)) return std::make_exception_ptr(*own);
  return error;
}

// Clears what an earlier user left behind before a new one signs in. The stored user id decides
// how: with one, the full clean-up runs for that user and business; without one, there is nobody
// whose caches could be addressed.
QCoro::Task<void> AuthRepository::prepareForFreshGoogleSignIn() {
  const QString userId = deps_.localState->readString(QStringLiteral("currentUserId")).value_or(QString());
  if (!userId.isEmpty()) {
    // A lapsed session must not cost the user their unsent drafts: they
    // belong to that user and business, so no other account sees them.
    QCoro::Task<void> cleanup = step(deps_.cleanup->prepareForUserLogout(
        deps_.localState->readString(QStringLiteral("activeBusinessId")), SignInCleanupReason::authenticationFailure,
        userId, true));
    co_await cleanup;
  } else {
    // The sync is stopped before the keys are cleared, so that it does not go on working while its
    // account's ids disappear.
    QCoro::Task<void> stopping = step(deps_.cleanup->stopSync());
    co_await stopping;
    QCoro::Task<void> clearing = step(deps_.localState->clearAuthData());
    co_await clearing;
  }
}

QCoro::Task<AuthUser> AuthRepository::signInWithGoogle() {
  // Collects a failure from the whole sequence, the preparation included, so that even a failed
  // clean-up reaches the caller as an AppException from the mapping below.
  std::exception_ptr failure;
  AuthUser user;
  try {
    QCoro::Task<void> preparing = prepareForFreshGoogleSignIn();
    co_await preparing;
    qDebug().noquote() << "[Auth] Starting Windows Google sign-in...";
    // The browser step has limits of its own: the person's 180 s, then the
    // token request's.
    QCoro::Task<GoogleOAuthTokens> browsing = deps_.oauth->signIn();
    const GoogleOAuthTokens tokens = co_await browsing;
    qDebug().noquote() << "[Auth] OAuth tokens received. Signing into Firebase...";
    // The browser has proved who the person is to Google; this step exchanges both tokens for a
    // backend user, and it alone gives the uid that everything later is filed under.
    QCoro::Task<AuthUser> signingIn = step(deps_.auth->signInWithCredential(tokens.idToken, tokens.accessToken));
    user = co_await signingIn;
    qDebug().noquote() << "[Auth] Firebase sign-in complete:" << user.uid;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) throw mapSignInFailure(failure, deps_.serverAddress);
  co_return user;
}

// Answers the profile of the signed-in user and creates it on the first sign-in. A failed read or
// a failed creation fails the sign-in, whereas a failed refresh of an existing profile does not.
QCoro::Task<AppUser> AuthRepository::getOrCreateUserProfile(AuthUser user) {
  qDebug().noquote() << "Auth profile step: reading user profile";
  const auto ref = deps_.store->doc(QStringLiteral("users/") + user.uid);
  // Asks for the server's copy: when no document exists, the branch below writes a complete new
  // one without merging, so a wrong "missing" from a cache could overwrite a real profile.
  QCoro::Task<backend::DocumentSnapshot> reading = step(ref.get(backend::Source::Server));
  const backend::DocumentSnapshot snapshot = co_await reading;
  const QDateTime now = nowUtc();
  const DateTime nowDt = DateTime::fromTimestamp(Timestamp::fromDateTime(now), true);
  if (!snapshot.exists) {
    AppUser created;
    created.uid = user.uid;
    created.email = user.email;
    created.displayName = user.displayName;
    created.photoUrl = user.photoUrl;
    created.phone = user.phoneNumber;
    created.createdAt = nowDt;
    created.updatedAt = nowDt;
    qDebug().noquote() << "Auth profile step: creating new user profile";
    ValueMap data = created.toJson();
    QCoro::Task<void> writing = step(ref.set(std::move(data)));
    co_await writing;
    co_return created;
  }
  const ValueMap& data = snapshot.data;
  // Either mark is enough, and the status is compared without regard to case.
  const bool deleted = data.value(QStringLiteral("isDeleted")).toBool() ||
                       data.value(QStringLiteral("accountStatus")).toString().toLower() == QLatin1String("deleted");
  // A deleted account is let through here even when it is inactive: isActive false with the status
  // "Deleted" returns a profile, while isActive false alone is refused as blocked.
  if (isFalseFlag(data.value(QStringLiteral("isActive"))) && !deleted) {
    throw AppException(QStringLiteral("Your account is blocked. Please contact ZorviKavro support."),
                       QStringLiteral("user-blocked"));
  }
  ValueMap stored = data;
  // The id of the signed-in user wins over the stored one, so a document with a missing or
  // different uid still yields the right profile.
  stored.insert(QStringLiteral("uid"), user.uid);
  AppUser profile = AppUser::fromJson(stored);
  ValueMap merge{{QStringLiteral("uid"), user.uid}, {QStringLiteral("updatedAt"), ts(now)}};
  // Here and in the next three blocks a value goes into both the write and the returned profile,
  // so the two agree. Details the account does not provide are left out of the merge, which keeps
  // what is stored, such as a phone number entered earlier.
  if (user.email) {
    merge.insert(QStringLiteral("email"), *user.email);
    profile.email = user.email;
  }
  if (user.displayName) {
    merge.insert(QStringLiteral("displayName"), *user.displayName);
    profile.displayName = user.displayName;
  }
  if (user.photoUrl) {
    merge.insert(QStringLiteral("photoUrl"), *user.photoUrl);
    profile.photoUrl = user.photoUrl;
  }
  if (user.phoneNumber) {
    merge.insert(QStringLiteral("phone"), *user.phoneNumber);
    profile.phone = user.phoneNumber;
  }
  profile.updatedAt = nowDt;
  qDebug().noquote() << "Auth profile step: refreshing user profile";
  try {
    // The refresh is a courtesy: if it is late or fails it is only logged, and the caller still
    // gets the profile with the new details.
    QCoro::Task<bool> refreshing = followUp(ref.set(std::move(merge), backend::SetOptions::mergeAll()));
    const bool inTime = co_await refreshing;
    if (!inTime) qDebug().noquote() << "Auth profile refresh skipped: it took too long";
  } catch (const std::exception& e) {
    qDebug().noquote() << "Auth profile refresh skipped:" << e.what();
  }
  co_return profile;
}

// Opens this device's session and ends the other active ones of the same device type. A Windows PC
// and an Android phone can thus be signed in side by side, while a second PC takes the place of
// the first. The order is: write the records, bind the sign-in to them, send notices, save the ids
// locally.
QCoro::Task<DeviceSession> AuthRepository::createOrReplaceDeviceSession(QString uid) {
  QCoro::Task<SignInDeviceInfo> loading = step(deps_.deviceInfo->loadDeviceInfo());
  const SignInDeviceInfo device = co_await loading;
  // The type becomes part of the stored record and of the query below, so it has to match one of
  // these spellings exactly; "Windows" would be refused.
  if (device.deviceType != QLatin1String("android") && device.deviceType != QLatin1String("windows")) {
    throw AppException(QStringLiteral("Unsupported device type: ") + device.deviceType,
                       QStringLiteral("unsupported-device-type"));
  }
  const QDateTime now = nowUtc();
  const auto sessions = deps_.store->collection(QStringLiteral("users/%1/sessions").arg(uid));
  const auto query = sessions.where(QStringLiteral("deviceType"), "==", Value(device.deviceType))
                         .where(QStringLiteral("isActive"), "==", Value(true));
  QCoro::Task<backend::QuerySnapshot> finding = step(query.get());
  const backend::QuerySnapshot found = co_await finding;

  // Points into found.docs, so found must stay alive and unchanged for as long as existing is
  // used.
  const backend::DocumentSnapshot* existing = nullptr;
  for (const auto& doc : found.docs) {
    if (doc.data.value(QStringLiteral("deviceId")).toString() == device.deviceId) {
      existing = &doc;
      break;
    }
  }
  // A device is new to the account only when no session of it was ever written: a sign-in after
  // a logout (its session ended) opens a new session but comes from a device already seen.
  bool seenBefore = existing != nullptr;
  if (!seenBefore) {
    // Unlike the query above, this one ignores isActive and so also finds ended sessions. One hit
    // settles the question, hence the limit.
    const auto earlier = sessions.where(QStringLiteral("deviceId"), "==", Value(device.deviceId)).limit(1);
    QCoro::Task<backend::QuerySnapshot> looking = step(earlier.get());
    const backend::QuerySnapshot ended = co_await looking;
    seenBefore = !ended.empty();
  }
  // Reusing the id keeps a repeated sign-in on the same device from leaving a second record
  // behind.
  const QString sessionId = existing ? existing->id : deps_.newSessionId();
  // A reused session keeps its first login: opened on Monday and signed in again on Thursday, it
  // retains Monday as createdAt and loginAt, and only lastActiveAt moves to Thursday. If createdAt
  // is unusable, loginAt is tried, and then the present time stands.
  QDateTime firstLogin = now;
  if (existing) {
    if (auto t = storedTime(existing->data.value(QStringLiteral("createdAt")))) {
      firstLogin = *t;
    } else if (auto l = storedTime(existing->data.value(QStringLiteral("loginAt")))) {
      firstLogin = *l;
    }
  }

  qDebug().noquote() << "Auth session step: creating/updating device session";
  // The new session and the end of the replaced ones go out in one commit, so that no state is
  // written in between where the old ones are ended but the new one is absent.
  backend::WriteBatch batch = deps_.store->batch();
  // The null values at the end are deliberate: a merge leaves unnamed keys alone, so marks from an
  // earlier end would otherwise remain on a session that is active again.
  ValueMap session{{QStringLiteral("sessionId"), sessionId},
                   {QStringLiteral("uid"), uid},
                   {QStringLiteral("deviceId"), device.deviceId},
                   {QStringLiteral("deviceName"), device.deviceName},
                   {QStringLiteral("deviceType"), device.deviceType},
                   {QStringLiteral("platform"), device.platform},
                   {QStringLiteral("appVersion"), device.appVersion},
                   {QStringLiteral("isActive"), true},
                   {QStringLiteral("createdAt"), ts(firstLogin)},
                   {QStringLiteral("loginAt"), ts(firstLogin)},
                   {QStringLiteral("lastActiveAt"), ts(now)},
                   {QStringLiteral("replacedAt"), Value()},
                   {QStringLiteral("loggedOutAt"), Value()},
                   {QStringLiteral("logoutAt"), Value()},
                   {QStringLiteral("logoutReason"), Value()}};
  batch.set(sessions.doc(sessionId), std::move(session), backend::SetOptions::mergeAll());
  int replaced = 0;
  for (const auto& doc : found.docs) {
    // A record without a sessionId key is known by its document id. The check below looks at both
    // ids, so that this device's own session is not ended along with the others.
    const Value& storedId = doc.data.value(QStringLiteral("sessionId"));
    const QString otherId = storedId.isNull() ? doc.id : storedId.toString();
    if (doc.id == sessionId || otherId == sessionId) continue;
    ValueMap replacedKeys{{QStringLiteral("isActive"), false},
                          {QStringLiteral("lastActiveAt"), ts(now)},
                          {QStringLiteral("replacedAt"), ts(now)},
                          {QStringLiteral("loggedOutAt"), ts(now)},
                          {QStringLiteral("logoutAt"), ts(now)},
                          {QStringLiteral("logoutReason"), logout_reason::kReplacedByNewLogin}};
    batch.set(sessions.doc(doc.id), std::move(replacedKeys), backend::SetOptions::mergeAll());
    // Example: found holds A from this device and B and C from others. A is reused, B and C are
    // marked as replaced, and the count is 2. A second active record of this same device would be
    // counted as well.
    ++replaced;
  }
  // Set before the commit, since a commit that times out may still be applied. Until the ids are
  // saved at the end of this method, this is the only local trace of the session for logout to
  // use.
  opened_ = OpenedSession{uid, sessionId};
  std::exception_ptr unwritten;
  try {
    QCoro::Task<void> committing = step(batch.commit());
    co_await committing;
  } catch (...) {
    unwritten = std::current_exception();
  }
  if (unwritten) {
    // A new session whose batch the store refused was never written, so
    // there is nothing to end; this device's active one stays to be ended.
    if (!existing && !mayHaveLanded(unwritten)) opened_.reset();
    std::rethrow_exception(unwritten);
  }
  // A shared server ties this sign-in to the record, so that marking it
  // signed out from another device ends it there too.
  if (deps_.auth) {
    // Comes after the commit, because there has to be a record to tie the sign-in to. A failure
    // here fails the sign-in, with opened_ still set so that logout can end the written session.
    QCoro::Task<void> bound = step(deps_.auth->bindDeviceSession(uid, sessionId));
    co_await bound;
  }

  // After a logout the device has no active session, but the second query finds the ended one;
  // seenBefore is then true and no new-device notice goes out.
  QCoro::Task<void> notifying = notifySessionSecurityEvent(device.deviceType, uid, !seenBefore, replaced);
  co_await notifying;
  // Saved last, when the record exists and is bound, so that a stored session id refers to a
  // session that was really opened.
  QCoro::Task<void> saving = step(deps_.localState->saveAuthSession(uid, sessionId, device.deviceId, device.deviceType));
  co_await saving;

  DeviceSession result;
  result.sessionId = sessionId;
  result.uid = uid;
  result.deviceId = device.deviceId;
  result.deviceType = device.deviceType;
  result.platform = device.platform;
  result.appVersion = device.appVersion;
  result.isActive = true;
  result.loginAt = DateTime::fromTimestamp(Timestamp::fromDateTime(firstLogin), true);
  result.lastActiveAt = DateTime::fromTimestamp(Timestamp::fromDateTime(now), true);
  co_return result;
}

QCoro::Task<void> AuthRepository::notifySessionSecurityEvent(QString deviceType, QString uid, bool newDevice,
                                                             int replaced) {
  if (!deps_.notices) co_return;
  // A notice never fails the sign-in, nor holds it up; one that fails or
  // takes too long skips the next.
  try {
    // Starts as true so that a known device, for which the first notice is not sent, can still
    // report replaced sessions.
    bool inTime = true;
    if (newDevice) {
      QCoro::Task<bool> notice = followUp(deps_.notices->notifyNewDeviceLogin(deviceType, uid));
      inTime = co_await notice;
    }
    // One notice covers all the replaced sessions: the count only decides whether it is sent and
    // is not passed on.
    if (inTime && replaced > 0) {
      QCoro::Task<bool> notice = followUp(deps_.notices->notifySessionReplaced(deviceType, uid));
      co_await notice;
    }
  } catch (...) {
  }
}

// Writes a single key and merges it, so that the rest of the session record stays as it is.
QCoro::Task<void> AuthRepository::updateSessionHeartbeat(QString uid, QString sessionId) {
  ValueMap data{{QStringLiteral("lastActiveAt"), ts(nowUtc())}};
  // The session monitor beats again soon: a late heartbeat is not worth
  // holding the sign-in for.
  QCoro::Task<bool> writing = followUp(deps_.store->doc(QStringLiteral("users/%1/sessions/%2").arg(uid, sessionId))
                                           .set(std::move(data), backend::SetOptions::mergeAll()));
  const bool inTime = co_await writing;
  // A late write becomes an error here, so the caller can tell a beat that was confirmed from one
  // that was not.
  if (!inTime) throw signInTimedOut();
}

QCoro::Task<bool> AuthRepository::isBusinessProfileCompleted(QString uid) {
  QCoro::Task<backend::DocumentSnapshot> reading = step(deps_.store->doc(QStringLiteral("users/") + uid).get());
  const backend::DocumentSnapshot snapshot = co_await reading;
  const Value& flag = snapshot.data.value(QStringLiteral("isBusinessProfileCompleted"));
  // Only a real bool true counts. A missing document, a missing key or the text "true" answers
  // false, which treats the setup as not yet done.
  co_return snapshot.exists && flag.isBool() && flag.toBool();
}

QCoro::Task<std::optional<BusinessProfile>> AuthRepository::getBusinessProfile(QString businessId) {
  QCoro::Task<backend::DocumentSnapshot> reading =
      step(deps_.store->doc(QStringLiteral("businesses/") + businessId).get());
  const backend::DocumentSnapshot snapshot = co_await reading;
  if (!snapshot.exists) co_return std::nullopt;
  ValueMap data = snapshot.data;
  // The document's id is authoritative and replaces a missing or different businessId in the data.
  // A missing document has already been answered with an empty optional, not with an error.
  data.insert(QStringLiteral("businessId"), businessId);
  co_return BusinessProfile::fromJson(data);
}

// Runs through to the backend sign-out even if an earlier step fails, so that one broken step does
// not leave the person signed in. The ids are read first, because the clean-up may remove the keys
// they come from.
QCoro::Task<void> AuthRepository::logout(bool markSessionLoggedOut, QString logoutReason) {
  const auto backendUser = deps_.auth->currentUser();
  const QString userId = backendUser ? backendUser->uid
                                     : deps_.localState->readString(QStringLiteral("currentUserId")).value_or(QString());
  QString sessionId = deps_.localState->readString(QStringLiteral("currentSessionId")).value_or(QString());
  // Covers a sign-in that broke off after its session was written but before the ids were saved.
  // The uid must match, so that a session opened for one user is not ended under another's path.
  if (sessionId.isEmpty() && opened_ && opened_->uid == userId) sessionId = opened_->sessionId;
  // Forgotten at once, so that a second logout does not try to end the same session again.
  opened_.reset();
  const std::optional<QString> businessId = deps_.localState->readString(QStringLiteral("activeBusinessId"));
  // Taken once, before the clean-up, so the three times written below agree and do not include the
  // time the clean-up needed.
  const QDateTime now = nowUtc();
  std::exception_ptr firstFailure;

  Clock& clock = *deps_.clock;
  if (!userId.isEmpty()) {
    // The last argument of the clean-up is false: unlike the preparation for a fresh sign-in, a
    // logout does not ask for the drafts to be kept.
    QCoro::Task<void> cleanup = runCleanupStep(
        deps_.cleanup->prepareForUserLogout(businessId, cleanupReasonForLogout(logoutReason), userId, false),
        firstFailure, clock);
    co_await cleanup;
  } else {
    QCoro::Task<void> stopping = runCleanupStep(deps_.cleanup->stopSync(), firstFailure, clock);
    co_await stopping;
    QCoro::Task<void> clearing = runCleanupStep(deps_.localState->clearAuthData(), firstFailure, clock);
    co_await clearing;
  }
  // Done before signOut, while the backend still knows the user whose record is written. Without
  // both ids there is no path to write to, and the mark is skipped.
  if (markSessionLoggedOut && !userId.isEmpty() && !sessionId.isEmpty()) {
    try {
      ValueMap keys{{QStringLiteral("isActive"), false},
                    {QStringLiteral("lastActiveAt"), ts(now)},
                    {QStringLiteral("loggedOutAt"), ts(now)},
                    {QStringLiteral("logoutAt"), ts(now)},
                    {QStringLiteral("logoutReason"), logoutReason}};
      QCoro::Task<bool> marking = followUp(deps_.store->doc(QStringLiteral("users/%1/sessions/%2").arg(userId, sessionId))
                                               .set(std::move(keys), backend::SetOptions::mergeAll()));
      // The answer is ignored on purpose: a mark that is late does not hold up the logout or count
      // as a failure.
      co_await marking;
    } catch (...) {
      // Offline, say: the session stays active until replaced.
    }
  }
  QCoro::Task<void> signingOut = runCleanupStep(deps_.auth->signOut(), firstFailure, clock);
  co_await signingOut;
  // Thrown only after the sign-out was tried, so a caller that sees an error must not conclude
  // that the user is still signed in. If both the clean-up and the sign-out failed, it is the
  // clean-up's error that arrives.
  if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace zk
