/*
 * Lets the user enter a barcode by hand from a painted button that opens a modal dialog. A click
 * starts openScanner, which awaits ManualBarcodeDialog::open; the dialog reports through its
 * closed signal, carrying a code or nothing, and the overlay's result resumes the waiting
 * coroutine. The code then goes to the button's callback. Both the dialog and the button trim the
 * text, so the callback gets neither an empty code nor one with outer spaces.
 */
#include "core/widgets/barcode_scan_button.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/input_formatting.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "platform/async/fire_and_forget.h"

namespace zk {

namespace {

constexpr char16_t kKeyboardIcon = 0xe312;
constexpr char16_t kQrCodeIcon = 0xef6b;  // qr_code_2

// True for a code that may be handed on; a code that is too long says so.
bool isValidBarcode(QWidget* context, const QString& value) {
  if (const ValidationResult message = Validators::textLength(value, QStringLiteral("Barcode"), 64)) {
    showSnackBar(context, uiText(*message), appThemeTokens().error);
    return false;
  }
  // A blank entry is refused without a message; the dialog just stays open.
  return !value.trimmed().isEmpty();
}

QWidget* rule(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(appThemeTokens().divider.name()));
  return line;
}

}  // namespace

// Windows wider than 460 get the fixed 420; narrower ones get nine tenths of their width, so 400
// gives 360. The height is 400 in either case.
QSize ManualBarcodeDialog::dialogSize(const QSize& window) {
  const int width = window.width() > 460 ? 420 : static_cast<int>(window.width() * 0.9);
  return {width, 400};
}

// Every way out ends in the closed signal: the close button and Cancel send nothing, while Submit
// and Enter go through submit(), which sends a code only if it is valid.
ManualBarcodeDialog::ManualBarcodeDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("manualBarcodeDialog"));
  setAttribute(Qt::WA_TranslucentBackground, false);
  const AppThemeExtension t = appThemeTokens();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Header: keyboard icon, title, close.
  auto* header = new QWidget(this);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(20, 14, 10, 14);
  headerRow->setSpacing(10);
  auto* keyboard = new IconLabel(kKeyboardIcon, 22, t.primary, header);
  headerRow->addWidget(keyboard);
  auto* title = new QLabel(uiText("Manual Entry"), header);
  title->setObjectName(QStringLiteral("manualBarcodeTitle"));
  title->setFont(AppTheme::font(18, 700));
  title->setStyleSheet(QStringLiteral("color:%1;").arg(t.textPrimary.name()));
  headerRow->addWidget(title, 1);
  // With an icon and an empty label the button counts as icon-only and takes the narrower padding
  // of 12.
  auto* close = new AppButton(QString(), [this] { Q_EMIT closed(std::nullopt); }, MaterialIcons::close,
                              AppButtonVariant::text, false, false, std::nullopt, t.textSecondary, header);
  close->setObjectName(QStringLiteral("manualBarcodeClose"));
  close->setButtonHeight(40);
  headerRow->addWidget(close);
  column->addWidget(header);
  column->addWidget(rule(this));

  // Body: the badge and the field, scrolling when the window is short.
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setProperty("zkTransparent", true);
  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(24, 24, 24, 16);
  bodyColumn->setSpacing(18);
  auto* badge = new IconLabel(kQrCodeIcon, 36, t.primary, body);
  badge->setFixedSize(72, 72);
  badge->setAlignment(Qt::AlignCenter);
  // A radius of 36 on a 72 pixel square makes a circle. The colour is written with its alpha,
  // since the plain form of name() would drop the 0.1 opacity.
  badge->setStyleSheet(QStringLiteral("background:%1; border-radius:36px;").arg(withOpacity(t.primary, 0.1).name(QColor::HexArgb)));
  bodyColumn->addWidget(badge, 0, Qt::AlignHCenter);
  auto* label = new QLabel(uiText("Barcode Number"), body);
  label->setFont(AppTheme::font(13, 600));
  label->setStyleSheet(QStringLiteral("color:%1;").arg(t.textSecondary.name()));
  bodyColumn->addWidget(label);
  field_ = new QLineEdit(body);
  field_->setObjectName(QStringLiteral("manualBarcodeField"));
  field_->setPlaceholderText(uiText("Barcode Number"));
  field_->setMinimumHeight(48);
  bindInputFormatters(field_, FieldInputFormatters::barcode());
  connect(field_, &QLineEdit::returnPressed, this, [this] { submit(field_->text()); });
  bodyColumn->addWidget(field_);
  bodyColumn->addStretch(1);
  // The scroll area takes ownership of the body, which was created without a parent.
  scroll->setWidget(body);
  column->addWidget(scroll, 1);

  // Footer: "Cancel" and "Submit".
  column->addWidget(rule(this));
  auto* footer = new QWidget(this);
  auto* footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(20, 14, 20, 16);
  footerRow->setSpacing(12);
  cancel_ = new AppButton(uiText("Cancel"), [this] { Q_EMIT closed(std::nullopt); }, 0, AppButtonVariant::secondary,
                          false, true, std::nullopt, std::nullopt, footer);
  cancel_->setObjectName(QStringLiteral("manualBarcodeCancel"));
  cancel_->setButtonHeight(48);
  submit_ = new AppButton(uiText("Submit"), [this] { submit(field_->text()); }, 0, AppButtonVariant::primary, false,
                          true, std::nullopt, std::nullopt, footer);
  submit_->setObjectName(QStringLiteral("manualBarcodeSubmit"));
  submit_->setButtonHeight(48);
  // Equal stretch factors share the row's width evenly between the two buttons.
  footerRow->addWidget(cancel_, 1);
  footerRow->addWidget(submit_, 1);
  column->addWidget(footer);
}

void ManualBarcodeDialog::submit(const QString& value) {
  if (isValidBarcode(this, value)) Q_EMIT closed(value.trimmed());
}

void ManualBarcodeDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Focus is set on each show, so typing or a keyboard-style scanner reaches the field without a
  // click.
  field_->setFocus(Qt::OtherFocusReason);
}

void ManualBarcodeDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 16, 16);
  // Only the inside of the rounded shape is filled; the corners beyond the 16 pixel radius are not
  // painted here.
  p.fillPath(path, appThemeTokens().surface);
}

// Resumes with the trimmed code, or with nothing when the dialog was left without one.
QCoro::Task<std::optional<QString>> ManualBarcodeDialog::open(QWidget* context) {
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::center, false);
  overlay->setInsets(0, 0);
  auto* dialog = new ManualBarcodeDialog;
  // Without a context the size is worked out for a 1024 by 768 window, which gives 420 by 400.
  dialog->setFixedSize(dialogSize(context && context->window() ? context->window()->size() : QSize(1024, 768)));
  // Shared between this coroutine and the signal handler, so the code outlives whichever of the
  // two lets go of it first.
  auto result = std::make_shared<std::optional<QString>>();
  QObject::connect(dialog, &ManualBarcodeDialog::closed, overlay, [overlay, result](std::optional<QString> code) {
    *result = std::move(code);
    // The code is stored before finish() is called, because finishing lets the waiting coroutine
    // go on and read it. The number says only whether there is a code: 1 for yes, 0 for no.
    overlay->finish(*result ? 1 : 0);
  });
  overlay->setSurface(dialog);
  overlay->open();
  const int answer = co_await overlay->waitForResult();
  // Any answer but 1 counts as cancelled, including one that did not come from the dialog's
  // signal.
  if (answer != 1) co_return std::nullopt;
  co_return *result;
}

BarcodeScanButton::BarcodeScanButton(std::function<void(const QString&)> onScanned, QString label, bool isEnabled,
                                     QWidget* parent)
    : QWidget(parent), onScanned_(std::move(onScanned)), label_(std::move(label)), enabled_(isEnabled) {
  setObjectName(QStringLiteral("barcodeScanButton"));
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(50);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover, true);
}

QSize BarcodeScanButton::sizeHint() const { return {140, 50}; }

QCoro::Task<void> BarcodeScanButton::openScanner() {
  // One dialog at a time: a further click while one is open ends here.
  if (open_) co_return;
  open_ = true;
  // The button may be destroyed while the dialog is open. After the await, members are reached
  // only through this pointer, which turns null in that case.
  QPointer<BarcodeScanButton> self(this);
  const std::optional<QString> code = co_await ManualBarcodeDialog::open(this);
  if (!self) co_return;
  // Cleared before the cancel check and the callback, so the button works again after a cancelled
  // entry and the callback itself may open a new dialog.
  self->open_ = false;
  if (!code) co_return;
  const QString trimmed = code->trimmed();
  if (!trimmed.isEmpty() && self->onScanned_) self->onScanned_(trimmed);
}

void BarcodeScanButton::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half pixel inset centres the 1 pixel outline on whole pixels, which keeps it sharp and
  // inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, 12, 12);
  p.fillPath(path, hovered_ ? withOpacity(t.primary, 0.14) : withOpacity(t.primary, 0.08));
  p.setPen(QPen(withOpacity(t.primary, 0.35), 1));
  p.drawPath(path);
  const QString text = uiText("Scan QR");
  p.setFont(AppTheme::font(14, 600));
  const int textWidth = p.fontMetrics().horizontalAdvance(text);
  const double total = 22 + 8 + textWidth;
  // Icon, gap and text are centred as one block. At a width of 200 with 60 pixels of text the
  // block is 90 wide, so the icon starts at 55 and the text at 85, which is left + 30.
  const double left = (width() - total) / 2;
  paintMaterialIcon(p, QRectF(left, (height() - 22) / 2.0, 22, 22), MaterialIcons::qrCodeScanner, t.primary, 22);
  p.setPen(t.primary);
  p.drawText(QRectF(left + 30, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void BarcodeScanButton::mouseReleaseEvent(QMouseEvent* e) {
  // Acts on release and only inside the button, so a press can be called off by dragging away
  // before letting go.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
    fireAndForget(openScanner(), QStringLiteral("Barcode entry"));
  QWidget::mouseReleaseEvent(e);
}

void BarcodeScanButton::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void BarcodeScanButton::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

}  // namespace zk
