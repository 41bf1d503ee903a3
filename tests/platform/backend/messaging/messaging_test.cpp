/*
 * Checks that embedded messaging can be initialised yet reports no support, has no token and
 * delivers nothing to its handler.
 */
#include "platform/backend/messaging/messaging.h"

#include <gtest/gtest.h>

#include "platform/backend/auth/task_runner.h"

namespace zk {
namespace {

TEST(EmbeddedMessagingTest, InitialisesButHasNoTokenAndReceivesNothing) {
  EmbeddedMessaging messaging;
  EXPECT_FALSE(messaging.isInitialized());
  int received = 0;
  messaging.initialize([&](RemoteMessage) -> QCoro::Task<void> {
    ++received;
    co_return;
  });
  EXPECT_TRUE(messaging.isInitialized());
  EXPECT_FALSE(messaging.isSupported());
  EXPECT_FALSE(test::runTask(messaging.getToken()).has_value());
  // Lets the event loop run first, so a queued delivery would be counted.
  test::runEventsFor(20);
  EXPECT_EQ(received, 0);
}

}  // namespace
}  // namespace zk
