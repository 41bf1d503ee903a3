// The compact binary form in which the box store keeps its values (CBOR). It
// keeps what a Value is: integers apart from doubles, map key order, bytes,
// timestamps with their microseconds and date-times with their UTC or local
// time zone kind.
#pragma once

#include <QByteArray>

#include "platform/value/value.h"

namespace zk::localdb {

QByteArray encodeValue(const Value& value);
// Throws LocalDbException("corrupt-value") for bytes that encodeValue did not write.
Value decodeValue(const QByteArray& bytes);

}  // namespace zk::localdb
