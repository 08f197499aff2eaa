/*
 * Paints the placeholders shown while content loads: single bars with a moving band, and a table
 * row and a card composed of several lines. A looping animation supplies a phase from 0 to 1; each
 * change asks for a repaint, and the paint code derives the band's position from that phase alone.
 * The row and the card only arrange their lines in layouts, which own the spacing, and the card
 * adds a bordered background.
 */
#include "core/widgets/app_skeleton.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

#include "core/theme/app_colors.h"

namespace korvane {

AppSkeleton::AppSkeleton(std::optional<qreal> width, qreal height, qreal radius, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_animation(new QVariantAnimation(this)) {
  setFixedHeight(qRound(height));
  // A missing or infinite width means "fill the space offered"; infinity cannot be rounded to an
  // int, so it must not reach setFixedWidth.
  if (width && std::isfinite(*width)) {
    setFixedWidth(qRound(*width));
  } else {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(0);
  }
  m_animation->setStartValue(0.0);
  m_animation->setEndValue(1.0);
  m_animation->setDuration(kPeriodMs);
  // -1 repeats the animation until it is stopped or destroyed with this widget.
  m_animation->setLoopCount(-1);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
  m_animation->start();
}

qreal AppSkeleton::phase() const { return m_animation->currentValue().toReal(); }

void AppSkeleton::setTime(int ms) {
  // The remainder keeps the time inside the first loop, so a quarter of the period gives phase
  // 0.25, and one and a quarter periods give the same.
  m_animation->setCurrentTime(ms % kPeriodMs);
  update();
}

void AppSkeleton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal t = phase();
  const qreal w = width();
  // The band runs from -1 - 2t to 1 - 2t in alignment units (-1 = left edge).
  QLinearGradient gradient(QPointF(-t * w, 0), QPointF((1 - t) * w, 0));
  auto shade = [](int alpha) {
    QColor c = AppColors::color(AppColors::line);
    c.setAlpha(alpha);
    return c;
  };
  gradient.setColorAt(0.35, shade(0x66));
  // The strongest point lies at (0.5 - t) * w: for a width of 200 it is at x = 100 when t is 0 and
  // at x = 0 when t is 0.5. Beyond the outer stops the gradient keeps their fainter shade, so the
  // rest of the bar stays evenly tinted.
  gradient.setColorAt(0.5, shade(0xCC));
  gradient.setColorAt(0.65, shade(0x66));
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
  p.fillPath(path, gradient);
}

AppSkeletonTableRow::AppSkeletonTableRow(int columns, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 10, 0, 10);
  row->setSpacing(0);
  for (int i = 0; i < columns; ++i) {
    auto* cell = new QWidget(this);
    auto* pad = new QHBoxLayout(cell);
    pad->setContentsMargins(8, 0, 8, 0);
    pad->addWidget(new AppSkeletonLine(std::nullopt, 13, std::nullopt, cell));
    // Equal stretch gives the columns equal widths: 4 columns in 400 px get 100 px each, of which
    // the padding leaves 84 for the line.
    row->addWidget(cell, 1);
  }
}

AppSkeletonCard::AppSkeletonCard(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(0);
  // The alignment keeps a short line at its own width on the start edge, which is the right one in
  // right-to-left layouts; the line added without it spans the card.
  column->addWidget(new AppSkeletonLine(140, 18, std::nullopt, this), 0, Qt::AlignLeading);
  column->addSpacing(10);
  column->addWidget(new AppSkeletonLine(std::nullopt, 12, std::nullopt, this));
  column->addSpacing(6);
  column->addWidget(new AppSkeletonLine(180, 12, std::nullopt, this), 0, Qt::AlignLeading);
  column->addSpacing(14);
  column->addWidget(new AppSkeletonLine(70, 22, 20, this), 0, Qt::AlignLeading);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AppSkeletonCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(AppColors::color(AppColors::line), 1));
  p.setBrush(AppColors::color(AppColors::white));
  // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole border inside the
  // widget: at a width of 100 the path runs from 0.5 to 99.5.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

}  // namespace korvane
