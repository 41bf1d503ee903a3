// The change channel's outage in the server's log: a line at once, then one a
// minute at most while it lasts, and one when it is back.
#include <QStringList>

#include <gtest/gtest.h>

#include "platform/async/virtual_clock.h"
#include "server/store/outage_log.h"

namespace zk::server {
namespace {

QStringList* captured = nullptr;

class CapturedLog {
 public:
  CapturedLog() {
    captured = &lines;
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { *captured << m; });
  }
  ~CapturedLog() {
    qInstallMessageHandler(previous_);
    captured = nullptr;
  }
  QStringList lines;

 private:
  QtMessageHandler previous_;
};

TEST(OutageLogTest, AnOutageOfTwoAndAHalfMinutesTakesFourLines) {
  VirtualClock clock;
  OutageLog log(QStringLiteral("Document database"), QStringLiteral("the change channel"), clock);
  CapturedLog logged;
  log.failed();
  ASSERT_EQ(logged.lines, QStringList{"Document database: the change channel was lost; reconnecting."});
  // A reconnection fails every half second for two and a half minutes.
  for (int attempt = 1; attempt <= 300; ++attempt) {
    clock.advance(std::chrono::milliseconds(500));
    log.failed();
  }
  log.recovered();
  EXPECT_EQ(logged.lines,
            (QStringList{"Document database: the change channel was lost; reconnecting.",
                         "Document database: the change channel is still lost after 60 s (120 failed reconnections "
                         "since the last line).",
                         "Document database: the change channel is still lost after 120 s (120 failed reconnections "
                         "since the last line).",
                         "Document database: the change channel is back after 150 s."}));
  EXPECT_FALSE(log.lasting());

  // The next outage is told at once again; a return without one says nothing.
  logged.lines.clear();
  log.recovered();
  clock.advance(std::chrono::seconds(5));
  log.failed();
  EXPECT_EQ(logged.lines, QStringList{"Document database: the change channel was lost; reconnecting."});
}

}  // namespace
}  // namespace zk::server
