// The small pieces the customer and khata screens share: icons, labels,
// avatars, badges, total cards, underlined tabs, the search bar and the
// option sheet.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QScrollArea>

#include "core/widgets/customer_display.h"
#include "core/widgets/material_icon_codes.h"

namespace zk {

class ListScreenBody;
class NetworkImageCache;
class StoredImage;

// The Material icons by their names in the font, and the names these
// screens give some of them.
namespace CustomerIcons {
using namespace MaterialIcons;
inline constexpr char16_t wallet = MaterialIcons::accountBalanceWallet;
inline constexpr char16_t radioUnchecked = MaterialIcons::radioButtonUnchecked;
}  // namespace CustomerIcons

// A label in the application's font with its own size, weight and colour.
QLabel* makeCustomerLabel(const QString& text, int pixelSize, int weight, const QColor& color,
                          QWidget* parent = nullptr);
// A rounded card on the surface colour with a thin border.
QFrame* makeCustomerCard(QWidget* parent = nullptr, int radius = 12);
// A small Material icon as a label.
QLabel* makeIconLabel(char16_t icon, int pixelSize, const QColor& color, QWidget* parent = nullptr);
// Upper-case section captions ("ACCOUNT SUMMARY").
QLabel* makeSectionCaption(const QString& english, QWidget* parent = nullptr);

// A round avatar: a picture when it has a link, otherwise initials on a colour pair.
class CustomerAvatar : public QWidget {
  Q_OBJECT
 public:
  CustomerAvatar(int radius, std::shared_ptr<NetworkImageCache> images, QWidget* parent = nullptr);
  void setInitials(const QString& text, const ColorPair& colors);
  // A blank link shows the initials.
  void setImage(const QString& link);
  QString initials() const { return text_; }
  bool showsImage() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int radius_;
  QString text_;
  ColorPair colors_;
  StoredImage* image_;
};

// A card that runs an action when it is clicked.
class ClickableCard : public QFrame {
  Q_OBJECT
 public:
  explicit ClickableCard(std::function<void()> onClick, QWidget* parent = nullptr);
  void click() const {
    if (onClick_) onClick_();
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onClick_;
};

// A rounded text badge.
class StatusBadge : public QLabel {
  Q_OBJECT
 public:
  StatusBadge(const QString& text, const QColor& foreground, const QColor& background, QWidget* parent = nullptr,
              int pixelSize = 11);
  void setColors(const QColor& foreground, const QColor& background);

 private:
  int pixelSize_;
};

// A figure card of the totals rows: an optional icon on a circle, a label, the
// figure (shrunk to fit, its full value as tooltip) and a line under it.
class StatCard : public QFrame {
  Q_OBJECT
 public:
  struct Look {
    std::optional<char16_t> icon;
    QColor iconColor;
    QColor circleColor;
    QColor figureColor;
    QColor background;
  };
  StatCard(int width, const QString& label, const Look& look, QWidget* parent = nullptr);
  void setFigure(const QString& figure, const QString& tooltip, const QString& line);
  void setFigureColor(const QColor& color);
  void setBackground(const QColor& color);
  QLabel* captionLabel() const { return caption_; }
  QLabel* figureLabel() const { return figure_; }
  QLabel* lineLabel() const { return line_; }
  QColor background() const { return background_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void fitFigure();
  QLabel* caption_;
  QLabel* figure_;
  QLabel* line_;
  QColor background_;
};

// Gives every caption of a row of cards the height of the tallest, so a label that takes two
// lines in a narrow card leaves the figures of the row on one line.
void alignStatCardCaptions(const std::vector<StatCard*>& cards);

// Tabs drawn as text with a blue underline under the chosen one.
class UnderlineTabs : public QWidget {
  Q_OBJECT
 public:
  // label (as shown), value
  using Tab = std::pair<QString, QString>;
  UnderlineTabs(bool equalWidths, QWidget* parent = nullptr);
  void setTabs(const std::vector<Tab>& tabs);
  void setSelected(const QString& value);
  QString selected() const { return selected_; }
  QPushButton* tabButton(const QString& value) const;

 Q_SIGNALS:
  void tabChosen(const QString& value);

 private:
  void restyle();
  bool equal_;
  QString selected_;
  std::vector<std::pair<QString, QPushButton*>> buttons_;
};

// The search field with its clear icon, the summary toggle and the sort button.
class CustomerSearchBar : public QWidget {
  Q_OBJECT
 public:
  explicit CustomerSearchBar(QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }
  QToolButton* summaryToggle() const { return summary_; }
  QToolButton* sortButton() const { return sort_; }
  void setSummaryShown(bool shown);

 Q_SIGNALS:
  void searchChanged(const QString& text);
  void summaryToggled();
  void sortClicked();

 private:
  QLineEdit* field_;
  QToolButton* clear_;
  QToolButton* summary_;
  QToolButton* sort_;
};

// One option of a bottom sheet.
struct SheetOption {
  char16_t icon = 0;
  QString label;  // English
  bool selected = false;
};
// A bottom sheet with rounded top corners, a title and options; the chosen
// option's index, or -1 when it is closed without a choice.
QCoro::Task<int> showCustomerOptionSheet(QWidget* context, QString title, std::vector<SheetOption> options);

struct CustomerStats;

// The four totals of the customer list and the khata dashboard, in a row that
// scrolls sideways and fades in and out.
class CustomerTotalsRow : public QScrollArea {
  Q_OBJECT
 public:
  explicit CustomerTotalsRow(QWidget* parent = nullptr);
  void setStats(const CustomerStats& stats);
  // Fades in or out over 300 ms.
  void setShown(bool shown);
  bool isShown() const { return shown_; }
  StatCard* card(int index) const { return cards_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<StatCard*> cards_;
  bool shown_ = false;
};

// A scrolling page that can be pulled down to refresh: a wheel turn (or a
// drag) past the top, or F5.
class PullToRefreshArea : public QScrollArea {
  Q_OBJECT
 public:
  explicit PullToRefreshArea(QWidget* parent = nullptr);
  void setRefreshing(bool refreshing);
  bool isRefreshing() const { return refreshing_; }

 Q_SIGNALS:
  void refreshRequested();

 protected:
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void pulled(int distance);
  QWidget* indicator_;
  int pull_ = 0;
  int pressY_ = -1;
  bool refreshing_ = false;
};

// Takes a widget out of its window at once and deletes it later, so that a
// view being rebuilt never finds its old parts.
void discardWidget(QWidget* widget);

// How an account row of the customer list and the khata dashboard looks; the
// row itself is the same on both: avatar, name, phone, the status amount over
// its badge, and a chevron.
struct CustomerRowLook {
  QString objectNamePrefix;  // followed by the customer id
  QString nameObjectName;    // empty: none
  int nameMinimumWidth = 0;
  QString amountObjectName;
  int avatarRadius = 22;
  const std::vector<ColorPair>* palette = nullptr;
  QMargins margins;
  bool showsAddress = false;  // a location line under the phone when the address is not blank
  ColorPair (*statusColors)(CustomerDisplay::RowStatus) = nullptr;  // foreground on background
};
// The body of the customer list and the khata dashboard: a spinner while the
// list loads, the empty message under its icon when no account is left after
// the tab and the search, else one row for each account in order.
struct CustomerListLook {
  CustomerRowLook row;
  char16_t emptyIcon = 0;
  const char* emptyText = "";    // English, with a blank search
  const char* noMatchText = "";  // English, followed by the search text in quotes
  QString emptyObjectName;
  bool emptyWraps = false;
};
void showCustomerAccounts(ListScreenBody* body, const CustomerListLook& look, bool loading,
                          const std::vector<Customer>& accounts, const QString& searchText,
                          const std::shared_ptr<NetworkImageCache>& images,
                          const std::function<void(const QString& customerId)>& onOpen);

// The search bar's summary toggle shows and hides the totals, and its icon follows.
void connectSummaryToggle(CustomerSearchBar* search, CustomerTotalsRow* totals);

// The circular progress used while a list loads.
QWidget* makeCustomerSpinner(QWidget* parent = nullptr, int size = 32);

}  // namespace zk
