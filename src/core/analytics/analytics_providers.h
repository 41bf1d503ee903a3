/*
 * Exposes the process-wide analytics service as a provider, so each container hands out the same
 * instance.
 */
#pragma once

#include "core/analytics/app_analytics_service.h"
#include "platform/state/provider_container.h"

namespace zk {

inline const Provider<std::shared_ptr<AppAnalyticsService>> analyticsServiceProvider{
    QStringLiteral("analyticsService"), [](Ref&) { return AppAnalyticsService::instance(); }};

}  // namespace zk
