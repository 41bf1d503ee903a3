// A choice field of the forms: a 48 px box that opens its list (at most
// 250 px high, scrolling beyond) in a floating card under itself, with a lock
// in place of the arrow while disabled. No search and no keyboard
// navigation: a choice is made by clicking a row. Validated only when the
// form asks for it, also while disabled.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace zk {

struct CustomDropdownItem {
  QString value;
  QString label;
  char16_t icon = 0;
  std::optional<QColor> color;  // the tile's accent; the theme's primary when absent
};

class DropdownField;
class DropdownListCard;

class CustomDropdownField : public QWidget {
  Q_OBJECT
 public:
  using Validator = std::function<std::optional<QString>(const std::optional<QString>&)>;

  struct Options {
    std::vector<CustomDropdownItem> items;
    QString label;
    QString hint;
    std::optional<QString> value;
    std::function<void(const QString&)> onChanged;
    Validator validator;
    char16_t prefixIcon = 0;
    QWidget* customPrefix = nullptr;  // taken over by the field
    std::optional<QColor> iconColor;
    bool isRequired = false;
    // The settings forms' caption: every non-empty label gets the red
    // asterisk, is drawn as written (not through the copy table) and takes
    // the accent colour while enabled; the open list follows the page when
    // it scrolls instead of closing.
    bool markEveryLabel = false;
    bool enabled = true;
  };

  explicit CustomDropdownField(Options options, QWidget* parent = nullptr);
  ~CustomDropdownField() override;

  std::optional<QString> value() const { return value_; }
  // A value changed by the screen shows at once (no change handler runs).
  void setValue(const std::optional<QString>& value);
  void setItems(std::vector<CustomDropdownItem> items);
  // Without a handler a choice still shows but is passed on to nobody.
  void setOnChanged(std::function<void(const QString&)> onChanged);
  void setFieldEnabled(bool enabled);
  bool isFieldEnabled() const { return options_.enabled; }
  const std::vector<CustomDropdownItem>& items() const { return options_.items; }
  // The selected item's label, or the hint when nothing matches.
  QString shownText() const;
  bool showsHint() const;

  // Runs the validator and shows its message; true when acceptable.
  bool validate();
  std::optional<QString> errorText() const { return error_; }

  bool isOpen() const { return open_; }
  void toggleDropdown();
  void openDropdown();
  void closeDropdown();
  // What a click on a row does.
  void chooseItem(const QString& value);
  QWidget* listCard() const { return card_.data(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshField();
  void placeCard();

  Options options_;
  std::optional<QString> value_;
  std::optional<QString> error_;
  bool open_ = false;
  QLabel* label_ = nullptr;
  DropdownField* field_ = nullptr;
  QWidget* errorRow_ = nullptr;
  QLabel* errorText_ = nullptr;
  QPointer<QWidget> card_;
};

}  // namespace zk
