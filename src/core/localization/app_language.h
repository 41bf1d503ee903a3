// The language the user chose: English, Hindi or whatever the system uses.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zk {

class AppLanguage {
 public:
  // In the order the language settings screen lists them.
  enum Value { system, english, hindi };

  constexpr AppLanguage(Value value = system) : value_(value) {}  // NOLINT: implicit on purpose
  constexpr operator Value() const { return value_; }             // NOLINT: switch and compare

  static constexpr std::array<Value, 3> values() { return {system, english, hindi}; }

  // The stored form: "system", "en" or "hi".
  QString code() const;
  // The language's English name.
  QString label() const;
  // The language's name in its own script.
  QString nativeLabel() const;
  // "AppLanguage.system", "AppLanguage.english" or "AppLanguage.hindi".
  QString toString() const;

  // Trimmed and lower-cased: "en" and "hi" name a language; anything else, an empty
  // text or no text at all means the system language.
  static AppLanguage fromCode(const std::optional<QString>& code);

 private:
  Value value_;
};

}  // namespace zk
