/*
 * Reads configuration values through an in-memory source, one that answers too late and a JSON
 * file. Values travel in two steps: fetch brings them from the source, and activate makes them
 * visible to the getters. Where no active value fits the requested type, a getter falls back to
 * the default and then to a static value such as 0 or an empty string. The fixture keeps hold of
 * the source and the clock that config_ uses, so a test can change either between calls.
 */
#include "platform/backend/remote_config/remote_config.h"

#include <QFile>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include "platform/backend/auth/task_runner.h"
#include "platform/errors.h"
#include "support/test_support.h"

namespace zk {
namespace {

using namespace std::chrono_literals;

// gst_rate is a double with a whole value, which lets the conversion test read it as the integer
// 18.
ValueMap defaults() {
  return ValueMap{{"maintenance_mode_enabled", false},
                  {"maintenance_message", "ZorviKavro is under maintenance. Please try again later."},
                  {"marketplace_enabled", true},
                  {"max_items", 50},
                  {"gst_rate", 18.0}};
}

class RemoteConfigTest : public test::TempDirTest {
 protected:
  // Members are built in this order, and config_ needs source_ at once and now_ through its clock,
  // so it must stay last.
  std::shared_ptr<MemoryRemoteConfigSource> source_ = std::make_shared<MemoryRemoteConfigSource>();
  QDateTime now_ = QDateTime::fromString("2024-05-01T10:00:00Z", Qt::ISODate);
  RemoteConfig config_{source_, [this] { return now_; }};
};

TEST_F(RemoteConfigTest, ReadsFallBackToDefaultsThenToStaticValues) {
  test::runTask(config_.setDefaults(defaults()));
  EXPECT_FALSE(config_.getBool("maintenance_mode_enabled"));
  EXPECT_TRUE(config_.getBool("marketplace_enabled"));
  EXPECT_EQ(config_.getString("maintenance_message"), "ZorviKavro is under maintenance. Please try again later.");
  EXPECT_EQ(config_.getInt("max_items"), 50);
  EXPECT_EQ(config_.getDouble("gst_rate"), 18.0);
  EXPECT_EQ(config_.getString("unknown"), "");
  EXPECT_FALSE(config_.getBool("unknown"));
  EXPECT_EQ(config_.getInt("unknown"), 0);
  EXPECT_EQ(config_.getDouble("unknown"), 0.0);
  EXPECT_EQ(config_.valueSource("max_items"), RemoteConfigValueSource::Default);
  EXPECT_EQ(config_.valueSource("unknown"), RemoteConfigValueSource::Static);
}

TEST_F(RemoteConfigTest, FetchedValuesApplyOnlyOnceActivatedAndConvertByType) {
  test::runTask(config_.setDefaults(defaults()));
  // Numbers and booleans arrive as text here and are converted by the getter that reads them;
  // "TRUE" counts as true despite its case.
  source_->setValues(ValueMap{{"maintenance_mode_enabled", "TRUE"},
                              {"marketplace_enabled", "sometimes"},  // not a boolean: the default stays
                              {"max_items", "75"},
                              {"gst_rate", "12.5"},
                              {"banner", 3}});
  test::runTask(config_.fetch());
  // Fetched but not yet activated, so the default still shows.
  EXPECT_FALSE(config_.getBool("maintenance_mode_enabled"));
  EXPECT_TRUE(test::runTask(config_.activate()));
  EXPECT_TRUE(config_.getBool("maintenance_mode_enabled"));
  EXPECT_TRUE(config_.getBool("marketplace_enabled"));
  EXPECT_EQ(config_.getInt("max_items"), 75);
  EXPECT_EQ(config_.getDouble("gst_rate"), 12.5);
  EXPECT_EQ(config_.getInt("gst_rate"), 18);  // 12.5 is no integer; the default 18.0 is one
  EXPECT_EQ(config_.getString("banner"), "3");
  EXPECT_EQ(config_.valueSource("banner"), RemoteConfigValueSource::Remote);
  // Nothing was fetched since the last activation, so there is nothing to apply and the result is
  // false.
  EXPECT_FALSE(test::runTask(config_.activate()));
}

TEST_F(RemoteConfigTest, MinimumFetchIntervalServesTheLastFetch) {
  // The fetch time-out comes first, then the minimum interval between fetches.
  test::runTask(config_.setConfigSettings({10s, 3600s}));
  source_->setValues(ValueMap{{"k", "one"}});
  EXPECT_TRUE(test::runTask(config_.fetchAndActivate()));
  source_->setValues(ValueMap{{"k", "two"}});
  // 1800 seconds is inside the interval of 3600, so the source is not asked: its count stays at 1
  // and "two" stays unseen.
  now_ = now_.addSecs(1800);
  EXPECT_FALSE(test::runTask(config_.fetchAndActivate()));
  EXPECT_EQ(config_.getString("k"), "one");
  EXPECT_EQ(source_->fetchCount(), 1);
  // Now exactly 3600 seconds after the first fetch, which is enough: the limit itself counts as
  // elapsed.
  now_ = now_.addSecs(1800);
  EXPECT_TRUE(test::runTask(config_.fetchAndActivate()));
  EXPECT_EQ(config_.getString("k"), "two");
}

// Answers after 5 seconds, well past both the 50 ms time-out and the 2 seconds the test waits.
class NeverAnswers : public RemoteConfigSource {
 public:
  QCoro::Task<ValueMap> fetch() override {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(5000);
    co_await qCoro(timer).waitForTimeout();
    co_return ValueMap{{"k", "late"}};
  }
};

TEST_F(RemoteConfigTest, FetchFailsAfterTheTimeOutAndKeepsTheValues) {
  RemoteConfig slow(std::make_shared<NeverAnswers>());
  test::runTask(slow.setDefaults(ValueMap{{"k", "default"}}));
  test::runTask(slow.setConfigSettings({50ms, 0s}));
  try {
    // Without a working time-out, runTask would give up after 2000 ms with a runtime_error, which
    // the catch below does not take, so the two cannot be confused.
    test::runTask(slow.fetchAndActivate(), 2000);
    FAIL() << "no time-out";
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), "deadline-exceeded");
    EXPECT_EQ(e.component(), "firebase_remote_config");
  }
  EXPECT_EQ(slow.getString("k"), "default");
}

TEST_F(RemoteConfigTest, JsonFileSource) {
  const QString file = this->file("remote_config.json");
  JsonFileRemoteConfigSource source(file);
  // A file that does not exist gives an empty map, not an error.
  EXPECT_TRUE(test::runTask(source.fetch()).isEmpty());
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(R"({"analytics_enabled": false, "max_items": 20, "ratio": 0.5, "message": "Hello"})");
  out.close();
  const ValueMap values = test::runTask(source.fetch());
  // JSON types are kept: 20 stays an integer and 0.5 a double.
  EXPECT_EQ(values["analytics_enabled"], Value(false));
  EXPECT_EQ(values["max_items"], Value(20));
  EXPECT_EQ(values["ratio"], Value(0.5));
  EXPECT_EQ(values["message"], Value("Hello"));

  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write("[1, 2]");
  out.close();
  // The text is valid JSON, but an array has no keys to read values from.
  EXPECT_THROW(test::runTask(source.fetch()), BackendException);
}

}  // namespace
}  // namespace zk
