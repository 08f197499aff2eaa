// The theme: curves, fonts and the component styles as they are painted.

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "core/theme/app_theme.h"
#include "support/ui/test_images.h"

using namespace korvane;

// Checks the theme from numbers to pixels: the easing curves, the fonts as Qt resolves them, and
// the colours that styled widgets paint. The curve's own transformInternal() is tested against
// known values and then serves as the reference for the QEasingCurve made from it. The painting
// tests fill a ThemedRoot, set variant or error properties on its children, show it and compare
// grabbed pixels with AppColors.
TEST(CssCubicBezierTest, SplashCurveValues) {
  const CssCubicBezier curve;
  struct Case {
    double t;
    double expected;
    double tolerance;
  };
  // Input outside 0 to 1 is clamped, so -0.5 gives 0 and 1.5 gives 1. A tolerance of 0 asks for
  // the exact value at and beyond the ends, and the value at 0.5 is already past 1.
  const Case cases[] = {{-0.5, 0.0, 0.0},    {0.0, 0.0, 0.0}, {0.1, 0.448, 0.001},
                        {0.5, 1.068, 0.001}, {1.0, 1.0, 0.0}, {1.5, 1.0, 0.0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(curve.transformInternal(c.t), c.expected, c.tolerance) << "t = " << c.t;
  }
}

TEST(CssCubicBezierTest, SplashCurveOvershootsAndSettles) {
  const CssCubicBezier curve;
  double peak = 0;
  double peakAt = 0;
  // -1 means that no crossing has been found. If the curve never passes 1 it stays there, and the
  // check against 0.375 fails.
  double firstAboveOne = -1;
  for (int i = 0; i <= 1000; ++i) {
    // Dividing a whole counter avoids the rounding error that repeated adding of 0.001 would build
    // up.
    const double t = i / 1000.0;
    const double v = curve.transformInternal(t);
    if (v > 1.0 && firstAboveOne < 0) firstAboveOne = t;
    if (v > peak) {
      peak = v;
      peakAt = t;
    }
  }
  EXPECT_NEAR(firstAboveOne, 0.375, 0.01);
  EXPECT_NEAR(peak, 1.087, 0.001);
  // The curve is nearly flat around its peak, so the position is held less tightly than the
  // height.
  EXPECT_NEAR(peakAt, 0.63, 0.02);
}

TEST(CssCubicBezierTest, EasingCurvesMatchTheExactCurves) {
  const CssCubicBezier curves[] = {AppCurves::ease, AppCurves::easeOut, AppCurves::easeOutExpo, AppCurves::easeOutQuart,
                                   AppCurves::splashOvershoot};
  for (const auto& curve : curves) {
    const QEasingCurve easing = curve.toEasingCurve();
    for (int i = 0; i <= 20; ++i) {
      const double t = i / 20.0;
      // Qt solves the curve with its own arithmetic, so the two may differ slightly. The 21
      // samples include both ends.
      EXPECT_NEAR(easing.valueForProgress(t), curve.transformInternal(t), 0.002) << "t = " << t;
    }
  }
}

TEST(AppFontTest, TajawalByPixelSizeAndWeight) {
  struct Case {
    qreal px;
    AppFontWeight weight;
    QString style;
  };
  // Semibold is expected to resolve to the Medium face, since Tajawal has no semibold one. 13.5
  // covers a size that is not a whole number of pixels.
  const Case cases[] = {{15, AppFontWeight::regular, QStringLiteral("Regular")},
                        {13.5, AppFontWeight::regular, QStringLiteral("Regular")},
                        {14, AppFontWeight::semibold, QStringLiteral("Medium")},
                        {23, AppFontWeight::bold, QStringLiteral("Bold")}};
  for (const auto& c : cases) {
    const QFont font = appFont(c.px, c.weight);
    // QFontInfo describes the font actually used, not the one requested, so a missing Tajawal
    // shows up as another family.
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), QStringLiteral("Tajawal"));
    EXPECT_EQ(info.styleName(), c.style) << c.px;
    const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    // pixelSize() is a whole number, and -1 when the size was set in points; then the pixels are
    // worked out from the points. At 96 dpi, 10.125 pt is 10.125 * 96 / 72 = 13.5 px.
    const qreal px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
    EXPECT_NEAR(px, c.px, 0.001);
  }
}

namespace {

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// The root that carries the theme, with a layout to add widgets to. root must stay declared before
// layout: members are initialised in declaration order, and the layout is created on the root,
// which then owns it.
struct ThemedRoot {
  QWidget root;
  QVBoxLayout* layout;
  ThemedRoot() : layout(new QVBoxLayout(&root)) {
    AppTheme::apply(&root);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(300, 200);
  }
};

}  // namespace

TEST(AppThemeTest, DisabledPrimaryButtonShowsMutedTextOnLine) {
  ThemedRoot r;
  auto* enabled = new QPushButton(QStringLiteral("حفظ"));
  enabled->setProperty(AppTheme::kVariantProperty, "primary");
  auto* disabled = new QPushButton(QStringLiteral("حفظ"));
  disabled->setProperty(AppTheme::kVariantProperty, "primary");
  disabled->setEnabled(false);
  r.layout->addWidget(enabled);
  r.layout->addWidget(disabled);
  // Showing the root applies the style and the layout, so the grabs below have their final height
  // and colours.
  r.root.show();

  const QImage on = enabled->grab().toImage();
  const QImage off = disabled->grab().toImage();
  EXPECT_EQ(on.height(), 38);
  // 6 px from the left edge at mid-height is inside the fill but still left of the centred label.
  EXPECT_EQ(pixel(on, 6, on.height() / 2), AppColors::color(AppColors::olive));
  EXPECT_EQ(pixel(off, 6, off.height() / 2), AppColors::color(AppColors::line));
  // Some text pixel of the disabled button is muted-ish (darker than the fill).
  bool sawText = false;
  for (int x = 0; x < off.width() && !sawText; ++x) {
    for (int y = 0; y < off.height(); ++y) {
      // Smoothed letter edges are blends of two colours, so only a fully covered pixel equals the
      // muted colour; the whole button is searched for one.
      if (pixel(off, x, y) == AppColors::color(AppColors::muted)) sawText = true;
    }
  }
  EXPECT_TRUE(sawText);
}

// Primary, outlined and text buttons share the minimum height of 38, the
// outlined one's border included.
TEST(AppThemeTest, EveryButtonVariantIs38High) {
  ThemedRoot r;
  QList<QPushButton*> buttons;
  for (const char* variant : {"primary", "outlined", "text"}) {
    auto* b = new QPushButton(QStringLiteral("حفظ"));
    b->setProperty(AppTheme::kVariantProperty, variant);
    // Top alignment keeps the layout from stretching a button to fill its cell.
    r.layout->addWidget(b, 0, Qt::AlignTop);
    buttons << b;
  }
  r.root.show();
  for (QPushButton* b : buttons) {
    // The size hint is checked rather than the laid-out height, so spare room in the root cannot
    // hide a difference.
    EXPECT_EQ(b->sizeHint().height(), 38) << b->property(AppTheme::kVariantProperty).toString().toStdString();
  }
}

TEST(AppThemeTest, FieldInErrorHasDangerBorderFocusedOrNot) {
  ThemedRoot r;
  auto* plain = new QLineEdit;
  auto* failing = new QLineEdit;
  failing->setProperty(AppTheme::kErrorProperty, true);
  r.layout->addWidget(plain);
  r.layout->addWidget(failing);
  r.root.show();

  // Reads the middle of the top row, which belongs to the border. Each call grabs the field again,
  // so the result follows its current focus.
  auto borderOf = [](QLineEdit* edit) { return edit->grab().toImage().pixelColor(edit->width() / 2, 0); };
  EXPECT_EQ(borderOf(plain), AppColors::color(AppColors::line));
  EXPECT_EQ(borderOf(failing), AppColors::color(AppColors::danger));

  // A widget has the focus only while its window is active, and a window kept off the screen is
  // not activated by the desktop.
  QApplication::setActiveWindow(&r.root);
  plain->setFocus();
  // Fatal, because without the focus the next line would test the unfocused border once more.
  ASSERT_TRUE(plain->hasFocus());
  EXPECT_EQ(borderOf(plain), AppColors::color(AppColors::olive));
  failing->setFocus();
  ASSERT_TRUE(failing->hasFocus());
  // The error colour wins over the olive of a focused field.
  EXPECT_EQ(borderOf(failing), AppColors::color(AppColors::danger));
}

TEST(AppThemeTest, SamplerRendersEveryComponentStyle) {
  ThemedRoot r;
  r.root.resize(360, 420);
  r.root.setLayoutDirection(Qt::RightToLeft);
  // The root paints its own background, which the pixel check at the end depends on.
  r.root.setAutoFillBackground(true);
  for (const char* variant : {"primary", "outlined", "text"}) {
    auto* b = new QPushButton(QStringLiteral("إضافة دفعة"));
    b->setProperty(AppTheme::kVariantProperty, variant);
    r.layout->addWidget(b);
  }
  auto* field = new QLineEdit;
  field->setPlaceholderText(QStringLiteral("اسم المشروع"));
  r.layout->addWidget(field);
  auto* failing = new QLineEdit(QStringLiteral("١٢٣"));
  failing->setProperty(AppTheme::kErrorProperty, true);
  r.layout->addWidget(failing);
  auto* card = new QFrame;
  card->setProperty(AppTheme::kRoleProperty, "card");
  // An empty frame has next to no height of its own, so without a minimum the card would hardly
  // show in the picture.
  card->setMinimumHeight(60);
  r.layout->addWidget(card);
  r.root.show();
  const QImage image = korvane::test::grabImage(&r.root);
  korvane::test::saveTestImage(image, QStringLiteral("theme_sampler"));
  // Only the page colour near the corner is checked by code; the look of the components is left to
  // whoever opens the saved image.
  EXPECT_EQ(image.pixelColor(5, 5), AppColors::color(AppColors::page));
}
