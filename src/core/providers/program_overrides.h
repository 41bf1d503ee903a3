// The program's own wiring of providers whose defaults stand in until the
// local settings store exists: the language choice is kept in it.
#pragma once

#include <vector>

#include "core/localization/language_providers.h"
#include "core/providers/service_providers.h"
#include "core/services/local_storage_language_store.h"

namespace zk {

inline std::vector<Override> programOverrides() {
  return {override(languageStoreProvider, [](Ref& ref) -> std::shared_ptr<LanguageStore> {
    return std::make_shared<LocalStorageLanguageStore>(ref.watch(localStorageServiceProvider));
  })};
}

}  // namespace zk
