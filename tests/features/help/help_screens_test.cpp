/*
 * Checks the help hub and the about screen by clicking their real buttons and reading back labels,
 * snack bars and the links handed to the fake launcher. The plain tests at the top need no backend
 * and cover the time and status formats and the sort control. The others run on the shared
 * fixture, where a test sets the network switch or the launcher's answers first, clicks, and then
 * waits for the widget that shows the outcome. Waiting matters for tickets and messages, because
 * their results arrive through the event loop.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "core/connectivity/connectivity_platform.h"
#include "core/connectivity/connectivity_providers.h"
#include "core/platform/firebase_service.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/service_providers.h"
#include "core/routing/app_router.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "features/about/presentation/screens/about_screen.h"
#include "features/help/presentation/help_pages.h"
#include "features/help/presentation/screens/help_support_screen.h"
#include "core/widgets/help_widgets.h"
#include "platform/async/task_probe.h"
#include "platform/routing/router.h"
#include "features/help/help_screen_fixture.h"
#include "support/fake_link_launcher.h"
#include "support/menu_button_look.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

using test::HelpScreenTest;

TEST(HelpFormats, RelativeTimesAndStatusChips) {
  // A fixed "now" keeps the results independent of the machine's clock and time zone.
  const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), QTimeZone::utc());
  // Pairs of age in seconds and expected text. A negative age is a time in the future and still
  // reads "Just now". Units are cut off, not rounded: 90 seconds is 1 minute, and with months of
  // 30 days 59 days is 1 month and 400 days is 13.
  const std::pair<qint64, QString> cases[] = {
      {-30, "Just now"},     {59, "Just now"},           {60, "1 min ago"},          {90, "1 min ago"},
      {300, "5 mins ago"},   {7200, "2 hours ago"},      {86400, "1 day ago"},       {29 * 86400, "29 days ago"},
      {30 * 86400, "1 month ago"}, {59 * 86400, "1 month ago"}, {400 * 86400, "13 months ago"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(formatTimeAgo(now.addSecs(-seconds), now), text) << seconds;

  // "RESOLVED" in capitals and "In Progress" in mixed case are both recognised, while a status
  // without colours of its own, "Closed" included, gets the same text colour as "Open".
  EXPECT_EQ(ticketStatusColors("RESOLVED").text, QColor(0x10B981));
  EXPECT_EQ(ticketStatusColors("In Progress").background, QColor(0xDBEAFE));
  for (const char* other : {"Open", "", "Closed"}) EXPECT_EQ(ticketStatusColors(other).text, QColor(0xF59E0B));
}

// "Sort by:" draws its own arrow beside the choice; the toolkit's menu arrow would be a second one.
TEST(HelpSortControlTest, ShowsOnlyItsOwnArrow) {
  ThemeController::instance().attach(qApp);
  QWidget window;
  QWidget* control = helpSortControl({"Most Helpful", "Newest"}, "Most Helpful", [](const QString&) {}, &window);
  window.resize(400, 60);
  window.show();
  QCoreApplication::processEvents();
  auto* button = control->findChild<QToolButton*>("sortButton");
  ASSERT_NE(button, nullptr);
  // Without a menu the button would have no indicator to paint, and the check below would pass
  // without proving anything.
  ASSERT_NE(button->menu(), nullptr);
  EXPECT_FALSE(test::paintsMenuIndicator(button));
}

TEST_F(HelpScreenTest, TicketFormStaysOpenOnFailureAndClosesWhenStored) {
  HelpSupportScreen& hub = openHub();
  // The empty list box shows that the first load has finished, so a later "ticketCard" can come
  // only from the ticket sent here.
  ASSERT_TRUE(test::waitUntil([&] { return find("noTicketsBox") != nullptr; }));

  hub.showNewTicketDialog();
  ASSERT_TRUE(hub.ticketForm());
  auto* subject = find<AppTextField>("ticketSubjectField");
  auto* description = find<AppTextField>("ticketDescriptionField");
  // First submission with both fields empty: the form reports the missing subject on the field
  // itself and stays open.
  QTest::mouseClick(find<AppButton>("submitTicketButton"), Qt::LeftButton);
  EXPECT_EQ(subject->errorText(), QStringLiteral("Subject is required"));
  EXPECT_TRUE(hub.ticketForm());

  subject->setText("Printer stopped");
  description->setText("The receipt comes out blank");
  // The fields are now valid, so what refuses the second submission is the missing connection. The
  // typed text has to survive it.
  online = false;
  QTest::mouseClick(find<AppButton>("submitTicketButton"), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return find("ticketFormError") != nullptr; }));
  EXPECT_TRUE(hub.ticketForm());
  EXPECT_EQ(subject->text(), "Printer stopped");
  EXPECT_EQ(find<QLabel>("ticketFormError")->text(), "Internet is required to submit a support request.");
  // The refused ticket is the form's failure, not the list's, whose "Retry"
  // pages through older tickets.
  EXPECT_FALSE(container->read(helpControllerProvider)->state().error);

  // The same form is submitted again without retyping, which works only because the refusal kept
  // its contents.
  online = true;
  QTest::mouseClick(find<AppButton>("submitTicketButton"), Qt::LeftButton);
  // The form closing and the card appearing are waited for separately, as the list may be updated
  // in a later pass of the event loop.
  ASSERT_TRUE(test::waitUntil([&] { return !hub.ticketForm(); }));
  ASSERT_TRUE(test::waitUntil([&] { return find("ticketCard") != nullptr; }));
  EXPECT_TRUE(labelsOf(find("ticketCard")).contains("Printer stopped"));
}

// A launcher that answers no gives a "Could not open" message, while one that throws gives an
// "Error" message that carries the text of the exception.
TEST_F(HelpScreenTest, ContactLinksTellAFailedAnswerFromAThrow) {
  struct Case {
    const char* button;
    test::FakeLinkLauncher::Answer answer;
    QString message;
  } cases[] = {
      {"callUsButton", test::FakeLinkLauncher::Answer::no, "Could not open phone dialer"},
      {"callUsButton", test::FakeLinkLauncher::Answer::fail, "Error launching dialer: no handler for this link"},
      {"chatWithUsButton", test::FakeLinkLauncher::Answer::no, "Could not open WhatsApp"},
      {"supportEmailLink", test::FakeLinkLauncher::Answer::fail, "Error sending email: no handler for this link"},
  };
  openHub();
  for (const auto& c : cases) {
    // Both launch modes get the same answer, so an attempt in the second mode cannot rescue the
    // first and hide the message.
    links->external = c.answer;
    links->platformDefault = c.answer;
    links->opened.clear();
    QTest::mouseClick(find<AppButton>(c.button), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] {
      // Bars from earlier cases may still be on the screen, so the search goes by text through all
      // of them. The two cases for the call button expect different texts and cannot be mistaken
      // for each other.
      for (auto* bar : screen->window()->findChildren<SnackBar*>())
        if (labelsOf(bar).contains(c.message)) return true;
      return false;
    })) << c.message.toStdString();
  }
  // Now the external mode refuses and the default mode accepts. Two launches are recorded, and the
  // entry at index 1 is the fallback. Its address is compared fully encoded, so the space in the
  // greeting has to appear as %20.
  links->external = test::FakeLinkLauncher::Answer::no;
  links->platformDefault = test::FakeLinkLauncher::Answer::yes;
  links->opened.clear();
  QTest::mouseClick(find<AppButton>("chatWithUsButton"), Qt::LeftButton);
  ASSERT_EQ(links->opened.size(), 2);
  EXPECT_EQ(links->opened[1].first.toString(QUrl::FullyEncoded), "https://wa.me/919876543210?text=Hello%20ZorviKavro");
}

TEST_F(HelpScreenTest, AboutShowsTheBuildVersionAndFallsBackToTheDefaultMode) {
  AboutScreen about(*container);
  about.resize(1280, 800);
  about.show();
  EXPECT_EQ(about.findChild<QLabel*>("aboutVersion")->text(), AboutScreen::versionText());
  // Guards against a version text that is merely this fixed string.
  EXPECT_NE(AboutScreen::versionText(), "Version 1.0.0 (100)");
  // Here the first mode throws instead of answering no, and the default mode must still be tried.
  links->external = test::FakeLinkLauncher::Answer::fail;
  links->platformDefault = test::FakeLinkLauncher::Answer::yes;
  QTest::mouseClick(about.findChild<QWidget*>("aboutRateUs"), Qt::LeftButton);
  ASSERT_EQ(links->opened.size(), 2);
  EXPECT_EQ(links->opened[1].second, LinkLaunchMode::platformDefault);
  // The second attempt succeeded, so the failure of the first must not reach the user as a
  // message.
  EXPECT_TRUE(about.window()->findChildren<SnackBar*>().isEmpty());
}

// GoogleTest skips a test whose name starts with DISABLED_ unless it is run with
// --gtest_also_run_disabled_tests, so the screenshots are taken on request.
TEST_F(HelpScreenTest, DISABLED_HelpScreensForReview) {
  test::shootForReview("help_support", [this] { return std::make_unique<HelpSupportScreen>(*container); });
  test::shootForReview("about", [this] { return std::make_unique<AboutScreen>(*container); });
}

}  // namespace
}  // namespace zk
