/*
 * Lays out a title above a scrolling legend and a ring that share the width 6 to 4. The first show
 * starts a delay timer, the timer starts the animation, and each animation step only asks the ring
 * to repaint. While painting, the ring reads the slices and the current progress back from the
 * chart and has doughnutArcs() work out the arcs. The legend is built from the same slices, so
 * both must be refreshed when these change.
 */
#include "core/widgets/doughnut_chart.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

#include "core/theme/app_curves.h"
#include "core/theme/app_typography.h"
#include "core/widgets/elided_label.h"

namespace korvane {

namespace {

constexpr QRgb kChartText = 0xFF666666;

// Holds no drawing state of its own. The chart is both its parent and its data source, so the
// pointer stays valid for as long as the ring can be painted.
class RingArea : public QWidget {
 public:
  explicit RingArea(const DoughnutChart* chart, QWidget* parent) : QWidget(parent), m_chart(chart) {
    setObjectName(QStringLiteral("doughnutRing"));
    // Ignoring the size hint leaves the ring's share to the stretch factors of the row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const std::vector<DoughnutArc> arcs = doughnutArcs(m_chart->slices(), m_chart->progress());
    if (arcs.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // The stroke reaches 0.175 r past the circle; a widget cannot draw beyond
    // its own area, so the circle shrinks for the whole ring to show.
    const qreal r = std::min(width(), height()) / 2.0 / 1.175;
    // This circle is the middle line of the stroke, which reaches 0.175 r to either side. An area
    // 235 wide and high gives r = 100 and a pen of 35, so the ring spans 82.5 to 117.5 from the
    // centre.
    const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    for (const DoughnutArc& arc : arcs) {
      // A slice that counts as 0 still has an arc in the list, with no sweep.
      if (arc.sweep <= 0) continue;
      QPen pen(arc.colour, 0.35 * r);
      pen.setCapStyle(Qt::FlatCap);
      p.setPen(pen);
      // Qt counts angles anticlockwise in sixteenths of a degree.
      const auto sixteenths = [](double radians) { return qRound(-radians * 180.0 / std::numbers::pi * 16.0); };
      // The start at -pi/2 becomes 1440, which is 90 degrees or 12 o'clock for Qt, and a quarter
      // turn becomes -1440, which is clockwise.
      p.drawArc(circle, sixteenths(arc.startAngle), sixteenths(arc.sweep));
    }
  }

 private:
  const DoughnutChart* m_chart;
};

}  // namespace

DoughnutChart::DoughnutChart(const QString& title, QList<DoughnutSlice> slices, QWidget* parent)
    : QWidget(parent),
      m_title(title),
      m_slices(std::move(slices)),
      m_animation(new QVariantAnimation(this)),
      m_delay(new QTimer(this)) {
  setObjectName(QStringLiteral("doughnutChart"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* titleLabel = new ElidedLabel(title, this);
  titleLabel->setObjectName(QStringLiteral("doughnutTitle"));
  titleLabel->setTextFont(appFont(14));
  titleLabel->setColour(QColor::fromRgba(kChartText));
  column->addWidget(titleLabel);
  column->addSpacing(4);

  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // Keeps a long legend from claiming more than its share of the row; it scrolls instead.
  scroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  m_legend = new QWidget;
  m_legend->setObjectName(QStringLiteral("doughnutLegend"));
  m_legendColumn = new QVBoxLayout(m_legend);
  m_legendColumn->setContentsMargins(0, 0, 0, 0);
  m_legendColumn->setSpacing(0);
  scroll->setWidget(m_legend);
  m_ring = new RingArea(this, this);
  row->addWidget(scroll, 6);
  row->addSpacing(8);
  row->addWidget(m_ring, 4);
  column->addLayout(row, 1);
  // Needs m_legendColumn, so it comes after the layout is built.
  rebuildLegend();

  m_animation->setDuration(kDurationMs);
  m_animation->setStartValue(0.0);
  m_animation->setEndValue(1.0);
  m_animation->setEasingCurve(AppCurves::easeOutQuartCurve());
  // The value itself is not passed on, as the ring asks progress() for it when it paints.
  connect(m_animation, &QVariantAnimation::valueChanged, m_ring, [this] { m_ring->update(); });
  m_delay->setSingleShot(true);
  m_delay->setInterval(kDelayMs);
  connect(m_delay, &QTimer::timeout, this, [this] { m_animation->start(); });
}

void DoughnutChart::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show starts the growth; a chart hidden and shown again, as on a tab, keeps its
  // progress.
  if (m_started) return;
  m_started = true;
  m_delay->start();
}

qreal DoughnutChart::progress() const {
  const QVariant v = m_animation->currentValue();
  // With no valid value the progress is 0, for which doughnutArcs() returns no arcs and the ring
  // stays blank.
  return v.isValid() ? v.toReal() : 0.0;
}

void DoughnutChart::setSlices(QList<DoughnutSlice> slices) {
  m_slices = std::move(slices);
  rebuildLegend();
  // Needed because once the animation has ended, no further step would repaint the ring.
  m_ring->update();
}

QStringList DoughnutChart::legendTexts() const {
  QStringList out;
  // One text per slice, in slice order; rebuildLegend() indexes the result by slice.
  for (const DoughnutSlice& s : m_slices) out << s.label + QStringLiteral(": ") + doughnutLegendValue(s.value);
  return out;
}

void DoughnutChart::rebuildLegend() {
  // Clears the stretches as well as the entries. For a stretch widget() is null, and deleting null
  // does nothing.
  while (QLayoutItem* item = m_legendColumn->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (m_slices.isEmpty()) return;
  // This stretch and the one after the loop centre the entries while there is room to spare.
  m_legendColumn->addStretch(1);
  const QStringList texts = legendTexts();
  for (int i = 0; i < m_slices.size(); ++i) {
    auto* entry = new QWidget(m_legend);
    entry->setObjectName(QStringLiteral("doughnutLegendEntry"));
    auto* line = new QHBoxLayout(entry);
    line->setContentsMargins(0, 10, 0, 10);
    line->setSpacing(0);
    line->addSpacing(4);  // from the start edge
    auto* bar = new QWidget(entry);
    bar->setFixedSize(40, 12);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    // Uses the slice index just as doughnutArcs() does, so an entry matches its arc. Zero slices
    // keep their entry, and with it the colours of those after them.
    pal.setColor(QPalette::Window, doughnutColour(i));
    bar->setPalette(pal);
    auto* barBox = new QVBoxLayout;
    barBox->setContentsMargins(0, 4, 0, 0);
    barBox->addWidget(bar);
    // Holds the bar at the top, beside the first line, when the label wraps to two.
    barBox->addStretch(1);
    line->addLayout(barBox);
    line->addSpacing(10);
    auto* label = new QLabel(texts[i], entry);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(appFont(12));
    label->setMaximumHeight(qCeil(2 * QFontMetricsF(label->font()).lineSpacing()));  // at most two lines
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, QColor::fromRgba(kChartText));
    label->setPalette(lp);
    line->addWidget(label, 1, Qt::AlignTop);
    m_legendColumn->addWidget(entry);
  }
  m_legendColumn->addStretch(1);
}

}  // namespace korvane
