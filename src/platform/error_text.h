// The diagnostic text of any thrown object, for logs.
#pragma once

#include <QString>

#include <exception>

namespace zk {

inline QString errorText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}

}  // namespace zk
