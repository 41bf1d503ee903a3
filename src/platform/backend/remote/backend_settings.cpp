/*
 * Reads backend.json from the data folder and reports which backend it leads to.
 * readBackendSettings checks the settings one after another and throws at the first unusable one,
 * so a returned value has passed every check here. backendInUse calls it and turns its backend and
 * module exceptions into a problem text, so that the user can be shown why the program does not
 * start. Nothing is cached: each call reads the files again.
 */
#include "platform/backend/remote/backend_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/errors.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/network_module.h"

namespace zk::backend::remote {

namespace {
[[noreturn]] void unusableSettings(const QString& why) {
  throw BackendException(QStringLiteral("failed-precondition"), QStringLiteral("backend.json: %1").arg(why));
}
}  // namespace

std::optional<BackendSettings> readBackendSettings(const QString& dataFolder) {
  const QDir folder(dataFolder);
  QFile file(folder.filePath(kBackendSettingsFile));
  if (!file.exists()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly)) unusableSettings(QStringLiteral("cannot be read"));
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  // Valid JSON is not enough: an array such as [] parses without error but is refused here.
  if (error.error != QJsonParseError::NoError || !doc.isObject()) unusableSettings(QStringLiteral("is not a JSON object"));
  const QJsonObject o = doc.object();

  BackendSettings settings;
  settings.serverUrl = QUrl(o.value(QStringLiteral("serverUrl")).toString());
  if (!settings.serverUrl.isValid() || settings.serverUrl.scheme() != QLatin1String("https") ||
      settings.serverUrl.host().isEmpty())
    unusableSettings(QStringLiteral("serverUrl must be an https address"));

  const QString pinned = o.value(QStringLiteral("pinnedCertificate")).toString();
  if (!pinned.isEmpty()) {
    QFile pem(folder.filePath(pinned));
    if (!pem.open(QIODevice::ReadOnly)) unusableSettings(QStringLiteral("pinnedCertificate cannot be read"));
    settings.pinnedCertificate = modules::network().firstPemCertificate(pem.readAll());
    // An empty certificate stands for no pinning in BackendSettings, so a named file that yields
    // none must stop here rather than pass as unpinned.
    if (settings.pinnedCertificate.isEmpty())
      unusableSettings(QStringLiteral("pinnedCertificate holds no PEM certificate"));
  }

  const QJsonObject idp = o.value(QStringLiteral("identityProvider")).toObject();
  IdentityProviderSettings& p = settings.identityProvider;
  p.authorizationEndpoint = QUrl(idp.value(QStringLiteral("authorizationEndpoint")).toString());
  p.tokenEndpoint = QUrl(idp.value(QStringLiteral("tokenEndpoint")).toString());
  p.clientId = idp.value(QStringLiteral("clientId")).toString();
  p.clientSecret = idp.value(QStringLiteral("clientSecret")).toString();
  // The scope already set in IdentityProviderSettings stands unless the file gives a string; a
  // given empty string replaces it.
  p.scope = idp.value(QStringLiteral("scope")).toString(p.scope);
  const QJsonValue port = idp.value(QStringLiteral("redirectPort"));
  // An absent port leaves redirectPort at 0; one written as a string, such as "53682", is refused,
  // not converted.
  if (!port.isUndefined()) {
    const double n = port.toDouble(-1);
    if (!port.isDouble() || n != static_cast<int>(n) || n < 1 || n > 65535)
      unusableSettings(QStringLiteral("identityProvider.redirectPort must be a port number (1 to 65535)"));
    settings.redirectPort = static_cast<quint16>(n);
  }
  // A missing identityProvider object was read as an empty one, so it is refused here too.
  if (!p.authorizationEndpoint.isValid() || p.authorizationEndpoint.isEmpty() || !p.tokenEndpoint.isValid() ||
      p.tokenEndpoint.isEmpty() || p.clientId.isEmpty())
    unusableSettings(QStringLiteral("identityProvider needs authorizationEndpoint, tokenEndpoint and clientId"));
  return settings;
}

BackendInUse backendInUse(const QString& dataFolder) {
  BackendInUse out;
  try {
    const std::optional<BackendSettings> shared = readBackendSettings(dataFolder);
    if (shared) {
      out.serverAddress = shared->serverUrl.authority();
      return out;
    }
  } catch (const BackendException& e) {
    out.problem = e.message();
    out.startsAtAll = false;
    return out;
  } catch (const modules::ModuleUnavailableException& e) {
    out.problem = e.message();
    out.startsAtAll = false;
    return out;
  }
  // The folder the program makes its data folder in: a likely place for a
  // file meant for the data folder itself.
  const QString above = QFileInfo(QDir(dataFolder).absolutePath()).absolutePath();
  // QDir's absolutePath drops a trailing slash before QFileInfo cuts the last part: /srv/app/data/
  // gives /srv/app, not the data folder itself.
  if (QFile::exists(QDir(above).filePath(kBackendSettingsFile))) {
    out.problem = QStringLiteral("backend.json is in %1, where it is not read; move it into %2.")
                      .arg(QDir::toNativeSeparators(above), QDir::toNativeSeparators(QDir(dataFolder).absolutePath()));
  }
  return out;
}

}  // namespace zk::backend::remote
