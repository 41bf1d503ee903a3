// Draw or upload a signature and hand it to the embedding screen, which stores it.
#pragma once

#include <QByteArray>
#include <QFrame>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace zk {

class AppButton;
class NetworkImageCache;
class SignaturePad;

struct SignatureCaptureCardOptions {
  std::optional<QString> signatureUrl;
  // Fetches the stored signature's picture; without it none is shown.
  std::shared_ptr<NetworkImageCache> images;
  // Stores the image bytes; true when stored.
  std::function<QCoro::Task<bool>(QByteArray)> onSave;
  // Removes the stored signature; true when removed.
  std::function<QCoro::Task<bool>()> onClear;
  bool isSaving = false;
  bool isOnline = true;
  bool requiresOnline = false;
  QString title = QStringLiteral("Signature");
  QString subtitle;
  bool isRequired = false;
};

class SignatureCaptureCard : public QFrame {
  Q_OBJECT
 public:
  explicit SignatureCaptureCard(SignatureCaptureCardOptions options, QWidget* parent = nullptr);

  // Loads the picture behind a stored signature's link in place of the options' image cache (tests).
  using ImageLoader = std::function<QCoro::Task<QByteArray>(QString url)>;
  static void setImageLoader(ImageLoader loader);

  void setSignatureUrl(std::optional<QString> url);
  void setSaving(bool saving);
  void setOnline(bool online);

  SignaturePad* pad() const { return pad_; }
  std::optional<QString> successMessage() const { return success_; }
  std::optional<QString> errorMessage() const { return error_; }
  const std::optional<QByteArray>& pendingBytes() const { return pending_; }
  bool showsImage() const;
  bool canSave() const;
  bool canUndo() const;
  bool canClear() const;
  bool canUpload() const;
  int padHeight() const;

  QCoro::Task<void> save();
  QCoro::Task<void> clearSignature();
  QCoro::Task<void> upload();
  void undo();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  bool working() const { return options_.isSaving || busy_; }
  bool blocked() const { return options_.requiresOnline && !options_.isOnline; }
  bool hasStored() const;
  // The pad as PNG bytes, or empty with the error message set.
  QByteArray exportPad();
  void rebuild();
  QCoro::Task<void> loadStored();

  SignatureCaptureCardOptions options_;
  std::optional<QByteArray> pending_;
  bool busy_ = false;
  std::optional<QString> success_;
  std::optional<QString> error_;
  bool storedHidden_ = false;
  std::optional<QByteArray> storedImage_;
  bool storedFailed_ = false;
  QString loadedUrl_;

  QLabel* titleLabel_;
  QWidget* padArea_;
  SignaturePad* pad_;
  QWidget* baseline_;
  QLabel* image_;
  QWidget* brackets_;
  AppButton* undoButton_;
  AppButton* clearButton_;
  AppButton* uploadButton_;
  AppButton* saveButton_;
  QLabel* blockedLine_;
  QLabel* successLine_;
  QLabel* errorLine_;
};

}  // namespace zk
