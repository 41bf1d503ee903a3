// The addresses outside the program that screens open. Every outside address
// lives here, so that one file shows where the program can send a person.
#pragma once

#include <QString>

namespace zk {

class ExternalLinks {
 public:
  // The messaging service's click-to-chat page; a chat opens at
  // whatsAppClickToChat + "/" + the number with its country code.
  static inline const QString whatsAppClickToChat = QStringLiteral("https://wa.me");
};

}  // namespace zk
