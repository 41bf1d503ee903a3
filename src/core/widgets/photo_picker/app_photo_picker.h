// One way to get a picture from the user: the camera or the file chooser.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace zk {

enum class AppPhotoSource { camera, gallery };

struct PickedPhoto {
  QString file;
};

class AppPhotoPickerException : public std::runtime_error {
 public:
  AppPhotoPickerException(QString message, bool showSettingsAction = false)
      : std::runtime_error(message.toStdString()),
        message_(std::move(message)),
        showSettingsAction_(showSettingsAction) {}
  const QString& message() const { return message_; }
  bool showSettingsAction() const { return showSettingsAction_; }

 private:
  QString message_;
  bool showSettingsAction_;
};

// The sentence for a camera error of the camera platform.
QString cameraErrorMessage(const QString& code);

// What the picker asks of the system; tests replace it.
struct PhotoPickerPlatform {
  // The file chooser for one image; nothing when cancelled.
  std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> chooseImageFile;
  // The cameras the system offers (the camera module's answer).
  std::function<int()> cameraCount;
  // The camera page; nothing when cancelled.
  std::function<QCoro::Task<std::optional<PickedPhoto>>(QWidget* context, QString title, QColor accent)>
      captureWithCamera;
  // Opens the application's settings page (the snack bar's "Settings" action).
  std::function<void()> openAppSettings;
};
PhotoPickerPlatform& photoPickerPlatform();
// Puts back the system's own file chooser and cameras.
void resetPhotoPickerPlatform();

// The choice sheet: two tiles, "Use Camera" and "Choose File".
class AppPhotoPickerSheet : public QWidget {
  Q_OBJECT
 public:
  AppPhotoPickerSheet(const QString& title, const QString& subtitle, const QColor& accentColor,
                      const QString& cameraLabel = QStringLiteral("Use Camera"),
                      const QString& fileLabel = QStringLiteral("Choose File"),
                      QWidget* parent = nullptr);

 Q_SIGNALS:
  void selected(zk::AppPhotoSource source);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// Asks camera or file, then answers the picked file, or nothing. Never throws: failures
// become a red snack bar in the calling screen's window.
QCoro::Task<std::optional<PickedPhoto>> showAppPhotoPicker(QWidget* context, QString title,
                                                           QString subtitle, QColor accentColor);

}  // namespace zk
