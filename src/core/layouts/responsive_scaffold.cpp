#include "core/layouts/responsive_scaffold.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"

namespace zk {

namespace {

QVBoxLayout* column(QWidget* owner, QWidget* topBanner, std::optional<QColor> background) {
  if (background) {
    owner->setAttribute(Qt::WA_StyledBackground);
    owner->setStyleSheet(QStringLiteral("background:%1;").arg(background->name(QColor::HexArgb)));
  } else {
    setSurface(owner, "page");
  }
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (topBanner) layout->addWidget(topBanner);
  return layout;
}

// Holds its child at the top centre, as wide as the box but never wider than the limit.
class CenteredBox : public QWidget {
 public:
  CenteredBox(QWidget* child, int maxWidth, QWidget* parent) : QWidget(parent), child_(child), max_(maxWidth) {
    child_->setParent(this);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const int w = std::min(width(), max_);
    child_->setGeometry((width() - w) / 2, 0, w, height());
  }

 private:
  QWidget* child_;
  int max_;
};

}  // namespace

DesktopLayout::DesktopLayout(QWidget* child, QWidget* topBanner, int maxContentWidth, bool constrainContent,
                             std::optional<QColor> backgroundColor, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("desktopLayout"));
  QVBoxLayout* layout = column(this, topBanner, backgroundColor);
  if (constrainContent) {
    layout->addWidget(new CenteredBox(child, maxContentWidth, this), 1);
  } else {
    layout->addWidget(child, 1);
  }
}

MobileLayout::MobileLayout(QWidget* child, QWidget* topBanner, std::optional<QColor> backgroundColor,
                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("mobileLayout"));
  QVBoxLayout* layout = column(this, topBanner, backgroundColor);
  layout->addWidget(child, 1);
}

ResponsiveScaffold::ResponsiveScaffold(QWidget* body, ResponsiveScaffoldOptions options, QWidget* parent)
    : QWidget(parent), body_(body), options_(std::move(options)) {
  setObjectName(QStringLiteral("responsiveScaffold"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Bodies not shown stay hidden children until their layout is chosen.
  for (QWidget* w : {body_, options_.mobileBody, options_.tabletBody, options_.desktopBody}) {
    if (w) {
      w->setParent(this);
      w->hide();
    }
  }
  arrange(width() > 0 ? width() : 0);
}

ResponsiveScaffold::Form ResponsiveScaffold::formFor(int width, bool hasTabletBody) {
  if (width > 1024) return Form::desktop;
  if (width >= 600 && hasTabletBody) return Form::tablet;
  return Form::mobile;
}

QWidget* ResponsiveScaffold::bodyFor(Form form) const {
  switch (form) {
    case Form::desktop:
      return options_.desktopBody ? options_.desktopBody : body_;
    case Form::tablet:
      return options_.tabletBody;
    case Form::mobile:
      return options_.mobileBody ? options_.mobileBody : body_;
  }
  return body_;
}

QWidget* ResponsiveScaffold::currentBody() const { return bodyFor(form_); }

void ResponsiveScaffold::arrange(int width) {
  const Form form = formFor(width, options_.tabletBody != nullptr);
  if (arranged_ && form == form_) return;
  arranged_ = true;
  form_ = form;
  QWidget* body = bodyFor(form);
  // Keep every body out of the layout being dropped.
  for (QWidget* w : {body_, options_.mobileBody, options_.tabletBody, options_.desktopBody}) {
    if (w) {
      w->hide();
      w->setParent(this);
    }
  }
  if (layoutWidget_) {
    layout()->removeWidget(layoutWidget_);
    layoutWidget_->hide();
    layoutWidget_->deleteLater();
  }
  QWidget* banner = options_.topBanner ? options_.topBanner() : nullptr;
  if (form == Form::desktop) {
    layoutWidget_ = new DesktopLayout(body, banner, options_.maxContentWidth.value_or(1280),
                                      options_.constrainContent, options_.backgroundColor, this);
  } else {
    layoutWidget_ = new MobileLayout(body, banner, options_.backgroundColor, this);
  }
  body->show();
  layout()->addWidget(layoutWidget_);
}

void ResponsiveScaffold::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  arrange(e->size().width());
}

}  // namespace zk
