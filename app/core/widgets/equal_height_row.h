#pragma once

// A row of children, each in a slot of a given width, all as tall as the
// tallest of them at its width. The card grid's rows and the wide stamp
// strip are built on it.

#include <QList>
#include <QWidget>

#include "core/widgets/card_layout.h"

namespace korvane {

struct EqualHeightSlot {
  qreal width = 0;
  QWidget* child = nullptr;
};

class EqualHeightRow : public QWidget {
  Q_OBJECT

 public:
  explicit EqualHeightRow(const QList<EqualHeightSlot>& items, qreal spacing = 0, QWidget* parent = nullptr);

  const std::vector<double>& widths() const { return m_widths; }
  void setWidths(std::vector<double> widths);
  qreal spacing() const { return m_spacing; }
  const QList<QWidget*>& slotChildren() const { return m_children; }

  // The layout at a given width (kUnbounded for none), as it would be done.
  EqualHeightGeometry geometryFor(double maxWidth) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void place();

  std::vector<double> m_widths;
  qreal m_spacing;
  QList<QWidget*> m_children;
};

}  // namespace korvane
