#pragma once

// What a person reads, left to right, of the digits and number signs of a
// text laid out by Qt in a paragraph of the given direction: "2026-12-18"
// when a date reads as written, "18-12-2026" when the bidirectional layout
// turned it around. Letters and blanks are left out.

#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <algorithm>

namespace korvane::test {

inline QString visualFigures(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(100000);
  layout.endLayout();
  const QString figures = QStringLiteral("0123456789-+.,:%$");
  QList<std::pair<qreal, QChar>> drawn;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    QHash<quint32, QChar> glyphs;
    for (const QChar c : figures) {
      const QList<quint32> index = raw.glyphIndexesForString(QString(c));
      if (!index.isEmpty() && index.first() != 0) glyphs.insert(index.first(), c);
    }
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < indexes.size(); ++i)
      if (glyphs.contains(indexes[i])) drawn.append({positions[i].x(), glyphs.value(indexes[i])});
  }
  std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QString result;
  for (const auto& d : drawn) result.append(d.second);
  return result;
}

}  // namespace korvane::test
