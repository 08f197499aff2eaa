#pragma once

// What the doughnut chart draws, apart from the widget: the arcs of the ring
// at a given progress, the palette and the legend's value text.

#include <QColor>
#include <QList>
#include <QString>

#include <vector>

namespace korvane {

struct DoughnutSlice {
  QString label;
  double value = 0;
  bool operator==(const DoughnutSlice&) const = default;
};

struct DoughnutArc {
  double startAngle = 0;  // radians, 0 = 3 o'clock, growing clockwise on screen
  double sweep = 0;       // radians, clockwise on screen
  QColor colour;
  bool operator==(const DoughnutArc&) const = default;
};

// The slice colour of slice `index`; the ten colours repeat.
QColor doughnutColour(int index);

// One arc per slice, from 12 o'clock clockwise, each slice's share of the
// total scaled by `progress`. Empty when there is nothing to draw (no slices,
// progress 0 or less, total 0 or less). A negative or non-finite value counts
// as 0: it can take no share of a ring.
std::vector<DoughnutArc> doughnutArcs(const QList<DoughnutSlice>& slices, double progress);

// The legend's form of a value: whole numbers as their digits (2000), any
// other number in its shortest form that reads back the same (1234.5); a
// non-finite one as every figure shows it (notAFigureText).
QString doughnutLegendValue(double value);

}  // namespace korvane
