// The error of an awaited call that did not finish within its time limit.
#pragma once

#include <QString>

#include <chrono>
#include <stdexcept>

namespace zk {

// Carries a message and the time limit. code() is "deadline-exceeded" for
// code that wants a short name, but this is not one of the coded backend or
// application errors: classifiers recognise it by its type, as a time-out.
class TimeoutException : public std::runtime_error {
 public:
  explicit TimeoutException(std::chrono::milliseconds limit,
                            QString message = QStringLiteral("The operation timed out."))
      : std::runtime_error(
            QStringLiteral("TimeoutException after %1 ms: %2").arg(limit.count()).arg(message).toStdString()),
        limit_(limit),
        message_(std::move(message)) {}

  static QString code() { return QStringLiteral("deadline-exceeded"); }
  const QString& message() const { return message_; }
  std::chrono::milliseconds limit() const { return limit_; }

 private:
  std::chrono::milliseconds limit_;
  QString message_;
};

}  // namespace zk
