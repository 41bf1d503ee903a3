// The settings hub at "/settings": the owner card and the tiles to every
// settings area, the help centre, the legal pages, About and logout.
#pragma once

#include <QWidget>

#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "platform/state/provider_container.h"


namespace zk {

class SettingsScreen : public SettingsPageFrame {
  Q_OBJECT
 public:
  explicit SettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // More than 1024 logical pixels: the two-column grid.
  static bool usesGrid(int width) { return width > 1024; }

  QCoro::Task<void> logout();
  QCoro::Task<void> setPushEnabled(bool enabled);
  void openLink(const QString& address);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void rebuild() override;
  QWidget* section(const QString& name, const QString& title, std::vector<QWidget*> tiles, QWidget* parent);
  std::vector<QWidget*> accountTiles();
  std::vector<QWidget*> businessTiles();
  std::vector<QWidget*> appTiles();
  std::vector<QWidget*> supportTiles();
  QWidget* ownerCard(QWidget* parent);
  QWidget* deletionBanner(QWidget* parent);
  QWidget* header(QWidget* parent, bool large);

  ProviderContainer& container_;
  bool grid_ = false;
};

}  // namespace zk
