// The About page: the build's version, what the program does, and the ways to
// reach support and follow the product.
#pragma once

#include <QWidget>

#include "platform/state/provider_container.h"

namespace zk {

class AboutScreen : public QWidget {
  Q_OBJECT
 public:
  explicit AboutScreen(ProviderContainer& container, QWidget* parent = nullptr);

  // "Version " + the build's version.
  static QString versionText();

 private:
  void launchUrl(const QString& address);
  void sendEmail();
  void makePhoneCall();
  void showSnackbar(const QString& text);

  ProviderContainer& container_;
};

}  // namespace zk
