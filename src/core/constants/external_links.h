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

  // The support team: phone in international form, WhatsApp with the
  // country code and no "+", and the toll-free line.
  static inline const QString supportPhoneNumber = QStringLiteral("+919876543210");
  static inline const QString supportWhatsAppNumber = QStringLiteral("919876543210");
  static inline const QString supportTollFreeNumber = QStringLiteral("18001234567");
  static inline const QString whatsAppChannel = QStringLiteral("https://whatsapp.com/channel/zorvikavro");
  static inline const QString webSiteHost = QStringLiteral("zorvikavro.in");
  static inline const QString webSite = QStringLiteral("https://zorvikavro.in");

  // Where the product is followed and listed.
  static inline const QString facebookPage = QStringLiteral("https://www.facebook.com/zorvikavro");
  static inline const QString instagramPage = QStringLiteral("https://www.instagram.com/zorvikavro");
  static inline const QString telegramChannel = QStringLiteral("https://t.me/zorvikavro");
  static inline const QString xPage = QStringLiteral("https://x.com/zorvikavro");
  static inline const QString storeListing =
      QStringLiteral("https://play.google.com/store/apps/details?id=in.zorvikavro.app");
  static inline const QString microsoftStoreListing = QStringLiteral("https://apps.microsoft.com/detail/zorvikavro");
  static inline const QString windowsDownloadPage = QStringLiteral("https://zorvikavro.in/download");
  static inline const QString privacyPolicy = QStringLiteral("https://zorvikavro.in/privacy-policy");
  static inline const QString termsAndConditions = QStringLiteral("https://zorvikavro.in/terms-and-conditions");

  // The account provider's own security settings page (the sign-in account).
  static inline const QString googleAccountSecurity = QStringLiteral("https://myaccount.google.com/security");
  // The account provider's logo, shown for an account without a picture.
  static inline const QString accountProviderLogo =
      QStringLiteral("https://developers.google.com/identity/images/g-logo.png");

  // The video platform that hosts the tutorials: its watch pages and its
  // thumbnail images.
  static inline const QString youtubeWebHost = QStringLiteral("www.youtube.com");
  static inline const QString youtubeThumbnailHost = QStringLiteral("img.youtube.com");
};

}  // namespace zk
