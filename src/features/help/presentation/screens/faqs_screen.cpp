/*
 * Shows a searchable, filterable list of questions under a fixed banner. The choices made by the
 * user (search text, category, sort, open question, votes, bookmarks) live in plain members, and
 * each handler changes its member and then calls rebuild(), which discards the middle part of the
 * page and builds it again from them. The title, search field, banner and contact card are built
 * once in the constructor and stay. Votes and bookmarks are held by the screen object alone, so
 * they end with it.
 */
#include "features/help/presentation/screens/faqs_screen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/constants/external_links.h"
#include "core/navigation/back_press.h"
#include "core/routing/app_router.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/material_icon.h"
#include "features/help/domain/entities/faq_data.h"
#include "features/help/domain/entities/help_texts.h"
#include "core/widgets/help_widgets.h"

namespace zk {
namespace {

const QString kFaqFallback = QStringLiteral("/help-support");
// The number of questions listed before the user asks for more; it also decides whether the toggle
// row appears.
constexpr int kFaqPreview = 8;

struct FaqChipLook {
  char16_t icon;
  QColor color;
};

// A chip without an id stands for no category filter and gets icon 0, which makes rebuild() leave
// the icon out. An id not named here falls through to a neutral icon and colour.
FaqChipLook faqChipLook(const std::optional<QString>& id) {
  if (!id) return {0, QColor(Qt::transparent)};
  if (*id == QLatin1String("getting_started")) return {MaterialIcons::rocketLaunch, QColor(0x2563EB)};
  if (*id == QLatin1String("billing_invoice")) return {MaterialIcons::description, QColor(0xEA580C)};
  if (*id == QLatin1String("inventory")) return {MaterialIcons::inventory2, QColor(0x16A34A)};
  return {MaterialIcons::moreHoriz, appThemeTokens().textSecondary};
}

}  // namespace

FaqsScreen::FaqsScreen(ProviderContainer&, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FaqsScreen"));
  (new BackPressScope(kFaqFallback, this))->hide();
  HelpPage page = makeHelpPage(this, 860);
  page.column->addWidget(helpTitleRow(QStringLiteral("FAQs"), QStringLiteral("Find answers to common questions"),
                                      kFaqFallback, page.content));
  page.column->addWidget(helpSearchField(
      QStringLiteral("Search questions or keywords..."),
      [this](const QString& query) {
        // The search field lies outside the rebuilt part, so typing does not replace the field and
        // it keeps its focus and cursor.
        searchQuery_ = query;
        rebuild();
      },
      page.content));

  // The banner's figures are fixed texts.
  const std::vector<HelpHeroFigure> heroFigures = faqHeroFigures();
  HelpHeroLook hero;
  hero.background = QColor(0xEEF2FF);
  hero.heading = QStringLiteral("How can we help you?");
  hero.text = QStringLiteral("Browse frequently asked questions or search for specific topics.");
  // Reads indexes 0 to 2 without a check, so faqHeroFigures() has to return at least three
  // figures.
  hero.figures = {{MaterialIcons::helpOutline, QColor(0x2563EB), heroFigures[0].value, heroFigures[0].label},
                  {MaterialIcons::folder, QColor(0xEA580C), heroFigures[1].value, heroFigures[1].label},
                  {MaterialIcons::checkCircle, QColor(0x16A34A), heroFigures[2].value, heroFigures[2].label}};
  hero.artSize = QSize(96, 96);
  hero.artIcon = MaterialIcons::helpOutline;
  hero.artColor = Qt::white;
  // The radius is half of the 96 pixel art size, which turns the square into a circle; the two
  // have to change together.
  hero.artStyle = QStringLiteral("background: #2563EB; border-radius: 48px;");
  auto* banner = helpHeroCard(hero, page.content);
  banner->setObjectName(QStringLiteral("faqHeroBanner"));
  page.column->addWidget(banner);

  // The container for what rebuild() replaces. It has to be attached to the page before the first
  // rebuild(), which asks it for its parent widget.
  dynamic_ = new QVBoxLayout;
  dynamic_->setSpacing(14);
  page.column->addLayout(dynamic_);

  auto* help = helpStillNeedHelpCard(
      QStringLiteral("Can't find the answer you're looking for? Our support team is here to help."), true,
      [this] { showContactSupportModal(); }, page.content);
  help->setObjectName(QStringLiteral("stillNeedHelpCard"));
  page.column->addWidget(help);
  page.column->addStretch(1);
  rebuild();
}

// Tells no vote (empty) from a vote of 1 for helpful and -1 for not helpful.
std::optional<int> FaqsScreen::voteOf(const QString& id) const {
  if (!helpfulVotes_.contains(id)) return std::nullopt;
  return helpfulVotes_.value(id);
}

void FaqsScreen::setSortBy(const QString& sortBy) {
  sortBy_ = sortBy;
  rebuild();
}

// An empty category lifts the filter. The search text, the sort and the open question are left as
// they are.
void FaqsScreen::selectCategory(const std::optional<QString>& category) {
  selectedCategory_ = category;
  rebuild();
}

void FaqsScreen::toggleExpanded(const QString& id) {
  // Tapping the open question closes it; tapping another replaces the id, so at most one answer is
  // open. The id refers into the handler of a tile that rebuild() clears, so it must not be used
  // after that call.
  if (expandedFaqId_ == id) expandedFaqId_.reset();
  else expandedFaqId_ = id;
  rebuild();
}

void FaqsScreen::voteHelpful(const QString& id, bool helpful) {
  const int value = helpful ? 1 : -1;
  // Pressing the same button again withdraws the vote without a notice, while the other button
  // overwrites it. Yes stores 1, a second Yes removes the entry, and Yes followed by No leaves -1.
  if (helpfulVotes_.contains(id) && helpfulVotes_.value(id) == value) {
    helpfulVotes_.remove(id);
  } else {
    helpfulVotes_.insert(id, value);
    showHelpNotice(this, helpful ? QStringLiteral("Thank you for your feedback!")
                                 : QStringLiteral("Thanks! We will improve this answer."));
  }
  rebuild();
}

void FaqsScreen::toggleBookmark(const QString& id) {
  // QSet::remove returns true only when the id was present, so one call both tests for the
  // bookmark and takes it out.
  if (bookmarkedIds_.remove(id)) {
    showHelpNotice(this, QStringLiteral("Removed from bookmarks"));
  } else {
    bookmarkedIds_.insert(id);
    showHelpNotice(this, QStringLiteral("Saved to bookmarks"));
  }
  rebuild();
}

void FaqsScreen::showContactSupportModal() {
  showHelpContactSheet(
      this, QStringLiteral("Contact Support"), QStringLiteral("Choose how you would like to connect with our support team:"),
      {{QStringLiteral("WhatsApp Support"), QStringLiteral("Chat with our support team"), MaterialIcons::chatBubble,
        QColor(0x25D366), QStringLiteral("Opening WhatsApp Support...")},
       {QStringLiteral("Call Support"),
        QStringLiteral("Toll-free %1 (9 AM - 7 PM, Mon - Sat)").arg(ExternalLinks::supportTollFreeNumber), MaterialIcons::phone,
        QColor(0x2563EB), QStringLiteral("Calling Support Hotline...")},
       {QStringLiteral("Email Support"), appSupportEmail(), MaterialIcons::mail, QColor(0xEA580C),
        QStringLiteral("Opening Email Client...")}});
}

// Rebuilds chips, sort row and question card from the members. Nothing is read back from the old
// widgets, so a value that should survive a rebuild has to be a member.
void FaqsScreen::rebuild() {
  const AppThemeExtension t = appThemeTokens();
  clearHelpLayout(dynamic_);
  // A nested layout reports the widget that its top layout is installed on, and that widget
  // becomes the parent of the new children.
  QWidget* parent = dynamic_->parentWidget();

  // Category chips.
  std::vector<QWidget*> chips;
  for (const FaqCategoryChip& chip : faqCategoryChips()) {
    // Both sides are optionals, and two empty ones compare equal, so the chip without an id is
    // marked when no category is chosen.
    const bool selected = chip.id == selectedCategory_;
    const FaqChipLook look = faqChipLook(chip.id);
    const std::optional<QString> id = chip.id;
    // The id is captured by value because the handler lives on after this loop and its chip
    // reference are gone.
    auto* frame = new HelpTapFrame([this, id] { selectCategory(id); }, nullptr);
    frame->setObjectName(QStringLiteral("faqChip_") + chip.id.value_or(QStringLiteral("all")));
    frame->setProperty("selected", selected);
    // The selector names this one frame, for example "faqChip_inventory", so the border and fill
    // do not spread to the icon and label inside it.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 18px; }")
                             .arg(frame->objectName(), selected ? QStringLiteral("#2563EB") : t.surface.name(),
                                  selected ? QStringLiteral("#2563EB") : t.border.name()));
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(12, 7, 14, 7);
    if (look.icon) h->addWidget(new IconLabel(look.icon, 16, selected ? QColor(Qt::white) : look.color, frame));
    h->addWidget(helpText(chip.label, 13, selected, selected ? QColor(Qt::white) : t.textPrimary, frame, false));
    chips.push_back(frame);
  }
  dynamic_->addWidget(helpHorizontalStrip(chips, 48, parent));

  auto* sortRow = new QHBoxLayout;
  sortRow->addWidget(helpText(QStringLiteral("Frequently Asked Questions"), 17, true, t.textPrimary, parent, false));
  sortRow->addStretch(1);
  // The label the user picks is stored as sortBy_ and passed on to filteredFaqs(), so these two
  // texts are also the keys of the sort.
  sortRow->addWidget(helpSortControl({QStringLiteral("Popular"), QStringLiteral("Alphabetical")}, sortBy_,
                                     [this](const QString& s) { setSortBy(s); }, parent));
  dynamic_->addLayout(sortRow);

  const std::vector<FaqData> sorted = filteredFaqs(searchQuery_, selectedCategory_, sortBy_);
  auto* card = helpCard(parent, t.surface, 14);
  card->setObjectName(QStringLiteral("faqCard"));
  auto* col = cardLayout(card);
  col->setSpacing(0);
  // Filled again below with the ids of the tiles really built, so questions cut off by the preview
  // are not in it.
  shownIds_.clear();
  if (sorted.empty()) {
    auto* empty = new QWidget(card);
    empty->setObjectName(QStringLiteral("noFaqsView"));
    auto* v = new QVBoxLayout(empty);
    auto* icon = new IconLabel(MaterialIcons::searchOff, 40, t.textSecondary, empty);
    icon->setAlignment(Qt::AlignCenter);
    v->addWidget(icon);
    auto* title = helpText(QStringLiteral("No FAQs found"), 15, true, t.textPrimary, empty);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto* hint = helpText(QStringLiteral("Try searching for different keywords or categories."), 13, false,
                          t.textSecondary, empty);
    hint->setAlignment(Qt::AlignCenter);
    v->addWidget(hint);
    col->addWidget(empty);
  }
  // With showAll_ off, 12 matches give 8 tiles and 5 matches give 5; an empty result gives 0 and
  // the loop is skipped.
  const std::size_t count = showAll_ ? sorted.size() : std::min<std::size_t>(sorted.size(), kFaqPreview);
  auto divider = [&] { addHelpDivider(col, card); };
  for (std::size_t i = 0; i < count; ++i) {
    const FaqData& faq = sorted[i];
    // The open id is kept even when a filter hides its question, so the answer is open again once
    // the question is back in the list.
    const bool expanded = expandedFaqId_ == faq.id;
    shownIds_ << faq.id;
    // The line goes before each tile except the first, so none is left hanging after the last one.
    if (i > 0) divider();
    // A copy for the handlers below: sorted is destroyed at the end of this function, while the
    // widgets and their lambdas remain.
    const QString id = faq.id;
    auto* tile = new HelpTapFrame([this, id] { toggleExpanded(id); }, card);
    tile->setObjectName(QStringLiteral("faqTile_") + faq.id);
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(4, 10, 4, 10);
    auto* row = new QHBoxLayout;
    auto* disc = new QLabel(tile);
    disc->setFixedSize(28, 28);
    disc->setAlignment(Qt::AlignCenter);
    disc->setPixmap(materialIconPixmap(expanded ? MaterialIcons::expandLess : MaterialIcons::expandMore, 18,
                                       expanded ? QColor(Qt::white) : t.textSecondary));
    disc->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;")
                            .arg(expanded ? QStringLiteral("#2563EB") : t.surfaceVariant.name()));
    row->addWidget(disc);
    auto* question = helpText(faq.question, 14, expanded, t.textPrimary, tile);
    row->addWidget(question, 1);
    if (faq.tag) {
      auto* tag = new QLabel(uiText(*faq.tag), tile);
      tag->setObjectName(QStringLiteral("faqTag"));
      tag->setStyleSheet(QStringLiteral("color: #15803D; background: #DCFCE7; border-radius: 8px; padding: 2px 8px; "
                                        "font-size: 11px; font-weight: 600;"));
      row->addWidget(tag);
    }
    const bool marked = bookmarkedIds_.contains(faq.id);
    auto* bookmark = new QToolButton(tile);
    bookmark->setObjectName(QStringLiteral("faqBookmark"));
    bookmark->setAutoRaise(true);
    bookmark->setProperty("bookmarked", marked);
    bookmark->setIcon(materialIcon(marked ? MaterialIcons::bookmark : MaterialIcons::bookmarkBorder, 20,
                                   marked ? QColor(0x2563EB) : t.textSecondary));
    // A QToolButton accepts the mouse press itself, so Qt does not pass it on to the tile around
    // it, whose tap would open or close the answer.
    connect(bookmark, &QToolButton::clicked, this, [this, id] { toggleBookmark(id); });
    row->addWidget(bookmark);
    v->addLayout(row);
    if (expanded) {
      auto* answer = helpText(faq.answer, 13, false, t.textSecondary, tile);
      answer->setObjectName(QStringLiteral("faqAnswer"));
      // The left margin of 36 sets the answer in past the 28 pixel disc, roughly under the
      // question; the vote row uses the same value.
      answer->setContentsMargins(36, 4, 8, 4);
      v->addWidget(answer);
      auto* votes = new QHBoxLayout;
      votes->setContentsMargins(36, 0, 0, 0);
      votes->addWidget(helpText(QStringLiteral("Was this helpful?"), 12, false, t.textSecondary, tile, false));
      // A question without a vote reads as 0, which matches neither 1 nor -1, so both buttons are
      // drawn inactive.
      const int vote = helpfulVotes_.value(faq.id, 0);
      auto* yes = helpVoteButton(QStringLiteral("Yes"), MaterialIcons::thumbUp, vote == 1, QColor(0x2563EB),
                                 QColor(0xEFF6FF), [this, id] { voteHelpful(id, true); }, tile);
      yes->setObjectName(QStringLiteral("faqYes"));
      auto* no = helpVoteButton(QStringLiteral("No"), MaterialIcons::thumbDown, vote == -1, QColor(0xDC2626),
                                QColor(0xFEF2F2), [this, id] { voteHelpful(id, false); }, tile);
      no->setObjectName(QStringLiteral("faqNo"));
      votes->addWidget(yes);
      votes->addWidget(no);
      votes->addStretch(1);
      v->addLayout(votes);
    }
    col->addWidget(tile);
  }
  // The row appears from nine matches on; with eight or fewer the list is already complete. It
  // needs its own divider because the loop adds none after the last tile.
  if (sorted.size() > kFaqPreview) {
    divider();
    auto* toggle = helpToggleRow(showAll_ ? QStringLiteral("View Less Questions") : QStringLiteral("View More Questions"),
                                 showAll_, QStringLiteral("faqToggleRow"),
                                 [this] {
                                   // The choice holds for later searches and categories too, since
                                   // nothing else resets it.
                                   showAll_ = !showAll_;
                                   rebuild();
                                 },
                                 card);
    col->addWidget(toggle);
  }
  dynamic_->addWidget(card);
}

}  // namespace zk
