/*
 * Lays out the GST question and, beneath it, the fields that apply to a registered business. The
 * step does not change its own answer: a tap on an option or a dropdown change goes out through
 * handlers_, and the owner answers by calling refresh with a new view. refresh stores that view in
 * view_, which decides which blocks are visible, whether validateForm checks the number and which
 * State the detection falls back on. The typed GST number is the exception, since it lives in the
 * text field and not in the view.
 */
#include "features/business_setup/presentation/widgets/tax_details_step.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_controller.h"
#include "core/utils/field_input_formatters.h"
#include "core/utils/validators.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/material_icon_codes.h"
#include "core/widgets/ui_text.h"
#include "features/business_setup/presentation/utils/tax_config_helper.h"
#include "core/widgets/custom_dropdown_field.h"
#include "features/business_setup/presentation/widgets/wizard_field_builders.h"

namespace zk {

// The number takes precedence, even when it names a different state than the one chosen. With no
// state name from the number, "Kerala" is returned as given, while a stateText of only spaces
// falls through to "Bihar".
QString detectedGstState(const QString& gstText, const QString& stateText) {
  if (const auto name = Validators::gstStateName(gstText)) return *name;
  if (!stateText.trimmed().isEmpty()) return stateText;
  return QStringLiteral("Bihar");
}

// A tappable choice with a round mark.
class RadioOptionRow : public QWidget {
 public:
  // This class stays outside the unnamed namespace because the header forward-declares it in zk
  // for its member pointers. A tap calls onTap and leaves the mark alone; the mark moves when the
  // owner calls setSelected.
  RadioOptionRow(const QString& text, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), text_(text), onTap_(std::move(onTap)) {
    setFixedHeight(44);
    setCursor(Qt::PointingHandCursor);
  }
  void setSelected(bool s) {
    selected_ = s;
    // Painting reads selected_, so a repaint has to be requested for the change to show.
    update();
  }
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Theme colours are read at paint time, so a repaint after a theme change picks up the new
    // ones.
    const AppThemeExtension t = appThemeTokens();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(WizardColors::blue, 0.06));
      p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    const QRectF mark(10, height() / 2.0 - 10, 20, 20);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(selected_ ? WizardColors::blue : t.border, 2));
    // The 2 px pen is centred on the path. Insetting by 1 px keeps the outer edge of the ring
    // inside the 20 px mark instead of spilling over it.
    p.drawEllipse(mark.adjusted(1, 1, -1, -1));
    if (selected_) {
      p.setPen(Qt::NoPen);
      p.setBrush(WizardColors::blue);
      // An inset of 5 px on both sides of the 20 px mark leaves a dot 10 px across.
      p.drawEllipse(mark.adjusted(5, 5, -5, -5));
    }
    p.setFont(AppTheme::font(14, selected_ ? 700 : 500));
    p.setPen(selected_ ? t.textPrimary : t.textSecondary);
    // The mark ends at x = 30, so text from 42 leaves a 12 px gap, and width() - 50 leaves 8 px
    // free on the right. text_ holds the English text and is translated at paint time.
    p.drawText(QRect(42, 0, width() - 50, height()), Qt::AlignVCenter | Qt::AlignLeft, uiText(text_));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Acting on release lets the user back out: a press dragged off the row and released elsewhere
    // chooses nothing. Other mouse buttons are ignored, and an empty onTap_ is skipped.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  QString text_;
  std::function<void()> onTap_;
  bool selected_ = false;
};

namespace {

QLabel* fieldLabel(const QString& english, bool required, QWidget* parent) {
  auto* l = new QLabel(parent);
  // requiredLabelHtml returns HTML, with a coloured star for required fields, so the format is
  // fixed to rich text instead of left to detection.
  l->setTextFormat(Qt::RichText);
  l->setText(requiredLabelHtml(english, required));
  l->setStyleSheet(QStringLiteral("font-size:13px; font-weight:700; color:%1;").arg(appThemeTokens().textPrimary.name()));
  return l;
}

QLabel* caption(const QString& english, QWidget* parent) {
  auto* l = new QLabel(uiText(english), parent);
  l->setWordWrap(true);
  l->setStyleSheet(QStringLiteral("font-size:12px; color:%1;").arg(appThemeTokens().textSecondary.name()));
  return l;
}

// The "GST" badge in front of the number.
QLabel* gstBadge(const QString& text, QWidget* parent) {
  auto* badge = new QLabel(uiText(text), parent);
  badge->setObjectName(QStringLiteral("gstBadge"));
  badge->setAlignment(Qt::AlignCenter);
  badge->setStyleSheet(QStringLiteral("background:#DCFCE7; color:#15803D; border:none; border-radius:6px;"
                                      "font-size:11px; font-weight:700; padding:2px 6px;"));
  // The badge sits in no layout, so nothing else sizes it. The constructor reads its width
  // straight afterwards to indent the text, and needs the size that fits the styled caption.
  badge->adjustSize();
  // Clicks on the badge pass through to the line edit beneath it, which can then take the focus as
  // usual.
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  return badge;
}

}  // namespace

// Builds both the registered and the unregistered form at once; refresh later shows or hides
// blocks instead of creating widgets. The card's widgets hang off this step, so the stored
// pointers are not deleted by hand.
TaxDetailsStep::TaxDetailsStep(TaxDetailsStepHandlers handlers, const TaxDetailsStepView& view, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)), view_(view) {
  setObjectName(QStringLiteral("taxDetailsStep"));
  const TaxConfig config = TaxConfig::getForCountry(view.stateText);
  const AppThemeExtension t = appThemeTokens();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  QVBoxLayout* body = nullptr;
  QFrame* card = makeWizardCard(this, &body);
  outer->addWidget(card);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* tile = new QWidget(card);
  tile->setFixedSize(42, 42);
  tile->setStyleSheet(QStringLiteral("background:%1; border:1px solid %2; border-radius:10px;")
                          .arg(withOpacity(t.success, 0.12).name(QColor::HexArgb),
                               withOpacity(t.success, 0.28).name(QColor::HexArgb)));
  auto* tileIcon = new IconLabel(MaterialIcons::description, 22, t.success, tile);
  // The tile's style has no selector, so it reaches child widgets too. Without this reset the icon
  // would draw a second background and border inside the tile.
  tileIcon->setStyleSheet(QStringLiteral("background:transparent; border:none;"));
  tileIcon->setGeometry(0, 0, 42, 42);
  tileIcon->setAlignment(Qt::AlignCenter);
  auto* check = new IconLabel(MaterialIcons::checkCircle, 14, t.success, tile);
  // A radius of 7 on a 14 px square makes a white disc behind the small check, separating it from
  // the icon it overlaps.
  check->setStyleSheet(QStringLiteral("background:white; border:none; border-radius:7px;"));
  check->setGeometry(27, 27, 14, 14);
  header->addWidget(tile, 0, Qt::AlignTop);
  header->addWidget(makeCardHeading(QStringLiteral("Tax Details"),
                                    QStringLiteral("Add your tax information to create compliant invoices and claim "
                                                   "tax credits."),
                                    card),
                    1);
  body->addLayout(header);
  body->addSpacing(20);

  auto* question = new QLabel(uiText(config.question), card);
  question->setStyleSheet(QStringLiteral("font-size:14px; font-weight:600; color:%1;").arg(t.primary.name()));
  body->addWidget(question);
  body->addSpacing(8);
  // The tap is only reported. The two rows show a new choice after refresh has set them as
  // opposites from isGstRegistered.
  yes_ = new RadioOptionRow(config.yesLabel, [this] {
    if (handlers_.onChooseYes) handlers_.onChooseYes();
  }, card);
  yes_->setObjectName(QStringLiteral("gstYesOption"));
  no_ = new RadioOptionRow(config.noLabel, [this] {
    if (handlers_.onChooseNo) handlers_.onChooseNo();
  }, card);
  no_->setObjectName(QStringLiteral("gstNoOption"));
  body->addWidget(yes_);
  body->addWidget(no_);
  body->addSpacing(20);

  // Groups what a registered business fills in, so that a single setVisible call hides it all.
  gstBlock_ = new QWidget(card);
  gstBlock_->setObjectName(QStringLiteral("gstBlock"));
  auto* g = new QVBoxLayout(gstBlock_);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(0);
  g->addWidget(fieldLabel(config.label, true, gstBlock_));
  g->addSpacing(8);
  // The empty label makes makeWizardTextField hide the field's built-in label, because fieldLabel
  // has already added the caption above. The validator reads view_ when it runs, so it uses the
  // stateText of the latest refresh and not the one known at construction.
  gstNumber_ = makeWizardTextField(
      {QString(), config.hint,
       [this](const QString& v) { return TaxConfig::getForCountry(view_.stateText).validator(v); },
       {upperCaseFormat, toFieldFormatter(FieldInputFormatters::maxLength(config.maxLength))}, 0, true, true,
       config.helperText, 1, QStringLiteral("gstNumberField")},
      gstBlock_);
  if (QLineEdit* edit = gstNumber_->lineEdit()) {
    QLabel* badge = gstBadge(config.shortLabel, edit);
    badge->move(14, 14);
    // Starts the typed text to the right of the badge: a badge 40 px wide gives a left margin of
    // 50 px.
    edit->setTextMargins(badge->width() + 10, 0, 0, 0);
    // textChanged also fires when the text is set from code, so the shown state follows both ways
    // of changing it. The slot writes to detectedState_, which is created further down; the
    // field's text must not be changed before that point.
    connect(edit, &QLineEdit::textChanged, this, [this] { refreshDetectedState(); });
  }
  g->addWidget(gstNumber_);
  g->addSpacing(20);

  // Nested inside gstBlock_, so it appears only when the business is registered and the view says
  // India. Hiding the outer block hides it without touching its own flag.
  indiaBlock_ = new QWidget(gstBlock_);
  auto* ib = new QVBoxLayout(indiaBlock_);
  ib->setContentsMargins(0, 0, 0, 0);
  ib->setSpacing(0);
  auto* typeRow = new QHBoxLayout;
  typeRow->setSpacing(6);
  typeRow->addWidget(fieldLabel(QStringLiteral("GST Business Type"), false, indiaBlock_));
  auto* info = new QToolButton(indiaBlock_);
  info->setObjectName(QStringLiteral("gstBusinessTypeInfo"));
  info->setIcon(materialIcon(MaterialIcons::infoOutline, 16, t.textSecondary));
  info->setIconSize(QSize(16, 16));
  connect(info, &QToolButton::clicked, this, [this] {
    if (handlers_.onGstBusinessTypeInfo) handlers_.onGstBusinessTypeInfo();
  });
  typeRow->addWidget(info);
  typeRow->addStretch();
  ib->addLayout(typeRow);
  ib->addSpacing(8);
  CustomDropdownField::Options bt;
  bt.hint = dropdownHintFor(bt.label);
  // The first string of a pair is the item's value and stays in English; the second is translated
  // by dropdownItemsFor. Keep the first ones stable, since the view's gstBusinessType is handed to
  // the same field as its value.
  bt.items = dropdownItemsFor(bt.label, {{QStringLiteral("Regular"), QStringLiteral("Regular")},
                                         {QStringLiteral("Composition"), QStringLiteral("Composition")},
                                         {QStringLiteral("SEZ Developer"), QStringLiteral("SEZ Developer")}});
  bt.value = view.gstBusinessType;
  bt.customPrefix = makeIconTile(MaterialIcons::business, WizardColors::blue, 28, 16, nullptr);
  // Forwards the new value and leaves view_ untouched; view_ changes in refresh.
  bt.onChanged = [this](const QString& v) {
    if (handlers_.onGstBusinessTypeChanged) handlers_.onGstBusinessTypeChanged(v);
  };
  gstBusinessType_ = new CustomDropdownField(bt, indiaBlock_);
  gstBusinessType_->setObjectName(QStringLiteral("gstBusinessTypeField"));
  ib->addWidget(gstBusinessType_);
  ib->addSpacing(20);

  ib->addWidget(fieldLabel(QStringLiteral("GST State (Auto-detected)"), false, indiaBlock_));
  ib->addSpacing(8);
  auto* stateBox = new QFrame(indiaBlock_);
  stateBox->setObjectName(QStringLiteral("detectedStateBox"));
  stateBox->setFixedHeight(48);
  // The #detectedStateBox selector limits the background and border to the frame, so the icon and
  // labels inside need no reset for them.
  stateBox->setStyleSheet(QStringLiteral("#detectedStateBox { background:%1; border:1px solid %2; border-radius:12px; }")
                              .arg(t.inputFill.name(), t.border.name()));
  auto* sb = new QHBoxLayout(stateBox);
  sb->setContentsMargins(14, 0, 12, 0);
  sb->setSpacing(12);
  sb->addWidget(new IconLabel(MaterialIcons::locationOn, 18, t.primary, stateBox));
  detectedState_ = new QLabel(stateBox);
  detectedState_->setObjectName(QStringLiteral("detectedState"));
  detectedState_->setStyleSheet(QStringLiteral("font-size:14px; font-weight:600; color:%1;").arg(t.textPrimary.name()));
  sb->addWidget(detectedState_, 1);
  // The check sign is joined on after translation, so uiText looks up plain "Auto-detected".
  auto* chip = new QLabel(QStringLiteral("✓ ") + uiText("Auto-detected"), stateBox);
  chip->setObjectName(QStringLiteral("autoDetectedChip"));
  chip->setStyleSheet(QStringLiteral("background:#DCFCE7; color:#15803D; border-radius:10px; font-size:11px;"
                                     "font-weight:700; padding:3px 8px;"));
  sb->addWidget(chip, 0, Qt::AlignVCenter);
  ib->addWidget(stateBox);
  ib->addSpacing(6);
  ib->addWidget(caption(QStringLiteral("Detected from your business address"), indiaBlock_));
  ib->addSpacing(20);

  ib->addWidget(fieldLabel(QStringLiteral("GST Registration Type"), false, indiaBlock_));
  ib->addSpacing(8);
  // Set up like the business type dropdown above, with its own value and handler; neither choice
  // changes the other here.
  CustomDropdownField::Options rt;
  rt.hint = dropdownHintFor(rt.label);
  rt.items = dropdownItemsFor(rt.label,
                              {{QStringLiteral("Regular Registration"), QStringLiteral("Regular Registration")},
                               {QStringLiteral("Composition Registration"), QStringLiteral("Composition Registration")}});
  rt.value = view.gstRegistrationType;
  rt.customPrefix = makeIconTile(MaterialIcons::assignment, WizardColors::purple, 28, 16, nullptr);
  rt.onChanged = [this](const QString& v) {
    if (handlers_.onGstRegistrationTypeChanged) handlers_.onGstRegistrationTypeChanged(v);
  };
  gstRegistrationType_ = new CustomDropdownField(rt, indiaBlock_);
  gstRegistrationType_->setObjectName(QStringLiteral("gstRegistrationTypeField"));
  ib->addWidget(gstRegistrationType_);
  ib->addSpacing(6);
  ib->addWidget(caption(QStringLiteral("Select the type of GST registration"), indiaBlock_));
  ib->addSpacing(24);
  g->addWidget(indiaBlock_);
  body->addWidget(gstBlock_);

  // Added to the card and not to gstBlock_, so the explanation stays visible whichever answer is
  // selected.
  auto* why = new QFrame(card);
  why->setObjectName(QStringLiteral("whyTaxBox"));
  why->setStyleSheet(QStringLiteral("#whyTaxBox { background:%1; border:1px solid %2; border-radius:12px; }")
                         .arg(withOpacity(WizardColors::blue, 0.06).name(QColor::HexArgb),
                              withOpacity(WizardColors::blue, 0.2).name(QColor::HexArgb)));
  auto* wl = new QHBoxLayout(why);
  wl->setContentsMargins(14, 14, 14, 14);
  wl->setSpacing(12);
  auto* mark = new IconLabel(MaterialIcons::info, 22, WizardColors::blue, why);
  mark->setStyleSheet(QStringLiteral("background:transparent; border:none;"));
  wl->addWidget(mark, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* h = new QLabel(uiText("Why do we need tax details?"), why);
  h->setStyleSheet(QStringLiteral("background:transparent; border:none; font-size:14px; font-weight:700; color:%1;")
                       .arg(t.textPrimary.name()));
  auto* b = new QLabel(uiText("Your tax details will be used to generate compliant invoices and help you claim "
                              "applicable tax credits."),
                       why);
  b->setWordWrap(true);
  b->setStyleSheet(QStringLiteral("background:transparent; border:none; font-size:13px; color:%1;")
                       .arg(t.textSecondary.name()));
  texts->addWidget(h);
  texts->addWidget(b);
  wl->addLayout(texts, 1);
  body->addWidget(why);
  // Must follow the creation of the options, both blocks, the dropdowns and the state label,
  // because refresh uses those pointers without null checks.
  refresh(view);
}

// Safe to call repeatedly: it adds no widgets and replaces the stored view as a whole. The GST
// number is not written, so typed text survives a switch to "no" and back.
void TaxDetailsStep::refresh(const TaxDetailsStepView& view) {
  // Stored first because refreshDetectedState, called at the end, takes the State from view_ and
  // not from the parameter.
  view_ = view;
  yes_->setSelected(view.isGstRegistered);
  no_->setSelected(!view.isGstRegistered);
  gstBlock_->setVisible(view.isGstRegistered);
  // With isGstRegistered true and isIndia false, the number field stays visible while the business
  // type, state and registration type are hidden.
  indiaBlock_->setVisible(view.isIndia);
  gstBusinessType_->setValue(view.gstBusinessType);
  gstRegistrationType_->setValue(view.gstRegistrationType);
  refreshDetectedState();
}

// Combines two sources that change separately: the field's text, through textChanged, and the
// chosen State, through refresh. Both paths end here, so the label matches the latest of each.
void TaxDetailsStep::refreshDetectedState() {
  detectedState_->setText(uiText(detectedGstState(gstNumber_->text(), view_.stateText)));
}

QString TaxDetailsStep::detectedStateText() const { return detectedState_->text(); }

// Defined here and not inline in the header, where RadioOptionRow is only declared: converting to
// QWidget* needs the full class.
QWidget* TaxDetailsStep::yesOption() const { return yes_; }
QWidget* TaxDetailsStep::noOption() const { return no_; }

bool TaxDetailsStep::validateForm() {
  // An unregistered business passes without a look at the number. Text left in the hidden field
  // would otherwise block the user with an error they cannot see.
  if (!view_.isGstRegistered) return true;
  return gstNumber_->validate();
}

}  // namespace zk
