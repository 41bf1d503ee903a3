// The sign-in's own sentences for what the shared server did: it could not be
// reached, it could not reach its records, or it did not confirm a write of
// the sign-in. A sentence names the server by its address when the program
// knows it, as the line under the sign-in button does, and says what the
// sign-in means for the person: a sign-in that may have been recorded is
// simply tried again (it finds its own session), never looked for.
#pragma once

#include <QString>

#include <exception>
#include <optional>

#include "shared/models/app_exception.h"

namespace zk {

namespace sign_in_failure_code {
inline const QString kServerUnreachable = QStringLiteral("shared-server-unreachable");
inline const QString kServerNotServing = QStringLiteral("shared-server-not-serving");
inline const QString kUnconfirmed = QStringLiteral("sign-in-unconfirmed");
}  // namespace sign_in_failure_code

// What such a failure keeps as its details, so that a screen can say its
// sentence in the language it shows: the English text (with "%1" where the
// address goes, when it names one), the address, and the error behind it
// for the log.
struct SignInSentence {
  QString text;
  QString serverAddress;
  QString cause;
};

// The sign-in failure for the shared server at serverAddress (host and port,
// empty when not known) that could not be reached.
AppException sharedServerUnreachable(const QString& serverAddress, const QString& cause = {});

// The sign-in's own failure for an error of the shared server (see
// backend::remote::serverTroubleOf); nothing for any other error.
std::optional<AppException> sharedServerSignInFailure(std::exception_ptr error, const QString& serverAddress);

// The sentence a sign-in screen shows for a failure, in the active copy
// language: the sign-in's own for the shared server, the copy table's for
// any other (AppUiCopy::errorMessage).
QString signInFailureText(const Failure& failure);

}  // namespace zk
