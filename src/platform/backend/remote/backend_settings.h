// backend.json in the program's data folder: when present, the program uses
// the shared backend of zorvikavro-server instead of the embedded one.
//
//   {
//     "serverUrl": "https://backend.shop.example:8443",
//     "pinnedCertificate": "server.pem",        optional: a PEM file (relative
//                                               to the data folder) the server
//                                               must present
//     "identityProvider": {                     the issuer the server trusts
//       "authorizationEndpoint": "https://id.example/authorize",
//       "tokenEndpoint": "https://id.example/token",
//       "clientId": "zorvikavro",
//       "clientSecret": "",                     optional
//       "scope": "openid email profile",        optional
//       "redirectPort": 53682                   optional: the loopback port
//                                               of the redirect (the system
//                                               picks one without it)
//     }
//   }
//
// The file holds no database credentials: the server keeps those.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

#include "platform/backend/auth/identity_provider_settings.h"

namespace zk::backend::remote {

inline const QString kBackendSettingsFile = QStringLiteral("backend.json");

struct BackendSettings {
  QUrl serverUrl;
  QByteArray pinnedCertificate;  // DER; empty for none
  IdentityProviderSettings identityProvider;
  // identityProvider.redirectPort: the loopback port the sign-in's redirect
  // comes back to, for an issuer that matches redirect URIs exactly, port
  // and all; 0 lets the system pick a free one.
  quint16 redirectPort = 0;
};

// nullopt without the file. Throws BackendException("failed-precondition")
// for a file that cannot be used, so a broken setting never falls back to a
// different backend silently.
std::optional<BackendSettings> readBackendSettings(const QString& dataFolder);

// Which backend the program over a data folder uses, for the user to see.
struct BackendInUse {
  // Empty for the built-in (embedded) backend: host and port otherwise.
  QString serverAddress;
  // Why a backend.json the user made is not used: it cannot be read as a
  // setting (the program then does not start), or it lies one folder up,
  // where it is never read (the built-in backend is used). Empty otherwise.
  QString problem;
  bool startsAtAll = true;
};
BackendInUse backendInUse(const QString& dataFolder);

}  // namespace zk::backend::remote
