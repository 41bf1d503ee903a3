// Shared test helpers: a temporary data folder, a fixed time zone, offscreen widgets.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {

// A fresh folder for one test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

// Sets TZ for the lifetime of the object and restores it afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  QByteArray previous_;
  bool hadPrevious_ = false;
};

// Runs the Qt event loop until pred() holds or the timeout (real time) ends.
// A wait returns as soon as its event happens, so its bound only decides how
// long a failing test hangs: bounds below kEventBoundMs are raised to it, so
// that a machine ten times slower, or two busy cores, still see the event.
inline constexpr int kEventBoundMs = 30'000;
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = kEventBoundMs);

// Runs the Qt event loop for ms of real time: for a screen to settle before a
// grab, or to give something that must not happen the chance to.
void runEventsFor(int ms);

// A program run to its end (killed after two minutes): its exit code, -1 when
// it did not end by itself, and what it wrote to stdout and stderr together.
struct ToolRun {
  int exitCode = -1;
  QString output;
};
ToolRun runTool(const QString& program, const QStringList& args);

}  // namespace zk::test
