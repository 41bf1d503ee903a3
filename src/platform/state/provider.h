// Providers: named recipes for the values the application shares (services,
// repositories, controllers, derived values). A ProviderContainer builds each
// on first read and keeps it; see provider_container.h for the rules.
#pragma once

#include <QString>

#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace zk {

class Ref;
class ProviderContainer;

// KeepAlive: built once, kept until invalidated or the container goes.
// AutoDispose: disposed as soon as nothing watches or listens to it and no
// keep-alive link holds it.
enum class Lifetime { KeepAlive, AutoDispose };

// The untyped part of a provider. A provider's identity is its address, so
// providers are neither copied nor moved: declare them `inline const` at
// namespace scope (or get them from a family).
class ProviderBase {
 public:
  ProviderBase(QString name, Lifetime lifetime) : name_(std::move(name)), lifetime_(lifetime) {}
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;
  virtual ~ProviderBase() = default;

  const QString& name() const { return name_; }
  bool isAutoDispose() const { return lifetime_ == Lifetime::AutoDispose; }

 private:
  friend class ProviderContainer;
  virtual std::any buildValue(Ref& ref) const = 0;
  // Whether two built values are equal; always false for a T without ==.
  virtual bool sameValue(const std::any& a, const std::any& b) const = 0;

  QString name_;
  Lifetime lifetime_;
};

// Gives a T. T is copied out on every read, so services and controllers are
// provided as std::shared_ptr<...>; the builder may return anything that
// converts to T (a shared_ptr to the implementation class, for example):
//
//   inline const Provider<std::shared_ptr<BillingRepository>> billingRepositoryProvider{
//       "billingRepository", [](Ref& ref) {
//         return std::make_shared<BillingRepositoryImpl>(ref.watch(billingServiceProvider));
//       }};
template <typename T>
class Provider : public ProviderBase {
 public:
  using value_type = T;
  using Builder = std::function<T(Ref&)>;

  template <typename F>
    requires std::invocable<F&, Ref&> && std::convertible_to<std::invoke_result_t<F&, Ref&>, T>
  Provider(QString name, F builder, Lifetime lifetime = Lifetime::KeepAlive)
      : ProviderBase(std::move(name), lifetime),
        builder_([fn = std::move(builder)](Ref& ref) -> T { return fn(ref); }) {}

 private:
  std::any buildValue(Ref& ref) const override;  // in provider_container.h
  bool sameValue(const std::any& a, const std::any& b) const override {
    if constexpr (std::equality_comparable<T>) {
      return std::any_cast<const T&>(a) == std::any_cast<const T&>(b);
    } else {
      return false;
    }
  }

  Builder builder_;
};

// Providers keyed by a value: family(key) gives the provider of that key,
// the same object for equal keys. Keys need == (and < when they have it,
// for a faster lookup). The family keeps one small provider object per key
// it has seen; the values themselves follow the family's lifetime.
//
//   inline const ProviderFamily<std::shared_ptr<ReportController>, ReportFilter> reportProvider{
//       "report", [](Ref& ref, const ReportFilter& filter) { ... }, Lifetime::AutoDispose};
//   ref.watch(reportProvider(filter));
template <typename T, typename Key>
class ProviderFamily {
 public:
  using Builder = std::function<T(Ref&, const Key&)>;

  template <typename F>
    requires std::invocable<F&, Ref&, const Key&> &&
                 std::convertible_to<std::invoke_result_t<F&, Ref&, const Key&>, T>
  ProviderFamily(QString name, F builder, Lifetime lifetime = Lifetime::KeepAlive)
      : name_(std::move(name)),
        lifetime_(lifetime),
        builder_([fn = std::move(builder)](Ref& ref, const Key& key) -> T { return fn(ref, key); }) {}
  ProviderFamily(const ProviderFamily&) = delete;
  ProviderFamily& operator=(const ProviderFamily&) = delete;

  const Provider<T>& operator()(const Key& key) const {
    if (const Provider<T>* found = find(key)) return *found;
    auto member = std::make_unique<Provider<T>>(
        name_, [this, key](Ref& ref) -> T { return build(ref, key); }, lifetime_);
    const Provider<T>& result = *member;
    if constexpr (std::totally_ordered<Key>) {
      ordered_.emplace(key, std::move(member));
    } else {
      unordered_.emplace_back(key, std::move(member));
    }
    return result;
  }

  const QString& name() const { return name_; }

 private:
  const Provider<T>* find(const Key& key) const {
    if constexpr (std::totally_ordered<Key>) {
      auto it = ordered_.find(key);
      return it == ordered_.end() ? nullptr : it->second.get();
    } else {
      for (const auto& [k, p] : unordered_)
        if (k == key) return p.get();
      return nullptr;
    }
  }

  T build(Ref& ref, const Key& key) const;  // in provider_container.h

  QString name_;
  Lifetime lifetime_;
  Builder builder_;
  mutable std::map<Key, std::unique_ptr<Provider<T>>> ordered_;
  mutable std::vector<std::pair<Key, std::unique_ptr<Provider<T>>>> unordered_;
};

// A replacement recipe for one provider or one family, given to a container
// at construction (tests, and the program's own wiring of platform services).
struct Override {
  const void* target = nullptr;
  std::any builder;  // std::function<T(Ref&)>, or std::function<T(Ref&, const Key&)> for a family
};

// override(p, value): p gives value (a copy of it on every build).
// override(p, [](Ref& ref) { ... }): p is built by this recipe instead.
template <typename T, typename V>
Override override(const Provider<T>& provider, V&& valueOrBuilder) {
  using Builder = std::function<T(Ref&)>;
  if constexpr (std::invocable<std::decay_t<V>&, Ref&>) {
    return {&provider, Builder([fn = std::forward<V>(valueOrBuilder)](Ref& ref) mutable -> T { return fn(ref); })};
  } else {
    return {&provider, Builder([value = T(std::forward<V>(valueOrBuilder))](Ref&) -> T { return value; })};
  }
}

// override(family, [](Ref& ref, const Key& key) { ... }): every member.
template <typename T, typename Key, typename F>
  requires std::invocable<F&, Ref&, const Key&>
Override override(const ProviderFamily<T, Key>& family, F builder) {
  using Builder = std::function<T(Ref&, const Key&)>;
  return {&family, Builder([fn = std::move(builder)](Ref& ref, const Key& key) -> T { return fn(ref, key); })};
}

}  // namespace zk
