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

namespace AccountSettingsIcons {
inline constexpr char16_t shield = 0xe9e0;
inline constexpr char16_t verifiedUser = 0xe8e8;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t mail = 0xe158;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t clock = 0xe192;
inline constexpr char16_t calendar = 0xe935;
inline constexpr char16_t phone = 0xe324;
inline constexpr char16_t desktop = 0xe30c;
inline constexpr char16_t bell = 0xe7f4;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t power = 0xe8ac;
inline constexpr char16_t warning = 0xe002;
inline constexpr char16_t deleteIcon = 0xe872;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t verified = 0xef76;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t eventAvailable = 0xe614;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t cancel = 0xe5c9;
inline constexpr char16_t hourglass = 0xe88b;
inline constexpr char16_t wifiOff = 0xe648;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t route = 0xeacd;
inline constexpr char16_t supportAgent = 0xf0e2;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t palette = 0xe40a;
inline constexpr char16_t translate = 0xe8e2;
inline constexpr char16_t sync = 0xe627;
inline constexpr char16_t storefront = 0xea12;
inline constexpr char16_t wallet = 0xe850;
inline constexpr char16_t inventory = 0xe179;
inline constexpr char16_t receipt = 0xef6e;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t help = 0xe887;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t print = 0xe8ad;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t globe = 0xe894;
}  // namespace AccountSettingsIcons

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
