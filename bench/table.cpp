// The list table with 10,000 rows of five columns: building it and its
// first paint, one search keystroke, one sort, and a scroll from the top to
// the bottom, each beside a plain QTableView (with a sort/filter proxy) over
// the same data in the same run. The scroll reports the most row widgets
// alive at once, for 1,000 and 10,000 rows: it stays the same.

#include <benchmark/benchmark.h>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "core/theme/app_fonts.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_table.h"
#include "core/widgets/table_query.h"

namespace korvane {
namespace {

// Compares AppTable with a plain QTableView on first paint, search, sort and scrolling. Both draw
// on the one list from records() and share cellText() and haystack(), so they show and search the
// same text. Page runs the records through a TableQuery and hands AppTable a new config on each
// rebuild(), while ViewPage leaves filtering and sorting to a proxy model. The benchmarks place
// either table in a window() and process events or grab the window, so that painting is part of
// the time.
constexpr int kRows = 10000;
constexpr int kColumns = 5;

struct Record {
  QString name;
  QString date;
  double amount;
  QString currency;
  QString party;
};

const QList<Record>& records() {
  static const QList<Record> data = [] {
    QList<Record> out;
    out.reserve(kRows);
    // 7919 shares no factor with 100,000, so the 10,000 amounts are distinct and scattered: row 12
    // gives 95028 / 4 = 23757.00 and row 13 gives 2947 / 4 = 736.75.
    for (int i = 0; i < kRows; ++i) {
      out.append({QStringLiteral("دفعة رقم %1 للورشة").arg(i),
                  QStringLiteral("2024-%1-%2")
                      .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                      .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                  double((i * 7919) % 100000) / 4.0, i % 3 ? QStringLiteral("دولار") : QStringLiteral("سوري"),
                  QStringLiteral("المورد %1").arg(i % 97)});
    }
    return out;
  }();
  return data;
}

QString cellText(const Record& r, int column) {
  switch (column) {
    case 0:
      return r.name;
    case 1:
      return r.date;
    case 2:
      return QString::number(r.amount, 'f', 2);
    case 3:
      return r.currency;
    default:
      return r.party;
  }
}

// Amounts compare as numbers, because as text "736.75" would sort after "23757.00". Dates can stay
// text: year first and zero-padded, they sort in date order.
SortValue sortValue(const Record& r, int column) {
  if (column == 2) return r.amount;
  return cellText(r, column);
}

QString haystack(const Record& r) { return r.name + QLatin1Char(' ') + r.party; }

// A window holding one widget, shown, at a wide size.
std::unique_ptr<QWidget> window(QWidget* child) {
  auto w = std::make_unique<QWidget>();
  w->setLayoutDirection(Qt::RightToLeft);
  auto* layout = new QVBoxLayout(w.get());
  // The layout gives the child to the window, which deletes it. Callers declare the page before
  // the window, so the table goes while the page's data is still there.
  layout->addWidget(child);
  w->resize(1200, 700);
  w->show();
  QApplication::processEvents();
  return w;
}

// A list page in miniature: the query, the rows it shows, the table.
struct Page {
  TableQuery query;
  QList<Record> shown;
  AppTable* table = new AppTable;

  // A header tap changes the query alone; the table shows the new order after the next rebuild().
  Page() { QObject::connect(table, &AppTable::sortRequested, &query, &TableQuery::sort); }

  void rebuild(qsizetype limit = kRows) {
    // QList::first(n) needs n to be within the list, hence the min. The limit cuts the records
    // before the query filters and sorts them.
    shown = query.apply<Record>(records().first(std::min(limit, records().size())), sortValue, haystack);
    AppTableConfig c;
    // The labels follow the column numbers of cellText(), 0 to 4.
    for (const char* label : {"البيان", "التاريخ", "المبلغ", "العملة", "الجهة"}) {
      c.columns.append({QString::fromUtf8(label), 180, false});
    }
    c.rowCount = int(shown.size());
    // Cells are read from `shown` through `this`, so the page must stay where it is and outlive
    // the table. A change to `shown` needs a new config, or the old row count could index past its
    // end.
    c.cellBuilder = [this](int row, int column) { return AppTable::textCell(cellText(shown[row], column)); };
    c.sortable = true;
    c.activatable = true;
    c.sortColumn = query.sortColumn();
    c.sortAscending = query.ascending();
    table->setConfig(std::move(c));
  }
};

class RecordModel : public QAbstractTableModel {
 public:
  explicit RecordModel(int rows = kRows) : m_rows(rows) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    // Three roles serve three readers: the view takes the display text, the proxy sorts by
    // UserRole, where the amount stays a number, and it filters by UserRole + 1.
    if (role == Qt::DisplayRole) return cellText(records()[index.row()], index.column());
    if (role == Qt::UserRole)
      return index.column() == 2 ? QVariant(records()[index.row()].amount)
                                 : QVariant(cellText(records()[index.row()], index.column()));
    if (role == Qt::UserRole + 1) return haystack(records()[index.row()]);
    return {};
  }

 private:
  // Must not exceed kRows, since data() indexes records() with the row unchecked.
  int m_rows;
};

struct ViewPage {
  RecordModel model;
  QSortFilterProxyModel proxy;
  QTableView* view = new QTableView;
  explicit ViewPage(int rows = kRows) : model(rows) {
    proxy.setSourceModel(&model);
    proxy.setSortRole(Qt::UserRole);
    proxy.setFilterRole(Qt::UserRole + 1);
    // The search text is the same in each column of a row, so testing column 0 is enough.
    proxy.setFilterKeyColumn(0);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    view->setModel(&proxy);
    view->setFont(appFont(14));  // the table's cell font
    // 180 is the width rebuild() gives AppTable's columns, and 52 the row height that the scroll
    // step counts in, so both tables lay out comparable cells.
    view->verticalHeader()->setDefaultSectionSize(52);
    view->horizontalHeader()->setDefaultSectionSize(180);
  }
};

void BM_AppTable_BuildAndFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    Page page;
    page.rebuild();
    auto w = window(page.table);
    // grab() renders the whole window into a pixmap, which forces a full paint even on an
    // offscreen platform.
    benchmark::DoNotOptimize(w->grab());
  }
}
BENCHMARK(BM_AppTable_BuildAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_QTableView_BuildAndFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    ViewPage page;
    auto w = window(page.view);
    benchmark::DoNotOptimize(w->grab());
  }
}
BENCHMARK(BM_QTableView_BuildAndFirstPaint)->Unit(benchmark::kMillisecond);

// One keystroke after the debounce: filter, rebuild, paint.
void BM_AppTable_SearchKeystroke(benchmark::State& state) {
  Page page;
  page.rebuild();
  auto w = window(page.table);
  bool flip = false;
  for (auto _ : state) {
    page.query.search(flip ? QStringLiteral("المورد 4") : QStringLiteral("المورد 42"));
    flip = !flip;
    page.rebuild();
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->grab());
  }
}
BENCHMARK(BM_AppTable_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_QTableView_SearchKeystroke(benchmark::State& state) {
  ViewPage page;
  auto w = window(page.view);
  bool flip = false;
  for (auto _ : state) {
    // Alternating the term makes each pass filter anew. "42" matches one supplier number, 103
    // rows; "4" matches 4 and 40 to 49, 1,134 rows.
    page.proxy.setFilterFixedString(flip ? QStringLiteral("المورد 4") : QStringLiteral("المورد 42"));
    flip = !flip;
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->grab());
  }
}
BENCHMARK(BM_QTableView_SearchKeystroke)->Unit(benchmark::kMillisecond);

// One header tap: sort all 10,000 rows by amount, rebuild, paint.
void BM_AppTable_Sort(benchmark::State& state) {
  Page page;
  page.rebuild();
  auto w = window(page.table);
  for (auto _ : state) {
    page.query.sort(2);
    page.rebuild();
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->grab());
  }
}
BENCHMARK(BM_AppTable_Sort)->Unit(benchmark::kMillisecond);

void BM_QTableView_Sort(benchmark::State& state) {
  ViewPage page;
  auto w = window(page.view);
  bool ascending = true;
  for (auto _ : state) {
    // The order flips because a repeat of the same column and order would leave the proxy nothing
    // to sort.
    page.proxy.sort(2, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    ascending = !ascending;
    QApplication::processEvents();
    benchmark::DoNotOptimize(w->grab());
  }
}
BENCHMARK(BM_QTableView_Sort)->Unit(benchmark::kMillisecond);

// Each iteration scrolls from the top to the bottom in wheel steps (three
// rows), painting after each step; `afterStep` looks at the widgets.
template <typename AfterStep>
void scrollTopToBottom(benchmark::State& state, QWidget* table, QScrollBar* bar, AfterStep&& afterStep) {
  qsizetype widgets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Going back to the top, with its repaint, is kept out of the time.
    bar->setValue(0);
    QApplication::processEvents();
    state.ResumeTiming();
    // The position is clamped, and the loop ends only after the bottom has been painted: with a
    // maximum of 400, v runs 0, 156, 312, 468 and the last step sets 400.
    for (int v = 0;; v += 3 * 52) {
      bar->setValue(std::min(v, bar->maximum()));
      // Without this the steps would run together and their repaints could merge into one.
      QApplication::processEvents();
      afterStep();
      widgets = std::max(widgets, table->findChildren<QWidget*>().size());
      if (v >= bar->maximum()) break;
    }
  }
  // The most widgets under the table at any point.
  state.counters["widgets"] = double(widgets);
}

void BM_AppTable_ScrollTopToBottom(benchmark::State& state) {
  Page page;
  page.rebuild(state.range(0));
  auto w = window(page.table);
  int liveRows = 0;
  scrollTopToBottom(state, page.table, page.table->bodyVerticalScrollBar(),
                    [&] { liveRows = std::max(liveRows, page.table->liveRowCount()); });
  // The most rows with widgets at any point.
  state.counters["liveRows"] = liveRows;
}
// With widgets made for each row, liveRows would grow tenfold between the two sizes.
BENCHMARK(BM_AppTable_ScrollTopToBottom)->Arg(1000)->Arg(kRows)->Unit(benchmark::kMillisecond);

void BM_QTableView_ScrollTopToBottom(benchmark::State& state) {
  ViewPage page(int(state.range(0)));
  // The bar must count pixels for a step of 156 to mean three rows; counting items, it would jump
  // 156 rows.
  page.view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  auto w = window(page.view);
  scrollTopToBottom(state, page.view, page.view->verticalScrollBar(), [] {});
}
BENCHMARK(BM_QTableView_ScrollTopToBottom)->Arg(1000)->Arg(kRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Fonts need the application object, and must be registered before a page lays out text with
  // them.
  korvane::registerApplicationFonts();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
