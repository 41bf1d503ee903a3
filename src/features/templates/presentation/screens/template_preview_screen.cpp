/*
 * Shows one invoice template drawn with sample data, lets the user page through the offered ones
 * and saves the shown one as the default. The constructor subscribes to the providers; the
 * listeners store what they receive in fields, and render() discards the old content and builds
 * the page anew from those fields. Paging and the menu change only previewTemplateId_. The save
 * button starts the controller, whose state comes back through onSelectionState(), which shows a
 * snack bar and, after a success, leaves the screen. An unknown template id ends the constructor
 * early with controller_ still null.
 */
#include "features/templates/presentation/screens/template_preview_screen.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/errors/error_handler.h"
#include "core/navigation/app_back_navigation.h"
#include "core/navigation/back_press.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/templates/presentation/providers/template_preview_data_provider.h"
#include "features/templates/presentation/widgets/sample_invoice_preview.h"
#include "features/templates/presentation/widgets/template_capability_chip.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/router.h"

namespace zk {

namespace {

const QString kTemplatesLocation = QStringLiteral("/templates");

// QColor::name() without a format drops the alpha channel, so a translucent colour passed here is
// drawn opaque.
QLabel* previewLabel(const QString& text, int px, int weight, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet(QStringLiteral("color:%1; font-size:%2px; font-weight:%3; background:transparent; border:none;")
                           .arg(color.name())
                           .arg(px)
                           .arg(weight));
  return label;
}

// A flow of chips that wraps onto as many lines as the width needs.
class ChipFlow : public QWidget {
 public:
  explicit ChipFlow(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum); }
  // Makes the flow the chip's parent, and so its owner. The chip gets its position at the next
  // resize, not here, so chips are added before the flow is laid out.
  void add(QWidget* chip) {
    chip->setParent(this);
    chips_.push_back(chip);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(width, false); }
  // The width is not known yet at this point, so the hint assumes 300 px; the layout then asks
  // heightForWidth() for the real one.
  QSize sizeHint() const override { return {300, heightForWidth(300)}; }

 protected:
  void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

 private:
  // Measures and places with the same loop, so the height reported to the layout matches the lines
  // drawn; place is false when only the height is wanted. With a width of 240 and chips 100, 120
  // and 90 wide and 28 high, the first two start at 0 and 108. The third would end at 326, so it
  // goes to y = 36 and the result is 64. Without chips the result is 0.
  int arrange(int width, bool place) const {
    int x = 0;
    int y = 0;
    int line = 0;
    for (QWidget* chip : chips_) {
      const QSize s = chip->sizeHint();
      // The x > 0 test keeps a chip wider than the whole flow on its current line. Without it,
      // such a chip at the start of a line would wrap again and leave a gap above itself.
      if (x > 0 && x + s.width() > width) {
        x = 0;
        y += line + 8;
        line = 0;
      }
      if (place) chip->setGeometry(x, y, s.width(), s.height());
      x += s.width() + 8;
      line = std::max(line, s.height());
    }
    return y + line;
  }
  std::vector<QWidget*> chips_;
};

}  // namespace

// position counts from 0 and the label from 1: position 2 of 8 gives "3/8" in a row 414 px wide
// and "3 of 8" from 415 px on.
QString TemplatePreviewScreen::pageLabel(int position, int count, int rowWidth) {
  if (rowWidth < 415) return QStringLiteral("%1/%2").arg(position + 1).arg(count);
  return uiText("%1 of %2").arg(position + 1).arg(count);
}

std::optional<int> TemplatePreviewScreen::wrappedIndex(int newIndex, int count) {
  // With one template there is nowhere to go, and with none the modulo below would divide by zero.
  if (count <= 1) return std::nullopt;
  // In C++ the remainder keeps the sign of the dividend, hence the added count. With 5 templates,
  // -1 gives -1, then 4, the last one; 5 gives 0, the first.
  return ((newIndex % count) + count) % count;
}

// The size and the UPI label are added for every template, so the list has at least two entries;
// the others depend on the template's flags. The chips appear in this order: a thermal template
// with GST alone gives Thermal, GST Billing, UPI QR Code.
QStringList TemplatePreviewScreen::capabilityLabels(const InvoiceTemplate& t) {
  QStringList labels{t.isThermal ? QStringLiteral("Thermal") : QStringLiteral("A4 Size")};
  if (t.supportsGst) labels << QStringLiteral("GST Billing");
  labels << QStringLiteral("UPI QR Code");
  if (t.supportsSignature) labels << QStringLiteral("Signature");
  if (t.supportsLogo) labels << QStringLiteral("Logo Customization");
  return labels;
}

TemplatePreviewScreen::TemplatePreviewScreen(ProviderContainer& container, QString templateId, QWidget* parent)
    : QWidget(parent), container_(container), previewTemplateId_(std::move(templateId)) {
  setObjectName(QStringLiteral("templatePreviewScreen"));
  (new BackPressScope(kTemplatesLocation, this))->hide();
  const AppThemeExtension t = appThemeTokens();
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, t.background);
  setPalette(pal);
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  // No listener is set up on this path and controller_ stays null. A later resize still calls
  // render(), which returns at once for that reason and leaves the error view in place.
  if (!InvoiceTemplateRegistry::isValid(previewTemplateId_)) {
    auto* error = new AppErrorView(uiText("Invoice template was not found."), {}, this);
    error->setObjectName(QStringLiteral("templateNotFoundView"));
    root_->addWidget(error);
    return;
  }
  // The controller and the offered list must be set before the listeners below: those with
  // Fire::Immediately call render() while the constructor is still running, and render() uses
  // both.
  controller_ = container_.read(templateSelectionControllerProvider);
  previousSelection_ = controller_->state();
  offered_ = container_.read(availableInvoiceTemplatesProvider);
  keepOffered();
  container_.listen(availableInvoiceTemplatesProvider, this, [this](const std::vector<InvoiceTemplate>& list) {
    offered_ = list;
    keepOffered();
    render();
  });
  container_.listen(templateInvoiceSettingsProvider, this, [this](const AsyncValue<InvoiceSettings>& value) {
    // Keeps the page on screen while settings are reloaded, as happens after a save invalidates
    // them. Without this the loader would replace the page for that time.
    if (value.isLoading() && settings_.hasValue()) return;
    settings_ = value;
    render();
  }, Fire::Immediately);
  container_.listen(templatePreviewDataProvider, this, [this](const AsyncValue<std::optional<SampleInvoiceData>>& v) {
    // Loading and failure both end up as no data, so the page never waits for the sample bill; it
    // is drawn again when the bill arrives.
    previewData_ = v.hasValue() ? v.value() : std::nullopt;
    render();
  }, Fire::Immediately);
  container_.listen(currentConnectivityProvider, this, [this](const ConnectivityState& state) {
    connectivity_ = state;
    render();
  }, Fire::Immediately);
  container_.listen(templateSelectionControllerProvider, this,
                    [this](const TemplateSelectionState& next) { onSelectionState(next); });
  render();
}

// Keeps the preview on a template that may be offered. If the templates are switched off while
// another one is shown, the list shrinks to the default and the preview moves to it. An empty list
// leaves the id alone, since there is nothing to move to.
void TemplatePreviewScreen::keepOffered() {
  if (offered_.empty()) return;
  const bool offered = std::any_of(offered_.begin(), offered_.end(),
                                   [&](const InvoiceTemplate& t) { return t.id == previewTemplateId_; });
  if (!offered) previewTemplateId_ = offered_.front().id;
}

// Both signals must agree: a status other than online counts as offline even when hasInternet is
// true.
bool TemplatePreviewScreen::isOffline() const {
  return !(connectivity_.hasInternet && connectivity_.status == ConnectivityStatus::online);
}

// Accepts an index one step past either end, as the arrows pass it; wrappedIndex() brings it back
// into offered_. Only the preview changes, nothing is saved.
void TemplatePreviewScreen::navigate(int newIndex) {
  const std::optional<int> index = wrappedIndex(newIndex, static_cast<int>(offered_.size()));
  if (!index) return;
  previewTemplateId_ = offered_[static_cast<size_t>(*index)].id;
  render();
}

void TemplatePreviewScreen::onSelectionState(const TemplateSelectionState& next) {
  // The old state is copied before it is overwritten, because the tests below must tell a new
  // message from one already seen.
  const TemplateSelectionState previous = previousSelection_;
  previousSelection_ = next;
  // Only a save begun with this screen's button is answered with a snack bar or by leaving. Other
  // changes of the controller's state just redraw the page.
  if (startedSave_ && !next.isLoading) {
    if (next.successMessage && next.successMessage != previous.successMessage) {
      // Cleared before clearError(), which publishes another state and so can call this method
      // again; that inner call then finds no save to report and only redraws.
      startedSave_ = false;
      showSnackBar(this, uiText(*next.successMessage), appThemeTokens().success);
      controller_->clearError();
      routing::Router* router = routing::Router::of(this);
      // Goes back to the page that opened this one if there is one, else to the template list. The
      // return skips the redraw, as the screen is being left.
      if (router && router->canPop()) {
        router->pop();
      } else {
        AppBackNavigation::popOrGo(this, kTemplatesLocation);
      }
      return;
    }
    // A failed save keeps the user here. The error is shown once and cleared, and the redraw below
    // enables the button again for another try.
    if (next.error && (!previous.error || previous.error->message != next.error->message)) {
      startedSave_ = false;
      showSnackBar(this, uiText(next.error->message), appThemeTokens().error);
      controller_->clearError();
    }
  }
  render();
}

void TemplatePreviewScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = std::min(event->size().width(), 1280) > 1024;
  // In the wide layout the content is rebuilt only when the width crosses 1024 px: 1100 to 1200
  // keeps it, 1100 to 1000 does not. In the narrow layout each resize rebuilds it.
  if (wide != wide_ || !wide) render();
}

QWidget* TemplatePreviewScreen::buildHeader(QWidget* parent, const InvoiceTemplate& shown) {
  const AppThemeExtension t = appThemeTokens();
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  auto* title = previewLabel(uiText("Template Preview"), 24, 800, t.textPrimary, header);
  title->setObjectName(QStringLiteral("templatePreviewTitle"));
  titles->addWidget(title);
  titles->addWidget(previewLabel(uiText("See how your invoice will look"), 14, 400, t.textSecondary, header));
  row->addLayout(titles, 1);
  auto* dropdown = new QToolButton(header);
  dropdown->setObjectName(QStringLiteral("templateDropdown"));
  dropdown->setText(shown.name + QStringLiteral("  ▾"));
  dropdown->setPopupMode(QToolButton::InstantPopup);
  dropdown->setStyleSheet(QStringLiteral("QToolButton { background:%1; border:1px solid %2; border-radius:10px;"
                                         " padding:8px 12px; color:%3; font-weight:600; }"
                                         " QToolButton::menu-indicator { image:none; }")
                              .arg(t.surface.name(), t.border.name(), t.textPrimary.name()));
  auto* menu = new QMenu(dropdown);
  menu->setObjectName(QStringLiteral("templateDropdownMenu"));
  for (const InvoiceTemplate& option : offered_) {
    const bool current = option.id == shown.id;
    QAction* action = current ? menu->addAction(materialIcon(MaterialIcons::check, 16, t.primary), option.name)
                              : menu->addAction(option.name);
    action->setObjectName(option.id);
    if (current) {
      QFont f = action->font();
      f.setBold(true);
      action->setFont(f);
    }
    // Copied, because option refers into offered_, which can be replaced while the menu exists.
    const QString id = option.id;
    // The redraw replaces the header that holds this menu while its signal is still being handled,
    // which is why render() defers the deletion.
    connect(action, &QAction::triggered, this, [this, id] {
      previewTemplateId_ = id;
      render();
    });
  }
  dropdown->setMenu(menu);
  row->addWidget(dropdown, 0, Qt::AlignVCenter);
  return header;
}

QWidget* TemplatePreviewScreen::buildToggles(QWidget* parent, int position, int count, int rowWidth) {
  const AppThemeExtension t = appThemeTokens();
  auto* bar = new QWidget(parent);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  auto* track = new QFrame(bar);
  track->setObjectName(QStringLiteral("templateViewToggle"));
  track->setFixedWidth(236);
  QColor trackFill = t.surfaceVariant;
  trackFill.setAlphaF(0.72);
  // HexArgb writes the alpha into the colour; the plain name() would lose the 0.72 set above.
  track->setStyleSheet(QStringLiteral("#templateViewToggle { background:%1; border-radius:18px; }")
                           .arg(trackFill.name(QColor::HexArgb)));
  auto* halves = new QHBoxLayout(track);
  halves->setContentsMargins(3, 3, 3, 3);
  halves->setSpacing(0);
  const struct {
    const char* label;
    const char* name;
    bool compact;
  } options[] = {{"Invoice Preview", "templateInvoicePreviewToggle", false},
                 {"Compact View", "templateCompactViewToggle", true}};
  for (const auto& option : options) {
    const bool active = compactView_ == option.compact;
    auto* half = new QPushButton(uiText(option.label), track);
    half->setObjectName(QString::fromLatin1(option.name));
    half->setCursor(Qt::PointingHandCursor);
    half->setStyleSheet(QStringLiteral("QPushButton { background:%1; border:%2; border-radius:15px; padding:6px 4px;"
                                       " color:%3; font-weight:%4; font-size:12px; }")
                            .arg(active ? t.surface.name() : QStringLiteral("transparent"),
                                 active ? QStringLiteral("1px solid ") + t.border.name() : QStringLiteral("none"),
                                 (active ? t.primary : t.textSecondary).name(),
                                 active ? QStringLiteral("700") : QStringLiteral("400")));
    // The handler runs long after the local options array is gone, so it captures a copy of the
    // flag.
    const bool compact = option.compact;
    connect(half, &QPushButton::clicked, this, [this, compact] {
      compactView_ = compact;
      render();
    });
    halves->addWidget(half, 1);
  }
  row->addWidget(track);
  row->addStretch(1);
  auto* label = previewLabel(pageLabel(position, count, rowWidth), 13, 700, t.textSecondary, bar);
  label->setObjectName(QStringLiteral("templatePageLabel"));
  row->addWidget(label);
  auto* arrows = new QFrame(bar);
  arrows->setObjectName(QStringLiteral("templateArrows"));
  arrows->setStyleSheet(QStringLiteral("#templateArrows { background:%1; border:1px solid %2; border-radius:8px; }")
                            .arg(t.surface.name(), t.border.name()));
  auto* arrowRow = new QHBoxLayout(arrows);
  arrowRow->setContentsMargins(2, 2, 2, 2);
  arrowRow->setSpacing(0);
  // This helper captures by reference because it runs only inside buildToggles(). The click
  // handler within outlives the call and so copies position and step.
  auto arrow = [&](const char* name, char16_t icon, int step) {
    auto* button = new QToolButton(arrows);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIcon(materialIcon(icon, 20, t.textPrimary));
    // position is the one at build time. That stays right because navigate() redraws and so makes
    // new arrows. From the first of 5 templates, the left arrow asks for -1 and lands on the last.
    connect(button, &QToolButton::clicked, this, [this, position, step] { navigate(position + step); });
    arrowRow->addWidget(button);
  };
  arrow("templatePreviousButton", MaterialIcons::chevronLeft, -1);
  auto* divider = new QFrame(arrows);
  divider->setFixedSize(1, 20);
  divider->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(t.divider.name()));
  arrowRow->addWidget(divider);
  arrow("templateNextButton", MaterialIcons::chevronRight, 1);
  row->addSpacing(8);
  row->addWidget(arrows);
  return bar;
}

QWidget* TemplatePreviewScreen::buildPanel(QWidget* parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* panel = new QFrame(parent);
  panel->setObjectName(QStringLiteral("templatePreviewPanel"));
  panel->setStyleSheet(QStringLiteral("#templatePreviewPanel { background:%1; border:1px solid %2; border-radius:16px; }")
                           .arg(t.surfaceVariant.name(), t.border.name()));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(18, 18, 18, 18);
  // The preview takes its template, view and data at construction. A change to any of them reaches
  // it through a redraw, which builds a new one.
  auto* preview = new SampleInvoicePreview(previewTemplateId_, compactView_, 1.0, true, previewData_, panel);
  preview->setObjectName(QStringLiteral("templatePreviewCanvas"));
  layout->addWidget(preview);
  return panel;
}

QWidget* TemplatePreviewScreen::buildChips(QWidget* parent, const InvoiceTemplate& shown) {
  auto* flow = new ChipFlow(parent);
  flow->setObjectName(QStringLiteral("templateCapabilityChips"));
  // The chips are created without a parent; add() gives them one, so they are deleted with the
  // flow.
  for (const QString& label : capabilityLabels(shown)) flow->add(new TemplateCapabilityChip(label));
  return flow;
}

// A running save takes precedence over the current default, so the button shows the dots until the
// save ends. It can be pressed only when no save runs, the device is online and the shown template
// is not already the default.
QWidget* TemplatePreviewScreen::buildSaveButton(QWidget* parent, bool isCurrentDefault) {
  const AppThemeExtension t = appThemeTokens();
  const bool saving = controller_->state().isLoading;
  auto* button = new QPushButton(parent);
  button->setObjectName(QStringLiteral("templateSaveButton"));
  button->setMinimumHeight(48);
  QString text;
  QColor fill = t.primary;
  if (saving) {
    text = QStringLiteral("…");
  } else if (isCurrentDefault) {
    text = uiText("Selected Design");
    fill = t.success;
    button->setIcon(materialIcon(MaterialIcons::checkCircle, 18, Qt::white));
  } else {
    text = uiText("Save Template & Continue") + QStringLiteral("  ›");
  }
  // Qt reads a single & in a button's text as the mark of a shortcut key. Doubled, it is drawn as
  // one &, as in "Save Template & Continue".
  button->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
  button->setStyleSheet(QStringLiteral("QPushButton { background:%1; color:white; border:none; border-radius:12px;"
                                       " font-size:15px; font-weight:700; }")
                            .arg(fill.name()));
  const bool offline = isOffline();
  // Dimming marks a button that is blocked for now. The current default is disabled as well but
  // keeps its full success colour, since there it tells a result.
  if (saving || offline) {
    auto* dim = new QGraphicsOpacityEffect(button);
    dim->setOpacity(0.6);
    button->setGraphicsEffect(dim);
  }
  button->setEnabled(!saving && !offline && !isCurrentDefault);
  connect(button, &QPushButton::clicked, this, [this] {
    // Set before the call, because selectTemplate() publishes states that reach
    // onSelectionState(), and a save that ended without waiting would otherwise go unreported. No
    // error handling is needed here, since a failed save is reported through the state.
    startedSave_ = true;
    fireAndForget(controller_->selectTemplate(previewTemplateId_), QStringLiteral("Template selection"));
  });
  return button;
}

void TemplatePreviewScreen::render() {
  if (!controller_) return;
  const AppThemeExtension t = appThemeTokens();
  if (content_) {
    // Taken out of the screen at once; deleted later, since a click inside it may be running.
    root_->removeWidget(content_);
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
    content_ = nullptr;
  }
  // The loading and error cases must return before the code below, which reads settings_.value().
  if (settings_.isLoading()) {
    content_ = new AppLoader(uiText("Loading template preview..."), this);
    root_->addWidget(content_);
    return;
  }
  if (settings_.hasError()) {
    content_ = new AppErrorView(ErrorHandler::handle(settings_.error()).message, {}, this);
    content_->setObjectName(QStringLiteral("templatePreviewErrorView"));
    root_->addWidget(content_);
    return;
  }
  // The header, the chips and the button describe the template the panel draws.
  InvoiceTemplate shown = InvoiceTemplateRegistry::getById(previewTemplateId_).invoiceTemplate;
  int position = 0;
  for (size_t i = 0; i < offered_.size(); ++i) {
    if (offered_[i].id == previewTemplateId_) position = static_cast<int>(i);
  }
  const int count = static_cast<int>(offered_.size());
  // An id saved through this controller wins over the settings, which may still hold the old
  // default while they reload. The fallback is an ordinary argument, so settings_.value() is
  // evaluated even when an id is present.
  const QString effectiveDefault = controller_->state().selectedTemplateId.value_or(settings_.value().defaultInvoiceTemplateId);
  const bool isCurrentDefault = effectiveDefault == shown.id;
  const int contentWidth = std::min(width(), 1280);
  // Remembered so that resizeEvent() can tell when the layout has to change. A width of exactly
  // 1024 is still narrow.
  wide_ = contentWidth > 1024;

  auto* host = new QWidget(this);
  host->setObjectName(QStringLiteral("templatePreviewContent"));
  content_ = host;
  root_->addWidget(host);
  auto* hostLayout = new QHBoxLayout(host);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  auto makeCard = [&](QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("templateInfoCard"));
    // The id selector limits the border and fill to the card; a bare rule would also apply to the
    // labels and buttons inside it.
    card->setStyleSheet(QStringLiteral("#templateInfoCard { background:%1; border:1px solid %2; border-radius:16px; }")
                            .arg(t.surface.name(), t.border.name()));
    return card;
  };
  if (wide_) {
    auto* page = new QWidget(host);
    page->setMaximumWidth(1280);
    hostLayout->addWidget(page);
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(24, 20, 24, 20);
    columns->setSpacing(24);
    auto* left = new QVBoxLayout();
    left->setSpacing(16);
    left->addWidget(buildHeader(page, shown));
    left->addWidget(buildPanel(page), 1);
    columns->addLayout(left, 3);
    auto* right = new QVBoxLayout();
    right->addSpacing(60);
    auto* card = makeCard(page);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 20, 20, 20);
    cardLayout->setSpacing(12);
    auto* name = previewLabel(shown.name, 24, 900, t.textPrimary, card);
    name->setObjectName(QStringLiteral("templatePreviewName"));
    name->setWordWrap(true);
    cardLayout->addWidget(name);
    auto* description = previewLabel(uiText(shown.description), 14, 400, t.textSecondary, card);
    description->setWordWrap(true);
    cardLayout->addWidget(description);
    cardLayout->addWidget(previewLabel(uiText("TEMPLATE CAPABILITIES"), 11, 800, t.textSecondary, card));
    cardLayout->addWidget(buildChips(card, shown));
    cardLayout->addStretch(1);
    // The width left for the toggles: the page less its side margins (48) and the column gap (24),
    // of which this column gets 2 of 5 parts, less the card's margins (40). A content width of
    // 1280 gives 443 and the long page label; 1100 gives 371 and the short one.
    const int rowWidth = (contentWidth - 48 - 24) * 2 / 5 - 40;
    cardLayout->addWidget(buildToggles(card, position, count, rowWidth));
    cardLayout->addWidget(buildSaveButton(card, isCurrentDefault));
    right->addWidget(card, 1);
    columns->addLayout(right, 2);
    return;
  }
  auto* scroll = new QScrollArea(host);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The page follows the width of the view, so the chips and the description wrap instead of
  // scrolling sideways.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  hostLayout->addWidget(scroll);
  auto* page = new QWidget(scroll);
  auto* list = new QVBoxLayout(page);
  list->setContentsMargins(16, 16, 16, 20);
  list->setSpacing(14);
  list->addWidget(buildHeader(page, shown));
  // The 32 are the list's left and right margins. A content width of 446 leaves 414 and the short
  // page label, 447 the long one.
  list->addWidget(buildToggles(page, position, count, contentWidth - 32));
  QWidget* panel = buildPanel(page);
  // The column scrolls and so has no height of its own to share out; the panel gets a fixed one
  // here, while in the wide layout it stretches.
  panel->setFixedHeight(500);
  list->addWidget(panel);
  auto* card = makeCard(page);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(16, 16, 16, 16);
  cardLayout->setSpacing(10);
  auto* name = previewLabel(shown.name, 20, 900, t.textPrimary, card);
  name->setObjectName(QStringLiteral("templatePreviewName"));
  cardLayout->addWidget(name);
  auto* description = previewLabel(uiText(shown.description), 13, 400, t.textSecondary, card);
  description->setWordWrap(true);
  cardLayout->addWidget(description);
  cardLayout->addWidget(buildChips(card, shown));
  list->addWidget(card);
  list->addWidget(buildSaveButton(page, isCurrentDefault));
  list->addStretch(1);
  // Called once the page has its layout and children, as QScrollArea expects. The scroll area then
  // owns the page, so both go when render() discards the content.
  scroll->setWidget(page);
}

}  // namespace zk
