/*
 * Rethrows a captured exception to recover its type, then logs its text, if it has one, under the
 * caller's label.
 */
#include "platform/async/fire_and_forget.h"

namespace zk::detail {

void logDetachedFailure(const QString& what, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qWarning().noquote() << what << "failed:" << e.what();
  } catch (...) {
    qWarning().noquote() << what << "failed with a non-standard exception";
  }
}

}  // namespace zk::detail
