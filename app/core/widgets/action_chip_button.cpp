/*
 * Draws a rounded row-action button whose colours slide between a rest set and a hover set.
 * Pointer and focus events boil down to one wanted state handed to setHovered, which runs the
 * single animation toward 0 or 1. Its steps ask for repaints, and paintEvent takes its colours
 * from foreground, background and border, which blend by the animation's current value. sizeHint
 * and paintEvent use the same padding, icon and gap constants, so the measured and the drawn
 * layout must change together.
 */
#include "core/widgets/action_chip_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"

namespace korvane {

namespace {

constexpr qreal kIconPx = 14;
constexpr qreal kGap = 6;
constexpr int kPadX = 12;
constexpr int kPadY = 5;

// Blends channel by channel, alpha included: t = 0 gives a, t = 1 gives b.
QColor mix(const QColor& a, const QColor& b, qreal t) {
  auto m = [t](float x, float y) { return x + (y - x) * float(t); };
  return QColor::fromRgbF(m(a.redF(), b.redF()), m(a.greenF(), b.greenF()), m(a.blueF(), b.blueF()),
                          m(a.alphaF(), b.alphaF()));
}

}  // namespace

ActionChipButton::ActionChipButton(const QString& label, const QString& icon, bool danger, QWidget* parent)
    : TableButton(parent), m_glyph(icon), m_danger(danger), m_animation(new QVariantAnimation(this)) {
  setText(label);
  setFont(appFont(13, AppFontWeight::semibold));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  m_animation->setDuration(kHoverMs);
  m_animation->setStartValue(0.0);
  m_animation->setEndValue(1.0);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ActionChipButton::setHovered(bool hovered) {
  // Pointer and focus events can ask for the same state twice; a repeat must not restart the
  // running change.
  if (hovered == m_hovered) return;
  m_hovered = hovered;
  // Turn from wherever the change has got to.
  const qreal from = m_animation->currentValue().isValid() ? m_animation->currentValue().toReal() : 0.0;
  m_animation->stop();
  m_animation->setStartValue(from);
  // Leaving when the change stands at 0.4 runs from 0.4 back to 0, so the colours don't jump.
  m_animation->setEndValue(hovered ? 1.0 : 0.0);
  m_animation->start();
}

QColor ActionChipButton::foreground() const {
  const qreal t = m_animation->currentValue().isValid() ? m_animation->currentValue().toReal() : 0.0;
  const QColor rest = AppColors::color(AppColors::ink);
  // Without danger both ends are the same ink, so the label keeps its colour and only the
  // background moves.
  return mix(rest, m_danger ? AppColors::color(AppColors::danger) : rest, t);
}

QColor ActionChipButton::background() const {
  const qreal t = m_animation->currentValue().isValid() ? m_animation->currentValue().toReal() : 0.0;
  return mix(AppColors::color(AppColors::wash), QColor::fromRgba(m_danger ? 0xFFF4E5DF : AppColors::line), t);
}

QColor ActionChipButton::border() const {
  const qreal t = m_animation->currentValue().isValid() ? m_animation->currentValue().toReal() : 0.0;
  const QColor rest = AppColors::color(AppColors::line);
  return mix(rest, m_danger ? QColor::fromRgba(0x33A6432F) : rest, t);
}

QSize ActionChipButton::sizeHint() const {
  const QFontMetricsF fm(font());
  qreal w = fm.horizontalAdvance(text());
  if (!m_glyph.isEmpty()) w += kIconPx + kGap;
  const qreal h = std::max(fm.height(), kIconPx);
  return QSize(qCeil(w) + 2 * kPadX, qCeil(h) + 2 * kPadY);
}

void ActionChipButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(border(), 1));
  p.setBrush(background());
  // The half-pixel inset centres the 1 px outline on pixel middles and keeps it inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

  const QFontMetricsF fm(font());
  const qreal textW = fm.horizontalAdvance(text());
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Icon first at the start side, then the label.
  qreal x = rtl ? width() - kPadX : kPadX;
  p.setPen(foreground());
  if (!m_glyph.isEmpty()) {
    const QRectF iconRect(rtl ? x - kIconPx : x, (height() - kIconPx) / 2, kIconPx, kIconPx);
    p.setFont(iconFont(kIconPx));
    p.drawText(iconRect, Qt::AlignCenter, m_glyph);
    // Moves x past the icon toward the end side. Right to left at width 100, x starts at 88, the
    // icon covers 74 to 88, and the label then ends at 68.
    x += rtl ? -(kIconPx + kGap) : kIconPx + kGap;
  }
  p.setFont(font());
  const QRectF textRect(rtl ? x - textW : x, 0, textW + 1, height());
  p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

// The keyboard focus shows as the hover colours.
void ActionChipButton::enterEvent(QEnterEvent* event) {
  setHovered(true);
  TableButton::enterEvent(event);
}

void ActionChipButton::leaveEvent(QEvent* event) {
  // A button that still shows its focus keeps the hover colours after the pointer has gone.
  setHovered(showsFocus());
  TableButton::leaveEvent(event);
}

void ActionChipButton::focusInEvent(QFocusEvent* event) {
  // Focus brings the colours when the keyboard moved it or the pointer is already over the button;
  // focus set otherwise leaves it at rest.
  setHovered(underMouse() || window()->testAttribute(Qt::WA_KeyboardFocusChange));
  TableButton::focusInEvent(event);
}

void ActionChipButton::focusOutEvent(QFocusEvent* event) {
  setHovered(underMouse());
  TableButton::focusOutEvent(event);
}

}  // namespace korvane
