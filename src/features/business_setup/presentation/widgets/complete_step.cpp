/*
 * Builds the closing card of the wizard once and afterwards updates its texts in place. The
 * constructor lays out the painted check mark, the headings, the summary rows and the two buttons,
 * and keeps a label pair per row in rows_. refresh writes a view into those value labels and
 * switches the submit button between idle and busy; the constructor ends with the same call, so
 * the first fill and later updates share one path. Button taps go out through handlers_, and
 * summary reads the rows back from the labels.
 */
#include "features/business_setup/presentation/widgets/complete_step.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"
#include "features/business_setup/presentation/widgets/business_info_step.h"
#include "features/business_setup/presentation/widgets/wizard_field_builders.h"
#include "shared/models/business_currency.h"

namespace zk {

namespace {

// The green check in the middle of a few decorative marks.
class SuccessConfetti : public QWidget {
 public:
  explicit SuccessConfetti(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("successConfetti"));
    setFixedHeight(90);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 2.0 keeps the half pixel of an odd width. The discs and the marks are placed
    // relative to this point, so the drawing stays centred at any width.
    const QPointF c(width() / 2.0, height() / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(WizardColors::successGreen, 0.12));
    p.drawEllipse(c, 38, 38);
    p.setBrush(WizardColors::successGreen);
    p.drawEllipse(c, 26, 26);
    paintMaterialIcon(p, QRectF(c.x() - 26, c.y() - 26, 52, 52), MaterialIcons::check, Qt::white, 32);
    struct Mark {
      double dx, dy;
      char16_t icon;
      QColor color;
      double angle;
      int size;
    };
    // dx and dy are offsets from the centre. In a 400 px wide widget the centre is (200, 45), so
    // the first mark lands at (114, 27), turned 20 degrees anticlockwise. With the 24 px box used
    // below, the outermost mark reaches 122 px left of the centre, and the vertical offsets of up
    // to 26 px stay inside the fixed height of 90.
    const Mark marks[] = {{-86, -18, MaterialIcons::squareFoot, WizardColors::blue, -20, 18},
                          {70, -26, MaterialIcons::star, WizardColors::amber, 0, 16},
                          {-62, 26, MaterialIcons::star, WizardColors::purple, 0, 12},
                          {86, 20, MaterialIcons::waves, WizardColors::green, 0, 18},
                          {-110, 8, MaterialIcons::remove, QColor(0xEC, 0x48, 0x99), 30, 16}};
    for (const Mark& m : marks) {
      p.save();
      // Moving the origin before rotating turns the mark about its own middle; the other order
      // would swing it around the widget's corner. save and restore keep one mark's transform from
      // adding to the next.
      p.translate(c.x() + m.dx, c.y() + m.dy);
      p.rotate(m.angle);
      paintMaterialIcon(p, QRectF(-12, -12, 24, 24), m.icon, m.color, m.size);
      p.restore();
    }
  }
};

struct SummaryRowLook {
  const char* label;
  char16_t icon;
  QColor tint;
};

}  // namespace

CompleteStep::CompleteStep(CompleteStepHandlers handlers, const CompleteStepView& view, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)) {
  setObjectName(QStringLiteral("completeStep"));
  const AppThemeExtension t = appThemeTokens();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* body = nullptr;
  QFrame* card = makeWizardCard(this, &body);
  outer->addWidget(card);
  body->addWidget(new SuccessConfetti(card));
  body->addSpacing(10);
  auto* title = new QLabel(uiText("Setup Completed Successfully!"), card);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet(QStringLiteral("font-size:18px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  body->addWidget(title);
  body->addSpacing(4);
  auto* sub = new QLabel(uiText("Your business has been set up successfully.\nYou're all set to manage your business "
                                "with ZorviKavro."),
                         card);
  sub->setAlignment(Qt::AlignCenter);
  sub->setWordWrap(true);
  sub->setStyleSheet(QStringLiteral("font-size:13px; color:%1;").arg(t.textSecondary.name()));
  body->addWidget(sub);
  body->addSpacing(20);
  auto* head = new QHBoxLayout;
  auto* summaryTitle = new QLabel(uiText("Business Summary"), card);
  summaryTitle->setStyleSheet(QStringLiteral("font-size:15px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
  head->addWidget(summaryTitle, 1);
  // The empty check lets a caller leave onEdit unset; calling an empty std::function would throw.
  // The button is a descendant of this step, so the captured pointer does not outlive it.
  edit_ = new AppButton(uiText("Edit"), [this] {
    if (handlers_.onEdit) handlers_.onEdit();
  }, MaterialIcons::edit, AppButtonVariant::text, false, false, std::nullopt, std::nullopt, card);
  edit_->setObjectName(QStringLiteral("summaryEditButton"));
  edit_->setButtonHeight(32);
  edit_->setCaptionPixelSize(13);
  head->addWidget(edit_);
  body->addLayout(head);
  body->addSpacing(10);

  // The order here is a contract with the values array in refresh, which is matched by index. A
  // row added, removed or moved here needs the same change there, or values appear beside the
  // wrong labels.
  const SummaryRowLook rowLooks[] = {
      {"Business Name", MaterialIcons::storefront, WizardColors::blue},
      {"Owner Name", MaterialIcons::person, WizardColors::purple},
      {"Mobile Number", MaterialIcons::phoneAndroid, WizardColors::green},
      {"Business Address", MaterialIcons::locationOn, WizardColors::amber},
      {"Country", MaterialIcons::publicIcon, WizardColors::blue},
      {"Accounting Cycle", MaterialIcons::calendarToday, WizardColors::purple},
      {"GST Number", MaterialIcons::description, WizardColors::green},
      {"Currency", MaterialIcons::coPresent, WizardColors::amber},
      {"Language", MaterialIcons::language, WizardColors::blue},
  };
  // Called once before the loop and once after every row, so the rows have a line above the first
  // and below the last.
  auto divider = [card, body] {
    auto* line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    body->addWidget(line);
  };
  divider();
  for (const SummaryRowLook& s : rowLooks) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(14);
    // The font has no rupee icon, so the currency row shows the sign itself.
    row->addWidget(s.icon == MaterialIcons::coPresent ? makeTextTile(QStringLiteral("₹"), s.tint, 34, 17, card)
                                                : makeIconTile(s.icon, s.tint, 34, 17, card),
                   0, Qt::AlignTop);
    auto* label = new QLabel(uiText(s.label), card);
    label->setStyleSheet(QStringLiteral("font-size:13px; color:%1;").arg(t.textSecondary.name()));
    label->setWordWrap(true);
    auto* value = new QLabel(card);
    value->setObjectName(QStringLiteral("summaryValue"));
    value->setWordWrap(true);
    // Names and addresses are typed by the user. Plain text shows characters such as angle
    // brackets literally, where the default automatic format could read them as markup.
    value->setTextFormat(Qt::PlainText);
    value->setStyleSheet(QStringLiteral("font-size:13px; font-weight:700; color:%1;").arg(t.textPrimary.name()));
    // Stretch factors 4 and 6 split the width left by the tile, so the values line up in a column
    // across rows.
    row->addWidget(label, 4, Qt::AlignTop);
    row->addWidget(value, 6, Qt::AlignTop);
    // Vertically centre the texts with the 34 px tile.
    label->setMinimumHeight(34);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    value->setMinimumHeight(34);
    value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    body->addLayout(row);
    divider();
    // The labels belong to the card; rows_ only points at them, in the order of rowLooks.
    rows_.emplace_back(label, value);
  }
  body->addSpacing(16);
  submit_ = new AppButton(uiText("Go to Dashboard"), [this] {
    if (handlers_.onSubmit) handlers_.onSubmit();
  }, MaterialIcons::arrowForward, AppButtonVariant::primary, false, true, WizardColors::blue, QColor(Qt::white), card);
  submit_->setObjectName(QStringLiteral("goToDashboardButton"));
  submit_->setButtonHeight(48);
  submit_->setCornerRadius(10);
  body->addWidget(submit_);
  // Has to come last: refresh writes through rows_ and submit_, which are complete only now.
  refresh(view);
}

void CompleteStep::refresh(const CompleteStepView& view) {
  // Works on a copy because replace edits in place and the view is const. A cycle ending in "
  // (Standard India)" is shown without that suffix, and the shortened text is what uiText receives
  // below.
  const QString cycle = QString(view.accountingCycle).replace(QStringLiteral(" (Standard India)"), QString());
  // An address of spaces counts as empty and gives the translated hint. Any other address is shown
  // exactly as typed, outer spaces included.
  const QString address = view.address.trimmed().isEmpty() ? uiText(view.addressHint) : view.address;
  // The GST number alone decides this row, since the view carries no separate registered flag: a
  // blank number reads "Non-GST Business", and other text is normalized before display.
  const QString gst = view.gstNumber.trimmed().isEmpty() ? uiText("Non-GST Business") : Validators::normalizeGst(view.gstNumber);
  // One entry per row of rowLooks, in the same order. Country and Language are constants and do
  // not depend on the view.
  const QString values[] = {view.businessName,
                            view.ownerName,
                            shownBusinessPhone(view.phone),
                            address,
                            uiText("India"),
                            uiText(cycle),
                            gst,
                            BusinessCurrencyCodes::shortLabel(view.currencyCode),
                            uiText("English")};
  // The bound is rows_.size(), so values must hold at least as many entries as there are rows, or
  // the loop reads past its end.
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].second->setText(values[i]);
  submit_->setLabel(view.isLoading ? uiText("Processing...") : uiText("Go to Dashboard"));
  submit_->setIconBusy(view.isLoading);
  // While loading, the disabled button takes no further clicks, so onSubmit is not started a
  // second time from here. A refresh with isLoading false restores the caption and the button.
  submit_->setEnabled(!view.isLoading);
}

// Returns the displayed strings, after translation and formatting, not the raw fields of the view.
// An empty address therefore comes back as the hint.
std::vector<std::pair<QString, QString>> CompleteStep::summary() const {
  std::vector<std::pair<QString, QString>> out;
  for (const auto& [label, value] : rows_) out.emplace_back(label->text(), value->text());
  return out;
}

}  // namespace zk
