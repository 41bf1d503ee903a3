/*
 * Lets a link through only if its scheme is allowed and it names a target, then hands it to a
 * single opener function. canOpen and open share these two checks, and canOpen also asks whether a
 * local file exists. openFile builds its own file link from a path it has just checked, and
 * reports failure as a message.
 */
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

bool LinkLauncher::openInTurn(const QUrl& url) {
  try {
    if (open(url, LinkLaunchMode::externalApplication)) return true;
  } catch (...) {
    // The platform's default way is tried next all the same.
  }
  return open(url, LinkLaunchMode::platformDefault);
}

// An empty function is swapped for the desktop's handler here, so opener_ can be called without a
// null check.
DesktopLinkLauncher::DesktopLinkLauncher(std::function<bool(const QUrl&)> opener)
    : opener_(opener ? std::move(opener) : [](const QUrl& u) { return QDesktopServices::openUrl(u); }) {}

namespace {

// A web link needs somewhere to go; a file link a path.
bool hasTarget(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (scheme == u"http" || scheme == u"https") return !url.host().isEmpty();
  if (scheme == u"file") return !url.toLocalFile().isEmpty();
  return !url.path().isEmpty();
}

}  // namespace

bool DesktopLinkLauncher::canOpen(const QUrl& url) const {
  if (!isAllowedScheme(url) || !hasTarget(url)) return false;
  if (url.isLocalFile()) return QFileInfo::exists(url.toLocalFile());
  return true;
}

bool DesktopLinkLauncher::open(const QUrl& url, LinkLaunchMode) {
  if (!isAllowedScheme(url) || !hasTarget(url)) return false;
  return opener_(url);
}

LinkLauncher::FileOpenResult DesktopLinkLauncher::openFile(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || !info.isFile())
    return {false, QStringLiteral("The file could not be found.")};
  bool opened = false;
  try {
    // An opener that throws counts as one that answered no, while open lets the exception reach
    // its caller.
    opened = opener_(QUrl::fromLocalFile(info.absoluteFilePath()));
  } catch (...) {
    opened = false;
  }
  if (!opened) return {false, QStringLiteral("No application is available to open this file.")};
  return {true, QString()};
}

}  // namespace zk
