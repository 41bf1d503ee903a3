/*
 * Builds the whole About page once, in the constructor, as a scrolling column of cards: the hero
 * with the version, the features, the contacts, the social buttons, the utility links and a
 * footer. The clickable items come from small local tables, and their callbacks capture the
 * screen, so a tap goes to launchUrl, sendEmail or makePhoneCall. Those three open the address
 * through the container's services and show a snack bar when that fails. Nothing on the page
 * refreshes itself later: theme colours and texts are read during construction.
 */
#include "features/about/presentation/screens/about_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/constants/external_links.h"
#include "core/layouts/shell_context.h"
#include "core/routing/app_router.h"
#include "core/services/link_launcher.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/help_widgets.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "features/help/domain/entities/help_texts.h"

namespace zk {
namespace {

// Built from a plain RGB number, which QColor takes as fully opaque. These two stay the same in
// every theme, unlike the colours taken from the theme tokens.
const QColor kAboutBlue(0x0D47A1);
const QColor kAboutOrange(0xFF5E00);

// A frame that acts as one large button. Icons and texts placed inside it leave mouse events
// unhandled, so Qt passes them up to the row and a click on a child counts too.
class AboutTapRow : public QFrame {
 public:
  AboutTapRow(std::function<void()> onTap, QWidget* parent) : QFrame(parent), onTap_(std::move(onTap)) {
    // An empty function makes the row purely informative: no hand cursor here and no reaction in
    // mouseReleaseEvent.
    if (onTap_) setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The tap fires on release, and only inside the row, so a person can press, drag off the row
    // and let go to cancel it.
    if (e->button() == Qt::LeftButton && rect().contains(e->pos()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// Draws a round badge: the glyph and the corner radius are both half of size, and a radius of half
// the side turns the square into a circle. For size 80 that is a 40 px glyph and a 40 px radius.
// An odd size would be rounded down by the integer division.
QLabel* iconCircle(char16_t icon, const QColor& color, const QColor& fill, int size, QWidget* parent) {
  auto* badge = new QLabel(parent);
  badge->setFixedSize(size, size);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(materialIconPixmap(icon, size / 2, color));
  badge->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(fill.name()).arg(size / 2));
  return badge;
}

}  // namespace

QString AboutScreen::versionText() { return uiText("Version ") + appVersionText(); }

// The container is kept by reference and read again on each link launch, so it must outlive the
// screen. Child widgets are created with a parent, so Qt deletes them together with the screen.
AboutScreen::AboutScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("AboutScreen"));
  const AppThemeExtension t = appThemeTokens();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  // Lets the page follow the width of the viewport; without it the page would keep its own size
  // and not adapt to the window.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* page = new QWidget(scroll);
  page->setObjectName(QStringLiteral("aboutPage"));
  // The selector names this one widget, so the background does not spread to the cards and labels
  // inside it. It stops matching if the object name set above changes.
  page->setStyleSheet(QStringLiteral("QWidget#aboutPage { background: %1; }").arg(t.background.name()));
  scroll->setWidget(page);
  auto* pageRow = new QHBoxLayout(page);
  auto* content = new QWidget(page);
  // Wide windows get empty space at the sides instead of stretched cards: in a 1200 px window the
  // column stays at 800 px.
  content->setMaximumWidth(800);
  pageRow->addWidget(content);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(20, 16, 20, 24);
  col->setSpacing(14);

  // Hero.
  auto* hero = helpCard(content);
  auto* heroCol = cardLayout(hero);
  heroCol->addWidget(iconCircle(0xea12 /* store */, kAboutBlue, QColor(0xE3F2FD), 80, hero), 0, Qt::AlignHCenter);
  auto* word = new QLabel(hero);
  word->setTextFormat(Qt::RichText);
  // Two differently coloured spans in one rich-text label keep the halves of the word together
  // without a gap, which two labels in a layout would not ensure.
  word->setText(QStringLiteral("<span style='color:%1;font-size:30px;font-weight:800'>Zorvi</span>"
                               "<span style='color:%2;font-size:30px;font-weight:800'>Kavro</span>")
                    .arg(kAboutOrange.name(), kAboutBlue.name()));
  heroCol->addWidget(word, 0, Qt::AlignHCenter);
  auto* version = helpText(versionText(), 13, true, kAboutBlue, hero, false);
  version->setObjectName(QStringLiteral("aboutVersion"));
  // setStyleSheet replaces the whole sheet, so the pill's look is appended to what helpText has
  // set; otherwise the text's own styling would be lost.
  version->setStyleSheet(version->styleSheet() +
                         QStringLiteral("background: #E3F2FD; border-radius: 11px; padding: 4px 14px;"));
  heroCol->addWidget(version, 0, Qt::AlignHCenter);
  auto* description = helpText(aboutDescription(), 13, false, t.textSecondary, hero);
  description->setAlignment(Qt::AlignCenter);
  heroCol->addWidget(description);
  col->addWidget(hero);

  // Captures locals by reference, which is fine only while the constructor runs; it must not be
  // stored in a callback.
  auto section = [&](const QString& title) { col->addWidget(helpText(title, 19, true, t.textPrimary, content)); };

  section(QStringLiteral("About the App"));
  auto* about = helpCard(content);
  for (const AboutFeatureData& f : aboutFeatures()) {
    // The empty action makes these feature rows display only.
    auto* row = new AboutTapRow({}, about);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->addWidget(iconCircle(f.icon, kAboutBlue, QColor(0xE3F2FD), 40, row));
    auto* texts = new QVBoxLayout;
    texts->addWidget(helpText(f.title, 14, true, t.textPrimary, row));
    texts->addWidget(helpText(f.subtitle, 12, false, t.textSecondary, row));
    // The stretch of 1 gives the texts all the spare width and so pushes the icon after them to
    // the right edge.
    h->addLayout(texts, 1);
    h->addWidget(new IconLabel(0xe5cc, 20, t.textSecondary, row));
    about->layout()->addWidget(row);
  }
  col->addWidget(about);

  section(QStringLiteral("Contact Us"));
  auto* contact = helpCard(content);
  auto* contactRow = new QHBoxLayout;
  // The table below fills this struct by position, so a change in the order of its members has to
  // be made in the rows as well.
  struct Contact {
    char16_t icon;
    QColor color, fill;
    const char* title;
    QString second;
    std::function<void()> action;
    const char* name;
  };
  // The actions capture just the screen and are copied into the rows, so they stay valid after
  // this local table is gone.
  const Contact contacts[] = {
      {0xe0cd, kAboutBlue, QColor(0xE3F2FD), "Call Us", ExternalLinks::supportPhoneNumber, [this] { makePhoneCall(); },
       "aboutCall"},
      {0xe0b7, QColor(0x25D366), QColor(0xE8F5E9), "WhatsApp", QStringLiteral("Channel Info"),
       [this] { launchUrl(ExternalLinks::whatsAppChannel); }, "aboutWhatsApp"},
      {0xe158, kAboutBlue, QColor(0xE3F2FD), "Email Us", appSupportEmail(), [this] { sendEmail(); }, "aboutEmail"},
      {0xe894, kAboutBlue, QColor(0xE3F2FD), "Website", ExternalLinks::webSiteHost,
       [this] { launchUrl(ExternalLinks::webSite); }, "aboutWebsite"},
  };
  for (const auto& c : contacts) {
    auto* item = new AboutTapRow(c.action, contact);
    item->setObjectName(QString::fromLatin1(c.name));
    auto* v = new QVBoxLayout(item);
    v->setAlignment(Qt::AlignHCenter);
    v->addWidget(iconCircle(c.icon, c.color, c.fill, 44, item), 0, Qt::AlignHCenter);
    auto* title = helpText(QString::fromLatin1(c.title), 13, true, t.textPrimary, item, false);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto* second = helpText(c.second, 11, false, t.textSecondary, item, false);
    second->setAlignment(Qt::AlignCenter);
    v->addWidget(second);
    // Equal stretch factors share the card's width evenly among the contacts, whatever the length
    // of their texts.
    contactRow->addWidget(item, 1);
  }
  cardLayout(contact)->addLayout(contactRow);
  col->addWidget(contact);

  section(QStringLiteral("Follow Us"));
  auto* follow = helpCard(content);
  auto* socialRow = new QHBoxLayout;
  struct Social {
    const char* label;
    QColor color;
    QString link;
    const char* name;
  };
  const Social socials[] = {
      {"f", QColor(0x1877F2), ExternalLinks::facebookPage, "aboutFacebook"},
      {"\u25CE", QColor(0xE1306C), ExternalLinks::instagramPage, "aboutInstagram"},
      {"\u27A4", QColor(0x229ED9), ExternalLinks::telegramChannel, "aboutTelegram"},
      {"\u260E", QColor(0x25D366), ExternalLinks::whatsAppChannel, "aboutWhatsAppSocial"},
      {"X", QColor(0x111111), ExternalLinks::xPage, "aboutX"},
  };
  for (const auto& s : socials) {
    auto* button = new QToolButton(follow);
    button->setObjectName(QString::fromLatin1(s.name));
    // Some labels lie outside Latin-1, so they are decoded as UTF-8; as Latin-1 the three bytes of
    // U+25CE would show up as three wrong characters.
    button->setText(QString::fromUtf8(s.label));
    button->setFixedSize(44, 44);
    QColor fill = s.color;
    // An alpha of 0.08 is about 20 of 255, or 14 in hex, so 1877F2 becomes "#141877f2". The
    // HexArgb format below is needed because plain name() drops the alpha and would give a solid
    // fill.
    fill.setAlphaF(0.08);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %1; "
                                         "border-radius: 22px; font-size: 18px; font-weight: 800; }")
                              .arg(s.color.name(), fill.name(QColor::HexArgb)));
    // A copy for the callback, which runs long after the local table has been destroyed.
    const QString link = s.link;
    connect(button, &QToolButton::clicked, this, [this, link] { launchUrl(link); });
    // One stretch before each button and one after the loop space them evenly: five buttons stand
    // between six equal gaps.
    socialRow->addStretch(1);
    socialRow->addWidget(button);
  }
  socialRow->addStretch(1);
  cardLayout(follow)->addLayout(socialRow);
  col->addWidget(follow);

  auto* utility = helpCard(content);
  struct Utility {
    char16_t icon;
    const char* title;
    QString link;
    const char* name;
  };
  const Utility utilities[] = {
      {0xe8f6, "What's New", ExternalLinks::storeListing, "aboutWhatsNew"},
      {0xe838, "Rate Us", ExternalLinks::storeListing, "aboutRateUs"},
      {0xe32a, "Privacy Policy", ExternalLinks::privacyPolicy, "aboutPrivacy"},
      {0xe873, "Terms & Conditions", ExternalLinks::termsAndConditions, "aboutTerms"},
  };
  for (const auto& u : utilities) {
    const QString link = u.link;
    auto* row = new AboutTapRow([this, link] { launchUrl(link); }, utility);
    row->setObjectName(QString::fromLatin1(u.name));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->addWidget(new IconLabel(u.icon, 20, kAboutBlue, row));
    h->addWidget(helpText(QString::fromLatin1(u.title), 14, false, t.textPrimary, row), 1);
    h->addWidget(new IconLabel(0xe5cc, 20, t.textSecondary, row));
    utility->layout()->addWidget(row);
  }
  col->addWidget(utility);

  auto* footer = new QLabel(content);
  footer->setTextFormat(Qt::RichText);
  footer->setAlignment(Qt::AlignCenter);
  // The three values go into a single arg call, which replaces all the markers in one pass; a
  // percent sign inside the inserted text is therefore not taken for a marker.
  footer->setText(QStringLiteral("<span style='color:%1'>%3 </span><b style='color:%2'>ZorviKavro</b>")
                      .arg(t.textSecondary.name(), kAboutBlue.name(), uiText("Made for Indian shops by")));
  col->addWidget(footer);
  // Takes up the spare height of a tall window, so the cards stay at the top instead of drifting
  // apart.
  col->addStretch(1);
}

void AboutScreen::showSnackbar(const QString& text) { showSnackBar(this, text, QColor(0x0D47A1)); }

// Tries an external application first and the platform's default way second; a refusal and an
// exception both lead to the second try. If both refuse, the person reads "Could not open link";
// if either one threw and none succeeded, "Error launching link".
void AboutScreen::launchUrl(const QString& address) {
  auto launcher = container_.read(linkLauncherProvider);
  const QUrl url(address);
  // Remembers the first attempt's exception, so that a plain refusal by the second is still
  // reported as an error.
  bool threw = false;
  try {
    if (launcher->open(url, LinkLaunchMode::externalApplication)) return;
  } catch (...) {
    threw = true;
  }
  try {
    if (launcher->open(url, LinkLaunchMode::platformDefault)) return;
    showSnackbar(threw ? QStringLiteral("Error launching link") : QStringLiteral("Could not open link"));
  } catch (...) {
    showSnackbar(QStringLiteral("Error launching link"));
  }
}

// Puts the address in the path and the subject in the query, so that QUrl takes care of encoding
// the spaces. openHelpLink answers a message only when there is something to tell, and no message
// means no snack bar.
void AboutScreen::sendEmail() {
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(appSupportEmail());
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), QStringLiteral("ZorviKavro Customer Support Query"));
  url.setQuery(query);
  if (auto message = openHelpLink(container_, url, false, QStringLiteral("Could not open email application"),
                                  QStringLiteral("Error launching email client"), false))
    showSnackbar(*message);
}

// Works like sendEmail, with the number as the path of a tel address and no query.
void AboutScreen::makePhoneCall() {
  QUrl url;
  url.setScheme(QStringLiteral("tel"));
  url.setPath(ExternalLinks::supportPhoneNumber);
  if (auto message = openHelpLink(container_, url, false, QStringLiteral("Could not open phone dialer"),
                                  QStringLiteral("Error launching phone dialer"), false))
    showSnackbar(*message);
}

}  // namespace zk
