// The application's one exception type and the failure a controller keeps.
#pragma once

#include <QString>

#include <any>
#include <optional>
#include <stdexcept>

namespace zk {

class AppException : public std::runtime_error {
 public:
  explicit AppException(QString message, std::optional<QString> code = std::nullopt,
                        std::any details = {}, QString stackTrace = {})
      : std::runtime_error(textFor(message, code).toStdString()),
        message_(std::move(message)),
        code_(std::move(code)),
        details_(std::move(details)),
        stackTrace_(std::move(stackTrace)) {}

  // A sentence that can be shown to the user.
  const QString& message() const { return message_; }
  // A short kebab-case code such as "business-not-found".
  const std::optional<QString>& code() const { return code_; }
  QString codeOr(const QString& fallback = {}) const { return code_.value_or(fallback); }
  const std::any& details() const { return details_; }
  const QString& stackTrace() const { return stackTrace_; }

  // "AppException(code): message", or "AppException: message" without a code.
  QString toString() const { return textFor(message_, code_); }

 private:
  static QString textFor(const QString& message, const std::optional<QString>& code) {
    return code ? QStringLiteral("AppException(%1): %2").arg(*code, message)
                : QStringLiteral("AppException: ") + message;
  }

  QString message_;
  std::optional<QString> code_;
  std::any details_;
  QString stackTrace_;
};

// What a controller keeps in its state and a screen shows.
struct Failure {
  QString message;
  std::optional<QString> code;
  std::any details;
};

}  // namespace zk
