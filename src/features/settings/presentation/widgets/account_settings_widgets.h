// The building blocks the account settings screens share: the tappable row,
// the titled section box, the icon tile, the info card and the snack-bar and
// link helpers.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/connectivity/connectivity_state.h"
#include "core/services/link_launcher.h"

namespace zk {

// A frame that runs its action on a click anywhere inside while enabled.
class SettingsTapFrame : public QFrame {
  Q_OBJECT
 public:
  explicit SettingsTapFrame(std::function<void()> onTap = {}, QWidget* parent = nullptr);
  void setOnTap(std::function<void()> onTap);
  bool isTappable() const { return static_cast<bool>(onTap_) && isEnabled(); }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onTap_;
};

struct SettingsTileLook {
  QString objectName;
  QString title;
  QString subtitle;
  char16_t icon = 0;
  std::optional<QColor> iconColor;   // the theme's primary colour when none
  std::optional<QColor> titleColor;  // the primary text colour when none
  QWidget* leading = nullptr;        // in place of the icon
  QWidget* trailing = nullptr;       // a chevron when none and the row has an action
  std::function<void()> onTap;
  bool enabled = true;
};

// An icon in a tinted rounded square, the title over the subtitle, the trailing part.
SettingsTapFrame* settingsTile(const SettingsTileLook& tileLook, QWidget* parent);

// The title above a rounded, bordered box holding the rows with one-pixel
// dividers between them.
QWidget* settingsSection(const QString& objectName, const QString& title, const std::vector<QWidget*>& rows,
                         QWidget* parent, std::optional<QColor> background = std::nullopt,
                         std::optional<QColor> border = std::nullopt);

QLabel* chevronLabel(QWidget* parent, std::optional<QColor> color = std::nullopt);
QLabel* settingsText(const QString& text, int pixelSize, const QColor& color, int weight, QWidget* parent);

// A slightly raised card: the icon on a 10% tint of the colour, the bold
// title over the muted subtitle, and the rows under them.
class SecurityInfoCard : public QFrame {
  Q_OBJECT
 public:
  SecurityInfoCard(const QString& title, const QString& subtitle, char16_t icon, const QColor& color,
                   const std::vector<QWidget*>& rows, QWidget* parent = nullptr);
};

// "Logout" confirmations of the security screen: at most 340 wide.
QCoro::Task<bool> showLogoutDevicesDialog(QWidget* context, QString title, QString message, QString confirmLabel);

// The plain snack bar of the settings screens.
void showSettingsSnack(QWidget* context, const QString& message);

// Opens an outside link: outside application first, then the platform's
// default mode; answers the text to show when neither worked ("Could not open
// link" for a refusal, "Error launching link" when the platform threw), none
// when it opened.
std::optional<QString> launchSettingsLink(LinkLauncher& launcher, const QUrl& url);

// True when the connectivity reports a reachable internet and is neither
// offline nor unstable.
bool isOnlineForSettings(const ConnectivityState& state);

void clearSettingsLayout(QLayout* layout);

}  // namespace zk
