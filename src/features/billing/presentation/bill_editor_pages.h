// The bill editor's page: "createBill" ("/billing/create", query "draftId").
#pragma once

namespace zk {

class PageRegistry;
class ProviderContainer;

void registerBillEditorPages(PageRegistry& registry, ProviderContainer& container);

}  // namespace zk
