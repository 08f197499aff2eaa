/*
 * Types into the search box as a user would and checks when it reports, how it fits and what it
 * leaves behind. Keys restart a debounce, and searchChanged delivers the text once typing pauses,
 * so these tests wait in real time. Geometry is read from the field's caret rectangle and from
 * window images. Destroying the window destroys the box, which has to cancel a waiting report and
 * remove its field from the shortcut registry, a list shared by the whole process.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "core/theme/app_colors.h"
#include "core/widgets/app_shortcut_registry.h"
#include "core/widgets/search_box.h"
#include "support/qtry.h"
#include "table_shots.h"

namespace korvane {
namespace {

// delayOfFirst stays at -1 until a report arrives, so a missing report also fails the lower bound
// of 250 ms.
struct Calls {
  QStringList texts;
  QElapsedTimer sinceLastKey;
  qint64 delayOfFirst = -1;
};

TEST(SearchBox, ReportsOnlyTheLastTextOfABurstAfterTheDebounce) {
  Calls calls;
  auto* box = new SearchBox(QStringLiteral("بحث..."));
  QObject::connect(box, &SearchBox::searchChanged, [&calls](const QString& t) {
    // Measured inside the slot, so the polling of the waiting check does not lengthen it.
    if (calls.texts.isEmpty()) calls.delayOfFirst = calls.sinceLastKey.elapsed();
    calls.texts << t;
  });
  auto window = test::hostWindow(box, 900, 80);
  test::shot(window.get(), QStringLiteral("search_box_empty"));
  for (const char* key : {"a", "b", "c", "d", "e"}) {
    QTest::keyClicks(box->field(), QString::fromLatin1(key));
    // Restarted after each key, so the measured delay counts from the last one of the burst.
    calls.sinceLastKey.start();
  }
  EXPECT_TRUE(calls.texts.isEmpty());
  EXPECT_TRUE(box->clearAction()->isVisible());
  QTest::qWait(200);
  EXPECT_TRUE(calls.texts.isEmpty());
  test::shot(window.get(), QStringLiteral("search_box_typed"));
  QTRY_COMPARE_WITH_TIMEOUT(calls.texts.size(), 1, 2000);
  EXPECT_EQ(calls.texts, QStringList{QStringLiteral("abcde")});
  EXPECT_GE(calls.delayOfFirst, 250);

  // The clear button goes through the same debounce with the empty text.
  box->clearAction()->trigger();
  calls.sinceLastKey.start();
  EXPECT_EQ(box->field()->text(), QString());
  EXPECT_FALSE(box->clearAction()->isVisible());
  QTest::qWait(200);
  EXPECT_EQ(calls.texts.size(), 1);
  QTRY_COMPARE_WITH_TIMEOUT(calls.texts.size(), 2, 2000);
  EXPECT_EQ(calls.texts.last(), QString());
  EXPECT_GE(calls.sinceLastKey.elapsed(), 250);
}

// The hint shows whole: the box takes the width it needs between 220 and
// 320 px. Measured as the field lays out a text: the hint typed in, its
// two ends both in view at once.
TEST(SearchBox, TheWholeHintFitsItsBox) {
  for (const QString& hint :
       {QStringLiteral("بحث"), QStringLiteral("بحث بالاسم، التاريخ، أو الملاحظة..."),
        QStringLiteral("بحث بالتاريخ، العملية، أو السعر..."), QStringLiteral("بحث بالتاريخ أو الملاحظة...")}) {
    auto* box = new SearchBox(hint);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 0);
    // The stretch takes the spare room, leaving the box at the width it asks for instead of the
    // window's.
    row->addStretch(1);
    auto window = test::hostWindow(holder, 900, 80);
    EXPECT_GE(box->width(), SearchBox::kMinWidth) << hint.toStdString();
    EXPECT_LE(box->width(), SearchBox::kMaxWidth) << hint.toStdString();
    QLineEdit* field = box->field();
    field->setText(hint);
    field->setCursorPosition(int(hint.size()));
    const QRect end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    field->setCursorPosition(0);
    const QRect start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // In a right-to-left text the caret at the start lies right of the one at the end, so their
    // distance is taken without sign; an advance of 230.6 px asks for at least 230.
    const qreal advance = QFontMetricsF(field->font()).horizontalAdvance(hint);
    // Had the field scrolled to show the end, the start would have moved back.
    EXPECT_GE(std::abs(start.x() - end.x()), qFloor(advance)) << hint.toStdString();
    EXPECT_GE(std::min(start.x(), end.x()), 0);
    EXPECT_LE(std::max(start.x(), end.x()), field->width());
    // The hint is only drawn in an empty field, so the typed text goes before the image is taken.
    field->clear();
    if (hint.size() > 20) test::shot(window.get(), QStringLiteral("search_box_long_hint"));
  }
}

TEST(SearchBox, ClosingWithinTheDebounceReportsNothing) {
  int calls = 0;
  auto* box = new SearchBox(QStringLiteral("بحث"));
  QObject::connect(box, &SearchBox::searchChanged, [&calls](const QString&) { ++calls; });
  auto window = test::hostWindow(box, 900, 80);
  QTest::keyClicks(box->field(), QStringLiteral("xyz"));
  // Destroys the window and the box while the report is still waiting.
  window.reset();
  QTest::qWait(450);
  EXPECT_EQ(calls, 0);
}

TEST(SearchBox, APageMayReplaceTheBoxFromInsideItsSlot) {
  auto window = test::hostWindow(nullptr, 900, 80);
  QStringList seen;
  QPointer<SearchBox> box;
  // Declared before it is filled because the slot and this function refer to each other, both by
  // reference.
  std::function<void()> makeBox;
  // The tag lives in the connection's own copy of the lambda. Reading it after the sender is
  // deleted checks that the running slot outlives the box that called it.
  auto onChanged = [&, tag = std::make_shared<QString>(QStringLiteral("بحث: "))](const QString& text) {
    delete box.data();  // the page rebuilds its top bar with a new box
    makeBox();
    seen << *tag + text;
  };
  makeBox = [&] {
    box = new SearchBox(QStringLiteral("بحث"), 300, window.get());
    QObject::connect(box, &SearchBox::searchChanged, onChanged);
  };
  makeBox();
  QTest::keyClicks(box->field(), QStringLiteral("ab"));
  QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, 2000);
  EXPECT_EQ(seen.first(), QStringLiteral("بحث: ab"));
}

TEST(SearchBox, RegistersItsFieldForAltSWhileItLives) {
  auto* box = new SearchBox(QStringLiteral("بحث"));
  auto window = test::hostWindow(box, 900, 80);
  QLineEdit* field = box->field();
  EXPECT_TRUE(AppShortcutRegistry::searchFields().contains(field));
  window->activateWindow();
  AppShortcutRegistry::focusSearchField(window.get());
  QTRY_VERIFY(field->hasFocus());
  window.reset();
  // Since the registry is shared, an empty list also requires that boxes of earlier tests are
  // gone.
  EXPECT_TRUE(AppShortcutRegistry::searchFields().isEmpty());
}

TEST(SearchBox, MagnifierOf20PxAtTheStartAndTheTextAfterIt) {
  auto* box = new SearchBox(QStringLiteral("بحث"));
  auto window = test::hostWindow(box, 1200, 80);
  QLineEdit* field = box->field();
  field->setText(QStringLiteral("ورشة"));
  auto* icon = field->findChild<QLabel*>(QStringLiteral("searchIcon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->font().pixelSize(), 20);
  EXPECT_EQ(icon->size(), QSize(20, 20));
  // Right to left: the magnifier at the right, the text to its left.
  EXPECT_GT(icon->geometry().left(), field->width() / 2);
  EXPECT_LT(icon->geometry().right(), field->width() - 1);
  field->setCursorPosition(0);
  // Position 0 is the right end of the text, the part nearest to the icon.
  EXPECT_LT(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), icon->geometry().left());
  const QImage image = test::shot(window.get(), QStringLiteral("search_box_magnifier"));
  // The glyph is drawn at its size: its ink spans more than the 16 px icons would give it.
  int top = 1000, bottom = -1, darkest = 255;
  const QRect area = QRect(icon->mapTo(window.get(), QPoint(0, 0)), icon->size());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const int lightness = image.pixelColor(x, y).lightness();
      // Antialiased edges are lighter than the glyph's full colour, so the darkest pixel stands
      // for that colour.
      darkest = std::min(darkest, lightness);
      if (lightness < 200) top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  // With no ink found, top stays 1000 and bottom -1, which gives -1000 and fails here.
  EXPECT_GE(bottom - top + 1, 13);
  // In the muted colour, not in the ink of the text.
  EXPECT_NEAR(darkest, AppColors::color(AppColors::muted).lightness(), 12);
}

TEST(SearchBox, StaysBetween220And320Wide) {
  auto* box = new SearchBox(QStringLiteral("بحث"));
  auto window = test::hostWindow(box, 1200, 80);
  EXPECT_EQ(box->width(), 320);
  // Within 16 px margins a 200 px window leaves 168 px, less than the box's minimum.
  window->resize(200, 80);
  QApplication::processEvents();
  EXPECT_GE(box->width(), 220);
}

}  // namespace
}  // namespace korvane
