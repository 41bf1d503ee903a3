/*
 * Shows a bill as a simulated strip of receipt paper with its print settings, and offers printing
 * and saving it as a PDF. The constructor starts two loads: one fetches the bill and the business
 * profile, the other the stored print settings and the state of the saved PDF. Their results,
 * printer events, PDF events and setting changes are written to members first, and then rebuild()
 * throws the page away and builds it again from those members. The settings dialog works the same
 * way through rebuildDialog(), and its controls go through updateSettings(). The work after a wait
 * must check the guard first, because the screen may have been closed in the meantime.
 */
#include "features/printing/presentation/screens/thermal_print_preview_screen.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

#include "core/constants/payment_modes.h"
#include "core/constants/route_constants.h"
#include "core/navigation/back_press.h"
#include "core/services/network_image_cache.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/neumorphic_toggle_switch.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/stored_image.h"
#include "core/widgets/ui_text.h"
#include "core/utils/gst_halves.h"
#include "features/billing/domain/models/billing_ui_metadata.h"
#include "features/printing/data/services/thermal_receipt_generator.h"
#include "features/printing/data/services/thermal_receipt_layout.h"
#include "features/printing/presentation/widgets/printing_widgets.h"
#include "platform/async/async.h"

namespace zk {

namespace {

using Generator = ThermalReceiptGenerator;

const QColor kInk(0, 0, 0, 224);  // black at 88 %

// One line (or several, at "\n") of the receipt preview in a monospaced face.
class ReceiptLine : public QWidget {
 public:
  // With none the text keeps its natural width, even if that is wider than the widget. With shrink
  // a line that is too wide is squeezed, and with stretch it is squeezed or widened until it fills
  // the widget exactly.
  enum class Fit { none, shrink, stretch };

  // The height is fixed here from the number of lines and the font, so text and font cannot change
  // later without setting it again. The width is left to the layout, and paintEvent() fits the
  // text to it.
  ReceiptLine(QString text, double pixelSize, int weight, Qt::Alignment align, QWidget* parent = nullptr,
              double heightScale = 1.0, Fit fit = Fit::none)
      : QWidget(parent), text_(std::move(text)), align_(align), heightScale_(heightScale), fit_(fit) {
    font_ = QFont(QStringLiteral("monospace"));
    font_.setStyleHint(QFont::Monospace);
    font_.setFixedPitch(true);
    // Converts pixels at 96 per inch to points at 72 per inch, so 13 pixels become 9.75 points.
    font_.setPointSizeF(pixelSize * 72.0 / 96.0);
    font_.setWeight(static_cast<QFont::Weight>(weight));
    // Publishes the text as a property, so it can be read from the widget without knowing this
    // local class.
    setProperty("receiptText", text_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Has to come after the font is complete, since lineHeight() measures it. Rounding up keeps
    // the last line from losing a fraction of a pixel.
    setFixedHeight(static_cast<int>(std::ceil(lineHeight() * lines().size())));
  }

  QString text() const { return text_; }
  // The hints ask for a token width instead of the text's width, so a long line cannot push the
  // fixed paper strip or a table column wider.
  QSize sizeHint() const override { return {40, height()}; }
  QSize minimumSizeHint() const override { return {10, height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    p.setPen(kInk);
    const QFontMetricsF fm(font_);
    double y = 0;
    for (const QString& line : lines()) {
      const double natural = fm.horizontalAdvance(line);
      double sx = 1.0;
      // A natural width of 100 in a 150 pixel widget gives 1.5 for stretch and leaves shrink at 1.
      // A natural width of 200 gives 0.75 for both. The check for a positive width avoids dividing
      // by zero on an empty line.
      if (fit_ == Fit::stretch && natural > 0) sx = width() / natural;
      if (fit_ == Fit::shrink && natural > width()) sx = width() / natural;
      p.save();
      double x = 0;
      const double drawn = natural * sx;
      // The offset uses the width after scaling. With the natural width, a squeezed line would
      // start left of the widget when it is centred or right-aligned.
      if (align_ & Qt::AlignHCenter) x = (width() - drawn) / 2;
      if (align_ & Qt::AlignRight) x = width() - drawn;
      p.translate(x, y);
      // Scaling comes after the move, so the offset stays in widget pixels while the glyphs are
      // scaled from the line's own top left corner.
      p.scale(sx, heightScale_);
      // The painter is already scaled, so the line height is divided by the height scale again.
      // That leaves 1.15 times the font height, and half of the extra 0.15 goes above the text,
      // which centres it in its line.
      p.drawText(QPointF(0, fm.ascent() * 1.0 + (lineHeight() / heightScale_ - fm.height()) / 2), line);
      p.restore();
      y += lineHeight();
    }
  }

 private:
  // Splitting an empty text still gives one empty line, so a widget without text keeps the height
  // of one line.
  QStringList lines() const { return text_.split(QLatin1Char('\n')); }
  // Both the constructor and paintEvent() use this value. If they differed, the last line would be
  // cut off or leave a gap.
  double lineHeight() const { return QFontMetricsF(font_).height() * 1.15 * heightScale_; }

  QString text_;
  QFont font_;
  Qt::Alignment align_;
  double heightScale_;
  Fit fit_;
};

// The white paper strip with a zigzag cut along its top and bottom edges.
class ReceiptPaper : public QFrame {
 public:
  // The tooth width is the step of both loops in paintEvent(), so it must be greater than zero or
  // they would not end.
  ReceiptPaper(int teethWidth, int teethDepth, QWidget* parent = nullptr)
      : QFrame(parent), teeth_(teethWidth), depth_(teethDepth) {}

 protected:
  // Draws one closed outline: along the top from left to right, down the right side, then back
  // along the bottom. The strip's contents need top and bottom margins larger than the tooth depth
  // to stay clear of the cut.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double w = width(), h = height();
    path.moveTo(0, depth_);
    for (double x = 0; x < w; x += teeth_) {
      // The clamp cuts the last tooth at the paper's edge. At width 280 and tooth width 6 the last
      // step starts at 276, puts its tip at 279 and ends at 280 instead of 282.
      path.lineTo(std::min(w, x + teeth_ / 2.0), 0);
      path.lineTo(std::min(w, x + teeth_), depth_);
    }
    path.lineTo(w, h - depth_);
    // The bottom teeth are counted from the right edge, so here the partial tooth is on the left.
    // At width 280 the last step starts at 4, puts its tip at 1 and ends at 0 instead of -2.
    for (double x = w; x > 0; x -= teeth_) {
      path.lineTo(std::max(0.0, x - teeth_ / 2.0), h);
      path.lineTo(std::max(0.0, x - teeth_), h - depth_);
    }
    path.closeSubpath();
    // The shadow is the same outline two pixels lower. It is painted first so that the paper
    // covers all but its lower rim.
    p.fillPath(path.translated(0, 2), QColor(0, 0, 0, 28));
    p.fillPath(path, fill_);
  }

 public:
  // Only stores the colour and asks for no repaint, so set it before the strip is shown, as
  // buildShimmer() does.
  void setFill(const QColor& fill) { fill_ = fill; }

 private:
  int teeth_;
  int depth_;
  QColor fill_ = Qt::white;
};

// The sizes of the preview for one set of settings.
struct PreviewSizes {
  // These are pixel sizes for ReceiptLine, which converts them to points itself.
  double large, small, density, table;
  int densityWeight;
  int width;      // characters of a full line
  int ruleWidth;  // characters of the table rules
  Qt::Alignment align;
  bool narrow;

  explicit PreviewSizes(const ThermalReceiptPrintSettings& s) {
    // Set first, because most of the values below depend on it. Every paper size that is80mm()
    // does not accept is laid out as the narrow one.
    narrow = !s.is80mm();
    large = narrow ? 13 : 11;
    small = narrow ? 10 : 8.5;
    // Light density is shown by smaller type and dark density by bold type, while medium has the
    // large size at normal weight. On wide paper that is 8.5 against 11 pixels.
    density = s.isLight() ? small : large;
    table = narrow ? small : large;
    densityWeight = s.isDark() ? 700 : 400;
    width = narrow ? 32 : 48;
    // The narrow table uses the smaller face, so its rule needs more characters for about the same
    // length: 42 at 10 pixels compares with 32 at 13 pixels, 420 against 416.
    ruleWidth = narrow ? 42 : 48;
    // Any stored value other than "Center" means left, so an unknown alignment still gives a
    // usable receipt.
    align = s.alignment == QLatin1String("Center") ? Qt::AlignHCenter : Qt::AlignLeft;
  }
};

// Label, spaces, value on one line of `width` characters (at least one space).
QString oneLine(const QString& label, const QString& value, int width) {
  // "Paid" with an 8 character value at width 32 gets 20 spaces and fills the line. A 12 character
  // label with a 25 character value would get -5, so it gets one space and the line becomes 38
  // characters long; callers draw it with shrink for that reason. The width must be at least 1 for
  // the clamp to be valid.
  const int spaces = std::clamp(width - static_cast<int>(value.size()) - static_cast<int>(label.size()), 1, width);
  return label + QString(spaces, QLatin1Char(' ')) + value;
}

// Puts the widgets side by side with their numbers as width ratios. The row becomes their parent,
// so callers can create them without one. Aligning to the top keeps short cells level with the
// first line of a wrapped item name.
QWidget* partsRow(QWidget* parent, std::initializer_list<std::pair<QWidget*, int>> parts) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto& [widget, stretch] : parts) {
    widget->setParent(row);
    layout->addWidget(widget, stretch, Qt::AlignTop);
  }
  return row;
}

// The selected look is fixed when the button is built. A press does not switch it; the handler
// changes the settings and the dialog is built again with the new state.
AppButton* toggleButton(const QString& label, bool selected, std::function<void()> onPressed, QWidget* parent) {
  auto* button = new AppButton(label, std::move(onPressed), 0,
                               selected ? AppButtonVariant::primary : AppButtonVariant::secondary, false, false,
                               std::nullopt, std::nullopt, parent);
  button->setButtonHeight(38);
  button->setCaptionPixelSize(14);
  // Makes the selected state readable from outside as a property, next to its visible form as a
  // button variant.
  button->setProperty("selected", selected);
  return button;
}

}  // namespace

ThermalPrintPreviewScreen::ThermalPrintPreviewScreen(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), deps_(std::move(dependencies)) {
  setObjectName(QStringLiteral("thermalPrintPreviewScreen"));
  setSurface(this, "page");
  setAttribute(Qt::WA_StyledBackground, true);
  auto* scope = new BackPressScope(RouteConstants::billDetailsLocation(deps_.billId), this);
  scope->hide();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The PDF service is optional. Without it no state is watched, refreshSavedPdfStatus() returns
  // at once and the PDF button stays disabled.
  if (deps_.pdf) {
    lastAction_ = deps_.pdf->actionState();
    actionWatch_ = deps_.pdf->watch([this](const ThermalPdfActionState& s) { onActionState(s); });
  }
  // Takes over an error that is already there, so that onPrinterState() does not announce it as
  // new when the next printer event arrives.
  lastPrinterError_ = deps_.printer->state().errorMessage;
  deps_.printer->subscribe(this, [this](const PrinterState& s) { onPrinterState(s); });
  // Needs the outer layout created above, because rebuild() adds the page to layout(). It also
  // comes before load(), which calls rebuild() again when it has a result.
  rebuild();
  run(load(), "Thermal preview load");
  // The stored settings are read once the screen exists.
  QMetaObject::invokeMethod(
      this, [this] { run(restorePrintSettings(), "Thermal print settings"); }, Qt::QueuedConnection);
}

ThermalPrintPreviewScreen::~ThermalPrintPreviewScreen() {
  // The watch callback holds a plain pointer to this screen, so it is cancelled before the members
  // it writes to are destroyed.
  actionWatch_.cancel();
  if (dialog_) dialog_->finish(-1);
}

void ThermalPrintPreviewScreen::run(QCoro::Task<void> task, const char* what) {
  fireAndForget(std::move(task), QString::fromLatin1(what));
}

// The settings a PDF is made from and compared by. The number of copies is left out, so it plays
// no part in the question whether a saved PDF is current.
ThermalPdfSettings ThermalPrintPreviewScreen::currentPdfSettings() const {
  return {settings_.paperSize, settings_.density, settings_.alignment, settings_.showLogo, settings_.showQrCode,
          settings_.showDivider};
}

// Fetches the bill first and the profile only if that did not throw. The outcome becomes a phase,
// and rebuild() picks the page for it: an exception gives failed, no bill gives missing, and a
// bill gives ready.
QCoro::Task<void> ThermalPrintPreviewScreen::load() {
  const AsyncGuard guard(this);
  std::optional<Bill> bill;
  std::optional<BusinessProfile> business;
  std::exception_ptr failure;
  try {
    // The loader is copied into the coroutine, so the callable stays alive while it is awaited
    // even if the screen and its deps_ are destroyed.
    auto loadBill = deps_.loadBill;
    bill = co_await loadBill();
  } catch (...) {
    failure = std::current_exception();
  }
  // Nothing of the screen may be touched after a wait until this check has passed. The same holds
  // after every other wait in this class that goes on to use members.
  if (!guard) co_return;
  if (!failure && deps_.loadBusiness) {
    try {
      auto loadBusiness = deps_.loadBusiness;
      business = co_await loadBusiness();
    } catch (...) {
      business.reset();  // a receipt without a profile still shows
    }
    if (!guard) co_return;
  }
  if (failure) {
    phase_ = Phase::failed;
    failure_ = printerErrorText(failure);
  } else if (!bill) {
    phase_ = Phase::missing;
  } else {
    phase_ = Phase::ready;
    // bill_ is set together with the ready phase, and buildContent() relies on that when it
    // dereferences it.
    bill_ = bill->recalculated();
    business_ = business;
  }
  rebuild();
}

QCoro::Task<void> ThermalPrintPreviewScreen::restorePrintSettings() {
  const AsyncGuard guard(this);
  // A local shared pointer keeps the notifier alive during the wait, whatever happens to the
  // screen.
  std::shared_ptr<PrinterNotifier> printer = deps_.printer;
  const ThermalReceiptPrintSettings loaded = co_await printer->loadPrintSettings();
  if (!guard) co_return;
  // The user may change a setting before the stored ones arrive. That change wins, and the loaded
  // values are dropped as a whole rather than merged.
  if (!settingsChangedByUser_) {
    settings_ = loaded;
    // Stored values get the same limits as edited ones, so a stored 0 becomes 1 and a stored 25
    // becomes 10.
    settings_.copies = std::clamp(settings_.copies, 1, 10);
    rebuild();
    rebuildDialog();
  }
  // Runs in both cases, since the saved PDF has to be compared with whichever settings are now in
  // force.
  co_await refreshSavedPdfStatus();
}

QCoro::Task<void> ThermalPrintPreviewScreen::refreshSavedPdfStatus() {
  if (!deps_.pdf) co_return;
  const AsyncGuard guard(this);
  // Numbers each question so that only the newest answer counts. If request 1 is still waiting
  // when updateSettings() raises the number to 2, its answer no longer matches and is thrown away
  // below.
  const int request = ++pdfStatusRequestId_;
  std::shared_ptr<ThermalPdfActions> pdf = deps_.pdf;
  const QString billId = deps_.billId;
  // Both questions are asked at once.
  QCoro::Task<bool> exists = pdf->checkPdfExists(billId);
  QCoro::Task<bool> current = pdf->isThermalPdfCurrent(billId, currentPdfSettings());
  const bool existsAnswer = co_await exists;
  const bool currentAnswer = co_await current;
  if (!guard || request != pdfStatusRequestId_) co_return;
  savedPdfExists_ = existsAnswer;
  savedPdfIsCurrent_ = currentAnswer;
  rebuild();
}

// The single way for the dialog to change a setting. It applies the change, enforces the copy
// limits, redraws the preview and the dialog, and starts saving, so a control only has to say
// which field changes.
void ThermalPrintPreviewScreen::updateSettings(const std::function<void(ThermalReceiptPrintSettings&)>& change) {
  settingsChangedByUser_ = true;
  ++pdfStatusRequestId_;  // an answer still in flight is for the old settings
  change(settings_);
  settings_.copies = std::clamp(settings_.copies, 1, 10);
  // The saved file is taken as outdated until it is checked again, which turns "Open PDF" into
  // "Update PDF" when a file exists. "Apply & Close" asks for the real state.
  savedPdfIsCurrent_ = false;
  rebuild();
  rebuildDialog();
  fireAndForget(deps_.printer->savePrintSettings(settings_), QStringLiteral("Print settings save"));
}

// Reports success only. A false result ends quietly here, while printer errors reach the user
// through onPrinterState().
QCoro::Task<void> ThermalPrintPreviewScreen::printNow() {
  if (!bill_) co_return;
  const AsyncGuard guard(this);
  std::shared_ptr<PrinterNotifier> printer = deps_.printer;
  const bool printed = co_await printer->printInvoiceReceipt(*bill_, business_, settings_);
  if (!guard || !printed) co_return;
  const QString name = printer->state().printerName().value_or(uiText(QStringLiteral("printer")));
  showSnackBar(this, uiText(QStringLiteral("Receipt sent to ")) + name + QLatin1Char('.'), appThemeTokens().success);
}

// Printer events change the status line, the tip, the buttons and the dialog's printer tile, so
// both the page and the dialog are built again.
void ThermalPrintPreviewScreen::onPrinterState(const PrinterState& state) {
  const std::optional<QString> previous = lastPrinterError_;
  // Stored before the message is shown and cleared, so that a further event arriving meanwhile is
  // compared with this error and not with the older one.
  lastPrinterError_ = state.errorMessage;
  rebuild();
  rebuildDialog();
  // Only an error that differs from the last one seen is announced; otherwise every later event
  // carrying the same text would show it again.
  if (state.errorMessage && state.errorMessage != previous) {
    showSnackBar(this, uiText(*state.errorMessage), appThemeTokens().error);
    deps_.printer->clearError();
  }
}

void ThermalPrintPreviewScreen::onActionState(const ThermalPdfActionState& state) {
  const ThermalPdfActionState previous = lastAction_;
  lastAction_ = state;
  // The state is compared with the previous one because it carries the error along with busy flags
  // and the file path, and a change in one of those must not repeat the message.
  if (state.errorMessage && state.errorMessage != previous.errorMessage)
    showSnackBar(this, uiText(*state.errorMessage), appThemeTokens().error);
  if (state.generatedFilePath && state.generatedFilePath != previous.generatedFilePath) {
    savedPdfExists_ = true;
    savedPdfIsCurrent_ = true;
  }
  rebuild();
}

void ThermalPrintPreviewScreen::openPrinterConnectionFromSettings() {
  // The dialog is closed before the connection page is opened, so it does not stay open over the
  // screen underneath.
  if (dialog_) dialog_->finish(-1);
  if (deps_.pushWithSource) deps_.pushWithSource(QStringLiteral("/settings/printer-connection"));
}

// Replaces the page as a whole, so widgets inside it must not be kept in members or used after a
// call that may end up here.
void ThermalPrintPreviewScreen::rebuild() {
  if (page_) {
    layout()->removeWidget(page_);
    page_->hide();
    // Deleted later and not at once, because the rebuild may come from a click handler of a button
    // on this very page. Until then it is out of the layout and hidden.
    page_->deleteLater();
  }
  page_ = new QWidget(this);
  auto* column = new QVBoxLayout(page_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  switch (phase_) {
    case Phase::loading:
      column->addWidget(buildShimmer());
      break;
    case Phase::failed:
      column->addWidget(new AppErrorView(failure_, {}, page_));
      break;
    case Phase::missing:
      column->addWidget(new AppErrorView(uiText(QStringLiteral("Invoice not found.")), {}, page_));
      break;
    case Phase::ready:
      column->addWidget(buildContent());
      break;
  }
  layout()->addWidget(page_);
}

QWidget* ThermalPrintPreviewScreen::buildHeader() {
  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(24, 20, 24, 12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(printingText(QStringLiteral("Thermal Print Preview"), AppTextStyles::headlineSmall, header));
  auto* subtitle = printingText(QStringLiteral("Preview and print with a Bluetooth or USB thermal printer"),
                                AppTextStyles::bodyMedium, header);
  setTextTone(subtitle, "secondary");
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);
  auto* settings = printingOutlinedButton(QStringLiteral("Settings"), MaterialIcons::tune, [this] { showSettingsDialog(); }, header);
  settings->setObjectName(QStringLiteral("thermalSettingsButton"));
  row->addWidget(settings, 0, Qt::AlignTop);
  return header;
}

// Called in the ready phase only, since it dereferences bill_. The header and the bottom bar are
// outside the scroll area, so Settings and the print button stay in reach however long the receipt
// is.
QWidget* ThermalPrintPreviewScreen::buildContent() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildHeader());

  auto* scroll = new QScrollArea(content);
  scroll->setObjectName(QStringLiteral("thermalPreviewScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setProperty("zkTransparent", true);
  auto* middle = new QWidget;
  auto* middleColumn = new QVBoxLayout(middle);
  middleColumn->setContentsMargins(24, 8, 24, 16);
  middleColumn->setSpacing(14);
  auto* margin = new QFrame(middle);
  margin->setObjectName(QStringLiteral("thermalPreviewMargin"));
  margin->setStyleSheet(QStringLiteral("#thermalPreviewMargin { background: #ECEFF1; border-radius: 12px; }"));
  auto* marginLayout = new QHBoxLayout(margin);
  marginLayout->setContentsMargins(6, 6, 6, 6);
  // Equal stretches on both sides keep the fixed-width paper in the middle.
  marginLayout->addStretch(1);
  marginLayout->addWidget(buildReceiptPreview(*bill_));
  marginLayout->addStretch(1);
  middleColumn->addWidget(margin);
  // The printer state is read afresh in each build method, and onPrinterState() rebuilds the page
  // on changes, so the screen keeps no copy of the connection.
  const PrinterState printer = deps_.printer->state();
  const QString status = printer.connectedDevice
                             ? uiText(QStringLiteral("Printer: ")) + printer.connectedDevice->displayName() +
                                   uiText(QStringLiteral(" | Paper: ")) + settings_.paperSize
                             : uiText(QStringLiteral("No thermal printer connected"));
  auto* statusLine = printingText(status, AppTextStyles::titleSmall, middle, false);
  statusLine->setObjectName(QStringLiteral("thermalStatusLine"));
  middleColumn->addWidget(statusLine);
  middleColumn->addWidget(buildTipBanner());
  middleColumn->addStretch(1);
  scroll->setWidget(middle);
  column->addWidget(scroll, 1);
  column->addWidget(buildBottomActions());
  return content;
}

// Lays the receipt out from top to bottom in numbered sections. Line breaks, dates, amounts and
// the QR payload come from the receipt generator and its layout helper, so a change to those
// belongs there and not here. The strip is returned without a parent, and the caller's layout
// adopts it.
QWidget* ThermalPrintPreviewScreen::buildReceiptPreview(const Bill& bill) {
  const PreviewSizes z(settings_);
  const bool narrow = z.narrow;
  const QString paper = narrow ? QStringLiteral("58mm") : QStringLiteral("80mm");
  const QString currency = business_ ? business_->currencyCode : QString();
  const BillingUiMetadata notes = BillingUiMetadata::fromNotes(bill.notes);

  auto* strip = new ReceiptPaper(6, 3);
  strip->setObjectName(QStringLiteral("thermal-receipt-paper"));
  // With 12 pixels of margin on each side, 256 pixels are left for text on narrow paper and 326 on
  // wide paper.
  strip->setFixedWidth(narrow ? 280 : 350);
  auto* lines = new QVBoxLayout(strip);
  lines->setContentsMargins(12, 18, 12, 18);
  lines->setSpacing(0);
  const auto add = [&](const QString& text, double size, int weight, Qt::Alignment align,
                       ReceiptLine::Fit fit = ReceiptLine::Fit::none, const char* key = nullptr) {
    auto* line = new ReceiptLine(text, size, weight, align, strip, 1.0, fit);
    if (key) line->setObjectName(QString::fromLatin1(key));
    lines->addWidget(line);
    return line;
  };
  const auto divider = [&](int characters, double size) {
    // Stretching makes the dashes reach both edges whatever their number and size; the count only
    // decides how dense the rule looks.
    add(QString(characters, QLatin1Char('-')), size, 400, Qt::AlignLeft, ReceiptLine::Fit::stretch);
  };
  const auto gap = [&](int pixels) { lines->addSpacing(pixels); };

  // 1. Logo.
  const QString logoUrl = business_ ? business_->logoUrl.value_or(QString()).trimmed() : QString();
  // Needs both the switch and a non-blank address. Otherwise neither the image nor its gap is
  // added and the name moves up.
  if (settings_.showLogo && !logoUrl.isEmpty()) {
    auto* logo = new StoredImage(deps_.images, 0, strip);
    logo->setObjectName(QStringLiteral("thermal-logo"));
    logo->setFixedSize(narrow ? QSize(124, 77) : QSize(159, 88));
    logo->setSource(logoUrl);
    lines->addWidget(logo, 0, Qt::AlignHCenter);
    gap(5);
  }
  // 2. Business name at double height.
  auto* nameBox = new QWidget(strip);
  nameBox->setObjectName(QStringLiteral("thermal-business-name"));
  auto* nameLines = new QVBoxLayout(nameBox);
  nameLines->setContentsMargins(0, 0, 0, 0);
  nameLines->setSpacing(0);
  const QString name = business_ ? business_->businessName : QStringLiteral("Your Store");
  // Each piece is drawn at twice the height but at normal width, and is squeezed sideways if it is
  // still too wide. At 13 pixels the letters therefore look 26 pixels high without becoming wider.
  for (const QString& piece : Generator::headerLines(name, settings_))
    nameLines->addWidget(new ReceiptLine(piece, z.large, 700, Qt::AlignHCenter, nameBox, 2.0, ReceiptLine::Fit::shrink));
  lines->addWidget(nameBox);
  // 3. Address, phone, GSTIN.
  const QString place = business_ ? business_->address + QStringLiteral(", ") + business_->city + QStringLiteral(", ") +
                                        business_->state + QStringLiteral(" - ") + business_->pincode
                                  : uiText(QStringLiteral("Address not available"));
  // The generator breaks the text for the chosen settings, and each piece becomes its own line.
  // The widget itself wraps nothing.
  for (const QString& piece : Generator::headerLines(place, settings_))
    add(piece, z.large, z.densityWeight, Qt::AlignHCenter, ReceiptLine::Fit::none, "thermal-header-line");
  const QString phone = business_ ? QStringLiteral("Phone: ") + business_->phone : uiText(QStringLiteral("Phone not available"));
  for (const QString& piece : Generator::headerLines(phone, settings_))
    add(piece, z.large, z.densityWeight, Qt::AlignHCenter, ReceiptLine::Fit::none, "thermal-header-line");
  if (business_ && !business_->gstNumber.value_or(QString()).trimmed().isEmpty())
    add(QStringLiteral("GSTIN: ") + *business_->gstNumber, z.large, z.densityWeight, Qt::AlignHCenter);
  // 4 to 7.
  if (settings_.showDivider) divider(z.width, z.density);
  add(QStringLiteral("INVOICE"), z.large, 400, z.align);
  const QString number = bill.invoiceNumber.value_or(QString());
  // A bill without a number, or with only blanks, is shown as a draft; INV-7 becomes #INV-7.
  add(number.trimmed().isEmpty() ? QStringLiteral("#DRAFT") : QStringLiteral("#") + number, z.large, 400, z.align);
  const QDateTime created = bill.createdAt.toQDateTime().toLocalTime();
  // The date may come from the notes, but the time below is always the creation time. A bill
  // created on 5 March at 14:10 with an invoice date of 1 March shows 1 March and 14:10.
  const QDateTime invoiceDate = notes.invoiceDate ? notes.invoiceDate->toQDateTime().toLocalTime() : created;
  // Date and time share one row, so narrow paper uses the small size at every density. On wide
  // paper the size follows the density.
  const double dateSize = narrow ? z.small : z.density;
  // The ratio of 7 to 5 gives the date about 149 of the 256 pixels on narrow paper and the time
  // about 107.
  lines->addWidget(partsRow(strip, {{new ReceiptLine(QStringLiteral("Date: ") + Generator::receiptDate(invoiceDate), dateSize,
                                                     z.densityWeight, Qt::AlignLeft),
                                     7},
                                    {new ReceiptLine(QStringLiteral("Time: ") + Generator::receiptTime(created), dateSize,
                                                     z.densityWeight, Qt::AlignRight),
                                     5}}));
  const QString customer = bill.customerName.value_or(QString());
  add(QStringLiteral("Bill To: ") + (customer.trimmed().isEmpty() ? QStringLiteral("Walk-in Customer") : customer), z.density,
      400, z.align);
  if (!bill.customerPhone.value_or(QString()).isEmpty())
    add(QStringLiteral("Phone: ") + *bill.customerPhone, z.density, z.densityWeight, z.align);
  // 8 to 11: the table head.
  if (settings_.showDivider) divider(z.width, z.density);
  add(QStringLiteral("Amounts in ") + Generator::printerCurrencyLabel(currency), z.large, z.densityWeight, Qt::AlignHCenter,
      ReceiptLine::Fit::none, "thermal-table-currency");
  // Cells are created without a parent because partsRow() adopts them.
  const auto cell = [&](const QString& text, Qt::Alignment align, int weight, const char* key = nullptr) {
    auto* line = new ReceiptLine(text, z.table, weight, align);
    if (key) line->setObjectName(QString::fromLatin1(key));
    return line;
  };
  // The ratios 4, 2, 3 and 3 give columns of about 85, 43, 64 and 64 pixels on narrow paper. The
  // item rows below must use the same numbers, or their values no longer stand under these
  // headings.
  lines->addWidget(partsRow(strip, {{cell(QStringLiteral("Item"), Qt::AlignLeft, 800, "thermal-item-column"), 4},
                                    {cell(QStringLiteral("Qty"), Qt::AlignHCenter, 800, "thermal-qty-column"), 2},
                                    {cell(QStringLiteral("Price"), Qt::AlignRight, 800, "thermal-price-column"), 3},
                                    {cell(QStringLiteral("Amount"), Qt::AlignRight, 800, "thermal-amount-column"), 3}}));
  // This rule belongs to the table head and is drawn even when the divider setting is off.
  divider(z.ruleWidth, z.table);
  // 12. Items.
  if (bill.items.empty()) {
    add(QStringLiteral("No items added."), z.density, z.densityWeight, z.align);
  } else {
    int index = 1;
    for (const BillItem& item : bill.items) {
      // Numbering starts at 1, and the number is passed along so that it is part of the wrapped
      // name. The parts are joined into one cell, which makes the whole row as high as the name.
      const QStringList nameParts = ThermalReceiptLayout::itemNameLines(index++, paper, item.productName);
      auto* row = partsRow(strip, {{cell(nameParts.join(QLatin1Char('\n')), Qt::AlignLeft, z.densityWeight), 4},
                                   {cell(QString::number(item.quantity), Qt::AlignHCenter, z.densityWeight), 2},
                                   {cell(Generator::tableAmount(currency, paper, item.sellingPrice), Qt::AlignRight,
                                         z.densityWeight),
                                    3},
                                   {cell(Generator::tableAmount(currency, paper, item.lineTotal), Qt::AlignRight,
                                         z.densityWeight),
                                    3}});
      row->setObjectName(QStringLiteral("thermal-item-row"));
      lines->addWidget(row);
      gap(2);
    }
  }
  // 13 to 14: the summary.
  if (settings_.showDivider) divider(z.ruleWidth, z.table);
  // Label and value share the width equally. Only the keyed row gets object names, which keeps
  // those names unique within the strip.
  const auto summary = [&](const QString& label, const QString& value, bool keyed = false) {
    lines->addWidget(partsRow(strip, {{cell(label, Qt::AlignLeft, 400, keyed ? "thermal-summary-label" : nullptr), 1},
                                      {cell(value, Qt::AlignRight, 400, keyed ? "thermal-summary-value" : nullptr), 1}}));
  };
  summary(QStringLiteral("Sub Total"), Generator::fullAmount(currency, bill.subtotal), true);
  if (bill.totalDiscount != 0)
    summary(QStringLiteral("Discount"), QStringLiteral("- ") + Generator::fullAmount(currency, bill.totalDiscount));
  summary(QStringLiteral("Taxable Amount"), Generator::fullAmount(currency, bill.taxableAmount));
  // A GST bill shows both tax lines even when the tax is zero. Any other bill shows them only when
  // it carries tax.
  if (bill.isGstBill() || bill.totalTax > 0) {
    const GstHalves halves = splitGstHalves(bill.totalTax);
    summary(QStringLiteral("CGST"), Generator::fullAmount(currency, halves.cgst));
    summary(QStringLiteral("SGST"), Generator::fullAmount(currency, halves.sgst));
  }
  if (notes.chargesTotal() != 0)
    summary(QStringLiteral("Extra Charges"), Generator::fullAmount(currency, notes.chargesTotal()));
  // The amount comes from the notes, which are given the bill's own round-off as input, so the two
  // may differ. A result of zero adds no line.
  const double roundOff = notes.actualRoundOffFor(bill.roundOff);
  if (roundOff != 0) summary(QStringLiteral("Round Off"), Generator::fullAmount(currency, roundOff));
  // 15 to 20: totals and payment.
  const QString equals(z.width, QLatin1Char('='));
  add(equals, z.large, 400, Qt::AlignLeft, ReceiptLine::Fit::shrink);
  // Padded to 32 or 48 characters, so the amount ends at the right edge of the character grid. A
  // long amount makes the line longer, and shrink then squeezes it to fit the paper.
  add(oneLine(QStringLiteral("TOTAL AMOUNT"), Generator::fullAmount(currency, bill.grandTotal), z.width), z.large, 700,
      Qt::AlignLeft, ReceiptLine::Fit::shrink, "thermal-total-line");
  // The words break where the printer breaks them, between words; a line a wider face would not
  // fit is scaled down.
  add(Generator::amountInWordsLines(bill.grandTotal, settings_).join(QLatin1Char('\n')), z.small, 400, Qt::AlignRight,
      ReceiptLine::Fit::shrink, "thermal-amount-words");
  add(equals, z.large, 400, Qt::AlignLeft, ReceiptLine::Fit::shrink);
  add(QStringLiteral("Payment Method: ") + PaymentModes::label(bill.paymentMode), z.density, 400, z.align);
  // Paid and due appear together and only after a payment. An unpaid bill shows just the total.
  if (bill.paidAmount > 0) {
    add(oneLine(QStringLiteral("Paid"), Generator::fullAmount(currency, bill.paidAmount), z.width), z.large, 400,
        Qt::AlignLeft, ReceiptLine::Fit::shrink);
    add(oneLine(QStringLiteral("Due"), Generator::fullAmount(currency, bill.dueAmount), z.width), z.large, 400,
        Qt::AlignLeft, ReceiptLine::Fit::shrink);
  }
  // 21. The QR code of the payment link.
  const std::optional<QString> payload = settings_.showQrCode ? Generator::qrData(bill, business_) : std::nullopt;
  if (payload) {
    std::optional<QImage> qr;
    try {
      // If the image cannot be built, qr stays empty and the receipt is shown without the code or
      // its gap. One bad payload must not take the whole preview down.
      qr = Generator::buildQrImage(*payload, settings_);
    } catch (...) {
    }
    if (qr) {
      gap(12);
      const int side = narrow ? 165 : 176;
      auto* code = new QLabel(strip);
      code->setObjectName(QStringLiteral("thermal-qr-preview"));
      code->setFixedSize(side, side);
      // Fast scaling copies the nearest pixel, which keeps the squares of the code sharply black
      // or white. Smooth scaling would blur their edges into grey.
      code->setPixmap(QPixmap::fromImage(qr->scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
      lines->addWidget(code, 0, Qt::AlignHCenter);
    }
  }
  // 22. Closing.
  gap(14);
  add(QStringLiteral("Thank you for your business!"), z.large, 700, Qt::AlignHCenter, ReceiptLine::Fit::shrink);
  add(QStringLiteral("Visit Again"), z.large, 700, Qt::AlignHCenter);
  return strip;
}

QWidget* ThermalPrintPreviewScreen::buildTipBanner() {
  const PrinterState printer = deps_.printer->state();
  const bool connected = printer.connectedDevice.has_value();
  // A connected printer decides the wording by its own connection type. Without one, the type the
  // user has selected is used, so the hint names the kind they are about to connect.
  const PrinterConnectionType type = connected ? printer.connectedDevice->connectionType : printer.connectionType;
  const QString word = transportWord(type);
  const AppThemeExtension t = appThemeTokens();
  const QColor accent = connected ? t.success : t.warning;
  auto* banner = new QFrame;
  banner->setObjectName(QStringLiteral("thermalTipBanner"));
  // The colours are written with their alpha value first, the eight-digit form Qt style sheets
  // read, so the tint stays translucent.
  banner->setStyleSheet(QStringLiteral("#thermalTipBanner { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(withOpacity(accent, 0.10).name(QColor::HexArgb), withOpacity(accent, 0.45).name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(banner);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(10);
  const char16_t icon = !connected ? MaterialIcons::infoOutline
                        : type == PrinterConnectionType::usb ? MaterialIcons::usb
                                                             : MaterialIcons::bluetoothConnected;
  row->addWidget(new IconLabel(icon, 20, accent, banner), 0, Qt::AlignTop);
  const QString text = connected
                           ? QStringLiteral("Receipt will print using the connected %1 thermal printer.").arg(word)
                           : QStringLiteral("Connect a %1 thermal printer before using Print Now.").arg(word);
  auto* label = printingText(text, AppTextStyles::bodyMedium, banner);
  label->setObjectName(QStringLiteral("thermalTipText"));
  row->addWidget(label, 1);
  return banner;
}

QWidget* ThermalPrintPreviewScreen::buildBottomActions() {
  const PrinterState printer = deps_.printer->state();
  const ThermalPdfActionState action = deps_.pdf ? deps_.pdf->actionState() : ThermalPdfActionState{};
  // Printing and PDF work block each other: while either runs, both buttons are disabled.
  const bool busy = action.isBusy || printer.isPrinting;
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("thermalBottomBar"));
  setSurface(bar, "card");
  bar->setAttribute(Qt::WA_StyledBackground, true);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(24, 12, 24, 16);
  row->setSpacing(12);

  QString pdfLabel = QStringLiteral("Save as PDF");
  char16_t pdfIcon = MaterialIcons::pictureAsPdf;
  // The current state is tested first because a current file also exists. Exists but not current
  // gives "Update PDF", and neither gives "Save as PDF".
  if (savedPdfIsCurrent_) {
    pdfLabel = QStringLiteral("Open PDF"), pdfIcon = MaterialIcons::openInNew;
  } else if (savedPdfExists_) {
    pdfLabel = QStringLiteral("Update PDF"), pdfIcon = MaterialIcons::update;
  }
  if (action.isBusy && action.isSavingThermalPdf) pdfLabel = QStringLiteral("Saving...");
  // All three labels lead to the same call. The settings are read at the moment of the click, not
  // when the button was built.
  auto* pdf = new AppButton(uiText(pdfLabel), [this] {
    if (!deps_.pdf) return;
    fireAndForget(deps_.pdf->saveThermalPdf(deps_.billId, currentPdfSettings()), QStringLiteral("Thermal PDF"));
  }, pdfIcon, AppButtonVariant::secondary, false, true, std::nullopt, std::nullopt, bar);
  pdf->setObjectName(QStringLiteral("thermalPdfButton"));
  pdf->setIconBusy(action.isBusy && action.isSavingThermalPdf);
  pdf->setEnabled(!busy && deps_.pdf != nullptr);
  row->addWidget(pdf, 1);

  const bool connected = printer.connectedDevice.has_value();
  QString printLabel = connected ? QStringLiteral("Print Now") : QStringLiteral("Connect Printer");
  const char16_t printIcon = connected ? MaterialIcons::print
                             : printer.connectionType == PrinterConnectionType::usb ? MaterialIcons::usb
                                                                                    : MaterialIcons::bluetoothSearching;
  if (printer.isPrinting) printLabel = QStringLiteral("Printing...");
  // The connection state is captured when the button is built, so the action always matches the
  // label the user sees. A change in the connection rebuilds the bar and with it this handler.
  auto* print = new AppButton(uiText(printLabel), [this, connected] {
    if (connected) {
      run(printNow(), "Thermal print");
    } else if (deps_.pushWithSource) {
      deps_.pushWithSource(QStringLiteral("/settings/printer-connection"));
    }
  }, printIcon, AppButtonVariant::primary, false, true, appThemeTokens().primary, QColor(Qt::white), bar);
  print->setObjectName(QStringLiteral("thermalPrintButton"));
  print->setIconBusy(printer.isPrinting);
  print->setEnabled(!busy);
  row->addWidget(print, 1);
  return bar;
}

void ThermalPrintPreviewScreen::showSettingsDialog() {
  // One dialog at a time; a second press while it is open does nothing.
  if (dialog_) return;
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::center, true);
  overlay->setObjectName(QStringLiteral("thermalSettingsOverlay"));
  auto* surface = new QFrame;
  surface->setObjectName(QStringLiteral("thermalSettingsDialog"));
  setSurface(surface, "card");
  surface->setAttribute(Qt::WA_StyledBackground, true);
  surface->setMaximumWidth(420);
  auto* column = new QVBoxLayout(surface);
  column->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(surface);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setProperty("zkTransparent", true);
  dialogBody_ = new QWidget;
  auto* bodyLayout = new QVBoxLayout(dialogBody_);
  bodyLayout->setContentsMargins(20, 16, 20, 20);
  bodyLayout->setSpacing(12);
  scroll->setWidget(dialogBody_);
  column->addWidget(scroll);
  surface->setMinimumHeight(700);
  overlay->setSurface(surface);
  // Both dialog_ and dialogBody_ must be set before rebuildDialog(), which returns at once if
  // either is missing. Filling the body before open() means the dialog does not appear empty.
  dialog_ = overlay;
  // Once the dialog has finished, the body is treated as gone. Printer events and setting changes
  // that come later then skip rebuildDialog() and do not write into a closing widget.
  QObject::connect(overlay, &ModalOverlay::finished, this, [this] { dialogBody_ = nullptr; });
  rebuildDialog();
  overlay->open();
}

// Empties and refills the body while the overlay and its scroll area stay in place, so the dialog
// remains open when a setting changes.
void ThermalPrintPreviewScreen::rebuildDialog() {
  if (!dialog_ || !dialogBody_) return;
  auto* layout = dialogBody_->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    // The layout item and its widget are separate objects, and both have to be removed. The widget
    // is deleted later because the control whose click led here is usually one of them. This
    // covers widgets only, so everything added to this layout directly must be a widget and not a
    // nested layout.
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  auto* titleRow = new QWidget(dialogBody_);
  auto* title = new QHBoxLayout(titleRow);
  title->setContentsMargins(0, 0, 0, 0);
  title->addWidget(new IconLabel(MaterialIcons::tune, 22, appThemeTokens().primary, titleRow));
  title->addWidget(printingText(QStringLiteral("Printer Settings"), AppTextStyles::titleMedium, titleRow), 1);
  auto* close = new AppButton(QString(), [this] {
    if (dialog_) dialog_->finish(-1);
  }, MaterialIcons::close, AppButtonVariant::text, false, false, std::nullopt, std::nullopt, titleRow);
  close->setObjectName(QStringLiteral("thermalSettingsClose"));
  close->setButtonHeight(36);
  title->addWidget(close);
  layout->addWidget(titleRow);
  auto* divider = new QFrame(dialogBody_);
  divider->setFrameShape(QFrame::HLine);
  layout->addWidget(divider);
  layout->addWidget(buildSettingsCard(dialogBody_));
  // The settings are already applied and on their way to storage by now, since updateSettings()
  // does that on each change. This button only closes the dialog and checks the saved PDF against
  // the final settings.
  auto* apply = new AppButton(uiText(QStringLiteral("Apply & Close")), [this] {
    if (dialog_) dialog_->finish(1);
    run(refreshSavedPdfStatus(), "Saved PDF status");
  }, 0, AppButtonVariant::primary, false, true, std::nullopt, std::nullopt, dialogBody_);
  apply->setObjectName(QStringLiteral("thermalApplyClose"));
  layout->addWidget(apply);
}

// Leads to the connection page whether or not a printer is connected. The colour, icon and texts
// are what differ between the two cases.
QWidget* ThermalPrintPreviewScreen::connectedPrinterTile(QWidget* parent) {
  const PrinterState printer = deps_.printer->state();
  const bool connected = printer.connectedDevice.has_value();
  const AppThemeExtension t = appThemeTokens();
  const QColor accent = connected ? t.success : t.warning;
  auto* tile = new ChoiceCard([this] { openPrinterConnectionFromSettings(); }, parent);
  tile->setObjectName(QStringLiteral("thermalConnectedPrinterTile"));
  tile->setFill(withOpacity(accent, 0.10));
  tile->setAccent(accent);
  // Selected in both cases; here it is no sign of a choice, and the accent colour tells whether a
  // printer is connected.
  tile->setSelected(true);
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(10);
  const char16_t icon = connected ? (printer.connectedDevice->connectionType == PrinterConnectionType::usb
                                         ? MaterialIcons::usb
                                         : MaterialIcons::bluetoothConnected)
                                  : (printer.connectionType == PrinterConnectionType::usb ? MaterialIcons::usb
                                                                                          : MaterialIcons::bluetoothSearching);
  row->addWidget(new IconLabel(icon, 22, accent, tile));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  if (connected) {
    texts->addWidget(printingText(printer.connectedDevice->displayName(), AppTextStyles::titleSmall, tile, false));
    texts->addWidget(printingText(QStringLiteral("Ready for ESC/POS thermal printing"), AppTextStyles::bodySmall, tile));
  } else {
    texts->addWidget(printingText(QStringLiteral("No thermal printer connected"), AppTextStyles::titleSmall, tile));
    texts->addWidget(printingText(
        QStringLiteral("Tap to connect a %1 printer").arg(transportWord(printer.connectionType)), AppTextStyles::bodySmall, tile));
  }
  row->addLayout(texts, 1);
  row->addWidget(new IconLabel(MaterialIcons::chevronRight, 22, t.textSecondary, tile));
  return tile;
}

// The controls hold no state of their own: each shows a value from settings_ and reports a change
// to updateSettings(), which builds the card again.
QWidget* ThermalPrintPreviewScreen::buildSettingsCard(QWidget* parent) {
  auto* card = new QWidget(parent);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  const auto section = [&](const char* title) {
    column->addWidget(printingText(QString::fromLatin1(title), AppTextStyles::labelLarge, card));
  };
  section("Connected Printer");
  column->addWidget(connectedPrinterTile(card));

  section("Paper Size");
  auto* paperRow = new QHBoxLayout;
  for (const char* size : {"58mm", "80mm"}) {
    const QString value = QString::fromLatin1(size);
    // The value is captured by copy in both lambdas, because they run long after this loop has
    // ended.
    auto* b = toggleButton(value, settings_.paperSize == value,
                           [this, value] { updateSettings([value](ThermalReceiptPrintSettings& s) { s.paperSize = value; }); },
                           card);
    b->setObjectName(QStringLiteral("thermalPaper-") + value);
    paperRow->addWidget(b, 1);
  }
  column->addLayout(paperRow);

  section("Copies");
  auto* copiesRow = new QHBoxLayout;
  auto* minus = new AppButton(QString(), [this] { updateSettings([](ThermalReceiptPrintSettings& s) { --s.copies; }); },
                              MaterialIcons::remove, AppButtonVariant::secondary, false, false, std::nullopt, std::nullopt, card);
  minus->setObjectName(QStringLiteral("thermalCopiesMinus"));
  minus->setButtonHeight(38);
  // Minus is disabled at 1 and plus at 10, the same limits updateSettings() enforces. Change all
  // of these places together.
  minus->setEnabled(settings_.copies >= 2);
  auto* count = printingText(QString::number(settings_.copies), AppTextStyles::titleMedium, card, false);
  count->setObjectName(QStringLiteral("thermalCopiesValue"));
  count->setAlignment(Qt::AlignCenter);
  count->setMinimumWidth(48);
  auto* plus = new AppButton(QString(), [this] { updateSettings([](ThermalReceiptPrintSettings& s) { ++s.copies; }); },
                             MaterialIcons::add, AppButtonVariant::secondary, false, false, std::nullopt, std::nullopt, card);
  plus->setObjectName(QStringLiteral("thermalCopiesPlus"));
  plus->setButtonHeight(38);
  plus->setEnabled(settings_.copies <= 9);
  copiesRow->addWidget(minus);
  copiesRow->addWidget(count);
  copiesRow->addWidget(plus);
  copiesRow->addStretch(1);
  column->addLayout(copiesRow);

  section("Density");
  int bars = 1;
  // The order matters, because the strength mark gets 1, 2 and 3 bars in turn. The words are also
  // the stored values, compared with settings_.density.
  for (const char* density : {"Light", "Medium", "Dark"}) {
    const QString value = QString::fromLatin1(density);
    const bool selected = settings_.density == value;
    auto* item = new ChoiceCard(
        [this, value] { updateSettings([value](ThermalReceiptPrintSettings& s) { s.density = value; }); }, card);
    item->setObjectName(QStringLiteral("thermalDensity-") + value);
    item->setSelected(selected);
    item->setProperty("selected", selected);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(new StrengthMark(bars++, selected ? PrintingColors::blue : appThemeTokens().textSecondary, item));
    row->addWidget(printingText(value, AppTextStyles::bodyMedium, item), 1);
    row->addWidget(new IconLabel(selected ? MaterialIcons::radioButtonChecked : MaterialIcons::radioButtonUnchecked, 20,
                                 selected ? PrintingColors::blue : appThemeTokens().textSecondary, item));
    column->addWidget(item);
  }

  section("Alignment");
  auto* alignRow = new QHBoxLayout;
  for (const char* alignment : {"Left", "Center"}) {
    const QString value = QString::fromLatin1(alignment);
    // Only the caption goes through uiText(). The setting keeps the fixed word, which PreviewSizes
    // compares with "Center", so a caption in another language does not affect the layout.
    auto* b = toggleButton(uiText(value), settings_.alignment == value,
                           [this, value] { updateSettings([value](ThermalReceiptPrintSettings& s) { s.alignment = value; }); },
                           card);
    b->setObjectName(QStringLiteral("thermalAlign-") + value);
    alignRow->addWidget(b, 1);
  }
  column->addLayout(alignRow);

  // Ties a caption and an object name to the settings field through a pointer to member, so one
  // loop serves all the switches and a new one needs only a further row in the table.
  struct Switch {
    const char* label;
    const char* key;
    bool ThermalReceiptPrintSettings::*field;
  };
  const Switch switches[] = {
      {"Show Logo", "thermalShowLogo", &ThermalReceiptPrintSettings::showLogo},
      {"Show QR Code", "thermalShowQrCode", &ThermalReceiptPrintSettings::showQrCode},
      {"Show Divider", "thermalShowDivider", &ThermalReceiptPrintSettings::showDivider},
  };
  for (const Switch& sw : switches) {
    auto* row = new QHBoxLayout;
    row->addWidget(printingText(QString::fromLatin1(sw.label), AppTextStyles::bodyMedium, card), 1);
    // Copied into a local so that the handler holds the pointer itself. The table is a local array
    // and is gone by the time a switch is used.
    const auto field = sw.field;
    auto* toggle = new NeumorphicToggleSwitch(
        settings_.*field,
        [this, field](bool on) { updateSettings([field, on](ThermalReceiptPrintSettings& s) { s.*field = on; }); }, false,
        true, card);
    toggle->setObjectName(QString::fromLatin1(sw.key));
    row->addWidget(toggle);
    column->addLayout(row);
  }
  return card;
}

// A placeholder in the rough shape of the finished page, which keeps the jump small when the
// receipt replaces it. It uses no bill or settings, since neither has to be loaded yet.
QWidget* ThermalPrintPreviewScreen::buildShimmer() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("thermal-preview-loading-shimmer"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(12);
  column->addWidget(new ShimmerBox(260, 24, 6, page));
  column->addWidget(new ShimmerBox(360, 14, 6, page));
  column->addWidget(new ShimmerBox(110, 40, 10, page), 0, Qt::AlignRight);
  auto* strip = new ReceiptPaper(8, 4, page);
  strip->setObjectName(QStringLiteral("thermal-receipt-skeleton"));
  strip->setFill(appThemeTokens().surfaceVariant);
  // The width of the narrow paper is used, as the stored paper size may not be known at this
  // point.
  strip->setFixedWidth(280);
  auto* lines = new QVBoxLayout(strip);
  lines->setContentsMargins(16, 22, 16, 22);
  lines->setSpacing(8);
  lines->addWidget(new ShimmerBox(80, 40, 6, strip), 0, Qt::AlignHCenter);
  for (int w : {180, 220, 160}) lines->addWidget(new ShimmerBox(w, 10, 4, strip), 0, Qt::AlignHCenter);
  lines->addWidget(new ShimmerBox(std::nullopt, 2, 1, strip));
  auto* head = new QHBoxLayout;
  // The same 4, 2, 3, 3 ratios as the real table head, so the columns appear where they will be.
  for (int parts : {4, 2, 3, 3}) head->addWidget(new ShimmerBox(std::nullopt, 10, 3, strip), parts);
  lines->addLayout(head);
  for (int i = 0; i < 4; ++i) lines->addWidget(new ShimmerBox(std::nullopt, 10, 3, strip));
  lines->addWidget(new ShimmerBox(std::nullopt, 2, 1, strip));
  for (int i = 0; i < 3; ++i) lines->addWidget(new ShimmerBox(std::nullopt, 10, 3, strip));
  column->addWidget(strip, 0, Qt::AlignHCenter);
  column->addWidget(new ShimmerBox(240, 14, 6, page));
  column->addWidget(new ShimmerBox(std::nullopt, 70, 12, page));
  column->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new ShimmerBox(std::nullopt, 50, 12, page), 1);
  buttons->addWidget(new ShimmerBox(std::nullopt, 50, 12, page), 1);
  column->addLayout(buttons);
  return page;
}

}  // namespace zk
