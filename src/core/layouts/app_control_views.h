// What the remote application control asks of every installation: the maintenance page, the
// forced-update page and the dismissible announcement banner of the shell.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <functional>

namespace zk {

class AppButton;

// The common layout of the two full-window pages.
class AppControlPage : public QWidget {
  Q_OBJECT
 public:
  AppButton* actionButton() const { return button_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* messageLabel() const { return message_; }

 protected:
  AppControlPage(char16_t icon, bool orangeAccent, const QString& title, const QString& message,
                 const QString& buttonLabel, char16_t buttonIcon, std::function<void()> action,
                 bool loading, QWidget* parent);

 private:
  AppButton* button_;
  QLabel* title_;
  QLabel* message_;
};

class MaintenanceModeView : public AppControlPage {
  Q_OBJECT
 public:
  // While `retrying`, "Retry" shows progress and ignores presses.
  MaintenanceModeView(const QString& message, std::function<void()> onRetry, bool retrying,
                      QWidget* parent = nullptr);
  void setRetrying(bool retrying);
};

class ForceUpdateView : public AppControlPage {
  Q_OBJECT
 public:
  ForceUpdateView(const QString& message, std::function<void()> onUpdate, QWidget* parent = nullptr);
};

// The announcement the banner reads from the application-control configuration.
struct AnnouncementContent {
  bool enabled = false;
  QString title;
  QString body;
  QString type;
  friend bool operator==(const AnnouncementContent&, const AnnouncementContent&) = default;
};

struct AnnouncementBannerColors {
  QColor background;
  QColor border;
  QColor accent;
  QColor body;
  char16_t icon;
  // By announcement type; anything but "warning", "success" and "error" is info.
  static AnnouncementBannerColors forType(const QString& type);
};

class AppAnnouncementBanner : public QFrame {
  Q_OBJECT
 public:
  explicit AppAnnouncementBanner(QWidget* parent = nullptr);

  // Shows the announcement (or nothing); a tap runs onTap when given.
  void setAnnouncement(const AnnouncementContent& content, std::function<void()> onTap = {});
  // The key of the dismissed announcement: title + "|" + body.
  const QString& dismissedKey() const { return dismissed_; }
  void dismiss();
  bool isShowing() const;
  static bool shouldShow(const AnnouncementContent& content, const QString& dismissedKey);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void refresh();
  AnnouncementContent content_;
  std::function<void()> onTap_;
  QString dismissed_;
  QLabel* icon_;
  QLabel* title_;
  QLabel* body_;
  QWidget* close_;
};

}  // namespace zk
