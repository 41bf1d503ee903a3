/*
 * Tests help content at two levels: table-driven checks call the filter functions and compare
 * exact ids, while fixture tests drive real screens through clicks, typed searches and method
 * calls. The expected ids pin content as well as order, so a change to a question, title or
 * category may need a new row here. Screen tests begin with open(), which stores the screen in the
 * fixture, and later steps find widgets by object name. A longer walk gathers visible text from
 * several screens and compares it with phrases that must not appear.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "features/help/domain/entities/article_data.h"
#include "features/help/domain/entities/faq_data.h"
#include "features/help/domain/entities/guide_data.h"
#include "features/help/domain/entities/help_texts.h"
#include "features/help/help_screen_fixture.h"
#include "features/about/presentation/screens/about_screen.h"
#include "features/help/presentation/screens/faqs_screen.h"
#include "features/help/presentation/screens/knowledge_base_screen.h"
#include "features/help/presentation/screens/user_guide_screen.h"
#include "support/screenshots.h"

namespace zk {
namespace {

// Reduces a result to its ids in sequence, so one list comparison checks membership, order and
// duplicates at once.
template <typename T>
QStringList idsOf(const std::vector<T>& items) {
  QStringList ids;
  for (const auto& item : items) ids << item.id;
  return ids;
}

// Popular order is two ascending runs, 1 to 12 and then 2 to 9, and a filter keeps that sequence:
// getting_started gives 1, 8, 10 and then 9. Query and category must both match, so khata (1, 5,
// 6) within inventory (3, 4) leaves nothing.
TEST(HelpContent, FaqOrdersAndSearches) {
  const std::optional<QString> all;
  struct Case {
    const char* query;
    std::optional<QString> category;
    const char* sort;
    QStringList ids;
  } cases[] = {
      {"", all, "Popular", {"1", "5", "8", "10", "11", "12", "2", "3", "4", "6", "7", "9"}},
      {"", all, "Alphabetical", {"12", "8", "3", "11", "6", "2", "4", "9", "7", "5", "10", "1"}},
      {"khata", all, "Popular", {"1", "5", "6"}},
      {"data", all, "Popular", {"10", "9"}},
      {"", QString("getting_started"), "Popular", {"1", "8", "10", "9"}},
      {"", QString("billing_invoice"), "Popular", {"11", "2", "6"}},
      {"", QString("inventory"), "Popular", {"3", "4"}},
      {"", QString("more"), "Popular", {"12"}},
      {"khata", QString("inventory"), "Popular", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(idsOf(filteredFaqs(c.query, c.category, c.sort)), c.ids) << c.query << c.sort;
}

TEST(HelpContent, GuideOrdersAndSearches) {
  const std::optional<QString> all;
  struct Case {
    const char* query;
    std::optional<QString> category;
    const char* sort;
    QStringList ids;
  } cases[] = {
      {"", all, "Popular", {"guide_1", "guide_2", "guide_3", "guide_4", "guide_5", "guide_6"}},
      {"", all, "Alphabetical", {"guide_2", "guide_4", "guide_1", "guide_3", "guide_5", "guide_6"}},
      {"", all, "Read Time", {"guide_1", "guide_5", "guide_3", "guide_4", "guide_6", "guide_2"}},
      {"manage", all, "Popular", {"guide_2", "guide_3", "guide_4", "guide_5"}},
      {"khata", all, "Popular", {"guide_4"}},
      {"otp", all, "Popular", {}},
      {"", QString("getting_started"), "Popular", {"guide_1", "guide_6"}},
  };
  for (const auto& c : cases) EXPECT_EQ(idsOf(filteredGuides(c.query, c.category, c.sort)), c.ids) << c.query << c.sort;
  EXPECT_EQ(guideCategories().front().guideCount, 2);
  EXPECT_EQ(guideById("guide_2").sectionCount, 6);
  EXPECT_EQ(guideById("guide_4").steps.size(), 4);
  // An unknown id falls back to guide_1 instead of failing, so a mistyped id yields that guide
  // without any error.
  EXPECT_EQ(guideById("nothing").id, "guide_1");
}

TEST(HelpContent, ArticleFilterSearchesTitleAndSummaryOnly) {
  const std::optional<QString> all;
  struct Case {
    const char* query;
    std::optional<QString> category;
    QStringList popular;
    QStringList recent;
  } cases[] = {
      {"", all, {"pop_1", "pop_2", "pop_3", "pop_4", "pop_5"}, {"rec_1", "rec_2", "rec_3"}},
      {"backup", all, {}, {"rec_2"}},
      {"gst", all, {}, {"rec_3"}},
      {"whatsapp", all, {}, {}},
      {"", QString("marketplace"), {}, {}},
      {"", QString("getting_started"), {"pop_5"}, {"rec_2", "rec_3"}},
      {"stock", QString("inventory"), {"pop_2"}, {"rec_1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(idsOf(filteredArticles(popularArticles(), c.query, c.category)), c.popular) << c.query;
    EXPECT_EQ(idsOf(filteredArticles(recentArticles(), c.query, c.category)), c.recent) << c.query;
  }
  EXPECT_EQ(articleCategories().front().articleCount, 3);
  EXPECT_EQ(articleCategories().back().articleCount, 0);
  EXPECT_EQ(recentArticles()[1].steps.size(), 3);
}

class HelpContentScreenTest : public test::HelpScreenTest {
 protected:
  // Replaces the current screen, so a reference from an earlier open() must not be used
  // afterwards. The screen has to be shown because isVisible() is false for children of a hidden
  // window, and the text walk below depends on it.
  template <typename S>
  S& open() {
    screen = std::make_unique<S>(*container);
    screen->resize(1280, 800);
    screen->show();
    return static_cast<S&>(*screen);
  }
  // Collects from every bar still alive under the window, hidden or not, so earlier messages can
  // be in the list; callers therefore use contains or count.
  QStringList snackMessages() {
    QStringList messages;
    for (auto* bar : screen->window()->findChildren<SnackBar*>()) messages << bar->message();
    return messages;
  }
  // A missing label yields a marker with its name, so the comparison fails readably instead of
  // dereferencing null.
  QString textOf(const char* name) {
    auto* label = find<QLabel>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
  }
  // setText replaces the whole text and emits textChanged but not textEdited, so a screen
  // listening to the latter alone would not notice it.
  void type(const QString& text) { screen->findChild<QLineEdit*>("searchField")->setText(text); }
};

TEST_F(HelpContentScreenTest, FaqStartsPopularWithTheFirstExpandedAndTogglesMore) {
  FaqsScreen& faqs = open<FaqsScreen>();
  EXPECT_EQ(faqs.shownIds(), (QStringList{"1", "5", "8", "10", "11", "12", "2", "3"}));
  EXPECT_TRUE(find("faqAnswer"));
  EXPECT_EQ(textOf("faqToggleRowText"), "View More Questions");
  QTest::mouseClick(find("faqToggleRow"), Qt::LeftButton);
  EXPECT_EQ(faqs.shownIds().size(), 12);
  EXPECT_EQ(textOf("faqToggleRowText"), "View Less Questions");

  // The padded, capitalised query finds the same ids as khata in the table above, so the screen's
  // search ignores case and outer spaces.
  type("  Khata ");
  EXPECT_EQ(faqs.shownIds(), (QStringList{"1", "5", "6"}));
  EXPECT_FALSE(find("faqToggleRow"));
  type("");
  faqs.selectCategory(QString("more"));
  type("khata");
  // The category more holds question 12 alone while khata matches 1, 5 and 6, so together they
  // leave no question and the empty view appears.
  EXPECT_TRUE(find("noFaqsView"));
  // Filtered out and back in, question 1 is still the open one.
  faqs.selectCategory(std::nullopt);
  EXPECT_EQ(faqs.expandedId(), "1");
}

// A vote has three states. Repeating the same vote withdraws it, and the opposite vote replaces it
// directly, leaving -1 for not helpful.
TEST_F(HelpContentScreenTest, FaqVotesWithdrawAndBookmarksAnnounce) {
  FaqsScreen& faqs = open<FaqsScreen>();
  faqs.voteHelpful("1", true);
  faqs.voteHelpful("1", true);
  EXPECT_EQ(faqs.voteOf("1"), std::nullopt);
  EXPECT_EQ(snackMessages().count("Thank you for your feedback!"), 1);
  faqs.voteHelpful("2", true);
  faqs.voteHelpful("2", false);
  EXPECT_EQ(faqs.voteOf("2"), -1);
  EXPECT_TRUE(snackMessages().contains("Thanks! We will improve this answer."));

  find("faqTile_5")->findChild<QToolButton*>("faqBookmark")->click();
  EXPECT_TRUE(faqs.isBookmarked("5"));
  EXPECT_TRUE(snackMessages().contains("Saved to bookmarks"));
  EXPECT_EQ(faqs.expandedId(), "1");  // the bookmark does not open the tile
}

TEST_F(HelpContentScreenTest, GuideShowsFiveThenAllAndTheSheetForgetsItsTicks) {
  UserGuideScreen& guide = open<UserGuideScreen>();
  EXPECT_EQ(guide.shownIds().size(), 5);
  EXPECT_EQ(textOf("guideToggleRowText"), "View All Guides");
  QTest::mouseClick(find("guideToggleRow"), Qt::LeftButton);
  EXPECT_EQ(guide.shownIds().size(), 6);
  EXPECT_EQ(textOf("guideToggleRowText"), "Show Less");

  guide.tapCategory("getting_started");
  EXPECT_EQ(guide.shownIds(), (QStringList{"guide_1", "guide_6"}));
  guide.tapCategory("getting_started");
  EXPECT_EQ(guide.selectedCategory(), std::nullopt);
  type("manage");
  guide.tapCategory("inventory");
  guide.viewAllGuides();
  EXPECT_EQ(guide.selectedCategory(), std::nullopt);
  EXPECT_TRUE(screen->findChild<QLineEdit*>("searchField")->text().isEmpty());
  EXPECT_EQ(guide.shownIds().size(), 6);

  QTest::mouseClick(find("popularGuide_pop_3"), Qt::LeftButton);
  ASSERT_TRUE(guide.detailSheet());
  EXPECT_EQ(textOf("guideSheetHeading"), "Guide 4");
  EXPECT_EQ(textOf("guideStepsChip"), "4 Steps");
  QTest::mouseClick(find("guideStep0"), Qt::LeftButton);
  EXPECT_TRUE(find("guideStep0")->property("completed").toBool());
  find<QToolButton>("guideSheetBookmark")->click();
  EXPECT_TRUE(guide.isBookmarked("guide_4"));
  guide.detailSheet()->finish(0);
  // The next sheet uses the same object names. Without waiting for the old step to go, find()
  // could return the ticked one and the check below would read the closed sheet.
  ASSERT_TRUE(test::waitUntil([&] { return find("guideStep0") == nullptr; }));

  guide.openGuideDetail(guideById("guide_4"));
  // Ticks belong to one opening of the sheet, whereas the bookmark is kept by the screen and is
  // back when guide_4 is opened again.
  EXPECT_FALSE(find("guideStep0")->property("completed").toBool());
  EXPECT_TRUE(find("guideSheetBookmark")->property("bookmarked").toBool());
}

TEST_F(HelpContentScreenTest, KnowledgeBaseFiltersAndSheetsFollowBookmarks) {
  KnowledgeBaseScreen& kb = open<KnowledgeBaseScreen>();
  EXPECT_EQ(kb.shownPopularIds().size(), 5);
  EXPECT_EQ(kb.shownRecentIds().size(), 3);
  type("BACKUP");
  EXPECT_TRUE(find("noPopularArticles"));
  EXPECT_EQ(kb.shownRecentIds(), QStringList{"rec_2"});
  // Spaces count as no search: the five popular articles return and no clear button is offered.
  type("   ");
  EXPECT_FALSE(find("clearSearchButton"));
  EXPECT_EQ(kb.shownPopularIds().size(), 5);
  kb.tapCategory("marketplace");
  EXPECT_TRUE(find("noRecentArticles"));
  QTest::mouseClick(find("resetFilterLink"), Qt::LeftButton);
  EXPECT_EQ(kb.selectedCategory(), std::nullopt);

  // From the all-articles sheet a bookmark closes it.
  kb.tapCategory("inventory");
  QTest::mouseClick(find("recentViewAll"), Qt::LeftButton);
  ASSERT_TRUE(kb.openSheet());
  // The sheet is not narrowed by the chosen category: rec_3 is listed under getting_started, yet
  // its card is here while inventory is selected.
  kb.openSheet()->findChild<QWidget*>("articleCard_rec_3")->findChild<QToolButton*>("articleBookmark")->click();
  EXPECT_TRUE(kb.isBookmarked("rec_3"));
  EXPECT_FALSE(kb.openSheet());
  EXPECT_TRUE(snackMessages().contains("Saved to bookmarks"));

  kb.showArticleDetailSheet(recentArticles()[1]);
  int numbers = 0;
  for (auto* l : kb.openSheet()->findChildren<QLabel*>("stepNumber")) numbers += l->text().toInt();
  EXPECT_EQ(numbers, 1 + 2 + 3);
  // Unlike the all-articles sheet, the detail sheet stays open after a bookmark, and its button is
  // looked up again after each click.
  kb.openSheet()->findChild<QToolButton*>("articleBookmark")->click();
  EXPECT_TRUE(kb.isBookmarked("rec_2"));
  EXPECT_TRUE(kb.openSheet()->findChild<QToolButton*>("articleBookmark")->property("bookmarked").toBool());
  kb.openSheet()->findChild<QToolButton*>("articleBookmark")->click();
  EXPECT_TRUE(snackMessages().contains("Removed from saved bookmarks"));
}

// Every text the help screens show describes this program: none promises what it does not do (staff
// logins, OTP sign-in, Excel files, automatic reminders, round-the-clock support, finished bills
// without internet, made-up figures). The texts are read off the screens with every answer, guide
// and article opened.
TEST_F(HelpContentScreenTest, NoShownTextPromisesWhatTheProgramDoesNotDo) {
  QStringList shown;
  // Events run first so that pending updates take effect. Going through the top-level widgets also
  // reaches sheets that are windows of their own. It has to run after each step, since later steps
  // hide or replace what was shown.
  const auto read = [&shown] {
    QCoreApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (auto* l : top->findChildren<QLabel*>())
        if (l->isVisible()) shown << l->text();
      for (auto* b : top->findChildren<QAbstractButton*>())
        if (b->isVisible()) shown << b->text();
    }
  };
  FaqsScreen& faqs = open<FaqsScreen>();
  // Without this click four of the twelve questions stay hidden and their answers are not read.
  QTest::mouseClick(find("faqToggleRow"), Qt::LeftButton);
  read();
  for (const FaqData& f : faqTable()) {
    // Question 1 starts expanded, and toggling it would close it. The others open in turn, each
    // taking the place of the last, as there is one expandedId().
    if (faqs.expandedId() != f.id) faqs.toggleExpanded(f.id);
    read();
  }
  UserGuideScreen& guides = open<UserGuideScreen>();
  read();
  for (const GuideData& g : guideTable()) {
    guides.openGuideDetail(g);
    read();
  }
  KnowledgeBaseScreen& kb = open<KnowledgeBaseScreen>();
  read();
  for (const auto* list : {&popularArticles(), &recentArticles()})
    for (const ArticleData& a : *list) {
      kb.showArticleDetailSheet(a);
      read();
      kb.openSheet()->finish(0);
    }
  open<HelpSupportScreen>();
  for (int i = 0; i < static_cast<int>(helpPopularTopics().size()); ++i) {
    QTest::mouseClick(find(QStringLiteral("popularTopic%1").arg(i).toLatin1().constData()), Qt::LeftButton);
    read();
  }
  open<AboutScreen>();
  read();
  screen.reset();

  // These guard the walk itself: with an empty list the loop below would pass without checking
  // anything. The last answer needs the expanded FAQ list, and the last step needs the final
  // article sheet.
  EXPECT_TRUE(shown.contains(faqTable().back().answer));
  EXPECT_TRUE(shown.contains(recentArticles().back().steps.back()));
  EXPECT_TRUE(shown.contains(aboutFeatures().front().subtitle));
  const char* promises[] = {"Excel", "OTP", "24/7", "staff logins (", "automatic WhatsApp", "works seamlessly offline",
                            "bills without internet", "Card", "100% safe", "verified phone number", "cloud backup",
                            "Cloud Sync", "50+", "20+", "1000+", "Happy Users", "anytime, anywhere", "synced automatically",
                            "sent automatically", "Save & Share"};
  // contains() is case-sensitive and matches parts of words, so Card would also catch Cards but
  // not card.
  for (const QString& text : shown)
    for (const char* promise : promises) EXPECT_FALSE(text.contains(QString::fromUtf8(promise))) << text.toStdString();
}

// The DISABLED_ prefix keeps this out of a normal run; --gtest_also_run_disabled_tests includes
// it.
TEST_F(HelpContentScreenTest, DISABLED_HelpContentForReview) {
  test::shootForReview("faqs", [this] { return std::make_unique<FaqsScreen>(*container); });
  test::shootForReview("user_guide", [this] { return std::make_unique<UserGuideScreen>(*container); });
  test::shootForReview("knowledge_base", [this] { return std::make_unique<KnowledgeBaseScreen>(*container); });
  test::shootForReview("user_guide_sheet", [this] {
    auto s = std::make_unique<UserGuideScreen>(*container);
    s->resize(1280, 800);
    s->show();
    s->openGuideDetail(guideById("guide_2"));
    return s;
  });
}

}  // namespace
}  // namespace zk
