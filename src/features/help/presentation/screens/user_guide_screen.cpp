/*
 * Builds the user guide page and the sheet that opens over it for one guide. The constructor lays
 * out the fixed parts once: title, search field, hero card and support card. What depends on the
 * search, category, sort or expanded state sits in one inner layout, which rebuild() empties and
 * fills again from those four fields, so a handler changes a field and then calls rebuild(). The
 * sheet does the same with its own body and holds the ticked steps and the helpful answer itself,
 * while bookmarks belong to the screen and are reached through a callback.
 */
#include "features/help/presentation/screens/user_guide_screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/constants/external_links.h"
#include "core/navigation/back_press.h"
#include "core/routing/app_router.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/help_widgets.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/ui_text.h"
#include "features/help/domain/entities/guide_data.h"
#include "features/help/domain/entities/help_texts.h"

namespace zk {
namespace {

// Passed to both the back-press scope and the title row, so the two ways back share one fallback
// route.
const QString kGuideFallback = QStringLiteral("/help-support");
// Rows shown before the list is expanded. Six matches give five rows and a toggle; five or fewer
// are all shown, without a toggle.
constexpr int kGuidePreview = 5;

// The icon is drawn at half the tile's side: the sheet's 40 pixel tile holds a 20 pixel icon, the
// list's 44 pixel tile a 22 pixel one.
QLabel* guideIconTile(const GuideData& guide, int size, QWidget* parent) {
  auto* tile = new QLabel(parent);
  tile->setFixedSize(size, size);
  tile->setAlignment(Qt::AlignCenter);
  tile->setPixmap(materialIconPixmap(guide.icon, size / 2, guide.accentColor));
  tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(guide.tintColor.name()));
  return tile;
}

// The detail sheet's own state: the ticked steps and the helpful answer.
class GuideDetailSheet : public QWidget {
 public:
  // Takes the guide by value because the sheet reads it again on every rebuild, long after the
  // caller's reference may be gone. isBookmarked is only the starting value; later clicks flip the
  // sheet's own copy.
  GuideDetailSheet(GuideData guide, bool isBookmarked, std::function<void()> onToggleBookmark, QWidget* screen,
                   ModalOverlay* overlay, QWidget* parent)
      : QWidget(parent),
        guide_(std::move(guide)),
        bookmarked_(isBookmarked),
        onToggleBookmark_(std::move(onToggleBookmark)),
        screen_(screen),
        overlay_(overlay) {
    setObjectName(QStringLiteral("guideDetailSheet"));
    const AppThemeExtension t = appThemeTokens();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(guideIconTile(guide_, 40, this));
    auto* heading = helpText(uiText("Guide") + QLatin1Char(' ') + guide_.number, 15, true, guide_.accentColor, this, false);
    heading->setObjectName(QStringLiteral("guideSheetHeading"));
    head->addWidget(heading, 1);
    bookmark_ = new QToolButton(this);
    bookmark_->setObjectName(QStringLiteral("guideSheetBookmark"));
    bookmark_->setAutoRaise(true);
    // The screen changes its set first, then the sheet flips its copy. The copy was seeded from
    // that set, and each click toggles both once, so the icon matches what the screen holds.
    connect(bookmark_, &QToolButton::clicked, this, [this] {
      onToggleBookmark_();
      bookmarked_ = !bookmarked_;
      paintBookmark();
    });
    head->addWidget(bookmark_);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("guideSheetClose"));
    close->setIcon(materialIcon(MaterialIcons::close, 20, t.textPrimary));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { overlay_->finish(0); });
    head->addWidget(close);
    col->addLayout(head);
    auto* line = new QFrame(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(t.divider.name()));
    col->addWidget(line);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("guideSheetBody"));
    // The selector names the body, so the background stays on it. A rule without a selector would
    // also reach the labels and cards inside.
    body->setStyleSheet(QStringLiteral("QWidget#guideSheetBody { background: %1; }").arg(t.surface.name()));
    body_ = new QVBoxLayout(body);
    body_->setSpacing(10);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);
    // These two calls come last because paintBookmark() needs bookmark_ and rebuild() needs body_,
    // and both are null until the lines above set them.
    paintBookmark();
    rebuild();
  }

 private:
  // The button stands in the head, outside body_, so a rebuild leaves it alone and a bookmark
  // click needs only this repaint.
  void paintBookmark() {
    bookmark_->setProperty("bookmarked", bookmarked_);
    bookmark_->setIcon(materialIcon(bookmarked_ ? MaterialIcons::bookmark : MaterialIcons::bookmarkBorder, 22,
                                    bookmarked_ ? guide_.accentColor : appThemeTokens().textSecondary));
  }

  // Redraws the whole body from guide_, completedSteps_ and isHelpful_. A tick or an answer is
  // therefore stored first and becomes visible through this call.
  void rebuild() {
    const AppThemeExtension t = appThemeTokens();
    clearHelpLayout(body_);
    QWidget* parent = body_->parentWidget();
    body_->addWidget(helpText(guide_.title, 22, true, t.textPrimary, parent));
    body_->addWidget(helpText(guide_.description, 14, false, t.textSecondary, parent));
    auto* chips = new QHBoxLayout;
    // Captures by reference, including the chips layout and parent, so it may be called only while
    // this function runs.
    auto chip = [&](const QString& text, const QColor& fg, const QColor& bg, const char* name) {
      auto* label = new QLabel(text, parent);
      label->setObjectName(QLatin1String(name));
      label->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 3px 10px; "
                                          "font-size: 12px; font-weight: 600;")
                               .arg(fg.name(), bg.name()));
      chips->addWidget(label);
    };
    chip(QStringLiteral("\u23F1 ") + guide_.readTime, guide_.accentColor, guide_.tintColor, "guideReadTimeChip");
    chip(QStringLiteral("%1 Steps").arg(guide_.steps.size()), t.textSecondary, t.surfaceVariant, "guideStepsChip");
    chips->addStretch(1);
    body_->addLayout(chips);
    body_->addWidget(helpText(QStringLiteral("Step-by-Step Instructions"), 16, true, t.textPrimary, parent));
    // Steps are tracked by their index from zero but labelled from one: index 0 is guideStep0 in
    // the object name and number 1 on screen.
    for (int i = 0; i < guide_.steps.size(); ++i) {
      const bool done = completedSteps_.contains(i);
      auto* card = new HelpTapFrame(
          [this, i] {
            // QSet::remove returns true when the index was present, which makes this a toggle: a
            // ticked step is cleared by the remove alone, an unticked one goes on to the insert.
            // The index is captured by value, so each card keeps its own after the loop ends.
            if (!completedSteps_.remove(i)) completedSteps_.insert(i);
            rebuild();
          },
          parent);
      card->setObjectName(QStringLiteral("guideStep%1").arg(i));
      card->setProperty("completed", done);
      // The rule names this one card. QLabel derives from QFrame, so a plain QFrame rule would
      // draw the border around the labels inside as well.
      card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                              .arg(card->objectName(), done ? QStringLiteral("#F0FDF4") : t.surface.name(),
                                   done ? QStringLiteral("#16A34A") : t.border.name()));
      auto* h = new QHBoxLayout(card);
      h->setContentsMargins(12, 10, 12, 10);
      h->addWidget(new IconLabel(done ? MaterialIcons::checkCircle : MaterialIcons::radioButtonUnchecked, 22,
                                 done ? QColor(0x16A34A) : t.textSecondary, card),
                   0, Qt::AlignTop);
      auto* texts = new QVBoxLayout;
      texts->addWidget(helpText(uiText("Step") + QLatin1Char(' ') + QString::number(i + 1), 12, true,
                                done ? QColor(0x166534) : guide_.accentColor, card, false));
      auto* text = helpText(guide_.steps[i], 13, false, done ? QColor(0x16A34A) : t.textPrimary, card);
      if (done) {
        QFont f = text->font();
        f.setStrikeOut(true);
        text->setFont(f);
        // Appended to the existing sheet, because setStyleSheet replaces the whole string and
        // would drop what helpText had set.
        text->setStyleSheet(text->styleSheet() + QStringLiteral(" text-decoration: line-through;"));
      }
      texts->addWidget(text);
      h->addLayout(texts, 1);
      body_->addWidget(card);
    }
    auto* box = helpCard(parent, t.surfaceVariant, 12);
    auto* row = new QHBoxLayout;
    row->addWidget(helpText(QStringLiteral("Was this guide helpful?"), 14, true, t.textPrimary, box, false), 1);
    // The answer has three states. An empty optional equals neither true nor false, so both
    // buttons start unselected; after an answer exactly one of the two comparisons holds.
    auto* yes = helpVoteButton(QStringLiteral("Yes"), MaterialIcons::thumbUp, isHelpful_ == true, QColor(0x16A34A),
                               QColor(0xF0FDF4), [this] { answer(true); }, box);
    yes->setObjectName(QStringLiteral("guideYes"));
    auto* no = helpVoteButton(QStringLiteral("No"), MaterialIcons::thumbDown, isHelpful_ == false, QColor(0xDC2626),
                              QColor(0xFEF2F2), [this] { answer(false); }, box);
    no->setObjectName(QStringLiteral("guideNo"));
    row->addWidget(yes);
    row->addWidget(no);
    cardLayout(box)->addLayout(row);
    body_->addWidget(box);
    body_->addStretch(1);
  }

  // Stores the answer and redraws so that the chosen button shows as selected. The notice belongs
  // to the screen behind the sheet, so it is skipped if that screen is gone, while the answer is
  // still kept.
  void answer(bool helpful) {
    isHelpful_ = helpful;
    if (screen_)
      showHelpNotice(screen_, helpful ? QStringLiteral("Thanks for your feedback!")
                                      : QStringLiteral("Thank you! We will improve this guide."));
    rebuild();
  }

  GuideData guide_;
  bool bookmarked_;
  std::function<void()> onToggleBookmark_;
  // A guarded pointer: Qt sets it to null when the screen is destroyed, which answer() relies on.
  QPointer<QWidget> screen_;
  ModalOverlay* overlay_;
  QToolButton* bookmark_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  // Ticks live only as long as this widget. Each opening of a guide creates a new sheet, so it
  // starts with no step ticked and no answer.
  QSet<int> completedSteps_;
  std::optional<bool> isHelpful_;
};

}  // namespace

UserGuideScreen::UserGuideScreen(ProviderContainer&, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UserGuideScreen"));
  (new BackPressScope(kGuideFallback, this))->hide();
  HelpPage page = makeHelpPage(this, 860);
  page.column->addWidget(helpTitleRow(QStringLiteral("User Guide"), QStringLiteral("Complete guide to using ZorviKavro"),
                                      kGuideFallback, page.content,
                                      new IconLabel(MaterialIcons::store, 26, QColor(0x2563EB), nullptr)));
  // The field stays outside the rebuilt layout on purpose. Every change of the query runs
  // rebuild(), and a field inside that layout would be taken away while the user is still typing.
  auto* searchBox = helpSearchField(
      QStringLiteral("Search user guide..."),
      [this](const QString& query) {
        searchQuery_ = query;
        rebuild();
      },
      page.content);
  // Found by object name, so the name here must match the one helpSearchField gives its line edit;
  // viewAllGuides() relies on search_ being set.
  search_ = searchBox->findChild<QLineEdit*>(QStringLiteral("searchField"));
  page.column->addWidget(searchBox);

  // Three entries are read by index, so guideHeroFigures() must return at least three, in the
  // order of the icons below: article, clock, check mark.
  const std::vector<HelpHeroFigure> heroFigures = guideHeroFigures();
  HelpHeroLook look;
  look.background = QColor(0xEFF6FF);
  look.heading = QStringLiteral("Everything you need to know");
  look.text = QStringLiteral("Step-by-step guides, tips and best practices to help you run your business smoothly.");
  look.figures = {{MaterialIcons::article, QColor(0x2563EB), heroFigures[0].value, heroFigures[0].label},
                  {MaterialIcons::accessTime, QColor(0xEA580C), heroFigures[1].value, heroFigures[1].label},
                  {MaterialIcons::checkCircle, QColor(0x16A34A), heroFigures[2].value, heroFigures[2].label}};
  look.artSize = QSize(96, 96);
  look.artIcon = MaterialIcons::menuBook;
  look.artColor = QColor(0x2563EB);
  look.artFirst = true;
  auto* hero = helpHeroCard(look, page.content);
  hero->setObjectName(QStringLiteral("guideHeroCard"));
  page.column->addWidget(hero);

  // Holds the part that changes. It must be in the page before the first rebuild(), and the
  // support card is added after it so that it stays below whatever rebuild() puts in.
  dynamic_ = new QVBoxLayout;
  dynamic_->setSpacing(14);
  page.column->addLayout(dynamic_);

  auto* help = helpStillNeedHelpCard(QStringLiteral("Can't find what you're looking for?\nContact our support team."),
                                     false, [this] { showContactSupportModal(); }, page.content);
  page.column->addWidget(help);
  page.column->addStretch(1);
  rebuild();
}

// Two cases give null: the overlay has been deleted, which the QPointer notices, or it has
// finished but its object still exists, which isFinished() covers.
ModalOverlay* UserGuideScreen::detailSheet() const { return detail_ && !detail_->isFinished() ? detail_.data() : nullptr; }

void UserGuideScreen::setSortBy(const QString& sortBy) {
  sortBy_ = sortBy;
  rebuild();
}

// Tapping the selected category again clears the filter. With nothing selected the optional is
// empty and equals no key, so the tap selects.
void UserGuideScreen::tapCategory(const QString& key) {
  if (selectedCategory_ == key) selectedCategory_.reset();
  else selectedCategory_ = key;
  rebuild();
}

void UserGuideScreen::clearCategory() {
  selectedCategory_.reset();
  rebuild();
}

// Expands the list and drops both filters so that all guides appear. The sort order is left as the
// user chose it.
void UserGuideScreen::viewAllGuides() {
  showAll_ = true;
  selectedCategory_.reset();
  searchQuery_.clear();
  // Clearing the field would otherwise emit its change signals, run the search callback and
  // rebuild once more. The blocker lasts to the end of the function, which is why searchQuery_ is
  // cleared by hand above.
  const QSignalBlocker quiet(search_);
  search_->clear();
  rebuild();
  // With the field's signals blocked nothing reacts to the emptied text, so the clear button is
  // hidden here.
  if (auto* clear = findChild<QWidget*>(QStringLiteral("clearSearchButton"))) clear->hide();
}

// QSet::remove tests and removes in one step; its result picks the branch and the notice. No
// rebuild follows, because the list rows do not show bookmarks.
void UserGuideScreen::toggleBookmark(const QString& id) {
  if (bookmarkedIds_.remove(id)) {
    showHelpNotice(this, QStringLiteral("Removed from bookmarks"));
  } else {
    bookmarkedIds_.insert(id);
    showHelpNotice(this, QStringLiteral("Saved to bookmarks"));
  }
}

// The sheet receives its own copy of the guide and the bookmark state as it is now. Its callback
// holds a guarded pointer, so a click after the screen is destroyed does nothing. The content is
// added and detail_ set before open(), so detailSheet() already knows the overlay when it appears.
void UserGuideScreen::openGuideDetail(const GuideData& guide) {
  HelpSheet sheet = openHelpSheet(this, 0.85, QStringLiteral("guideDetailOverlay"));
  const QString id = guide.id;
  QPointer<UserGuideScreen> self(this);
  sheet.column->addWidget(new GuideDetailSheet(
                              guide, bookmarkedIds_.contains(id),
                              [self, id] {
                                if (self) self->toggleBookmark(id);
                              },
                              this, sheet.overlay, sheet.surface),
                          1);
  detail_ = sheet.overlay;
  sheet.overlay->open();
}

void UserGuideScreen::showContactSupportModal() {
  showHelpContactSheet(
      this, QStringLiteral("Contact Support Team"),
      QStringLiteral("Our support team answers questions by WhatsApp, phone and e-mail."),
      {{QStringLiteral("WhatsApp Chat Support"), QStringLiteral("Chat with our support team"),
        MaterialIcons::chatBubble, QColor(0x16A34A), QStringLiteral("Opening WhatsApp Support...")},
       {QStringLiteral("Call Customer Care"), QStringLiteral("Toll-free ") + ExternalLinks::supportTollFreeNumber,
        MaterialIcons::phone, QColor(0x2563EB), QStringLiteral("Calling support toll-free...")},
       {QStringLiteral("Email Support"), appSupportEmail(), MaterialIcons::mail, QColor(0x7C3AED),
        QStringLiteral("Opening email app...")}});
}

// Empties dynamic_ and builds it again from the current fields; nothing is patched in place. A new
// setting that affects this part only has to be read here and followed by a rebuild.
void UserGuideScreen::rebuild() {
  const AppThemeExtension t = appThemeTokens();
  clearHelpLayout(dynamic_);
  QWidget* parent = dynamic_->parentWidget();

  // The link text is empty while no category is selected, as there is nothing to clear then.
  dynamic_->addWidget(helpSectionHeader(QStringLiteral("Guide Categories"),
                                        selectedCategory_ ? QStringLiteral("Clear filter") : QString(),
                                        QStringLiteral("clearFilterLink"), [this] { clearCategory(); }, parent));
  std::vector<QWidget*> cards;
  for (const GuideCategoryData& c : guideCategories()) {
    // A copy for the tap handler, which runs long after the loop has ended.
    const QString key = c.key;
    auto* card = helpCategoryCard({c.label, QStringLiteral("%1 %2").arg(c.guideCount).arg(uiText("guides")), c.icon, c.accentColor, c.tintColor},
                                  selectedCategory_ == c.key, 130, [this, key] { tapCategory(key); }, nullptr);
    card->setObjectName(QStringLiteral("guideCategory_") + c.key);
    cards.push_back(card);
  }
  dynamic_->addWidget(helpHorizontalStrip(cards, 124, parent));

  auto* sortRow = new QHBoxLayout;
  sortRow->addWidget(helpText(QStringLiteral("All Guides"), 17, true, t.textPrimary, parent, false));
  sortRow->addStretch(1);
  sortRow->addWidget(helpSortControl({QStringLiteral("Popular"), QStringLiteral("Alphabetical"), QStringLiteral("Read Time")},
                                     sortBy_, [this](const QString& s) { setSortBy(s); }, parent));
  dynamic_->addLayout(sortRow);

  // Search text, category and sort are applied together, and the result is worked out afresh on
  // each rebuild, so it cannot go stale.
  const std::vector<GuideData> sorted = filteredGuides(searchQuery_, selectedCategory_, sortBy_);
  auto* card = helpCard(parent, t.surface, 14);
  card->setObjectName(QStringLiteral("guideCard"));
  auto* col = cardLayout(card);
  col->setSpacing(0);
  // Filled again with only the rows drawn below, in their order. It stays empty when nothing
  // matches and leaves out guides hidden by the preview limit.
  shownIds_.clear();
  if (sorted.empty()) {
    auto* none = helpText(QStringLiteral("No guides found matching your search."), 14, false, t.textSecondary, card);
    none->setObjectName(QStringLiteral("noGuidesText"));
    none->setAlignment(Qt::AlignCenter);
    none->setContentsMargins(0, 20, 0, 20);
    col->addWidget(none);
  }
  auto divider = [&] { addHelpDivider(col, card); };
  // The template argument is spelled out because size() and kGuidePreview differ in type. Six
  // matches give 5 rows collapsed and 6 expanded; three matches give 3 either way.
  const std::size_t count = showAll_ ? sorted.size() : std::min<std::size_t>(sorted.size(), kGuidePreview);
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, because sorted ends with this call while the tap handler still needs the guide.
    const GuideData guide = sorted[i];
    shownIds_ << guide.id;
    if (i > 0) divider();
    auto* row = new HelpTapFrame([this, guide] { openGuideDetail(guide); }, card);
    row->setObjectName(QStringLiteral("guideRow_") + guide.id);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(4, 10, 4, 10);
    h->setSpacing(12);
    h->addWidget(guideIconTile(guide, 44, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(helpText(guide.number + QStringLiteral(". ") + uiText(guide.title), 14, true, t.textPrimary, row, false));
    auto* description = helpText(guide.description, 12, false, t.textSecondary, row, false);
    texts->addWidget(description);
    texts->addWidget(helpText(QStringLiteral("%1 %2  \u2022  %3").arg(guide.sectionCount).arg(uiText("sections"), uiText(guide.readTime)), 11,
                              false, t.textSecondary, row, false));
    h->addLayout(texts, 1);
    h->addWidget(new IconLabel(MaterialIcons::chevronRight, 20, t.textSecondary, row));
    col->addWidget(row);
  }
  // Compares the number of matches, not of rows drawn, so the toggle is still there when the list
  // is expanded and can be collapsed again.
  if (sorted.size() > kGuidePreview) {
    divider();
    auto* toggle = helpToggleRow(showAll_ ? QStringLiteral("Show Less") : QStringLiteral("View All Guides"), showAll_,
                                 QStringLiteral("guideToggleRow"),
                                 [this] {
                                   showAll_ = !showAll_;
                                   rebuild();
                                 },
                                 card);
    col->addWidget(toggle);
  }
  dynamic_->addWidget(card);

  dynamic_->addWidget(helpSectionHeader(QStringLiteral("Popular Guides"), QStringLiteral("View All"),
                                        QStringLiteral("popularViewAll"), [this] { viewAllGuides(); }, parent));
  std::vector<QWidget*> popular;
  // The popular strip takes no notice of the search, category or sort.
  for (const PopularGuideData& p : popularGuides()) {
    // A popular card has an id of its own, used for the object name, and a guideId that names the
    // guide to open. The guide itself is looked up only when the card is tapped.
    const QString guideId = p.guideId;
    auto* tile = new HelpTapFrame([this, guideId] { openGuideDetail(guideById(guideId)); }, nullptr);
    tile->setObjectName(QStringLiteral("popularGuide_") + p.id);
    tile->setFixedWidth(200);
    tile->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                            .arg(tile->objectName(), t.surface.name(), t.border.name()));
    auto* v = new QVBoxLayout(tile);
    auto* icon = new QLabel(tile);
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(materialIconPixmap(p.icon, 22, p.accentColor));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; border: none;").arg(p.tintColor.name()));
    v->addWidget(icon);
    v->addWidget(helpText(p.title, 14, true, t.textPrimary, tile));
    auto* time = new QLabel(uiText(p.readTime), tile);
    time->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px; font-size: 11px; "
                                       "border: none;")
                            .arg(p.accentColor.name(), p.tintColor.name()));
    v->addWidget(time, 0, Qt::AlignLeft);
    popular.push_back(tile);
  }
  dynamic_->addWidget(helpHorizontalStrip(popular, 150, parent));
}

}  // namespace zk
