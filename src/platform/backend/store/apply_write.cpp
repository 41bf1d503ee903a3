/*
 * Works out the document a write leaves behind, without touching the stored one. applyWrite
 * branches on the kind of write: a set is built from the incoming data alone, a merge walks the
 * incoming maps into a copy of the stored document, and an update puts each resolved value at its
 * dotted path in such a copy. All three apply field transforms through resolve and end in the form
 * storage keeps. checkIncomingDepth belongs before applyWrite, whose recursive helpers have no
 * depth limit of their own.
 */
#include "platform/backend/store/apply_write.h"

#include <QSet>

#include <algorithm>
#include <limits>

#include "platform/backend/store/value_codec.h"

namespace zk::backend::store {

namespace {

[[noreturn]] void documentTooDeep(const QString& path) {
  throwStoreError(ErrorCode::InvalidArgument,
                  QStringLiteral("The document %1 nests maps and lists deeper than %2 levels.")
                      .arg(path)
                      .arg(kMaxNestingDepth));
}

}  // namespace

// A field transform adds one level of its own (its marker map) and a dotted
// update key adds its segments; the written document is checked exactly.
void checkIncomingDepth(const WriteOp& op) {
  constexpr int allowed = kMaxNestingDepth + 1;
  if (op.kind != WriteOp::Kind::Update) {
    if (nestingDepth(op.data, allowed) > allowed) documentTooDeep(op.path);
    return;
  }
  for (const auto& [key, v] : op.data) {
    // The key "a.b.c" has two dots, so its value lands two maps deeper: a value of depth 3 counts
    // as 5.
    const int extra = static_cast<int>(key.count(QLatin1Char('.')));
    if (extra > allowed || extra + nestingDepth(v, allowed) > allowed) documentTooDeep(op.path);
  }
}

namespace {

// ---- applying writes to a document ---------------------------------------------

bool containsSentinel(const Value& v) {
  // A transform is itself a map, so the value is tested as a whole before its entries are
  // searched.
  if (FieldValue::kindOf(v) != FieldValue::Kind::None) return true;
  if (v.isList()) {
    return std::any_of(v.asList().begin(), v.asList().end(), containsSentinel);
  }
  if (v.isMap()) {
    for (const auto& e : v.asMap()) {
      if (containsSentinel(e.second)) return true;
    }
  }
  return false;
}

// existing is null when nothing is stored at the place. Delete and None never get here, as resolve
// deals with both itself.
Value applyTransform(const Value& sentinel, const Value* existing, const Timestamp& now) {
  const Value& operand = FieldValue::operandOf(sentinel);
  switch (FieldValue::kindOf(sentinel)) {
    case FieldValue::Kind::ServerTimestamp:
      return Value(now);
    case FieldValue::Kind::Increment: {
      // A missing or non-numeric value counts as nothing: text incremented by 5 becomes 5.
      if (!existing || !existing->isNumber()) return operand;
      if (existing->isInt() && operand.isInt()) {
        std::int64_t out = 0;
        // A sum of integers stops at the end of the range instead of wrapping. Only operands of
        // the same sign can overflow, so the operand's sign tells which end was passed.
        if (__builtin_add_overflow(existing->toInt(), operand.toInt(), &out)) {
          out = operand.toInt() > 0 ? std::numeric_limits<std::int64_t>::max()
                                    : std::numeric_limits<std::int64_t>::min();
        }
        return Value(out);
      }
      return Value(existing->toDouble() + operand.toDouble());
    }
    case FieldValue::Kind::ArrayUnion: {
      // Duplicates already stored stay, and new elements are added once: [1, 1, 2] joined with [2,
      // 3, 3] gives [1, 1, 2, 3].
      ValueList out = existing && existing->isList() ? existing->asList() : ValueList{};
      QSet<QByteArray> present;
      // Elements are compared in their stored form, because the incoming ones are not normalized
      // until the whole document is done.
      for (const Value& e : out) present.insert(sortKey(normalizeForStorage(e)));
      for (const Value& e : operand.asList()) {
        if (!present.contains(sortKey(normalizeForStorage(e)))) {
          present.insert(sortKey(normalizeForStorage(e)));
          out.push_back(e);
        }
      }
      return Value(std::move(out));
    }
    case FieldValue::Kind::ArrayRemove: {
      // Every occurrence goes, so [1, 2, 1] without 1 is [2]. A missing or non-list value becomes
      // an empty list.
      ValueList out;
      QSet<QByteArray> removed;
      for (const Value& e : operand.asList()) removed.insert(sortKey(normalizeForStorage(e)));
      if (existing && existing->isList()) {
        for (const Value& e : existing->asList()) {
          if (!removed.contains(sortKey(normalizeForStorage(e)))) out.push_back(e);
        }
      }
      return Value(std::move(out));
    }
    default:
      return Value();
  }
}

ValueMap resolveMap(const ValueMap& incoming, const ValueMap* old, const Timestamp& now, bool allowDelete);

// The value to store for incoming data at a place whose stored value is
// existing: transforms are applied, maps resolved key by key. nullopt: remove.
std::optional<Value> resolve(const Value& incoming, const Value* existing, const Timestamp& now,
                             bool allowDelete) {
  const FieldValue::Kind kind = FieldValue::kindOf(incoming);
  if (kind == FieldValue::Kind::Delete) {
    if (!allowDelete) {
      throwStoreError(ErrorCode::InvalidArgument,
                      QStringLiteral("deleteField can only be used with update and set with merge."));
    }
    // resolveMap answers this by leaving the key out, mergeInto and applyWrite by removing it from
    // their copy.
    return std::nullopt;
  }
  // This has to come before the map case, which would otherwise resolve a transform's marker map
  // key by key as plain data.
  if (kind != FieldValue::Kind::None) return applyTransform(incoming, existing, now);
  if (incoming.isList()) {
    if (containsSentinel(incoming)) {
      throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Field transforms cannot be used inside arrays."));
    }
    return incoming;
  }
  if (incoming.isMap()) {
    // The old map only feeds the transforms; its other keys are not carried over. Updating a,
    // stored as {n: 1, m: 2}, with {n: increment 4} gives {n: 5}.
    const ValueMap* old = existing && existing->isMap() ? &existing->asMap() : nullptr;
    return Value(resolveMap(incoming.asMap(), old, now, allowDelete));
  }
  return incoming;
}

// A map that is no transform itself, resolved key by key.
ValueMap resolveMap(const ValueMap& incoming, const ValueMap* old, const Timestamp& now, bool allowDelete) {
  ValueMap out;
  out.reserve(incoming.size());
  for (const auto& [k, v] : incoming) {
    std::optional<Value> r = resolve(v, old ? old->find(k) : nullptr, now, allowDelete);
    if (r) out.append(k, std::move(*r));  // the keys of a map are distinct
  }
  return out;
}

// Whether the value holds what storage keeps otherwise (normalizeForStorage).
bool needsNormalizing(const Value& v) {
  switch (v.type()) {
    case Value::Type::DateTime: return true;
    case Value::Type::Timestamp: {
      const Timestamp t = v.toTimestamp();
      // True when a round trip through whole microseconds changes the time, as it does for one
      // ending in 1,500 nanoseconds.
      return Timestamp::fromMicros(t.toMicros()) != t;
    }
    case Value::Type::List: return std::any_of(v.asList().begin(), v.asList().end(), needsNormalizing);
    case Value::Type::Map:
      return std::any_of(v.asMap().begin(), v.asMap().end(), [](const auto& e) { return needsNormalizing(e.second); });
    default: return false;
  }
}

// The document as storage keeps it, copied only when something in it changes.
ValueMap forStorage(ValueMap m) {
  const bool changes = std::any_of(m.begin(), m.end(), [](const auto& e) { return needsNormalizing(e.second); });
  if (!changes) return m;  // moved out, not copied
  return normalizeForStorage(m);
}

void mergeInto(ValueMap& target, const ValueMap& incoming, const Timestamp& now) {
  for (const auto& [k, v] : incoming) {
    // An empty incoming map is not merged but replaces what is stored: {a: {}} merged into {a: {x:
    // 1}} leaves {a: {}}.
    if (v.isMap() && !v.asMap().isEmpty() && FieldValue::kindOf(v) == FieldValue::Kind::None) {
      Value& slot = target.ref(k);
      if (!slot.isMap()) slot = Value(ValueMap{});
      mergeInto(slot.asMap(), v.asMap(), now);
      continue;
    }
    std::optional<Value> r = resolve(v, target.find(k), now, true);
    if (r) {
      target.insert(k, std::move(*r));
    } else {
      target.remove(k);
    }
  }
}

// Maps are made on the way down, and any other value in the way is replaced: setting a.b to 1 in
// {a: 5} gives {a: {b: 1}}.
void setAtPath(ValueMap& m, const QStringList& segments, int i, Value v) {
  if (i + 1 == segments.size()) {
    m.insert(segments[i], std::move(v));
    return;
  }
  Value& child = m.ref(segments[i]);
  if (!child.isMap()) child = Value(ValueMap{});
  setAtPath(child.asMap(), segments, i + 1, std::move(v));
}

// Creates nothing on the way, so a missing path leaves the document as it is. A map that loses its
// last key stays behind, empty.
void removeAtPath(ValueMap& m, const QStringList& segments, int i) {
  if (i + 1 == segments.size()) {
    m.remove(segments[i]);
    return;
  }
  Value* child = m.find(segments[i]);
  if (child && child->isMap()) removeAtPath(child->asMap(), segments, i + 1);
}

}  // namespace

ValueMap applyWrite(const WriteOp& op, const ValueMap* old, const Timestamp& now) {
  switch (op.kind) {
    case WriteOp::Kind::Set: {
      if (FieldValue::kindOf(op.data) != FieldValue::Kind::None) {  // a document shaped like a transform
        const Value whole(op.data);
        std::optional<Value> r = resolve(whole, nullptr, now, false);
        return normalizeForStorage(r->asMap());
      }
      // Without the stored document, transforms start from nothing: increment 5 over a stored 10
      // gives 5.
      return forStorage(resolveMap(op.data, nullptr, now, false));
    }
    case WriteOp::Kind::Merge: {
      ValueMap out = old ? *old : ValueMap{};
      mergeInto(out, op.data, now);
      return forStorage(std::move(out));
    }
    case WriteOp::Kind::Update: {
      if (!old) {
        throwStoreError(ErrorCode::NotFound, QStringLiteral("No document to update: %1").arg(op.path));
      }
      ValueMap out = *old;
      for (const auto& [key, v] : op.data) {
        const FieldPath field(key);  // throws for an empty segment
        if (field.isDocumentId()) {
          throwStoreError(ErrorCode::InvalidArgument, QStringLiteral("Invalid field path: %1").arg(key));
        }
        // Looks the value up in the stored document, not in out, so no transform sees what another
        // key of the same update has done.
        std::optional<Value> r = resolve(v, lookupField(*old, field.segments()), now, true);
        if (r) {
          setAtPath(out, field.segments(), 0, std::move(*r));
        } else {
          removeAtPath(out, field.segments(), 0);
        }
      }
      return forStorage(std::move(out));
    }
    case WriteOp::Kind::Delete:
      break;
  }
  return {};
}


}  // namespace zk::backend::store
