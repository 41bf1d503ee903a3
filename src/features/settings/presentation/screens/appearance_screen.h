// The appearance preferences of this device: theme, text size, density,
// animations, dashboard card style and invoice preview, with a live preview.
#pragma once

#include <QWidget>

#include "features/settings/domain/providers/appearance_provider.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "platform/state/provider_container.h"


namespace zk {

class AppearanceScreen : public SettingsPageFrame {
  Q_OBJECT
 public:
  explicit AppearanceScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // The text size for a window `width` wide, between the narrow and wide size.
  static double responsiveFontSize(double width, double small, double large);

  QCoro::Task<void> chooseDensity();
  QCoro::Task<void> confirmReset();

 private:
  void rebuild() override;
  QWidget* themeCard(QWidget* parent);
  QWidget* preferenceCard(QWidget* parent);
  QWidget* previewCard(QWidget* parent);
  QWidget* resetCard(QWidget* parent);
  QWidget* segmented(const QString& objectName, const QString& selected,
                     const std::vector<std::pair<QString, QString>>& options,
                     std::function<void(const QString&)> onChoose, QWidget* parent);
  double font(double small, double large) const;

  ProviderContainer& container_;
  std::shared_ptr<AppearanceController> controller_;
  AppearanceSettings settings_;
  AppearanceActionState state_;
};

}  // namespace zk
