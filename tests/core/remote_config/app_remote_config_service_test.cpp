/*
 * Checks how remote configuration values are combined with the built-in defaults. A service
 * without a client answers from the defaults alone; with one, a fetched value wins, while missing
 * keys and empty texts fall back to the defaults table.
 */
#include "core/remote_config/app_remote_config_service.h"

#include <gtest/gtest.h>

#include "platform/async/task_probe.h"
#include "platform/backend/remote_config/remote_config.h"

namespace zk {
namespace {

TEST(AppRemoteConfigServiceTest, WithoutAPlatformClientEveryReadIsItsDefault) {
  AppRemoteConfigService service(nullptr);
  // Both calls must finish without an exception although there is no client to work with.
  blockingWait(service.init());
  blockingWait(service.fetchAndActivate());
  EXPECT_FALSE(service.isAvailable());
  EXPECT_EQ(service.getFeatureFlags(), FeatureFlags{});
  const auto control = service.getAppControlConfig();
  EXPECT_FALSE(control.maintenanceModeEnabled);
  EXPECT_FALSE(control.forceUpdateEnabled);
  EXPECT_EQ(control.minimumWindowsVersion, "1.0.0");
  EXPECT_EQ(control.minimumAndroidVersion, "1.0.0");
  EXPECT_EQ(control.maintenanceMessage, "ZorviKavro is under maintenance. Please try again later.");
  EXPECT_EQ(service.getString("unknown_key"), "");
  EXPECT_FALSE(service.getBool("unknown_key"));
}

TEST(AppRemoteConfigServiceTest, RemoteValuesWinAndEmptyTextsFallBack) {
  auto source = std::make_shared<MemoryRemoteConfigSource>(
      ValueMap{{"maintenance_message", ""}, {"analytics_enabled", false}, {"force_update_message", "Go"}});
  int clients = 0;
  AppRemoteConfigService service([&] {
    ++clients;
    return std::make_shared<RemoteConfig>(source);
  });
  blockingWait(service.init());
  // The second init must reuse the first client, which the factory's counter proves.
  blockingWait(service.init());
  EXPECT_EQ(clients, 1);
  blockingWait(service.fetchAndActivate());
  EXPECT_TRUE(service.isAvailable());
  EXPECT_EQ(service.getString("maintenance_message"), "ZorviKavro is under maintenance. Please try again later.");
  EXPECT_EQ(service.getString("force_update_message"), "Go");
  // A remote false is a real value and beats the default, while crashlytics, absent from the
  // source, keeps its default of true.
  EXPECT_FALSE(service.getFeatureFlags().analyticsEnabled);
  EXPECT_TRUE(service.getFeatureFlags().crashlyticsEnabled);
}

TEST(AppRemoteConfigServiceTest, DefaultsTableHasEveryKey) {
  // Adding or removing a default means changing this count.
  EXPECT_EQ(RemoteConfigDefaults::all().size(), 12);
  EXPECT_EQ(RemoteConfigDefaults::valueFor("thermal_print_enabled"), Value(true));
  // The table reports an unknown key as nullopt, whereas getString above turns it into an empty
  // text.
  EXPECT_EQ(RemoteConfigDefaults::valueFor("nope"), std::nullopt);
}

}  // namespace
}  // namespace zk
