// Small pieces the help screens share: plain English labels (these screens
// do not go through the copy table), cards, headers and link opening.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QUrl>

#include <functional>

#include "platform/state/provider_container.h"

class QVBoxLayout;

namespace zk {

namespace HelpIcons {
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t headset = 0xe310;
inline constexpr char16_t phone = 0xe0cd;
inline constexpr char16_t chat = 0xe0b7;
inline constexpr char16_t chatBubble = 0xe0ca;
inline constexpr char16_t schedule = 0xe8b5;
inline constexpr char16_t menuBook = 0xea19;
inline constexpr char16_t playCircle = 0xe1c4;
inline constexpr char16_t helpOutline = 0xe8fd;
inline constexpr char16_t article = 0xef42;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t forum = 0xe0bf;
inline constexpr char16_t expandMore = 0xe5cf;
inline constexpr char16_t expandLess = 0xe5ce;
inline constexpr char16_t inventory = 0xe179;
inline constexpr char16_t description = 0xe873;
inline constexpr char16_t wallet = 0xe850;
inline constexpr char16_t barChart = 0xe26b;
inline constexpr char16_t people = 0xe7fb;
inline constexpr char16_t mail = 0xe158;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t bookmark = 0xe866;
inline constexpr char16_t bookmarkBorder = 0xe867;
}  // namespace HelpIcons

// A plain label: size in pixels, bold or not, a colour, wrapping.
QLabel* helpText(const QString& text, int pixelSize, bool bold, const QColor& color, QWidget* parent,
                 bool wrap = true);

// A rounded card on the surface colour with a border; its layout is a QVBoxLayout.
QFrame* helpCard(QWidget* parent, const QColor& background = {}, int radius = 12);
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
