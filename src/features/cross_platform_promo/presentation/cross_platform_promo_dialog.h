// The invitation to the other edition: heading, feature cards, a picture of
// the application with a QR code of the store listing, and the three answers.
#pragma once

#include <QFrame>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/cross_platform_promo/presentation/providers/cross_platform_promo_provider.h"
#include "platform/state/provider_container.h"

namespace zk {

class ModalOverlay;
}  // namespace zk

class QToolButton;

namespace zk {

// The dialog's layout for a window: two columns when it is wider than 750,
// stacked otherwise; the stacked one is narrow below 550.
enum class PromoDialogLayout { wide, stacked, narrow };
PromoDialogLayout promoDialogLayoutFor(int windowWidth);

// The description of feature card `index` (0 real-time sync, 1 billing, 2
// updates, 3 security) from the record's bullet points, or its fixed text, in
// the copy language, naming this machine's system where the text says Windows.
QString promoFeatureDescription(const QStringList& bulletPoints, int card);

class CrossPlatformPromoDialog : public QFrame {
  Q_OBJECT
 public:
  CrossPlatformPromoDialog(ProviderContainer& container, ModalOverlay* overlay, QWidget* window);

  // Shows the dialog over the window of `context`: true when one of its
  // answers closed it, none when the close button or a tap outside did.
  static QCoro::Task<std::optional<bool>> show(QWidget* context, ProviderContainer& container);
  // The overlay of the dialog open in `window`, or null.
  static ModalOverlay* openIn(const QWidget* window);

  PromoDialogLayout layoutMode() const { return mode_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  // The left column and the other edition's layout are built into `column`, which is already
  // where it stays.
  void leftColumn(const CrossPlatformPromoConfig& config, QWidget* column);
  QWidget* rightColumn(const CrossPlatformPromoConfig& config, QWidget* parent);
  void windowsPromoLayout(const CrossPlatformPromoConfig& config, QWidget* column);
  QWidget* answerButtons(const CrossPlatformPromoConfig& config, bool stacked, QWidget* parent);
  QWidget* footer(QWidget* parent);
  QCoro::Task<void> handlePrimaryClick();
  QCoro::Task<void> handleMaybeLater();
  QCoro::Task<void> handleDontShowAgain();

  ProviderContainer& container_;
  QPointer<ModalOverlay> overlay_;
  QPointer<QWidget> window_;
  std::shared_ptr<CrossPlatformPromoNotifier> notifier_;
  PromoDialogLayout mode_ = PromoDialogLayout::wide;
  std::optional<PromoDialogLayout> builtMode_;
  std::optional<CrossPlatformPromoConfig> shownConfig_;
  bool answering_ = false;
  QToolButton* close_ = nullptr;
};

// What the dashboard does once the promotion is due: records the showing,
// shows the dialog, and counts a close without an answer as "Maybe Later".
QCoro::Task<void> presentCrossPlatformPromo(QPointer<QWidget> context, ProviderContainer* container);

// Ties the promotion to one opening of the home dashboard: reports the
// opening after its first frame and, when the promotion becomes due while
// the dashboard is shown, presents it once.
void attachCrossPlatformPromo(QWidget* dashboard, ProviderContainer& container);

}  // namespace zk
