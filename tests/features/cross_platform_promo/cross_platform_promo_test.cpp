// Checks when the promo may appear, how its dialog looks at each window width and theme, and what
// the answers leave in storage. PromoRuleTest calls the service directly on a virtual clock, while
// PromoNotifierTest goes through a provider container and opens dialogs in a plain window. Both
// write to storage in a temporary directory and read the stored keys back to see what happened.
// Theme, locale and application font are process-wide, so tests that change them set them back
// before they end. ZX_USE_UTF8 has to stand before the ZXing header, because it makes the decoded
// text a std::string, which the QR test converts.
#define ZX_USE_UTF8 1
#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimeZone>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app.h"
#include "core/constants/external_links.h"
#include "core/localization/app_language_switch.h"
#include "core/theme/theme_controller.h"
#include "core/localization/app_ui_copy.h"
#include "core/platform/device_info_service.h"
#include "core/providers/service_providers.h"
#include "core/services/link_launcher.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "features/cross_platform_promo/data/services/cross_platform_promo_service.h"
#include "features/cross_platform_promo/data/services/cross_platform_promo_storage_service.h"
#include "features/cross_platform_promo/presentation/cross_platform_promo_dialog.h"
#include "features/cross_platform_promo/presentation/providers/cross_platform_promo_provider.h"
#include "platform/async/async.h"
#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "support/fake_link_launcher.h"
#include "support/screenshots.h"
#include "support/test_support.h"

namespace zk {
namespace {

using Storage = CrossPlatformPromoStorageService;
// Promo id that Storage::promoKey joins to a base key; the last-shown date, for example, is stored
// under cross_platform_promo_last_shown_at_windows_to_android.
const QString kPromo = QStringLiteral("windows_to_android");

// Fixture for the showing rules. Ages are computed from the virtual clock and not from the
// machine's time, so a case can sit exactly on a limit, or one second short of it.
class PromoRuleTest : public test::TempDirTest {
 protected:
  // Storage has to be initialised before anything reads or writes it, and the service is built
  // last because it takes both promoStorage and the clock.
  void SetUp() override {
    TempDirTest::SetUp();
    storage = std::make_shared<LocalStorageService>(file("documents"));
    blockingWait(storage->initialize());
    promoStorage = std::make_shared<Storage>(storage);
    service = std::make_shared<CrossPlatformPromoService>(std::make_shared<AppPlatformService>(), promoStorage, clock);
  }
  // Goes through the service one opening at a time, so the stored counter takes the same path as
  // in the program instead of being written directly.
  void opened(int times) {
    for (int i = 0; i < times; ++i) blockingWait(service->incrementDashboardOpen());
  }
  // Asks with both conditions true, so the answer depends on stored data and on what this service
  // has already shown. The result is read fresh on each call.
  bool due() { return blockingWait(service->shouldShowPromo(true, true)); }
  // Moment the given number of seconds before the clock's present. A negative argument gives a
  // future moment: ago(-86400) is one day ahead.
  DateTime ago(std::int64_t seconds) {
    return DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros() - seconds * 1'000'000);
  }
  // Writes raw text under the promo's key, past the typed setters, so a case can plant a chosen
  // date, a count, or a flag in an unusual form such as "TRUE".
  void store(const QString& base, const QString& value) {
    blockingWait(storage->writeString(Storage::promoKey(base, kPromo), value));
  }

  // Fixes local time at UTC+5:30, on which the expected texts depend: 09:05:07.123 UTC is stored
  // as 14:35:07.123. Members are built in order of declaration, so the zone is in force before the
  // clock and the storage exist.
  test::ScopedTimeZone zone{"Asia/Kolkata"};
  // Declared ahead of service, which is given this clock, so it is destroyed after the fixture's
  // own hold on the service is released.
  VirtualClock clock{QDateTime(QDate(2025, 3, 4), QTime(9, 5, 7, 123), QTimeZone::utc())};
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<Storage> promoStorage;
  std::shared_ptr<CrossPlatformPromoService> service;
};

TEST_F(PromoRuleTest, TimesAreStoredAsLocalTextWithOptionalMicroseconds) {
  // The 123 milliseconds are chosen to show both forms: with no microseconds left over the text
  // ends in three digits, and with 456 more it ends in six. Parsing must give back the same
  // instant from either form, and nullopt from text that is no date.
  const DateTime at = DateTime::fromMicrosecondsSinceEpoch(clock.nowMicros());
  EXPECT_EQ(Storage::formatDateTime(at), "2025-03-04T14:35:07.123");
  EXPECT_EQ(Storage::formatDateTime(at.addMicroseconds(456)), "2025-03-04T14:35:07.123456");
  EXPECT_EQ(Storage::parseDateTime("2025-03-04T14:35:07.123456"), at.addMicroseconds(456));
  EXPECT_EQ(Storage::parseDateTime("2025-03-04T14:35:07.123"), at);
  EXPECT_EQ(Storage::parseDateTime("not a time"), std::nullopt);

  // One call must write both the date and the impression count. The clock still stands at its
  // starting time, so the date equals the text expected above.
  blockingWait(service->markPromoShown(kPromo));
  EXPECT_EQ(storage->readString("cross_platform_promo_last_shown_at_windows_to_android"), "2025-03-04T14:35:07.123");
  EXPECT_EQ(storage->readString("cross_platform_promo_impression_count_windows_to_android"), "1");

  // A count that is not a number reads as 0 and does not block counting: the next opening
  // overwrites it with 1.
  blockingWait(storage->writeString(Storage::dashboardOpenCountKey, "many"));
  EXPECT_EQ(promoStorage->getDashboardOpenCount(), 0);
  opened(1);
  EXPECT_EQ(storage->readString(Storage::dashboardOpenCountKey), "1");
}

// Two openings are too few and the third is enough. Asking does not use the promo up, so the next
// two questions fail only because one of their flags is false. After markPromoShown the answer is
// no although one showing is below the limit, since the table in the next test still allows two.
TEST_F(PromoRuleTest, ThirdOpeningShowsOncePerRun) {
  opened(2);
  EXPECT_FALSE(due());
  opened(1);
  EXPECT_TRUE(due());
  EXPECT_FALSE(blockingWait(service->shouldShowPromo(false, true)));
  EXPECT_FALSE(blockingWait(service->shouldShowPromo(true, false)));
  blockingWait(service->markPromoShown(kPromo));
  EXPECT_FALSE(due());
}

TEST_F(PromoRuleTest, CoolingPeriodsAndLimits) {
  // In seconds and 64 bits wide, because ago() multiplies by a million: 30 days come to
  // 2,592,000,000,000 microseconds, far beyond 32 bits.
  const std::int64_t day = 86'400;
  // One row per rule, each changing what is stored after three openings, so the expected answer
  // comes from that row alone. The limits are inclusive: exactly 7 days (604,800 s) after "maybe
  // later" is due again, while 601,200 s is not. A date in the future counts as not yet due.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool due;
  } cases[] = {
      {"maybe later exactly 7 days ago", [&] { store(Storage::lastMaybeLaterAtBase, Storage::formatDateTime(ago(7 * day))); }, true},
      {"maybe later 6 d 23 h ago",
       [&] { store(Storage::lastMaybeLaterAtBase, Storage::formatDateTime(ago(7 * day - 3600))); }, false},
      {"maybe later in the future", [&] { store(Storage::lastMaybeLaterAtBase, Storage::formatDateTime(ago(-day))); }, false},
      {"two showings", [&] { store(Storage::impressionCountBase, "2"); }, true},
      {"three showings", [&] { store(Storage::impressionCountBase, "3"); }, false},
      {"main button 30 days ago",
       [&] {
         // The click and the date go together: the 30 days run from the last showing, and the row
         // that sets only the click is not due.
         blockingWait(promoStorage->setPrimaryClicked(kPromo));
         store(Storage::lastShownAtBase, Storage::formatDateTime(ago(30 * day)));
       },
       true},
      {"main button 29 days ago",
       [&] {
         blockingWait(promoStorage->setPrimaryClicked(kPromo));
         // One second short of 30 days, that is 29 days 23:59:59, the closest value in whole
         // seconds that must still be refused.
         store(Storage::lastShownAtBase, Storage::formatDateTime(ago(30 * day - 1)));
       },
       false},
      {"main button without a last showing", [&] { blockingWait(promoStorage->setPrimaryClicked(kPromo)); }, false},
      {"don't show again", [&] { blockingWait(promoStorage->setDontShowAgain(kPromo)); }, false},
      {"flag stored as text", [&] { store(Storage::dontShowAgainBase, "TRUE"); }, false},
  };
  for (const auto& c : cases) {
    // Every row shares one storage, so the promo's keys are wiped first; otherwise a flag such as
    // "don't show again" would decide the rows after it.
    blockingWait(storage->deleteKeysWithPrefixes({LocalStorageKeys::crossPlatformPromoPrefix}));
    // A new service over the same storage, so nothing an earlier row left in the object's memory
    // counts in this one.
    service = std::make_shared<CrossPlatformPromoService>(std::make_shared<AppPlatformService>(), promoStorage, clock);
    opened(3);
    // Runs after the three openings, so a row that is refused is refused by what it stored and not
    // by too low a count.
    c.arrange();
    EXPECT_EQ(due(), c.due) << c.what;
  }
}

TEST(PromoLinks, ALinkNeedsASchemeAndAnAbsolutePath) {
  EXPECT_TRUE(CrossPlatformPromoService::isUsableLink(ExternalLinks::storeListing));
  for (const char* bad : {"", "   ", "play.google.com/store", "https://", "mailto:someone"})
    EXPECT_FALSE(CrossPlatformPromoService::isUsableLink(bad)) << bad;
}

// Fixture for the notifier and the dialog. Only storage and the link launcher are replaced, so the
// other providers are the container's own, and the test can decide whether opening a link
// succeeds.
class PromoNotifierTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    storage = std::make_shared<LocalStorageService>(file("documents"));
    blockingWait(storage->initialize());
    // The session and the business are stored before the container is made, so the notifier finds
    // them from the start. Without an active business the promo stays hidden, however many
    // openings are counted.
    blockingWait(storage->saveAuthSession("u1", "s1", "d1", "windows"));
    blockingWait(storage->writeString(LocalStorageKeys::activeBusinessId, "b1"));
    links = std::make_shared<test::FakeLinkLauncher>();
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        override(localStorageServiceProvider, storage),
        override(linkLauncherProvider, std::shared_ptr<LinkLauncher>(links)),
    });
    notifier = container->read(crossPlatformPromoProvider);
    // The configuration arrives some time after the provider is read. Tests that compare the
    // dialog's texts dereference currentConfig, so it has to be there before they begin.
    test::waitUntil([&] { return notifier->state().currentConfig.has_value(); });
  }
  // The window goes first because an open dialog inside it was given the container; the container
  // must outlive it.
  void TearDown() override {
    window.reset();
    container.reset();
  }
  // Replaces the previous window, which destroys it with all its children. The returned reference
  // is therefore good only until the next call or TearDown, and a loop must let its dialog close
  // before it asks for another window.
  QWidget& windowOf(int width) {
    window = std::make_unique<QWidget>();
    window->resize(width, 800);
    window->show();
    return *window;
  }
  template <typename T = QWidget>
  T* find(const char* name) {
    // Searches all descendants of the current window and gives null when the name is absent or the
    // type does not match. The waiting loops rely on that null to tell that the dialog is not
    // built yet.
    return window->findChild<T*>(QString::fromLatin1(name));
  }

  test::ScopedTimeZone zone{"Asia/Kolkata"};
  std::shared_ptr<LocalStorageService> storage;
  std::shared_ptr<test::FakeLinkLauncher> links;
  std::unique_ptr<ProviderContainer> container;
  std::shared_ptr<CrossPlatformPromoNotifier> notifier;
  std::unique_ptr<QWidget> window;
};

TEST_F(PromoNotifierTest, OpeningsCountAndAnEmptyBusinessKeepsItHidden) {
  // With no active business the three openings must still be counted, so that the first opening
  // after a business is chosen, the fourth in all, shows the promo at once.
  blockingWait(storage->writeString(LocalStorageKeys::activeBusinessId, std::nullopt));
  for (int i = 0; i < 3; ++i) blockingWait(notifier->onDashboardOpened());
  EXPECT_FALSE(notifier->state().shouldShow);
  EXPECT_EQ(storage->readString(Storage::dashboardOpenCountKey), "3");
  blockingWait(storage->writeString(LocalStorageKeys::activeBusinessId, "b1"));
  blockingWait(notifier->onDashboardOpened());
  EXPECT_TRUE(notifier->state().shouldShow);
  blockingWait(notifier->markShown());
  EXPECT_FALSE(notifier->state().shouldShow);
  // Clearing the sign-in data also drops the opening counter, so counting starts again from
  // nothing.
  blockingWait(storage->clearAuthData());
  EXPECT_EQ(storage->readString(Storage::dashboardOpenCountKey), std::nullopt);
}

TEST_F(PromoNotifierTest, LayoutFollowsTheWindowWidth) {
  // Values on both sides of each limit: wide starts at 751, stacked covers 550 to 750, and
  // anything below is narrow.
  EXPECT_EQ(promoDialogLayoutFor(751), PromoDialogLayout::wide);
  EXPECT_EQ(promoDialogLayoutFor(750), PromoDialogLayout::stacked);
  EXPECT_EQ(promoDialogLayoutFor(550), PromoDialogLayout::stacked);
  EXPECT_EQ(promoDialogLayoutFor(549), PromoDialogLayout::narrow);
  // The narrow dialog reports the layout name "stacked" as well. What sets it apart at 549 is that
  // its answers are stacked and its feature cards stand in a single column.
  struct Case {
    int width;
    const char* layout;
    bool stackedButtons;
    int gridColumns;
  } cases[] = {{751, "wide", false, 2}, {750, "stacked", false, 2}, {549, "stacked", true, 1}};
  for (const auto& c : cases) {
    QWidget& w = windowOf(c.width);
    // Started without waiting for it to finish, because the click that closes the dialog comes
    // further down in this same body; a blocking wait here would never reach it.
    fireAndForget(presentCrossPlatformPromo(&w, container.get()));
    ASSERT_TRUE(test::waitUntil([&] { return find("promoAnswers") != nullptr; })) << c.width;
    EXPECT_EQ(find("promoBody")->property("layoutName").toString(), c.layout) << c.width;
    EXPECT_EQ(find("promoAnswers")->property("stacked").toBool(), c.stackedButtons) << c.width;
    // A card's x is relative to its parent, so one that begins beyond 100 must stand in a second
    // column. With no cards at all the count stays 0 and matches neither expected value.
    int columns = 0;
    for (auto* card : window->findChildren<QWidget*>("promoFeatureCard"))
      columns = std::max(columns, card->x() > 100 ? 2 : 1);
    EXPECT_EQ(columns, c.gridColumns) << c.width;
    if (c.width == 750) { EXPECT_EQ(find("promoRightColumn")->height(), 480); }
    find<QToolButton>("promoCloseButton")->click();
    // The answer is handled after the click returns, so the loop waits for the dialog to go before
    // the next round destroys this window.
    ASSERT_TRUE(test::waitUntil([&] { return !CrossPlatformPromoDialog::openIn(window.get()); }));
  }
  // Each close without an answer was recorded as "Maybe Later".
  EXPECT_TRUE(storage->readString(Storage::promoKey(Storage::lastMaybeLaterAtBase, kPromo)).has_value());
}

// The dialog is built once for a layout, and only its buttons carry style sheets: a sheet on a
// widget with children would send the whole subtree through the style sheet's polish again.
TEST_F(PromoNotifierTest, BuiltOnceForALayoutWithSheetsOnlyOnLeaves) {
  QWidget& w = windowOf(1280);
  fireAndForget(presentCrossPlatformPromo(&w, container.get()));
  ASSERT_TRUE(test::waitUntil([&] { return find("promoAnswers") != nullptr; }));
  test::runEventsFor(50);
  // A QPointer turns null when its widget is destroyed, so it can tell a rebuilt dialog from one
  // that was kept, at both ends of this test.
  const QPointer<QWidget> answers = find("promoAnswers");
  // Both widths are above 750 and so keep the wide layout; resizing within one layout must leave
  // the same widget in place.
  for (QSize size : {QSize(1200, 760), QSize(1280, 800)}) {
    w.resize(size);
    test::runEventsFor(50);
    EXPECT_EQ(find("promoAnswers"), answers.data()) << size.width();
  }
  // Exactly one, so no second copy was built beside the first.
  EXPECT_EQ(window->findChildren<QWidget*>("promoAnswers").size(), 1);
  auto* dialog = find("crossPlatformPromoDialog");
  ASSERT_NE(dialog, nullptr);
  for (auto* widget : dialog->findChildren<QWidget*>()) {
    if (widget->styleSheet().isEmpty()) continue;
    EXPECT_TRUE(widget->findChildren<QWidget*>().isEmpty()) << widget->objectName().toStdString();
  }
  // 520 falls under the 550 limit, so the layout changes, and here the old widget has to
  // disappear.
  w.resize(520, 800);
  EXPECT_TRUE(test::waitUntil([&] { return !answers; }));
}

// The contrast ratio of two colours, 1 to 21, as the readability guidelines measure it.
double contrast(const QColor& a, const QColor& b) {
  // Undoes the gamma of each channel and weights the three by how bright they look. The weights
  // add up to 1, so white has luminance 1 and black 0.
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double x = luminance(a), y = luminance(b);
  // The lighter colour is always on top, so the order of the arguments does not matter. White
  // against black gives 1.05 / 0.05 = 21, and two equal colours give 1.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The dialog is white in either theme: its subtitle must still read on it in the dark one.
TEST_F(PromoNotifierTest, TheSubtitleReadsOnTheWhiteDialogInTheDarkTheme) {
  ThemeController::instance().setMode(AppThemeMode::dark);
  QWidget& w = windowOf(1280);
  fireAndForget(presentCrossPlatformPromo(&w, container.get()));
  ASSERT_TRUE(test::waitUntil([&] { return find("promoSubtitle") != nullptr; }));
  // WindowText is the palette role a QLabel draws its text with. The colour is copied here, so
  // putting the light theme back on the next line does not alter what is measured.
  const QColor ink = find<QLabel>("promoSubtitle")->palette().color(QPalette::WindowText);
  ThemeController::instance().setMode(AppThemeMode::light);
  EXPECT_GE(contrast(ink, Qt::white), 4.5) << ink.name().toStdString();
}

// A button as painted: its fill (the colour most of it has) and the colour of its text (of the
// colours a fair share of it has, the one that stands out most from the fill).
std::pair<QColor, QColor> fillAndInk(QWidget* button) {
  // RGB32 gives every pixel full alpha, so equal colours always share one key in the count.
  const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  // No RGB32 pixel has the value 0, so this start is a key with a count of zero that any real
  // colour beats. Looking it up adds it to the map during the loop, which std::map allows without
  // upsetting the iteration.
  QRgb fill = 0;
  for (const auto& [colour, n] : counts)
    if (n > counts[fill]) fill = colour;
  // Starts equal to the fill, so a button painted in one colour returns the same colour twice; its
  // contrast is then 1 and the caller's check fails.
  QColor ink(fill);
  // A colour needs at least one pixel in 200 to count as text: on a 200 by 48 button that is 48 of
  // 9,600 pixels. This leaves out stray shades from smoothed edges, which cover less.
  for (const auto& [colour, n] : counts)
    if (n * 200 >= image.width() * image.height() && contrast(QColor(colour), QColor(fill)) > contrast(ink, QColor(fill)))
      ink = QColor(colour);
  return {QColor(fill), ink};
}

// The buttons and the footer read on the white face in both themes: the face is white in the
// dark one too, so its colours stay the light theme's.
TEST_F(PromoNotifierTest, TheAnswersAndTheFooterReadOnTheWhiteFaceInBothThemes) {
  for (const AppThemeMode mode : {AppThemeMode::light, AppThemeMode::dark}) {
    SCOPED_TRACE(mode == AppThemeMode::dark ? "dark" : "light");
    // Set before the window and dialog are made, so the dialog is built under the theme being
    // tested.
    ThemeController::instance().setMode(mode);
    QWidget& w = windowOf(1280);
    fireAndForget(presentCrossPlatformPromo(&w, container.get()));
    ASSERT_TRUE(test::waitUntil([&] { return find("promoAnswers") != nullptr; }));
    test::runEventsFor(50);
    for (const char* name : {"promoPrimaryButton", "promoMaybeLaterButton"}) {
      const auto [fill, ink] = fillAndInk(find(name));
      EXPECT_GE(contrast(fill, ink), 4.5) << name << ": " << ink.name().toStdString() << " on " << fill.name().toStdString();
    }
    auto* footer = find<QLabel>("promoFooterText");
    EXPECT_NE(footer, nullptr);
    // A missing footer falls back to white on white, a contrast of 1, so the check below fails
    // without touching a null pointer and the loop can still close the dialog.
    const QColor footerInk = footer ? footer->palette().color(QPalette::WindowText) : QColor(Qt::white);
    EXPECT_GE(contrast(footerInk, Qt::white), 4.5) << footerInk.name().toStdString();
    find<QToolButton>("promoCloseButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !CrossPlatformPromoDialog::openIn(window.get()); }));
  }
  ThemeController::instance().setMode(AppThemeMode::light);
}

// Nothing the dialog holds shows past its rounded corners, the grey picture panel included: at
// each corner the window shows the scrim, as it does beside the dialog.
TEST_F(PromoNotifierTest, TheCornersAreRoundedOverEveryPanel) {
  // One width for each place of the picture panel: beside the content at 1280, below it at 750.
  // Together they put the panel under different corners.
  for (const int width : {1280, 750}) {
    SCOPED_TRACE(width);
    QWidget& w = windowOf(width);
    w.resize(width, 900);
    fireAndForget(presentCrossPlatformPromo(&w, container.get()));
    ASSERT_TRUE(test::waitUntil([&] { return find("promoAnswers") != nullptr; }));
    test::runEventsFor(100);
    auto* dialog = find("crossPlatformPromoDialog");
    if (width == 750) {
      // The picture panel sits at the bottom of the stacked content.
      auto* scroll = dialog->findChild<QScrollArea*>();
      ASSERT_NE(scroll, nullptr);
      // Scrolled to the end so that the panel really lies behind the bottom corners; at the top of
      // the scroll other content would be there instead.
      scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
      test::runEventsFor(50);
    }
    const QImage shot = w.grab().toImage();
    // A point near the window's own corner, outside the dialog, gives the reference colour.
    // Reading image pixels at widget coordinates supposes a device pixel ratio of 1.
    const QRgb scrim = shot.pixel(2, 2);
    const QRect face(dialog->mapTo(&w, QPoint(0, 0)), dialog->size());
    for (const QPoint corner : {face.topLeft(), face.topRight(), face.bottomLeft(), face.bottomRight()}) {
      // Steps one pixel diagonally inward from each corner, since a corner pixel alone would prove
      // little. With a left edge at 100 and a right edge at 499, the columns read are 101 and 498.
      const QPoint inside(corner.x() + (corner.x() == face.left() ? 1 : -1), corner.y() + (corner.y() == face.top() ? 1 : -1));
      EXPECT_EQ(QColor(shot.pixel(inside)).name().toStdString(), QColor(scrim).name().toStdString())
          << inside.x() << "," << inside.y();
    }
    // The panel itself is there, a little way in from the corner it rounds.
    const QPoint panel = width == 1280 ? face.topRight() + QPoint(-8, 60) : face.bottomRight() + QPoint(-40, -8);
    // Guards the corner check: if the dialog had not been painted, every corner would show the
    // scrim and pass.
    EXPECT_NE(QColor(shot.pixel(panel)).name().toStdString(), QColor(scrim).name().toStdString());
    find<QToolButton>("promoCloseButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !CrossPlatformPromoDialog::openIn(window.get()); }));
  }
}

TEST_F(PromoNotifierTest, AnswersRecordThemselvesAndAFailedLinkSaysWhere) {
  QWidget& w = windowOf(1280);
  // Set before the click, so opening the store link fails and the message with the web address has
  // to appear.
  links->external = test::FakeLinkLauncher::Answer::fail;
  fireAndForget(presentCrossPlatformPromo(&w, container.get()));
  ASSERT_TRUE(test::waitUntil([&] { return find("promoPrimaryButton") != nullptr; }));
  EXPECT_EQ(find<QLabel>("promoSubtitle")->text(), notifier->state().currentConfig->subtitle);
  // Read from the cards in the order they are found. The first text must carry the name of the
  // system the test runs on, hence thisMachine() in the expectation.
  QStringList descriptions;
  for (auto* l : window->findChildren<QLabel*>("promoFeatureDescription")) descriptions << l->text();
  EXPECT_EQ(descriptions, (QStringList{"Same Google account sync across " + thisMachine().system + " and Android",
                                       "Check stock, invoices, and ledger anytime",
                                       "Stay updated outside your shop counter",
                                       "View customer dues and payment status on mobile"}));
  find<QPushButton>("promoPrimaryButton")->click();
  // Recording the answer, trying the link and showing the message take time, so the checks below
  // wait for the snack bar, the last visible sign of the whole chain.
  ASSERT_TRUE(test::waitUntil([&] {
    for (auto* bar : window->findChildren<SnackBar*>())
      if (bar->message() == "Unable to open Play Store link. Please visit " + ExternalLinks::webSiteHost) return true;
    return false;
  }));
  EXPECT_FALSE(CrossPlatformPromoDialog::openIn(window.get()));
  EXPECT_TRUE(storage->readBool(Storage::promoKey(Storage::primaryClickedBase, kPromo)));
  // The launcher was asked once, even though that attempt failed: there is no second try.
  EXPECT_EQ(links->opened.size(), 1);
  // The main button's own answer is the only one recorded.
  EXPECT_FALSE(storage->readString(Storage::promoKey(Storage::lastMaybeLaterAtBase, kPromo)).has_value());

  // Opens again although the main button's answer was stored a moment ago, so the waiting periods
  // are not applied by this call.
  fireAndForget(presentCrossPlatformPromo(&w, container.get()));
  ModalOverlay* again = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (again = CrossPlatformPromoDialog::openIn(window.get())) != nullptr; }));
  // Searched from the overlay just opened and not from the window, so a widget left over from the
  // first dialog cannot be clicked by mistake.
  again->findChild<QPushButton*>("promoDontShowAgainButton")->click();
  ASSERT_TRUE(test::waitUntil([&] { return !CrossPlatformPromoDialog::openIn(window.get()); }));
  EXPECT_TRUE(storage->readBool(Storage::promoKey(Storage::dontShowAgainBase, kPromo)));
}

TEST(PromoFeatureCards, MissingBulletPointsTakeTheFixedTexts) {
  // Cards do not take bullets in order: card 0 uses the third bullet, card 1 the first and card 3
  // the second. With only "a" and "b" given, card 2 finds none of its own and falls back to its
  // fixed text.
  EXPECT_EQ(promoFeatureDescription({}, 0),
            "All your data stays in sync across " + thisMachine().system + " and Android.");
  EXPECT_EQ(promoFeatureDescription({"a", "b", "Sync across Windows and Android"}, 0),
            "Sync across " + thisMachine().system + " and Android");
  EXPECT_EQ(promoFeatureDescription({"a", "b"}, 1), "a");
  EXPECT_EQ(promoFeatureDescription({"a", "b"}, 3), "b");
  EXPECT_EQ(promoFeatureDescription({"a", "b"}, 2), "Get real-time order alerts and inventory updates instantly.");
}

// The system is named after the copy lookup, so the Hindi row of the record's text is found.
TEST(PromoFeatureCards, InHindiTheSyncCardNamesThisMachine) {
  const QStringList bullets{"Check stock, invoices, and ledger anytime", "View customer dues and payment status on mobile",
                            "Same Google account sync across Windows and Android", "Stay updated outside your shop counter"};
  // The locale is shared by the process, so both texts are fetched first and English is restored
  // before anything is compared. The last check then shows that the same bullets follow the locale
  // in force at the call.
  AppUiCopy::setActiveLocale(QLocale(QLocale::Hindi));
  const QString sync = promoFeatureDescription(bullets, 0);
  const QString fallback = promoFeatureDescription({}, 0);
  AppUiCopy::setActiveLocale(QLocale(QLocale::English));
  EXPECT_EQ(sync, thisMachine().system + " और Android पर एक ही Google खाते से सिंक");
  EXPECT_EQ(fallback, "आपका सारा डेटा " + thisMachine().system + " और Android पर सिंक रहता है।");
  EXPECT_EQ(promoFeatureDescription(bullets, 0),
            "Same Google account sync across " + thisMachine().system + " and Android");
}

TEST_F(PromoNotifierTest, QrCodeScansWithTheLogoOverItsCentre) {
  QWidget& w = windowOf(1280);
  fireAndForget(presentCrossPlatformPromo(&w, container.get()));
  ASSERT_TRUE(test::waitUntil([&] { return find("promoQrCode") != nullptr; }));
  // Drawn four times larger on a white margin, the way a phone camera sees the screen.
  QImage canvas(480, 480, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter p(&canvas);
    p.translate(40, 40);
    p.scale(4, 4);
    // DrawChildren alone leaves out the window background, so the canvas stays white behind the
    // code while child widgets are still painted.
    find("promoQrCode")->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  const QImage qr = canvas.convertToFormat(QImage::Format_Grayscale8);
  // The view only points at the image's bytes, so qr must stay alive until the reading is done.
  // One grey byte per pixel matches Lum, and the row length is passed because QImage may pad its
  // rows.
  const ZXing::ImageView view(qr.constBits(), qr.width(), qr.height(), ZXing::ImageFormat::Lum, qr.bytesPerLine());
  const ZXing::Result result = ZXing::ReadBarcode(view);
  ASSERT_TRUE(result.isValid());
  // H is the highest of the four QR correction levels and restores about 30 percent of the code,
  // which is what lets it be read with its middle covered.
  EXPECT_EQ(QString::fromStdString(result.ecLevel()), "H");
  EXPECT_EQ(QString::fromStdString(result.text()), ExternalLinks::storeListing);
}

// The invitation this desktop build never loads itself: the one to the desktop edition.
class FixedPromoNotifier : public CrossPlatformPromoNotifier {
 public:
  // The state is set in the constructor, so a dialog can be opened at once with the given
  // configuration and nothing has to be loaded; the base therefore gets no service.
  FixedPromoNotifier(std::shared_ptr<LocalStorageService> storage, CrossPlatformPromoConfig config)
      : CrossPlatformPromoNotifier(nullptr, std::move(storage)) {
    setState({std::move(config), true, false});
  }
};

// Every layout of the dialog in the program's fonts and theme, light, dark and Hindi, with its
// scrolled content whole and each button at rest, under the pointer, pressed and focused.
TEST_F(PromoNotifierTest, DISABLED_PromoDialogForReview) {
  // The DISABLED_ prefix makes GoogleTest skip this unless disabled tests are asked for. It mostly
  // writes pictures to be looked at, and its assertions only confirm that the dialog opens, has
  // its buttons and closes.
  installApplicationFonts();
  installFallbackFonts();
  const QFont font = QApplication::font();
  // Only the target and the main button's text are changed, so the remaining texts in these
  // pictures are those of the Android invitation.
  CrossPlatformPromoConfig desktop = CrossPlatformPromoConfig::windowsToAndroid();
  desktop.target = CrossPlatformPromoTarget::windows;
  desktop.primaryButtonText = QStringLiteral("Download for Windows");
  ProviderContainer desktopContainer({override(localStorageServiceProvider, storage),
                                      override(crossPlatformPromoProvider,
                                               std::shared_ptr<CrossPlatformPromoNotifier>(
                                                   std::make_shared<FixedPromoNotifier>(storage, desktop)))});
  const QString folder = test::screenshotFolder();
  ThemeController::instance().attach(qApp);
  // Opens, pictures and closes one dialog. An ASSERT inside leaves only this lambda, so the
  // remaining pictures are still taken. The optional step runs once the dialog has settled, and
  // widgets are looked up after it because it may cause a rebuild.
  auto shoot = [&](const QString& name, ProviderContainer& c, QSize size, const std::function<void()>& before = {}) {
    QWidget& w = windowOf(size.width());
    w.resize(size);
    fireAndForget(CrossPlatformPromoDialog::show(&w, c));
    ASSERT_TRUE(test::waitUntil([&] { return find("promoAnswers") != nullptr; }));
    test::runEventsFor(200);
    if (before) {
      before();
      test::runEventsFor(200);
    }
    w.grab().save(QStringLiteral("%1/%2.png").arg(folder, name));
    // Grabbing the inner widget gives its full height, including what the scroll area would cut
    // off.
    for (auto* scroll : w.findChildren<QScrollArea*>())
      if (scroll->widget()) scroll->widget()->grab().save(QStringLiteral("%1/%2_content.png").arg(folder, name));
    for (const char* button : {"promoPrimaryButton", "promoMaybeLaterButton", "promoDontShowAgainButton", "promoCloseButton"}) {
      auto* b = find<QAbstractButton>(button);
      ASSERT_NE(b, nullptr) << button;
      const QString stem = QStringLiteral("%1/%2_%3").arg(folder, name, QLatin1String(button));
      b->grab().save(stem + QStringLiteral("_rest.png"));
      // Sets the hover state by hand, so the picture does not depend on where the real pointer is.
      b->setAttribute(Qt::WA_UnderMouse, true);
      b->grab().save(stem + QStringLiteral("_hover.png"));
      // setDown only changes the look and emits no click, so the dialog stays open for the other
      // buttons.
      b->setDown(true);
      b->grab().save(stem + QStringLiteral("_pressed.png"));
      b->setDown(false);
      b->setAttribute(Qt::WA_UnderMouse, false);
      // Focus as if reached by the Tab key, since a style may draw its focus mark only for the
      // keyboard. The pressed and hover states are cleared first so they do not mix into this
      // picture.
      b->setFocus(Qt::TabFocusReason);
      b->grab().save(stem + QStringLiteral("_focused.png"));
    }
    find<QToolButton>("promoCloseButton")->click();
    ASSERT_TRUE(test::waitUntil([&] { return !CrossPlatformPromoDialog::openIn(window.get()); }));
  };
  for (const test::ReviewLook& look : test::reviewLooks()) {
    ThemeController::instance().setMode(look.mode);
    applyAppLanguage(look.locale);
    // The widths cover every layout: 1280 and 900 are wide, 750 is stacked and 520 is narrow.
    for (QSize size : {QSize(1280, 800), QSize(900, 640), QSize(750, 900), QSize(520, 800)})
      shoot(QStringLiteral("promo_%1_%2x%3").arg(look.name).arg(size.width()).arg(size.height()), *container, size);
    for (QSize size : {QSize(1280, 800), QSize(520, 700)})
      shoot(QStringLiteral("promo_desktop_%1_%2x%3").arg(look.name).arg(size.width()).arg(size.height()),
            desktopContainer, size);
  }
  // A change of theme while the dialog is open, and a window that narrows under it.
  applyAppLanguage(QLocale(QLocale::English));
  ThemeController::instance().setMode(AppThemeMode::light);
  shoot(QStringLiteral("promo_light_then_dark"), *container, QSize(1280, 800),
        [] { ThemeController::instance().setMode(AppThemeMode::dark); });
  // The picture before this one ended in the dark theme, so light is set again for the last one
  // and for whatever runs afterwards.
  ThemeController::instance().setMode(AppThemeMode::light);
  shoot(QStringLiteral("promo_wide_then_narrow"), *container, QSize(1280, 800), [&] { window->resize(520, 800); });
  QApplication::setFont(font);
}

}  // namespace
}  // namespace zk
