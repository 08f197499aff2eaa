#pragma once

// A titled ring chart with a legend: each slice an arc whose length is its
// share of the total, in one of ten repeating colours. The ring grows
// clockwise from 12 o'clock over 2.5 s, starting half a second after the
// chart appears.

#include <QList>
#include <QString>
#include <QWidget>

#include "core/widgets/doughnut_geometry.h"

class QTimer;
class QVariantAnimation;
class QVBoxLayout;

namespace korvane {

class DoughnutChart : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDelayMs = 500;
  static constexpr int kDurationMs = 2500;

  DoughnutChart(const QString& title, QList<DoughnutSlice> slices, QWidget* parent = nullptr);

  // New slices are drawn at the current progress; the growth is not replayed.
  void setSlices(QList<DoughnutSlice> slices);
  const QList<DoughnutSlice>& slices() const { return m_slices; }

  // The eased progress of the growth, 0..1.
  qreal progress() const;
  QVariantAnimation* animation() const { return m_animation; }
  QTimer* delayTimer() const { return m_delay; }
  // The ring's area and the legend's entry texts.
  QWidget* ring() const { return m_ring; }
  QStringList legendTexts() const;

  QSize sizeHint() const override { return QSize(280, 320); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuildLegend();

  QString m_title;
  QList<DoughnutSlice> m_slices;
  QWidget* m_ring;
  QWidget* m_legend;
  QVBoxLayout* m_legendColumn;
  QVariantAnimation* m_animation;
  QTimer* m_delay;
  bool m_started = false;
};

}  // namespace korvane
