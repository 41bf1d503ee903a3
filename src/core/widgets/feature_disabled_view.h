// The full page shown in place of a screen whose feature has been switched off remotely.
#pragma once

#include <QFrame>
#include <QLabel>

#include "platform/routing/router.h"

namespace zk {

class FeatureDisabledViewCard : public QFrame {
  Q_OBJECT
 public:
  FeatureDisabledViewCard(const QString& title, const QString& highlight, const QString& message,
                          const QString& fallbackRoute, QWidget* parent = nullptr);
  // The extra "Please try again later." line is left out when the message already says so.
  static bool showsTryAgainLine(const QString& message);

 Q_SIGNALS:
  void leaveRequested();

 protected:
  void paintEvent(QPaintEvent*) override;
};

class FeatureDisabledView : public routing::PopScope {
  Q_OBJECT
 public:
  FeatureDisabledView(const QString& title, const QString& highlight, const QString& message,
                      const QString& fallbackRoute, QWidget* parent = nullptr);
  const QString& fallbackRoute() const { return fallbackRoute_; }

  // The close button and "Okay, Got It": back when there is a page to go back to, else the
  // fallback route.
  void leave();

  // A back request always goes to the fallback route.
  bool canPopBySelf() const override { return false; }
  void onPopInvoked(bool didPop) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString fallbackRoute_;
};

}  // namespace zk
