/*
 * Builds the business settings pages: the header with its painted badge, the grouped rows and
 * cards, the loading skeleton, and the frame that switches between loader, error and form.
 * BusinessSettingsFrame keeps one form behind an UnsavedChangesGuard and swaps short-lived status
 * views in front of it, while SettingsActionFollower turns changes of the settings controller's
 * state into snack bars. Header and skeleton share WindowWidthFollower, which passes them the
 * width of the whole window so that both drop the badge at the same point. Most builders return
 * widgets without a parent, which the caller has to put into a layout or otherwise own.
 */
#include "features/settings/presentation/widgets/business_settings_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/navigation/back_press.h"
#include "core/providers/account_session_providers.h"
#include "core/providers/navigation_business_profile_provider.h"
#include "core/theme/app_theme_extension.h"
#include "core/theme/theme_controller.h"
#include "core/widgets/app_empty_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/loading_shimmer.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/ui_text.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "features/billing/domain/providers/billing_repository_providers.h"
#include "features/settings/domain/providers/settings_provider.h"

namespace zk {

// This overload takes the weight before the colour and has no parent, unlike the one in
// account_settings_widgets. With translate false the text is shown exactly as given, which suits
// names and other data.
QLabel* settingsText(const QString& english, int pixelSize, int weight, const QColor& color, bool translate) {
  auto* label = new QLabel(translate ? uiText(english) : english);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color:%1; font-size:%2px; font-weight:%3; background:transparent;")
                           .arg(color.name())
                           .arg(pixelSize)
                           .arg(weight));
  return label;
}

QLabel* requiredCaption(const QString& caption) {
  // The caption is escaped because the label renders rich text: "Terms & Fees" becomes "Terms
  // &amp; Fees" in the source and reads normally on screen. Only the asterisk is real markup.
  auto* label = new QLabel(caption.toHtmlEscaped() +
                           QStringLiteral("<span style=\"color:#D32F2F; font-weight:700\"> *</span>"));
  label->setTextFormat(Qt::RichText);
  label->setStyleSheet(QStringLiteral("color:%1; font-size:13px; font-weight:600; background:transparent;")
                           .arg(appThemeTokens().textPrimary.name()));
  return label;
}

AppTextField* uncaptioned(AppTextField* field) {
  // The caption is found by its object name among the field's children; a field without such a
  // label is returned unchanged.
  if (auto* caption = field->findChild<QLabel*>(QStringLiteral("fieldLabel"))) caption->hide();
  return field;
}

AppTextField::InputFormatter fieldKeystrokes(TextInputFormatterList formatters) {
  // The returned function owns its formatters, so it can outlive the caller's list. Both values
  // are given a cursor at the end and only the text is handed back, so a formatter cannot learn or
  // set the real cursor position here.
  return [formatters = std::move(formatters)](const QString& before, const QString& after) {
    return applyTextInputFormatters(formatters, TextEditingValue::withCursorAtEnd(before),
                                    TextEditingValue::withCursorAtEnd(after))
        .text;
  };
}

SettingsHeaderBadge::SettingsHeaderBadge(char16_t icon, const QColor& tint, int size,
                                         std::vector<BadgeSparkle> sparkles, QWidget* parent)
    : QWidget(parent), icon_(icon), tint_(tint), sparkles_(std::move(sparkles)) {
  setObjectName(QStringLiteral("settingsPageBadge"));
  setFixedSize(size, size);
  setAttribute(Qt::WA_TranslucentBackground);
}

void SettingsHeaderBadge::paintEvent(QPaintEvent*) {
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double size = width();
  // The surface sits inside a margin that leaves room for its shadow.
  const double inset = size * 0.1;
  // The badge scales with its widget: at a size of 100 the margin is 10, the disc 80 across, the
  // tinted circle inside it 64 and the icon 40.
  const QRectF disc(inset, inset, size - 2 * inset, size - 2 * inset);
  p.setPen(Qt::NoPen);
  // Three ellipses stand in for a blurred shadow, the widest and faintest first. Step 3 grows the
  // disc by 3 on each side at a sixth of the shadow's alpha, step 1 by 1 at half of it, and each
  // is moved down by 2.
  for (int i = 3; i >= 1; --i) {
    QColor shadow = t.shadow;
    shadow.setAlphaF(std::min(1.0, shadow.alphaF() * 0.5 / i));
    p.setBrush(shadow);
    p.drawEllipse(disc.adjusted(-i, -i + 2, i, i + 2));
  }
  p.setBrush(t.surface);
  p.drawEllipse(disc);
  p.setBrush(withOpacity(tint_, appColorScheme().isDark() ? 0.22 : 0.10));
  p.drawEllipse(disc.adjusted(size * 0.08, size * 0.08, -size * 0.08, -size * 0.08));
  const int iconSize = static_cast<int>(size * 0.4);
  // A deep tint would sink into a dark surface.
  const QPixmap icon = materialIconPixmap(icon_, iconSize, appColorScheme().isDark() ? tint_.lighter(180) : tint_);
  p.drawPixmap(QPointF((size - iconSize) / 2, (size - iconSize) / 2), icon);
  for (const BadgeSparkle& sparkle : sparkles_) {
    // A sparkle's x and y are fractions of the badge, while its size is a diameter in pixels: x
    // 0.5 on a badge of 100 lies at 50, and a size of 8 gives a radius of 4.
    const QPointF centre(sparkle.x * size, sparkle.y * size);
    const double r = sparkle.size / 2;
    p.setBrush(sparkle.color);
    if (sparkle.shape == BadgeSparkle::Shape::dot) {
      p.drawEllipse(centre, r, r);
      continue;
    }
    // Four points joined through a waist a quarter of the radius wide.
    QPainterPath star;
    const double w = r * 0.28;
    // The outline runs clockwise from the top, with tips at the full radius and waist points at
    // 0.28 of it on both axes: for a radius of 10, the point after the top tip is 2.8 right of and
    // 2.8 above the centre.
    star.moveTo(centre + QPointF(0, -r));
    star.lineTo(centre + QPointF(w, -w));
    star.lineTo(centre + QPointF(r, 0));
    star.lineTo(centre + QPointF(w, w));
    star.lineTo(centre + QPointF(0, r));
    star.lineTo(centre + QPointF(-w, w));
    star.lineTo(centre + QPointF(-r, 0));
    star.lineTo(centre + QPointF(-w, -w));
    star.closeSubpath();
    p.drawPath(star);
  }
}

SettingsPageHeader::SettingsPageHeader(const QString& title, const QString& subtitle, char16_t badgeIcon,
                                       const QColor& tint, int badgeSize, std::vector<BadgeSparkle> sparkles,
                                       QWidget* parent)
    : WindowWidthFollower(parent) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  QLabel* titleLabel = settingsText(title, 28, 800, t.textPrimary);
  titleLabel->setObjectName(QStringLiteral("settingsPageTitle"));
  texts->addWidget(titleLabel);
  texts->addWidget(settingsText(subtitle, 14, 500, t.textSecondary));
  row->addLayout(texts, 1);
  // The badge is created without a parent and adopted by the row's layout in the next line. The
  // pointer is kept only so that followWidth can show or hide it.
  badge_ = new SettingsHeaderBadge(badgeIcon, tint, badgeSize, std::move(sparkles));
  row->addWidget(badge_, 0, Qt::AlignVCenter);
}

void WindowWidthFollower::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The window's width is passed on, not this widget's, so a side panel or page margin does not
  // shift the breakpoints.
  followWidth(window() ? window()->width() : width());
}

bool WindowWidthFollower::event(QEvent* event) {
  // A resize event alone is not enough: a widget can be shown or moved into another window without
  // changing its own size, and the window width it has to follow may differ by then.
  if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
    followWidth(window() ? window()->width() : width());
  return QWidget::event(event);
}

void SettingsPageHeader::followWidth(int windowWidth) {
  // The limit is inclusive: at 560 the badge shows, at 559 the texts get its room.
  if (badge_) badge_->setVisible(windowWidth >= 560);
}

SettingsChoiceBox::SettingsChoiceBox(const QString& objectName, QWidget* parent) : QComboBox(parent) {
  setObjectName(objectName);
  // The loading skeleton's wide control placeholder is also 170 by 42; change both together, or
  // the rows shift when the form replaces the skeleton.
  setFixedSize(170, 42);
}

void SettingsChoiceBox::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  const AppThemeExtension t = appThemeTokens();
  QPainter p(this);
  const QColor color = isEnabled() ? t.textSecondary : withOpacity(t.textSecondary, 0.6);
  const QPixmap arrow = materialIconPixmap(0xe5cf, 20, color);  // expand_more
  // The arrow is painted over the finished combo box. In a box of 170 by 42 it starts at x 142 and
  // y 11, which leaves 8 pixels to the right of the 20-pixel icon.
  p.drawPixmap(QPointF(width() - 28, (height() - 20) / 2.0), arrow);
}

QFrame* settingsGroup(const QString& objectName, const std::vector<QWidget*>& rows) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame;
  card->setObjectName(objectName);
  // The id selector confines the border to the card, as the dividers and some rows may be QFrames
  // too. The object name has to be valid in a style sheet.
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3; border-radius:16px; }")
                          .arg(objectName, t.surface.name(), t.border.name()));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      auto* divider = new QFrame;
      divider->setFixedHeight(1);
      divider->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(t.divider.name()));
      // The divider sits in a layout of its own because the card has no side margins. The 16
      // pixels match the side margins of settingsRow, so the line begins where the badge does.
      auto* indent = new QHBoxLayout;
      indent->setContentsMargins(16, 0, 16, 0);
      indent->addWidget(divider);
      column->addLayout(indent);
    }
    column->addWidget(rows[i]);
  }
  return card;
}

QWidget* settingsRow(char16_t icon, const QColor& tint, const QString& title, const QString& subtitle,
                     QWidget* control) {
  const AppThemeExtension t = appThemeTokens();
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 12, 16, 12);
  line->setSpacing(12);
  auto* badge = new QLabel;
  badge->setFixedSize(42, 42);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(materialIconPixmap(icon, 22, tint));
  badge->setStyleSheet(
      QStringLiteral("background:%1; border-radius:12px;").arg(withOpacity(tint, 0.12).name(QColor::HexArgb)));
  line->addWidget(badge, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(settingsText(title, 14, 700, t.textPrimary));
  texts->addWidget(settingsText(subtitle, 12, 500, t.textSecondary));
  line->addLayout(texts, 1);
  // The layout makes the control a child of the row, so the control goes when the row does. The
  // texts take the spare width and the control keeps to the right, centred, while the badge stays
  // at the top beside a wrapped subtitle.
  line->addWidget(control, 0, Qt::AlignVCenter);
  return row;
}

QFrame* settingsCard(const QString& objectName, char16_t icon, const QColor& iconColor, const QColor& tileColor,
                     const QString& title, const QString& subtitle, QWidget* content) {
  const AppThemeExtension t = appThemeTokens();
  auto* card = new QFrame;
  card->setObjectName(objectName);
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; border:1px solid %3; border-radius:16px; }")
                          .arg(objectName, t.surface.name(), t.border.name()));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(20, 18, 20, 20);
  column->setSpacing(14);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(12);
  auto* tile = new QLabel;
  tile->setFixedSize(44, 44);
  tile->setAlignment(Qt::AlignCenter);
  tile->setPixmap(materialIconPixmap(icon, 22, iconColor));
  // The light tiles glare on a dark card: a tint of the icon's colour there.
  const QColor tileFill = appColorScheme().isDark() ? withOpacity(iconColor, 0.2) : tileColor;
  tile->setStyleSheet(QStringLiteral("background:%1; border-radius:12px;").arg(tileFill.name(QColor::HexArgb)));
  heading->addWidget(tile, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(settingsText(title, 16, 700, t.textPrimary));
  if (!subtitle.isEmpty()) texts->addWidget(settingsText(subtitle, 12, 500, t.textSecondary));
  heading->addLayout(texts, 1);
  column->addLayout(heading);
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background:%1; border:none;").arg(t.divider.name()));
  column->addWidget(divider);
  // The card takes over the content widget through its layout. In the dark theme the caller's
  // tileColor is not used at all, so it needs to suit light cards only.
  column->addWidget(content);
  return card;
}

SettingsLoadingSkeleton::SettingsLoadingSkeleton(const SettingsSkeletonLayout& layout, QWidget* parent)
    : WindowWidthFollower(parent) {
  setObjectName(QStringLiteral("settingsLoadingSkeleton"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* column = nullptr;
  // scrollingColumn fills in the column pointer, so nothing may be added to the column before this
  // call.
  outer->addWidget(BusinessSettingsFrame::scrollingColumn(QStringLiteral("settingsSkeletonPage"), layout.maxWidth,
                                                          &column));
  column->setSpacing(14);

  auto* header = new QWidget;
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->setSpacing(16);
  auto* headerTexts = new QVBoxLayout;
  headerTexts->setSpacing(10);
  headerTexts->addWidget(new ShimmerBox(layout.titleWidth, 30, 8), 0, Qt::AlignLeft);
  headerTexts->addWidget(new ShimmerBox(layout.subtitleWidth, 14, 7), 0, Qt::AlignLeft);
  headerRow->addLayout(headerTexts, 1);
  // A radius of half the side turns the square into a circle, like the real badge.
  badge_ = new ShimmerBox(layout.badgeSize, layout.badgeSize, layout.badgeSize / 2.0);
  badge_->setObjectName(QStringLiteral("settingsSkeletonBadge"));
  headerRow->addWidget(badge_, 0, Qt::AlignVCenter);
  column->addWidget(header);

  int groups = 0;
  for (const SettingsSkeletonBlock& block : layout.blocks) {
    switch (block.kind) {
      case SettingsSkeletonBlock::Kind::title:
        column->addWidget(new ShimmerBox(block.width, 16, 8), 0, Qt::AlignLeft);
        break;
      case SettingsSkeletonBlock::Kind::group: {
        std::vector<QWidget*> rows;
        for (int i = 0; i < block.rows; ++i) rows.push_back(rowPlaceholder());
        // The counter is raised before use and only by group blocks, so the first group is
        // settingsSkeletonGroup1 whatever titles or bars come before it.
        column->addWidget(settingsGroup(QStringLiteral("settingsSkeletonGroup%1").arg(++groups), rows));
        break;
      }
      case SettingsSkeletonBlock::Kind::previewTile: {
        auto* tile = new QWidget;
        auto* line = new QHBoxLayout(tile);
        line->setContentsMargins(16, 14, 16, 14);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(8);
        texts->addWidget(new ShimmerBox(130, 15, 7), 0, Qt::AlignLeft);
        texts->addWidget(new ShimmerBox(200, 13, 6), 0, Qt::AlignLeft);
        line->addLayout(texts, 1);
        line->addWidget(new ShimmerBox(150, 40, 10), 0, Qt::AlignVCenter);
        // Passing a single row to settingsGroup gives the tile the same card look without a
        // divider.
        column->addWidget(settingsGroup(QStringLiteral("settingsSkeletonTile"), {tile}));
        break;
      }
      case SettingsSkeletonBlock::Kind::bar:
        column->addWidget(new ShimmerBox(std::nullopt, block.height, 12));
        break;
    }
  }
  // The stretch takes the height left over, so the blocks stay together at the top.
  column->addStretch();
}

QWidget* SettingsLoadingSkeleton::rowPlaceholder() {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("settingsSkeletonRow"));
  auto* outer = new QHBoxLayout(row);
  outer->setContentsMargins(16, 12, 16, 12);
  outer->setSpacing(12);
  outer->addWidget(new ShimmerBox(42, 42, 12), 0, Qt::AlignTop);
  auto* line = new QBoxLayout(QBoxLayout::LeftToRight);
  line->setSpacing(10);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(8);
  texts->addWidget(new ShimmerBox(160, 15, 7), 0, Qt::AlignLeft);
  texts->addWidget(new ShimmerBox(240, 13, 6), 0, Qt::AlignLeft);
  line->addLayout(texts, 1);
  // Both sizes of the control are built up front and share an object name; followWidth then shows
  // the one that fits. The narrow one starts hidden so that the two never appear side by side
  // before the first width arrives.
  QWidget* wide = new ShimmerBox(170, 42, 10);
  QWidget* narrow = new ShimmerBox(150, 42, 10);
  wide->setObjectName(QStringLiteral("settingsSkeletonControl"));
  narrow->setObjectName(QStringLiteral("settingsSkeletonControl"));
  line->addWidget(wide, 0, Qt::AlignVCenter);
  line->addWidget(narrow, 0, Qt::AlignLeft);
  narrow->hide();
  outer->addLayout(line, 1);
  // The pointers kept here do not own anything. They stay valid as long as the placeholder row
  // remains in the skeleton, so a row must not be deleted by itself.
  rows_.push_back(Row{line, wide, narrow});
  return row;
}

void SettingsLoadingSkeleton::followWidth(int windowWidth) {
  if (badge_) badge_->setVisible(windowWidth >= 560);
  // The two limits differ on purpose of layout: at 540 the badge is already gone but the controls
  // still sit beside the texts, and below 520 they move under them.
  narrow_ = windowWidth < 520;
  for (const Row& row : rows_) {
    row.line->setDirection(narrow_ ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    row.wideControl->setVisible(!narrow_);
    row.narrowControl->setVisible(narrow_);
  }
}


BusinessSettingsFrame::BusinessSettingsFrame(const QString& objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(objectName);
  (new BackPressScope(QStringLiteral("/settings"), this))->hide();
  // Without auto-fill the background colour set in the palette below would not be painted for this
  // plain widget.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, appThemeTokens().background);
  setPalette(pal);
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
}

// Returns a scroll area without a parent and hands the layout to fill back through column, which
// must not be null. The caller adds its content to that layout.
QScrollArea* BusinessSettingsFrame::scrollingColumn(const QString& objectName, int maxWidth, QVBoxLayout** column) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  page->setObjectName(objectName);
  page->setStyleSheet(
      QStringLiteral("QWidget#%1 { background:%2; }").arg(objectName, appThemeTokens().background.name()));
  auto* centre = new QHBoxLayout(page);
  centre->setContentsMargins(16, 24, 16, 32);
  auto* body = new QWidget;
  // The body takes nearly the whole width through its stretch of 100 against 1 on each side, until
  // this maximum stops it. With 1000 pixels inside the margins and a maximum of 600, the side
  // stretches share the other 400 and centre the body.
  body->setMaximumWidth(maxWidth);
  auto* inner = new QVBoxLayout(body);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(16);
  centre->addStretch(1);
  centre->addWidget(body, 100);
  centre->addStretch(1);
  scroll->setWidget(page);
  *column = inner;
  return scroll;
}

// The frame takes over the view and schedules the previous one for deletion, so each call needs a
// new widget. The guarded form stays in the stack and keeps its contents behind the loader or
// error.
void BusinessSettingsFrame::showStatus(QWidget* view) {
  if (status_) {
    stack_->removeWidget(status_);
    status_->deleteLater();
  }
  status_ = view;
  stack_->addWidget(view);
  stack_->setCurrentWidget(view);
}

void BusinessSettingsFrame::showLoader(const QString& message) { showStatus(new AppLoader(uiText(message))); }

// The message goes to the error view as it is, while showLoader first passes its own through
// uiText.
void BusinessSettingsFrame::showError(const QString& message) { showStatus(new AppErrorView(message)); }

void BusinessSettingsFrame::showForm(QWidget* form) {
  // Only the first call wraps the form. Later calls do not use their argument and bring the
  // existing guard back, so a form must be updated in place and not replaced through this method.
  if (!guard_) {
    guard_ = new UnsavedChangesGuard(form, [this] { BackPressHandler::leaveSettingsFlow(this); });
    stack_->addWidget(guard_);
  }
  if (status_) {
    stack_->removeWidget(status_);
    status_->deleteLater();
    // Clearing the pointer matters: the view is about to be deleted, and the next showStatus would
    // otherwise remove and delete it again.
    status_ = nullptr;
  }
  stack_->setCurrentWidget(guard_);
}

// last_ starts with the controller's present state, so a message that was already there when the
// screen opened is not announced again. The listener captures this follower and the screen by
// pointer, so both have to outlive the subscription.
SettingsActionFollower::SettingsActionFollower(ProviderContainer& container, QWidget* screen,
                                               std::function<void()> onSuccess, std::function<void()> afterEach)
    : controller_(container.read(settingsControllerProvider)), last_(controller_->state()) {
  container.listen(settingsControllerProvider, screen,
                   [this, screen, onSuccess = std::move(onSuccess),
                    afterEach = std::move(afterEach)](const SettingsActionState& next) {
                     const SettingsActionState previous = last_;
                     // The new state is stored before any callback runs. If onSuccess or afterEach
                     // changes the controller's state and the listener is entered again, the
                     // comparison is made with this state and not an older one.
                     last_ = next;
                     // A message is announced only when it differs from the one in the state
                     // before: "Saved" twice in a row shows once, but "Saved", none, "Saved" shows
                     // twice. onSuccess runs before the snack bar appears.
                     if (next.successMessage && next.successMessage != previous.successMessage) {
                       if (onSuccess) onSuccess();
                       showSettingsSuccess(screen, uiText(*next.successMessage));
                     }
                     // Errors are compared by their message text, and apart from the success
                     // check, so a state that carries both a new success and a new error shows
                     // both.
                     if (next.error && (!previous.error || previous.error->message != next.error->message))
                       showSettingsFailure(screen, uiText(next.error->message));
                     // This runs for each state the listener receives, even one without a message,
                     // so it suits work such as refreshing busy indicators.
                     if (afterEach) afterEach();
                   });
}

void refreshBusinessProfileCopies(ProviderContainer& container, bool includeActiveContext) {
  container.invalidate(settingsBusinessProfileProvider);
  container.invalidate(settingsBusinessProfileDocumentProvider);
  container.invalidate(navigationBusinessProfileProvider);
  // The active context is invalidated only on request, so a caller whose change affects it has to
  // pass true.
  if (includeActiveContext) container.invalidate(activeBusinessContextProvider);
  container.invalidate(billingBusinessProfileProvider);
}

void showSettingsSuccess(QWidget* screen, const QString& message) {
  // The colour is read from the theme at the time of the call, so the bar follows a theme switch
  // made while the screen is open.
  showSnackBar(screen, message, appThemeTokens().success);
}

void showSettingsFailure(QWidget* screen, const QString& message) {
  showSnackBar(screen, message, appThemeTokens().error);
}

}  // namespace zk
