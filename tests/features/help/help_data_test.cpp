/*
 * Tests the data side of help against an embedded document store and local storage in a temporary
 * folder. Tickets go through HelpController to HelpFirestoreService, and a watch on the store
 * feeds pages back into the controller's state, where the tests look. Tutorials are parsed from
 * maps, ordered into a catalogue, bookmarked in local storage and counted through an embedded
 * cloud function. Asynchronous calls are wrapped in blockingWait, while results that arrive
 * through the watch are awaited with waitUntil.
 */
#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/constants/external_links.h"
#include "core/platform/video_tutorial_functions.h"
#include "core/services/local_storage_service.h"
#include "features/help/data/services/help_firestore_service.h"
#include "features/help/data/services/video_tutorial_service.h"
#include "features/help/domain/entities/video_tutorial.h"
#include "features/help/presentation/providers/help_provider.h"
#include "features/help/presentation/providers/video_tutorial_provider.h"
#include "platform/async/task_probe.h"
#include "platform/async/virtual_clock.h"
#include "platform/backend/embedded_document_store.h"
#include "support/test_support.h"

namespace zk {
namespace {

SupportTicket ticketAt(const QString& id, std::int64_t micros) {
  SupportTicket t;
  t.ticketId = id;
  t.title = "Printer";
  t.description = "Receipt is blank";
  t.createdAt = DateTime::fromMicrosecondsSinceEpoch(micros, true);
  t.updatedAt = t.createdAt;
  t.businessId = "b1";
  t.userId = "u1";
  return t;
}

class HelpTicketsTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    backend::EmbeddedDocumentStore::Options o;
    o.dataFolder = file("backend");
    o.uncheckedAdminAccess = true;
    store = std::make_shared<backend::EmbeddedDocumentStore>(o);
    service = std::make_shared<HelpFirestoreService>(store, "b1", "u1");
  }
  void seed(int count) {
    for (int i = 0; i < count; ++i) {
      // Zero-padded ids rise with time, one millisecond apart, so T19 is the newest of twenty.
      // Calling again with a larger count rewrites the same documents unchanged and adds the new
      // ones.
      const auto t = ticketAt(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), 1'700'000'000'000'000 + i * 1000);
      blockingWait(store->doc("businesses/b1/support_tickets/" + t.ticketId).set(t.toJson()));
    }
  }

  // As a member the zone is in force from before SetUp until the fixture is destroyed; the year in
  // a ticket id depends on it.
  test::ScopedTimeZone zone{"Asia/Kolkata"};
  std::shared_ptr<backend::EmbeddedDocumentStore> store;
  std::shared_ptr<HelpFirestoreService> service;
};

TEST_F(HelpTicketsTest, TicketIdCarriesTheLocalYearAndTheMicroseconds) {
  // 2024-12-31 19:00:00.000001 UTC is already 2025 in India.
  const std::int64_t micros = QDateTime(QDate(2024, 12, 31), QTime(19, 0), QTimeZone::utc()).toMSecsSinceEpoch() * 1000 + 1;
  // India is 5:30 ahead, so the local time is 00:30 on 1 January. The number is the epoch value
  // with its final microsecond intact, so nothing is rounded to milliseconds.
  EXPECT_EQ(HelpController::ticketIdFor(micros), QStringLiteral("ZK-2025-%1").arg(micros));
}

TEST_F(HelpTicketsTest, MergePrefersTheGivenCopyAndOrdersNewestThenGreaterId) {
  auto older = ticketAt("A", 100);
  auto stale = ticketAt("B", 200);
  auto fresh = ticketAt("B", 200);
  fresh.status = "Resolved";
  // Both copies of B have time 200 and the one in the first argument wins, so its Resolved status
  // survives. C also has time 200 and goes first for its greater id; A, at 100, comes last.
  const auto merged = HelpController::mergeTickets({fresh, ticketAt("C", 200)}, {older, stale});
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].ticketId, "C");
  EXPECT_EQ(merged[1].ticketId, "B");
  EXPECT_EQ(merged[1].status, "Resolved");
  EXPECT_EQ(merged[2].ticketId, "A");
}

// Lengths sit on the boundary: a subject of 101 characters is refused, while one of 100 passes and
// the description check speaks next. A subject of spaces counts as missing.
TEST_F(HelpTicketsTest, ValidationAndMissingServiceKeepTheirMessages) {
  HelpController controller(service);
  struct Case {
    QString subject, description, message;
  } cases[] = {
      {"   ", "x", "Subject is required"},
      {QString(101, 'a'), "x", "Subject cannot exceed 100 characters."},
      {QString(100, 'a'), "", "Description is required"},
      {"Login", QString(2001, 'd'), "Description cannot exceed 2000 characters."},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(blockingWait(controller.createTicket(c.subject, c.description)));
    ASSERT_TRUE(controller.state().createError);
    EXPECT_EQ(controller.state().createError->message, c.message);
    EXPECT_EQ(controller.state().createError->code, QStringLiteral("validation-failed"));
    // A refused ticket is no failure to read the list.
    EXPECT_FALSE(controller.state().error);
  }
  HelpController none(nullptr);
  EXPECT_FALSE(blockingWait(none.createTicket("Login", "Cannot sign in")));
  EXPECT_EQ(none.state().createError->message, "Business setup is required to create a ticket.");
  EXPECT_FALSE(none.state().error);
}

TEST_F(HelpTicketsTest, CreatedTicketArrivesOnTheLivePage) {
  VirtualClock clock(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 8), QTimeZone::utc()));
  // The clock is injected so that the id and createdAt can be compared exactly. The checks read
  // nowMicros() again later and rely on virtual time standing still meanwhile.
  HelpController controller(service, nullptr, &clock);
  // registration is declared after controller and so destroyed before it, which matters because
  // the callbacks hold references to the controller.
  auto registration = service->watchLatestSupportTickets(
      [&](const SupportTicketPage& page) { controller.updateLatestTickets(page); },
      [&](const BackendException& e) { controller.setError(std::make_exception_ptr(e)); });
  ASSERT_TRUE(test::waitUntil([&] { return !controller.state().isLoading; }));
  EXPECT_TRUE(controller.state().tickets.empty());
  EXPECT_FALSE(controller.state().hasMore);

  EXPECT_TRUE(blockingWait(controller.createTicket("Printer", "Receipt is blank")));
  ASSERT_TRUE(test::waitUntil([&] { return controller.state().tickets.size() == 1; }));
  const auto& t = controller.state().tickets.front();
  EXPECT_EQ(t.ticketId, QStringLiteral("ZK-2025-%1").arg(clock.nowMicros()));
  EXPECT_EQ(t.status, "Open");
  EXPECT_EQ(t.userId, "u1");
  EXPECT_EQ(t.createdAt.microsecondsSinceEpoch(), clock.nowMicros());
}

TEST_F(HelpTicketsTest, PagingWithTwentyAndTwentyOneTickets) {
  seed(20);
  HelpController controller(service);
  controller.updateLatestTickets(blockingWait(service->getSupportTicketsPage(std::nullopt)));
  EXPECT_EQ(controller.state().tickets.size(), 20u);
  // A full page of 20 is taken as a sign of more, even though no other ticket exists; the next
  // load finds that out.
  EXPECT_TRUE(controller.state().hasMore);
  EXPECT_EQ(controller.state().tickets.front().ticketId, "T19");

  // The next page is empty: paging ends and the cursor goes.
  blockingWait(controller.loadMoreTickets());
  EXPECT_FALSE(controller.state().hasMore);
  EXPECT_FALSE(controller.state().lastDocument);

  // A 21st ticket: the live page still sets paging while 20 were held.
  seed(21);
  // The latest page is now T20 to T01, so the load that follows has T00 to fetch. T00 was also in
  // the first page, and the total of 21 shows it is listed once.
  controller.updateLatestTickets(blockingWait(service->getSupportTicketsPage(std::nullopt)));
  EXPECT_TRUE(controller.state().hasMore);
  blockingWait(controller.loadMoreTickets());
  EXPECT_EQ(controller.state().tickets.size(), 21u);
  EXPECT_EQ(controller.state().tickets.back().ticketId, "T00");
  EXPECT_FALSE(controller.state().hasMore);

  // With 21 held a live page leaves paging alone.
  controller.updateLatestTickets(blockingWait(service->getSupportTicketsPage(std::nullopt)));
  // This page is full again, and applying the earlier rule would set hasMore to true, undoing the
  // end that loadMoreTickets() found.
  EXPECT_FALSE(controller.state().hasMore);
}

TEST_F(HelpTicketsTest, MalformedTicketFailsTheLivePage) {
  // One unreadable document is enough to fail the page: the title is a number, and the error
  // reaches the state through setError().
  blockingWait(store->doc("businesses/b1/support_tickets/bad").set(ValueMap{{"title", Value(5)}, {"createdAt", Value(Timestamp::fromMillis(1000))}}));
  HelpController controller(service);
  auto registration = service->watchLatestSupportTickets(
      [&](const SupportTicketPage& page) { controller.updateLatestTickets(page); },
      [&](const BackendException& e) { controller.setError(std::make_exception_ptr(e)); });
  ASSERT_TRUE(test::waitUntil([&] { return !controller.state().isLoading; }));
  EXPECT_TRUE(controller.state().error);
}

// A complete valid record for tests to alter. Language, category and video id carry outer spaces,
// so a parse that succeeds has trimmed them.
ValueMap tutorialDoc() {
  return ValueMap{{"language", Value(" en ")},
                  {"categoryKey", Value(" inventory ")},
                  {"youtubeVideoId", Value(" abcDEF_12-x ")},
                  {"publishedAt", Value(Timestamp::fromMillis(1'700'000'000'000))},
                  {"title", Value("Add a product")},
                  {"description", Value("Stock in two minutes")},
                  {"isActive", Value(true)}};
}

// Each row spoils one field of a valid record, which ties the message to that field. Language and
// category are case-sensitive, the video id needs its eleventh character and allows no dot, and a
// publish date has to be a Timestamp, not text or raw milliseconds.
TEST(VideoTutorialParse, FirstFailureInOrder) {
  struct Case {
    const char* key;
    Value value;
    bool remove;
    QString message;
  } cases[] = {
      {"language", Value(), true, "Tutorial language is required."},
      {"language", Value("EN"), false, "Unsupported tutorial language: EN"},
      {"categoryKey", Value("Inventory"), false, "Unsupported tutorial category: Inventory"},
      {"youtubeVideoId", Value("abcDEF_12-"), false, "Tutorial YouTube video ID is invalid."},
      {"youtubeVideoId", Value("abc.EF_12-x"), false, "Tutorial YouTube video ID is invalid."},
      {"publishedAt", Value("2024-01-01"), false, "Tutorial publish date is invalid."},
      {"publishedAt", Value(std::int64_t{1700000000000}), false, "Tutorial publish date is invalid."},
      {"title", Value("  "), false, "Tutorial title is required."},
      {"durationSeconds", Value(std::numeric_limits<double>::infinity()), false, "Tutorial durationSeconds is invalid."},
      {"playCount", Value(std::nan("")), false, "Tutorial playCount is invalid."},
  };
  for (const auto& c : cases) {
    ValueMap doc = tutorialDoc();
    if (c.remove) doc.remove(c.key);
    else doc.insert(c.key, c.value);
    try {
      VideoTutorial::fromMap("t1", doc);
      // Reached when fromMap() accepts the record; without it a row that throws nothing would pass
      // unnoticed.
      ADD_FAILURE() << c.key;
    } catch (const VideoTutorialFormatError& e) {
      EXPECT_EQ(e.message(), c.message) << c.key;
    }
  }
  const auto t = VideoTutorial::fromMap("t1", tutorialDoc());
  EXPECT_EQ(t.language, "en");
  EXPECT_EQ(t.categoryKey, "inventory");
  EXPECT_EQ(t.youtubeVideoId, "abcDEF_12-x");
}

// The text 90 is read as a number, 12.9 is cut to 12, and a negative play count becomes 0. Flags
// are stricter: the text true does not count as true.
TEST(VideoTutorialParse, NumbersFlagsAndFormats) {
  ValueMap doc = tutorialDoc();
  doc.insert("durationSeconds", Value("90"));
  doc.insert("displayOrder", Value(12.9));
  doc.insert("playCount", Value(-5));
  doc.insert("isFeatured", Value("true"));
  auto t = VideoTutorial::fromMap("t1", doc);
  EXPECT_EQ(t.durationSeconds, 90);
  EXPECT_EQ(t.formattedDuration(), "1:30");
  EXPECT_EQ(t.displayOrder, 12);
  EXPECT_EQ(t.playCount, 0);
  EXPECT_FALSE(t.isFeatured);

  // The unit is chosen before rounding: 999999 is below a million, so it is shown as 999.999
  // thousand, which rounds to 1000.0K. Likewise 15349 gives 15.349 and so 15.3K.
  const std::pair<int, QString> plays[] = {{999, "999 plays"},           {1000, "1.0K plays"},
                                           {15349, "15.3K plays"},       {999999, "1000.0K plays"},
                                           {1000000, "1.0M plays"},      {2500000, "2.5M plays"}};
  for (const auto& [count, text] : plays) {
    t.playCount = count;
    EXPECT_EQ(t.formattedPlayCount(), text);
  }
  // Hours appear from 3600 seconds on, and the minutes are then padded to two digits, so 3661
  // reads 1:01:01. Below an hour they stay unpadded, as in 0:59.
  const std::pair<int, QString> durations[] = {{0, "0:00"},        {59, "0:59"},       {3599, "59:59"},
                                               {3600, "1:00:00"},  {3661, "1:01:01"},  {36000, "10:00:00"}};
  for (const auto& [seconds, text] : durations) {
    t.durationSeconds = seconds;
    EXPECT_EQ(t.formattedDuration(), text);
  }
  EXPECT_EQ(t.effectiveThumbnailUrl(), "https://" + ExternalLinks::youtubeThumbnailHost + "/vi/abcDEF_12-x/hqdefault.jpg");
  // A blank thumbnail counts as none, so the address built from the video id is used; a given one
  // is trimmed.
  t.thumbnailUrl = "   ";
  EXPECT_TRUE(t.effectiveThumbnailUrl().endsWith("/vi/abcDEF_12-x/hqdefault.jpg"));
  t.thumbnailUrl = " https://cdn.example/t.jpg ";
  EXPECT_EQ(t.effectiveThumbnailUrl(), "https://cdn.example/t.jpg");
  EXPECT_EQ(t.watchUrl(), "https://" + ExternalLinks::youtubeWebHost + "/watch?v=abcDEF_12-x");
}

// Lower displayOrder wins, so first leads although its date is the oldest; at equal order new
// (2000) precedes old (1000). isActive must be a real boolean: the text true and a null value both
// leave the tutorial out.
TEST(VideoTutorialCatalogueOrder, ActiveOnlyByOrderThenNewest) {
  backend::QuerySnapshot snapshot;
  auto add = [&](const QString& id, int order, std::int64_t millis, Value active) {
    backend::DocumentSnapshot d;
    d.id = id;
    d.exists = true;
    d.data = tutorialDoc();
    d.data.insert("displayOrder", Value(order));
    d.data.insert("publishedAt", Value(Timestamp::fromMillis(millis)));
    d.data.insert("isActive", std::move(active));
    snapshot.docs.push_back(d);
  };
  add("old", 1, 1000, Value(true));
  add("new", 1, 2000, Value(true));
  add("first", 0, 10, Value(true));
  add("text", 0, 10, Value("true"));
  add("off", 0, 10, Value());
  snapshot.docs.push_back(backend::DocumentSnapshot{});  // not a tutorial
  QStringList ids;
  for (const auto& t : VideoTutorialService::activeTutorialsOf(snapshot)) ids << t.id;
  EXPECT_EQ(ids, (QStringList{"first", "new", "old"}));
}

class TutorialBookmarksTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    storage = std::make_shared<LocalStorageService>(file("documents"));
    blockingWait(storage->initialize());
  }
  static VideoTutorialCatalogue catalogue(QStringList ids, bool fromCache) {
    VideoTutorialCatalogue c;
    c.fromCache = fromCache;
    for (const auto& id : ids) {
      VideoTutorial t;
      t.id = id;
      c.tutorials.push_back(t);
    }
    return c;
  }
  std::shared_ptr<LocalStorageService> storage;
};

TEST_F(TutorialBookmarksTest, ToggleStoresAndCleanPrunesOnlyAgainstAFullServerCatalogue) {
  TutorialBookmarksController bookmarks(storage);
  blockingWait(bookmarks.toggle("a"));
  blockingWait(bookmarks.toggle("b"));
  blockingWait(bookmarks.toggle("a"));
  blockingWait(bookmarks.toggle("a"));
  // After a, b, a the list is b alone; the last toggle appends a at the end, so the order is that
  // of the latest adding.
  EXPECT_EQ(bookmarks.state(), (QStringList{"b", "a"}));
  EXPECT_EQ(TutorialBookmarksController(storage).state(), (QStringList{"b", "a"}));

  // A cached or empty catalogue may lack tutorials that still exist, and pruning against it would
  // lose bookmarks.
  blockingWait(bookmarks.clean(catalogue({"x"}, true)));  // from the cache: kept
  blockingWait(bookmarks.clean(catalogue({}, false)));     // empty: kept
  EXPECT_EQ(bookmarks.state(), (QStringList{"b", "a"}));
  blockingWait(bookmarks.clean(catalogue({"a", "x"}, false)));
  EXPECT_EQ(bookmarks.state(), (QStringList{"a"}));
  EXPECT_EQ(storage->readStringList(), (QStringList{"a"}));
}

class VideoTutorialPlayTest : public test::TempDirTest {};

TEST_F(VideoTutorialPlayTest, PlayIncrementsAnActiveTutorialForASignedInCaller) {
  backend::EmbeddedDocumentStore::Options o;
  o.dataFolder = file("backend");
  o.uncheckedAdminAccess = true;
  auto store = std::make_shared<backend::EmbeddedDocumentStore>(o);
  ValueMap doc = tutorialDoc();
  doc.insert("playCount", Value(41));
  blockingWait(store->doc("video_tutorials/t1").set(doc));
  doc.insert("isActive", Value(false));
  blockingWait(store->doc("video_tutorials/t2").set(doc));

  QString uid = "u1";
  // The function captures uid by reference, so clearing it later acts as signing out without
  // building a new service.
  auto functions = std::make_shared<EmbeddedCloudFunctions>([&] { return uid; });
  registerVideoTutorialFunctions(*functions, [store] { return store; });
  VideoTutorialService service(store, functions);

  blockingWait(service.recordPlay("t1"));
  EXPECT_EQ(blockingWait(store->doc("video_tutorials/t1").get()).data.value("playCount").toInt(), 42);

  auto codeOf = [&](const QString& id) {
    try {
      blockingWait(service.recordPlay(id));
    } catch (const BackendException& e) {
      return e.code();
    }
    return QStringLiteral("none");
  };
  // Inactive and absent tutorials answer with the same code, so a caller cannot tell them apart by
  // it.
  EXPECT_EQ(codeOf("t2"), "not-found");
  EXPECT_EQ(codeOf("missing"), "not-found");
  uid.clear();
  EXPECT_EQ(codeOf("t1"), "unauthenticated");
  EXPECT_EQ(blockingWait(store->doc("video_tutorials/t1").get()).data.value("playCount").toInt(), 42);
}

}  // namespace
}  // namespace zk
