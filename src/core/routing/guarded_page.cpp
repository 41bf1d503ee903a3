/*
 * Runs the builder and, whatever it throws, hands the exception to ErrorHandler, then logs and
 * shows the message that comes back, so the caller gets a widget either way.
 */
#include "core/routing/guarded_page.h"

#include <QDebug>

#include <exception>

#include "core/errors/error_handler.h"
#include "core/widgets/app_empty_state.h"

namespace zk {

QWidget* guardedPage(const QString& what, const std::function<QWidget*()>& build) {
  std::exception_ptr failure;
  try {
    return build();
  } catch (...) {
    failure = std::current_exception();
  }
  const Failure shown = ErrorHandler::handle(failure);
  qWarning().noquote() << what + QStringLiteral(" could not be built:") << shown.message;
  return new AppErrorView(shown.message);
}

}  // namespace zk
