// The click-to-chat link of a phone number, for every screen that opens a WhatsApp chat.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace zk {

// Only the number's digits reach the link: whatever else the stored text holds (spaces, dashes,
// letters, "/" or "?") is dropped, so it can never change the link's host, path or query. An
// Indian number gets its country code; a number written with another country code ("+44 ...")
// is taken as it stands. None when no number can be made of the text.
std::optional<QUrl> whatsAppChatLink(const QString& phone);

}  // namespace zk
