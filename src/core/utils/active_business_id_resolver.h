// Which business the settings open when the session and the user document
// disagree: the user document's stored "activeBusinessId" wins when it is
// not blank, else the session's business id; both trimmed.
#pragma once

#include <QString>

#include <optional>

#include "platform/value/value.h"

namespace zk {

std::optional<QString> resolveActiveBusinessId(const QString& sessionBusinessId,
                                               const Value& storedActiveBusinessId);

}  // namespace zk
