// The one way a barcode reaches the program on this desktop: typed into the
// manual entry dialog. The scan button of the bill editor opens the same
// dialog.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AppButton;

// "Manual Entry": one "Barcode Number" field, "Cancel" and "Submit".
class ManualBarcodeDialog : public QWidget {
  Q_OBJECT
 public:
  explicit ManualBarcodeDialog(QWidget* parent = nullptr);

  // Opens the dialog over the window of `context` (a tap outside does not
  // close it) and answers the trimmed code, or nothing when it was closed.
  static QCoro::Task<std::optional<QString>> open(QWidget* context);
  // 420 wide when the window is wider than 460, else 90 % of its width; 400 high.
  static QSize dialogSize(const QSize& window);

  QLineEdit* field() const { return field_; }
  AppButton* submitButton() const { return submit_; }
  AppButton* cancelButton() const { return cancel_; }
  // Submits the text: closes with the trimmed code when it is valid.
  void submit(const QString& value);

 Q_SIGNALS:
  // The accepted code, or none when closed without one.
  void closed(std::optional<QString> code);

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  QLineEdit* field_;
  AppButton* cancel_;
  AppButton* submit_;
};

// A 50-high tile with the QR-scanner icon and "Scan QR"; a tap opens the
// manual entry dialog and hands a non-blank code, trimmed, to the callback.
class BarcodeScanButton : public QWidget {
  Q_OBJECT
 public:
  // The label and the option are kept for callers; the tile always reads
  // "Scan QR" and shows its full look.
  explicit BarcodeScanButton(std::function<void(const QString&)> onScanned, QString label = QStringLiteral("Scan QR"),
                             bool isEnabled = true, QWidget* parent = nullptr);

  QCoro::Task<void> openScanner();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  std::function<void(const QString&)> onScanned_;
  QString label_;
  bool enabled_;
  bool hovered_ = false;
  bool open_ = false;
};

}  // namespace zk
