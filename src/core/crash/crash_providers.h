/*
 * Exposes the one shared AppCrashlyticsService through the provider container, so its readers get
 * the same object.
 */
#pragma once

#include "core/crash/app_crashlytics_service.h"
#include "platform/state/provider_container.h"

namespace zk {

inline const Provider<std::shared_ptr<AppCrashlyticsService>> crashlyticsServiceProvider{
    QStringLiteral("crashlyticsService"), [](Ref&) { return AppCrashlyticsService::instance(); }};

}  // namespace zk
