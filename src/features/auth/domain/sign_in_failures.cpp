/*
 * Turns trouble with the shared server into an AppException and later into the text shown to the
 * user. sentenceFailure stores the unfilled sentence and the address in the exception's details,
 * next to a finished message. signInFailureText reads them back, so the sentence can go through
 * AppUiCopy before the address is put in.
 */
#include "features/auth/domain/sign_in_failures.h"

#include <any>

#include "core/localization/app_ui_copy.h"
#include "platform/backend/remote/remote_http.h"
#include "platform/error_text.h"

namespace zk {

namespace {

struct Sentences {
  const char* atAddress;  // "%1": the address
  const char* withoutAddress;
};

constexpr Sentences kUnreachable{
    "The shared server at %1 cannot be reached. Check this computer's connection to it and try signing in again.",
    "The shared server cannot be reached. Check this computer's connection to it and try signing in again."};
constexpr Sentences kNotServing{
    "The shared server at %1 cannot reach its records just now. Try signing in again in a few minutes.",
    "The shared server cannot reach its records just now. Try signing in again in a few minutes."};
constexpr Sentences kUnconfirmed{
    "The shared server at %1 did not confirm your sign-in. It may or may not have been recorded: please try again.",
    "The shared server did not confirm your sign-in. It may or may not have been recorded: please try again."};

// Without an address the text has no placeholder, so it is returned as it is.
QString filled(const QString& text, const QString& address) {
  return address.isEmpty() ? text : text.arg(address);
}

AppException sentenceFailure(const Sentences& sentences, const QString& code, const QString& address,
                             const QString& cause) {
  SignInSentence kept{QString::fromUtf8(address.isEmpty() ? sentences.withoutAddress : sentences.atAddress), address,
                      cause};
  // Built before kept is moved into the exception below. For the address "office-pc" the message
  // begins "The shared server at office-pc", while kept.text still holds "%1".
  QString message = filled(kept.text, address);
  return AppException(std::move(message), code, std::move(kept));
}

}  // namespace

AppException sharedServerUnreachable(const QString& serverAddress, const QString& cause) {
  return sentenceFailure(kUnreachable, sign_in_failure_code::kServerUnreachable, serverAddress, cause);
}

std::optional<AppException> sharedServerSignInFailure(std::exception_ptr error, const QString& serverAddress) {
  switch (backend::remote::serverTroubleOf(error)) {
    case backend::remote::ServerTrouble::unreachable:
      return sharedServerUnreachable(serverAddress, errorText(error));
    case backend::remote::ServerTrouble::notServing:
      return sentenceFailure(kNotServing, sign_in_failure_code::kServerNotServing, serverAddress, errorText(error));
    case backend::remote::ServerTrouble::unconfirmed:
      return sentenceFailure(kUnconfirmed, sign_in_failure_code::kUnconfirmed, serverAddress, errorText(error));
    case backend::remote::ServerTrouble::none:
      // Not a server problem: the empty result leaves the error to the caller.
      break;
  }
  return std::nullopt;
}

QString signInFailureText(const Failure& failure) {
  // The pointer form of any_cast gives null when the details hold another type or nothing; such
  // failures get their text from code and message.
  if (const auto* sentence = std::any_cast<SignInSentence>(&failure.details))
    return filled(AppUiCopy::active(sentence->text), sentence->serverAddress);
  return AppUiCopy::errorMessage(failure.code, failure.message);
}

}  // namespace zk
