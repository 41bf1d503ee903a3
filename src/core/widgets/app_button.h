// The application's button: filled, outlined or text, with an optional icon and a busy state.
#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

#include "core/widgets/app_animation.h"
#include "core/widgets/circular_progress.h"

namespace zk {

enum class AppButtonVariant { primary, secondary, text };

class AppButton : public QAbstractButton {
  Q_OBJECT
 public:
  AppButton(const QString& label, std::function<void()> onPressed = {}, char16_t icon = 0,
            AppButtonVariant variant = AppButtonVariant::primary, bool isLoading = false,
            bool isFullWidth = false, std::optional<QColor> backgroundColor = std::nullopt,
            std::optional<QColor> foregroundColor = std::nullopt, QWidget* parent = nullptr);

  QString label() const { return text(); }
  void setLabel(const QString& label);
  void setIconCode(char16_t icon);
  char16_t iconCode() const { return icon_; }
  void setOnPressed(std::function<void()> onPressed);
  bool isLoading() const { return loading_; }
  void setLoading(bool loading);
  AppButtonVariant variant() const { return variant_; }
  void setColors(std::optional<QColor> background, std::optional<QColor> foreground);
  // Explicit outline, for buttons whose look the shared styles do not cover.
  void setBorder(std::optional<QColor> color, double width = 1.0);
  void setCornerRadius(double radius);
  void setCaptionWeight(int weight);
  void setButtonHeight(int height);
  void setCaptionPixelSize(int size);
  // Shows a small progress indicator in place of the icon (the label stays).
  void setIconBusy(bool busy);
  // Whether the button is icon-only (an icon and an empty label).
  bool isIconOnly() const { return icon_ != 0 && text().isEmpty(); }
  int horizontalPadding() const { return padding_.value_or(isIconOnly() ? 12 : 24); }
  // Narrower padding for a button that shares a small row, so its caption keeps its room.
  void setHorizontalPadding(int padding);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  // The caption as drawn, its width and where the icon (or the caption) begins.
  struct Content {
    QString label;
    int textWidth = 0;
    double left = 0;
  };
  Content content() const;
  // Where the busy indicator turns: in the middle while loading, else in the icon's place.
  QRectF spinnerRect() const;
  void refreshEnabled();
  void applySizing();

  char16_t icon_;
  std::function<void()> onPressed_;
  AppButtonVariant variant_;
  bool loading_;
  bool fullWidth_;
  std::optional<QColor> background_;
  std::optional<QColor> foreground_;
  std::optional<QColor> border_;
  double borderWidth_ = 1.0;
  double radius_ = 12;
  int weight_ = 600;
  int height_ = 50;
  int captionSize_ = 14;
  bool iconBusy_ = false;
  std::optional<int> padding_;
  bool hovered_ = false;
  LoopWhileShown spin_{*this, CircularProgress::kTurn, false, CircularProgress::kStillPhase};
};

}  // namespace zk
