// Exceptions raised by the platform layers (the backend and the native
// channels). Feature code turns them into failures through the error handler.
#pragma once

#include <QString>

#include <any>
#include <stdexcept>

namespace zk {

// An error of the backend platform: a code such as "not-found" or
// "permission-denied", an optional message, and the component that raised it
// ("cloud_firestore", "firebase_auth", "firebase_storage", "cloud_functions",
// "firebase_remote_config").
class BackendException : public std::runtime_error {
 public:
  BackendException(QString code, QString message, QString component = QStringLiteral("cloud_firestore"))
      : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()),
        code_(std::move(code)),
        message_(std::move(message)),
        component_(std::move(component)) {}

  const QString& code() const { return code_; }
  // Empty when the platform gave no message.
  const QString& message() const { return message_; }
  const QString& component() const { return component_; }

 private:
  QString code_;
  QString message_;
  QString component_;
};

// An error from a native channel (printers, device services): a code, an
// optional message and optional details.
class PlatformException : public std::runtime_error {
 public:
  PlatformException(QString code, QString message = {}, std::any details = {})
      : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()),
        code_(std::move(code)),
        message_(std::move(message)),
        details_(std::move(details)) {}

  const QString& code() const { return code_; }
  const QString& message() const { return message_; }
  const std::any& details() const { return details_; }

 private:
  QString code_;
  QString message_;
  std::any details_;
};

}  // namespace zk
