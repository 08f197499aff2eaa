/*
 * Checks the widgets that show money and project status: texts, colours, the count-up animation
 * and how lines shrink when room is short. The animations are never waited for; tests set their
 * current time by hand and read the value or text at that moment. Count-up lines draw on a limited
 * number of animation slots shared by the whole process, so some tests compare the number in use
 * before and after. The last two tests also save pictures.
 */
#include <gtest/gtest.h>
#include <QGridLayout>
#include <QLabel>
#include <QVariantAnimation>

#include <memory>
#include <vector>

#include "core/theme/app_curves.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/status_badge.h"
#include "table_shots.h"

namespace korvane {
namespace {

TEST(CurrencyDual, ZeroPairShowsBothLinesWithoutAnimation) {
  // The slot counter is shared, so the test compares it with its starting value instead of with 0.
  const int before = CountUpText::slotsInUse();
  auto* dual = new CurrencyDual(0, 0);
  auto window = test::hostWindow(dual, 300, 80);
  EXPECT_EQ(dual->usdLine()->text(), QStringLiteral("0 $"));
  EXPECT_EQ(dual->sypLine()->text(), QStringLiteral("0 ل.س"));
  EXPECT_FALSE(dual->usdLine()->holdsSlot());
  EXPECT_EQ(CountUpText::slotsInUse(), before);
  // USD above SYP, both at the start (right) edge.
  EXPECT_LT(dual->usdLine()->y(), dual->sypLine()->y());
  EXPECT_EQ(dual->usdLine()->geometry().right(), dual->sypLine()->geometry().right());
}

// An unpaused animation would move on by the real clock between setCurrentTime() and the check, so
// it is paused first and again after each new value.
TEST(CountUpText, CountsAlongEaseOutExpoAtChosenTimes) {
  auto* line = new CountUpText(1000);
  auto window = test::hostWindow(line, 300, 60);
  ASSERT_TRUE(line->holdsSlot());
  QVariantAnimation* a = line->animation();
  a->pause();
  // Covers both ends, an early and a middle stretch, and the last millisecond before the end. At
  // 375 ms, for example, the curve is asked for 375 / 1500 = 0.25 and the result is scaled by
  // 1000; the tolerance of 12 is 1.2 % of that.
  for (int ms : {0, 100, 375, 750, 1499, 1500}) {
    a->setCurrentTime(ms);
    const double expected = 1000 * AppCurves::easeOutExpo.transform(ms / 1500.0);
    EXPECT_NEAR(line->shownValue(), expected, 12.0) << ms;
  }
  a->setCurrentTime(0);
  EXPECT_EQ(line->text(), QStringLiteral("0"));
  a->setCurrentTime(1500);
  EXPECT_EQ(line->text(), QStringLiteral("1,000"));

  // A new value counts from the old one.
  line->setValue(1500);
  // setValue() restarts the same animation object, so the pointer taken above stays good but has
  // to be paused anew.
  a->pause();
  a->setCurrentTime(0);
  EXPECT_EQ(line->text(), QStringLiteral("1,000"));
  // Strictly between the old and the new value: the count neither starts over from 0 nor jumps to
  // the end.
  a->setCurrentTime(750);
  EXPECT_GT(line->shownValue(), 1000);
  EXPECT_LT(line->shownValue(), 1500);
  a->setCurrentTime(1500);
  EXPECT_EQ(line->text(), QStringLiteral("1,500"));
}

// 40 ms into a count to 7 the value is a fraction. The text must show it as one, with no more than
// two digits after the point.
TEST(CountUpText, IntermediateValuesShowUpToTwoDecimals) {
  auto* line = new CountUpText(7);
  auto window = test::hostWindow(line, 300, 60);
  line->animation()->pause();
  line->animation()->setCurrentTime(40);
  EXPECT_TRUE(line->text().contains(QLatin1Char('.')));
  EXPECT_LE(line->text().section(QLatin1Char('.'), 1).size(), 2);
}

// With nothing to count from at the start the line takes no slot, and without a slot a later
// setValue() shows the new value at once.
TEST(CountUpText, StartingAtZeroHoldsNoSlotAndJumps) {
  const int before = CountUpText::slotsInUse();
  auto line = std::make_unique<CountUpText>(0);
  EXPECT_FALSE(line->holdsSlot());
  line->setValue(500);
  EXPECT_EQ(line->text(), QStringLiteral("500"));
  EXPECT_EQ(CountUpText::slotsInUse(), before);
}

// Fills the slots from however many are already taken, so the loop doesn't assume a fresh process.
// The closing check for 0 does need every line of the earlier tests to be gone.
TEST(CountUpText, SixteenSlotsAcrossTheWindow) {
  std::vector<std::unique_ptr<CountUpText>> holders;
  while (CountUpText::slotsInUse() < CountUpText::kSlots) holders.push_back(std::make_unique<CountUpText>(10));
  // With all slots taken a new line isn't refused; it just shows its final value without counting.
  auto seventeenth = std::make_unique<CountUpText>(250);
  EXPECT_FALSE(seventeenth->holdsSlot());
  EXPECT_EQ(seventeenth->text(), QStringLiteral("250"));
  // Destroying a holder gives its slot back, and the next line created gets it.
  holders.pop_back();
  auto next = std::make_unique<CountUpText>(250);
  EXPECT_TRUE(next->holdsSlot());
  next.reset();
  holders.clear();
  seventeenth.reset();
  EXPECT_EQ(CountUpText::slotsInUse(), 0);
}

// Sign and colour follow the value after rounding to two decimals. -0.004 rounds to 0 and gets the
// ink colour without a sign, while -0.005 rounds away from zero to -0.01 and gets the negative
// colour.
TEST(SignedAmount, SignAndColour) {
  struct Case {
    double value;
    const char* text;
    QRgb colour;
  };
  for (const Case& c : {Case{12.5, "+12.5", 0xFF4C7A4F}, Case{-3, "-3", 0xFFA6432F}, Case{0, "0", 0xFF2C3E2D},
                        Case{1234567.891, "+1,234,567.89", 0xFF4C7A4F},
                        // The tone is that of the shown value: a balance that shows 0 is ink.
                        Case{-0.004, "0", 0xFF2C3E2D}, Case{0.004, "0", 0xFF2C3E2D}, Case{-0.005, "-0.01", 0xFFA6432F},
                        Case{0.005, "+0.01", 0xFF4C7A4F}}) {
    SignedAmount amount(c.value);
    ASSERT_EQ(amount.runs().size(), 1);
    EXPECT_EQ(amount.runs()[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(amount.runs()[0].colour, QColor::fromRgba(c.colour)) << c.text;
  }
  // Not a number: no sign, the ink colour.
  SignedAmount nan(std::nan(""));
  // Every comparison with NaN is false, so a sign chosen by one careless test could still come out
  // as a plus.
  EXPECT_FALSE(nan.runs()[0].text.startsWith(QLatin1Char('+')));
  EXPECT_EQ(nan.runs()[0].colour, QColor::fromRgba(0xFF2C3E2D));
}

TEST(StatusBadge, ProjectStatusesAndVariantColours) {
  struct Case {
    ProjectStatus status;
    const char* label;
    BadgeVariant variant;
    QRgb background;
    QRgb text;
  };
  for (const Case& c : {Case{ProjectStatus::finished, "منتهي", BadgeVariant::done, 0xFFEDE6D6, 0xFF8A6D3B},
                        Case{ProjectStatus::paused, "متوقف", BadgeVariant::paused, 0xFFFEF3C7, 0xFFB45309},
                        Case{ProjectStatus::active, "نشط", BadgeVariant::active, 0xFFE7EFE5, 0xFF4C7A4F}}) {
    // The factory returns a badge without a parent, so the test owns it and must delete it.
    std::unique_ptr<StatusBadge> badge(StatusBadge::fromProjectStatus(c.status));
    EXPECT_EQ(badge->label(), QString::fromUtf8(c.label));
    EXPECT_EQ(badge->variant(), c.variant);
    EXPECT_EQ(badgeColours(c.variant).background, c.background);
    EXPECT_EQ(badgeColours(c.variant).text, c.text);
    // The pill's fill shows at its inner edge.
    badge->resize(badge->sizeHint());
    const QImage image = badge->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, 2).rgb(), QColor::fromRgba(c.background).rgb());
  }
}

// Money that doesn't fit is drawn smaller and never elided, because a cut figure could be misread
// as another amount. The 60 and 50 px limits force that on two of the widgets, while their twins
// have room and stay at scale 1.
TEST(MoneyLines, ShrinkToFitWithoutCutting) {
  auto* holder = new QWidget;
  auto* grid = new QGridLayout(holder);
  auto* wideLine = new CurrencySingle(123456789.25, true);
  auto* narrowLine = new CurrencySingle(123456789.25, false);
  auto* badge = new CurrencyDualBadge(1500.5, 2500000);
  auto* smallBadge = new CurrencyDualBadge(1500.5, 2500000);
  narrowLine->setMaximumWidth(60);
  smallBadge->setMaximumWidth(50);
  grid->addWidget(wideLine, 0, 0);
  grid->addWidget(narrowLine, 1, 0);
  grid->addWidget(badge, 2, 0);
  grid->addWidget(smallBadge, 3, 0);
  grid->addWidget(new SignedAmount(12.5), 4, 0);
  grid->addWidget(new SignedAmount(-3), 5, 0);
  auto window = test::hostWindow(holder, 500, 360);
  // Jumps to the end of the count, so that the text compared below is the full amount.
  wideLine->animation()->setCurrentTime(1500);
  narrowLine->animation()->setCurrentTime(1500);
  EXPECT_DOUBLE_EQ(wideLine->scale(), 1.0);
  EXPECT_LT(narrowLine->scale(), 1.0);
  EXPECT_EQ(narrowLine->text(), QStringLiteral("123,456,789.25 ل.س"));
  EXPECT_DOUBLE_EQ(badge->scale(), 1.0);
  EXPECT_LT(smallBadge->scale(), 1.0);
  EXPECT_EQ(badge->usdText(), QStringLiteral("1,500.5 $"));
  // Too short a row shrinks it too.
  badge->setFixedHeight(badge->sizeHint().height() / 2);
  test::settle();
  EXPECT_NEAR(badge->scale(), 0.5, 0.05);
  // setFixedHeight() sets both the minimum and the maximum, so both have to be released before the
  // picture is taken.
  badge->setMinimumHeight(0);
  badge->setMaximumHeight(QWIDGETSIZE_MAX);
  EXPECT_EQ(badge->sypText(), QStringLiteral("2,500,000 ل.س"));
  test::shot(window.get(), QStringLiteral("money_lines"));
}

// At either window width the pound line must fit at full scale. Both counts are moved to their end
// first, so the pictures show the final amounts.
TEST(MoneyDisplays, RenderedWideAndNarrow) {
  for (int width : {1000, 500}) {
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    auto* dual = new CurrencyDual(1250.5, 3500000);
    grid->addWidget(dual, 0, 0);
    grid->addWidget(new CurrencyDualBadge(99.99, 15000), 0, 1);
    grid->addWidget(new StatusBadge(QStringLiteral("نشط"), BadgeVariant::active), 1, 0);
    grid->addWidget(new StatusBadge(QStringLiteral("منتهي"), BadgeVariant::done), 1, 1);
    grid->addWidget(new StatusBadge(QStringLiteral("متوقف"), BadgeVariant::paused), 2, 0);
    grid->addWidget(new StatusBadge(QStringLiteral("هيكل"), BadgeVariant::type), 2, 1);
    auto window = test::hostWindow(holder, width, 260);
    dual->usdLine()->animation()->setCurrentTime(1500);
    dual->sypLine()->animation()->setCurrentTime(1500);
    EXPECT_EQ(dual->usdLine()->text(), QStringLiteral("1,250.5 $"));
    test::settle();
    EXPECT_DOUBLE_EQ(dual->sypLine()->scale(), 1.0);
    test::shot(window.get(), QStringLiteral("money_displays_%1").arg(width));
  }
}

}  // namespace
}  // namespace korvane
