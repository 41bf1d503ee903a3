// The share sheet the bill screens send images through; tests replace it
// with a recorder.
#pragma once

#include <memory>

#include "core/services/whatsapp_share_service.h"
#include "platform/state/provider_container.h"

namespace zk {

inline const Provider<std::shared_ptr<WhatsappShareService>> billShareServiceProvider{
    QStringLiteral("billShareService"), [](Ref&) { return std::make_shared<WhatsappShareService>(); }};

}  // namespace zk
