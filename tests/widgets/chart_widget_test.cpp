/*
 * Drives real doughnut charts in a host window and judges them mostly by the pixels they paint.
 * The helpers grab the ring as an image and sample a point on it by angle, so a test can say which
 * slice's colour stands at a clock position. Growth is controlled by setting the animation's
 * current time, which moves the chart's progress without waiting for the clock. The remaining
 * checks cover the start delay, the legend's texts and the layout.
 */
#include <gtest/gtest.h>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QtTest/QTest>

#include <cmath>

#include "core/theme/app_curves.h"
#include "core/widgets/doughnut_chart.h"
#include "support/qtry.h"
#include "table_shots.h"

namespace korvane {
namespace {

// The colour at an angle on the ring's middle circle (radians, clockwise from 3 o'clock).
QColor ringColourAt(DoughnutChart* chart, double angle) {
  // The radius is half the ring's shorter side divided by 1.175, so a 400 by 400 ring is sampled
  // about 170 from its centre. Widget y grows downwards, which is why adding the sine makes
  // positive angles run clockwise. The point is in widget units but used as an image pixel, which
  // matches at a device pixel ratio of 1.
  QWidget* ring = chart->ring();
  const QImage image = ring->grab().toImage();
  const double r = std::min(ring->width(), ring->height()) / 2.0 / 1.175;
  const QPointF c(ring->width() / 2.0, ring->height() / 2.0);
  return image.pixelColor(QPoint(qRound(c.x() + r * std::cos(angle)), qRound(c.y() + r * std::sin(angle))));
}

// Whether nothing is drawn there: the same colour as the ring's empty centre.
bool emptyAt(DoughnutChart* chart, double angle) {
  // The background colour is read from the image, not written down here, so the check doesn't
  // depend on the theme. It relies on the ring leaving its centre unpainted.
  const QImage image = chart->ring()->grab().toImage();
  const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
  return ringColourAt(chart, angle) == centre;
}

constexpr double kPi = 3.14159265358979323846;

TEST(DoughnutChart, GrowsAfterHalfASecondAndCompletesTheRing) {
  auto* chart = new DoughnutChart(QStringLiteral("توزيع المصاريف"),
                                  {{QStringLiteral("ورشات"), 300}, {QStringLiteral("موردون"), 100}});
  auto window = test::hostWindow(chart, 900, 400);
  // The growth hasn't begun yet: the timer is pending and progress is still exactly 0.
  EXPECT_TRUE(chart->delayTimer()->isActive());
  EXPECT_EQ(chart->delayTimer()->interval(), 500);
  EXPECT_EQ(chart->progress(), 0.0);
  test::shot(window.get(), QStringLiteral("chart_wide_start"));
  // Nothing drawn before the growth starts.
  EXPECT_TRUE(emptyAt(chart, -kPi / 4));

  // The limit of 2000 ms leaves room for the 500 ms delay on a slow machine.
  QTRY_VERIFY_WITH_TIMEOUT(chart->animation()->state() == QAbstractAnimation::Running, 2000);
  QVariantAnimation* a = chart->animation();
  // Paused, the animation no longer advances by itself, so the values read below belong to the
  // times set here.
  a->pause();
  for (int ms : {0, 250, 1250, 2500}) {
    a->setCurrentTime(ms);
    EXPECT_NEAR(chart->progress(), AppCurves::easeOutQuart.transform(ms / 2500.0), 0.02) << ms;
  }
  a->setCurrentTime(1250);
  test::shot(window.get(), QStringLiteral("chart_wide_halfway"));
  a->setCurrentTime(2500);
  test::shot(window.get(), QStringLiteral("chart_wide_done"));
  // Three quarters olive from 12 o'clock clockwise to 9 o'clock, then a quarter ink.
  EXPECT_EQ(ringColourAt(chart, 0).rgb(), QColor::fromRgba(0xFF556B2F).rgb());        // 3 o'clock
  EXPECT_EQ(ringColourAt(chart, kPi / 2).rgb(), QColor::fromRgba(0xFF556B2F).rgb());  // 6 o'clock
  // -3 pi/4 lies midway between 9 and 12 o'clock, inside the last quarter.
  EXPECT_EQ(ringColourAt(chart, -3 * kPi / 4).rgb(), QColor::fromRgba(0xFF2C3E2D).rgb());

  // New slices are drawn at the current progress, without replaying.
  chart->setSlices({{QStringLiteral("أ"), 1}, {QStringLiteral("ب"), 1}});
  EXPECT_EQ(chart->progress(), 1.0);
  // Two equal slices meet at 6 o'clock, so 0.2 past it is now the second colour. With the old 300
  // and 100 this point was still in the first slice, so the check fails if the ring isn't redrawn.
  EXPECT_EQ(ringColourAt(chart, kPi / 2 + 0.2).rgb(), QColor::fromRgba(0xFF2C3E2D).rgb());
}

TEST(DoughnutChart, HalfwayShortensEveryArcByTheProgress) {
  auto* chart = new DoughnutChart(QStringLiteral("مخطط"), {{QStringLiteral("a"), 300}, {QStringLiteral("b"), 100}});
  auto window = test::hostWindow(chart, 900, 400);
  // Without this the pending delay could fire during the test and interfere with the animation
  // that is started and paused by hand.
  chart->delayTimer()->stop();
  chart->animation()->start();
  chart->animation()->pause();
  // Progress 0.5 at about 0.16 of the time on ease-out-quart; find it.
  int ms = 0;
  while (chart->progress() < 0.5 && ms < 2500) chart->animation()->setCurrentTime(++ms);
  // Olive covers 12 o'clock to about 4:30, then ink to about 6, then nothing.
  EXPECT_EQ(ringColourAt(chart, 0).rgb(), QColor::fromRgba(0xFF556B2F).rgb());
  // At half progress b runs from pi/4 to pi/2, and this point at about 1.27 lies inside it.
  EXPECT_EQ(ringColourAt(chart, kPi / 2 - 0.3).rgb(), QColor::fromRgba(0xFF2C3E2D).rgb());
  EXPECT_TRUE(emptyAt(chart, kPi));
}

// The legend keeps slices that the ring gives no room, in their original order and with their own
// values.
TEST(DoughnutChart, LegendListsEverySliceAlsoZeroAndNegative) {
  auto* chart = new DoughnutChart(QStringLiteral("مخطط"), {{QStringLiteral("صفر"), 0},
                                                           {QStringLiteral("سالب"), -50},
                                                           {QStringLiteral("كسر"), 1234.5},
                                                           {QStringLiteral("ألفان"), 2000}});
  auto window = test::hostWindow(chart, 500, 400);
  EXPECT_EQ(chart->legendTexts(), (QStringList{QStringLiteral("صفر: 0"), QStringLiteral("سالب: -50"),
                                               QStringLiteral("كسر: 1234.5"), QStringLiteral("ألفان: 2000")}));
  // Sets the end of the growth directly, without starting the animation or waiting for the delay.
  chart->animation()->setCurrentTime(2500);
  test::shot(window.get(), QStringLiteral("chart_narrow_negative"));
  // The negative slice takes no share: the positive ones fill the ring.
  EXPECT_EQ(ringColourAt(chart, -kPi / 2 + 0.2).rgb(), QColor::fromRgba(0xFFBCA371).rgb());

  auto* zero = new DoughnutChart(QStringLiteral("فارغ"), {{QStringLiteral("أ"), 0}});
  auto window2 = test::hostWindow(zero, 500, 400);
  // Even at the end of the growth a total of 0 paints nothing, while the legend still names the
  // slice.
  zero->animation()->setCurrentTime(2500);
  EXPECT_TRUE(emptyAt(zero, 0));
  EXPECT_EQ(zero->legendTexts(), QStringList{QStringLiteral("أ: 0")});
}

TEST(DoughnutChart, LegendStandsAtTheRightOfTheRing) {
  auto* chart = new DoughnutChart(QStringLiteral("مخطط"), {{QStringLiteral("a"), 1}});
  auto window = test::hostWindow(chart, 900, 400);
  auto* legend = chart->findChild<QScrollArea*>();
  ASSERT_NE(legend, nullptr);
  EXPECT_GT(legend->x(), chart->ring()->x());
  // The legend takes about three fifths of the shared width and the ring two fifths; the tolerance
  // absorbs spacing and rounding.
  EXPECT_NEAR(double(legend->width()) / chart->ring()->width(), 1.5, 0.1);
  EXPECT_EQ(chart->sizeHint(), QSize(280, 320));
}

}  // namespace
}  // namespace korvane
