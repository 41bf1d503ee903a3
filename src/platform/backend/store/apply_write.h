// What a write makes of a stored document: the merged, updated or replaced
// data with its field transforms applied, ready to store.
#pragma once

#include "platform/backend/document_store.h"

namespace zk::backend::store {

// Refuses, before anything walks it, incoming data that cannot fit the
// nesting limit once written ("invalid-argument").
void checkIncomingDepth(const WriteOp& op);

// The document after op, from the stored one (nullptr when missing); throws
// "not-found" for an update of a missing document and "invalid-argument" for
// misplaced transforms. now is the commit's server time.
ValueMap applyWrite(const WriteOp& op, const ValueMap* old, const Timestamp& now);

}  // namespace zk::backend::store
