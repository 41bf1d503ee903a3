// Small pieces the help screens share: plain English labels (these screens
// do not go through the copy table), cards, headers and link opening.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

#include "platform/state/provider_container.h"

class QVBoxLayout;
class QLayout;
class QMouseEvent;

namespace zk {
class ModalOverlay;
}

namespace zk {

// A frame that runs an action when clicked anywhere on it.
class HelpTapFrame : public QFrame {
 public:
  HelpTapFrame(std::function<void()> onTap, QWidget* parent);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onTap_;
};

// Removes and deletes (later) everything a layout holds.
void clearHelpLayout(QLayout* layout);

// The scrolling page of a help screen: a centred column at most `maxWidth`
// wide on the background colour. Sections go into `column`.
struct HelpPage {
  QWidget* content = nullptr;
  QVBoxLayout* column = nullptr;
};
HelpPage makeHelpPage(QWidget* screen, int maxWidth);

// A search box: a search icon, the line edit (objectName "searchField") and a
// clear button ("clearSearchButton") that shows while the trimmed text is not
// empty. `onChange` gets the trimmed text on every change.
QWidget* helpSearchField(const QString& hint, std::function<void(const QString&)> onChange, QWidget* parent);

// "Sort by: <current>" opening a menu of `options` with the current one
// checked; choosing one calls `onChoose` with it.
QWidget* helpSortControl(const QStringList& options, const QString& current,
                         std::function<void(const QString&)> onChoose, QWidget* parent);

// One row of a contact-support sheet.
struct HelpSupportChannel {
  QString title;
  QString subtitle;
  char16_t icon;
  QColor color;
  QString notice;  // shown once the sheet has closed
};
// A bottom sheet with a heading, a text and the channel tiles; a tile closes
// the sheet and shows its notice. Nothing is opened.
void showHelpContactSheet(QWidget* screen, const QString& heading, const QString& text,
                          const std::vector<HelpSupportChannel>& channels);

// The "Still need help?" card at the end of a help sub-screen: the headset, the
// heading over `message`, and the "Contact Support" button (blue with a chat
// icon when `filled`, else outlined) that runs `onContact`.
QFrame* helpStillNeedHelpCard(const QString& message, bool filled, std::function<void()> onContact, QWidget* parent);

// The title row of a help sub-screen: the route back arrow (back goes to
// `fallback`), the title over its subtitle, and `trailing` at the right.
QWidget* helpTitleRow(const QString& title, const QString& subtitle, const QString& fallback, QWidget* parent,
                      QWidget* trailing = nullptr);

// A section heading with an optional link at its right (objectName `linkName`).
QWidget* helpSectionHeader(const QString& title, const QString& linkText, const QString& linkName,
                           std::function<void()> onLink, QWidget* parent);

// A category card of a horizontal strip: the icon in a tinted circle, the
// label and its count line; filled with the tint and bordered in the accent
// while selected.
struct HelpCategoryLook {
  QString label;
  QString countText;
  char16_t icon;
  QColor accent;
  QColor tint;
};
QWidget* helpCategoryCard(const HelpCategoryLook& look, bool selected, int width, std::function<void()> onTap,
                          QWidget* parent);

// A row that scrolls sideways holding `cards`.
QWidget* helpHorizontalStrip(const std::vector<QWidget*>& cards, int height, QWidget* parent);

// A bottom sheet taking `heightFraction` of the window: a drag handle, then
// what the caller puts in `column`.
struct HelpSheet {
  ModalOverlay* overlay = nullptr;
  QFrame* surface = nullptr;
  QVBoxLayout* column = nullptr;
};
HelpSheet openHelpSheet(QWidget* screen, double heightFraction, const QString& objectName);

// An outlined answer button ("Yes"/"No") highlighted in `accent` while `on`.
QWidget* helpVoteButton(const QString& text, char16_t icon, bool on, const QColor& accent, const QColor& fill,
                        std::function<void()> onTap, QWidget* parent);

// A fixed figure of a hero card: the icon beside a bold value over a label.
QWidget* helpHeroStat(char16_t icon, const QColor& color, const QString& value, const QString& label, QWidget* parent);

// The hero card of the FAQs, the user guide and the knowledge base: a heading
// over a line of text and three fixed figures, beside an art label (at the
// left when `artFirst`, else at the right).
struct HelpHeroLook {
  QColor background;
  QString heading;  // English
  int headingMaximumWidth = 0;  // 0: none
  QString text;  // English
  struct Figure {
    char16_t icon;
    QColor color;
    QString value;
    QString label;
  };
  std::vector<Figure> figures;
  QSize artSize;
  char16_t artIcon = 0;
  int artIconSize = 60;
  QColor artColor;
  QString artStyle;  // empty: none
  bool artFirst = false;
};
QFrame* helpHeroCard(const HelpHeroLook& look, QWidget* parent);

// A one-pixel divider line added to `layout`.
void addHelpDivider(QVBoxLayout* layout, QWidget* parent);

// The centred "show more / show less" row of a list card: `text` in the
// link colour with an arrow; its label is named `name` + "Text".
QWidget* helpToggleRow(const QString& text, bool expanded, const QString& name, std::function<void()> onTap,
                       QWidget* parent);

// A floating notice for the help screens.
void showHelpNotice(QWidget* screen, const QString& message);

// A plain label in the active language: size in pixels, bold or not, a colour, wrapping.
QLabel* helpText(const QString& text, int pixelSize, bool bold, const QColor& color, QWidget* parent,
                 bool wrap = true);

// A rounded card on the surface colour with a border; its layout is a QVBoxLayout.
QFrame* helpCard(QWidget* parent, const QColor& background = {}, int radius = 12);
// The fill a card takes: the surface colour by default; a light tint gives
// way to the muted surface under the dark theme.
QColor helpCardFill(const QColor& background);
QVBoxLayout* cardLayout(QFrame* card);

// The back row: an arrow button and "Back".
QWidget* helpBackRow(QWidget* parent, std::function<void()> onBack);

// The title and its subtitle.
QWidget* helpHeader(const QString& title, const QString& subtitle, QWidget* parent);

// Opens a link through the link launcher and answers the message to show:
// none when it opened, `notOpened` when the launcher answered no, `failed`
// (followed by the error's text when `appendError`) when it threw. `inTurn`
// first asks for an external application, then the platform default.
std::optional<QString> openHelpLink(ProviderContainer& container, const QUrl& url, bool inTurn,
                                    const QString& notOpened, const QString& failed, bool appendError = true);

}  // namespace zk

namespace zk {

// "Just now", "5 mins ago", "2 hours ago", "13 months ago".
QString formatTimeAgo(const QDateTime& createdAt, const QDateTime& now);

struct TicketStatusColors {
  QColor text;
  QColor background;
};
// Green for "resolved", blue for "in progress", amber for everything else (any letter case).
TicketStatusColors ticketStatusColors(const QString& status);

}  // namespace zk
