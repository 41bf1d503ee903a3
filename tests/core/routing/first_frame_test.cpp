#include <gtest/gtest.h>

#include <QWidget>

#include "app.h"
#include "platform/async/virtual_clock.h"

namespace zk {
namespace {

// A window that never gets a frame (started on another desktop, or never shown) still runs what
// waits for its first frame, once, when the time runs out.
TEST(FirstFrame, WithoutAFrameItRunsOnceWhenTheTimeRunsOut) {
  VirtualClock clock;
  QWidget window;
  int runs = 0;
  runAfterFirstFrame(window, [&] { ++runs; }, std::chrono::milliseconds(500), clock);
  clock.advance(std::chrono::milliseconds(499));
  EXPECT_EQ(runs, 0);
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(runs, 1);
  clock.advance(std::chrono::milliseconds(5000));
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace zk
