// The empty-state and error views: an icon badge, a title, a message and an optional action,
// centred and scrollable when the window is short.
#pragma once

#include <QLabel>
#include <QScrollArea>

#include <functional>
#include <optional>

namespace zk {

class AppButton;
class IconBadge;

// The common layout of the empty and error views.
class MessageStateView : public QScrollArea {
  Q_OBJECT
 public:
  QLabel* titleLabel() const { return title_; }
  QLabel* messageLabel() const { return message_; }
  AppButton* actionButton() const { return button_; }
  IconBadge* badge() const { return badge_; }

 protected:
  MessageStateView(IconBadge* badge, const QString& title, const QString& message, int maxWidth,
                   AppButton* button, QWidget* parent);

 private:
  IconBadge* badge_;
  QLabel* title_;
  QLabel* message_;
  AppButton* button_;
};

class AppEmptyState : public MessageStateView {
  Q_OBJECT
 public:
  // The button appears only when both an action label and a callback are given.
  AppEmptyState(const QString& title, const QString& message, char16_t icon,
                std::optional<QString> actionLabel = std::nullopt,
                std::function<void()> onAction = {}, QWidget* parent = nullptr);
};

// The same view under the name some screens use.
class EmptyStateView : public AppEmptyState {
  Q_OBJECT
 public:
  using AppEmptyState::AppEmptyState;
};

class ErrorRetryView : public MessageStateView {
  Q_OBJECT
 public:
  // "Try Again" appears only when onRetry is given.
  ErrorRetryView(const QString& title, const QString& message, std::function<void()> onRetry = {},
                 QWidget* parent = nullptr);
};

// A load that failed: "Something went wrong", the message and the retry.
class AppErrorView : public ErrorRetryView {
  Q_OBJECT
 public:
  AppErrorView(const QString& message, std::function<void()> onRetry = {}, QWidget* parent = nullptr);
};

}  // namespace zk
