#pragma once

// Reading a built report the way a person would: its words through
// pdftotext (compared by letters, as pdftotext gives Arabic presentation
// forms with direction marks and splits words at letters that do not join),
// and its pages rendered with pdftoppm, kept under $KORVANE_TEST_IMAGES for a
// person to look at.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "export/export_test_support.h"
#include "support/ui/test_images.h"

namespace korvane::test {

// The letters of a text: compatibility forms folded, blanks, direction marks
// and brackets (which pdftotext mirrors in right-to-left lines) dropped.
inline QString letters(QString text) {
  text = text.normalized(QString::NormalizationForm_KC);
  QString result;
  for (const QChar c : text)
    if (!c.isSpace() && c.category() != QChar::Other_Format && c != u'(' && c != u')') result.append(c);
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

// The pages at 60 dpi; each is also kept as <name>-<page>.png for a person,
// beside the document itself.
inline QList<QImage> pdfPages(const QString& pdfPath, const QString& name) {
  const QString kept = qEnvironmentVariable("KORVANE_TEST_IMAGES");
  if (!kept.isEmpty()) {
    QFile::remove(kept + "/" + name + ".pdf");
    QFile::copy(pdfPath, kept + "/" + name + ".pdf");
  }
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

}  // namespace korvane::test
