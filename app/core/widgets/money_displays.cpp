/*
 * Measures and paints money figures as rows of text runs, with one set of helpers for both
 * measuring and drawing so that size hints and painting agree. A count-up line feeds each
 * animation step through refresh() into FitLine::setRuns(), which asks for a new layout only if
 * the measured size changed, and then repaints. The count-up lines share one counter of animation
 * slots, taken in the constructor and given back in the destructor. The boxed pair paints itself
 * and is scaled in both directions, whereas a plain line is scaled by width alone.
 */
#include "core/widgets/money_displays.h"

#include "core/utils/amount_sign.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

#include "core/theme/app_colors.h"
#include "core/theme/app_curves.h"
#include "core/utils/number_format.h"

namespace korvane {

namespace {

// Shared by every CountUpText. A plain int is enough because Qt widgets are created and destroyed
// on the GUI thread.
int g_slotsInUse = 0;

constexpr qreal kBadgeLineGap = 4;

QFont markFont() { return appFont(14, AppFontWeight::bold); }

TextRun markRun(bool usd) {
  return TextRun{usd ? kUsdMark : kSypMark, markFont(), AppColors::color(usd ? kUsdMarkColour : kSypMarkColour)};
}

// The gap counts only between runs: widths 30 and 8 with a gap of 4 give 42. An empty list gives
// 0.
qreal runsWidth(const QList<TextRun>& runs, qreal gap) {
  qreal w = 0;
  for (int i = 0; i < runs.size(); ++i) {
    if (i > 0) w += gap;
    w += QFontMetricsF(runs[i].font).horizontalAdvance(runs[i].text);
  }
  return w;
}

qreal runsHeight(const QList<TextRun>& runs) {
  qreal h = 0;
  for (const TextRun& r : runs) h = std::max(h, QFontMetricsF(r.font).height());
  return h;
}

// Draws runs left to right from x on the baseline shared by all.
void drawRuns(QPainter& p, const QList<TextRun>& runs, qreal gap, qreal x, qreal top, qreal height) {
  qreal ascent = 0;
  for (const TextRun& r : runs) ascent = std::max(ascent, QFontMetricsF(r.font).ascent());
  // Centres the tallest run in the given height, then goes down by the largest ascent: top 0,
  // height 20, runs 16 high and ascent 12 give 2 + 12 = 14.
  const qreal baseline = top + (height - runsHeight(runs)) / 2 + ascent;
  for (int i = 0; i < runs.size(); ++i) {
    if (i > 0) x += gap;
    p.setFont(runs[i].font);
    p.setPen(runs[i].colour);
    p.drawText(QPointF(x, baseline), runs[i].text);
    x += QFontMetricsF(runs[i].font).horizontalAdvance(runs[i].text);
  }
}

}  // namespace

AppTextStyle figureStyle() {
  return AppTextStyle{appFont(14, AppFontWeight::semibold), AppColors::color(AppColors::ink)};
}

// --- FitLine ---------------------------------------------------------------

FitLine::FitLine(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }

void FitLine::setRuns(QList<TextRun> runs, qreal gap) {
  // Must come before the members are replaced, since naturalWidth() and m_runs still describe the
  // old line here. Skipping updateGeometry() for an equal size spares the parent a layout on such
  // animation steps.
  const bool sizeChanged = runsWidth(runs, gap) != naturalWidth() || runsHeight(runs) != runsHeight(m_runs);
  m_runs = std::move(runs);
  m_gap = gap;
  if (sizeChanged) updateGeometry();
  update();
}

QString FitLine::text() const {
  QStringList parts;
  for (const TextRun& r : m_runs) parts << r.text;
  return parts.join(QLatin1Char(' '));
}

qreal FitLine::naturalWidth() const { return runsWidth(m_runs, m_gap); }

qreal FitLine::scale() const {
  const qreal natural = naturalWidth();
  if (natural <= 0 || width() >= natural) return 1.0;
  return std::max<qreal>(0, width()) / natural;
}

QSize FitLine::sizeHint() const { return QSize(qCeil(naturalWidth()), qCeil(runsHeight(m_runs))); }
// Zero width lets a layout squeeze the line below its natural width; scale() then takes up the
// difference.
QSize FitLine::minimumSizeHint() const { return QSize(0, qCeil(runsHeight(m_runs))); }

void FitLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::Antialiasing);
  p.setLayoutDirection(Qt::LeftToRight);
  const qreal s = scale();
  const qreal w = naturalWidth() * s;
  // At the start side of any spare width.
  const qreal x = layoutDirection() == Qt::RightToLeft ? width() - w : 0;
  // Moving the origin to the vertical middle before scaling, and drawing from -h / 2, keeps the
  // line centred at any scale. In the other order x would be scaled as well.
  p.translate(x, height() / 2.0);
  p.scale(s, s);
  const qreal h = runsHeight(m_runs);
  drawRuns(p, m_runs, m_gap, 0, -h / 2, h);
}

// --- CountUpText -------------------------------------------------------------

CountUpText::CountUpText(double value, AppTextStyle style, QString prefix, QString suffix, int durationMs, bool animate,
                         QWidget* parent)
    : FitLine(parent),
      m_value(value),
      m_style(std::move(style)),
      m_prefix(std::move(prefix)),
      m_suffix(std::move(suffix)),
      m_animate(animate),
      m_animation(new QVariantAnimation(this)) {
  m_animation->setDuration(durationMs);
  m_animation->setEasingCurve(AppCurves::easeOutExpoCurve());
  m_animation->setStartValue(0.0);
  m_animation->setEndValue(value);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { refresh(); });
  // A value of 0 has nothing to count to and leaves the slot for others.
  if (value != 0 && g_slotsInUse < kSlots) {
    ++g_slotsInUse;
    m_holdsSlot = true;
    m_animation->start();
  } else {
    // Without a slot the animation is never started, only moved to its end.
    m_animation->setCurrentTime(durationMs);
  }
  refresh();
}

// m_holdsSlot is set only in the constructor, so each slot taken is given back once.
CountUpText::~CountUpText() {
  if (m_holdsSlot) g_slotsInUse = std::max(0, g_slotsInUse - 1);
}

int CountUpText::slotsInUse() { return g_slotsInUse; }

// Counts from the previous target to the new one, such as 100 to 250. An instance created with 0
// has no slot and jumps to every later value; going to 0 also jumps, but a held slot is kept.
void CountUpText::setValue(double value) {
  if (value == m_value) return;
  const double old = m_value;
  m_value = value;
  m_animation->stop();
  m_animation->setStartValue(old);
  m_animation->setEndValue(value);
  if (m_holdsSlot && value != 0) {
    m_animation->start();
  } else {
    m_animation->setCurrentTime(m_animation->duration());
  }
  refresh();
}

void CountUpText::setTrailing(const TextRun& mark, qreal gap) {
  m_trailing = mark;
  m_trailingGap = gap;
  refresh();
}

double CountUpText::shownValue() const {
  if (m_animate && m_holdsSlot) {
    const QVariant v = m_animation->currentValue();
    return v.isValid() ? v.toDouble() : m_value;
  }
  return m_value;
}

// Rebuilds the whole line from the current state, so whatever changes the value or the mark has to
// end here.
void CountUpText::refresh() {
  QList<TextRun> runs{{m_prefix + formatNumber(shownValue()) + m_suffix, m_style.font, m_style.color}};
  if (m_trailing) runs.append(*m_trailing);
  setRuns(std::move(runs), m_trailingGap);
}

// --- CurrencyDual / CurrencySingle ----------------------------------------

CurrencyDual::CurrencyDual(double usd, double syp, QWidget* parent)
    : QWidget(parent), m_usd(new CountUpText(usd)), m_syp(new CountUpText(syp)) {
  setObjectName(QStringLiteral("currencyDual"));
  m_usd->setObjectName(QStringLiteral("usdLine"));
  m_syp->setObjectName(QStringLiteral("sypLine"));
  m_usd->setTrailing(markRun(true), 4);
  m_syp->setTrailing(markRun(false), 4);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  // Adding the lines to the layout also gives these parentless widgets their parent, which then
  // owns them. The alignment keeps each line at its hinted width instead of stretching it across
  // the column.
  column->addWidget(m_usd, 0, Qt::AlignLeading | Qt::AlignVCenter);
  column->addWidget(m_syp, 0, Qt::AlignLeading | Qt::AlignVCenter);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Each line ignores an unchanged amount, so changing one does not restart the other.
void CurrencyDual::setAmounts(double usd, double syp) {
  m_usd->setValue(usd);
  m_syp->setValue(syp);
}

CurrencySingle::CurrencySingle(double value, bool usd, QWidget* parent)
    : CountUpText(value, figureStyle(), {}, {}, kDurationMs, true, parent) {
  setObjectName(QStringLiteral("currencySingle"));
  setTrailing(markRun(usd), 4);
}

// --- CurrencyDualBadge -------------------------------------------------------

namespace {

QList<TextRun> badgeLine(double value, bool usd) {
  return {{formatNumber(value), appFont(14, AppFontWeight::bold), AppColors::color(AppColors::ink)}, markRun(usd)};
}

constexpr qreal kBadgePadX = 8;
constexpr qreal kBadgePadY = 6;

}  // namespace

CurrencyDualBadge::CurrencyDualBadge(double usd, double syp, QWidget* parent)
    : QWidget(parent), m_usd(usd), m_syp(syp) {
  setObjectName(QStringLiteral("currencyDualBadge"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString CurrencyDualBadge::usdText() const { return formatNumber(m_usd) + QLatin1Char(' ') + kUsdMark; }
QString CurrencyDualBadge::sypText() const { return formatNumber(m_syp) + QLatin1Char(' ') + kSypMark; }

QSizeF CurrencyDualBadge::naturalSize() const {
  const QList<TextRun> a = badgeLine(m_usd, true);
  const QList<TextRun> b = badgeLine(m_syp, false);
  const qreal w = std::max(runsWidth(a, 4), runsWidth(b, 4)) + 2 * kBadgePadX;
  const qreal h = runsHeight(a) + kBadgeLineGap + runsHeight(b) + 2 * kBadgePadY;
  return {w, h};
}

qreal CurrencyDualBadge::scale() const {
  // Shrunk to fit the space in either direction (a 52 px table row is
  // shorter than the two lines need), never enlarged.
  const QSizeF natural = naturalSize();
  // The padding keeps both natural sides above 0, so neither division needs a check. A natural
  // height of 56 in a 52 px row gives about 0.93.
  const qreal sx = std::max<qreal>(0, width()) / natural.width();
  const qreal sy = std::max<qreal>(0, height()) / natural.height();
  return std::min({1.0, sx, sy});
}

// toSize() rounds to nearest, so the extra pixel keeps the hint from falling below the natural
// size: 96.4 becomes 97, not 96.
QSize CurrencyDualBadge::sizeHint() const { return naturalSize().toSize() + QSize(1, 1); }
QSize CurrencyDualBadge::minimumSizeHint() const { return QSize(0, 0); }

void CurrencyDualBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QSizeF natural = naturalSize();
  const qreal s = scale();
  const qreal w = natural.width() * s;
  const qreal x = layoutDirection() == Qt::RightToLeft ? width() - w : 0;
  p.translate(x, (height() - natural.height() * s) / 2);
  p.scale(s, s);
  // Inset by half the pen width, so that the 1 px outline stays inside the natural size instead of
  // being clipped at the edge.
  const QRectF box(0.5, 0.5, natural.width() - 1, natural.height() - 1);
  p.setPen(QPen(AppColors::color(AppColors::line), 1));
  p.setBrush(AppColors::color(AppColors::wash));
  p.drawRoundedRect(box, 6, 6);
  // Lines aligned to the right inside the box.
  const QList<TextRun> a = badgeLine(m_usd, true);
  const QList<TextRun> b = badgeLine(m_syp, false);
  // Measured in natural units, since the painter is already scaled.
  const qreal right = natural.width() - kBadgePadX;
  const qreal ha = runsHeight(a);
  drawRuns(p, a, 4, right - runsWidth(a, 4), kBadgePadY, ha);
  drawRuns(p, b, 4, right - runsWidth(b, 4), kBadgePadY + ha + kBadgeLineGap, runsHeight(b));
}

// --- SignedAmount ----------------------------------------------------------

SignedAmount::SignedAmount(double value, QWidget* parent) : FitLine(parent) {
  setObjectName(QStringLiteral("signedAmount"));
  const AppTextStyle style = figureStyle();
  QString text = formatNumber(value);
  QColor colour = style.color;
  // Decided on the shown value: -0.004 shows "0" in ink, never red.
  const AmountSign sign = displayedSign(value);
  if (sign == AmountSign::positive) {
    // Only the plus is added here; a negative figure keeps the text formatNumber() returned.
    text.prepend(QLatin1Char('+'));
    colour = AppColors::color(AppColors::success);
  } else if (sign == AmountSign::negative) {
    colour = AppColors::color(AppColors::danger);
  }
  setRuns({{text, style.font, colour}});
}

}  // namespace korvane
