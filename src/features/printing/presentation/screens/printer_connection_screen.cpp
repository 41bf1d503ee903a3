/*
 * Draws the printer settings page from the notifier's state and turns clicks into notifier calls.
 * The header and the three type cards are built once; the part below them is thrown away and
 * rebuilt from the whole PrinterState on each change, so its widgets hold no state that must
 * survive an update. Actions travel the other way: a button starts a coroutine through run(), the
 * notifier changes its state, and onState redraws the page and shows a new error once. Opening the
 * page refreshes the status first and scans only when the active kind turns out to be ready.
 * Coroutines that touch the screen after a wait check an AsyncGuard, because the page can be gone
 * by then.
 */
#include "features/printing/presentation/screens/printer_connection_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/navigation/back_press.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_button.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/icon_badge.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/printing/presentation/widgets/printing_widgets.h"
#include "platform/async/async.h"

namespace zk {

namespace {


// The icon takes half the box, so the default 44 gives a 22 icon and a box of 40 gives 20. The
// colour callback ignores the theme it is handed, so the accent stays the same in light and dark.
IconBadge* connectionBadge(char16_t icon, QColor accent, QWidget* parent, int box = 44) {
  return new IconBadge(icon, box, box / 2, 12, [accent](const AppThemeExtension&) { return accent; }, 0.14, parent);
}

// An icon and a text on one line, both in one colour.
QWidget* iconLine(char16_t icon, const QColor& color, const QString& text, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(new IconLabel(icon, 14, color, line));
  auto* label = printingText(text, AppTextStyles::labelMedium, line);
  // QColor::name() gives #RRGGBB without the alpha, so a translucent colour would tint the text at
  // full strength here.
  label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
  row->addWidget(label, 1);
  return line;
}

// The colour is written into the label's own style sheet, so a later setStyleSheet on the returned
// label replaces it and has to name the colour again, as the badge in buildPrinterRow does.
QLabel* colouredText(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  auto* label = printingText(text, style, parent);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
  return label;
}

// The print icon of the status card, with a small green check when a printer is connected.
class PrinterStatusIcon : public QWidget {
 public:
  // The tile is 48 wide and the check circle runs from 32 to 52, so the widget needs 52 to leave
  // room for the 4 pixels by which the check sticks out. The connected flag is fixed here; a
  // change of connection gets a new icon through rebuild.
  PrinterStatusIcon(bool connected, QWidget* parent) : QWidget(parent), connected_(connected) { setFixedSize(52, 52); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The theme is read at each paint, so a repaint after a theme switch picks up the new colours
    // without rebuilding the widget.
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = connected_ ? PrintingColors::green : t.textSecondary;
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(accent, 0.12));
    p.drawRoundedRect(QRectF(0, 0, 48, 48), 12, 12);
    paintMaterialIcon(p, QRectF(0, 0, 48, 48), connected_ ? MaterialIcons::print : MaterialIcons::printDisabled, accent,
                      26);
    if (connected_) {
      // A disc in the card's surface colour goes under the check first; without it the tinted tile
      // and the printer glyph would show through around the check.
      p.setBrush(t.surface);
      p.drawEllipse(QRectF(32, 32, 20, 20));
      paintMaterialIcon(p, QRectF(32, 32, 20, 20), MaterialIcons::checkCircle, PrintingColors::green, 18);
    }
  }

 private:
  bool connected_;
};

// The rounded top sheet of the guide.
class GuideSheetSurface : public QFrame {
 public:
  // Caps the sheet at 720 pixels so that its text lines stay readable in a wide window.
  explicit GuideSheetSurface(QWidget* parent = nullptr) : QFrame(parent) { setMaximumWidth(720); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Only the top corners should look round, so the shape is made 28 pixels taller than the
    // widget, the same as the corner radius. For a sheet 400 high the path ends at 428, its lower
    // curves lie between 400 and 428, and the widget's edge clips them off.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 28), 28, 28);
    p.fillPath(path, appThemeTokens().surface);
  }
};

// Empties a layout whose items are widgets. Widgets inside a nested layout would not be deleted,
// because such an item has no widget of its own; rebuild therefore adds whole cards and sections
// to the body, never bare layouts.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    // Deletion waits for the event loop because a rebuild can be set off by a click on one of
    // these very buttons, and deleting it at once would destroy the object whose handler is still
    // running. Until then old and new widgets with the same object name exist side by side.
    if (QWidget* w = item->widget()) w->deleteLater();
    // takeAt hands the item over to the caller, and deleting the item does not delete its widget,
    // hence the two separate steps.
    delete item;
  }
}

}  // namespace

// Order matters here: the type cards and the body must exist before the first rebuild, which
// writes to both, and that first drawing comes before the subscription, so the page is complete
// when updates start to arrive.
PrinterConnectionScreen::PrinterConnectionScreen(std::shared_ptr<PrinterNotifier> notifier, QWidget* parent)
    : QWidget(parent), notifier_(std::move(notifier)) {
  setObjectName(QStringLiteral("printerConnectionScreen"));
  setSurface(this, "page");
  // A plain QWidget subclass does not paint a style sheet background by itself; this attribute
  // makes it do so.
  setAttribute(Qt::WA_StyledBackground, true);
  auto* scope = new BackPressScope(QStringLiteral("/settings"), this);
  // The scope is a child in no layout, so if visible it would sit over the page's top left corner.
  scope->hide();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("printerConnectionScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setProperty("zkTransparent", true);
  outer->addWidget(scroll_);

  auto* content = new QWidget;
  // The width limit is on this inner widget because the scroll area stretches its own widget to
  // the viewport. The wrapper below takes the full width and the content is centred in it: a
  // viewport of 1400 leaves 150 on each side.
  content->setMaximumWidth(1100);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(24, 24, 24, 32);
  column->setSpacing(20);
  column->addWidget(buildHeader());
  column->addWidget(printingText(QStringLiteral("Connection Type"), AppTextStyles::titleMedium, content));
  column->addWidget(buildTypeCards());
  // The part that rebuild empties and fills again. What must outlive a state change belongs in the
  // column around it, not in here.
  body_ = new QWidget(content);
  auto* bodyLayout = new QVBoxLayout(body_);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(20);
  column->addWidget(body_);
  // Takes up the spare height, so that a short page stays at the top instead of spreading its
  // parts out.
  column->addStretch(1);

  auto* centred = new QWidget;
  auto* centreRow = new QHBoxLayout(centred);
  centreRow->setContentsMargins(0, 0, 0, 0);
  centreRow->addWidget(content, 1);
  scroll_->setWidget(centred);

  const PrinterState initial = notifier_->state();
  lastError_ = std::nullopt;
  rebuild(initial);
  // The first argument ties the subscription to this widget, and the callback uses the widget
  // through its captured pointer.
  notifier_->subscribe(this, [this](const PrinterState& s) { onState(s); });
  // An error may already be waiting from before the page was opened. lastError_ is still empty at
  // this point, so onState sees it as new, shows it and clears it; the subscription is in place by
  // then, so the clearing reaches this page too.
  if (initial.errorMessage) onState(initial);
}

// Starts a task from a click handler, which cannot wait for it. The label goes along to
// fireAndForget and is read as Latin-1, so keep it plain ASCII.
void PrinterConnectionScreen::run(QCoro::Task<void> task, const char* what) {
  fireAndForget(std::move(task), QString::fromLatin1(what));
}

// The same for tasks that return a bool, such as disconnect and updateConnectionType. The result
// is dropped: the page learns the outcome from the next state, not from the return value.
void PrinterConnectionScreen::run(QCoro::Task<bool> task, const char* what) {
  fireAndForget(std::move(task), QString::fromLatin1(what));
}

void PrinterConnectionScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A widget gets a show event each time it becomes visible again, for example after being hidden
  // or minimised. The flag keeps the opening refresh and scan to the first one.
  if (opened_) return;
  opened_ = true;
  // After the first frame.
  QMetaObject::invokeMethod(this, [this] { run(openScreen(), "Printer screen opening"); }, Qt::QueuedConnection);
}

// Refreshes before scanning because the readiness flags start as defaults in PrinterState, with
// Bluetooth on and USB off, and say nothing about the computer until a refresh has run.
QCoro::Task<void> PrinterConnectionScreen::openScreen() {
  const AsyncGuard guard(this);
  // The screen can be closed during a wait. The guard tells whether it still exists, and nothing
  // of this object may be touched after a co_await until the guard has been checked.
  std::shared_ptr<PrinterNotifier> notifier = notifier_;
  // The local shared pointer keeps the notifier alive for the whole coroutine, even when the
  // screen and its own pointer are destroyed while this call is running.
  co_await notifier->refreshActiveStatus(true);
  if (!guard) co_return;
  // Both the kind and its readiness are read again after the refresh, since either may have
  // changed during the wait. Wi-Fi never counts as ready, so it would not start a scan.
  if (notifier->state().isReady(notifier->state().connectionType)) co_await notifier->scan();
}

// Shows an error when its text differs from that of the previous state. Say "Paper out" arrives:
// it is shown, then cleared. The state without an error resets lastError_, so a second "Paper out"
// later is shown again, while a repeat without a gap stays silent.
void PrinterConnectionScreen::onState(const PrinterState& state) {
  const std::optional<QString> previous = lastError_;
  // Must be set before clearError below. If that call delivers its update at once, the nested
  // onState empties lastError_, and setting it afterwards would bring the old text back and
  // silence the next equal error.
  lastError_ = state.errorMessage;
  // Draws what the notifier holds now rather than the argument, so an update that has been
  // overtaken by a later one does not put old data on the page.
  rebuild(notifier_->state());
  if (state.errorMessage && state.errorMessage != previous) {
    // The message is used before clearError, since the reference passed in may point at the very
    // state that call changes.
    showSnackBar(this, uiText(*state.errorMessage), appThemeTokens().error);
    notifier_->clearError();
  }
}

QWidget* PrinterConnectionScreen::buildHeader() {
  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* title = printingText(QStringLiteral("Printer Connection"), AppTextStyles::headlineSmall, header);
  title->setObjectName(QStringLiteral("printerConnectionTitle"));
  texts->addWidget(title);
  auto* subtitle = printingText(QStringLiteral("Connect Bluetooth or USB thermal printers for invoices and receipts"),
                                AppTextStyles::bodyMedium, header);
  setTextTone(subtitle, "secondary");
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);
  auto* guide = printingOutlinedButton(QStringLiteral("Guide"), MaterialIcons::helpOutline, [this] { showGuide(); }, header);
  guide->setObjectName(QStringLiteral("printerGuideButton"));
  row->addWidget(guide, 0, Qt::AlignTop);
  return header;
}

// Called once. The cards and captions are kept in maps by kind, so rebuild can update them in
// place and a card is not replaced under the pointer while it is being clicked.
QWidget* PrinterConnectionScreen::buildTypeCards() {
  auto* cards = new QWidget;
  auto* row = new QHBoxLayout(cards);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  struct Kind {
    PrinterConnectionType type;
    char16_t icon;
    QColor color;
    const char* caption;
  };
  const Kind kinds[] = {
      {PrinterConnectionType::bluetooth, MaterialIcons::bluetooth, PrintingColors::blue, "Working now"},
      {PrinterConnectionType::wifi, MaterialIcons::wifi, PrintingColors::green, "Coming soon"},
      {PrinterConnectionType::usb, MaterialIcons::usb, PrintingColors::amber, "Working now"},
  };
  for (const Kind& kind : kinds) {
    // Copied out of the loop because the click handler runs long after the local array is gone.
    const PrinterConnectionType type = kind.type;
    auto* card = new ChoiceCard(
        [this, type] {
          // The Wi-Fi card looks muted but still takes clicks. It answers with a message and
          // returns before the notifier is called, so a click here does not change the active
          // kind.
          if (type == PrinterConnectionType::wifi) {
            showSnackBar(this, uiText(QStringLiteral("Wi-Fi support will be added later.")),
                         appColorScheme().snackBarBackground);
            return;
          }
          run(notifier_->updateConnectionType(type), "Printer type change");
        },
        cards);
    card->setObjectName(QStringLiteral("printer-connection-type-") + printerConnectionTypeName(type));
    card->setMinimumHeight(112);
    card->setMuted(type == PrinterConnectionType::wifi);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    column->addWidget(connectionBadge(kind.icon, type == PrinterConnectionType::wifi ? withOpacity(kind.color, 0.6) : kind.color, card, 40));
    column->addWidget(printingText(transportWord(type), AppTextStyles::titleSmall, card));
    auto* caption = printingText(QString::fromLatin1(kind.caption), AppTextStyles::labelMedium, card);
    caption->setObjectName(QStringLiteral("printer-connection-caption-") + printerConnectionTypeName(type));
    setTextTone(caption, "secondary");
    column->addWidget(caption);
    // The Wi-Fi caption is left out of the map on purpose of its fixed text: rebuild writes to the
    // captions it finds there and would otherwise replace "Coming soon" with a supported or not
    // supported text.
    if (type != PrinterConnectionType::wifi) typeCaptions_[type] = caption;
    row->addWidget(card, 1);
    typeCards_[type] = card;
  }
  return cards;
}

// Draws one state completely: the cards are updated in place, the body is emptied and filled in
// page order. Nothing is compared with the previous state, so a new field of PrinterState needs no
// extra bookkeeping here.
void PrinterConnectionScreen::rebuild(const PrinterState& state) {
  for (auto& [type, card] : typeCards_) card->setSelected(type == state.connectionType);
  // A kind this computer cannot use says so on its card instead of "Working now".
  for (auto& [type, caption] : typeCaptions_) {
    // With the default state, before a refresh, USB reads "Not available here" and Bluetooth
    // "Working now". A Bluetooth adapter that is merely turned off still counts as supported; that
    // case is shown in the status card below.
    const bool supported = type == PrinterConnectionType::usb ? state.isUsbSupported : state.isBluetoothSupported;
    caption->setText(uiText(supported ? "Working now" : "Not available here"));
  }
  // Remembered because replacing the body can move the page, and the status changes while the user
  // reads or scrolls. On restoring, setValue limits the number to the scroll bar's current range.
  const int scrolled = scroll_->verticalScrollBar()->value();
  auto* layout = body_->layout();
  clearLayout(layout);
  layout->addWidget(printingText(QStringLiteral("Current Status"), AppTextStyles::titleMedium, body_));
  layout->addWidget(buildCurrentStatus(state));
  layout->addWidget(buildKindStatus(state));
  layout->addWidget(buildAvailablePrinters(state));
  layout->addWidget(buildGuideCard(state));
  layout->addWidget(buildTestPrintCard(state));
  scroll_->verticalScrollBar()->setValue(scrolled);
}

QWidget* PrinterConnectionScreen::buildCurrentStatus(const PrinterState& state) {
  auto* card = printingCard(body_);
  card->setObjectName(QStringLiteral("printerCurrentStatus"));
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  // The cast is unchecked and relies on printingCard giving its card a QVBoxLayout. The other card
  // builders make the same assumption, so a change of that layout affects them too.
  static_cast<QVBoxLayout*>(card->layout())->addLayout(row);
  const bool connected = state.connectedDevice.has_value();
  row->addWidget(new PrinterStatusIcon(connected, card));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  if (connected) {
    const PrinterDevice& printer = *state.connectedDevice;
    texts->addWidget(colouredText(QStringLiteral("Printer Connected"), AppTextStyles::titleSmall, PrintingColors::green, card));
    // Texts that come from the printer pass false as the last argument, while the fixed texts of
    // the page leave it at its default. Keep that split when adding a label.
    auto* name = printingText(printer.displayName(), AppTextStyles::bodyLarge, card, false);
    name->setObjectName(QStringLiteral("printerConnectedName"));
    texts->addWidget(name);
    const QString detail = printer.connectionType == PrinterConnectionType::usb
                               ? QStringLiteral("USB - ") + printer.connectionDetail()
                               : QStringLiteral("Bluetooth Classic - ") + printer.address;
    auto* detailLabel = printingText(detail, AppTextStyles::bodySmall, card, false);
    setTextTone(detailLabel, "secondary");
    texts->addWidget(detailLabel);
  } else {
    texts->addWidget(printingText(QStringLiteral("No Printer Connected"), AppTextStyles::titleSmall, card));
    auto* hint = printingText(QStringLiteral("Search and connect below"), AppTextStyles::bodySmall, card);
    setTextTone(hint, "secondary");
    texts->addWidget(hint);
  }
  row->addLayout(texts, 1);
  if (connected) {
    auto* disconnect = printingOutlinedButton(QStringLiteral("Disconnect"), 0,
                                              [this] { run(notifier_->disconnect(), "Printer disconnect"); }, card);
    disconnect->setObjectName(QStringLiteral("printerDisconnectButton"));
    disconnect->setColors(std::nullopt, PrintingColors::red);
    disconnect->setBorder(PrintingColors::red);
    // The connection must not be dropped under a running print job or while another connect is in
    // progress, so the button waits for both to end.
    disconnect->setEnabled(!state.isPrinting && !state.isConnecting);
    row->addWidget(disconnect, 0, Qt::AlignVCenter);
  }
  return card;
}

// Shows the active kind's own readiness: Bluetooth has its branch and anything else is drawn as
// USB.
QWidget* PrinterConnectionScreen::buildKindStatus(const PrinterState& state) {
  auto* card = printingCard(body_);
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  static_cast<QVBoxLayout*>(card->layout())->addLayout(row);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  if (state.connectionType == PrinterConnectionType::bluetooth) {
    card->setObjectName(QStringLiteral("printerBluetoothCard"));
    const bool ready = state.isBluetoothSupported && state.isBluetoothEnabled;
    row->addWidget(connectionBadge(ready ? MaterialIcons::bluetoothConnected : MaterialIcons::bluetoothDisabled,
                                   ready ? PrintingColors::blue : PrintingColors::red, card));
    texts->addWidget(printingText(QStringLiteral("Bluetooth Settings"), AppTextStyles::titleSmall, card));
    // Three cases in order: supported and on is ready; supported but off reads "turned off"; not
    // supported reads "not available", whatever the enabled flag says.
    const QString status = ready ? QStringLiteral("Active and ready to scan")
                           : state.isBluetoothSupported ? QStringLiteral("Bluetooth is turned off")
                                                        : QStringLiteral("Bluetooth is not available on this device");
    auto* statusLabel = colouredText(status, AppTextStyles::bodySmall, ready ? PrintingColors::green : PrintingColors::red, card);
    statusLabel->setObjectName(QStringLiteral("printerKindStatus"));
    texts->addWidget(statusLabel);
    row->addLayout(texts, 1);
    // The button appears only where it can help. Without an adapter there is nothing to turn on,
    // so the card then shows the text alone.
    if (state.isBluetoothSupported && !state.isBluetoothEnabled) {
      auto* turnOn = printingOutlinedButton(QStringLiteral("Turn On"), 0,
                                            [this] { run(notifier_->requestEnableBluetooth(), "Bluetooth turn on"); }, card);
      turnOn->setObjectName(QStringLiteral("printerTurnOnButton"));
      row->addWidget(turnOn, 0, Qt::AlignVCenter);
    }
  } else {
    card->setObjectName(QStringLiteral("printerUsbCard"));
    const bool ready = state.isUsbSupported && state.isUsbReady;
    row->addWidget(connectionBadge(ready ? MaterialIcons::usb : MaterialIcons::usbOff,
                                   ready ? PrintingColors::amber : PrintingColors::red, card));
    texts->addWidget(printingText(QStringLiteral("USB Settings"), AppTextStyles::titleSmall, card));
    auto* statusLabel = colouredText(ready ? QStringLiteral("Ready to detect connected USB thermal printers")
                                           : QStringLiteral("USB thermal printing is unavailable on this device"),
                                     AppTextStyles::bodySmall, ready ? PrintingColors::green : PrintingColors::red, card);
    statusLabel->setObjectName(QStringLiteral("printerKindStatus"));
    texts->addWidget(statusLabel);
    row->addLayout(texts, 1);
    auto* refresh = printingTextButton(QStringLiteral("Refresh"), MaterialIcons::refresh,
                                       [this] { run(notifier_->scan(), "USB refresh"); }, card);
    refresh->setObjectName(QStringLiteral("printerUsbRefreshButton"));
    refresh->setEnabled(ready && !state.isScanning);
    row->addWidget(refresh, 0, Qt::AlignVCenter);
  }
  return card;
}

// Shows one of four things, tested in this order: not ready, scanning with nothing found yet,
// nothing found, or the rows. Not ready comes first, so printers left in the list from before are
// hidden once the adapter is off.
QWidget* PrinterConnectionScreen::buildAvailablePrinters(const PrinterState& state) {
  auto* section = new QWidget(body_);
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  const bool usb = state.connectionType == PrinterConnectionType::usb;
  const bool ready = state.isReady(state.connectionType);

  auto* header = new QHBoxLayout;
  header->addWidget(printingText(QStringLiteral("Available Printers"), AppTextStyles::titleMedium, section), 1);
  const QString scanLabel = state.isScanning ? (usb ? QStringLiteral("Detecting...") : QStringLiteral("Scanning..."))
                                             : (usb ? QStringLiteral("Refresh USB") : QStringLiteral("Scan Again"));
  auto* scan = printingTextButton(scanLabel, state.isScanning ? MaterialIcons::refresh : MaterialIcons::sync,
                                  [this] { run(notifier_->scan(), "Printer scan"); }, section);
  scan->setObjectName(QStringLiteral("printerScanButton"));
  scan->setIconBusy(state.isScanning);
  scan->setEnabled(ready && !state.isScanning);
  header->addWidget(scan);
  column->addLayout(header);

  auto* card = printingCard(section, 16, 0);
  card->setObjectName(QStringLiteral("printerListCard"));
  auto* list = static_cast<QVBoxLayout*>(card->layout());
  // Adds a centred notice to the card. It captures by reference, which holds because it is called
  // only while this function runs. The icon is created with the card as parent and moves to the
  // box when the box's layout takes it. An empty title leaves out the title line.
  const auto message = [&](QWidget* top, const QString& title, const QString& text) {
    auto* box = new QWidget(card);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 16, 0, 16);
    v->setSpacing(8);
    v->addWidget(top, 0, Qt::AlignHCenter);
    if (!title.isEmpty()) {
      auto* t = printingText(title, AppTextStyles::titleSmall, box);
      t->setAlignment(Qt::AlignHCenter);
      v->addWidget(t);
    }
    auto* m = printingText(text, AppTextStyles::bodySmall, box);
    m->setAlignment(Qt::AlignHCenter);
    m->setObjectName(QStringLiteral("printerListMessage"));
    setTextTone(m, "secondary");
    v->addWidget(m);
    list->addWidget(box);
  };
  if (!ready) {
    if (usb) {
      message(new IconLabel(MaterialIcons::usbOff, 36, PrintingColors::red, card), QStringLiteral("USB Not Available"),
              QStringLiteral("No USB printer port on this computer. Connect the printer with a USB cable and switch it on; it "
                             "appears once the system gives it a printer port (/dev/usb/lp0)."));
    } else {
      message(new IconLabel(MaterialIcons::bluetoothDisabled, 36, PrintingColors::red, card),
              QStringLiteral("Bluetooth Not Ready"),
              state.isBluetoothSupported
                  ? QStringLiteral("Turn on Bluetooth in the system settings to scan for thermal printers.")
                  : QStringLiteral("This computer has no Bluetooth adapter. Use a USB printer, or add a Bluetooth "
                                   "adapter and open this screen again."));
    }
  } else if (state.devices.empty() && state.isScanning) {
    message(new CircularProgress(28, 3, std::nullopt, card), QString(),
            usb ? QStringLiteral("Detecting connected USB thermal printers...")
                : QStringLiteral("Searching for nearby Bluetooth printers..."));
  } else if (state.devices.empty()) {
    message(new IconLabel(MaterialIcons::printDisabled, 36, appThemeTokens().textSecondary, card),
            QStringLiteral("No Printers Found"),
            usb ? QStringLiteral("Connect and power on the USB thermal printer, then tap Refresh USB.")
                : QStringLiteral("Keep the printer powered on and nearby. Pair it in system Bluetooth settings if "
                                 "discovery does not find it."));
  } else {
    // A divider goes before each row except the first, so three printers get two dividers and none
    // hangs at either end.
    bool first = true;
    for (const PrinterDevice& device : state.devices) {
      if (!first) {
        auto* divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        divider->setObjectName(QStringLiteral("printerRowDivider"));
        list->addWidget(divider);
      }
      first = false;
      list->addWidget(buildPrinterRow(state, device));
    }
  }
  column->addWidget(card);
  return section;
}

// The row is created without a parent and gets one when the caller adds it to the list's layout.
QWidget* PrinterConnectionScreen::buildPrinterRow(const PrinterState& state, const PrinterDevice& device) {
  auto* rowWidget = new QWidget;
  rowWidget->setObjectName(QStringLiteral("printerRow"));
  rowWidget->setProperty("printerAddress", device.address);
  auto* row = new QHBoxLayout(rowWidget);
  row->setContentsMargins(0, 10, 0, 10);
  row->setSpacing(12);
  row->addWidget(connectionBadge(MaterialIcons::print, PrintingColors::blue, rowWidget, 40));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(printingText(device.displayName(), AppTextStyles::titleSmall, rowWidget, false));
  auto* detail = printingText(device.connectionDetail(), AppTextStyles::bodySmall, rowWidget, false);
  setTextTone(detail, "secondary");
  texts->addWidget(detail);
  // Address and kind together identify a printer. Comparing whole devices would fail as soon as
  // the name or the paired flag differed between the list entry and the connected one.
  const bool isConnected = state.connectedDevice && state.connectedDevice->address == device.address &&
                           state.connectedDevice->connectionType == device.connectionType;
  if (isConnected) {
    texts->addWidget(iconLine(MaterialIcons::checkCircle, PrintingColors::green, QStringLiteral("Connected"), rowWidget));
  } else if (device.connectionType == PrinterConnectionType::usb) {
    texts->addWidget(iconLine(MaterialIcons::usb, PrintingColors::blue,
                              device.permissionGranted.value_or(false) ? QStringLiteral("USB access allowed")
                                                                       : QStringLiteral("USB detected"),
                              rowWidget));
  } else {
    texts->addWidget(iconLine(device.isPaired ? MaterialIcons::link : MaterialIcons::signalCellularAlt, PrintingColors::blue,
                              device.isPaired ? QStringLiteral("Paired") : QStringLiteral("Discovered"), rowWidget));
  }
  row->addLayout(texts, 1);
  if (isConnected) {
    auto* badge = colouredText(QStringLiteral("Connected"), AppTextStyles::labelMedium, PrintingColors::green, rowWidget);
    badge->setObjectName(QStringLiteral("printerConnectedBadge"));
    // This replaces the style set by colouredText, so the text colour is repeated. The background
    // needs the #AARRGGBB form: plain name() would drop the alpha and put green text on solid
    // green.
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 4px 10px;")
                             .arg(PrintingColors::green.name(), withOpacity(PrintingColors::green, 0.12).name(QColor::HexArgb)));
    // Keeps the badge on one line, since a label that may wrap can be squeezed when the printer's
    // name is long.
    badge->setWordWrap(false);
    row->addWidget(badge, 0, Qt::AlignVCenter);
  } else {
    auto* connect = printingOutlinedButton(QStringLiteral("Connect"), 0,
                                           [this, device] { run(notifier_->connect(device), "Printer connect"); }, rowWidget);
    connect->setObjectName(QStringLiteral("printerConnectButton"));
    connect->setProperty("printerAddress", device.address);
    // An unset connectingAddress equals no address, so nothing spins when idle. While printer A of
    // A and B is being connected, A shows the spinner and the next line disables the button on
    // both rows, which prevents a second connect from starting.
    connect->setLoading(state.connectingAddress == device.address);
    connect->setEnabled(!state.isConnecting && !state.isPrinting);
    row->addWidget(connect, 0, Qt::AlignVCenter);
  }
  return rowWidget;
}

QWidget* PrinterConnectionScreen::buildGuideCard(const PrinterState& state) {
  auto* card = printingCard(body_);
  card->setObjectName(QStringLiteral("printerGuideCard"));
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  static_cast<QVBoxLayout*>(card->layout())->addLayout(row);
  row->addWidget(connectionBadge(MaterialIcons::menuBook, PrintingColors::blue, card));
  const bool usb = state.connectionType == PrinterConnectionType::usb;
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(printingText(usb ? QStringLiteral("USB Setup Guide") : QStringLiteral("Bluetooth Setup Guide"),
                                AppTextStyles::titleSmall, card));
  auto* hint = printingText(usb ? QStringLiteral("Connect with a USB cable, then run a test print.")
                                : QStringLiteral("Pair in system settings if unpaired discovery does not connect."),
                            AppTextStyles::bodySmall, card);
  setTextTone(hint, "secondary");
  texts->addWidget(hint);
  row->addLayout(texts, 1);
  // The guide reads the active kind when it is clicked, not when this card is built.
  auto* view = printingOutlinedButton(QStringLiteral("View"), 0, [this] { showGuide(); }, card);
  view->setObjectName(QStringLiteral("printerGuideViewButton"));
  row->addWidget(view, 0, Qt::AlignVCenter);
  return card;
}

QWidget* PrinterConnectionScreen::buildTestPrintCard(const PrinterState& state) {
  auto* card = printingCard(body_);
  card->setObjectName(QStringLiteral("printerTestPrintCard"));
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  static_cast<QVBoxLayout*>(card->layout())->addLayout(row);
  row->addWidget(connectionBadge(MaterialIcons::receiptLong, PrintingColors::green, card));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(printingText(QStringLiteral("Test Print"), AppTextStyles::titleSmall, card));
  auto* hint = printingText(QStringLiteral("Print a short ESC/POS receipt to confirm %1 output.")
                                .arg(transportWord(state.connectionType)),
                            AppTextStyles::bodySmall, card);
  setTextTone(hint, "secondary");
  texts->addWidget(hint);
  row->addLayout(texts, 1);
  auto* button = printingOutlinedButton(state.isPrinting ? QStringLiteral("Printing...") : QStringLiteral("Print Test"),
                                        MaterialIcons::print, [this] { run(printTest(), "Test print"); }, card);
  button->setObjectName(QStringLiteral("printerTestPrintButton"));
  button->setIconBusy(state.isPrinting);
  // A test print needs a connected printer and no other job or connect in progress. The scan flag
  // does not matter here.
  button->setEnabled(state.connectedDevice.has_value() && !state.isPrinting && !state.isConnecting);
  row->addWidget(button, 0, Qt::AlignVCenter);
  return card;
}

// Reports success only. When the result is false it ends without a word, as error texts are shown
// by onState from the state.
QCoro::Task<void> PrinterConnectionScreen::printTest() {
  const AsyncGuard guard(this);
  std::shared_ptr<PrinterNotifier> notifier = notifier_;
  const bool printed = co_await notifier->printTestReceipt();
  // The guard is tested before anything else, because the snack bar below needs the living widget.
  if (!guard || !printed) co_return;
  // The printer may have been disconnected between the end of the job and this line, so there is a
  // general word to fall back on. With a printer named Kitchen the text reads "Test receipt sent
  // to Kitchen."; the name is joined on after uiText, so the lookup gets just the fixed part.
  const QString name = notifier->state().printerName().value_or(uiText(QStringLiteral("printer")));
  showSnackBar(this, uiText(QStringLiteral("Test receipt sent to ")) + name + QLatin1Char('.'), PrintingColors::green);
}

// Builds a new sheet on each call, with its texts chosen for the kind active at that moment; an
// open guide does not change when the kind does.
void PrinterConnectionScreen::showGuide() {
  const bool usb = notifier_->state().connectionType == PrinterConnectionType::usb;
  const QString word = usb ? QStringLiteral("USB") : QStringLiteral("Bluetooth");
  auto* overlay = new ModalOverlay(this, ModalOverlay::Placement::bottom, true);
  overlay->setObjectName(QStringLiteral("printerGuideOverlay"));
  // Created without a parent and handed to the overlay by setSurface further down, which therefore
  // has to come before open.
  auto* sheet = new GuideSheetSurface;
  sheet->setObjectName(QStringLiteral("printerGuideSheet"));
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(24, 12, 24, 24);
  column->setSpacing(14);
  auto* handle = new QFrame(sheet);
  handle->setFixedSize(40, 4);
  handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(appThemeTokens().border.name()));
  column->addWidget(handle, 0, Qt::AlignHCenter);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(10);
  titleRow->addWidget(new IconLabel(MaterialIcons::helpOutline, 24, PrintingColors::blue, sheet));
  auto* title = printingText(usb ? QStringLiteral("How USB printing works") : QStringLiteral("How Bluetooth printing works"),
                             AppTextStyles::titleMedium, sheet);
  title->setObjectName(QStringLiteral("printerGuideTitle"));
  titleRow->addWidget(title, 1);
  column->addLayout(titleRow);
  auto* divider = new QFrame(sheet);
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);
  // The titles are plain literals, while the text is a QString because the last step has the name
  // of the kind filled in.
  struct Step {
    const char* title;
    QString text;
  };
  const Step steps[] = {
      {"Power on printer", usb ? QStringLiteral("Power on the printer and connect it with a USB cable.")
                               : QStringLiteral("Keep the thermal printer nearby and make sure Bluetooth is enabled.")},
      {usb ? "Detect and connect" : "Scan and connect",
       usb ? QStringLiteral("Click Refresh USB and connect the printer. A printer shown as \"USB detected\" needs write "
                          "access to its port for your user (the lp group).")
           : QStringLiteral("Use Scan Again. If the printer is not visible, pair it once in system Bluetooth settings.")},
      {"Test print", QStringLiteral("Print a short test receipt before billing to confirm paper width and connection.")},
      {"Print invoices",
       QStringLiteral("The thermal preview sends ESC/POS receipt data to the connected %1 printer.").arg(word)},
  };
  int number = 1;
  for (const Step& step : steps) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The number counts up as the rows are made, so the order of the array is the order shown, 1
    // to 4. A size of 28 with a corner radius of 14 makes a full circle; change both together.
    auto* circle = new QLabel(QString::number(number++), sheet);
    circle->setFixedSize(28, 28);
    circle->setAlignment(Qt::AlignCenter);
    circle->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 14px; font-weight: 700;")
                              .arg(PrintingColors::blue.name()));
    row->addWidget(circle, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(printingText(QString::fromLatin1(step.title), AppTextStyles::titleSmall, sheet));
    auto* text = printingText(step.text, AppTextStyles::bodySmall, sheet);
    setTextTone(text, "secondary");
    texts->addWidget(text);
    row->addLayout(texts, 1);
    column->addLayout(row);
  }
  // The handler captures the overlay itself, because closing is the overlay's task and the sheet
  // has no way to do it.
  auto* gotIt = new AppButton(uiText(QStringLiteral("Got It")), [overlay] { overlay->finish(0); }, 0,
                              AppButtonVariant::primary, false, true, std::nullopt, std::nullopt, sheet);
  gotIt->setObjectName(QStringLiteral("printerGuideGotIt"));
  column->addWidget(gotIt);
  overlay->setSurface(sheet);
  overlay->open();
  guide_ = overlay;
}

}  // namespace zk
