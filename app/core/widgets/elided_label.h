#pragma once

// One line of text cut with an ellipsis when it does not fit: the default
// cell text of the table and the label of its header cells.

#include <QColor>
#include <QFont>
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
};

}  // namespace korvane
