#pragma once

// One line of text cut with an ellipsis when it does not fit: the default
// cell text of the table and the label of its header cells.

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QWidget>

#include <optional>
#include <utility>

namespace korvane {

class ElidedLabel : public QWidget {
  Q_OBJECT

 public:
  explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return m_text; }
  void setColour(const QColor& colour);
  QColor colour() const { return m_colour; }
  void setTextFont(const QFont& font);
  // Horizontal alignment inside the label; the start side when not set.
  void setAlignment(Qt::Alignment alignment);

  // The text as drawn at the current width.
  QString shownText() const;

  // Takes the text and the look of `other`, so that a table row handed to
  // another record keeps its label instead of showing a new one.
  void adopt(const ElidedLabel& other);
  // A label of this class alone, with nothing that ties it to who made it
  // (no name, no children): one that can adopt another in its place.
  static bool isPlain(const QWidget* widget);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void forgetMeasures();

  QString m_text;
  QColor m_colour;
  Qt::Alignment m_alignment = Qt::AlignLeading;
  mutable std::optional<QSize> m_hint;
  mutable std::optional<std::pair<int, QString>> m_shown;  // width, text shown at it
  // The shown text laid out once: a table repaints its labels on every
  // scroll step, and shaping the text again each time is what that costs.
  QStaticText m_laidOut;
  QFont m_laidOutFont;
  Qt::LayoutDirection m_laidOutDirection = Qt::LeftToRight;
};

}  // namespace korvane
