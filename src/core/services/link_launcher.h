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
  // handler answers for it (a file link: the file exists).
  virtual bool canOpen(const QUrl& url) const = 0;
  // Opens http(s), mailto:, tel:, sms: and file links; refuses every other scheme. Answers whether
  // a handler took it. A launcher may throw when the platform fails outright.
  virtual bool open(const QUrl& url, LinkLaunchMode mode = LinkLaunchMode::externalApplication) = 0;

  // A file on this machine. Answers done, or the reason it did not open (for "open-file-error").
  struct FileOpenResult {
    bool done = false;
    QString message;
  };
  virtual FileOpenResult openFile(const QString& path) = 0;

  // The order the screens try: as an external application, then, when that answers no or throws,
  // in the platform's default way. Answers the second try's answer; its exception propagates.
  bool openInTurn(const QUrl& url);

  // Whether the program opens links of this scheme at all.
  static bool isAllowedScheme(const QUrl& url);
};

// The desktop's handlers (QDesktopServices). Both modes reach the same handler here: the desktop
// decides which application takes a link.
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
