/*
 * Runs the table inside shown right-to-left windows and checks what it builds, where it places it
 * and what it reports. A test typically takes config(), whose cell texts name their row and
 * column, changes a few fields, hands it to setConfig and hosts the table. Widgets are then looked
 * up by row and column or by object name. Scrolling, hovering and resizing are usually followed by
 * a run of the event loop before anything is measured. Rows are recycled and layouts rebuilt, so a
 * pointer taken before a scroll, a change of layout or a new configuration has to be fetched
 * again.
 */
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/widgets/action_chip_button.h"
#include "core/widgets/app_skeleton.h"
#include "core/widgets/app_table.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/table_query.h"
#include "support/ui/table_sight.h"
#include "table_shots.h"

namespace korvane {
namespace {

using test::canScrollWholeIntoView;
using test::cellWholeInView;
using test::hostWindow;
using test::rectIn;
using test::settle;
using test::shot;

// The seven names repeat for larger counts through i % 7, and the column at index 2 is the one
// with the third field set.
QList<AppTableColumn> columns(int n, qreal width = 140) {
  QList<AppTableColumn> out;
  const char* names[] = {"البيان", "التاريخ", "المبلغ", "العملة", "الجهة", "ملاحظات", "المرجع"};
  for (int i = 0; i < n; ++i) out.append({QString::fromUtf8(names[i % 7]), width, i == 2});
  return out;
}

// Each cell's text carries its row and column, such as 3-2, so a test can tell whose data a
// recycled row shows. Row actions, leading markers, footer, sorting and activation stay at their
// defaults and are set by the tests that need them.
AppTableConfig config(int rows, int cols, qreal width = 140) {
  AppTableConfig c;
  c.columns = columns(cols, width);
  c.rowCount = rows;
  c.cellBuilder = [](int r, int col) { return AppTable::textCell(QStringLiteral("خلية %1-%2").arg(r).arg(col)); };
  return c;
}

// A page that scrolls, holding the table at its top.
QScrollArea* scrollingPage(AppTable* table) {
  // The page has no parent yet; hostWindow takes it over. With a resizable widget the content
  // follows the viewport's width, and the stretch below the table absorbs spare height, so the
  // table's height is what it asks for.
  auto* page = new QScrollArea;
  page->setWidgetResizable(true);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->addWidget(table);
  column->addStretch(1);
  page->setWidget(content);
  return page;
}

// A row that is not built gives an empty text, so a comparison fails instead of following a null
// pointer.
QString cellText(const AppTable& table, int row, int column) {
  QWidget* cell = table.cellWidget(row, column);
  if (!cell) return {};
  auto* label = cell->findChild<ElidedLabel*>();
  return label ? label->text() : QString();
}

TEST(AppTable, LoadingShowsSixSkeletonRowsWhateverTheRowCount) {
  // A count of 0 matters here: loading has to win over the empty state, and 100 rows must not add
  // skeleton rows.
  for (int rows : {0, 3, 100}) {
    auto* table = new AppTable;
    AppTableConfig c = config(rows, 4);
    c.isLoading = true;
    table->setConfig(c);
    auto window = hostWindow(table, 1000, 600);
    EXPECT_EQ(table->mode(), AppTable::Mode::loading);
    EXPECT_EQ(table->findChildren<AppSkeletonTableRow*>().size(), 6);
    if (rows == 3) shot(window.get(), QStringLiteral("table_loading_wide"));
  }
}

TEST(AppTable, NoRowsShowsTheGivenOrDefaultEmptyState) {
  auto* table = new AppTable;
  table->setConfig(config(0, 3));
  auto window = hostWindow(table, 1000, 500);
  auto* empty = table->findChild<EmptyState*>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->title(), QStringLiteral("لا توجد بيانات بعد"));
  EXPECT_EQ(empty->subtitle(), QStringLiteral("ابدأ بإضافة أول عنصر لعرضه هنا."));
  shot(window.get(), QStringLiteral("table_empty_default"));

  AppTableConfig c = config(0, 3);
  c.emptyState = [] { return EmptyState::noMatches(); };
  table->setConfig(c);
  // Looked up again straight after setConfig, without running the event loop: the replacement has
  // to be in place by then, and the earlier pointer must not be used.
  empty = table->findChild<EmptyState*>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->title(), QStringLiteral("لا نتائج مطابقة"));
  shot(window.get(), QStringLiteral("table_empty_nomatch"));
}

TEST(AppTable, WindowWidthChoosesGridOrCards) {
  struct Case {
    int width;
    AppTable::Mode mode;
  };
  // The window's width decides, not the table's own: with 16 px margins on both sides the table is
  // 788 px wide in a window of 820 and still uses the grid.
  for (const Case& c : {Case{819, AppTable::Mode::narrow}, Case{820, AppTable::Mode::wide},
                        Case{1200, AppTable::Mode::wide}, Case{400, AppTable::Mode::narrow}}) {
    auto* table = new AppTable;
    table->setConfig(config(3, 4));
    auto window = hostWindow(table, c.width, 700);
    EXPECT_EQ(table->mode(), c.mode) << c.width;
  }
  // Crossing the breakpoint rebuilds in the other layout.
  auto* table = new AppTable;
  table->setConfig(config(3, 4));
  auto window = hostWindow(table, 1000, 700);
  EXPECT_EQ(table->mode(), AppTable::Mode::wide);
  window->resize(700, 700);
  QApplication::processEvents();
  EXPECT_EQ(table->mode(), AppTable::Mode::narrow);
  window->resize(900, 700);
  QApplication::processEvents();
  EXPECT_EQ(table->mode(), AppTable::Mode::wide);
}

TEST(AppTable, LastColumnAbsorbsSpareWidthWithoutScrolling) {
  auto* table = new AppTable;
  // Four columns of 100 px need 400 px of the table's 968, so the last one has to grow while the
  // others keep their width.
  table->setConfig(config(4, 4, 100));
  auto window = hostWindow(table, 1000, 500);
  ASSERT_EQ(table->mode(), AppTable::Mode::wide);
  EXPECT_EQ(table->bodyHorizontalScrollBar()->maximum(), 0);
  // The last column's cell reaches the far (left) end of the body.
  QWidget* last = table->cellWidget(0, 3);
  ASSERT_NE(last, nullptr);
  EXPECT_GT(last->width(), 100);
  EXPECT_EQ(last->mapTo(table, QPoint(0, 0)).x(), 1);
  EXPECT_EQ(table->cellWidget(0, 1)->width(), 100);
  shot(window.get(), QStringLiteral("table_wide_fill"));
}

TEST(AppTable, HeaderFollowsTheBodysHorizontalScroll) {
  auto* table = new AppTable;
  // Seven columns of 220 px make 1540 px, far more than the 868 px of the table.
  table->setConfig(config(8, 7, 220));
  auto window = hostWindow(table, 900, 600);
  QScrollBar* bar = table->bodyHorizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(table->headerOffset(), 0.0);
  bar->setValue(150);
  EXPECT_EQ(table->headerOffset(), 150.0);
  // The header and the body cells of one column stay in line.
  auto* header = table->findChild<QWidget*>(QStringLiteral("tableHeader_2"));
  ASSERT_NE(header, nullptr);
  // Header and body cells have different parents, so both positions are converted to the table's
  // coordinates before they are compared.
  EXPECT_EQ(header->mapTo(table, QPoint(0, 0)).x(), table->cellWidget(0, 2)->mapTo(table, QPoint(0, 0)).x());
  bar->setValue(bar->maximum());
  EXPECT_EQ(table->headerOffset(), qreal(bar->maximum()));
  shot(window.get(), QStringLiteral("table_wide_scrolled"));
}

TEST(AppTable, HeaderAndBodyStayInLineWithBothScrollBars) {
  // Seven columns of 100 px fit each of the windows, 128 px makes 896 and lies close to the limit,
  // and 220 px overflows them all. Forty rows bring in the vertical bar, whose room must not shift
  // the header against the body.
  for (int columnWidth : {100, 128, 220}) {
    auto* table = new AppTable;
    table->setConfig(config(40, 7, columnWidth));
    auto window = hostWindow(table, 900, 500);
    for (int width : {900, 1000, 860}) {
      window->resize(width, 500);
      settle();
      QScrollBar* bar = table->bodyHorizontalScrollBar();
      bar->setValue(bar->maximum());
      // Column 1 is the first in the scrolling part and column 6 the last, so a shift or a
      // difference in width shows at either end.
      for (int c : {1, 6}) {
        auto* header = table->findChild<QWidget*>(QStringLiteral("tableHeader_%1").arg(c));
        QWidget* cell = table->cellWidget(0, c);
        ASSERT_TRUE(header && cell);
        EXPECT_EQ(header->mapTo(table, QPoint(0, 0)).x(), cell->mapTo(table, QPoint(0, 0)).x())
            << columnWidth << " " << width << " " << c;
        EXPECT_EQ(header->width(), cell->width());
      }
      if (columnWidth == 220 && width == 860) shot(window.get(), QStringLiteral("table_wide_both_bars"));
    }
  }
}

TEST(AppTable, BodyIsCappedInsideAScrollingPageAndFillsABoundedArea) {
  // Inside a scrolling page: 20 rows give a 260 px body that scrolls.
  auto* table = new AppTable;
  // Twenty rows of 52 px would need 1040 px; the page sets no limit of its own, so the table caps
  // its body at 260 px, which is five rows.
  table->setConfig(config(20, 4));
  QScrollArea* page = scrollingPage(table);
  auto window = hostWindow(page, 1000, 900);
  EXPECT_EQ(table->bodyHeight(), 260);
  EXPECT_GT(table->bodyVerticalScrollBar()->maximum(), 0);
  shot(window.get(), QStringLiteral("table_wide_capped"));

  // In a bounded area the body takes the remaining height.
  auto* bounded = new AppTable;
  // The 700 px window leaves 668 px between its margins, and what the header does not use goes to
  // the body.
  bounded->setConfig(config(20, 4));
  auto window2 = hostWindow(bounded, 1000, 700);
  EXPECT_GT(bounded->bodyHeight(), 500);
}

TEST(AppTable, BuildsOnlyTheRowsOnScreen) {
  auto* table = new AppTable;
  int built = 0;
  AppTableConfig c = config(10000, 5);
  // Counts calls of the builder, the measure of how many cells were built. 100 calls would be 20
  // rows of five columns, against 50000 cells in the whole list.
  c.cellBuilder = [&built](int r, int col) {
    ++built;
    return AppTable::textCell(QStringLiteral("%1-%2").arg(r).arg(col));
  };
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 600);
  EXPECT_LT(built, 5 * 20);
  EXPECT_EQ(cellText(*table, 0, 0), QStringLiteral("0-0"));
  // Puts row 5000 at the top of the view. The row below it is read without running the event loop,
  // so rows have to be built while the scroll bar's value changes.
  table->bodyVerticalScrollBar()->setValue(52 * 5000);
  EXPECT_EQ(cellText(*table, 5001, 4), QStringLiteral("5001-4"));
  EXPECT_EQ(table->cellWidget(9000, 1), nullptr);
}

// The settlement's columns: the row's total stands in the last, centred
// column, at the end side where the hovered row's actions appear. Whether
// the columns fit or scroll (at either end), the actions cover no cell.
TEST(AppTable, RowActionsNeverCoverACell) {
  struct Case {
    int width;
    bool scrolledToEnd;
  };
  // The columns add up to 900 px: they fit the 1268 px table of the widest window, but not the 868
  // px of the narrower one, which is tried at both ends of its scroll range.
  for (const Case& k : {Case{1300, false}, Case{900, false}, Case{900, true}}) {
    auto* table = new AppTable;
    AppTableConfig c;
    c.columns = {{QStringLiteral("الوصف"), 260},
                 {QStringLiteral("الوحدة"), 100},
                 {QStringLiteral("العملة"), 120},
                 {QStringLiteral("سعر الوحدة"), 130},
                 {QStringLiteral("الكمية المقاسة"), 140, true},
                 {QStringLiteral("الإجمالي"), 150, true}};
    c.rowCount = 3;
    c.cellBuilder = [](int r, int col) {
      return AppTable::textCell(col == 5 ? QStringLiteral("%1,250.00 $").arg(r + 1) : QStringLiteral("بند %1").arg(r));
    };
    c.rowActionsBuilder = [](int) { return new RowActions(RowAction::edit | RowAction::remove); };
    table->setConfig(c);
    auto window = hostWindow(table, k.width, 500);
    if (k.scrolledToEnd) {
      ASSERT_GT(table->bodyHorizontalScrollBar()->maximum(), 0);
      table->bodyHorizontalScrollBar()->setValue(table->bodyHorizontalScrollBar()->maximum());
    }
    for (int row = 0; row < 3; ++row) {
      QWidget* total = table->cellWidget(row, 5);
      ASSERT_NE(total, nullptr);
      // The panel belongs to the hovered row, so each row is entered through its total, the cell
      // nearest to the actions.
      QTest::mouseMove(total, total->rect().center());
      QApplication::processEvents();
      ASSERT_EQ(table->hoveredRow(), row) << k.width;
      QWidget* panel = table->rowActionsPanel();
      ASSERT_NE(panel, nullptr);
      ASSERT_TRUE(panel->isVisible());
      const QRect panelRect(panel->mapTo(table, QPoint(0, 0)), panel->size());
      EXPECT_TRUE(QRect(QPoint(0, 0), table->size()).contains(panelRect)) << k.width;
      for (int col = 0; col < 6; ++col) {
        QWidget* cell = table->cellWidget(row, col);
        ASSERT_NE(cell, nullptr);
        // The part of the cell that shows (the pane clips what scrolled away).
        QWidget* pane = col == 0 ? cell->parentWidget()->parentWidget()
                                 : table->findChild<QWidget*>(QStringLiteral("tableScrollingPane"));
        // Column 0 sits in a pane of its own, found as the cell's grandparent; the other cells are
        // clipped by the shared scrolling pane.
        QRect shown(cell->mapTo(table, QPoint(0, 0)), cell->size());
        // Intersecting with the pane leaves an empty rectangle for a cell scrolled out of sight,
        // and an empty rectangle intersects nothing.
        shown &= QRect(pane->mapTo(table, QPoint(0, 0)), pane->size());
        EXPECT_FALSE(panelRect.intersects(shown)) << k.width << " row " << row << " column " << col;
      }
    }
    shot(window.get(),
         QStringLiteral("table_actions_beside_total_%1%2").arg(k.width).arg(k.scrolledToEnd ? "_end" : ""));
  }
}

TEST(AppTable, HoveringARowShowsItsActionsAtTheEndOfTheScrollingArea) {
  auto* table = new AppTable;
  AppTableConfig c = config(6, 4);
  std::vector<int> edited;
  // Called for the hovered row; returns a new widget and hands it to the table. The row is
  // captured by value, so a later click still reports the row the actions were made for.
  c.rowActionsBuilder = [&edited](int r) {
    auto* actions = new RowActions(RowAction::edit | RowAction::remove);
    QObject::connect(actions, &RowActions::actionChosen, [&edited, r](RowAction a) {
      if (a == RowAction::edit) edited.push_back(r);
    });
    return actions;
  };
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 600);
  QWidget* cell = table->cellWidget(3, 2);
  ASSERT_NE(cell, nullptr);
  QTest::mouseMove(cell, cell->rect().center());
  QApplication::processEvents();
  EXPECT_EQ(table->hoveredRow(), 3);
  QWidget* panel = table->rowActionsPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  auto* scrolling = table->findChild<QWidget*>(QStringLiteral("tableScrollingPane"));
  // Beside the end (left) edge of the scrolling area, not over it.
  EXPECT_EQ(panel->geometry().right() + 1, scrolling->geometry().left());
  EXPECT_EQ(panel->mapTo(table, QPoint(0, 0)).y(), cell->mapTo(table, QPoint(0, 0)).y());
  shot(window.get(), QStringLiteral("table_wide_hover"));
  auto* edit = panel->findChild<QWidget*>(QStringLiteral("rowActionEdit"));
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit, Qt::LeftButton);
  EXPECT_EQ(edited, std::vector<int>{3});

  // Leaving the body hides them.
  QTest::mouseMove(window.get(), QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_EQ(table->hoveredRow(), std::nullopt);
  EXPECT_EQ(table->rowActionsPanel(), nullptr);

  // Without a builder nothing is shown.
  table->setConfig(config(6, 4));
  cell = table->cellWidget(2, 1);
  QTest::mouseMove(cell, cell->rect().center());
  QApplication::processEvents();
  // Hover tracking does not depend on the actions: the row is known, yet there is no panel.
  EXPECT_EQ(table->hoveredRow(), 2);
  EXPECT_EQ(table->rowActionsPanel(), nullptr);
}

TEST(AppTable, TapsComeFromScrollingCellsAndWholeCards) {
  std::vector<int> taps;
  AppTableConfig c = config(4, 4);
  c.activatable = true;
  auto* table = new AppTable;
  QObject::connect(table, &AppTable::rowActivated, [&taps](int r) { taps.push_back(r); });
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 600);
  // The pinned first column does not activate its row; the scrolling cells after it do.
  QTest::mouseClick(table->cellWidget(1, 0), Qt::LeftButton);
  EXPECT_TRUE(taps.empty());
  QTest::mouseClick(table->cellWidget(1, 2), Qt::LeftButton);
  QTest::mouseClick(table->cellWidget(2, 3), Qt::LeftButton);
  EXPECT_EQ(taps, (std::vector<int>{1, 2}));

  taps.clear();
  window->resize(600, 800);
  QApplication::processEvents();
  ASSERT_EQ(table->mode(), AppTable::Mode::narrow);
  auto* card = table->findChild<QWidget*>(QStringLiteral("tableCard_3"));
  ASSERT_NE(card, nullptr);
  // Aims 4 px above the card's bottom edge, clear of the labels, to show that the card as a whole
  // takes the click.
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 4));
  EXPECT_EQ(taps, std::vector<int>{3});
}

TEST(AppTable, CardsOrderTheFirstColumnsAndListTheRestUnderARule) {
  for (int n : {3, 6}) {
    auto* table = new AppTable;
    AppTableConfig c = config(2, n);
    c.rowActionsBuilder = [](int) { return new RowActions(RowAction::edit | RowAction::remove); };
    table->setConfig(c);
    auto window = hostWindow(table, 600, 500);
    auto* card = table->findChild<QWidget*>(QStringLiteral("tableCard_0"));
    ASSERT_NE(card, nullptr);
    QList<ElidedLabel*> labels = card->findChildren<ElidedLabel*>();
    // Labels carry no column number, so a cell is recognised by its text; a column that does not
    // exist yields null.
    auto find = [&](int col) -> ElidedLabel* {
      for (ElidedLabel* l : labels) {
        if (l->text() == QStringLiteral("خلية 0-%1").arg(col)) return l;
      }
      return nullptr;
    };
    ElidedLabel* c0 = find(0);
    ElidedLabel* c1 = find(1);
    ElidedLabel* c2 = find(2);
    ASSERT_TRUE(c0 && c1 && c2);
    EXPECT_LT(c1->y(), c0->y());  // column 1 over column 0
    EXPECT_LT(c2->x(), c0->x());  // column 2 at the end (left)
    // Three columns fit in the card's upper block, so no rule is drawn; six leave columns over,
    // which are listed below it.
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("tableCardRule")) != nullptr, n >= 5);
    if (n == 6) {
      EXPECT_GT(find(4)->y(), c0->y());
      EXPECT_GT(find(5)->y(), find(4)->y());
      EXPECT_EQ(find(6), nullptr);
    }
    EXPECT_NE(card->findChild<RowActionsMenu*>(), nullptr);
    shot(window.get(), QStringLiteral("table_narrow_%1cols").arg(n));
  }
}

TEST(AppTable, ZeroWidthLeadingMarkerLeavesTheFirstCellAlone) {
  AppTableConfig c = config(3, 3);
  // Gives each row a different marker: an empty widget of size 0 x 0, a label, and a plain widget
  // with a fixed size. The return type is spelled out because the branches return different
  // pointer types.
  c.leadingBuilder = [](int r) -> QWidget* {
    if (r == 0) {
      auto* none = new QWidget;
      none->setFixedSize(0, 0);
      return none;
    }
    if (r == 2) {
      // A plain widget of fixed size (no size hint of its own) is a marker too.
      auto* box = new QWidget;
      box->setObjectName(QStringLiteral("boxMarker"));
      box->setFixedSize(10, 10);
      return box;
    }
    auto* dot = new QLabel(QStringLiteral("●"));
    dot->setObjectName(QStringLiteral("marker"));
    return dot;
  };
  auto* table = new AppTable;
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 400);
  QWidget* first = table->cellWidget(0, 0);
  QWidget* second = table->cellWidget(1, 0);
  EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("marker")), nullptr);
  auto* marker = second->findChild<QLabel*>(QStringLiteral("marker"));
  ASSERT_NE(marker, nullptr);
  auto* content = second->findChild<ElidedLabel*>();
  // Right to left: marker at the right, 6 px, then the content.
  EXPECT_EQ(marker->geometry().left() - content->geometry().right() - 1, 6);
  // QRect::right() is the last pixel inside, hence the - 1. In a cell 140 px wide with 12 px of
  // padding the content ends at 127, as if there were no marker.
  EXPECT_EQ(first->findChild<ElidedLabel*>()->geometry().right(), first->width() - 1 - 12);
  QWidget* third = table->cellWidget(2, 0);
  auto* box = third->findChild<QWidget*>(QStringLiteral("boxMarker"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry().size(), QSize(10, 10));
  EXPECT_EQ(box->geometry().right(), third->width() - 1 - 12);
  EXPECT_EQ(box->geometry().left() - third->findChild<ElidedLabel*>()->geometry().right() - 1, 6);
  shot(window.get(), QStringLiteral("table_wide_markers"));
}

TEST(AppTable, NarrowCardKeepsTheGapAfterAZeroWidthMarker) {
  AppTableConfig c = config(2, 3);
  c.leadingBuilder = [](int r) -> QWidget* {
    auto* box = new QWidget;
    box->setFixedSize(r == 0 ? 0 : 10, r == 0 ? 0 : 10);
    return box;
  };
  auto* table = new AppTable;
  table->setConfig(c);
  auto window = hostWindow(table, 600, 400);
  ASSERT_EQ(table->mode(), AppTable::Mode::narrow);
  for (int r : {0, 1}) {
    auto* card = table->findChild<QWidget*>(QStringLiteral("tableCard_%1").arg(r));
    ASSERT_NE(card, nullptr);
    ElidedLabel* content = nullptr;
    for (ElidedLabel* l : card->findChildren<ElidedLabel*>()) {
      if (l->text() == QStringLiteral("خلية %1-0").arg(r)) content = l;
    }
    ASSERT_NE(content, nullptr);
    // Right to left: 12 px padding, the marker, 8 px, then the block.
    const int markerWidth = r == 0 ? 0 : 10;
    // Row 0 gives 12 + 0 + 8 = 20 and row 1 gives 12 + 10 + 8 = 30. Unlike a grid cell, a card
    // keeps the gap even when the marker has no width.
    EXPECT_EQ(card->width() - 1 - content->geometry().right(), 12 + markerWidth + 8) << "row " << r;
  }
}

// A list page's own loop: the table's signals change the page's state and
// the page hands the table a new configuration at once, from inside the
// slot. Nothing that emitted the signal may be used after that.
TEST(AppTable, SlotsThatRebuildTheTableAtOnceAreSafe) {
  auto* table = new AppTable;
  auto window = hostWindow(table, 1000, 600);
  TableQuery query;
  QList<int> rows{10, 11, 12, 13, 14};
  std::vector<QString> log;
  // A std::function because the row actions it creates call it again by reference. Each run reads
  // the current rows and sort state, so a slot changes the data first and rebuilds after.
  std::function<void()> rebuild = [&] {
    AppTableConfig c = config(int(rows.size()), 4);
    c.sortColumn = query.sortColumn();
    c.sortAscending = query.ascending();
    c.sortable = true;
    c.activatable = true;
    c.rowActionsBuilder = [&rows, &rebuild, &log](int r) {
      auto* actions = new RowActions(RowAction::remove);
      QObject::connect(actions, &RowActions::actionChosen, [&rows, &rebuild, &log, r] {
        // The row goes from the list before the rebuild, which replaces the panel whose button is
        // still reporting. The log entry afterwards reads r and log from the slot's own storage.
        rows.removeAt(r);
        rebuild();
        log.push_back(QStringLiteral("delete %1").arg(r));
      });
      return actions;
    };
    table->setConfig(c);
  };
  // Each slot reads its captures again after the rebuild.
  QObject::connect(table, &AppTable::sortRequested, [&query, &log](int col) {
    // sort() emits changed, whose slot rebuilds the table before this call returns, so the tapped
    // header may already be replaced when the log entry is written.
    query.sort(col);
    log.push_back(QStringLiteral("sort %1").arg(col));
  });
  QObject::connect(table, &AppTable::rowActivated,
                   [&rows, &rebuild, &log, tag = std::make_shared<QString>(QStringLiteral("tap"))](int r) {
                     // The tag is owned by the slot itself, so reading it after the rebuild would
                     // fail if the slot had been destroyed along the way.
                     rows.removeAt(r);
                     rebuild();
                     log.push_back(*tag + QString::number(r));
                   });
  QObject::connect(&query, &TableQuery::changed, [&] { rebuild(); });
  rebuild();

  QTest::mouseClick(table->findChild<QWidget*>(QStringLiteral("tableHeader_1")), Qt::LeftButton);
  QApplication::processEvents();
  QTest::mouseClick(table->cellWidget(2, 1), Qt::LeftButton);
  QApplication::processEvents();
  // Fetched after the last rebuild; the panel exists only while a row is hovered, so the pointer
  // has to enter a cell first.
  QWidget* cell = table->cellWidget(0, 2);
  QTest::mouseMove(cell, cell->rect().center());
  QApplication::processEvents();
  ASSERT_NE(table->rowActionsPanel(), nullptr);
  QTest::mouseClick(table->rowActionsPanel()->findChild<QWidget*>(QStringLiteral("rowActionDelete")), Qt::LeftButton);
  QApplication::processEvents();

  // Sorting changes only the table's configuration, not this list. The tap on row 2 removes 12,
  // leaving 10, 11, 13, 14, and the delete on row 0 removes 10.
  EXPECT_EQ(log, (std::vector<QString>{"sort 1", "tap2", "delete 0"}));
  EXPECT_EQ(rows, (QList<int>{11, 13, 14}));
  EXPECT_EQ(query.sortColumn(), 1);

  // The same with cards.
  window->resize(600, 800);
  settle();
  ASSERT_EQ(table->mode(), AppTable::Mode::narrow);
  auto* card = table->findChild<QWidget*>(QStringLiteral("tableCard_1"));
  ASSERT_NE(card, nullptr);
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 4));
  QApplication::processEvents();
  EXPECT_EQ(log.back(), QStringLiteral("tap1"));
  EXPECT_EQ(rows, (QList<int>{11, 14}));
}

TEST(AppTable, ScrollingALongListKeepsTheLiveRowsBounded) {
  // Two lengths under the same bounds show that the cost does not grow with the list.
  for (int rows : {1000, 10000}) {
    auto* table = new AppTable;
    table->setConfig(config(rows, 5));
    auto window = hostWindow(table, 1000, 600);
    QScrollBar* bar = table->bodyVerticalScrollBar();
    // Whole rows that fit, plus one for a row cut by the edge.
    const int visible = table->bodyHeight() / AppTable::kRowHeight + 1;
    int mostLive = 0;
    qsizetype mostWidgets = 0;
    // Steps of more than a view: every step hands all rows over.
    for (int v = 0; v < bar->maximum(); v += bar->pageStep() * 5 / 2) {
      // With a page of 400 px the steps are 1000 px long, so no row in view before a step is in
      // view after it.
      bar->setValue(v);
      QApplication::processEvents();
      mostLive = std::max(mostLive, table->liveRowCount());
      mostWidgets = std::max(mostWidgets, table->findChildren<QWidget*>().size());
    }
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_EQ(cellText(*table, rows - 1, 4), QStringLiteral("خلية %1-4").arg(rows - 1));
    // The rows in view and two on either side, whatever the length.
    EXPECT_LE(mostLive, visible + 5) << rows;
    EXPECT_LT(mostWidgets, 300) << rows;
    // The first row was released on the way; a list that kept its rows would still return it.
    EXPECT_EQ(table->cellWidget(0, 0), nullptr);
  }
}

TEST(AppTable, ARowScrolledAwayAndBackShowsItsOwnData) {
  auto* table = new AppTable;
  AppTableConfig c = config(5000, 4);
  // Even rows get a marker and odd rows return null, so a row's parts must be added and removed as
  // its slot passes from one row to another.
  c.leadingBuilder = [](int r) -> QWidget* {
    if (r % 2) return nullptr;
    auto* dot = new QLabel(QStringLiteral("●"));
    dot->setObjectName(QStringLiteral("marker"));
    return dot;
  };
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 600);
  QTest::mouseMove(window.get(), QPoint(2, 2));  // no row hovered
  settle();
  QScrollBar* bar = table->bodyVerticalScrollBar();
  // Kept for the last check, where the table is back at offset 0 and has to match pixel for pixel.
  const QImage top = table->grab().toImage();
  // What reaches the screen (rows moved by copying pixels) matches the
  // table drawn afresh.
  auto onScreen = [&] {
    // grabWindow reads the pixels already on the screen, whereas the table's grab() paints it
    // anew. A part left stale by a scroll shows up as a difference between the two.
    const QRect area(table->mapTo(window.get(), QPoint(0, 0)), table->size());
    return window->screen()->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height()).toImage();
  };
  // The offsets cover a row boundary, half a row further, a move smaller than the view, a far
  // jump, the end, and the way back to the top.
  for (int v : {52 * 40, 52 * 40 + 26, 52 * 40 + 200, 52 * 2500 + 17, bar->maximum(), 52 * 3, 0}) {
    bar->setValue(v);
    QApplication::processEvents();
    EXPECT_EQ(onScreen().convertToFormat(QImage::Format_RGB32),
              table->grab().toImage().convertToFormat(QImage::Format_RGB32))
        << v;
    // An offset of 2106 px, 40 rows and a half, gives row 40, which is partly cut off but built.
    const int first = v / AppTable::kRowHeight;
    for (int r = first; r < first + 5; ++r) {
      for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(cellText(*table, r, col), QStringLiteral("خلية %1-%2").arg(r).arg(col)) << v;
        // The object name has to follow the row too, as lookups by name would otherwise find a
        // reused cell under its former number.
        EXPECT_EQ(table->cellWidget(r, col)->objectName(), QStringLiteral("tableCell_%1_%2").arg(r).arg(col));
      }
      // A slot that carried a marker before carries none on an odd row.
      EXPECT_EQ(table->cellWidget(r, 0)->findChild<QLabel*>(QStringLiteral("marker")) != nullptr, r % 2 == 0) << r;
      // Rows have to stand exactly 52 px apart: the third row after the first lies 156 px lower.
      EXPECT_EQ(table->cellWidget(r, 1)->mapTo(table, QPoint(0, 0)).y() -
                    table->cellWidget(first, 1)->mapTo(table, QPoint(0, 0)).y(),
                (r - first) * AppTable::kRowHeight);
      EXPECT_TRUE(table->rowButton(r)->accessibleName().contains(QStringLiteral("خلية %1-2").arg(r)));
    }
  }
  // Back at the top it looks as it did.
  EXPECT_EQ(table->grab().toImage(), top);
  shot(window.get(), QStringLiteral("table_wide_scrolled_back"));
}

TEST(AppTable, HoverAndRowActionsWorkOnRecycledRows) {
  auto* table = new AppTable;
  AppTableConfig c = config(2000, 4);
  std::vector<std::pair<int, RowAction>> chosen;
  c.rowActionsBuilder = [&chosen](int r) {
    auto* actions = new RowActions(RowAction::edit | RowAction::remove);
    QObject::connect(actions, &RowActions::actionChosen, [&chosen, r](RowAction a) { chosen.emplace_back(r, a); });
    return actions;
  };
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 600);
  QTest::mouseMove(window.get(), QPoint(2, 2));
  QApplication::processEvents();
  // Row 1200 comes to the top and row 1203 three rows below it, in widgets that may have shown
  // other rows before.
  table->bodyVerticalScrollBar()->setValue(52 * 1200);
  QApplication::processEvents();
  QWidget* cell = table->cellWidget(1203, 2);
  ASSERT_NE(cell, nullptr);
  QTest::mouseMove(cell, cell->rect().center());
  QApplication::processEvents();
  EXPECT_EQ(table->hoveredRow(), 1203);
  QWidget* panel = table->rowActionsPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->mapTo(table, QPoint(0, 0)).y(), cell->mapTo(table, QPoint(0, 0)).y());
  // The hover wash is on the hovered row only.
  const QImage image = shot(window.get(), QStringLiteral("table_wide_recycled_hover"));
  // Both points have the same offset inside their cells, 4 px below the top and above the text, so
  // a colour difference comes from the row's background.
  const QPoint inHovered = table->cellWidget(1203, 1)->mapTo(window.get(), QPoint(20, 4));
  const QPoint inOther = table->cellWidget(1204, 1)->mapTo(window.get(), QPoint(20, 4));
  EXPECT_NE(image.pixelColor(inHovered), image.pixelColor(inOther));
  QTest::mouseClick(panel->findChild<QWidget*>(QStringLiteral("rowActionDelete")), Qt::LeftButton);
  EXPECT_EQ(chosen, (std::vector<std::pair<int, RowAction>>{{1203, RowAction::remove}}));
}

TEST(AppTable, NarrowCardsAreBuiltAsTheyComeIntoSight) {
  auto* table = new AppTable;
  table->setConfig(config(5000, 3));
  QScrollArea* page = scrollingPage(table);
  QWidget* content = page->widget();
  auto window = hostWindow(page, 600, 800);
  ASSERT_EQ(table->mode(), AppTable::Mode::narrow);
  QAbstractButton* first = table->rowButton(0);
  ASSERT_NE(first, nullptr);
  // Read from a built card instead of assumed; one card and the 12 px gap after it make up the
  // step between cards.
  const int cardHeight = first->height();
  auto* list = table->findChild<QWidget*>(QStringLiteral("tableCards"));
  ASSERT_NE(list, nullptr);
  // The whole list takes its full height, so the page scrolls as before.
  EXPECT_EQ(list->height(), 5000 * cardHeight + 4999 * 12);
  const int inSight = 800 / (cardHeight + 12) + 1;
  QScrollBar* bar = page->verticalScrollBar();
  for (int v : {0, bar->maximum() / 2, bar->maximum(), 1000}) {
    bar->setValue(v);
    QApplication::processEvents();
    // For cards 100 px high the step is 112 px: 8 cards in sight, 3 for the 200 px allowed on
    // either side and 3 to spare give a limit of 14.
    EXPECT_LE(table->liveRowCount(), inSight + 2 * 200 / (cardHeight + 12) + 3) << v;
    // The card at the top of the page's view is there, with its own data.
    const int row = std::min(4999, std::max(0, (v - list->mapTo(content, QPoint(0, 0)).y()) / (cardHeight + 12)) + 1);
    // The row number is the card cut by the view's top edge plus one, so this card begins inside
    // the view; it is held to 4999 at the end of the list.
    QAbstractButton* card = table->rowButton(row);
    ASSERT_NE(card, nullptr) << v;
    EXPECT_EQ(card->y(), row * (cardHeight + 12));
    bool found = false;
    for (ElidedLabel* l : card->findChildren<ElidedLabel*>())
      found |= l->text() == QStringLiteral("خلية %1-0").arg(row);
    EXPECT_TRUE(found) << row;
  }
  // The loop ends at 1000 px, far from the last card, which was built at the end position and must
  // be gone again.
  EXPECT_EQ(table->rowButton(4999), nullptr);
  shot(window.get(), QStringLiteral("table_narrow_scrolled"));
}

TEST(AppTable, RowsHeadersCardsAndChipsAnswerTheKeyboard) {
  AppTableConfig c = config(3000, 4);
  c.activatable = true;
  c.sortable = true;
  auto* table = new AppTable;
  std::vector<int> activated;
  std::vector<int> sorted;
  QObject::connect(table, &AppTable::rowActivated, [&activated](int r) { activated.push_back(r); });
  QObject::connect(table, &AppTable::sortRequested, [&sorted](int col) { sorted.push_back(col); });
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 600);
  window->activateWindow();

  QAbstractButton* row = table->rowButton(1);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->focusPolicy() & Qt::TabFocus);
  EXPECT_EQ(row->accessibleName(), QStringLiteral("خلية 1-0، خلية 1-1، خلية 1-2، خلية 1-3"));
  row->setFocus();
  // The main Return, the keypad's Enter and Space all have to activate the row, once each.
  QTest::keyClick(row, Qt::Key_Return);
  QTest::keyClick(row, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(row, Qt::Key_Space);
  EXPECT_EQ(activated, (std::vector<int>{1, 1, 1}));

  // Down walks the rows, scrolling the next one into view and building it.
  const int visible = table->bodyHeight() / AppTable::kRowHeight;
  // Sent to whichever widget has the focus, because each press hands it to the next row's button,
  // which may have been built just then.
  for (int i = 0; i < visible + 10; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  // The walk starts at row 1: with 9 rows visible it ends at 1 + 9 + 10 = 20, well below the first
  // view.
  const int reached = 1 + visible + 10;
  ASSERT_NE(table->rowButton(reached), nullptr);
  EXPECT_TRUE(table->rowButton(reached)->hasFocus());
  EXPECT_GT(table->bodyVerticalScrollBar()->value(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_TRUE(table->rowButton(reached - 1)->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(activated.back(), reached - 1);

  auto* header = table->findChild<QAbstractButton*>(QStringLiteral("tableHeader_2"));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->accessibleName(), QStringLiteral("المبلغ"));
  // Keys go straight to the header, without giving it focus; the table only reports the column and
  // leaves the sorting to its owner.
  QTest::keyClick(header, Qt::Key_Return);
  QTest::keyClick(header, Qt::Key_Space);
  EXPECT_EQ(sorted, (std::vector<int>{2, 2}));

  // Cards, in a narrow window.
  activated.clear();
  // This configuration leaves activation at its default and the next one turns it on, both before
  // events run. The later one has to win for the card's keys to work.
  table->setConfig(config(3, 4));
  AppTableConfig cards = config(3, 4);
  cards.activatable = true;
  table->setConfig(cards);
  window->resize(600, 800);
  settle();
  ASSERT_EQ(table->mode(), AppTable::Mode::narrow);
  QAbstractButton* card = table->rowButton(2);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->accessibleName().isEmpty());
  card->setFocus();
  QTest::keyClick(card, Qt::Key_Return);
  QTest::keyClick(card, Qt::Key_Space);
  EXPECT_EQ(activated, (std::vector<int>{2, 2}));
}

TEST(AppTable, HeaderTapsSortAndShowTheDirection) {
  std::vector<int> sorted;
  AppTableConfig c = config(3, 4);
  c.sortable = true;
  c.sortColumn = 2;
  c.sortAscending = false;
  auto* table = new AppTable;
  QObject::connect(table, &AppTable::sortRequested, [&sorted](int col) { sorted.push_back(col); });
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 400);
  auto* header0 = table->findChild<QWidget*>(QStringLiteral("tableHeader_0"));
  auto* header2 = table->findChild<QWidget*>(QStringLiteral("tableHeader_2"));
  QTest::mouseClick(header2, Qt::LeftButton);
  QTest::mouseClick(header0, Qt::LeftButton);
  EXPECT_EQ(sorted, (std::vector<int>{2, 0}));
  shot(window.get(), QStringLiteral("table_wide_sorted"));
}

// x range of a widget in the table's coordinates.
std::pair<int, int> xRange(const QWidget* w, const QWidget* table) {
  // The second number lies just past the right edge: a widget at x 40 with a width of 100 gives
  // {40, 140}.
  const int x = w->mapTo(table, QPoint(0, 0)).x();
  return {x, x + w->width()};
}

TEST(AppTable, FooterUnderTheColumnsKeepsEachTotalUnderItsColumn) {
  struct Case {
    int columns;
    qreal width;
    int windowWidth;
    bool scrolled;
  };
  // The last column widened to fill; then columns wider than the table,
  // scrolled to the far end.
  for (const Case& k : {Case{3, 150, 1200, false}, Case{7, 220, 900, true}, Case{7, 220, 900, false}}) {
    // Three columns of 150 px leave the 1168 px table with room to fill; seven of 220 px make 1540
    // px and overflow 868.
    AppTableConfig c = config(12, k.columns, k.width);
    c.footerUnderColumns = true;
    for (int i = 0; i < k.columns; ++i) {
      // Equal flex values would split the width evenly, but under the columns each cell has to
      // take its column's place and width instead. i is captured by value since the builder runs
      // after the loop.
      c.footerCells.append({1, [i] { return new QLabel(QStringLiteral("%1 $").arg(1000 + i)); }});
    }
    auto* table = new AppTable;
    table->setConfig(c);
    auto window = hostWindow(table, k.windowWidth, 600);
    if (k.scrolled) table->bodyHorizontalScrollBar()->setValue(table->bodyHorizontalScrollBar()->maximum());
    settle();
    for (int col = 0; col < k.columns; ++col) {
      auto* header = table->findChild<QWidget*>(QStringLiteral("tableHeader_%1").arg(col));
      QWidget* cell = table->footerCell(col);
      ASSERT_TRUE(header && cell) << col;
      EXPECT_EQ(xRange(cell, table), xRange(header, table)) << k.columns << " " << col;
      auto* label = cell->findChild<QLabel*>();
      ASSERT_NE(label, nullptr);
      // The text lies inside its column (centred columns centre it).
      const auto [left, right] = xRange(label, table);
      EXPECT_GE(left, xRange(header, table).first) << col;
      EXPECT_LE(right, xRange(header, table).second) << col;
      if (k.columns == 3) {
        QWidget* bodyCell = table->cellWidget(0, col);
        EXPECT_EQ(xRange(cell, table), xRange(bodyCell, table)) << col;
      }
    }
    if (k.columns == 3) shot(window.get(), QStringLiteral("table_wide_footer_under_columns"));
    if (k.scrolled) shot(window.get(), QStringLiteral("table_wide_footer_under_columns_scrolled"));
  }
}

TEST(AppTable, AMarkerHiddenByItselfTakesNoRoomUntilItShows) {
  AppTableConfig c = config(4, 3);
  // The table owns the markers and may delete them; QPointer then turns null instead of dangling.
  std::vector<QPointer<QLabel>> markers(4);
  c.leadingBuilder = [&markers](int r) -> QWidget* {
    auto* dot = new QLabel(QStringLiteral("●"));
    dot->setObjectName(QStringLiteral("marker"));
    // Hiding it explicitly before it has a parent keeps Qt from showing it together with the
    // window.
    if (r % 2 == 0) dot->setVisible(false);  // nothing to mark, for now
    markers[size_t(r)] = dot;
    return dot;
  };
  auto* table = new AppTable;
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 400);
  auto contentRight = [&](int r) {
    QWidget* cell = table->cellWidget(r, 0);
    return cell->width() - 1 - cell->findChild<ElidedLabel*>()->geometry().right();
  };
  EXPECT_EQ(contentRight(0), 12);
  EXPECT_EQ(contentRight(2), 12);
  EXPECT_FALSE(markers[0]->isVisible());
  // Padding, marker and gap: a marker 10 px wide would put the content 28 px from the edge.
  const int markerRoom = 12 + markers[1]->width() + 6;
  EXPECT_EQ(contentRight(1), markerRoom);
  shot(window.get(), QStringLiteral("table_wide_hidden_markers"));
  // The mark shows itself (a change waits to be sent), and hides again.
  markers[0]->show();
  // No events run between the change and the check, so the cell has to lay itself out again as
  // soon as the marker shows or hides.
  EXPECT_TRUE(markers[0]->isVisible());
  EXPECT_EQ(contentRight(0), markerRoom);
  markers[1]->hide();
  EXPECT_EQ(contentRight(1), 12);
}

TEST(AppTable, ScrollBarsAreThinAndShowOnlyWhereTheRowsOrColumnsDoNotFit) {
  struct Case {
    int rows;
    int columns;
    qreal width;
    bool vertical;
    bool horizontal;
  };
  // Six columns of 150 overflow by less than half the last one: it gives
  // that up rather than scroll.
  for (const Case& k : {Case{3, 4, 140, false, false}, Case{40, 4, 140, true, false}, Case{3, 7, 220, false, true},
                        Case{40, 7, 220, true, true}, Case{3, 6, 150, false, false}}) {
    AppTableConfig c = config(k.rows, k.columns, k.width);
    c.footerCells = {{1, [] { return new QLabel(QStringLiteral("الإجمالي")); }}};
    auto* table = new AppTable;
    table->setConfig(c);
    auto window = hostWindow(table, 900, 500);
    QScrollBar* v = table->bodyVerticalScrollBar();
    QScrollBar* h = table->bodyHorizontalScrollBar();
    EXPECT_EQ(v->isVisible(), k.vertical) << k.rows << "x" << k.columns;
    EXPECT_EQ(h->isVisible(), k.horizontal) << k.rows << "x" << k.columns;
    // Thin handles, not the platform's wide grey bars.
    if (v->isVisible()) {
      EXPECT_LE(v->width(), 8);
    }
    if (h->isVisible()) {
      EXPECT_LE(h->height(), 8);
    }
    if (k.vertical && k.horizontal) shot(window.get(), QStringLiteral("table_wide_thin_scroll_bars"));
    if (k.columns == 6) {
      // The last column is narrower than asked, its header with it.
      EXPECT_LT(table->cellWidget(0, 5)->width(), 150);
      // The columns ask for 900 px in a table of 868, so the last one loses at least 32 px and
      // ends at 118 or less, but not below half of its 150.
      EXPECT_GE(table->cellWidget(0, 5)->width(), 75);
      EXPECT_EQ(table->findChild<QWidget*>(QStringLiteral("tableHeader_5"))->width(), table->cellWidget(0, 5)->width());
    }
  }
}

TEST(AppTable, NarrowLayoutShowsTheFooterAsASummaryLineUnderTheCards) {
  // With 400 rows the cards are built as they come into sight, so the footer's place must follow
  // from the height of the whole list.
  for (int rows : {3, 400}) {
    AppTableConfig c = config(rows, 4);
    c.footerCells = {{2, [] { return new QLabel(QStringLiteral("الإجمالي")); }},
                     {3, [] { return new QLabel(QStringLiteral("$ 1,250")); }}};
    auto* table = new AppTable;
    table->setConfig(c);
    QScrollArea* page = scrollingPage(table);
    auto window = hostWindow(page, 760, 700);
    ASSERT_EQ(table->mode(), AppTable::Mode::narrow);
    QScrollBar* bar = page->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    QWidget* footer = table->footer();
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_GE(footer->height(), AppTable::kFooterHeight);
    // Under the last card, across the table's width, and in sight once the
    // page is scrolled to its end.
    QAbstractButton* last = table->rowButton(rows - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_GE(footer->mapTo(table, QPoint(0, 0)).y(), last->mapTo(table, QPoint(0, last->height())).y());
    EXPECT_EQ(footer->width(), table->width());
    const QRect inView(footer->mapTo(page->viewport(), QPoint(0, 0)), footer->size());
    EXPECT_TRUE(page->viewport()->rect().contains(inView)) << rows;
    auto* total = table->footerCell(1)->findChild<QLabel*>();
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->isVisible());
    EXPECT_EQ(total->text(), QStringLiteral("$ 1,250"));
    EXPECT_GE(total->width(), total->sizeHint().width());
    if (rows == 3) shot(window.get(), QStringLiteral("table_narrow_summary_line"));
    // Wide again: the footer band.
    window->resize(1000, 700);
    settle();
    ASSERT_EQ(table->mode(), AppTable::Mode::wide);
    // Fetched again, since the change of mode may have replaced the footer.
    ASSERT_NE(table->footer(), nullptr);
    EXPECT_EQ(table->footer()->height(), AppTable::kFooterHeight);
  }
}

// The pinned column scrolls by copying pixels, so it paints the table's
// white itself; at the end of the list its bottom corner is still the
// table's rounded one, the page showing outside it.
TEST(AppTable, TheRoundedCornerStaysWhenTheBodyIsScrolledToItsEnd) {
  auto* table = new AppTable;
  table->setConfig(config(40, 4));
  auto window = hostWindow(table, 1000, 500);
  QScrollBar* bar = table->bodyVerticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  for (int v : {bar->maximum() / 2, bar->maximum()}) {
    bar->setValue(v);
    settle();
  }
  const QImage image = shot(window.get(), QStringLiteral("table_wide_scrolled_to_end"));
  // Right to left the pinned column stands at the right: its corner pixel
  // lies outside the border's arc, a pixel further in inside the table.
  const QPoint corner = table->mapTo(window.get(), QPoint(table->width() - 2, table->height() - 2));
  // This is the background hostWindow gives its window. Seeing it 2 px inside both edges means the
  // body did not paint over the rounded corner.
  EXPECT_EQ(image.pixelColor(corner), QColor::fromRgba(0xFFFDFBF7));
  const QPoint inside = table->mapTo(window.get(), QPoint(table->width() - 12, table->height() - 12));
  EXPECT_EQ(image.pixelColor(inside), QColor(Qt::white));
}

TEST(AppTable, FooterCellsShareTheWidthByFlex) {
  AppTableConfig c = config(3, 4);
  c.footerCells = {{1, [] { return new QLabel(QStringLiteral("الإجمالي")); }},
                   {3, [] { return new QLabel(QStringLiteral("1,250 $")); }}};
  auto* table = new AppTable;
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 500);
  auto* footer = table->findChild<QWidget*>(QStringLiteral("tableFooter"));
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->height(), 42);
  // Direct children only, so the labels inside the cells are not counted.
  QList<QWidget*> cells = footer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(cells.size(), 2);
  // Flex 1 and 3 split 968 px into about 242 and 726. Rounding the first cell by one pixel moves
  // the product by three, hence the tolerance.
  EXPECT_NEAR(cells[1]->width(), 3 * cells[0]->width(), 3);
  EXPECT_GT(cells[0]->x(), cells[1]->x());  // first cell at the right
  shot(window.get(), QStringLiteral("table_wide_footer"));
}

// Beside a wide table's rows the actions are two named icon buttons in a
// narrow strip, so the columns keep the width: never the wide chips.
TEST(AppTable, RowActionsBesideTheRowsAreNamedIconButtonsInANarrowStrip) {
  auto* table = new AppTable;
  AppTableConfig c = config(3, 4);
  std::vector<RowAction> chosen;
  c.rowActionsBuilder = [&chosen](int) {
    auto* actions = new RowActions(RowAction::edit | RowAction::remove);
    QObject::connect(actions, &RowActions::actionChosen, [&chosen](RowAction a) { chosen.push_back(a); });
    return actions;
  };
  table->setConfig(c);
  auto window = hostWindow(table, 1000, 500);
  auto* band = table->findChild<QWidget*>(QStringLiteral("tableActionsBand"));
  ASSERT_NE(band, nullptr);
  // The strip is there before any row is hovered, so the columns do not move when the actions
  // appear.
  EXPECT_TRUE(band->isVisible());
  EXPECT_LE(band->width(), 80);

  QWidget* cell = table->cellWidget(1, 3);
  QTest::mouseMove(cell, cell->rect().center());
  QApplication::processEvents();
  QWidget* panel = table->rowActionsPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(band->geometry().contains(panel->geometry()));
  EXPECT_TRUE(panel->findChildren<ActionChipButton*>().isEmpty());
  const auto buttons = panel->findChildren<RowActionIconButton*>();
  ASSERT_EQ(buttons.size(), 2);
  struct Named {
    const char* object;
    QString name;
    RowAction action;
  };
  for (const Named& n : {Named{"rowActionEdit", QStringLiteral("تعديل"), RowAction::edit},
                         Named{"rowActionDelete", QStringLiteral("حذف"), RowAction::remove}}) {
    auto* button = panel->findChild<RowActionIconButton*>(QString::fromLatin1(n.object));
    ASSERT_NE(button, nullptr) << n.object;
    EXPECT_EQ(button->toolTip(), n.name);
    EXPECT_EQ(button->accessibleName(), n.name);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(panel->rect().contains(QRect(button->mapTo(panel, QPoint(0, 0)), button->size())));
    // Emptied for each button, so the check proves one report per click and no leftover from the
    // button before.
    chosen.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(chosen, std::vector<RowAction>{n.action}) << n.object;
  }
  // The delete stands at the end side (left, right to left) of the edit.
  EXPECT_LT(panel->findChild<QWidget*>(QStringLiteral("rowActionDelete"))->x(),
            panel->findChild<QWidget*>(QStringLiteral("rowActionEdit"))->x());
  shot(window.get(), QStringLiteral("table_actions_icons"));
}

// A column wider than the part that scrolls could never be seen whole; at
// any window width each column can be scrolled whole into view, with or
// without the actions' strip beside the rows.
TEST(AppTable, EveryColumnCanBeScrolledWholeIntoView) {
  struct Case {
    int width;
    QList<qreal> widths;
    bool actions;
  };
  const QList<qreal> allPayments{130, 220, 120, 260, 320};
  // In a window of 820 px the table has 788; after the pinned 200 px at most 588 remain for
  // scrolling, so the 640 px column has to be cut to that width to be shown whole.
  const QList<qreal> oneWide{200, 150, 640, 150};
  const QList<qreal> settlement{260, 100, 120, 130, 140, 150};
  for (const Case& k : {Case{820, allPayments, true}, Case{900, allPayments, true}, Case{1000, allPayments, true},
                        Case{820, oneWide, false}, Case{900, oneWide, true}, Case{900, settlement, true}}) {
    auto* table = new AppTable;
    AppTableConfig c = config(3, int(k.widths.size()));
    for (int i = 0; i < c.columns.size(); ++i) c.columns[i].width = k.widths[i];
    if (k.actions) c.rowActionsBuilder = [](int) { return new RowActions(RowAction::edit | RowAction::remove); };
    table->setConfig(c);
    auto window = hostWindow(table, k.width, 500);
    // Column 0 is pinned and does not scroll, so the check starts at 1.
    for (int col = 1; col < c.columns.size(); ++col) {
      EXPECT_TRUE(canScrollWholeIntoView(*table, 1, col)) << k.width << " column " << col;
      if (k.width == 900 && col == 3 && k.actions) shot(window.get(), QStringLiteral("table_column_whole_900"));
    }
    // Columns that scroll keep their widths (the last one too), but none is
    // wider than the part that scrolls.
    const int paneWidth = table->findChild<QWidget*>(QStringLiteral("tableScrollingPane"))->width();
    // When the columns fit, the last one grows beyond its width, so exact widths are compared only
    // where there is something to scroll.
    if (table->bodyHorizontalScrollBar()->maximum() > 0) {
      for (int col = 1; col < c.columns.size(); ++col) {
        EXPECT_EQ(table->cellWidget(1, col)->width(), qRound(std::min<qreal>(k.widths[col], paneWidth)))
            << k.width << " column " << col;
      }
    }
    // Back at the start the first columns show whole beside the pinned one.
    table->bodyHorizontalScrollBar()->setValue(0);
    EXPECT_TRUE(cellWholeInView(*table, 1, 0));
    EXPECT_TRUE(cellWholeInView(*table, 1, 1)) << k.width;
  }
}

// A table of few rows in a scrolling page asks for their height and, when
// its columns scroll, for the horizontal bar's under them: every row shows
// whole above the bar, no vertical bar, no corner between bars.
TEST(AppTable, FewRowsShowWholeAboveTheHorizontalBarWithoutAVerticalOne) {
  struct Case {
    int rows;
    int columns;
    qreal width;
    bool scrolls;
  };
  for (const Case& k : {Case{1, 7, 220, true}, Case{3, 7, 220, true}, Case{5, 7, 220, true}, Case{1, 4, 140, false}}) {
    auto* table = new AppTable;
    AppTableConfig c = config(k.rows, k.columns, k.width);
    c.rowActionsBuilder = [](int) { return new RowActions(RowAction::edit | RowAction::remove); };
    c.footerCells = {{1, [] { return new QLabel(QStringLiteral("الإجمالي")); }}};
    table->setConfig(c);
    // The page gives the table whatever height it asks for, so a wrong request shows directly as a
    // missing row or an extra bar.
    QScrollArea* page = scrollingPage(table);
    auto window = hostWindow(page, 900, 700);
    settle();
    QScrollBar* v = table->bodyVerticalScrollBar();
    QScrollBar* h = table->bodyHorizontalScrollBar();
    EXPECT_FALSE(v->isVisible()) << k.rows << "x" << k.columns;
    EXPECT_EQ(h->isVisible(), k.scrolls) << k.rows << "x" << k.columns;
    // Three rows with a bar of 8 px make 156 + 8 = 164. Five rows already reach the 260 px cap,
    // and the bar's height still comes on top of it.
    EXPECT_EQ(table->bodyHeight(), k.rows * AppTable::kRowHeight + (k.scrolls ? h->height() : 0)) << k.rows;
    for (int r = 0; r < k.rows; ++r) {
      EXPECT_TRUE(cellWholeInView(*table, r, 0)) << r;
      EXPECT_TRUE(cellWholeInView(*table, r, 1)) << r;
      if (h->isVisible()) {
        // QRect::bottom() is the last line inside, so the row may end on the line directly above
        // the bar but not under it.
        EXPECT_LE(rectIn(table->rowButton(r), table).bottom(), rectIn(h, table).top() - 1);
      }
    }
    if (k.rows == 1 && k.scrolls) shot(window.get(), QStringLiteral("table_one_row_scrolls_900"));
    // Wide enough for the columns: the bar and its room go.
    if (k.scrolls) {
      // The table becomes 1968 px wide, enough for the 1540 px of columns beside the actions'
      // strip.
      window->resize(2000, 700);
      settle();
      EXPECT_FALSE(h->isVisible());
      EXPECT_FALSE(v->isVisible());
      EXPECT_EQ(table->bodyHeight(), k.rows * AppTable::kRowHeight);
    }
  }
}

// Where a bounded table's rows and columns both overflow, the bars meet on
// the table's white, not on a grey square.
TEST(AppTable, BothScrollBarsMeetOnTheTablesWhite) {
  auto* table = new AppTable;
  // Forty rows need 2080 px and seven columns 1540 px, so neither fits a table of 868 by 468 px.
  table->setConfig(config(40, 7, 220));
  auto window = hostWindow(table, 900, 500);
  QScrollBar* v = table->bodyVerticalScrollBar();
  QScrollBar* h = table->bodyHorizontalScrollBar();
  ASSERT_TRUE(v->isVisible() && h->isVisible());
  const QImage image = shot(window.get(), QStringLiteral("table_scroll_bars_corner"));
  // The corner lies beside the horizontal bar's end, under the vertical one.
  const QRect hRect(h->mapTo(window.get(), QPoint(0, 0)), h->size());
  const QRect vRect(v->mapTo(window.get(), QPoint(0, 0)), v->size());
  // Takes its x range from the vertical bar and its y range from the horizontal one; the two-point
  // constructor includes both corner pixels.
  const QRect corner(QPoint(vRect.left(), hRect.top()), QPoint(vRect.right(), hRect.bottom()));
  // If the two overlapped, the pixel read next could belong to the bar itself.
  ASSERT_FALSE(corner.intersects(hRect));
  EXPECT_EQ(image.pixelColor(corner.center()), QColor(Qt::white));
}

}  // namespace
}  // namespace korvane
