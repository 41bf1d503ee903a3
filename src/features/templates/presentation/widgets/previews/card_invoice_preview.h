// The A4 invoice card eight template previews share: a page with one card on it holding a header,
// the two parties, a strip of invoice facts, the item table, the words / payment / totals / stamp
// block and a footer. Each template describes its own card in a `CardPageDesign`: its sizes,
// colours, texts, columns and which blocks it has. The painting helpers below serve the three
// previews with a layout of their own as well.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "features/templates/presentation/widgets/previews/invoice_preview.h"

namespace zk {

// One run of text in one font and colour.
struct CardText {
  QString text;
  QFont font;
  QColor color;
  int maxLines = 1;
};

struct CardPageDesign {
  // Page and card.
  QColor page;
  double margin = 0;
  double cardRadius = 0;
  QColor cardBorder;
  double cardBorderWidth = 1;
  std::optional<QColor> shadow;  // drawn offset `shadowOffset` down, spread over `shadowBlur`
  double shadowOffset = 0;
  double shadowBlur = 0;
  bool clipCard = false;
  // A second thin frame this far inside the card's border.
  std::optional<double> innerFrameInset;
  double innerFrameWidth = 0.5;
  double inset = 0;
  QColor ink;  // the card's default text colour

  // Header: a logo square and two lines on the left, two right-aligned lines on the right.
  enum class Logo { none, office, bag };
  Logo logo = Logo::none;
  double logoSize = 0;
  double logoGlyph = 0;
  double logoRadius = 0;
  QColor logoFill;
  double logoGap = 0;
  CardText headerName, headerSub, headerTitle, headerNumber;
  bool headerCentred = false;  // vertically centred sides, else aligned at the top
  double headerGap = 0;        // between the left side and the right side
  // A full-width band in place of the plain header (the band design): fill, bottom line, badge.
  std::optional<QColor> band;
  QColor bandLine;
  double bandPadding = 0;
  double badgeSize = 0;
  QColor badgeFill;

  // A rule under the header: the space it takes and its line.
  double ruleSpace = 0;
  double ruleThickness = 0;
  QColor ruleColor;

  // Parties.
  struct Party {
    QString title, name, address, phone, gstin;
  };
  Party from, to;
  double partyGap = 0;
  CardText partyTitle, partyName, partyAddress, partyPhone, partyGstin;  // texts unused: fonts and colours
  double partyTitleGap = 0;
  double partyLineGap = 0;  // above each line after the name
  std::optional<QColor> partyFill;
  std::optional<QColor> partyBorder;
  double partyBorderWidth = 0.5;
  double partyRadius = 0;
  double partyPadding = 0;

  // Invoice facts: four label-over-value pairs spread across a strip.
  struct Detail {
    QString label, value;
    QColor color;
  };
  std::vector<Detail> details;
  std::optional<QColor> detailsFill;
  std::optional<QColor> detailsBorder;
  double detailsBorderWidth = 0.5;
  double detailsRadius = 0;
  double detailsPadX = 0, detailsPadY = 0;
  QFont detailLabelFont, detailValueFont;
  QColor detailLabelColor;
  double detailGap = 0;
  // The strip's box and type, set together: both fonts are bold at the given sizes.
  struct DetailsBox {
    std::optional<QColor> fill;
    std::optional<QColor> border;
    double borderWidth = 0.5;
    double radius = 0;
    double padX = 0, padY = 0;
    double labelSize = 0, valueSize = 0;
    QColor labelColor;
    double gap = 0;  // between a label and its value
  };
  void setDetailsBox(const DetailsBox& box);

  // Item table.
  struct Column {
    QString head;
    int flex = 1;
    Qt::Alignment align = Qt::AlignLeft;
  };
  std::vector<Column> columns;
  std::vector<QStringList> rows;  // the cells of each item line
  double rowHeight = 0;           // 0: as high as the text and its vertical padding
  double cellPadX = 0, cellPadY = 0;
  QFont headFont, cellFont;
  QColor headText, cellText;
  std::optional<QColor> headFill;
  QColor rowRule;
  double rowRuleWidth = 0.5;
  bool gridLines = false;  // lines between every row and every column
  QColor tableBorder;
  double tableBorderWidth = 0.6;
  double tableRadius = 0;
  bool clipTable = true;
  // Left alignment for the cells of these columns in item rows only (header cells keep theirs).
  std::vector<int> bodyLeftColumns;

  // The words / payment side.
  std::optional<CardText> wordsLabel;
  std::optional<CardText> wordsValue;
  double wordsGap = 0;
  bool wordsBoxed = false;
  QColor wordsFill, wordsBorder;
  double wordsPad = 0, wordsRadius = 0;
  struct Payment {
    double square = 0;          // the white square of the QR glyph
    double glyphShare = 0.85;   // of the square
    QColor squareBorder;
    double squareRadius = 0;
    QColor glyph = Qt::black;
    double gap = 0;             // between the square and the texts
    std::vector<CardText> lines;
    std::vector<double> lineGaps;  // above each line after the first
    std::optional<QColor> panel;   // a box around the whole row
    QColor panelBorder;
    double panelBorderWidth = 0.5, panelRadius = 0, panelPad = 0;
    double gapAbove = 0;           // between the words and the payment row
  };
  std::optional<Payment> payment;

  // The totals side.
  double totalsWidth = 0;
  double paymentGap = 0;  // between the words side and the totals
  struct Total {
    QString label, value;
    QColor color;
  };
  std::vector<Total> totals;
  QFont totalLabelFont, totalValueFont;
  QColor totalLabelColor;
  double totalPadY = 0;
  double dividerSpace = 0, dividerThickness = 0.5;
  QColor dividerColor;
  CardText grandLabel, grandValue;
  std::optional<QColor> grandFill;
  double grandPad = 0;
  std::vector<Total> afterGrand;
  // Stamp and signature under the totals.
  double signGap = 0;
  enum class Stamp { none, circle, square };
  Stamp stamp = Stamp::none;
  double stampSize = 0;
  QColor stampBorder;
  double stampBorderWidth = 0.5;
  CardText stampLabel;
  double stampGap = 0;
  std::optional<CardText> signatureWord;
  double signLineWidth = 0;
  QColor signLineColor;
  double signLineGap = 2;
  CardText signatory;
  bool signCentred = false;  // the signature alone, centred on the totals column

  // Footer.
  double footerLine = 0;
  QColor footerLineColor;
  double footerGap = 0;
  CardText footerLeft, footerRight;

  // The column's blocks in order, each with the gap after it.
  enum class Block { header, rule, parties, details, table, payment, footer };
  std::vector<std::pair<Block, double>> blocks;
};

class CardInvoicePreview : public InvoicePreview {
  Q_OBJECT

 public:
  CardInvoicePreview(CardPageDesign design, SampleInvoiceData data, bool compact, QWidget* parent = nullptr);

  void paintPage(QPainter& painter, const QSizeF& size) const override;
  const CardPageDesign& design() const { return design_; }

 private:
  double blockHeight(CardPageDesign::Block block, double width) const;
  void paintBlock(QPainter& p, CardPageDesign::Block block, const QRectF& area) const;
  double headerHeight(double width) const;
  void paintHeader(QPainter& p, const QRectF& area) const;
  double partiesHeight(double width) const;
  void paintParties(QPainter& p, const QRectF& area) const;
  double detailsHeight() const;
  void paintDetails(QPainter& p, const QRectF& area) const;
  void paintTable(QPainter& p, const QRectF& area) const;
  double paymentHeight(double width) const;
  void paintPayment(QPainter& p, const QRectF& area) const;
  double footerHeight() const;
  void paintFooter(QPainter& p, const QRectF& area) const;

  CardPageDesign design_;
};

// Painting helpers of the previews.
namespace preview {

// A run of text in the previews' sans face.
inline CardText run(QString text, double size, int weight, QColor color, int maxLines = 1, bool italic = false) {
  return {std::move(text), previewFont(PreviewFace::sans, size, weight, italic), std::move(color), maxLines};
}

// Lays `text` out in `rect` on at most `maxLines` lines, the last one cut with an ellipsis, from
// the rect's top. Returns the height used (0 for an empty text).
double text(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
            Qt::Alignment align = Qt::AlignLeft, int maxLines = 1);
inline double text(QPainter& p, const QRectF& rect, const CardText& t, Qt::Alignment align = Qt::AlignLeft) {
  return text(p, rect, t.text, t.font, t.color, align, t.maxLines);
}
// The same text centred vertically in `rect`.
void centred(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
             Qt::Alignment align = Qt::AlignLeft);
// The height `text` takes in `width` on at most `maxLines` lines (one line of height for an empty text
// when `keepEmpty`).
double height(const QString& text, const QFont& font, double width, int maxLines = 1, bool keepEmpty = false);
double lineHeight(const QFont& font);
double width(const QString& text, const QFont& font);
// `previewFont` with the line height 1.25 the cards use: the font's own height is used as is.
QFont font(double size, int weight = QFont::Normal, bool italic = false, PreviewFace face = PreviewFace::sans);
void fillBox(QPainter& p, const QRectF& rect, const std::optional<QColor>& fill, const std::optional<QColor>& border,
             double borderWidth, double radius);
// The date `days` calendar days after `date`, as dd/MM/yyyy.
QString datePlusDays(const QDateTime& date, int days);

// The bill's own facts, written as its PDF writes them. The demo keeps each template's sample
// texts; a real bill never shows them: a fact it does not have is empty, and a card leaves a
// details pair with an empty value out.
inline QString sampleOr(const SampleInvoiceData& data, const QString& sample, const QString& own) {
  return data.isDemo ? sample : own;
}
// The due date as dd/MM/yyyy; the demo's lies `sampleDays` after its invoice date.
QString dueDate(const SampleInvoiceData& data, int sampleDays);
// "UPI", "BANK TRANSFER", ...; "PAID", "PARTIAL", "UNPAID".
QString paymentMode(const SampleInvoiceData& data, const QString& sample);
QString paymentStatus(const SampleInvoiceData& data, const QString& sample);
// `paid` for a paid bill and for the demo's sample status, `other` for any other status.
QColor statusColour(const SampleInvoiceData& data, const QColor& paid, const QColor& other);
// The seller's GSTIN: the demo's sample one, else the business's own (empty when it has none).
QString sellerGstin(const SampleInvoiceData& data);
// The grand total in words as the bill's invoice PDF prints it (empty where the PDF spells
// nothing); the demo's is `sample`.
QString amountInWords(const SampleInvoiceData& data, const QString& sample);
// Whether the bill's invoice PDF has an amount-in-words block: where it has none, the preview
// leaves the whole block out, caption and all.
bool spellsAmount(const SampleInvoiceData& data);
// The currency sign the bill's invoice PDF prints: "₹", "$".
QString currencySymbol(const SampleInvoiceData& data);
// That sign before the amount with two decimals in Indian grouping: "₹1,180.00", "$-15.00".
QString money(const SampleInvoiceData& data, double amount);
// "CGST (9%)": half the rate every line shares, or the bare name when the lines differ.
QString halfTaxLabel(const SampleInvoiceData& data, const QString& name, const QString& sample);
// A quantity rounded to a whole number, halves away from zero.
QString wholeQuantity(double quantity);
// The cells of a card's item rows, one row per item in order: the line number from 1, the name,
// the HSN code (`hsn`), the quantity (whole, or with its unit: `withUnit`), the rate and the
// amount as money.
enum class ItemColumns { plain, hsn, withUnit };
std::vector<QStringList> itemRows(const SampleInvoiceData& data, ItemColumns columns);
// A Material icon glyph centred in `rect`, as large as the rect's height.
void icon(QPainter& p, const QRectF& rect, char16_t codePoint, const QColor& color);
// A soft drop shadow under `rect`: a few widening translucent layers.
void softShadow(QPainter& p, const QRectF& rect, double radius, const QColor& color, double offset, double blur);

}  // namespace preview

// Draws a payment QR of `link` filling `box`, modules edge to edge; false when it cannot be encoded.
bool paintPaymentQr(QPainter& p, const QRectF& box, const QString& link);
// A fixed QR-like glyph: a picture of a code, encoding nothing.
void paintQrGlyph(QPainter& p, const QRectF& box, const QColor& color);

}  // namespace zk
