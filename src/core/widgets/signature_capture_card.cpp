/*
 * Draws a card on which a signature is written by hand or taken from an image, then saved or
 * cleared through the callbacks in its options. The handlers change a few state members
 * (`pending_`, `storedImage_`, `storedHidden_`, `busy_` and the two messages) and then call
 * rebuild(), which derives the visible layer, the buttons and the status lines from them. An image
 * in `pending_` goes before the stored one, and either hides the pad. Saving, clearing, uploading
 * and loading are coroutines, so each checks that the card still exists after a wait. The layers
 * of the pad area have no layout; resizeEvent() places them.
 */
#include "core/widgets/signature_capture_card.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/services/network_image_cache.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/icon_badge.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/photo_picker/app_photo_picker.h"
#include "core/widgets/signature_pad.h"
#include "core/widgets/ui_text.h"
#include "shared/models/app_exception.h"

namespace zk {

namespace {

const QString kGoOnline = QStringLiteral("Go online to upload signature.");
const QString kSaveFailed = QStringLiteral("Could not save signature. Please try again.");

// One loader for all cards. While it is empty, loadStored() uses the image cache from the card's
// options.
SignatureCaptureCard::ImageLoader& loader() {
  static SignatureCaptureCard::ImageLoader l;
  return l;
}

// The hint line under the pad: dashes, a pen and "Sign above the line", dashes.
class Baseline : public QWidget {
 public:
  explicit Baseline(QWidget* parent) : QWidget(parent) {
    // The hint lies above the pad, so mouse events have to pass through it for strokes to be drawn
    // there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  static void dashes(QPainter& p, double x, double y, double width) {
    // Rounding the count down makes each step at least 8 px, with a 4 px dash centred in it. A
    // width of 100 gives 12 steps of 8.33 px. Below 8 px the count is 0, and the return keeps it
    // out of the division.
    const int count = static_cast<int>(width / 8);
    if (count <= 0) return;
    const double step = width / count;
    for (int i = 0; i < count; ++i) p.fillRect(QRectF(x + i * step + (step - 4) / 2, y, 4, 1), p.pen().color());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c(0x94, 0xA3, 0xB8);
    p.setPen(c);
    const QFont f = AppTheme::font(12, 500);
    const QString hint = uiText("Sign above the line");
    const double textW = QFontMetrics(f).horizontalAdvance(hint);
    const double middle = 14 + 4 + textW;
    // The 16 is a gap of 8 px on either side of the middle part. At a width of 300 with a text of
    // 110, the middle is 128 and each side 78: the pen starts at 86, the text runs from 104 to 214
    // and the right dashes start at 222. A narrow card gets 0 and no dashes.
    const double side = std::max(0.0, (width() - middle - 16) / 2);
    const double y = height() / 2.0;
    dashes(p, 0, y, side);
    double x = side + 8;
    paintMaterialIcon(p, QRectF(x, y - 7, 14, 14), MaterialIcons::edit, c, 14);
    x += 18;
    p.setFont(f);
    p.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignVCenter, hint);
    dashes(p, width() - side, y, side);
  }
};

// Four rounded corner brackets over the pad area.
class Brackets : public QWidget {
 public:
  explicit Brackets(QWidget* parent) : QWidget(parent) {
    // The brackets cover the whole pad area and would otherwise take the mouse from the pad.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x3B, 0x82, 0xF6, 178), 2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Each bracket is 6 px of straight line, a curve and 6 px again, since the 16 px arm includes
    // the 10 px radius. The upper left one runs from (8, 24) to (8, 18), bends to (18, 8) and ends
    // at (24, 8). The corner itself is the curve's control point.
    const double arm = 16, r = 10, m = 8;
    const double l = m, t = m, rt = width() - m, b = height() - m;
    QPainterPath path;
    path.moveTo(l, t + arm);
    path.lineTo(l, t + r);
    path.quadTo(l, t, l + r, t);
    path.lineTo(l + arm, t);
    path.moveTo(rt - arm, t);
    path.lineTo(rt - r, t);
    path.quadTo(rt, t, rt, t + r);
    path.lineTo(rt, t + arm);
    path.moveTo(rt, b - arm);
    path.lineTo(rt, b - r);
    path.quadTo(rt, b, rt - r, b);
    path.lineTo(rt - arm, b);
    path.moveTo(l + arm, b);
    path.lineTo(l + r, b);
    path.quadTo(l, b, l, b - r);
    path.lineTo(l, b - arm);
    p.drawPath(path);
  }
};

struct ButtonColors {
  QColor background, border, foreground;
};

// The values are in the order background, border, foreground. QColor ignores the alpha byte of
// such a number, so these are opaque.
const ButtonColors kUndo{QColor(0xF8FAFC), QColor(0xCBD5E1), QColor(0x475569)};
const ButtonColors kClear{QColor(0xFEF2F2), QColor(0xFCA5A5), QColor(0xDC2626)};
const ButtonColors kUpload{QColor(0xEFF6FF), QColor(0xBFDBFE), QColor(0x2563EB)};
const ButtonColors kSave{QColor(0xF0FDF4), QColor(0xBBF7D0), QColor(0x16A34A)};
const ButtonColors kDisabled{QColor(0xF8FAFC), QColor(0xCBD5E1), QColor(0x94A3B8)};

// Sets the look alone. Whether a press does anything is decided by the callback rebuild() sets, so
// both must be given the same answer.
void paintButton(AppButton* b, const ButtonColors& c, bool enabled) {
  const ButtonColors& use = enabled ? c : kDisabled;
  b->setColors(use.background, use.foreground);
  b->setBorder(use.border, 1);
}

AppButton* actionButton(const QString& caption, char16_t icon, QWidget* parent) {
  auto* b = new AppButton(uiText(caption), {}, icon, AppButtonVariant::secondary, false, true);
  b->setParent(parent);
  // Built from the caption before uiText(), so the name does not depend on the text shown: "Undo"
  // gives "action_btn_undo".
  b->setObjectName(QStringLiteral("action_btn_") +
                   caption.toLower().replace(QLatin1Char(' '), QLatin1Char('_')));
  b->setButtonHeight(40);
  b->setCaptionPixelSize(12);
  b->setCaptionWeight(600);
  b->setCornerRadius(10);
  return b;
}

QLabel* statusLine(const QColor& color, const char* name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setFont(AppTheme::font(12, 700));
  l->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
  l->setAlignment(Qt::AlignCenter);
  l->setWordWrap(true);
  // Starts hidden; rebuild() shows the line when it has something to say.
  l->hide();
  return l;
}

}  // namespace

void SignatureCaptureCard::setImageLoader(ImageLoader l) {
  loader() = std::move(l);
}

SignatureCaptureCard::SignatureCaptureCard(SignatureCaptureCardOptions options, QWidget* parent)
    : QFrame(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("signatureCaptureCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  header->addWidget(new IconBadge(MaterialIcons::draw, 40, 20, 20,
                                  [](const AppThemeExtension&) { return QColor(0x2563EB); }, 0.12,
                                  this));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  titleLabel_ = new QLabel(this);
  titleLabel_->setObjectName(QStringLiteral("signatureTitle"));
  titleLabel_->setTextFormat(Qt::RichText);
  titleLabel_->setFont(AppTheme::font(18, 700));
  // The label reads rich text, so the title is escaped before the markup is put around it: "A & B"
  // becomes "A &amp; B". The star is added after that, or its span would show as text.
  QString title = uiText(options_.title).toHtmlEscaped();
  if (options_.isRequired) title += QStringLiteral("<span style=\"color:#D32F2F; font-weight:700\"> *</span>");
  titleLabel_->setText(QStringLiteral("<span style=\"color:#1E293B\">%1</span>").arg(title));
  texts->addWidget(titleLabel_);
  auto* subtitle = new QLabel(uiText(options_.subtitle), this);
  subtitle->setObjectName(QStringLiteral("signatureSubtitle"));
  subtitle->setFont(AppTheme::font(13, 400));
  subtitle->setStyleSheet(QStringLiteral("color:#64748B;"));
  subtitle->setWordWrap(true);
  subtitle->setVisible(!options_.subtitle.isEmpty());
  texts->addWidget(subtitle);
  header->addLayout(texts, 1);
  layout->addLayout(header);

  padArea_ = new QWidget(this);
  padArea_->setObjectName(QStringLiteral("signaturePadArea"));
  padArea_->setFixedHeight(180);
  // The order of creation is the stacking order: pad, hint line, image, brackets.
  pad_ = new SignaturePad(padArea_);
  baseline_ = new Baseline(padArea_);
  image_ = new QLabel(padArea_);
  image_->setObjectName(QStringLiteral("signatureImage"));
  image_->setAlignment(Qt::AlignCenter);
  image_->setStyleSheet(QStringLiteral("background:white;"));
  brackets_ = new Brackets(padArea_);
  layout->addWidget(padArea_);
  // A stroke can change which buttons may be used, so each change of the strokes refreshes the
  // card.
  connect(pad_, &SignaturePad::strokesChanged, this, [this] { rebuild(); });

  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  undoButton_ = actionButton(QStringLiteral("Undo"), MaterialIcons::undo, this);
  clearButton_ = actionButton(QStringLiteral("Clear"), MaterialIcons::cleaningServices, this);
  uploadButton_ = actionButton(QStringLiteral("Upload"), MaterialIcons::image, this);
  saveButton_ = actionButton(QStringLiteral("Save"), MaterialIcons::checkCircle, this);
  for (AppButton* b : {undoButton_, clearButton_, uploadButton_, saveButton_}) row->addWidget(b, 1);
  layout->addLayout(row);

  blockedLine_ = statusLine(QColor(0xF57C00), "signatureBlocked", this);
  blockedLine_->setText(uiText(kGoOnline));
  successLine_ = statusLine(QColor(0x2E7D32), "signatureSuccess", this);
  errorLine_ = statusLine(QColor(0xD32F2F), "signatureError", this);
  layout->addWidget(blockedLine_);
  layout->addWidget(successLine_);
  layout->addWidget(errorLine_);
  layout->addStretch();

  // Gives the buttons their first state and starts loading a stored signature if there is one.
  rebuild();
}

bool SignatureCaptureCard::hasStored() const {
  // A link of nothing but spaces counts as no signature.
  return options_.signatureUrl && !options_.signatureUrl->trimmed().isEmpty();
}

bool SignatureCaptureCard::showsImage() const {
  // `storedHidden_` keeps a cleared signature off the card while its link is still in the options.
  // It does not affect an image in `pending_`.
  return pending_.has_value() || (hasStored() && !storedHidden_);
}

bool SignatureCaptureCard::canSave() const {
  return !working() && !blocked() && (pad_->hasStrokes() || pending_.has_value());
}

bool SignatureCaptureCard::canUndo() const {
  // While an image is shown the pad is hidden, and undoing would change strokes the user cannot
  // see.
  return !working() && !showsImage() && pad_->hasStrokes();
}

bool SignatureCaptureCard::canClear() const {
  return !working() && (showsImage() || pad_->hasStrokes());
}

// Does not ask blocked(): an image can be chosen at such a time, and it is save() that refuses to
// go on.
bool SignatureCaptureCard::canUpload() const { return !working(); }

int SignatureCaptureCard::padHeight() const {
  // The 32 is the layout's left and right margin of 16 each, so the taller pad starts at a card
  // width of 752.
  return contentsRect().width() - 32 >= 720 ? 220 : 180;
}

void SignatureCaptureCard::setSignatureUrl(std::optional<QString> url) {
  options_.signatureUrl = std::move(url);
  // rebuild() compares the link with the one last loaded, so setting the same link again does not
  // load it twice.
  rebuild();
}

void SignatureCaptureCard::setSaving(bool saving) {
  options_.isSaving = saving;
  rebuild();
}

void SignatureCaptureCard::setOnline(bool online) {
  options_.isOnline = online;
  rebuild();
}

void SignatureCaptureCard::undo() {
  if (pad_->hasStrokes()) pad_->undo();
}

// Answers the pad as PNG bytes, or an empty array with the reason in `error_`. It does not refresh
// the card; save() calls rebuild() when it gets an empty answer.
QByteArray SignatureCaptureCard::exportPad() {
  if (!pad_->hasStrokes()) {
    error_ = QStringLiteral("Please draw your signature first.");
    success_.reset();
    return {};
  }
  try {
    const QByteArray bytes = pad_->toPng();
    if (bytes.isEmpty()) {
      // Thrown to the handler just below, so an empty export is reported the same way as an
      // AppException from the pad.
      throw AppException(QStringLiteral("Could not export signature. Please try again."),
                         QStringLiteral("signature-export-failed"));
    }
    return bytes;
  } catch (const AppException& e) {
    success_.reset();
    error_ = e.message();
  } catch (...) {
    success_.reset();
    error_ = kSaveFailed;
  }
  return {};
}

QCoro::Task<void> SignatureCaptureCard::save() {
  // Tested before working(), so the user is told why nothing is saved, while a tap during other
  // work is dropped without a message.
  if (blocked()) {
    error_ = kGoOnline;
    success_.reset();
    rebuild();
    co_return;
  }
  if (working()) co_return;
  // The image on show goes before the strokes, so what is saved is what the user sees.
  const QByteArray bytes = pending_ ? *pending_ : exportPad();
  if (bytes.isEmpty() || !options_.onSave) {
    rebuild();
    co_return;
  }
  busy_ = true;
  success_.reset();
  error_.reset();
  rebuild();
  // The card can be destroyed while `onSave` runs. The pointer lives in the coroutine's frame and
  // has to be tested before any member is touched again.
  QPointer<SignatureCaptureCard> self(this);
  std::optional<QString> failure;
  try {
    const bool stored = co_await options_.onSave(bytes);
    if (!self) co_return;
    // An answer of false without an exception leaves both messages empty and `pending_` as it was.
    if (stored) {
      // Keeps the saved picture on show without waiting for a new link to load.
      pending_ = bytes;
      storedHidden_ = false;
      success_ = QStringLiteral("Signature saved successfully");
      error_.reset();
    }
  } catch (const AppException& e) {
    // Kept in a local, as the card may be gone when the handler runs; it is copied to `error_`
    // after the check below.
    failure = e.message();
  } catch (...) {
    failure = kSaveFailed;
  }
  if (!self) co_return;
  if (failure) {
    success_.reset();
    error_ = failure;
  }
  // Reached after success, refusal and failure alike, since the handlers merely note the text. A
  // return added above for a card that still exists would leave `busy_` set.
  busy_ = false;
  rebuild();
}

QCoro::Task<void> SignatureCaptureCard::clearSignature() {
  if (blocked()) {
    error_ = kGoOnline;
    success_.reset();
    rebuild();
    co_return;
  }
  if (working()) co_return;
  // The card is emptied before `onClear` is asked, and a failure later adds a message without
  // bringing the signature back.
  pad_->clear();
  pending_.reset();
  storedHidden_ = true;
  success_.reset();
  error_.reset();
  busy_ = true;
  rebuild();
  QPointer<SignatureCaptureCard> self(this);
  std::optional<QString> failure;
  try {
    // Without a callback there is nothing to wait for, and the signature counts as cleared.
    const bool cleared = options_.onClear ? co_await options_.onClear() : true;
    if (!self) co_return;
    if (cleared) {
      success_ = QStringLiteral("Signature cleared.");
      error_.reset();
    }
  } catch (const AppException& e) {
    failure = e.message();
  } catch (...) {
    failure = kSaveFailed;
  }
  if (!self) co_return;
  if (failure) {
    success_.reset();
    error_ = failure;
  }
  busy_ = false;
  rebuild();
}

QCoro::Task<void> SignatureCaptureCard::upload() {
  if (working()) co_return;
  QPointer<SignatureCaptureCard> self(this);
  const std::optional<PickedPhoto> picked = co_await showAppPhotoPicker(
      this, QStringLiteral("Upload Signature Image"),
      QStringLiteral("Choose how you want to upload your signature image"), QColor(0x2563EB));
  // Cancelled and failed picks look the same here and leave the card unchanged. The picker has
  // shown its own message for a failure.
  if (!self || !picked) co_return;
  QFile f(picked->file);
  if (!f.open(QIODevice::ReadOnly)) {
    error_ = QStringLiteral("Could not select image. Please try again.");
    rebuild();
    co_return;
  }
  // The image is held and shown, but `onSave` does not get it until save() is called.
  pending_ = f.readAll();
  storedHidden_ = false;
  success_.reset();
  error_.reset();
  rebuild();
}

QCoro::Task<void> SignatureCaptureCard::loadStored() {
  const QString url = options_.signatureUrl.value_or(QString()).trimmed();
  // Set before the first wait: rebuild() compares against it, and a rebuild during the load would
  // otherwise start another.
  loadedUrl_ = url;
  storedImage_.reset();
  storedFailed_ = false;
  QPointer<SignatureCaptureCard> self(this);
  QByteArray bytes;
  try {
    // The loader is copied into the coroutine, so it stays alive during the wait even if
    // setImageLoader() replaces it.
    if (ImageLoader load = loader()) {
      bytes = co_await load(url);
    } else if (std::shared_ptr<NetworkImageCache> images = options_.images) {
      // Only the file storage's own files and https links: a stored link never reads any other file.
      std::optional<QByteArray> loaded = co_await images->load(url);
      bytes = loaded.value_or(QByteArray());
    }
  } catch (...) {
    // An exception is treated as empty bytes, which the check below turns into the failed state.
    bytes.clear();
  }
  // If the link changed from A to B during the wait, `loadedUrl_` is now B, and the late answer
  // for A is dropped.
  if (!self || loadedUrl_ != url) co_return;
  // Bytes that do not decode as an image count as a failure too, as does having neither a loader
  // nor a cache.
  if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) {
    storedFailed_ = true;
  } else {
    storedImage_ = bytes;
  }
  rebuild();
}

void SignatureCaptureCard::rebuild() {
  // The task runs at once up to its first wait and goes on without being held here. It notes the
  // link before anything else, so its own call of rebuild() at the end does not start it again.
  if (hasStored() && options_.signatureUrl->trimmed() != loadedUrl_) loadStored();

  const bool image = showsImage();
  pad_->setVisible(!image);
  baseline_->setVisible(!image);
  image_->setVisible(image);
  if (image) {
    const std::optional<QByteArray>& bytes = pending_ ? pending_ : storedImage_;
    if (bytes) {
      QPixmap pm;
      pm.loadFromData(*bytes);
      // Leaves 16 px around the picture. An area of 400 by 180 gives room for 368 by 148, and a
      // picture of 800 by 200 is scaled to 368 by 92.
      const QSize room = padArea_->size() - QSize(32, 32);
      image_->setPixmap(pm.isNull() || room.isEmpty()
                            ? pm
                            : pm.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
      image_->setStyleSheet(QStringLiteral("background:white;"));
    } else if (storedFailed_) {
      image_->setPixmap({});
      image_->setText(uiText("Could not load signature."));
      image_->setStyleSheet(QStringLiteral("background:white; color:#D32F2F; font-weight:600;"));
    } else {
      image_->setPixmap({});
      // Still loading: the label stays blank until loadStored() calls rebuild() again.
      image_->setText(QString());
    }
  }

  auto wire = [](AppButton* b, bool enabled, std::function<void()> fn) {
    // An action that is not allowed now gets an empty callback, so a callback from an earlier
    // state does not stay on the button.
    b->setOnPressed(enabled ? std::move(fn) : std::function<void()>());
  };
  wire(undoButton_, canUndo(), [this] { undo(); });
  wire(clearButton_, canClear(), [this] { clearSignature(); });
  wire(uploadButton_, canUpload(), [this] { upload(); });
  wire(saveButton_, canSave(), [this] { save(); });
  paintButton(undoButton_, kUndo, canUndo());
  paintButton(clearButton_, kClear, canClear());
  paintButton(uploadButton_, kUpload, canUpload());
  paintButton(saveButton_, kSave, canSave());
  saveButton_->setIconBusy(working());

  blockedLine_->setVisible(blocked());
  successLine_->setText(success_ ? uiText(*success_) : QString());
  successLine_->setVisible(success_.has_value());
  errorLine_->setText(error_ ? uiText(*error_) : QString());
  errorLine_->setVisible(error_.has_value());
}

void SignatureCaptureCard::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  const int h = padHeight();
  // Set when it differs, so an ordinary resize does not set off another round of layout.
  if (padArea_->height() != h) padArea_->setFixedHeight(h);
  const QRect r(0, 0, padArea_->width(), h);
  const QRect inner = r.adjusted(1, 1, -1, -1);
  pad_->setGeometry(inner);
  image_->setGeometry(inner);
  QPainterPath rounded;
  // A mask is in the widget's own coordinates, hence the origin at 0, 0. The radius of 11 is the
  // outline's 12 less the 1 px inset. The mask also keeps mouse input out of the corners.
  rounded.addRoundedRect(QRectF(0, 0, inner.width(), inner.height()), 11, 11);
  const QRegion mask(rounded.toFillPolygon().toPolygon());
  pad_->setMask(mask);
  image_->setMask(mask);
  baseline_->setGeometry(16, h - 24 - 10, r.width() - 32, 20);
  brackets_->setGeometry(r);
  brackets_->raise();
  padArea_->setStyleSheet(QString());
  // The picture was scaled for the old size, so it is scaled anew. The pad needs no rebuild for a
  // resize.
  if (showsImage()) rebuild();
}

void SignatureCaptureCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  // The pad's own rounded outline in light blue.
  const QRectF pad = QRectF(padArea_->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5);
  p.setPen(QPen(QColor(0xBF, 0xDB, 0xFE), 1));
  p.setBrush(Qt::NoBrush);
  // The area's geometry is already in the card's coordinates. Half a pixel outwards puts the line
  // just outside the area, where the child widgets, painted later, do not cover it.
  p.drawRoundedRect(pad, 12, 12);
}

}  // namespace zk
