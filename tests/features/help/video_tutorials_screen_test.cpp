/*
 * Covers the video tutorials, first as plain functions that sort, filter and label a list, then as
 * a screen on the embedded backend. The screen tests seed documents through an admin store, open
 * the screen, and wait for a named widget before they click. A play travels from the row to the
 * link launcher and, if the link opened, through a cloud function that raises the stored count.
 * The admin store and the screen's own store work on the same folder, which is how a test can read
 * that count back.
 */
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/constants/external_links.h"
#include "core/platform/video_tutorial_functions.h"
#include "core/providers/backend_providers.h"
#include "core/widgets/snack_bar.h"
#include "features/help/help_screen_fixture.h"
#include "features/help/presentation/screens/video_tutorials_screen.h"
#include "support/program_instance.h"
#include "support/screenshots.h"

namespace zk {
namespace {

// Sets just the fields that sorting, filtering and the view count depend on. The title,
// description and video id keep their defaults.
VideoTutorial tutorial(const QString& id, const QString& category, bool featured, int plays, int seconds,
                       std::int64_t publishedMillis) {
  VideoTutorial t;
  t.id = id;
  t.categoryKey = category;
  t.isFeatured = featured;
  t.playCount = plays;
  t.durationSeconds = seconds;
  t.publishedAt = DateTime::fromMillisecondsSinceEpoch(publishedMillis, true);
  return t;
}

// Flattens a listing into one comparable list: the featured tutorial comes first with a star
// before its id, then the rows in order. A listing without a featured one has no starred entry.
QStringList idsOf(const TutorialListing& listing) {
  QStringList ids;
  if (listing.featured) ids << "*" + listing.featured->id;
  for (const auto& t : listing.rows) ids << t.id;
  return ids;
}

// The featured tutorial is the first flagged one in the chosen order, and it is taken out of the
// rows. By "newest" the four run c, d, a, b; a is the first flagged, which leaves c, d, b. By
// "popular" they run b, c, a, d, so b is featured instead. "duration" puts the shortest first: c
// 30, b 60, d 90, a 300 seconds.
TEST(VideoTutorialListing, SortDecidesTheFeaturedOneAndTheCategoryFilters) {
  const std::vector<VideoTutorial> all{
      tutorial("a", "inventory", true, 10, 300, 1000),   tutorial("b", "inventory", true, 900, 60, 500),
      tutorial("c", "billing_invoice", false, 50, 30, 3000), tutorial("d", "inventory", false, 5, 90, 2000)};
  struct Case {
    const char* category;
    const char* sort;
    QStringList ids;
  } cases[] = {
      {"all", "newest", {"*a", "c", "d", "b"}},
      {"all", "popular", {"*b", "c", "a", "d"}},
      {"all", "duration", {"*b", "c", "d", "a"}},
      {"inventory", "newest", {"*a", "d", "b"}},
      {"billing_invoice", "newest", {"c"}},
      {"payments", "newest", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(idsOf(tutorialListing(all, c.category, c.sort)), c.ids) << c.category << c.sort;

  EXPECT_EQ(tutorialSortLabel("popular"), "Most Viewed");
  EXPECT_EQ(tutorialSortLabel("duration"), "Duration");
  EXPECT_EQ(tutorialSortLabel("newest"), "Newest");
  VideoTutorial seven = tutorial("x", "reports", false, 7, 1, 1);
  EXPECT_EQ(tutorialViewsText(seven), "7 views");
  // 999,999 views are 999.999 thousand, which one decimal place rounds up to 1000.0. The unit does
  // not change with the rounding.
  seven.playCount = 999'999;
  EXPECT_EQ(tutorialViewsText(seven), "1000.0K views");
}

TEST(VideoTutorialListing, FallbackThumbnailByCategory) {
  EXPECT_EQ(videoThumbnailFallback("getting_started").from, QColor(0x3B82F6));
  EXPECT_EQ(videoThumbnailFallback("payments").to, QColor(0xD97706));
  // A category without colours of its own shares the fallback of "settings_security", so an
  // unknown key from the backend still gets a thumbnail. Its icon has to differ from that of a
  // category that has its own.
  for (const char* slate : {"settings_security", "unknown", ""}) {
    const auto f = videoThumbnailFallback(slate);
    EXPECT_EQ(f.from, QColor(0x64748B)) << slate;
    EXPECT_EQ(f.to, QColor(0x334155));
    EXPECT_NE(f.icon, videoThumbnailFallback("customers").icon);
  }
  EXPECT_EQ(tutorialCategories().size(), 8u);
  EXPECT_EQ(tutorialCategories().back().label, "Settings");
}

// Adds to the help fixture a cloud functions service that can count plays, and helpers to seed
// tutorials and read them back. It reuses the inherited container and the screen member, so
// TearDown() needs no change.
class VideoTutorialsScreenTest : public test::HelpScreenTest {
 protected:
  // Plays are reported as the signed-in "u1".
  std::vector<Override> extraOverrides() override {
    auto functions = std::make_shared<EmbeddedCloudFunctions>([] { return QStringLiteral("u1"); });
    // Opened on the folder the fixture's own backend uses, so a count written by the function is
    // visible to playsOf(). The lambda below holds the shared pointer, which keeps the store alive
    // as long as the function needs it.
    std::shared_ptr<backend::DocumentStore> admin = test::adminStore(file("backend"));
    registerVideoTutorialFunctions(*functions, [admin] { return admin; });
    return {override(cloudFunctionsProvider, std::shared_ptr<CloudFunctions>(functions))};
  }
  // Writes one catalogue document past the app's own services. The publishing time grows with the
  // play count, so of two seeded tutorials the one with more plays is also the newer. They all
  // share one video id, so tests tell them apart by document id.
  void seed(const QString& id, const QString& category, bool featured, int plays, bool active = true) {
    ValueMap doc{{"language", "en"},
                 {"categoryKey", category},
                 {"youtubeVideoId", "abcDEF_12-x"},
                 {"publishedAt", Value(Timestamp::fromMillis(1'700'000'000'000 + plays))},
                 {"title", "Tutorial " + id},
                 {"description", "How to " + id},
                 {"durationSeconds", 95},
                 {"isFeatured", featured},
                 {"isActive", active},
                 {"playCount", plays}};
    blockingWait(test::adminStore(file("backend"))->doc("video_tutorials/" + id).set(doc));
  }
  // Keeps the screen in the base fixture's member, which find() and TearDown() rely on. The tests
  // seed before they call this.
  VideoTutorialsScreen& open() {
    screen = std::make_unique<VideoTutorialsScreen>(*container);
    screen->resize(1280, 800);
    screen->show();
    return static_cast<VideoTutorialsScreen&>(*screen);
  }
  // Wants the exact message in any bar still present, so a test that repeats a message has to
  // remove the old bars first.
  bool snackShows(const QString& message) {
    for (auto* bar : screen->window()->findChildren<SnackBar*>())
      if (bar->message() == message) return true;
    return false;
  }
  // Opens the admin store and reads the document anew on each call, so polling it sees a count
  // that another store has just written.
  int playsOf(const QString& id) {
    return blockingWait(test::adminStore(file("backend"))->doc("video_tutorials/" + id).get())
        .data.value("playCount")
        .toInt();
  }
};

// An empty catalogue still offers the category and sort controls; what is missing is the support
// banner.
TEST_F(VideoTutorialsScreenTest, EmptyCatalogueShowsTheEmptyViewWithoutTheBanner) {
  open();
  ASSERT_TRUE(test::waitUntil([&] { return find("emptyTutorialsView") != nullptr; }));
  EXPECT_TRUE(find("categoryChip_all"));
  EXPECT_TRUE(find("sortButton"));
  EXPECT_FALSE(find("supportBanner"));
}

TEST_F(VideoTutorialsScreenTest, OnlyFeaturedInACategoryLeavesTheBannerAlone) {
  seed("inv", "inventory", true, 3);
  seed("rep", "reports", false, 4);
  VideoTutorialsScreen& s = open();
  ASSERT_TRUE(test::waitUntil([&] { return find("featuredTutorialCard") != nullptr; }));
  // The one tutorial in this category is the featured one, so it appears as the card and leaves no
  // row. That is not an empty result: the banner stays, and the empty view is for a category with
  // nothing in it, as the last step shows.
  s.selectCategory("inventory");
  EXPECT_TRUE(find("featuredTutorialCard"));
  EXPECT_TRUE(find("supportBanner"));
  EXPECT_FALSE(find("tutorialRow_rep"));
  EXPECT_FALSE(find("tutorialRow_inv"));
  s.selectCategory("settings_security");
  EXPECT_TRUE(find("emptyTutorialsView"));
}

TEST_F(VideoTutorialsScreenTest, PlayOpensTheWatchPageAndCountsOnlyWhenItOpened) {
  seed("t1", "inventory", false, 41);
  VideoTutorialsScreen& s = open();
  ASSERT_TRUE(test::waitUntil([&] { return find("tutorialRow_t1") != nullptr; }));
  // Without a position mouseClick() would hit the centre of the row. The point given lies near its
  // top edge.
  QTest::mouseClick(find("tutorialRow_t1"), Qt::LeftButton, {}, QPoint(200, 20));
  ASSERT_EQ(links->opened.size(), 1);
  EXPECT_EQ(links->opened[0].first.toString(), "https://" + ExternalLinks::youtubeWebHost + "/watch?v=abcDEF_12-x");
  EXPECT_EQ(links->opened[0].second, LinkLaunchMode::externalApplication);
  // The count is raised by a cloud function after the link has opened, so it is polled: 41 becomes
  // 42.
  ASSERT_TRUE(test::waitUntil([&] { return playsOf("t1") == 42; }));

  // A refused launch and a throwing one have to give the same message here, unlike the contact
  // links of the help hub.
  for (auto answer : {test::FakeLinkLauncher::Answer::no, test::FakeLinkLauncher::Answer::fail}) {
    links->external = answer;
    // Removes the bar of the previous round; otherwise its identical message would satisfy the
    // check below. findChildren() returns a list of its own, so deleting the children does not
    // disturb the loop.
    for (auto* bar : screen->window()->findChildren<SnackBar*>()) delete bar;
    VideoTutorial t;
    t.id = "t1";
    t.youtubeVideoId = "abcDEF_12-x";
    s.play(t);
    EXPECT_TRUE(snackShows("YouTube could not be opened. Please try again."));
  }
  // Nothing signals that a play was not reported. Running events for a moment gives a wrongly sent
  // report time to arrive before the count is read.
  test::runEventsFor(100);
  EXPECT_EQ(playsOf("t1"), 42);
}

TEST_F(VideoTutorialsScreenTest, BookmarkButtonFollowsTheStoredSet) {
  seed("t1", "inventory", false, 1);
  open();
  ASSERT_TRUE(test::waitUntil([&] { return find("tutorialRow_t1") != nullptr; }));
  // The pointer is taken before the click and used again after it, so the row has to be updated in
  // place and not rebuilt.
  auto* button = find("tutorialRow_t1")->findChild<QToolButton*>("bookmarkButton");
  EXPECT_EQ(button->toolTip(), "Bookmark");
  button->click();
  // The tooltip is checked after the stored list holds "t1", since the click starts the write but
  // does not wait for it.
  ASSERT_TRUE(test::waitUntil([&] { return storage->readStringList() == QStringList{"t1"}; }));
  EXPECT_EQ(button->toolTip(), "Remove bookmark");
}

TEST_F(VideoTutorialsScreenTest, DISABLED_VideoTutorialsForReview) {
  seed("t1", "getting_started", true, 15'349);
  seed("t2", "billing_invoice", false, 999);
  seed("t3", "settings_security", false, 1'000'000);
  seed("t4", "inventory", false, 7);
  // The callback waits for the featured card, because the catalogue loads after the screen has
  // been created.
  test::shootForReview("video_tutorials", [this] { return std::make_unique<VideoTutorialsScreen>(*container); },
                       [this](QWidget&) { test::waitUntil([&] { return find("featuredTutorialCard") != nullptr; }); });
}

}  // namespace
}  // namespace zk
