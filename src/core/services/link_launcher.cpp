#include "core/services/link_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace zk {

bool LinkLauncher::isAllowedScheme(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"tel" ||
         scheme == u"sms" || scheme == u"file";
}

DesktopLinkLauncher::DesktopLinkLauncher(std::function<bool(const QUrl&)> opener)
    : opener_(opener ? std::move(opener) : [](const QUrl& u) { return QDesktopServices::openUrl(u); }) {}

bool DesktopLinkLauncher::canOpen(const QUrl& url) const { return isAllowedScheme(url); }

bool DesktopLinkLauncher::open(const QUrl& url, LinkLaunchMode) {
  if (!isAllowedScheme(url)) return false;
  return opener_(url);
}

LinkLauncher::FileOpenResult DesktopLinkLauncher::openFile(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || !info.isFile())
    return {false, QStringLiteral("The file could not be found.")};
  if (!opener_(QUrl::fromLocalFile(info.absoluteFilePath())))
    return {false, QStringLiteral("No application is available to open this file.")};
  return {true, QString()};
}

}  // namespace zk
