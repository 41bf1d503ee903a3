// The application's own camera page: a live preview, switching between cameras, capture.
#pragma once

#include <QCameraDevice>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoWidget;
class QLabel;
class QStackedWidget;

namespace zk {

class AppButton;
class CircularProgress;

// The widgets are children of the page, while the camera objects are deleted by hand. The page
// emits closed() but does not hide or delete itself, which is left to its user.
class WindowsCameraCaptureScreen : public QWidget {
  Q_OBJECT
 public:
  WindowsCameraCaptureScreen(QList<QCameraDevice> cameras, const QString& title,
                             const QColor& accentColor, QWidget* parent = nullptr);
  ~WindowsCameraCaptureScreen() override;

  int selectedIndex() const { return index_; }
  bool isInitializing() const { return initializing_; }
  bool isCapturing() const { return capturing_; }
  std::optional<QString> errorMessage() const { return error_; }
  // The picture taken, once the page has closed with one.
  std::optional<QString> capturedFile() const { return captured_; }

  void switchCamera();
  void capture();

 Q_SIGNALS:
  // 1 with a picture, -1 cancelled.
  void closed(int result);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void startCamera();
  void disposeCamera();
  // Call it after changing initializing_, capturing_, error_ or the camera, since the widgets do
  // not follow these by themselves.
  void refresh();
  void onAppStateChanged(Qt::ApplicationState state);

  QList<QCameraDevice> cameras_;
  QColor accent_;
  int index_ = 0;
  // True until the camera becomes active or fails; blocks switching and capturing.
  bool initializing_ = true;
  bool capturing_ = false;
  // Cleared when a start begins and again when the camera becomes active.
  std::optional<QString> error_;
  std::optional<QString> captured_;
  // This and the next two are null together, before the first start and after disposeCamera().
  QCamera* camera_ = nullptr;
  QImageCapture* imageCapture_ = nullptr;
  QMediaCaptureSession* session_ = nullptr;
  QVideoWidget* preview_ = nullptr;
  QStackedWidget* pane_ = nullptr;
  CircularProgress* spinner_ = nullptr;
  QWidget* noCamera_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  AppButton* captureButton_ = nullptr;
  // Null with fewer than two cameras.
  QWidget* switchButton_ = nullptr;
};

}  // namespace zk
