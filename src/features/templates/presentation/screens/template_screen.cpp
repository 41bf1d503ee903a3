/*
 * Builds the fixed frame of the gallery once in the constructor and then refills it from cached
 * copies of the provider values. Listeners store each new value in a member and call render(), or
 * renderGrid() where the cards alone depend on it. render() restyles the chips and banners and
 * picks the stack page: skeleton, error, or what renderGrid() decides between cards and empty
 * state. A card's select action sets startedSave_ and starts the controller's save, whose outcome
 * comes back through onSelectionState() as a snack bar. Cards are rebuilt, not updated, so their
 * inputs must be stored before the grid is drawn.
 */
#include "features/templates/presentation/screens/template_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/constants/route_constants.h"
#include "core/errors/error_handler.h"
#include "core/navigation/back_press.h"
#include "core/navigation/route_back_source.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/templates/presentation/providers/template_preview_data_provider.h"
#include "features/templates/presentation/widgets/template_card.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

// One chip of the filter row. The label goes through uiText() for display, while the key is the
// plain value that passesFilter() compares and that names the chip object.
struct GalleryFilter {
  const char* label;
  const char* key;
  char16_t icon;
};

// Chips appear in this order. A new key also needs a branch in passesFilter(), because a key
// unknown there lets every template through, which is how "all" works.
const GalleryFilter kGalleryFilters[] = {
    {"All Templates", "all", MaterialIcons::gridView},    {"A4 Size", "a4", MaterialIcons::description},
    {"Thermal Print", "thermal", MaterialIcons::print},   {"GST Compliant", "gst", MaterialIcons::percent},
    {"UPI QR Payment", "qr", MaterialIcons::qrCode},      {"Signature Box", "signature", MaterialIcons::gesture},
    {"Modern", "modern", MaterialIcons::autoAwesome},     {"Classic", "classic", MaterialIcons::article},
    {"Minimal", "minimal", MaterialIcons::tune},          {"Colorful", "colorful", MaterialIcons::palette},
};

bool passesFilter(const InvoiceTemplate& t, const QString& key) {
  if (key == QStringLiteral("a4")) return !t.isThermal;
  if (key == QStringLiteral("thermal")) return t.isThermal;
  if (key == QStringLiteral("gst")) return t.supportsGst;
  if (key == QStringLiteral("qr")) return t.supportsQr;
  if (key == QStringLiteral("signature")) return t.supportsSignature;
  if (key == QStringLiteral("modern") || key == QStringLiteral("classic") || key == QStringLiteral("minimal") ||
      key == QStringLiteral("colorful")) {
    // The four style keys are compared with the category exactly, case included, unlike the
    // search, which lower-cases both sides.
    return t.category == key;
  }
  // Reached by "all" and by a key with no branch above.
  return true;
}

QLabel* galleryLabel(const QString& text, int px, int weight, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("color:%1; font-size:%2px; font-weight:%3; background:transparent;")
                           .arg(color.name())
                           .arg(px)
                           .arg(weight));
  return label;
}

// Makes a tinted row with an icon and an empty label. The label comes back through the text
// reference so that the caller can fill it later; the banner owns it, so the pointer is valid only
// while the banner lives.
QWidget* galleryBanner(char16_t icon, const QColor& color, QLabel*& text, QWidget* parent) {
  auto* banner = new QFrame(parent);
  QColor fill = color;
  fill.setAlphaF(0.08);
  // The fill is written with HexArgb because the plain name() form drops the alpha, which would
  // turn the 8% tint into a solid block of the text's own colour.
  banner->setStyleSheet(QStringLiteral("QFrame { background:%1; border:1px solid %2; border-radius:10px; }")
                            .arg(fill.name(QColor::HexArgb), color.name()));
  auto* row = new QHBoxLayout(banner);
  row->setContentsMargins(12, 10, 12, 10);
  auto* glyph = new QLabel(banner);
  // QLabel is itself a QFrame, so the banner's QFrame rule would also draw its border around the
  // icon and the text; both labels switch it off.
  glyph->setStyleSheet(QStringLiteral("border:none; background:transparent;"));
  glyph->setPixmap(materialIconPixmap(icon, 18, color));
  row->addWidget(glyph);
  text = galleryLabel(QString(), 13, 600, color, banner);
  text->setStyleSheet(text->styleSheet() + QStringLiteral(" border:none;"));
  text->setWordWrap(true);
  row->addWidget(text, 1);
  return banner;
}

}  // namespace

// Keeps the offered order and passes a template only if both the search and the chip accept it. An
// empty query skips the search test, so just the chip decides.
std::vector<InvoiceTemplate> TemplateScreen::filterTemplates(const std::vector<InvoiceTemplate>& offered,
                                                             const QString& query, const QString& filterKey) {
  const QString q = query.toLower();
  std::vector<InvoiceTemplate> shown;
  for (const InvoiceTemplate& t : offered) {
    if (!q.isEmpty()) {
      // The paper kind is searchable though it is no text field of the template. The word has to
      // contain the query, not the reverse: "therm" finds thermal templates and "4" finds A4 ones,
      // while "a" matches every template because both words contain it.
      const QString paperWord = t.isThermal ? QStringLiteral("thermal") : QStringLiteral("a4");
      const bool matches = t.name.toLower().contains(q) || t.description.toLower().contains(q) ||
                           t.category.toLower().contains(q) || paperWord.contains(q);
      if (!matches) continue;
    }
    if (!passesFilter(t, filterKey)) continue;
    shown.push_back(t);
  }
  return shown;
}

int TemplateScreen::gridColumns(int width) {
  if (width < 360) return 1;
  if (width < 600) return 2;
  if (width < 900) return 3;
  return 4;
}

TemplateScreen::TemplateScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("templateScreen"));
  controller_ = container_.read(templateSelectionControllerProvider);
  // Taken before listening, so the first change is compared with the state the screen opened on
  // and not with an empty one.
  previousSelection_ = controller_->state();
  (new BackPressScope(RouteConstants::dashboard, this))->hide();
  const AppThemeExtension t = appThemeTokens();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, t.background);
  setPalette(pal);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("templateScreenScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* page = new QWidget(scroll);
  page->setObjectName(QStringLiteral("templateScreenPage"));
  // The same 1280 is the cap in renderGrid() and resizeEvent(), and the side margins of 24 each
  // are the 48 subtracted there. Change them together, or the column count stops fitting the real
  // page width.
  page->setMaximumWidth(1280);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 20, 24, 24);
  column->setSpacing(14);

  title_ = galleryLabel(uiText("Invoice Templates"), 28, 800, t.textPrimary, page);
  title_->setObjectName(QStringLiteral("templateScreenTitle"));
  column->addWidget(title_);
  subtitle_ = galleryLabel(uiText("Choose a template that fits your business."), 14, 400, t.textSecondary, page);
  column->addWidget(subtitle_);

  // A local is enough here since this text is set once. The other banner keeps its label in
  // warningText_ because render() writes the selected id into it.
  QLabel* offlineText = nullptr;
  offlineBanner_ = galleryBanner(MaterialIcons::cloudOff, t.warning, offlineText, page);
  offlineBanner_->setObjectName(QStringLiteral("templateOfflineBanner"));
  offlineText->setText(uiText("Go online to update invoice template."));
  column->addWidget(offlineBanner_);
  warningBanner_ = galleryBanner(MaterialIcons::errorOutline, t.error, warningText_, page);
  warningBanner_->setObjectName(QStringLiteral("templateUnavailableBanner"));
  column->addWidget(warningBanner_);

  search_ = new QLineEdit(page);
  search_->setObjectName(QStringLiteral("templateSearchField"));
  search_->setPlaceholderText(uiText("Search templates by name or tag..."));
  search_->setMaxLength(100);
  search_->setClearButtonEnabled(true);
  search_->addAction(materialIcon(MaterialIcons::search, 18, t.textSecondary), QLineEdit::LeadingPosition);
  search_->setMinimumHeight(42);
  search_->setStyleSheet(QStringLiteral("QLineEdit { background:%1; border:1px solid %2; border-radius:10px;"
                                        " padding:0 10px; font-size:14px; color:%3; }")
                             .arg(t.surface.name(), t.border.name(), t.textPrimary.name()));
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    query_ = text;
    // Typing changes the cards alone, so the chips and banners are not restyled on each keystroke.
    renderGrid();
  });
  column->addWidget(search_);

  auto* chipsScroll = new QScrollArea(page);
  chipsScroll->setFrameShape(QFrame::NoFrame);
  chipsScroll->setWidgetResizable(true);
  chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipsScroll->setFixedHeight(48);
  chipsScroll->setStyleSheet(QStringLiteral("QScrollArea { background:transparent; }"));
  auto* chipsRow = new QWidget(chipsScroll);
  auto* chipsLayout = new QHBoxLayout(chipsRow);
  chipsLayout->setContentsMargins(0, 4, 0, 4);
  chipsLayout->setSpacing(8);
  for (const GalleryFilter& f : kGalleryFilters) {
    auto* chip = new QPushButton(uiText(f.label), chipsRow);
    const QString key = QString::fromLatin1(f.key);
    chip->setObjectName(QStringLiteral("templateFilter_") + key);
    // chips_ holds plain buttons, so the key and the icon travel as properties; render() reads
    // them back to find the active chip and to redraw its icon in the right colour.
    chip->setProperty("filterKey", key);
    chip->setProperty("filterIcon", static_cast<int>(f.icon));
    chip->setCursor(Qt::PointingHandCursor);
    connect(chip, &QPushButton::clicked, this, [this, key] {
      filterKey_ = key;
      // A full render, not just the grid, because the chip colours depend on filterKey_ too.
      render();
    });
    chipsLayout->addWidget(chip);
    chips_.push_back(chip);
  }
  chipsLayout->addStretch(1);
  chipsScroll->setWidget(chipsRow);
  column->addWidget(chipsScroll);

  body_ = new QStackedWidget(page);
  loading_ = new QWidget(body_);
  {
    auto* skeleton = new QGridLayout(loading_);
    skeleton->setSpacing(14);
    // Eight placeholders in rows of four: i = 5 lands in row 1, column 1.
    for (int i = 0; i < 8; ++i) skeleton->addWidget(new ShimmerBox(std::nullopt, 290, 12, loading_), i / 4, i % 4);
  }
  body_->addWidget(loading_);
  errorHost_ = new QWidget(body_);
  errorHost_->setLayout(new QVBoxLayout());
  body_->addWidget(errorHost_);
  gridHost_ = new QWidget(body_);
  gridHost_->setObjectName(QStringLiteral("templateGrid"));
  grid_ = new QGridLayout(gridHost_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(14);
  body_->addWidget(gridHost_);
  empty_ = new AppEmptyState(uiText("No templates found"), uiText("Try changing the filter or search query."),
                             MaterialIcons::searchOff, std::nullopt, {}, body_);
  empty_->setObjectName(QStringLiteral("templateEmptyState"));
  body_->addWidget(empty_);
  column->addWidget(body_);
  column->addStretch(1);

  // The wrapper fills the viewport and its layout centres the page once the viewport is wider than
  // the page's 1280 limit.
  auto* centre = new QWidget(scroll);
  auto* centring = new QHBoxLayout(centre);
  centring->setContentsMargins(0, 0, 0, 0);
  centring->addWidget(page);
  scroll->setWidget(centre);

  // Read before the listeners below, as those with Fire::Immediately render from offered_. For the
  // same reason every widget that render() touches has to exist by this point.
  offered_ = container_.read(availableInvoiceTemplatesProvider);
  container_.listen(availableInvoiceTemplatesProvider, this, [this](const std::vector<InvoiceTemplate>& list) {
    offered_ = list;
    render();
  });
  container_.listen(templateInvoiceSettingsProvider, this, [this](const AsyncValue<InvoiceSettings>& value) {
    // While the settings reload after a change the previous content stays.
    if (value.isLoading() && settings_.hasValue()) return;
    // A first load has no earlier value, so it gets here and shows the skeleton; an error gets
    // here as well and replaces the cards.
    settings_ = value;
    render();
  }, Fire::Immediately);
  container_.listen(templatePreviewDataProvider, this, [this](const AsyncValue<std::optional<SampleInvoiceData>>& v) {
    // Loading and failure both become an empty optional, so the cards are drawn without bill data
    // instead of waiting for it.
    previewData_ = v.hasValue() ? v.value() : std::nullopt;
    renderGrid();
  }, Fire::Immediately);
  container_.listen(currentConnectivityProvider, this, [this](const ConnectivityState& state) {
    connectivity_ = state;
    render();
  }, Fire::Immediately);
  container_.listen(templateSelectionControllerProvider, this,
                    [this](const TemplateSelectionState& next) { onSelectionState(next); });
  render();
}

// Needs both signals to count as online: internet access with any status other than online is
// still offline.
bool TemplateScreen::isOffline() const {
  return !(connectivity_.hasInternet && connectivity_.status == ConnectivityStatus::online);
}

// The controller's choice goes before the stored default, so a card can be marked while settings_
// still holds the old id. With neither at hand the result is empty.
QString TemplateScreen::selectedId() const {
  if (controller_->state().selectedTemplateId) return *controller_->state().selectedTemplateId;
  if (settings_.hasValue()) return settings_.value().defaultInvoiceTemplateId;
  return {};
}

void TemplateScreen::onSelectionState(const TemplateSelectionState& next) {
  // The old state is set aside before it is overwritten, since a message is announced only if it
  // differs from the one in the previous state.
  const TemplateSelectionState previous = previousSelection_;
  previousSelection_ = next;
  // A save started from the preview screen is reported there, not a second time here.
  if (startedSave_ && !next.isLoading) {
    if (next.successMessage && next.successMessage != previous.successMessage) {
      // Cleared before clearError(), so that a state change caused by that call and delivered here
      // again is not taken for the result of the save.
      startedSave_ = false;
      showSnackBar(this, uiText(*next.successMessage), appThemeTokens().success);
      controller_->clearError();
    } else if (next.error && (!previous.error || previous.error->message != next.error->message)) {
      startedSave_ = false;
      showSnackBar(this, uiText(next.error->message), appThemeTokens().error);
      controller_->clearError();
    }
  }
  // Runs whatever the outcome was, because the busy flag and the marked card come from the
  // controller's state.
  render();
}

void TemplateScreen::render() {
  const AppThemeExtension t = appThemeTokens();
  for (QPushButton* chip : chips_) {
    const bool on = chip->property("filterKey").toString() == filterKey_;
    const QColor fg = on ? QColor(Qt::white) : t.textPrimary;
    chip->setIcon(materialIcon(static_cast<char16_t>(chip->property("filterIcon").toInt()), 16, fg));
    chip->setChecked(on);
    chip->setStyleSheet(QStringLiteral("QPushButton { background:%1; color:%2; border:1px solid %3; border-radius:18px;"
                                       " padding:7px 14px; font-size:13px; font-weight:%4; }")
                            .arg(on ? t.primary.name() : t.surface.name(), fg.name(),
                                 on ? t.primary.name() : t.border.name(), on ? QStringLiteral("700") : QStringLiteral("500")));
  }
  offlineBanner_->setVisible(isOffline());
  const QString selected = selectedId();
  const bool offeredSelected = std::any_of(offered_.begin(), offered_.end(),
                                           [&](const InvoiceTemplate& x) { return x.id == selected; });
  // Waits for the settings, since before they arrive the selected id may be empty and would look
  // like a template that is no longer offered.
  warningBanner_->setVisible(settings_.hasValue() && !offeredSelected);
  warningText_->setText(uiText("Selected template \"%1\" is unavailable. Default template will be used.").arg(selected));
  if (settings_.isLoading()) {
    body_->setCurrentWidget(loading_);
    return;
  }
  if (settings_.hasError()) {
    QLayout* layout = errorHost_->layout();
    // takeAt() hands the item over to the caller and does not delete its widget, so both are
    // deleted here; otherwise each error would stack a further view below the last.
    while (QLayoutItem* item = layout->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    auto* error = new AppErrorView(ErrorHandler::handle(settings_.error()).message, {}, errorHost_);
    error->setObjectName(QStringLiteral("templateErrorView"));
    layout->addWidget(error);
    body_->setCurrentWidget(errorHost_);
    return;
  }
  renderGrid();
}

void TemplateScreen::renderGrid() {
  // The search field and the preview data listener call this directly, possibly before the
  // settings are there. Returning keeps the skeleton or the error page in front.
  if (!settings_.hasValue()) return;
  const std::vector<InvoiceTemplate> shown = filterTemplates(offered_, query_, filterKey_);
  // Returns before the old cards are removed: they stay on the hidden grid page until a later call
  // has something to show.
  if (shown.empty()) {
    body_->setCurrentWidget(empty_);
    return;
  }
  // Cards go later: the card whose menu started this may still be running its action.
  while (QLayoutItem* item = grid_->takeAt(0)) {
    if (QWidget* old = item->widget()) {
      // Detached at once so the old card is off the grid page while the new ones are added; the
      // object itself lives until the event loop deletes it.
      old->hide();
      old->setParent(nullptr);
      old->deleteLater();
    }
    delete item;
  }
  // The usable width is the capped page less its margins: a screen of 1400 gives 1280 - 48 = 1232
  // and four columns, one of 640 gives 592 and two.
  columns_ = gridColumns(std::min(this->width(), 1280) - 48);
  const QString selected = selectedId();
  const bool busy = controller_->state().isLoading;
  const bool offline = isOffline();
  for (size_t i = 0; i < shown.size(); ++i) {
    const InvoiceTemplate& tmpl = shown[i];
    // Copied because tmpl refers into shown, which is gone when this method returns, while the
    // card's callbacks run later.
    const QString id = tmpl.id;
    auto* card = new TemplateCard(
        tmpl, tmpl.id == selected, busy, offline,
        [this, id] { RouteBackSource::pushWithSource(this, RouteConstants::templatePreviewLocation(id)); },
        [this, id] {
          // Set before the call, so a result reported while selectTemplate() is still running is
          // already recognised as this screen's own.
          startedSave_ = true;
          fireAndForget(controller_->selectTemplate(id), QStringLiteral("Template selection"));
        },
        previewData_, gridHost_);
    card->setFixedHeight(320);
    // Filled row by row: with three columns the card at i = 4 goes to row 1, column 1.
    grid_->addWidget(card, static_cast<int>(i) / columns_, static_cast<int>(i) % columns_);
  }
  // The layout remembers stretches from an earlier, wider grid. Setting all four each time stops
  // unused columns from keeping a share after, say, four columns become two.
  for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c < columns_ ? 1 : 0);
  body_->setCurrentWidget(gridHost_);
}

void TemplateScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const AppThemeExtension t = appThemeTokens();
  // Text size follows the full screen width, the grid the width without margins: at 620 the title
  // is already large while the grid, at 572, still has two columns.
  const bool roomy = event->size().width() >= 600;
  title_->setStyleSheet(QStringLiteral("color:%1; font-size:%2px; font-weight:800; background:transparent;")
                            .arg(t.textPrimary.name())
                            .arg(roomy ? 28 : 18));
  subtitle_->setStyleSheet(QStringLiteral("color:%1; font-size:%2px; background:transparent;")
                               .arg(t.textSecondary.name())
                               .arg(roomy ? 14 : 11));
  // Must be the same formula as in renderGrid(), or the counts would differ and cards would be
  // rebuilt on every resize step. The constructor's render() runs before the widget has its final
  // size, so this also corrects the first column count.
  const int width = std::min(event->size().width(), 1280) - 48;
  if (gridColumns(width) != columns_ && settings_.hasValue()) renderGrid();
}

}  // namespace zk
