// Any stored value as text, for readers that accept "any value turned into
// text": text stays text, numbers and booleans are written out, null is
// absent.
#pragma once

#include <QString>

#include <optional>

#include "platform/value/value.h"

namespace zk {

std::optional<QString> valueText(const Value& value);

}  // namespace zk
