// The building blocks of the seller's marketplace screens: titled sections
// in cards, switch, text and drop-down rows with an icon badge, pills,
// notices and the offline banner. They only show what they are given and
// report every edit through their callbacks.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/utils/text_input_formatter.h"

class QLabel;
class QVBoxLayout;

namespace zk {

// A line edit whose every edit passes the given formatters (the previous
// text stays when they refuse it).
class SellerFormattedLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  SellerFormattedLineEdit(const QString& text, TextInputFormatterList formatters, QWidget* parent = nullptr);

 private:
  TextInputFormatterList formatters_;
  QString last_;
};

// Items side by side that continue on a new line when the width runs out.
class SellerWrapLayout : public QLayout {
 public:
  SellerWrapLayout(int horizontalGap, int verticalGap, QWidget* parent = nullptr);
  ~SellerWrapLayout() override;
  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool place) const;
  QList<QLayoutItem*> items_;
  int hGap_;
  int vGap_;
};

// A card of rows separated by inset dividers.
QFrame* sellerGroup(const QList<QWidget*>& rows, QWidget* parent = nullptr);
// A skeleton bar `percent` % as wide as the room it is given.
QWidget* sellerShimmerBar(int percent, int height, QWidget* parent = nullptr);
// A heading, an optional subtitle and the rows in a card.
QWidget* sellerSection(const QString& title, const std::optional<QString>& subtitle, const QList<QWidget*>& rows,
                       QWidget* parent = nullptr);
// An icon badge, a title over a subtitle, and a trailing control (may be null).
QWidget* sellerRow(char16_t icon, const QColor& accent, const QString& title, const QString& subtitle,
                   QWidget* trailing, QWidget* parent = nullptr);
QWidget* sellerSwitchTile(const QString& key, char16_t icon, const QColor& accent, const QString& title,
                          const QString& subtitle, bool value, bool enabled, std::function<void(bool)> onChanged,
                          QWidget* parent = nullptr);

struct SellerTextFieldLook {
  QString fieldKey;
  char16_t icon = 0;
  QColor accent;
  QString title;
  QString subtitle;
  QString text;
  bool enabled = true;
  std::function<void(const QString&)> onChanged;
  TextInputFormatterList formatters;
  QString prefix;
  QString suffix;
  QString hint;
  std::optional<QString> error;
  int maxLines = 1;
};
QWidget* sellerTextFieldTile(const SellerTextFieldLook& tileLook, QWidget* parent = nullptr);

struct SellerDropdownLook {
  QString fieldKey;
  char16_t icon = 0;
  QColor accent;
  QString title;
  QString subtitle;
  QString current;
  QStringList items;
  std::function<QString(const QString&)> label;
  bool enabled = true;
  std::function<void(const QString&)> onChanged;
  std::optional<QString> error;
};
QWidget* sellerDropdownTile(const SellerDropdownLook& tileLook, QWidget* parent = nullptr);

QLabel* sellerPill(const QString& label, const QColor& color, QWidget* parent = nullptr);
QWidget* sellerNoticeRow(char16_t icon, const QColor& accent, const QString& title, const QString& message,
                         QWidget* parent = nullptr);
QWidget* sellerOfflineBanner(const QString& text, QWidget* parent = nullptr);
QLabel* sellerLabel(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent = nullptr);

// The number a numeric field starts with: "0", a whole number without
// decimals, anything else with two.
QString sellerFormatNumber(double value);
// The trimmed text as a number for `apply` (empty is 0); text that is not a
// finite number, or has more than seven digits before the point, is ignored.
void sellerUpdateDouble(const QString& text, const std::function<void(double)>& apply);
void sellerUpdateInt(const QString& text, const std::function<void(std::int64_t)>& apply);
// Money fields: digits, one point, two decimals, at most seven digits before the point.
TextInputFormatterList sellerMoneyFormatters();

// A controller's message line changed: its error when that is new, else its
// new success; none when neither changed. Shown in a snack bar.
struct SellerNotice {
  QString text;
  bool isError = false;
};
std::optional<SellerNotice> sellerNewNotice(const std::optional<QString>& previousError,
                                            const std::optional<QString>& previousSuccess,
                                            const std::optional<QString>& error, const std::optional<QString>& success);
// Shows the notice; true when there was one.
bool showSellerNotice(QWidget* context, const std::optional<SellerNotice>& notice);

namespace SellerIcons {
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t shoppingBag = 0xf1cc;
inline constexpr char16_t inventory = 0xe179;
inline constexpr char16_t checklist = 0xe6b1;
inline constexpr char16_t chat = 0xe0b7;
inline constexpr char16_t phone = 0xe0cd;
inline constexpr char16_t place = 0xe55f;
inline constexpr char16_t schedule = 0xe8b5;
inline constexpr char16_t rupee = 0xeaf7;
inline constexpr char16_t dollar = 0xe227;
inline constexpr char16_t numbered = 0xe242;
inline constexpr char16_t cancelSchedule = 0xe0b2;
inline constexpr char16_t bolt = 0xea0b;
inline constexpr char16_t truck = 0xe558;
inline constexpr char16_t payments = 0xef63;
inline constexpr char16_t gift = 0xe8f6;
inline constexpr char16_t radar = 0xf04e;
inline constexpr char16_t percent = 0xeb58;
inline constexpr char16_t card = 0xe870;
inline constexpr char16_t note = 0xe06f;
inline constexpr char16_t receipt = 0xe8b0;
inline constexpr char16_t priceCheck = 0xf04b;
inline constexpr char16_t summary = 0xe8ef;
inline constexpr char16_t calendarClosed = 0xe614;
inline constexpr char16_t sun = 0xe430;
inline constexpr char16_t moon = 0xef44;
inline constexpr char16_t rule = 0xf1c2;
inline constexpr char16_t returnIcon = 0xe31b;
inline constexpr char16_t tag = 0xe54e;
inline constexpr char16_t ticket = 0xe638;
inline constexpr char16_t tune = 0xe429;
inline constexpr char16_t forward = 0xe5c8;
inline constexpr char16_t storefront = 0xea12;
inline constexpr char16_t hourglass = 0xe88b;
inline constexpr char16_t verified = 0xef76;
inline constexpr char16_t errorOutline = 0xe001;
inline constexpr char16_t shield = 0xe8e8;
inline constexpr char16_t send = 0xe163;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t wifiOff = 0xe648;
inline constexpr char16_t save = 0xe161;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t search = 0xe8b6;
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t cached = 0xe86a;
inline constexpr char16_t localOffer = 0xe54e;
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t copy = 0xe14d;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t pause = 0xe034;
inline constexpr char16_t play = 0xe037;
inline constexpr char16_t deleteIcon = 0xe872;
inline constexpr char16_t calendar = 0xe916;
inline constexpr char16_t people = 0xe7fb;
inline constexpr char16_t warning = 0xe002;
}  // namespace SellerIcons

}  // namespace zk
