// The command-line PDF tools the PDF tests read their documents back with: qpdf (structure),
// pdftotext (text per page), pdfinfo (page count and sizes) and pdftoppm (a page as pixels).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <vector>

namespace zk::test {

struct ToolResult {
  int exitCode = -1;
  QString output;
};

// Runs a tool on the PDF bytes (written to a temporary file, whose path replaces "{}" in args).
inline ToolResult runPdfTool(const QString& program, QStringList args, const QByteArray& pdf) {
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/zk-pdf-XXXXXX.pdf"));
  if (!file.open()) return {};
  file.write(pdf);
  file.flush();
  for (auto& a : args) {
    if (a == QLatin1String("{}")) a = file.fileName();
  }
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(30000)) return {};
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// "qpdf --check" passes (warnings count as failures).
inline bool qpdfCheckPasses(const QByteArray& pdf) {
  const ToolResult r = runPdfTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), QStringLiteral("{}")}, pdf);
  return r.exitCode == 0;
}

// The text of one page (from 1), or of the whole document when page is 0, in reading layout.
inline QString pdfText(const QByteArray& pdf, int page = 0) {
  QStringList args{QStringLiteral("-layout")};
  if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  args << QStringLiteral("{}") << QStringLiteral("-");
  return runPdfTool(QStringLiteral("pdftotext"), args, pdf).output;
}

// The size of each page, in points, as pdfinfo reports it.
inline std::vector<QSizeF> pdfPageSizes(const QByteArray& pdf) {
  const ToolResult r = runPdfTool(QStringLiteral("pdfinfo"),
                                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                   QStringLiteral("9999"), QStringLiteral("{}")},
                                  pdf);
  std::vector<QSizeF> sizes;
  static const QRegularExpression line(QStringLiteral(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)"));
  auto it = line.globalMatch(r.output);
  while (it.hasNext()) {
    const auto m = it.next();
    sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
  }
  return sizes;
}

// One page (from 1) as a viewer shows it at dpi dots per inch; a null image when it cannot be drawn.
inline QImage pdfPageImage(const QByteArray& pdf, int page, int dpi) {
  QTemporaryDir dir;
  if (!dir.isValid()) return {};
  const QString prefix = dir.filePath(QStringLiteral("page"));
  const QString n = QString::number(page);
  const ToolResult r = runPdfTool(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), n,
                                   QStringLiteral("-l"), n, QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                   QStringLiteral("{}"), prefix},
                                  pdf);
  if (r.exitCode != 0) return {};
  return QImage(prefix + QStringLiteral(".png"));
}

inline int pdfPageCount(const QByteArray& pdf) {
  const ToolResult r = runPdfTool(QStringLiteral("pdfinfo"), {QStringLiteral("{}")}, pdf);
  static const QRegularExpression line(QStringLiteral(R"(Pages:\s+(\d+))"));
  const auto m = line.match(r.output);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace zk::test
