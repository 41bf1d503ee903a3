// A labelled form text field with an optional validator and keystroke formatters.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace zk {

class AppTextField : public QWidget {
  Q_OBJECT
 public:
  // Answers nothing for an acceptable value, or one message.
  using Validator = std::function<std::optional<QString>(const QString&)>;
  // Given the text before and after a keystroke, answers the text to keep.
  using InputFormatter = std::function<QString(const QString& before, const QString& after)>;

  AppTextField(const QString& label, const QString& hint = {}, Validator validator = {},
               bool enabled = true, int maxLines = 1, std::vector<InputFormatter> formatters = {},
               QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  // Runs the validator and shows its message under the field; true when acceptable.
  bool validate();
  std::optional<QString> errorText() const;
  void setFieldEnabled(bool enabled);
  // The editor: a QLineEdit for one line, a QPlainTextEdit otherwise.
  QLineEdit* lineEdit() const { return line_; }
  QPlainTextEdit* textEdit() const { return multi_; }

 Q_SIGNALS:
  void textChanged(const QString& text);

 private:
  void applyFormatters();
  void showError(const std::optional<QString>& message);

  QLabel* label_;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  QLabel* error_;
  Validator validator_;
  std::vector<InputFormatter> formatters_;
  QString lastText_;
  bool formatting_ = false;
  bool validatedOnce_ = false;
};

}  // namespace zk
