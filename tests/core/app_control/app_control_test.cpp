/*
 * Tests how the app control configuration is parsed, cached, chosen among its sources and turned
 * into a forced update decision. The parsing and update tests work on plain values. The service
 * tests run on an embedded store, local storage in a temporary directory and an in-memory remote
 * source, and the last test replaces the providers by hand-set states to check precedence alone.
 */
#include "core/app_control/app_control_providers.h"

#include <gtest/gtest.h>

#include "core/security/session_test_support.h"
#include "platform/async/task_probe.h"
#include "platform/backend/remote_config/remote_config_source.h"
#include "platform/value/json.h"
#include "support/test_support.h"

namespace zk {
namespace {

TEST(AppControlConfigTest, FlagsTakeBooleansAndOnlyTheTextTrue) {
  struct Case {
    Value stored;
    bool expected;
  };
  // Text matches in any case but is not trimmed, so " true" is false. The number 1 and null are
  // not flags and give this field's default, which is off.
  const Case cases[] = {{Value(true), true}, {Value("TRUE"), true}, {Value("true"), true},
                        {Value("yes"), false}, {Value(" true"), false}, {Value(1), false}, {Value(), false}};
  for (const Case& c : cases) {
    const auto config = AppControlConfig::fromJson(ValueMap{{"maintenanceModeEnabled", c.stored}});
    EXPECT_EQ(config.maintenanceModeEnabled, c.expected) << json::encodeToString(c.stored).toStdString();
  }
  // A number gives the default, which is on for the feature switches.
  EXPECT_TRUE(AppControlConfig::fromJson(ValueMap{{"marketplaceEnabled", 0}}).marketplaceEnabled);
}

TEST(AppControlConfigTest, TextsFallBackAndAnnouncementTypesAreExact) {
  // Blank texts and padded texts are handled differently: the spaces-only message falls back to
  // its default, while "  Update now  " is kept and trimmed. A blank updatedBy has no default text
  // and becomes absent. "Warning" differs from "warning" only in case and still falls back to
  // "info".
  const auto config = AppControlConfig::fromJson(ValueMap{{"maintenanceMessage", "   "},
                                                          {"forceUpdateMessage", "  Update now  "},
                                                          {"announcementType", "Warning"},
                                                          {"minimumWindowsVersion", " "},
                                                          {"updatedBy", "  "}});
  EXPECT_EQ(config.maintenanceMessage, "ZorviKavro is under maintenance. Please try again later.");
  EXPECT_EQ(config.forceUpdateMessage, "Update now");
  EXPECT_EQ(config.announcementType, "info");
  EXPECT_EQ(config.minimumWindowsVersion, "1.0.0");
  EXPECT_EQ(config.updatedBy, std::nullopt);
  EXPECT_EQ(AnnouncementTypes::normalize("warning"), "warning");
}

TEST(AppControlConfigTest, UpdatedAtFromEveryStoredFormIsTheSameMomentAndCachesAsIsoText) {
  const QDateTime moment = QDateTime::fromString("2024-03-05T10:20:30.000Z", Qt::ISODateWithMs);
  // The same moment as a backend timestamp, a date-time and ISO text, the last being the form in
  // which the cache keeps it.
  for (const Value& stored : {Value(Timestamp::fromDateTime(moment)), Value(moment), Value("2024-03-05T10:20:30.000Z")}) {
    const auto config = AppControlConfig::fromJson(ValueMap{{"updatedAt", stored}});
    ASSERT_TRUE(config.updatedAt);
    EXPECT_EQ(*config.updatedAt, moment);
    const Value cached = config.toJson()["updatedAt"];
    ASSERT_TRUE(cached.isString());
    // Compares the whole configuration after a round trip, so a field that toJson left out or
    // changed would show here if it differs from its default.
    EXPECT_EQ(AppControlConfig::fromJson(config.toJson()), config);
  }
  // Unreadable text leaves the time absent and does not fail the read.
  EXPECT_FALSE(AppControlConfig::fromJson(ValueMap{{"updatedAt", "not a date"}}).updatedAt);
}

TEST(ForceUpdateTest, DecisionComparesVersionsAndKeepsOnlyHttpsLinks) {
  AppControlConfig config;
  config.forceUpdateEnabled = true;
  config.minimumWindowsVersion = "1.2.0";
  config.windowsUpdateUrl = "https://apps.example.com/zk";
  // 1.1.9 is below the minimum 1.2.0, so the update is required. The minimum itself is enough, and
  // a version that is unreadable or absent forces nothing.
  auto status = decideForceUpdate(config, QString("1.1.9"));
  EXPECT_TRUE(status.isRequired);
  EXPECT_EQ(status.updateUrl, "https://apps.example.com/zk");
  EXPECT_FALSE(decideForceUpdate(config, QString("1.2.0")).isRequired);
  EXPECT_FALSE(decideForceUpdate(config, QString("garbage")).isRequired);
  EXPECT_FALSE(decideForceUpdate(config, std::nullopt).isRequired);

  // A rejected link takes away only the update action. The update itself stays required, as 1.0.0
  // is still below 1.2.0. The last entry has the right scheme but no host.
  for (const char* unsafe : {"http://apps.example.com/zk", "file:///C:/evil.exe", "javascript:alert(1)", "", "https://"}) {
    config.windowsUpdateUrl = unsafe;
    status = decideForceUpdate(config, QString("1.0.0"));
    EXPECT_TRUE(status.isRequired) << unsafe;
    EXPECT_FALSE(status.hasUpdateAction()) << unsafe;
  }
  // 0.1 is below the minimum too, so only the switch can make this status inactive. The configured
  // message is still carried in it.
  config.forceUpdateEnabled = false;
  EXPECT_EQ(decideForceUpdate(config, QString("0.1")), ForceUpdateStatus::inactive(config.forceUpdateMessage));
}

TEST(ForceUpdateTest, OpenUpdateTargetOpensOnlyHttpsLinks) {
  std::vector<QUrl> opened;
  // Records each link in place of opening it, so the test can count what got through.
  auto opener = [&](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  openUpdateTarget("http://example.com", opener);
  openUpdateTarget("not a link", opener);
  openUpdateTarget("", opener);
  openUpdateTarget("https://example.com/update", opener);
  // The three rejected targets come first, so a size of one together with the address below shows
  // that only the last call reached the opener.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "https://example.com/update");
}

// ---- the service over the embedded backend -----------------------------------------

class AppControlServiceTest : public test::TempDirTest {
 protected:
  // Prepares the remote values and activates them before the service is made. Both are the
  // opposite of the built-in defaults, maintenance on and marketplace off, so a test can tell
  // remote configuration from plain defaults.
  void SetUp() override {
    TempDirTest::SetUp();
    store = test::makeAdminStore(file("backend"));
    storage = std::make_shared<LocalStorageService>(file("docs"));
    remoteSource->setValues(ValueMap{{"maintenance_mode_enabled", true}, {"marketplace_enabled", false}});
    remote = std::make_shared<AppRemoteConfigService>([this] { return std::make_shared<RemoteConfig>(remoteSource); });
    blockingWait(remote->fetchAndActivate());
    service = std::make_shared<AppControlService>(store, storage, remote);
  }

  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<MemoryRemoteConfigSource> remoteSource = std::make_shared<MemoryRemoteConfigSource>();
  std::shared_ptr<AppRemoteConfigService> remote;
  std::shared_ptr<AppControlService> service;
};

TEST_F(AppControlServiceTest, AMissingDocumentFollowsRemoteConfigurationAndWritesNothing) {
  const auto config = blockingWait(service->getConfig());
  EXPECT_TRUE(config.maintenanceModeEnabled);
  EXPECT_FALSE(config.marketplaceEnabled);
  // The fallback is not cached; only a configuration that came from the document may be found here
  // later.
  EXPECT_EQ(storage->readString("appControlConfig"), std::nullopt);
}

TEST_F(AppControlServiceTest, AnExistingDocumentIsCachedAndServesTheNextStart) {
  // The text "false" turns off a switch that is on by default, so the result below cannot come
  // from defaults.
  blockingWait(store->doc(AppControlService::kDocumentPath).set(ValueMap{{"thermalPrintEnabled", "false"}, {"forceUpdateEnabled", true}}));
  const auto config = blockingWait(service->getConfig());
  EXPECT_FALSE(config.thermalPrintEnabled);
  EXPECT_FALSE(config.maintenanceModeEnabled);  // the document, not remote configuration
  ASSERT_TRUE(storage->readString("appControlConfig"));

  // A second service on the same storage plays the next start of the app. With the store offline,
  // the equal configuration has to come from what the first service cached.
  AppControlService nextStart(store, storage, remote);
  store->setOnline(false);
  EXPECT_EQ(blockingWait(nextStart.getCachedOrDefaultConfig()), config);
}

TEST_F(AppControlServiceTest, AnUnreadableCacheFallsBackToRemoteConfiguration) {
  // Text that is not JSON must not surface as an error. Maintenance being on shows that the remote
  // values were used, since the default is off.
  blockingWait(storage->writeString("appControlConfig", QString("{not json")));
  EXPECT_TRUE(blockingWait(service->getCachedOrDefaultConfig()).maintenanceModeEnabled);
}

TEST_F(AppControlServiceTest, TheLiveWatchEmitsTheFallbackFirstThenTheDocument) {
  std::vector<AppControlConfig> seen;
  auto watch = service->watchConfig([&](const AppControlConfig& c) { seen.push_back(c); });
  // Waits for two configurations before the document is written, so the first one seen is the
  // fallback with maintenance on.
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() >= 2; }));
  EXPECT_TRUE(seen[0].maintenanceModeEnabled);
  blockingWait(store->doc(AppControlService::kDocumentPath).set(ValueMap{{"maintenanceModeEnabled", false}}));
  // Looks at the latest configuration and not at a fixed position, so the test does not depend on
  // how many come before the document's.
  ASSERT_TRUE(test::waitUntil([&] { return !seen.back().maintenanceModeEnabled; }));
  EXPECT_TRUE(storage->readString("appControlConfig"));  // the watch writes what it emits
}

// ---- precedence of the effective configuration -------------------------------------

TEST(AppControlPrecedenceTest, TheFirstSourceWithAValueWins) {
  // The three states start without a value, so the first read below gives the default message.
  auto watched = std::make_shared<AsyncState<AppControlConfig>>();
  auto refreshed = std::make_shared<AsyncState<AppControlConfig>>();
  auto cached = std::make_shared<AsyncState<AppControlConfig>>();
  // The services get null dependencies because the configurations under test come from the
  // overridden states.
  auto remote = std::make_shared<AppRemoteConfigService>(nullptr);
  ProviderContainer container({override(app_control_detail::watchedAppControlConfigProvider, watched),
                               override(appControlRefreshProvider, refreshed),
                               override(app_control_detail::cachedAppControlConfigProvider, cached),
                               override(remoteConfigServiceProvider, remote),
                               override(appControlServiceProvider, std::make_shared<AppControlService>(nullptr, nullptr, remote))});
  std::vector<QString> messages;
  auto sub = container.listen(appControlConfigProvider,
                              [&](const AppControlConfig& c) { messages.push_back(c.maintenanceMessage); });
  EXPECT_EQ(container.read(appControlConfigProvider).maintenanceMessage, AppControlConfig::kDefaultMaintenanceMessage);

  auto with = [](const char* message) {
    AppControlConfig c;
    c.maintenanceMessage = message;
    return AsyncValue<AppControlConfig>::data(c);
  };
  // The states are filled from the lowest precedence to the highest, so each one has to take over
  // from the one before: cached, then refreshed, then watched.
  cached->setState(with("cached"));
  EXPECT_EQ(container.read(appControlConfigProvider).maintenanceMessage, "cached");
  refreshed->setState(with("refreshed"));
  EXPECT_EQ(container.read(appControlConfigProvider).maintenanceMessage, "refreshed");
  watched->setState(with("watched"));
  EXPECT_EQ(container.read(appControlConfigProvider).maintenanceMessage, "watched");
  refreshed->setState(with("refreshed again"));  // not consulted while the watch has a value
  EXPECT_EQ(container.read(appControlConfigProvider).maintenanceMessage, "watched");
  // The listener has to agree with the direct reads: the last message it heard is the watched one,
  // not "refreshed again".
  EXPECT_EQ(messages.back(), "watched");

  // The watched configuration sets only its message, so these flags show the defaults passing
  // through to the feature flags.
  const FeatureFlags flags = container.read(featureFlagsProvider);
  EXPECT_TRUE(flags.analyticsEnabled);
  EXPECT_TRUE(flags.crashlyticsEnabled);
}

}  // namespace
}  // namespace zk
