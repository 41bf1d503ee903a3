/*
 * Builds the article browser: a fixed top part with title, search field and hero card, and below
 * it a part that is thrown away and built again on each change. The search text, the selected
 * category and the set of bookmarked ids are the shared state; the handlers change one of them and
 * then call rebuild, which reads all three. Tapping an article opens a detail sheet, and the "View
 * All" links open a sheet listing the whole group, from which the detail sheet can be reached too.
 * Both sheets are built once when opened and stored in the same member, so that member refers to
 * the latest one.
 */
#include "features/help/presentation/screens/knowledge_base_screen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/navigation/back_press.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/help_widgets.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/ui_text.h"
#include "features/help/domain/entities/article_data.h"
#include "features/help/domain/entities/help_texts.h"
#include "platform/routing/router.h"

namespace zk {
namespace {

// The route serves three uses: the fallback of the back-press scope, the fallback of the title
// row, and the target of the support button. Changing it moves all three.
const QString kArticleFallback = QStringLiteral("/help-support");
// The style sheets below spell the same colour as #2563EB, so a change here has to be made there
// as well.
const QColor kArticleBlue(0x2563EB);

// The glyph and the text size are half the tile size: a 44 tile gets a 22 pixel icon and corners
// of 10, while a round 36 tile gets an 18 pixel icon and a radius of 18, which makes it a full
// circle.
QLabel* articleIconTile(const ArticleData& article, int size, bool round, QWidget* parent) {
  auto* tile = new QLabel(parent);
  tile->setFixedSize(size, size);
  tile->setAlignment(Qt::AlignCenter);
  // The icon value 0x20B9 is the code point of the rupee sign, so it is drawn as ordinary text in
  // the accent colour; the other values go through the icon pixmap.
  if (article.icon == 0x20B9) tile->setText(QStringLiteral("\u20B9"));
  else tile->setPixmap(materialIconPixmap(article.icon, size / 2, article.accentColor));
  tile->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; border: none; color: %3; font-size: %4px; "
                                     "font-weight: 700;")
                          .arg(article.tintColor.name())
                          .arg(round ? size / 2 : 10)
                          .arg(article.accentColor.name())
                          .arg(size / 2));
  return tile;
}

// The icon is fixed from the marked flag at build time and does not change on a click by itself.
// The owner must either build a new button, as rebuild does, or update this one, as the detail
// sheet does. The "bookmarked" property carries the same state and has to be kept in step with the
// icon.
QToolButton* articleBookmarkButton(bool marked, std::function<void()> onTap, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("articleBookmark"));
  button->setAutoRaise(true);
  button->setProperty("bookmarked", marked);
  button->setIcon(materialIcon(marked ? MaterialIcons::bookmark : MaterialIcons::bookmarkBorder, 22,
                               marked ? kArticleBlue : appThemeTokens().textSecondary));
  QObject::connect(button, &QToolButton::clicked, button, [onTap = std::move(onTap)] { onTap(); });
  return button;
}

// The leading and trailing widgets are optional and may be created without a parent; the header
// row adopts them, so the row then owns and deletes them. The title takes the stretch, which keeps
// the trailing widget and the close button at the right edge.
QWidget* articleSheetHeader(QWidget* leading, const QString& title, QWidget* trailing, ModalOverlay* overlay,
                            QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  if (leading) {
    leading->setParent(row);
    h->addWidget(leading);
  }
  h->addWidget(helpText(title, 16, true, t.textPrimary, row, false), 1);
  if (trailing) {
    trailing->setParent(row);
    h->addWidget(trailing);
  }
  auto* close = new QToolButton(row);
  close->setObjectName(QStringLiteral("sheetCloseButton"));
  close->setIcon(materialIcon(MaterialIcons::close, 20, t.textPrimary));
  close->setAutoRaise(true);
  // The overlay is the context object, so Qt drops this connection if the overlay is destroyed
  // before the button.
  QObject::connect(close, &QToolButton::clicked, overlay, [overlay] { overlay->finish(0); });
  h->addWidget(close);
  return row;
}

}  // namespace

KnowledgeBaseScreen::KnowledgeBaseScreen(ProviderContainer&, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("KnowledgeBaseScreen"));
  (new BackPressScope(kArticleFallback, this))->hide();
  HelpPage page = makeHelpPage(this, 860);
  page.column->addWidget(helpTitleRow(QStringLiteral("Knowledge Base"), QStringLiteral("Browse articles and guides"),
                                      kArticleFallback, page.content));
  page.column->addWidget(helpSearchField(
      QStringLiteral("Search articles, topics or keywords..."),
      [this](const QString& query) {
        searchQuery_ = query;
        rebuild();
      },
      page.content));

  // Three figures are read by index below, so the list must hold at least three entries, in the
  // order of the book, folder and check icons.
  const std::vector<HelpHeroFigure> heroFigures = articleHeroFigures();
  HelpHeroLook look;
  look.background = QColor(0xEEF2FF);
  look.heading = QStringLiteral("Find helpful articles\nand step-by-step guides");
  look.headingMaximumWidth = 320;
  look.text = QStringLiteral("Everything you need to know about using ZorviKavro.");
  look.figures = {{MaterialIcons::menuBook, kArticleBlue, heroFigures[0].value, heroFigures[0].label},
                  {MaterialIcons::folder, QColor(0x16A34A), heroFigures[1].value, heroFigures[1].label},
                  {MaterialIcons::checkCircle, QColor(0xEA580C), heroFigures[2].value, heroFigures[2].label}};
  look.artSize = QSize(140, 110);
  look.artIcon = MaterialIcons::lightbulbOutline;
  look.artIconSize = 72;
  look.artColor = QColor(0xF59E0B);
  auto* hero = helpHeroCard(look, page.content);
  hero->setObjectName(QStringLiteral("articleHeroCard"));
  page.column->addWidget(hero);

  // The layout has to be attached to the page column before the first rebuild, because rebuild
  // asks it for its parent widget. The search field sits outside this layout, so it survives each
  // rebuild and the user can go on typing.
  dynamic_ = new QVBoxLayout;
  dynamic_->setSpacing(12);
  page.column->addLayout(dynamic_);
  page.column->addStretch(1);
  rebuild();
}

// Gives null both when no sheet exists and when the last one has finished but its object is still
// alive.
ModalOverlay* KnowledgeBaseScreen::openSheet() const { return sheet_ && !sheet_->isFinished() ? sheet_.data() : nullptr; }

// Works as a toggle with at most one category selected: tapping A selects A, tapping B then
// replaces it, and tapping B again clears the filter. An unset selection equals no key, so the
// first tap always selects.
void KnowledgeBaseScreen::tapCategory(const QString& key) {
  if (selectedCategory_ == key) selectedCategory_.reset();
  else selectedCategory_ = key;
  rebuild();
}

void KnowledgeBaseScreen::resetFilter() {
  selectedCategory_.reset();
  rebuild();
}

// The result of remove tells whether the id was in the set, so one call both tests and clears the
// mark. The rebuild at the end is what gives the article's card on the page its new icon.
void KnowledgeBaseScreen::toggleBookmark(const QString& id) {
  if (bookmarkedIds_.remove(id)) {
    showHelpNotice(this, QStringLiteral("Removed from saved bookmarks"));
  } else {
    bookmarkedIds_.insert(id);
    showHelpNotice(this, QStringLiteral("Saved to bookmarks"));
  }
  rebuild();
}

// The callbacks come from the caller because the same card behaves differently on the page and in
// the list sheet. The bookmark icon is a snapshot of the set at build time.
QWidget* KnowledgeBaseScreen::articleCard(const ArticleData& article, std::function<void()> onBookmarkTap,
                                          std::function<void()> onTap, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new HelpTapFrame(std::move(onTap), parent);
  card->setObjectName(QStringLiteral("articleCard_") + article.id);
  // The rule is bound to the object name so that the border and background reach the card alone
  // and not the frames and labels inside it. The name must therefore be set first.
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(card->objectName(), t.surface.name(), t.border.name()));
  auto* h = new QHBoxLayout(card);
  h->setContentsMargins(12, 10, 8, 10);
  h->setSpacing(12);
  h->addWidget(articleIconTile(article, 44, false, card), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(helpText(article.title, 14, true, t.textPrimary, card, false));
  auto* summary = helpText(article.summary, 12, false, t.textSecondary, card);
  // Limits the summary to about two lines: with a line spacing of 15 the limit is 15 * 2 + 2 = 32
  // pixels. Longer text is cut off by the label's height.
  summary->setMaximumHeight(summary->fontMetrics().lineSpacing() * 2 + 2);
  texts->addWidget(summary);
  texts->addWidget(helpText(QStringLiteral("%1  \u2022  %2").arg(uiText(article.kind), uiText(article.readTime)), 11, false,
                            t.textSecondary, card, false));
  h->addLayout(texts, 1);
  h->addWidget(articleBookmarkButton(bookmarkedIds_.contains(article.id), std::move(onBookmarkTap), card));
  h->addWidget(new IconLabel(MaterialIcons::chevronRight, 20, t.textSecondary, card));
  return card;
}

// Replaces everything in the dynamic part from the current state. The order of the blocks is the
// order on screen: categories, popular articles, support box, recent articles. Search text and
// category filter the two article groups, while the category strip stays complete.
void KnowledgeBaseScreen::rebuild() {
  const AppThemeExtension t = appThemeTokens();
  clearHelpLayout(dynamic_);
  QWidget* parent = dynamic_->parentWidget();

  dynamic_->addWidget(helpSectionHeader(QStringLiteral("Browse by Category"),
                                        selectedCategory_ ? QStringLiteral("Reset Filter") : QString(),
                                        QStringLiteral("resetFilterLink"), [this] { resetFilter(); }, parent));
  std::vector<QWidget*> cards;
  for (const ArticleCategoryData& c : articleCategories()) {
    // The tap handler outlives this loop, so it needs its own copy of the key and not the loop's
    // reference.
    const QString key = c.key;
    auto* card =
        helpCategoryCard({c.label, QStringLiteral("%1 %2").arg(c.articleCount).arg(uiText("Articles")), c.icon, c.accentColor, c.tintColor},
                         selectedCategory_ == c.key, 140, [this, key] { tapCategory(key); }, nullptr);
    card->setObjectName(QStringLiteral("articleCategory_") + c.key);
    cards.push_back(card);
  }
  dynamic_->addWidget(helpHorizontalStrip(cards, 112, parent));

  dynamic_->addWidget(helpSectionHeader(QStringLiteral("Popular Articles"), QStringLiteral("View All"),
                                        QStringLiteral("popularViewAll"),
                                        [this] { showAllArticlesModal(QStringLiteral("Popular Articles"), popularArticles()); },
                                        parent));
  // Holds the ids in display order for the cards now on the page; it must be cleared on each pass,
  // since its emptiness decides whether the "no matching" text appears.
  shownPopular_.clear();
  for (const ArticleData& a : filteredArticles(popularArticles(), searchQuery_, selectedCategory_)) {
    shownPopular_ << a.id;
    const QString id = a.id;
    // Id and article are captured by value because the filtered list is a temporary that is gone
    // after the loop, long before a tap.
    dynamic_->addWidget(articleCard(a, [this, id] { toggleBookmark(id); }, [this, a] { showArticleDetailSheet(a); }, parent));
  }
  if (shownPopular_.isEmpty()) {
    auto* none = helpText(QStringLiteral("No matching articles found."), 13, false, t.textSecondary, parent);
    none->setObjectName(QStringLiteral("noPopularArticles"));
    none->setAlignment(Qt::AlignCenter);
    dynamic_->addWidget(none);
  }

  // The support box: its button shortens below 340 of content width.
  auto* box = helpCard(parent, QColor(0xEFF6FF), 14);
  box->setObjectName(QStringLiteral("articleSupportBox"));
  auto* row = new QHBoxLayout;
  auto* disc = new QLabel(box);
  disc->setFixedSize(40, 40);
  disc->setAlignment(Qt::AlignCenter);
  disc->setPixmap(materialIconPixmap(MaterialIcons::helpOutline, 22, Qt::white));
  disc->setStyleSheet(QStringLiteral("background: #2563EB; border-radius: 20px; border: none;"));
  row->addWidget(disc);
  auto* words = new QVBoxLayout;
  words->addWidget(helpText(QStringLiteral("Can't find what you're looking for?"), 14, true, t.textPrimary, box, false));
  words->addWidget(
      helpText(QStringLiteral("Try searching or contact our support team."), 12, false, t.textSecondary, box, false));
  row->addLayout(words, 1);
  auto* support = new QPushButton(materialIcon(MaterialIcons::chatBubble, 16, kArticleBlue), uiText("Contact Support"), box);
  support->setObjectName(QStringLiteral("articleSupportButton"));
  support->setCursor(Qt::PointingHandCursor);
  support->setStyleSheet(QStringLiteral("QPushButton { color: #2563EB; border: 1px solid #2563EB; border-radius: 8px; "
                                        "padding: 7px 12px; background: white; font-weight: 600; }"));
  connect(support, &QPushButton::clicked, this, [this] {
    // Without a router above this widget the click does nothing.
    if (auto* router = routing::Router::of(this)) router->push(kArticleFallback);
  });
  row->addWidget(support);
  cardLayout(box)->addLayout(row);
  // An event filter lets the box report its resizes without a subclass of its own. The filter is a
  // child of the box, so it is deleted with the box on the next rebuild.
  struct Width : QObject {
    QPushButton* button;
    Width(QPushButton* b, QObject* p) : QObject(p), button(b) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Resize) {
        const auto* w = static_cast<QWidget*>(o);
        // The width of the area inside the margins decides the label. With side margins of 14
        // each, a box of 368 leaves 340 and shows the long label, and a box of 367 leaves 339 and
        // shows the short one. The label grows back when the box widens again.
        const int content = w->width() - w->layout()->contentsMargins().left() - w->layout()->contentsMargins().right();
        button->setText(content >= 340 ? uiText("Contact Support") : uiText("Support"));
      }
      // Returning false passes the event on, so the box still handles its own resize.
      return false;
    }
  };
  box->installEventFilter(new Width(support, box));
  dynamic_->addWidget(box);

  dynamic_->addWidget(helpSectionHeader(
      QStringLiteral("Recently Added"), QStringLiteral("View All"), QStringLiteral("recentViewAll"),
      [this] { showAllArticlesModal(QStringLiteral("Recently Added Articles"), recentArticles()); }, parent));
  // Same pattern as the popular group, with its own id list and its own empty text. These tiles
  // have no bookmark button, so the whole tile leads to the detail sheet.
  shownRecent_.clear();
  for (const ArticleData& a : filteredArticles(recentArticles(), searchQuery_, selectedCategory_)) {
    shownRecent_ << a.id;
    auto* tile = new HelpTapFrame([this, a] { showArticleDetailSheet(a); }, parent);
    tile->setObjectName(QStringLiteral("recentTile_") + a.id);
    tile->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                            .arg(tile->objectName(), t.surface.name(), t.border.name()));
    auto* h = new QHBoxLayout(tile);
    h->setContentsMargins(10, 8, 8, 8);
    h->addWidget(articleIconTile(a, 36, true, tile));
    h->addWidget(helpText(a.title, 13, true, t.textPrimary, tile, false), 1);
    // The age is optional; without it the title's stretch simply takes the freed space.
    if (a.addedAgo) {
      auto* ago = helpText(*a.addedAgo, 12, false, t.textSecondary, tile, false);
      ago->setObjectName(QStringLiteral("addedAgo"));
      h->addWidget(ago);
    }
    h->addWidget(new IconLabel(MaterialIcons::chevronRight, 20, t.textSecondary, tile));
    dynamic_->addWidget(tile);
  }
  if (shownRecent_.isEmpty()) {
    auto* none = helpText(QStringLiteral("No recently added articles."), 13, false, t.textSecondary, parent);
    none->setObjectName(QStringLiteral("noRecentArticles"));
    none->setAlignment(Qt::AlignCenter);
    dynamic_->addWidget(none);
  }
}

// The list is built once from the given articles and is not refreshed while open. Both card
// actions therefore close the sheet, so a card with an outdated bookmark icon does not stay in
// view.
void KnowledgeBaseScreen::showAllArticlesModal(const QString& title, const std::vector<ArticleData>& articles) {
  const AppThemeExtension t = appThemeTokens();
  HelpSheet sheet = openHelpSheet(this, 0.8, QStringLiteral("allArticlesSheet"));
  ModalOverlay* overlay = sheet.overlay;
  sheet.column->addWidget(articleSheetHeader(nullptr, title, nullptr, overlay, sheet.surface));
  auto* scroll = new QScrollArea(sheet.surface);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget(scroll);
  list->setObjectName(QStringLiteral("allArticlesList"));
  list->setStyleSheet(QStringLiteral("QWidget#allArticlesList { background: %1; }").arg(t.surface.name()));
  auto* col = new QVBoxLayout(list);
  col->setSpacing(10);
  // The guarded pointer turns null when the screen is destroyed, and the callbacks test it before
  // calling back into the screen.
  QPointer<KnowledgeBaseScreen> self(this);
  for (const ArticleData& a : articles) {
    const QString id = a.id;
    col->addWidget(articleCard(
        a,
        [self, overlay, id] {
          if (self) self->toggleBookmark(id);
          overlay->finish(0);
        },
        [self, overlay, a] {
          // This sheet is finished before the next one opens, so the detail sheet takes its place
          // instead of lying on top of it.
          overlay->finish(0);
          if (self) self->showArticleDetailSheet(a);
        },
        list));
  }
  col->addStretch(1);
  scroll->setWidget(list);
  sheet.column->addWidget(scroll, 1);
  // Stored before opening so that openSheet already refers to this sheet when it appears.
  sheet_ = overlay;
  overlay->open();
}

// Unlike the list sheet, this one stays open after a bookmark tap, so its button has to be brought
// up to date in place.
void KnowledgeBaseScreen::showArticleDetailSheet(const ArticleData& article) {
  const AppThemeExtension t = appThemeTokens();
  HelpSheet sheet = openHelpSheet(this, 0.85, QStringLiteral("articleDetailSheet"));
  ModalOverlay* overlay = sheet.overlay;
  QPointer<KnowledgeBaseScreen> self(this);
  const QString id = article.id;
  QToolButton* bookmark = nullptr;
  // Created without a parent; the sheet header adopts it further down.
  bookmark = articleBookmarkButton(bookmarkedIds_.contains(id),
                                   [self, id] {
                                     if (self) self->toggleBookmark(id);
                                   },
                                   nullptr);
  // The sheet's icon follows the toggle made in it.
  QObject::connect(bookmark, &QToolButton::clicked, bookmark, [self, bookmark, id] {
    const bool marked = self && self->isBookmarked(id);
    bookmark->setProperty("bookmarked", marked);
    bookmark->setIcon(materialIcon(marked ? MaterialIcons::bookmark : MaterialIcons::bookmarkBorder, 22,
                                   marked ? kArticleBlue : appThemeTokens().textSecondary));
  });
  sheet.column->addWidget(articleSheetHeader(articleIconTile(article, 40, false, nullptr), article.kind, bookmark,
                                             overlay, sheet.surface));
  auto* line = new QFrame(sheet.surface);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(t.divider.name()));
  sheet.column->addWidget(line);
  auto* scroll = new QScrollArea(sheet.surface);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget(scroll);
  body->setObjectName(QStringLiteral("articleBody"));
  // Naming the widget in the rule keeps the background from spreading to the labels and the step
  // panel inside it.
  body->setStyleSheet(QStringLiteral("QWidget#articleBody { background: %1; }").arg(t.surface.name()));
  auto* col = new QVBoxLayout(body);
  col->setSpacing(10);
  col->addWidget(helpText(article.title, 21, true, t.textPrimary, body));
  col->addWidget(helpText(article.summary, 14, false, t.textSecondary, body));
  auto* panel = helpCard(body, t.surface, 12);
  panel->setObjectName(QStringLiteral("articleSteps"));
  panel->layout()->addWidget(helpText(QStringLiteral("Step-by-Step Instructions"), 15, true, t.textPrimary, panel));
  // Steps are stored from 0 and shown from 1. An article without steps leaves just the panel's
  // heading.
  for (int i = 0; i < article.steps.size(); ++i) {
    auto* row = new QHBoxLayout;
    auto* number = new QLabel(QString::number(i + 1), panel);
    number->setObjectName(QStringLiteral("stepNumber"));
    number->setFixedSize(24, 24);
    number->setAlignment(Qt::AlignCenter);
    number->setStyleSheet(QStringLiteral("background: #EFF6FF; color: #2563EB; border-radius: 12px; font-weight: 700; "
                                         "font-size: 12px; border: none;"));
    // Top alignment keeps the number beside the first line when the step text wraps over several
    // lines.
    row->addWidget(number, 0, Qt::AlignTop);
    row->addWidget(helpText(article.steps[i], 13, false, t.textPrimary, panel), 1);
    cardLayout(panel)->addLayout(row);
  }
  col->addWidget(panel);
  auto* done = new QPushButton(materialIcon(MaterialIcons::checkCircle, 18, Qt::white), uiText("Got it, thanks!"), body);
  done->setObjectName(QStringLiteral("gotItButton"));
  done->setMinimumHeight(44);
  done->setStyleSheet(QStringLiteral("QPushButton { background: #2563EB; color: white; border-radius: 10px; "
                                     "font-weight: 600; }"));
  // Ends the sheet with the same result, 0, as the close button in the header.
  connect(done, &QPushButton::clicked, overlay, [overlay] { overlay->finish(0); });
  col->addWidget(done);
  col->addStretch(1);
  scroll->setWidget(body);
  sheet.column->addWidget(scroll, 1);
  sheet_ = overlay;
  overlay->open();
}

}  // namespace zk
