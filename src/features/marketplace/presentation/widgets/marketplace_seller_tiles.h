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
#include "core/widgets/material_icon_codes.h"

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
// A tinted line with an icon in the accent colour, named `objectName`.
QWidget* sellerBanner(const QString& text, char16_t icon, const QColor& accent, const QString& objectName,
                      QWidget* parent = nullptr);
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

// The Material icons by their names in the font, and the names these
// screens give some of them.
namespace SellerIcons {
using namespace MaterialIcons;
inline constexpr char16_t rupee = MaterialIcons::currencyRupee;
inline constexpr char16_t dollar = MaterialIcons::attachMoney;
inline constexpr char16_t numbered = MaterialIcons::formatListNumbered;
inline constexpr char16_t cancelSchedule = MaterialIcons::callMade;
inline constexpr char16_t truck = MaterialIcons::localShipping;
inline constexpr char16_t gift = MaterialIcons::cardGiftcard;
inline constexpr char16_t card = MaterialIcons::creditCard;
inline constexpr char16_t summary = MaterialIcons::viewList;
inline constexpr char16_t calendarClosed = MaterialIcons::eventAvailable;
inline constexpr char16_t sun = MaterialIcons::wbSunny;
inline constexpr char16_t moon = MaterialIcons::bedtime;
inline constexpr char16_t returnIcon = MaterialIcons::keyboardReturn;
inline constexpr char16_t tag = MaterialIcons::localOffer;
inline constexpr char16_t ticket = MaterialIcons::confirmationNum;
inline constexpr char16_t forward = MaterialIcons::arrowForward;
inline constexpr char16_t hourglass = MaterialIcons::hourglassEmpty;
inline constexpr char16_t shield = MaterialIcons::verifiedUser;
inline constexpr char16_t copy = MaterialIcons::contentCopy;
inline constexpr char16_t play = MaterialIcons::playArrow;
inline constexpr char16_t calendar = MaterialIcons::dateRange;
}  // namespace SellerIcons

}  // namespace zk
