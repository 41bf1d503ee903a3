/*
 * Checks the device snapshot, the stored device id, the location flow, and the permission and
 * background-task entry points against literal inputs or small fakes. Coroutine results are driven
 * to their end with blockingWait, so each test reads as a plain sequence. The location test steers
 * a single service through its outcomes by changing the fields of a fake platform between calls,
 * so the order of those changes is part of the test. The device id test relies on two readers
 * sharing one temporary folder.
 */
#include <gtest/gtest.h>

#include "core/background/background_sync_service.h"
#include "core/permissions/permission_service.h"
#include "core/platform/device_info_service.h"
#include "core/services/auto_location_service.h"
#include "platform/async/task_probe.h"
#include "platform/async/timeout_exception.h"
#include "shared/models/app_exception.h"
#include "support/test_support.h"

namespace zk {
namespace {

TEST(DeviceInfoServiceTest, SnapshotFromThePlatformValues) {
  // The id comes from the second value here and loses only its outer whitespace, so the inner
  // newline and double spaces survive. The name also has each inner run of whitespace reduced to
  // one space, which turns the same text into "SHOP PC 01".
  const auto s = DeviceInfoService::buildSnapshot({"1.4.2", "37"}, {"", "  SHOP\n  PC  01 "});
  EXPECT_EQ(s.deviceId, "SHOP\n  PC  01");
  EXPECT_EQ(s.deviceName, "SHOP PC 01");
  EXPECT_EQ(s.deviceType, "windows");
  // The kind stays one of the two the sessions accept; the platform says the real system.
  EXPECT_EQ(s.platform, thisMachine().platform);
  // The version and the build number are joined with a plus sign.
  EXPECT_EQ(s.appVersion, "1.4.2+37");
  // Without a computer name the device is named after what this machine is.
  EXPECT_EQ(DeviceInfoService::buildSnapshot({"1", "1"}, {" id ", ""}).deviceName, thisMachine().system + " Device");
#if defined(Q_OS_WIN)
  EXPECT_EQ(thisMachine().system, "Windows");
  EXPECT_EQ(thisMachine().platform, "windows");
#elif defined(Q_OS_LINUX)
  EXPECT_EQ(thisMachine().system, "Linux");
  EXPECT_EQ(thisMachine().platform, "linux");
#endif
  EXPECT_FALSE(thisMachine().product.isEmpty());
  try {
    // Blank text counts as missing, so two blanks leave nothing to build an id from. FAIL() is
    // reached only if no exception came.
    DeviceInfoService::buildSnapshot({"1", "1"}, {" ", " "});
    FAIL();
  } catch (const AppException& e) {
    EXPECT_EQ(e.code(), "device-id-unavailable");
  }
}

TEST(DeviceInfoServiceTest, PlatformNamesBetweenKernelStoredNameAndSystem) {
  const struct {
    const char* kernel;
    const char* platform;
    // "winnt" and "darwin" are renamed, while " FreeBSD " is only trimmed and lowercased. The
    // system name then capitalises just the first letter, hence "Freebsd".
    const char* system;
  } cases[] = {{"winnt", "windows", "Windows"}, {"linux", "linux", "Linux"}, {"darwin", "macos", "macOS"},
               {" FreeBSD ", "freebsd", "Freebsd"}};
  for (const auto& c : cases) {
    EXPECT_EQ(platformOfKernel(c.kernel), c.platform) << c.kernel;
    EXPECT_EQ(systemOfPlatform(c.platform), c.system) << c.platform;
  }
  // Sessions stored before the platform was recorded truly, or without one, are Windows.
  EXPECT_EQ(systemOfPlatform(""), "Windows");
  EXPECT_EQ(systemOfPlatform(" Windows "), "Windows");
  EXPECT_EQ(systemOfPlatform("android"), "Android");
}

class DeviceIdTest : public test::TempDirTest {};

TEST_F(DeviceIdTest, TheDeviceIdIsMadeOnceAndKept) {
  LocalDeviceInfoReader first(path());
  const QString id = blockingWait(first.deviceInfo()).deviceId;
  EXPECT_FALSE(id.isEmpty());
  // The second reader has no link to the first except the folder, so an equal id must have been
  // read back from there.
  LocalDeviceInfoReader again(path());
  EXPECT_EQ(blockingWait(again.deviceInfo()).deviceId, id);
  EXPECT_EQ(blockingWait(again.packageInfo()).version, ZK_VERSION);
}

class FakeLocation : public LocationPlatform {
 public:
  bool enabled = true;
  LocationPermission check = LocationPermission::whileInUse;
  LocationPermission request = LocationPermission::denied;
  bool timesOut = false;
  std::optional<AutoLocationCoordinates> last;
  int currentReads = 0;
  QCoro::Task<bool> isLocationServiceEnabled() override { co_return enabled; }
  QCoro::Task<LocationPermission> checkPermission() override { co_return check; }
  QCoro::Task<LocationPermission> requestPermission() override { co_return request; }
  QCoro::Task<AutoLocationCoordinates> getCurrentPosition(std::chrono::milliseconds limit) override {
    ++currentReads;
    // A throw inside a coroutine is kept in its task and comes out where the task is awaited, as a
    // real time limit would.
    if (timesOut) throw TimeoutException(limit);
    co_return AutoLocationCoordinates{12.9, 77.6};
  }
  QCoro::Task<std::optional<AutoLocationCoordinates>> getLastKnownPosition() override {
    auto copy = last;
    co_return copy;
  }
};

TEST(AutoLocationServiceTest, ResultsForEachPlatformAnswer) {
  auto platform = std::make_shared<FakeLocation>();
  AutoLocationService service(platform);
  EXPECT_EQ(blockingWait(service.detectCurrentLocation()).status, AutoLocationStatus::unsupportedReverseGeocoding);

  platform->timesOut = true;
  auto result = blockingWait(service.detectCurrentLocation());
  EXPECT_EQ(result.status, AutoLocationStatus::timeout);
  EXPECT_EQ(result.message,
            "Could not detect location in time. Please verify Windows Location settings or enter address manually.");
  // The current read still times out, but the last known position now takes its place and the flow
  // goes on.
  platform->last = AutoLocationCoordinates{1, 2};
  EXPECT_EQ(blockingWait(service.detectCurrentLocation()).status, AutoLocationStatus::unsupportedReverseGeocoding);

  platform->timesOut = false;
  // A denied check leads to a request, and the request's answer decides.
  platform->check = LocationPermission::denied;
  platform->request = LocationPermission::always;  // granted at the request
  result = blockingWait(service.detectCurrentLocation());
  EXPECT_EQ(result.status, AutoLocationStatus::unsupportedReverseGeocoding);
  EXPECT_FALSE(result.address);

  platform->request = LocationPermission::deniedForever;
  EXPECT_EQ(blockingWait(service.detectCurrentLocation()).status, AutoLocationStatus::permissionDeniedForever);
  // The permission answers are still refusals, so this result shows that the service switch is
  // looked at first.
  platform->enabled = false;
  EXPECT_EQ(blockingWait(service.detectCurrentLocation()).status, AutoLocationStatus::serviceDisabled);
}

TEST(PlatformServicesTest, PermissionsAreGrantedAndTheDispatcherKnowsFiveTasks) {
  PermissionController permissions(std::make_shared<PermissionService>());
  EXPECT_EQ(blockingWait(permissions.notificationStatus()), PermissionStatus::granted);
  EXPECT_EQ(blockingWait(permissions.requestLegacyStorage()), PermissionStatus::granted);

  int initialised = 0;
  auto init = [&]() -> QCoro::Task<void> {
    ++initialised;
    co_return;
  };
  BackgroundTaskEnvironment environment{init, init, init};
  EXPECT_TRUE(blockingWait(runBackgroundTask("zorvikavro.session_validation", environment)));
  EXPECT_FALSE(blockingWait(runBackgroundTask("zorvikavro.unknown", environment)));
  // Three initialisers in each of two runs make 6: the unknown name is turned down only after the
  // environment was initialised.
  EXPECT_EQ(initialised, 6);
}

}  // namespace
}  // namespace zk
