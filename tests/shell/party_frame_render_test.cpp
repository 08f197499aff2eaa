// A workshop's and a supplier's frame as a person sees them: the party's name
// above the tabs is drawn in the theme's ink, like every other title.

#include <gtest/gtest.h>
#include <QLabel>

#include "core/theme/app_colors.h"
#include "core/widgets/elided_label.h"
#include "features/suppliers/domain/supplier.h"
#include "support/ui/shell_harness.h"

using namespace korvane;
using namespace korvane::test_shell;

namespace {

Supplier supplierRecord(const QString& id, const QString& name) {
  const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
  return Supplier{.id = id, .projectId = QStringLiteral("P"), .name = name, .createdAt = t, .updatedAt = t};
}

TEST(PartyFrameRenderTest, TheTitleIsDrawnInInk) {
  const struct {
    const char* location;
    const char* title;
    const char* name;
  } cases[] = {
      {"/project/P/workshop/W/contract", "workshopTitle", "ورشة الحدادة"},
      {"/project/P/supplier/S/invoices", "supplierTitle", "مؤسسة الإسمنت"},
  };
  const QColor ink = AppColors::color(AppColors::ink);
  for (const auto& c : cases) {
    ShellHarness h({1280, 720});
    h.seedProject(QStringLiteral("P"), QStringLiteral("برج الياسمين"));
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
    h.seedWorkshop({.id = "W", .projectId = "P", .name = "ورشة الحدادة", .createdAt = t, .updatedAt = t});
    test::ShellFakes::putSupplier(*h.scope, supplierRecord(QStringLiteral("S"), QStringLiteral("مؤسسة الإسمنت")));
    h.signInUnlocked();
    h.go(QString::fromUtf8(c.location));
    auto* title = h.window->findChild<ElidedLabel*>(QString::fromLatin1(c.title));
    ASSERT_NE(title, nullptr) << c.location;
    ASSERT_EQ(title->text(), QString::fromUtf8(c.name));

    const QImage image = h.window->grab().toImage();
    const QRect area(title->mapTo(h.window.get(), QPoint(0, 0)), title->size());
    // The glyphs' cores are ink itself; their edges blend ink into the lighter
    // page, so no pixel is darker than ink in any channel.
    int inkPixels = 0;
    QColor darkest = Qt::white;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (pixel == ink) ++inkPixels;
        if (pixel.red() < ink.red() || pixel.green() < ink.green() || pixel.blue() < ink.blue()) darkest = pixel;
      }
    }
    EXPECT_GT(inkPixels, 20) << c.location;
    EXPECT_EQ(darkest, QColor(Qt::white))
        << c.location << ": a pixel darker than ink, " << darkest.name().toStdString();
  }
}

// Page and party titles are painted, not QLabels: a screen reader (and the
// walk, through the accessibility tree) reads them from the accessible name,
// the whole text also when the line cuts it.
TEST(PartyFrameRenderTest, PaintedTitlesAreNamedForScreenReadersInFull) {
  ShellHarness h({900, 720});
  const QString longName = QStringLiteral("ورشة الحدادة والألمنيوم ") + QString(60, QChar(u'ب'));
  h.seedProject(QStringLiteral("P"), QStringLiteral("برج الياسمين"));
  const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
  h.seedWorkshop({.id = "W", .projectId = "P", .name = longName, .createdAt = t, .updatedAt = t});
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/workshop/W/contract"));
  auto* title = h.window->findChild<ElidedLabel*>(QStringLiteral("workshopTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->accessibleName(), longName);

  h.go(QStringLiteral("/project/P/statements"));
  auto* pageTitle = h.window->findChild<ElidedLabel*>(QStringLiteral("pageTitle"));
  ASSERT_NE(pageTitle, nullptr);
  EXPECT_EQ(pageTitle->accessibleName(), QStringLiteral("كشوفات حساب الممول"));
}

}  // namespace
