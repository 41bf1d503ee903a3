/*
 * Checks what crash reporting and analytics let through: error texts are masked and shortened,
 * errors shrink to type and code, and events keep only known parameters. Debug output is caught
 * with a temporary Qt message handler, and analytics calls land in a recording client. The masking
 * is also compared with regular expressions on fixed and generated texts.
 */
#include <QRegularExpression>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <random>

#include "core/analytics/app_analytics_service.h"
#include "core/crash/app_crashlytics_service.h"
#include "shared/models/app_exception.h"
#include "platform/errors.h"
#include "platform/async/task_probe.h"

namespace zk {
namespace {

// Qt takes a plain function as message handler, which can't carry an object, so the target list is
// reached through this pointer. Null means that messages are dropped.
QStringList* captured = nullptr;
void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (captured) captured->append(message);
}

// Collects Qt log messages for as long as it lives. Only one may exist at a time, because the
// destructor clears the shared pointer.
class DebugLogCapture {
 public:
  DebugLogCapture() {
    // The target is set before the handler is installed, and the destructor goes the other way
    // round, so the handler is never active without a list.
    captured = &lines;
    previous_ = qInstallMessageHandler(capture);
  }
  ~DebugLogCapture() {
    qInstallMessageHandler(previous_);
    captured = nullptr;
  }
  QStringList lines;

 private:
  QtMessageHandler previous_;
};

TEST(AppCrashlyticsServiceTest, OnTheDesktopErrorsGoToTheDebugLogWithoutTheirMessage) {
  DebugLogCapture log;
  AppCrashlyticsService crash;
  blockingWait(crash.init());
  // The second init must add no line: the expected log has the "disabled" notice once.
  blockingWait(crash.init());
  blockingWait(crash.recordError(
      std::make_exception_ptr(AppException("Secret message 9876543210", QStringLiteral("network-offline"))), {},
      "reason"));
  // Neither the message with its number nor the reason appears, only the type and the code.
  EXPECT_EQ(log.lines, (QStringList{"Crashlytics disabled: unsupported platform.",
                                    "Crashlytics no-op error: AppException(network-offline)"}));
  EXPECT_FALSE(crash.isAvailable());
}

TEST(AppCrashlyticsServiceTest, SafeTextHidesLongNumbersAndEmailsAndIsShort) {
  // Ten digits in a row are masked, the nine of the pin are not.
  EXPECT_EQ(AppCrashlyticsService::safeText(QString(" call 9876543210 or mail a.b+c@shop-x.co.in; pin 123456789 ")),
            "call [number] or mail [email]; pin 123456789");
  // Blank text gives no value at all, not an empty string.
  EXPECT_EQ(AppCrashlyticsService::safeText(QString("   ")), std::nullopt);
  EXPECT_EQ(AppCrashlyticsService::safeText(QString(200, 'x'))->size(), 120);
}

// The masks match what the two patterns below replace, on the cases where a hand-written scan
// goes wrong most easily (words that only start or end with digits, addresses that touch, an '@'
// whose domain fails) and on many random texts over the characters that matter.
TEST(AppCrashlyticsServiceTest, SafeTextMasksAsThePatternsDo) {
  const QRegularExpression longNumber(QStringLiteral("\\b\\d{10,}\\b"));
  const QRegularExpression email(QStringLiteral("[\\w.+\\-]+@[\\w\\-]+\\.[\\w.\\-]+"));
  const auto expected = [&](QString value) {
    value = value.trimmed();
    value.replace(longNumber, QStringLiteral("[number]"));
    value.replace(email, QStringLiteral("[email]"));
    return value.left(120);
  };
  QStringList cases{"a1234567890 1234567890b 12345678901_ x-1234567890-y",
                    "a@b@c.d", "a@b.c@d.e", "x@y. x@.y @y.z x@y.z.", "me@shop-x.co.in,you@b.c",
                    "1234567890@mail.com", "a+b@c_d.e-f", QString::fromUtf8("ए1234567890 é@b.c")};
  // The fixed seed yields the same texts in each run, so a failure can be repeated.
  std::mt19937 random(7);
  const QString alphabet = QStringLiteral("a1_.+-@ 9x,");
  for (int n = 0; n < 3000; ++n) {
    QString text;
    const int length = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < length; ++i) text += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
    cases << text;
  }
  for (const QString& text : cases) {
    // Blank texts are left out because safeText returns no value for them, whereas the pattern
    // version returns an empty string.
    if (text.trimmed().isEmpty()) continue;
    EXPECT_EQ(AppCrashlyticsService::safeText(text), expected(text)) << text.toStdString();
  }
}

TEST(AppCrashlyticsServiceTest, ErrorsShrinkToTypeAndCode) {
  // The backend's exception is reported under another type name than its C++ class. An error
  // without a code has no brackets, and a standard exception loses its namespace.
  EXPECT_EQ(AppCrashlyticsService::safeError(std::make_exception_ptr(BackendException("not-found", "m"))).toString(),
            "FirebaseException(not-found)");
  EXPECT_EQ(AppCrashlyticsService::safeError(std::make_exception_ptr(AppException("m"))).toString(), "AppException");
  EXPECT_EQ(AppCrashlyticsService::safeError(std::make_exception_ptr(std::runtime_error("m"))).toString(),
            "runtime_error");
}

TEST(AppCrashlyticsServiceTest, DiagnosticKeysAreKeptEvenWhileUnavailable) {
  AppCrashlyticsService crash;
  // An empty step is not stored, so it leaves no key behind.
  blockingWait(crash.setAuthProcessingStep(""));
  EXPECT_TRUE(crash.customKeys().isEmpty());
  blockingWait(crash.setRuntimeDiagnostics("1.0.0+1"));
  EXPECT_EQ(crash.customKeys().value("app_version_build"), "1.0.0+1");
}

TEST(AnalyticsParametersTest, EventNamesAreNormalised) {
  // Letters are lowered and other characters become underscores one by one, so the final "!"
  // leaves a trailing underscore.
  EXPECT_EQ(AnalyticsParameters::cleanEventName("Invoice-Created!"), "invoice_created_");
  EXPECT_EQ(AnalyticsParameters::cleanEventName(QString(45, 'a')).size(), 40);
  EXPECT_EQ(AnalyticsParameters::cleanEventName("  "), "");
}

TEST(AnalyticsParametersTest, OnlyTheKnownParametersPass) {
  // "tutorial_id" is not among the known names and is dropped, and so is the blank screen name.
  // The category is trimmed, and the number passes as a number.
  const ValueMap clean = AnalyticsParameters::sanitize(
      ValueMap{{"tutorial_id", "t1"}, {"category", "  Retail  "}, {"screen_name", "   "}, {"business_type", 3}});
  EXPECT_EQ(clean, (ValueMap{{"business_type", 3}, {"category", "Retail"}}));
  EXPECT_EQ(AnalyticsParameters::cleanText(QString(100, 'p'))->size(), 80);
  EXPECT_TRUE(AnalyticsParameters::sanitize(std::nullopt).isEmpty());
}

// Records events only. The other calls finish at once without effect, so a test sees exactly what
// the service would have sent.
class RecordingAnalytics : public AnalyticsClient {
 public:
  std::vector<std::pair<QString, std::optional<ValueMap>>> events;
  QCoro::Task<void> setCollectionEnabled(bool) override { co_return; }
  QCoro::Task<void> logEvent(QString name, std::optional<ValueMap> parameters) override {
    events.emplace_back(name, parameters);
    co_return;
  }
  QCoro::Task<void> logScreenView(QString) override { co_return; }
  QCoro::Task<void> setUserId(std::optional<QString>) override { co_return; }
  QCoro::Task<void> setUserProperty(QString, std::optional<QString>) override { co_return; }
};

TEST(AppAnalyticsServiceTest, WhatLeavesTheDeviceIsScrubbedAndNothingWhileSwitchedOff) {
  auto client = std::make_shared<RecordingAnalytics>();
  AppAnalyticsService analytics(client, true);
  blockingWait(analytics.logEvent("early"));  // not initialised: not live
  blockingWait(analytics.init());
  blockingWait(analytics.logEvent("Invoice-Created!", ValueMap{{"tutorial_id", "t1"}}));
  blockingWait(analytics.setEnabled(false));
  blockingWait(analytics.logEvent("ignored"));
  // Of three logged events only the middle one arrives: the first came before init, the last after
  // switching off.
  ASSERT_EQ(client->events.size(), 1u);
  EXPECT_EQ(client->events[0].first, "invoice_created_");
  // The only parameter was filtered out, and the client then gets no map at all, not an empty one.
  EXPECT_EQ(client->events[0].second, std::nullopt);

  // Built without a client, the service accepts init but stays unavailable.
  AppAnalyticsService desktop;
  blockingWait(desktop.init());
  EXPECT_FALSE(desktop.isAvailable());
}

}  // namespace
}  // namespace zk
