// Turns whatever a service threw into the failure a controller keeps.
#pragma once

#include <QString>

#include <exception>

#include "shared/models/app_exception.h"

namespace zk {

class ErrorHandler {
 public:
  // Never throws. Controllers call it from `catch (...)` with
  // std::current_exception(); a null pointer counts as an unknown error.
  static Failure handle(std::exception_ptr error) noexcept;
  // A failure is passed through unchanged.
  static Failure handle(const Failure& failure) noexcept;
  static Failure handle(const std::exception& error) noexcept;

  static const QString& missingIndexMessage();
  static const QString& unknownErrorMessage();

 private:
  static bool isMissingFirestoreIndex(const QString& code, const QString& message);
};

}  // namespace zk
