// The page layout of feature screens inside the shell: an optional top banner and the body
// (width-limited on a wide window when asked). The shell's no-internet strip stands above it,
// as above every page.
#pragma once

#include <QColor>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

class DesktopLayout : public QWidget {
  Q_OBJECT
 public:
  DesktopLayout(QWidget* child, QWidget* topBanner, int maxContentWidth, bool constrainContent,
                std::optional<QColor> backgroundColor, QWidget* parent = nullptr);
};

class MobileLayout : public QWidget {
  Q_OBJECT
 public:
  MobileLayout(QWidget* child, QWidget* topBanner, std::optional<QColor> backgroundColor,
               QWidget* parent = nullptr);
};

struct ResponsiveScaffoldOptions {
  QWidget* mobileBody = nullptr;
  QWidget* tabletBody = nullptr;
  QWidget* desktopBody = nullptr;
  // Built for each layout (the banner is shown in one layout at a time).
  std::function<QWidget*()> topBanner;
  std::optional<int> maxContentWidth;
  bool constrainContent = false;
  std::optional<QColor> backgroundColor;
};

class ResponsiveScaffold : public QWidget {
  Q_OBJECT
 public:
  enum class Form { desktop, tablet, mobile };

  ResponsiveScaffold(QWidget* body, ResponsiveScaffoldOptions options = {}, QWidget* parent = nullptr);

  // Which body a width shows: desktop above 1024, tablet from 600 to 1024 when there is one,
  // otherwise mobile.
  static Form formFor(int width, bool hasTabletBody);
  Form form() const { return form_; }
  // The body currently shown.
  QWidget* currentBody() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void arrange(int width);
  QWidget* bodyFor(Form form) const;

  QWidget* body_;
  ResponsiveScaffoldOptions options_;
  Form form_ = Form::mobile;
  bool arranged_ = false;
  QPointer<QWidget> layoutWidget_;
};

}  // namespace zk
