// The small controls every report screen shares: cards and labels in the
// report look, the amount text that shrinks to fit, bars and pills, the
// loading skeleton of a report page and the export progress dialog.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/widgets/snack_bar.h"
#include "features/reports/presentation/utils/report_screen_rules.h"

class QVBoxLayout;
class QHBoxLayout;

namespace zk {

class ModalOverlay;
class NetworkImageCache;
class StoredImage;

// ---- building blocks

// A label in the report look: text through the copy table, one line unless wrap.
QLabel* reportLabel(const QString& englishText, int size, int weight, const QColor& color, bool wrap = false);
// The same without passing the text through the copy table (amounts, names).
QLabel* reportPlainLabel(const QString& text, int size, int weight, const QColor& color, bool elide = true);
// A card: fill, border, corners and a faint shadow, styled by object name.
void styleReportCard(QFrame* frame, const QString& objectName, int radius = 16,
                     std::optional<QColor> border = std::nullopt, double borderWidth = 1, bool shadow = true);
// A titled card whose body() the caller fills.
class ReportCard : public QFrame {
  Q_OBJECT
 public:
  ReportCard(const QString& objectName, const QString& englishTitle, QWidget* trailing = nullptr,
             QWidget* parent = nullptr);
  QVBoxLayout* body() const { return body_; }
  QHBoxLayout* header() const { return header_; }

 private:
  QVBoxLayout* body_;
  QHBoxLayout* header_;
};
// A rounded pill of text.
QLabel* reportPill(const ReportChip& chip, int size = 11, int radius = 8);
// A rounded tile holding a Material icon.
QLabel* reportIconTile(char16_t icon, const QColor& fg, const QColor& bg, int size, int iconSize, int radius);
// A thin horizontal rule in the subtle surface colour.
QFrame* reportDivider();

// A bar filled to a fraction (clamped to 0..1) on a track.
class ReportProgressBar : public QWidget {
  Q_OBJECT
 public:
  ReportProgressBar(double fraction, const QColor& fill, int height, QWidget* parent = nullptr);
  double fraction() const { return fraction_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double fraction_;
  QColor fill_;
};

// ---- ReportFittedAmountText

// One line of text that scales down (never up) to fit its width.
class ReportFittedAmountText : public QWidget {
  Q_OBJECT
 public:
  ReportFittedAmountText(QString text, int size, int weight, QColor color, Qt::Alignment alignment = Qt::AlignLeft,
                         std::optional<QString> tooltip = std::nullopt, QWidget* parent = nullptr);
  QString text() const { return text_; }
  // The point size the text is drawn at for the current width.
  double drawnPixelSize() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  QString text_;
  int size_;
  int weight_;
  QColor color_;
  Qt::Alignment alignment_;
};

// ---- ReportLoadingShimmer

class ReportLoadingShimmer : public QWidget {
  Q_OBJECT
 public:
  explicit ReportLoadingShimmer(bool embedded, QWidget* parent = nullptr);
  bool embedded() const { return embedded_; }
  // Metric blocks per row for the current width (3 wide, else 2).
  int metricColumns() const { return wide_ ? 3 : 2; }
  int metricBlockCount() const { return wide_ ? 3 : 4; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void rebuild();
  bool embedded_;
  bool wide_ = false;
  bool built_ = false;
  QWidget* content_ = nullptr;
};

// ---- the saved-report notice

// How long a notice stays on screen, the saved-report notice with its action too.
inline constexpr int kReportNoticeMillis = 4000;
// "Report saved to ..." with its "Open" action, in the window of screen. It goes
// after kReportNoticeMillis (on the injectable clock), when it is tapped, or when
// screen goes, whichever comes first. Answers the notice, or null without a window.
SnackBar* showReportSavedNotice(QWidget* screen, const QString& message, SnackBarAction open);

// ---- ReportExportProgressDialog

class ReportExportProgressDialogHandle {
 public:
  explicit ReportExportProgressDialogHandle(ModalOverlay* overlay);
  bool isOpen() const;
  // Closes the dialog once; later calls do nothing.
  void close();
  int closeCount() const { return closes_; }

 private:
  QPointer<ModalOverlay> overlay_;
  bool open_ = true;
  int closes_ = 0;
};

class ReportExportProgressDialog {
 public:
  // A modal "Generating PDF Report..." that neither a tap outside nor back
  // dismisses; returns once it is on screen.
  static QCoro::Task<std::shared_ptr<ReportExportProgressDialogHandle>> show(QWidget* context);
};

// ---- product images

// A 40 by 40 tile with a stored image, or the fallback when there is no
// https link or it cannot be loaded; fetched through the capped image cache.
QWidget* reportProductImage(const std::shared_ptr<NetworkImageCache>& images, const std::optional<QString>& link,
                            char16_t fallbackIcon, const QString& fallbackText = {});

}  // namespace zk
