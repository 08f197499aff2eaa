#pragma once

// A wrapping row of widgets (a tool row above a table, a page's row of
// controls): the items at their natural widths from the start edge, a new
// line when the next does not fit. The row is exactly as tall as its lines
// at its width, and says so in its size hint too, so that a layout that
// holds it at its hinted height never cuts a wrapped line off.

#include <QWidget>

namespace korvane {

class FlowLayout;

class WrapRow : public QWidget {
  Q_OBJECT

 public:
  WrapRow(int hSpacing, int vSpacing, QWidget* parent = nullptr);

  FlowLayout* flow() const { return m_flow; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  // The natural width of one line; the height of the lines at the row's
  // present width once it has one.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  FlowLayout* m_flow;
  mutable int m_hintedHeight = -1;
};

}  // namespace korvane
