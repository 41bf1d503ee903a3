// What the business settings editors (profile, payment, invoice, inventory)
// share: a frame that shows either a status view (loader, error) or the
// form, the page header, cards of rows, text helpers, the keystroke filter
// of a field, and the follower of the settings action controller that shows
// each new outcome once.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "core/utils/text_input_formatter.h"
#include "core/widgets/app_text_field.h"
#include "features/settings/domain/providers/settings_controller.h"
#include "platform/state/provider_container.h"

class QBoxLayout;
class QStackedLayout;
class QVBoxLayout;
class QScrollArea;

namespace zk {

class UnsavedChangesGuard;

// A label through the copy table (or as written), in the given size and colour.
QLabel* settingsText(const QString& english, int pixelSize, int weight, const QColor& color,
                     bool translate = true);
// A caption followed by a red " *", drawn as written.
QLabel* requiredCaption(const QString& caption);
// A field whose caption stands outside it: its own empty caption is hidden.
AppTextField* uncaptioned(AppTextField* field);
// The keystroke rule of a field from formatter lists.
AppTextField::InputFormatter fieldKeystrokes(TextInputFormatterList formatters);

// A small decoration around a header badge's icon: a four-pointed star or a
// dot, placed by its centre as a fraction of the badge's size.
struct BadgeSparkle {
  enum class Shape { star, dot };
  Shape shape;
  double x;
  double y;
  double size;
  QColor color;
};

// The round decorative badge of a page header: a raised surface with a soft
// shadow, the icon in the middle and its sparkles around it.
class SettingsHeaderBadge : public QWidget {
  Q_OBJECT
 public:
  SettingsHeaderBadge(char16_t icon, const QColor& tint, int size, std::vector<BadgeSparkle> sparkles,
                      QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  char16_t icon_;
  QColor tint_;
  std::vector<BadgeSparkle> sparkles_;
};

// A part whose layout follows the window's width: followWidth runs when it
// is shown, moved or resized.
class WindowWidthFollower : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  virtual void followWidth(int windowWidth) = 0;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
};

// Title over subtitle with a round badge at the right; the badge is left out
// while the window is narrower than 560.
class SettingsPageHeader : public WindowWidthFollower {
  Q_OBJECT
 public:
  SettingsPageHeader(const QString& title, const QString& subtitle, char16_t badgeIcon, const QColor& tint,
                     int badgeSize, std::vector<BadgeSparkle> sparkles = {}, QWidget* parent = nullptr);
  QWidget* badge() const { return badge_; }

 protected:
  void followWidth(int windowWidth) override;

 private:
  QWidget* badge_ = nullptr;
};

// The compact choice box of the settings rows (170 by 42): the chosen label
// on one line and a down arrow at the right.
class SettingsChoiceBox : public QComboBox {
  Q_OBJECT
 public:
  explicit SettingsChoiceBox(const QString& objectName, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A rounded card holding rows with thin indented dividers between them.
QFrame* settingsGroup(const QString& objectName, const std::vector<QWidget*>& rows);
// Icon badge, bold title over its subtitle, and the control at the right.
QWidget* settingsRow(char16_t icon, const QColor& tint, const QString& title, const QString& subtitle,
                     QWidget* control);
// A rounded card with an icon tile, a title and a subtitle over a divider,
// and the given content under it.
QFrame* settingsCard(const QString& objectName, char16_t icon, const QColor& iconColor, const QColor& tileColor,
                     const QString& title, const QString& subtitle, QWidget* content);

// The loading skeleton of an editor, laid out like its form: a header
// placeholder (title and subtitle bars, and a round badge from a window
// width of 560), then the blocks top to bottom, in the form's centred,
// scrolling column.
struct SettingsSkeletonBlock {
  enum class Kind {
    title,        // a section title bar `width` wide
    group,        // a card of `rows` row placeholders with indented dividers
    previewTile,  // a card with two text bars and a button bar
    bar,          // a full-width bar `height` high
  };
  Kind kind;
  int width = 0;
  int rows = 0;
  int height = 0;
};

struct SettingsSkeletonLayout {
  int maxWidth = 920;
  int titleWidth = 220;
  int subtitleWidth = 300;
  int badgeSize = 92;
  std::vector<SettingsSkeletonBlock> blocks;
};

// A row placeholder shows a 42 square, two text bars (160 by 15, 240 by 13)
// and a 170 by 42 control bar beside them; while the window is narrower than
// 520 the control bar is 150 wide and stands under the text bars.
class SettingsLoadingSkeleton : public WindowWidthFollower {
  Q_OBJECT
 public:
  explicit SettingsLoadingSkeleton(const SettingsSkeletonLayout& layout, QWidget* parent = nullptr);
  bool isNarrow() const { return narrow_; }

 protected:
  void followWidth(int windowWidth) override;

 private:
  struct Row {
    QBoxLayout* line;
    QWidget* wideControl;
    QWidget* narrowControl;
  };
  QWidget* rowPlaceholder();
  QWidget* badge_ = nullptr;
  std::vector<Row> rows_;
  bool narrow_ = false;
};

// The frame of one editor: the back scope with "/settings", and a stack that
// shows a status view or the guarded form. Builds a scrolling, centred
// column of the given maximum width.
class BusinessSettingsFrame : public QWidget {
  Q_OBJECT
 public:
  BusinessSettingsFrame(const QString& objectName, QWidget* parent = nullptr);

  // A scrolling page whose column is at most maxWidth wide; the column's
  // layout is returned through column.
  static QScrollArea* scrollingColumn(const QString& objectName, int maxWidth, QVBoxLayout** column);
  void showStatus(QWidget* view);
  void showLoader(const QString& message);
  void showError(const QString& message);
  // The guard around the form, created with it on first use; leaving runs the
  // settings back handler.
  void showForm(QWidget* form);
  UnsavedChangesGuard* guard() const { return guard_; }
  bool showsForm() const { return guard_ && !status_; }

 private:
  QStackedLayout* stack_;
  QWidget* status_ = nullptr;
  UnsavedChangesGuard* guard_ = nullptr;
};

// Follows the settings action controller: on each new success message runs
// onSuccess and shows the message; on each new failure shows its message.
// Then runs afterEach (enabled states).
class SettingsActionFollower {
 public:
  SettingsActionFollower(ProviderContainer& container, QWidget* screen, std::function<void()> onSuccess,
                         std::function<void()> afterEach);
  std::shared_ptr<SettingsController> controller() const { return controller_; }
  bool isBusy() const { return controller_->state().isBusy; }

 private:
  std::shared_ptr<SettingsController> controller_;
  SettingsActionState last_;
};

// Invalidates every provider that holds a copy of the business profile.
void refreshBusinessProfileCopies(ProviderContainer& container, bool includeActiveContext);

// Green and red floating snack bars of the editors.
void showSettingsSuccess(QWidget* screen, const QString& message);
void showSettingsFailure(QWidget* screen, const QString& message);

}  // namespace zk
