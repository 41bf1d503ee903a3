/*
 * Lays out the statement as a title, the time of generation, a summary table and a table of
 * entries, and returns the finished PDF as bytes without writing a file. One base text style is
 * made first and each size and weight is derived from it, so all the text shares the same faces.
 * The summary's totals are added up from the entries, but its balance comes from the customer
 * record.
 */
#include <algorithm>

#include "core/theme/bundled_fonts.h"
#include "features/billing/data/services/pdf/components/pdf_invoice_document.h"
#include "features/khata/data/services/ledger_statement_export_service.h"
#include "platform/pdf/pdf.h"
#include "shared/models/money_rounding.h"

namespace zk {

namespace {

// The statement prints with the invoices' embedded faces, so that a Hindi
// name prints as it is written; its title and headings also want the bold
// faces of those families.
pdf::TextStyle statementStyle() {
  // The invoice faces are loaded before the document style built on them is asked for.
  PdfInvoiceFonts::ensureLoaded();
  // Registration runs once per process and its result is kept. The Latin result is stored first
  // and tested last, so a failure there does not skip the Devanagari face; weighted faces are used
  // only when both are present.
  static const bool boldFaces = [] {
    const bool latin = registerBundledFont("NotoSans-Bold.ttf") >= 0;
    return registerBundledFont("NotoSansDevanagari-Bold.ttf") >= 0 && latin;
  }();
  pdf::TextStyle style = PdfInvoiceFonts::document();
  style.weightedFaces = boldFaces;
  return style;
}

QColor grey(double level) { return QColor::fromRgbF(level, level, level); }

// The day is the local one: an entry made at 20:00 UTC prints under the next day where local time
// is 5:30 ahead.
QString statementDate(const DateTime& at) { return at.toLocal().toQDateTime().toString(QStringLiteral("dd/MM/yyyy")); }

// The type must match exactly, so openings and reversals count neither as added nor as paid.
// Rounding comes once, after the sum, to drop the small residue that adding doubles leaves.
double sumOfType(const std::vector<LedgerTransaction>& entries, const char* type) {
  double sum = 0;
  for (const LedgerTransaction& e : entries)
    if (e.type == QLatin1String(type)) sum += e.amount;
  return roundMoney(sum);
}

// Absent and blank parts are left out, so no stray commas appear: with only a city and a state the
// line reads "city, state".
QString addressLine(const Customer& c) {
  QStringList parts;
  for (const auto& part : {c.address, c.city, c.state, c.pincode})
    if (part && !part->trimmed().isEmpty()) parts << *part;
  return parts.isEmpty() ? QStringLiteral("Not provided") : parts.join(QStringLiteral(", "));
}

pdf::BlockPtr summaryTable(const Customer& c, const std::vector<LedgerTransaction>& entries,
                           const pdf::TextStyle& base) {
  const pdf::TextStyle body = base.withSize(10);
  const QString phone = c.phone.trimmed();
  // The order matters below: row 0 becomes the heading, and the shading goes by row number.
  const std::pair<QString, QString> lines[] = {
      {QStringLiteral("Customer"), c.name},
      {QStringLiteral("Phone"), phone.isEmpty() ? QStringLiteral("Not provided") : phone},
      {QStringLiteral("Address"), addressLine(c)},
      {QStringLiteral("Total added"), LedgerStatementExportService::money(sumOfType(entries, "sale"))},
      {QStringLiteral("Total paid"), LedgerStatementExportService::money(sumOfType(entries, "payment"))},
      {QStringLiteral("Current balance"), LedgerStatementExportService::money(c.dueAmount + c.overdueAmount)},
  };
  std::vector<pdf::TableRow> rows;
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    pdf::TableRow row;
    // The first row is the table's heading: centred, in the document's own style.
    const bool heading = i == 0;
    const pdf::TextStyle style = heading ? base : body;
    const pdf::TextOptions options{heading ? pdf::TextAlign::center : pdf::TextAlign::left};
    row.cells = {pdf::text(lines[i].first, style, options), pdf::text(lines[i].second, style, options)};
    if (heading) row.alignments = {pdf::Alignment::center(), pdf::Alignment::center()};
    // Counted from 0, these are the address and the total paid.
    if (i == 2 || i == 4) row.decoration.fill = grey(0.96);
    rows.push_back(std::move(row));
  }
  pdf::TableOptions options;
  // The captions get a fixed 110 points and the values take the rest of the width.
  options.columns = {{pdf::ColumnWidth::points(110), pdf::Alignment::centerLeft()},
                     {pdf::ColumnWidth::flex(1), pdf::Alignment::centerLeft()}};
  options.border = pdf::TableBorder::all(0.6, grey(0.878));
  options.cellPadding = pdf::Insets::symmetric(8, 6);
  options.headerRows = 1;
  options.fillHeight = false;
  return pdf::table(std::move(options), std::move(rows));
}

// The entries are taken by value because they are sorted here; the caller's list keeps its order.
pdf::BlockPtr transactionTable(std::vector<LedgerTransaction> entries, const pdf::TextStyle& base) {
  // Oldest first, as a statement reads.
  std::stable_sort(entries.begin(), entries.end(), [](const LedgerTransaction& a, const LedgerTransaction& b) {
    // With the stable sort, entries of the same moment stay in the order they were given.
    return a.createdAt.isBefore(b.createdAt);
  });
  const pdf::TextStyle head = base.withSize(9).withBold();
  const pdf::TextStyle body = base.withSize(9);
  std::vector<pdf::TableRow> rows;
  pdf::TableRow heading;
  for (const char* title : {"Date", "Particulars", "Type", "Amount", "Balance"})
    heading.cells.push_back(pdf::text(QString::fromLatin1(title), head));
  heading.decoration.fill = grey(0.933);
  rows.push_back(std::move(heading));
  for (const LedgerTransaction& e : entries) {
    pdf::TableRow row;
    // The balance printed is the one stored with the entry, not one added up here, so sorting
    // changes the order of the rows but no figure.
    row.cells = {pdf::text(statementDate(e.createdAt), body), pdf::text(e.title, body),
                 pdf::text(LedgerStatementExportService::typeLabel(e.type), body),
                 pdf::text(LedgerStatementExportService::money(e.amount), body),
                 pdf::text(LedgerStatementExportService::money(e.runningBalance), body)};
    rows.push_back(std::move(row));
  }
  pdf::TableOptions options;
  // The shares add up to 8.6, so the particulars get 3 / 8.6, about 35 percent of the width, and
  // each money column about 19 percent.
  options.columns = {{pdf::ColumnWidth::flex(1.3)}, {pdf::ColumnWidth::flex(3)}, {pdf::ColumnWidth::flex(1.1)},
                     {pdf::ColumnWidth::flex(1.6)}, {pdf::ColumnWidth::flex(1.6)}};
  options.border = pdf::TableBorder::all(0.6, grey(0.878));
  options.cellPadding = pdf::Insets::symmetric(6, 5);
  // The heading row stands again at the top of every page the table continues on.
  options.headerRows = 1;
  options.fillHeight = false;
  // A customer can have more entries than one page holds, so this table, unlike the summary, is
  // wrapped to let it split between pages.
  return pdf::breaking(pdf::table(std::move(options), std::move(rows)));
}

}  // namespace

QByteArray LedgerStatementExportService::render(const Customer& customer,
                                                const std::vector<LedgerTransaction>& transactions,
                                                const QDateTime& generatedAt) {
  const pdf::TextStyle base = statementStyle();
  pdf::MultiPage pages;
  pages.format = pdf::PageFormat::a4(pdf::Insets::all(28));
  pages.crossAxis = pdf::CrossAxisAlignment::stretch;
  // The blocks run down the page in this order. Without entries a sentence stands in for the
  // second table, which would otherwise be a lone heading row.
  pages.body = {
      pdf::text(QStringLiteral("ZorviKavro Ledger Statement"), base.withSize(22).withBold()),
      pdf::vspace(4),
      pdf::text(QStringLiteral("Generated: ") + generatedAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                base),
      pdf::vspace(18),
      summaryTable(customer, transactions, base),
      pdf::vspace(18),
      transactions.empty() ? pdf::text(QStringLiteral("No ledger transactions found."), base)
                           : transactionTable(transactions, base),
  };
  pdf::Document document(pdf::DocumentInfo{QStringLiteral("ZorviKavro Ledger Statement"), QStringLiteral("ZorviKavro")});
  document.add(std::move(pages));
  return document.save();
}

}  // namespace zk
