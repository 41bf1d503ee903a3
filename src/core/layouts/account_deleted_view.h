// The full page for a deactivated or disabled account, and the banner of a scheduled deletion.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

class AccountDeletedView : public QWidget {
  Q_OBJECT
 public:
  AccountDeletedView(std::function<void()> onLogout, QString title, QString message,
                     QString supportEmail, QWidget* parent = nullptr);

  const QString& title() const { return title_; }
  const QString& supportEmail() const { return supportEmail_; }
  // The mail link of "Contact Support".
  QUrl supportMailLink() const;
  void contactSupport();

  // What opens a link (the system's mail program by default). Tests replace it.
  static void setLinkOpener(std::function<bool(const QUrl&)> opener);

 private:
  std::function<void()> onLogout_;
  QString title_;
  QString supportEmail_;
};

class AccountDeletionScheduledBanner : public QFrame {
  Q_OBJECT
 public:
  AccountDeletionScheduledBanner(std::optional<QDateTime> scheduledAt, std::function<void()> onViewRequest,
                                 QWidget* parent = nullptr);
  // The "Scheduled date: ..." line, or an empty text without a date.
  static QString scheduledLine(const std::optional<QDateTime>& scheduledAt);
};

}  // namespace zk
