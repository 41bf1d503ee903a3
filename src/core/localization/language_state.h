// What the language controller publishes.
#pragma once

#include <optional>

#include "core/localization/app_language.h"
#include "shared/models/app_exception.h"

namespace zk {

struct LanguageState {
  // The language in effect.
  AppLanguage language = AppLanguage::system;
  // The saved choice is being read.
  bool isLoading = false;
  // A new choice is being written.
  bool isSaving = false;
  // The last failure of a load or a save.
  std::optional<Failure> error;
};

}  // namespace zk
