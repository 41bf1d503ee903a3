// The account side of the settings area: security, account deletion,
// appearance, language, notifications, sync and the hub.
#pragma once

namespace zk {

class PageRegistry;
class ProviderContainer;

void registerAccountSettingsPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
