// An AppButton's label as a person reads it in a right-to-left window.

#include <gtest/gtest.h>
#include <QHBoxLayout>
#include <QImage>
#include <QWidget>

#include "core/widgets/app_button.h"

namespace korvane {
namespace {

struct InkRun {
  int left;
  int right;
  int width() const { return right - left + 1; }
};

// The runs of columns holding label ink (pixels far from the fill of the
// button's middle row), left to right; gaps of a few columns split runs.
QList<InkRun> inkRuns(const QImage& image) {
  const QColor fill = image.pixelColor(4, image.height() / 2);
  auto inked = [&](int x) {
    for (int y = 6; y < image.height() - 6; ++y) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 90)
        return true;
    }
    return false;
  };
  QList<InkRun> runs;
  int gap = 100;
  for (int x = 6; x < image.width() - 6; ++x) {
    if (!inked(x)) {
      ++gap;
      continue;
    }
    if (gap >= 3 || runs.isEmpty()) runs.append({x, x});
    runs.last().right = x;
    gap = 0;
  }
  return runs;
}

TEST(ButtonLabelTest, ALeadingPlusStandsFirstOnTheRightInARightToLeftWindow) {
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  auto* row = new QHBoxLayout(&window);
  auto* button = new AppButton(
      QStringLiteral("+ مشروع جديد"), [] {}, AppButtonVariant::primary);
  row->addWidget(button);
  window.resize(320, 80);
  window.show();

  // Three runs: the two words and the "+", the narrowest; it ends the
  // label on the right, where a right-to-left reader starts.
  const QList<InkRun> runs = inkRuns(button->grab().toImage());
  ASSERT_EQ(runs.size(), 3);
  const auto narrowest = std::min_element(runs.begin(), runs.end(),
                                          [](const InkRun& a, const InkRun& b) { return a.width() < b.width(); });
  EXPECT_EQ(narrowest, runs.end() - 1);
}

}  // namespace
}  // namespace korvane
