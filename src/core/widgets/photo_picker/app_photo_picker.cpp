/*
 * Asks the user for a picture through a bottom sheet with two tiles, then runs the camera or the
 * file chooser. showAppPhotoPicker() drives it: a tapped tile makes the sheet emit `selected`,
 * that finishes the overlay with the choice as an int, and the waiting coroutine goes on from
 * there. The camera and chooser functions come from one PhotoPickerPlatform shared by the process,
 * filled with the system's own at first use. Exceptions from either function are turned into a
 * snack bar text, so the caller sees an empty answer both for a cancel and for a failure.
 */
#include "core/widgets/photo_picker/app_photo_picker.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/theme/app_theme.h"
#include "core/widgets/camera_module.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "platform/modules/module_loader.h"

namespace zk {

// The code is lowercased first, so "CameraAccessDenied" and "PERMISSION" both get the permission
// sentence. Any other code, an empty one included, gets the general one.
QString cameraErrorMessage(const QString& code) {
  const QString lower = code.toLower();
  if (lower.contains(QLatin1String("access")) || lower.contains(QLatin1String("permission"))) {
    return QStringLiteral(
        "Camera permission was denied. Enable camera access or choose an image file instead.");
  }
  return QStringLiteral("Could not start the camera. Please try again or choose an image file.");
}

namespace {

QCoro::Task<std::optional<QString>> systemChooseImageFile(QWidget* context) {
  auto* dialog = new QFileDialog(context ? context->window() : nullptr, uiText("Choose File"),
                                 QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                 QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"));
  dialog->setObjectName(QStringLiteral("photoFileDialog"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // The dialog belongs to the context's window and can be destroyed with it during the wait, so it
  // is reached through the guard afterwards.
  QPointer<QFileDialog> guard(dialog);
  // open() returns at once, where exec() would run an event loop of its own inside this coroutine.
  dialog->open();
  // `finished` comes on accept and on reject, so a cancel resumes the coroutine too, with `chosen`
  // left empty.
  const int result = co_await qCoro(dialog, &QDialog::finished);
  std::optional<QString> chosen;
  if (guard) {
    if (result == QDialog::Accepted && !guard->selectedFiles().isEmpty()) {
      chosen = guard->selectedFiles().first();
    }
    // Deletion waits for the event loop, as the dialog's own code may still be on the stack here.
    guard->deleteLater();
  }
  co_return chosen;
}

// Wraps the camera module's file path in a PickedPhoto and passes a missing path on as no photo.
// Exceptions are not caught here; they reach the handlers in showAppPhotoPicker().
QCoro::Task<std::optional<PickedPhoto>> systemCaptureWithCamera(QWidget* context, QString title, QColor accent) {
  std::optional<QString> file = co_await cameraModule().capturePhoto(context, std::move(title), accent);
  if (!file) co_return std::nullopt;
  co_return PickedPhoto{*file};
}

PhotoPickerPlatform systemPlatform() {
  PhotoPickerPlatform p;
  p.chooseImageFile = systemChooseImageFile;
  p.cameraCount = [] { return cameraModule().cameraCount(); };
  p.captureWithCamera = systemCaptureWithCamera;
  p.openAppSettings = [] {};  // every permission is granted on this platform
  return p;
}

// A tile of the choice sheet.
class SourceTile : public QWidget {
 public:
  SourceTile(char16_t icon, const QString& caption, const QColor& accent, QWidget* parent)
      : QWidget(parent), icon_(icon), caption_(caption), accent_(accent) {
    setCursor(Qt::PointingHandCursor);
    // A bare widget without a layout has no size hint, so this minimum sets the height: 22 px
    // above the icon, 28 for the icon, 8 between, 24 for the caption and 22 below make 104.
    setMinimumHeight(104);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  std::function<void()> onTap;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
    p.setBrush(underMouse() ? QColor(0xF8, 0xFA, 0xFC) : QColor(Qt::white));
    // The 1 px pen is centred on the path; the half pixel inset puts the whole line inside the
    // widget and on full pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    paintMaterialIcon(p, QRectF(0, 22, width(), 28), icon_, accent_, 28);
    p.setFont(AppTheme::font(13, 700));
    p.setPen(QColor(0x1E, 0x29, 0x3B));
    p.drawText(QRectF(0, 58, width(), 24), Qt::AlignCenter, caption_);
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (onTap) onTap();
  }
  // paintEvent() picks the fill by underMouse(), so entering and leaving must each ask for a
  // repaint.
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }

 private:
  char16_t icon_;
  QString caption_;
  QColor accent_;
};

}  // namespace

// The set is built at the first call. Callers get a reference to the one instance, so a function
// replaced through it serves every later picker.
PhotoPickerPlatform& photoPickerPlatform() {
  static PhotoPickerPlatform platform = systemPlatform();
  return platform;
}

void resetPhotoPickerPlatform() { photoPickerPlatform() = systemPlatform(); }

AppPhotoPickerSheet::AppPhotoPickerSheet(const QString& title, const QString& subtitle,
                                         const QColor& accentColor, const QString& cameraLabel,
                                         const QString& fileLabel, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("appPhotoPickerSheet"));
  // Leaves the corners outside the white shape of paintEvent() see-through.
  setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 24);
  layout->setSpacing(4);
  auto* t = new QLabel(uiText(title), this);
  t->setObjectName(QStringLiteral("photoPickerTitle"));
  t->setFont(AppTheme::font(18, 900));
  t->setStyleSheet(QStringLiteral("color:#1E293B;"));
  layout->addWidget(t);
  auto* s = new QLabel(uiText(subtitle), this);
  s->setObjectName(QStringLiteral("photoPickerSubtitle"));
  s->setFont(AppTheme::font(13, 400));
  s->setStyleSheet(QStringLiteral("color:#64748B;"));
  s->setWordWrap(true);
  layout->addWidget(s);
  layout->addSpacing(16);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  auto* camera = new SourceTile(MaterialIcons::cameraAlt, uiText(cameraLabel), accentColor, this);
  camera->setObjectName(QStringLiteral("photoSourceCamera"));
  // The tile is a child of the sheet, so it does not outlive the captured pointer. The sheet only
  // reports the choice; closing is up to whoever listens.
  camera->onTap = [this] { Q_EMIT selected(AppPhotoSource::camera); };
  auto* file = new SourceTile(MaterialIcons::folderOpen, uiText(fileLabel), accentColor, this);
  file->setObjectName(QStringLiteral("photoSourceFile"));
  file->onTap = [this] { Q_EMIT selected(AppPhotoSource::gallery); };
  row->addWidget(camera);
  row->addWidget(file);
  layout->addLayout(row);
}

void AppPhotoPickerSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF r(rect());
  path.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);  // square bottom corners
  // The shape reaches 20 px below the widget, as much as its radius: on a sheet 300 px high it
  // ends at 320 and its lower curves start at 300, where this clip cuts them off.
  p.setClipRect(r);
  p.fillPath(path, Qt::white);
}

QCoro::Task<std::optional<PickedPhoto>> showAppPhotoPicker(QWidget* context, QString title,
                                                           QString subtitle, QColor accentColor) {
  // The calling screen may be closed while the sheet, the chooser or the camera is open, so it is
  // checked again after a wait before it is used.
  QPointer<QWidget> ctx(context);
  auto* overlay = new ModalOverlay(context, ModalOverlay::Placement::bottom, true);
  auto* sheet = new AppPhotoPickerSheet(title, subtitle, accentColor);
  QObject::connect(sheet, &AppPhotoPickerSheet::selected, overlay,
                   [overlay](AppPhotoSource s) { overlay->finish(static_cast<int>(s)); });
  overlay->setSurface(sheet);
  overlay->open();
  const int choice = co_await overlay->waitForResult();
  // The tiles answer 0 for the camera and 1 for the gallery, so a negative result is taken as a
  // sheet closed without a choice.
  if (choice < 0 || !ctx) co_return std::nullopt;

  QString message;
  bool settingsAction = false;
  try {
    PhotoPickerPlatform& platform = photoPickerPlatform();
    if (static_cast<AppPhotoSource>(choice) == AppPhotoSource::gallery) {
      const std::optional<QString> path = co_await platform.chooseImageFile(ctx);
      if (!path || path->isEmpty()) co_return std::nullopt;
      co_return PickedPhoto{*path};
    }
    if (platform.cameraCount() == 0) {
      // Thrown to the handler below, so that a missing camera is reported the same way as a
      // failure of the camera itself.
      throw AppPhotoPickerException(
          QStringLiteral("No camera found. Connect a webcam or choose an image file instead."));
    }
    if (!ctx) co_return std::nullopt;
    // Awaited inside the try, so an exception from the camera task is rethrown here and caught
    // below.
    co_return co_await platform.captureWithCamera(ctx, title, accentColor);
  } catch (const AppPhotoPickerException& e) {
    message = e.message();
    settingsAction = e.showSettingsAction();
  } catch (const modules::ModuleUnavailableException& e) {
    message = e.message();
  } catch (const std::logic_error&) {
    // This handler also takes types derived from std::logic_error, such as std::invalid_argument.
    message = QStringLiteral("Camera is not available on this device. Please choose an image file instead.");
  } catch (...) {
    message = QStringLiteral("Could not select image. Please try again.");
  }
  // With the calling screen gone there is no window to show the message in, and the failure ends
  // as an empty answer.
  if (ctx) {
    std::optional<SnackBarAction> action;
    // The button appears when the exception asked for it, which AppPhotoPickerException does not
    // do by default.
    if (settingsAction) action = SnackBarAction{QStringLiteral("Settings"), photoPickerPlatform().openAppSettings};
    showSnackBar(ctx, uiText(message), QColor(0xEF, 0x44, 0x44), action);
  }
  co_return std::nullopt;
}

}  // namespace zk
