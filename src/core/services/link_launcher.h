// Opens links and files with the desktop's handlers. Every screen that opens something outside the
// program goes through one LinkLauncher, so tests can answer "no" or fail instead of opening a
// browser.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "platform/state/provider_container.h"

namespace zk {

// How a link should be handed over: to an external application, or to whatever the platform
// does by default for it.
enum class LinkLaunchMode { externalApplication, platformDefault };

class LinkLauncher {
 public:
  virtual ~LinkLauncher() = default;

  // Whether the link has a scheme this program opens (http, https, mailto, tel, sms, file) and a
  // handler answers for it.
  virtual bool canOpen(const QUrl& url) const = 0;
  // Opens http(s), mailto:, tel:, sms: and file links; refuses every other scheme. Answers whether
  // a handler took it.
  virtual bool open(const QUrl& url, LinkLaunchMode mode = LinkLaunchMode::externalApplication) = 0;

  // A file on this machine. Answers an empty text when it opened, or the reason it did not (for
  // "open-file-error").
  struct FileOpenResult {
    bool done = false;
    QString message;
  };
  virtual FileOpenResult openFile(const QString& path) = 0;

  // Whether the program opens links of this scheme at all.
  static bool isAllowedScheme(const QUrl& url);
};

// The desktop's handlers (QDesktopServices).
class DesktopLinkLauncher final : public LinkLauncher {
 public:
  // The opener is QDesktopServices::openUrl unless a test gives another.
  explicit DesktopLinkLauncher(std::function<bool(const QUrl&)> opener = {});
  bool canOpen(const QUrl& url) const override;
  bool open(const QUrl& url, LinkLaunchMode mode = LinkLaunchMode::externalApplication) override;
  FileOpenResult openFile(const QString& path) override;

 private:
  std::function<bool(const QUrl&)> opener_;
};

inline const Provider<std::shared_ptr<LinkLauncher>> linkLauncherProvider{
    QStringLiteral("linkLauncher"),
    [](Ref&) -> std::shared_ptr<LinkLauncher> { return std::make_shared<DesktopLinkLauncher>(); }};

}  // namespace zk
