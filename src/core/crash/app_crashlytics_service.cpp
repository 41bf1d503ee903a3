/*
 * Filters what is handed to a crash-reporting client and swallows the client's failures into the
 * debug log. Errors go through safeError() and diagnostic texts through safeText() before the
 * client gets them. init() must run first, because it alone can make the service available; until
 * then isLive() is false and calls end early or only log. The two diagnostic setters also fill
 * customKeys_, which works without a client.
 */
#include "core/crash/app_crashlytics_service.h"
#include "platform/error_text.h"

#include <QDebug>

#include <typeinfo>

#include "platform/errors.h"
#include "shared/models/app_exception.h"

#include <cxxabi.h>

namespace zk {

namespace {

// Word characters as a diagnostic's masks count them: ASCII letters, digits and the underscore.
bool isWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Each word of ten or more digits alone (a phone or account number) becomes "[number]".
QString maskLongNumbers(const QString& text) {
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    if (!isWordChar(text[i])) {
      out += text[i++];
      continue;
    }
    qsizetype end = i;
    bool digits = true;
    // The scan runs to the end of the word even after a non-digit, so digits describes the whole
    // word: "5551234567" is masked, while "A5551234567" and the nine digits "555123456" are copied
    // as they are.
    for (; end < text.size() && isWordChar(text[end]); ++end) digits = digits && isDigit(text[end]);
    if (digits && end - i >= 10)
      out += QStringLiteral("[number]");
    else
      out += QStringView(text).mid(i, end - i);
    i = end;
  }
  return out;
}

// Each address of the form local@domain.tail becomes "[email]": the local part of word characters,
// dots, pluses and hyphens; the domain of word characters and hyphens; after its dot, word
// characters, dots and hyphens. Scanned left to right, each address taken whole.
QString maskEmails(const QString& text) {
  const auto local = [](QChar c) { return isWordChar(c) || c == u'.' || c == u'+' || c == u'-'; };
  const auto domain = [](QChar c) { return isWordChar(c) || c == u'-'; };
  const auto tail = [](QChar c) { return isWordChar(c) || c == u'.' || c == u'-'; };
  QString out;
  qsizetype copied = 0;  // what precedes this is in `out`
  for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', at + 1)) {
    // Walk back over the local part, but never past copied, so text already written out or
    // replaced is not used twice.
    qsizetype begin = at;
    while (begin > copied && local(text[begin - 1])) --begin;
    if (begin == at) continue;
    qsizetype dot = at + 1;
    while (dot < text.size() && domain(text[dot])) ++dot;
    // The domain needs at least one character and must stop at a dot: "a@b" and "a@.com" are left
    // alone and the search moves on to the next at sign.
    if (dot == at + 1 || dot >= text.size() || text[dot] != u'.') continue;
    qsizetype end = dot + 1;
    while (end < text.size() && tail(text[end])) ++end;
    if (end == dot + 1) continue;
    out += QStringView(text).mid(copied, begin - copied);
    out += QStringLiteral("[email]");
    copied = end;
    // The loop continues from at + 1, so this makes it resume exactly at end, the first character
    // after the masked address.
    at = end - 1;
  }
  out += QStringView(text).mid(copied);
  return out;
}

// Gives the unqualified name of a type, for example "Timeout" for "net::Timeout". If demangling
// fails, the raw name from type_info is used. The demangler allocates its result with malloc,
// hence the free(), which accepts null.
QString typeNameOf(const std::type_info& info) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
  QString name = status == 0 && demangled ? QString::fromUtf8(demangled) : QString::fromUtf8(info.name());
  std::free(demangled);
  const int colon = name.lastIndexOf(QStringLiteral("::"));
  return colon >= 0 ? name.mid(colon + 2) : name;
}

}  // namespace

// Gives "AppException(not-found)" when there is a code and just "AppException" when the code is
// absent or blank.
QString CrashReportError::toString() const {
  if (code && !code->trimmed().isEmpty()) return type + QStringLiteral("(") + *code + QStringLiteral(")");
  return type;
}

AppCrashlyticsService::AppCrashlyticsService(std::shared_ptr<CrashReportingClient> client, bool platformSupported)
    : client_(std::move(client)), platformSupported_(platformSupported) {}

// The static local is built once, on the first call, with the default arguments: no client and an
// unsupported platform. This shared service therefore stays unavailable even after init().
std::shared_ptr<AppCrashlyticsService> AppCrashlyticsService::instance() {
  static const auto shared = std::make_shared<AppCrashlyticsService>();
  return shared;
}

// Masking comes before the cut to 120 characters. Cut first, a ten-digit number starting at
// position 115 would leave five digits that no longer count as long. Missing or blank text gives
// nullopt, which callers take as nothing to send.
std::optional<QString> AppCrashlyticsService::safeText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString value = text->trimmed();
  if (value.isEmpty()) return std::nullopt;
  return maskEmails(maskLongNumbers(value)).left(120);
}

// Rethrows the pointer to learn the type. The specific exceptions come before std::exception
// because the first matching clause wins. Messages and details are dropped; a null pointer or a
// thrown object of another type becomes "Object".
CrashReportError AppCrashlyticsService::safeError(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const AppException& e) {
    return {QStringLiteral("AppException"), e.code()};
  } catch (const BackendException& e) {
    return {QStringLiteral("FirebaseException"), e.code()};
  } catch (const PlatformException& e) {
    return {QStringLiteral("PlatformException"), e.code()};
  } catch (const std::exception& e) {
    return {typeNameOf(typeid(e)), std::nullopt};
  } catch (...) {
  }
  return {QStringLiteral("Object"), std::nullopt};
}

QCoro::Task<void> AppCrashlyticsService::init() {
  // The flag is set before anything else, so a second call returns without changing available_.
  if (initStarted_) co_return;
  initStarted_ = true;
  if (!platformSupported_) {
    available_ = false;
    qDebug().noquote() << "Crashlytics disabled: unsupported platform.";
    co_return;
  }
  available_ = client_ != nullptr;
}

// The choice is remembered even when no client can be told, and isLive() reads it from then on.
QCoro::Task<void> AppCrashlyticsService::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!available_ || !client_) co_return;
  try {
    co_await client_->setCollectionEnabled(enabled);
  } catch (...) {
    qDebug().noquote() << "Crashlytics enable toggle failed: " + errorText(std::current_exception());
  }
}

QCoro::Task<void> AppCrashlyticsService::recordError(std::exception_ptr error, QString stack, QString reason,
                                                     bool fatal) {
  // The error is reduced before the isLive() test, so the debug log also gets only the type and
  // code.
  const CrashReportError safe = safeError(error);
  if (!isLive()) {
    qDebug().noquote() << "Crashlytics no-op error: " + safe.toString();
    co_return;
  }
  try {
    co_await client_->recordError(safe.type, safe.code, stack, safeText(reason), fatal);
  } catch (...) {
    qDebug().noquote() << "Crashlytics recordError failed: " + errorText(std::current_exception());
  }
}

// Keeps the filtered value in customKeys_ even when the service is not live. A blank value returns
// early and leaves an earlier entry for the key in place.
QCoro::Task<void> AppCrashlyticsService::storeDiagnostic(QString key, QString value) {
  const auto safe = safeText(value);
  if (!safe) co_return;
  customKeys_.insert(key, *safe);
  if (isLive()) co_await setKey(key, *safe);
}

// Callers check isLive() first, since client_ is dereferenced here without a test and a null
// pointer would not be turned into a catchable exception.
QCoro::Task<void> AppCrashlyticsService::setKey(QString key, QString value) {
  const auto safe = safeText(value);
  if (!safe) co_return;
  try {
    co_await client_->setCustomKey(key, *safe);
  } catch (...) {
    qDebug().noquote() << "Crashlytics key failed: " + key + " " + errorText(std::current_exception());
  }
}

QCoro::Task<void> AppCrashlyticsService::setRuntimeDiagnostics(QString appVersion) {
  co_await storeDiagnostic(QStringLiteral("app_version_build"), appVersion);
}

QCoro::Task<void> AppCrashlyticsService::setAuthProcessingStep(QString step) {
  co_await storeDiagnostic(QStringLiteral("auth_processing_step"), step);
}

QCoro::Task<void> AppCrashlyticsService::setCustomKeys(QString businessId, QString businessType, QString platform) {
  // These three keys are only sent, never stored in customKeys_, so without a live client the call
  // has no effect.
  if (!isLive()) co_return;
  co_await setKey(QStringLiteral("business_id"), businessId);
  co_await setKey(QStringLiteral("business_type"), businessType);
  co_await setKey(QStringLiteral("platform"), platform);
}

// A missing id is sent as an empty string, so the client is still called when there is no user.
QCoro::Task<void> AppCrashlyticsService::setUserId(std::optional<QString> userId) {
  if (!isLive()) co_return;
  try {
    co_await client_->setUserIdentifier(userId ? userId->trimmed() : QString());
  } catch (...) {
    qDebug().noquote() << "Crashlytics setUserId failed: " + errorText(std::current_exception());
  }
}

}  // namespace zk
