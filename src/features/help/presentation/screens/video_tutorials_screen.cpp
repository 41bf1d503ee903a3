/*
 * Shows the video tutorial catalogue with category chips, a featured tutorial, a sortable list
 * with bookmarks and a way to support. The catalogue provider drives the page: its listener calls
 * onCatalogue(), which chooses the loading, error or content view, and each view empties the same
 * body layout and fills it again. A new category or sort is stored and the content redrawn from
 * the catalogue already held. Bookmark changes take a shorter path and only repaint the buttons
 * recorded in bookmarkButtons_. Taps on a tutorial go to play(), which opens it outside the
 * program and reports the result.
 */
#include "features/help/presentation/screens/video_tutorials_screen.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/analytics/analytics_providers.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/back_press.h"
#include "core/services/link_launcher.h"
#include "core/services/network_image_cache.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/help_widgets.h"
#include "platform/async/async.h"

namespace zk {
namespace {

const QColor kTutorialBlue(0x0029E3);
// Serves as the fallback of both back controls and as the target of the support banner.
const QString kHelpSupport = QStringLiteral("/help-support");
const QString kYouTubeFailed = QStringLiteral("YouTube could not be opened. Please try again.");

// Cuts a label to `lines` lines of its font.
void limitLines(QLabel* label, int lines) {
  // Works from the label's font at the time of the call, so it must follow any font change. With a
  // line spacing of 20, two lines give a maximum height of 42; the 2 extra pixels leave a little
  // room below the last line.
  label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + 2);
}

// The 16:9 picture of a tutorial: the image when it loads, the category's
// gradient and icon otherwise, with the play symbol and the duration on top.
class VideoThumbnail : public QWidget {
 public:
  VideoThumbnail(const VideoTutorial& tutorial, int playIconSize, std::shared_ptr<NetworkImageCache> images,
                 QWidget* parent)
      : QWidget(parent),
        fallback_(videoThumbnailFallback(tutorial.categoryKey)),
        duration_(tutorial.formattedDuration()),
        playIconSize_(playIconSize) {
    setObjectName(QStringLiteral("videoThumbnail"));
    // Mouse events pass through the picture to the card or row below it, so a click on the
    // thumbnail counts as a tap on the tutorial.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    image_ = new StoredImage(std::move(images), fallback_.icon, this);
    image_->setObjectName(QStringLiteral("thumbnailImage"));
    image_->setCornerRadius(10);
    // Hidden until the image reports that it is shown. Until then, and after a failed load, the
    // gradient from paintEvent() is what the viewer sees.
    image_->hide();
    // Connected before setSource(), so a status reported during that call is not missed.
    connect(image_, &StoredImage::statusChanged, this,
            [this](StoredImage::Status status) { image_->setVisible(status == StoredImage::Status::shown); update(); });
    image_->setSource(tutorial.effectiveThumbnailUrl());
    // A separate child, raised last, because children are painted above their parent: a play
    // symbol drawn in paintEvent() would disappear behind the image.
    overlay_ = new Overlay(this);
    overlay_->raise();
  }

  bool showsImage() const { return image_->status() == StoredImage::Status::shown; }

  // Keeps 16:9 in whole pixels: a width of 130 gives 1170 / 16 = 73. The rows and the featured
  // card use the same formula when they set a fixed size.
  int heightForWidth(int w) const override { return w * 9 / 16; }
  bool hasHeightForWidth() const override { return true; }

 protected:
  // Image and overlay both cover the whole widget. They are not in a layout, so they have to be
  // resized here.
  void resizeEvent(QResizeEvent*) override {
    image_->setGeometry(rect());
    overlay_->setGeometry(rect());
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The clip rounds the gradient with the same radius of 10 that the image uses, so the corners
    // look alike with and without an image.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    p.setClipPath(clip);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, fallback_.from);
    gradient.setColorAt(1, fallback_.to);
    p.fillRect(rect(), gradient);
    // A large, faint copy of the icon runs off the lower right corner by a fifth of its size. At
    // 130 by 73 it is 54 pixels big and starts at x = 86.8, so 10.8 pixels fall outside.
    const int big = height() * 3 / 4;
    QColor faint(255, 255, 255, 40);
    paintMaterialIcon(p, QRectF(width() - big * 0.8, height() - big * 0.8, big, big), fallback_.icon, faint, big);
    // A third of the height but at least 16 pixels: a height of 73 gives 24, while a height of 47
    // would give 15 and is raised to 16. The icon is placed in the upper 80 percent, away from the
    // duration badge.
    const int icon = std::max(16, height() / 3);
    paintMaterialIcon(p, QRectF(0, 0, width(), height() * 0.8), fallback_.icon, QColor(255, 255, 255, 200), icon);
  }

 private:
  // Draws the play symbol and the duration above the image. As a nested class it may read the
  // thumbnail's private fields, so it needs no copies of them.
  class Overlay : public QWidget {
   public:
    explicit Overlay(VideoThumbnail* owner) : QWidget(owner), owner_(owner) {
      setAttribute(Qt::WA_TransparentForMouseEvents);
    }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      // The symbol takes 85 percent of the given size and the disc is one and a half times the
      // symbol, centred by the 0.75 offsets. A size of 42 gives a symbol of 35 and a disc of 52.5;
      // 32 gives 27 and 40.5.
      const int play = owner_->playIconSize_ * 85 / 100;
      QRectF disc(width() / 2.0 - play * 0.75, height() / 2.0 - play * 0.75, play * 1.5, play * 1.5);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 90));
      p.drawEllipse(disc);
      paintMaterialIcon(p, disc, MaterialIcons::playArrow, Qt::white, play);
      QFont f = font();
      f.setPixelSize(11);
      f.setBold(true);
      p.setFont(f);
      const QFontMetrics fm(f);
      // The badge is as wide as the text plus 5 pixels on each side and ends 6 pixels from the
      // right and the bottom edge: height - fm.height() - 10 plus its own fm.height() + 4 leaves
      // 6.
      const int w = fm.horizontalAdvance(owner_->duration_) + 10;
      QRectF badge(width() - w - 6, height() - fm.height() - 10, w, fm.height() + 4);
      p.setBrush(QColor(0, 0, 0, 190));
      p.drawRoundedRect(badge, 4, 4);
      p.setPen(Qt::white);
      p.drawText(badge, Qt::AlignCenter, owner_->duration_);
    }

   private:
    // A plain pointer is enough, since the owner is also the parent and destroys the overlay with
    // itself.
    VideoThumbnail* owner_;
  };

  VideoThumbnailFallback fallback_;
  QString duration_;
  int playIconSize_;
  StoredImage* image_ = nullptr;
  Overlay* overlay_ = nullptr;
};

// A small secondary-colour icon and one line of text.
QWidget* metadataItem(char16_t icon, const QString& text, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addWidget(new IconLabel(icon, 14, t.textSecondary, box));
  auto* label = helpText(text, 12, false, t.textSecondary, box, false);
  label->setObjectName(QStringLiteral("metadataText"));
  row->addWidget(label);
  return box;
}

// Calls `onWidth` with the watched widget's width after each resize.
class WidthWatcher : public QObject {
 public:
  // The watched widget becomes the parent, so the watcher is destroyed with it. That is why
  // callers create one with new and keep no pointer.
  WidthWatcher(QWidget* watched, std::function<void(int)> onWidth) : QObject(watched), onWidth_(std::move(onWidth)) {
    watched->installEventFilter(this);
  }
  // Returns false so that the widget still handles its own resize. A callback may change sizes and
  // cause another resize; the ones here depend only on the width, so a change of height leads to
  // the same result and things settle.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Resize) onWidth_(static_cast<QWidget*>(watched)->width());
    return false;
  }

 private:
  std::function<void(int)> onWidth_;
};

QWidget* supportBanner(std::function<void()> onSupport, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* banner = new QWidget(parent);
  banner->setObjectName(QStringLiteral("supportBanner"));
  auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, banner);
  layout->setContentsMargins(14, 12, 14, 12);
  auto* texts = new QHBoxLayout;
  auto* bulb = new IconLabel(MaterialIcons::lightbulbOutline, 26, QColor(0xF59E0B), banner);
  texts->addWidget(bulb, 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->addWidget(helpText(QStringLiteral("Need more help?"), 14, true, t.textPrimary, banner));
  words->addWidget(helpText(QStringLiteral("Can't find what you're looking for?\nContact our support team."), 12, false,
                            t.textSecondary, banner));
  texts->addLayout(words, 1);
  layout->addLayout(texts, 1);
  auto* button = new QPushButton(uiText("Contact Support"), banner);
  button->setObjectName(QStringLiteral("tutorialContactSupport"));
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px; "
                                       "padding: 7px 14px; background: transparent; font-weight: 600; }")
                            .arg(kTutorialBlue.name()));
  // The banner is the context object, so the connection ends with it. The callback is moved into
  // the lambda, which then owns it.
  QObject::connect(button, &QPushButton::clicked, banner, [onSupport = std::move(onSupport)] { onSupport(); });
  layout->addWidget(button, 0, Qt::AlignVCenter);
  // From 330 wide the button stands beside the texts, below that under them.
  new WidthWatcher(banner, [layout, button](int width) {
    // At 330 or more the texts and the button share a line. Below that the layout turns vertical
    // and the button's policy becomes Expanding, so it fills the width under the texts.
    const bool wide = width >= 330;
    layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    button->setSizePolicy(wide ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Fixed);
  });
  return banner;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order is the order of the chips. The key all is the one tutorialListing() treats
// as no filter, and its icon of 0 makes categoryStrip() leave out the icon disc.
const std::vector<TutorialCategory>& tutorialCategories() {
  static const std::vector<TutorialCategory> categories{
      {"all", "All", 0, QColor(0x0029E3), QColor(0xEAF0FF)},
      {"getting_started", "Getting Started", MaterialIcons::playCircle, QColor(0x2563EB), QColor(0xEFF6FF)},
      {"billing_invoice", "Billing & Invoice", MaterialIcons::description, QColor(0xEA580C), QColor(0xFFF7ED)},
      {"inventory", "Inventory", MaterialIcons::inventory2, QColor(0x16A34A), QColor(0xF0FDF4)},
      {"customers", "Customers", MaterialIcons::shoppingBag, QColor(0x9333EA), QColor(0xFAF5FF)},
      {"reports", "Reports", MaterialIcons::barChart, QColor(0x0284C7), QColor(0xF0F9FF)},
      {"payments", "Payments", MaterialIcons::accountBalanceWallet, QColor(0xD97706), QColor(0xFFFBEB)},
      {"settings_security", "Settings", MaterialIcons::settings, QColor(0x475569), QColor(0xF8FAFC)},
  };
  return categories;
}

// Gives the gradient and icon for a tutorial without an image. A key that has no case here, such
// as settings_security or one the program does not know, takes the slate gradient at the end.
VideoThumbnailFallback videoThumbnailFallback(const QString& categoryKey) {
  if (categoryKey == QLatin1String("getting_started")) return {QColor(0x3B82F6), QColor(0x1D4ED8), MaterialIcons::playCircle};
  if (categoryKey == QLatin1String("billing_invoice")) return {QColor(0xFB923C), QColor(0xEA580C), MaterialIcons::description};
  if (categoryKey == QLatin1String("inventory")) return {QColor(0x4ADE80), QColor(0x16A34A), MaterialIcons::inventory2};
  if (categoryKey == QLatin1String("customers")) return {QColor(0xC084FC), QColor(0x9333EA), MaterialIcons::shoppingBag};
  if (categoryKey == QLatin1String("reports")) return {QColor(0x38BDF8), QColor(0x0284C7), MaterialIcons::barChart};
  if (categoryKey == QLatin1String("payments")) return {QColor(0xFBBF24), QColor(0xD97706), MaterialIcons::accountBalanceWallet};
  return {QColor(0x64748B), QColor(0x334155), MaterialIcons::videoLibrary};
}

// Every key other than popular and duration reads as Newest, matching the final else in
// tutorialListing(). The labels must stay equal to those in showContent(), where this result marks
// the current choice.
QString tutorialSortLabel(const QString& sortKey) {
  if (sortKey == QLatin1String("popular")) return QStringLiteral("Most Viewed");
  if (sortKey == QLatin1String("duration")) return QStringLiteral("Duration");
  return QStringLiteral("Newest");
}

// Filters, then sorts, then splits off the featured tutorial, and that order matters: the featured
// one is the first flagged entry in sorted order, so another sort can bring up another. With views
// of 10, 50 and 30 sorted by popular, and the 10 and the 30 flagged, the 30 is featured and the
// rows are 50 and 10.
TutorialListing tutorialListing(const std::vector<VideoTutorial>& tutorials, const QString& category,
                                const QString& sortKey) {
  std::vector<VideoTutorial> kept;
  for (const auto& t : tutorials)
    if (category == QLatin1String("all") || t.categoryKey == category) kept.push_back(t);
  if (sortKey == QLatin1String("popular")) {
    // A stable sort keeps tutorials with equal values in catalogue order, so they do not change
    // places from one redraw to the next. The same goes for the two sorts below.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const VideoTutorial& a, const VideoTutorial& b) { return a.playCount > b.playCount; });
  } else if (sortKey == QLatin1String("duration")) {
    std::stable_sort(kept.begin(), kept.end(), [](const VideoTutorial& a, const VideoTutorial& b) {
      return a.durationSeconds < b.durationSeconds;
    });
  } else {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const VideoTutorial& a, const VideoTutorial& b) { return a.publishedAt.isAfter(b.publishedAt); });
  }
  TutorialListing listing;
  for (const auto& t : kept)
    if (t.isFeatured) {
      listing.featured = t;
      break;
    }
  // The featured tutorial is left out by id, so it is not listed twice. Without a flagged entry,
  // all kept tutorials become rows.
  for (const auto& t : kept)
    if (!listing.featured || t.id != listing.featured->id) listing.rows.push_back(t);
  return listing;
}

QString tutorialViewsText(const VideoTutorial& tutorial) {
  // Changes only the word in the ready-made count text; a text without that word comes back
  // unchanged.
  return tutorial.formattedPlayCount().replace(QStringLiteral("plays"), QStringLiteral("views"));
}

VideoTutorialsScreen::VideoTutorialsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("VideoTutorialsScreen"));
  (new BackPressScope(kHelpSupport, this))->hide();
  const AppThemeExtension t = appThemeTokens();
  // The header lies outside the scrolling page, which has its own background, so the screen itself
  // fills the rest with the theme's colour.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, t.background);
  setPalette(pal);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The header stays put above the scrolling content.
  auto* headerRow = new QHBoxLayout;
  auto* header = new QWidget(this);
  header->setMaximumWidth(800);
  auto* head = new QHBoxLayout(header);
  head->setContentsMargins(16, 12, 16, 8);
  if (AppRouteBackButton::isVisible(this)) {
    auto* back = AppRouteBackButton::leading(kHelpSupport, kTutorialBlue, {}, header);
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(uiText("Back"));
    head->addWidget(back, 0, Qt::AlignTop);
  }
  head->addWidget(helpHeader(QStringLiteral("Video Tutorials"), QStringLiteral("Learn ZorviKavro step-by-step"), header),
                  1);
  refreshButton_ = new QToolButton(header);
  refreshButton_->setObjectName(QStringLiteral("refreshTutorials"));
  refreshButton_->setToolTip(uiText("Refresh"));
  refreshButton_->setIcon(materialIcon(MaterialIcons::refresh, 22, kTutorialBlue));
  refreshButton_->setAutoRaise(true);
  connect(refreshButton_, &QToolButton::clicked, this, [this] { refresh(); });
  head->addWidget(refreshButton_, 0, Qt::AlignTop);
  headerRow->addWidget(header);
  outer->addLayout(headerRow);
  (new QShortcut(QKeySequence::Refresh, this, [this] { refresh(); }))->setContext(Qt::WidgetWithChildrenShortcut);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll, 1);
  auto* page = new QWidget(scroll);
  page->setObjectName(QStringLiteral("tutorialsPage"));
  page->setStyleSheet(QStringLiteral("QWidget#tutorialsPage { background: %1; }").arg(t.background.name()));
  scroll->setWidget(page);
  auto* pageRow = new QHBoxLayout(page);
  auto* content = new QWidget(page);
  content->setMaximumWidth(760);
  pageRow->addWidget(content);
  body_ = new QVBoxLayout(content);
  body_->setContentsMargins(16, 4, 16, 24);
  body_->setSpacing(14);

  // Read before the listeners are added, because updateBookmarkButtons() takes its state from
  // bookmarks_. The catalogue listener comes last: it fires at once, inside this constructor, and
  // its handler needs refreshButton_, body_ and bookmarks_ to be set.
  bookmarks_ = container_.read(tutorialBookmarksProvider);
  container_.listen(tutorialBookmarksProvider, this, [this](const QStringList&) { updateBookmarkButtons(); });
  container_.listen(
      activeVideoTutorialsProvider, this,
      [this](const AsyncValue<VideoTutorialCatalogue>& value) { onCatalogue(value); }, Fire::Immediately);
}

// Turns each state of the provider into a view. Loading changes the page only at the very start;
// an error or a catalogue ends the refresh and replaces the view.
void VideoTutorialsScreen::onCatalogue(const AsyncValue<VideoTutorialCatalogue>& value) {
  if (value.isLoading()) {
    // A refresh keeps what is on screen until its answer arrives.
    if (shown_ == Shown::nothing) showLoading();
    return;
  }
  // Reached only with an answer, good or bad, so a failed refresh also gives the button back.
  refreshing_ = false;
  refreshButton_->setEnabled(true);
  if (value.hasError()) {
    // The old catalogue goes with the old view. While the error is on screen, a new category or
    // sort is only stored, since both setters redraw just the content view.
    catalogue_.reset();
    showError();
    return;
  }
  // Loading and error have been handled above, so a value is expected here. It is stored first
  // because showContent() reads catalogue_.
  catalogue_ = *value.valueOrNull();
  showContent();
}

// Shared by the header button, the keyboard shortcut and the retry button. Disabling the header
// button does not stop the other two, so the flag turns away a second request until onCatalogue()
// clears it.
void VideoTutorialsScreen::refresh() {
  if (refreshing_) return;
  // Set before invalidate(): if the listener were called with an answer during that call, setting
  // the flag afterwards would leave it on with nothing left to clear it.
  refreshing_ = true;
  refreshButton_->setEnabled(false);
  container_.invalidate(activeVideoTutorialsProvider);
}

// Picking the current category again costs no redraw. Outside the content view the key is only
// remembered, and the next showContent() uses it.
void VideoTutorialsScreen::selectCategory(const QString& key) {
  if (category_ == key) return;
  category_ = key;
  if (shown_ == Shown::content) showContent();
}

void VideoTutorialsScreen::setSortKey(const QString& key) {
  if (sortKey_ == key) return;
  sortKey_ = key;
  if (shown_ == Shown::content) showContent();
}

// Lays out grey placeholders in the shape of the real page: chips, heading, featured card, sort
// line and rows. The sizes follow the real ones, such as 130 by 73 for a row's picture, so the
// page shifts little when the content arrives.
void VideoTutorialsScreen::showLoading() {
  shown_ = Shown::loading;
  clearHelpLayout(body_);
  // The recorded buttons belong to the rows just removed. Each view clears the map together with
  // the layout, so a bookmark change during loading or an error finds nothing to repaint.
  bookmarkButtons_.clear();
  QWidget* parent = body_->parentWidget();
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("tutorialLoadingView"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(14);
  auto* chips = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) chips->addWidget(new ShimmerBox(110, 36, 18, box));
  chips->addStretch(1);
  col->addLayout(chips);
  col->addWidget(new ShimmerBox(160, 18, 6, box));
  auto* featured = new QHBoxLayout;
  featured->addWidget(new ShimmerBox(260, 146, 12, box));
  auto* lines = new QVBoxLayout;
  for (int i = 0; i < 3; ++i) lines->addWidget(new ShimmerBox(std::nullopt, 16, 6, box));
  lines->addStretch(1);
  featured->addLayout(lines, 1);
  col->addLayout(featured);
  auto* sortLine = new QHBoxLayout;
  sortLine->addWidget(new ShimmerBox(120, 18, 6, box));
  sortLine->addStretch(1);
  sortLine->addWidget(new ShimmerBox(140, 18, 6, box));
  col->addLayout(sortLine);
  for (int i = 0; i < 4; ++i) {
    auto* row = new QHBoxLayout;
    row->addWidget(new ShimmerBox(130, 73, 10, box));
    auto* text = new QVBoxLayout;
    text->addWidget(new ShimmerBox(std::nullopt, 14, 6, box));
    text->addWidget(new ShimmerBox(200, 12, 6, box));
    text->addStretch(1);
    row->addLayout(text, 1);
    col->addLayout(row);
  }
  body_->addWidget(box);
  body_->addStretch(1);
}

void VideoTutorialsScreen::showError() {
  shown_ = Shown::error;
  const AppThemeExtension t = appThemeTokens();
  clearHelpLayout(body_);
  bookmarkButtons_.clear();
  QWidget* parent = body_->parentWidget();
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("tutorialErrorView"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 60, 0, 0);
  auto* icon = new IconLabel(MaterialIcons::cloudOff, 48, t.textSecondary, box);
  icon->setAlignment(Qt::AlignCenter);
  col->addWidget(icon);
  auto* text = helpText(QStringLiteral("Tutorials could not be loaded."), 15, true, t.textPrimary, box);
  text->setAlignment(Qt::AlignCenter);
  col->addWidget(text);
  auto* retry = new QToolButton(box);
  retry->setObjectName(QStringLiteral("tryAgainButton"));
  retry->setText(QStringLiteral("Try again"));
  retry->setIcon(materialIcon(MaterialIcons::refresh, 18, kTutorialBlue));
  retry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  retry->setAutoRaise(true);
  retry->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: 600; }").arg(kTutorialBlue.name()));
  // The error view stays up while the new request runs, because onCatalogue() shows placeholders
  // only before the first view. A second click in that time is ignored by refresh().
  connect(retry, &QToolButton::clicked, this, [this] { refresh(); });
  col->addWidget(retry, 0, Qt::AlignHCenter);
  body_->addWidget(box);
  body_->addStretch(1);
}

// Needs catalogue_ to hold a value. onCatalogue() sets it just before calling, and the two setters
// call only while the content view is up, which lasts until an error resets both.
void VideoTutorialsScreen::showContent() {
  shown_ = Shown::content;
  const AppThemeExtension t = appThemeTokens();
  clearHelpLayout(body_);
  bookmarkButtons_.clear();
  QWidget* parent = body_->parentWidget();
  const VideoTutorialCatalogue catalogue = *catalogue_;

  // Bookmarks of tutorials that have left the catalogue go, whatever category
  // is shown; the controller itself ignores cached or empty catalogues.
  QPointer<VideoTutorialsScreen> self(this);
  // Runs once control is back in the event loop, so a bookmark change it causes does not reach the
  // buttons while the rows are still being built. The lambda has its own copy of the catalogue,
  // since catalogue_ may have changed by then.
  QTimer::singleShot(0, this, [self, catalogue] {
    if (self && self->bookmarks_) fireAndForget(self->bookmarks_->clean(catalogue));
  });

  const TutorialListing listing = tutorialListing(catalogue.tutorials, category_, sortKey_);
  body_->addWidget(categoryStrip(parent));
  if (listing.featured) {
    auto* heading = helpText(QStringLiteral("Featured Tutorial"), 17, true, t.textPrimary, parent);
    heading->setObjectName(QStringLiteral("featuredHeading"));
    body_->addWidget(heading);
    // A copy for the tap handler; listing ends with this function, the card does not.
    const VideoTutorial featured = *listing.featured;
    auto* card = new HelpTapFrame([this, featured] { play(featured); }, parent);
    card->setObjectName(QStringLiteral("featuredTutorialCard"));
    card->setStyleSheet(QStringLiteral("QFrame#featuredTutorialCard { background: %1; border: 1px solid %2; "
                                       "border-radius: 14px; }")
                            .arg(t.surface.name(), t.border.name()));
    auto images = container_.read(networkImageCacheProvider);
    auto* wideThumb = new VideoThumbnail(featured, 42, images, card);
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(14);
    layout->addWidget(wideThumb);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* badge = new QLabel(card);
    badge->setText(QStringLiteral("\u2605 Recommended"));
    badge->setStyleSheet(QStringLiteral("color: #B45309; background: #FEF3C7; border-radius: 9px; padding: 2px 8px; "
                                        "font-size: 11px; font-weight: 700;"));
    texts->addWidget(badge, 0, Qt::AlignLeft);
    auto* title = helpText(featured.title, 16, true, t.textPrimary, card);
    title->setObjectName(QStringLiteral("featuredTitle"));
    limitLines(title, 2);
    texts->addWidget(title);
    auto* description = helpText(featured.description, 13, false, t.textSecondary, card);
    texts->addWidget(description);
    texts->addWidget(metadataItem(MaterialIcons::visibility, tutorialViewsText(featured), card));
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    // Below 390 wide the picture stands above the text at full width.
    new WidthWatcher(card, [layout, wideThumb, description](int width) {
      const bool wide = width >= 390;
      layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
      // Beside the text, the 38 taken off is the two margins of 12 plus the spacing of 14, and the
      // picture gets 38 percent of the rest: a 500 wide card gives 462 * 38 / 100 = 175 by 98.
      // Above the text only the margins go, so a 360 wide card gives 336 by 189.
      const int thumbWidth = wide ? (width - 38) * 38 / 100 : width - 24;
      wideThumb->setFixedSize(thumbWidth, thumbWidth * 9 / 16);
      // Set here and not once, because the narrow form has room for more lines. The title keeps
      // its two lines in both forms.
      limitLines(description, wide ? 4 : 6);
    });
    body_->addWidget(card);
  }
  auto* sortLine = new QHBoxLayout;
  sortLine->addWidget(helpText(QStringLiteral("All Tutorials"), 17, true, t.textPrimary, parent, false));
  sortLine->addStretch(1);
  // Labels and keys are parallel lists, matched by position: Most Viewed is at index 1 and gives
  // popular. An entry added to one needs its partner in the other, and a label in
  // tutorialSortLabel().
  QStringList labels{QStringLiteral("Newest"), QStringLiteral("Most Viewed"), QStringLiteral("Duration")};
  const QStringList keys{QStringLiteral("newest"), QStringLiteral("popular"), QStringLiteral("duration")};
  QPointer<VideoTutorialsScreen> me(this);
  sortLine->addWidget(helpSortControl(labels, tutorialSortLabel(sortKey_),
                                      [me, labels, keys](const QString& label) {
                                        // A label not in the list gives index -1, for which
                                        // value() returns an empty key; that sorts like newest.
                                        const QString key = keys.value(labels.indexOf(label));
                                        // Put off to the event loop because setSortKey() rebuilds
                                        // the body, and with it the very control whose callback is
                                        // running. The guarded pointer covers a screen destroyed
                                        // in between.
                                        QTimer::singleShot(0, me, [me, key] {
                                          if (me) me->setSortKey(key);
                                        });
                                      },
                                      parent));
  body_->addLayout(sortLine);
  // The list card is drawn even without rows when there is a featured tutorial, for instance when
  // a category has just that one. It then holds only the support banner. The empty view is for
  // filters that match nothing at all.
  if (!listing.rows.empty() || listing.featured) {
    body_->addWidget(listCard(listing.rows, parent));
  } else {
    auto* empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("emptyTutorialsView"));
    auto* col = new QVBoxLayout(empty);
    col->setContentsMargins(0, 40, 0, 40);
    auto* icon = new IconLabel(MaterialIcons::videoLibrary, 44, t.textSecondary, empty);
    icon->setAlignment(Qt::AlignCenter);
    col->addWidget(icon);
    auto* text = helpText(QStringLiteral("No tutorials found for these filters."), 14, false, t.textSecondary, empty);
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text);
    body_->addWidget(empty);
  }
  body_->addStretch(1);
  // The bookmark buttons are created without an icon, so this call gives them their first one.
  updateBookmarkButtons();
}

// Built anew with each content view, so the selected look is fixed when a chip is made and nothing
// has to restyle the old and new chip after a tap.
QWidget* VideoTutorialsScreen::categoryStrip(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(QStringLiteral("categoryStrip"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setFixedHeight(58);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  auto* strip = new QWidget(scroll);
  strip->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(8);
  QPointer<VideoTutorialsScreen> self(this);
  for (const TutorialCategory& c : tutorialCategories()) {
    const bool selected = c.key == category_;
    const QString key = c.key;
    auto* chip = new HelpTapFrame(
        [self, key] {
          // Deferred for the same reason as the sort: selectCategory() replaces the strip that
          // holds the tapped chip.
          QTimer::singleShot(0, self, [self, key] {
            if (self) self->selectCategory(key);
          });
        },
        strip);
    chip->setObjectName(QStringLiteral("categoryChip_") + c.key);
    chip->setProperty("selected", selected);
    chip->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 18px; }")
                            .arg(chip->objectName(), selected ? kTutorialBlue.name() : t.surface.name(),
                                 selected ? kTutorialBlue.name() : t.border.name()));
    auto* h = new QHBoxLayout(chip);
    // A chip with an icon disc needs less room on the left, 6 pixels, than one that begins with
    // text, which gets 14 as on the right.
    h->setContentsMargins(c.icon ? 6 : 14, 6, 14, 6);
    h->setSpacing(6);
    if (c.icon) {
      auto* disc = new QLabel(chip);
      disc->setFixedSize(24, 24);
      disc->setAlignment(Qt::AlignCenter);
      disc->setPixmap(materialIconPixmap(c.icon, 14, selected ? QColor(Qt::white) : c.color));
      disc->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                              .arg(selected ? QStringLiteral("rgba(255,255,255,0.2)") : c.lightColor.name()));
      h->addWidget(disc);
    }
    h->addWidget(helpText(c.label, 13, selected, selected ? QColor(Qt::white) : t.textSecondary, chip, false));
    row->addWidget(chip);
  }
  // Takes up the spare width so that the chips stay on the left at their own size.
  row->addStretch(1);
  scroll->setWidget(strip);
  return scroll;
}

// Puts the rows and the support banner into one card. Dividers stand between rows and before the
// banner, so three rows give three dividers and an empty list gives none.
QWidget* VideoTutorialsScreen::listCard(const std::vector<VideoTutorial>& rows, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = helpCard(parent, t.surface, 14);
  card->setObjectName(QStringLiteral("tutorialListCard"));
  card->setStyleSheet(QStringLiteral("QFrame#tutorialListCard { background: %1; border: 1px solid %2; "
                                     "border-radius: 14px; }")
                          .arg(t.surface.name(), t.border.name()));
  auto* col = cardLayout(card);
  col->setContentsMargins(0, 4, 0, 4);
  col->setSpacing(0);
  auto divider = [&] { addHelpDivider(col, card); };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) divider();
    col->addWidget(tutorialRow(rows[i], card));
  }
  if (!rows.empty()) divider();
  QPointer<VideoTutorialsScreen> self(this);
  col->addWidget(supportBanner(
      [self] {
        if (self) self->goToSupport();
      },
      card));
  return card;
}

// Builds one row, where a tap plays the tutorial and the button at the end toggles its bookmark.
// The handler copies the tutorial, so the row does not depend on the list it was built from.
QWidget* VideoTutorialsScreen::tutorialRow(const VideoTutorial& tutorial, QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new HelpTapFrame([this, tutorial] { play(tutorial); }, parent);
  row->setObjectName(QStringLiteral("tutorialRow_") + tutorial.id);
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(12, 10, 8, 10);
  h->setSpacing(12);
  auto* thumb = new VideoThumbnail(tutorial, 32, container_.read(networkImageCacheProvider), row);
  thumb->setFixedSize(130, 73);
  h->addWidget(thumb, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* title = helpText(tutorial.title, 14, true, t.textPrimary, row);
  title->setObjectName(QStringLiteral("tutorialTitle"));
  limitLines(title, 2);
  texts->addWidget(title);
  auto* description = helpText(tutorial.description, 12, false, t.textSecondary, row);
  limitLines(description, 2);
  texts->addWidget(description);
  auto* meta = new QHBoxLayout;
  meta->setSpacing(14);
  meta->addWidget(metadataItem(MaterialIcons::accessTime, tutorial.formattedDuration(), row));
  meta->addWidget(metadataItem(MaterialIcons::visibility, tutorialViewsText(tutorial), row));
  meta->addStretch(1);
  texts->addLayout(meta);
  h->addLayout(texts, 1);
  auto* bookmark = new QToolButton(row);
  bookmark->setObjectName(QStringLiteral("bookmarkButton"));
  bookmark->setAutoRaise(true);
  bookmark->setIconSize(QSize(22, 22));
  const QString id = tutorial.id;
  // The click only asks the controller to toggle. The icon is not touched here; it changes when
  // the bookmark listener calls updateBookmarkButtons(), so the button shows the stored state.
  auto controller = bookmarks_;
  connect(bookmark, &QToolButton::clicked, this, [controller, id] {
    if (controller) fireAndForget(controller->toggle(id));
  });
  h->addWidget(bookmark, 0, Qt::AlignTop);
  // Recorded by tutorial id so that a bookmark change can find the button without rebuilding the
  // row.
  bookmarkButtons_.insert(id, bookmark);
  // The thumbnail narrows with the row.
  new WidthWatcher(row, [thumb](int width) {
    // Three fixed widths: a 360 wide row gets a picture of 84 by 47, a 400 wide one 104 by 58, and
    // from 520 on it is 130 by 73. The first size set above holds until the first resize.
    const int thumbWidth = width < 370 ? 84 : (width < 520 ? 104 : 130);
    thumb->setFixedSize(thumbWidth, thumbWidth * 9 / 16);
  });
  return row;
}

// Brings icon, tooltip and property of each recorded button in line with the controller's list. It
// runs after the content is built and after every bookmark change. Without a controller the list
// is empty and all buttons show as unmarked.
void VideoTutorialsScreen::updateBookmarkButtons() {
  const AppThemeExtension t = appThemeTokens();
  const QStringList marked = bookmarks_ ? bookmarks_->state() : QStringList();
  for (auto it = bookmarkButtons_.begin(); it != bookmarkButtons_.end(); ++it) {
    // An entry can be null, so it is tested before use.
    if (!it.value()) continue;
    const bool on = marked.contains(it.key());
    it.value()->setIcon(materialIcon(on ? MaterialIcons::bookmark : MaterialIcons::bookmarkBorder, 22,
                                     on ? kTutorialBlue : t.textSecondary));
    it.value()->setToolTip(on ? QStringLiteral("Remove bookmark") : QStringLiteral("Bookmark"));
    it.value()->setProperty("bookmarked", on);
  }
}

void VideoTutorialsScreen::goToSupport() { AppBackNavigation::popOrGo(this, kHelpSupport); }

// Opens the tutorial outside the program and reports what happened. The opened event is sent
// before the attempt and the played event only after success, so the two counts differ by the
// attempts that failed.
void VideoTutorialsScreen::play(const VideoTutorial& tutorial) {
  // Turns away a second tap handled while the first is still being opened; the flag is released at
  // the end, after success and failure alike.
  if (opening_) return;
  opening_ = true;
  auto analytics = container_.read(analyticsServiceProvider);
  const ValueMap parameters{{"tutorial_id", tutorial.id},
                            {"category", tutorial.categoryKey},
                            {"language", tutorial.language},
                            {"platform", QStringLiteral("windows")}};
  if (analytics) fireAndForget(analytics->logEvent(QStringLiteral("video_tutorial_opened"), parameters));
  bool opened = false;
  bool failed = false;
  // The launcher can fail in two ways, by returning false or by throwing a std::exception. Both
  // end in the same message.
  try {
    opened = container_.read(linkLauncherProvider)->open(QUrl(tutorial.watchUrl()), LinkLaunchMode::externalApplication);
  } catch (const std::exception&) {
    failed = true;
  }
  if (failed || !opened) {
    showSnackBar(this, kYouTubeFailed, appThemeTokens().error);
  } else {
    auto service = container_.read(videoTutorialServiceProvider);
    if (service) {
      // The service and the id are parameters and not captures. The coroutine may outlive the
      // lambda object, which ends with this block; parameters taken by value are copied into the
      // coroutine's own frame, while captures would be gone with the lambda.
      auto report = [](std::shared_ptr<VideoTutorialService> service, QString id) -> QCoro::Task<void> {
        try {
          co_await service->recordPlay(id);
        } catch (...) {
          // A play that could not be reported changes nothing for the viewer.
        }
      };
      // Not awaited, so a slow report does not hold up the screen.
      fireAndForget(report(service, tutorial.id));
    }
    if (analytics) fireAndForget(analytics->logEvent(QStringLiteral("video_tutorial_played"), parameters));
  }
  opening_ = false;
}

}  // namespace zk
