#pragma once

// Reading a built report the way a person would: its words through
// pdftotext (compared by letters, as pdftotext gives Arabic presentation
// forms with direction marks and splits words at letters that do not join),
// and its pages rendered with pdftoppm, kept under $KORVANE_TEST_IMAGES for a
// person to look at.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <utility>

#include "export/export_test_support.h"
#include "support/ui/test_images.h"

namespace korvane::test {

// The letters of a text: compatibility forms folded, blanks and direction marks dropped.
inline QString letters(QString text) {
  text = text.normalized(QString::NormalizationForm_KC);
  QString result;
  for (const QChar c : text)
    if (!c.isSpace() && c.category() != QChar::Other_Format) result.append(c);
  return result;
}

// A PDF's text as letters (pdftotext -layout, all pages).
inline QString pdfLetters(const QString& pdfPath) { return letters(runTool("pdftotext", {"-layout", pdfPath, "-"})); }

// The document written to a file of the folder.
inline QString writePdf(const QTemporaryDir& dir, const QByteArray& bytes, const QString& name) {
  const QString path = dir.filePath(name + ".pdf");
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

// The pages at 60 dpi; each is also kept as <name>-<page>.png for a person.
inline QList<QImage> pdfPages(const QString& pdfPath, const QString& name) {
  QTemporaryDir out;
  runTool("pdftoppm", {"-png", "-r", "60", pdfPath, out.filePath("page")});
  QList<QImage> pages;
  for (int i = 1; i <= 99; ++i) {
    QImage page(out.filePath(QStringLiteral("page-%1.png").arg(i)));
    if (page.isNull()) page = QImage(out.filePath(QStringLiteral("page-%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    if (page.isNull()) break;
    saveTestImage(page, QStringLiteral("%1-%2").arg(name).arg(i));
    pages.append(page);
  }
  return pages;
}

// The leftmost and rightmost x of the widest run of the table header's olive
// on the page; (-1, -1) when there is none.
inline std::pair<int, int> oliveHeaderSpan(const QImage& page) {
  const QColor olive(0xFF556B2F);
  auto isOlive = [&](QRgb p) {
    return qAbs(qRed(p) - olive.red()) < 12 && qAbs(qGreen(p) - olive.green()) < 12 &&
           qAbs(qBlue(p) - olive.blue()) < 12;
  };
  std::pair<int, int> best{-1, -1};
  for (int y = 0; y < page.height(); ++y) {
    int left = -1;
    int right = -1;
    for (int x = 0; x < page.width(); ++x) {
      if (!isOlive(page.pixel(x, y))) continue;
      if (left < 0) left = x;
      right = x;
    }
    if (left >= 0 && right - left > best.second - best.first) best = {left, right};
  }
  return best;
}

// The margins of an A4 page at 60 dpi: 1 cm on each side of 496 px.
inline constexpr int kPageWidth60 = 496;
inline constexpr int kMargin60 = 24;

}  // namespace korvane::test
